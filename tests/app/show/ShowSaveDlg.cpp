// The scene name entry for slot 1, as the preset-slot dialog's save-as opens
// it (here modeless).
#include "SaveDlg.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

SONTRIX_SHOW("name-entry", "the scene name entry for preset slot 1", [](Tarvos *) -> QWidget * {
    auto *dialog = new SaveDlg;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setSlot(1);
    dialog->show();
    return dialog;
});
