// The Linux layer as it meets a processor: the real hidapi, hidraw node lock,
// libudev lookups and monitor against the simulated processor presented as an
// emulated hidraw device (HidEmulation), with the main window on top where the
// case is about the link. Nothing above hidapi and libudev is replaced.

#include "Waits.h"
#include "ChooserScript.h"
#include "DataCommunication.h"
#include "FirmwareImages.h"
#include "HID_UsbTool.h"
#include "HidEmulation.h"
#include "LinuxHidAccess.h"
#include "NumLabel.h"
#include "OptionMenuDlg.h"
#include "SceneFile.h"
#include "Timing.h"
#include "WindowTestKit.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace WindowTestKit;
using Device = HidEmulation::Device;
using Frame = SimulatedProcessor::Frame;

Q_DECLARE_METATYPE(QVector<Device>)

namespace {

const QString kLinkLost = MessageRecorder::line("USB连接已断开！", 6, 0, 2200);
const QString kNoDevice = MessageRecorder::line("未找到设备！", 1, 0, 2000);
const QString kFirmwareDone = MessageRecorder::line("固件更新完成！", 5, 0, 0);

// What the process writes on its stderr while it lives (hidapi and libudev
// write there directly, not through Qt).
class StderrCapture
{
public:
    StderrCapture()
    {
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        m_file = std::tmpfile();
        dup2(fileno(m_file), STDERR_FILENO);
    }
    QByteArray text()
    {
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        std::rewind(m_file);
        QByteArray out;
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, m_file)) > 0)
            out.append(buf, int(n));
        std::fclose(m_file);
        return out;
    }

private:
    int m_saved = -1;
    FILE *m_file = nullptr;
};

bool isReadBackEnd(const Frame &f)
{
    // The last frame of the read-back: output 7's whole record.
    return f.operation == kOpRead && f.type == kFrameTypeOutput && f.channel == 7;
}

// The frames of a log without the status polls, as bytes.
QList<QByteArray> framesWithoutPolls(const QVector<Frame> &log)
{
    QList<QByteArray> out;
    for (const Frame &f : log)
        if (!isStatusRead(f))
            out << f.bytes;
    return out;
}

// Some frame written goes on in a report whose first byte is 0x00: the byte
// hidraw would take for the report id were the layer's own id byte missing.
bool continuesWithZero(const QVector<Frame> &log)
{
    constexpr int perReport = kReportSize - 1;
    for (const Frame &f : log)
        if (isWrite(f))
            for (int at = perReport; at < f.bytes.size(); at += perReport)
                if (f.bytes.at(at) == 0)
                    return true;
    return false;
}

int polls(const QVector<Frame> &log)
{
    int n = 0;
    for (const Frame &f : log)
        n += isStatusRead(f);
    return n;
}

} // namespace

class TestHidEmulation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enumeration_data();
    void enumeration();
    void openIsExclusive_data();
    void openIsExclusive();
    void deniedNodeIsNoDevice();
    void linkMatchesTheSeam_data();
    void linkMatchesTheSeam();
    void silentDeviceEndsTheExchange();
    void hotplug_data();
    void hotplug();
    void unplugMidExchange_data();
    void unplugMidExchange();
    void firmwareRestartUnderAnotherNode();
    void programLinksAndClosesCleanly();

private:
    // The emulation up and the real layer behind the seam.
    bool start();
    Tarvos &window();
    // The window linked through the real layer, its read-back shown.
    void linkWindow();
    QStringList messages() const { return m_messages ? m_messages->lines() : QStringList(); }
    QByteArray sceneBytes(const SceneBlock &s) const
    {
        return QByteArray(reinterpret_cast<const char *>(&s), int(sizeof s));
    }

    std::unique_ptr<HidEmulation> m_emu;
    std::unique_ptr<LinuxHidAccess> m_access;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<Tarvos> m_window;
};

void TestHidEmulation::init()
{
    resetState();
    SettingsStore::removeUsbPath();
    Timing::setScale(Timing::kLeastScale);
    m_messages = std::make_unique<MessageRecorder>();
}

void TestHidEmulation::cleanup()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setHidAccess(nullptr);
    m_access.reset();
    m_emu.reset();
    m_messages.reset();
    Timing::setScale(1.0);
}

bool TestHidEmulation::start()
{
    m_emu = std::make_unique<HidEmulation>();
    if (!m_emu->error().isEmpty()) {
        qWarning("the device emulation cannot start: %s", qPrintable(m_emu->error()));
        return false;
    }
    m_access = std::make_unique<LinuxHidAccess>();
    setHidAccess(m_access.get());
    return true;
}

Tarvos &TestHidEmulation::window()
{
    if (!m_window)
        m_window = std::make_unique<Tarvos>();
    return *m_window;
}

void TestHidEmulation::linkWindow()
{
    window().tryConnect(false);
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window()), kLinkTimeoutMs);
}

void TestHidEmulation::enumeration_data()
{
    QTest::addColumn<QVector<Device>>("devices");
    QTest::addColumn<QVector<int>>("offered"); // indexes into devices, in node order

    Device plain;
    Device release = plain;
    release.release = 0x0201;
    Device vendor = plain;
    vendor.vendor = 0x0484;
    Device product = plain;
    product.product = 0x5751;
    Device bluetooth = plain;
    bluetooth.bluetooth = true;
    Device twoCollections = plain;
    twoCollections.collections = 2;

    QTest::newRow("the processor") << QVector<Device>{plain} << QVector<int>{0};
    QTest::newRow("another release") << QVector<Device>{release} << QVector<int>{};
    QTest::newRow("another vendor") << QVector<Device>{vendor} << QVector<int>{};
    QTest::newRow("another product") << QVector<Device>{product} << QVector<int>{};
    QTest::newRow("on the Bluetooth bus") << QVector<Device>{bluetooth} << QVector<int>{};
    QTest::newRow("two processors") << QVector<Device>{plain, plain} << QVector<int>{0, 1};
    QTest::newRow("beside another release") << QVector<Device>{release, plain} << QVector<int>{1};
    QTest::newRow("two collections, one node") << QVector<Device>{twoCollections} << QVector<int>{0};
    QTest::newRow("no device") << QVector<Device>{} << QVector<int>{};
}

void TestHidEmulation::enumeration()
{
    QFETCH(QVector<Device>, devices);
    QFETCH(QVector<int>, offered);
    QVERIFY(start());
    QStringList nodes;
    for (const Device &d : devices) {
        const int dev = m_emu->plug(d);
        QVERIFY2(dev >= 0, qPrintable(m_emu->error()));
        nodes << m_emu->node(dev);
    }
    QStringList expected;
    for (int i : offered)
        expected << nodes.at(i);

    StderrCapture err;
    const QStringList found = m_access->matchingDevices();
    QStringList matching;
    for (const QString &node : nodes)
        if (m_access->isMatching(node))
            matching << node;
    const QString port = nodes.isEmpty() ? QString() : m_access->portOf(nodes.first());
    QCOMPARE(err.text(), QByteArray());

    QCOMPARE(found, expected);
    QCOMPARE(matching, expected);
    if (!devices.isEmpty() && !devices.first().bluetooth)
        QCOMPARE(port, m_emu->port(0));
}

void TestHidEmulation::openIsExclusive_data()
{
    QTest::addColumn<bool>("otherProcess");
    QTest::newRow("a second access object") << false;
    QTest::newRow("a second process") << true;
}

void TestHidEmulation::openIsExclusive()
{
    QFETCH(bool, otherProcess);
    QVERIFY(start());
    const int dev = m_emu->plug();
    const QString node = m_emu->node(dev);
    const auto secondOpens = [&] {
        if (!otherProcess) {
            LinuxHidAccess second;
            return bool(second.open(node));
        }
        QProcess probe;
        probe.start(QStringLiteral(SONTRIX_PROBE), {node});
        if (!probe.waitForFinished(30000))
            return false;
        return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    };

    std::unique_ptr<HidDevice> first = m_access->open(node);
    QVERIFY(first);
    QVERIFY(!secondOpens());
    // The holder still talks to the processor.
    uint8_t report[kReportSize] = {};
    QVERIFY(first->write(report));
    first->close();
    first.reset();
    QVERIFY(secondOpens());
}

void TestHidEmulation::deniedNodeIsNoDevice()
{
    QVERIFY(start());
    const int dev = m_emu->plug();
    m_emu->denyAccess(dev);
    {
        HidEmulation::Unprivileged unprivileged;
        // The fixture's premise: the node refuses the open as the kernel would.
        const int fd = ::open(QFile::encodeName(m_emu->node(dev)).constData(), O_RDWR);
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        QCOMPARE(fd, -1);
        QCOMPARE(error, EACCES);

        QCOMPARE(m_access->matchingDevices(), QStringList{m_emu->node(dev)});
        window().tryConnect(false);
    }
    QCOMPARE(messages(), QStringList{kNoDevice});
    QVERIFY(!g_connected);
    QVERIFY(!g_deviceOpen);
    QVERIFY(!usbDevice());
    QCOMPARE(m_emu->processor().frameCount(dev), 0);
}

void TestHidEmulation::linkMatchesTheSeam_data()
{
    QTest::addColumn<QString>("edit");
    // Whether a frame written goes on in a report that starts with 0x00.
    QTest::addColumn<bool>("zeroLedReport");
    QTest::newRow("an output's gain typed") << "gain" << false;
    // System items, the scene and the six slots, in frames of several reports.
    QTest::newRow("a whole-device file loaded") << "file" << true;
}

// Identification, read-back, an edit and the idle polls through the real
// layer give the processor the very frames the seam gives it, and the
// processor ends up holding the model's scene and slots.
void TestHidEmulation::linkMatchesTheSeam()
{
    QFETCH(QString, edit);
    QFETCH(bool, zeroLedReport);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Rock.ksah"));
    if (edit == "file") {
        g_currentScene.outputs[2].eq[5].gain = 700;
        g_currentScene.inputs[1].level = 33;
        for (int o = 0; o < kOutputCount; ++o)
            g_currentScene.outputs[o].delay = int16_t(10 + o);
        g_presetScenes[3].outputs[1].gain = 123;
        g_presetScenes[5].outputs[0].eq[30].freq = 250;
        QVERIFY(SceneFile().save(file, false));
        resetState();
    }
    ChooserScript files;

    // The scene, and the slots where the edit sends them.
    const auto holdsTheModel = [&](SimulatedProcessor &sim, int dev) {
        if (sceneBytes(sim.scene(dev)) != sceneBytes(g_currentScene))
            return false;
        for (int n = 1; edit == "file" && n <= kPresetCount; ++n)
            if (sceneBytes(sim.slot(n, dev)) != sceneBytes(g_presetScenes[n - 1]))
                return false;
        return true;
    };
    const auto run = [&](SimulatedProcessor &sim, int dev, QVector<Frame> *log) {
        linkWindow();
        if (edit == "gain") {
            typeInto(child<NumSpin>(*window().strip(0), "QSpin_CH_Gain"), QStringLiteral("-3"));
        } else {
            files.answer(file);
            window().on_QBtn_OptionMenu_clicked();
            QTest::mouseClick(child<NumLabel>(*window().optionMenu(), "QBtn_READ_ALL_PG_PC"), Qt::LeftButton);
        }
        TRY_VERIFY2_WITH_TIMEOUT(!writesOfType(sim.log(dev), kFrameTypeOutput).isEmpty() && settled(sim.log(dev))
                                      && holdsTheModel(sim, dev) && !QApplication::activeModalWidget(),
                                  qPrintable(sim.protocolErrors(dev).join(QStringLiteral("; "))), kWireTimeoutMs);
        *log = sim.log(dev);
        QCOMPARE(sceneBytes(sim.scene(dev)), sceneBytes(g_currentScene));
        m_window.reset();
    };

    QVector<Frame> seam;
    {
        SimulatedProcessor sim;
        setHidAccess(&sim);
        run(sim, 0, &seam);
        setHidAccess(nullptr);
    }
    QVERIFY(!QTest::currentTestFailed());
    resetState();
    SettingsStore::removeUsbPath();

    QVERIFY(start());
    const int dev = m_emu->plug();
    QVector<Frame> wire;
    run(m_emu->processor(), dev, &wire);
    QVERIFY(!QTest::currentTestFailed());

    QCOMPARE(continuesWithZero(wire), zeroLedReport);
    QCOMPARE(framesWithoutPolls(wire), framesWithoutPolls(seam));
    QVERIFY(polls(wire) >= 2);
    QCOMPARE(m_emu->processor().protocolErrors(dev), QStringList());
    QCOMPARE(m_emu->processor().badFrameCount(dev), 0);
    QCOMPARE(messages(), QStringList());
}

void TestHidEmulation::silentDeviceEndsTheExchange()
{
    QVERIFY(start());
    const int dev = m_emu->plug();
    m_emu->processor().injectFault(SimulatedProcessor::Fault::NoReply, -1, false, dev);
    window().tryConnect(false);
    QVERIFY(g_connected);
    TRY_COMPARE_WITH_TIMEOUT(messages(), QStringList{kLinkLost}, kLinkTimeoutMs);
    QVERIFY(!g_connected);
    QVERIFY(!usbDevice());
    // The identification went out once and was never answered; the node is free again.
    QCOMPARE(m_emu->processor().frameCount(dev), 1);
    QVERIFY(LinuxHidAccess().open(m_emu->node(dev)));
}

void TestHidEmulation::hotplug_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("a processor plugged while unlinked links") << "plug";
    QTest::newRow("removal of the open node unlinks") << "unplug";
    QTest::newRow("a second processor while linked is not picked") << "second";
    QTest::newRow("removal of another node changes nothing") << "other";
}

void TestHidEmulation::hotplug()
{
    QFETCH(QString, event);
    QVERIFY(start());
    window();
    SimulatedProcessor &sim = m_emu->processor();
    // The layer's own notices, from the udev monitor.
    QSignalSpy arrived(m_access.get(), &HidAccess::deviceArrived);
    QSignalSpy removed(m_access.get(), &HidAccess::deviceRemoved);
    if (event == "plug") {
        const int dev = m_emu->plug();
        TRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, kLinkTimeoutMs);
        QCOMPARE(arrived.first().first().toString(), m_emu->node(dev));
        TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window()), kLinkTimeoutMs);
        QCOMPARE(g_devicePath, m_emu->node(dev));
        QCOMPARE(messages(), QStringList());
        return;
    }
    const int first = m_emu->plug();
    const int other = event == "other" ? m_emu->plug() : -1;
    linkWindow();
    QCOMPARE(g_devicePath, m_emu->node(first));
    if (event == "unplug") {
        const QString node = m_emu->node(first);
        m_emu->unplug(first);
        TRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, kLinkTimeoutMs);
        QCOMPARE(removed.first().first().toString(), node);
        TRY_VERIFY_WITH_TIMEOUT(!g_connected, kLinkTimeoutMs);
        // The failed read or the removal notice, whichever comes first, unlinks: one notice.
        QTest::qWait(200);
        QCOMPARE(messages(), QStringList{kLinkLost});
        QVERIFY(!usbDevice());
        QVERIFY(!g_deviceOpen);
        return;
    }
    const int second = event == "second" ? m_emu->plug() : other;
    if (event == "other")
        m_emu->unplug(other);
    // The open processor goes on being polled meanwhile.
    const int before = polls(sim.log(first));
    TRY_VERIFY_WITH_TIMEOUT(polls(sim.log(first)) >= before + 5, kWireTimeoutMs);
    QVERIFY(g_connected);
    QCOMPARE(g_devicePath, m_emu->node(first));
    QCOMPARE(sim.openCount(second), 0);
    QCOMPARE(sim.frameCount(second), 0);
    QCOMPARE(messages(), QStringList());
}

void TestHidEmulation::unplugMidExchange_data()
{
    QTest::addColumn<int>("writeError"); // 0: the node hangs up under a waiting read
    QTest::addColumn<bool>("inReadBack");
    // udev's "remove" held back and the read limit far beyond the wait for the
    // unlink: only the failed read itself can end the link in time.
    QTest::addColumn<bool>("onlyTheRead");
    QTest::newRow("read: hang-up while idle") << 0 << false << false;
    QTest::newRow("read: hang-up in the read-back") << 0 << true << false;
    QTest::newRow("read: hang-up, udev's removal late") << 0 << false << true;
    QTest::newRow("write: ENODEV") << ENODEV << false << false;
    QTest::newRow("write: EIO") << EIO << false << false;
    QTest::newRow("write: EIO in the read-back") << EIO << true << false;
}

void TestHidEmulation::unplugMidExchange()
{
    QFETCH(int, writeError);
    QFETCH(bool, inReadBack);
    QFETCH(bool, onlyTheRead);
    QVERIFY(start());
    const int dev = m_emu->plug();
    SimulatedProcessor &sim = m_emu->processor();
    QSignalSpy removed(m_access.get(), &HidAccess::deviceRemoved);
    if (inReadBack) {
        // The tenth frame of the link, in the middle of the read-back.
        if (writeError)
            QTimer::singleShot(0, this, [&] {
                TRY_VERIFY_WITH_TIMEOUT(sim.frameCount(dev) >= 9, kWireTimeoutMs);
                m_emu->failNextWrite(dev, writeError);
            });
        else
            sim.unplugOnFrame(10, dev);
        window().tryConnect(false);
    } else {
        linkWindow();
        if (onlyTheRead) {
            m_emu->holdRemovals(true);
            // A read that failed, taken for a timeout, would end the link only
            // after this limit: ten times the wait for the unlink below.
            Timing::setScale(10.0 * kLinkTimeoutMs / Timing::kReadLimitMs);
        }
        if (writeError)
            m_emu->failNextWrite(dev, writeError);
        else
            sim.unplugOnFrame(1, dev);
    }
    TRY_VERIFY_WITH_TIMEOUT(!g_connected, kLinkTimeoutMs);
    if (onlyTheRead) {
        // The notice came from the read, before udev told of the removal.
        QCOMPARE(messages(), QStringList{kLinkLost});
        QCOMPARE(removed.count(), 0);
        m_emu->holdRemovals(false);
        TRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, kLinkTimeoutMs);
    }
    QTest::qWait(100);
    QCOMPARE(messages(), QStringList{kLinkLost});
    QVERIFY(!g_deviceOpen);
    QVERIFY(!usbDevice());
    QVERIFY(!window().transfer() || !window().transfer()->isRunning());
    QVERIFY(!sim.isPlugged(dev));
    QVERIFY(m_access->matchingDevices().isEmpty());
    // Unlinked, the window shows no model.
    QCOMPARE(modelLabel(window()), kApplicationName);
}

// The processor restarts after the firmware start item and comes back as
// another node on its USB port: the transfer goes on with it, never with a
// second processor plugged meanwhile.
void TestHidEmulation::firmwareRestartUnderAnotherNode()
{
    QVERIFY(start());
    SimulatedProcessor &sim = m_emu->processor();
    const int dev = m_emu->plug();
    sim.setRestartPath(QStringLiteral("/dev/hidraw7"), dev);
    FirmwareImages::load(FirmwareImages::randomImage(1000, 3), FirmwareImages::randomImage(101, 4), 31);
    g_upgradeDevicePaths = QStringList{m_emu->node(dev)};
    g_upgradeDeviceIndex = 0;
    int second = -1;
    QTimer::singleShot(0, this, [&] {
        TRY_VERIFY_WITH_TIMEOUT(window().isFirmwareLink(), 5000);
        second = m_emu->plug();
    });
    window().showUpgradeProcess();
    TRY_COMPARE_WITH_TIMEOUT(messages(), QStringList{kFirmwareDone}, 30000);
    QCOMPARE(sim.firmware().restarts, 1);
    QCOMPARE(sim.firmware(dev).checksMatched, QVector<bool>{true});
    QCOMPARE(m_emu->node(dev), QStringLiteral("/dev/hidraw7"));
    QVERIFY(second >= 0);
    QCOMPARE(sim.openCount(second), 0);
    QVERIFY(!g_connected);
}

// The program itself under the emulation: its silent connect links and reads
// the processor back, and a close ends it with exit code 0.
void TestHidEmulation::programLinksAndClosesCleanly()
{
    QVERIFY(start());
    const int dev = m_emu->plug();
    SimulatedProcessor &sim = m_emu->processor();
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    QTemporaryDir runtime; // as a login session provides one
    QVERIFY(runtime.isValid());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(SONTRIX_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted());

    const auto readBack = [&] {
        const QVector<Frame> log = sim.log(dev);
        for (int i = 0; i < log.size(); ++i)
            if (isReadBackEnd(log[i]))
                return polls(log.mid(i)) >= 2;
        return false;
    };
    TRY_VERIFY_WITH_TIMEOUT(readBack(), 60000);
    QVERIFY(sim.log(dev).first().channel == kItemIdentify);

    program.terminate(); // SIGTERM, as the session's end sends it
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Nothing on stderr but what the offscreen platform says of every fade.
    QByteArrayList said = program.readAllStandardError().split('\n');
    said.removeAll("This plugin does not support setting window opacity");
    said.removeAll("This plugin does not support propagateSizeHints()");
    said.removeAll(QByteArray());
    QCOMPARE(said, QByteArrayList());
    // It let the node go.
    TRY_VERIFY(LinuxHidAccess().open(m_emu->node(dev)) != nullptr);
}

QTEST_MAIN(TestHidEmulation)
#include "tst_hidemulation.moc"
