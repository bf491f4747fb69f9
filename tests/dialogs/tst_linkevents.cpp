// Events of the link at the moments nobody planned for, against the simulated
// processor, reached as the user reaches them: a processor plugged in while
// the progress window waits for its firmware link, or while the program is
// closing; and a processor that does not open for the firmware link.

#include "Waits.h"
#include "DialogTestKit.h"
#include "UpgradeTestKit.h"
#include "WindowTestKit.h"

#include "FirmwareImages.h"
#include "FirmwareState.h"
#include "FrameFields.h"
#include "MessageRecorder.h"
#include "ShowMessage.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "UpgradeProcessDlg.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using DialogTestKit::child;
using DialogTestKit::notice;
using DialogTestKit::notices;

namespace {

constexpr int kUpgradeTimeoutMs = 120000;
// Well past the firmware link's open delay, on a loaded machine.
constexpr int kFirmwareLinkTimeoutMs = 15000;

const QString kFirmwareDone = notice(QString::fromUtf8("固件更新完成！"), 5, 0, 0);
const QString kRefused = notice(QString::fromUtf8("设备无法打开，升级未开始"), 1, 0, 2200);

int identificationReads(const QVector<SimulatedProcessor::Frame> &log)
{
    return int(std::count_if(log.begin(), log.end(), [](const SimulatedProcessor::Frame &f) {
        return f.operation == kOpRead && f.type == kFrameTypeSystem && f.channel == kItemIdentify;
    }));
}

} // namespace

class TestLinkEvents : public QObject, private UpgradeTestKit::UpgradeWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void arrivalWhileWaitingForTheFirmwareLink();
    void arrivalDuringAClose_data();
    void arrivalDuringAClose();
    void firmwareLinkRefusedAtItsOpen();

private:
    // Through the option menu: the image chosen and Update; `more` runs in
    // the dialog after it.
    void startUpgrade(const QByteArray &mcu, const std::function<void()> &more = {});
};

void TestLinkEvents::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestLinkEvents::init()
{
    startUpgradeWindow(); // at the least time scale
}

void TestLinkEvents::cleanup()
{
    stopUpgradeWindow();
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

void TestLinkEvents::startUpgrade(const QByteArray &mcu, const std::function<void()> &more)
{
    const QString file = imagePath("firmware.bin");
    QVERIFY(FirmwareImages::writeFile(file, FirmwareImages::fileBytes({}, mcu)));
    UpgradeTestKit::runUpgradeDialog(window(), [&](UpgradeDlg *dlg) {
        UpgradeTestKit::browse(dlg, *m_files, file);
        QTest::mouseClick(UpgradeTestKit::updateButton(dlg), Qt::LeftButton);
        if (more)
            more();
    });
}

// A second processor plugged in during the second between Update and the
// firmware link: left alone, and the upgrade goes to the one chosen.
void TestLinkEvents::arrivalWhileWaitingForTheFirmwareLink()
{
    const QByteArray mcu = FirmwareImages::randomImage(600, 61);
    startUpgrade(mcu);
    QVERIFY(window().upgradeProgress());
    QCOMPARE(window().linkLife().state(), LinkLife::State::FirmwareWait);
    const int second = m_sim->addDevice(SimulatedProcessor::deviceInfo(1));

    TRY_VERIFY_WITH_TIMEOUT(window().isFirmwareLink(), kFirmwareLinkTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(m_messages->count() > 0, kUpgradeTimeoutMs);
    QCOMPARE(notices(*m_messages), QStringList{kFirmwareDone});
    TRY_VERIFY(!window().upgradeProgress());
    QCOMPARE(m_sim->openCount(second), 0);
    QVERIFY(m_sim->log(second).isEmpty());
    const SimulatedProcessor::Firmware fw = m_sim->firmware();
    QCOMPARE(fw.restarts, 1);
    QCOMPARE(fw.checksMatched, QVector<bool>{true});
    QVERIFY(fw.mcuData.startsWith(mcu.mid(4)));
}

void TestLinkEvents::arrivalDuringAClose_data()
{
    QTest::addColumn<bool>("linked"); // the link is lost during the fade
    QTest::newRow("unlinked") << false;
    QTest::newRow("the link lost during the fade") << true;
}

// The close button, then a processor plugged in while the window fades: the
// program ends with 0 and opens nothing.
void TestLinkEvents::arrivalDuringAClose()
{
    QFETCH(bool, linked);
    if (!linked) {
        m_sim->unplug();
        TRY_VERIFY(!g_connected);
    }
    const int opens = m_sim->openCount();
    const int identified = identificationReads(m_sim->log());
    m_messages->clear();

    QTimer::singleShot(0, this, [this, linked] {
        QTest::mouseClick(child<QPushButton>(window(), "btnMenu_Close"), Qt::LeftButton);
        QCOMPARE(window().linkLife().state(), LinkLife::State::Closing);
        if (linked) {
            m_sim->unplug();
            TRY_VERIFY(!g_connected);
        }
        m_sim->plug();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(30000);
    QCOMPARE(QCoreApplication::exec(), 0);

    QCOMPARE(m_sim->openCount(), opens);
    QCOMPARE(identificationReads(m_sim->log()), identified);
    QVERIFY(!g_connected);
    QVERIFY(!window().transfer());
    QCOMPARE(m_messages->count(), 0);
}

// The processor refuses the firmware link's open (another program holds it):
// the user is told, the progress window closes, and the program links again
// to the processor it was linked to, as for an upgrade that never started.
void TestLinkEvents::firmwareLinkRefusedAtItsOpen()
{
    const QString linkedTo = g_devicePath;
    bool progressShownAtTheNotice = false;
    const MessageHandler recorder = setMessageHandler({});
    setMessageHandler([&](const QString &text, int kind, int buttons, int autoCloseMs) {
        UpgradeProcessDlg *progress = window().upgradeProgress();
        progressShownAtTheNotice = progress && progress->isVisible();
        // The other program lets go once the user has been told.
        m_sim->setBusy(false);
        return recorder(text, kind, buttons, autoCloseMs);
    });
    // The recorder takes the notices again however the case ends.
    const std::unique_ptr<void, std::function<void(void *)>> restore(this, [&](void *) {
        setMessageHandler(recorder);
    });
    startUpgrade(FirmwareImages::randomImage(200, 62), [this] { m_sim->setBusy(true); });
    QVERIFY(window().upgradeProgress());

    TRY_VERIFY_WITH_TIMEOUT(m_messages->count() > 0, kFirmwareLinkTimeoutMs);
    QCOMPARE(notices(*m_messages), QStringList{kRefused});
    QVERIFY(progressShownAtTheNotice);
    TRY_VERIFY(!window().upgradeProgress());
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::linkedAndRead(window()), WindowTestKit::kLinkTimeoutMs);
    QVERIFY(!window().isFirmwareLink());
    QCOMPARE(g_devicePath, linkedTo);
    QVERIFY(m_sim->firmware().wakeups.isEmpty());
    QCOMPARE(m_sim->firmware().starts, 0);
    QCOMPARE(notices(*m_messages), QStringList{kRefused});
}

QTEST_MAIN(TestLinkEvents)
#include "tst_linkevents.moc"
