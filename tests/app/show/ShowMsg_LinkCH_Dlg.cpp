// The question asked before left and right outputs are linked.
#include "Msg_LinkCH_Dlg.h"
#include "ShowRegistry.h"

SONTRIX_SHOW("link-question", "the left/right link question", [](Tarvos *) -> QWidget * {
    auto *dlg = new Msg_LinkCH_Dlg;
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    return dlg;
});
