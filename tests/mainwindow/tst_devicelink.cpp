// The main window's device link against the simulated processor: connect on
// command and silently, unlink with its notices, plug and unplug, the removal
// rules during a firmware link, the firmware link slots, stale signals of an
// ended link, the connection types of the wiring, the read-back after a
// factory reset and the requests a link leaves unserved.

#include "Waits.h"
#include "KeptWindow.h"
#include "WindowTestKit.h"

#include "CH_Map_Button.h"
#include "CH_OutRoute.h"
#include "Constants.h"
#include "DataCommunication.h"
#include "FirmwareImages.h"
#include "FirmwareState.h"
#include "FrameFields.h"
#include "HLP_Dlg.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "NumLabel.h"
#include "NumSpin.h"
#include "OptionMenuDlg.h"
#include "OutEQControls.h"
#include "QueuedSignalSpy.h"
#include "ReadBackFrames.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "myPushButton.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

using WindowTestKit::child;
using WindowTestKit::kLinkTimeoutMs;
using WindowTestKit::linkedAndRead;
using WindowTestKit::modelLabel;
using WindowTestKit::settled;

namespace {

// A notice as the window shows it: its text, kind, the single-button layout
// and its auto-close time.
QString notice(const char *text, int kind, int buttons, int autoCloseMs)
{
    return QStringLiteral("%1 | kind %2 | buttons %3 | close %4")
        .arg(QString::fromUtf8(text))
        .arg(kind)
        .arg(buttons)
        .arg(autoCloseMs);
}

const QString kLinkLost = notice("USB连接已断开！", 6, 0, 2200);
const QString kNoDevice = notice("未找到设备！", 1, 0, 2000);
const QString kFirmwareFailed = notice("固件更新失败", 4, 0, 0);
const QString kFirmwareDone = notice("固件更新完成！", 5, 0, 0);

bool isIdentificationRead(const SimulatedProcessor::Frame &f)
{
    return f.operation == kOpRead && f.type == kFrameTypeSystem && f.channel == kItemIdentify;
}

// A frame as "W(type,ch,id,group)" or "R(...)", the whole-record id as w.
QString frameText(const SimulatedProcessor::Frame &f)
{
    const QString id = f.dataId == kWholeRecordId ? QStringLiteral("w") : QString::number(f.dataId);
    return QStringLiteral("%1(%2,%3,%4,%5)")
        .arg(f.operation == kOpRead ? QLatin1Char('R') : QLatin1Char('W'))
        .arg(f.type)
        .arg(f.channel)
        .arg(id)
        .arg(f.group);
}

// Every frame but the status polls, from `from` on.
QStringList framesSince(const QVector<SimulatedProcessor::Frame> &log, int from = 0)
{
    QStringList out;
    for (int i = from; i < log.size(); ++i)
        if (!WindowTestKit::isStatusRead(log[i]))
            out.append(frameText(log[i]));
    return out;
}

bool sameChannels(const SceneBlock &a, const SceneBlock &b)
{
    return std::memcmp(a.inputs, b.inputs, sizeof a.inputs) == 0
        && std::memcmp(a.outputs, b.outputs, sizeof a.outputs) == 0;
}

// Raises request flags as the windows do.
using RaiseRequest = void (*)();

} // namespace

Q_DECLARE_METATYPE(RaiseRequest)

class TestDeviceLink : public QObject, private WindowTestKit::KeptWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void connectWithoutDevice();
    void connectAndUnlinkByButton();
    void sixOutputModel();
    void unknownModelEndsLink_data();
    void unknownModelEndsLink();
    void unplugAndReplug();
    void removal_data();
    void removal();
    void secondLinkLostDuringNotice();
    void lateSignalsOfEndedLink();
    void statusFromProcessor();
    void arrivals();
    void firmwareLinkOpensLater();
    void firmwareLinkRefusals();
    void reopenWithoutFirmwareDoesNothing();
    void reopenAfterRestart_data();
    void reopenAfterRestart();
    void firmwareLinkEnds_data();
    void firmwareLinkEnds();
    void firmwareUpgrade();
    void connectionTypes();
    void closeWhileLinked_data();
    void closeWhileLinked();
    void factoryResetShowsProcessorDefaults_data();
    void factoryResetShowsProcessorDefaults();
    void requestsEndWithTheirLink_data();
    void requestsEndWithTheirLink();

private:
    myPushButton *linkButton() { return child<myPushButton>(window(), "QBtn_LinkUSB"); }
    // What the window shows of output 0: a band gain, its high-pass, its role.
    int shownBandGain(int band) { return child<NumSpin>(*window().bandEditor(band), "QSpin_EQDB")->value(); }
    int shownHighPass() { return child<NumSpin>(*window().crossoverPanel(), "QSP_Hi_Freq")->value(); }
    QString shownRole(int output) { return window().strip(output)->roleButton()->text(); }
    void firmwareLink();
    QString lastMessage() const;
    void windowGone() override;
};

void TestDeviceLink::initTestCase()
{
    loadSkin(g_skinIndex);
}

// Most functions follow a link from nothing; the rows of these two share
// their window.
void TestDeviceLink::init()
{
    const QByteArray function = QTest::currentTestFunction();
    if (function == "requestsEndWithTheirLink")
        startRow(Start::Linked, false);
    else if (function == "firmwareLinkEnds")
        startRow(Start::Unlinked, false);
    else
        freshRow(Start::Unlinked, false);
    QVERIFY(m_sim->isMonitoring());
}

void TestDeviceLink::cleanup()
{
    endRow();
    Timing::setScale(1.0);
}

void TestDeviceLink::cleanupTestCase()
{
    dropWindow();
}

// The window took its link with it.
void TestDeviceLink::windowGone()
{
    QVERIFY(!usbDevice());
    QVERIFY(!g_connected);
}

// The firmware dialog's part done by hand: the device chosen, then the link.
void TestDeviceLink::firmwareLink()
{
    g_upgradeDevicePaths = QStringList{m_sim->path()};
    g_upgradeDeviceIndex = 0;
    window().OpenUpdateHex_Usb_Connect();
    QVERIFY(window().isFirmwareLink());
}

QString TestDeviceLink::lastMessage() const
{
    if (m_messages->count() == 0)
        return QString();
    const MessageRecorder::Call &c = m_messages->last();
    return notice(c.text.toUtf8().constData(), c.kind, c.buttons, c.autoCloseMs);
}

void TestDeviceLink::connectWithoutDevice()
{
    m_sim->unplug();
    window().SLOT_AutoConnectUSB();
    QCOMPARE(m_messages->count(), 0);

    linkButton()->click();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(lastMessage(), kNoDevice);
    QVERIFY(!linkButton()->state());
    QVERIFY(!g_connected);
    QVERIFY(!window().transfer());
}

void TestDeviceLink::connectAndUnlinkByButton()
{
    linkButton()->click();
    QVERIFY(g_connected);
    QVERIFY(linkButton()->state());
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window()), kLinkTimeoutMs);
    QCOMPARE(modelLabel(window()), QStringLiteral("SolentA"));
    QCOMPARE(child<QLabel>(window(), "QLabel_CurEffName")->text(), QString::fromUtf8("当前音效：自定义"));
    QCOMPARE(m_messages->count(), 0);
    QVERIFY(isIdentificationRead(m_sim->log().first()));
    QCOMPARE(SettingsStore::usbPath(), m_sim->path());

    linkButton()->click();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(lastMessage(), kLinkLost);
    QVERIFY(!g_connected);
    QVERIFY(!g_deviceOpen);
    QVERIFY(!usbDevice());
    QVERIFY(!m_sim->isHeld());
    QVERIFY(!linkButton()->state());
    QVERIFY(!window().transfer());
    QCOMPARE(modelLabel(window()), QStringLiteral("Sontrix"));
    QVERIFY(child<QLabel>(window(), "QLabel_CurEffName")->text().isEmpty());
    QVERIFY(!SettingsStore::contains(kSettingsGroupUsb, kSettingsKeyPath));
}

void TestDeviceLink::sixOutputModel()
{
    m_sim->setIdText(kDeviceTagSix.toLatin1());
    linkWindow();
    QCOMPARE(modelLabel(window()), QStringLiteral("SolentB"));
    QCOMPARE(int(g_modelIsTarvos), 0);
    QCOMPARE(child<QComboBox>(window(), "QCom_InputSource")->count(), 2);
    QCOMPARE(g_deviceIdText, kDeviceTagSix);
}

void TestDeviceLink::unknownModelEndsLink_data()
{
    QTest::addColumn<bool>("acknowledged");
    QTest::newRow("unknown identification text") << false;
    // Acknowledged without an identification: the same failed link, not one
    // left connected and silent.
    QTest::newRow("Q without data") << true;
}

void TestDeviceLink::unknownModelEndsLink()
{
    QFETCH(bool, acknowledged);
    if (acknowledged)
        m_sim->setItemReply(kItemIdentify, QByteArray());
    else
        m_sim->setIdText("ABCD-XY1.00");
    window().tryConnect(false);
    TRY_VERIFY_WITH_TIMEOUT(!g_connected, kLinkTimeoutMs);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(lastMessage(), kLinkLost);
    QCOMPARE(modelLabel(window()), QStringLiteral("Sontrix"));
    QVERIFY(!m_sim->isHeld());
}

void TestDeviceLink::unplugAndReplug()
{
    linkWindow();
    m_sim->unplug();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(lastMessage(), kLinkLost);
    QVERIFY(!g_connected);
    QCOMPARE(modelLabel(window()), QStringLiteral("Sontrix"));
    QVERIFY(child<QLabel>(window(), "QLabel_CurEffName")->text().isEmpty());
    // The failed I/O of the ended link adds no second notice.
    QTest::qWait(300);
    QCOMPARE(m_messages->count(), 1);

    m_sim->clearLog();
    m_sim->plug();
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window()), kLinkTimeoutMs);
    QVERIFY(isIdentificationRead(m_sim->log().first()));
    QCOMPARE(m_messages->count(), 1);
}

void TestDeviceLink::removal_data()
{
    QTest::addColumn<QString>("path"); // "*" the open path, "^" it in upper case
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("deviceOpen");
    QTest::addColumn<QString>("message");

    QTest::newRow("other path") << "/sim/hidraw9" << false << 0 << true << true << QString();
    QTest::newRow("same path, other case") << "^" << false << 0 << false << false << kLinkLost;
    QTest::newRow("firmware start command") << "*" << true << kItemFirmwareStart << true << false << QString();
    QTest::newRow("wake-up burst") << "*" << true << kWakeupCommand << true << true << QString();
    QTest::newRow("firmware data") << "*" << true << kItemDspData << false << false << kFirmwareFailed;
    QTest::newRow("start command left over") << "*" << false << kItemFirmwareStart << false << false << kLinkLost;
}

void TestDeviceLink::removal()
{
    QFETCH(QString, path);
    QFETCH(bool, firmware);
    QFETCH(int, command);
    QFETCH(bool, linked);
    QFETCH(bool, deviceOpen);
    QFETCH(QString, message);

    if (firmware)
        firmwareLink();
    else
        linkWindow();
    g_upgradeCommand = command;
    const QString open = m_sim->path();
    const QString removed = path == QLatin1String("*") ? open : path == QLatin1String("^") ? open.toUpper() : path;

    emit m_sim->deviceRemoved(removed);
    QCOMPARE(bool(g_connected), linked);
    QCOMPARE(bool(g_deviceOpen), deviceOpen);
    QCOMPARE(window().transfer() != nullptr, linked);
    if (message.isEmpty()) {
        QCOMPARE(m_messages->count(), 0);
    } else {
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(lastMessage(), message);
        QVERIFY(g_devicePath.isEmpty());
        QVERIFY(!g_upgradeMode);
        QVERIFY(!g_upgradeRunning);
    }
}

void TestDeviceLink::secondLinkLostDuringNotice()
{
    linkWindow();
    QPointer<DataCommunication> dc = window().transfer();
    int shown = 0;
    const MessageHandler previous = setMessageHandler([&](const QString &, int, int, int) {
        ++shown;
        // While the notice is up: the link's own loss signal and another unplug notice.
        if (dc)
            emit dc->USB_Closed();
        emit m_sim->deviceRemoved(m_sim->path());
        window().SLOT_USB_UnLink(true);
        QCoreApplication::processEvents();
        return 0;
    });
    m_sim->unplug();
    setMessageHandler(previous);
    QCOMPARE(shown, 1);
    QVERIFY(!g_connected);
}

void TestDeviceLink::lateSignalsOfEndedLink()
{
    linkWindow();
    QPointer<DataCommunication> old = window().transfer();
    linkButton()->click(); // unlink
    linkButton()->click(); // a new link
    QVERIFY(g_connected);
    QVERIFY(old);
    QVERIFY(window().transfer() != old);
    QCOMPARE(m_messages->count(), 1);

    // Still queued from the ended link: none of them reaches the new one.
    emit old->USB_Closed();
    emit old->reDataOver();
    QVERIFY(g_connected);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(modelLabel(window()), QStringLiteral("Sontrix"));
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window()), kLinkTimeoutMs);
    QCOMPARE(m_messages->count(), 1);
}

void TestDeviceLink::statusFromProcessor()
{
    linkWindow();
    // Bluetooth, and new master volumes: the next status poll brings them.
    m_sim->setItem(2, QByteArray::fromHex("0200283c3d3e3f40"));
    TRY_COMPARE_WITH_TIMEOUT(int(g_inputSource), 2, kLinkTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(int(*masterVolumeOf(0)), 0x28, kLinkTimeoutMs);
    QCOMPARE(child<QComboBox>(window(), "QCom_InputSource")->currentIndex(), 1);
    QCOMPARE(int(*masterVolumeOf(5)), 0x40);
    QCOMPARE(m_messages->count(), 0);
}

void TestDeviceLink::arrivals()
{
    m_sim->unplug();
    // Another product's release number: announced, not taken.
    const int other = m_sim->addDevice(SimulatedProcessor::deviceInfo(1, 0x0300));
    QVERIFY(!g_connected);
    QCOMPARE(m_sim->openCount(other), 0);

    m_sim->plug();
    QVERIFY(g_connected);
    QCOMPARE(g_devicePath, m_sim->path());
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window()), kLinkTimeoutMs);

    // A second processor while linked: left alone.
    const int second = m_sim->addDevice(SimulatedProcessor::deviceInfo(2));
    QCOMPARE(m_sim->openCount(second), 0);
    QCOMPARE(g_devicePath, m_sim->path());
    QCOMPARE(m_messages->count(), 0);
}

void TestDeviceLink::firmwareLinkOpensLater()
{
    g_upgradeDevicePaths = QStringList{m_sim->path()};
    g_upgradeDeviceIndex = 0;
    QElapsedTimer clock;
    clock.start();
    window().showUpgradeProcess();
    QVERIFY(!g_connected);
    TRY_VERIFY_WITH_TIMEOUT(g_connected, 5000);
    QVERIFY(clock.elapsed() >= 1000);
    QVERIFY(window().isFirmwareLink());
    QVERIFY(g_upgradeMode);
    QVERIFY(g_upgradeRunning);
    QVERIFY(g_deviceOpen);
    // No identification and no read-back on a firmware link; the button stays off.
    QTest::qWait(100);
    for (const SimulatedProcessor::Frame &f : m_sim->log())
        QVERIFY(!isIdentificationRead(f));
    QVERIFY(!linkButton()->state());
    QCOMPARE(modelLabel(window()), QStringLiteral("Sontrix"));

    // Arrivals are not taken while the upgrade runs.
    const int second = m_sim->addDevice(SimulatedProcessor::deviceInfo(1));
    QCOMPARE(m_sim->openCount(second), 0);
}

void TestDeviceLink::firmwareLinkRefusals()
{
    // Held by another instance of the program: nothing happens, nothing is said.
    g_upgradeDevicePaths = QStringList{m_sim->path()};
    g_upgradeDeviceIndex = 0;
    SettingsStore::setUsbPath(m_sim->path());
    window().OpenUpdateHex_Usb_Connect();
    QVERIFY(!g_connected);
    SettingsStore::removeUsbPath();

    // Busy, or a chosen index the list does not have.
    m_sim->setBusy(true);
    window().OpenUpdateHex_Usb_Connect();
    QVERIFY(!g_connected);
    m_sim->setBusy(false);
    for (int index : {-1, 1}) {
        g_upgradeDeviceIndex = index;
        window().OpenUpdateHex_Usb_Connect();
        QVERIFY(!g_connected);
    }
    QVERIFY(!g_upgradeMode);
    QVERIFY(!g_upgradeRunning);
    QCOMPARE(m_messages->count(), 0);
}

void TestDeviceLink::reopenWithoutFirmwareDoesNothing()
{
    window().SLOT_UpData_ReOpenUSB();
    QVERIFY(!g_connected);
    QCOMPARE(m_sim->openCount(), 0);

    linkWindow();
    const std::shared_ptr<HidDevice> device = usbDevice();
    window().SLOT_UpData_ReOpenUSB();
    QVERIFY(g_connected);
    QCOMPARE(usbDevice(), device);
    QCOMPARE(m_sim->openCount(), 1);
    QCOMPARE(m_messages->count(), 0);
}

void TestDeviceLink::reopenAfterRestart_data()
{
    QTest::addColumn<bool>("comesBack");
    QTest::newRow("processor back") << true;
    QTest::newRow("processor gone") << false;
}

// The restart after the firmware start command, with the transfer thread's
// blocking request to reopen the device.
void TestDeviceLink::reopenAfterRestart()
{
    QFETCH(bool, comesBack);
    firmwareLink();
    g_upgradeCommand = kItemFirmwareStart;
    m_sim->unplug();
    QVERIFY(g_connected);
    QVERIFY(!g_deviceOpen);
    if (comesBack)
        m_sim->plug();
    QVERIFY(!m_sim->isHeld());

    QPointer<DataCommunication> dc = window().transfer();
    std::atomic<bool> answered{false};
    std::thread requester([&] {
        emit dc->ReOpenUSB();
        answered = true;
    });
    TRY_VERIFY_WITH_TIMEOUT(answered, 5000);
    requester.join();

    if (comesBack) {
        QVERIFY(g_connected);
        QVERIFY(g_deviceOpen);
        QVERIFY(m_sim->isHeld());
        QCOMPARE(m_messages->count(), 0);
    } else {
        QVERIFY(!g_connected);
        QVERIFY(!g_upgradeMode);
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(lastMessage(), kFirmwareFailed);
        // The stopped thread ends once released.
        TRY_VERIFY_WITH_TIMEOUT(!dc || dc->isFinished(), 5000);
    }
}

void TestDeviceLink::firmwareLinkEnds_data()
{
    QTest::addColumn<bool>("completed"); // else the link is lost
    QTest::addColumn<QString>("message");
    QTest::newRow("completed") << true << kFirmwareDone;
    QTest::newRow("link lost") << false << kFirmwareFailed;
}

// Either way one silent unlink with one notice, the firmware flags down.
void TestDeviceLink::firmwareLinkEnds()
{
    QFETCH(bool, completed);
    QFETCH(QString, message);
    firmwareLink();
    if (completed)
        emit window().transfer()->closeUpDateHex();
    else
        emit window().transfer()->USB_Closed();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(lastMessage(), message);
    QVERIFY(!g_connected);
    QVERIFY(!g_upgradeMode);
    QVERIFY(!g_upgradeRunning);
    QVERIFY(!m_sim->isHeld());
}

// A whole upgrade through the window's firmware link: the restart after the
// start item is not a lost link, the blocking reopen finds the processor again,
// and the end is one silent unlink with the completion notice.
void TestDeviceLink::firmwareUpgrade()
{
    Timing::setScale(Timing::kLeastScale);
    FirmwareImages::load(FirmwareImages::randomImage(1000, 3), FirmwareImages::randomImage(101, 4), 31);
    g_upgradeDevicePaths = QStringList{m_sim->path()};
    g_upgradeDeviceIndex = 0;
    window().showUpgradeProcess();
    TRY_VERIFY_WITH_TIMEOUT(window().isFirmwareLink(), 5000);

    TRY_COMPARE_WITH_TIMEOUT(m_messages->count(), 1, 30000);
    QCOMPARE(lastMessage(), kFirmwareDone);
    QCOMPARE(m_sim->firmware().restarts, 1);
    QVERIFY(!g_connected);
    QVERIFY(!g_upgradeMode);
    QVERIFY(!g_upgradeRunning);
    QVERIFY(!m_sim->isHeld());
    QTest::qWait(200);
    QCOMPARE(m_messages->count(), 1);

    // An ordinary link afterwards.
    linkWindow();
    QCOMPARE(m_messages->count(), 1);
}

void TestDeviceLink::connectionTypes()
{
    linkWindow();
    DataCommunication *dc = window().transfer();
    auto *bypass = child<myPushButton>(window(), "QBtn_EQ_Bypass");

    // Queued even from the GUI thread: the emitter returns before the refresh.
    g_currentScene.outputs[g_currentChannel].eq[4].gain = 640;
    emit dc->sendDownPresetFile(true);
    QVERIFY(!bypass->state());
    TRY_VERIFY(bypass->state());

    // Auto: in the GUI thread it runs at once.
    std::memcpy(g_currentScene.system.name, "Direct\0", 7);
    emit dc->updateEffName();
    QCOMPARE(child<QLabel>(window(), "QLabel_CurEffName")->text(), QString::fromUtf8("当前音效：Direct"));
}

void TestDeviceLink::closeWhileLinked_data()
{
    QTest::addColumn<bool>("firmware");
    QTest::newRow("normal link") << false;
    QTest::newRow("firmware link") << true;
}

// The window going away ends the link itself: its thread stopped and joined,
// its object deleted, the device closed, and not a word said.
void TestDeviceLink::closeWhileLinked()
{
    QFETCH(bool, firmware);
    if (firmware)
        firmwareLink();
    else
        linkWindow();
    QPointer<DataCommunication> dc = window().transfer();
    QVERIFY(dc && dc->isRunning());
    m_window.reset();
    QVERIFY(!dc);
    QVERIFY(!usbDevice());
    QVERIFY(!m_sim->isHeld());
    QVERIFY(!g_upgradeMode);
    QCOMPARE(m_messages->count(), 0);
}

void TestDeviceLink::factoryResetShowsProcessorDefaults_data()
{
    WindowTestKit::modelRows();
}

// The processor holds a tuning away from its defaults; the user resets it to
// factory settings through the option menu: once the processor took the
// reset, the window reads it back as after a link, under the loading overlay,
// and shows the processor's defaults. The next edit then lands on what the
// user sees.
void TestDeviceLink::factoryResetShowsProcessorDefaults()
{
    QFETCH(bool, six);
    const SceneBlock defaults = g_currentScene;
    SceneBlock tuned = defaults;
    tuned.outputs[0].eq[3].gain = 650;
    tuned.outputs[0].hpFreq = 250;
    tuned.outputs[1].eq[10].gain = 540;
    tuned.outputs[4].delay = 90;
    std::memcpy(tuned.system.name, "Road\0", 5);
    m_sim->setScene(tuned);
    m_sim->setItem(6, QByteArray::fromHex("0c06120f16170102"));
    linkModel(six);
    QCOMPARE(shownBandGain(3), 650);
    QCOMPARE(shownHighPass(), 250);
    QCOMPARE(shownRole(0), CH_Map_Button::roleName(12));
    QCOMPARE(child<QLabel>(window(), "QLabel_CurEffName")->text(), QString::fromUtf8("当前音效：Road"));

    QueuedSignalSpy overlay(window().transfer(), &DataCommunication::showProcessBar);
    QueuedSignalSpy readBack(window().transfer(), &DataCommunication::reDataOver);
    m_sim->clearLog();
    child<myPushButton>(window(), "QBtn_OptionMenu")->click();
    TRY_VERIFY(window().optionMenu()->isVisible());
    m_messages->script({1});
    QTest::mouseClick(child<NumLabel>(*window().optionMenu(), "QBtn_ResetFactory"), Qt::LeftButton);
    QCOMPARE(m_messages->lines(), QStringList{MessageRecorder::line("是否恢复出厂设置？", 1, 4, 0)});
    TRY_COMPARE_WITH_TIMEOUT(readBack.size(), 1, kLinkTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window()) && settled(m_sim->log()), kLinkTimeoutMs);
    QCOMPARE(overlay.size(), 1);

    // The reset, then the read-back, and nothing written on top.
    QCOMPARE(framesSince(m_sim->log()), QStringList{"W(9,96,0,0)"} + identificationAndReadBack());
    // The simulated processor is back to its defaults; the model, its
    // last-sent copy and the window show them.
    QVERIFY(sameChannels(m_sim->scene(), defaults));
    QCOMPARE(m_sim->item(6), QByteArray::fromHex("060c0f1216170000"));
    QVERIFY(sameChannels(g_currentScene, defaults));
    QVERIFY(sameChannels(g_sentScene, defaults));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(g_channelRoles), kOutputCount), m_sim->item(6));
    QCOMPARE(shownBandGain(3), 600);
    QCOMPARE(shownHighPass(), int(defaults.outputs[0].hpFreq));
    QCOMPARE(shownRole(0), CH_Map_Button::roleName(6));
    QCOMPARE(shownRole(1), CH_Map_Button::roleName(12));
    QCOMPARE(child<QLabel>(window(), "QLabel_CurEffName")->text(), QString::fromUtf8("当前音效：自定义"));
    QCOMPARE(modelLabel(window()), six ? QStringLiteral("SolentB") : QStringLiteral("SolentA"));

    // One edit: the processor then holds its defaults and that edit, as shown.
    m_sim->clearLog();
    WindowTestKit::typeInto(child<NumSpin>(*window().bandEditor(3), "QSpin_Freq"), QStringLiteral("45"));
    SceneBlock expected = defaults;
    expected.outputs[0].eq[3].freq = 45;
    TRY_VERIFY_WITH_TIMEOUT(sameChannels(m_sim->scene(), expected), kLinkTimeoutMs);
    QVERIFY(sameChannels(g_currentScene, expected));
    QCOMPARE(m_messages->count(), 1);
}

void TestDeviceLink::requestsEndWithTheirLink_data()
{
    QTest::addColumn<RaiseRequest>("raise");
    QTest::newRow("store a preset") << RaiseRequest([] {
        g_presetNumber = 3;
        g_bulkRequest = 1;
        g_savePresetRequest = 1;
    });
    QTest::newRow("load a preset") << RaiseRequest([] {
        g_presetNumber = 2;
        g_bulkRequest = 1;
        g_loadPresetRequest = 1;
    });
    QTest::newRow("factory reset") << RaiseRequest([] { g_factoryResetRequest = 1; });
    QTest::newRow("read all presets") << RaiseRequest([] { g_readAllPresetsRequest = 1; });
    QTest::newRow("send all") << RaiseRequest([] {
        g_bulkRequest = 1;
        g_sendAllRequest = 1;
    });
    QTest::newRow("send a loaded scene") << RaiseRequest([] {
        g_bulkRequest = 1;
        g_sendLoadedScene = 1;
    });
    QTest::newRow("delete a preset") << RaiseRequest([] { g_deleteGroupRequest = 4; });
    QTest::newRow("send the scene name") << RaiseRequest([] { g_sendNameRequest = 1; });
}

// A request raised while linked, the link ended before the scanner served it:
// the next link reads the processor back and asks nothing of its own.
void TestDeviceLink::requestsEndWithTheirLink()
{
    QFETCH(RaiseRequest, raise);
    // The scanner is held: the processor answers slowly, and no pass runs
    // while the transfer thread waits for a reply.
    m_sim->setReplyDelay(3000);
    const int mark = m_sim->frameCount();
    TRY_VERIFY_WITH_TIMEOUT(m_sim->frameCount() > mark, kLinkTimeoutMs);
    raise();
    linkButton()->click();
    QVERIFY(!g_connected);

    m_sim->clearFaults();
    m_sim->clearLog();
    linkButton()->click();
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window()) && settled(m_sim->log()), kLinkTimeoutMs);
    QTest::qWait(100);
    QCOMPARE(framesSince(m_sim->log()), identificationAndReadBack());
    QCOMPARE(m_messages->lines(), QStringList{MessageRecorder::line("USB连接已断开！", 6, 0, 2200)});
}

QTEST_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
