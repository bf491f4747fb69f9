// The USB transport against the simulated processor: finding, choosing,
// opening, closing and reopening devices, and the instance record that keeps
// two running programs off one processor.

#include "Waits.h"
#include "Constants.h"
#include "HID_UsbTool.h"
#include "HidAccess.h"
#include "Model.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// The program-wide link state of one running instance.
struct Instance {
    // The three program-wide values one running instance owns: the opened path, the shared open
    // device and the open flag, as held in g_devicePath, usbDevice() and g_deviceOpen.
    QString devicePath;
    std::shared_ptr<HidDevice> device;
    uint8_t deviceOpen = 0;

    // Copies the globals into an Instance and then clears them, so a HID_UsbTool created
    // afterwards in this process starts like another instance with no path, device or open flag.
    // The returned copy keeps a shared reference to the device, so the held processor stays open
    // while the globals no longer point at it.
    static Instance takeCurrent()
    {
        Instance i{g_devicePath, usbDevice(), g_deviceOpen.load()};
        g_devicePath.clear();
        setUsbDevice(nullptr);
        g_deviceOpen = 0;
        return i;
    }
    // Writes the saved values back into the globals; secondInstanceIsKeptOff ends with it so the
    // first instance's device is current again when cleanup drops it.
    void makeCurrent() const
    {
        g_devicePath = devicePath;
        setUsbDevice(device);
        g_deviceOpen = deviceOpen;
    }
};

// The path another instance would see as taken, read from the settings store's USB group; an empty
// string when no record exists.
QString recordedPath()
{
    return SettingsStore::value(kSettingsGroupUsb, kSettingsKeyPath).toString();
}

// Tells a missing record apart from an empty one, which recordedPath alone cannot do.
bool hasRecord()
{
    return SettingsStore::contains(kSettingsGroupUsb, kSettingsKeyPath);
}

// Records a path as a running instance holding it would, so the tool under test treats that path
// as taken.
void setRecord(const QString &path)
{
    SettingsStore::setValue(kSettingsGroupUsb, kSettingsKeyPath, path);
}

} // namespace

class TestHidUsbTool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectOpensAndRecords();
    void secondInstanceIsKeptOff_data();
    void secondInstanceIsKeptOff();
    void closeReleasesTheDevice();
    void anotherReleaseIsIgnored();
    void nothingPresentClearsTheRecordGroup();
    void isPathFree_data();
    void isPathFree();
    void unreadableStoreCountsAsFree();
    void selectDevice_data();
    void selectDevice();
    void connectFallsBackToAnotherDevice_data();
    void connectFallsBackToAnotherDevice();
    void openByPath_data();
    void openByPath();
    void reopenAfterRestart_data();
    void reopenAfterRestart();
    void registerDeviceNotifyStartsTheWatcher();
    void closeDuringATransferThreadRead();

private:
    // Deletes the previous simulator before installing the new one as the access layer, so each
    // test ends with exactly one simulator, which cleanup deletes.
    void useSimulator(SimulatedProcessor *sim);

    SimulatedProcessor *m_sim = nullptr;
    // QtTest builds this test object once, so this tool lives across all test functions; init
    // resets the globals it reads and writes.
    HID_UsbTool m_tool;
};

void TestHidUsbTool::init()
{
    // Every link global and the recorded-path group are reset before each test, so no test depends
    // on the order in which the tests run.
    initDeviceData();
    QSettings(kSettingsOrganisation, kSettingsGroupUsb).clear();
    g_devicePath.clear();
    g_foundDevicePaths.clear();
    g_upgradeDevicePaths.clear();
    g_upgradeDeviceIndex = 0;
    g_deviceOpen = 0;
    g_connected = 0;
    setUsbDevice(nullptr);
    // The default simulator offers one matching device, whose path the connect tests expect to
    // find and open.
    useSimulator(new SimulatedProcessor);
}

void TestHidUsbTool::cleanup()
{
    // The device is dropped before its access layer is removed and the simulator is deleted.
    setUsbDevice(nullptr);
    setHidAccess(nullptr);
    delete m_sim;
    m_sim = nullptr;
}

void TestHidUsbTool::useSimulator(SimulatedProcessor *sim)
{
    delete m_sim;
    m_sim = sim;
    setHidAccess(sim);
}

void TestHidUsbTool::connectOpensAndRecords()
{
    // One connect enumerates, opens and holds the device, sets the open flag and writes the path
    // record, all checked below.
    QVERIFY(m_tool.connect());
    QCOMPARE(g_devicePath, m_sim->path());
    QCOMPARE(g_foundDevicePaths, QStringList{m_sim->path()});
    QCOMPARE(g_deviceOpen.load(), uint8_t(1));
    QVERIFY(usbDevice() && usbDevice()->isOpen());
    QVERIFY(m_sim->isHeld());
    QCOMPARE(recordedPath(), m_sim->path());
}

void TestHidUsbTool::secondInstanceIsKeptOff_data()
{
    QTest::addColumn<bool>("recordRemoved");
    QTest::newRow("by the record") << false;
    // The second instance's main window removes the record when it starts.
    QTest::newRow("by the exclusive open") << true;
}

void TestHidUsbTool::secondInstanceIsKeptOff()
{
    QFETCH(bool, recordRemoved);
    QVERIFY(m_tool.connect());
    const Instance first = Instance::takeCurrent();

    // With the record gone, only the simulator's exclusive hold on the device can still refuse the
    // second connect.
    if (recordRemoved)
        HID_UsbTool::removePathRecord();
    HID_UsbTool second;
    QVERIFY(!second.connect());
    QVERIFY(g_devicePath.isEmpty());
    QVERIFY(!usbDevice());
    QCOMPARE(g_deviceOpen.load(), uint8_t(0));
    // The first instance still holds the processor and talks to it.
    QVERIFY(first.device->isOpen());
    // The second instance never got an open of its own: the count is still the first instance's
    // single open.
    QCOMPARE(m_sim->openCount(), 1);
    uint8_t report[kReportSize] = {};
    QVERIFY(first.device->write(report));
    first.makeCurrent();
}

void TestHidUsbTool::closeReleasesTheDevice()
{
    QVERIFY(m_tool.connect());
    // The link flag and both report buffers are set to non-zero values so the checks below show
    // that close clears each of them.
    g_connected = 1;
    std::memset(g_inputReport, 0xff, sizeof g_inputReport);
    std::memset(g_outputReport, 0xff, sizeof g_outputReport);
    const std::shared_ptr<HidDevice> held = usbDevice();

    m_tool.close();
    QVERIFY(!hasRecord());
    QVERIFY(!usbDevice());
    QVERIFY(!held->isOpen());
    QVERIFY(!m_sim->isHeld());
    QCOMPARE(g_deviceOpen.load(), uint8_t(0));
    QCOMPARE(g_connected.load(), uint8_t(0));
    // Both reports must be all zero bytes over kReportSize after close, whatever they held before.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(g_inputReport), kReportSize), QByteArray(kReportSize, '\0'));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(g_outputReport), kReportSize), QByteArray(kReportSize, '\0'));

    // Another instance takes it now.
    Instance::takeCurrent();
    HID_UsbTool other;
    QVERIFY(other.connect());
    QCOMPARE(m_sim->openCount(), 2);
    // A second close finds nothing to close and changes nothing.
    other.close();
    other.close();
    QVERIFY(!hasRecord());
}

void TestHidUsbTool::anotherReleaseIsIgnored()
{
    // Device 0 reports release 0x0201, so neither enumeration nor connect takes it, and it is
    // never held.
    useSimulator(new SimulatedProcessor({SimulatedProcessor::deviceInfo(0, 0x0201)}));
    QVERIFY(!m_tool.findDevices());
    QVERIFY(!m_tool.connect());
    QVERIFY(!m_sim->isHeld());

    // A matching device added beside it is the only path found and the one opened, while device 0
    // stays free.
    const int good = m_sim->addDevice(SimulatedProcessor::deviceInfo(1));
    QVERIFY(m_tool.findDevices());
    QCOMPARE(g_foundDevicePaths, QStringList{m_sim->path(good)});
    QVERIFY(m_tool.connect());
    QCOMPARE(g_devicePath, m_sim->path(good));
    QVERIFY(!m_sim->isHeld(0));
}

void TestHidUsbTool::nothingPresentClearsTheRecordGroup()
{
    // A stale record, an unrelated key, a stale found-list and a set open flag: a failed
    // enumeration must clear all of them.
    setRecord(QStringLiteral("/sim/stale"));
    SettingsStore::setValue(kSettingsGroupUsb, QStringLiteral("Other"), 1);
    g_foundDevicePaths = QStringList{QStringLiteral("/sim/stale")};
    g_deviceOpen = 1;
    m_sim->unplug();

    QVERIFY(!m_tool.findDevices());
    QVERIFY(g_foundDevicePaths.isEmpty());
    QCOMPARE(g_deviceOpen.load(), uint8_t(0));
    QSettings group(kSettingsOrganisation, kSettingsGroupUsb);
    // Only the group's name key and its value survive; the path record and the unrelated key are
    // both removed.
    QCOMPARE(group.allKeys(), QStringList{kSettingsKeyName});
    QCOMPARE(group.value(kSettingsKeyName).toString(), QStringLiteral("Sontrix"));
}

void TestHidUsbTool::isPathFree_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("free");
    // A path counts as free unless the record names exactly that path.
    QTest::newRow("no record") << QString() << true;
    QTest::newRow("another path recorded") << QStringLiteral("/sim/hidraw7") << true;
    QTest::newRow("this path recorded") << QStringLiteral("/sim/hidraw0") << false;
}

void TestHidUsbTool::isPathFree()
{
    QFETCH(QString, record);
    QFETCH(bool, free);
    if (!record.isNull())
        setRecord(record);
    QCOMPARE(m_tool.isPathFree(QStringLiteral("/sim/hidraw0")), free);
}

void TestHidUsbTool::unreadableStoreCountsAsFree()
{
    // A folder where the store's file belongs makes every access fail.
    const QString file = QSettings(kSettingsOrganisation, kSettingsGroupUsb).fileName();
    QFile::remove(file);
    QVERIFY(QDir().mkpath(file));
    // An unreadable store holds no record, so the path counts as free and the connect goes ahead.
    QVERIFY(m_tool.isPathFree(m_sim->path()));
    QVERIFY(m_tool.connect()); // and opening records nothing
    // The connect did not replace the folder with a settings file, which would have happened had
    // it written a record.
    QVERIFY(QFileInfo(file).isDir());
    QVERIFY(QDir().rmdir(file));
}

void TestHidUsbTool::selectDevice_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<QString>("kept");   // g_devicePath before
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("path");   // g_devicePath after
    QTest::addColumn<bool>("enumerated");

    // Example, "kept path taken": two devices, d0 kept and also recorded, so selectDevice
    // enumerates, skips d0 and chooses d1. In "no device, old path" the enumeration runs but finds
    // nothing, and the old path d1 is left as it was.
    const QString d0 = QStringLiteral("/sim/hidraw0"), d1 = QStringLiteral("/sim/hidraw1");
    QTest::newRow("free path kept") << 1 << d1 << QString() << true << d1 << false;
    QTest::newRow("first device") << 2 << QString() << QString() << true << d0 << true;
    QTest::newRow("first free device") << 2 << QString() << d0 << true << d1 << true;
    QTest::newRow("kept path taken") << 2 << d0 << d0 << true << d1 << true;
    QTest::newRow("only device taken") << 1 << d0 << d0 << false << QString() << true;
    QTest::newRow("no device") << 0 << QString() << QString() << false << QString() << true;
    QTest::newRow("no device, old path") << 0 << d1 << d1 << false << d1 << true;
}

void TestHidUsbTool::selectDevice()
{
    QFETCH(int, devices);
    QFETCH(QString, kept);
    QFETCH(QString, record);
    QFETCH(bool, result);
    QFETCH(QString, path);
    QFETCH(bool, enumerated);
    QList<SimulatedProcessor::DeviceInfo> infos;
    for (int i = 0; i < devices; ++i)
        infos.append(SimulatedProcessor::deviceInfo(i));
    useSimulator(new SimulatedProcessor(infos));
    g_devicePath = kept;
    if (!record.isNull())
        setRecord(record);
    // selectDevice replaces this list only when it enumerates, so comparing against it shows
    // whether an enumeration happened; "free path kept" keeps d1 without one.
    const QStringList sentinel{QStringLiteral("untouched")};
    g_foundDevicePaths = sentinel;

    QCOMPARE(m_tool.selectDevice(), result);
    QCOMPARE(g_devicePath, path);
    QCOMPARE(g_foundDevicePaths != sentinel, enumerated);
    // Choosing a device only sets the path; it opens nothing.
    QVERIFY(!usbDevice()); // choosing opens nothing
}

void TestHidUsbTool::connectFallsBackToAnotherDevice_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("firstBusy");
    QTest::addColumn<QString>("opened");
    QTest::newRow("first busy") << QString() << true << QStringLiteral("/sim/hidraw1");
    QTest::newRow("kept path busy") << QStringLiteral("/sim/hidraw0") << true << QStringLiteral("/sim/hidraw1");
    // A kept path that has gone since: the devices present now are looked for.
    QTest::newRow("kept path gone") << QStringLiteral("/sim/hidraw5") << false << QStringLiteral("/sim/hidraw0");
}

void TestHidUsbTool::connectFallsBackToAnotherDevice()
{
    QFETCH(QString, kept);
    QFETCH(bool, firstBusy);
    QFETCH(QString, opened);
    useSimulator(new SimulatedProcessor({SimulatedProcessor::deviceInfo(0), SimulatedProcessor::deviceInfo(1)}));
    // Busy marks device 0 as refusing the open, so connect has to go on to another device.
    m_sim->setBusy(firstBusy, 0);
    g_devicePath = kept;
    // An empty found-list makes connect enumerate on its own instead of relying on an earlier
    // result.
    g_foundDevicePaths.clear(); // the last enumeration found nothing

    QVERIFY(m_tool.connect());
    QCOMPARE(g_devicePath, opened);
    QCOMPARE(recordedPath(), opened);

    // Every device busy: nothing opens, the path is emptied.
    m_tool.close();
    m_sim->setBusy(true, 0);
    m_sim->setBusy(true, 1);
    QVERIFY(!m_tool.connect());
    QVERIFY(g_devicePath.isEmpty());
    // When every open fails, the path is cleared and no record is written.
    QVERIFY(!hasRecord());
}

void TestHidUsbTool::openByPath_data()
{
    QTest::addColumn<QString>("arrived");
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("path"); // g_devicePath after

    const QString d0 = QStringLiteral("/sim/hidraw0"), other = QStringLiteral("/sim/hidraw1");
    const QString before = QStringLiteral("/sim/before");
    // When the arrival is refused before any open is attempted, the earlier path stays; the busy
    // row takes d0 as the path but still opens nothing.
    QTest::newRow("free matching device") << d0 << QString() << false << true << d0;
    QTest::newRow("held by another instance") << d0 << d0 << false << false << before;
    QTest::newRow("another release") << other << QString() << false << false << before;
    QTest::newRow("not a device") << QStringLiteral("/dev/input/event3") << QString() << false << false << before;
    QTest::newRow("busy") << d0 << QString() << true << false << d0;
}

void TestHidUsbTool::openByPath()
{
    QFETCH(QString, arrived);
    QFETCH(QString, record);
    QFETCH(bool, busy);
    QFETCH(bool, opened);
    QFETCH(QString, path);
    // Added as index 1 with release 0x0100, this is the "another release" node, /sim/hidraw1,
    // beside the default matching device.
    m_sim->addDevice(SimulatedProcessor::deviceInfo(1, 0x0100));
    m_sim->setBusy(busy);
    if (!record.isNull())
        setRecord(record);
    g_devicePath = QStringLiteral("/sim/before");
    // The input report is filled with 0xff so a successful open can be seen to zero it.
    std::memset(g_inputReport, 0xff, sizeof g_inputReport);

    QCOMPARE(m_tool.openByPath(arrived), opened);
    QCOMPARE(g_devicePath, path);
    QCOMPARE(bool(usbDevice()), opened);
    QCOMPARE(g_deviceOpen.load(), uint8_t(opened));
    if (opened) {
        QCOMPARE(recordedPath(), arrived);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(g_inputReport), kReportSize), QByteArray(kReportSize, '\0'));
    }
}

void TestHidUsbTool::reopenAfterRestart_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("index");     // g_upgradeDeviceIndex
    QTest::addColumn<QString>("backAs"); // the node it comes back under; empty: not back
    QTest::addColumn<bool>("portKnown"); // the access layer can tell the USB port
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("path");

    const QString d0 = QStringLiteral("/sim/hidraw0"), d1 = QStringLiteral("/sim/hidraw1");
    const QString moved = QStringLiteral("/sim/hidraw4");
    // A device that moved to another node is found again by its USB port; without port information
    // a moved node is accepted only when it is the only matching device.
    QTest::newRow("same node") << 1 << 0 << d0 << true << true << d0;
    QTest::newRow("another node, same port") << 1 << 0 << moved << true << true << moved;
    QTest::newRow("the chosen one of two") << 2 << 1 << d1 << true << true << d1;
    QTest::newRow("the chosen one of two, moved") << 2 << 1 << moved << true << true << moved;
    QTest::newRow("not back") << 1 << 0 << QString() << true << false << QString();
    // The other processor never gets the rest of the image.
    QTest::newRow("only the other one there") << 2 << 1 << QString() << true << false << QString();
    QTest::newRow("index past the list") << 1 << 1 << d0 << true << false << QString();
    QTest::newRow("negative index") << 1 << -1 << d0 << true << false << QString();
    QTest::newRow("port unknown, same node") << 1 << 0 << d0 << false << true << d0;
    QTest::newRow("port unknown, the only one, moved") << 1 << 0 << moved << false << true << moved;
    QTest::newRow("port unknown, the chosen one of two") << 2 << 1 << d1 << false << true << d1;
    QTest::newRow("port unknown, moved beside another") << 2 << 1 << moved << false << false << QString();
    QTest::newRow("port unknown, only the other one there") << 2 << 1 << QString() << false << false << QString();
}

void TestHidUsbTool::reopenAfterRestart()
{
    QFETCH(int, devices);
    QFETCH(int, index);
    QFETCH(QString, backAs);
    QFETCH(bool, portKnown);
    QFETCH(bool, opened);
    QFETCH(QString, path);
    QList<SimulatedProcessor::DeviceInfo> infos;
    for (int i = 0; i < devices; ++i) {
        infos.append(SimulatedProcessor::deviceInfo(i));
        // Clearing each port makes the access layer unable to tell which USB port a node sits on.
        if (!portKnown)
            infos.last().port.clear();
    }
    useSimulator(new SimulatedProcessor(infos));

    // The firmware link opens the device the user chose.
    QVERIFY(m_tool.findDevices());
    g_upgradeDevicePaths = g_foundDevicePaths;
    g_upgradeDeviceIndex = index;
    // The chosen device is clamped into range, so an index of -1 or past the list still opens a
    // real device, and reopen must refuse it from the bad index alone. For example, with one
    // device and index 1, chosen is 0.
    const int chosen = qBound(0, index, devices - 1);
    g_devicePath = m_sim->path(chosen);
    QVERIFY(m_tool.openDevice());
    const std::shared_ptr<HidDevice> before = usbDevice();

    // The processor restarts: it leaves the bus and, maybe, comes back.
    m_sim->unplug(chosen);
    if (!backAs.isEmpty())
        m_sim->replug(chosen, backAs);
    if (devices == 2 && backAs.isEmpty())
        m_sim->unplug(chosen); // only the other device is there

    // The new node appears in place of the closed one, so reopen must close the old handle and
    // open a new one.
    QCOMPARE(m_tool.reopen(), opened);
    // The old handle is closed whether or not the reopen succeeds.
    QVERIFY(!before->isOpen());
    if (opened) {
        QCOMPARE(g_devicePath, path);
        QVERIFY(usbDevice() && usbDevice() != before && usbDevice()->isOpen());
        QCOMPARE(g_deviceOpen.load(), uint8_t(1));
        QCOMPARE(recordedPath(), path);
    } else {
        QVERIFY(!usbDevice());
        QCOMPARE(g_deviceOpen.load(), uint8_t(0));
        // A failed reopen leaves no record, so the path is not held against other instances.
        QVERIFY(!hasRecord());
    }
}

void TestHidUsbTool::registerDeviceNotifyStartsTheWatcher()
{
    QSignalSpy arrived(m_sim, &HidAccess::deviceArrived);
    QSignalSpy removed(m_sim, &HidAccess::deviceRemoved);
    // Monitoring starts only once registerDeviceNotify is called.
    QVERIFY(!m_sim->isMonitoring());
    m_tool.registerDeviceNotify();
    QVERIFY(m_sim->isMonitoring());
    m_sim->unplug();
    m_sim->plug();
    // The counts are checked without waiting, so the simulator emits each notice while unplug and
    // plug run.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toString(), m_sim->path());
    // What the main window does with an arrival while unlinked.
    QVERIFY(m_tool.openByPath(arrived.at(0).at(0).toString()));
}

void TestHidUsbTool::closeDuringATransferThreadRead()
{
    // The transfer thread takes the open device and waits for a reply that
    // never comes; the GUI thread closes meanwhile.
    QVERIFY(m_tool.connect());
    // With this fault the simulator takes writes but never replies to them.
    m_sim->injectFault(SimulatedProcessor::Fault::NoReply, -1);
    std::atomic<bool> started{false};
    std::atomic<int> result{-1};
    std::thread transfer([&] {
        const std::shared_ptr<HidDevice> dev = usbDevice();
        uint8_t report[kReportSize] = {};
        const QByteArray status = QByteArray::fromHex("787878eea2010009030000000800" "0000000000000000" "a1aa");
        // The frame starts at byte 1 of the report; byte 0 is left at zero.
        std::memcpy(report + 1, status.constData(), size_t(status.size()));
        dev->write(report);
        started = true;
        // The read limit of 20000 ms lies far beyond the test's waits, so only the close on the
        // GUI thread can end this read in time.
        result = int(dev->read(report, 20000));
    });
    TRY_VERIFY(started.load());
    // The flag is raised just before the read starts, so this short wait gives the thread time to
    // be inside the read before close runs.
    QTest::qWait(20);
    m_tool.close();
    transfer.join();
    // The interrupted read reports an error rather than a timeout or data.
    QCOMPARE(result.load(), int(HidDevice::ReadResult::Error));
    // Only the single status frame reached the simulator, and the device is released once the
    // thread has let go of it.
    QCOMPARE(m_sim->frameCount(), 1);
    QVERIFY(!m_sim->isHeld());
}

// No widgets are used here, so a GUI-less application object is enough for the signals and the
// settings store.
QTEST_GUILESS_MAIN(TestHidUsbTool)
#include "tst_hidusbtool.moc"
