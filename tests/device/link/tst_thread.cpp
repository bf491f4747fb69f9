// The transfer thread over a bare fake device: limits, link loss, stopping,
// the identification gate and status polls that never pile up.

#include "Waits.h"
#include "Constants.h"
#include "DataCommunication.h"
#include "FakeHidDevice.h"
#include "FrameFields.h"
#include "Model.h"
#include "QueuedSignalSpy.h"
#include "SendQueue.h"
#include "Timing.h"

#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// The system item that holds the current preset number.
constexpr int kItemPresetNumber = 52;
// The read-back after the identification: the system items, the scene names
// of the current scene and the preset slots, every input and every output.
constexpr int kReadBackFrames = kSystemItemCount + 1 + kPresetCount + kInputCount + kOutputCount;
// More 'R' replies than the exchange limit lets the thread read.
constexpr int kEndlessRetries = 400;

QByteArray replyFrame(uint8_t status, const QByteArray &request, const QByteArray &payload)
{
    FrameFields f;
    decodeFrame(request, &f, nullptr);
    f.operation = status;
    f.length = uint16_t(payload.size());
    return encodeFrame(f, reinterpret_cast<const uint8_t *>(payload.constData()));
}

// The identification reply's payload: the text, padded with zero bytes.
constexpr int kIdentityPayload = 16;

bool isRead(const QByteArray &frame, int type, int item)
{
    FrameFields f;
    return decodeFrame(frame, &f, nullptr) && f.operation == kOpRead && f.type == type && f.channel == item;
}

QByteArray ack(const QByteArray &request)
{
    return replyFrame(kReplyAck, request, QByteArray(kSystemItemSize, '\0'));
}

// Identification answered with `text`, every other frame acknowledged.
std::function<QList<QByteArray>(const QByteArray &)> identifyingAs(const QByteArray &text)
{
    return [text](const QByteArray &frame) {
        if (isRead(frame, kFrameTypeSystem, kItemIdentify))
            return QList<QByteArray>{
                replyFrame(kReplyData, frame, text + QByteArray(kIdentityPayload - text.size(), '\0'))};
        return QList<QByteArray>{ack(frame)};
    };
}

} // namespace

class TestThread : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void linkLostOnce_data();
    void linkLostOnce();
    void retryThenAnswer();
    void closeDuringReadIsSilent();
    void stopDuringLongReadEndsPromptly();
    void unknownModelGetsNothingMore();
    void replyWithoutIdentificationEndsTheLink_data();
    void replyWithoutIdentificationEndsTheLink();
    void readBackProgress();
    void idlePollsNeverPileUp();
    void allSentOnceTheEditIsAnswered();

private:
    void startThread();
    // Counts the status reads the scanner asks for, as it asks. The count is
    // shared with the connection, which lives as long as the scanner: the
    // transfer thread goes on counting after the test function has returned,
    // until cleanup stops it.
    std::shared_ptr<const std::atomic<int>> countPolls();

    std::shared_ptr<FakeHidDevice> m_device;
    DataCommunication *m_dc = nullptr;
};

void TestThread::init()
{
    initDeviceData();
    SendQueue::clear();
    Timing::setScale(Timing::kLeastScale); // read and exchange limits of 1.25 s
    g_connected = 1;
    g_deviceOpen = 1;
    g_deviceIdText = QStringLiteral("previous");
    m_device = std::make_shared<FakeHidDevice>();
    m_dc = new DataCommunication;
    m_dc->setDevice(m_device);
}

void TestThread::startThread()
{
    m_dc->start();
    m_dc->startLink();
}

std::shared_ptr<const std::atomic<int>> TestThread::countPolls()
{
    const auto polls = std::make_shared<std::atomic<int>>(0);
    connect(
        m_dc->scanner(), &BufDataProce::sendSYSData, m_dc->scanner(),
        [polls](int item) {
            if (item == kItemStatus)
                ++*polls;
        },
        Qt::DirectConnection);
    return polls;
}

void TestThread::cleanup()
{
    QVERIFY(m_dc->stopAndWait());
    delete m_dc;
    m_dc = nullptr;
    m_device.reset();
    g_connected = 0;
    g_deviceOpen = 0;
    Timing::setScale(1.0);
}

void TestThread::linkLostOnce_data()
{
    QTest::addColumn<int>("failure");
    QTest::newRow("no reply") << 0;
    QTest::newRow("'R' replies until the limit") << 1;
    QTest::newRow("write fails") << 2;
}

// Each failure ends the exchange with one link-lost notice; the head stays
// queued, and a lost link is not written to again.
void TestThread::linkLostOnce()
{
    QFETCH(int, failure);
    if (failure == 1) {
        m_device->respond = [](const QByteArray &frame) {
            QList<QByteArray> retries;
            for (int i = 0; i < kEndlessRetries; ++i)
                retries.append(replyFrame(kReplyRetry, frame, QByteArray(kSystemItemSize, '\0')));
            return retries;
        };
    }
    m_device->setFailWrites(failure == 2);
    QueuedSignalSpy closed(m_dc, &DataCommunication::USB_Closed);
    startThread();
    TRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
    QTest::qWait(300);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(SendQueue::size(), 1);
    QVERIFY(isRead(SendQueue::frames().first(), kFrameTypeSystem, kItemIdentify));
    QCOMPARE(m_device->frames().size(), failure == 2 ? 0 : 1);
}

void TestThread::retryThenAnswer()
{
    m_device->respond = [](const QByteArray &frame) {
        if (isRead(frame, kFrameTypeSystem, kItemIdentify))
            return QList<QByteArray>{
                replyFrame(kReplyRetry, frame, QByteArray(kSystemItemSize, '\0')),
                replyFrame(kReplyData, frame, QByteArray("ZODO-RI1.00\0\0\0\0\0", kIdentityPayload))};
        return QList<QByteArray>{ack(frame)};
    };
    g_modelIsTarvos = 1;
    QueuedSignalSpy shown(m_dc, &DataCommunication::showProcessBar);
    QueuedSignalSpy closed(m_dc, &DataCommunication::USB_Closed);
    startThread();
    TRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
    QCOMPARE(int(g_modelIsTarvos), 0);
    QCOMPARE(m_dc->frameCount(), kReadBackFrames);
    TRY_COMPARE(g_deviceIdText, QStringLiteral("ZODO-RI1.00"));
    QCOMPARE(closed.size(), 0);
}

void TestThread::closeDuringReadIsSilent()
{
    Timing::setScale(1.0); // the read would wait 5 s
    QueuedSignalSpy closed(m_dc, &DataCommunication::USB_Closed);
    startThread();
    TRY_COMPARE(m_device->frames().size(), 1);
    g_deviceOpen = 0;
    m_device->close();
    QTest::qWait(300);
    QCOMPARE(closed.size(), 0);
}

void TestThread::stopDuringLongReadEndsPromptly()
{
    Timing::setScale(1.0);
    QueuedSignalSpy closed(m_dc, &DataCommunication::USB_Closed);
    startThread();
    TRY_COMPARE(m_device->frames().size(), 1);
    QVERIFY(m_dc->stopAndWait());
    QVERIFY(m_dc->isFinished());
    QVERIFY(SendQueue::isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(closed.size(), 0);
}

void TestThread::unknownModelGetsNothingMore()
{
    m_device->respond = identifyingAs("ACME-XX1.00");
    g_modelIsTarvos = 1;
    QueuedSignalSpy closed(m_dc, &DataCommunication::USB_Closed);
    startThread();
    TRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
    TRY_COMPARE(g_deviceIdText, QString());
    QTest::qWait(200);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(int(g_modelIsTarvos), 1);
    // g_sentSystemItems still differ from the items: an identified link would
    // write them now. Nothing goes to a processor that did not identify.
    QCOMPARE(m_device->frames().size(), 1);
}

void TestThread::replyWithoutIdentificationEndsTheLink_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("item");
    QTest::addColumn<QByteArray>("payload");
    const QByteArray text("ZEDE-ZI1.00\0\0\0\0\0", kIdentityPayload);
    const QByteArray item(kSystemItemSize, '\0');
    const int sys = kFrameTypeSystem;
    QTest::newRow("Q without data") << int(kReplyAck) << sys << kItemIdentify << QByteArray();
    QTest::newRow("Q with bytes") << int(kReplyAck) << sys << kItemIdentify << item;
    QTest::newRow("an output frame") << int(kReplyData) << int(kFrameTypeOutput) << kItemIdentify << text;
    QTest::newRow("an input frame") << int(kReplyData) << int(kFrameTypeInput) << 0 << text;
    QTest::newRow("another system item") << int(kReplyData) << sys << kSystemItemNumbers[0] << item;
    QTest::newRow("empty identification") << int(kReplyData) << sys << kItemIdentify
                                          << QByteArray(kIdentityPayload, '\0');
}

// A reply to the identification read that carries no identification ends the
// link as an unknown model does, rather than leaving it connected and silent.
void TestThread::replyWithoutIdentificationEndsTheLink()
{
    QFETCH(int, status);
    QFETCH(int, type);
    QFETCH(int, item);
    QFETCH(QByteArray, payload);
    m_device->respond = [=](const QByteArray &frame) {
        FrameFields f;
        decodeFrame(frame, &f, nullptr);
        f.operation = uint8_t(status);
        f.type = uint8_t(type);
        f.channel = uint8_t(item);
        f.length = uint16_t(payload.size());
        return QList<QByteArray>{encodeFrame(f, reinterpret_cast<const uint8_t *>(payload.constData()))};
    };
    QueuedSignalSpy closed(m_dc, &DataCommunication::USB_Closed);
    QueuedSignalSpy shown(m_dc, &DataCommunication::showProcessBar);
    startThread();
    TRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
    TRY_COMPARE(g_deviceIdText, QString());
    QVERIFY(m_dc->stopAndWait());
    QCoreApplication::processEvents();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(shown.size(), 0);
    // Nothing but the identification read went to the processor.
    QCOMPARE(m_device->frames().size(), 1);
    QVERIFY(isRead(m_device->frames().first(), kFrameTypeSystem, kItemIdentify));
}

void TestThread::readBackProgress()
{
    m_device->respond = identifyingAs("ZEDE-ZI1.00");
    QueuedSignalSpy progress(m_dc, &DataCommunication::submitPersent);
    startThread();
    TRY_COMPARE_WITH_TIMEOUT(progress.size(), kReadBackFrames, 10000);
    for (int i = 0; i < kReadBackFrames; ++i)
        QCOMPARE(progress[i][0].toInt(), i + 1);
    const QList<QByteArray> frames = m_device->frames();
    QVERIFY(isRead(frames[0], kFrameTypeSystem, kItemIdentify));
    QVERIFY(isRead(frames[1], kFrameTypeSystem, kSystemItemNumbers[0]));
    QVERIFY(isRead(frames[kReadBackFrames], kFrameTypeOutput, kOutputCount - 1));
}

// While one status read waits to be built or answered, no pass asks for another.
void TestThread::idlePollsNeverPileUp()
{
    std::memcpy(g_sentSystemItems, g_systemItems, sizeof g_sentSystemItems);
    m_device->respond = identifyingAs("ZEDE-ZI1.00");
    const auto polls = countPolls();
    startThread();
    TRY_VERIFY_WITH_TIMEOUT(*polls > 3, 10000);
    // The GUI thread is busy: requests wait in its event queue meanwhile.
    const int before = *polls;
    QThread::msleep(300);
    QVERIFY(*polls - before <= 1);
    TRY_VERIFY(*polls > before + 2);
    // Every poll asked for was built and written, one exchange at a time.
    QTest::qWait(100);
    QThread::msleep(50);
    int statusWritten = 0;
    for (const QByteArray &f : m_device->frames())
        statusWritten += isRead(f, kFrameTypeSystem, kItemStatus) ? 1 : 0;
    QVERIFY(*polls - statusWritten <= 1);
    QVERIFY(SendQueue::size() <= 1);
}

// Asked after an edit, allSent comes once, after the edit's write and the
// writes it leads to (the scene renamed "Custom", the preset number) have
// gone out and been answered; asked with nothing to send, at the next idle pass.
void TestThread::allSentOnceTheEditIsAnswered()
{
    // A scene from slot 3: the edit makes it "Custom" and the preset number 0.
    g_devicePresetNumber = 3;
    std::memcpy(g_sentSystemItems, g_systemItems, sizeof g_sentSystemItems);
    m_device->respond = identifyingAs("ZEDE-ZI1.00");
    const auto polls = countPolls();
    QList<QList<QByteArray>> writtenAtAnswer;
    // Queued from the transfer thread: the receiver goes with the list, so no
    // late answer reaches it once the function has returned.
    QObject answers;
    connect(m_dc, &DataCommunication::allSent, &answers, [&] { writtenAtAnswer << m_device->frames(); });
    startThread();
    TRY_VERIFY_WITH_TIMEOUT(*polls > 3, 10000);

    m_dc->askAllSent();
    TRY_COMPARE_WITH_TIMEOUT(writtenAtAnswer.size(), 1, 10000);
    const int idle = m_device->frames().size();

    g_currentScene.outputs[2].eq[3].gain = 555;
    m_dc->askAllSent();
    TRY_COMPARE_WITH_TIMEOUT(writtenAtAnswer.size(), 2, 10000);
    const QList<QByteArray> written = writtenAtAnswer.last().mid(idle);
    auto wrote = [&written](int type, int channel, int dataId) {
        for (const QByteArray &frame : written) {
            FrameFields f;
            if (decodeFrame(frame, &f, nullptr) && f.operation == kOpWrite && f.type == type && f.channel == channel
                && f.dataId == dataId)
                return true;
        }
        return false;
    };
    QVERIFY(wrote(kFrameTypeOutput, 2, 3));
    QVERIFY(wrote(kFrameTypeSystem, kItemSceneName, 0));
    QVERIFY(wrote(kFrameTypeSystem, kItemPresetNumber, 0));
    // Each was answered: only a status read may still wait.
    for (const QByteArray &queued : SendQueue::frames())
        QVERIFY(isRead(queued, kFrameTypeSystem, kItemStatus));
    // Once per ask.
    QTest::qWait(200);
    QCOMPARE(writtenAtAnswer.size(), 2);
}

QTEST_GUILESS_MAIN(TestThread)
#include "tst_thread.moc"
