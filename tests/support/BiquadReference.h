#pragma once
// A biquad's level the textbook way, with complex arithmetic: the independent
// reference the response curves are checked and timed against.

#include <cmath>
#include <complex>

namespace BiquadReference {

// Level in dB at f Hz of (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2), 96 kHz.
template <typename Section>
double levelDb(const Section &q, double f)
{
    const double w = 2.0 * M_PI * f / 96000.0;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> h = (q.b0 + q.b1 * z1 + q.b2 * z2) / (q.a0 + q.a1 * z1 + q.a2 * z2);
    return 20.0 * std::log10(std::abs(h));
}

// Sum in dB of several sections at f Hz.
template <typename Sections>
double chainDb(const Sections &sections, double f)
{
    double db = 0;
    for (const auto &q : sections)
        db += levelDb(q, f);
    return db;
}

} // namespace BiquadReference
