// A whole firmware upgrade as the user runs it, against the simulated
// processor: the update dialog through the option menu over a linked main
// window, the normal link ended when the progress window opens, the
// processor's restart and reopen, the progress to 100 %, the completion notice
// and what the processor's flash then holds; the end of an upgrade that does
// not complete; and the upgrade that never starts, which leaves the link as it
// was (the dialog ends no link itself).

#include "Waits.h"
#include "ChooserScript.h"
#include "DialogTestKit.h"
#include "UpgradeTestKit.h"
#include "WindowTestKit.h"

#include "Constants.h"
#include "DataCommunication.h"
#include "FirmwareImages.h"
#include "FirmwareState.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "NumSpin.h"
#include "OutEQControls.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "UpgradeDlg.h"
#include "UpgradeProcessDlg.h"
#include "myPushButton.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <sys/types.h>

using DialogTestKit::child;
using DialogTestKit::notice;
using DialogTestKit::notices;
using UpgradeTestKit::browse;
using UpgradeTestKit::runUpgradeDialog;
using UpgradeTestKit::updateButton;

namespace {

constexpr int kUpgradeTimeoutMs = 120000;

const QString kFirmwareDone = notice(QString::fromUtf8("固件更新完成！"), 5, 0, 0);
const QString kFirmwareFailed = notice(QString::fromUtf8("固件更新失败"), 4, 0, 0);

// What the progress window showed when it closed.
struct LastProgress {
    bool closed = false;
    QString text;
    int maximum = -1;
    int value = -1;
};

int statusPolls(const QVector<SimulatedProcessor::Frame> &log)
{
    return int(std::count_if(log.begin(), log.end(), WindowTestKit::isStatusRead));
}

// Clicks beside the menu once it has popped up, as a user dismisses it;
// true once it did.
class MenuDismisser : public QObject
{
public:
    explicit MenuDismisser(QMenu *menu)
        : m_menu(menu)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_menu || QApplication::activePopupWidget() != m_menu)
                return;
            m_timer.stop();
            QTest::mouseClick(m_menu, Qt::LeftButton, Qt::NoModifier, QPoint(-20, m_menu->height() / 2));
            dismissed = true;
        });
        m_timer.start(10);
    }
    bool dismissed = false;

private:
    QPointer<QMenu> m_menu;
    QTimer m_timer;
};

} // namespace

class TestFirmwareUpgrade : public QObject, private UpgradeTestKit::UpgradeWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void upgrade_data();
    void upgrade();
    void linkLostClosesProgress();
    void neverStarted_data();
    void neverStarted();

private:
    // Through the option menu: the file chosen, Update, then `more` in the
    // dialog; returns once the dialog has gone (closed by the option menu
    // when the upgrade goes ahead).
    void startUpgrade(const QString &file, std::function<void(UpgradeDlg *)> more = {});
    // Watches the progress window once it is open.
    bool watchProgress(LastProgress *last);
};

void TestFirmwareUpgrade::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestFirmwareUpgrade::init()
{
    // Every wait on the processor shrunk as far as it may be; the windows' own
    // timers stay as they are.
    startUpgradeWindow();
}

void TestFirmwareUpgrade::cleanup()
{
    stopUpgradeWindow();
}

void TestFirmwareUpgrade::startUpgrade(const QString &file, std::function<void(UpgradeDlg *)> more)
{
    runUpgradeDialog(window(), [this, file, more](UpgradeDlg *dlg) {
        browse(dlg, *m_files, file);
        QTest::mouseClick(updateButton(dlg), Qt::LeftButton);
        if (more)
            more(dlg);
    });
}

bool TestFirmwareUpgrade::watchProgress(LastProgress *last)
{
    UpgradeProcessDlg *progress = window().upgradeProgress();
    if (!progress)
        return false;
    connect(progress, &QDialog::finished, this, [progress, last] {
        last->closed = true;
        last->text = child<QLabel>(*progress, "Qlabel_Upgrade_Text")->text();
        last->maximum = child<QProgressBar>(*progress, "QUpgrade_Bar")->maximum();
        last->value = child<QProgressBar>(*progress, "QUpgrade_Bar")->value();
    });
    return true;
}

void TestFirmwareUpgrade::upgrade_data()
{
    QTest::addColumn<QByteArray>("dsp");
    QTest::addColumn<QByteArray>("mcu");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("processors"); // the upgrade goes to the last one
    using FirmwareImages::randomImage;
    QTest::newRow("controller image") << QByteArray() << randomImage(1000, 11) << 1004 / 48 + 6 << 1;
    QTest::newRow("DSP image") << randomImage(kDspImageSize, 12) << QByteArray() << 5963 << 1;
    QTest::newRow("DSP and controller images")
        << randomImage(kDspImageSize, 13) << randomImage(500, 14) << (262148 + 4 + 500 - 262148) / 48 + 5963 << 1;
    QTest::newRow("controller image, second of two processors")
        << QByteArray() << randomImage(300, 15) << 304 / 48 + 6 << 2;
}

void TestFirmwareUpgrade::upgrade()
{
    QFETCH(QByteArray, dsp);
    QFETCH(QByteArray, mcu);
    QFETCH(int, total);
    QFETCH(int, processors);
    // The normal link took the first processor.
    for (int i = 1; i < processors; ++i)
        m_sim->addDevice(SimulatedProcessor::deviceInfo(i));
    const int chosen = processors - 1;

    const QString file = imagePath("firmware.bin");
    QVERIFY(FirmwareImages::writeFile(file, FirmwareImages::fileBytes(dsp, mcu)));
    bool linkedAtTheChoice = false;
    startUpgrade(file, [&](UpgradeDlg *dlg) {
        QCOMPARE(g_firmwareFilePath, file);
        QPushButton *update = updateButton(dlg);
        if (processors > 1) {
            QVERIFY(update->menu());
            update->menu()->actions().at(chosen)->trigger();
        }
        // The image is loaded and the processor chosen; the normal link is
        // still up until the progress window takes over.
        linkedAtTheChoice = g_connected && window().transfer() && !window().isFirmwareLink();
        QCOMPARE(g_firmwarePacketTotal, total);
    });
    QVERIFY(linkedAtTheChoice);
    // The option menu's part: the dialog has closed and the progress window is
    // open; the normal link went without a word.
    QVERIFY(window().upgradeProgress());
    QVERIFY(!window().transfer() || window().isFirmwareLink());
    QCOMPARE(m_messages->count(), 0);
    LastProgress last;
    QVERIFY(watchProgress(&last));
    QVERIFY(window().upgradeProgress()->isModal());

    TRY_VERIFY_WITH_TIMEOUT(m_messages->count() > 0, kUpgradeTimeoutMs);
    QCOMPARE(notices(*m_messages), QStringList{kFirmwareDone});
    // The window showed the whole way: the bar left its busy state and ended full.
    QVERIFY(last.closed);
    QCOMPARE(last.text, QString::fromUtf8("固件升级中，当前进度：100.00%"));
    QCOMPARE(last.maximum, total);
    QCOMPARE(last.value, total);
    TRY_VERIFY(!window().upgradeProgress());

    // One restart, and the chosen processor opened again after it: opened for
    // the normal link (the first), the firmware link and the reopen.
    const SimulatedProcessor::Firmware fw = m_sim->firmware(chosen);
    QCOMPARE(fw.restarts, 1);
    QCOMPARE(m_sim->openCount(chosen), chosen == 0 ? 3 : 2);
    QVERIFY(m_sim->protocolErrors(chosen).isEmpty());
    if (chosen != 0) {
        QCOMPARE(m_sim->openCount(0), 1);
        QCOMPARE(m_sim->firmware(0).starts, 0);
    }
    // The flash holds the image.
    if (!dsp.isEmpty()) {
        QCOMPARE(fw.erases, 1);
        QVERIFY(fw.dspFlash == dsp);
    } else {
        QCOMPARE(fw.erases, 0);
    }
    QCOMPARE(fw.mcuHeader, mcu.left(4));
    QVERIFY(fw.mcuData.startsWith(mcu.mid(4)));
    QCOMPARE(fw.mcuData.mid(mcu.mid(4).size()), QByteArray(fw.mcuData.size() - mcu.mid(4).size(), char(0xFF)));
    QCOMPARE(fw.checkBytes, QVector<uint8_t>{FirmwareImages::checkByte(mcu)});
    QCOMPARE(fw.checksMatched, QVector<bool>{true});

    QVERIFY(!g_connected);
    QVERIFY(!g_upgradeMode);
    QVERIFY(!g_upgradeRunning);
    QVERIFY(!m_sim->isHeld(chosen));
}

// The processor gone in the middle: the failure notice, and the progress
// window closes with the unlink.
void TestFirmwareUpgrade::linkLostClosesProgress()
{
    const QString file = imagePath("firmware.bin");
    QVERIFY(FirmwareImages::writeFile(file, FirmwareImages::fileBytes({}, FirmwareImages::randomImage(2000, 21))));
    // The firmware frames from when the progress window has ended the normal
    // link: 54, then after the restart 55 and data; the third data frame
    // goes unanswered.
    startUpgrade(file, [this](UpgradeDlg *) {
        TRY_VERIFY(window().upgradeProgress());
        QVERIFY(!g_connected);
        m_sim->unplugOnFrame(5);
    });
    QVERIFY(window().upgradeProgress());
    LastProgress last;
    QVERIFY(watchProgress(&last));
    TRY_VERIFY_WITH_TIMEOUT(window().isFirmwareLink(), kUpgradeTimeoutMs);
    const QPointer<DataCommunication> link = window().transfer();

    TRY_VERIFY_WITH_TIMEOUT(m_messages->count() > 0, kUpgradeTimeoutMs);
    TRY_VERIFY(last.closed);
    TRY_VERIFY(!window().upgradeProgress());
    // The ended link's thread has gone with its object: nothing more of it can
    // reach the window, so the notices are all there are.
    TRY_VERIFY_WITH_TIMEOUT(!link, kUpgradeTimeoutMs);
    QCoreApplication::processEvents();
    QCOMPARE(notices(*m_messages), QStringList{kFirmwareFailed});
    QCOMPARE(m_sim->firmware().restarts, 1);
    QCOMPARE(window().linkLife().state(), LinkLife::State::Unlinked);
    QVERIFY(!g_upgradeMode);
    QVERIFY(!g_upgradeRunning);
}

void TestFirmwareUpgrade::neverStarted_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QByteArray>("closer"); // the dialog's button the user closes it with
    QTest::addColumn<QStringList>("expected");
    const QString refused = notice(QString::fromUtf8("更新固件错误!"), 3, 0, 2200);
    const struct {
        const char *situation;
        QStringList notices;
    } rows[] = {
        {"refused file", {refused}},
        {"remembered file gone", {notice(QString::fromUtf8("文件不存在！"), 1, 0, 2200)}},
        // Refused for root too: not a regular file, so it is never opened.
        {"named pipe", {refused}},
        // Only where permissions stop reads (not as root).
        {"no read permission", {refused}},
        {"empty path field", {notice(QString::fromUtf8("请选择固件文件"), 1, 0, 2200)}},
        {"device menu dismissed", {}},
        {"no processor", {notice(QString::fromUtf8("没有连接可以打开！"), 1, 0, 2200)}},
        // Unplugged, its removal notice still on the way as Update lists the
        // processors: the dialog leaves the link alone, its removal ends it.
        {"processor gone at Update",
         {notice(QString::fromUtf8("没有连接可以打开！"), 1, 0, 2200),
          notice(QString::fromUtf8("USB连接已断开！"), 6, 0, 2200)}},
    };
    for (const auto &r : rows) {
        QTest::addRow("%s, closed by its close button", r.situation)
            << QString::fromLatin1(r.situation) << QByteArray("QB_CloseDlg") << r.notices;
        QTest::addRow("%s, closed by Cancel", r.situation)
            << QString::fromLatin1(r.situation) << QByteArray("QButton_Cancle") << r.notices;
    }
}

// An upgrade that never started, through the dialog as the user runs it: the
// program ends linked as it was before, to the same processor, read back and
// polled, and an edit reaches the processor. With no processor there is
// nothing to link to: it ends unlinked, with its notice, also when the
// processor went an instant before and the link had not seen it yet.
void TestFirmwareUpgrade::neverStarted()
{
    QFETCH(QString, situation);
    QFETCH(QByteArray, closer);
    QFETCH(QStringList, expected);

    const QString image = imagePath("firmware.bin");
    QVERIFY(FirmwareImages::writeFile(image, FirmwareImages::fileBytes({}, FirmwareImages::randomImage(300, 31))));
    QString chosen = image;
    if (situation == QLatin1String("refused file")) {
        chosen = imagePath("notes.txt");
        QVERIFY(FirmwareImages::writeFile(chosen, "Not a firmware image.\n"));
    } else if (situation == QLatin1String("named pipe")) {
        chosen = imagePath("pipe.bin");
        QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
    } else if (situation == QLatin1String("no read permission")) {
        QVERIFY(QFile::setPermissions(image, QFileDevice::WriteOwner));
        QFile probe(image);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("permissions do not stop reads here (running as root): the named-pipe rows stand for it");
    } else if (situation == QLatin1String("device menu dismissed")) {
        m_sim->addDevice(SimulatedProcessor::deviceInfo(1));
    } else if (situation == QLatin1String("no processor")) {
        m_sim->unplug();
        TRY_VERIFY(!g_connected);
        m_messages->clear();
    }
    const bool processor =
        situation != QLatin1String("no processor") && situation != QLatin1String("processor gone at Update");
    const QString linkedTo = g_devicePath;
    const QPointer<DataCommunication> link = window().transfer();
    const int opens = m_sim->openCount();

    bool menuDismissed = false;
    runUpgradeDialog(window(), [&](UpgradeDlg *dlg) {
        browse(dlg, *m_files, chosen);
        if (situation == QLatin1String("remembered file gone"))
            QVERIFY(QFile::remove(image));
        if (situation == QLatin1String("empty path field")) {
            auto *field = child<QLineEdit>(*dlg, "m_EHexFile");
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
            QVERIFY(field->text().isEmpty());
        }
        if (situation == QLatin1String("processor gone at Update")) {
            // From another thread, the notice is posted and not yet handled.
            std::thread([this] { m_sim->unplug(); }).join();
            QVERIFY(g_connected);
        }
        QPushButton *update = updateButton(dlg);
        QTest::mouseClick(update, Qt::LeftButton);
        // Listing the processors ends no link and marks none closed.
        QCOMPARE(bool(g_deviceOpen), situation != QLatin1String("no processor"));
        if (situation == QLatin1String("device menu dismissed")) {
            // The first press offered the processors; the next opens the
            // list, and the user clicks beside it.
            QVERIFY(update->menu());
            MenuDismisser dismisser(update->menu());
            QTest::mouseClick(update, Qt::LeftButton);
            TRY_VERIFY(dismisser.dismissed);
            TRY_VERIFY(!update->menu()->isVisible());
            menuDismissed = true;
        }
        QTest::mouseClick(child<QPushButton>(*dlg, closer.constData()), Qt::LeftButton);
    });
    if (!processor)
        TRY_VERIFY(!g_connected);
    QCOMPARE(notices(*m_messages), expected);
    QCOMPARE(menuDismissed, situation == QLatin1String("device menu dismissed"));
    // Nothing of an upgrade: no progress window, nothing on the wire.
    QVERIFY(!window().upgradeProgress());
    QVERIFY(m_sim->firmware().wakeups.isEmpty());
    QCOMPARE(m_sim->firmware().starts, 0);
    QVERIFY(!g_upgradeMode);
    QVERIFY(!g_upgradeRunning);

    if (!processor) {
        // What the removal and the lost link had on the way is handled.
        QCoreApplication::processEvents();
        QCOMPARE(notices(*m_messages), expected);
        QVERIFY(!g_connected);
        QVERIFY(!window().transfer());
        QVERIFY(!child<myPushButton>(window(), "QBtn_LinkUSB")->state());
        QCOMPARE(m_sim->openCount(), opens);
        return;
    }
    // The link the dialog found, never ended: the same processor, the same
    // link, shown linked; identified and read back, and polled from then on.
    QVERIFY(WindowTestKit::linkedAndRead(window()));
    QVERIFY(link);
    QCOMPARE(window().transfer(), link.data());
    QCOMPARE(g_devicePath, linkedTo);
    QCOMPARE(m_sim->openCount(), opens);
    QVERIFY(child<myPushButton>(window(), "QBtn_LinkUSB")->state());
    const QVector<SimulatedProcessor::Frame> log = m_sim->log();
    QVERIFY(!log.isEmpty());
    QCOMPARE(int(log.first().type), int(kFrameTypeSystem));
    QCOMPARE(int(log.first().channel), kItemIdentify);
    QCOMPARE(int(std::count_if(log.begin(), log.end(),
                               [](const SimulatedProcessor::Frame &f) {
                                   return f.operation == kOpRead && f.type == kFrameTypeOutput;
                               })),
             kOutputCount);
    const int polls = statusPolls(log);
    TRY_VERIFY_WITH_TIMEOUT(statusPolls(m_sim->log()) >= polls + 3, WindowTestKit::kWireTimeoutMs);
    // What the user edits from then on reaches the processor.
    WindowTestKit::typeInto(child<NumSpin>(*window().bandEditor(3), "QSpin_Freq"), QStringLiteral("45"));
    TRY_COMPARE_WITH_TIMEOUT(int(m_sim->scene().outputs[g_currentChannel].eq[3].freq), 45,
                              WindowTestKit::kWireTimeoutMs);
    QCOMPARE(notices(*m_messages), expected);
}

QTEST_MAIN(TestFirmwareUpgrade)
#include "tst_firmwareupgrade.moc"
