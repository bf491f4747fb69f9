// The preset-slot dialog as the option menu's load entry opens it (here
// modeless), with the slots' names read back from the processor.
#include "MCUPreset_Load_Save_Dlg.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

SONTRIX_SHOW("presets", "the device preset slots dialog, load mode", [](Tarvos *) -> QWidget * {
    auto *dialog = new MCUPreset_Load_Save_Dlg;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMode(MCUPreset_Load_Save_Dlg::ModeLoad);
    dialog->show();
    return dialog;
});
