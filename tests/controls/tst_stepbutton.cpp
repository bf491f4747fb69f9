// The step button: one step 100 ms after a press, then every 200 ms from the
// press while held, none after the release, and no endless repeating when the
// release cannot arrive. Timings are checked as order and counts in wide
// windows: the machine may be loaded.

#include "CustomButton.h"
#include "Timing.h"
#include "Waits.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Times of the steps, in ms since the press.
struct StepLog {
    explicit StepLog(CustomButton *b)
    {
        QObject::connect(b, &CustomButton::mouseClicked, b, [this] { at.append(clock.elapsed()); });
    }
    void pressed() { clock.start(); }
    QElapsedTimer clock;
    QVector<qint64> at;
};

// A quiet period after the repeating should have ended: three repeat
// intervals, so a repeat that went on would step at least twice more.
constexpr int kQuietMs = 3 * Timing::kStepRepeatMs;

} // namespace

class StepButtonTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void heldSteps();
    void shortClickStepsOnce();
    void rightClick();
    void stopsWithoutRelease_data();
    void stopsWithoutRelease();

private:
    QWidget *m_window = nullptr;
    CustomButton *m_button = nullptr;
};

void StepButtonTest::init()
{
    m_window = new QWidget;
    m_window->resize(200, 100);
    m_button = new CustomButton(m_window);
    m_button->setGeometry(10, 10, 40, 24);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void StepButtonTest::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void StepButtonTest::heldSteps()
{
    StepLog log(m_button);
    QSignalSpy clicked(m_button, &QPushButton::clicked);
    QSignalSpy pressed(m_button, &QPushButton::pressed);
    log.pressed();
    QTest::mousePress(m_button, Qt::LeftButton);
    QTest::qWait(1100);
    QTest::mouseRelease(m_button, Qt::LeftButton);
    const qint64 releasedAt = log.clock.elapsed();
    const int atRelease = log.at.size();
    QTest::qWait(kQuietMs);

    // Expected 100, 200, 400, 600, 800, 1000 ms; a loaded machine may drop ticks
    // but never adds any, and none comes before its time.
    QVERIFY2(log.at.size() >= 2, qPrintable(QString::number(log.at.size())));
    QVERIFY(log.at.size() <= 1 + releasedAt / 200);
    QVERIFY2(log.at[0] >= 80, qPrintable(QString::number(log.at[0])));
    QVERIFY2(log.at[1] >= 180, qPrintable(QString::number(log.at[1])));
    for (int i = 1; i < log.at.size(); ++i)
        QVERIFY2(log.at[i] >= 180 * i, qPrintable(QString::number(log.at[i])));
    // None after the release.
    QCOMPARE(log.at.size(), atRelease);
    QVERIFY(log.at.last() <= releasedAt);
    // The mouse never presses or clicks the push button itself.
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(!m_button->isDown());
}

void StepButtonTest::shortClickStepsOnce()
{
    StepLog log(m_button);
    log.pressed();
    QTest::mouseClick(m_button, Qt::LeftButton);
    QTest::qWait(700);
    QCOMPARE(log.at.size(), 1);
    QVERIFY2(log.at[0] >= 80, qPrintable(QString::number(log.at[0])));
}

void StepButtonTest::rightClick()
{
    StepLog log(m_button);
    QSignalSpy right(m_button, &CustomButton::rightButtonClicked);
    const QPoint at(5, 6);
    QTest::mouseClick(m_button, Qt::RightButton, Qt::NoModifier, at);
    QTest::qWait(500);
    QCOMPARE(right.count(), 1);
    QCOMPARE(right.at(0).at(0).toPoint(), m_button->mapToGlobal(at));
    QCOMPARE(log.at.size(), 0);
}

void StepButtonTest::stopsWithoutRelease_data()
{
    QTest::addColumn<QString>("loss");
    QTest::newRow("hidden") << "hidden";
    QTest::newRow("disabled") << "disabled";
    QTest::newRow("pop-up") << "popup";
    QTest::newRow("modal window") << "modal";
}

void StepButtonTest::stopsWithoutRelease()
{
    QFETCH(QString, loss);
    StepLog log(m_button);
    log.pressed();
    QTest::mousePress(m_button, Qt::LeftButton);
    // Repeating by now: the first step and the first repeat came.
    TRY_VERIFY(log.at.size() >= 2);

    QWidget other;
    other.resize(50, 50);
    const int before = log.at.size();
    if (loss == QLatin1String("hidden")) {
        m_button->hide();
    } else if (loss == QLatin1String("disabled")) {
        m_button->setEnabled(false);
    } else if (loss == QLatin1String("popup")) {
        other.setWindowFlags(Qt::Popup);
        other.show();
        QCOMPARE(QApplication::activePopupWidget(), &other);
    } else {
        other.setWindowModality(Qt::ApplicationModal);
        other.show();
        QCOMPARE(QApplication::activeModalWidget(), &other);
    }
    // The release goes elsewhere; at most the first step can still be due.
    // Neither while the loss lasts nor once it is over does a repeat come.
    QTest::qWait(kQuietMs);
    other.hide();
    QTest::qWait(kQuietMs);
    QVERIFY2(log.at.size() <= before + 1, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(log.at.size())));
}

QTEST_MAIN(StepButtonTest)
#include "tst_stepbutton.moc"
