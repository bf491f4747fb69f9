// A whole firmware upgrade as the user runs it, against the simulated
// processor: the update dialog over a linked main window, the normal link torn
// down, the progress window, the processor's restart and reopen, the progress
// to 100 %, the completion notice and what the processor's flash then holds;
// and the ends of an upgrade that does not complete. Closing the progress
// window: tst_progressclose.

#include "ChooserScript.h"
#include "DialogTestKit.h"
#include "WindowTestKit.h"

#include "Constants.h"
#include "DataCommunication.h"
#include "FirmwareImages.h"
#include "FirmwareState.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "UpgradeDlg.h"
#include "UpgradeProcessDlg.h"
#include "myPushButton.h"

#include <QCloseEvent>
#include <QLabel>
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

using DialogTestKit::child;
using DialogTestKit::notice;
using DialogTestKit::notices;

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

} // namespace

class TestFirmwareUpgrade : public QObject, private WindowTestKit::SimulatedWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void upgrade_data();
    void upgrade();
    void linkLostClosesProgress();
    void busyProcessorLeavesProgressClosable();

private:
    // Opens the update dialog as the option menu does: openProcess closes it
    // 1000 ms later and has the main window run the upgrade; then, in the same
    // turn of the event loop, afterShow.
    UpgradeDlg *openUpgradeDialog(const QString &file, std::function<void()> afterShow = {});
    // Watches the progress window once it is open.
    bool watchProgress(LastProgress *last);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ChooserScript> m_files;
};

void TestFirmwareUpgrade::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestFirmwareUpgrade::init()
{
    startSimulation();
    g_firmwareFilePath.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_files = std::make_unique<ChooserScript>();
    // Every wait on the processor shrunk; the windows' own timers stay as they are.
    Timing::setScale(0.02);
    linkWindow();
}

void TestFirmwareUpgrade::cleanup()
{
    m_files.reset();
    stopSimulation();
    m_dir.reset();
    Timing::setScale(1.0);
}

UpgradeDlg *TestFirmwareUpgrade::openUpgradeDialog(const QString &file, std::function<void()> afterShow)
{
    auto *dlg = new UpgradeDlg;
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    connect(
        dlg, &UpgradeDlg::openProcess, dlg,
        [dlg, afterShow] {
            QTimer::singleShot(1000, dlg, [dlg, afterShow] {
                dlg->close();
                g_mainWindow->showUpgradeProcess();
                if (afterShow)
                    afterShow();
            });
        },
        Qt::QueuedConnection);
    dlg->show();
    m_files->answer(file);
    QTest::mouseClick(child<QPushButton>(*dlg, "m_bBrowse"), Qt::LeftButton);
    return dlg;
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

    const QString file = m_dir->filePath(QStringLiteral("firmware.bin"));
    QVERIFY(FirmwareImages::writeFile(file, FirmwareImages::fileBytes(dsp, mcu)));
    QPointer<UpgradeDlg> dlg = openUpgradeDialog(file);
    QCOMPARE(g_firmwareFilePath, file);

    auto *update = child<QPushButton>(*dlg, "QButton_Upgrade");
    QTest::mouseClick(update, Qt::LeftButton);
    if (processors > 1) {
        QVERIFY(update->menu());
        update->menu()->actions().at(chosen)->trigger();
    }
    // The normal link is gone at once, without a word; the image is loaded.
    QVERIFY(!g_connected);
    QVERIFY(!window().transfer());
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(g_firmwarePacketTotal, total);

    // The option menu's part: the dialog closes and the progress window opens.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg, 5000);
    QVERIFY(window().upgradeProgress());
    LastProgress last;
    QVERIFY(watchProgress(&last));
    QVERIFY(window().upgradeProgress()->isModal());

    QTRY_VERIFY_WITH_TIMEOUT(m_messages->count() > 0, kUpgradeTimeoutMs);
    QCOMPARE(notices(*m_messages), QStringList{kFirmwareDone});
    // The window showed the whole way: the bar left its busy state and ended full.
    QVERIFY(last.closed);
    QCOMPARE(last.text, QString::fromUtf8("固件升级中，当前进度：100.00%"));
    QCOMPARE(last.maximum, total);
    QCOMPARE(last.value, total);
    QTRY_VERIFY(!window().upgradeProgress());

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
    const QString file = m_dir->filePath(QStringLiteral("firmware.bin"));
    QVERIFY(FirmwareImages::writeFile(file, FirmwareImages::fileBytes({}, FirmwareImages::randomImage(2000, 21))));
    QPointer<UpgradeDlg> dlg = openUpgradeDialog(file);
    QTest::mouseClick(child<QPushButton>(*dlg, "QButton_Upgrade"), Qt::LeftButton);
    // The firmware frames from now: 54, then after the restart 55 and data;
    // the third data frame goes unanswered.
    m_sim->unplugOnFrame(5);
    QTRY_VERIFY_WITH_TIMEOUT(window().upgradeProgress(), 5000);
    LastProgress last;
    QVERIFY(watchProgress(&last));

    QTRY_VERIFY_WITH_TIMEOUT(m_messages->count() > 0, kUpgradeTimeoutMs);
    QTest::qWait(200);
    QCOMPARE(notices(*m_messages), QStringList{kFirmwareFailed});
    QCOMPARE(m_sim->firmware().restarts, 1);
    QTRY_VERIFY(last.closed);
    QTRY_VERIFY(!window().upgradeProgress());
    QVERIFY(!g_upgradeMode);
    QVERIFY(!g_upgradeRunning);
}

// A processor that does not open for the upgrade: nothing is said, and the
// progress window, with no transfer running, closes by its button.
void TestFirmwareUpgrade::busyProcessorLeavesProgressClosable()
{
    const QString file = m_dir->filePath(QStringLiteral("firmware.bin"));
    QVERIFY(FirmwareImages::writeFile(file, FirmwareImages::fileBytes({}, FirmwareImages::randomImage(200, 22))));
    QPointer<UpgradeDlg> dlg = openUpgradeDialog(file);
    QTest::mouseClick(child<QPushButton>(*dlg, "QButton_Upgrade"), Qt::LeftButton);
    m_sim->setBusy(true);
    QTRY_VERIFY_WITH_TIMEOUT(window().upgradeProgress(), 5000);
    QPointer<UpgradeProcessDlg> progress = window().upgradeProgress();
    // Past the firmware link's open delay: it tried and gave up.
    QTest::qWait(Timing::kFirmwareOpenDelayMs + 500);
    QVERIFY(!g_connected);
    QVERIFY(!window().isFirmwareLink());
    QVERIFY(progress && progress->isVisible());
    QTest::mouseClick(child<QPushButton>(*progress, "QB_CloseDlg"), Qt::LeftButton);
    QTRY_VERIFY(!progress);
    QVERIFY(!window().upgradeProgress());
    QCOMPARE(m_messages->count(), 0);
}

QTEST_MAIN(TestFirmwareUpgrade)
#include "tst_firmwareupgrade.moc"
