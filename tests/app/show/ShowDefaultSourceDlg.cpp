// The power-on source choice.
#include "DefaultSourceDlg.h"
#include "ShowRegistry.h"

SONTRIX_SHOW("default-source", "the power-on source dialog", [](Tarvos *) -> QWidget * {
    auto *dlg = new DefaultSourceDlg;
    // With no parent to own it, the dialog deletes itself once closed.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    return dlg;
});
