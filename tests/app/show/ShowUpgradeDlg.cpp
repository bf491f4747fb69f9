// The firmware update dialog over the linked main window, with a remembered file.
#include "Constants.h"
#include "ShowRegistry.h"
#include "UpgradeDlg.h"

SONTRIX_SHOW("upgrade", "the firmware update dialog", [](Tarvos *) -> QWidget * {
    if (g_firmwareFilePath.isEmpty())
        g_firmwareFilePath = QStringLiteral("/home/user/firmware/SolentA_v1.01.bin");
    auto *dlg = new UpgradeDlg;
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    return dlg;
});
