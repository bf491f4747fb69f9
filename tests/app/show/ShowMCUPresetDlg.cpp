// The preset call and store panel, on its own (no window of the program
// places it).
#include "MCUPresetDlg.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

SONTRIX_SHOW("preset-panel", "the preset call and store panel", [](Tarvos *) -> QWidget * {
    auto *panel = new MCUPresetDlg;
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#MCUPresetDlg{background:#1d2329;}"));
    panel->show();
    return panel;
});
