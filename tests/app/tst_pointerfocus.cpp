// The pointer never moves the keyboard focus. The window system's own enter,
// leave and move events (no button held) go over every widget of every window
// the test program shows, out of the window and back: the focus and the
// active window stay where a click or the window's opening put them. And the
// box a click focused still takes the keys after the pointer passed over the
// band editors, the panels or the mixer: what it shows, the model and the
// processor agree.

#include "Waits.h"
#include "ShowTestKit.h"

#include "AppStartup.h"
#include "ChooserScript.h"
#include "MixControl.h"
#include "ShowRegistry.h"
#include "WindowSystemInput.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

using WindowTestKit::child;
using WindowTestKit::kWireTimeoutMs;

namespace {

QString describe(const QObject *o)
{
    if (!o)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 %2").arg(QLatin1String(o->metaObject()->className()), o->objectName());
}

// The pointer leaves the window for the desktop, then comes back at `at`.
void leaveAndEnter(QWidget *window, const QPoint &at)
{
    QWindow *handle = window->window()->windowHandle();
    QWindowSystemInterface::handleLeaveEvent(handle);
    QWindowSystemInterface::flushWindowSystemEvents();
    QWindowSystemInterface::handleEnterEvent(handle, QPointF(at), QPointF(handle->mapToGlobal(at)));
    QWindowSystemInterface::flushWindowSystemEvents();
    WindowSystemInput::movePointer(window->window(), at);
}

// The widgets the pointer passes in `window`: itself and every visible
// descendant, in the order of the widget tree.
QList<QWidget *> visibleWidgets(QWidget *window)
{
    QList<QWidget *> all{window};
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->isVisibleTo(window) && w->isVisible() && !w->size().isEmpty())
            all << w;
    return all;
}

// A box a row clicks, from the main window and the window the row opened.
using BoxFinder = std::function<NumSpin *(Tarvos *, QWidget *)>;
// The value the box edits, as a scene holds it.
using SceneField = std::function<int(const SceneBlock &)>;
// Where the pointer goes, in turn: widgets of the main window and the opened
// window; a null point leaves the window and comes back.
using PointerPath = std::function<QList<QPair<QWidget *, QPoint>>(Tarvos *, QWidget *)>;

struct BoxRow {
    QString show; // the --show window opened first; empty: the main window itself
    BoxFinder box;
    SceneField field;
    PointerPath path;
};

NumSpin *bandGain(Tarvos *w, int band)
{
    return w->bandEditor(band)->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB"));
}

QPair<QWidget *, QPoint> middleOf(QWidget *w)
{
    return {w, w->rect().center()};
}

// Off the window to the desktop and back.
QPair<QWidget *, QPoint> outAndBack(QWidget *w)
{
    return {w, QPoint()};
}

} // namespace

Q_DECLARE_METATYPE(BoxRow)

class TestPointerFocus : public QObject, private ShowTestKit
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase();

    void pointerMovesNoFocus_data();
    void pointerMovesNoFocus();
    void clickedBoxKeepsTheKeys_data();
    void clickedBoxKeepsTheKeys();

private:
    // The entry's window opened and made active, as a user's opening does.
    QWidget *open(const QString &name);

    std::unique_ptr<ChooserScript> m_chooser;
};

void TestPointerFocus::init()
{
    startKit();
    m_chooser = std::make_unique<ChooserScript>();
}

void TestPointerFocus::cleanup()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    m_chooser.reset();
    stopKit();
}

void TestPointerFocus::cleanupTestCase()
{
    endKit();
}

QWidget *TestPointerFocus::open(const QString &name)
{
    if (name.isEmpty())
        return m_window;
    const ShowEntry *entry = ShowRegistry::find(name);
    QWidget *shown = entry ? entry->open(m_window) : nullptr;
    if (!shown || !QTest::qWaitForWindowExposed(shown->window()))
        return nullptr;
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    QApplication::setActiveWindow(shown->window());
    return QTest::qWaitForWindowActive(shown->window()) ? shown->window() : nullptr;
}

void TestPointerFocus::pointerMovesNoFocus_data()
{
    QTest::addColumn<QString>("name");
    for (const ShowEntry &e : ShowRegistry::entries())
        QTest::newRow(qPrintable(e.name)) << e.name;
}

// The window opened, a click into its first number box (where it has one),
// then the pointer over every widget of the window and of the main window
// beneath, and out of each and back: nothing moves the focus or the activation.
void TestPointerFocus::pointerMovesNoFocus()
{
    QFETCH(QString, name);
    useLinkedWindow();
    QWidget *front = open(name);
    QVERIFY(front);
    for (NumSpin *box : front->findChildren<NumSpin *>()) {
        if (box->isVisible() && box->isEnabled()) {
            WindowTestKit::click(box);
            TRY_VERIFY(box->hasFocus());
            break;
        }
    }
    QList<QWidget *> windows{front};
    if (front->window() != m_window)
        windows << m_window;
    // The focus of the window in front and the one each window keeps for
    // when it is active again.
    const auto focusNow = [&windows] {
        QList<QWidget *> now{QApplication::focusWidget(), QApplication::activeWindow(),
                             QApplication::activePopupWidget()};
        for (QWidget *w : qAsConst(windows))
            now << w->window()->focusWidget();
        return now;
    };
    const QList<QWidget *> before = focusNow();
    QStringList moved;
    const auto check = [&](const QString &where) {
        if (focusNow() != before)
            moved << QStringLiteral("%1: focus %2, active %3, %4 in the main window")
                         .arg(where, describe(QApplication::focusWidget()), describe(QApplication::activeWindow()),
                              describe(m_window->focusWidget()));
    };
    for (QWidget *window : qAsConst(windows)) {
        for (QWidget *w : visibleWidgets(window)) {
            WindowSystemInput::movePointer(w, w->rect().center());
            check(QStringLiteral("over ") + describe(w));
        }
        leaveAndEnter(window, window->rect().center());
        check(QStringLiteral("out of and back into ") + describe(window));
    }
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char('\n'))));
}

void TestPointerFocus::clickedBoxKeepsTheKeys_data()
{
    QTest::addColumn<BoxRow>("row");
    QTest::addColumn<QString>("typed"); // with Ctrl+A before it; empty: nothing typed
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value"); // what the box, the model and the processor hold after the key

    const BoxRow band2{QString(), [](Tarvos *w, QWidget *) { return bandGain(w, 1); },
                       [](const SceneBlock &s) { return int(s.outputs[0].eq[1].gain); },
                       [](Tarvos *w, QWidget *) {
                           // Over band 3's editor and its boxes, off the strip onto the graph, back.
                           QWidget *third = w->bandEditor(2);
                           return QList<QPair<QWidget *, QPoint>>{
                               middleOf(third), middleOf(bandGain(w, 2)),
                               middleOf(third->findChild<QWidget *>(QStringLiteral("QSlider_Freq"))),
                               middleOf(child<QWidget>(*w, "QOutputEQ_Map")), middleOf(w->bandEditor(1)),
                               outAndBack(w), middleOf(third)};
                       }};
    QTest::newRow("band 2's gain, Up") << band2 << QString() << int(Qt::Key_Up) << 601;
    QTest::newRow("band 2's gain, Down") << band2 << QString() << int(Qt::Key_Down) << 599;
    QTest::newRow("band 2's gain, -3 typed, Return") << band2 << QStringLiteral("-3") << int(Qt::Key_Return) << 570;
    QTest::newRow("band 2's gain, -3 typed, Up") << band2 << QStringLiteral("-3") << int(Qt::Key_Up) << 571;

    // The panels: OUT1's gain in its strip, with the pointer over the other
    // strips, the crossover, delay and master volume panels.
    const PointerPath overThePanels = [](Tarvos *w, QWidget *) {
        QList<QPair<QWidget *, QPoint>> path;
        for (int o = 1; o < 4; ++o)
            path << middleOf(w->strip(o));
        for (const char *name : {"QSP_Hi_Freq", "QSP_Lo_Freq", "QSP_Delay", "QSP_Gain"})
            path << middleOf(child<QWidget>(*w, name));
        path << outAndBack(w) << middleOf(w->strip(2));
        return path;
    };
    QTest::newRow("OUT1's gain, Down")
        << BoxRow{QString(), [](Tarvos *w, QWidget *) { return w->strip(0)->findChild<NumSpin *>("QSpin_CH_Gain"); },
                  [](const SceneBlock &s) { return int(s.outputs[0].gain); }, overThePanels}
        << QString() << int(Qt::Key_Down) << -1;
    QTest::newRow("crossover's high-pass, Up")
        << BoxRow{QString(), [](Tarvos *w, QWidget *) { return child<NumSpin>(*w, "QSP_Hi_Freq"); },
                  [](const SceneBlock &s) { return int(s.outputs[0].hpFreq); }, overThePanels}
        << QString() << int(Qt::Key_Up) << -1;
    QTest::newRow("delay, Up")
        << BoxRow{QString(), [](Tarvos *w, QWidget *) { return child<NumSpin>(*w, "QSP_Delay"); },
                  [](const SceneBlock &s) { return int(s.outputs[0].delay); }, overThePanels}
        << QString() << int(Qt::Key_Up) << 1;

    // The mixer: output 1's first analogue level, the pointer over the
    // other cells, off the dialog onto the main window and back.
    QTest::newRow("mixer level, Down")
        << BoxRow{QStringLiteral("mixer-analog"),
                  [](Tarvos *, QWidget *mixer) { return mixer->findChildren<NumSpin *>().value(0); },
                  [](const SceneBlock &s) { return int(s.outputs[0].mix[MixControl::mixerByte(1, 0, 0)]); },
                  [](Tarvos *w, QWidget *mixer) {
                      QList<QPair<QWidget *, QPoint>> path;
                      const QList<NumSpin *> boxes = mixer->findChildren<NumSpin *>();
                      for (int k = 1; k < boxes.size(); k += 5)
                          path << middleOf(boxes[k]) << middleOf(boxes[k]->parentWidget());
                      path << middleOf(w) << middleOf(child<QWidget>(*w, "QOutputEQ_Map")) << outAndBack(mixer)
                           << middleOf(boxes.value(1));
                      return path;
                  }}
        << QString() << int(Qt::Key_Down) << -1;
}

// A click into the box (and typing, where the row types), then the pointer
// along the row's path: the box keeps the focus and what was typed, nothing
// reaches the model or the processor, and the key acts on the box.
void TestPointerFocus::clickedBoxKeepsTheKeys()
{
    QFETCH(BoxRow, row);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, value);
    useLinkedWindow();
    QWidget *front = open(row.show);
    QVERIFY(front);
    NumSpin *box = row.box(m_window, front);
    QVERIFY(box && box->isVisible());
    const int before = row.field(g_currentScene);
    QCOMPARE(row.field(m_sim->scene()), before);
    WindowTestKit::click(box);
    TRY_VERIFY(box->hasFocus());
    QWindow *typing = box->window()->windowHandle();
    if (!typed.isEmpty()) {
        QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : typed)
            QTest::keyClick(typing, c.toLatin1());
    }
    const QString shownBefore = box->text();

    for (const auto &step : row.path(m_window, front)) {
        QVERIFY(step.first);
        if (step.second.isNull())
            leaveAndEnter(step.first, step.first->rect().center());
        else
            WindowSystemInput::movePointer(step.first, step.second);
    }
    QCOMPARE(describe(QApplication::focusWidget()), describe(box));
    QCOMPARE(box->text(), shownBefore);
    QCOMPARE(row.field(g_currentScene), before);

    QTest::keyClick(typing, Qt::Key(key));
    // -1: one step of the box's own from where it was.
    if (value < 0)
        QVERIFY(box->value() != before);
    else
        QCOMPARE(box->value(), value);
    QCOMPARE(row.field(g_currentScene), box->value());
    TRY_COMPARE_WITH_TIMEOUT(row.field(m_sim->scene()), box->value(), kWireTimeoutMs);
    // Return moves on to the next box, by design; a step leaves the focus.
    if (key != Qt::Key_Return)
        QCOMPARE(describe(QApplication::focusWidget()), describe(box));
}

QTEST_MAIN(TestPointerFocus)
#include "tst_pointerfocus.moc"
