#include "ReplyParser.h"

#include "Constants.h"
#include "Model.h"

#include <algorithm>
#include <cstring>

namespace ReplyParser {

namespace {

constexpr int kIdTextSize = 11;
constexpr int kIdCompareSize = 9;
constexpr int kNameReplyBytes = 13; // name bytes 13 and 14 are cleared, 15 kept

template <typename T>
uint8_t *bytesOf(T &record)
{
    return reinterpret_cast<uint8_t *>(&record);
}

// A whole-record reply of group 1..6 goes to that preset group, one of a higher
// group nowhere; every other reply goes to the current scene.
SceneBlock *replyScene(const FrameFields &h)
{
    if (h.dataId == kWholeRecordId && h.group != 0)
        return h.group <= kPresetCount ? &g_presetScenes[h.group - 1] : nullptr;
    return &g_currentScene;
}

// Copies what the reply carried into the channel record from its start. What
// went into the current scene is marked as sent, and nothing else: an edit
// elsewhere that is still on its way stays a difference.
void storeChannel(const FrameFields &h, const uint8_t *payload, bool output)
{
    if (h.channel >= (output ? kOutputCount : kInputCount))
        return;
    SceneBlock *scene = replyScene(h);
    if (!scene)
        return;
    auto record = [&](SceneBlock &s) {
        return output ? bytesOf(s.outputs[h.channel]) : bytesOf(s.inputs[h.channel]);
    };
    const int size = output ? int(sizeof(OutputChannel)) : int(sizeof(MusicChannel));
    const size_t n = size_t(std::min<int>(h.length, size));
    std::memcpy(record(*scene), payload, n);
    if (scene == &g_currentScene)
        std::memcpy(record(g_sentScene), payload, n);
}

void storeSceneName(const FrameFields &h, const uint8_t *payload)
{
    uint8_t *name = nullptr;
    if (h.group == 0)
        name = g_currentScene.system.name;
    else if (h.group <= kPresetCount)
        name = g_presetScenes[h.group - 1].system.name;
    if (!name)
        return;
    // A short name ends where the reply ends.
    const int n = std::min<int>(h.length, kNameReplyBytes);
    std::memcpy(name, payload, size_t(n));
    std::memset(name + n, 0, size_t(kSceneNameSize - 1 - n));
}

void storeItem(int item, const FrameFields &h, const uint8_t *payload)
{
    uint8_t *bytes = systemItemBytes(g_systemItems, item);
    const int n = std::min<int>(h.length, kSystemItemSize);
    std::memcpy(bytes, payload, size_t(n));
    if (item != 8)
        return;
    // The read-back ends with item 8: from here on the items read are what the
    // processor has. A short reply vouches only for the bytes it carried.
    if (n == kSystemItemSize)
        std::memcpy(g_sentSystemItems, g_systemItems, sizeof g_sentSystemItems);
    else
        std::memcpy(systemItemBytes(g_sentSystemItems, item), payload, size_t(n));
}

Effect storeStatus(const FrameFields &h, const uint8_t *payload)
{
    const int n = std::min<int>(h.length, kSignalLevelMax);
    for (int i = 0; i < n; ++i)
        g_signalLevels[i] = payload[i];
    g_signalLevelCount = n;
    return Effect::Status;
}

Effect identify(const FrameFields &h, const uint8_t *payload, QString *idText)
{
    const QString text = identificationText(payload, h.length);
    const QString head = text.left(kIdCompareSize);
    Effect effect = Effect::Identified;
    if (head == kDeviceTagEight.left(kIdCompareSize))
        g_modelIsTarvos = 1;
    else if (head == kDeviceTagSix.left(kIdCompareSize))
        g_modelIsTarvos = 0;
    else
        effect = Effect::Unrecognised;
    if (idText)
        *idText = effect == Effect::Unrecognised ? QString() : text.left(kIdTextSize);
    return effect;
}

} // namespace

QString identificationText(const uint8_t *payload, int length)
{
    const int n = std::min(length, kIdTextSize);
    int end = 0;
    while (end < n && payload[end] != 0)
        ++end;
    return QString::fromLatin1(reinterpret_cast<const char *>(payload), end);
}

Effect parseInput(const FrameFields &h, const uint8_t *payload)
{
    storeChannel(h, payload, false);
    return Effect::None;
}

Effect parseOutput(const FrameFields &h, const uint8_t *payload)
{
    storeChannel(h, payload, true);
    if (h.channel != kOutputCount - 1)
        return Effect::None;
    if (h.dataId != kWholeRecordId || h.group == 0)
        return Effect::ReadBackDone;
    return h.group == kPresetCount ? Effect::AllPresetsRead : Effect::None;
}

Effect parseSystem(const FrameFields &h, const uint8_t *payload, QString *idText)
{
    switch (h.channel) {
    case kItemSceneName:
        storeSceneName(h, payload);
        return Effect::None;
    case kItemStatus:
        return storeStatus(h, payload);
    case kItemIdentify:
        return identify(h, payload, idText);
    default:
        if (systemItemBytes(g_systemItems, h.channel))
            storeItem(h.channel, h, payload);
        return Effect::None;
    }
}

} // namespace ReplyParser
