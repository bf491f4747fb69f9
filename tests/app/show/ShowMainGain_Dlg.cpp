// The master-volume panel, in the linked main window.
#include "ShowRegistry.h"
#include "Tarvos.h"

SONTRIX_SHOW("volume", "the master-volume panel (in the main window)", [](Tarvos *window) -> QWidget * {
    return window;
});
