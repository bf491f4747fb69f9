/*
 * Builds outgoing frames from the model, cuts one frame into HID reports, and finds the next model
 * change to send. buildFrame is static and zero-fills whatever part of the payload it does not
 * copy from the scene, preset or system-item records. setFrame loads a frame and nextReport hands
 * it out slice by slice through m_report. scanChanges walks request flags, then
 * current-versus-sent records, in a fixed order and, except for bulk requests that may fire
 * together, stops at the first thing it finds.
 */
#include "BufDataProce.h"

#include "FirmwarePayload.h"
#include "Model.h"

#include <algorithm>
#include <cstring>

namespace {

// Views a record as its raw bytes, which the scanner compares and the frame builder copies as they
// stand.
template <typename T>
uint8_t *bytesOf(T &record)
{
    return reinterpret_cast<uint8_t *>(&record);
}

// Copies up to `length` bytes of `size` available at `from` into payload.
void copyPayload(uint8_t *payload, int length, const uint8_t *from, int size)
{
    // Copies the shorter of the two, so a longer payload keeps zeros at its end and a shorter one
    // gets a truncated copy.
    std::memcpy(payload, from, size_t(std::min(length, size)));
}

// A channel write of group 0 (from the last-sent scene) or of a preset group.
// `bands` bands are followed by 8-byte groups from `groupBase`.
void fillChannelPayload(uint8_t *payload, int length, const FrameFields &f, uint8_t *currentRecord,
                        uint8_t *const presetRecords[kPresetCount], int recordSize, int bands, int groupBase)
{
    // Group 0 is the live scene: its bytes come from the last-sent copy the caller passes, which
    // the scanner updated before asking for the write.
    if (f.group == 0) {
        // A payload as long as the whole record is a whole-record write.
        if (length == recordSize) {
            copyPayload(payload, length, currentRecord, recordSize);
            return;
        }
        // Data ids below `bands` name bands; the ids after them name the 8-byte groups from
        // groupBase. With 10 bands, a 120-byte record and groupBase 80: groupLast = 10 + 40/8 - 1
        // = 14, and id 12 reads offset 80 + 8*2 = 96.
        const int groupLast = bands + (recordSize - groupBase) / 8 - 1;
        int offset = -1;
        if (f.dataId < bands)
            offset = f.dataId * int(sizeof(EqBand));
        else if (f.dataId <= groupLast)
            offset = groupBase + 8 * (f.dataId - bands);
        if (offset >= 0)
            copyPayload(payload, length, currentRecord + offset, 8);
    } else if (f.group <= kPresetCount) {
        // Preset groups 1..kPresetCount send the whole preset record; higher groups send zeros.
        copyPayload(payload, length, presetRecords[f.group - 1], recordSize);
    }
}

void fillNamePayload(uint8_t *payload, int length, int group)
{
    const uint8_t *name = nullptr;
    // Unlike the channel records, group 0 takes the name of the current scene, not of the
    // last-sent one.
    if (group == 0)
        name = g_currentScene.system.name;
    else if (group <= kPresetCount)
        name = g_presetScenes[group - 1].system.name;
    if (!name)
        return;
    // Bytes 0..14 of the name; byte 15 goes out as 0 whatever the field holds.
    copyPayload(payload, length, name, kSceneNameSize - 1);
}

void fillSystemPayload(uint8_t *payload, int length, const FrameFields &f, bool lastChunk, int count)
{
    switch (f.channel) {
    case kItemSceneName:
        fillNamePayload(payload, length, f.group);
        return;
    case kItemFirmwareHeader:
    case kItemFirmwareData:
    case kItemFirmwareEnd:
    case kItemDspData:
        fillFirmwarePayload(f.channel, lastChunk, count, payload, length);
        return;
    default:
        // Any other item comes from the last-sent system items; an item systemItemBytes gives no
        // bytes for stays zero.
        if (const uint8_t *item = systemItemBytes(g_sentSystemItems, f.channel))
            copyPayload(payload, length, item, kSystemItemSize);
        // Items 54, 58, 96 and the rest: zeros.
        return;
    }
}

} // namespace

BufDataProce::BufDataProce(QObject *parent)
    : QObject(parent)
{
}

// The payload starts zeroed at the frame's length, so reads, unknown frame types and out-of-range
// channels all encode zeros of that length.
QByteArray BufDataProce::buildFrame(const FrameFields &fields, bool lastChunk, int count)
{
    const int length = fields.length;
    QByteArray payloadBytes(length, '\0');
    auto *payload = reinterpret_cast<uint8_t *>(payloadBytes.data());
    if (fields.operation == kOpWrite && length > 0) {
        switch (fields.type) {
        case kFrameTypeOutput:
            if (fields.channel < kOutputCount) {
                uint8_t *presets[kPresetCount];
                for (int g = 0; g < kPresetCount; ++g)
                    presets[g] = bytesOf(g_presetScenes[g].outputs[fields.channel]);
                fillChannelPayload(payload, length, fields, bytesOf(g_sentScene.outputs[fields.channel]), presets,
                                   int(sizeof(OutputChannel)), kOutputBands, kOutputGroupBase);
            }
            break;
        case kFrameTypeInput:
            if (fields.channel < kInputCount) {
                uint8_t *presets[kPresetCount];
                for (int g = 0; g < kPresetCount; ++g)
                    presets[g] = bytesOf(g_presetScenes[g].inputs[fields.channel]);
                fillChannelPayload(payload, length, fields, bytesOf(g_sentScene.inputs[fields.channel]), presets,
                                   int(sizeof(MusicChannel)), kInputBands, kInputGroupBase);
            }
            break;
        case kFrameTypeSystem:
            fillSystemPayload(payload, length, fields, lastChunk, count);
            break;
        default:
            break;
        }
    }
    return encodeFrame(fields, payload);
}

bool BufDataProce::setFrame(const QByteArray &frame)
{
    // Rewound and emptied before the size check, so after a refused frame nextReport returns false
    // at once.
    m_readPos = 0;
    if (frame.size() > kCutterSize) {
        m_frameLength = 0;
        return false;
    }
    m_frameLength = frame.size();
    std::memcpy(m_frame, frame.constData(), size_t(m_frameLength));
    return true;
}

bool BufDataProce::nextReport()
{
    if (m_readPos >= m_frameLength)
        return false;
    // Byte 0 stays 0 as the report id. A 312-byte frame goes out as 64, 64, 64, 64 and 56 bytes,
    // the last report zero-padded.
    std::memset(m_report, 0, sizeof m_report);
    const int n = std::min(kReportDataSize, m_frameLength - m_readPos);
    std::memcpy(m_report + 1, m_frame + m_readPos, size_t(n));
    m_readPos += n;
    return true;
}

// --- the change scanner ---------------------------------------------------

namespace {

// Copies the bytes of `cur` that differ from `sent`; true when any did.
bool copyDiffering(const uint8_t *cur, uint8_t *sent, int n)
{
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const uint8_t v = cur[i];
        if (v != sent[i]) {
            sent[i] = v;
            any = true;
        }
    }
    return any;
}

// Copies the first differing byte only; true when one did.
bool copyFirstDiffering(const uint8_t *cur, uint8_t *sent, int n)
{
    for (int i = 0; i < n; ++i) {
        const uint8_t v = cur[i];
        if (v != sent[i]) {
            sent[i] = v;
            return true;
        }
    }
    return false;
}

// Copies the whole 8-byte group when any byte of it differs.
bool copyGroup(const uint8_t *cur, uint8_t *sent)
{
    if (std::memcmp(cur, sent, 8) == 0)
        return false;
    std::memcpy(sent, cur, 8);
    return true;
}

// All bands of all channels, channels in order: the first band that differs is
// copied whole; returns its number (and the channel), or -1.
template <typename Record, size_t N>
int copyFirstChangedBand(Record (&current)[N], Record (&sent)[N], int bands, int *channel)
{
    // Channel order first, then band order: with channel 0 equal and bands 3 and 5 of channel 2
    // changed, band 3 is copied, *channel becomes 2 and 3 is returned; band 5 waits for a later
    // pass.
    for (int ch = 0; ch < int(N); ++ch) {
        const uint8_t *cur = bytesOf(current[ch]);
        uint8_t *to = bytesOf(sent[ch]);
        for (int band = 0; band < bands; ++band) {
            if (copyGroup(cur + 8 * band, to + 8 * band)) {
                *channel = ch;
                return band;
            }
        }
    }
    return -1;
}

} // namespace

bool BufDataProce::pollStatus(bool mayPollStatus)
{
    // True only when a status read was actually asked for; the transfer loop takes that as one
    // being on its way.
    if (!mayPollStatus)
        return false;
    emit sendSYSData(kItemStatus);
    return true;
}

bool BufDataProce::scanChanges(bool mayPollStatus)
{
    m_lastPassIdle = false;
    // Bulk requests outrank everything else; while g_bulkRequest is set, no record scan runs.
    if (g_bulkRequest) {
        if (g_sendLoadedScene || g_sendAllRequest) {
            // The two companions are cleared by the slot that sends them.
            g_bulkRequest = 0;
            emit sendPresetFile();
            return false;
        }
        if (g_roleConfig3Request) {
            g_roleConfig3Request = 0;
            g_bulkRequest = 0;
            emit setConfigFlg(3);
            return false;
        }
        // Configuration 4, saving and loading a preset are not exclusive: one pass may emit all
        // three.
        bool asked = false;
        if (g_roleConfig4Request) {
            g_roleConfig4Request = 0;
            g_bulkRequest = 0;
            emit setConfigFlg(4);
            asked = true;
        }
        if (g_savePresetRequest) {
            g_savePresetRequest = 0;
            g_bulkRequest = 0;
            emit setDownMCUPreset();
            asked = true;
        }
        if (g_loadPresetRequest) {
            g_loadPresetRequest = 0;
            g_bulkRequest = 0;
            emit setUpMCUPreset();
            asked = true;
        }
        m_lastPassIdle = !asked;
        return pollStatus(mayPollStatus);
    }
    // exchange(0) reads and clears each one-shot flag in one step, so a flag another thread sets
    // is taken by this pass or a later one.
    if (g_readAllPresetsRequest.exchange(0)) {
        emit getAllUserProgrom();
        return false;
    }
    if (g_factoryResetRequest.exchange(0)) {
        emit sendSYSData(kItemFactoryReset);
        return false;
    }
    // The flag holds the group number itself, so group 0 cannot be asked for this way.
    if (const int group = g_deleteGroupRequest.exchange(0)) {
        emit delPGGroup(group);
        return false;
    }
    if (g_sendNameRequest.exchange(0)) {
        emit sendSYSData(kItemSceneName);
        return false;
    }
    // Short-circuit: a pass sends from at most one of the three areas, system items first.
    if (scanSystemItems() || scanInputs() || scanOutputs())
        return false;
    m_lastPassIdle = true;
    return pollStatus(mayPollStatus);
}

bool BufDataProce::scanSystemItems()
{
    for (int item : {2, 5, 6}) {
        if (copyDiffering(systemItemBytes(g_systemItems, item), systemItemBytes(g_sentSystemItems, item),
                          kSystemItemSize)) {
            emit sendSYSData(item);
            return true;
        }
    }
    // The preset number goes out one changed byte per request.
    if (copyFirstDiffering(systemItemBytes(g_systemItems, 52), systemItemBytes(g_sentSystemItems, 52),
                           kSystemItemSize)) {
        emit sendSYSData(52);
        return true;
    }
    // Item 8 goes out only once items 2, 5, 6 and 52 match their last-sent copies.
    if (copyDiffering(systemItemBytes(g_systemItems, 8), systemItemBytes(g_sentSystemItems, 8), kSystemItemSize)) {
        emit sendSYSData(8);
        return true;
    }
    return false;
}

bool BufDataProce::scanInputs()
{
    // An idle pass ends with one linear compare.
    if (std::memcmp(g_currentScene.inputs, g_sentScene.inputs, sizeof g_sentScene.inputs) == 0)
        return false;
    int changed = 0;
    const int band = copyFirstChangedBand(g_currentScene.inputs, g_sentScene.inputs, kInputBands, &changed);
    if (band >= 0) {
        g_editedFlag = 1;
        emit sendMusicData(changed, band);
        return true;
    }
    for (int ch = 0; ch < kInputCount; ++ch) {
        const uint8_t *cur = bytesOf(g_currentScene.inputs[ch]);
        uint8_t *sent = bytesOf(g_sentScene.inputs[ch]);
        // Group 10 (switch, level) and the name do not rename the scene.
        for (int id : {10, 11, 12}) {
            // Groups lie 8 bytes apart from kInputGroupBase, numbered from kInputGroupFirst.
            const int off = kInputGroupBase + 8 * (id - kInputGroupFirst);
            if (copyGroup(cur + off, sent + off)) {
                if (id != 10)
                    g_editedFlag = 1;
                emit sendMusicData(ch, id);
                return true;
            }
        }
        const int nameOff = kInputGroupBase + 8 * (13 - kInputGroupFirst);
        // One changed name byte per request.
        if (copyFirstDiffering(cur + nameOff, sent + nameOff, 8)) {
            emit sendMusicData(ch, 13);
            return true;
        }
    }
    return false;
}

bool BufDataProce::scanOutputs()
{
    if (std::memcmp(g_currentScene.outputs, g_sentScene.outputs, sizeof g_sentScene.outputs) == 0)
        return false;
    int changed = 0;
    const int band = copyFirstChangedBand(g_currentScene.outputs, g_sentScene.outputs, kOutputBands, &changed);
    if (band >= 0) {
        g_editedFlag = 1;
        emit sendOutputData(changed, band);
        return true;
    }
    // Groups 31 to 36 follow each other 8 bytes apart from kOutputGroupBase.
    constexpr int kGroup31 = kOutputGroupBase;
    constexpr int kGroup32 = kOutputGroupBase + 8;
    constexpr int kGroup33 = kOutputGroupBase + 16;
    constexpr int kGroup34 = kOutputGroupBase + 24;
    constexpr int kGroup35 = kOutputGroupBase + 32;
    constexpr int kGroup36 = kOutputGroupBase + 40;
    for (int ch = 0; ch < kOutputCount; ++ch) {
        const uint8_t *cur = bytesOf(g_currentScene.outputs[ch]);
        uint8_t *sent = bytesOf(g_sentScene.outputs[ch]);
        // Mute, phase, gain and delay do not rename the scene.
        if (copyGroup(cur + kGroup31, sent + kGroup31)) {
            emit sendOutputData(ch, 31);
            return true;
        }
        if (copyGroup(cur + kGroup32, sent + kGroup32)) {
            g_editedFlag = 1;
            emit sendOutputData(ch, 32);
            return true;
        }
        // Mixer bytes and the name go out one byte per request, interleaved.
        for (int k = 0; k < 8; ++k) {
            // For each byte position k, groups 33, 34 and 36 are checked in turn, so byte 0 of all
            // three goes before byte 1 of any: if byte 2 of group 34 and byte 0 of group 36
            // differ, group 36 is sent first.
            for (const auto &[off, id] : {std::pair{kGroup33, 33}, std::pair{kGroup34, 34}, std::pair{kGroup36, 36}}) {
                const uint8_t v = cur[off + k];
                if (v != sent[off + k]) {
                    sent[off + k] = v;
                    if (id != 36)
                        g_editedFlag = 1;
                    emit sendOutputData(ch, id);
                    return true;
                }
            }
        }
        // Group 35 is checked only after the interleaved bytes match and goes out with all its
        // changed bytes at once.
        if (copyDiffering(cur + kGroup35, sent + kGroup35, 8)) {
            g_editedFlag = 1;
            emit sendOutputData(ch, 35);
            return true;
        }
    }
    return false;
}
