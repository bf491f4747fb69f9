// The firmware transfer end to end against the simulated processor, with the
// time scale shrunk: the wake-up burst, the images going out item by item, the
// restart after the start item and the reopen, progress and the end, the reply
// limits and the failures.

#include "Waits.h"
#include "Constants.h"
#include "DataCommunication.h"
#include "FirmwareImages.h"
#include "FirmwareState.h"
#include "FrameFields.h"
#include "HID_UsbTool.h"
#include "HidAccess.h"
#include "Model.h"
#include "QueuedSignalSpy.h"
#include "SendQueue.h"
#include "SimulatedProcessor.h"
#include "Timing.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace {

using Fault = SimulatedProcessor::Fault;

// "54 58 59x3 57": the firmware items the processor took, runs counted.
QString itemsOf(const QVector<SimulatedProcessor::Frame> &log)
{
    QStringList parts;
    for (int i = 0; i < log.size();) {
        int j = i;
        while (j < log.size() && log[j].channel == log[i].channel)
            ++j;
        parts << (j - i == 1 ? QString::number(log[i].channel)
                             : QStringLiteral("%1x%2").arg(log[i].channel).arg(j - i));
        i = j;
    }
    return parts.join(' ');
}

} // namespace

// The main window's side of a firmware link, as far as the transfer needs it:
// a removal during the start item only marks the device closed, and the
// blocking reopen request reopens the restarted processor (a failed reopen
// ends the link without waiting for the thread, which is blocked in it).
class UpgradeWindow : public QObject
{
    Q_OBJECT
public:
    HID_UsbTool tool;
    DataCommunication *link = nullptr;
    int reopens = 0;
    int reopened = 0;
    QThread *reopenThread = nullptr;
    int removalCommand = -1; // the item in flight when the device left

public slots:
    void onRemoved(const QString &path)
    {
        removalCommand = g_upgradeCommand;
        if (path == g_devicePath && g_deviceOpen && g_connected && g_upgradeCommand == kItemFirmwareStart)
            g_deviceOpen = 0;
    }
    void onReopen()
    {
        ++reopens;
        reopenThread = QThread::currentThread();
        if (tool.reopen())
            ++reopened;
        else if (link)
            link->stopTransfer();
    }
};

class TestFirmwareTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wakeupBurst();
    void fullRun_data();
    void fullRun();
    void eraseLimit_data();
    void eraseLimit();
    void endItemNotTaken_data();
    void endItemNotTaken();
    void repliesReadPast_data();
    void repliesReadPast();
    void unpluggedDuringTheData();
    void restartedProcessorNotBack();
    void stopDuringTheRestartWait();

private:
    void startUpgrade();
    // Waits for the end, then a little longer, so a second end would show:
    // another item sent and answered takes an idle firmware step (12.5 ms at
    // the least scale) and an exchange with the simulated processor (a few ms).
    void waitForEnd(int timeoutMs = 30000);
    QList<int> progress() const;

    std::unique_ptr<SimulatedProcessor> m_sim;
    std::unique_ptr<UpgradeWindow> m_window;
    DataCommunication *m_dc = nullptr;
    std::unique_ptr<QueuedSignalSpy> m_closed;
    std::unique_ptr<QueuedSignalSpy> m_end;
    std::unique_ptr<QueuedSignalSpy> m_progress;
    std::unique_ptr<QueuedSignalSpy> m_texts;
};

void TestFirmwareTransfer::init()
{
    initDeviceData();
    SendQueue::clear();
    Timing::setScale(Timing::kLeastScale);
    g_devicePath.clear();
    g_upgradeCommand = 0;
    m_sim = std::make_unique<SimulatedProcessor>();
    setHidAccess(m_sim.get());
    m_window = std::make_unique<UpgradeWindow>();
    connect(m_sim.get(), &HidAccess::deviceRemoved, m_window.get(), &UpgradeWindow::onRemoved);
    m_window->tool.registerDeviceNotify();
}

void TestFirmwareTransfer::cleanup()
{
    if (m_dc) {
        QVERIFY(m_dc->stopAndWait());
        delete m_dc;
        m_dc = nullptr;
    }
    m_window->tool.close();
    g_upgradeMode = 0;
    g_upgradeRunning = 0;
    g_connected = 0;
    m_window.reset();
    const QStringList protocolErrors = m_sim->protocolErrors();
    setHidAccess(nullptr);
    m_sim.reset();
    Timing::setScale(1.0);
    QVERIFY2(protocolErrors.isEmpty(), qPrintable(protocolErrors.join(QStringLiteral("; "))));
}

// As the main window opens a firmware link on the device the user chose.
void TestFirmwareTransfer::startUpgrade()
{
    QVERIFY(m_window->tool.findDevices());
    g_upgradeDevicePaths = g_foundDevicePaths;
    g_upgradeDeviceIndex = 0;
    g_devicePath = g_upgradeDevicePaths.at(g_upgradeDeviceIndex);
    QVERIFY(m_window->tool.openDevice());
    g_upgradeMode = 1;
    g_upgradeRunning = 1;
    g_connected = 1;
    m_dc = new DataCommunication;
    m_window->link = m_dc;
    m_closed = std::make_unique<QueuedSignalSpy>(m_dc, &DataCommunication::USB_Closed);
    m_end = std::make_unique<QueuedSignalSpy>(m_dc, &DataCommunication::closeUpDateHex);
    m_progress = std::make_unique<QueuedSignalSpy>(m_dc, &DataCommunication::submitPersent);
    m_texts = std::make_unique<QueuedSignalSpy>(m_dc, &DataCommunication::showHexProcess);
    connect(m_dc, &DataCommunication::ReOpenUSB, m_window.get(), &UpgradeWindow::onReopen,
            Qt::BlockingQueuedConnection);
    m_dc->start();
}

void TestFirmwareTransfer::waitForEnd(int timeoutMs)
{
    TRY_COMPARE_WITH_TIMEOUT(m_end->count(), 1, timeoutMs);
    QTest::qWait(100);
}

QList<int> TestFirmwareTransfer::progress() const
{
    QList<int> out;
    for (const QList<QVariant> &args : qAsConst(*m_progress))
        out.append(args.at(0).toInt());
    return out;
}

void TestFirmwareTransfer::wakeupBurst()
{
    FirmwareImages::load(QByteArray(), QByteArray(), 0);
    QElapsedTimer sinceStart;
    sinceStart.start();
    startUpgrade();
    TRY_VERIFY_WITH_TIMEOUT(g_upgradeCommand == kWakeupCommand && SendQueue::isEmpty(), 10000);
    // Seen over (polled) only after it was over: no earlier than a burst after
    // its step began, which was after the clock started.
    const qint64 burstOverNs = sinceStart.nsecsElapsed();
    QTest::qWait(100);

    const SimulatedProcessor::Firmware fw = m_sim->firmware();
    const int reports = fw.wakeups.size();
    qInfo("%d wake-up reports", reports);
    // One report every 20 ms (scaled) for a bit more than a second: about 50,
    // never more than 51; fewer when the machine is slow, so the lower bound
    // only says it is a burst.
    QVERIFY2(reports >= 2 && reports <= 51, qPrintable(QString::number(reports)));
    // Paced: no two reports closer than the pacing.
    for (int i = 1; i < reports; ++i)
        QVERIFY(fw.wakeups[i] - fw.wakeups[i - 1]
                >= std::chrono::microseconds(qint64(Timing::kWakeupPacingMs * 1000 * Timing::scale() * 0.9)));
    // It lasts its second (scaled). Not measured between the first and the
    // last report: a loaded scheduler may hold the thread before the first
    // write or in the last pause, and the burst is timed from its step's start.
    const qint64 burstNs = qint64(Timing::scaled(Timing::kWakeupBurstMs).count()) * 1000;
    QVERIFY2(burstOverNs >= burstNs, qPrintable(QStringLiteral("over after %1 ms").arg(burstOverNs / 1000000)));
    // Nothing read, no frame written, one progress text per report.
    QCOMPARE(m_sim->readCount(), 0);
    QCOMPARE(m_sim->frameCount(), 0);
    QCOMPARE(m_texts->count(), reports);
    for (const QList<QVariant> &args : qAsConst(*m_texts))
        QCOMPARE(args.at(0).toString(), QStringLiteral("连接Usb"));
    QCOMPARE(g_wakeupPending, uint8_t(0));
    QCOMPARE(m_closed->count(), 0);
    QCOMPARE(m_end->count(), 0);
}

void TestFirmwareTransfer::fullRun_data()
{
    QTest::addColumn<int>("dspSize");
    QTest::addColumn<int>("mcuSize"); // header included
    QTest::addColumn<QString>("items");
    QTest::addColumn<bool>("silentRestart");
    QTest::addColumn<QString>("backAs");

    QTest::newRow("both images") << 1000 << 101 << QStringLiteral("54 58 59x23 55 56x3 57") << false << QString();
    QTest::newRow("controller only") << 0 << 101 << QStringLiteral("54 55 56x3 57") << false << QString();
    QTest::newRow("DSP only") << 1000 << 0 << QStringLiteral("54 58 59x23 57") << false << QString();
    QTest::newRow("back under another node") << 0 << 100 << QStringLiteral("54 55 56x2 57") << false
                                             << QStringLiteral("/sim/hidraw5");
    // A processor that restarts before it can answer the start item.
    QTest::newRow("start item unanswered") << 1000 << 101 << QStringLiteral("54 58 59x23 55 56x3 57") << true
                                           << QString();
    QTest::newRow("whole DSP image with a controller image")
        << kDspImageSize << 101 << QStringLiteral("54 58 59x5958 55 56x3 57") << false << QString();
}

void TestFirmwareTransfer::fullRun()
{
    QFETCH(int, dspSize);
    QFETCH(int, mcuSize);
    QFETCH(QString, items);
    QFETCH(bool, silentRestart);
    QFETCH(QString, backAs);
    const QByteArray dsp = FirmwareImages::randomImage(dspSize, 11), mcu = FirmwareImages::randomImage(mcuSize, 12);
    const int total = 7777;
    FirmwareImages::load(dsp, mcu, total);
    m_sim->setRestartSilently(silentRestart);
    m_sim->setRestartPath(backAs);
    QElapsedTimer clock;
    clock.start();
    startUpgrade();
    TRY_COMPARE_WITH_TIMEOUT(m_end->count(), 1, 60000);
    qInfo("run took %lld ms", clock.elapsed());
    // Done: nothing more goes out, and no second end comes (the wait of
    // waitForEnd, doubled).
    const int frames = m_sim->frameCount();
    QTest::qWait(200);

    const QVector<SimulatedProcessor::Frame> log = m_sim->log();
    QCOMPARE(itemsOf(log), items);
    for (const SimulatedProcessor::Frame &f : log)
        QVERIFY(f.operation == kOpWrite && f.type == kFrameTypeSystem && f.group == 0 && f.dataId == 0);
    // Restarted once, with the start item in flight, reopened once, from the GUI thread.
    QCOMPARE(m_sim->firmware().restarts, 1);
    QCOMPARE(m_window->removalCommand, kItemFirmwareStart);
    QCOMPARE(m_window->reopens, 1);
    QCOMPARE(m_window->reopened, 1);
    QCOMPARE(m_window->reopenThread, QThread::currentThread());
    QCOMPARE(g_devicePath, backAs.isEmpty() ? m_sim->path() : backAs);

    // The processor holds exactly the images.
    const SimulatedProcessor::Firmware fw = m_sim->firmware();
    if (dspSize > 0) {
        QCOMPARE(fw.erases, 1);
        QCOMPARE(fw.dspFlash.left(dspSize), dsp);
    }
    if (mcuSize > 0) {
        QCOMPARE(fw.mcuHeader, mcu.left(4));
        QCOMPARE(fw.mcuData.left(mcuSize - 4), mcu.mid(4));
        QCOMPARE(fw.mcuData.mid(mcuSize - 4), QByteArray(fw.mcuData.size() - (mcuSize - 4), char(0xFF)));
    }
    QCOMPARE(fw.checksMatched, QVector<bool>{true});
    QVERIFY(g_dspImage.isEmpty() && g_mcuImage.isEmpty());

    // One progress report per reply, then the total, and the end once.
    const int replies = log.size() - (silentRestart ? 1 : 0);
    QList<int> expect;
    for (int i = 1; i <= replies; ++i)
        expect.append(i);
    expect.append(total);
    QCOMPARE(progress(), expect);
    QCOMPARE(m_end->count(), 1);
    QCOMPARE(m_closed->count(), 0);
    QCOMPARE(m_texts->count(QList<QVariant>{QStringLiteral("擦除中...")}), dspSize > 0 ? 1 : 0);
    QCOMPARE(m_sim->frameCount(), frames);
}

void TestFirmwareTransfer::eraseLimit_data()
{
    QTest::addColumn<int>("eraseMs"); // nominal
    QTest::addColumn<bool>("accepted");
    QTest::newRow("answered after 30 s") << 30000 << true;
    QTest::newRow("answered after 50 s") << 50000 << false;
}

void TestFirmwareTransfer::eraseLimit()
{
    QFETCH(int, eraseMs);
    QFETCH(bool, accepted);
    // At the least scale the 40 s limit is 10 s, each answer 2.5 s from it.
    FirmwareImages::load(FirmwareImages::randomImage(100, 3), QByteArray(), 10);
    m_sim->setEraseTime(eraseMs);
    startUpgrade();
    if (accepted) {
        waitForEnd();
        QCOMPARE(m_closed->count(), 0);
        QCOMPARE(itemsOf(m_sim->log()), QStringLiteral("54 58 59x3 57"));
        return;
    }
    TRY_COMPARE_WITH_TIMEOUT(m_closed->count(), 1, 30000);
    // Past the time the erase is answered: still the one failure, nothing more sent.
    QTest::qWait(Timing::scaledMs(eraseMs - 40000) + 500);
    QCOMPARE(m_closed->count(), 1);
    QCOMPARE(m_end->count(), 0);
    QCOMPARE(itemsOf(m_sim->log()), QStringLiteral("54 58"));
}

void TestFirmwareTransfer::endItemNotTaken_data()
{
    QTest::addColumn<char>("status");
    // 'R' is read past until the limit; any other status fails at once.
    QTest::newRow("R") << 'R';
    QTest::newRow("another status") << 'E';
}

void TestFirmwareTransfer::endItemNotTaken()
{
    QFETCH(char, status);
    const QByteArray mcu = FirmwareImages::randomImage(60, 5);
    FirmwareImages::load(QByteArray(), mcu, 10);
    g_firmwareCheckByte ^= 0x40; // the processor finds the image damaged
    m_sim->setCheckFailStatus(status);
    startUpgrade();
    TRY_COMPARE_WITH_TIMEOUT(m_closed->count(), 1, 10000);
    // A read kept on past the failure would end at the end item's limit.
    QTest::qWait(Timing::scaledMs(Timing::firmwareReplyLimitMs(kItemFirmwareEnd)) + 200);
    QCOMPARE(m_closed->count(), 1);
    // A failure is never reported as the end, nor as complete progress.
    QCOMPARE(m_end->count(), 0);
    QVERIFY(!progress().contains(10));
    QCOMPARE(m_sim->firmware().checksMatched, QVector<bool>{false});
}

void TestFirmwareTransfer::repliesReadPast_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("noise");
    QTest::newRow("R before every reply") << int(Fault::StatusR) << QByteArray();
    QTest::newRow("broken checksum before every reply") << int(Fault::BadChecksum) << QByteArray();
    QTest::newRow("broken end byte before every reply") << int(Fault::BadEnd) << QByteArray();
    QTest::newRow("noise before every reply") << -1 << QByteArray::fromHex("7878ee0011");
}

void TestFirmwareTransfer::repliesReadPast()
{
    QFETCH(int, fault);
    QFETCH(QByteArray, noise);
    FirmwareImages::load(FirmwareImages::randomImage(100, 6), FirmwareImages::randomImage(101, 7), 99);
    if (fault >= 0)
        m_sim->injectFault(Fault(fault), -1, true);
    m_sim->setNoise(noise);
    startUpgrade();
    waitForEnd();
    QCOMPARE(m_closed->count(), 0);
    QCOMPARE(itemsOf(m_sim->log()), QStringLiteral("54 58 59x3 55 56x3 57"));
    QCOMPARE(progress().last(), 99);
}

void TestFirmwareTransfer::unpluggedDuringTheData()
{
    FirmwareImages::load(FirmwareImages::randomImage(100, 10), QByteArray(), 10);
    m_sim->unplugOnFrame(3); // the first DSP data frame, after the restart
    startUpgrade();
    TRY_COMPARE_WITH_TIMEOUT(m_closed->count(), 1, 10000);
    // A read of the item in flight kept on past the unplug would end at its limit.
    QTest::qWait(Timing::scaledMs(Timing::firmwareReplyLimitMs(kItemDspData)) + 200);
    QCOMPARE(m_closed->count(), 1);
    QCOMPARE(m_end->count(), 0);
    QCOMPARE(itemsOf(m_sim->log()), QStringLiteral("54 58 59"));
}

void TestFirmwareTransfer::restartedProcessorNotBack()
{
    FirmwareImages::load(FirmwareImages::randomImage(100, 8), QByteArray(), 10);
    m_sim->setRestartTime(1000000);
    startUpgrade();
    // The window finds no processor to reopen and ends the link itself.
    TRY_COMPARE_WITH_TIMEOUT(m_window->reopens, 1, 10000);
    QCOMPARE(m_window->reopened, 0);
    QVERIFY(m_dc->wait(5000));
    QCOMPARE(itemsOf(m_sim->log()), QStringLiteral("54"));
    QCOMPARE(m_closed->count(), 0);
    QCOMPARE(m_end->count(), 0);
}

void TestFirmwareTransfer::stopDuringTheRestartWait()
{
    Timing::setScale(1.0); // a 5 s wait after the start item
    FirmwareImages::load(QByteArray(), FirmwareImages::randomImage(60, 9), 10);
    g_wakeupPending = 0;
    startUpgrade();
    TRY_VERIFY_WITH_TIMEOUT(m_sim->firmware().restarts == 1, 10000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_dc->stopAndWait());
    // Ended within the wait, not after it.
    QVERIFY(clock.elapsed() < Timing::scaledMs(Timing::kRestartSleepMs));
    QCOMPARE(m_window->reopens, 0);
}

QTEST_GUILESS_MAIN(TestFirmwareTransfer)
#include "tst_firmwaretransfer.moc"
