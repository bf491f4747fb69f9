// Data replies stored in the model: where each goes, what a short one stores,
// and what is marked as sent.

#include "Constants.h"
#include "FrameFields.h"
#include "Model.h"
#include "ReplyParser.h"

#include <QtTest>

#include <cstring>

using ReplyParser::Effect;

namespace {

// Copies the raw bytes of v, padding included, so whole model structs can be compared with
// QCOMPARE and a mismatch shows up as a byte difference.
template <typename T>
QByteArray bytes(const T &v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

// Every byte has its top bit set, so it is never zero and never equals the 0x5A junk after the
// payload. Example: n=3, seed=3 gives 0x83, 0x8E, 0x99.
QByteArray pattern(int n, int seed)
{
    QByteArray p(n, '\0');
    for (int i = 0; i < n; ++i)
        p[i] = char((i * 11 + seed) | 0x80);
    return p;
}

// Header fields of a data reply. The arguments go to FrameFields::make unchanged, after the
// kReplyData kind.
FrameFields reply(int type, int channel, int dataId, int group, int length)
{
    return FrameFields::make(kReplyData, type, channel, dataId, group, length);
}

// The payload sits in a larger buffer whose bytes past the reply are junk, as
// the receiver's buffer is after earlier frames.
struct Payload {
    // The 400 bytes of 0x5A cover the longest reply used here (387 bytes). A parser that reads
    // past the declared length copies 0x5A bytes, and the byte comparisons catch them.
    explicit Payload(const QByteArray &p)
        : buffer(p + QByteArray(400, '\x5A'))
    {
    }
    const uint8_t *data() const { return reinterpret_cast<const uint8_t *>(buffer.constData()); }
    QByteArray buffer;
};

// Model state taken at construction. The scene blocks are copied by value and the system area and
// sent items as raw bytes, so each test compares what the parser changed against this.
struct Snapshot {
    Snapshot()
        : current(g_currentScene)
        , sent(g_sentScene)
        , items(bytes(g_systemArea))
        , sentItems(bytes(g_sentSystemItems))
    {
        for (int g = 0; g < kPresetCount; ++g)
            presets[g] = g_presetScenes[g];
    }
    SceneBlock current;
    SceneBlock sent;
    SceneBlock presets[kPresetCount];
    QByteArray items;
    QByteArray sentItems;
};

} // namespace

class TestReplies : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function. After the model reset, the sent copy of the system items is
    // made equal to the live items, so no item starts out as an unsent difference.
    void init()
    {
        initDeviceData();
        std::memcpy(g_sentSystemItems, g_systemItems, sizeof g_sentSystemItems);
    }
    void channelRecords_data();
    void channelRecords();
    void readBackSignals_data();
    void readBackSignals();
    void outputReplyKeepsUnsentEdits();
    void sceneName_data();
    void sceneName();
    void items_data();
    void items();
    void status_data();
    void status();
    void identification_data();
    void identification();
    void unknownItemIgnored();
};

void TestReplies::channelRecords_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("dataId");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("target"); // -1 none, 0 current scene, g preset group g
    QTest::newRow("output record, current") << 4 << 3 << int('w') << 0 << 296 << 0;
    QTest::newRow("output record, preset 6") << 4 << 7 << int('w') << 6 << 296 << 6;
    // A data id of 0 sends the record to the current scene even though the group field says 4.
    QTest::newRow("output, data id 0 of a slot lands in the current scene") << 4 << 2 << 0 << 4 << 296 << 0;
    // Groups above 6 and channels past the last output or input store nothing anywhere.
    QTest::newRow("output record, group 7") << 4 << 1 << int('w') << 7 << 296 << -1;
    QTest::newRow("output 8") << 4 << 8 << int('w') << 0 << 296 << -1;
    QTest::newRow("short output reply") << 4 << 5 << int('w') << 0 << 37 << 0;
    QTest::newRow("empty output reply") << 4 << 5 << int('w') << 0 << 0 << 0;
    // Only the first 296 bytes, one output record, are stored in preset 2. The rest of the reply
    // is not written into the next record.
    QTest::newRow("over-long output reply") << 4 << 6 << int('w') << 2 << 387 << 2;
    QTest::newRow("input record, current") << 3 << 5 << int('w') << 0 << 112 << 0;
    QTest::newRow("input record, preset 1") << 3 << 0 << int('w') << 1 << 112 << 1;
    QTest::newRow("input record, group 9") << 3 << 0 << int('w') << 9 << 112 << -1;
    QTest::newRow("input 6") << 3 << 6 << 0 << 0 << 112 << -1;
    QTest::newRow("short input reply") << 3 << 2 << 0 << 3 << 9 << 0;
    QTest::newRow("over-long input reply") << 3 << 4 << int('w') << 0 << 300 << 0;
}

// The expected state starts as the snapshot, and then min(length, record size) payload bytes are
// written at the start of the channel's record. Example: the short output reply of 37 bytes
// replaces bytes 0..36 of outputs[5] and leaves the other 259 bytes as they were. An empty reply
// changes nothing, even for target 0.
void TestReplies::channelRecords()
{
    QFETCH(int, type);
    QFETCH(int, channel);
    QFETCH(int, dataId);
    QFETCH(int, group);
    QFETCH(int, length);
    QFETCH(int, target);
    const Snapshot before;
    const QByteArray sent = pattern(length, 3);
    const Payload payload(sent);
    const FrameFields h = reply(type, channel, dataId, group, length);
    // Type 4 goes to the output parser and every other type in the rows (3) to the input parser.
    if (type == 4)
        ReplyParser::parseOutput(h, payload.data());
    else
        ReplyParser::parseInput(h, payload.data());

    SceneBlock expectCurrent = before.current;
    SceneBlock expectSent = before.sent;
    SceneBlock expectPresets[kPresetCount];
    for (int g = 0; g < kPresetCount; ++g)
        expectPresets[g] = before.presets[g];
    if (target >= 0) {
        // 296 and 112 are the record sizes the test assumes for an output and an input.
        const int size = type == 4 ? 296 : 112;
        const int n = std::min(length, size);
        auto put = [&](SceneBlock &s) {
            uint8_t *rec = type == 4 ? reinterpret_cast<uint8_t *>(&s.outputs[channel])
                                     : reinterpret_cast<uint8_t *>(&s.inputs[channel]);
            std::memcpy(rec, sent.constData(), size_t(n));
        };
        if (target == 0) {
            put(expectCurrent);
            put(expectSent); // marked as sent: exactly what came in
        } else {
            // Preset group g is index g-1. A preset reply never touches the sent copy.
            put(expectPresets[target - 1]);
        }
    }
    QCOMPARE(bytes(g_currentScene), bytes(expectCurrent));
    QCOMPARE(bytes(g_sentScene), bytes(expectSent));
    for (int g = 0; g < kPresetCount; ++g)
        QCOMPARE(bytes(g_presetScenes[g]), bytes(expectPresets[g]));
    // A channel reply must never write into the system area.
    QCOMPARE(bytes(g_systemArea), before.items);
}

void TestReplies::readBackSignals_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("dataId");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("effect");
    // Only channel 7, the last output, signals. In the current scene or a loaded slot (data id 0)
    // it gives ReadBackDone, and in group 6 it gives AllPresetsRead. Other groups and channels
    // give None.
    QTest::newRow("output 7 of the current scene") << 7 << int('w') << 0 << int(Effect::ReadBackDone);
    QTest::newRow("output 7 of a loaded slot") << 7 << 0 << 3 << int(Effect::ReadBackDone);
    QTest::newRow("output 7 of preset 6") << 7 << int('w') << 6 << int(Effect::AllPresetsRead);
    QTest::newRow("output 7 of preset 5") << 7 << int('w') << 5 << int(Effect::None);
    QTest::newRow("output 7 of group 7") << 7 << int('w') << 7 << int(Effect::None);
    QTest::newRow("output 6") << 6 << int('w') << 0 << int(Effect::None);
}

void TestReplies::readBackSignals()
{
    QFETCH(int, channel);
    QFETCH(int, dataId);
    QFETCH(int, group);
    QFETCH(int, effect);
    const Payload payload(pattern(296, 1));
    QCOMPARE(int(ReplyParser::parseOutput(reply(4, channel, dataId, group, 296), payload.data())), effect);
}

// An edit of another output still on its way stays a difference after a reply,
// and a reply for a preset group marks nothing as sent.
void TestReplies::outputReplyKeepsUnsentEdits()
{
    // Edits to other records that are not yet sent. The checks below expect the sent copy to still
    // hold 600 in both fields, so a reply for output 5 must not copy the whole current scene into
    // the sent copy.
    g_currentScene.outputs[2].eq[0].gain = 700;
    g_currentScene.inputs[1].level = 100;
    const Payload payload(pattern(296, 2));
    ReplyParser::parseOutput(reply(4, 5, 'w', 0, 296), payload.data());
    QCOMPARE(int(g_sentScene.outputs[2].eq[0].gain), 600);
    QCOMPARE(int(g_sentScene.inputs[1].level), 600);
    // Only the record the reply carried becomes equal in the sent copy and the current scene.
    QCOMPARE(bytes(g_sentScene.outputs[5]), bytes(g_currentScene.outputs[5]));
    const SceneBlock sent = g_sentScene;
    // The same reply for preset group 6 must leave the sent copy byte for byte as it was.
    ReplyParser::parseOutput(reply(4, 7, 'w', 6, 296), payload.data());
    QCOMPARE(bytes(g_sentScene), bytes(sent));
}

void TestReplies::sceneName_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("length");
    QTest::newRow("current scene") << 0 << 16;
    QTest::newRow("preset group 6") << 6 << 16;
    QTest::newRow("short name") << 2 << 5;
    QTest::newRow("empty name") << 0 << 0;
    QTest::newRow("group 7") << 7 << 16;
}

void TestReplies::sceneName()
{
    QFETCH(int, group);
    QFETCH(int, length);
    // Gives the current scene and presets 1, 2 and 6, the groups the rows target, a known name
    // with 0x77 in byte 15. A stored reply then shows up, and byte 15 is visibly kept.
    for (SceneBlock *s : {&g_currentScene, &g_presetScenes[0], &g_presetScenes[1], &g_presetScenes[5]})
        std::memcpy(s->system.name, "OLDOLDOLDOLDOLD\x77", 16);
    const Snapshot before;
    // The reply carries `length` characters. Example: length 5 is "Eveni", so the expected name is
    // "Eveni", ten zeros and 0x77. A full 16-byte reply still loses "!X" in bytes 13 and 14 to
    // zeros.
    const QByteArray text = QByteArray("Evening drive!XY").left(length);
    const Payload payload(text);
    // A name reply returns None whatever its group.
    QCOMPARE(int(ReplyParser::parseSystem(reply(9, 0, 0, group, length), payload.data(), nullptr)), int(Effect::None));
    // Group 0 is the current scene and groups 1..6 are presets[group-1]. Any other group has no
    // target, and every scene must then stay unchanged.
    SceneBlock *scene = group == 0 ? &g_currentScene : group <= 6 ? &g_presetScenes[group - 1] : nullptr;
    if (scene) {
        // Bytes 0..12 from the reply (no more than it carried), then zeros up
        // to byte 14; byte 15 keeps its value.
        QByteArray expected = text.left(13);
        expected += QByteArray(15 - expected.size(), '\0');
        expected += '\x77';
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(scene->system.name), 16), expected);
    } else {
        QCOMPARE(bytes(g_currentScene), bytes(before.current));
        for (int g = 0; g < kPresetCount; ++g)
            QCOMPARE(bytes(g_presetScenes[g]), bytes(before.presets[g]));
    }
    // A name reply never marks anything as sent.
    QCOMPARE(bytes(g_sentScene), bytes(before.sent));
}

void TestReplies::items_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("length");
    // Each item is tried with a full 8 bytes, a short reply, an empty reply and an over-long
    // reply.
    for (int item : {2, 5, 6, 52, 8}) {
        QTest::addRow("item %d", item) << item << 8;
        QTest::addRow("item %d, 3 bytes", item) << item << 3;
        QTest::addRow("item %d, empty", item) << item << 0;
        QTest::addRow("item %d, 20 bytes", item) << item << 20;
    }
}

void TestReplies::items()
{
    QFETCH(int, item);
    QFETCH(int, length);
    // Unsent edits of other items.
    g_inputSource = 2;
    g_channelRoles[3] = 1;
    // Taken after the edits, so the expected values below include them.
    const Snapshot before;
    const QByteArray data = pattern(length, item);
    const Payload payload(data);
    ReplyParser::parseSystem(reply(9, item, 0, 0, length), payload.data(), nullptr);

    // An item holds at most 8 bytes. A 20-byte reply stores 8 and a 3-byte reply overwrites only
    // bytes 0..2 of the item's slot.
    const int n = std::min(length, 8);
    QByteArray expectItems = before.items;
    // systemItemSlot gives the item's 8-byte slot index in the system area, so the slot starts at
    // byte slot*8.
    const int slot = systemItemSlot(item);
    expectItems.replace(slot * 8, n, data.left(n));
    QCOMPARE(bytes(g_systemArea), expectItems);
    QByteArray expectSent = before.sentItems;
    // Only item 8 touches the sent copy. A full item 8 copies the first 40 bytes of the system
    // area, unsent edits included, and a short one copies just its own bytes. Items 2, 5, 6 and 52
    // leave the sent copy alone.
    if (item == 8 && n == 8)
        expectSent = expectItems.left(40); // a full item 8 ends the read-back
    else if (item == 8)
        expectSent.replace(slot * 8, n, data.left(n));
    QCOMPARE(bytes(g_sentSystemItems), expectSent);
    QCOMPARE(bytes(g_currentScene), bytes(before.current));
}

void TestReplies::status_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("40 values") << 40;
    QTest::newRow("30 values") << 30;
    QTest::newRow("4 values") << 4;
    QTest::newRow("none") << 0;
}

void TestReplies::status()
{
    QFETCH(int, length);
    // -1 marks entries the reply did not write.
    for (int i = 0; i < kSignalLevelMax; ++i)
        g_signalLevels[i] = -1;
    const QByteArray data = pattern(length, 7);
    const Payload payload(data);
    QCOMPARE(int(ReplyParser::parseSystem(reply(9, 3, 0, 0, length), payload.data(), nullptr)), int(Effect::Status));
    // The count becomes min(length, kSignalLevelMax). Each stored level is the byte read as
    // unsigned: with seed 7 the first byte 0x87 becomes 135. Entries past the count keep -1, and
    // an empty reply still returns Status with a count of 0.
    const int n = std::min(length, kSignalLevelMax);
    QCOMPARE(g_signalLevelCount.load(), n);
    for (int i = 0; i < kSignalLevelMax; ++i)
        QCOMPARE(g_signalLevels[i].load(), i < n ? int(uint8_t(data[i])) : -1);
}

void TestReplies::identification_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("modelBefore");
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("text");
    const QByteArray zeros(8, '\0');
    // The "ZEDE-ZI" prefix sets the model flag to 1 and "ZODO-RI" sets it to 0. The first 11
    // characters are reported as the id, with the text ending at the first zero byte.
    QTest::newRow("eight outputs") << QByteArray("ZEDE-ZI1.00") + zeros << 0 << int(Effect::Identified) << 1
                                   << "ZEDE-ZI1.00";
    QTest::newRow("six outputs") << QByteArray("ZODO-RI1.00") + zeros << 1 << int(Effect::Identified) << 0
                                 << "ZODO-RI1.00";
    QTest::newRow("eight outputs, other version, kept as received")
        << QByteArray("ZEDE-ZI1.07") + zeros << 0 << int(Effect::Identified) << 1 << "ZEDE-ZI1.07";
    QTest::newRow("cut to 11 characters") << QByteArray("ZODO-RI1.05-EXTRA") << 1 << int(Effect::Identified) << 0
                                          << "ZODO-RI1.05";
    // Eight characters before the zero are too few. The row with nine characters shows that nine
    // is the least that is recognised.
    QTest::newRow("ends at the first 0") << QByteArray("ZEDE-ZI1\0.0", 11) << 0 << int(Effect::Unrecognised) << 0
                                         << "";
    QTest::newRow("unknown model keeps the flag") << QByteArray("ACME-XX1.00") << 1 << int(Effect::Unrecognised) << 1
                                                  << "";
    QTest::newRow("short reply") << QByteArray("ZEDE-ZI") << 0 << int(Effect::Unrecognised) << 0 << "";
    QTest::newRow("nine characters are enough") << QByteArray("ZEDE-ZI1.") << 0 << int(Effect::Identified) << 1
                                                << "ZEDE-ZI1.";
    QTest::newRow("empty reply") << QByteArray() << 1 << int(Effect::Unrecognised) << 1 << "";
}

void TestReplies::identification()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, modelBefore);
    QFETCH(int, effect);
    QFETCH(int, model);
    QFETCH(QString, text);
    // Starting from the opposite flag value shows whether a recognised reply sets the flag and
    // whether an unrecognised one keeps it.
    g_modelIsTarvos = uint8_t(modelBefore);
    const Payload p(payload);
    // The parser must overwrite this in every row, with an empty string when the reply is
    // unrecognised.
    QString id = QStringLiteral("unset");
    QCOMPARE(int(ReplyParser::parseSystem(reply(9, 4, 0, 0, payload.size()), p.data(), &id)), effect);
    QCOMPARE(int(g_modelIsTarvos), model);
    QCOMPARE(id, text);
}

void TestReplies::unknownItemIgnored()
{
    const Snapshot before;
    const Payload payload(pattern(8, 1));
    // These item numbers return None and change nothing in the system area, the sent items or the
    // current scene.
    for (int item : {1, 7, 53, 57, 96, 255})
        QCOMPARE(int(ReplyParser::parseSystem(reply(9, item, 0, 0, 8), payload.data(), nullptr)), int(Effect::None));
    QCOMPARE(bytes(g_systemArea), before.items);
    QCOMPARE(bytes(g_sentSystemItems), before.sentItems);
    QCOMPARE(bytes(g_currentScene), bytes(before.current));
}

QTEST_GUILESS_MAIN(TestReplies)
#include "tst_replies.moc"
