// The password lock dialog, for locking and (with the lock flag raised) for
// unlocking or clearing.
#include "EncryPwd_Dlg.h"
#include "Model.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

namespace {

QWidget *openPassword(Tarvos *window, bool locked)
{
    g_configLocked = locked ? 1 : 0;
    auto *dlg = new EncryPwd_Dlg(window);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    return dlg;
}

} // namespace

SONTRIX_SHOW("password", "the password lock dialog, unlocked (lock)",
             [](Tarvos *window) -> QWidget * { return openPassword(window, false); });
SONTRIX_SHOW("password-locked", "the password lock dialog, locked (unlock or clear)",
             [](Tarvos *window) -> QWidget * { return openPassword(window, true); });
