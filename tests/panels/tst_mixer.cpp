// The mixer: the byte each cell edits (source, column, cell), the switch with
// its remembered level, the enable rules and the keyboard order, the dialog's
// layout per model and source, its source buttons, the keys the main window
// forwards, its window move, and cell edits and a source change reaching the
// simulated processor.

#include "Waits.h"
#include "DialogTestKit.h"
#include "PanelTestKit.h"
#include "WindowTestKit.h"

#include "DeferredReset.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MainGain_Dlg.h"
#include "MessageRecorder.h"
#include "MixControl.h"
#include "MixInputDlg.h"
#include "MixRouteWidget.h"
#include "Model.h"
#include "NumSpin.h"
#include "OptionMenuDlg.h"
#include "PixmapSlider.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "myPushButton.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

using WindowTestKit::child;
using WindowTestKit::kLinkTimeoutMs;

namespace {

// Copies the whole current scene as bytes, so a test can check that an edit changed exactly one
// byte or none.
QByteArray sceneBytes()
{
    return QByteArray(reinterpret_cast<const char *>(&g_currentScene), sizeof g_currentScene);
}

// Offset of mixer byte k of output `output` inside the scene block.
int mixOffset(int output, int k)
{
    // Start of the outputs array, plus the whole channels before this one, plus the mixer's offset
    // within a channel, plus k; output 2, byte 1 lands one byte past the mixer start of the third
    // channel.
    return int(offsetof(SceneBlock, outputs) + output * sizeof(OutputChannel) + offsetof(OutputChannel, mix)) + k;
}

void clearMixers()
{
    // Only the mixer bytes of each output are zeroed; the rest of the scene keeps its values.
    for (OutputChannel &out : g_currentScene.outputs)
        std::memset(out.mix, 0, sizeof out.mix);
}

// Reads whether each cell's number box is enabled, in cell order, for comparison with a mask.
QVector<bool> enabledCells(const MixRouteWidget *column)
{
    QVector<bool> on;
    for (int i = 0; i < MixRouteWidget::kCells; ++i)
        on << column->cell(i)->spin()->isEnabled();
    return on;
}

// Turns a 0/1 list into the bool vector that enabledCells returns.
QVector<bool> mask(std::initializer_list<int> bits)
{
    QVector<bool> v;
    for (int b : bits)
        v << (b != 0);
    return v;
}

// Runs fn inside the modal loop of the main window's mixer (opened by open, or
// by the window), then closes it; a watchdog closes any dialog left open so
// that no failure hangs the test.
bool runInMixer(Tarvos &window, const std::function<void(MixInputDlg &)> &fn,
                const std::function<void()> &open = {})
{
    bool ran = false;
    // The zero-time timer fires only once an event loop runs, which happens inside the modal loop
    // opened below; the dialog is looked up through the window.
    QTimer::singleShot(0, &window, [&] {
        if (MixInputDlg *dlg = window.mixInputDlg()) {
            fn(*dlg);
            ran = true;
            // Closing ends the modal loop, so the opening call below can return.
            dlg->close();
        }
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // After 20 s the watchdog closes whatever modal widget is active, so a failed check that left
    // the dialog open does not hang the run; the timer dies when this function returns.
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    watchdog.start(20000);
    if (open)
        open();
    else
        window.openMixInputDlg();
    // False when the timer found no mixer open on the window.
    return ran;
}

} // namespace

// Each slot builds only what it needs: lone cells, columns, dialogs, or a main window kept in
// m_window.
class TestMixer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void byteMapping_data();
    void byteMapping();
    void cellEdits_data();
    void cellEdits();
    void loadedLevelAbove100();
    void upDownAndWheelStore();
    void enableRules_data();
    void enableRules();
    void sixToEightWhileOpen();
    void layoutPerModel_data();
    void layoutPerModel();
    void sourceLayout_data();
    void sourceLayout();
    void unknownSourceIsReadOnly();
    void backgrounds_data();
    void backgrounds();
    void sourceButtons_data();
    void sourceButtons();
    void sourceButtonsWithoutMainWindow();
    void keyOrder_data();
    void keyOrder();
    void keysFromMainWindow();
    void windowRefreshesOpenMixer();
    void optionMenuOpensMixer();
    void moveAndEdgeZones();
    void editsReachProcessor();

private:
    std::unique_ptr<Tarvos> m_window;
};

void TestMixer::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestMixer::init()
{
    WindowTestKit::resetState();
    // Analogue is the default source for every slot; rows that need another source set it
    // themselves.
    g_inputSource = 1;
}

void TestMixer::cleanup()
{
    g_connected = 0;
    m_window.reset();
    setHidAccess(nullptr);
    // Source buttons start the refresh hold, which is cleared here so it does not reach the next
    // slot.
    g_refreshHold = false;
    // Dialogs handed to deleteLater are destroyed now, inside this slot, rather than at some later
    // turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMixer::byteMapping_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("byte"); // mixer byte 0..15, -1 for none
    // Analogue (source 1) uses the cell index as the byte, 0 to 5, whatever the column.
    QTest::newRow("analogue column 1 cell 1") << 1 << 0 << 0 << 0;
    QTest::newRow("analogue column 8 cell 6") << 1 << 7 << 5 << 5;
    // Bluetooth (source 2) uses byte 6 + cell index, so hidden cell 6 still maps to byte 11.
    QTest::newRow("Bluetooth column 3 cell 1") << 2 << 2 << 0 << 6;
    QTest::newRow("Bluetooth column 3 cell 2 (271)") << 2 << 2 << 1 << 7;
    QTest::newRow("Bluetooth hidden cell 6") << 2 << 0 << 5 << 11;
    // Optical (source 0) uses byte 14 + cell index; only cells 1 and 2 fit, as cell 3 would be
    // byte 16, past the 16 mixer bytes.
    QTest::newRow("optical column 3 cell 1") << 0 << 2 << 0 << 14;
    QTest::newRow("optical column 3 cell 2 (279)") << 0 << 2 << 1 << 15;
    QTest::newRow("optical hidden cell 3: past the mixer") << 0 << 2 << 2 << -1;
    QTest::newRow("optical hidden cell 6: past the mixer") << 0 << 2 << 5 << -1;
    // Other sources, an output outside 0..7 and a cell outside 0..5 have no byte.
    QTest::newRow("source 3") << 3 << 0 << 0 << -1;
    QTest::newRow("source 4") << 4 << 1 << 0 << -1;
    QTest::newRow("source 255") << 255 << 1 << 1 << -1;
    QTest::newRow("column without output") << 1 << -1 << 0 << -1;
    QTest::newRow("output 8") << 1 << 8 << 0 << -1;
    QTest::newRow("input 7") << 1 << 0 << 6 << -1;
    QTest::newRow("input -1") << 1 << 0 << -1 << -1;
}

// The table, and a cell edit under it: the slider stores its byte and no other
// byte of the scene, or nothing at all.
void TestMixer::byteMapping()
{
    QFETCH(int, source);
    QFETCH(int, output);
    QFETCH(int, input);
    QFETCH(int, byte);
    // The static table is checked first, then the same case through a live cell.
    QCOMPARE(MixControl::mixerByte(source, output, input), byte);

    clearMixers();
    // The cell reads the source from this global when it maps itself to a byte.
    g_inputSource = uint8_t(source);
    MixControl cell;
    cell.SetOutput(output);
    cell.SetInput(input);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    cell.UpdateShow();
    QCOMPARE(cell.hasLevel(), byte >= 0);
    QByteArray expected = sceneBytes();
    // A slider edit of 55, then a typed 56, must each change exactly that byte of that output, or,
    // with no byte, leave the scene as it was.
    if (byte >= 0)
        expected[mixOffset(output, byte)] = char(55);
    cell.slider()->setValue(55, true);
    QCOMPARE(sceneBytes(), expected);
    PanelTestKit::typeText(cell.spin(), QStringLiteral("56"));
    if (byte >= 0)
        expected[mixOffset(output, byte)] = char(56);
    QCOMPARE(sceneBytes(), expected);
}

void TestMixer::cellEdits_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QVector<int>>("bytes"); // the byte after each action
    QTest::addColumn<int>("savedLevel");
    // Switching off stores 0 and remembers the level; switching on restores the remembered level.
    QTest::newRow("off at 45, on again") << 45 << QStringList{"switch", "switch"} << QVector<int>{0, 45} << 45;
    // With 0 loaded and nothing remembered, switching on stores 100.
    QTest::newRow("on from 0 at open") << 0 << QStringList{"switch"} << QVector<int>{100} << 100;
    // Moving the slider to 0 is not a switch-off: the level remembered at the earlier switch-off
    // survives it.
    QTest::newRow("slider to 0 keeps the remembered level")
        << 30 << QStringList{"switch", "switch", "slider 0", "switch"} << QVector<int>{0, 30, 0, 30} << 30;
    // A loaded level is not remembered by itself: after the slider goes to 0 with no switch-off
    // before, switching on falls back to 100.
    QTest::newRow("slider to 0 before any switch") << 30 << QStringList{"slider 0", "switch"} << QVector<int>{0, 100}
                                                   << 100;
    // A typed level is the one the next switch-off remembers.
    QTest::newRow("typed level") << 10 << QStringList{"type 77", "switch", "switch"} << QVector<int>{77, 0, 77} << 77;
}

void TestMixer::cellEdits()
{
    QFETCH(int, initial);
    QFETCH(QStringList, actions);
    QFETCH(QVector<int>, bytes);
    QFETCH(int, savedLevel);
    g_inputSource = 1;
    // On analogue, cell 3 of column 4 maps to byte 2 of output 3, the byte under test.
    g_currentScene.outputs[3].mix[2] = uint8_t(initial);
    MixControl cell;
    cell.SetOutput(3);
    cell.SetInput(2);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    cell.UpdateShow();
    QCOMPARE(cell.switchButton()->isChecked(), initial != 0);

    for (int i = 0; i < actions.size(); ++i) {
        const QStringList words = actions[i].split(QLatin1Char(' '));
        // Each action word drives one path: the switch button, the slider, or text typed into the
        // box.
        if (words[0] == QLatin1String("switch"))
            QTest::mouseClick(cell.switchButton(), Qt::LeftButton);
        else if (words[0] == QLatin1String("slider"))
            cell.slider()->setValue(words[1].toInt(), true);
        else
            PanelTestKit::typeText(cell.spin(), words[1]);
        const int b = bytes[i];
        // After every action the stored byte, box, slider and switch agree, and the switch is on
        // exactly when the byte is not 0.
        QCOMPARE(int(g_currentScene.outputs[3].mix[2]), b);
        QCOMPARE(cell.spin()->value(), b);
        QCOMPARE(cell.slider()->value(), b);
        QCOMPARE(cell.switchButton()->isChecked(), b != 0);
    }
    QCOMPARE(cell.savedLevel(), savedLevel);
    // The switch hands the focus to the box, which then draws highlighted.
    if (actions.last() == QLatin1String("switch")) {
        QVERIFY(cell.spin()->hasFocus());
        QVERIFY(cell.isFocusedLook());
    }
}

void TestMixer::loadedLevelAbove100()
{
    g_currentScene.outputs[0].mix[1] = 150;
    MixControl cell;
    cell.SetOutput(0);
    cell.SetInput(1);
    cell.UpdateShow();
    // A loaded 150 is shown clamped to 100, with the switch on.
    QCOMPARE(cell.spin()->value(), 100);
    QCOMPARE(cell.slider()->value(), 100);
    QVERIFY(cell.switchButton()->isChecked());
    // Showing does not rewrite the stored byte.
    QCOMPARE(int(g_currentScene.outputs[0].mix[1]), 150);
    // Setting the slider to the value it already shows still stores it, replacing 150 with 100.
    cell.slider()->setValue(100, true);
    QCOMPARE(int(g_currentScene.outputs[0].mix[1]), 100);
}

// The box's own Up, Down and wheel steps are stored, not only shown.
void TestMixer::upDownAndWheelStore()
{
    g_currentScene.outputs[1].mix[0] = 40;
    MixControl cell;
    cell.SetOutput(1);
    cell.SetInput(0);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    cell.UpdateShow();
    // Window activation and focus are needed for the key clicks to reach the box.
    cell.activateWindow();
    cell.spin()->setFocus();
    QVERIFY(cell.spin()->hasFocus());
    // One Up adds one and two Downs take two away: 40, then 41, then 39.
    QTest::keyClick(cell.spin(), Qt::Key_Up);
    QCOMPARE(int(g_currentScene.outputs[1].mix[0]), 41);
    QTest::keyClick(cell.spin(), Qt::Key_Down);
    QTest::keyClick(cell.spin(), Qt::Key_Down);
    QCOMPARE(int(g_currentScene.outputs[1].mix[0]), 39);
    QCOMPARE(cell.slider()->value(), 39);
    const QPointF at(5, 5);
    // An angle delta of 120 is one standard wheel notch, one step up from 39 to 40.
    QWheelEvent wheel(at, cell.spin()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(cell.spin(), &wheel);
    QCOMPARE(int(g_currentScene.outputs[1].mix[0]), 40);
    QCOMPARE(cell.spin()->value(), 40);
}

void TestMixer::enableRules_data()
{
    QTest::addColumn<bool>("eight");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("output");
    QTest::addColumn<QVector<bool>>("enabled");
    // With eight outputs, analogue enables all six cells.
    QTest::newRow("analogue, 8 outputs") << true << 1 << 7 << mask({1, 1, 1, 1, 1, 1});
    // With six outputs analogue enables only the first four cells, and the seventh column gets
    // none.
    QTest::newRow("analogue, 6 outputs, output 6") << false << 1 << 5 << mask({1, 1, 1, 1, 0, 0});
    QTest::newRow("analogue, 6 outputs, output 7") << false << 1 << 6 << mask({0, 0, 0, 0, 0, 0});
    // Bluetooth and optical enable only the first two cells; with six outputs the eighth column
    // gets none.
    QTest::newRow("Bluetooth, 8 outputs") << true << 2 << 0 << mask({1, 1, 0, 0, 0, 0});
    QTest::newRow("optical, 8 outputs, output 8") << true << 0 << 7 << mask({1, 1, 0, 0, 0, 0});
    QTest::newRow("Bluetooth, 6 outputs, output 2") << false << 2 << 1 << mask({1, 1, 0, 0, 0, 0});
    QTest::newRow("Bluetooth, 6 outputs, output 8") << false << 2 << 7 << mask({0, 0, 0, 0, 0, 0});
    // A source with no mixer bytes enables nothing.
    QTest::newRow("unknown source") << true << 3 << 0 << mask({0, 0, 0, 0, 0, 0});
}

// Each rule set on a column that had every box in the opposite state first:
// every cell is set, none keeps an earlier state.
void TestMixer::enableRules()
{
    QFETCH(bool, eight);
    QFETCH(int, source);
    QFETCH(int, output);
    QFETCH(QVector<bool>, enabled);
    MixRouteWidget column;
    column.SetOutput(output);
    for (int i = 0; i < MixRouteWidget::kCells; ++i)
        column.cell(i)->SetEditEnabled(!enabled[i]);
    // The model flag picks eight outputs (1) or six (0).
    g_modelIsTarvos = eight ? 1 : 0;
    g_inputSource = uint8_t(source);
    column.UpdateEnable();
    QCOMPARE(enabledCells(&column), enabled);
    for (int i = 0; i < MixRouteWidget::kCells; ++i)
        QCOMPARE(MixRouteWidget::cellEnabled(source, eight, output, i), bool(enabled[i]));
}

// A six-output processor, then a read-back from an eight-output one while the
// dialog is open: shown again, resized, and no cell left disabled.
void TestMixer::sixToEightWhileOpen()
{
    g_modelIsTarvos = 0;
    MixInputDlg dlg;
    // Six-output size; the seventh column starts fully disabled and the key order holds 6 columns
    // of 4 boxes.
    QCOMPARE(dlg.size(), QSize(814, 476));
    QVERIFY(!enabledCells(dlg.column(6)).contains(true));
    QCOMPARE(dlg.spinOrder().size(), 6 * 4);
    g_modelIsTarvos = 1;
    // UpdateLayout re-reads the model flag while the dialog already exists.
    dlg.UpdateLayout();
    QCOMPARE(dlg.size(), QSize(1008, 630));
    for (int n = 0; n < MixInputDlg::kColumns; ++n)
        QCOMPARE(enabledCells(dlg.column(n)), mask({1, 1, 1, 1, 1, 1}));
    // 8 columns of 6 boxes.
    QCOMPARE(dlg.spinOrder().size(), 8 * 6);
}

void TestMixer::layoutPerModel_data()
{
    QTest::addColumn<bool>("eight");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("closeX");
    QTest::addColumn<int>("analogueX");
    QTest::addColumn<int>("bluetoothX");
    // Six outputs shrink the dialog and move the close and source buttons left; the optical button
    // is shown only with eight.
    QTest::newRow("eight outputs") << true << QSize(1008, 630) << 980 << 321 << 453;
    QTest::newRow("six outputs") << false << QSize(814, 476) << 787 << 291 << 423;
}

void TestMixer::layoutPerModel()
{
    QFETCH(bool, eight);
    QFETCH(QSize, size);
    QFETCH(int, closeX);
    QFETCH(int, analogueX);
    QFETCH(int, bluetoothX);
    g_modelIsTarvos = eight ? 1 : 0;
    MixInputDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.size(), size);
    // Minimum and maximum equal the size, so the dialog cannot be resized.
    QCOMPARE(dlg.minimumSize(), size);
    QCOMPARE(dlg.maximumSize(), size);
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(child<QPushButton>(dlg, "btnMenu_Close")->x(), closeX);
    QCOMPARE(child<myPushButton>(dlg, "QRtn_Hilevel")->x(), analogueX);
    QCOMPARE(child<myPushButton>(dlg, "QRtn_BLE")->x(), bluetoothX);
    QCOMPARE(child<myPushButton>(dlg, "QRtn_OPT")->isVisible(), eight);
    if (eight)
        QCOMPARE(child<myPushButton>(dlg, "QRtn_OPT")->x(), 584);
    for (int n = 0; n < MixInputDlg::kColumns; ++n) {
        QCOMPARE(dlg.column(n)->isVisible(), eight || n < 6);
        // Column n sits at 90 + 114 n, so the second column starts at 204 and the eighth at 888.
        QCOMPARE(dlg.column(n)->x(), 90 + 114 * n);
        QCOMPARE(dlg.column(n)->output(), n);
        for (int i = 0; i < MixRouteWidget::kCells; ++i) {
            // Cell i sits at 10 + 83 i inside its column, so the sixth starts at 425; six outputs
            // hide cells 5 and 6.
            QCOMPARE(dlg.column(n)->cell(i)->pos(), QPoint(0, 10 + 83 * i));
            QCOMPARE(dlg.column(n)->cell(i)->isVisibleTo(dlg.column(n)), eight || i < 4);
        }
    }
    // Labels 5 and 6 name the rows that six outputs hide.
    QCOMPARE(child<QLabel>(dlg, "Qlabel_5")->isVisible(), eight);
    QCOMPARE(child<QLabel>(dlg, "Qlabel_6")->isVisible(), eight);
    // Every column fits inside the dialog.
    for (int n = 0; n < (eight ? 8 : 6); ++n)
        QVERIFY(dlg.rect().contains(dlg.column(n)->geometry().topRight()));
}

void TestMixer::sourceLayout_data()
{
    QTest::addColumn<bool>("eight");
    QTest::addColumn<int>("source");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QRect>("column2");
    QTest::addColumn<QStringList>("tips"); // cells 1 and 2
    QTest::addColumn<QString>("onButton");
    const QString a = QString::fromUtf8("模拟输入");
    // Analogue labels every row, and its second column starts at y 90 with the dialog's full
    // height, 630 or 476.
    QTest::newRow("analogue") << true << 1 << QStringList{a + "1", a + "2", a + "3", a + "4", a + "5", a + "6"}
                              << QRect(204, 90, 104, 630)
                              << QStringList{QString::fromUtf8("模拟1"), QString::fromUtf8("模拟2")} << "QRtn_Hilevel";
    QTest::newRow("analogue, six") << false << 1 << QStringList{a + "1", a + "2", a + "3", a + "4", a + "5", a + "6"}
                                   << QRect(204, 90, 104, 476)
                                   << QStringList{QString::fromUtf8("模拟1"), QString::fromUtf8("模拟2")}
                                   << "QRtn_Hilevel";
    // Bluetooth labels only two rows, 5 and 6 with eight outputs or 3 and 4 with six; its column
    // moves down to y 425 or 257 and is 170 high, room for two cells.
    QTest::newRow("Bluetooth") << true << 2
                               << QStringList{"", "", "", "", QString::fromUtf8("蓝牙输入左"), QString::fromUtf8("蓝牙输入右")}
                               << QRect(204, 425, 104, 170)
                               << QStringList{QString::fromUtf8("蓝牙左"), QString::fromUtf8("蓝牙右")} << "QRtn_BLE";
    QTest::newRow("Bluetooth, six")
        << false << 2 << QStringList{"", "", QString::fromUtf8("蓝牙输入左"), QString::fromUtf8("蓝牙输入右"), "", ""}
        << QRect(204, 257, 104, 170) << QStringList{QString::fromUtf8("蓝牙左"), QString::fromUtf8("蓝牙右")}
        << "QRtn_BLE";
    // Optical lays out like Bluetooth, with its own texts and button.
    QTest::newRow("optical") << true << 0
                             << QStringList{"", "", "", "", QString::fromUtf8("光纤输入左"), QString::fromUtf8("光纤输入右")}
                             << QRect(204, 425, 104, 170)
                             << QStringList{QString::fromUtf8("光纤左"), QString::fromUtf8("光纤右")} << "QRtn_OPT";
    // Reported by a six-output processor, which has no optical input: kept inside the dialog.
    QTest::newRow("optical, six")
        << false << 0 << QStringList{"", "", QString::fromUtf8("光纤输入左"), QString::fromUtf8("光纤输入右"), "", ""}
        << QRect(204, 257, 104, 170) << QStringList{QString::fromUtf8("光纤左"), QString::fromUtf8("光纤右")}
        << "QRtn_OPT";
}

void TestMixer::sourceLayout()
{
    QFETCH(bool, eight);
    QFETCH(int, source);
    QFETCH(QStringList, labels);
    QFETCH(QRect, column2);
    QFETCH(QStringList, tips);
    QFETCH(QString, onButton);
    g_modelIsTarvos = eight ? 1 : 0;
    g_inputSource = uint8_t(source);
    MixInputDlg dlg;
    // Labels 1 to 6 carry the row texts for the source, empty where no cell sits beside them.
    for (int n = 0; n < 6; ++n)
        QCOMPARE(child<QLabel>(dlg, qPrintable(QStringLiteral("Qlabel_%1").arg(n + 1)))->text(), labels[n]);
    QCOMPARE(dlg.column(1)->geometry(), column2);
    QCOMPARE(dlg.column(1)->cell(0)->toolTip(), tips[0]);
    QCOMPARE(dlg.column(1)->cell(1)->toolTip(), tips[1]);
    // Only the button of the current source is on.
    for (const char *name : {"QRtn_Hilevel", "QRtn_BLE", "QRtn_OPT"})
        QCOMPARE(child<myPushButton>(dlg, name)->state(), onButton == QLatin1String(name));
    // The visible cells sit beside the labelled rows.
    int firstRow = 0;
    // firstRow is the first labelled row, which faces cell 0; Bluetooth with eight outputs has
    // firstRow 4, so label 5 faces cell 0 and label 6 faces cell 1.
    while (labels[firstRow].isEmpty())
        ++firstRow;
    for (int n = firstRow; n < 6; ++n) {
        if (labels[n].isEmpty())
            continue;
        const QLabel *label = child<QLabel>(dlg, qPrintable(QStringLiteral("Qlabel_%1").arg(n + 1)));
        const MixControl *cell = dlg.column(1)->cell(n - firstRow);
        // Cell centre in dialog coordinates is the column top plus the centre within the column;
        // it must lie within 6 px of the label's centre.
        const int cellCentre = dlg.column(1)->y() + cell->geometry().center().y();
        QVERIFY2(qAbs(cellCentre - label->geometry().center().y()) <= 6, qPrintable(labels[n]));
    }
}

// A source the dialog does not know: what it showed stays, and no cell edit
// rewrites any mixer byte (in particular not that of analogue input 1).
void TestMixer::unknownSourceIsReadOnly()
{
    g_inputSource = 2;
    // A non-zero fill makes a write of any other value show up in the scene comparison.
    for (OutputChannel &out : g_currentScene.outputs)
        std::memset(out.mix, 33, sizeof out.mix);
    MixInputDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QString label5 = child<QLabel>(dlg, "Qlabel_5")->text();
    const QRect column = dlg.column(0)->geometry();

    g_inputSource = 3;
    // For source 3, InitMixData changes neither the lit button, label 5 nor the column geometry,
    // and empties the key order.
    dlg.InitMixData();
    QVERIFY(child<myPushButton>(dlg, "QRtn_BLE")->state());
    QCOMPARE(child<QLabel>(dlg, "Qlabel_5")->text(), label5);
    QCOMPARE(dlg.column(0)->geometry(), column);
    QVERIFY(dlg.spinOrder().isEmpty());
    const QByteArray before = sceneBytes();
    MixControl *cell = dlg.column(0)->cell(0);
    QVERIFY(!cell->hasLevel());
    QVERIFY(!cell->switchButton()->isEnabled());
    // A switch click, a slider set, a groove click and a step up are all tried; none changes a
    // scene byte, and the slider is left at 0.
    QTest::mouseClick(cell->switchButton(), Qt::LeftButton);
    cell->slider()->setValue(70, true);
    QTest::mouseClick(cell->slider(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 10));
    cell->spin()->stepUpValue();
    QCOMPARE(sceneBytes(), before);
    QCOMPARE(cell->slider()->value(), 0);

    // A known source again: editable.
    g_inputSource = 1;
    // Back on analogue, the same cell maps to byte 0 of output 0 and stores again.
    dlg.InitMixData();
    QVERIFY(cell->hasLevel());
    QVERIFY(cell->switchButton()->isEnabled());
    cell->slider()->setValue(70, true);
    QCOMPARE(int(g_currentScene.outputs[0].mix[0]), 70);
}

void TestMixer::backgrounds_data()
{
    QTest::addColumn<bool>("eight");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("image");
    // With eight outputs, Bluetooth and optical share one background, and every other source,
    // source 3 included, gets the analogue one.
    QTest::newRow("8, analogue") << true << 1 << "MixInput/Hilevel_AUX_Mixer_BG";
    QTest::newRow("8, source 3") << true << 3 << "MixInput/Hilevel_AUX_Mixer_BG";
    QTest::newRow("8, Bluetooth") << true << 2 << "MixInput/BLE_OPT_Mix_BG";
    QTest::newRow("8, optical") << true << 0 << "MixInput/BLE_OPT_Mix_BG";
    // With six outputs only analogue gets the analogue background; source 3 gets the
    // Bluetooth/optical one.
    QTest::newRow("6, analogue") << false << 1 << "MixInput/Hilevel_AUX_Mixer_Moravo_BG";
    QTest::newRow("6, source 3") << false << 3 << "MixInput/BLE_OPT_Mix_Moravo_BG";
    QTest::newRow("6, Bluetooth") << false << 2 << "MixInput/BLE_OPT_Mix_Moravo_BG";
}

void TestMixer::backgrounds()
{
    QFETCH(bool, eight);
    QFETCH(int, source);
    QFETCH(QString, image);
    QCOMPARE(MixInputDlg::backgroundName(eight, source), image);
    // Drawn over the whole dialog, which it fits.
    const QPixmap face(g_themePath + image);
    QVERIFY(!face.isNull());
    QCOMPARE(face.size(), eight ? QSize(1008, 630) : QSize(814, 476));
}

void TestMixer::sourceButtons_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("comboIndex");
    // Combo index per source: analogue 0, Bluetooth 1, optical 2.
    QTest::newRow("analogue to Bluetooth") << 1 << "QRtn_BLE" << 2 << 1;
    QTest::newRow("Bluetooth to optical") << 2 << "QRtn_OPT" << 0 << 2;
    QTest::newRow("optical to analogue") << 0 << "QRtn_Hilevel" << 1 << 0;
    // Clicking the button that is already on still starts the hold.
    QTest::newRow("the button already on") << 2 << "QRtn_BLE" << 2 << 1;
}

// Through the main window: the hold, the source combo, the master-volume panel.
void TestMixer::sourceButtons()
{
    QFETCH(int, before);
    QFETCH(QString, button);
    QFETCH(int, source);
    QFETCH(int, comboIndex);
    m_window = std::make_unique<Tarvos>();
    g_inputSource = uint8_t(before);
    for (int s = 0; s < 6; ++s)
        *masterVolumeOf(s) = uint8_t(20 + s);
    // These fill the window's combo and master-volume box from the globals before the dialog
    // opens.
    m_window->updateControls();
    m_window->updateInputSourceCombo();
    MixInputDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Cleared after set-up, so the hold checked below comes from the click.
    g_refreshHold = false;
    QTest::mouseClick(child<myPushButton>(dlg, qPrintable(button)), Qt::LeftButton);
    QCOMPARE(int(g_inputSource), source);
    QVERIFY(g_refreshHold);
    QCOMPARE(child<QComboBox>(*m_window, "QCom_InputSource")->currentIndex(), comboIndex);
    // The master-volume box follows the new source: each source s was given 20 + s.
    QCOMPARE(child<NumSpin>(*m_window, "QSP_Gain")->value(), 20 + source);
    for (const char *name : {"QRtn_Hilevel", "QRtn_BLE", "QRtn_OPT"})
        QCOMPARE(child<myPushButton>(dlg, name)->state(), button == QLatin1String(name));
    // The first cell carries a tooltip for the new source.
    QCOMPARE(dlg.column(0)->cell(0)->toolTip().isEmpty(), false);
}

void TestMixer::sourceButtonsWithoutMainWindow()
{
    // No main window exists in this slot, as init builds none.
    QVERIFY(!g_mainWindow);
    MixInputDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Without a main window the button still selects optical and lights up, but no hold starts.
    QTest::mouseClick(child<myPushButton>(dlg, "QRtn_OPT"), Qt::LeftButton);
    QCOMPARE(int(g_inputSource), 0);
    QVERIFY(child<myPushButton>(dlg, "QRtn_OPT")->state());
    QVERIFY(!g_refreshHold);
}

void TestMixer::keyOrder_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("from");    // index in the spin order, -1 for no focus
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<int>("to");
    // Analogue on eight outputs: 48 boxes, column by column.
    QTest::newRow("left from the first wraps") << 1 << 0 << int(Qt::Key_Left) << true << 47;
    QTest::newRow("right from the last wraps") << 1 << 47 << int(Qt::Key_Right) << true << 0;
    QTest::newRow("return from the last wraps") << 1 << 47 << int(Qt::Key_Return) << true << 0;
    QTest::newRow("enter goes on") << 1 << 5 << int(Qt::Key_Enter) << true << 6;
    // Keys other than Left, Right, Return and Enter are not consumed and move no focus.
    QTest::newRow("other key") << 1 << 5 << int(Qt::Key_A) << false << 5;
    // With no box focused, even Right is not consumed.
    QTest::newRow("no box focused") << 1 << -1 << int(Qt::Key_Right) << false << -1;
    // Bluetooth: the disabled boxes are skipped, cell 2 of column 1 leads to column 2.
    QTest::newRow("Bluetooth skips disabled boxes") << 2 << 1 << int(Qt::Key_Right) << true << 2;
    QTest::newRow("Bluetooth left from the first") << 2 << 0 << int(Qt::Key_Left) << true << 15;
}

void TestMixer::keyOrder()
{
    QFETCH(int, source);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(bool, consumed);
    QFETCH(int, to);
    g_inputSource = uint8_t(source);
    MixInputDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    const QList<NumSpin *> order = dlg.spinOrder();
    // 8 columns of 6 boxes for analogue, 8 of 2 for Bluetooth.
    QCOMPARE(order.size(), source == 1 ? 48 : 16);
    // Column by column, cell by cell.
    QCOMPARE(order[1], dlg.column(0)->cell(1)->spin());
    // A column's first box follows every box of the columns before it: index 6 for analogue, 2 for
    // Bluetooth.
    QCOMPARE(order[source == 1 ? 6 : 2], dlg.column(1)->cell(0)->spin());
    if (from >= 0) {
        order[from]->setFocus();
        QVERIFY(order[from]->hasFocus());
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // focusNextSpin returns whether it consumed the key, and moves the focus along the order.
    QCOMPARE(dlg.focusNextSpin(&press), consumed);
    if (to >= 0)
        QVERIFY(order[to]->hasFocus());
}

// While the mixer runs from the main window, the window's key filter hands the
// navigation keys to it; afterwards the dialog is gone and forgotten.
void TestMixer::keysFromMainWindow()
{
    m_window = std::make_unique<Tarvos>();
    // The window's application-wide filter is what hands the keys to the open mixer.
    qApp->installEventFilter(m_window.get());
    m_window->show();
    QPointer<MixInputDlg> seen;
    const bool ran = runInMixer(*m_window, [&](MixInputDlg &dlg) {
        seen = &dlg;
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.isModal());
        dlg.activateWindow();
        // Return and Enter with no box focused switch no cell.
        const QByteArray before = sceneBytes();
        // Return and Enter go to whatever has focus, or to the dialog itself.
        QWidget *focused = dlg.focusWidget() ? dlg.focusWidget() : &dlg;
        QTest::keyClick(focused, Qt::Key_Return);
        QTest::keyClick(focused, Qt::Key_Enter);
        QCOMPARE(sceneBytes(), before);
        QVERIFY(dlg.isVisible());
        const QList<NumSpin *> order = dlg.spinOrder();
        order[0]->setFocus();
        QVERIFY(order[0]->hasFocus());
        // Right, Return and Left walk the order: box 0, 1, 2, then back to 1.
        QTest::keyClick(order[0], Qt::Key_Right);
        QVERIFY(order[1]->hasFocus());
        QTest::keyClick(order[1], Qt::Key_Return);
        QVERIFY(order[2]->hasFocus());
        QTest::keyClick(order[2], Qt::Key_Left);
        QVERIFY(order[1]->hasFocus());
        // A typed level is committed when Return moves on.
        order[1]->selectAll();
        QTest::keyClicks(order[1], QStringLiteral("64"));
        QTest::keyClick(order[1], Qt::Key_Return);
        QVERIFY(order[2]->hasFocus());
        // Box 1 is cell 2 of column 1, byte 1 of output 0 on analogue.
        QCOMPARE(int(g_currentScene.outputs[0].mix[1]), 64);
    });
    QVERIFY(ran);
    // Once closed, the window forgets the dialog, and after deferred deletion the guarded pointer
    // is null, so the dialog was destroyed.
    QVERIFY(!m_window->mixInputDlg());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!seen);
    // The filter is removed before cleanup destroys the window.
    qApp->removeEventFilter(m_window.get());
}

// The window's status refresh and read-back reach the open mixer.
void TestMixer::windowRefreshesOpenMixer()
{
    m_window = std::make_unique<Tarvos>();
    m_window->show();
    const bool ran = runInMixer(*m_window, [&](MixInputDlg &dlg) {
        QVERIFY(child<myPushButton>(dlg, "QRtn_Hilevel")->state());
        g_connected = 1;
        for (int i = 0; i < kSignalLevelMax; ++i)
            g_signalLevels[i] = 0;
        // A status reply with source 2 and the output on switches the open dialog to Bluetooth:
        // button and labels follow.
        g_signalLevels[0] = 2;
        g_signalLevels[14] = 1;
        g_signalLevelCount = 15;
        m_window->SLOT_ReLampDataOver();
        QCOMPARE(int(g_inputSource), 2);
        QVERIFY(child<myPushButton>(dlg, "QRtn_BLE")->state());
        QCOMPARE(child<QLabel>(dlg, "Qlabel_5")->text(), QString::fromUtf8("蓝牙输入左"));

        // A read-back of a six-output model resizes the open dialog and moves the Bluetooth labels
        // up to rows 3 and 4.
        g_modelIsTarvos = 0;
        m_window->SLOT_ReDataOver();
        QCOMPARE(dlg.size(), QSize(814, 476));
        QCOMPARE(child<QLabel>(dlg, "Qlabel_3")->text(), QString::fromUtf8("蓝牙输入左"));
    });
    QVERIFY(ran);
}

void TestMixer::optionMenuOpensMixer()
{
    m_window = std::make_unique<Tarvos>();
    m_window->show();
    QVERIFY(m_window->optionMenu());
    bool nested = false;
    const bool ran = runInMixer(
        *m_window,
        [&](MixInputDlg &dlg) {
            // Opened from the option menu, the dialog has no parent widget.
            QVERIFY(!dlg.parentWidget());
            // A second request while it runs opens no second dialog.
            m_window->openMixInputDlg();
            // The window still points at the first dialog after the second request.
            nested = m_window->mixInputDlg() == &dlg;
        },
        [&] { m_window->optionMenu()->SLOT_Mixer_Clicked(); });
    QVERIFY(ran);
    QVERIFY(nested);
    QVERIFY(!m_window->mixInputDlg());
}

void TestMixer::moveAndEdgeZones()
{
    MixInputDlg dlg;
    dlg.move(100, 100);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // A drag starting 10 px below the top moves the window by (40, 30); starting at 2 px or 40 px
    // it moves nothing.
    QCOMPARE(DialogTestKit::dragFrom(dlg, 10), QPoint(40, 30));
    // Above the band: the top edge, whose downward drag changes nothing.
    QCOMPARE(DialogTestKit::dragFrom(dlg, 2), QPoint());
    QCOMPARE(DialogTestKit::dragFrom(dlg, 40), QPoint());

    // A press two pixels from the left edge: the horizontal resize cursor until the release.
    const QPoint local(2, 300);
    QMouseEvent press(QEvent::MouseButtonPress, local, dlg.mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&dlg, &press);
    // The press sets the left zone; on release the cursor goes back to an arrow and the size stays
    // fixed.
    QCOMPARE(dlg.zone(), int(MixInputDlg::ZoneLeft));
    QCOMPARE(dlg.cursor().shape(), Qt::SizeHorCursor);
    QMouseEvent release(QEvent::MouseButtonRelease, local, dlg.mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&dlg, &release);
    QCOMPARE(dlg.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(dlg.size(), QSize(1008, 630));

    // The size is fixed: the left edge dragged leftwards moves the window, the
    // right edge dragged changes nothing.
    auto edgeDrag = [&dlg](const QPoint &from, const QPoint &by) {
        // Presses at from, moves by by with the button held, releases there, and returns how far
        // the window moved.
        const QPoint start = dlg.pos();
        const QPoint global = dlg.mapToGlobal(from);
        QMouseEvent p(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &p);
        QMouseEvent m(QEvent::MouseMove, from + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &m);
        QMouseEvent r(QEvent::MouseButtonRelease, from + by, global + by, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&dlg, &r);
        return dlg.pos() - start;
    };
    // From x 1 a leftward drag of 20 px moves the window by 19; from x 1006, just inside the right
    // edge, a drag moves nothing.
    QCOMPARE(edgeDrag(QPoint(1, 300), QPoint(-20, 0)), QPoint(-19, 0));
    QCOMPARE(edgeDrag(QPoint(1006, 300), QPoint(30, 0)), QPoint());
    QCOMPARE(dlg.size(), QSize(1008, 630));
}

// Against the simulated processor: one mixer frame per cell edit (group 33 for
// bytes 0..7, 34 for 8..15) and the source as its system item.
void TestMixer::editsReachProcessor()
{
    SimulatedProcessor sim;
    MessageRecorder messages;
    m_window = PanelTestKit::linkedWindow(sim);
    QVERIFY(m_window);
    g_inputSource = 1;
    // Waits until the processor holds analogue in byte 0 of system item 2, so the edits below
    // start from a known source.
    TRY_COMPARE_WITH_TIMEOUT(int(uint8_t(sim.item(2)[0])), 1, kLinkTimeoutMs);

    MixInputDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Clearing after set-up leaves only the frames of the edits in the log.
    sim.clearLog();
    // Counts output writes for one output channel and one group.
    auto frames = [&sim](int channel, int group) {
        int n = 0;
        for (const SimulatedProcessor::Frame &f : sim.log())
            if (f.operation == kOpWrite && f.type == kFrameTypeOutput && f.channel == channel && f.dataId == group)
                ++n;
        return n;
    };
    auto level = [&sim](int output, int k) { return int(sim.scene().outputs[output].mix[k]); };

    // Analogue cell 2 of column 3: byte 1 of output 2, group 33.
    const int first = level(2, 1) == 55 ? 56 : 55;
    dlg.column(2)->cell(1)->slider()->setValue(first, true);
    TRY_COMPARE_WITH_TIMEOUT(level(2, 1), first, kLinkTimeoutMs);

    // Optical: the source goes out as item 2, then cell 1 of column 5 is byte
    // 14 of output 4, group 34.
    QTest::mouseClick(child<myPushButton>(dlg, "QRtn_OPT"), Qt::LeftButton);
    // The optical click goes out as item 2 with 0 in byte 0.
    TRY_COMPARE_WITH_TIMEOUT(int(uint8_t(sim.item(2)[0])), 0, kLinkTimeoutMs);
    const int second = level(4, 14) == 20 ? 21 : 20;
    dlg.column(4)->cell(0)->slider()->setValue(second, true);
    TRY_COMPARE_WITH_TIMEOUT(level(4, 14), second, kLinkTimeoutMs);
    // The first edit was sent before the later ones: exactly once.
    QCOMPARE(frames(2, 33), 1);
    QCOMPARE(frames(2, 34), 0);

    // One more edit proves the second was sent once too.
    dlg.column(0)->cell(1)->slider()->setValue(9, true);
    TRY_COMPARE_WITH_TIMEOUT(level(0, 15), 9, kLinkTimeoutMs);
    // The second edit went out once, in group 34 only.
    QCOMPARE(frames(4, 34), 1);
    QCOMPARE(frames(4, 33), 0);
    bool sourceSent = false;
    // A system write of item 2 with source 0 in byte 0 must be in the log.
    for (const SimulatedProcessor::Frame &f : sim.log())
        if (f.operation == kOpWrite && f.type == kFrameTypeSystem && f.channel == 2 && uint8_t(f.payload[0]) == 0)
            sourceSent = true;
    QVERIFY(sourceSent);
    QCOMPARE(messages.count(), 0);
    QVERIFY(sim.protocolErrors().isEmpty());

    // Dialog and window go before the local processor is destroyed at the end of the slot.
    dlg.close();
    m_window.reset();
    setHidAccess(nullptr);
}

QTEST_MAIN(TestMixer)
#include "tst_mixer.moc"
