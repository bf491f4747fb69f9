// The seat delay dialog over the main window: two outputs sharing a role (set
// A and B), outputs 3 and 4 linked, and output 3 selected so the summary shows.
#include "DelayDlg.h"
#include "Model.h"
#include "ShowRegistry.h"

namespace {

QWidget *showSeatDelay(Tarvos *)
{
    const int roles[kOutputCount] = {1, 1, 6, 12, 3, 9, 24, 19};
    for (int i = 0; i < kOutputCount; ++i) {
        g_channelRoles[i] = uint8_t(roles[i]);
        g_currentScene.outputs[i].delay = int16_t(40 * i + 12);
    }
    g_linkGroups[3] = g_linkGroups[2];
    auto *dlg = new DelayDlg;
    dlg->show();
    dlg->SetCurrentChannel(2);
    return dlg;
}

} // namespace

SONTRIX_SHOW("seat-delay", "the seat delay dialog, output 3 selected (linked with 4)", showSeatDelay);
