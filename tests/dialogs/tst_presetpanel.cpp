// The preset call and store panel against the simulated processor (frames on
// the wire, the processor's slots), one slot dialog per panel; the scene-file
// button: its entries run the option menu's one command object (one table for
// both entries), one pending whole-device path, Ctrl+O and Ctrl+S for one
// owner at a time, its signals and its pop-up; the entry row widget.

#include "Waits.h"
#include "WindowTestKit.h"

#include "CPFMenuItem.h"
#include "ChooserScript.h"
#include "HidAccess.h"
#include "MCUPresetDlg.h"
#include "MCUPreset_Load_Save_Dlg.h"
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "NumLabel.h"
#include "OptionMenuDlg.h"
#include "PresetFileBtn.h"
#include "PresetWire.h"
#include "SaveDlg.h"
#include "SceneFile.h"
#include "SceneFileCommands.h"
#include "SettingsStore.h"
#include "SkinLoader.h"
#include "Tarvos.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <memory>

using WindowTestKit::child;
using WindowTestKit::kLinkTimeoutMs;
using WindowTestKit::linkedAndRead;
using namespace PresetWire;

namespace {

// Indexes the menuEntries and buttonEntries tables, so its order must match theirs.
enum Command { LoadScene, SaveScene, LoadDevice, SaveDevice };

// The enabled shortcuts of a window with these keys on visible widgets.
int activeShortcuts(const QWidget &window, const char *keys)
{
    // Counts only shortcuts that are enabled, bound to exactly these keys and whose parent widget
    // is visible, so a shortcut left on a hidden menu does not count.
    int n = 0;
    for (QShortcut *s : window.findChildren<QShortcut *>())
        if (s->isEnabled() && s->key() == QKeySequence(QString::fromLatin1(keys)) && s->parentWidget()
            && s->parentWidget()->isVisible())
            ++n;
    return n;
}

QAction *entryAction(const PresetFileBtn &button, const char *text)
{
    // Searches only the top-level entries of the button's pop-up, comparing by the UTF-8 text.
    for (QAction *a : button.popupMenu()->actions())
        if (a->text() == QString::fromUtf8(text))
            return a;
    // The warning names the text that was not found, so the log shows which lookup returned null.
    qWarning("no entry %s", text);
    return nullptr;
}

} // namespace

class TestPresetPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void panelCallAndStore_data();
    void panelCallAndStore();
    void oneSlotDialogPerPanel();

    void fileCommandsFromBothEntries_data();
    void fileCommandsFromBothEntries();
    void onePendingDevicePath_data();
    void onePendingDevicePath();
    void fileKeysOneOwner();
    void buttonSignals();
    void popupBelowButton();

    void menuItemRow_data();
    void menuItemRow();
    void menuItemHover();

private:
    void startWindow(bool link);

    // Per-test fixtures, made in init or startWindow and released in cleanup in a set order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ChooserScript> m_files;
    std::unique_ptr<SimulatedProcessor> m_sim;
    std::unique_ptr<Tarvos> m_window;
};

void TestPresetPanel::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestPresetPanel::init()
{
    // Clears shared state, the stored USB and preset paths and the request flags that the commands
    // raise, so each row checks only the flags its own actions set.
    WindowTestKit::resetState();
    SettingsStore::removeUsbPath();
    SettingsStore::remove(kSettingsGroupPcFile, kSettingsKeyPresetPath);
    g_readAllPresetsRequest = 0;
    g_bulkRequest = 0;
    g_sendLoadedScene = 0;
    g_sendAllRequest = 0;
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Both are made fresh so that message calls and file-dialog requests count per row.
    // ChooserScript answers file dialogs with the paths queued by answer().
    m_messages = std::make_unique<MessageRecorder>();
    m_files = std::make_unique<ChooserScript>();
}

void TestPresetPanel::cleanup()
{
    // The window goes first. HID access is then detached before the simulator it points to is
    // destroyed, and deferred deletions are flushed before the recorder and chooser are released.
    m_window.reset();
    setHidAccess(nullptr);
    m_sim.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_files.reset();
    m_messages.reset();
    m_dir.reset();
    g_connected = 0;
}

void TestPresetPanel::startWindow(bool link)
{
    // Keeps a simulator that the test set up beforehand, as panelCallAndStore does after
    // fillSlots.
    if (!m_sim)
        m_sim = std::make_unique<SimulatedProcessor>();
    setHidAccess(m_sim.get());
    m_window = std::make_unique<Tarvos>();
    m_window->show();
    // The window must be active for shortcuts and key sequences to reach it.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    if (link) {
        m_window->tryConnect(false);
        // Links through the simulator and waits, up to kLinkTimeoutMs, until the window is linked
        // and has read the device.
        TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
    }
}

void TestPresetPanel::panelCallAndStore_data()
{
    QTest::addColumn<bool>("store");
    QTest::addColumn<int>("slot");
    // Slot numbers are 1-based; the rows cover both call and store.
    QTest::newRow("call slot 3") << false << 3;
    QTest::newRow("call slot 6") << false << 6;
    QTest::newRow("store into slot 2") << true << 2;
    QTest::newRow("store into slot 1") << true << 1;
}

// Call loads the clicked slot into the processor's scene; store keeps the
// processor's scene in the clicked slot under the typed name.
void TestPresetPanel::panelCallAndStore()
{
    QFETCH(bool, store);
    QFETCH(int, slot);
    m_sim = std::make_unique<SimulatedProcessor>();
    fillSlots(*m_sim);
    startWindow(true);
    // Slot names read back into g_presetScenes, where slot n sits at index n - 1 and is named
    // "Slot<n>" by fillSlots.
    TRY_COMPARE_WITH_TIMEOUT(nameOf(g_presetScenes[slot - 1]), QStringLiteral("Slot%1").arg(slot), kLinkTimeoutMs);
    const SceneBlock slotBefore = m_sim->slot(slot);
    const SceneBlock sceneBefore = m_sim->scene();
    // Snapshots come before the click and the log is cleared, so wire() then holds only this
    // action's frames.
    m_sim->clearLog();

    MCUPresetDlg panel;
    panel.show();
    QTest::mouseClick(child<QPushButton>(panel, store ? "QB_Write_MCUPreset" : "QB_Read_MCUPreset"), Qt::LeftButton);
    // QPointer turns null once the panel's non-modal dialog is deleted, which the end of the test
    // relies on.
    QPointer<MCUPreset_Load_Save_Dlg> dialog = panel.slotDialog();
    QVERIFY(dialog && dialog->isVisible() && !dialog->isModal());
    // Mode 2 is store and mode 1 is call.
    QCOMPARE(dialog->mode(), store ? 2 : 1);
    if (store)
        ModalDriver<SaveDlg>::when([](SaveDlg *entry) {
            auto *edit = child<QLineEdit>(*entry, "QEdit_Name");
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("Kept"));
            QTest::mouseClick(child<QPushButton>(*entry, "QB_next"), Qt::LeftButton);
        });
    QTest::mouseClick(slotButton(*dialog, slot), Qt::LeftButton);

    const QStringList frames = store ? saveSequence(slot) : loadSequence(slot);
    TRY_VERIFY_WITH_TIMEOUT(wire(*m_sim).size() >= frames.size(), kLinkTimeoutMs);
    // Only the expected prefix is compared, because more frames may follow on the wire.
    QCOMPARE(wire(*m_sim).mid(0, frames.size()), frames);
    QVERIFY(m_sim->protocolErrors().isEmpty());
    if (store) {
        TRY_COMPARE_WITH_TIMEOUT(nameOf(m_sim->slot(slot)), QStringLiteral("Kept"), kLinkTimeoutMs);
        TRY_VERIFY_WITH_TIMEOUT(sameChannels(m_sim->slot(slot), sceneBefore), kLinkTimeoutMs);
    } else {
        // Call gives the scene the slot's channels and name and leaves the slot as it was.
        TRY_VERIFY_WITH_TIMEOUT(sameChannels(m_sim->scene(), slotBefore), kLinkTimeoutMs);
        QCOMPARE(nameOf(m_sim->scene()), QStringLiteral("Slot%1").arg(slot));
        QVERIFY(sameChannels(m_sim->slot(slot), slotBefore));
    }
    // Any message box fails the row, and its recorded lines are printed.
    QVERIFY2(m_messages->calls().isEmpty(), qPrintable(m_messages->lines().join(QLatin1Char('\n'))));

    // The dialog stays open after the action; its close button ends it.
    QVERIFY(dialog->isVisible());
    QTest::mouseClick(child<QPushButton>(*dialog, "QB_CloseDlg"), Qt::LeftButton);
    // The panel's pointer clears at once while the dialog object is deleted later, hence the wait.
    QVERIFY(!panel.slotDialog());
    TRY_VERIFY(!dialog);
}

void TestPresetPanel::oneSlotDialogPerPanel()
{
    // Only the link flag is raised, with no simulator; the name is written straight into the data
    // that slot 1 of the dialog shows.
    g_connected = 1;
    setName(g_presetScenes[0].system.name, QStringLiteral("One"));
    MCUPresetDlg panel;
    auto *call = child<QPushButton>(panel, "QB_Read_MCUPreset");
    QTest::mouseClick(call, Qt::LeftButton);
    QPointer<MCUPreset_Load_Save_Dlg> first = panel.slotDialog();
    // A second call click replaces the first dialog, so the first is deleted and only one visible
    // slot dialog remains.
    QTest::mouseClick(call, Qt::LeftButton);
    QVERIFY(!first);
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget *w) { return qobject_cast<MCUPreset_Load_Save_Dlg *>(w) && w->isVisible(); }),
             1);
    QPointer<MCUPreset_Load_Save_Dlg> second = panel.slotDialog();
    QCOMPARE(second->mode(), 1);
    QCOMPARE(child<QLabel>(*second, "QWidget_Title_Label")->text(), QString::fromUtf8("加载机器预置场景"));

    // Names read back while it is open show on the panel's refresh.
    setName(g_presetScenes[0].system.name, QStringLiteral("Renamed"));
    // The dialog keeps the names it had when it was made until refreshSlotDialog reads them again.
    QCOMPARE(slotButton(*second, 1)->offText(), QStringLiteral("One"));
    panel.refreshSlotDialog();
    QCOMPARE(slotButton(*second, 1)->offText(), QStringLiteral("Renamed"));

    // The store button replaces the open call dialog with one in mode 2 that has its own title.
    QTest::mouseClick(child<QPushButton>(panel, "QB_Write_MCUPreset"), Qt::LeftButton);
    QVERIFY(!second);
    QCOMPARE(panel.slotDialog()->mode(), 2);
    QCOMPARE(child<QLabel>(*panel.slotDialog(), "QWidget_Title_Label")->text(), QString::fromUtf8("另存为机器预置场景"));
    QPointer<MCUPreset_Load_Save_Dlg> third = panel.slotDialog();
    panel.closeSlotDialog();
    QVERIFY(!third && !panel.slotDialog());
    panel.closeSlotDialog(); // nothing open: nothing happens
}

void TestPresetPanel::fileCommandsFromBothEntries_data()
{
    QTest::addColumn<bool>("fromButton");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("filter");
    struct Row {
        const char *name;
        Command command;
        const char *caption;
        bool save;
        bool whole;
    };
    // Each row gives the command, the expected caption, the save flag and whether it is
    // whole-device. Whole-device commands use the device filter and a .ksah file, scenes use
    // .kssh.
    const Row rows[] = {
        {"load scene", LoadScene, "打开电脑上的场景文件", false, false},
        {"save scene", SaveScene, "另存为电脑上的场景文件", true, false},
        {"load device", LoadDevice, "打开电脑上整机场景", false, true},
        {"save device", SaveDevice, "保存整机场景", true, true},
    };
    // Eight rows: each of the four commands from the option menu and from the file button.
    for (bool fromButton : {false, true})
        for (const Row &r : rows)
            QTest::addRow("%s, %s", r.name, fromButton ? "file button" : "option menu")
                << fromButton << int(r.command) << QString::fromUtf8(r.caption) << r.save
                << (r.whole ? kDeviceSceneFilter : kSceneFilter);
}

// The same command from either entry: the same dialog request, the same
// file or model, the same flags, and the folder kept by the one object.
void TestPresetPanel::fileCommandsFromBothEntries()
{
    QFETCH(bool, fromButton);
    QFETCH(int, command);
    QFETCH(QString, caption);
    QFETCH(bool, save);
    QFETCH(QString, filter);
    startWindow(false);
    PresetFileBtn button(m_window.get());
    // The button and the option menu share one command object, compared by pointer.
    QCOMPARE(button.commands(), m_window->optionMenu()->sceneFiles());
    // Linked as far as the commands are concerned; no transfer thread runs,
    // so raised flags stay for the test to see.
    g_connected = 1;
    m_window->optionMenu()->updateLinkState();
    // Enables the whole-device entries, which start disabled as buttonSignals shows.
    button.SetAllPresetDisabled(false);
    // Opens the option menu so its entry labels can be clicked.
    m_window->on_QBtn_OptionMenu_clicked();

    const bool whole = command == LoadDevice || command == SaveDevice;
    const QString file = m_dir->filePath(whole ? QStringLiteral("Hall.ksah") : QStringLiteral("Hall.kssh"));
    // For load rows, a file is written carrying the marker gain 432 on output 4, then device data
    // is reset so the marker can only return by loading; the link flag is raised again afterwards.
    if (!save) {
        g_currentScene.outputs[4].gain = 432;
        SceneFile codec;
        QVERIFY(codec.save(file, !whole));
        initDeviceData();
        g_connected = 1;
    }
    m_files->answer(file);
    static const char *const menuEntries[] = {"QBtn_READ_PG_PC", "QBtn_SAVE_PG_PC", "QBtn_READ_ALL_PG_PC",
                                              "QBtn_SAVE_ALL_PG_PC"};
    static const char *const buttonEntries[] = {"加载 电脑上场景文件", "另存为 电脑上场景文件", "加载 整机场景",
                                                "保存 整机场景"};
    if (fromButton)
        entryAction(button, buttonEntries[command])->trigger();
    else
        QTest::mouseClick(child<NumLabel>(*m_window->optionMenu(), menuEntries[command]), Qt::LeftButton);

    // Each command asks for exactly one file dialog.
    QCOMPARE(m_files->requests().size(), 1);
    const FileRequest &r = m_files->requests().constFirst();
    QCOMPARE(r.caption, caption);
    QCOMPARE(r.save, save);
    QCOMPARE(r.filter, filter);
    switch (command) {
    case LoadScene:
    case LoadDevice:
        QCOMPARE(int(g_currentScene.outputs[4].gain), 432);
        QCOMPARE(nameOf(g_currentScene), QStringLiteral("Hall"));
        // A load only raises a send flag, one for a whole-device file and another for a scene.
        QVERIFY(bool(whole ? g_sendAllRequest : g_sendLoadedScene));
        QVERIFY(m_messages->calls().isEmpty());
        break;
    case SaveScene:
        QVERIFY(QFileInfo(file).isFile());
        QCOMPARE(m_messages->lines(), QStringList{MessageRecorder::line("保存场景成功！", 2, 0, 2200)});
        // A save stores the chosen folder in the settings.
        QCOMPARE(SettingsStore::presetPath(), m_dir->path());
        break;
    case SaveDevice:
        QVERIFY(bool(g_readAllPresetsRequest));
        // A whole-device save writes nothing yet: it requests a read of all presets and keeps the
        // path pending until SaveAllPresetFile completes it.
        QCOMPARE(button.commands()->pendingDevicePath(), file);
        QVERIFY(!QFileInfo::exists(file)); // written once the presets are read
        QCOMPARE(SettingsStore::presetPath(), m_dir->path());
        break;
    }
    // Only saves move the shared object's folder; after a load it still reads "/".
    QCOMPARE(button.commands()->sceneFolder(), save ? m_dir->path() : QStringLiteral("/"));
}

void TestPresetPanel::onePendingDevicePath_data()
{
    QTest::addColumn<bool>("buttonLast");
    QTest::addColumn<bool>("completedByButton");
    // Columns say which entry runs last and whether the button or the window calls
    // SaveAllPresetFile.
    QTest::newRow("menu, then button; the window completes") << true << false;
    QTest::newRow("button, then menu; the window completes") << false << false;
    QTest::newRow("menu, then button; the button completes") << true << true;
}

// Two whole-device saves before the read-back ends: one file, at the path
// chosen last, whichever entry started which, and whoever completes it.
void TestPresetPanel::onePendingDevicePath()
{
    QFETCH(bool, buttonLast);
    QFETCH(bool, completedByButton);
    startWindow(false);
    PresetFileBtn button(m_window.get());
    g_connected = 1;
    m_window->optionMenu()->updateLinkState();
    button.SetAllPresetDisabled(false);
    const QString first = m_dir->filePath(QStringLiteral("First.ksah"));
    const QString last = m_dir->filePath(QStringLiteral("Last.ksah"));
    m_files->answer(first);
    // Answers go out in order: the first request gets First.ksah and the second gets Last.ksah.
    m_files->answer(last);
    const auto fromMenu = [&] { m_window->optionMenu()->SLOT_SaveAllPGPC_Clicked(); };
    const auto fromButton = [&] { entryAction(button, "保存 整机场景")->trigger(); };
    if (buttonLast) {
        fromMenu();
        fromButton();
    } else {
        fromButton();
        fromMenu();
    }
    if (completedByButton)
        button.SaveAllPresetFile();
    else
        m_window->optionMenu()->SaveAllPresetFile(); // the read-back's end in the window
    m_window->optionMenu()->SaveAllPresetFile();     // a second completion finds nothing pending
    QVERIFY(QFileInfo(last).isFile());
    QVERIFY(!QFileInfo::exists(first));
    // Exactly one success line shows that the second completion produced neither a file nor a
    // message.
    QCOMPARE(m_messages->lines(), QStringList{MessageRecorder::line("保存整机场景成功！", 2, 0, 2200)});
}

// Ctrl+S and Ctrl+O reach one owner at a time: the button while the menu is
// hidden, the menu while it is shown, the button again once it hides; a
// button made while the menu is shown takes them from it.
void TestPresetPanel::fileKeysOneOwner()
{
    startWindow(false);
    // Heap-allocated and parented to the window, so it can be deleted mid-test to show the keys
    // move back.
    auto *button = new PresetFileBtn(m_window.get());
    button->show();
    const auto press = [&](const char *keys) {
        QTest::keySequence(m_window.get(), QKeySequence(QString::fromLatin1(keys)));
    };
    const QString saveCaption = QString::fromUtf8("另存为电脑上的场景文件");
    const QString openCaption = QString::fromUtf8("打开电脑上的场景文件");
    QStringList expected;
    // Each stage needs exactly one enabled Ctrl+S and one Ctrl+O. It presses both and expects one
    // save dialog then one open dialog added to the growing caption list.
    const auto check = [&](const char *stage) {
        QVERIFY2(activeShortcuts(*m_window, "Ctrl+S") == 1, stage);
        QVERIFY2(activeShortcuts(*m_window, "Ctrl+O") == 1, stage);
        press("Ctrl+S");
        press("Ctrl+O");
        expected << saveCaption << openCaption;
        QCOMPARE(m_files->captions(), expected);
    };
    check("menu hidden");
    m_window->on_QBtn_OptionMenu_clicked();
    QVERIFY(m_window->optionMenu()->isVisible());
    check("menu shown");
    auto *later = new PresetFileBtn(m_window.get());
    later->show();
    QVERIFY(m_window->optionMenu()->sceneFiles()->ownsFileKeys(later));
    check("a button made while the menu is shown");
    // Deleting the later button hands the keys back to the menu, which is still shown.
    delete later;
    QVERIFY(m_window->optionMenu()->sceneFiles()->ownsFileKeys(m_window->optionMenu()));
    check("that button gone");
    m_window->on_QBtn_OptionMenu_clicked();
    QVERIFY(!m_window->optionMenu()->isVisible());
    // Deferred deletions are flushed before ownership is checked again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_window->optionMenu()->sceneFiles()->ownsFileKeys(button));
    check("menu hidden again");
    delete button;
    // With the last button gone and the menu hidden, no Ctrl+S remains enabled on a visible
    // widget.
    QCOMPARE(activeShortcuts(*m_window, "Ctrl+S"), 0);
}

void TestPresetPanel::buttonSignals()
{
    startWindow(false);
    PresetFileBtn button(m_window.get());
    // The whole-device entries start disabled and scene load starts enabled. Save uses Ctrl+S and
    // load uses the standard Open key.
    QVERIFY(!entryAction(button, "加载 整机场景")->isEnabled());
    QVERIFY(!entryAction(button, "保存 整机场景")->isEnabled());
    QVERIFY(entryAction(button, "加载 电脑上场景文件")->isEnabled());
    QCOMPARE(entryAction(button, "另存为 电脑上场景文件")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(entryAction(button, "加载 电脑上场景文件")->shortcut(), QKeySequence(QKeySequence::Open));
    button.SetAllPresetDisabled(false);
    QVERIFY(entryAction(button, "加载 整机场景")->isEnabled());
    // Passing true disables the whole-device entries again.
    button.SetAllPresetDisabled(true);
    QVERIFY(!entryAction(button, "保存 整机场景")->isEnabled());

    QStringList heard;
    connect(&button, &PresetFileBtn::updateEffName, this, [&] { heard << QStringLiteral("name"); });
    connect(&button, &PresetFileBtn::updateControls, this,
            [&](bool refresh) { heard << QStringLiteral("controls %1").arg(refresh); });
    connect(&button, &PresetFileBtn::openCFP_Dlg, this, [&] { heard << QStringLiteral("print"); });

    // Print: the signal and nothing else.
    const SceneBlock before = g_currentScene;
    entryAction(button, "打印")->trigger();
    QCOMPARE(heard, QStringList{QStringLiteral("print")});
    QVERIFY(m_files->requests().isEmpty() && m_messages->calls().isEmpty());
    // A byte comparison of the whole scene shows that print changed none of it.
    QCOMPARE(std::memcmp(&before, &g_currentScene, sizeof before), 0);

    // A scene loaded from the button while linked: the name, then the controls.
    const QString file = m_dir->filePath(QStringLiteral("Live.kssh"));
    SceneFile codec;
    QVERIFY(codec.save(file, true));
    g_connected = 1;
    heard.clear();
    m_files->answer(file);
    entryAction(button, "加载 电脑上场景文件")->trigger();
    // The controls signal carries false, recorded as "controls 0".
    QCOMPARE(heard, (QStringList{QStringLiteral("name"), QStringLiteral("controls 0")}));

    // The same load from the option menu: the button says nothing.
    heard.clear();
    m_files->answer(file);
    m_window->optionMenu()->SLOT_ReadPGPC_Clicked();
    // The second request comes from the shared object, but the button emits its signals only for
    // its own entry.
    QCOMPARE(m_files->requests().size(), 2);
    QVERIFY(heard.isEmpty());
}

// A click pops the menu up at the button's bottom-left corner; the chosen
// entry runs once the menu has closed.
void TestPresetPanel::popupBelowButton()
{
    startWindow(false);
    PresetFileBtn button(m_window.get());
    button.setGeometry(300, 200, 60, 24);
    button.show();
    QSignalSpy print(&button, &PresetFileBtn::openCFP_Dlg);
    QPoint shownAt;
    bool popped = false;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    // The click runs the menu's own loop, so this 10 ms poll waits inside it. Once the menu is the
    // active pop-up it records the position and clicks print; after 10 s it closes any open pop-up
    // so the test cannot hang.
    connect(&poll, &QTimer::timeout, this, [&] {
        QMenu *menu = button.popupMenu();
        if (QApplication::activePopupWidget() == menu && menu->isVisible()) {
            poll.stop();
            popped = true;
            shownAt = menu->pos();
            QAction *entry = entryAction(button, "打印");
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
        } else if (clock.elapsed() > 10000) {
            poll.stop();
            if (QWidget *open = QApplication::activePopupWidget())
                open->close();
        }
    });
    poll.start(10);
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(popped);
    QCOMPARE(shownAt, button.mapToGlobal(QPoint(0, button.height())));
    // Print is emitted once, and only after the menu has closed.
    QCOMPARE(print.count(), 1);
    QVERIFY(!button.popupMenu()->isVisible());
}

void TestPresetPanel::menuItemRow_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<QStringList>("heard");
    // A left release on the row emits clicked, a right release emits nothing, and the delete
    // button emits delItem alone.
    QTest::newRow("left release on the row") << "row" << int(Qt::LeftButton) << QStringList{"clicked Night drive"};
    QTest::newRow("right release on the row") << "row" << int(Qt::RightButton) << QStringList();
    QTest::newRow("delete button") << "delete" << int(Qt::LeftButton) << QStringList{"delItem Night drive"};
}

void TestPresetPanel::menuItemRow()
{
    QFETCH(QString, target);
    QFETCH(int, mouseButton);
    QFETCH(QStringList, heard);
    QWidget host;
    auto *row = new CPFMenuItem(&host, QStringLiteral("Night drive"));
    row->setGeometry(0, 0, 200, 30);
    host.resize(200, 30);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(child<QLabel>(*row, "CFP_MenuTitle")->text(), QStringLiteral("Night drive"));
    QVERIFY(child<QLabel>(*row, "CFP_MenuTitle")->wordWrap());
    auto *del = child<QPushButton>(*row, "CFP_MenuDelBtn");
    // The delete button sits at the left edge, 20×20 and centred in the 30-high row, since (30 -
    // 20) / 2 = 5.
    QCOMPARE(del->geometry(), QRect(0, 5, 20, 20));
    QStringList got;
    connect(row, &CPFMenuItem::clicked, this, [&](const QString &t) { got << QStringLiteral("clicked ") + t; });
    connect(row, &CPFMenuItem::delItem, this, [&](const QString &t) { got << QStringLiteral("delItem ") + t; });
    if (target == QLatin1String("delete"))
        QTest::mouseClick(del, Qt::MouseButton(mouseButton));
    else
        QTest::mouseClick(row, Qt::MouseButton(mouseButton), Qt::NoModifier, QPoint(150, 15));
    QCOMPARE(got, heard);
}

// The row fills with the highlight while the mouse is over it.
void TestPresetPanel::menuItemHover()
{
    QWidget host;
    // A black background makes the highlight show up against the probed pixel.
    host.setAutoFillBackground(true);
    QPalette p = host.palette();
    p.setColor(QPalette::Window, Qt::black);
    host.setPalette(p);
    auto *row = new CPFMenuItem(&host, QStringLiteral("A"));
    row->setGeometry(0, 0, 200, 30);
    host.resize(200, 30);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QPoint probe(190, 2);
    const QColor highlight(QStringLiteral("#4fa5ff"));
    QVERIFY(host.grab().toImage().pixelColor(probe) != highlight);
    QEvent enter(QEvent::Enter);
    // Enter and Leave events are sent directly, without moving the mouse.
    QApplication::sendEvent(row, &enter);
    QVERIFY(row->isHovered());
    QCOMPARE(host.grab().toImage().pixelColor(probe), highlight);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    QVERIFY(!row->isHovered());
    QVERIFY(host.grab().toImage().pixelColor(probe) != highlight);
}

QTEST_MAIN(TestPresetPanel)
#include "tst_presetpanel.moc"
