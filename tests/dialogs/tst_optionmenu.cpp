// The option menu: the noise-gate limits and their way to the processor, the
// entries that need the link, the keys that act only while the menu is shown,
// the language entry, factory reset, help, dynamic bass and the slide-in.

#include "Waits.h"
#include "KeptWindow.h"
#include "WindowTestKit.h"

#include "AboutDlg.h"
#include "ChooserScript.h"
#include "Constants.h"
#include "FileChooser.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MCUPresetDlg.h"
#include "MCUPreset_Load_Save_Dlg.h"
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "Model.h"
#include "NumLabel.h"
#include "OptionMenuDlg.h"
#include "PixmapSlider.h"
#include "SceneFileCommands.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "myPushButton.h"

#include <QDesktopServices>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <memory>

using WindowTestKit::child;
using WindowTestKit::kLinkTimeoutMs;
using WindowTestKit::linkedAndRead;

namespace {

const char *const kLinkEntries[] = {"QBtn_READ_PG_MCU", "QBtn_SAVE_PG_MCU", "QBtn_DEL_PG_MCU", "QBtn_READ_ALL_PG_PC",
                                    "QBtn_SAVE_ALL_PG_PC"};

// Receives the desktop's URL requests in place of the real handler.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

class TestOptionMenu : public QObject, private WindowTestKit::KeptWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void noiseGateLimits_data();
    void noiseGateLimits();
    void limitedNoiseGateIsSent();
    void userEditsWriteTheModel();
    void noiseSliderByMouse_data();
    void noiseSliderByMouse();
    void noiseSliderLooks_data();
    void noiseSliderLooks();
    void linkDependentEntries();
    void keysOnlyWhileShown();
    void deletedWhileShown_data();
    void deletedWhileShown();
    void hiddenWhileItsKeyRuns_data();
    void hiddenWhileItsKeyRuns();
    void slideInAndOut();
    void languageEntry_data();
    void languageEntry();
    void iconsOnTheirTextsLine_data();
    void iconsOnTheirTextsLine();
    void factoryReset_data();
    void factoryReset();
    void help_data();
    void help();
    void dialogEntries_data();
    void dialogEntries();
    void dialogsOpenOverTheWindow_data();
    void dialogsOpenOverTheWindow();

private:
    OptionMenuDlg *menu() { return window().optionMenu(); }
    NumLabel *entry(const char *name) { return child<NumLabel>(*menu(), name); }
    void showWindow();
    void closeMenu();

    QString m_startFolder;
};

void TestOptionMenu::initTestCase()
{
    loadSkin(g_skinIndex);
    m_startFolder = QDir::currentPath();
}

// The rows of a function share its window: these start from it shown, and
// the dialogs over it from it linked.
void TestOptionMenu::init()
{
    const QByteArray function = QTest::currentTestFunction();
    const bool shown = function == "noiseSliderByMouse" || function == "deletedWhileShown"
        || function == "hiddenWhileItsKeyRuns" || function == "dialogsOpenOverTheWindow";
    startRow(function == "dialogsOpenOverTheWindow" ? Start::Linked : Start::Unlinked, shown);
}

void TestOptionMenu::cleanup()
{
    endRow();
    g_language = 2;
    SetLanguage::instance()->setLanguage(2);
    QDir::setCurrent(m_startFolder);
}

void TestOptionMenu::cleanupTestCase()
{
    dropWindow();
}

// As the user closes it, by the option button.
void TestOptionMenu::closeMenu()
{
    QTest::mouseClick(child<myPushButton>(window(), "QBtn_OptionMenu"), Qt::LeftButton);
    QVERIFY(!menu()->isVisible());
}

void TestOptionMenu::showWindow()
{
    window().show();
    QApplication::setActiveWindow(&window());
    QVERIFY(QTest::qWaitForWindowActive(&window()));
}

void TestOptionMenu::noiseGateLimits_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << 0 << 21;
    QTest::newRow("20") << 20 << 21;
    QTest::newRow("21") << 21 << 21;
    QTest::newRow("40") << 40 << 40;
    QTest::newRow("60") << 60 << 60;
    QTest::newRow("61") << 61 << 60;
    QTest::newRow("255") << 255 << 60;
}

void TestOptionMenu::noiseGateLimits()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    g_noiseGate = uint8_t(stored);
    auto *slider = child<PixmapSlider>(*menu(), "QSlider_InputNoise");
    slider->setValue(stored == 40 ? 50 : 40, false); // a value to move away from
    QSignalSpy changes(slider, &PixmapSlider::valueChanged);
    window().updateControls();
    QCOMPARE(int(g_noiseGate), shown);
    QCOMPARE(slider->value(), shown);
    QVERIFY(changes.isEmpty()); // the refresh is silent
    restoreModel();
}

// The processor holds a noise gate below the menu's range: the read-back
// refresh limits it in the model, and the scanner sends the limited byte.
void TestOptionMenu::limitedNoiseGateIsSent()
{
    QByteArray item5 = m_sim->item(5);
    item5[3] = char(5);
    m_sim->setItem(5, item5);
    linkWindow();
    TRY_COMPARE_WITH_TIMEOUT(int(uint8_t(m_sim->item(5).at(3))), 21, kLinkTimeoutMs);
    QCOMPARE(int(g_noiseGate), 21);
    bool written = false;
    for (const SimulatedProcessor::Frame &f : m_sim->log())
        written = written
            || (f.operation == kOpWrite && f.type == kFrameTypeSystem && f.channel == 5 && uint8_t(f.payload.at(3)) == 21);
    QVERIFY(written);
}

void TestOptionMenu::userEditsWriteTheModel()
{
    auto *bass = child<QPushButton>(*menu(), "QBtn_DynBass");
    auto *slider = child<PixmapSlider>(*menu(), "QSlider_InputNoise");
    g_dynamicBass = 0;
    window().updateControls();
    QVERIFY(!bass->isChecked());
    bass->click();
    QCOMPARE(int(g_dynamicBass), 1);
    bass->click();
    QCOMPARE(int(g_dynamicBass), 0);
    slider->setValue(33, true);
    QCOMPARE(int(g_noiseGate), 33);

    g_dynamicBass = 1;
    window().updateControls();
    QVERIFY(bass->isChecked());
}

void TestOptionMenu::noiseSliderByMouse_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("target"); // -1: press at the groove's left end, -2: its right end; else drag to that value
    QTest::addColumn<int>("expected");
    QTest::newRow("press right of the handle steps up") << 40 << -2 << 41;
    QTest::newRow("press left of the handle steps down") << 40 << -1 << 39;
    QTest::newRow("press at the top steps no further") << 60 << -2 << 60;
    QTest::newRow("drag to 50") << 30 << 50 << 50;
    QTest::newRow("drag past the right end") << 30 << 999 << 60;
    QTest::newRow("drag past the left end") << 50 << -999 << 21;
}

// The noise gate follows the user's hand on the slider and goes to the model.
void TestOptionMenu::noiseSliderByMouse()
{
    QFETCH(int, start);
    QFETCH(int, target);
    QFETCH(int, expected);
    showWindow();
    window().on_QBtn_OptionMenu_clicked();
    TRY_COMPARE_WITH_TIMEOUT(menu()->geometry(), window().optionMenuRect(), 5000);
    auto *slider = child<PixmapSlider>(*menu(), "QSlider_InputNoise");
    QCOMPARE(slider->geometry(), QRect(112, 67, 161, 21));
    g_noiseGate = uint8_t(start);
    window().updateControls();
    QCOMPARE(slider->value(), start);

    const int y = slider->height() / 2;
    if (target == -1 || target == -2) {
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(target == -1 ? 1 : slider->width() - 2, y));
    } else {
        const QPoint grab = slider->handleRect().center();
        const int x = target == 999 ? slider->width() + 40
            : target == -999        ? -40
                                    : slider->valueToPos(target);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grab);
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), slider->mapToGlobal(QPoint(x, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }
    QCOMPARE(slider->value(), expected);
    QCOMPARE(int(g_noiseGate), expected);
    closeMenu();
    restoreModel();
}

void TestOptionMenu::noiseSliderLooks_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("groove");
    QTest::newRow("Chinese") << 2 << QStringLiteral("CH_InputNoise_");
    QTest::newRow("English") << 1 << QStringLiteral("EN_InputNoise_");
}

// The slider draws the groove of the shown language, its overlay up to the
// handle and the handle, each from the skin; a language change swaps the groove.
void TestOptionMenu::noiseSliderLooks()
{
    QFETCH(int, language);
    QFETCH(QString, groove);
    g_language = language == 2 ? 1 : 2; // start from the other language
    SetLanguage::instance()->setLanguage(g_language);
    window().retranslate();
    g_language = language;
    SetLanguage::instance()->setLanguage(language);
    window().retranslate();
    g_noiseGate = 40;
    window().updateControls();
    auto *slider = child<PixmapSlider>(*menu(), "QSlider_InputNoise");

    // The same slider built from the language's images, drawn beside it.
    const QString images = g_themePath + QStringLiteral("MainGain/");
    const QPixmap grooveImage(images + groove + QStringLiteral("Normal"));
    QVERIFY(!grooveImage.isNull());
    PixmapSlider expected;
    expected.setGrooveImages(images + groove + QStringLiteral("Normal"), images + groove + QStringLiteral("Act"));
    expected.setHandleImages(images + QStringLiteral("InputNoise_Thumb"), images + QStringLiteral("InputNoise_Thumb"));
    expected.setRange(21, 60);
    expected.setMargins(6, 2, 6, 0);
    expected.setValue(40, false);
    QCOMPARE(slider->size(), grooveImage.size());
    QCOMPARE(slider->handleRect(), expected.handleRect());
    QVERIFY(!expected.handleRect().isEmpty());
    // Only what the slider paints itself, without the background behind it.
    const auto drawn = [](PixmapSlider &w) {
        QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    QCOMPARE(drawn(*slider), drawn(expected));
    restoreModel();
}

void TestOptionMenu::linkDependentEntries()
{
    showWindow();
    ChooserScript files;
    window().on_QBtn_OptionMenu_clicked();
    for (const char *name : kLinkEntries) {
        QVERIFY2(!entry(name)->isEnabled(), name);
        QTest::mouseClick(entry(name), Qt::LeftButton);
    }
    // The keys of the three slot commands reach them and do nothing unlinked.
    for (const char *keys : {"Ctrl+E", "Ctrl+I", "Ctrl+D"})
        QTest::keySequence(&window(), QKeySequence(QString::fromLatin1(keys)));
    QVERIFY(files.requests().isEmpty());
    QVERIFY(m_messages->calls().isEmpty());
    QVERIFY(!g_readAllPresetsRequest && !g_bulkRequest);

    linkWindow();
    for (const char *name : kLinkEntries)
        QVERIFY2(entry(name)->isEnabled(), name);
    QTest::mouseClick(entry("QBtn_READ_ALL_PG_PC"), Qt::LeftButton);
    QTest::mouseClick(entry("QBtn_SAVE_ALL_PG_PC"), Qt::LeftButton);
    QCOMPARE(files.captions(), (QStringList{QString::fromUtf8("打开电脑上整机场景"), QString::fromUtf8("保存整机场景")}));

    window().SLOT_USB_UnLink(false);
    for (const char *name : kLinkEntries)
        QVERIFY2(!entry(name)->isEnabled(), name);
}

void TestOptionMenu::deletedWhileShown_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("hiddenAgain");
    QTest::newRow("shown") << true << false;
    QTest::newRow("shown, then hidden") << true << true;
    QTest::newRow("never shown") << false << false;
}

// A menu deleted without being hidden first has given up its claim on Ctrl+O
// and Ctrl+S by the time it is destroyed: nothing reaches the destroyed menu.
void TestOptionMenu::deletedWhileShown()
{
    QFETCH(bool, shown);
    QFETCH(bool, hiddenAgain);
    showWindow();
    auto *menu = new OptionMenuDlg(&window());
    SceneFileCommands *commands = menu->sceneFiles();
    bool claimedAtDestruction = true;
    // Connected before any claim: runs before whatever the claim connected.
    connect(menu, &QObject::destroyed, this,
            [&] { claimedAtDestruction = commands->ownsFileKeys(static_cast<QObject *>(menu)); });
    if (shown)
        menu->show();
    QCOMPARE(commands->ownsFileKeys(menu), shown);
    if (hiddenAgain)
        menu->hide();
    delete menu;
    QVERIFY(!claimedAtDestruction);

    // The window's own menu still takes the keys while it is shown.
    ChooserScript files;
    window().on_QBtn_OptionMenu_clicked();
    QTest::keySequence(&window(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(files.captions(), QStringList{QString::fromUtf8("打开电脑上的场景文件")});
    closeMenu();
}

// The menu's keys exist only while it is shown: hidden, another owner of
// Ctrl+S in the window takes the key alone.
void TestOptionMenu::keysOnlyWhileShown()
{
    showWindow();
    ChooserScript files;
    QShortcut other(QKeySequence(QStringLiteral("Ctrl+S")), &window());
    QSignalSpy otherFired(&other, &QShortcut::activated);
    QSignalSpy ambiguous(&other, &QShortcut::activatedAmbiguously);

    QTest::keySequence(&window(), QKeySequence(QStringLiteral("Ctrl+S")));
    QTest::keySequence(&window(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(otherFired.count(), 1);
    QVERIFY(files.requests().isEmpty());

    other.setEnabled(false);
    window().on_QBtn_OptionMenu_clicked();
    QVERIFY(menu()->isVisible());
    QTest::keySequence(&window(), QKeySequence(QStringLiteral("Ctrl+O")));
    QTest::keySequence(&window(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(files.captions(),
             (QStringList{QString::fromUtf8("打开电脑上的场景文件"), QString::fromUtf8("另存为电脑上的场景文件")}));

    // Clicking the exit entry does nothing; Esc closes the menu.
    QTest::mouseClick(entry("QBtn_ESC"), Qt::LeftButton);
    QVERIFY(menu()->isVisible());
    QTest::keyClick(&window(), Qt::Key_Escape);
    QVERIFY(!menu()->isVisible());
    QVERIFY(!window().isOptionMenuOpen());

    other.setEnabled(true);
    QTest::keySequence(&window(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(otherFired.count(), 2);
    QCOMPARE(files.requests().size(), 2);
    QVERIFY(ambiguous.isEmpty());
}

void TestOptionMenu::hiddenWhileItsKeyRuns_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("dialog"); // the modal window the key runs; empty: the file chooser
    QTest::addColumn<bool>("linked");
    // The unlinked rows first: they share a window.
    QTest::newRow("Ctrl+A, about") << QStringLiteral("Ctrl+A") << QStringLiteral("AboutDlg") << false;
    QTest::newRow("Ctrl+O, file chooser") << QStringLiteral("Ctrl+O") << QString() << false;
    QTest::newRow("Ctrl+E, preset slots") << QStringLiteral("Ctrl+E") << QStringLiteral("MCUPreset_Load_Save_Dlg")
                                          << true;
}

// The main window hides the menu while a dialog opened by one of the menu's
// keys runs modally: the key's shortcut outlives its own signal, the keys
// stay off while the menu is hidden and act again once it is shown.
void TestOptionMenu::hiddenWhileItsKeyRuns()
{
    QFETCH(QString, keys);
    QFETCH(QString, dialog);
    QFETCH(bool, linked);
    showWindow();
    if (linked)
        linkWindow();
    int runs = 0;
    const auto hideMenu = [&] {
        ++runs;
        if (window().isOptionMenuOpen())
            window().on_QBtn_OptionMenu_clicked();
        QVERIFY(!menu()->isVisible());
        // What the hide posted is handled while the dialog still runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    FileChooser previous = setFileChooser([&](QWidget *, const FileRequest &) {
        hideMenu();
        return QString();
    });
    const auto press = [&] {
        const auto act = [&](QDialog *d) {
            hideMenu();
            d->reject();
        };
        if (dialog == QLatin1String("AboutDlg"))
            ModalDriver<AboutDlg>::when(act);
        else if (!dialog.isEmpty())
            ModalDriver<MCUPreset_Load_Save_Dlg>::when(act);
        // Keys reach the menu's shortcuts only in the active window: the
        // window system gives it back after the dialog before closed.
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        QTest::keySequence(&window(), QKeySequence(keys));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    window().on_QBtn_OptionMenu_clicked();
    QVERIFY(menu()->isVisible());
    QPointer<QShortcut> running;
    for (QShortcut *s : menu()->findChildren<QShortcut *>())
        if (s->key() == QKeySequence(keys))
            running = s;
    QVERIFY(running);
    press();
    QCOMPARE(runs, 1);
    QVERIFY(!menu()->isVisible());
    // The hide switched the key's shortcut off; it was not deleted under its own signal.
    QVERIFY(running);
    QVERIFY(!running->isEnabled());

    // Hidden, the key does nothing (a driver left waiting gives up at its deadline).
    if (dialog.isEmpty()) {
        QTest::keySequence(&window(), QKeySequence(keys));
        QCOMPARE(runs, 1);
    }

    // Shown again, the same key acts again.
    window().on_QBtn_OptionMenu_clicked();
    QVERIFY(menu()->isVisible());
    press();
    QCOMPARE(runs, 2);
    setFileChooser(std::move(previous));
}

void TestOptionMenu::slideInAndOut()
{
    showWindow();
    auto *button = child<myPushButton>(window(), "QBtn_OptionMenu");
    QVERIFY(!menu()->isVisible());
    QCOMPARE(window().optionMenuRect(), QRect(QPoint(0, 46), QPoint(279, 719)));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(menu()->isVisible());
    QVERIFY(button->state());
    QVERIFY(window().isOptionMenuOpen());
    TRY_COMPARE_WITH_TIMEOUT(menu()->geometry(), window().optionMenuRect(), 5000);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!menu()->isVisible());
    QVERIFY(!button->state());
    // The default-source entry is never shown.
    window().on_QBtn_OptionMenu_clicked();
    QVERIFY(!entry("QBtn_DefaultSource")->isVisible());
}

void TestOptionMenu::languageEntry_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("entryText");
    QTest::newRow("Chinese to English") << 2 << 1 << QString::fromUtf8("中文");
    QTest::newRow("English to Chinese") << 1 << 2 << QStringLiteral("English");
    QTest::newRow("system to English") << 0 << 1 << QString::fromUtf8("中文");
}

void TestOptionMenu::languageEntry()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, entryText);
    g_language = before;
    SetLanguage::instance()->setLanguage(before);
    window().retranslate();
    QTest::mouseClick(entry("QBtn_Language"), Qt::LeftButton);
    QCOMPARE(g_language, after);
    QCOMPARE(SettingsStore::language(), after);
    QCOMPARE(entry("QBtn_Language")->text(), entryText);
}

namespace {

// Rows [first, last] of `image` (within the columns `columns`) holding a pixel
// that stands out from `ground`; first > last when none does.
QPair<int, int> inkRows(const QImage &image, const QColor &ground, int fromColumn, int toColumn)
{
    int first = image.height(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, fromColumn); x <= std::min(toColumn, image.width() - 1); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) + qAbs(c.blue() - ground.blue()) > 60) {
                first = std::min(first, y);
                last = std::max(last, y);
                break;
            }
        }
    return {first, last};
}

qreal middle(const QPair<int, int> &rows)
{
    return (rows.first + rows.second + 1) / 2.0;
}

} // namespace

void TestOptionMenu::iconsOnTheirTextsLine_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << 2;
    QTest::newRow("English") << 1;
}

// On the menu as drawn: the middle of each entry's icon (found by its ink,
// less where the ink sits in the icon's own image) against the middle of its
// text line (found by its ink, less where the same text's ink sits when drawn
// centred on a known line). The first and the sixth entry carry extra space
// above or below their text; their icons go with the text.
void TestOptionMenu::iconsOnTheirTextsLine()
{
    QFETCH(int, language);
    g_language = language;
    SetLanguage::instance()->setLanguage(language);
    window().retranslate();
    showWindow();
    window().on_QBtn_OptionMenu_clicked();
    TRY_COMPARE_WITH_TIMEOUT(menu()->geometry(), window().optionMenuRect(), 5000);
    const QImage drawn = menu()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor ground(0x24, 0x24, 0x24);
    constexpr int kTextStart = 42;

    const struct {
        const char *entry;
        const char *icon;
    } entries[] = {{"QBtn_Language", "Language_ico"}, {"QBtn_Upgrade", "Upgrade_ico"},
                   {"QBtn_Help", "Help_ico"},         {"QBtn_About", "About_ico"},
                   {"QBtn_Mixer", "Mixer_ico"},       {"QBtn_ResetFactory", "ResetFactory_ico"},
                   {"QBtn_ESC", "Exit_ico"}};
    for (const auto &e : entries) {
        NumLabel *label = entry(e.entry);
        QVERIFY2(label->isVisible(), e.entry);
        // The entry's rows, less its separator lines.
        const QRect box = QRect(label->mapTo(menu(), QPoint()), label->size()).adjusted(0, 1, 0, -1);
        const QImage row = drawn.copy(box);

        QImage icon(g_themePath + QStringLiteral("Button/") + QLatin1String(e.icon));
        QVERIFY2(!icon.isNull(), e.icon);
        QImage iconOnGround(icon.size(), QImage::Format_ARGB32);
        iconOnGround.fill(ground);
        QPainter(&iconOnGround).drawImage(0, 0, icon);
        const auto iconInk = inkRows(iconOnGround, ground, 0, icon.width() - 1);
        const auto drawnIconInk = inkRows(row, ground, 0, kTextStart - 4);
        QVERIFY2(drawnIconInk.first <= drawnIconInk.second, e.entry);
        QCOMPARE(drawnIconInk.second - drawnIconInk.first, iconInk.second - iconInk.first);
        const qreal iconMiddle = middle(drawnIconInk) - middle(iconInk) + icon.height() / 2.0;

        const QColor textColour = label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                         label->foregroundRole());
        QImage line(row.width(), 100, QImage::Format_ARGB32);
        line.fill(ground);
        {
            QPainter p(&line);
            p.setFont(label->font());
            p.setPen(textColour);
            p.drawText(line.rect(), Qt::AlignLeft | Qt::AlignVCenter, label->text());
        }
        const auto lineInk = inkRows(line, ground, 0, line.width() - 1);
        const auto drawnTextInk = inkRows(row, ground, kTextStart - 2, row.width() - 1);
        QVERIFY2(drawnTextInk.first <= drawnTextInk.second, e.entry);
        const qreal textMiddle = middle(drawnTextInk) - middle(lineInk) + line.height() / 2.0;

        QVERIFY2(qAbs(iconMiddle - textMiddle) <= 1.0,
                 qPrintable(QStringLiteral("%1: icon middle %2, text middle %3")
                                .arg(QLatin1String(e.entry)).arg(iconMiddle).arg(textMiddle)));
    }
}

void TestOptionMenu::factoryReset_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("request");
    QTest::addColumn<QStringList>("messages");
    const QString question = MessageRecorder::line("是否恢复出厂设置？", 1, 4, 0);
    QTest::newRow("no, linked") << true << 0 << false << QStringList{question};
    QTest::newRow("yes, linked") << true << 1 << true << QStringList{question};
    QTest::newRow("no, unlinked") << false << 0 << false << QStringList{question};
    QTest::newRow("yes, unlinked") << false << 1 << false
                                   << QStringList{question, MessageRecorder::line("未找到设备！", 1, 0, 2200)};
}

void TestOptionMenu::factoryReset()
{
    QFETCH(bool, linked);
    QFETCH(int, answer);
    QFETCH(bool, request);
    QFETCH(QStringList, messages);
    // No transfer thread runs: a raised flag stays for the test to see.
    g_connected = linked ? 1 : 0;
    m_messages->script({answer});
    QTest::mouseClick(entry("QBtn_ResetFactory"), Qt::LeftButton);
    QCOMPARE(bool(g_factoryResetRequest), request);
    QCOMPARE(m_messages->lines(), messages);
    g_connected = 0;
    g_factoryResetRequest = 0;
}

void TestOptionMenu::help_data()
{
    QTest::addColumn<bool>("filePresent");
    QTest::newRow("present") << true;
    QTest::newRow("missing") << false;
}

void TestOptionMenu::help()
{
    QFETCH(bool, filePresent);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (filePresent) {
        QFile f(dir.filePath(QStringLiteral("CH_Help.chm")));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir::setCurrent(dir.path()));
    UrlCatcher desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    QTest::mouseClick(entry("QBtn_Help"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (filePresent) {
        QCOMPARE(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("CH_Help.chm")))});
        QVERIFY(m_messages->calls().isEmpty());
    } else {
        QVERIFY(desktop.urls.isEmpty());
        QCOMPARE(m_messages->lines(), QStringList{MessageRecorder::line("没有发现帮助文件!", 1, 0, 2000)});
    }
}

void TestOptionMenu::dialogEntries_data()
{
    QTest::addColumn<QByteArray>("entryName");
    QTest::addColumn<QString>("dialogName");
    QTest::newRow("about") << QByteArray("QBtn_About") << QStringLiteral("AboutDlg");
    QTest::newRow("firmware") << QByteArray("QBtn_Upgrade") << QStringLiteral("UpgradeDlg");
}

// Each entry runs its dialog modally and returns once it is closed; the
// firmware dialog is gone afterwards.
void TestOptionMenu::dialogEntries()
{
    QFETCH(QByteArray, entryName);
    QFETCH(QString, dialogName);
    QString seen;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            seen = modal->objectName();
            modal->close();
        }
    });
    closer.start();
    QTest::mouseClick(entry(entryName.constData()), Qt::LeftButton);
    closer.stop();
    QCOMPARE(seen, dialogName);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QApplication::topLevelWidgets().count() > 0);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(w->objectName() != dialogName, qPrintable(dialogName + QStringLiteral(" still exists")));
}

void TestOptionMenu::dialogsOpenOverTheWindow_data()
{
    QTest::addColumn<QString>("opener"); // an entry's object name, or how else it opens
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<QPoint>("windowAt");
    const struct {
        const char *tag;
        const char *opener;
        const char *dialog;
    } dialogs[] = {
        {"about", "QBtn_About", "AboutDlg"},
        {"load preset", "QBtn_READ_PG_MCU", "MCUPreset_Load_Save_Dlg"},
        {"save preset", "QBtn_SAVE_PG_MCU", "MCUPreset_Load_Save_Dlg"},
        {"delete preset", "QBtn_DEL_PG_MCU", "MCUPreset_Load_Save_Dlg"},
        {"preset panel's call", "preset panel", "MCUPreset_Load_Save_Dlg"},
        {"power-on source", "power-on source", "DefaultSourceDlg"},
    };
    // The second place leaves the window mostly off the screen: the dialog
    // stays on the screen, as near that centre as it can.
    for (const auto &d : dialogs) {
        QTest::addRow("%s, window moved up and left", d.tag)
            << QString::fromLatin1(d.opener) << QString::fromLatin1(d.dialog) << QPoint(-310, -190);
        QTest::addRow("%s, window moved down and right", d.tag)
            << QString::fromLatin1(d.opener) << QString::fromLatin1(d.dialog) << QPoint(520, 430);
    }
}

// A dialog with no place of its own opens centred over the main window,
// wherever the user has moved the window.
void TestOptionMenu::dialogsOpenOverTheWindow()
{
    QFETCH(QString, opener);
    QFETCH(QString, dialogName);
    QFETCH(QPoint, windowAt);
    window().move(windowAt);
    TRY_COMPARE(window().frameGeometry().topLeft(), windowAt);
    window().on_QBtn_OptionMenu_clicked();
    QVERIFY(menu()->isVisible());

    QRect opened;
    QString seen;
    const auto record = [&](QWidget *dialog) {
        seen = dialog->objectName();
        opened = dialog->frameGeometry();
        dialog->close();
    };
    std::unique_ptr<MCUPresetDlg> panel;
    if (opener == QLatin1String("preset panel")) {
        // Not modal: the dialog is shown when the click returns.
        panel = std::make_unique<MCUPresetDlg>(&window());
        panel->show();
        QTest::mouseClick(child<QPushButton>(*panel, "QB_Read_MCUPreset"), Qt::LeftButton);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == dialogName && w->isVisible())
                record(w);
    } else {
        ModalDriver<QDialog>::when([&](QDialog *dialog) { record(dialog); });
        if (opener == QLatin1String("power-on source"))
            menu()->SLOT_DefaultSource_Clicked(); // its entry is hidden: nothing else opens it
        else
            QTest::mouseClick(entry(opener.toLatin1().constData()), Qt::LeftButton);
    }
    QCOMPARE(seen, dialogName);

    QRect expected = opened;
    expected.moveCenter(window().frameGeometry().center());
    const QRect room = window().screen()->availableGeometry();
    expected.moveLeft(qBound(room.left(), expected.left(), room.right() + 1 - expected.width()));
    expected.moveTop(qBound(room.top(), expected.top(), room.bottom() + 1 - expected.height()));
    QVERIFY(room.contains(expected));
    QCOMPARE(opened, expected);
    // The first place is the centre itself, unless the screen's edge is in the way.
    if (windowAt.x() < 0)
        QVERIFY(qAbs(opened.center().x() - window().frameGeometry().center().x()) <= 1
                && qAbs(opened.center().y() - window().frameGeometry().center().y()) <= 1);
    panel.reset();
    if (window().isOptionMenuOpen())
        closeMenu();
}

QTEST_MAIN(TestOptionMenu)
#include "tst_optionmenu.moc"
