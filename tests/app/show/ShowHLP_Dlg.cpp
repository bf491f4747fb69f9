// The crossover panel in the main window: a high-pass of 6 dB per octave, whose
// type box is empty and disabled, and a low-pass with type and slope shown.
#include "Model.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

namespace {

QWidget *showCrossover(Tarvos *window)
{
    window->SLOT_RouteIDChanged(0);
    OutputChannel &out = g_currentScene.outputs[g_currentChannel];
    out.hpFreq = 1500;
    out.hpType = 1;
    out.hpSlope = 0;
    out.lpFreq = 5000;
    out.lpType = 2;
    out.lpSlope = 5;
    window->updateControls();
    return window;
}

} // namespace

SONTRIX_SHOW("crossover", "the crossover panel", showCrossover);
