// The simulated processor on its own: frames written by hand, replies read back
// report by report, every answer, every effect, every fault knob.

#include "Waits.h"
#include "FirmwareState.h"
#include "Model.h"
#include "SimulatedProcessor.h"
#include "Timing.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using Report = SimulatedDevice::Report;
using Frame = SimulatedProcessor::Frame;
using Fault = SimulatedProcessor::Fault;

constexpr uint8_t W = 0xA1;
constexpr uint8_t R = 0xA2;
constexpr int kShortMs = 30; // long enough to see that nothing is coming

// A request as the PC puts it on the wire, built here byte by byte.
QByteArray request(uint8_t op, uint8_t group, uint8_t type, uint8_t channel, uint8_t dataId,
                   const QByteArray &payload = QByteArray(8, '\0'))
{
    // Frame layout built here: four sync bytes, then from index 4 the operation, a 1, group, type,
    // channel, data id, two zero bytes and the payload length (low byte at 12, high byte at 13),
    // then the payload, an XOR check byte and the end byte 0xaa. With the default eight-byte
    // payload the frame is 16 + 8 = 24 bytes, so the check byte sits at index 22 and the end byte
    // at 23.
    QByteArray f = QByteArray::fromHex("787878ee");
    // The length goes out low byte first: a length of 401 becomes 0x91 at index 12 and 0x01 at
    // index 13.
    const char header[] = {char(op), 1, char(group), char(type), char(channel), char(dataId), 0, 0,
                           char(payload.size() & 0xff), char(payload.size() >> 8)};
    f.append(header, sizeof header);
    f.append(payload);
    // The XOR starts at index 4, so the sync bytes never enter the check. It covers the operation
    // byte through the last payload byte, and it runs before the check and end bytes are appended.
    uint8_t x = 0;
    for (int i = 4; i < f.size(); ++i)
        x ^= uint8_t(f[i]);
    f.append(char(x)).append(char(0xaa));
    return f;
}

// Copies n raw bytes from memory. Structs and byte arrays can then be compared as QByteArray, and
// a failure prints them in hex.
QByteArray bytesOf(const void *p, int n)
{
    return QByteArray(static_cast<const char *>(p), n);
}

// An input or output record exactly as it lies in memory. This is the payload that whole-record
// reads should return and whole-record writes carry.
QByteArray recordBytes(const OutputChannel &c)
{
    return bytesOf(&c, sizeof c);
}

QByteArray recordBytes(const MusicChannel &c)
{
    return bytesOf(&c, sizeof c);
}

// Writes a frame in 65-byte reports: report id 0, 64 frame bytes, zero fill.
bool send(HidDevice &dev, const QByteArray &frame)
{
    // A 24-byte frame fits in one report; a 312-byte frame takes five (4 × 64 + 56). Report byte 0
    // is the report id, so frame bytes start at report byte 1.
    for (int at = 0; at < frame.size(); at += 64) {
        // The zero initialisation gives report id 0 and the zero fill after a short last piece, so
        // every report is written in full.
        uint8_t report[kReportSize] = {};
        std::memcpy(report + 1, frame.constData() + at, size_t(std::min<int>(64, frame.size() - at)));
        // The first refused write ends the send; reports already written stay written.
        if (!dev.write(report))
            return false;
    }
    return true;
}

// Puts at most 64 bytes into a single report, with no splitting. The malformed-frame and
// protocol-error cases use it to place bytes exactly where they want them in one report.
bool sendRaw(HidDevice &dev, const QByteArray &bytes)
{
    uint8_t report[kReportSize] = {};
    std::memcpy(report + 1, bytes.constData(), size_t(std::min<int>(64, bytes.size())));
    return dev.write(report);
}

// Every report waiting now (and within a short wait).
QVector<Report> drain(HidDevice &dev, int waitMs = kShortMs)
{
    // Reads until a read returns anything but Ok, usually the timeout. Every call therefore costs
    // at least waitMs, and reports that arrive later than that are left for the next reader.
    QVector<Report> out;
    Report r;
    while (dev.read(r.data(), waitMs) == HidDevice::ReadResult::Ok)
        out.append(r);
    return out;
}

// The frame bytes carried by reports, sync hunted as the program does.
QByteArray frameIn(const QVector<Report> &reports)
{
    // Joins bytes 1..64 of each report, dropping the report ids, into one stream of frame bytes.
    QByteArray stream;
    for (const Report &r : reports)
        stream.append(reinterpret_cast<const char *>(r.data()) + 1, 64);
    int at = -1;
    // syncs counts consecutive 0x78 bytes, and 0xee starts a frame only after exactly three of
    // them. For 78 78 78 78 ee, syncs is 4 at the ee, so no frame starts there, and noise made
    // that way is passed over.
    for (int i = 0, syncs = 0; i < stream.size() && at < 0; ++i) {
        const uint8_t b = uint8_t(stream[i]);
        if (b == 0xee && syncs == 3)
            at = i - 3;
        syncs = b == 0x78 ? syncs + 1 : 0;
    }
    // At least 14 bytes from the start are needed to read the length field at 12 and 13; without
    // them the result is empty.
    if (at < 0 || stream.size() < at + 14)
        return QByteArray();
    const int n = uint8_t(stream[at + 12]) | (uint8_t(stream[at + 13]) << 8);
    // mid() returns what is there, so a frame whose last reports have not arrived comes back
    // shorter than 16 + n; complete() tells the two apart.
    return stream.mid(at, 16 + n);
}

bool complete(const QByteArray &frame)
{
    // Whole means at least the 16 fixed bytes, and exactly 16 plus the length named at 12 and 13.
    return frame.size() >= 16 && frame.size() == 16 + (uint8_t(frame[12]) | (uint8_t(frame[13]) << 8));
}

// Reads reports until they hold a whole frame, or nothing more comes.
QVector<Report> readFrame(HidDevice &dev, int waitMs)
{
    QVector<Report> reports;
    Report r;
    // The check comes before each read, so the loop stops as soon as a whole frame has arrived
    // without waiting for the timeout. Reports of any later frame stay unread on the device.
    while (!complete(frameIn(reports)) && dev.read(r.data(), waitMs) == HidDevice::ReadResult::Ok)
        reports.append(r);
    return reports;
}

// Sends a request and decodes the reply it gets.
Frame exchange(HidDevice &dev, const QByteArray &req, bool *ok, int waitMs = 2000)
{
    Frame reply;
    *ok = send(dev, req) && SimulatedDevice::decodeFrame(frameIn(readFrame(dev, waitMs)), &reply);
    return reply;
}

} // namespace

class TestSimulatedProcessor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusReadByteForByte();
    void answersEveryRequest_data();
    void answersEveryRequest();
    void writesChangeTheStore_data();
    void writesChangeTheStore();
    void wholeRecordsTravelInFiveReports();
    void slotReadWithDataIdZeroRecallsTheSlot();
    void factoryResetRestoresTheFirstState();
    void badFramesGetNoReply_data();
    void badFramesGetNoReply();
    void logsEveryDecodedFrame();
    void protocolErrorsOfTheProgram_data();
    void protocolErrorsOfTheProgram();

    void readBackAfterALink();
    void presetsSavedReadAndLoaded();
    void sendEverythingAndRoleConfiguration();

    void openIsExclusive();
    void plugUnplugAndReplugNotices();
    void noticesOnlyOnceMonitoring();
    void faults_data();
    void faults();
    void faultCountAndPersistence();
    void noiseAndSplitReplies();
    void delayedReply();
    void unplugInTheMiddleOfAnExchange();
    void identificationAndItemOverrides();
    void blockedReadWakesOnUnplugAndClose();
    void knobsWhileAnotherThreadTalks();

    void firmwareItemsAcknowledgedInOneReport_data();
    void firmwareItemsAcknowledgedInOneReport();
    void firmwareDataIsKept();
    void wakeupReportsAreCountedNeverAnswered();
    void startItemRestartsTheProcessor_data();
    void startItemRestartsTheProcessor();
    void eraseIsAnsweredAfterTheEraseTime();
    void endItemComparesTheCheckByte_data();
    void endItemComparesTheCheckByte();

private:
    // Created in init() and deleted in cleanup(); every test gets a fresh simulator.
    SimulatedProcessor *m_sim = nullptr;
    // The handle opened on the simulator's first device in init(). Some tests close or replace it.
    std::unique_ptr<HidDevice> m_dev;
};

void TestSimulatedProcessor::init()
{
    // Resets the shared device data (g_currentScene, g_presetScenes, g_systemItems) that the
    // simulator and the expected values are built from.
    initDeviceData();
    // Restores real-time timing, because delayedReply and eraseIsAnsweredAfterTheEraseTime lower
    // the scale.
    Timing::setScale(1.0);
    m_sim = new SimulatedProcessor;
    // open() returns null when the device is held, busy or absent, so this check fails init and
    // the test early.
    m_dev = m_sim->open(m_sim->path());
    QVERIFY(m_dev);
}

void TestSimulatedProcessor::cleanup()
{
    // The handle is destroyed before the simulator that opened it.
    m_dev.reset();
    delete m_sim;
    m_sim = nullptr;
}

void TestSimulatedProcessor::statusReadByteForByte()
{
    // The status read request as it goes out, and the reply the processor builds
    // from its items 2 and 5.
    QVERIFY(send(*m_dev, QByteArray::fromHex("787878eea2010009030000000800" "0000000000000000" "a1aa")));
    // The reply is expected to fit in one report; the read request is built by hand here, not with
    // request().
    const QVector<Report> reports = drain(*m_dev);
    QCOMPARE(reports.size(), 1);
    const QByteArray payload = QByteArray::fromHex("01003c3c3c3c3c3c" "1b00012800000100");
    // The expected report starts with report id 00. The length field 1000 gives a 16-byte payload,
    // items 2 and 5 at eight bytes each.
    QByteArray expect = QByteArray::fromHex("00" "787878ee53010009030000001000") + payload;
    // The XOR starts at 5, not 4, because the report id byte in front moves the frame's index 4 to
    // 5.
    uint8_t x = 0;
    for (int i = 5; i < expect.size(); ++i)
        x ^= uint8_t(expect[i]);
    expect.append(char(x)).append(char(0xaa));
    // Zero fill to a full report, matching what send() and the simulator put after a short frame.
    expect.append(QByteArray(kReportSize - expect.size(), '\0'));
    QCOMPARE(bytesOf(reports[0].data(), kReportSize).toHex(), expect.toHex());
    // statusPayload() must be the same bytes the wire reply carried.
    QCOMPARE(m_sim->statusPayload(), payload);
}

void TestSimulatedProcessor::answersEveryRequest_data()
{
    initDeviceData();
    QTest::addColumn<QByteArray>("req");
    QTest::addColumn<char>("status");
    QTest::addColumn<QByteArray>("payload");

    // Eight bytes of system item n from g_systemItems, the value a read of that item is expected
    // to return.
    const auto item = [](int n) { return bytesOf(systemItemBytes(g_systemItems, n), 8); };
    QTest::newRow("write band") << request(W, 0, 4, 2, 5) << 'Q' << QByteArray();
    QTest::newRow("write item") << request(W, 0, 9, 6, 0) << 'Q' << QByteArray();
    QTest::newRow("write name") << request(W, 0, 9, 0, 0, QByteArray(16, 'a')) << 'Q' << QByteArray();
    // Channel 96 of type 9 is the factory reset request; factoryResetRestoresTheFirstState checks
    // its effect.
    QTest::newRow("factory reset") << request(W, 0, 9, 96, 0) << 'Q' << QByteArray();
    for (int n : {2, 5, 6, 52, 8})
        QTest::addRow("read item %d", n) << request(R, 0, 9, uint8_t(n), 0) << 'S' << item(n);
    // The status read (channel 3) answers with item 2 followed by item 5.
    QTest::newRow("read status") << request(R, 0, 9, 3, 0) << 'S' << item(2) + item(5);
    // The identification text is padded with zeros to 16 bytes.
    QTest::newRow("read identification") << request(R, 0, 9, 4, 0) << 'S'
                                         << QByteArray("ZEDE-ZI1.00").append(QByteArray(5, '\0'));
    QTest::newRow("read scene name") << request(R, 0, 9, 0, 0) << 'S' << bytesOf(g_currentScene.system.name, 16);
    // Groups 1..6 are the slots held in g_presetScenes[0..5], so group 3 reads g_presetScenes[2]
    // and group 6 below reads g_presetScenes[5].
    QTest::newRow("read slot name") << request(R, 3, 9, 0, 0) << 'S' << bytesOf(g_presetScenes[2].system.name, 16);
    // Data id 'w' asks for the whole record; the reply is the record's raw bytes.
    QTest::newRow("read input record") << request(R, 0, 3, 1, 'w') << 'S' << recordBytes(g_currentScene.inputs[1]);
    QTest::newRow("read output record") << request(R, 0, 4, 7, 'w') << 'S' << recordBytes(g_currentScene.outputs[7]);
    QTest::newRow("read slot output") << request(R, 6, 4, 7, 'w') << 'S' << recordBytes(g_presetScenes[5].outputs[7]);
    // Any other data id on a read returns one 8-byte piece of the record: id 5 is eq[5] of output
    // 2.
    QTest::newRow("read one band") << request(R, 0, 4, 2, 5) << 'S' << bytesOf(&g_currentScene.outputs[2].eq[5], 8);
    // Output 8, input 6 and group 7 lie out of range. They are still answered, with 'Q' and no
    // payload, not ignored.
    QTest::newRow("no such output") << request(R, 0, 4, 8, 'w') << 'Q' << QByteArray();
    QTest::newRow("no such input") << request(R, 0, 3, 6, 'w') << 'Q' << QByteArray();
    QTest::newRow("no such group") << request(R, 7, 4, 0, 'w') << 'Q' << QByteArray();
    QTest::newRow("item without data") << request(R, 0, 9, 7, 0) << 'Q' << QByteArray();
    // An operation byte that is neither W nor R gets status 'R'.
    QTest::newRow("unknown operation") << request(0xA3, 0, 9, 2, 0) << 'R' << QByteArray();
}

void TestSimulatedProcessor::answersEveryRequest()
{
    QFETCH(QByteArray, req);
    QFETCH(char, status);
    QFETCH(QByteArray, payload);
    bool ok = false;
    const Frame reply = exchange(*m_dev, req, &ok);
    QVERIFY(ok);
    QCOMPARE(char(reply.operation), status);
    // The reply echoes what the request named.
    QCOMPARE(reply.bytes.mid(6, 4), req.mid(6, 4));
    QCOMPARE(reply.payload.toHex(), payload.toHex());
    // Exactly one reply.
    QVERIFY(drain(*m_dev).isEmpty());
}

void TestSimulatedProcessor::writesChangeTheStore_data()
{
    QTest::addColumn<QByteArray>("req");
    QTest::addColumn<int>("offset"); // into the state image below
    QTest::addColumn<QByteArray>("bytes");

    // The state image: scene, then items 2, 5, 6, 52, 8, then slots 1..6.
    const int scene = 0, items = int(sizeof(SceneBlock)), presets = items + 40;
    // Start of output record 2 inside the scene block.
    const int out2 = scene + int(offsetof(SceneBlock, outputs)) + 2 * int(sizeof(OutputChannel));
    const QByteArray band = QByteArray::fromHex("e8036402460000ff");
    // A data id selects the 8-byte piece at id × 8 in the record: id 5 lands at 40, id 31 at 248,
    // id 36 (the name) at 288. The same rule puts input id 11 at 88.
    QTest::newRow("output band") << request(W, 0, 4, 2, 5, band) << out2 + 40 << band;
    QTest::newRow("output group 31") << request(W, 0, 4, 2, 31, band) << out2 + 248 << band;
    QTest::newRow("output name") << request(W, 0, 4, 2, 36, QByteArray("Woofer L")) << out2 + 288 << QByteArray("Woofer L");
    const QByteArray in = QByteArray::fromHex("1400000014000000");
    const int in4 = scene + int(offsetof(SceneBlock, inputs)) + 4 * int(sizeof(MusicChannel));
    QTest::newRow("input group 11") << request(W, 0, 3, 4, 11, in) << in4 + 88 << in;
    QByteArray record(int(sizeof(OutputChannel)), '\0');
    for (int i = 0; i < record.size(); ++i)
        record[i] = char(i * 7);
    // Data id 0 with a payload the size of a record writes the whole record.
    QTest::newRow("whole output record") << request(W, 0, 4, 2, 0, record) << out2 << record;
    // Group 3 is the third slot, two SceneBlocks after the start of the slots.
    QTest::newRow("slot output record") << request(W, 3, 4, 2, 0, record)
                                        << presets + 2 * int(sizeof(SceneBlock)) + int(offsetof(SceneBlock, outputs)) + 2 * int(sizeof(OutputChannel))
                                        << record;
    const QByteArray eight = QByteArray::fromHex("0201030405060708");
    QTest::newRow("item 2") << request(W, 0, 9, 2, 0, eight) << items << eight;
    // Item 8 is the fifth item in the image, at 4 × 8 = 32 bytes; item 6, the third, sits at 16.
    QTest::newRow("item 8") << request(W, 0, 9, 8, 0, eight) << items + 32 << eight;
    // Only four bytes are written. The expected eight bytes, the last four included, are what item
    // 6 must read afterwards.
    QTest::newRow("short item 6") << request(W, 0, 9, 6, 0, QByteArray::fromHex("01020304")) << items + 16
                                  << QByteArray::fromHex("0102030416170000");
    const QByteArray name = QByteArray("Stage one").append(QByteArray(7, '\0'));
    QTest::newRow("scene name") << request(W, 0, 9, 0, 0, name) << scene << name;
    // Group 4 is the fourth slot, three SceneBlocks into the slots.
    QTest::newRow("slot name") << request(W, 4, 9, 0, 0, name) << presets + 3 * int(sizeof(SceneBlock)) << name;
}

void TestSimulatedProcessor::writesChangeTheStore()
{
    QFETCH(QByteArray, req);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    // Built fresh from the simulator's accessors on each call, so it reflects the state at that
    // moment.
    const auto image = [this] {
        const SceneBlock s = m_sim->scene();
        QByteArray all = bytesOf(&s, sizeof s);
        for (int n : {2, 5, 6, 52, 8})
            all += m_sim->item(n);
        for (int g = 1; g <= kPresetCount; ++g) {
            const SceneBlock p = m_sim->slot(g);
            all += bytesOf(&p, sizeof p);
        }
        return all;
    };
    QByteArray expect = image();
    // The expected image is the old one with only the written bytes replaced; a change to any
    // other byte fails.
    expect.replace(offset, bytes.size(), bytes);
    bool ok = false;
    const Frame reply = exchange(*m_dev, req, &ok);
    QVERIFY(ok);
    QCOMPARE(char(reply.operation), 'Q');
    const QByteArray after = image();
    QCOMPARE(after.size(), expect.size());
    // Comparing byte by byte names the first differing offset, where a single QCOMPARE would only
    // report a mismatch.
    for (int i = 0; i < after.size(); ++i)
        QVERIFY2(after[i] == expect[i], qPrintable(QStringLiteral("byte %1 of the state").arg(i)));
}

void TestSimulatedProcessor::wholeRecordsTravelInFiveReports()
{
    SceneBlock s = m_sim->scene();
    // A value set deep in output 3 so the read-back cannot match an untouched default record.
    s.outputs[3].eq[30].gain = 611;
    m_sim->setScene(s);
    QVERIFY(send(*m_dev, request(R, 0, 4, 3, 'w')));
    const QVector<Report> reports = drain(*m_dev);
    // A 296-byte record plus 16 frame bytes is 312 bytes. Four reports carry 256 of them and the
    // fifth carries 56.
    QCOMPARE(reports.size(), 5); // 312 frame bytes
    QCOMPARE(reports[0][0], uint8_t(0));
    QCOMPARE(bytesOf(reports[0].data() + 1, 4).toHex(), QByteArray("787878ee"));
    // The fifth report holds frame bytes at report bytes 1..56; 57..64 are zero fill.
    QCOMPARE(bytesOf(reports[4].data() + 57, 8), QByteArray(8, '\0')); // 56 frame bytes, then zeros
    // The last frame byte, the end byte 0xaa, lies at report byte 56.
    QCOMPARE(uint8_t(reports[4][56]), uint8_t(0xaa));
    Frame reply;
    QVERIFY(SimulatedDevice::decodeFrame(frameIn(reports), &reply));
    QCOMPARE(reply.payload, recordBytes(s.outputs[3]));
}

void TestSimulatedProcessor::slotReadWithDataIdZeroRecallsTheSlot()
{
    SceneBlock slot = m_sim->slot(3);
    slot.outputs[2].delay = 77;
    slot.inputs[1].level = 123;
    m_sim->setSlot(3, slot);
    bool ok = false;
    Frame reply = exchange(*m_dev, request(R, 3, 4, 2, 0), &ok);
    QVERIFY(ok);
    QCOMPARE(reply.payload, recordBytes(slot.outputs[2]));
    // A slot read with data id 0 also copies that slot's record into the current scene: the slot's
    // delay of 77 shows up in the scene.
    QCOMPARE(m_sim->scene().outputs[2].delay, int16_t(77));
    // A whole-record read only reads.
    reply = exchange(*m_dev, request(R, 3, 3, 1, 'w'), &ok);
    QVERIFY(ok);
    QCOMPARE(reply.payload, recordBytes(slot.inputs[1]));
    // A read with 'w' returns the slot's record but leaves the scene's input untouched.
    QVERIFY(m_sim->scene().inputs[1].level != 123);
}

void TestSimulatedProcessor::factoryResetRestoresTheFirstState()
{
    // Snapshots taken before any edit; the reset must bring the state back to these.
    const SceneBlock first = m_sim->scene();
    const QByteArray item6 = m_sim->item(6);
    bool ok = false;
    // Three edits: band 5 of output 0, item 6 and the name of slot 2. The memcmp below only proves
    // that the scene changed.
    exchange(*m_dev, request(W, 0, 4, 0, 5, QByteArray::fromHex("1400580246000000")), &ok);
    exchange(*m_dev, request(W, 0, 9, 6, 0, QByteArray(8, '\1')), &ok);
    exchange(*m_dev, request(W, 2, 9, 0, 0, QByteArray(16, 'x')), &ok);
    const SceneBlock edited = m_sim->scene();
    QVERIFY(std::memcmp(&first, &edited, sizeof first) != 0);
    exchange(*m_dev, request(W, 0, 9, 96, 0), &ok);
    QVERIFY(ok);
    const SceneBlock after = m_sim->scene();
    QVERIFY(std::memcmp(&first, &after, sizeof first) == 0);
    QCOMPARE(m_sim->item(6), item6);
    // Slot 2's name must again match its start data, g_presetScenes[1].
    QCOMPARE(bytesOf(m_sim->slot(2).system.name, 16), bytesOf(g_presetScenes[1].system.name, 16));
}

void TestSimulatedProcessor::badFramesGetNoReply_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("bad");
    QByteArray checksum = request(R, 0, 9, 3, 0);
    // One bit of the check byte at index 22 is flipped.
    checksum[22] = char(checksum[22] ^ 1);
    QByteArray end = request(R, 0, 9, 3, 0);
    // The end byte at index 23 is replaced.
    end[23] = char(0x55);
    QByteArray tooLong = request(W, 0, 4, 0, 0, QByteArray(10, '\0'));
    // The frame claims 401 payload bytes while only 10 follow.
    tooLong[12] = char(401 & 0xff);
    tooLong[13] = char(401 >> 8);
    // bad is 1 when a frame start was found and the frame rejected, and 0 when no frame start was
    // seen at all.
    QTest::newRow("bad checksum") << checksum << 1;
    QTest::newRow("bad end byte") << end << 1;
    QTest::newRow("length beyond the buffer") << tooLong << 1;
    QTest::newRow("zero report") << QByteArray(64, '\0') << 0;
    // An extra 0x78 in front makes four sync bytes, which is not counted as a frame start.
    QTest::newRow("four sync bytes") << QByteArray::fromHex("78") + request(R, 0, 9, 3, 0) << 0;
    // 78 78 78 aa breaks the sync, and the later 78 ee has only one sync byte.
    QTest::newRow("noise only") << QByteArray::fromHex("787878aa78ee0102") << 0;
}

void TestSimulatedProcessor::badFramesGetNoReply()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, bad);
    // One raw report, so the bytes arrive exactly as given.
    QVERIFY(sendRaw(*m_dev, bytes));
    QVERIFY(drain(*m_dev).isEmpty());
    QCOMPARE(m_sim->badFrameCount(), bad);
    QCOMPARE(m_sim->frameCount(), 0);
    // The next good frame is taken as usual.
    bool ok = false;
    const Frame reply = exchange(*m_dev, request(R, 0, 9, 2, 0), &ok);
    QVERIFY(ok);
    QCOMPARE(char(reply.operation), 'S');
    QCOMPARE(m_sim->frameCount(), 1);
}

void TestSimulatedProcessor::logsEveryDecodedFrame()
{
    const QByteArray band = QByteArray::fromHex("e803640246000000");
    const QByteArray first = request(W, 0, 4, 2, 5, band);
    const QByteArray second = request(R, 0, 9, 4, 0);
    // Both frames go out without their replies being read; the log records them in arrival order.
    QVERIFY(send(*m_dev, first));
    QVERIFY(send(*m_dev, second));
    const QVector<Frame> log = m_sim->log();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].operation, W);
    QCOMPARE(log[0].group, uint8_t(0));
    QCOMPARE(log[0].type, uint8_t(4));
    QCOMPARE(log[0].channel, uint8_t(2));
    QCOMPARE(log[0].dataId, uint8_t(5));
    QCOMPARE(log[0].payload, band);
    // bytes holds the whole raw frame, sync and end byte included.
    QCOMPARE(log[0].bytes, first);
    QCOMPARE(log[1].operation, R);
    QCOMPARE(log[1].channel, uint8_t(4));
    m_sim->clearLog();
    // Clearing the log also brings frameCount() back to 0.
    QCOMPARE(m_sim->frameCount(), 0);
}

void TestSimulatedProcessor::protocolErrorsOfTheProgram_data()
{
    QTest::addColumn<QByteArray>("req");
    QTest::addColumn<int>("how"); // 0 as the program cuts it, 1 one byte late, 2 junk after it, 3 twice unread
    QTest::addColumn<QString>("error"); // empty: none
    // A request with one header byte changed, its checksum made good again.
    const auto with = [](QByteArray f, int offset, char value) {
        f[offset] = value;
        uint8_t x = 0;
        for (int i = 4; i < f.size() - 2; ++i)
            x ^= uint8_t(f[i]);
        f[f.size() - 2] = char(x);
        return f;
    };
    const QByteArray record(int(sizeof(OutputChannel)), '\1');
    // Rows with an empty error are forms the simulator accepts without complaint.
    QTest::newRow("band write") << request(W, 0, 4, 2, 5) << 0 << QString();
    QTest::newRow("whole slot record") << request(W, 6, 4, 7, 0, record) << 0 << QString();
    QTest::newRow("slot load read") << request(R, 3, 3, 5, 0) << 0 << QString();
    QTest::newRow("slot name") << request(W, 6, 9, 0, 0, QByteArray(15, 'a') + '\0') << 0 << QString();
    QTest::newRow("controller header") << request(W, 0, 9, 55, 0, QByteArray(4, '\7')) << 0 << QString();
    // Byte 5, which request() always sets to 1, is set to 2.
    QTest::newRow("device address") << with(request(W, 0, 4, 2, 5), 5, 2) << 0 << "device address";
    // Byte 11 is one of the two zero bytes after the data id.
    QTest::newRow("reserved byte") << with(request(R, 0, 9, 3, 0), 11, 1) << 0 << "reserved bytes";
    QTest::newRow("read request carrying data") << request(R, 0, 9, 3, 0, QByteArray(8, '\1')) << 0
                                                << "read request payload";
    QTest::newRow("whole-record id in a write") << request(W, 0, 4, 2, 'w') << 0 << "channel write";
    QTest::newRow("record with a data id") << request(W, 0, 4, 2, 3, record) << 0 << "channel write";
    // A band write carries eight bytes; twelve is refused as a channel write.
    QTest::newRow("output band of 12 bytes") << request(W, 0, 4, 2, 5, QByteArray(12, '\0')) << 0
                                             << "channel write";
    QTest::newRow("output 8") << request(W, 0, 4, 8, 5) << 0 << "channel write";
    // Sixteen 'a' bytes leave byte 15 non-zero; the accepted slot name above ends with a zero.
    QTest::newRow("name byte 15 set") << request(W, 0, 9, 0, 0, QByteArray(16, 'a')) << 0 << "name byte 15";
    QTest::newRow("item of a slot") << request(W, 1, 9, 2, 0) << 0 << "item write";
    // The end item with request()'s default eight-byte payload; the firmware rows send it with one
    // byte.
    QTest::newRow("end item of 8 bytes") << request(W, 0, 9, 57, 0) << 0 << "item write";
    QTest::newRow("frame one byte into its report") << request(R, 0, 9, 2, 0) << 1 << "neither starts";
    QTest::newRow("junk after the end byte") << request(R, 0, 9, 2, 0) << 2 << "after the end";
    QTest::newRow("next frame before the reply was read") << request(R, 0, 9, 2, 0) << 3 << "before the last reply";
}

// What the simulator holds against the program: tests of the link expect none.
void TestSimulatedProcessor::protocolErrorsOfTheProgram()
{
    QFETCH(QByteArray, req);
    QFETCH(int, how);
    QFETCH(QString, error);
    // A leading zero puts the frame at report byte 2 instead of 1.
    if (how == 1) {
        QVERIFY(sendRaw(*m_dev, QByteArray(1, '\0') + req));
    } else if (how == 2) {
        // The unused rest of the report's 64 bytes is filled with 0x33 after the end byte.
        QByteArray junk = req;
        junk.append(QByteArray(64 - req.size(), '\x33'));
        QVERIFY(sendRaw(*m_dev, junk));
    } else {
        QVERIFY(send(*m_dev, req));
        // The same request goes out again before the first reply was read.
        if (how == 3)
            QVERIFY(send(*m_dev, req));
    }
    // Taken and answered all the same.
    QCOMPARE(m_sim->frameCount(), how == 3 ? 2 : 1);
    QVERIFY(!drain(*m_dev).isEmpty());
    const QStringList errors = m_sim->protocolErrors();
    if (error.isEmpty()) {
        QCOMPARE(errors, QStringList());
    } else {
        QCOMPARE(errors.size(), 1);
        // contains() requires only the given fragment of the message.
        QVERIFY2(errors[0].contains(error), qPrintable(errors[0]));
    }
}

void TestSimulatedProcessor::readBackAfterALink()
{
    // The read-back that follows a link: items, seven names, every record.
    struct Step {
        QByteArray req;
        int length;
    };
    QVector<Step> steps;
    for (int n : {2, 5, 6, 52, 8})
        steps.append({request(R, 0, 9, uint8_t(n), 0), 8});
    for (int g = 0; g <= kPresetCount; ++g)
        steps.append({request(R, uint8_t(g), 9, 0, 0), 16});
    for (int c = 0; c < kInputCount; ++c)
        steps.append({request(R, 0, 3, uint8_t(c), 'w'), 112});
    for (int c = 0; c < kOutputCount; ++c)
        steps.append({request(R, 0, 4, uint8_t(c), 'w'), 296});
    // 5 items + 7 names (groups 0..6) + 6 inputs + 8 outputs = 26.
    QCOMPARE(steps.size(), 26);
    for (const Step &s : steps) {
        bool ok = false;
        const Frame reply = exchange(*m_dev, s.req, &ok);
        QVERIFY(ok);
        QCOMPARE(char(reply.operation), 'S');
        QCOMPARE(reply.payload.size(), s.length);
    }
    QCOMPARE(m_sim->frameCount(), 26);
}

void TestSimulatedProcessor::presetsSavedReadAndLoaded()
{
    // Store slot 2 as the program does: its name, the current name, every record.
    SceneBlock group = g_currentScene;
    std::memcpy(group.system.name, "Road trip\0\0\0\0\0\0\0", 16);
    for (int c = 0; c < kOutputCount; ++c)
        group.outputs[c].delay = int16_t(10 + c);
    for (int c = 0; c < kInputCount; ++c)
        group.inputs[c].level = int16_t(300 + c);
    // The name goes to slot 2, then to group 0.
    QVector<QByteArray> save = {request(W, 2, 9, 0, 0, bytesOf(group.system.name, 16)),
                                request(W, 0, 9, 0, 0, bytesOf(group.system.name, 16))};
    for (int c = 0; c < kInputCount; ++c)
        save.append(request(W, 2, 3, uint8_t(c), 0, recordBytes(group.inputs[c])));
    for (int c = 0; c < kOutputCount; ++c)
        save.append(request(W, 2, 4, uint8_t(c), 0, recordBytes(group.outputs[c])));
    // 2 names + 6 input records + 8 output records = 16.
    QCOMPARE(save.size(), 16);
    for (const QByteArray &f : save) {
        bool ok = false;
        QCOMPARE(char(exchange(*m_dev, f, &ok).operation), 'Q');
        QVERIFY(ok);
    }
    const SceneBlock slot2 = m_sim->slot(2);
    // Compares everything past the first 296 bytes of the block; the name is checked on its own
    // below.
    QCOMPARE(bytesOf(&slot2, sizeof slot2).mid(296), bytesOf(&group, sizeof group).mid(296));
    QCOMPARE(bytesOf(slot2.system.name, 16), bytesOf(group.system.name, 16));

    // Read all presets: each slot's records, as stored.
    for (int g = 1; g <= kPresetCount; ++g) {
        const SceneBlock want = m_sim->slot(g);
        for (int c = 0; c < kInputCount; ++c) {
            bool ok = false;
            QCOMPARE(exchange(*m_dev, request(R, uint8_t(g), 3, uint8_t(c), 'w'), &ok).payload, recordBytes(want.inputs[c]));
        }
        for (int c = 0; c < kOutputCount; ++c) {
            bool ok = false;
            QCOMPARE(exchange(*m_dev, request(R, uint8_t(g), 4, uint8_t(c), 'w'), &ok).payload, recordBytes(want.outputs[c]));
        }
    }

    // Load slot 2: output off, every record read with data id 0, the name, output on.
    QByteArray off = m_sim->item(5);
    // Byte 6 of item 5 cleared for the off frame and set for the on frame that bracket the load.
    off[6] = 0;
    QByteArray on = off;
    on[6] = 1;
    QVector<QByteArray> load = {request(W, 0, 9, 5, 0, off)};
    for (int c = 0; c < kInputCount; ++c)
        load.append(request(R, 2, 3, uint8_t(c), 0));
    for (int c = 0; c < kOutputCount; ++c)
        load.append(request(R, 2, 4, uint8_t(c), 0));
    load.append(request(W, 0, 9, 0, 0, bytesOf(group.system.name, 16)));
    load.append(request(W, 0, 9, 5, 0, on));
    // off + 6 input reads + 8 output reads + name + on = 17.
    QCOMPARE(load.size(), 17);
    for (const QByteArray &f : load) {
        bool ok = false;
        exchange(*m_dev, f, &ok);
        QVERIFY(ok);
    }
    const SceneBlock now = m_sim->scene();
    // After the data-id-0 reads the scene matches the slot's records, and item 5 ends with byte 6
    // set.
    QCOMPARE(bytesOf(&now, sizeof now).mid(296), bytesOf(&group, sizeof group).mid(296));
    QCOMPARE(m_sim->item(5), on);

    // Deleting the slot writes its empty name.
    bool ok = false;
    // Deleting writes fifteen spaces and a zero as the slot's name.
    exchange(*m_dev, request(W, 2, 9, 0, 0, QByteArray(15, ' ').append('\0')), &ok);
    QCOMPARE(bytesOf(m_sim->slot(2).system.name, 16), QByteArray(15, ' ').append('\0'));
}

void TestSimulatedProcessor::sendEverythingAndRoleConfiguration()
{
    // Everything: items, the scene, then each group's name and records.
    SceneBlock groups[1 + kPresetCount];
    for (int g = 0; g <= kPresetCount; ++g) {
        groups[g] = g_currentScene;
        std::snprintf(reinterpret_cast<char *>(groups[g].system.name), 16, "Group %d", g);
        for (int c = 0; c < kOutputCount; ++c)
            groups[g].outputs[c].gain = int16_t(500 + 10 * g + c);
        for (int c = 0; c < kInputCount; ++c)
            groups[g].inputs[c].eq[0].gain = uint16_t(550 + g);
    }
    // The first frame writes item 5 with byte 6 zero; the last writes it with byte 6 set.
    QVector<QByteArray> all = {request(W, 0, 9, 5, 0, QByteArray::fromHex("1b00012800000000"))};
    QMap<int, QByteArray> items = {{2, QByteArray::fromHex("0200303132333435")},
                                   {5, QByteArray::fromHex("1b00002a00000000")},
                                   {6, QByteArray::fromHex("0102030405060708")},
                                   {52, QByteArray::fromHex("0300000000000000")},
                                   {8, QByteArray::fromHex("0003000000000000")}};
    for (int n : {2, 5, 6, 52, 8})
        all.append(request(W, 0, 9, uint8_t(n), 0, items[n]));
    for (int g = 0; g <= kPresetCount; ++g) {
        if (g > 0)
            all.append(request(W, uint8_t(g), 9, 0, 0, bytesOf(groups[g].system.name, 16)));
        for (int c = 0; c < kInputCount; ++c)
            all.append(request(W, uint8_t(g), 3, uint8_t(c), 0, recordBytes(groups[g].inputs[c])));
        for (int c = 0; c < kOutputCount; ++c)
            all.append(request(W, uint8_t(g), 4, uint8_t(c), 0, recordBytes(groups[g].outputs[c])));
    }
    QByteArray on = items[5];
    on[6] = 1;
    all.append(request(W, 0, 9, 5, 0, on));
    // 1 + 5 items + 14 records for group 0 + 6 slots × 15 (name and 14 records) + 1 = 111.
    QCOMPARE(all.size(), 111);
    for (const QByteArray &f : all) {
        bool ok = false;
        QCOMPARE(char(exchange(*m_dev, f, &ok).operation), 'Q');
        QVERIFY(ok);
    }
    const SceneBlock scene = m_sim->scene();
    // 3040 = 6 × 112 + 8 × 296: all input records and then all output records, compared as one
    // span from inputs.
    QCOMPARE(bytesOf(&scene.inputs, 3040), bytesOf(&groups[0].inputs, 3040));
    for (int g = 1; g <= kPresetCount; ++g) {
        const SceneBlock slot = m_sim->slot(g);
        QCOMPARE(bytesOf(slot.system.name, 16), bytesOf(groups[g].system.name, 16));
        QCOMPARE(bytesOf(&slot.inputs, 3040), bytesOf(&groups[g].inputs, 3040));
    }
    // Item 5 is left out here because the final frame overwrote it with byte 6 set.
    for (int n : {2, 6, 52, 8})
        QCOMPARE(m_sim->item(n), items[n]);
    QCOMPARE(m_sim->item(5), on);

    // Role configuration 3 writes groups 33, 34 and 35 of each output.
    bool ok = false;
    // Data ids 33 and 34 of output 5 fill its 16 mix bytes, and 35 sets bassPhase, so 0x5a arrives
    // as 90.
    exchange(*m_dev, request(W, 0, 4, 5, 33, QByteArray::fromHex("6400000000006400")), &ok);
    exchange(*m_dev, request(W, 0, 4, 5, 34, QByteArray::fromHex("0064000000000064")), &ok);
    exchange(*m_dev, request(W, 0, 4, 5, 35, QByteArray::fromHex("5a00000000000000")), &ok);
    const OutputChannel out5 = m_sim->scene().outputs[5];
    QCOMPARE(bytesOf(out5.mix, 16).toHex(), QByteArray("64000000000064000064000000000064"));
    QCOMPARE(out5.bassPhase, int16_t(90));
}

void TestSimulatedProcessor::openIsExclusive()
{
    // The handle from init holds the device, so a second open fails.
    QVERIFY(m_sim->isHeld());
    QVERIFY(!m_sim->open(m_sim->path()));
    m_dev->close();
    QVERIFY(!m_dev->isOpen());
    QVERIFY(!m_sim->isHeld());
    // A closed handle does nothing any more.
    uint8_t report[kReportSize] = {};
    // A closed handle refuses writes, and reads return Error at once.
    QVERIFY(!m_dev->write(report));
    QCOMPARE(m_dev->read(report, 0), HidDevice::ReadResult::Error);

    auto again = m_sim->open(m_sim->path());
    QVERIFY(again);
    // Counts successful opens: the one in init and this one.
    QCOMPARE(m_sim->openCount(), 2);
    // After the reset, setBusy(true) alone makes the next open fail, and clearing it lets open
    // succeed, showing the reset released the hold.
    again.reset(); // destroying a handle closes it
    m_sim->setBusy(true);
    QVERIFY(!m_sim->open(m_sim->path()));
    m_sim->setBusy(false);
    QVERIFY(m_sim->open(m_sim->path()));

    // Another release number and an absent device are neither listed nor opened.
    const int other = m_sim->addDevice(SimulatedProcessor::deviceInfo(1, 0x0201));
    QCOMPARE(m_sim->matchingDevices(), QStringList{m_sim->path()});
    QVERIFY(!m_sim->isMatching(m_sim->path(other)));
    QVERIFY(!m_sim->open(m_sim->path(other)));
    // Device 0 unplugged: the list is empty, open fails and no port is reported.
    m_sim->unplug(0);
    QCOMPARE(m_sim->matchingDevices(), QStringList());
    QVERIFY(!m_sim->open(m_sim->path(0)));
    QVERIFY(m_sim->portOf(m_sim->path(0)).isEmpty());
}

void TestSimulatedProcessor::plugUnplugAndReplugNotices()
{
    // Monitoring starts first; without it the simulator emits no notices, as
    // noticesOnlyOnceMonitoring shows.
    m_sim->startMonitor();
    QSignalSpy arrived(m_sim, &HidAccess::deviceArrived);
    QSignalSpy removed(m_sim, &HidAccess::deviceRemoved);
    const QString path = m_sim->path();
    const QString port = m_sim->portOf(path);
    QVERIFY(!port.isEmpty());

    m_sim->unplug();
    // The removal notice has already arrived when unplug() returns.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), path);
    uint8_t report[kReportSize] = {};
    QVERIFY(!m_dev->write(report));
    QCOMPARE(m_dev->read(report, 0), HidDevice::ReadResult::Error);
    // Unplugging a device that is already gone sends no second notice.
    m_sim->unplug(); // gone already: no second notice
    QCOMPARE(removed.count(), 1);

    // plug() brings the device back under its old path.
    m_sim->plug();
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toString(), path);
    // The old handle stays dead; the device is free for a new open.
    QVERIFY(!m_dev->write(report));
    auto fresh = m_sim->open(path);
    QVERIFY(fresh);

    // replug() sends a removal and an arrival, moves the device to the new node and keeps its
    // port.
    m_sim->replug(0, QStringLiteral("/sim/hidraw9"));
    QCOMPARE(removed.count(), 2);
    QCOMPARE(arrived.count(), 2);
    QCOMPARE(arrived.at(1).at(0).toString(), QStringLiteral("/sim/hidraw9"));
    QCOMPARE(m_sim->portOf(QStringLiteral("/sim/hidraw9")), port);
    // A handle opened before the replug is dead after it.
    QVERIFY(!fresh->write(report));

    // Adding a device also sends an arrival; the list holds both devices in this order.
    const int second = m_sim->addDevice(SimulatedProcessor::deviceInfo(1));
    QCOMPARE(arrived.count(), 3);
    QCOMPARE(arrived.at(2).at(0).toString(), m_sim->path(second));
    QCOMPARE(m_sim->matchingDevices(), (QStringList{QStringLiteral("/sim/hidraw9"), m_sim->path(second)}));
}

void TestSimulatedProcessor::noticesOnlyOnceMonitoring()
{
    QSignalSpy arrived(m_sim, &HidAccess::deviceArrived);
    QSignalSpy removed(m_sim, &HidAccess::deviceRemoved);
    // A replug before monitoring changes the device but emits nothing.
    m_sim->replug();
    QVERIFY(!m_sim->isMonitoring());
    QCOMPARE(arrived.count() + removed.count(), 0);
    m_sim->startMonitor();
    QVERIFY(m_sim->isMonitoring());
    m_sim->replug();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(arrived.count(), 1);
}

void TestSimulatedProcessor::faults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("thenAnswer");
    QTest::addColumn<QByteArray>("statuses"); // good reply frames, in order
    QTest::addColumn<int>("frames");          // reply frames started

    QTest::newRow("no reply") << int(Fault::NoReply) << false << QByteArray() << 0;
    QTest::newRow("R") << int(Fault::StatusR) << false << QByteArray("R") << 1;
    // With thenAnswer a good reply follows the faulty one, so two frames start.
    QTest::newRow("R then answer") << int(Fault::StatusR) << true << QByteArray("RS") << 2;
    QTest::newRow("bad checksum") << int(Fault::BadChecksum) << false << QByteArray() << 1;
    QTest::newRow("bad checksum then answer") << int(Fault::BadChecksum) << true << QByteArray("S") << 2;
    QTest::newRow("bad end byte") << int(Fault::BadEnd) << false << QByteArray() << 1;
    QTest::newRow("bad end byte then answer") << int(Fault::BadEnd) << true << QByteArray("S") << 2;
}

void TestSimulatedProcessor::faults()
{
    QFETCH(int, fault);
    QFETCH(bool, thenAnswer);
    QFETCH(QByteArray, statuses);
    QFETCH(int, frames);
    // Count 1: only the next frame is answered with this fault.
    m_sim->injectFault(Fault(fault), 1, thenAnswer);
    QVERIFY(send(*m_dev, request(R, 0, 9, 2, 0)));
    const QVector<Report> reports = drain(*m_dev);
    // Each reply frame starts a report of its own.
    QCOMPARE(reports.size(), frames);
    QByteArray good;
    for (const Report &r : reports) {
        QCOMPARE(bytesOf(r.data() + 1, 4).toHex(), QByteArray("787878ee"));
        Frame f;
        // Each report is decoded alone. A frame with a bad check or end byte fails and adds
        // nothing to good.
        if (SimulatedDevice::decodeFrame(frameIn(QVector<Report>(1, r)), &f))
            good.append(char(f.operation));
    }
    QCOMPARE(good, statuses);
    // The write took effect whatever happened to its reply.
    QCOMPARE(m_sim->frameCount(), 1);
}

void TestSimulatedProcessor::faultCountAndPersistence()
{
    // Count 2: the next two frames get no reply, and the third is answered.
    m_sim->injectFault(Fault::NoReply, 2);
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
        // kShortMs keeps each unanswered exchange short.
        exchange(*m_dev, request(R, 0, 9, 2, 0), &ok, kShortMs);
        QVERIFY(!ok);
    }
    exchange(*m_dev, request(R, 0, 9, 2, 0), &ok);
    QVERIFY(ok);

    // A count of -1 keeps the fault until clearFaults().
    m_sim->injectFault(Fault::NoReply, -1);
    for (int i = 0; i < 3; ++i) {
        exchange(*m_dev, request(R, 0, 9, 2, 0), &ok, kShortMs);
        QVERIFY(!ok);
    }
    m_sim->clearFaults();
    exchange(*m_dev, request(R, 0, 9, 2, 0), &ok);
    QVERIFY(ok);
}

void TestSimulatedProcessor::noiseAndSplitReplies()
{
    // The noise precedes the reply in the same report. Its four 0x78 bytes before ee are not a
    // frame start, so frameIn finds the real one after it.
    const QByteArray noise = QByteArray::fromHex("0178787878ee00");
    m_sim->setNoise(noise);
    QVERIFY(send(*m_dev, request(R, 0, 9, 3, 0)));
    QVector<Report> reports = drain(*m_dev);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(bytesOf(reports[0].data() + 1, noise.size()), noise);
    QCOMPARE(bytesOf(reports[0].data() + 1 + noise.size(), 4).toHex(), QByteArray("787878ee"));
    Frame reply;
    QVERIFY(SimulatedDevice::decodeFrame(frameIn(reports), &reply));
    QCOMPARE(reply.payload, m_sim->statusPayload());

    m_sim->setNoise(QByteArray());
    // Five frame bytes per report from now on.
    m_sim->setReportBytes(5);
    QVERIFY(send(*m_dev, request(R, 0, 9, 3, 0)));
    reports = drain(*m_dev);
    // The 16-byte status payload plus 16 is 32 bytes; ceil(32 / 5) = 7 reports, the last holding
    // 2.
    QCOMPARE(reports.size(), 7); // 32 frame bytes, five a report
    for (const Report &r : reports)
        QCOMPARE(bytesOf(r.data() + 6, 59), QByteArray(59, '\0'));
    QCOMPARE(bytesOf(reports[0].data() + 1, 4).toHex(), QByteArray("787878ee"));
    QByteArray joined;
    for (const Report &r : reports)
        joined.append(bytesOf(r.data() + 1, 5));
    // 7 × 5 = 35 bytes were joined; the first 32 are the frame.
    QVERIFY(SimulatedDevice::decodeFrame(joined.left(32), &reply));
    QCOMPARE(char(reply.operation), 'S');
}

void TestSimulatedProcessor::delayedReply()
{
    Timing::setScale(Timing::kLeastScale);
    m_sim->setReplyDelay(2000); // half a second of real time
    QElapsedTimer clock;
    clock.start();
    QVERIFY(send(*m_dev, request(R, 0, 9, 2, 0)));
    Report r;
    // A read with no wait finds nothing yet, which shows the reply is held back.
    QCOMPARE(m_dev->read(r.data(), 0), HidDevice::ReadResult::Timeout);
    QCOMPARE(m_dev->read(r.data(), 20000), HidDevice::ReadResult::Ok);
    // 450 ms leaves some slack below the half second.
    QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
}

void TestSimulatedProcessor::unplugInTheMiddleOfAnExchange()
{
    m_sim->startMonitor();
    QSignalSpy removed(m_sim, &HidAccess::deviceRemoved);
    // The second frame is taken, then the device is unplugged.
    m_sim->unplugOnFrame(2);
    bool ok = false;
    exchange(*m_dev, request(R, 0, 9, 2, 0), &ok);
    QVERIFY(ok);
    QVERIFY(send(*m_dev, request(R, 0, 9, 5, 0)));
    Report r;
    // The read returns Error instead of a reply.
    QCOMPARE(m_dev->read(r.data(), 1000), HidDevice::ReadResult::Error);
    QVERIFY(!m_sim->isPlugged());
    QCOMPARE(removed.count(), 1);
    // The second frame still counts as taken.
    QCOMPARE(m_sim->frameCount(), 2);
}

void TestSimulatedProcessor::identificationAndItemOverrides()
{
    m_sim->setIdText("ZEDE-ZI1.0X");
    bool ok = false;
    QCOMPARE(exchange(*m_dev, request(R, 0, 9, 4, 0), &ok).payload, QByteArray("ZEDE-ZI1.0X").append(QByteArray(5, '\0')));
    m_sim->setIdText("ANOTHER-DEVICE-TEXT");
    // A 19-character text is returned as it is, neither padded to 16 nor cut.
    QCOMPARE(exchange(*m_dev, request(R, 0, 9, 4, 0), &ok).payload, QByteArray("ANOTHER-DEVICE-TEXT"));

    const QByteArray forty(40, '\x07');
    // Overrides the replies for item 3 and item 8, with lengths unlike their usual ones.
    m_sim->setItemReply(3, forty);
    m_sim->setItemReply(8, QByteArray::fromHex("0102"));
    QCOMPARE(exchange(*m_dev, request(R, 0, 9, 3, 0), &ok).payload, forty);
    QCOMPARE(exchange(*m_dev, request(R, 0, 9, 8, 0), &ok).payload, QByteArray::fromHex("0102"));
    // clearFaults() also drops item reply overrides: the status read is back to normal.
    m_sim->clearFaults();
    QCOMPARE(exchange(*m_dev, request(R, 0, 9, 3, 0), &ok).payload, m_sim->statusPayload());
}

void TestSimulatedProcessor::blockedReadWakesOnUnplugAndClose()
{
    // Round 0 wakes the blocked read by unplugging, round 1 by closing the handle.
    for (int way = 0; way < 2; ++way) {
        if (way == 1) {
            // After round 0's unplug the device is plugged back in and reopened, since the old
            // handle is dead.
            m_sim->plug();
            m_dev = m_sim->open(m_sim->path());
            QVERIFY(m_dev);
        }
        // -1 means the read has not returned yet. The value is written on the reader thread and
        // read here, hence atomic.
        std::atomic<int> result{-1};
        QElapsedTimer clock;
        clock.start();
        std::thread reader([&] {
            Report r;
            result = int(m_dev->read(r.data(), 20000));
        });
        // Gives the reader time to enter its 20-second read before the wake-up.
        QTest::qWait(50);
        if (way == 0)
            m_sim->unplug();
        else
            m_dev->close();
        reader.join();
        QCOMPARE(result.load(), int(HidDevice::ReadResult::Error));
        // Well under the read's 20000 ms, so the read returned because of the wake-up, not its
        // timeout.
        QVERIFY(clock.elapsed() < 10000);
    }
}

void TestSimulatedProcessor::knobsWhileAnotherThreadTalks()
{
    // The transfer thread's side runs on its own thread; knobs, state and the
    // log are used from this one meanwhile, and notices arrive here.
    m_sim->startMonitor();
    QThread *const gui = QThread::currentThread();
    QThread *removedIn = nullptr;
    // With this object as context the lambda runs on the test thread, and removedIn records the
    // thread it ran on.
    connect(m_sim, &HidAccess::deviceRemoved, this, [&] { removedIn = QThread::currentThread(); });
    std::atomic<int> answered{0};
    // Two hundred status exchanges, then the unplug on the next frame and one last request whose
    // reply is never read.
    std::thread talker([&] {
        for (int i = 0; i < 200; ++i) {
            bool ok = false;
            exchange(*m_dev, request(R, 0, 9, 3, 0), &ok);
            if (ok)
                ++answered;
        }
        m_sim->unplugOnFrame(1);
        send(*m_dev, request(R, 0, 9, 3, 0));
    });
    // Changed while the talker runs. The 00 ff noise has no sync, so every one of the 200
    // exchanges must still decode.
    for (int i = 0; i < 200; ++i) {
        m_sim->setItem(2, QByteArray(8, char(i)));
        m_sim->setNoise(i % 2 ? QByteArray::fromHex("00ff") : QByteArray());
        (void)m_sim->log();
        (void)m_sim->statusPayload();
    }
    talker.join();
    QCOMPARE(answered.load(), 200);
    // Keeps the event loop running until the removal notice has arrived.
    TRY_VERIFY(removedIn != nullptr);
    // The notice arrives on the test thread, not on the talker's.
    QCOMPARE(removedIn, gui);
}

// --- the firmware side ------------------------------------------------------

namespace {

// A DSP data payload: a four-byte address, low byte first, then the bytes and a zero fill to 44,
// 48 bytes in all. Address 88 gives 58 00 00 00.
QByteArray dspData(quint32 address, const QByteArray &bytes)
{
    QByteArray p;
    for (int i = 0; i < 4; ++i)
        p.append(char(address >> (8 * i)));
    return p + bytes + QByteArray(44 - bytes.size(), '\0');
}

} // namespace

void TestSimulatedProcessor::firmwareItemsAcknowledgedInOneReport_data()
{
    QTest::addColumn<QByteArray>("req");
    // Items 54 to 59: start, controller header, controller data, end, erase and DSP data, each
    // with the payload the firmware side expects.
    QTest::newRow("start") << request(W, 0, 9, 54, 0, QByteArray(16, '\0'));
    QTest::newRow("controller header") << request(W, 0, 9, 55, 0, QByteArray("WXYZ"));
    QTest::newRow("controller data") << request(W, 0, 9, 56, 0, QByteArray(48, '\x21'));
    QTest::newRow("end") << request(W, 0, 9, 57, 0, QByteArray(1, '\x12'));
    QTest::newRow("erase") << request(W, 0, 9, 58, 0, QByteArray(16, '\0'));
    QTest::newRow("DSP data") << request(W, 0, 9, 59, 0, dspData(88, QByteArray(44, '\x33')));
}

void TestSimulatedProcessor::firmwareItemsAcknowledgedInOneReport()
{
    QFETCH(QByteArray, req);
    QVERIFY(send(*m_dev, req));
    const QVector<Report> reports = drain(*m_dev);
    QCOMPARE(reports.size(), 1);
    // The reply starts at report byte 1; its item is report byte 9.
    QCOMPARE(bytesOf(reports[0].data() + 1, 5).toHex(), QByteArray("787878ee51"));
    // Report byte 9 is frame byte 8, the channel, which carries the item number; req[8] is the
    // same field.
    QCOMPARE(reports[0][9], uint8_t(req[8]));
    Frame reply;
    QVERIFY(SimulatedDevice::decodeFrame(frameIn(reports), &reply));
    QCOMPARE(reply.type, uint8_t(9));
    QVERIFY(reply.payload.isEmpty());
}

void TestSimulatedProcessor::firmwareDataIsKept()
{
    bool ok = false;
    // The DSP flash starts as kDspImageSize bytes of 0xFF.
    QCOMPARE(m_sim->firmware().dspFlash, QByteArray(kDspImageSize, char(0xFF)));
    exchange(*m_dev, request(W, 0, 9, 55, 0, QByteArray("WXYZ")), &ok);
    exchange(*m_dev, request(W, 0, 9, 56, 0, QByteArray(48, 'a')), &ok);
    // Controller data is appended frame by frame, 0xFF padding included.
    exchange(*m_dev, request(W, 0, 9, 56, 0, QByteArray("tail").append(QByteArray(44, char(0xFF)))), &ok);
    exchange(*m_dev, request(W, 0, 9, 58, 0, QByteArray(16, '\0')), &ok);
    exchange(*m_dev, request(W, 0, 9, 59, 0, dspData(44, QByteArray(44, 'd'))), &ok);
    // Written after address 44, yet it lands at 0: each DSP frame goes to its own address.
    exchange(*m_dev, request(W, 0, 9, 59, 0, dspData(0, QByteArray(44, 'c'))), &ok);
    // A last frame at the end of the flash: what lies past it is dropped.
    exchange(*m_dev, request(W, 0, 9, 59, 0, dspData(kDspImageSize - 35, QByteArray(35, 'e'))), &ok);
    // An address beyond the flash changes nothing, as the checks below show.
    exchange(*m_dev, request(W, 0, 9, 59, 0, dspData(0xFFFFFFF0u, QByteArray(44, 'x'))), &ok);
    // Only the last exchange's ok is checked.
    QVERIFY(ok);

    const SimulatedProcessor::Firmware fw = m_sim->firmware();
    QCOMPARE(fw.mcuHeader, QByteArray("WXYZ"));
    QCOMPARE(fw.mcuData, QByteArray(48, 'a') + QByteArray("tail") + QByteArray(44, char(0xFF)));
    QCOMPARE(fw.erases, 1);
    QCOMPARE(fw.dspFlash.size(), kDspImageSize);
    QCOMPARE(fw.dspFlash.left(88), QByteArray(44, 'c') + QByteArray(44, 'd'));
    // Everything between the written pieces is still 0xFF.
    QCOMPARE(fw.dspFlash.mid(88, kDspImageSize - 35 - 88), QByteArray(kDspImageSize - 35 - 88, char(0xFF)));
    QCOMPARE(fw.dspFlash.right(35), QByteArray(35, 'e'));

    // A new start item begins a new controller image; the flash stays.
    exchange(*m_dev, request(W, 0, 9, 54, 0, QByteArray(16, '\0')), &ok);
    // A new start item empties the controller data and leaves the DSP flash as it was.
    QVERIFY(m_sim->firmware().mcuData.isEmpty());
    QCOMPARE(m_sim->firmware().dspFlash, fw.dspFlash);
}

void TestSimulatedProcessor::wakeupReportsAreCountedNeverAnswered()
{
    // Fills report bytes 1..64 with the pair 0x43, 0x11, thirty-two times.
    uint8_t report[kReportSize] = {};
    for (int i = 1; i < kReportSize; i += 2) {
        report[i] = 0x43;
        report[i + 1] = 0x11;
    }
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_dev->write(report));
    // With the last byte changed the report is neither counted as a wake-up nor taken as a frame.
    report[64] = 0x12; // not the pattern
    QVERIFY(m_dev->write(report));
    QVERIFY(drain(*m_dev).isEmpty());
    // Only the three reports with the exact pattern are counted.
    QCOMPARE(m_sim->firmware().wakeups.size(), 3);
    QCOMPARE(m_sim->frameCount(), 0);
    // The wake-up does not disturb the next frame.
    bool ok = false;
    QCOMPARE(char(exchange(*m_dev, request(R, 0, 9, 2, 0), &ok).operation), 'S');
}

void TestSimulatedProcessor::startItemRestartsTheProcessor_data()
{
    QTest::addColumn<bool>("silently");
    QTest::addColumn<QString>("backAs");
    QTest::newRow("answers, then restarts") << false << QString();
    QTest::newRow("comes back under another node") << false << QStringLiteral("/sim/hidraw7");
    QTest::newRow("restarts without answering") << true << QString();
}

void TestSimulatedProcessor::startItemRestartsTheProcessor()
{
    QFETCH(bool, silently);
    QFETCH(QString, backAs);
    m_sim->startMonitor();
    QSignalSpy arrived(m_sim, &HidAccess::deviceArrived);
    QSignalSpy removed(m_sim, &HidAccess::deviceRemoved);
    const QString before = m_sim->path(), port = m_sim->portOf(before);
    // 1000 ms at scale 1.0 keeps the device away long enough to check the state while it is gone.
    m_sim->setRestartTime(1000); // long enough to look at it while it is away
    m_sim->setRestartSilently(silently);
    m_sim->setRestartPath(backAs);

    QVERIFY(send(*m_dev, request(W, 0, 9, 54, 0, QByteArray(16, '\0'))));
    Report r;
    // Unless restarting silently, the processor answers first and stays plugged until that reply
    // has been read.
    if (!silently) {
        // Still there until the reply was read.
        QVERIFY(m_sim->isPlugged());
        QCOMPARE(m_dev->read(r.data(), 1000), HidDevice::ReadResult::Ok);
        // Report byte 9 holds item 54, the start item.
        QCOMPARE(r[9], uint8_t(54));
    }
    // Unplugged now, whether after the reply or at once.
    QVERIFY(!m_sim->isPlugged());
    QCOMPARE(m_dev->read(r.data(), 0), HidDevice::ReadResult::Error);
    // TRY_COMPARE runs the event loop until the removal notice has been counted.
    TRY_COMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), before);
    QVERIFY(m_sim->matchingDevices().isEmpty());

    // Back after the restart time, under the node it was told, on the same port.
    const QString after = backAs.isEmpty() ? before : backAs;
    TRY_VERIFY_WITH_TIMEOUT(m_sim->isPlugged(), 5000);
    TRY_COMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toString(), after);
    QCOMPARE(m_sim->matchingDevices(), QStringList{after});
    QCOMPARE(m_sim->portOf(after), port);
    // One restart and one start item recorded.
    QCOMPARE(m_sim->firmware().restarts, 1);
    QCOMPARE(m_sim->firmware().starts, 1);
    // The old handle stays dead; a new open talks to the restarted processor.
    QVERIFY(!m_dev->write(r.data()));
    m_dev = m_sim->open(after);
    QVERIFY(m_dev);
    bool ok = false;
    // A new handle on the restarted processor gets 'Q' for an erase.
    QCOMPARE(char(exchange(*m_dev, request(W, 0, 9, 58, 0, QByteArray(16, '\0')), &ok).operation), 'Q');
}

void TestSimulatedProcessor::eraseIsAnsweredAfterTheEraseTime()
{
    Timing::setScale(Timing::kLeastScale);
    m_sim->setEraseTime(2000); // half a second of real time
    QElapsedTimer clock;
    clock.start();
    QVERIFY(send(*m_dev, request(W, 0, 9, 58, 0, QByteArray(16, '\0'))));
    Report r;
    // Nothing arrives at once; the erase reply waits out the erase time.
    QCOMPARE(m_dev->read(r.data(), 0), HidDevice::ReadResult::Timeout);
    QCOMPARE(m_dev->read(r.data(), 20000), HidDevice::ReadResult::Ok);
    QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(r[9], uint8_t(58));
    // Other items are not slowed down.
    QVERIFY(send(*m_dev, request(W, 0, 9, 59, 0, dspData(0, QByteArray(44, 'a')))));
    // The DSP data reply is there at once, with no wait.
    QCOMPARE(m_dev->read(r.data(), 0), HidDevice::ReadResult::Ok);
}

void TestSimulatedProcessor::endItemComparesTheCheckByte_data()
{
    QTest::addColumn<QByteArray>("image"); // the controller image after its header
    QTest::addColumn<int>("delta");        // added to the right check byte
    QTest::addColumn<char>("failStatus");  // the knob
    QTest::addColumn<char>("status");

    // 97 bytes make two full 48-byte frames and a third with 1 byte and 47 bytes of 0xFF.
    QByteArray image(97, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 13 + 1);
    // Delta 0 sends the right check byte. Delta 1 gets the knob's status. With no controller data,
    // delta 5 still gets 'Q'.
    QTest::newRow("right") << image << 0 << 'R' << 'Q';
    QTest::newRow("wrong") << image << 1 << 'R' << 'R';
    QTest::newRow("wrong, told with another status") << image << 1 << 'E' << 'E';
    QTest::newRow("full last frame") << image.left(96) << 0 << 'R' << 'Q';
    QTest::newRow("no controller data") << QByteArray() << 5 << 'R' << 'Q';
}

void TestSimulatedProcessor::endItemComparesTheCheckByte()
{
    QFETCH(QByteArray, image);
    QFETCH(int, delta);
    QFETCH(char, failStatus);
    QFETCH(char, status);
    // The status a check-byte mismatch is answered with.
    m_sim->setCheckFailStatus(failStatus);
    bool ok = false;
    exchange(*m_dev, request(W, 0, 9, 54, 0, QByteArray(16, '\0')), &ok);
    // The start item restarts the processor; replug() brings it back at once, and the old handle
    // is replaced.
    m_sim->replug(); // back at once: this test is about the check
    m_dev = m_sim->open(m_sim->path());
    QVERIFY(m_dev);
    // Starts at 0x12 and XORs only the image bytes, so the 0xFF fill of the last frame stays out
    // of the check.
    uint8_t check = 0x12;
    for (char c : qAsConst(image))
        check ^= uint8_t(c);
    for (int at = 0; at < image.size(); at += 48) {
        // 48-byte chunks, the last one filled up with 0xFF.
        QByteArray chunk = image.mid(at, 48);
        chunk.append(QByteArray(48 - chunk.size(), char(0xFF)));
        exchange(*m_dev, request(W, 0, 9, 56, 0, chunk), &ok);
        QVERIFY(ok);
    }
    const uint8_t sent = uint8_t(check + delta);
    QCOMPARE(char(exchange(*m_dev, request(W, 0, 9, 57, 0, QByteArray(1, char(sent))), &ok).operation), status);
    QVERIFY(ok);
    const SimulatedProcessor::Firmware fw = m_sim->firmware();
    // Only the end item's check byte is recorded, and it counts as matched exactly when the reply
    // is 'Q'.
    QCOMPARE(fw.checkBytes, QVector<uint8_t>{sent});
    QCOMPARE(fw.checksMatched, QVector<bool>{status == 'Q'});
}

QTEST_GUILESS_MAIN(TestSimulatedProcessor)
#include "tst_simulatedprocessor.moc"
