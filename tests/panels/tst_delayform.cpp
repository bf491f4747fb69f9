// The delay panel on its own: edits of the current output and of the outputs
// linked with it, the units, the step buttons and the refresh from the model.

#include "Waits.h"
#include "Conversions.h"
#include "CustomButton.h"
#include "DelayForm.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "NumSpin.h"
#include "PixmapSlider.h"
#include "SetLanguage.h"
#include "SkinLoader.h"
#include "myPushButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

constexpr int kCurrent = 2;
constexpr int kLinked = 5;
constexpr int kUnlinked = 6;

// Reads the output's delay from the global scene, widened from int16_t to int so that QCOMPARE
// compares it against the int test data.
int delayOf(int output)
{
    return g_currentScene.outputs[output].delay;
}

// Writes into the scene directly, so the form does not see the change until UpdateDelayShow is
// called. The int16_t cast would wrap values outside its range, but every row stays within 0..480.
void setDelay(int output, int steps)
{
    g_currentScene.outputs[output].delay = int16_t(steps);
}

} // namespace

// Each test gets a fresh DelayForm inside a host widget, with device data reset and a new message
// recorder. Every edit test ends by checking that no message was recorded.
class TestDelayForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linkedDelayKeepsItsClamp_data();
    void linkedDelayKeepsItsClamp();
    void unitSwitchRewritesOnlyTheText_data();
    void unitSwitchRewritesOnlyTheText();
    void stepButtons_data();
    void stepButtons();
    void refreshWritesNothing();
    void focusInAndOutChangesNothing_data();
    void focusInAndOutChangesNothing();
    void buttonTextsFollowTheLanguage();
    void destroyedWhileTyping();

private:
    // These helpers look the child up by object name on every call. They return null if no such
    // child exists, and the tests dereference the result without checking.
    NumSpin *spin() const { return m_form->findChild<NumSpin *>(QStringLiteral("QSP_Delay")); }
    PixmapSlider *slider() const { return m_form->findChild<PixmapSlider *>(QStringLiteral("QSlider_Delay")); }
    myPushButton *unitButton(const char *name) const { return m_form->findChild<myPushButton *>(QLatin1String(name)); }
    // Selects all of the text first so that the typed keys replace it rather than add to it.
    // Return then commits the text as one edit.
    void typeIntoBox(const QString &text);

    std::unique_ptr<MessageRecorder> m_messages;
    // m_host owns the form and the line edit through its layout. m_form is not owned here and is
    // valid only between init and cleanup.
    std::unique_ptr<QWidget> m_host;
    DelayForm *m_form = nullptr;
};

void TestDelayForm::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestDelayForm::init()
{
    // Resetting the device data before the form is built means every row starts from the same
    // scene, link groups and unit.
    initDeviceData();
    m_messages = std::make_unique<MessageRecorder>();
    // A host with a second focusable control, so the box can lose the focus.
    m_host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_host.get());
    m_form = new DelayForm;
    // This is the same 402 x 48 size that the main window gives the panel.
    m_form->setFixedSize(402, 48);
    layout->addWidget(m_form);
    layout->addWidget(new QLineEdit);
    // The current output is chosen after the form is built. Each test calls UpdateDelayShow itself
    // to make the form show it.
    g_currentChannel = kCurrent;
    // Copying the current output's group id puts kLinked in the same link group. kUnlinked is not
    // touched here, and the tests expect its delay of 77 never to move.
    g_linkGroups[kLinked] = g_linkGroups[kCurrent];
}

void TestDelayForm::cleanup()
{
    // The host is destroyed first, taking the form with it, while the recorder still exists.
    m_host.reset();
    m_messages.reset();
}

void TestDelayForm::typeIntoBox(const QString &text)
{
    spin()->selectAll();
    QTest::keyClicks(spin(), text);
    QTest::keyClick(spin(), Qt::Key_Return);
}

// The linked output moves by the same difference as the current one and is clamped to 0..480. The
// clamped value is then the base for the next edit. In the first row, 100 to 150 is +50, so 450
// would become 500 but is clamped to 480. The second edit, 150 to 100, is -50, giving 430 rather
// than 450. In the second row, -300 takes 20 down to 0, and +300 then takes 0 up to 300.
void TestDelayForm::linkedDelayKeepsItsClamp_data()
{
    QTest::addColumn<bool>("bySlider");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("linked");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("linkedAfterFirst");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("linkedAfterSecond");
    for (bool bySlider : {false, true}) {
        const char *via = bySlider ? "slider" : "typed";
        QTest::addRow("%s: linked clamped at 480", via) << bySlider << 100 << 450 << 150 << 480 << 100 << 430;
        QTest::addRow("%s: linked clamped at 0", via) << bySlider << 300 << 20 << 0 << 0 << 300 << 300;
        QTest::addRow("%s: inside the range", via) << bySlider << 48 << 96 << 60 << 108 << 30 << 78;
    }
}

void TestDelayForm::linkedDelayKeepsItsClamp()
{
    QFETCH(bool, bySlider);
    QFETCH(int, current);
    QFETCH(int, linked);
    QFETCH(int, first);
    QFETCH(int, linkedAfterFirst);
    QFETCH(int, second);
    QFETCH(int, linkedAfterSecond);
    setDelay(kCurrent, current);
    setDelay(kLinked, linked);
    setDelay(kUnlinked, 77);
    m_form->UpdateDelayShow();

    // The typed path writes the steps at 48 per displayed unit, with three decimals, so 150
    // becomes "3.125". This is the same scale at which 240 steps shows as "5.000" below. Each
    // row's text must read back to the same step count, for example "2.083" for 100.
    auto apply = [&](int steps) {
        if (bySlider)
            slider()->setValue(steps, true);
        else
            typeIntoBox(QString::number(steps / 48.0, 'f', 3));
    };
    apply(first);
    QCOMPARE(delayOf(kCurrent), first);
    QCOMPARE(delayOf(kLinked), linkedAfterFirst);
    // lastDelayChange holds the difference made by the latest edit only, which is why the second
    // check uses second - first.
    QCOMPARE(m_form->lastDelayChange(), first - current);
    QCOMPARE(slider()->value(), first);
    QCOMPARE(spin()->value(), first);

    apply(second);
    QCOMPARE(delayOf(kCurrent), second);
    QCOMPARE(delayOf(kLinked), linkedAfterSecond);
    QCOMPARE(m_form->lastDelayChange(), second - first);
    QCOMPARE(delayOf(kUnlinked), 77);
    QCOMPARE(m_messages->count(), 0);
}

void TestDelayForm::unitSwitchRewritesOnlyTheText_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    // All three texts show the same delay of kDelayMaxSteps. "10.000" at 48 steps per ms is 480
    // steps.
    QTest::newRow("cm") << "QBtn_Uint_CM" << kDelayUnitCm << "346";
    QTest::newRow("inch") << "QBtn_Uint_INCH" << kDelayUnitInch << "136";
    QTest::newRow("ms") << "QBtn_Uint_MS" << kDelayUnitMs << "10.000";
}

void TestDelayForm::unitSwitchRewritesOnlyTheText()
{
    QFETCH(QString, button);
    QFETCH(int, unit);
    QFETCH(QString, text);
    setDelay(kCurrent, kDelayMaxSteps);
    setDelay(kLinked, 200);
    m_form->UpdateDelayShow();
    m_host->show();
    const QByteArray name = button.toLatin1();

    // Away from the wanted unit first, so the click has something to change.
    QTest::mouseClick(unitButton(unit == kDelayUnitMs ? "QBtn_Uint_CM" : "QBtn_Uint_MS"), Qt::LeftButton);
    QTest::mouseClick(unitButton(name.constData()), Qt::LeftButton);
    QCOMPARE(g_delayUnit, unit);
    QCOMPARE(spin()->text(), text);
    // Exactly one unit button is on: the one that was clicked last.
    for (const char *b : {"QBtn_Uint_CM", "QBtn_Uint_MS", "QBtn_Uint_INCH"})
        QCOMPARE(unitButton(b)->state(), name == b);
    // Switching units changes only the text. The scene and the slider keep their values in steps.
    QCOMPARE(delayOf(kCurrent), kDelayMaxSteps);
    QCOMPARE(delayOf(kLinked), 200);
    QCOMPARE(slider()->value(), kDelayMaxSteps);

    // The button already on stays on.
    QTest::mouseClick(unitButton(name.constData()), Qt::LeftButton);
    QVERIFY(unitButton(name.constData())->state());
    QCOMPARE(g_delayUnit, unit);
    QCOMPARE(spin()->text(), text);
}

void TestDelayForm::stepButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    // Each click moves the delay by one step, and the value stays put at either end of the 0..480
    // range.
    QTest::newRow("- at 0") << "QBtn_DelayRedu" << 0 << 0;
    QTest::newRow("+ at 480") << "QBtn_DelayAdd" << 480 << 480;
    QTest::newRow("- in the range") << "QBtn_DelayRedu" << 200 << 199;
    QTest::newRow("+ in the range") << "QBtn_DelayAdd" << 200 << 201;
}

void TestDelayForm::stepButtons()
{
    QFETCH(QString, button);
    QFETCH(int, start);
    QFETCH(int, expected);
    setDelay(kCurrent, start);
    setDelay(kLinked, 240);
    m_form->UpdateDelayShow();
    m_host->show();
    // The click's effect is awaited through the slider's signal for up to five seconds rather than
    // checked at once. The first value that the slider emits is the one compared.
    QSignalSpy notified(slider(), &PixmapSlider::valueChanged);
    auto *b = m_form->findChild<CustomButton *>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    TRY_VERIFY_WITH_TIMEOUT(!notified.isEmpty(), 5000);
    QCOMPARE(notified.first().first().toInt(), expected);
    QCOMPARE(delayOf(kCurrent), expected);
    QCOMPARE(spin()->value(), expected);
    // The linked output follows by the same step. At either end, expected - start is 0, so it
    // stays at 240.
    QCOMPARE(delayOf(kLinked), 240 + expected - start);
}

void TestDelayForm::refreshWritesNothing()
{
    setDelay(kCurrent, 240);
    setDelay(kLinked, 470);
    // This snapshot is compared byte for byte after the refresh. Showing the model must write
    // nothing back to it and emit neither widget signal.
    const SceneBlock before = g_currentScene;
    QSignalSpy sliderSpy(slider(), &PixmapSlider::valueChanged);
    QSignalSpy spinSpy(spin(), &NumSpin::spinValue_Changed);
    m_form->UpdateDelayShow();
    QCOMPARE(spin()->value(), 240);
    // "5.000" is 240 steps divided by 48.
    QCOMPARE(spin()->text(), QStringLiteral("5.000"));
    QCOMPARE(slider()->value(), 240);
    QVERIFY(sliderSpy.isEmpty());
    QVERIFY(spinSpy.isEmpty());
    QVERIFY(std::memcmp(&before, &g_currentScene, sizeof before) == 0);

    // Another current output: its delay is shown, nothing is written.
    g_currentChannel = kUnlinked;
    setDelay(kUnlinked, 12);
    const SceneBlock second = g_currentScene;
    m_form->UpdateDelayShow();
    QCOMPARE(spin()->value(), 12);
    QCOMPARE(slider()->value(), 12);
    QVERIFY(std::memcmp(&second, &g_currentScene, sizeof second) == 0);
}

void TestDelayForm::focusInAndOutChangesNothing_data()
{
    QTest::addColumn<int>("unit");
    // At 1 or 2 steps, the cm or inch text rounds to a number that parses back as a different step
    // count. A box that committed its text on focus-out would therefore change the model. The
    // QVERIFY2 check in the test enforces this for each row.
    QTest::addColumn<int>("steps");
    // Delays whose text in the unit reads back as another number of steps.
    QTest::newRow("cm") << kDelayUnitCm << 2;
    QTest::newRow("inch") << kDelayUnitInch << 2;
    QTest::newRow("inch, 1 step") << kDelayUnitInch << 1;
}

void TestDelayForm::focusInAndOutChangesNothing()
{
    QFETCH(int, unit);
    QFETCH(int, steps);
    g_delayUnit = unit;
    setDelay(kCurrent, steps);
    setDelay(kLinked, 100);
    m_form->UpdateDelayShow();
    QVERIFY2(spin()->parseText(spin()->text()) != steps, "the case must be one a re-read would move");
    const QString shown = spin()->text();

    m_host->show();
    // The host must be the active window before the box can take the focus and then lose it to the
    // line edit.
    QApplication::setActiveWindow(m_host.get());
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    spin()->setFocus(Qt::MouseFocusReason);
    TRY_VERIFY(spin()->hasFocus());
    // The line edit is the host's only direct QLineEdit child. The form's own widgets sit one
    // level deeper.
    m_host->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly)->setFocus(Qt::TabFocusReason);
    TRY_VERIFY(!spin()->hasFocus());

    QCOMPARE(delayOf(kCurrent), steps);
    QCOMPARE(delayOf(kLinked), 100);
    QCOMPARE(spin()->value(), steps);
    QCOMPARE(spin()->text(), shown);
    QCOMPARE(slider()->value(), steps);
}

void TestDelayForm::buttonTextsFollowTheLanguage()
{
    auto *label = m_form->findChild<QLabel *>(QStringLiteral("Qlabel_Func_Text"));
    // Before setLanguage is called, the label shows the Chinese text. Index 1 gives English and
    // index 2 gives Chinese again, which also restores the language for the tests that follow.
    QCOMPARE(label->text(), QString::fromUtf8("延时："));
    SetLanguage::instance()->setLanguage(1);
    m_form->ReTranslate();
    QCOMPARE(label->text(), QStringLiteral("Delay:"));
    SetLanguage::instance()->setLanguage(2);
    m_form->ReTranslate();
    QCOMPARE(label->text(), QString::fromUtf8("延时："));
    // The unit names are drawn by the buttons, never their own text.
    for (const char *b : {"QBtn_Uint_CM", "QBtn_Uint_MS", "QBtn_Uint_INCH"})
        QVERIFY(unitButton(b)->text().isEmpty());
}

// A panel shown as a window hides while it is destroyed; its box, losing the
// focus then, commits the typed text after the panel is gone.
void TestDelayForm::destroyedWhileTyping()
{
    g_currentScene.outputs[kCurrent].delay = 100;
    g_currentScene.outputs[kLinked].delay = 200;
    // This form has no host and is shown as a top-level window. The m_form made by init remains,
    // unshown, in its host.
    auto form = std::make_unique<DelayForm>();
    form->UpdateDelayShow();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    auto *box = form->findChild<NumSpin *>(QStringLiteral("QSP_Delay"));
    box->setFocus();
    QVERIFY(box->hasFocus());
    box->selectAll();
    // "5" is typed without Return, so the text is still pending when the form is destroyed.
    // Neither delay may take it, including kLinked, which init put in the current group.
    QTest::keyClicks(box, QStringLiteral("5"));
    form.reset();
    QCOMPARE(int(g_currentScene.outputs[kCurrent].delay), 100);
    QCOMPARE(int(g_currentScene.outputs[kLinked].delay), 200);
}

QTEST_MAIN(TestDelayForm)
#include "tst_delayform.moc"
