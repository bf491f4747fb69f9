// The output strips in the main window, with states that show every look:
// the current channel and a channel linked to it, phase, mute, gain off, a
// subwoofer with its bass-phase box, a role name in each seat.
#include "CH_OutRoute.h"
#include "Model.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

namespace {

QWidget *showStrips(Tarvos *window)
{
    const int roles[kOutputCount] = {1, 7, 14, 17, 24, 10, 20, 5};
    for (int i = 0; i < kOutputCount; ++i) {
        OutputChannel &out = g_currentScene.outputs[i];
        g_channelRoles[i] = uint8_t(roles[i]);
        out.gain = int16_t(600 - 45 * i);
        out.phase = uint8_t(i % 3 == 1);
        out.outputOn = i == 2 ? 0 : 1;
        out.bassPhase = int16_t(20 + 25 * i);
    }
    g_currentScene.outputs[3].gain = 0; // shows "off"
    g_linkGroups[1] = g_linkGroups[0];
    window->SLOT_RouteIDChanged(0);
    return window;
}

} // namespace

SONTRIX_SHOW("strips", "the output strips, in varied states", showStrips);
