// The input source and mixer dialog, as the processor's source left it or with
// each known source chosen (the choice is an edit: it reaches the processor).
#include "MixInputDlg.h"
#include "Model.h"
#include "ShowRegistry.h"

namespace {

QWidget *openMixer(int source)
{
    if (source >= 0)
        g_inputSource = uint8_t(source);
    auto *dlg = new MixInputDlg;
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    return dlg;
}

} // namespace

SONTRIX_SHOW("mixer", "the mixer dialog with the processor's source", [](Tarvos *) { return openMixer(-1); });
SONTRIX_SHOW("mixer-analog", "the mixer dialog, analogue source", [](Tarvos *) { return openMixer(1); });
SONTRIX_SHOW("mixer-bluetooth", "the mixer dialog, Bluetooth source", [](Tarvos *) { return openMixer(2); });
SONTRIX_SHOW("mixer-optical", "the mixer dialog, optical source", [](Tarvos *) { return openMixer(0); });
