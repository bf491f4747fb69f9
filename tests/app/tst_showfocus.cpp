// The keyboard focus in every window the test program shows (its --show
// names), in every kind and button layout of the message box and in the
// framework's warning box: Tab round a window stops only where the focus
// shows; Space on a stop does what a click does; Return and Enter do nothing
// or what a click on the focused answer does; a question opens on the answer
// that changes nothing; and a control that takes the focus from a click
// without showing it gives no key any effect.

#include "Waits.h"
#include "ShowTestKit.h"

#include "AppStartup.h"
#include "ChooserScript.h"
#include "DataCommunication.h"
#include "LoadDisplayDlg.h"
#include "ModalDriver.h"
#include "QMsgBox.h"
#include "ShowMessage.h"
#include "ShowRegistry.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

using WindowTestKit::kLinkTimeoutMs;

namespace {

enum class Way { Nothing, Space, Return, Enter, Click, CloseButton };

const char *wayName(Way way)
{
    switch (way) {
    case Way::Nothing: return "nothing";
    case Way::Space: return "Space";
    case Way::Return: return "Return";
    case Way::Enter: return "Enter";
    case Way::Click: return "a click";
    case Way::CloseButton: return "the close button";
    }
    return "";
}

QString describe(const QObject *o)
{
    if (!o)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 %2").arg(QLatin1String(o->metaObject()->className()), o->objectName());
}

// The widget keys go to: an open pop-up menu, else the window.
QWidget *front(QWidget *shown)
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    return shown->window();
}

void key(QWidget *to, Qt::Key k)
{
    // The press may close a dialog that deletes itself: no release then.
    QPointer<QWindow> window = to->window()->windowHandle();
    QTest::keyPress(window.data(), k);
    if (window)
        QTest::keyRelease(window.data(), k);
}

// A text field or number box: Space and letters are typing there.
bool takesTyping(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

bool showsFocus(QWidget *w)
{
    w->setFocus(Qt::TabFocusReason);
    const QImage focused = w->grab().toImage();
    w->clearFocus();
    const QImage plain = w->grab().toImage();
    return focused != plain;
}

// Whether the highlight Tab put on the menu's active entry shows: the
// entry's place drawn differently with it than with another entry active.
bool showsHighlight(QMenu *menu, QAction *action)
{
    const QRect at = menu->actionGeometry(action);
    menu->setActiveAction(action);
    const QImage active = menu->grab(at).toImage();
    QAction *other = nullptr;
    for (QAction *a : menu->actions())
        if (a != action && a->isVisible() && !a->isSeparator())
            other = a;
    if (!other)
        return true;
    menu->setActiveAction(other);
    const QImage inactive = menu->grab(at).toImage();
    menu->setActiveAction(action);
    return active != inactive;
}

} // namespace

class TestShowFocus : public QObject, private ShowTestKit
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase();

    void tabStopsShowTheFocus_data();
    void tabStopsShowTheFocus();
    void keysActOnlyWhereTheFocusShows_data();
    void keysActOnlyWhereTheFocusShows();
    void unmarkedFocusTakesNoKeys_data();
    void unmarkedFocusTakesNoKeys();
    void messageBoxKeys_data();
    void messageBoxKeys();
    void warningBoxShowsItsFocus();
    void openingAnswerChangesNothing_data();
    void openingAnswerChangesNothing();

private:
    // The entry's window opened afresh, active, keys going to it.
    QWidget *open(const ShowEntry &entry);
    // The Tab stops from where the window opened, the first stop being the
    // focus it opened with (if any); for a pop-up menu, its entries.
    QList<QWidget *> tabStops(QWidget *window);
    QList<QAction *> menuStops(QMenu *menu);
    // What a window shows and has done once the way was taken at stop
    // `stop` (counted by Tab from the opening focus), opened afresh.
    QStringList outcome(const ShowEntry &entry, int stop, Way way);
    // Unlinked, so no read-back's overlay comes between.
    void startUnlinked();
    // What a way set off has run: what it queued (a deferred close, a queued
    // slot), and what it asked of the link written and answered, with what
    // the answers queued. False when either did not get there in time.
    bool settle();

    std::unique_ptr<ChooserScript> m_chooser;
    QList<QWidget *> m_before;
    QStringList m_modals; // the modal dialogs a way opened, closed at once
    QTimer m_modalWatch;
    bool m_failed = false; // a window did not open, or a way did not settle, in time
};

void TestShowFocus::init()
{
    startKit();
    m_chooser = std::make_unique<ChooserScript>(); // every file dialog cancelled
    m_modals.clear();
    m_failed = false;
    // A stop that opens a modal dialog of its own: noted and closed, so the
    // case goes on. Not the read-back's overlay, which closes itself.
    m_modalWatch.setInterval(20);
    connect(&m_modalWatch, &QTimer::timeout, this, [this] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal || !m_window || modal == m_window->loadingOverlay() || m_before.contains(modal))
            return;
        m_modals << describe(modal);
        modal->reject();
    });
}

void TestShowFocus::cleanup()
{
    m_modalWatch.stop();
    m_modalWatch.disconnect(this);
    m_chooser.reset();
    stopKit();
}

void TestShowFocus::cleanupTestCase()
{
    endKit();
}

void TestShowFocus::startUnlinked()
{
    useWindow(QStringLiteral("unlinked"), [this] {
        m_sim->unplug();
        m_window = AppStartup::start();
    });
}

QWidget *TestShowFocus::open(const ShowEntry &entry)
{
    // Linked again after "更新" of a firmware dialog opened on its own (the
    // option menu links again once its dialog has closed), as --show opens it.
    if (!g_connected)
        m_window->SLOT_AutoConnectUSB();
    if (!QTest::qWaitFor([this] { return ShowRegistry::readyToShow(m_window); }, kLinkTimeoutMs))
        return nullptr;
    m_before = QApplication::topLevelWidgets();
    QWidget *shown = entry.open(m_window);
    if (!shown || !QTest::qWaitForWindowExposed(shown->window()))
        return nullptr;
    if (!QApplication::activePopupWidget()) {
        QApplication::setActiveWindow(shown->window());
        if (!QTest::qWaitForWindowActive(shown->window()))
            return nullptr;
    }
    return front(shown);
}

bool TestShowFocus::settle()
{
    if (!Waits::runQueued())
        return false;
    DataCommunication *link = m_window->transfer();
    if (!link || !g_connected || g_upgradeMode)
        return true;
    // Set in the transfer thread at a pass that found nothing more to send.
    const auto sent = std::make_shared<std::atomic<bool>>(false);
    const QMetaObject::Connection c =
        connect(link, &DataCommunication::allSent, link, [sent] { *sent = true; }, Qt::DirectConnection);
    link->askAllSent();
    const bool done = Waits::until([&] { return *sent || !g_connected || g_upgradeMode; }, kLinkTimeoutMs, 5);
    disconnect(c);
    return Waits::runQueued() && done;
}

QList<QWidget *> TestShowFocus::tabStops(QWidget *window)
{
    QList<QWidget *> stops;
    if (QWidget *first = QApplication::focusWidget())
        stops << first;
    for (int n = 0; n < 100; ++n) {
        key(window, Qt::Key_Tab);
        QWidget *at = QApplication::focusWidget();
        if (!at || stops.contains(at))
            break;
        stops << at;
    }
    return stops;
}

QList<QAction *> TestShowFocus::menuStops(QMenu *menu)
{
    QList<QAction *> stops;
    for (int n = 0; n < 100; ++n) {
        key(menu, Qt::Key_Tab);
        QAction *at = menu->activeAction();
        if (!at || stops.contains(at))
            break;
        stops << at;
    }
    return stops;
}

void TestShowFocus::tabStopsShowTheFocus_data()
{
    QTest::addColumn<QString>("name");
    for (const ShowEntry &e : ShowRegistry::entries())
        QTest::newRow(qPrintable(e.name)) << e.name;
}

// Tab round the window from where it opened: every stop, the opening focus
// among them, draws itself differently with the focus than without, and
// Tab comes back round to the first stop.
void TestShowFocus::tabStopsShowTheFocus()
{
    QFETCH(QString, name);
    useLinkedWindow();
    QWidget *window = open(*ShowRegistry::find(name));
    QVERIFY(window);
    if (auto *menu = qobject_cast<QMenu *>(window)) {
        const QList<QAction *> stops = menuStops(menu);
        for (QAction *a : stops)
            QVERIFY2(showsHighlight(menu, a), qPrintable(a->text()));
        return;
    }
    const QList<QWidget *> stops = tabStops(window);
    if (!stops.isEmpty())
        QCOMPARE(describe(QApplication::focusWidget()), describe(stops.first()));
    for (QWidget *stop : stops)
        QVERIFY2(showsFocus(stop), qPrintable(describe(stop) + QStringLiteral(" shows no focus")));
}

void TestShowFocus::keysActOnlyWhereTheFocusShows_data()
{
    tabStopsShowTheFocus_data();
}

QStringList TestShowFocus::outcome(const ShowEntry &entry, int stop, Way way)
{
    QStringList seen;
    m_messages->clear();
    m_modals.clear();
    QWidget *window = open(entry);
    if (!window) {
        m_failed = true;
        return {QStringLiteral("the window did not open")};
    }
    auto *menu = qobject_cast<QMenu *>(window);
    QPointer<QWidget> top = menu ? static_cast<QWidget *>(menu) : window->window();
    // Both connections go with the run: the menu stays for the next one.
    QPointer<QAction> triggered;
    QMetaObject::Connection onTriggered, onFinished;
    if (menu)
        onTriggered = connect(menu, &QMenu::triggered, this, [&triggered](QAction *a) { triggered = a; });
    int finished = -1; // a dialog's result as it closes (it may delete itself then)
    if (auto *dialog = qobject_cast<QDialog *>(top.data()))
        onFinished = connect(dialog, &QDialog::finished, this, [&finished](int result) { finished = result; });
    // Tab to the stop as the user does.
    QWidget *target = QApplication::focusWidget();
    QAction *entryAt = nullptr;
    // The first stop is the opening focus; a window that opens with none, and
    // a menu, reach it by a Tab.
    const int tabs = stop + (menu || !target ? 1 : 0);
    for (int n = 0; n < tabs; ++n)
        key(window, Qt::Key_Tab);
    if (menu)
        entryAt = menu->activeAction();
    else
        target = QApplication::focusWidget();
    seen << QStringLiteral("at ") + (menu ? (entryAt ? entryAt->text() : QStringLiteral("no entry")) : describe(target));
    m_modalWatch.start();
    switch (way) {
    case Way::Nothing: break;
    case Way::Space: key(window, Qt::Key_Space); break;
    case Way::Return: key(window, Qt::Key_Return); break;
    case Way::Enter: key(window, Qt::Key_Enter); break;
    case Way::Click:
        if (menu && entryAt) {
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(entryAt).center());
        } else if (target) {
            QWidget *w = target->window();
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              target->mapTo(w, target->rect().center()));
        }
        break;
    case Way::CloseButton:
        if (auto *close = top ? top->findChild<QAbstractButton *>(QStringLiteral("QB_CloseDlg")) : nullptr) {
            QWidget *w = close->window();
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              close->mapTo(w, close->rect().center()));
        }
        break;
    }
    if (!settle()) {
        m_failed = true;
        seen << QStringLiteral("the way did not settle");
    }
    m_modalWatch.stop();
    disconnect(onTriggered);
    disconnect(onFinished);
    const bool open = top && top->isVisible();
    seen << QStringLiteral("open %1").arg(open);
    if (finished >= 0)
        seen << QStringLiteral("finished %1").arg(finished);
    if (menu && top)
        seen << QStringLiteral("triggered %1").arg(triggered ? menu->actions().indexOf(triggered) : -1);
    if (top && !menu) {
        for (QAbstractButton *b : top->findChildren<QAbstractButton *>())
            if (b->isCheckable())
                seen << QStringLiteral("%1 checked %2").arg(b->objectName()).arg(b->isChecked());
        for (QLineEdit *e : top->findChildren<QLineEdit *>())
            seen << QStringLiteral("%1 text %2").arg(describe(e), e->text());
    }
    seen << m_messages->lines();
    seen << m_modals;
    QStringList windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !m_before.contains(w) && w != top && !qobject_cast<QMenu *>(w))
            windows << describe(w);
    std::sort(windows.begin(), windows.end());
    seen << windows;
    if (QWidget *popup = QApplication::activePopupWidget())
        seen << QStringLiteral("pop-up ") + describe(popup);
    closeRowWindows(top);
    return seen;
}

// Each stop reached by Tab, in a window opened afresh for each way: Space
// does what a click on it does; Return and Enter do that or nothing. In a
// text field Space is typing, and Return and Enter do nothing or what a click
// on one of the window's answers does (the field's confirming answer). In a
// menu Space and Return may do nothing (the desktop's menus take neither).
void TestShowFocus::keysActOnlyWhereTheFocusShows()
{
    QFETCH(QString, name);
    const ShowEntry *entry = ShowRegistry::find(name);
    QVERIFY(entry);
    useLinkedWindow();
    QWidget *window = open(*entry);
    QVERIFY(window);
    const bool menu = qobject_cast<QMenu *>(window);
    QList<bool> typing;
    if (menu) {
        for (int i = menuStops(static_cast<QMenu *>(window)).size(); i > 0; --i)
            typing << false;
    } else {
        for (QWidget *stop : tabStops(window))
            typing << takesTyping(stop);
    }
    closeRowWindows(window->window());
    if (typing.isEmpty())
        QSKIP("no Tab stop");

    const auto text = [](const QStringList &seen) { return seen.join(QStringLiteral(" | ")); };
    // Outcomes compared but for the first line, which names the stop.
    const auto same = [](QStringList a, QStringList b) {
        if (a.isEmpty() || b.isEmpty())
            return a == b;
        a.removeFirst();
        b.removeFirst();
        return a == b;
    };
    QList<QStringList> clicks; // what a click on each stop does; none for a text field
    for (int k = 0; k < typing.size(); ++k)
        clicks << (typing[k] ? QStringList() : outcome(*entry, k, Way::Click));
    QVERIFY(!m_failed);
    for (int k = 0; k < typing.size(); ++k) {
        const QStringList nothing = outcome(*entry, k, Way::Nothing);
        QList<QStringList> allowed{nothing};
        if (typing[k]) {
            for (const QStringList &c : qAsConst(clicks))
                if (!c.isEmpty())
                    allowed << c;
        } else {
            allowed << clicks[k];
            const QStringList space = outcome(*entry, k, Way::Space);
            QVERIFY2(same(space, clicks[k]) || (menu && same(space, nothing)),
                     qPrintable(QStringLiteral("stop %1, Space: %2\n  a click: %3").arg(k).arg(text(space), text(clicks[k]))));
        }
        for (const Way way : {Way::Return, Way::Enter}) {
            const QStringList seen = outcome(*entry, k, way);
            QVERIFY2(std::any_of(allowed.begin(), allowed.end(), [&](const QStringList &a) { return same(seen, a); }),
                     qPrintable(QStringLiteral("stop %1, %2: %3\n  nothing: %4\n  a click: %5")
                                    .arg(k)
                                    .arg(QLatin1String(wayName(way)), text(seen), text(nothing),
                                         text(allowed.value(1)))));
        }
        QVERIFY(!m_failed);
    }
}

void TestShowFocus::unmarkedFocusTakesNoKeys_data()
{
    tabStopsShowTheFocus_data();
}

// Every control of the window that takes the focus (from a click; Tab stops
// are checked above) and shows no mark for it: Space, Return and Enter
// press nothing, change neither the model nor what the control's panel
// shows, and open nothing. One control of each class and name (the bands'
// editors are alike).
void TestShowFocus::unmarkedFocusTakesNoKeys()
{
    QFETCH(QString, name);
    useLinkedWindow();
    QWidget *window = open(*ShowRegistry::find(name));
    QVERIFY(window);
    if (qobject_cast<QMenu *>(window))
        QSKIP("a menu: its entries are its stops");
    QWidget *top = window->window();
    // What opening the window changed has been answered by the processor.
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::settled(m_sim->log()), kLinkTimeoutMs);
    QSet<QString> tried;
    for (QWidget *w : top->findChildren<QWidget *>()) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(top) || !w->isEnabled() || w->focusProxy())
            continue;
        if (tried.contains(describe(w)))
            continue;
        tried << describe(w);
        if (showsFocus(w))
            continue;
        QVERIFY2(!(w->focusPolicy() & Qt::TabFocus), qPrintable(describe(w) + QStringLiteral(": a Tab stop")));
        m_messages->clear();
        w->setFocus(Qt::MouseFocusReason);
        QVERIFY(w->hasFocus());
        QWidget *panel = w->parentWidget() ? w->parentWidget() : w;
        const QImage before = panel->grab().toImage();
        const SceneBlock scene = g_currentScene;
        int presses = 0;
        QMetaObject::Connection c;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            c = connect(b, &QAbstractButton::pressed, this, [&presses] { ++presses; });
        for (const Qt::Key k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
            key(top, k);
        disconnect(c);
        QVERIFY2(presses == 0, qPrintable(describe(w) + QStringLiteral(" pressed by a key")));
        QVERIFY2(top->isVisible() && !QApplication::activePopupWidget() && m_messages->count() == 0,
                 qPrintable(describe(w) + QStringLiteral(": a key acted")));
        // The scene's name aside: a band edit the window sent names it "Custom" when it goes.
        SceneBlock now = g_currentScene;
        std::memcpy(now.system.name, scene.system.name, sizeof now.system.name);
        QVERIFY2(std::memcmp(&scene, &now, sizeof scene) == 0,
                 qPrintable(describe(w) + QStringLiteral(": a key changed the model")));
        QVERIFY2(panel->grab().toImage() == before, qPrintable(describe(w) + QStringLiteral(": a key changed its panel")));
    }
}

void TestShowFocus::openingAnswerChangesNothing_data()
{
    tabStopsShowTheFocus_data();
}

// A window that opens with the focus on an answer opens on the one that
// changes nothing: a click on it (what Space does there) does what the
// window's close button does, leaves the model as it was and sends the
// processor no write. The message box's kinds and layouts are checked in
// messageBoxKeys.
void TestShowFocus::openingAnswerChangesNothing()
{
    QFETCH(QString, name);
    const ShowEntry *entry = ShowRegistry::find(name);
    QVERIFY(entry);
    useLinkedWindow();
    QWidget *window = open(*entry);
    QVERIFY(window);
    const bool answerFirst = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    const bool closeButton = window->window()->findChild<QAbstractButton *>(QStringLiteral("QB_CloseDlg"));
    closeRowWindows(window->window());
    if (!answerFirst)
        return; // no focus, a text field or a number box: typing, not an answer
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::settled(m_sim->log()), kLinkTimeoutMs);
    const int logged = m_sim->log().size();
    const SceneBlock scene = g_currentScene;
    QStringList seen = outcome(*entry, 0, Way::Click);
    QVERIFY(!m_failed);
    if (closeButton) {
        QStringList closed = outcome(*entry, 0, Way::CloseButton);
        QVERIFY(!m_failed);
        // Alike but for the first line, which names the stop.
        const QString answer = seen.takeFirst();
        closed.removeFirst();
        QVERIFY2(seen == closed, qPrintable(QStringLiteral("%1: %2\n  the close button: %3")
                                                .arg(answer, seen.join(QStringLiteral(" | ")),
                                                     closed.join(QStringLiteral(" | ")))));
    }
    // What the click queued has had its passes: the status polls go on.
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::settled(m_sim->log()), kLinkTimeoutMs);
    const QVector<SimulatedProcessor::Frame> log = m_sim->log();
    for (int i = logged; i < log.size(); ++i)
        QVERIFY2(!WindowTestKit::isWrite(log[i]), qPrintable(seen.join(QStringLiteral(" | "))));
    QVERIFY2(std::memcmp(&scene, &g_currentScene, sizeof scene) == 0, qPrintable(seen.join(QStringLiteral(" | "))));
}

void TestShowFocus::messageBoxKeys_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("layout");
    for (const int kind : QMsgBox::kinds())
        for (const int layout : QMsgBox::buttonLayouts())
            QTest::addRow("kind %d, layout %d", kind, layout) << kind << layout;
}

// Each kind and layout of the box as showMessage runs it, inside the program
// (its key filter swallows Return, Enter and Escape): Tab round the shown
// answers, each drawn differently with the focus; a question opens on the
// answer that gives what closing the box gives; and Space, Return and Enter
// on each answer give what a click on it gives.
void TestShowFocus::messageBoxKeys()
{
    QFETCH(int, kind);
    QFETCH(int, layout);
    startUnlinked();
    m_messages.reset();
    const QString text = QStringLiteral("Are factory settings restored?");

    // One run of the box: `act` inside it; the box's answer.
    const auto run = [&](const std::function<void(QMsgBox *)> &act) {
        bool acted = false;
        ModalDriver<QMsgBox>::when([&](QMsgBox *box) {
            acted = true;
            act(box);
            if (box->isVisible())
                box->reject();
        });
        const int answer = showMessage(text, kind, layout, 0);
        return acted ? answer : -1;
    };
    QStringList answers;  // shown, in Tab order from the opening focus
    QString opening;
    bool marked = true;
    run([&](QMsgBox *box) {
        opening = describe(QApplication::focusWidget());
        QList<QWidget *> stops;
        for (QWidget *at = QApplication::focusWidget(); at && !stops.contains(at); at = QApplication::focusWidget()) {
            stops << at;
            key(box, Qt::Key_Tab);
        }
        for (QWidget *stop : stops) {
            answers << stop->objectName();
            if (!showsFocus(stop)) {
                marked = false;
                qWarning("%s shows no focus", qPrintable(describe(stop)));
            }
        }
    });
    QVERIFY(marked);
    QVERIFY2(!answers.isEmpty(), qPrintable(opening));
    QStringList shown;
    const int closed = run([&](QMsgBox *box) {
        for (QPushButton *b : box->findChildren<QPushButton *>())
            if (b->isVisible() && b->objectName() != QLatin1String("QB_CloseDlg"))
                shown << b->objectName();
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("QB_CloseDlg")), Qt::LeftButton);
    });
    std::sort(shown.begin(), shown.end());
    QStringList stopped = answers;
    std::sort(stopped.begin(), stopped.end());
    QCOMPARE(stopped, shown);

    QList<int> clicked;
    for (const QString &answer : qAsConst(answers))
        clicked << run([&](QMsgBox *box) { QTest::mouseClick(box->findChild<QPushButton *>(answer), Qt::LeftButton); });
    // A question rests on the answer that changes nothing: what closing gives.
    if (answers.size() > 1)
        QCOMPARE(clicked.first(), closed);
    for (int k = 0; k < answers.size(); ++k) {
        for (const Qt::Key way : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            QString at;
            const int answer = run([&](QMsgBox *box) {
                for (int n = 0; n < k; ++n)
                    key(box, Qt::Key_Tab);
                at = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                key(box, way);
            });
            QCOMPARE(at, answers[k]);
            QVERIFY2(answer == clicked[k], qPrintable(QStringLiteral("%1 on %2: %3, a click: %4")
                                                          .arg(QKeySequence(way).toString(), answers[k])
                                                          .arg(answer)
                                                          .arg(clicked[k])));
        }
    }
}

// The framework's warning box (the number boxes' range warning) opens with
// the focus on its one button, which shows it; Space there closes the box.
void TestShowFocus::warningBoxShowsItsFocus()
{
    startUnlinked();
    m_messages.reset();
    bool marked = false;
    bool closed = false;
    QString focused;
    ModalDriver<QDialog>::when([&](QDialog *box) {
        QWidget *at = QApplication::focusWidget();
        focused = describe(at);
        if (!at)
            return;
        marked = showsFocus(at);
        at->setFocus(Qt::TabFocusReason);
        key(box, Qt::Key_Space);
        closed = !box->isVisible();
    });
    showStandardWarning(QStringLiteral("Warning"), QStringLiteral("The value is out of range"));
    QCOMPARE(focused, QStringLiteral("QPushButton "));
    QVERIFY(marked);
    QVERIFY(closed);
}

QTEST_MAIN(TestShowFocus)
#include "tst_showfocus.moc"
