// The firmware progress window half-way through a transfer.
#include "FirmwareState.h"
#include "ShowRegistry.h"
#include "UpgradeProcessDlg.h"

SONTRIX_SHOW("upgrade-progress", "the firmware progress window at 50 %", [](Tarvos *) -> QWidget * {
    // Set before the counts below so they are measured against it: 2982 of 5963 comes to just over
    // 50 %.
    g_firmwarePacketTotal = 5963;
    auto *dlg = new UpgradeProcessDlg;
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // The counts rise one by one and end at that half-way point.
    for (int count : {1, 2, 3, 2982})
        dlg->setProgress(count);
    dlg->show();
    return dlg;
});
