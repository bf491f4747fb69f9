// The about box of the linked processor.
#include "AboutDlg.h"
#include "ShowRegistry.h"

SONTRIX_SHOW("about", "the about box", [](Tarvos *) -> QWidget * {
    auto *dlg = new AboutDlg;
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    return dlg;
});
