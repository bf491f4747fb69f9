#pragma once
// The in-memory image of everything the processor stores. The byte layout of
// each record is what goes on the wire and into scene files, so field order,
// widths and offsets are fixed; the records are laid out without padding.

#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <cstdint>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "records are sent as they lie in memory: little-endian host required");

struct EqBand {
    uint16_t freq;      // Hz, 20..20000
    uint16_t gain;      // 600 = 0 dB, 0.1 dB steps
    uint16_t bandwidth; // index into the Q table, 0..295
    uint8_t spare0;
    uint8_t spare1;
};

struct OutputChannel {
    EqBand eq[31];        // data ids 0..30
    uint8_t outputOn;     // 248, data id 31
    uint8_t phase;        // 249
    int16_t gain;         // 250, 0..600
    int16_t delay;        // 252, steps of 1/48 ms
    uint8_t carried254[2];
    uint16_t hpFreq;      // 256, data id 32
    uint8_t hpType;
    uint8_t hpSlope;
    uint16_t lpFreq;      // 260
    uint8_t lpType;
    uint8_t lpSlope;
    uint8_t mix[16];      // 264..279, data ids 33 and 34
    int16_t bassPhase;    // 280, data id 35
    uint8_t carried282[6];
    uint8_t name[8];      // 288, data id 36, GBK
};

struct MusicChannel {
    EqBand eq[10];        // data ids 0..9
    uint8_t switchByte;   // 80, data id 10
    uint8_t carried81;
    int16_t level;        // 82
    uint8_t carried84[4];
    uint16_t hpFreq;      // 88, data id 11
    uint8_t hpType;
    uint8_t hpSlope;
    uint16_t lpFreq;      // 92
    uint8_t lpType;
    uint8_t lpSlope;
    uint8_t carried96[8]; // data id 12
    uint8_t name[8];      // 104, data id 13, GBK
};

struct SystemRecord {
    uint8_t name[16];     // scene name, GBK, sent as system item 0
    uint8_t carried[280];
};

constexpr int kInputCount = 6;
constexpr int kOutputCount = 8;
constexpr int kPresetCount = 6;
constexpr int kOutputBands = 31;
constexpr int kInputBands = 10;

struct SceneBlock {
    SystemRecord system;
    MusicChannel inputs[kInputCount];
    OutputChannel outputs[kOutputCount];
};

static_assert(sizeof(EqBand) == 8, "EqBand layout");
static_assert(sizeof(OutputChannel) == 296, "OutputChannel layout");
static_assert(sizeof(MusicChannel) == 112, "MusicChannel layout");
static_assert(sizeof(SystemRecord) == 296, "SystemRecord layout");
static_assert(sizeof(SceneBlock) == 3336, "SceneBlock layout");
static_assert(offsetof(EqBand, gain) == 2 && offsetof(EqBand, bandwidth) == 4 && offsetof(EqBand, spare0) == 6, "EqBand offsets");
static_assert(offsetof(OutputChannel, outputOn) == 248 && offsetof(OutputChannel, phase) == 249, "output group 31");
static_assert(offsetof(OutputChannel, gain) == 250 && offsetof(OutputChannel, delay) == 252, "output gain/delay");
static_assert(offsetof(OutputChannel, hpFreq) == 256 && offsetof(OutputChannel, hpType) == 258 && offsetof(OutputChannel, hpSlope) == 259, "output group 32");
static_assert(offsetof(OutputChannel, lpFreq) == 260 && offsetof(OutputChannel, lpType) == 262 && offsetof(OutputChannel, lpSlope) == 263, "output low-pass");
static_assert(offsetof(OutputChannel, mix) == 264, "output groups 33/34");
static_assert(offsetof(OutputChannel, bassPhase) == 280, "output group 35");
static_assert(offsetof(OutputChannel, name) == 288, "output group 36");
static_assert(offsetof(MusicChannel, switchByte) == 80 && offsetof(MusicChannel, level) == 82, "input group 10");
static_assert(offsetof(MusicChannel, hpFreq) == 88 && offsetof(MusicChannel, lpFreq) == 92, "input group 11");
static_assert(offsetof(MusicChannel, carried96) == 96 && offsetof(MusicChannel, name) == 104, "input groups 12/13");
static_assert(offsetof(SceneBlock, inputs) == 296 && offsetof(SceneBlock, outputs) == 968, "SceneBlock offsets");

// Output data ids: bands 0..30, then 8-byte groups 31..36 starting at 248.
constexpr int kOutputGroupFirst = 31;
constexpr int kOutputGroupLast = 36;
constexpr int kOutputGroupBase = 248;
// Input data ids: bands 0..9, then groups 10..13 starting at 80.
constexpr int kInputGroupFirst = 10;
constexpr int kInputGroupLast = 13;
constexpr int kInputGroupBase = 80;
// Data id of a whole-record read request.
constexpr uint8_t kWholeRecordId = 'w';

// System items: five 8-byte items in the memory order 2, 5, 6, 52, 8, with the
// 40 reserve bytes directly behind them (whole-device files carry all 80).
constexpr int kSystemItemCount = 5;
constexpr int kSystemItemSize = 8;
constexpr int kSystemItemNumbers[kSystemItemCount] = {2, 5, 6, 52, 8};
constexpr int kSystemReserveSize = 40;
constexpr int kSystemAreaSize = kSystemItemCount * kSystemItemSize + kSystemReserveSize;

// Slot 0..4 of a stored system item in memory, or -1 for an item without storage.
constexpr int systemItemSlot(int item)
{
    for (int i = 0; i < kSystemItemCount; ++i)
        if (kSystemItemNumbers[i] == item)
            return i;
    return -1;
}

struct SystemArea {
    uint8_t items[kSystemItemCount][kSystemItemSize];
    uint8_t reserve[kSystemReserveSize];
};
static_assert(sizeof(SystemArea) == kSystemAreaSize && offsetof(SystemArea, reserve) == 40, "system area layout");

extern SystemArea g_systemArea;
inline uint8_t (&g_systemItems)[kSystemItemCount][kSystemItemSize] = g_systemArea.items;
inline uint8_t (&g_systemReserve)[kSystemReserveSize] = g_systemArea.reserve;
extern uint8_t g_sentSystemItems[kSystemItemCount][kSystemItemSize];

// Views into the system items, never copies: the change scanner must see every edit.
inline uint8_t &g_inputSource = g_systemArea.items[systemItemSlot(2)][0];
inline uint8_t &g_dynamicBass = g_systemArea.items[systemItemSlot(5)][2];
inline uint8_t &g_noiseGate = g_systemArea.items[systemItemSlot(5)][3];
inline uint8_t &g_outputOn = g_systemArea.items[systemItemSlot(5)][6];
inline uint8_t (&g_channelRoles)[kOutputCount] = g_systemArea.items[systemItemSlot(6)];
inline uint8_t &g_devicePresetNumber = g_systemArea.items[systemItemSlot(52)][0];
inline uint8_t &g_defaultSource = g_systemArea.items[systemItemSlot(8)][1];

// The 8 bytes of a stored item (in `items`, current or last-sent), or nullptr.
uint8_t *systemItemBytes(uint8_t (&items)[kSystemItemCount][kSystemItemSize], int item);

// Master volume byte of a source; only sources 0..5 have one.
uint8_t *masterVolumeOf(int source);

// Scene instances.
extern SceneBlock g_currentScene;
extern SceneBlock g_sentScene;
extern SceneBlock g_presetScenes[kPresetCount];
extern SceneBlock g_linkScene;
extern SceneBlock g_eqBypassScene;
extern SceneBlock g_bandBypassScene;

// Status values of the last status reply; the count says how many arrived.
constexpr int kSignalLevelMax = 30;
// Written by the transfer thread while the GUI thread reads them.
extern std::atomic<int> g_signalLevels[kSignalLevelMax];
extern std::atomic<int> g_signalLevelCount;

// Frame header template: sync, start, device address, then the per-frame fields.
constexpr uint8_t kFrameSync = 0x78;
constexpr uint8_t kFrameStart = 0xEE;
constexpr uint8_t kFrameDeviceAddress = 1;
constexpr uint8_t kFrameEnd = 0xAA;
constexpr int kFrameHeaderSize = 14;
extern uint8_t g_frameHeader[kFrameHeaderSize];
extern uint8_t g_frameEndByte;

// Shared selection and display state (GUI thread).
extern int g_currentChannel;
extern int g_currentBand;
extern int g_inputLinkGroups[kInputCount];
extern int g_linkGroups[kOutputCount];
struct LinkPair {
    int first;
    int second;
    uint8_t used;
};
constexpr int kLinkPairCount = 4;
extern LinkPair g_linkPairs[kLinkPairCount];
extern uint8_t g_auxLineShow[kOutputCount];
// The output roles are locked (the main window's lock; also while outputs are linked).
extern bool g_outputLocked;
extern OutputChannel g_outputClipboard;
extern MusicChannel g_inputClipboard;

constexpr int kDelayUnitMs = 4;
constexpr int kDelayUnitCm = 5;
constexpr int kDelayUnitInch = 6;
extern int g_delayUnit;
extern int g_soundTempCode;

// Link state, shared by the GUI and transfer threads.
extern std::atomic<uint8_t> g_modelIsTarvos;
extern std::atomic<uint8_t> g_connected;
extern std::atomic<uint8_t> g_deviceOpen;
extern std::atomic<int> g_upgradeMode;

// The outputs the linked model has: the six-output model has no outputs 7 and
// 8, whatever their records still hold.
constexpr int kSixModelOutputs = 6;
constexpr int outputCountOf(bool eightOutputs)
{
    return eightOutputs ? kOutputCount : kSixModelOutputs;
}
inline int modelOutputCount()
{
    return outputCountOf(g_modelIsTarvos);
}

// Request flags: raised by the windows, served and cleared by the change scanner.
extern std::atomic<uint8_t> g_bulkRequest;
extern std::atomic<uint8_t> g_sendLoadedScene;
extern std::atomic<uint8_t> g_sendAllRequest;
extern std::atomic<uint8_t> g_roleConfig3Request;
extern std::atomic<uint8_t> g_roleConfig4Request;
extern std::atomic<uint8_t> g_savePresetRequest;
extern std::atomic<uint8_t> g_loadPresetRequest;
extern std::atomic<int> g_presetNumber;
extern std::atomic<uint8_t> g_readAllPresetsRequest;
extern std::atomic<uint8_t> g_factoryResetRequest;
extern std::atomic<int> g_deleteGroupRequest;
extern std::atomic<uint8_t> g_sendNameRequest;
extern std::atomic<uint8_t> g_editedFlag;
// Lowers every request flag (g_presetNumber, a parameter of two of them, stays):
// what was asked of a link that has ended is not served by the next one.
void dropRequests();

// Sets the whole model to its defaults.
void initDeviceData();
// The six inputs and eight outputs of the current scene back to their factory
// records, then every output's crossover and mixer to its role's defaults.
void setDefaultChannels();

// The output configuration is locked by the user's password (1 while locked).
// Not part of the processor's image: initDeviceData leaves it alone.
extern uint8_t g_configLocked;
