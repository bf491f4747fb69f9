// The main window itself, as linked to the simulated processor.
#include "ShowRegistry.h"
#include "Tarvos.h"

SONTRIX_SHOW("main", "the main window as linked", [](Tarvos *window) -> QWidget * { return window; });
