// The preset-slot dialog and the scene name entry: slot labels and the
// highlighted slot (also for preset numbers outside 1..6), load, save as and
// delete as model flags, the right-click delete with its question, the name
// entry's GBK byte limit and its refusals; and end to end from the option
// menu against the simulated processor: the frames each action puts on the
// wire and what the processor's slot then holds.

#include "Waits.h"
#include "WindowTestKit.h"

#include "Conversions.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MCUPreset_Load_Save_Dlg.h"
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "PresetWire.h"
#include "Model.h"
#include "NumLabel.h"
#include "OptionMenuDlg.h"
#include "SaveDlg.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "TextFit.h"
#include "Timing.h"
#include "myPushButton.h"

#include <QLineEdit>
#include <QWindow>
#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <memory>

using WindowTestKit::child;
using WindowTestKit::kLinkTimeoutMs;
using WindowTestKit::linkedAndRead;
using namespace PresetWire;

namespace {

// Reads the off-state text of each slot button from 1 to kPresetCount in order, so a row can
// compare all six labels against one list at once.
QStringList labels(const QWidget &dialog)
{
    QStringList out;
    for (int n = 1; n <= kPresetCount; ++n)
        out.append(slotButton(dialog, n)->offText());
    return out;
}

// The 1-based slot shown on, or 0 for none.
int slotOn(const QWidget &dialog)
{
    // Starts at 0 and takes the number of the first lit button. A second lit button turns the
    // result into -1, and it stays -1 for any further ones, so a row expecting 1..6 or 0 fails on
    // a double highlight.
    int on = 0;
    for (int n = 1; n <= kPresetCount; ++n)
        if (slotButton(dialog, n)->state())
            on = on ? -1 : n; // two on is a fault of its own
    return on;
}

// Clears every request flag and preset number the dialogs raise. A row that compares one of them
// with 0 then shows that this row raised nothing.
void lowerFlags()
{
    g_bulkRequest = 0;
    g_loadPresetRequest = 0;
    g_savePresetRequest = 0;
    g_presetNumber = 0;
    g_deleteGroupRequest = 0;
    g_editedFlag = 0;
}

} // namespace

// Drives both dialogs directly against the model's globals, and the option menu end to end. The
// end-to-end rows create the processor and window themselves; the other rows leave them null.
class TestPresetSlots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slotLabels_data();
    void slotLabels();
    void longNamesCutAtTheirEnd_data();
    void longNamesCutAtTheirEnd();
    void highlightIndexes_data();
    void highlightIndexes();
    void load_data();
    void load();
    void saveAs_data();
    void saveAs();
    void deleteSlot_data();
    void deleteSlot();
    void rightClickDeletesFocusedSlot_data();
    void rightClickDeletesFocusedSlot();
    void clicks_data();
    void clicks();

    void nameLimitWhileTyping_data();
    void nameLimitWhileTyping();
    void nameAccept_data();
    void nameAccept();
    void longStoredNameShownWhole();

    void dragByTopBand_data();
    void dragByTopBand();

    void wireSequences_data();
    void wireSequences();
    void emptySlotWarnsOnceAfterTheRefresh_data();
    void emptySlotWarnsOnceAfterTheRefresh();
    void nameEntryTakesTypingAtOnce_data();
    void nameEntryTakesTypingAtOnce();

private:
    // Made anew in init for every row, so each row's lines() and calls() hold only that row's
    // message boxes.
    std::unique_ptr<MessageRecorder> m_messages;
    // Set only by the rows that link to a simulated processor; cleanup resets it whether it was
    // set or not.
    std::unique_ptr<SimulatedProcessor> m_sim;
    std::unique_ptr<Tarvos> m_window;
};

void TestPresetSlots::initTestCase()
{
    // The skin is loaded once for the whole run, before any dialog is built.
    loadSkin(g_skinIndex);
}

void TestPresetSlots::init()
{
    // Each row starts from the same global state. The dialogs read the slot names and flags when
    // they are constructed, so anything a previous row left would show up in the labels.
    WindowTestKit::resetState();
    lowerFlags();
    // The name entry writes an accepted name into this buffer. Zeroing it lets the byte
    // comparisons count only what the current row wrote.
    std::memset(g_slotNameBuffer, 0, sizeof g_slotNameBuffer);
    m_messages = std::make_unique<MessageRecorder>();
    // The link's pacing is not what these rows look at: the least scale
    // shortens its sleeps (window timers are never scaled).
    Timing::setScale(Timing::kLeastScale);
}

void TestPresetSlots::cleanup()
{
    // The window goes first. Then the HID access is cleared, and only after that is the simulated
    // processor destroyed, so the global access pointer never points at a deleted processor.
    m_window.reset();
    setHidAccess(nullptr);
    m_sim.reset();
    // Runs pending deferred deletions now, while the message recorder still exists, so objects
    // queued with deleteLater are gone before the next row starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_messages.reset();
    // Rows that never construct a window still set g_connected directly; dropping it to 0 keeps
    // the next row unlinked unless that row says otherwise.
    g_connected = 0;
}

void TestPresetSlots::slotLabels_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("presetNumber");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("on");
    // Slots 2, 4 and 6 are left unnamed; an empty QString stores an empty name.
    const QStringList names{QStringLiteral("Rock"), QString(), QString::fromUtf8("爵士"), QString(), QStringLiteral("Pop"),
                            QString()};
    // What the buttons should read when linked: each named slot shows its name, and each unnamed
    // slot shows the placeholder text followed by its slot number.
    const QStringList named{QStringLiteral("Rock"),       QString::fromUtf8("预置2"), QString::fromUtf8("爵士"),
                            QString::fromUtf8("预置4"), QStringLiteral("Pop"),      QString::fromUtf8("预置6")};
    // When unlinked, every slot shows the placeholder with its number, whatever names are stored.
    QStringList plain;
    for (int n = 1; n <= kPresetCount; ++n)
        plain.append(QString::fromUtf8("预置") + QString::number(n));
    // The last column is the 1-based slot expected lit. It is nonzero only when the current preset
    // number lies in 1..6 and names a stored slot, as in the first two rows.
    QTest::newRow("linked, current 3 named") << true << 3 << names << named << 3;
    QTest::newRow("linked, current 1") << true << 1 << names << named << 1;
    QTest::newRow("linked, no current preset") << true << 0 << names << named << 0;
    QTest::newRow("linked, current 4 unnamed") << true << 4 << names << named << 0;
    QTest::newRow("linked, number 7 from outside") << true << 7 << names << named << 0;
    QTest::newRow("linked, number 200 from outside") << true << 200 << names << named << 0;
    // 255 is the largest value the 8-bit preset number can hold, so no out-of-range number can be
    // further out than this.
    QTest::newRow("linked, number 255 from outside") << true << 255 << names << named << 0;
    // Unlinked, nothing is lit even though preset 3 is named and current.
    QTest::newRow("unlinked, names ignored") << false << 3 << names << plain << 0;
}

void TestPresetSlots::slotLabels()
{
    QFETCH(bool, linked);
    QFETCH(int, presetNumber);
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);
    QFETCH(int, on);
    // Stores each slot's name, as the processor reports it, before the dialog is built.
    for (int i = 0; i < kPresetCount; ++i)
        setName(g_presetScenes[i].system.name, names[i]);
    // The column is an int only for the table; the model keeps the current preset as one byte.
    g_devicePresetNumber = uint8_t(presetNumber);
    g_connected = linked ? 1 : 0;
    // The labels and the highlight are read without showing the dialog, so construction alone must
    // set them from the globals.
    MCUPreset_Load_Save_Dlg dialog;
    QCOMPARE(labels(dialog), shown);
    QCOMPARE(slotOn(dialog), on);
}

void TestPresetSlots::longNamesCutAtTheirEnd_data()
{
    QTest::addColumn<QString>("entered"); // the processor's 16 bytes, or what is typed
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("name");    // the slot's name as text
    QTest::addColumn<bool>("cut");
    // A full field reads as its first 15 bytes: the last one stands for the end.
    QTest::newRow("16 digits") << QStringLiteral("1234567890123456") << false << QStringLiteral("123456789012345")
                               << true;
    // W is a wide glyph, so 15 of them are used to check that the cut keeps working when few
    // characters overflow the button.
    QTest::newRow("16 wide letters") << QStringLiteral("WWWWWWWWWWWWWWWW") << false
                                     << QStringLiteral("WWWWWWWWWWWWWWW") << true;
    // Thirteen bytes fit the field, but thirteen W's do not fit the button: the label is cut by
    // width, not by byte count.
    QTest::newRow("13 wide letters, typed") << QStringLiteral("WWWWWWWWWWWWW") << true << QStringLiteral("WWWWWWWWWWWWW")
                                            << true;
    QTest::newRow("short name") << QStringLiteral("Rock") << false << QStringLiteral("Rock") << false;
    QTest::newRow("short name, typed") << QStringLiteral("Jazz") << true << QStringLiteral("Jazz") << false;
}

// A name wider than its slot button shows its beginning and "…", never a
// middle cut from both ends; the tool tip holds it whole.
void TestPresetSlots::longNamesCutAtTheirEnd()
{
    QFETCH(QString, entered);
    QFETCH(bool, typed);
    QFETCH(QString, name);
    QFETCH(bool, cut);
    g_connected = 1;
    // The processor's field may be full: 16 bytes without a terminator.
    std::memset(g_presetScenes[3].system.name, 0, 16);
    // In the typed rows the slot holds a short old name that the typing replaces. Otherwise the
    // row's text becomes the raw field bytes, which are all ASCII here.
    const QByteArray bytes = (typed ? QStringLiteral("Old") : entered).toLatin1();
    // Only the name's bytes are copied over the zeroed field; in the 16-byte rows no terminator
    // remains.
    std::memcpy(g_presetScenes[3].system.name, bytes.constData(), size_t(bytes.size()));
    MCUPreset_Load_Save_Dlg dialog;
    // saveSlot opens the name entry only in save-as mode.
    dialog.setMode(MCUPreset_Load_Save_Dlg::ModeSaveAs);
    if (typed) {
        // Registers a handler for the next SaveDlg shown modally. The handler replaces the field's
        // text and presses the accept button, after which saveSlot returns.
        ModalDriver<SaveDlg>::when([&](SaveDlg *entry) {
            auto *edit = child<QLineEdit>(*entry, "QEdit_Name");
            edit->clear();
            QTest::keyClicks(edit, entered);
            QTest::mouseClick(child<QPushButton>(*entry, "QB_next"), Qt::LeftButton);
        });
        // saveSlot takes the 1-based slot number: 4 is g_presetScenes[3].
        dialog.saveSlot(4);
    }
    QCOMPARE(nameOf(g_presetScenes[3]), name);
    // The label is read after showing, once the button has its laid-out size.
    dialog.show();
    myPushButton *button = slotButton(dialog, 4);
    const QString shown = button->offText();
    if (cut) {
        // U+2026 is the single-character ellipsis. Requiring more than one character means part of
        // the name is kept before it.
        QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.size() > 1, qPrintable(shown));
        // With the ellipsis dropped, the rest must be a prefix of the name, so the cut removed
        // text only from the end.
        QVERIFY2(name.startsWith(shown.chopped(1)), qPrintable(shown));
    } else {
        QCOMPARE(shown, name);
    }
    QCOMPARE(button->toolTip(), name);
    // No text anywhere in the dialog may be clipped by its widget, the cut label included.
    QVERIFY2(textOverflows(&dialog).isEmpty(), qPrintable(textOverflows(&dialog).join('\n')));
    // An unnamed slot has nothing more to tell.
    QCOMPARE(slotButton(dialog, 1)->toolTip(), QString());
}

void TestPresetSlots::highlightIndexes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("on");
    // The index is 0-based and the expected slot is 1-based: index 0 lights slot 1, index 5 lights
    // slot 6.
    QTest::newRow("first") << 0 << 1;
    QTest::newRow("last") << 5 << 6;
    // Index 3 is slot 4, which this test leaves unnamed, so nothing lights.
    QTest::newRow("unnamed") << 3 << 0;
    QTest::newRow("below") << -1 << 0;
    QTest::newRow("far below") << -256 << 0;
    QTest::newRow("above") << 6 << 0;
    QTest::newRow("far above") << 199 << 0;
}

// A highlight moves: the previous slot goes off whatever the new index is.
void TestPresetSlots::highlightIndexes()
{
    QFETCH(int, index);
    QFETCH(int, on);
    // Every slot but slot 4 gets a name, so only index 3 tests the unnamed case.
    for (int i = 0; i < kPresetCount; ++i)
        if (i != 3)
            setName(g_presetScenes[i].system.name, QStringLiteral("S%1").arg(i + 1));
    g_connected = 1;
    // The preset number is 1-based, so slot 3 starts lit, as the next check confirms.
    g_devicePresetNumber = 3;
    MCUPreset_Load_Save_Dlg dialog;
    QCOMPARE(slotOn(dialog), 3);
    // Whatever the index, slot 3 must go dark; only a valid, named index lights a new slot.
    dialog.highlightSlot(index);
    QCOMPARE(slotOn(dialog), on);
}

void TestPresetSlots::load_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("slotName");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("on");
    // Columns: the link state, the name stored in slot 2, whether the edited flag is raised, and
    // the 1-based slot expected lit.
    QTest::newRow("linked, named") << true << "Club" << false << 2;
    QTest::newRow("linked, unnamed") << true << "" << true << 0;
    // Unlinked, slot 2 still lights and its name is still copied; only the requests are withheld.
    QTest::newRow("unlinked, named") << false << "Club" << false << 2;
}

// Load copies the slot's name and asks for the slot's records; unlinked it
// raises nothing. An unnamed slot is never shown on and renames the scene.
void TestPresetSlots::load()
{
    QFETCH(bool, linked);
    QFETCH(QString, slotName);
    QFETCH(bool, edited);
    QFETCH(int, on);
    // Slot 2's name; an empty string leaves the slot unnamed.
    setName(g_presetScenes[1].system.name, slotName);
    // The current scene starts with a different name, so a copy of the slot name can be told from
    // no change.
    setName(g_currentScene.system.name, QStringLiteral("Before"));
    g_connected = linked ? 1 : 0;
    MCUPreset_Load_Save_Dlg dialog;
    dialog.setMode(MCUPreset_Load_Save_Dlg::ModeLoad);
    // loadSlot takes a 0-based index, unlike saveSlot and deleteSlot: index 1 is slot 2, which is
    // why g_presetNumber must be 2.
    dialog.loadSlot(1);
    QCOMPARE(nameOf(g_currentScene), slotName);
    QCOMPARE(int(g_presetNumber), 2);
    // The preset number is set in every row, but the bulk and load requests only when linked.
    QCOMPARE(bool(g_bulkRequest), linked);
    QCOMPARE(bool(g_loadPresetRequest), linked);
    // Only loading an unnamed slot marks the scene as edited.
    QCOMPARE(bool(g_editedFlag), edited);
    QCOMPARE(slotOn(dialog), on);
}

void TestPresetSlots::saveAs_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("linkDrops");
    QTest::newRow("stored") << true << false;
    QTest::newRow("name cancelled") << false << false;
    QTest::newRow("link dropped while typing") << true << true;
}

// Save as stores what the processor was last sent, not edits still on their
// way; a cancelled name changes nothing; a link that dropped while the name
// was typed names the slot on the PC and requests nothing.
void TestPresetSlots::saveAs()
{
    QFETCH(bool, accept);
    QFETCH(bool, linkDrops);
    g_connected = 1;
    // The last sent scene and the current scene differ in output 4's gain, 321 against 555. The
    // stored slot must show 321.
    g_sentScene.outputs[3].gain = 321;
    g_sentScene.inputs[2].level = 77;
    g_currentScene.outputs[3].gain = 555; // not yet sent
    setName(g_currentScene.system.name, QStringLiteral("Before"));
    setName(g_presetScenes[1].system.name, QStringLiteral("Old"));
    // A full copy of slot 2 before the save, used to prove that a cancel leaves every byte alone.
    const SceneBlock before = g_presetScenes[1];

    MCUPreset_Load_Save_Dlg dialog;
    dialog.setMode(MCUPreset_Load_Save_Dlg::ModeSaveAs);
    ModalDriver<SaveDlg>::when([&](SaveDlg *entry) {
        auto *edit = child<QLineEdit>(*entry, "QEdit_Name");
        // The name entry opens holding the slot's existing name.
        QCOMPARE(edit->text(), QStringLiteral("Old"));
        edit->clear();
        // The padding around the name is typed on purpose; the stored name must come out trimmed
        // to "Night".
        QTest::keyClicks(edit, QStringLiteral("  Night  "));
        if (linkDrops)
            g_connected = 0;
        // QB_skip leaves the entry without accepting.
        QTest::mouseClick(child<QPushButton>(*entry, accept ? "QB_next" : "QB_skip"), Qt::LeftButton);
    });
    dialog.saveSlot(2);

    if (!accept) {
        // Byte-for-byte comparison of the whole block: a cancel may not touch even padding.
        QCOMPARE(std::memcmp(&g_presetScenes[1], &before, sizeof before), 0);
        QCOMPARE(nameOf(g_currentScene), QStringLiteral("Before"));
        QVERIFY(!g_bulkRequest && !g_savePresetRequest && g_presetNumber == 0);
        QCOMPARE(slotButton(dialog, 2)->offText(), QStringLiteral("Old"));
        return;
    }
    QCOMPARE(nameOf(g_presetScenes[1]), QStringLiteral("Night"));
    QCOMPARE(nameOf(g_currentScene), QStringLiteral("Night"));
    QCOMPARE(int(g_presetNumber), 2);
    // Slot 2 becomes the current preset even when the link has dropped.
    QCOMPARE(int(g_devicePresetNumber), 2);
    QCOMPARE(slotButton(dialog, 2)->offText(), QStringLiteral("Night"));
    QCOMPARE(slotOn(dialog), 2);
    QCOMPARE(bool(g_savePresetRequest), !linkDrops);
    QCOMPARE(bool(g_bulkRequest), !linkDrops);
    if (linkDrops) {
        // With the link gone, only the name changes on the PC; the channel data keep their earlier
        // values.
        QVERIFY(sameChannels(g_presetScenes[1], before));
    } else {
        // The stored values come from g_sentScene: 321, not the unsent 555.
        QCOMPARE(int(g_presetScenes[1].outputs[3].gain), 321);
        QCOMPARE(int(g_presetScenes[1].inputs[2].level), 77);
        QVERIFY(sameChannels(g_presetScenes[1], g_sentScene));
    }
}

void TestPresetSlots::deleteSlot_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QStringList>("messages");
    // The deletion question for slot 4. Every row expects it, including the cancelled and unlinked
    // ones.
    const QString question = MessageRecorder::line("是否删除第4组预置场景？", 1, 1, 0);
    // Deleting the current slot marks the scene as edited; deleting any other slot does not.
    QTest::newRow("the current slot") << true << 1 << 4 << true << true << QStringList{question};
    QTest::newRow("another slot") << true << 1 << 2 << true << false << QStringList{question};
    QTest::newRow("cancelled") << true << 0 << 4 << false << false << QStringList{question};
    // Unlinked, the question is still asked and a second message follows it. The slot keeps its
    // name and no request is raised.
    QTest::newRow("unlinked") << false << 1 << 4 << false << false
                              << QStringList{question, MessageRecorder::line("未找到设备！", 1, 0, 2200)};
}

void TestPresetSlots::deleteSlot()
{
    QFETCH(bool, linked);
    QFETCH(int, answer);
    QFETCH(int, current);
    QFETCH(bool, deleted);
    QFETCH(bool, edited);
    QFETCH(QStringList, messages);
    setName(g_presetScenes[3].system.name, QStringLiteral("Bass"));
    setName(g_presetScenes[1].system.name, QStringLiteral("Two"));
    // Makes either slot 4 or slot 2 the current preset, depending on the row.
    g_devicePresetNumber = uint8_t(current);
    // Linked while the dialog is built, so slot 4 shows "Bass" even in the unlinked row. The row's
    // real link state is set at 400, before the delete.
    g_connected = 1;
    MCUPreset_Load_Save_Dlg dialog;
    dialog.setMode(MCUPreset_Load_Save_Dlg::ModeDelete);
    // highlightSlot is 0-based: 3 lights slot 4, the slot about to be deleted.
    dialog.highlightSlot(3);
    g_connected = linked ? 1 : 0;
    // The first message box gets this answer: 1 accepts the deletion, 0 cancels it.
    m_messages->script({answer});
    dialog.deleteSlot(4);
    QCOMPARE(m_messages->lines(), messages);
    // The deleted slot's name becomes empty; the neighbouring slot 2 must keep its own.
    QCOMPARE(nameOf(g_presetScenes[3]), deleted ? QString() : QStringLiteral("Bass"));
    QCOMPARE(nameOf(g_presetScenes[1]), QStringLiteral("Two"));
    // The request carries the 1-based slot number, 4, and stays 0 when nothing was deleted.
    QCOMPARE(int(g_deleteGroupRequest), deleted ? 4 : 0);
    QCOMPARE(bool(g_editedFlag), edited);
    QCOMPARE(slotButton(dialog, 4)->offText(), deleted ? QString::fromUtf8("预置4") : QStringLiteral("Bass"));
    // A deleted slot goes dark; a kept one stays lit from the highlight at 399.
    QCOMPARE(slotButton(dialog, 4)->state(), !deleted);
}

void TestPresetSlots::rightClickDeletesFocusedSlot_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("load") << int(MCUPreset_Load_Save_Dlg::ModeLoad);
    QTest::newRow("save as") << int(MCUPreset_Load_Save_Dlg::ModeSaveAs);
    QTest::newRow("delete") << int(MCUPreset_Load_Save_Dlg::ModeDelete);
}

// A right click on a slot asks to delete it, whatever the mode; a right
// click beside the slots deletes nothing, though a slot has the focus.
void TestPresetSlots::rightClickDeletesFocusedSlot()
{
    QFETCH(int, mode);
    for (int i = 0; i < kPresetCount; ++i)
        setName(g_presetScenes[i].system.name, QStringLiteral("S%1").arg(i + 1));
    g_connected = 1;
    MCUPreset_Load_Save_Dlg dialog;
    dialog.setMode(mode);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    slotButton(dialog, 1)->setFocus(); // as on opening
    // Right clicks on the dialog itself, at points the test expects to miss every slot button.
    // Slot 1 holds the focus, and still no question may appear.
    QTest::mouseClick(&dialog, Qt::RightButton, Qt::NoModifier, QPoint(200, 190));
    QTest::mouseClick(&dialog, Qt::RightButton, Qt::NoModifier, QPoint(5, 80));
    QVERIFY(m_messages->calls().isEmpty());

    // Answers yes to the question the next right click raises.
    m_messages->script({1});
    QTest::mouseClick(slotButton(dialog, 5), Qt::RightButton);
    QCOMPARE(m_messages->lines(), QStringList{MessageRecorder::line("是否删除第5组预置场景？", 1, 1, 0)});
    QCOMPARE(int(g_deleteGroupRequest), 5);
    QCOMPARE(nameOf(g_presetScenes[4]), QString());
    // In load and save-as modes too, a right click only deletes; it requests neither a load nor a
    // save.
    QVERIFY(!g_loadPresetRequest && !g_savePresetRequest);
}

void TestPresetSlots::clicks_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("deleteRequest");
    // The mode column holds raw numbers: 1 loads and 3 deletes, as the rows' names say.
    QTest::newRow("load") << true << 1 << QStringList() << true << 0;
    QTest::newRow("delete") << true << 3 << QStringList{MessageRecorder::line("是否删除第3组预置场景？", 1, 1, 0)} << false << 3;
    // Numbers outside the defined modes make a click do nothing: no message and no request.
    QTest::newRow("undefined mode 0") << true << 0 << QStringList() << false << 0;
    QTest::newRow("undefined mode 9") << true << 9 << QStringList() << false << 0;
    // Unlinked, a load click shows a message and raises no request.
    QTest::newRow("unlinked") << false << 1 << QStringList{MessageRecorder::line("未连接设备！", 1, 0, 2200)} << false << 0;
}

// A click runs the mode's action on the clicked slot: slot 3 here.
void TestPresetSlots::clicks()
{
    QFETCH(bool, linked);
    QFETCH(int, mode);
    QFETCH(QStringList, messages);
    QFETCH(bool, loaded);
    QFETCH(int, deleteRequest);
    setName(g_presetScenes[2].system.name, QStringLiteral("Three"));
    g_connected = linked ? 1 : 0;
    MCUPreset_Load_Save_Dlg dialog;
    dialog.setMode(mode);
    // Any question asked, such as the delete question, is answered yes.
    m_messages->setDefaultAnswer(1);
    QTest::mouseClick(slotButton(dialog, 3), Qt::LeftButton);
    QCOMPARE(m_messages->lines(), messages);
    QCOMPARE(bool(g_loadPresetRequest), loaded);
    // A load sets the 1-based number of the clicked slot, 3; every other row leaves 0.
    QCOMPARE(int(g_presetNumber), loaded ? 3 : 0);
    QCOMPARE(int(g_deleteGroupRequest), deleteRequest);
}

void TestPresetSlots::nameLimitWhileTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const QString zh = QString::fromUtf8("一二三四五六七");
    // Names are limited to 13 GBK bytes: an ASCII character takes 1 byte and a Chinese character
    // takes 2.
    QTest::newRow("13 ASCII bytes") << "abcdefghijklm" << "abcdefghijklm";
    QTest::newRow("14 ASCII bytes") << "abcdefghijklmn" << "abcdefghijklm";
    QTest::newRow("6 Chinese, 12 bytes") << zh.left(6) << zh.left(6);
    // Seven Chinese characters would need 14 bytes, so the seventh is refused and 12 bytes remain.
    QTest::newRow("7 Chinese, 14 bytes") << zh << zh.left(6);
    QTest::newRow("a Chinese character at byte 13 is not split")
        << QStringLiteral("abcdefghijkl") + zh.left(1) << "abcdefghijkl";
    // 1 + 6 × 2 = 13 bytes, exactly the limit, so everything is kept.
    QTest::newRow("mixed, 13 bytes") << QStringLiteral("a") + zh.left(6) << QStringLiteral("a") + zh.left(6);
}

void TestPresetSlots::nameLimitWhileTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    SaveDlg entry;
    entry.setSlot(1);
    auto *edit = child<QLineEdit>(entry, "QEdit_Name");
    edit->clear();
    // Each insert is checked on its own, as typing would be, so the limit applies at every
    // character and not only at the end.
    for (const QChar c : typed)
        edit->insert(QString(c)); // as typed, one character at a time
    QCOMPARE(edit->text(), shown);
    // The cursor stays after the last kept character when a character is refused.
    QCOMPARE(edit->cursorPosition(), shown.size());
    // The limit is checked on the GBK encoding, not on the character count.
    QVERIFY(toGbk(edit->text()).size() <= 13);
}

void TestPresetSlots::nameAccept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QStringList>("messages");
    // The expected buffer is always 16 bytes: the GBK name followed by zero bytes.
    QTest::newRow("trimmed") << "  Rock  " << true << QByteArray("Rock").leftJustified(16, '\0') << QStringList();
    QTest::newRow("Chinese as GBK") << QString::fromUtf8("爵士") << true
                                    << QByteArray("\xbe\xf4\xca\xbf").leftJustified(16, '\0') << QStringList();
    QTest::newRow("13 bytes, the most") << "abcdefghijklm" << true
                                        << QByteArray("abcdefghijklm").leftJustified(16, '\0') << QStringList();
    // A refused name writes nothing, so the buffer keeps the 14 'x' bytes set at 530 and the two
    // zero bytes left by init.
    QTest::newRow("blanks only") << "   " << false << QByteArray(14, 'x').leftJustified(16, '\0')
                                 << QStringList{MessageRecorder::line("名称不能为空！", 1, 0, 2200)};
    QTest::newRow("empty") << "" << false << QByteArray(14, 'x').leftJustified(16, '\0') << QStringList{MessageRecorder::line("名称不能为空！", 1, 0, 2200)};
}

void TestPresetSlots::nameAccept()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, buffer);
    QFETCH(QStringList, messages);
    std::memset(g_slotNameBuffer, 'x', 14); // bytes 14 and 15 are never written
    SaveDlg entry;
    entry.setSlot(2);
    // setSlot shows the slot number in both the label and the window title.
    QCOMPARE(child<QLabel>(entry, "QLabel_Name")->text(), QString::fromUtf8("序号:2"));
    QCOMPARE(entry.windowTitle(), QString::fromUtf8("序号:2"));
    auto *edit = child<QLineEdit>(entry, "QEdit_Name");
    edit->setText(typed);
    entry.show();
    QTest::mouseClick(child<QPushButton>(entry, "QB_next"), Qt::LeftButton);
    // An accepted name closes the entry; a refused one leaves it open for another try.
    QCOMPARE(entry.result() == QDialog::Accepted, accepted);
    QCOMPARE(entry.isVisible(), !accepted);
    // All 16 bytes are compared, so the zero padding after the name is checked too.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(g_slotNameBuffer), 16), buffer);
    QCOMPARE(m_messages->lines(), messages);
    if (accepted)
        QCOMPARE(entry.acceptedName(), typed.trimmed());
}

// A stored name longer than the field's text (15 GBK bytes, as a file or the
// processor may hold) is shown whole and refused unedited; one edit cuts it.
void TestPresetSlots::longStoredNameShownWhole()
{
    const QByteArray fifteen("abcdefghijklmno");
    std::memset(g_presetScenes[2].system.name, 0, 16);
    // Fifteen name bytes with a zero 16th byte, two more than typing allows.
    std::memcpy(g_presetScenes[2].system.name, fifteen.constData(), 15);
    std::memset(g_slotNameBuffer, 0, sizeof g_slotNameBuffer);
    SaveDlg entry;
    entry.setSlot(3);
    auto *edit = child<QLineEdit>(entry, "QEdit_Name");
    // The field shows all 15 characters. The 13-byte limit applies to edits, not to the text the
    // entry opens with.
    QCOMPARE(edit->text(), QString::fromLatin1(fifteen));
    entry.show();
    QTest::mouseClick(child<QPushButton>(entry, "QB_next"), Qt::LeftButton);
    // The over-long name is refused with a message, and the buffer stays all zero.
    QCOMPARE(m_messages->lines(), QStringList{MessageRecorder::line("字符长度错误！", 3, 0, 2200)});
    QVERIFY(entry.isVisible());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(g_slotNameBuffer), 16), QByteArray(16, '\0'));

    // Moves the cursor to the end without selecting, so the Backspace removes one character.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Fifteen bytes minus the deleted "o" leaves 14. The limit then cuts one more, leaving the 13
    // bytes "abcdefghijklm".
    QCOMPARE(edit->text(), QStringLiteral("abcdefghijklm"));
    QTest::mouseClick(child<QPushButton>(entry, "QB_next"), Qt::LeftButton);
    QCOMPARE(entry.result(), int(QDialog::Accepted));
}

void TestPresetSlots::dragByTopBand_data()
{
    QTest::addColumn<bool>("slotDialog");
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    for (bool slotDialog : {true, false}) {
        const char *d = slotDialog ? "slots" : "name entry";
        // Pressing at y 2 and at y 24 drags the window, but at y 26 it does not, for both the slot
        // dialog and the name entry.
        QTest::addRow("%s, band top", d) << slotDialog << 2 << true;
        QTest::addRow("%s, band edge", d) << slotDialog << 24 << true;
        QTest::addRow("%s, below the band", d) << slotDialog << 26 << false;
    }
}

void TestPresetSlots::dragByTopBand()
{
    QFETCH(bool, slotDialog);
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    // Held as the base class, so both dialogs go through the same press, move and release.
    std::unique_ptr<QDialog> dialog;
    if (slotDialog)
        dialog = std::make_unique<MCUPreset_Load_Save_Dlg>();
    else
        dialog = std::make_unique<SaveDlg>();
    dialog->move(100, 100);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QPoint start = dialog->pos();
    const QPoint at(150, pressY);
    QTest::mousePress(dialog.get(), Qt::LeftButton, Qt::NoModifier, at);
    // The move event is built by hand so that its buttons carry the held left button, as a real
    // drag does.
    QMouseEvent drag(QEvent::MouseMove, at + QPoint(30, 20), dialog->mapToGlobal(at + QPoint(30, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &drag);
    QTest::mouseRelease(dialog.get(), Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 20));
    // The window must move by exactly the drag offset, (30, 20), or not at all.
    QCOMPARE(dialog->pos(), moves ? start + QPoint(30, 20) : start);
}

void TestPresetSlots::wireSequences_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("frames");
    // The expected frames come from the PresetWire sequences for the same slot number.
    QTest::newRow("load slot 5") << "QBtn_READ_PG_MCU" << 5 << loadSequence(5);
    QTest::newRow("save as slot 2") << "QBtn_SAVE_PG_MCU" << 2 << saveSequence(2);
    QTest::newRow("delete slot 4") << "QBtn_DEL_PG_MCU" << 4 << deleteSequence(4);
}

// From the option menu's entries, linked to the simulated processor: each
// action puts its sequence on the wire, and the processor then holds the
// loaded scene, the stored slot or the emptied slot.
void TestPresetSlots::wireSequences()
{
    QFETCH(QString, entry);
    QFETCH(int, slot);
    QFETCH(QStringList, frames);
    m_sim = std::make_unique<SimulatedProcessor>();
    // Gives each processor slot the name "Slot" followed by its number, as the check at 633 waits
    // for.
    fillSlots(*m_sim);
    // All HID traffic now goes to the simulated processor; cleanup clears this before destroying
    // it.
    setHidAccess(m_sim.get());
    m_window = std::make_unique<Tarvos>();
    m_window->show();
    m_window->tryConnect(false);
    // Waits until the window has linked and read the processor, then until the slot names have
    // arrived.
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(nameOf(g_presetScenes[slot - 1]), QStringLiteral("Slot%1").arg(slot), kLinkTimeoutMs);
    // Snapshots of the slot and the live scene before the action, to compare with afterwards.
    const SceneBlock slotBefore = m_sim->slot(slot);
    const SceneBlock sceneBefore = m_sim->scene();
    m_window->on_QBtn_OptionMenu_clicked();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Drops the frames sent while linking, so the wire log starts with the action under test.
    m_sim->clearLog();

    m_messages->setDefaultAnswer(1); // the delete question
    // The handler registers the name entry's handler before it clicks the slot, because in save-as
    // mode that click opens the entry modally.
    ModalDriver<MCUPreset_Load_Save_Dlg>::when([&](MCUPreset_Load_Save_Dlg *dialog) {
        if (entry == QLatin1String("QBtn_SAVE_PG_MCU"))
            ModalDriver<SaveDlg>::when([](SaveDlg *name) {
                auto *edit = child<QLineEdit>(*name, "QEdit_Name");
                // Selects the old name so the typing replaces it.
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("Stored"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
        QTest::mouseClick(slotButton(*dialog, slot), Qt::LeftButton);
        // Closing the slot dialog ends its modal run, so the menu click below can return.
        QTest::mouseClick(child<QPushButton>(*dialog, "QB_CloseDlg"), Qt::LeftButton);
    });
    // The option menu entry named by the row opens the slot dialog in its mode.
    QTest::mouseClick(child<NumLabel>(*m_window->optionMenu(), qPrintable(entry)), Qt::LeftButton);

    TRY_VERIFY_WITH_TIMEOUT(wire(*m_sim).size() >= frames.size(), kLinkTimeoutMs);
    // The action's sequence must come first on the wire; any later frames are not compared.
    QCOMPARE(wire(*m_sim).mid(0, frames.size()), frames);
    QVERIFY(m_sim->protocolErrors().isEmpty());

    if (entry == QLatin1String("QBtn_READ_PG_MCU")) {
        // Loading makes the processor's live scene take slot 5's channels, and the PC's current
        // scene matches them.
        TRY_VERIFY_WITH_TIMEOUT(sameChannels(m_sim->scene(), slotBefore), kLinkTimeoutMs);
        QVERIFY(sameChannels(g_currentScene, slotBefore));
        QCOMPARE(nameOf(m_sim->scene()), QStringLiteral("Slot5"));
        QCOMPARE(nameOf(g_currentScene), QStringLiteral("Slot5"));
    } else if (entry == QLatin1String("QBtn_SAVE_PG_MCU")) {
        TRY_COMPARE_WITH_TIMEOUT(nameOf(m_sim->slot(slot)), QStringLiteral("Stored"), kLinkTimeoutMs);
        // The stored slot holds the channels the live scene had before the save, under the typed
        // name.
        TRY_VERIFY_WITH_TIMEOUT(sameChannels(m_sim->slot(slot), sceneBefore), kLinkTimeoutMs);
        QCOMPARE(nameOf(m_sim->scene()), QStringLiteral("Stored"));
        // The first byte of the processor's item 52 must come to equal the saved slot's number.
        TRY_COMPARE_WITH_TIMEOUT(int(uint8_t(m_sim->item(52).at(0))), slot, kLinkTimeoutMs);
    } else {
        TRY_COMPARE_WITH_TIMEOUT(nameOf(m_sim->slot(slot)), QString(), kLinkTimeoutMs);
        QVERIFY(sameChannels(m_sim->slot(slot), slotBefore)); // only the name goes
        // Another slot keeps its own name: slot 3 when slot 4 is deleted, otherwise slot 4.
        QCOMPARE(nameOf(m_sim->slot(slot == 4 ? 3 : 4)), QStringLiteral("Slot%1").arg(slot == 4 ? 3 : 4));
    }
    // The delete question only.
    QVERIFY2(m_messages->calls().size() <= 1, qPrintable(m_messages->lines().join(QLatin1Char('\n'))));
}

void TestPresetSlots::emptySlotWarnsOnceAfterTheRefresh_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("six");
    QTest::addColumn<QString>("warning");
    // The bass phases of the model's outputs, 31 band gains, 31 band
    // frequencies and 2 crossover frequencies are out of range at 0; each
    // line once, with the number of boxes that hold it.
    const auto zeroScene = [](int outputs) {
        return QString::fromUtf8("低音相位Pos数据错误：0（共%1处）\nEQ增益Pos数据错误：0（共31处）\n"
                                 "EQ频率Pos数据错误：0（共31处）\n高低通频率Pos数据错误：0（共2处）")
            .arg(outputs);
    };
    // The six-output model reports 6 phase boxes instead of 8; the other counts stay the same.
    QTest::newRow("slot 3, eight outputs") << 3 << false << zeroScene(8);
    // Outputs 7 and 8, which the model does not have, say nothing.
    QTest::newRow("slot 6, six outputs") << 6 << true << zeroScene(6);
}

// A slot that was never stored holds all-zero records, out of nearly every
// box's range: loading it from the option menu refreshes every control first
// and then shows one warning box. Showing another output with the same values
// afterwards tells the user nothing new: no box.
void TestPresetSlots::emptySlotWarnsOnceAfterTheRefresh()
{
    QFETCH(int, slot);
    QFETCH(bool, six);
    QFETCH(QString, warning);
    m_sim = std::make_unique<SimulatedProcessor>();
    if (six)
        m_sim->setIdText(kDeviceTagSix.toLatin1());
    // A value-initialised block: every record is zero and the name is empty.
    m_sim->setSlot(slot, SceneBlock{});
    setHidAccess(m_sim.get());
    m_window = std::make_unique<Tarvos>();
    m_window->show();
    m_window->tryConnect(false);
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
    m_window->on_QBtn_OptionMenu_clicked();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Messages from linking are dropped, so only the load's own boxes are counted.
    m_messages->clear();

    QStringList behindAtWarning;
    // Runs whenever a notice appears and records what boxesBehindTheModel reports at that moment.
    // An empty list means every control was refreshed before the warning showed.
    const WindowTestKit::NoticeWatch watch([&](const QString &) {
        behindAtWarning << WindowTestKit::boxesBehindTheModel(*m_window);
    });
    ModalDriver<MCUPreset_Load_Save_Dlg>::when([&](MCUPreset_Load_Save_Dlg *dialog) {
        QTest::mouseClick(slotButton(*dialog, slot), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(*dialog, "QB_CloseDlg"), Qt::LeftButton);
    });
    QTest::mouseClick(child<NumLabel>(*m_window->optionMenu(), "QBtn_READ_PG_MCU"), Qt::LeftButton);

    const SceneBlock empty{};
    TRY_VERIFY_WITH_TIMEOUT(sameChannels(g_currentScene, empty), kLinkTimeoutMs);
    // The warning must appear, and the window must be linked and read again, before the counts are
    // compared.
    TRY_VERIFY_WITH_TIMEOUT(!m_messages->calls().isEmpty(), kLinkTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
    // Exactly one box, with each kind of out-of-range value listed once.
    QCOMPARE(m_messages->lines(), QStringList{MessageRecorder::line(warning, 1, 0, 0)});
    QVERIFY2(behindAtWarning.isEmpty(), qPrintable(behindAtWarning.join(QLatin1String(", "))));
    QVERIFY(WindowTestKit::boxesBehindTheModel(*m_window).isEmpty());
    // The processor's live scene also becomes all zero after the load.
    QVERIFY(sameChannels(m_sim->scene(), empty));

    m_messages->clear();
    // Showing output 1 displays the same zero values again; this must raise no new box.
    QTest::mouseClick(child<QWidget>(*m_window->strip(1), "QButton_CH"), Qt::LeftButton);
    QCOMPARE(int(g_currentChannel), 1);
    QVERIFY(WindowTestKit::boxesBehindTheModel(*m_window).isEmpty());
    // A box the click raised would show once the loop is back.
    QCoreApplication::processEvents();
    QCOMPARE(m_messages->lines(), QStringList());
}

void TestPresetSlots::nameEntryTakesTypingAtOnce_data()
{
    QTest::addColumn<int>("slot");
    // The column is read at 765; an unnamed slot gets its name zeroed in the processor before
    // linking.
    QTest::addColumn<bool>("named"); // else a slot never stored
    QTest::addColumn<int>("acceptKey");
    QTest::newRow("empty slot 3, Return") << 3 << false << int(Qt::Key_Return);
    QTest::newRow("named slot 2, the typing replaces the name, keypad Enter") << 2 << true << int(Qt::Key_Enter);
}

// Save as, a slot, and a name typed at once, as the keys come from the window
// system to the entry's window (through the program's key filter): they land
// in the name field, the accept key stores it, and the processor's slot holds
// the typed name.
void TestPresetSlots::nameEntryTakesTypingAtOnce()
{
    QFETCH(int, slot);
    QFETCH(bool, named);
    QFETCH(int, acceptKey);
    m_sim = std::make_unique<SimulatedProcessor>();
    fillSlots(*m_sim);
    if (!named) {
        SceneBlock s = m_sim->slot(slot);
        std::memset(s.system.name, 0, sizeof s.system.name);
        m_sim->setSlot(slot, s);
    }
    setHidAccess(m_sim.get());
    m_window = std::make_unique<Tarvos>();
    // The window's filter is installed application-wide, so every key passes through it on the way
    // to the entry.
    qApp->installEventFilter(m_window.get());
    m_window->show();
    m_window->tryConnect(false);
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(nameOf(g_presetScenes[slot - 1]), named ? QStringLiteral("Slot%1").arg(slot) : QString(),
                              kLinkTimeoutMs);
    m_window->on_QBtn_OptionMenu_clicked();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    QString typedInto;
    ModalDriver<MCUPreset_Load_Save_Dlg>::when([&](MCUPreset_Load_Save_Dlg *dialog) {
        ModalDriver<SaveDlg>::when([&](SaveDlg *entry) {
            // Keys are sent to the entry's window rather than to its line edit, as key events from
            // the window system would be.
            QWindow *keys = entry->windowHandle();
            for (const char c : QByteArray("Road"))
                QTest::keyClick(keys, c);
            // Records the field's text before the accept key, to show that the letters went into
            // the field.
            typedInto = child<QLineEdit>(*entry, "QEdit_Name")->text();
            // The keypad Enter key carries the keypad modifier, as it does when it comes from a
            // real keyboard.
            QTest::keyClick(keys, Qt::Key(acceptKey),
                            acceptKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // Enter clicks QB_next as a button's shortcut does: animated, a moment later.
            TRY_VERIFY(!entry->isVisible());
        });
        QTest::mouseClick(slotButton(*dialog, slot), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(*dialog, "QB_CloseDlg"), Qt::LeftButton);
    });
    QTest::mouseClick(child<NumLabel>(*m_window->optionMenu(), "QBtn_SAVE_PG_MCU"), Qt::LeftButton);
    // Removed before the window is destroyed in cleanup, so the application never keeps a filter
    // on a deleted object.
    qApp->removeEventFilter(m_window.get());

    QCOMPARE(typedInto, QStringLiteral("Road"));
    // Neither an empty-name nor a length message may appear: the typing reached the field before
    // the accept.
    QVERIFY2(m_messages->calls().isEmpty(), qPrintable(m_messages->lines().join(QLatin1Char('\n'))));
    QCOMPARE(nameOf(g_presetScenes[slot - 1]), QStringLiteral("Road"));
    // The name is stored both in the processor's slot and in its live scene.
    TRY_COMPARE_WITH_TIMEOUT(nameOf(m_sim->slot(slot)), QStringLiteral("Road"), kLinkTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(nameOf(m_sim->scene()), QStringLiteral("Road"), kLinkTimeoutMs);
}

// Builds the application object and runs every private slot. Each data-driven test runs once per
// row, with init before it and cleanup after it.
QTEST_MAIN(TestPresetSlots)
#include "tst_presetslots.moc"
