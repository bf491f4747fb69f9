// The transfer thread end to end against the simulated processor: link,
// identification, read-back, edits, bulk exchanges and the failures of a link.

#include "Waits.h"
#include "BufDataProce.h"
#include "Constants.h"
#include "DataCommunication.h"
#include "FrameText.h"
#include "Model.h"
#include "SendQueue.h"
#include "QueuedSignalSpy.h"
#include "ReadBackFrames.h"
#include "SimulatedProcessor.h"
#include "Timing.h"

#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

template <typename T>
QByteArray bytes(const T &v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

// Inputs and outputs of a scene: what the processor and the program exchange.
QByteArray channels(const SceneBlock &s)
{
    return bytes(s.inputs) + bytes(s.outputs);
}

// A scene unlike the defaults in every record, with valid values.
SceneBlock variedScene(int seed)
{
    SceneBlock s = g_currentScene;
    for (int ch = 0; ch < kOutputCount; ++ch) {
        OutputChannel &o = s.outputs[ch];
        for (int b = 0; b < kOutputBands; ++b)
            o.eq[b].gain = uint16_t(560 + (seed * 7 + ch * 5 + b) % 80);
        o.gain = int16_t(500 + seed + ch);
        o.delay = int16_t(ch * 10 + seed);
        o.mix[(ch + seed) % 16] = uint8_t(50 + seed);
        std::memcpy(o.name, QByteArray("S%1O%2\0").data(), 7);
        o.name[1] = uint8_t('0' + seed % 10);
        o.name[3] = uint8_t('0' + ch);
    }
    for (int ch = 0; ch < kInputCount; ++ch) {
        MusicChannel &in = s.inputs[ch];
        in.level = int16_t(300 + seed + ch);
        in.eq[ch % kInputBands].gain = uint16_t(590 + seed % 20);
    }
    std::memcpy(s.system.name, QByteArray("Scene ").append(QByteArray::number(seed)).leftJustified(15, ' ').constData(), 15);
    s.system.name[15] = 0;
    return s;
}

QByteArray nameOf(const SceneBlock &s)
{
    return QByteArray(reinterpret_cast<const char *>(s.system.name), 16);
}

// As a scene-file load leaves the model: channels loaded, and marked as sent.
// Called with the scanner held (holdScanner), as the program loads a file.
void loadChannels(int seed)
{
    const SceneBlock loaded = variedScene(seed);
    std::memcpy(g_currentScene.inputs, loaded.inputs, sizeof loaded.inputs);
    std::memcpy(g_currentScene.outputs, loaded.outputs, sizeof loaded.outputs);
    g_sentScene = g_currentScene;
}

// As the preset-slot dialog asks for a slot.
void requestSlotLoad(int slot)
{
    g_presetNumber = slot;
    g_bulkRequest = 1;
    g_loadPresetRequest = 1;
}

bool isStatusRead(const SimulatedProcessor::Frame &f)
{
    return f.operation == kOpRead && f.type == kFrameTypeSystem && f.channel == kItemStatus;
}

} // namespace

using SimStep = void (*)(SimulatedProcessor &);
Q_DECLARE_METATYPE(SimStep)

class TestTransfer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void linkReadsBack_data();
    void linkReadsBack();
    void unknownModelEndsTheLink();
    void oneBandEditOneWrite();
    void noReplyLosesLinkKeepsHead();
    void unplugMidExchangeOnce();
    void stoppedLinkLeavesTheNextAlone();
    void bulk_data();
    void bulk();
    void bulkQueuedWholeBeforeTheNextPass();
    void factoryResetReadsBack();
    void requestBehindFactoryReset_data();
    void requestBehindFactoryReset();

private:
    void startLink();
    // Raises g_bulkRequest, which keeps the scanner's passes off the records,
    // and waits for a pass that began after it: the test may then write the
    // model as a window does before it raises the companion flag.
    void holdScanner();
    // Waits for the link to be idle after the read-back of frames from `from` on.
    void waitLinked(int from = 0);
    // True once n frames other than status reads were taken since `from` and
    // the last frame taken is a status read: the queue ran dry after them.
    bool idleAfter(int from, int n) const;
    QStringList loggedSince(int from) const;

    std::unique_ptr<SimulatedProcessor> m_sim;
    std::shared_ptr<HidDevice> m_device;
    DataCommunication *m_dc = nullptr;
    std::unique_ptr<QueuedSignalSpy> m_closed;
    std::unique_ptr<QueuedSignalSpy> m_readBack;
    // Taken before the thread starts: its first signals may come at once.
    std::unique_ptr<QueuedSignalSpy> m_shown;
    std::unique_ptr<QueuedSignalSpy> m_progress;
};

void TestTransfer::init()
{
    initDeviceData();
    SendQueue::clear();
    // The rows look at what goes out and in which order, not at how the link
    // paces it: the least scale shortens the passes' and empty reports' sleeps.
    Timing::setScale(Timing::kLeastScale);
    m_sim = std::make_unique<SimulatedProcessor>();
    setHidAccess(m_sim.get());
    // The processor holds its own scene, items and slots.
    m_sim->setScene(variedScene(1));
    m_sim->setItem(2, QByteArray::fromHex("0200303132333435"));
    m_sim->setItem(5, QByteArray::fromHex("1b00002a00000100"));
    m_sim->setItem(6, QByteArray::fromHex("0c06120f16170102"));
    m_sim->setItem(52, QByteArray::fromHex("0300000000000000"));
    m_sim->setItem(8, QByteArray::fromHex("0003000000000000"));
    for (int n = 1; n <= kPresetCount; ++n)
        m_sim->setSlot(n, variedScene(10 + n));
    g_deviceIdText.clear();
}

void TestTransfer::cleanup()
{
    if (m_dc) {
        QVERIFY(m_dc->stopAndWait());
        delete m_dc;
        m_dc = nullptr;
    }
    if (m_device)
        m_device->close();
    m_device.reset();
    g_connected = 0;
    g_deviceOpen = 0;
    const QStringList protocolErrors = m_sim->protocolErrors();
    setHidAccess(nullptr);
    m_sim.reset();
    Timing::setScale(1.0);
    QVERIFY2(protocolErrors.isEmpty(), qPrintable(protocolErrors.join(QStringLiteral("; "))));
}

void TestTransfer::startLink()
{
    m_device = std::shared_ptr<HidDevice>(m_sim->open(m_sim->path()));
    QVERIFY(m_device);
    g_deviceOpen = 1;
    g_connected = 1;
    m_dc = new DataCommunication;
    m_dc->setDevice(m_device);
    m_closed = std::make_unique<QueuedSignalSpy>(m_dc, &DataCommunication::USB_Closed);
    m_readBack = std::make_unique<QueuedSignalSpy>(m_dc, &DataCommunication::reDataOver);
    m_shown = std::make_unique<QueuedSignalSpy>(m_dc, &DataCommunication::showProcessBar);
    m_progress = std::make_unique<QueuedSignalSpy>(m_dc, &DataCommunication::submitPersent);
    m_dc->start();
    m_dc->startLink();
}

void TestTransfer::holdScanner()
{
    g_bulkRequest = 1;
    // The second status read taken from now on was asked for by a pass that
    // started after the first one was answered.
    const int mark = m_sim->frameCount();
    TRY_VERIFY_WITH_TIMEOUT(
        [&] {
            int polls = 0;
            const QVector<SimulatedProcessor::Frame> log = m_sim->log();
            for (int i = mark; i < log.size(); ++i)
                polls += isStatusRead(log[i]) ? 1 : 0;
            return polls >= 2;
        }(),
        10000);
}

void TestTransfer::waitLinked(int from)
{
    TRY_COMPARE_WITH_TIMEOUT(m_readBack->size(), 1, 10000);
    TRY_VERIFY_WITH_TIMEOUT(idleAfter(from, 27), 10000);
}

bool TestTransfer::idleAfter(int from, int n) const
{
    const QVector<SimulatedProcessor::Frame> log = m_sim->log();
    int others = 0;
    for (int i = from; i < log.size(); ++i)
        others += isStatusRead(log[i]) ? 0 : 1;
    return others >= n && !log.isEmpty() && isStatusRead(log.last()) && SendQueue::size() <= 1;
}

QStringList TestTransfer::loggedSince(int from) const
{
    QStringList out;
    const QVector<SimulatedProcessor::Frame> log = m_sim->log();
    for (int i = from; i < log.size(); ++i)
        if (!isStatusRead(log[i]))
            out.append(describeFrame(log[i].bytes));
    return out;
}

void TestTransfer::linkReadsBack_data()
{
    QTest::addColumn<QByteArray>("idText");
    QTest::addColumn<int>("model");
    QTest::newRow("eight outputs") << QByteArray("ZEDE-ZI1.00") << 1;
    QTest::newRow("six outputs") << QByteArray("ZODO-RI1.00") << 0;
}

void TestTransfer::linkReadsBack()
{
    QFETCH(QByteArray, idText);
    QFETCH(int, model);
    m_sim->setIdText(idText);
    g_modelIsTarvos = uint8_t(1 - model);
    startLink();
    const QueuedSignalSpy &shown = *m_shown;
    const QueuedSignalSpy &progress = *m_progress;
    waitLinked();
    QCOMPARE(int(g_modelIsTarvos), model);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(m_dc->frameCount(), 26);
    QCOMPARE(progress.size(), 26);
    QCOMPARE(progress.last()[0].toInt(), 26);
    QCOMPARE(g_deviceIdText, QString::fromLatin1(idText));
    QCOMPARE(m_closed->size(), 0);

    QCOMPARE(loggedSince(0), identificationAndReadBack());

    // The model now holds what the processor has, and all of it counts as sent.
    const SceneBlock sim = m_sim->scene();
    QCOMPARE(channels(g_currentScene), channels(sim));
    QCOMPARE(channels(g_sentScene), channels(sim));
    QCOMPARE(nameOf(g_currentScene).left(13), nameOf(sim).left(13));
    for (int item : {2, 5, 6, 52, 8}) {
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(systemItemBytes(g_systemItems, item)), 8), m_sim->item(item));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(systemItemBytes(g_sentSystemItems, item)), 8),
                 m_sim->item(item));
    }
    for (int n = 1; n <= kPresetCount; ++n)
        QCOMPARE(nameOf(g_presetScenes[n - 1]).left(13), nameOf(m_sim->slot(n)).left(13));
    // Nothing read back is sent again: an idle link only polls the status.
    const int mark = m_sim->frameCount();
    TRY_VERIFY_WITH_TIMEOUT(m_sim->frameCount() > mark + 3, 10000);
    QCOMPARE(loggedSince(mark), QStringList());
    QCOMPARE(g_signalLevelCount.load(), 16);
    QCOMPARE(g_signalLevels[0].load(), 2);
}

void TestTransfer::unknownModelEndsTheLink()
{
    m_sim->setIdText("ACME-XX1.00");
    g_modelIsTarvos = 1;
    startLink();
    TRY_COMPARE_WITH_TIMEOUT(m_closed->size(), 1, 10000);
    QTest::qWait(200);
    QCOMPARE(m_closed->size(), 1);
    QCOMPARE(m_readBack->size(), 0);
    QCOMPARE(int(g_modelIsTarvos), 1);
    QCOMPARE(g_deviceIdText, QString());
    QCOMPARE(loggedSince(0), QStringList{"R(9,4,0,0)"});
}

void TestTransfer::oneBandEditOneWrite()
{
    m_sim->setItem(52, QByteArray(8, '\0'));
    startLink();
    waitLinked();
    const int mark = m_sim->frameCount();
    g_currentScene.outputs[3].eq[7].gain = 651;
    TRY_COMPARE_WITH_TIMEOUT(int(m_sim->scene().outputs[3].eq[7].gain), 651, 10000);
    TRY_VERIFY_WITH_TIMEOUT(idleAfter(mark, 2), 10000);
    // One 24-byte write of the band, then the rename to "Custom".
    QCOMPARE(loggedSince(mark), (QStringList{"W(4,3,7,0)", "W(9,0,0,0)"}));
    for (const SimulatedProcessor::Frame &f : m_sim->log().mid(mark)) {
        if (f.type == kFrameTypeOutput) {
            QCOMPARE(f.bytes.size(), 24);
            QCOMPARE(f.payload.mid(2, 2), QByteArray::fromHex("8b02"));
        }
    }
    // Its acknowledgement removed it: at most a status read is left.
    for (const QByteArray &f : SendQueue::frames())
        QCOMPARE(describeFrame(f), QStringLiteral("R(9,3,0,0)"));
    QCOMPARE(nameOf(m_sim->scene()).left(14), QByteArray("Custom", 6) + QByteArray(8, '\0'));
    QCOMPARE(m_closed->size(), 0);
}

void TestTransfer::noReplyLosesLinkKeepsHead()
{
    startLink();
    waitLinked();
    Timing::setScale(Timing::kLeastScale);
    m_sim->injectFault(SimulatedProcessor::Fault::NoReply, -1);
    g_currentScene.outputs[0].phase = 1;
    TRY_COMPARE_WITH_TIMEOUT(m_closed->size(), 1, 10000);
    QTest::qWait(200);
    QCOMPARE(m_closed->size(), 1);
    // The frame whose exchange failed, the last one the processor took, is
    // still the head.
    const QList<QByteArray> queue = SendQueue::frames();
    QVERIFY(!queue.isEmpty());
    QCOMPARE(queue.first(), m_sim->log().last().bytes);
}

void TestTransfer::unplugMidExchangeOnce()
{
    startLink();
    waitLinked();
    m_sim->unplugOnFrame(1);
    g_currentScene.outputs[1].gain = 300;
    TRY_COMPARE_WITH_TIMEOUT(m_closed->size(), 1, 10000);
    QTest::qWait(300);
    QCOMPARE(m_closed->size(), 1);
}

// A link stopped and joined, the device closed and opened again for a new
// link: the old object, even when a stale request of its scanner still
// reaches it, touches nothing of the new link and says nothing more.
void TestTransfer::stoppedLinkLeavesTheNextAlone()
{
    startLink();
    waitLinked();
    DataCommunication *old = m_dc;
    QueuedSignalSpy oldClosed(old, &DataCommunication::USB_Closed);
    QueuedSignalSpy oldProgress(old, &DataCommunication::submitPersent);
    QueuedSignalSpy oldReadBack(old, &DataCommunication::reDataOver);
    QVERIFY(old->stopAndWait());
    QVERIFY(old->isFinished());
    m_device->close();
    g_deviceOpen = 0;
    g_connected = 0;

    const int mark = m_sim->frameCount();
    m_dc = nullptr;
    startLink();
    old->SendSYSID(3);
    old->SendOutDataID(0, 0);
    g_sendLoadedScene = 1;
    old->DownPresetFile();
    waitLinked(mark);
    QCOMPARE(loggedSince(mark).first(), QStringLiteral("R(9,4,0,0)"));
    QCOMPARE(loggedSince(mark).size(), 27);
    QCOMPARE(oldClosed.size(), 0);
    QCOMPARE(oldProgress.size(), 0);
    QCOMPARE(oldReadBack.size(), 0);
    QCOMPARE(int(g_sendLoadedScene), 1);
    g_sendLoadedScene = 0;
    delete old;
}

void TestTransfer::bulk_data()
{
    QTest::addColumn<SimStep>("setup");
    QTest::addColumn<int>("frames");
    QTest::addColumn<SimStep>("check");

    QTest::newRow("read all presets (84)")
        << SimStep([](SimulatedProcessor &) { g_readAllPresetsRequest = 1; }) << 84
        << SimStep([](SimulatedProcessor &sim) {
               for (int n = 1; n <= kPresetCount; ++n)
                   QCOMPARE(channels(g_presetScenes[n - 1]), channels(sim.slot(n)));
           });
    QTest::newRow("save a preset (16)")
        << SimStep([](SimulatedProcessor &) {
               g_presetScenes[2] = variedScene(40);
               g_presetNumber = 3;
               g_savePresetRequest = 1;
           })
        << 16
        << SimStep([](SimulatedProcessor &sim) {
               QCOMPARE(channels(sim.slot(3)), channels(g_presetScenes[2]));
               QCOMPARE(nameOf(sim.slot(3)).left(15), nameOf(g_presetScenes[2]).left(15));
               QCOMPARE(nameOf(sim.scene()).left(15), nameOf(g_currentScene).left(15));
           });
    QTest::newRow("load a preset (17)")
        << SimStep([](SimulatedProcessor &) {
               requestSlotLoad(2);
           })
        << 17
        << SimStep([](SimulatedProcessor &sim) {
               QCOMPARE(channels(g_currentScene), channels(sim.slot(2)));
               QCOMPARE(channels(g_sentScene), channels(g_currentScene));
           });
    QTest::newRow("load slot 0 (14)")
        << SimStep([](SimulatedProcessor &) {
               requestSlotLoad(0);
           })
        << 14
        << SimStep([](SimulatedProcessor &sim) { QCOMPARE(channels(g_currentScene), channels(sim.scene())); });
    QTest::newRow("send a loaded scene (16)")
        << SimStep([](SimulatedProcessor &) {
               loadChannels(50);
               g_sendLoadedScene = 1;
           })
        << 16
        << SimStep([](SimulatedProcessor &sim) {
               QCOMPARE(channels(sim.scene()), channels(g_currentScene));
               QCOMPARE(int(sim.item(5)[6]), 1);
           });
    QTest::newRow("send everything (111)")
        << SimStep([](SimulatedProcessor &) {
               loadChannels(60);
               for (int g = 0; g < kPresetCount; ++g)
                   g_presetScenes[g] = variedScene(61 + g);
               g_inputSource = 0;
               std::memcpy(g_sentSystemItems, g_systemItems, sizeof g_sentSystemItems);
               g_sendAllRequest = 1;
           })
        << 111
        << SimStep([](SimulatedProcessor &sim) {
               QCOMPARE(channels(sim.scene()), channels(g_currentScene));
               for (int n = 1; n <= kPresetCount; ++n) {
                   QCOMPARE(channels(sim.slot(n)), channels(g_presetScenes[n - 1]));
                   QCOMPARE(nameOf(sim.slot(n)).left(15), nameOf(g_presetScenes[n - 1]).left(15));
               }
               QCOMPARE(int(sim.item(2)[0]), 0);
           });
    QTest::newRow("factory reset")
        << SimStep([](SimulatedProcessor &) { g_factoryResetRequest = 1; }) << 1
        << SimStep([](SimulatedProcessor &sim) {
               // The simulator's factory state is the model it was made from.
               QCOMPARE(sim.item(2), QByteArray::fromHex("01003c3c3c3c3c3c"));
           });
    QTest::newRow("delete a slot")
        << SimStep([](SimulatedProcessor &) {
               std::memset(g_presetScenes[3].system.name, 0, 16);
               g_deleteGroupRequest = 4;
           })
        << 1 << SimStep([](SimulatedProcessor &sim) { QCOMPARE(nameOf(sim.slot(4)), QByteArray(16, '\0')); });
    QTest::newRow("role configuration 3")
        << SimStep([](SimulatedProcessor &) {
               // Both copies, as after a role change sent this way: the scanner
               // finds nothing, so only the configuration carries the value.
               g_currentScene.outputs[5].mix[2] = g_sentScene.outputs[5].mix[2] = 77;
               g_roleConfig3Request = 1;
           })
        << 34 << SimStep([](SimulatedProcessor &sim) { QCOMPARE(int(sim.scene().outputs[5].mix[2]), 77); });
    QTest::newRow("role configuration 4")
        << SimStep([](SimulatedProcessor &) {
               g_currentScene.outputs[6].eq[3].gain = g_sentScene.outputs[6].eq[3].gain = 611;
               g_roleConfig4Request = 1;
           })
        << 12 << SimStep([](SimulatedProcessor &sim) { QCOMPARE(int(sim.scene().outputs[6].eq[3].gain), 611); });
}

void TestTransfer::bulk()
{
    QFETCH(SimStep, setup);
    QFETCH(int, frames);
    QFETCH(SimStep, check);
    startLink();
    waitLinked();
    // Every row writes the model or its flags as a window does: with the
    // scanner held. A row that asks for no bulk sequence lets it go again.
    holdScanner();
    const int mark = m_sim->frameCount();
    setup(*m_sim);
    if (!g_sendLoadedScene && !g_sendAllRequest && !g_roleConfig3Request && !g_roleConfig4Request
        && !g_savePresetRequest && !g_loadPresetRequest)
        g_bulkRequest = 0;
    TRY_VERIFY_WITH_TIMEOUT(idleAfter(mark, frames), 20000);
    check(*m_sim);
    QCOMPARE(m_closed->size(), 0);
}

// The scanner emits a bulk request and the slot queues it later in the GUI
// thread, writing the last-sent output switch as it goes: no pass may run in
// between, or it would race those writes and send item 5 on its own. The test
// thread is kept busy after the request so that a pass would have the time.
void TestTransfer::bulkQueuedWholeBeforeTheNextPass()
{
    startLink();
    waitLinked();
    QMutex mutex;
    QStringList events;
    const auto record = [&](const QString &e) {
        QMutexLocker lock(&mutex);
        events.append(e);
    };
    const auto seen = [&](const QString &e) {
        QMutexLocker lock(&mutex);
        return events.contains(e);
    };
    // The recorders below use these locals from the transfer thread: the link
    // ends before they go, however the test ends.
    struct StopFirst {
        DataCommunication *dc;
        ~StopFirst() { dc->stopAndWait(); }
    } stopFirst{m_dc};
    BufDataProce *scanner = m_dc->scanner();
    connect(scanner, &BufDataProce::sendPresetFile, scanner, [&] { record("sendPresetFile"); }, Qt::DirectConnection);
    connect(scanner, &BufDataProce::getAllUserProgrom, scanner, [&] { record("getAllUserProgrom"); },
            Qt::DirectConnection);
    connect(scanner, &BufDataProce::sendSYSData, scanner, [&](int item) {
        if (item != kItemStatus)
            record(QStringLiteral("sendSYSData(%1)").arg(item));
    }, Qt::DirectConnection);
    connect(m_dc, &DataCommunication::sendDownPresetFile, m_dc, [&](bool all) {
        record(all ? "queued the scene" : "queued the preset reads");
    }, Qt::DirectConnection);

    const int mark = m_sim->frameCount();
    g_sendLoadedScene = 1;
    g_bulkRequest = 1;
    QElapsedTimer clock;
    clock.start();
    while (!seen("sendPresetFile") && clock.elapsed() < 10000)
        QThread::msleep(1);
    QVERIFY(seen("sendPresetFile"));
    // A later request, and a busy GUI thread: the slot has not run yet.
    g_readAllPresetsRequest = 1;
    QThread::msleep(150);
    TRY_VERIFY_WITH_TIMEOUT(idleAfter(mark, 16 + 84), 20000);
    QMutexLocker lock(&mutex);
    QCOMPARE(events, (QStringList{"sendPresetFile", "queued the scene", "getAllUserProgrom", "queued the preset reads"}));
    // The scene went out whole, muted and switched on again, with nothing in between.
    const QStringList sent = loggedSince(mark);
    QCOMPARE(sent.mid(0, 16).first(), QStringLiteral("W(9,5,0,0)"));
    QCOMPARE(sent.mid(0, 16).last(), QStringLiteral("W(9,5,0,0)"));
    QCOMPARE(sent.count(QStringLiteral("W(9,5,0,0)")), 2);
    QCOMPARE(int(m_sim->item(5)[6]), 1);
    QCOMPARE(m_closed->size(), 0);
}

// Once the processor took the factory reset it is read back as after a link,
// before the scanner runs again: an edit made on the old values and not sent
// yet never reaches the reset processor, and the model, its last-sent copy and
// the items hold what the processor holds.
void TestTransfer::factoryResetReadsBack()
{
    startLink();
    waitLinked();
    QueuedSignalSpy shown(m_dc, &DataCommunication::showProcessBar);
    holdScanner();
    const int mark = m_sim->frameCount();
    g_currentScene.outputs[2].eq[5].gain = 700;
    g_systemItems[systemItemSlot(2)][3] = 12;
    g_factoryResetRequest = 1;
    g_bulkRequest = 0;
    TRY_COMPARE_WITH_TIMEOUT(m_readBack->size(), 2, 10000);
    TRY_VERIFY_WITH_TIMEOUT(idleAfter(mark, 28), 10000);

    QCOMPARE(loggedSince(mark), QStringList{"W(9,96,0,0)"} + identificationAndReadBack());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(m_dc->frameCount(), 26);

    // The processor is back to its defaults, and the program holds them too.
    const SceneBlock sim = m_sim->scene();
    QCOMPARE(channels(sim), channels(g_linkScene));
    QCOMPARE(channels(g_currentScene), channels(sim));
    QCOMPARE(channels(g_sentScene), channels(sim));
    for (int item : {2, 5, 6, 52, 8}) {
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(systemItemBytes(g_systemItems, item)), 8), m_sim->item(item));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(systemItemBytes(g_sentSystemItems, item)), 8),
                 m_sim->item(item));
    }
    QCOMPARE(m_sim->item(6), QByteArray::fromHex("060c0f1216170000"));
    // Idle again: nothing more goes out.
    const int idle = m_sim->frameCount();
    TRY_VERIFY_WITH_TIMEOUT(m_sim->frameCount() > idle + 3, 10000);
    QCOMPARE(loggedSince(idle), QStringList());
    QCOMPARE(m_closed->size(), 0);
}

void TestTransfer::requestBehindFactoryReset_data()
{
    QTest::addColumn<SimStep>("raise");
    QTest::addColumn<QStringList>("between"); // what goes out between the identification read and the read-back
    QTest::newRow("a scene file sent")
        << SimStep([](SimulatedProcessor &) {
               g_sendLoadedScene = 1;
               g_bulkRequest = 1;
           })
        << QStringList();
    QTest::newRow("everything sent")
        << SimStep([](SimulatedProcessor &) {
               g_sendAllRequest = 1;
               g_bulkRequest = 1;
           })
        << QStringList();
    QTest::newRow("slot 2 stored")
        << SimStep([](SimulatedProcessor &) {
               g_presetNumber = 2;
               g_savePresetRequest = 1;
               g_bulkRequest = 1;
           })
        << QStringList();
    QTest::newRow("slot 3 loaded") << SimStep([](SimulatedProcessor &) { requestSlotLoad(3); }) << QStringList();
    QTest::newRow("role configuration 4")
        << SimStep([](SimulatedProcessor &) {
               g_roleConfig4Request = 1;
               g_bulkRequest = 1;
           })
        << QStringList();
    QTest::newRow("an output band edited")
        << SimStep([](SimulatedProcessor &) { g_currentScene.outputs[2].eq[5].gain = 700; }) << QStringList();
    // Reads change nothing on the processor: they go out, after the identification.
    QStringList presetReads;
    for (int g = 1; g <= kPresetCount; ++g) {
        for (int ch = 0; ch < kInputCount; ++ch)
            presetReads << QStringLiteral("R(3,%1,w,%2)").arg(ch).arg(g);
        for (int ch = 0; ch < kOutputCount; ++ch)
            presetReads << QStringLiteral("R(4,%1,w,%2)").arg(ch).arg(g);
    }
    QTest::newRow("all slots read")
        << SimStep([](SimulatedProcessor &) { g_readAllPresetsRequest = 1; }) << presetReads;
}

// A request served by a pass after the factory reset's pass, while the reset
// is not queued yet (the GUI thread is busy), reaches its slot after the
// reset's: after the processor took the reset, the identification read goes
// next, and no write of the old model reaches the processor before the
// read-back has replaced the model.
void TestTransfer::requestBehindFactoryReset()
{
    QFETCH(SimStep, raise);
    QFETCH(QStringList, between);
    startLink();
    waitLinked();
    std::atomic<int> resetAsked{0};
    std::atomic<int> servedAfter{0};
    // The recorders run in the transfer thread: the link ends before they go.
    struct StopFirst {
        DataCommunication *dc;
        ~StopFirst() { dc->stopAndWait(); }
    } stopFirst{m_dc};
    BufDataProce *scanner = m_dc->scanner();
    const auto served = [&] {
        if (resetAsked)
            ++servedAfter;
    };
    connect(scanner, &BufDataProce::sendSYSData, scanner, [&](int item) {
        if (item == kItemFactoryReset)
            resetAsked = 1;
    }, Qt::DirectConnection);
    for (auto signal : {&BufDataProce::sendPresetFile, &BufDataProce::getAllUserProgrom,
                        &BufDataProce::setDownMCUPreset, &BufDataProce::setUpMCUPreset})
        connect(scanner, signal, scanner, served, Qt::DirectConnection);
    connect(scanner, &BufDataProce::setConfigFlg, scanner, served, Qt::DirectConnection);
    connect(scanner, &BufDataProce::sendOutputData, scanner, served, Qt::DirectConnection);

    holdScanner();
    const int mark = m_sim->frameCount();
    g_factoryResetRequest = 1;
    g_bulkRequest = 0;
    // This thread runs the request slots: until it returns to its event loop
    // the reset is not queued, and the passes go on finding the queue empty.
    QElapsedTimer clock;
    clock.start();
    while (!resetAsked && clock.elapsed() < 10000)
        QThread::msleep(1);
    QVERIFY(resetAsked);
    raise(*m_sim);
    while (!servedAfter && clock.elapsed() < 20000)
        QThread::msleep(1);
    QVERIFY(servedAfter);

    const QStringList readBack = identificationAndReadBack();
    TRY_VERIFY_WITH_TIMEOUT(idleAfter(mark, 1 + readBack.size() + between.size()), 20000);
    QCOMPARE(loggedSince(mark), (QStringList{"W(9,96,0,0)", readBack.first()} + between + readBack.mid(1)));
    QCOMPARE(m_readBack->size(), 2);
    // What the processor holds after its reset, the program holds too.
    QCOMPARE(channels(g_currentScene), channels(m_sim->scene()));
    QCOMPARE(channels(g_sentScene), channels(m_sim->scene()));
    QCOMPARE(int(g_editedFlag), 0);
    QCOMPARE(m_closed->size(), 0);
}

QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
