// The EQ graph in the main window: a +12 dB band at 1 kHz (selected), a
// high-pass at 100 Hz and the curves of two more outputs as auxiliary lines.
#include "CCFStatic.h"
#include "Model.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

namespace {

void setBand(int output, int band, int freq, int gain, int bw)
{
    EqBand &b = g_currentScene.outputs[output].eq[band];
    b.freq = uint16_t(freq);
    b.gain = uint16_t(gain);
    b.bandwidth = uint16_t(bw);
}

QWidget *openGraph(Tarvos *window)
{
    auto *graph = window->findChild<CCFStatic *>(QStringLiteral("QOutputEQ_Map"));
    if (!graph)
        return nullptr;
    const int current = g_currentChannel;
    setBand(current, 17, 1000, 720, 70);
    OutputChannel &o = g_currentScene.outputs[current];
    o.hpFreq = 100;
    o.hpType = 0;
    o.hpSlope = 3;
    const int first = (current + 1) % 6;
    const int second = (current + 3) % 6;
    setBand(first, 11, 250, 540, 120);
    g_currentScene.outputs[first].lpFreq = 8000;
    g_currentScene.outputs[first].lpSlope = 3;
    setBand(second, 22, 3150, 660, 150);
    g_auxLineShow[first] = 1;
    g_auxLineShow[second] = 1;
    window->updateControls();
    graph->selectBand(17);
    return window;
}

} // namespace

SONTRIX_SHOW("graph", "the EQ graph with a boosted band, a high-pass and two auxiliary curves", openGraph);
