/*
 * Holds the single in-memory copy of the processor's state and sets it to start-up defaults. The
 * current scene is the one the windows edit; the sent scene and g_sentSystemItems serve as
 * last-sent copies, and the link and bypass scenes as further copies. initDeviceData rebuilds the
 * image in a fixed order: system record, preset names, selection and links, system items, frame
 * header, channels, then copies the finished current scene into the other scenes. Signal levels,
 * link state and request flags are atomics shared with the transfer thread; the rest is plain
 * data.
 */
#include "Model.h"

#include "SpeakerRoles.h"

#include <cstring>

SystemArea g_systemArea;
uint8_t g_sentSystemItems[kSystemItemCount][kSystemItemSize];

SceneBlock g_currentScene;
SceneBlock g_sentScene;
SceneBlock g_presetScenes[kPresetCount];
SceneBlock g_linkScene;
SceneBlock g_eqBypassScene;
SceneBlock g_bandBypassScene;

std::atomic<int> g_signalLevels[kSignalLevelMax];
std::atomic<int> g_signalLevelCount{0};

uint8_t g_frameHeader[kFrameHeaderSize];
uint8_t g_frameEndByte;

int g_currentChannel = 0;
int g_currentBand = 0;
int g_inputLinkGroups[kInputCount] = {0, 1, 2, 3, 4, 5};
int g_linkGroups[kOutputCount] = {0, 1, 2, 3, 4, 5, 6, 7};
LinkPair g_linkPairs[kLinkPairCount];
uint8_t g_auxLineShow[kOutputCount];
bool g_outputLocked = false;
uint8_t g_configLocked = 0;
OutputChannel g_outputClipboard;
MusicChannel g_inputClipboard;
int g_delayUnit = kDelayUnitMs;
int g_soundTempCode = 75;

std::atomic<uint8_t> g_modelIsTarvos{1};
std::atomic<uint8_t> g_connected{0};
std::atomic<uint8_t> g_deviceOpen{0};
std::atomic<int> g_upgradeMode{0};

std::atomic<uint8_t> g_bulkRequest{0};
std::atomic<uint8_t> g_sendLoadedScene{0};
std::atomic<uint8_t> g_sendAllRequest{0};
std::atomic<uint8_t> g_roleConfig3Request{0};
std::atomic<uint8_t> g_roleConfig4Request{0};
std::atomic<uint8_t> g_savePresetRequest{0};
std::atomic<uint8_t> g_loadPresetRequest{0};
std::atomic<int> g_presetNumber{0};
std::atomic<uint8_t> g_readAllPresetsRequest{0};
std::atomic<uint8_t> g_factoryResetRequest{0};
std::atomic<int> g_deleteGroupRequest{0};
std::atomic<uint8_t> g_sendNameRequest{0};
std::atomic<uint8_t> g_editedFlag{0};

uint8_t *systemItemBytes(uint8_t (&items)[kSystemItemCount][kSystemItemSize], int item)
{
    const int slot = systemItemSlot(item);
    // Items without a storage slot, such as 0, give nullptr, so callers must check before
    // indexing.
    return slot < 0 ? nullptr : items[slot];
}

uint8_t *masterVolumeOf(int source)
{
    if (source < 0 || source > 5)
        return nullptr;
    // Bytes 2..7 of item 2 hold the six sources' volumes in source order; initSystemItems starts
    // each at 60.
    return &g_systemItems[systemItemSlot(2)][2 + source];
}

namespace {

constexpr uint16_t kOutputBandFreqs[kOutputBands] = {
    20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
constexpr uint16_t kInputBandFreqs[kInputBands] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// All but the last byte become spaces and the last a zero, so bytesToText reads the field back as
// an empty name; size must be at least 1.
void setBlankName(uint8_t *field, int size)
{
    std::memset(field, ' ', size - 1);
    field[size - 1] = 0;
}

void putCarriedBand(uint8_t *at)
{
    // Each carried entry is a band at 1000 Hz and gain 600, with zero bandwidth and spares.
    const EqBand band{1000, 600, 0, 0, 0};
    std::memcpy(at, &band, sizeof band);
}

void initSystemRecord(SystemRecord &rec)
{
    std::memset(&rec, 0, sizeof rec);
    // Record offsets 32..95 and 184..255 hold carried band-shaped entries.
    uint8_t *bytes = reinterpret_cast<uint8_t *>(&rec);
    // Eight entries from offset 32 and nine from offset 184, each the 8 bytes of an EqBand.
    for (int off = 32; off < 96; off += 8)
        putCarriedBand(bytes + off);
    for (int off = 184; off < 256; off += 8)
        putCarriedBand(bytes + off);
    // The remaining named bytes (162, 164, 165, 167, 172..174, 273..287) are
    // zero already.
}

void initSystemItems()
{
    std::memset(&g_systemArea, 0, sizeof g_systemArea);
    // Byte 0 of item 2 is g_inputSource; bytes 2..7 are the source volumes.
    uint8_t *item2 = systemItemBytes(g_systemItems, 2);
    item2[0] = 1;
    for (int s = 0; s < 6; ++s)
        item2[2 + s] = 60;
    uint8_t *item5 = systemItemBytes(g_systemItems, 5);
    // Byte 2 of item 5 is g_dynamicBass, byte 3 g_noiseGate and byte 6 g_outputOn.
    item5[0] = 27; // u16 27, little-endian
    item5[2] = 1;
    item5[3] = 40;
    item5[6] = 1;
    // Runs after the memset, so whatever it stores is not zeroed again.
    resetChannelRoles();
    // Byte 1 of item 8 is g_defaultSource.
    systemItemBytes(g_systemItems, 8)[1] = 1;
}

void initFrameHeader()
{
    std::memset(g_frameHeader, 0, sizeof g_frameHeader);
    // Byte 4 and bytes 6..13 stay zero in the template.
    g_frameHeader[0] = g_frameHeader[1] = g_frameHeader[2] = kFrameSync;
    g_frameHeader[3] = kFrameStart;
    g_frameHeader[5] = kFrameDeviceAddress;
    g_frameEndByte = kFrameEnd;
}

void initInput(MusicChannel &in, int index)
{
    std::memset(&in, 0, sizeof in);
    for (int b = 0; b < kInputBands; ++b)
        in.eq[b] = EqBand{kInputBandFreqs[b], 600, 52, 0, 0};
    in.switchByte = 1;
    // Inputs 0 and 4 start at level 400, the others at 600.
    in.level = (index == 0 || index == 4) ? 400 : 600;
    in.hpFreq = 20;
    in.lpFreq = 20000;
    setBlankName(in.name, sizeof in.name);
}

void initOutput(OutputChannel &out)
{
    std::memset(&out, 0, sizeof out);
    for (int b = 0; b < kOutputBands; ++b)
        out.eq[b] = EqBand{kOutputBandFreqs[b], 600, 70, 0, 0};
    out.outputOn = 1;
    out.gain = 600;
    out.hpType = out.hpSlope = out.lpType = out.lpSlope = 1;
    out.bassPhase = 20;
    setBlankName(out.name, sizeof out.name);
}

} // namespace

void dropRequests()
{
    // Each flag is stored as zero; g_deleteGroupRequest is an int atomic, so it cannot share this
    // list of uint8 atomics and is cleared on its own.
    for (auto *f : {&g_bulkRequest, &g_sendLoadedScene, &g_sendAllRequest, &g_roleConfig3Request,
                    &g_roleConfig4Request, &g_savePresetRequest, &g_loadPresetRequest,
                    &g_readAllPresetsRequest, &g_factoryResetRequest, &g_sendNameRequest, &g_editedFlag})
        f->store(0);
    g_deleteGroupRequest = 0;
}

void setDefaultChannels()
{
    for (int i = 0; i < kInputCount; ++i)
        initInput(g_currentScene.inputs[i], i);
    for (int i = 0; i < kOutputCount; ++i)
        initOutput(g_currentScene.outputs[i]);
    // Role defaults run only after every output has its factory record, since they overwrite
    // crossover and mixer fields that initOutput set.
    for (int i = 0; i < kOutputCount; ++i) {
        setRoleCrossoverDefaults(i);
        setRoleMixDefaults(i);
    }
}

void initDeviceData()
{
    // Only the current scene's system record gets the carried entries; presets stay zero apart
    // from their blank names.
    initSystemRecord(g_currentScene.system);

    std::memset(g_presetScenes, 0, sizeof g_presetScenes);
    for (auto &preset : g_presetScenes)
        setBlankName(preset.system.name, sizeof preset.system.name);

    // Each level is an atomic shared with the transfer thread and is cleared one by one.
    for (auto &level : g_signalLevels)
        level = 0;
    g_signalLevelCount = 0;
    g_currentChannel = 0;
    g_currentBand = 0;
    for (int i = 0; i < kInputCount; ++i)
        g_inputLinkGroups[i] = i;
    for (int i = 0; i < kOutputCount; ++i)
        g_linkGroups[i] = i;

    initSystemItems();
    initFrameHeader();

    setDefaultChannels();
    for (int i = 0; i < kOutputCount; ++i)
        g_auxLineShow[i] = 0;

    // Taken after every default is set, so the link, sent and bypass scenes start identical to the
    // current one.
    g_linkScene = g_currentScene;
    g_sentScene = g_currentScene;
    g_eqBypassScene = g_currentScene;
    g_bandBypassScene = g_currentScene;

    // Not in the processor's image, but start-up state all the same.
    std::memset(g_linkPairs, 0, sizeof g_linkPairs);
    g_outputLocked = false;
    std::memset(&g_outputClipboard, 0, sizeof g_outputClipboard);
    std::memset(&g_inputClipboard, 0, sizeof g_inputClipboard);
    g_delayUnit = kDelayUnitMs;
    g_soundTempCode = 75;
    dropRequests();
    g_presetNumber = 0;
}
