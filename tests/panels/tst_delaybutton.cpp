// The delay button and the seat dialog's delay summary: what they show per
// display unit, role and lock state, and what they show for no output.

#include "DelayArrowWidget.h"
#include "DelayButton.h"
#include "Model.h"
#include "SetLanguage.h"
#include "SkinLoader.h"

#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QtTest>

// Checks the delay button's face and the delay summary widget against the shared device globals.
// Each test writes g_delayUnit, g_configLocked, g_channelRoles and the output delays in
// g_currentScene, then calls UpdateDelayShow or SetChannel and reads back texts, colours,
// rectangles or grabbed pixels. init rebuilds the device data and unlocks before every test.
// cleanup unlocks again and puts language 2 back, since several tests switch to language 1. The
// skin is loaded once for the whole run, so the sizes and colours asserted here come from it.
class TestDelayButton : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buttonFace_data();
    void buttonFace();
    void hoverFrameAndDisabledText_data();
    void hoverFrameAndDisabledText();
    void rightClickOnlyWithCustomMenu();
    void summaryRows_data();
    void summaryRows();
    void summaryTitleInEnglish();
    void summaryTitleDrawnAsItStands_data();
    void summaryTitleDrawnAsItStands();
};

namespace {

// Columns of the summary's title band (the top 30 pixels) where the picture
// differs from the same summary without a title: the title's ink, left to right.
QPair<int, int> titleInk(DelayArrowWidget &w, int output)
{
    // The role is saved so the widget can be put back into its titled state. Role 30 is the one
    // summaryRows shows giving an empty title.
    const int role = g_channelRoles[output];
    g_channelRoles[output] = 30; // no title
    w.SetChannel(output);
    const QImage bare = w.grab().toImage();
    // The role is restored and SetChannel called again before the second grab. That way the two
    // pictures differ only by the title, and the widget is left in its titled form for the caller.
    g_channelRoles[output] = uint8_t(role);
    w.SetChannel(output);
    const QImage titled = w.grab().toImage();
    int left = -1, right = -1;
    // Columns are scanned left to right, and within a column the first differing row is enough, so
    // the break leaves only the y loop. left is set once; right moves to every later inked column.
    // If no pixel differs, both stay -1.
    for (int x = 0; x < titled.width(); ++x)
        for (int y = 0; y < 30; ++y)
            if (titled.pixel(x, y) != bare.pixel(x, y)) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return {left, right};
}

} // namespace

void TestDelayButton::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestDelayButton::init()
{
    initDeviceData();
    // Unlocked, so only the rows that ask for a lock see one.
    g_configLocked = 0;
}

void TestDelayButton::cleanup()
{
    g_configLocked = 0;
    // Language 2 is the one the Chinese titles and unit names in summaryRows expect.
    SetLanguage::instance()->setLanguage(2);
}

void TestDelayButton::buttonFace_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<int>("unitWidth");
    QTest::addColumn<QString>("shownValue");
    QTest::addColumn<QString>("shownUnit");
    // 48 steps give 1.000 ms and 480 steps give 10.000 ms, so one millisecond is 48 steps; 480
    // steps are 346 cm.
    QTest::newRow("ms, 48 steps") << kDelayUnitMs << 48 << false << "1.000" << "ms" << 13 << "1.000" << "ms";
    QTest::newRow("ms, 480 steps") << kDelayUnitMs << 480 << false << "10.000" << "ms" << 13 << "10.000" << "ms";
    QTest::newRow("cm, 480 steps") << kDelayUnitCm << 480 << false << "346" << "cm" << 13 << "346" << "cm";
    QTest::newRow("cm, 0 steps") << kDelayUnitCm << 0 << false << "0" << "cm" << 13 << "0" << "cm";
    // Only inch widens the unit label, from 13 to 20 pixels.
    QTest::newRow("inch widens") << kDelayUnitInch << 48 << false << "14" << "inch" << 20 << "14" << "inch";
    // A locked row keeps the unit's value in valueText, but the face shows 0.000 with the 13-pixel
    // ms label whatever the unit is.
    QTest::newRow("locked, inch") << kDelayUnitInch << 480 << true << "137" << "inch" << 20 << "0.000" << "ms";
    QTest::newRow("locked, cm") << kDelayUnitCm << 100 << true << "72" << "cm" << 13 << "0.000" << "ms";
}

void TestDelayButton::buttonFace()
{
    QFETCH(int, unit);
    QFETCH(int, steps);
    QFETCH(bool, locked);
    QFETCH(QString, value);
    QFETCH(QString, unitText);
    QFETCH(int, unitWidth);
    QFETCH(QString, shownValue);
    QFETCH(QString, shownUnit);
    DelayButton b;
    b.resize(60, 22);
    // Before any UpdateDelayShow the button holds 0.000.
    QCOMPARE(b.valueText(), QStringLiteral("0.000"));
    g_delayUnit = unit;
    g_currentScene.outputs[3].delay = int16_t(steps);
    g_configLocked = locked ? 1 : 0;
    // m_output is set directly, so output 3 is the one whose delay was just written.
    b.m_output = 3;
    b.UpdateDelayShow();
    QCOMPARE(b.valueText(), value);
    QCOMPARE(b.unitText(), unitText);
    QCOMPARE(b.unitWidth(), unitWidth);
    QCOMPARE(b.shownValue(), shownValue);
    QCOMPARE(b.shownUnit(), shownUnit);
    // Unlocked, the unit label is right-aligned with a 3-pixel margin: 60 - 13 - 3 = 44 for ms or
    // cm, and 60 - 20 - 3 = 37 for inch. Locked, it is always at 44 and 13 wide.
    QCOMPARE(b.unitRect(), locked ? QRect(44, 0, 13, 22) : QRect(60 - unitWidth - 3, 0, unitWidth, 22));

    // A unit code without a form, or no valid output, keeps the texts.
    g_delayUnit = 7;
    b.UpdateDelayShow();
    QCOMPARE(b.valueText(), value);
    g_delayUnit = unit;
    // Output 8 lies past the outputs. Output 3's delay is changed as well, so a kept text cannot
    // come from a fresh read of output 3.
    b.m_output = 8;
    g_currentScene.outputs[3].delay = 5;
    b.UpdateDelayShow();
    QCOMPARE(b.valueText(), value);
}

void TestDelayButton::hoverFrameAndDisabledText_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("disableAfterHover");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("text");
    // The frame is blue only while the button is hovered and enabled. A disabled button, whether
    // disabled before or after the Enter, gets the idle frame and a dimmer text.
    QTest::newRow("enabled") << true << false << "#3599ff" << "#cdd6e1";
    QTest::newRow("disabled before the mouse came") << false << false << "#485e6e" << "#5c6c7b";
    QTest::newRow("disabled under the mouse") << true << true << "#485e6e" << "#5c6c7b";
}

void TestDelayButton::hoverFrameAndDisabledText()
{
    QFETCH(bool, enabled);
    QFETCH(bool, disableAfterHover);
    QFETCH(QString, frame);
    QFETCH(QString, text);
    DelayButton b;
    b.resize(60, 22);
    b.setEnabled(enabled);
    // Before any Enter the frame is the idle colour, enabled or not.
    QCOMPARE(b.frameColour(), QColor(QStringLiteral("#485e6e")));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&b, &enter);
    if (disableAfterHover)
        b.setEnabled(false);
    QCOMPARE(b.frameColour(), QColor(frame));
    QCOMPARE(b.valueColour(), QColor(text));
    // The painted frame is that colour.
    QCOMPARE(b.grab().toImage().pixelColor(0, 11), QColor(frame));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    QVERIFY(!b.isHovered());
    // Pixel (0, 11) lies on the left edge, halfway down the 22-pixel height.
    QCOMPARE(b.grab().toImage().pixelColor(0, 11), QColor(QStringLiteral("#485e6e")));
}

void TestDelayButton::rightClickOnlyWithCustomMenu()
{
    DelayButton b;
    b.resize(60, 22);
    b.move(100, 50);
    // The button is moved and shown so that mapToGlobal gives a real screen position for the
    // emitted point.
    b.show();
    QSignalSpy spy(&b, &DelayButton::rightButtonClicked);
    QContextMenuEvent plain(QContextMenuEvent::Mouse, QPoint(5, 6));
    QApplication::sendEvent(&b, &plain);
    // Under the default context-menu policy the event emits nothing.
    QVERIFY(spy.isEmpty());

    b.setContextMenuPolicy(Qt::CustomContextMenu);
    QContextMenuEvent custom(QContextMenuEvent::Mouse, QPoint(5, 6));
    QApplication::sendEvent(&b, &custom);
    QCOMPARE(spy.size(), 1);
    // The signal carries the click in global coordinates, not as the widget-local (5, 6).
    QCOMPARE(spy.first().first().toPoint(), b.mapToGlobal(QPoint(5, 6)));
}

void TestDelayButton::summaryRows_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows"); // value and unit name of row 0, then of row 1
    // At 480 steps the summary gives 137 inch (its own rounding) where a box shows 136.
    QTest::newRow("cm shown: ms and inch") << kDelayUnitCm << 2 << 6 << 480 << QString::fromUtf8("前左全频")
                                           << QStringList{"10.000", QString::fromUtf8("毫秒"), "137", QString::fromUtf8("英寸")};
    // The rows hold the two units other than the displayed one, in the order ms, cm, inch. 48
    // steps give 35 cm and 14 inch; 100 steps give 2.083 ms and 72 cm.
    QTest::newRow("ms shown: cm and inch") << kDelayUnitMs << 0 << 22 << 48 << QString::fromUtf8("左超低")
                                           << QStringList{"35", QString::fromUtf8("厘米"), "14", QString::fromUtf8("英寸")};
    QTest::newRow("inch shown: ms and cm") << kDelayUnitInch << 7 << 19 << 100 << QString::fromUtf8("中置高频")
                                           << QStringList{"2.083", QString::fromUtf8("毫秒"), "72", QString::fromUtf8("厘米")};
    QTest::newRow("role 0") << kDelayUnitMs << 1 << 0 << 0 << QString::fromUtf8("空")
                            << QStringList{"0", QString::fromUtf8("厘米"), "0", QString::fromUtf8("英寸")};
    QTest::newRow("role 29") << kDelayUnitMs << 1 << 29 << 0 << QString::fromUtf8("后中置")
                             << QStringList{"0", QString::fromUtf8("厘米"), "0", QString::fromUtf8("英寸")};
    // Roles 0 and 29 still have titles. Roles 30 and 255 give no title but keep their rows.
    QTest::newRow("role 30: no title") << kDelayUnitMs << 1 << 30 << 0 << QString()
                                       << QStringList{"0", QString::fromUtf8("厘米"), "0", QString::fromUtf8("英寸")};
    QTest::newRow("role 255: no title") << kDelayUnitMs << 1 << 255 << 0 << QString()
                                        << QStringList{"0", QString::fromUtf8("厘米"), "0", QString::fromUtf8("英寸")};
    // Unit code 7 keeps the title but leaves the rows empty. An output of -1 or 8 gives neither a
    // title nor rows.
    QTest::newRow("unit code 7: no rows") << 7 << 1 << 6 << 0 << QString::fromUtf8("前左全频")
                                          << QStringList{"", "", "", ""};
    QTest::newRow("no output (-1)") << kDelayUnitMs << -1 << 6 << 0 << QString() << QStringList{"", "", "", ""};
    QTest::newRow("no output (8)") << kDelayUnitMs << 8 << 6 << 0 << QString() << QStringList{"", "", "", ""};
}

void TestDelayButton::summaryRows()
{
    QFETCH(int, unit);
    QFETCH(int, output);
    QFETCH(int, role);
    QFETCH(int, steps);
    QFETCH(QString, title);
    QFETCH(QStringList, rows);
    DelayArrowWidget w;
    // The summary is 80 x 86 before any channel is set.
    QCOMPARE(w.size(), QSize(80, 86));
    g_delayUnit = unit;
    // Every output gets the same role and delay, so the expected texts do not depend on which
    // output a row picks.
    for (int i = 0; i < kOutputCount; ++i) {
        g_channelRoles[i] = uint8_t(role);
        g_currentScene.outputs[i].delay = int16_t(steps);
    }
    w.SetChannel(output);
    QCOMPARE(w.titleText(), title);
    QCOMPARE((QStringList{w.rowValue(0), w.rowUnit(0), w.rowValue(1), w.rowUnit(1)}), rows);
    // Painting any of these reads nothing outside the tables.
    w.grab();
}

void TestDelayButton::summaryTitleInEnglish()
{
    DelayArrowWidget w;
    g_channelRoles[4] = 4;
    SetLanguage::instance()->setLanguage(1);
    // ReTranslate runs after the language switch and before SetChannel.
    w.ReTranslate();
    w.SetChannel(4);
    QCOMPARE(w.titleText(), QStringLiteral("FL-M && T"));
    QCOMPARE(w.rowUnit(0), QStringLiteral("cm"));
    QCOMPARE(w.rowUnit(1), QStringLiteral("inch"));
    // Roles without an English name keep their own.
    g_channelRoles[4] = 27;
    // The role is changed without a new SetChannel, so titleText reads the current role each time
    // it is called.
    QCOMPARE(w.titleText(), QString::fromUtf8("左环绕"));
}

void TestDelayButton::summaryTitleDrawnAsItStands_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("title");
    // The "&&" rows check that both characters are drawn. "FL-Full" has no ampersand and serves as
    // the plain case.
    QTest::newRow("FL-M && T") << 4 << QStringLiteral("FL-M && T");
    QTest::newRow("FL-M && WF") << 5 << QStringLiteral("FL-M && WF");
    QTest::newRow("FR-M && T") << 10 << QStringLiteral("FR-M && T");
    QTest::newRow("FR-M && WF") << 11 << QStringLiteral("FR-M && WF");
    QTest::newRow("FL-Full") << 6 << QStringLiteral("FL-Full");
}

// The role name is drawn as it stands: both ampersands of "&&", none taken
// for a mnemonic. The title's ink is as wide as the whole name, centred.
void TestDelayButton::summaryTitleDrawnAsItStands()
{
    QFETCH(int, role);
    QFETCH(QString, title);
    SetLanguage::instance()->setLanguage(1);
    DelayArrowWidget w;
    w.ReTranslate();
    g_channelRoles[3] = uint8_t(role);
    w.SetChannel(3);
    QCOMPARE(w.titleText(), title);
    // titleInk runs after SetChannel(3) and leaves the widget titled.
    const QPair<int, int> ink = titleInk(w, 3);
    // An ink.first of -1 would mean no title was drawn at all.
    QVERIFY(ink.first >= 0);
    const QRect tight = QFontMetrics(w.font()).tightBoundingRect(title);
    const int width = ink.second - ink.first + 1;
    // The ink must be within 2 pixels of the font's tight width for the whole name. A drawing one
    // ampersand short would come out narrower and fail.
    QVERIFY2(qAbs(width - tight.width()) <= 2, qPrintable(QStringLiteral("ink %1 px, name %2 px").arg(width).arg(tight.width())));
    // For centring, ink.first + ink.second + 1 equals the widget width when the left and right
    // margins match. For example, with a width of 80, ink at 20..59 gives 80. The sum may be off
    // by at most 3.
    QVERIFY2(qAbs(ink.first + ink.second + 1 - w.width()) <= 3, qPrintable(QStringLiteral("ink %1..%2").arg(ink.first).arg(ink.second)));
}

QTEST_MAIN(TestDelayButton)
#include "tst_delaybutton.moc"
