// The band strip of the main window: boosts, cuts and flat bands, so that the
// bypass switch and the groove colours show both ways.
#include "Model.h"
#include "OutEQControls.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

#include <QScrollArea>

namespace {

QWidget *showBands(Tarvos *window)
{
    OutputChannel &out = g_currentScene.outputs[g_currentChannel];
    const int gains[] = {600, 720, 480, 655, 540, 600, 612, 575};
    for (int b = 0; b < kOutputBands; ++b) {
        out.eq[b].gain = uint16_t(gains[b % 8]);
        out.eq[b].bandwidth = uint16_t((b * 37) % 296);
    }
    window->updateControls();
    window->bandEditor(2)->setSelected(true);
    return window->findChild<QScrollArea *>(QStringLiteral("EQCtlScrollArea"));
}

} // namespace

SONTRIX_SHOW("bands", "the EQ band editors", showBands);
