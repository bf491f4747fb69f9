// Request slots: the frames each one queues, in order, with their progress
// numbers, and the rename of the scene after an edited write.

#include "BufDataProce.h"
#include "Conversions.h"
#include "DataCommunication.h"
#include "FrameFields.h"
#include "FrameText.h"
#include "Model.h"
#include "SendQueue.h"

#include <QtTest>

#include <cstring>

namespace {

// The queued frames as text; a write of item 5 shows the output-on byte it carries.
QStringList queued()
{
    QStringList out;
    for (const QByteArray &f : SendQueue::frames()) {
        QString text = describeFrame(f);
        QByteArray payload;
        // Byte 6 of the item 5 payload is shown as " off" for 0, " on" for 1 and " ?" for anything
        // else.
        if (text == QLatin1String("W(9,5,0,0)") && decodeFrame(f, nullptr, &payload))
            text += payload.at(6) == 0 ? QStringLiteral(" off") : payload.at(6) == 1 ? QStringLiteral(" on") : QStringLiteral(" ?");
        out.append(text);
    }
    return out;
}

// One entry per channel of the type, kInputCount channels for type 3 and kOutputCount otherwise,
// in the text form describeFrame gives these writes.
QStringList wholeWrites(int type, int group)
{
    QStringList out;
    for (int ch = 0; ch < (type == 3 ? kInputCount : kOutputCount); ++ch)
        out.append(QStringLiteral("W*(%1,%2,%3)").arg(type).arg(ch).arg(group));
    return out;
}

// One read per channel of the type, with the given data id text and group.
QStringList reads(int type, const QString &id, int group)
{
    QStringList out;
    for (int ch = 0; ch < (type == 3 ? kInputCount : kOutputCount); ++ch)
        out.append(QStringLiteral("R(%1,%2,%3,%4)").arg(type).arg(ch).arg(id).arg(group));
    return out;
}

// Item 5 with the processor's output muted, and on again.
const QString OFF = QStringLiteral("W(9,5,0,0) off");
// Item 5 with the output switched on again.
const QString ON = QStringLiteral("W(9,5,0,0) on");

// The progress numbers 1..n that each frame of an n-frame bulk sequence is expected to carry.
QList<int> numbered(int n)
{
    QList<int> out;
    for (int i = 1; i <= n; ++i)
        out.append(i);
    return out;
}

using Run = void (*)(DataCommunication &);

} // namespace

// Lets a function pointer be used as a QTest data column.
Q_DECLARE_METATYPE(Run)

class TestRequests : public QObject
{
    Q_OBJECT
private slots:
    // The queue is cleared as well, so each test sees only the frames it queued itself.
    void init()
    {
        initDeviceData();
        std::memcpy(g_sentSystemItems, g_systemItems, sizeof g_sentSystemItems);
        SendQueue::clear();
    }
    void bulk_data();
    void bulk();
    void outputSwitchAroundBulkWrites();
    void single_data();
    void single();
    void startLinkQueuesIdentification();
    void renameAfterEditedWrite_data();
    void renameAfterEditedWrite();
    void editAfterSlotLoadRenamesThroughScanner();
    void stoppedObjectQueuesNothing();
    void behindFactoryReset_data();
    void behindFactoryReset();
};

void TestRequests::bulk_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("signal");

    // Muted first, then every input and output record of the current scene, then unmuted. The
    // request flag is cleared once the sequence is queued.
    QTest::newRow("send a loaded scene")
        << Run([](DataCommunication &dc) {
               g_sendLoadedScene = 1;
               dc.DownPresetFile();
               QCOMPARE(int(g_sendLoadedScene), 0);
           })
        << (QStringList{OFF} + wholeWrites(3, 0) + wholeWrites(4, 0) + QStringList{ON})
        << QStringLiteral("sendDownPresetFile(true)");

    // Item 5 goes out from the last-sent copy, muted by the first frame.
    QStringList all{OFF, "W(9,2,0,0)", OFF, "W(9,6,0,0)", "W(9,52,0,0)", "W(9,8,0,0)"};
    // In this sequence each preset group 1..6 gets a name write for its group, followed by that
    // group's input and output records.
    all += wholeWrites(3, 0) + wholeWrites(4, 0);
    for (int g = 1; g <= 6; ++g)
        all += QStringList{QStringLiteral("W(9,0,0,%1)").arg(g)} + wholeWrites(3, g) + wholeWrites(4, g);
    all += ON;
    QTest::newRow("send everything")
        << Run([](DataCommunication &dc) {
               g_sendAllRequest = 1;
               dc.DownPresetFile();
               QCOMPARE(int(g_sendAllRequest), 0);
           })
        << all << QStringLiteral("sendDownPresetFile(true)");

    // A name write for the slot and one for the current scene, then the slot's records. The
    // default variant has no mute frames, and passing false adds them around the sequence.
    QTest::newRow("store a preset slot")
        << Run([](DataCommunication &dc) {
               g_presetNumber = 3;
               dc.DownMCUPreset();
           })
        << (QStringList{"W(9,0,0,3)", "W(9,0,0,0)"} + wholeWrites(3, 3) + wholeWrites(4, 3))
        << QStringLiteral("showProcessBar updateEffName");
    QTest::newRow("store a preset slot, muted variant")
        << Run([](DataCommunication &dc) {
               g_presetNumber = 2;
               dc.DownMCUPreset(false);
           })
        << (QStringList{OFF, "W(9,0,0,2)"} + wholeWrites(3, 2) + wholeWrites(4, 2) + QStringList{ON})
        << QStringLiteral("showProcessBar updateEffName");
    // Reads of the slot's records with data id 0, then a name write for the current scene, all
    // between the mute and unmute frames.
    QTest::newRow("load a preset slot")
        << Run([](DataCommunication &dc) {
               g_presetNumber = 4;
               dc.UpMCUPreset();
           })
        << (QStringList{OFF} + reads(3, "0", 4) + reads(4, "0", 4) + QStringList{"W(9,0,0,0)", ON})
        << QStringLiteral("showProcessBar updateEffName");
    // Slot 0 reads the records with no mute frames and no name write.
    QTest::newRow("load slot 0")
        << Run([](DataCommunication &dc) {
               g_presetNumber = 0;
               dc.UpMCUPreset();
           })
        << (reads(3, "0", 0) + reads(4, "0", 0)) << QStringLiteral("showProcessBar updateEffName");

    // Reads with data id "w" for groups 1..6. This is the only sequence here that emits
    // sendDownPresetFile(false).
    QStringList presets;
    for (int g = 1; g <= 6; ++g)
        presets += reads(3, "w", g) + reads(4, "w", g);
    QTest::newRow("read all presets") << Run([](DataCommunication &dc) { dc.GetAllUserProgroms(); }) << presets
                                      << QStringLiteral("sendDownPresetFile(false)");

    QStringList config3{OFF, "W(9,2,0,0)", "W(9,6,0,0)"};
    config3 += wholeWrites(3, 0);
    // Channels 0..7 each get output data ids 33, 34 and 35, in that order.
    for (int ch = 0; ch < 8; ++ch)
        for (int id : {33, 34, 35})
            config3 += QStringLiteral("W(4,%1,%2,0)").arg(ch).arg(id);
    config3 += ON;
    QTest::newRow("role configuration 3") << Run([](DataCommunication &dc) { dc.SetCHType_Config(3); }) << config3
                                          << QStringLiteral("showProcessBar");
    QTest::newRow("role configuration 4")
        << Run([](DataCommunication &dc) { dc.SetCHType_Config(4); })
        << (QStringList{OFF, "W(9,2,0,0)", "W(9,6,0,0)"} + wholeWrites(4, 0) + QStringList{ON})
        << QStringLiteral("showProcessBar");

    // The items 2, 5, 6, 52 and 8, then the scene names of groups 0..6, then the current records.
    // No signal is emitted.
    QStringList readBack{"R(9,2,0,0)", "R(9,5,0,0)", "R(9,6,0,0)", "R(9,52,0,0)", "R(9,8,0,0)"};
    for (int g = 0; g <= 6; ++g)
        readBack += QStringLiteral("R(9,0,0,%1)").arg(g);
    readBack += reads(3, "w", 0) + reads(4, "w", 0);
    QTest::newRow("read-back after a link") << Run([](DataCommunication &dc) { dc.readAll(); }) << readBack
                                            << QString();
}

// Each row checks the exact frame order, that each frame carries its position 1..n as progress,
// that frameCount equals the sequence length, and which signals were emitted, in order.
void TestRequests::bulk()
{
    QFETCH(Run, run);
    QFETCH(QStringList, frames);
    QFETCH(QString, signal);
    DataCommunication dc;
    QStringList emitted;
    connect(&dc, &DataCommunication::sendDownPresetFile, this,
            [&](bool b) { emitted << QStringLiteral("sendDownPresetFile(%1)").arg(b ? "true" : "false"); });
    connect(&dc, &DataCommunication::showProcessBar, this, [&] { emitted << QStringLiteral("showProcessBar"); });
    connect(&dc, &DataCommunication::updateEffName, this, [&] { emitted << QStringLiteral("updateEffName"); });
    connect(&dc, &DataCommunication::updateEffName, this, [&] {
        // Emitted only once the whole sequence is queued.
        QCOMPARE(SendQueue::size(), dc.frameCount());
    });
    run(dc);
    QCOMPARE(queued(), frames);
    QCOMPARE(SendQueue::progress(), numbered(frames.size()));
    QCOMPARE(dc.frameCount(), frames.size());
    QCOMPARE(emitted.join(' '), signal);
    // Every bulk sequence must leave SendQueue::commands empty.
    QVERIFY(SendQueue::commands().isEmpty());
}

void TestRequests::outputSwitchAroundBulkWrites()
{
    // A value written only to the sent copy of item 5. It shows up in both item 5 frames, which
    // proves they are built from the sent copy and not from the live items.
    systemItemBytes(g_sentSystemItems, 5)[3] = 33;
    DataCommunication dc;
    g_sendLoadedScene = 1;
    dc.DownPresetFile();
    const QList<QByteArray> frames = SendQueue::frames();
    // 16 frames: the two item 5 frames around one write per input and output channel.
    QCOMPARE(frames.size(), 16);
    QByteArray payload;
    QVERIFY(decodeFrame(frames.first(), nullptr, &payload));
    QCOMPARE(int(payload[6]), 0);
    QCOMPARE(int(payload[3]), 33);
    QVERIFY(decodeFrame(frames.last(), nullptr, &payload));
    QCOMPARE(int(payload[6]), 1);
    QCOMPARE(int(payload[3]), 33);
    // The user's own muted output goes out again afterwards.
    g_outputOn = 0;
    BufDataProce scanner;
    QSignalSpy spy(&scanner, &BufDataProce::sendSYSData);
    scanner.scanChanges();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toInt(), 5);
}

void TestRequests::single_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<QString>("frame");
    // SendSYSID reads item 3 but writes every other item. DelPGGroupID writes item 0 in the slot's
    // group. SendOutDataID and SendMusicDataID write type 4 and type 3 with the channel and data
    // id.
    QTest::newRow("status read") << Run([](DataCommunication &dc) { dc.SendSYSID(3); }) << "R(9,3,0,0)";
    QTest::newRow("factory reset") << Run([](DataCommunication &dc) { dc.SendSYSID(96); }) << "W(9,96,0,0)";
    QTest::newRow("scene name") << Run([](DataCommunication &dc) { dc.SendSYSID(0); }) << "W(9,0,0,0)";
    QTest::newRow("item 52") << Run([](DataCommunication &dc) { dc.SendSYSID(52); }) << "W(9,52,0,0)";
    QTest::newRow("delete slot 5") << Run([](DataCommunication &dc) { dc.DelPGGroupID(5); }) << "W(9,0,0,5)";
    QTest::newRow("output group") << Run([](DataCommunication &dc) { dc.SendOutDataID(2, 7); }) << "W(4,2,7,0)";
    QTest::newRow("input group") << Run([](DataCommunication &dc) { dc.SendMusicDataID(1, 12); }) << "W(3,1,12,0)";
}

void TestRequests::single()
{
    QFETCH(Run, run);
    QFETCH(QString, frame);
    DataCommunication dc;
    // Gives frameCount a known value, 84: six groups of reads, one per input and output channel.
    // The queue is then cleared.
    dc.GetAllUserProgroms();
    SendQueue::clear();
    run(dc);
    QCOMPARE(queued(), QStringList{frame});
    // A single request carries progress 0, outside any bulk numbering.
    QCOMPARE(SendQueue::progress(), QList<int>{0});
    // A single request leaves the last bulk sequence's count alone.
    QCOMPARE(dc.frameCount(), 84);
}

void TestRequests::startLinkQueuesIdentification()
{
    DataCommunication dc;
    // These reads are queued before the link starts. After startLink only the identification read
    // of item 4 remains, so starting the link drops them.
    dc.SendSYSID(3);
    dc.SendSYSID(3);
    QVERIFY(dc.startLink());
    QCOMPARE(queued(), QStringList{"R(9,4,0,0)"});
    QCOMPARE(SendQueue::progress(), QList<int>{0});
}

void TestRequests::renameAfterEditedWrite_data()
{
    QTest::addColumn<bool>("output");
    QTest::addColumn<bool>("edited");
    QTest::newRow("edited output write") << true << true;
    QTest::newRow("edited input write") << false << true;
    QTest::newRow("write that did not edit") << true << false;
}

void TestRequests::renameAfterEditedWrite()
{
    QFETCH(bool, output);
    QFETCH(bool, edited);
    // Bytes 14 and 15 are set to 0x31 and 0x33, so the check can show that a rename keeps them.
    std::memcpy(g_currentScene.system.name, "Slot three name\x33", 16);
    g_currentScene.system.name[14] = 0x31;
    g_devicePresetNumber = 3;
    g_editedFlag = edited ? 1 : 0;
    DataCommunication dc;
    QSignalSpy renamed(&dc, &DataCommunication::updateEffName);
    if (output)
        dc.SendOutDataID(1, 4);
    else
        dc.SendMusicDataID(1, 4);
    // The write goes out in every case. Only an edited write renames the scene, and it does so
    // once.
    QCOMPARE(SendQueue::size(), 1);
    QCOMPARE(renamed.size(), edited ? 1 : 0);
    // The edited flag is cleared either way. The name request and the preset number of 0 follow
    // only from an edited write.
    QCOMPARE(int(g_editedFlag), 0);
    QCOMPARE(int(g_sendNameRequest), edited ? 1 : 0);
    QCOMPARE(int(g_devicePresetNumber), edited ? 0 : 3);
    const QByteArray name(reinterpret_cast<const char *>(g_currentScene.system.name), 16);
    if (edited)
        QCOMPARE(name, QByteArray("Custom\0\0\0\0\0\0\0\0\x31\x33", 16));
    else
        QCOMPARE(name, QByteArray("Slot three nam\x31\x33", 16));
}

// An output band edit after a slot was loaded: the write, then the name
// "Custom" as item 0, then the preset number 0 as item 52.
void TestRequests::editAfterSlotLoadRenamesThroughScanner()
{
    g_devicePresetNumber = 2;
    std::memcpy(g_sentSystemItems, g_systemItems, sizeof g_sentSystemItems);
    DataCommunication dc;
    g_currentScene.outputs[5].eq[9].gain = 640;
    for (int pass = 0; pass < 4; ++pass)
        dc.scanner()->scanChanges(); // direct: the slots run at once in this thread
    // After the band write come the name as item 0, the preset number as item 52 and a status read
    // of item 3.
    QCOMPARE(queued(), (QStringList{"W(4,5,9,0)", "W(9,0,0,0)", "W(9,52,0,0)", "R(9,3,0,0)"}));
    const QList<QByteArray> frames = SendQueue::frames();
    QByteArray payload;
    QVERIFY(decodeFrame(frames[1], nullptr, &payload));
    // The item 0 payload is 16 bytes: "Custom" and ten zeros.
    QCOMPARE(payload, QByteArray("Custom", 6) + QByteArray(10, '\0'));
    QVERIFY(decodeFrame(frames[2], nullptr, &payload));
    QCOMPARE(int(payload[0]), 0);
    // A mute afterwards goes out without a further rename.
    SendQueue::clear();
    QSignalSpy renamed(&dc, &DataCommunication::updateEffName);
    // The mute goes out as data id 31 of output 5, followed by a status read.
    g_currentScene.outputs[5].outputOn = 0;
    dc.scanner()->scanChanges();
    dc.scanner()->scanChanges();
    QCOMPARE(queued(), (QStringList{"W(4,5,31,0)", "R(9,3,0,0)"}));
    QCOMPARE(renamed.size(), 0);
}

void TestRequests::stoppedObjectQueuesNothing()
{
    DataCommunication dc;
    dc.SendSYSID(3);
    // Stopping empties the queue, including the status read queued just before. After that, every
    // request queues nothing and leaves the edited and loaded-scene flags set.
    dc.stopTransfer();
    QVERIFY(SendQueue::isEmpty());
    g_sendLoadedScene = 1;
    g_editedFlag = 1;
    dc.SendSYSID(3);
    dc.SendOutDataID(0, 0);
    dc.DownPresetFile();
    dc.GetAllUserProgroms();
    dc.UpMCUPreset();
    dc.DownMCUPreset();
    dc.SetCHType_Config(3);
    dc.DelPGGroupID(1);
    QVERIFY(SendQueue::isEmpty());
    QCOMPARE(int(g_editedFlag), 1);
    QCOMPARE(int(g_sendLoadedScene), 1);
}

void TestRequests::behindFactoryReset_data()
{
    QTest::addColumn<Run>("run");
    // Only reads, slot deletions and the all-presets read are expected to go out behind the
    // factory reset.
    QTest::addColumn<QStringList>("queued"); // empty: dropped
    QTest::addColumn<QString>("signal");     // of a bulk sequence; empty: none
    QTest::newRow("output band") << Run([](DataCommunication &dc) { dc.SendOutDataID(2, 5); }) << QStringList()
                                 << QString();
    QTest::newRow("input group") << Run([](DataCommunication &dc) { dc.SendMusicDataID(1, 11); }) << QStringList()
                                 << QString();
    QTest::newRow("system item") << Run([](DataCommunication &dc) { dc.SendSYSID(5); }) << QStringList() << QString();
    QTest::newRow("scene name") << Run([](DataCommunication &dc) { dc.SendSYSID(0); }) << QStringList() << QString();
    QTest::newRow("status read") << Run([](DataCommunication &dc) { dc.SendSYSID(3); }) << QStringList{"R(9,3,0,0)"}
                                 << QString();
    QTest::newRow("delete slot 4") << Run([](DataCommunication &dc) { dc.DelPGGroupID(4); })
                                   << QStringList{"W(9,0,0,4)"} << QString();
    QTest::newRow("send a loaded scene")
        << Run([](DataCommunication &dc) {
               g_sendLoadedScene = 1;
               dc.DownPresetFile();
               QCOMPARE(int(g_sendLoadedScene), 0);
           })
        << QStringList() << QString();
    QTest::newRow("send everything")
        << Run([](DataCommunication &dc) {
               g_sendAllRequest = 1;
               dc.DownPresetFile();
               QCOMPARE(int(g_sendAllRequest), 0);
           })
        << QStringList() << QString();
    QTest::newRow("store a preset slot") << Run([](DataCommunication &dc) {
        g_presetNumber = 3;
        dc.DownMCUPreset();
    }) << QStringList() << QString();
    QTest::newRow("load a preset slot") << Run([](DataCommunication &dc) {
        g_presetNumber = 3;
        dc.UpMCUPreset();
    }) << QStringList() << QString();
    QTest::newRow("role configuration 3") << Run([](DataCommunication &dc) { dc.SetCHType_Config(3); })
                                          << QStringList() << QString();
    QTest::newRow("read all presets") << Run([](DataCommunication &dc) { dc.GetAllUserProgroms(); })
                                      << [] {
                                             QStringList r;
                                             for (int g = 1; g <= 6; ++g)
                                                 r << reads(3, "w", g) << reads(4, "w", g);
                                             return r;
                                         }()
                                      << QStringLiteral("sendDownPresetFile(false)");
}

// Differences a scanner pass found while the factory reset was on its way to
// the queue, and bulk sequences that write, belong to the model the processor
// is dropping: they are not queued behind it (the read-back after the reset
// replaces them), nor does their edit rename the scene or bring up the
// loading overlay. Reads and slot deletions still go out.
void TestRequests::behindFactoryReset()
{
    QFETCH(Run, run);
    QFETCH(QStringList, queued);
    QFETCH(QString, signal);
    DataCommunication dc;
    // The factory reset is queued first, and every row's request comes after it.
    dc.SendSYSID(96);
    // Set so that a write would normally rename the scene. The checks expect no rename and no name
    // request.
    g_editedFlag = 1;
    QSignalSpy renamed(&dc, &DataCommunication::updateEffName);
    QSignalSpy overlay(&dc, &DataCommunication::showProcessBar);
    QSignalSpy sent(&dc, &DataCommunication::sendDownPresetFile);
    run(dc);
    // The leading :: reaches the helper function, which the local QStringList of the same name
    // hides.
    QCOMPARE(::queued(), QStringList{"W(9,96,0,0)"} + queued);
    QCOMPARE(renamed.size(), 0);
    QCOMPARE(int(g_sendNameRequest), 0);
    QStringList emitted;
    // The overlay is recorded once, however often it was emitted. The sendDownPresetFile emissions
    // are recorded each with its argument.
    if (!overlay.isEmpty())
        emitted << QStringLiteral("showProcessBar");
    for (const QList<QVariant> &args : sent)
        emitted << QStringLiteral("sendDownPresetFile(%1)").arg(args[0].toBool() ? "true" : "false");
    QCOMPARE(emitted.join(QLatin1Char(' ')), signal);
}

QTEST_GUILESS_MAIN(TestRequests)
#include "tst_requests.moc"
