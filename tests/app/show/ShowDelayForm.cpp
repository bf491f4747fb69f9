// The delay panel in the main window, in centimetres with a delay away from
// the ends, next to the auxiliary-line selector with two lines switched on.
#include "Channel_LineDlg.h"
#include "DelayForm.h"
#include "Model.h"
#include "ShowRegistry.h"
#include "Tarvos.h"
#include "myPushButton.h"

namespace {

QWidget *showDelay(Tarvos *window)
{
    g_currentScene.outputs[0].delay = 300;
    g_delayUnit = kDelayUnitCm;
    window->SLOT_RouteIDChanged(0);
    for (int output : {1, 4})
        if (myPushButton *b = window->auxLineSelector()->button(output))
            b->click();
    return window;
}

} // namespace

SONTRIX_SHOW("delay", "the delay panel (cm) and the auxiliary lines 2 and 5 on", showDelay);
