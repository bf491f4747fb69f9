/*
 * Defines the upgrade's shared state; both sequences start at step zero, no burst pending.
 */
#include "FirmwareState.h"

int g_dspStep = kDspStepStart;
int g_mcuStep = kMcuStepStart;
uint32_t g_dspChunkOffset = 0;
uint8_t g_wakeupPending = 0;
uint8_t g_firmwareCheckByte = 0;
int g_firmwarePacketTotal = 0;
std::atomic<uint8_t> g_upgradeRunning{0};
std::atomic<int> g_upgradeCommand{0};
