#pragma once
// SEAM: the two firmware flags of the main window's device link, with the names
// and types the firmware transfer gives them in device/FirmwareState.h. That
// header is not on this branch yet; when it is, this file includes it instead
// and FirmwareLinkSeam.cpp is deleted (the definitions move with it).

#include <atomic>
#include <cstdint>

// A firmware link is running; device arrivals are not taken meanwhile.
extern std::atomic<uint8_t> g_upgradeRunning;
// The firmware item in flight (0x36 the start command, 0xff the wake-up burst).
extern std::atomic<int> g_upgradeCommand;
