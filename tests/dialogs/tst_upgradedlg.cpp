// The firmware update dialog (file choice, processor choice, refusals) and the
// firmware progress window (texts, bar, closing rules, drag band), offscreen.

#include "DialogTestKit.h"

#include "ChooserScript.h"
#include "Constants.h"
#include "FirmwareImages.h"
#include "FirmwareState.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Timing.h"
#include "UpgradeDlg.h"
#include "UpgradeProcessDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

using DialogTestKit::child;
using DialogTestKit::notice;
using DialogTestKit::notices;

namespace {

// Expected notices, compared as strings with what the recorder captured through
// notices(*m_messages), so the text and all three numbers must match; kFirmwareError differs from
// the others in its second number and kNoClose in its last.
const QString kChooseFile = notice(QString::fromUtf8("请选择固件文件"), 1, 0, 2200);
const QString kNoDevice = notice(QString::fromUtf8("没有连接可以打开！"), 1, 0, 2200);
const QString kMissing = notice(QString::fromUtf8("文件不存在！"), 1, 0, 2200);
const QString kFirmwareError = notice(QString::fromUtf8("更新固件错误!"), 3, 0, 2200);
const QString kNoClose = notice(QString::fromUtf8("固件更新中，禁止关闭进度窗口···"), 1, 0, 2000);

// Builds the progress label text: a fixed prefix followed either by a percentage such as "0.05%"
// or by a status text passed to setProgressText.
QString progressText(const char *tail)
{
    return QString::fromUtf8("固件升级中，当前进度：") + QString::fromUtf8(tail);
}

} // namespace

// Each private slot runs as a test; a _data slot feeds rows to the slot of the same base name, and
// init and cleanup rebuild the fixture around every row.
class TestUpgradeDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void browse_data();
    void browse();
    void startRefused_data();
    void startRefused();
    void failedOpenForgetsThePath();
    void oneProcessor();
    void twoProcessors();
    void onlyEnumerates();
    void pathFieldLook_data();
    void pathFieldLook();

    void progress_data();
    void progress();
    void statusTextUntilNextCount();
    void closeButton_data();
    void closeButton();
    void escapeNeverCloses();
    void dragBand_data();
    void dragBand();

private:
    QString writeImage(const QByteArray &bytes);

    // Rebuilt for each test: a temporary folder for image files, the simulated processor installed
    // as the HID access, a recorder of notices and a scripted file chooser.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimulatedProcessor> m_sim;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ChooserScript> m_files; // cancels unless a test scripts a path
};

void TestUpgradeDlg::initTestCase()
{
    // Loads the skin once for the whole run, before any dialog is built.
    loadSkin(g_skinIndex);
}

void TestUpgradeDlg::init()
{
    // Resets every global the dialogs read or write, so a remembered path, a running flag, loaded
    // images or a packet total left by one row cannot steer the next.
    initDeviceData();
    g_firmwareFilePath.clear();
    g_firmwareFolder.clear();
    g_upgradeDevicePaths.clear();
    g_upgradeDeviceIndex = 0;
    g_upgradeRunning = 0;
    g_dspImage.clear();
    g_mcuImage.clear();
    g_firmwarePacketTotal = 0;
    // QTemporaryDir removes its folder when destroyed, so each test writes image.bin into its own
    // empty directory.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_sim = std::make_unique<SimulatedProcessor>();
    // The dialogs reach devices through the HID access, here the simulator, which lists one
    // processor unless a test adds one or unplugs it.
    setHidAccess(m_sim.get());
    m_messages = std::make_unique<MessageRecorder>();
    m_files = std::make_unique<ChooserScript>();
}

void TestUpgradeDlg::cleanup()
{
    // Tears down in reverse order; the HID access is cleared before the simulator is destroyed so
    // the global never points at a freed object.
    m_files.reset();
    m_messages.reset();
    setHidAccess(nullptr);
    m_sim.reset();
    m_dir.reset();
}

QString TestUpgradeDlg::writeImage(const QByteArray &bytes)
{
    // On a failed write this returns an empty path, which the dialog treats like no file chosen.
    const QString path = m_dir->filePath(QStringLiteral("image.bin"));
    return FirmwareImages::writeFile(path, bytes) ? path : QString();
}

void TestUpgradeDlg::browse_data()
{
    QTest::addColumn<bool>("remembered"); // a file was chosen before
    QTest::addColumn<bool>("answer");     // the chooser returns a file
    QTest::addColumn<QStringList>("messages");
    // A pick replaces the path; a cancel with nothing remembered asks for a file; a cancel with a
    // path remembered keeps it without a notice.
    QTest::newRow("file chosen") << false << true << QStringList();
    QTest::newRow("cancelled, nothing remembered") << false << false << QStringList{kChooseFile};
    QTest::newRow("cancelled, file remembered") << true << false << QStringList();
}

void TestUpgradeDlg::browse()
{
    QFETCH(bool, remembered);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);

    const QString before = m_dir->filePath(QStringLiteral("old.bin"));
    if (remembered)
        g_firmwareFilePath = before;
    // The remembered folder is gone: the chooser starts at the root.
    g_firmwareFolder = m_dir->filePath(QStringLiteral("gone"));
    // Sentinel settings, so a cancel, which must leave the settings alone, can be told apart from
    // a save.
    SettingsStore::setHexFile(QStringLiteral("unset"), QStringLiteral("unset"));
    // The chosen name has a space and non-ASCII characters, checking that the path reaches the
    // field and the settings unchanged.
    const QString chosen = m_dir->filePath(QStringLiteral("new firmware 固件.bin"));
    if (answer)
        m_files->answer(chosen);

    UpgradeDlg dlg;
    // Before any click the field shows the remembered path, or nothing.
    QCOMPARE(child<QLineEdit>(dlg, "m_EHexFile")->text(), remembered ? before : QString());
    QTest::mouseClick(child<QPushButton>(dlg, "m_bBrowse"), Qt::LeftButton);

    // Flattens each chooser request to four strings; exactly one open request is expected in every
    // row, starting at "/" because the remembered folder does not exist, with the .bin filter
    // first.
    QStringList asked;
    for (const FileRequest &r : m_files->requests())
        asked << r.caption << r.folder << r.filter << (r.save ? "save" : "open");
    QCOMPARE(asked, (QStringList{QString::fromUtf8("请选择固件文件"), QStringLiteral("/"),
                                 QStringLiteral("files(*.bin);;All files (*.*)"), QStringLiteral("open")}));
    QCOMPARE(notices(*m_messages), messages);
    // Worked case: cancelled with old.bin remembered expects old.bin in both the global and the
    // field, and both settings still "unset".
    const QString expected = answer ? chosen : (remembered ? before : QString());
    QCOMPARE(g_firmwareFilePath, expected);
    QCOMPARE(child<QLineEdit>(dlg, "m_EHexFile")->text(), expected);
    // The settings keep the full chosen path as the name and its folder as the path; that folder
    // also becomes g_firmwareFolder for the next browse.
    QCOMPARE(SettingsStore::hexName(), answer ? chosen : QStringLiteral("unset"));
    QCOMPARE(SettingsStore::hexPath(), answer ? m_dir->path() : QStringLiteral("unset"));
    if (answer)
        QCOMPARE(g_firmwareFolder, m_dir->path());
}

void TestUpgradeDlg::startRefused_data()
{
    // Every row is refused before an upgrade starts: openProcess is never emitted and no processor
    // menu is attached.
    QTest::addColumn<QString>("file"); // "none", "missing", "wrong tag", "directory"
    QTest::addColumn<bool>("processor");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file chosen") << "none" << true << kChooseFile;
    QTest::newRow("no processor") << "good" << false << kNoDevice;
    QTest::newRow("remembered file missing") << "missing" << true << kMissing;
    QTest::newRow("wrong tag for the size") << "wrong tag" << true << kFirmwareError;
    QTest::newRow("not a regular file") << "directory" << true << kFirmwareError;
}

void TestUpgradeDlg::startRefused()
{
    QFETCH(QString, file);
    QFETCH(bool, processor);
    QFETCH(QString, message);

    // "good" writes a valid file around a 100-byte image; "wrong tag" writes the DSP tag and 100
    // bytes, a tag that does not fit that size; "directory" names a path that exists but is no
    // file; "none" leaves the path empty.
    if (file == "good")
        g_firmwareFilePath = writeImage(FirmwareImages::fileBytes({}, FirmwareImages::randomImage(100, 1)));
    else if (file == "missing")
        g_firmwareFilePath = m_dir->filePath(QStringLiteral("missing.bin"));
    else if (file == "wrong tag")
        g_firmwareFilePath = writeImage(kFirmwareTagDsp + QByteArray(100, 'x'));
    else if (file == "directory")
        g_firmwareFilePath = m_dir->path();
    if (!processor)
        m_sim->unplug();
    // Sentinel: only a file that is read and then rejected clears g_mcuImage, so rows refused
    // earlier keep "kept".
    g_mcuImage = "kept";

    UpgradeDlg dlg;
    QSignalSpy opened(&dlg, &UpgradeDlg::openProcess);
    QTest::mouseClick(child<QPushButton>(dlg, "QButton_Upgrade"), Qt::LeftButton);
    // Exactly one notice per row.
    QCOMPARE(notices(*m_messages), QStringList{message});
    QCOMPARE(opened.count(), 0);
    QVERIFY(!child<QPushButton>(dlg, "QButton_Upgrade")->menu());
    // A file that was read and refused leaves no image behind; one never read leaves all as it was.
    QCOMPARE(g_mcuImage, file == "wrong tag" ? QByteArray() : QByteArray("kept"));
}

// After an open failure the path is forgotten for this run (not in the
// settings) while the line edit still shows it: the next start says the file
// does not exist.
void TestUpgradeDlg::failedOpenForgetsThePath()
{
    // A directory as the path makes the open fail with the firmware error.
    g_firmwareFilePath = m_dir->path();
    SettingsStore::setHexFile(m_dir->path(), m_dir->path());
    UpgradeDlg dlg;
    auto *update = child<QPushButton>(dlg, "QButton_Upgrade");
    QTest::mouseClick(update, Qt::LeftButton);
    QVERIFY(g_firmwareFilePath.isEmpty());
    QCOMPARE(child<QLineEdit>(dlg, "m_EHexFile")->text(), m_dir->path());
    QCOMPARE(SettingsStore::hexName(), m_dir->path());
    QTest::mouseClick(update, Qt::LeftButton);
    // Two presses, two notices in order: the open failure, then missing because the path was
    // cleared in between.
    QCOMPARE(notices(*m_messages), (QStringList{kFirmwareError, kMissing}));
}

void TestUpgradeDlg::oneProcessor()
{
    const QByteArray mcu = FirmwareImages::randomImage(100, 2);
    g_firmwareFilePath = writeImage(FirmwareImages::fileBytes({}, mcu));
    // Index 5 and a set running flag show that starting with a single processor resets both.
    g_upgradeDeviceIndex = 5;
    g_upgradeRunning = 1;
    UpgradeDlg dlg;
    QSignalSpy opened(&dlg, &UpgradeDlg::openProcess);
    QTest::mouseClick(child<QPushButton>(dlg, "QButton_Upgrade"), Qt::LeftButton);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(g_upgradeDevicePaths, QStringList{m_sim->path()});
    QCOMPARE(g_upgradeDeviceIndex, 0);
    QVERIFY(!g_upgradeRunning);
    QCOMPARE(g_mcuImage, mcu);
    // The packet total follows from the image; here the expectation is 104 / 48 + 6, which in
    // integer division is 2 + 6 = 8.
    QCOMPARE(g_firmwarePacketTotal, 104 / 48 + 6);
}

// The first press only offers the processors; the choice starts the upgrade
// with that processor.
void TestUpgradeDlg::twoProcessors()
{
    // A second device forces the dialog to offer a choice instead of starting.
    m_sim->addDevice(SimulatedProcessor::deviceInfo(1));
    g_firmwareFilePath = writeImage(FirmwareImages::fileBytes({}, FirmwareImages::randomImage(100, 3)));
    UpgradeDlg dlg;
    QSignalSpy opened(&dlg, &UpgradeDlg::openProcess);
    auto *update = child<QPushButton>(dlg, "QButton_Upgrade");
    QTest::mouseClick(update, Qt::LeftButton);

    QCOMPARE(opened.count(), 0);
    QVERIFY(g_mcuImage.isEmpty());
    // The paths are listed at once, but no image is loaded until a processor is picked.
    QCOMPARE(g_upgradeDevicePaths, (QStringList{m_sim->path(0), m_sim->path(1)}));
    QMenu *menu = update->menu();
    QVERIFY(menu);
    QStringList texts;
    QVariantList data;
    for (QAction *a : menu->actions()) {
        texts << a->text();
        data << a->data();
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("USB1"), QStringLiteral("USB2")}));
    // Each action carries its index in g_upgradeDevicePaths as data, while its text counts from
    // USB1.
    QCOMPARE(data, (QVariantList{0, 1}));

    // Picking the second entry sets the index to 1, loads the image and emits openProcess once,
    // with no notice.
    menu->actions().at(1)->trigger();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(g_upgradeDeviceIndex, 1);
    QVERIFY(!g_mcuImage.isEmpty());
    QCOMPARE(m_messages->count(), 0);
}

// The dialog's transport lists the processors and nothing more: no second
// device watcher, no device opened, and the locale codec left as it was.
void TestUpgradeDlg::onlyEnumerates()
{
    const QByteArray codec = QTextCodec::codecForLocale()->name();
    g_firmwareFilePath = writeImage(FirmwareImages::fileBytes({}, FirmwareImages::randomImage(100, 4)));
    {
        UpgradeDlg dlg;
        QTest::mouseClick(child<QPushButton>(dlg, "QButton_Upgrade"), Qt::LeftButton);
    }
    QVERIFY(!m_sim->isMonitoring());
    QCOMPARE(m_sim->openCount(), 0);
    QCOMPARE(QTextCodec::codecForLocale()->name(), codec);
}

void TestUpgradeDlg::progress_data()
{
    // The label shows count/total as a percentage with two decimals from the first count (1/5963
    // is 0.0168%, shown "0.02%"; 2982/5963 is 50.008%, shown "50.01%"); the bar gets its range
    // only in rows where 2 and then 3 were reported, and the window hides once the count reaches
    // the total.
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximum"); // 0: busy
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("open");
    const QString start = QString::fromUtf8("固件升级中，请勿关闭！");
    // Value -1 is what the bar holds before any value is set; the second count sets value 2 while
    // the maximum is still 0, so the bar stays busy.
    QTest::newRow("no count yet") << 5963 << QList<int>{} << start << 0 << -1 << true;
    QTest::newRow("first count: text only") << 5963 << QList<int>{1} << progressText("0.02%") << 0 << -1 << true;
    QTest::newRow("second count: still busy") << 5963 << QList<int>{1, 2} << progressText("0.03%") << 0 << 2 << true;
    QTest::newRow("third count: the bar runs")
        << 5963 << QList<int>{1, 2, 3} << progressText("0.05%") << 5963 << 3 << true;
    QTest::newRow("half way") << 5963 << QList<int>{1, 2, 3, 2982} << progressText("50.01%") << 5963 << 2982 << true;
    QTest::newRow("the total closes it")
        << 5963 << QList<int>{1, 2, 3, 2982, 5963} << progressText("100.00%") << 5963 << 5963 << false;
    QTest::newRow("no report at 2: stays busy") << 5963 << QList<int>{1, 3, 4} << progressText("0.07%") << 0 << 4
                                                << true;
    QTest::newRow("small total") << 8 << QList<int>{1, 2, 3, 4} << progressText("50.00%") << 8 << 4 << true;
    // A total of 0 still yields "0.00%" and leaves the bar busy.
    QTest::newRow("no total: no percentage") << 0 << QList<int>{1} << progressText("0.00%") << 0 << -1 << true;
}

void TestUpgradeDlg::progress()
{
    QFETCH(int, total);
    QFETCH(QList<int>, counts);
    QFETCH(QString, text);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(bool, open);

    g_firmwarePacketTotal = total;
    UpgradeProcessDlg dlg;
    dlg.show();
    // Counts are fed in order, as a transfer would report them; only the final state is compared.
    for (int n : counts)
        dlg.setProgress(n);
    auto *bar = child<QProgressBar>(dlg, "QUpgrade_Bar");
    QCOMPARE(child<QLabel>(dlg, "Qlabel_Upgrade_Text")->text(), text);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->value(), value);
    QCOMPARE(dlg.isVisible(), open);
}

void TestUpgradeDlg::statusTextUntilNextCount()
{
    // A status text replaces the percentage only until the next count: at count 4 of 5963 the
    // label returns to 4/5963 = 0.067%, shown "0.07%".
    g_firmwarePacketTotal = 5963;
    UpgradeProcessDlg dlg;
    auto *label = child<QLabel>(dlg, "Qlabel_Upgrade_Text");
    dlg.setProgress(3);
    dlg.setProgressText(QString::fromUtf8("擦除中..."));
    QCOMPARE(label->text(), progressText("擦除中..."));
    dlg.setProgress(4);
    QCOMPARE(label->text(), progressText("0.07%"));
}

void TestUpgradeDlg::closeButton_data()
{
    // Whether the close button closes depends only on g_upgradeRunning: while it is set the window
    // refuses with a notice and stays open.
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("open");
    QTest::newRow("while the transfer runs") << true << QStringList{kNoClose} << true;
    QTest::newRow("no transfer") << false << QStringList() << false;
}

void TestUpgradeDlg::closeButton()
{
    QFETCH(bool, running);
    QFETCH(QStringList, messages);
    QFETCH(bool, open);
    g_upgradeRunning = running;
    UpgradeProcessDlg dlg;
    dlg.show();
    QTest::mouseClick(child<QPushButton>(dlg, "QB_CloseDlg"), Qt::LeftButton);
    QCOMPARE(dlg.isVisible(), open);
    // The refusal's notice comes from the event loop, once the close has returned.
    QCoreApplication::processEvents();
    QCOMPARE(notices(*m_messages), messages);
    // Checked again after the event loop ran, so a deferred close would also be caught.
    QCOMPARE(dlg.isVisible(), open);
}

void TestUpgradeDlg::escapeNeverCloses()
{
    // Escape leaves the window open both during and outside a transfer; a new dialog is built for
    // each case.
    for (bool running : {true, false}) {
        g_upgradeRunning = running;
        UpgradeProcessDlg dlg;
        dlg.show();
        // The window must be exposed before the key is sent, or the key event may not reach it.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY2(dlg.isVisible(), running ? "running" : "idle");
    }
}

void TestUpgradeDlg::dragBand_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    // Presses at y 0 and 149 drag the window and one at y 150 does not, so the drag band covers
    // rows 0 to 149.
    QTest::newRow("y 0") << 0 << true;
    QTest::newRow("y 149") << 149 << true;
    QTest::newRow("y 150") << 150 << false;
}

void TestUpgradeDlg::dragBand()
{
    QFETCH(int, y);
    QFETCH(bool, moves);
    UpgradeProcessDlg dlg;
    // Starting at 200, 200 leaves room on the screen for the drag to move the window.
    dlg.move(200, 200);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // A drag from the band is expected to give (40, 30); outside it the result is a null point.
    QCOMPARE(DialogTestKit::dragFrom(dlg, y), moves ? QPoint(40, 30) : QPoint());
}

void TestUpgradeDlg::pathFieldLook_data()
{
    // The same long path is checked with the field scrolled to its start and to its end.
    QTest::addColumn<bool>("endShown"); // the field scrolled to the path's end
    QTest::newRow("start of a long path") << false;
    QTest::newRow("end of a long path") << true;
}

// The path field on its rounded image: the image's see-through corners show
// the dialog's background (no white base under them), and a path too long for
// the field keeps clear of both of its edges.
void TestUpgradeDlg::pathFieldLook()
{
    QFETCH(bool, endShown);
    // The path is wider than the field, as the check below confirms, so the text must be clipped
    // at one edge.
    g_firmwareFilePath = QStringLiteral("/home/user/firmware/releases/2024/SolentA/SolentA_firmware_v1.01_final.bin");
    UpgradeDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *field = child<QLineEdit>(dlg, "m_EHexFile");
    QCOMPARE(field->text(), g_firmwareFilePath);
    QVERIFY(field->fontMetrics().horizontalAdvance(field->text()) > field->width());
    field->setCursorPosition(endShown ? field->text().size() : 0);
    // Both images are converted to ARGB32 so their pixels compare directly, and their sizes must
    // match for the coordinates to line up.
    const QImage drawn = dlg.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage background = QImage(g_themePath + QStringLiteral("Upgrade/Choose_BG")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(background.size(), dlg.size());

    // Each corner pixel of the field must equal the background image at the same point, so nothing
    // is painted over the rounded corners.
    const QRect f = field->geometry();
    for (const QPoint corner : {f.topLeft(), f.topRight(), f.bottomLeft(), f.bottomRight()})
        QVERIFY2(drawn.pixel(corner) == background.pixel(corner),
                 qPrintable(QStringLiteral("at %1,%2: %3, the background is %4").arg(corner.x()).arg(corner.y())
                                .arg(drawn.pixelColor(corner).name(), background.pixelColor(corner).name())));
    // No text in the four columns at the edge the path runs towards (inside the
    // image's one-pixel outline).
    const int from = endShown ? f.right() - 4 : f.left() + 1;
    // With endShown the columns are right-4 to right-1, otherwise left+1 to left+4; the rows skip
    // the top and bottom outline, and any pixel with a gray level of 0x70 or above there fails as
    // text.
    for (int x = from; x < from + 4; ++x)
        for (int y = f.top() + 1; y < f.bottom(); ++y)
            QVERIFY2(qGray(drawn.pixel(x, y)) < 0x70, qPrintable(QStringLiteral("text at %1,%2").arg(x).arg(y)));
}

// QTEST_MAIN creates the application the widgets need and runs every private slot in turn.
QTEST_MAIN(TestUpgradeDlg)
#include "tst_upgradedlg.moc"
