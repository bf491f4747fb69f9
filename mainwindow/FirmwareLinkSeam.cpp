#include "FirmwareLinkSeam.h"

// SEAM: see FirmwareLinkSeam.h. Delete this file when device/FirmwareState.cpp
// defines these.
std::atomic<uint8_t> g_upgradeRunning{0};
std::atomic<int> g_upgradeCommand{0};
