/*
 * Holds one atomic scale factor shared by all threads and turns nominal milliseconds into scaled
 * waits and sleeps.
 */
#include "Timing.h"

#include <algorithm>
#include <thread>

namespace Timing {

namespace {
std::atomic<double> g_scale{1.0};
}

void setScale(double s)
{
    // Zero, negative or NaN give 1.0. With kLeastScale = 500/2000 = 0.25, setScale(0.1) stores
    // 0.25.
    g_scale = s > 0 ? std::max(s, kLeastScale) : 1.0;
}

double scale()
{
    return g_scale;
}

int scaledMs(int nominalMs)
{
    const double v = nominalMs * g_scale.load();
    return v <= 0 ? 0 : int(v + 0.5);
}

std::chrono::microseconds scaled(int nominalMs)
{
    const double us = nominalMs * 1000.0 * g_scale.load();
    return std::chrono::microseconds(us <= 0 ? 0 : static_cast<long long>(us));
}

void sleepMs(int nominalMs)
{
    std::this_thread::sleep_for(scaled(nominalMs));
}

} // namespace Timing
