// The typed numeric box: text for each value type and text read back, the
// range warning, the step operations, and the commit of typed text (never a
// value while typing; Return or leaving the box after an edit commits; a mere
// focus change commits nothing).

#include "Waits.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "NumLabel.h"
#include "NumSpin.h"
#include "RangeWarningBatch.h"
#include "SetLanguage.h"
#include "SontrixResources.h"
#include "WindowSystemInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <climits>

namespace {

// One numeric box setup per data row; configure() applies it in a fixed order.
struct BoxSetup {
    int type;
    int minimum;
    int maximum;
    int offset;
    double step;
    QString special;
};

void configure(NumSpin &box, const BoxSetup &s)
{
    box.setRange(s.minimum, s.maximum);
    box.setZeroOffset(s.offset);
    box.setStepSize(s.step);
    box.setSpecialValueText(s.special);
    // The type is applied last, so it sees this row's range, offset, step size and special text
    // already set.
    box.setValueType(s.type, true);
}

// Returns whether the box accepted the wheel notch; an ignored one goes on to
// the parent.
bool sendWheel(QWidget *target, int delta)
{
    // The wheel is aimed at the middle of the target, with a vertical angle delta; 120 is one
    // notch.
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent ev(pos, target->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    // Cleared before sending, so the result shows only whether the box took the event.
    ev.setAccepted(false);
    QApplication::sendEvent(target, &ev);
    return ev.isAccepted();
}

// The special text that stands for the minimum in the volume and master rows.
const QString kOff = QString::fromUtf8("关闭");

// Answers the notices while it lives, then puts the previous handler back.
class MessageHandlerScope
{
public:
    // setMessageHandler returns the previous handler, which the destructor installs again; copying
    // is deleted so that restore happens once.
    explicit MessageHandlerScope(MessageHandler h) : m_previous(setMessageHandler(std::move(h))) {}
    ~MessageHandlerScope() { setMessageHandler(m_previous); }
    MessageHandlerScope(const MessageHandlerScope &) = delete;
    MessageHandlerScope &operator=(const MessageHandlerScope &) = delete;

private:
    MessageHandler m_previous;
};

} // namespace

// Lets BoxSetup be a QTest data column; initTestCase also registers it at run time.
Q_DECLARE_METATYPE(BoxSetup)

class NumSpinTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textFromValue_data();
    void textFromValue();
    void parseText_data();
    void parseText();
    void shownTextReadsBack_data();
    void shownTextReadsBack();

    void rangeWarning_data();
    void rangeWarning();
    void englishTexts_data();
    void englishTexts();
    void warningsOfABatch_data();
    void warningsOfABatch();
    void warnsOncePerValue_data();
    void warnsOncePerValue();
    void warningWhileTheBoxIsOpen();

    void steps_data();
    void steps();

    void typingSendsNothingUntilReturn();
    void leavingCommitsTypedText();
    void leavingWithoutTypingCommitsNothing_data();
    void leavingWithoutTypingCommitsNothing();
    void frameworkStepsAreTheBoxsSteps_data();
    void frameworkStepsAreTheBoxsSteps();
    void erasingInTheShownText_data();
    void erasingInTheShownText();
    void typedTextCommits_data();
    void typedTextCommits();
    void stepStartsFromTypedText_data();
    void stepStartsFromTypedText();
    void focusSignalsLabelAndStyle();
    void wheelOnlyWithFocus();
    void ownWheelByNotches_data();
    void ownWheelByNotches();

private:
    void focusBox();
    // The box set up at `start` and focused, with `keys` typed over its text (none: nothing typed).
    void typeOver(const BoxSetup &setup, int start, const QString &keys);

    QWidget *m_window = nullptr;
    NumSpin *m_box = nullptr;
    QLineEdit *m_other = nullptr;
};

void NumSpinTest::initTestCase()
{
    qRegisterMetaType<BoxSetup>();
    initSontrixResources();
}

void NumSpinTest::init()
{
    // This global is reset before each test, so no earlier test's value carries over.
    g_soundTempCode = 75;
    // The box sits beside a line edit in one window; focus moved to the line edit is how a test
    // makes the box lose focus.
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    m_box = new NumSpin(m_window);
    m_other = new QLineEdit(m_window);
    layout->addWidget(m_box);
    layout->addWidget(m_other);
    m_window->show();
    // The window is made active and awaited so that focus changes deliver real focus events to the
    // box.
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void NumSpinTest::cleanup()
{
    // Deleting the window also deletes the box, the line edit and any extra boxes the tests
    // created with m_window as parent.
    delete m_window;
    m_window = nullptr;
}

void NumSpinTest::focusBox()
{
    // Focused with a mouse reason, as a click would; the box must actually hold focus before keys
    // are sent to it.
    m_box->setFocus(Qt::MouseFocusReason);
    TRY_VERIFY(m_box->hasFocus());
}

void NumSpinTest::typeOver(const BoxSetup &setup, int start, const QString &keys)
{
    configure(*m_box, setup);
    m_box->setSpinValue(start);
    focusBox();
    if (!keys.isEmpty()) {
        // Typed keys replace the whole shown text, not just the part at the cursor.
        m_box->selectAll();
        QTest::keyClicks(m_box, keys);
    }
}

// The delay types with c = 346 m/s; the gain boxes with offset 600 and
// 0.1 dB steps, as the band editors and strips use them.
void NumSpinTest::textFromValue_data()
{
    QTest::addColumn<BoxSetup>("setup");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    // Q values come from a table: 0 shows 28.852 and 295 shows 0.404.
    const BoxSetup q{0, 0, 295, 0, 1, {}};
    QTest::newRow("Q first") << q << 0 << "28.852";
    QTest::newRow("Q 52") << q << 52 << "2.515";
    QTest::newRow("Q 100") << q << 100 << "1.344";
    QTest::newRow("Q last") << q << 295 << "0.404";
    // A range wider than the table shows its last entry, never reads past it.
    QTest::newRow("Q beyond table") << BoxSetup{0, -10, 400, 0, 1, {}} << 400 << "0.404";
    QTest::newRow("Q below table") << BoxSetup{0, -10, 400, 0, 1, {}} << -10 << "28.852";

    // The frequency types show the raw value followed by Hz.
    QTest::newRow("EQ freq") << BoxSetup{1, 20, 20000, 0, 1, {}} << 1000 << "1000Hz";
    QTest::newRow("crossover freq") << BoxSetup{7, 20, 20000, 0, 1, {}} << 20000 << "20000Hz";

    // Gain text is (value - offset) / step with one decimal: 565 gives (565 - 600) / 10 = -3.5dB.
    const BoxSetup gain{2, 480, 720, 600, 10, {}};
    QTest::newRow("gain cut") << gain << 565 << "-3.5dB";
    QTest::newRow("gain flat") << gain << 600 << "0.0dB";
    QTest::newRow("gain boost") << gain << 720 << "12.0dB";
    QTest::newRow("gain minimum") << gain << 480 << "-12.0dB";
    const BoxSetup volume{3, 0, 600, 600, 10, kOff};
    QTest::newRow("volume off") << volume << 0 << kOff;
    // Volume 300 gives (300 - 600) / 10 = -30.0dB, while 0, the minimum, shows the special text
    // instead.
    QTest::newRow("volume") << volume << 300 << "-30.0dB";
    // No step size set: raw steps, no division by zero.
    QTest::newRow("gain step 0") << BoxSetup{2, 480, 720, 600, 0, {}} << 610 << "10.0dB";

    const BoxSetup ms{4, 0, 480, 0, 1, {}};
    // ms text is value * 10 / 480 with three decimals: 240 gives 5.000 and 1 gives 0.0208, shown
    // as 0.021.
    QTest::newRow("ms max") << ms << 480 << "10.000";
    QTest::newRow("ms 1") << ms << 1 << "0.021";
    QTest::newRow("ms half") << ms << 240 << "5.000";
    QTest::newRow("ms 479") << ms << 479 << "9.979";
    QTest::newRow("ms 0") << ms << 0 << "0.000";
    const BoxSetup cm{5, 0, 480, 0, 1, {}};
    // cm text is value * 346 / 480, that is 10 ms at 346 m/s for the full range; 240 gives 173,
    // and 1 gives 0.72, shown as 1.
    QTest::newRow("cm max") << cm << 480 << "346";
    QTest::newRow("cm half") << cm << 240 << "173";
    QTest::newRow("cm 1 rounds up") << cm << 1 << "1";
    QTest::newRow("cm 0") << cm << 0 << "0";
    const BoxSetup inch{6, 0, 480, 0, 1, {}};
    // inch is the cm length over 2.54: 346 / 2.54 is about 136.2, shown as 136, and 173 / 2.54 is
    // about 68.1, shown as 68.
    QTest::newRow("inch max") << inch << 480 << "136";
    QTest::newRow("inch half") << inch << 240 << "68";

    const BoxSetup master{8, 0, 66, 60, 2, kOff};
    // Master uses half-dB steps, (55 - 60) / 2 = -2.5dB, and drops the decimal on whole values, so
    // 60 shows 0dB.
    QTest::newRow("master half dB") << master << 55 << "-2.5dB";
    QTest::newRow("master flat") << master << 60 << "0dB";
    QTest::newRow("master off") << master << 0 << kOff;
    const BoxSetup inverted{9, 0, 120, 100, 2, {}};
    // The inverted type flips the sign: (100 - 90) / 2 gives +5dB, and 101 gives -0.5dB.
    QTest::newRow("inverted") << inverted << 90 << "5dB";
    QTest::newRow("inverted above") << inverted << 101 << "-0.5dB";
    QTest::newRow("whole dB") << BoxSetup{10, 0, 60, 30, 1, {}} << 25 << "-5dB";
    QTest::newRow("mixer") << BoxSetup{11, 0, 100, 0, 1, {}} << 100 << "100";
    QTest::newRow("plain") << BoxSetup{12, 0, 100, 0, 1, {}} << 7 << "7";
    const BoxSetup phase{13, 0, 90, 0, 1, {}};
    // Phase shows value * 2 degrees minus twice the offset: 45 gives 90°, and with offset 10, 0
    // gives -20°.
    QTest::newRow("bass phase") << phase << 45 << QString::fromUtf8("90°");
    QTest::newRow("bass phase 0") << phase << 0 << QString::fromUtf8("0°");
    QTest::newRow("bass phase offset") << BoxSetup{13, 0, 90, 10, 1, {}} << 0 << QString::fromUtf8("-20°");
    // A type with no text of its own shows "null".
    QTest::newRow("unknown type") << BoxSetup{20, 0, 10, 0, 1, {}} << 5 << "null";
}

void NumSpinTest::textFromValue()
{
    QFETCH(BoxSetup, setup);
    QFETCH(int, value);
    QFETCH(QString, text);
    configure(*m_box, setup);
    m_box->setSpinValue(value);
    QCOMPARE(m_box->text(), text);
    // An in-range value is kept unchanged by setSpinValue.
    QCOMPARE(m_box->value(), value);
}

void NumSpinTest::parseText_data()
{
    QTest::addColumn<BoxSetup>("setup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    const BoxSetup q{0, 0, 295, 0, 1, {}};
    QTest::newRow("Q first") << q << "28.852" << 0;
    // Q text above the first entry reads as 0, and below the last entry as 295; text with no
    // digits also reads as 295.
    QTest::newRow("Q above first") << q << "100" << 0;
    QTest::newRow("Q 52") << q << "2.515" << 52;
    QTest::newRow("Q 100") << q << "1.344" << 100;
    QTest::newRow("Q below last") << q << "0.1" << 295;
    QTest::newRow("Q no digits") << q << "" << 295;

    const BoxSetup freq{1, 20, 20000, 0, 1, {}};
    QTest::newRow("freq") << freq << "1000" << 1000;
    QTest::newRow("freq with unit") << freq << "1000Hz" << 1000;
    // Frequencies are truncated, not clamped to the range: 12.9 reads as 12 although the minimum
    // is 20, and text without digits reads as 0.
    QTest::newRow("freq truncates") << freq << "12.9" << 12;
    QTest::newRow("freq no digits") << freq << "abc" << 0;
    // Numbers too large for int saturate at INT_MAX or INT_MIN.
    QTest::newRow("freq huge") << freq << "999999999999" << INT_MAX;
    QTest::newRow("freq huge negative") << freq << "-999999999999" << INT_MIN;

    const BoxSetup gain{2, 480, 720, 600, 10, kOff};
    QTest::newRow("gain cut") << gain << "-3.5" << 565;
    QTest::newRow("gain cut with unit") << gain << "-3.5dB" << 565;
    QTest::newRow("gain flat") << gain << "0" << 600;
    QTest::newRow("gain boost") << gain << "12" << 720;
    // 1.25 dB is 12.5 raw steps above 600, truncated to 612.
    QTest::newRow("gain truncates") << gain << "1.25" << 612;
    // The special text reads as the minimum of the range, 480 here.
    QTest::newRow("gain off word") << gain << kOff << 480;
    QTest::newRow("volume off word") << BoxSetup{3, 0, 600, 600, 10, kOff} << kOff << 0;

    const BoxSetup ms{4, 0, 480, 0, 1, {}};
    // The delay types clamp to 0..480: 12 ms and -1 ms land on the ends.
    QTest::newRow("ms above 10") << ms << "12" << 480;
    QTest::newRow("ms 10") << ms << "10" << 480;
    QTest::newRow("ms negative") << ms << "-1" << 0;
    QTest::newRow("ms half") << ms << "5" << 240;
    QTest::newRow("ms one step") << ms << "0.021" << 1;
    QTest::newRow("ms 9.979") << ms << "9.979" << 479;
    const BoxSetup cm{5, 0, 480, 0, 1, {}};
    QTest::newRow("cm max") << cm << "346" << 480;
    QTest::newRow("cm beyond") << cm << "400" << 480;
    QTest::newRow("cm half") << cm << "173" << 240;
    QTest::newRow("cm negative") << cm << "-5" << 0;
    const BoxSetup inch{6, 0, 480, 0, 1, {}};
    // 136 inches reads as 479, not 480, because 480 shows 136.2 inches.
    QTest::newRow("inch 136") << inch << "136" << 479;
    QTest::newRow("inch beyond") << inch << "1000" << 480;
    QTest::newRow("inch half") << inch << "68" << 240;

    const BoxSetup master{8, 0, 66, 60, 2, kOff};
    QTest::newRow("master") << master << "-2.5" << 55;
    QTest::newRow("master off word") << master << kOff << 0;
    const BoxSetup inverted{9, 0, 120, 100, 2, kOff};
    QTest::newRow("inverted") << inverted << "5" << 90;
    QTest::newRow("inverted off word") << inverted << kOff << 0;
    const BoxSetup whole{10, 0, 60, 30, 1, {}};
    QTest::newRow("whole dB") << whole << "-5dB" << 25;
    // Whole dB accepts no fraction: "3.5" and "x" both read as the offset, 30.
    QTest::newRow("whole dB not a number") << whole << "x" << 30;
    QTest::newRow("whole dB fraction") << whole << "3.5" << 30;
    QTest::newRow("mixer truncates") << BoxSetup{11, 0, 100, 0, 1, {}} << "55.9" << 55;
    const BoxSetup phase{13, 0, 90, 0, 1, {}};
    QTest::newRow("phase") << phase << "90" << 45;
    // Phase halves and truncates the degrees, so 91 reads as 45 and -91 reads as -45.
    QTest::newRow("phase odd") << phase << "91" << 45;
    QTest::newRow("phase negative") << phase << "-91" << -45;
    QTest::newRow("phase with unit") << phase << QString::fromUtf8("180°") << 90;
    QTest::newRow("unknown type") << BoxSetup{20, 0, 10, 0, 1, {}} << "5" << 0;
}

void NumSpinTest::parseText()
{
    QFETCH(BoxSetup, setup);
    QFETCH(QString, text);
    QFETCH(int, value);
    configure(*m_box, setup);
    QCOMPARE(m_box->parseText(text), value);
}

// Where the text is exact, every value of the range reads back as itself.
void NumSpinTest::shownTextReadsBack_data()
{
    QTest::addColumn<BoxSetup>("setup");
    // The gain range runs from 0, well below its offset of 600, so negative texts are covered too;
    // cm and inch are absent because their whole-number texts do not read back.
    QTest::newRow("gain") << BoxSetup{2, 0, 720, 600, 10, {}};
    QTest::newRow("ms") << BoxSetup{4, 0, 480, 0, 1, {}};
    QTest::newRow("master") << BoxSetup{8, 1, 66, 60, 2, {}};
    QTest::newRow("Q") << BoxSetup{0, 0, 295, 0, 1, {}};
    QTest::newRow("phase") << BoxSetup{13, 0, 90, 0, 1, {}};
}

void NumSpinTest::shownTextReadsBack()
{
    QFETCH(BoxSetup, setup);
    configure(*m_box, setup);
    // Every value of the range is checked, the ends included.
    for (int v = setup.minimum; v <= setup.maximum; ++v) {
        m_box->setSpinValue(v);
        QCOMPARE(m_box->parseText(m_box->text()), v);
    }
}

void NumSpinTest::rangeWarning_data()
{
    QTest::addColumn<BoxSetup>("setup");
    QTest::addColumn<int>("value");
    // The warning text is the box type's name, then the raw value.
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::addColumn<int>("shown");

    const BoxSetup gain{2, 480, 660, 600, 10, {}};
    QTest::newRow("above") << gain << 700 << QString::fromUtf8("EQ增益Pos数据错误：700") << 660;
    QTest::newRow("below") << gain << 100 << QString::fromUtf8("EQ增益Pos数据错误：100") << 480;
    QTest::newRow("at maximum") << gain << 660 << QString() << 660;
    QTest::newRow("at minimum") << gain << 480 << QString() << 480;
    QTest::newRow("delay") << BoxSetup{5, 0, 480, 0, 1, {}} << 481 << QString::fromUtf8("延时Pos数据错误：481") << 480;
    QTest::newRow("mixer") << BoxSetup{11, 0, 100, 0, 1, {}} << -1 << QString::fromUtf8("混音Pos数据错误：-1") << 0;
    // A type with no name gets only the common part of the warning text.
    QTest::newRow("no name") << BoxSetup{12, 0, 10, 0, 1, {}} << 11 << QString::fromUtf8("Pos数据错误：11") << 10;
}

void NumSpinTest::rangeWarning()
{
    QFETCH(BoxSetup, setup);
    QFETCH(int, value);
    QFETCH(QString, warning);
    QFETCH(int, shown);
    configure(*m_box, setup);
    MessageRecorder messages;
    m_box->setSpinValue(value);
    // Limited at once; the box waits for the event loop.
    QCOMPARE(m_box->value(), shown);
    QCOMPARE(m_box->lastValue(), value);
    QVERIFY(messages.calls().isEmpty());
    // Only one turn of the event loop brings the warning, as a single message of kind 1.
    QCoreApplication::processEvents();
    if (warning.isEmpty()) {
        QVERIFY(messages.calls().isEmpty());
    } else {
        QCOMPARE(messages.calls().size(), 1);
        QCOMPARE(messages.last().text, warning);
        QCOMPARE(messages.last().kind, 1);
    }
}

void NumSpinTest::englishTexts_data()
{
    QTest::addColumn<BoxSetup>("setup");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("warning");
    QTest::newRow("gain") << BoxSetup{2, 480, 660, 600, 10, {}} << 700 << "EQ gain Pos data error:700";
    QTest::newRow("crossover") << BoxSetup{7, 20, 20000, 0, 1, {}} << 5 << "HL-Freq Pos data error:5";
    // The bass phase has no English name.
    QTest::newRow("bass phase") << BoxSetup{13, 0, 90, 0, 1, {}} << 91 << QString::fromUtf8("低音相位Pos data error:91");
}

// In English the warning is translated and the special text "OFF" reads back
// as the minimum.
void NumSpinTest::englishTexts()
{
    QFETCH(BoxSetup, setup);
    QFETCH(int, value);
    QFETCH(QString, warning);
    // English is set before configure, so the box is built with the English special text.
    SetLanguage::instance()->setLanguage(1);
    configure(*m_box, setup);
    MessageRecorder messages;
    m_box->setSpinValue(value);
    TRY_COMPARE(messages.calls().size(), 1);
    QCOMPARE(messages.last().text, warning);
    const bool decibels = setup.type == NumSpin::TypeEqGain;
    if (decibels)
        QCOMPARE(m_box->parseText(QStringLiteral("OFF")), setup.minimum);
    SetLanguage::instance()->setLanguage(2);
    if (decibels)
        QCOMPARE(m_box->parseText(QStringLiteral("OFF")), 600);
}

void NumSpinTest::warningsOfABatch_data()
{
    QTest::addColumn<QList<int>>("values"); // set in one turn of the event loop, each in a box of its own
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("warning");   // the one box after the turn; empty: none

    // Builds one warning line for each of count consecutive values starting at from.
    auto lines = [](int from, int count, const char *name = "EQ增益Pos数据错误：") {
        QStringList out;
        for (int v = from; v < from + count; ++v)
            out << QString::fromUtf8(name) + QString::number(v);
        return out;
    };
    const QString gain700 = QString::fromUtf8("EQ增益Pos数据错误：700");
    QTest::newRow("in range: no box") << QList<int>{500, 600} << false << QString();
    QTest::newRow("one: its own text") << QList<int>{700} << false << gain700;
    // 600 is in range, so only 700 and 701 appear.
    QTest::newRow("only those out of range") << QList<int>{700, 600, 701} << false << lines(700, 2).join('\n');
    QTest::newRow("one value in three boxes: one line with its count")
        << QList<int>{700, 700, 700} << false << gain700 + QString::fromUtf8("（共3处）");
    // Repeats fold into the first line of their value, with a count, and lines keep the order
    // their values first came in.
    QTest::newRow("folded lines in the order they came")
        << QList<int>{701, 700, 701, 100} << false
        << QString::fromUtf8("EQ增益Pos数据错误：701（共2处）\nEQ增益Pos数据错误：700\nEQ增益Pos数据错误：100");
    QTest::newRow("nine: every line") << QList<int>{700, 701, 702, 703, 704, 705, 706, 707, 708} << false
                                      << lines(700, 9).join('\n');
    // Beyond nine different lines, eight are shown and a last line counts the rest: 12 - 8 = 4.
    QTest::newRow("twelve: eight, then the rest counted")
        << QList<int>{700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711} << false
        << (lines(700, 8) << QString::fromUtf8("……另有4项")).join('\n');
    QTest::newRow("twelve boxes, two values: two lines")
        << QList<int>{700, 701, 700, 701, 700, 701, 700, 701, 700, 701, 700, 700} << false
        << QString::fromUtf8("EQ增益Pos数据错误：700（共7处）\nEQ增益Pos数据错误：701（共5处）");
    // Eleven values give ten different lines: 700 counted twice, 701 to 707 shown, and 708 and 709
    // counted as two more.
    QTest::newRow("in English")
        << QList<int>{700, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709} << true
        << (QStringList{QStringLiteral("EQ gain Pos data error:700 (2 times)")} << lines(701, 7, "EQ gain Pos data error:")
            << QStringLiteral("... and 2 more"))
               .join('\n');
}

// The warnings raised in one turn of the event loop come as one box when
// control is back in the loop, every box already showing its value; nobody
// marks where the refresh begins or ends.
void NumSpinTest::warningsOfABatch()
{
    QFETCH(QList<int>, values);
    QFETCH(bool, english);
    QFETCH(QString, warning);
    if (english)
        SetLanguage::instance()->setLanguage(1);
    QList<NumSpin *> boxes;
    for (int i = 0; i < values.size(); ++i) {
        // Each value goes to a box of its own, so no value is lost to a box warning once per
        // value.
        boxes << new NumSpin(m_window);
        configure(*boxes.last(), BoxSetup{2, 480, 660, 600, 10, {}});
    }
    MessageRecorder messages;
    for (int i = 0; i < values.size(); ++i)
        boxes[i]->setSpinValue(values[i]);
    // Nothing is shown while the values are being set; the batch waits for the event loop.
    QVERIFY(messages.calls().isEmpty());
    // Every box has its value before the box shows.
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(boxes[i]->value(), qBound(480, values[i], 660));
    QCoreApplication::processEvents();
    // The language is restored before the comparisons so a failing row leaves Chinese set; the
    // text was already recorded by then.
    SetLanguage::instance()->setLanguage(2);
    // The whole batch arrives as one recorded message of kind 1 with zeros for the other two
    // arguments, or as none.
    QCOMPARE(messages.lines(), warning.isEmpty() ? QStringList() : QStringList{MessageRecorder::line(warning, 1, 0, 0)});
    // After the turn nothing is left queued for the next one.
    QVERIFY(!RangeWarningBatch::isPending());
}

void NumSpinTest::warnsOncePerValue_data()
{
    QTest::addColumn<QList<int>>("values");   // one per turn of the event loop, all to one box
    QTest::addColumn<QStringList>("warned");  // the box of each turn; empty: none
    const QString none;
    auto w = [](int v) { return QString::fromUtf8("EQ增益Pos数据错误：") + QString::number(v); };
    QTest::newRow("the same value again: nothing") << QList<int>{700, 700, 700} << QStringList{w(700), none, none};
    QTest::newRow("another value out of range: warned") << QList<int>{700, 701} << QStringList{w(700), w(701)};
    // Another out-of-range value replaces the one remembered, so 700 warns again after 100.
    QTest::newRow("back to the first after another: warned")
        << QList<int>{700, 100, 700} << QStringList{w(700), w(100), w(700)};
    QTest::newRow("in range between: the same value says nothing new")
        << QList<int>{700, 600, 700} << QStringList{w(700), none, none};
    QTest::newRow("in range: never") << QList<int>{600, 480, 660} << QStringList{none, none, none};
}

// A box warns about a value once: a refresh that gives it the value again
// (another output shown with the same empty values) shows no box.
void NumSpinTest::warnsOncePerValue()
{
    QFETCH(QList<int>, values);
    QFETCH(QStringList, warned);
    configure(*m_box, BoxSetup{2, 480, 660, 600, 10, {}});
    MessageRecorder messages;
    for (int i = 0; i < values.size(); ++i) {
        // Cleared each turn, so every turn is compared on its own.
        messages.clear();
        m_box->setSpinValue(values[i]);
        QCoreApplication::processEvents();
        QCOMPARE(messages.lines(), warned[i].isEmpty() ? QStringList() : QStringList{MessageRecorder::line(warned[i], 1, 0, 0)});
        QCOMPARE(m_box->value(), qBound(480, values[i], 660));
    }
}

// A warning raised while the box is open (a refresh run by its modal loop)
// comes in a box of its own after it, never inside it.
void NumSpinTest::warningWhileTheBoxIsOpen()
{
    configure(*m_box, BoxSetup{2, 480, 660, 600, 10, {}});
    auto *other = new NumSpin(m_window);
    configure(*other, BoxSetup{2, 480, 660, 600, 10, {}});
    QStringList texts;
    // open counts how deeply the handler is running; deepest records the largest depth seen.
    int open = 0;
    int deepest = 0;
    const MessageHandlerScope scope([&](const QString &text, int, int, int) {
        texts << text;
        deepest = std::max(deepest, ++open);
        if (texts.size() == 1) {
            // The second warning is raised while the first message is still being handled.
            other->setSpinValue(701);
            // What the box's own loop would deliver meanwhile.
            QCoreApplication::processEvents();
        }
        --open;
        return 0;
    });
    m_box->setSpinValue(700);
    // The second warning must come after the first handler returned, never nested in it, so
    // deepest stays 1.
    TRY_COMPARE(texts.size(), 2);
    QCOMPARE(texts, (QStringList{QString::fromUtf8("EQ增益Pos数据错误：700"), QString::fromUtf8("EQ增益Pos数据错误：701")}));
    QCOMPARE(deepest, 1);
}

void NumSpinTest::steps_data()
{
    QTest::addColumn<BoxSetup>("setup");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("result");

    const BoxSetup xo{7, 20, 20000, 0, 1, {}};
    // Crossover steps follow a grid: 50 is off it and goes up to 51 or down to 49, 51 goes up to
    // 52 but down to 49, and 1000 goes up to 1030.
    QTest::newRow("xo 50 up by 1") << xo << 50 << true << 51;
    QTest::newRow("xo 51 up to grid") << xo << 51 << true << 52;
    QTest::newRow("xo 52 down to grid") << xo << 52 << false << 51;
    QTest::newRow("xo 51 down to grid") << xo << 51 << false << 49;
    QTest::newRow("xo 50 down by 1") << xo << 50 << false << 49;
    QTest::newRow("xo 1000 up") << xo << 1000 << true << 1030;
    // At either end the value stays, yet steps() still expects one spinValue_Changed with it.
    QTest::newRow("xo max up stays") << xo << 20000 << true << 20000;
    QTest::newRow("xo min down stays") << xo << 20 << false << 20;
    // The next grid point past 14999 is limited to the maximum, 15000.
    QTest::newRow("xo grid top limited") << BoxSetup{7, 20, 15000, 0, 1, {}} << 14999 << true << 15000;
    // Other types step one raw unit, whatever the step size.
    const BoxSetup gain{2, 480, 720, 600, 10, {}};
    QTest::newRow("gain up") << gain << 600 << true << 601;
    QTest::newRow("gain down") << gain << 600 << false << 599;
    QTest::newRow("gain max up") << gain << 720 << true << 720;
    QTest::newRow("delay down at 0") << BoxSetup{4, 0, 480, 0, 1, {}} << 0 << false << 0;
}

void NumSpinTest::steps()
{
    QFETCH(BoxSetup, setup);
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(int, result);
    configure(*m_box, setup);
    m_box->setSpinValue(start);
    QSignalSpy changed(m_box, &NumSpin::spinValue_Changed);
    if (up)
        m_box->stepUpValue();
    else
        m_box->stepDownValue();
    // A step announces its result once and records its direction and the value it started from.
    QCOMPARE(m_box->value(), result);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), result);
    QCOMPARE(m_box->lastStepWasUp(), up);
    QCOMPARE(m_box->lastValue(), start);
}

void NumSpinTest::frameworkStepsAreTheBoxsSteps_data()
{
    QTest::addColumn<BoxSetup>("setup");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key"); // 0: the framework's own stepUp()
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("typed"); // typed over the text first, not committed
    const BoxSetup gain{2, 480, 720, 600, 10, {}};
    // Ten of the box's raw steps, not ten of the framework's single steps of 1 dB.
    QTest::newRow("gain, Page Up") << gain << 565 << int(Qt::Key_PageUp) << 575 << QString();
    QTest::newRow("gain, Page Down") << gain << 565 << int(Qt::Key_PageDown) << 555 << QString();
    // Ten steps down from 485 would pass 480, so the value stops at the minimum.
    QTest::newRow("gain, Page Down near the end") << gain << 485 << int(Qt::Key_PageDown) << 480 << QString();
    QTest::newRow("gain, stepUp()") << gain << 565 << 0 << 566 << QString();
    // Ten points of the curve grid.
    QTest::newRow("crossover, Page Up") << BoxSetup{7, 20, 20000, 0, 1, {}} << 1000 << int(Qt::Key_PageUp) << 1335 << QString();
    QTest::newRow("mixer, Page Up") << BoxSetup{11, 0, 100, 0, 1, {}} << 40 << int(Qt::Key_PageUp) << 50 << QString();
    QTest::newRow("master volume, Page Down") << BoxSetup{8, 0, 66, 60, 2, kOff} << 60 << int(Qt::Key_PageDown) << 50 << QString();
    // From typed text, also where the value it replaces is at the end of the range.
    QTest::newRow("gain at the minimum, -3.5 typed, Page Down") << gain << 480 << int(Qt::Key_PageDown) << 555
                                                               << "-3.5";
    // "3" stands for 630; ten raw steps up give 640, although the value it replaced was the
    // maximum.
    QTest::newRow("gain at the maximum, 3 typed, Page Up") << gain << 720 << int(Qt::Key_PageUp) << 640 << "3";
    QTest::newRow("bass phase, Page Up") << BoxSetup{13, 0, 90, 0, 1, {}} << 45 << int(Qt::Key_PageUp) << 55 << QString();
}

// Page Up and Page Down, and the framework's own step, step the box through
// its step operations and announce the result once: the owner hears of every
// value the box shows.
void NumSpinTest::frameworkStepsAreTheBoxsSteps()
{
    QFETCH(BoxSetup, setup);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, result);
    QFETCH(QString, typed);
    typeOver(setup, start, typed);
    QSignalSpy changed(m_box, &NumSpin::spinValue_Changed);
    if (key)
        QTest::keyClick(m_box, Qt::Key(key));
    else
        m_box->stepUp();
    QCOMPARE(m_box->value(), result);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), result);
    // lastValue is the value stepped from, the typed text's value when something was typed.
    QCOMPARE(m_box->lastValue(), typed.isEmpty() ? start : m_box->parseText(typed));
}

void NumSpinTest::erasingInTheShownText_data()
{
    QTest::addColumn<BoxSetup>("setup");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("left");      // Left presses from the end before Backspace
    QTest::addColumn<QString>("typed"); // then typed
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("committed"); // by Return; -1: nothing
    QTest::addColumn<QString>("shown");
    const BoxSetup phase{13, 0, 90, 0, 1, {}};
    const QString deg = QString(QChar(0x00B0));
    // One Left puts the cursor before °, and Backspace removes the 0; 9° reads as 4, which shows
    // as 8°.
    QTest::newRow("phase: a digit of 90°") << phase << 45 << 1 << "" << "9" + deg << 4 << "8" + deg;
    // With the sign erased, Return still commits the value 45, and the text gets its unit back.
    QTest::newRow("phase: the degree sign") << phase << 45 << 0 << "" << "90" << 45 << "90" + deg;
    QTest::newRow("phase: a digit, then another") << phase << 45 << 1 << "8" << "98" + deg << 49 << "98" + deg;
    QTest::newRow("phase: a stray letter") << phase << 45 << 1 << "a" << "9" + deg << 4 << "8" + deg;
    // No Backspace, and the refused letter leaves the text unedited, so Return commits nothing.
    QTest::newRow("phase: a letter after the sign") << phase << 45 << -1 << "x" << "90" + deg << -1 << "90" + deg;
    const BoxSetup freq{1, 20, 20000, 0, 1, {}};
    // Two Lefts from the end of "1000Hz" put the cursor before "Hz", so Backspace removes the last
    // 0.
    QTest::newRow("frequency: a digit of 1000Hz") << freq << 1000 << 2 << "" << "100Hz" << 100 << "100Hz";
    QTest::newRow("frequency: the unit's last letter") << freq << 1000 << 0 << "" << "1000H" << 1000 << "1000Hz";
    const BoxSetup gain{2, 480, 720, 600, 10, {}};
    // "-3." reads as -3.0 dB, that is 570; typing Hz in the gain box is refused.
    QTest::newRow("gain: a digit of -3.5dB") << gain << 565 << 2 << "" << "-3.dB" << 570 << "-3.0dB";
    QTest::newRow("gain: a digit, then 8") << gain << 565 << 2 << "8" << "-3.8dB" << 562 << "-3.8dB";
    QTest::newRow("gain: the unit of another box") << gain << 565 << 2 << "Hz" << "-3.dB" << 570 << "-3.0dB";
    // 56 shows as (56 - 60) / 2 = -2dB; the 2 is erased and 5 typed, so -5dB commits 50.
    QTest::newRow("master: a digit of -2dB") << BoxSetup{8, 0, 66, 60, 2, kOff} << 56 << 2 << "5" << "-5dB" << 50
                                             << "-5dB";
}

// Editing the shown text keeps its unit: Backspace on a digit of "90°" or
// "1000Hz" is taken, typing goes on beside the unit, and Return commits the
// number; a letter that is not the box's unit is refused.
void NumSpinTest::erasingInTheShownText()
{
    QFETCH(BoxSetup, setup);
    QFETCH(int, start);
    QFETCH(int, left);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(int, committed);
    QFETCH(QString, shown);
    configure(*m_box, setup);
    m_box->setSpinValue(start);
    focusBox();
    QSignalSpy commits(m_box, &NumSpin::spinValue_Changed);
    // The cursor is moved from the end, so left counts characters back from the last one.
    QTest::keyClick(m_box, Qt::Key_End);
    for (int n = 0; n < left; ++n)
        QTest::keyClick(m_box, Qt::Key_Left);
    if (left >= 0)
        QTest::keyClick(m_box, Qt::Key_Backspace);
    QTest::keyClicks(m_box, typed);
    QCOMPARE(m_box->text(), field);
    QTest::keyClick(m_box, Qt::Key_Return);
    // Without a commit the value stays at start, and the text compares against the shown text of
    // that value.
    QCOMPARE(m_box->value(), committed < 0 ? start : committed);
    QCOMPARE(m_box->text(), shown);
    QCOMPARE(commits.size(), committed < 0 ? 0 : 1);
}

void NumSpinTest::typingSendsNothingUntilReturn()
{
    configure(*m_box, BoxSetup{2, 480, 720, 600, 10, {}});
    m_box->setSpinValue(600);
    focusBox();
    QSignalSpy values(m_box, qOverload<int>(&QSpinBox::valueChanged));
    QSignalSpy commits(m_box, &NumSpin::spinValue_Changed);

    m_box->selectAll();
    QTest::keyClicks(m_box, QStringLiteral("-3.5"));
    // The typed text stays as typed, and the value stays 600, until Return.
    QCOMPARE(m_box->text(), QStringLiteral("-3.5"));
    QVERIFY(values.isEmpty());
    QVERIFY(commits.isEmpty());
    QCOMPARE(m_box->value(), 600);

    QTest::keyClick(m_box, Qt::Key_Return);
    // -3.5 dB is 600 - 35 = 565; both valueChanged and spinValue_Changed fire once, and the text
    // gets its unit.
    QCOMPARE(m_box->value(), 565);
    QCOMPARE(values.size(), 1);
    QCOMPARE(values.at(0).at(0).toInt(), 565);
    QCOMPARE(commits.size(), 1);
    QCOMPARE(commits.at(0).at(0).toInt(), 565);
    QCOMPARE(m_box->text(), QStringLiteral("-3.5dB"));

    // Leaving after the committed Return is no further edit.
    m_other->setFocus();
    TRY_VERIFY(!m_box->hasFocus());
    QCOMPARE(values.size(), 1);
    QCOMPARE(commits.size(), 1);
}

void NumSpinTest::leavingCommitsTypedText()
{
    // The ms type clamps typed text: 12 ms becomes 480, shown as 10.000.
    configure(*m_box, BoxSetup{4, 0, 480, 0, 1, {}});
    m_box->setSpinValue(0);
    focusBox();
    QSignalSpy values(m_box, qOverload<int>(&QSpinBox::valueChanged));
    QSignalSpy commits(m_box, &NumSpin::spinValue_Changed);
    m_box->selectAll();
    QTest::keyClicks(m_box, QStringLiteral("12"));
    // Typing alone changes nothing until focus leaves the box.
    QVERIFY(values.isEmpty());

    m_other->setFocus();
    TRY_VERIFY(!m_box->hasFocus());
    QCOMPARE(m_box->value(), 480);
    QCOMPARE(values.size(), 1);
    QCOMPARE(commits.size(), 1);
    QCOMPARE(commits.at(0).at(0).toInt(), 480);
    QCOMPARE(m_box->text(), QStringLiteral("10.000"));

    // Typed text that stands for the value it already has is still a commit.
    focusBox();
    m_box->selectAll();
    QTest::keyClicks(m_box, QStringLiteral("10"));
    m_other->setFocus();
    TRY_VERIFY(!m_box->hasFocus());
    // valueChanged stays at one because the value did not change, yet spinValue_Changed fires
    // again for the typed commit.
    QCOMPARE(values.size(), 1);
    QCOMPARE(commits.size(), 2);
    QCOMPARE(commits.at(1).at(0).toInt(), 480);
}

// The shown text of these values does not read back as the value: a focus
// change alone must leave them as they are.
void NumSpinTest::leavingWithoutTypingCommitsNothing_data()
{
    QTest::addColumn<BoxSetup>("setup");
    QTest::addColumn<int>("value");
    // cm 2 shows as 1 and inch 480 shows as 136; neither reads back as itself.
    QTest::newRow("cm") << BoxSetup{5, 0, 480, 0, 1, {}} << 2;
    QTest::newRow("inch") << BoxSetup{6, 0, 480, 0, 1, {}} << 480;
    QTest::newRow("gain off") << BoxSetup{3, 0, 600, 600, 10, kOff} << 0;
    // -5 lies below the Q table, so it shows the first entry, which reads back as 0.
    QTest::newRow("Q") << BoxSetup{0, -5, 295, 0, 1, {}} << -5;
}

void NumSpinTest::leavingWithoutTypingCommitsNothing()
{
    QFETCH(BoxSetup, setup);
    QFETCH(int, value);
    configure(*m_box, setup);
    m_box->setSpinValue(value);
    const QString shown = m_box->text();
    // Each row must really be a value whose text does not read back, or the special text.
    QVERIFY(m_box->parseText(shown) != value || shown == kOff);

    QSignalSpy values(m_box, qOverload<int>(&QSpinBox::valueChanged));
    QSignalSpy commits(m_box, &NumSpin::spinValue_Changed);
    // Return without an edit, then a focus change, done twice, must not turn the shown text back
    // into a value.
    for (int i = 0; i < 2; ++i) {
        focusBox();
        QTest::keyClick(m_box, Qt::Key_Return);
        m_other->setFocus();
        TRY_VERIFY(!m_box->hasFocus());
    }
    QCOMPARE(m_box->value(), value);
    QCOMPARE(m_box->text(), shown);
    QVERIFY(values.isEmpty());
    QVERIFY(commits.isEmpty());
}

void NumSpinTest::typedTextCommits_data()
{
    QTest::addColumn<BoxSetup>("setup");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("keys");   // typed over the selected, then erased, text
    QTest::addColumn<QString>("field");  // what the field then holds
    QTest::addColumn<int>("committed");  // -1: nothing
    QTest::addColumn<QString>("shown");  // after Return

    const BoxSetup volume{3, 0, 600, 600, 10, kOff}; // an output's gain
    // Letters are refused outright, so the field stays empty and nothing is committed.
    QTest::newRow("volume: a letter") << volume << 542 << "a" << "" << -1 << "-5.8dB";
    QTest::newRow("volume: a lone sign") << volume << 542 << "-" << "-" << -1 << "-5.8dB";
    QTest::newRow("volume: nothing") << volume << 542 << "" << "" << -1 << "-5.8dB";
    // A comma is taken as the decimal separator, like a point.
    QTest::newRow("volume: -3,5") << volume << 542 << "-3,5" << "-3,5" << 565 << "-3.5dB";
    const BoxSetup gain{2, 480, 720, 600, 10, {}};
    QTest::newRow("gain: 1,5") << gain << 600 << "1,5" << "1,5" << 615 << "1.5dB";
    QTest::newRow("gain: 1.5") << gain << 600 << "1.5" << "1.5" << 615 << "1.5dB";
    QTest::newRow("gain: x5") << gain << 600 << "x5" << "5" << 650 << "5.0dB";
    // The semicolon is refused, so 15 dB is committed and clamped to 720, shown as 12.0dB.
    QTest::newRow("gain: 1;5 (no other separator)") << gain << 600 << "1;5" << "15" << 720 << "12.0dB";
    QTest::newRow("gain: 1,,5 (one separator)") << gain << 600 << "1,,5" << "1,5" << 615 << "1.5dB";
    // A sign with only a separator has no digit, so it commits nothing.
    QTest::newRow("gain: -,") << gain << 600 << "-," << "-," << -1 << "0.0dB";
    QTest::newRow("Q: 1,344") << BoxSetup{0, 0, 295, 0, 1, {}} << 0 << "1,344" << "1,344" << 100 << "1.344";
    QTest::newRow("ms: 2,5") << BoxSetup{4, 0, 480, 0, 1, {}} << 0 << "2,5" << "2,5" << 120 << "2.500";
    QTest::newRow("master: -2,5") << BoxSetup{8, 0, 66, 60, 2, kOff} << 60 << "-2,5" << "-2,5" << 55 << "-2.5dB";
    QTest::newRow("whole dB: a") << BoxSetup{10, 0, 60, 30, 1, {}} << 40 << "a" << "" << -1 << "10dB";
    QTest::newRow("freq: a") << BoxSetup{1, 20, 20000, 0, 1, {}} << 1000 << "a" << "" << -1 << "1000Hz";
    QTest::newRow("phase: -") << BoxSetup{13, 0, 90, 0, 1, {}} << 45 << "-" << "-" << -1 << QString::fromUtf8("90°");
    // A number followed by the box's own unit, as the box shows it.
    const BoxSetup phase{13, 0, 90, 0, 1, {}};
    QTest::newRow("phase: 60°") << phase << 45 << QString::fromUtf8("60°") << QString::fromUtf8("60°") << 30
                                << QString::fromUtf8("60°");
    // The letter after the number is refused, leaving 60, which reads as 30.
    QTest::newRow("phase: 60a") << phase << 45 << "60a" << "60" << 30 << QString::fromUtf8("60°");
    // Nothing is accepted after the unit, so the 0 is dropped and 6° reads as 3.
    QTest::newRow("phase: 6°0 (nothing after the unit)") << phase << 45 << QString::fromUtf8("6°0") << QString::fromUtf8("6°")
                                                         << 3 << QString::fromUtf8("6°");
    QTest::newRow("phase: ° alone") << phase << 45 << QString::fromUtf8("°") << QString::fromUtf8("°") << -1
                                    << QString::fromUtf8("90°");
    QTest::newRow("freq: 500Hz") << BoxSetup{1, 20, 20000, 0, 1, {}} << 1000 << "500Hz" << "500Hz" << 500 << "500Hz";
    // Another type's unit letters are refused, leaving the bare number.
    QTest::newRow("freq: 500dB (another box's unit)") << BoxSetup{1, 20, 20000, 0, 1, {}} << 1000 << "500dB" << "500"
                                                      << 500 << "500Hz";
    QTest::newRow("gain: -2.5dB") << gain << 600 << "-2.5dB" << "-2.5dB" << 575 << "-2.5dB";
    QTest::newRow("gain: 2°") << gain << 600 << QString::fromUtf8("2°") << "2" << 620 << "2.0dB";
    // The mixer type has no unit, so no unit letters are accepted.
    QTest::newRow("mixer: 50dB (no unit)") << BoxSetup{11, 0, 100, 0, 1, {}} << 10 << "50dB" << "50" << 50 << "50";
}

// Return commits what the typed text stands for; text without a digit
// commits nothing, and the box shows its value again.
void NumSpinTest::typedTextCommits()
{
    QFETCH(BoxSetup, setup);
    QFETCH(int, start);
    QFETCH(QString, keys);
    QFETCH(QString, field);
    QFETCH(int, committed);
    QFETCH(QString, shown);
    configure(*m_box, setup);
    m_box->setSpinValue(start);
    focusBox();
    QSignalSpy values(m_box, qOverload<int>(&QSpinBox::valueChanged));
    QSignalSpy commits(m_box, &NumSpin::spinValue_Changed);
    m_box->selectAll();
    // The selected text is erased first, so every row types into an empty field.
    QTest::keyClick(m_box, Qt::Key_Backspace);
    QTest::keyClicks(m_box, keys);
    QCOMPARE(m_box->text(), field);
    QTest::keyClick(m_box, Qt::Key_Return);
    m_other->setFocus();
    TRY_VERIFY(!m_box->hasFocus());

    QCOMPARE(m_box->value(), committed < 0 ? start : committed);
    QCOMPARE(m_box->text(), shown);
    QCOMPARE(commits.size(), committed < 0 ? 0 : 1);
    if (committed >= 0)
        QCOMPARE(commits.at(0).at(0).toInt(), committed);
    // valueChanged must be silent when nothing was committed or the committed value equals start.
    if (committed < 0 || committed == start)
        QVERIFY(values.isEmpty());
}

void NumSpinTest::stepStartsFromTypedText_data()
{
    QTest::addColumn<BoxSetup>("setup");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("result");
    const BoxSetup freq{1, 20, 20000, 0, 1, {}};
    // A step starts from the typed 1000, not from the value 40.
    QTest::newRow("band 40 Hz, 1000 typed, up") << freq << 40 << "1000" << true << 1001;
    QTest::newRow("band 40 Hz, 1000 typed, down") << freq << 40 << "1000" << false << 999;
    QTest::newRow("crossover 80 Hz, 1000 typed, up the grid")
        << BoxSetup{7, 20, 20000, 0, 1, {}} << 80 << "1000" << true << 1030;
    // "1,5" stands for 615, so one raw step up gives 616.
    QTest::newRow("gain, 1,5 typed, up") << BoxSetup{2, 480, 720, 600, 10, {}} << 600 << "1,5" << true << 616;
    // The refused letter leaves nothing typed, so the step starts from the value 40.
    QTest::newRow("a letter typed: from the value") << freq << 40 << "a" << true << 41;
    QTest::newRow("nothing typed") << freq << 40 << "" << false << 39;
}

// A step with typed text not yet committed starts from that text.
void NumSpinTest::stepStartsFromTypedText()
{
    QFETCH(BoxSetup, setup);
    QFETCH(int, start);
    QFETCH(QString, keys);
    QFETCH(bool, up);
    QFETCH(int, result);
    typeOver(setup, start, keys);
    QSignalSpy commits(m_box, &NumSpin::spinValue_Changed);
    if (up)
        m_box->stepUpValue();
    else
        m_box->stepDownValue();
    QCOMPARE(m_box->value(), result);
    QCOMPARE(commits.size(), 1);
    QCOMPARE(commits.at(0).at(0).toInt(), result);
    // The step consumes the typed text, so nothing is left to commit on leaving.
    QVERIFY(!m_box->isTextEdited());
    // Leaving the box afterwards commits nothing more.
    m_other->setFocus();
    TRY_VERIFY(!m_box->hasFocus());
    QCOMPARE(commits.size(), 1);
    QCOMPARE(m_box->value(), result);
}

void NumSpinTest::focusSignalsLabelAndStyle()
{
    configure(*m_box, BoxSetup{11, 0, 100, 0, 1, {}});
    NumLabel label(m_window);
    // Both label colours are read first, so the checks below compare against the label's own
    // texts.
    label.unhighlight();
    const QString normal = label.textColor();
    label.highlight();
    const QString highlighted = label.textColor();
    label.unhighlight();
    m_box->setLinkedLabel(&label, true);
    m_box->setTextColor(QStringLiteral("#123456"));
    // setTextColor sets the style sheet to the color alone.
    QCOMPARE(m_box->styleSheet(), QStringLiteral("color:#123456"));

    QSignalSpy clicked(m_box, &NumSpin::spinClicked);
    QSignalSpy out(m_box, &NumSpin::spinFocusOut);
    focusBox();
    // Taking focus emits spinClicked once and highlights the linked label.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(label.textColor(), highlighted);
    // The focused box replaces the color style with a transparent background, and keeps it after
    // losing focus.
    QCOMPARE(m_box->styleSheet(), QStringLiteral("background:transparent"));

    m_other->setFocus();
    TRY_VERIFY(!m_box->hasFocus());
    QCOMPARE(out.size(), 1);
    QCOMPARE(label.textColor(), normal);
    QCOMPARE(m_box->styleSheet(), QStringLiteral("background:transparent"));

    // Not linked: the label is left alone.
    m_box->setLinkedLabel(&label, false);
    focusBox();
    QCOMPARE(label.textColor(), normal);
}

void NumSpinTest::wheelOnlyWithFocus()
{
    configure(*m_box, BoxSetup{12, 0, 100, 0, 1, {}});
    m_box->setSpinValue(10);
    // Without focus the wheel is ignored, so it can go on to the parent, and the value is
    // untouched.
    QVERIFY(!sendWheel(m_box, 120));
    QCOMPARE(m_box->value(), 10);

    focusBox();
    // With focus one notch of 120 is taken and steps the value once.
    QVERIFY(sendWheel(m_box, 120));
    QCOMPARE(m_box->value(), 11);
}

void NumSpinTest::ownWheelByNotches_data()
{
    QTest::addColumn<QVector<QPoint>>("turns"); // angle deltas, one event each
    QTest::addColumn<Qt::ScrollPhase>("phase");
    QTest::addColumn<QList<int>>("values"); // after each turn, from 10
    QTest::newRow("one notch") << QVector<QPoint>{{0, 120}} << Qt::NoScrollPhase << QList<int>{11};
    // Two notches in one event give two steps down, 10 to 8.
    QTest::newRow("two notches in one event") << QVector<QPoint>{{0, -240}} << Qt::NoScrollPhase << QList<int>{8};
    // Eight events of 15 gather to 120, one step, on the eighth event.
    QTest::newRow("eight events of 15") << QVector<QPoint>(8, QPoint(0, 15)) << Qt::NoScrollPhase
                                        << QList<int>{10, 10, 10, 10, 10, 10, 10, 11};
    // 40 + 40 + 40 steps once on the third event; -120 then steps back.
    QTest::newRow("three of 40, then -120") << QVector<QPoint>{{0, 40}, {0, 40}, {0, 40}, {0, -120}}
                                            << Qt::NoScrollPhase << QList<int>{10, 10, 11, 10};
    // The turn back drops the 80 already gathered, so -120 is a full notch down, to 9.
    QTest::newRow("two of 40 up, then -120: a turn back starts afresh")
        << QVector<QPoint>{{0, 40}, {0, 40}, {0, -120}} << Qt::NoScrollPhase << QList<int>{10, 10, 9};
    // Horizontal deltas never step the box.
    QTest::newRow("a horizontal swipe") << QVector<QPoint>{{-120, 0}, {120, 0}} << Qt::NoScrollPhase
                                        << QList<int>{10, 10};
    // Five touchpad updates of 24 make 120 and step once on the fifth.
    QTest::newRow("a touchpad's updates of 24") << QVector<QPoint>(5, QPoint(0, 24)) << Qt::ScrollUpdate
                                                << QList<int>{10, 10, 10, 10, 11};
}

// Without the main window's filter the box's own wheel handling follows the
// same rule: a step per gathered notch, through its step operations.
void NumSpinTest::ownWheelByNotches()
{
    QFETCH(QVector<QPoint>, turns);
    QFETCH(Qt::ScrollPhase, phase);
    QFETCH(QList<int>, values);
    configure(*m_box, BoxSetup{12, 0, 100, 0, 1, {}});
    m_box->setSpinValue(10);
    focusBox();
    QSignalSpy announced(m_box, &NumSpin::spinValue_Changed);
    const QPoint middle = m_box->rect().center();
    QList<int> seen;
    for (const QPoint &turn : turns) {
        WindowSystemInput::turnWheel(m_box, middle, turn, phase);
        seen << m_box->value();
    }
    QCOMPARE(seen, values);
    // Each step was announced with the value the box then showed.
    QList<int> heard;
    for (const QList<QVariant> &args : announced)
        heard << args.at(0).toInt();
    // The expected announcements are the values that differ from the one before, starting from 10,
    // so a partial notch announces nothing.
    QList<int> changes;
    int last = 10;
    for (int v : values) {
        if (v != last)
            changes << v;
        last = v;
    }
    QCOMPARE(heard, changes);
}

QTEST_MAIN(NumSpinTest)
#include "tst_numspin.moc"
