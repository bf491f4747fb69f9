#pragma once
// The firmware upgrade's shared state. The upgrade dialog sets it before the
// firmware link starts; from then on only the transfer thread advances it. The
// main window reads g_upgradeCommand when the device leaves the bus. The images,
// the device list and the chosen device are in Constants.h.

#include <atomic>
#include <cstdint>

// Size of the DSP image in a firmware file.
constexpr int kDspImageSize = 262143;

// DSP sequence steps.
constexpr int kDspStepStart = 0;
constexpr int kDspStepData = 1;
constexpr int kDspStepEndDue = 2;
constexpr int kDspStepControllerLeft = 3; // DSP done, the controller image follows
constexpr int kDspStepFinished = 4;

// Controller sequence steps.
constexpr int kMcuStepStart = 0;
constexpr int kMcuStepHeader = 1; // set by the dialog when a DSP image goes first
constexpr int kMcuStepData = 2;
constexpr int kMcuStepEndDue = 3;
constexpr int kMcuStepFinished = 4;

// The item of the wake-up burst in the command list (its frame is never written).
constexpr int kWakeupCommand = 255;

extern int g_dspStep;
extern int g_mcuStep;
extern uint32_t g_dspChunkOffset;   // write address of the next DSP data frame
extern uint8_t g_wakeupPending;     // the next step starts with the wake-up burst
extern uint8_t g_firmwareCheckByte; // payload of the end item
extern int g_firmwarePacketTotal;   // replies expected; the final progress
// A firmware link is running (main window); device arrivals are not taken meanwhile.
extern std::atomic<uint8_t> g_upgradeRunning;
// The item in flight, kWakeupCommand during the burst.
extern std::atomic<int> g_upgradeCommand;
