/*
 * Drives the application from lines on standard input, one command at a time, with the mouse and
 * keyboard input a user would give. readInput gathers whole lines into a queue. Once start has
 * been called, next hands the first line to run from the event loop; run parses it, finds the
 * named visible widget, and either acts on it or prints what it finds. Actions go through act,
 * which reports "input done" once the action has returned or entered a nested loop, and done then
 * starts the next line. Any failure prints the reason and exits with status 2.
 */
#include "InputScript.h"

#include "RunState.h"
#include "ShowRegistry.h"
#include "Tarvos.h"
#include "WindowSystemInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// Polls run every kListPollMs. choose gives up after kListWaitMs waiting for a combo's list to
// open, and run gives up after kBlockedWaitMs waiting for a modal window or clipping to go; a
// blocked click is retried 500 times (10000 / 20) before it fails.
constexpr int kListWaitMs = 5000;
constexpr int kListPollMs = 20;
constexpr int kBlockedWaitMs = 10000;

// Returns null for a missing or hidden top, and top itself when it carries the name. Otherwise it
// returns the first visible descendant of that name, searched recursively; isVisible on a child
// also requires every ancestor to be shown.
QWidget *visibleIn(QWidget *top, const QString &name)
{
    if (!top || !top->isVisible())
        return nullptr;
    if (top->objectName() == name)
        return top;
    for (QWidget *w : top->findChildren<QWidget *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// The visible widget of that name, in the window in front first: the open
// pop-up, the modal dialog, the active window, then any top-level window (in
// no set order: a name two of them show is the active one's, as for a user).
QWidget *findVisible(const QString &name)
{
    if (QWidget *w = visibleIn(QApplication::activePopupWidget(), name))
        return w;
    if (QWidget *w = visibleIn(QApplication::activeModalWidget(), name))
        return w;
    if (QWidget *w = visibleIn(QApplication::activeWindow(), name))
        return w;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (QWidget *w = visibleIn(top, name))
            return w;
    return nullptr;
}

// The window keys go to: the open pop-up, the modal dialog, else the active window.
QWidget *frontWindow()
{
    if (QWidget *w = QApplication::activePopupWidget())
        return w;
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

// A modal window other than the widget's own, or one of its owners, takes
// the input the widget's window would get.
bool blockedByModal(QWidget *widget)
{
    // Walks from the widget up through its parents; meeting the modal widget means the widget lies
    // inside it. With no modal widget the loop does not run and the result is false.
    QWidget *modal = QApplication::activeModalWidget();
    for (QWidget *w = widget; w && modal; w = w->parentWidget())
        if (w == modal)
            return false;
    return modal != nullptr;
}

// Whether the widget's centre can be seen: no parent clips it away (as the
// option menu clips its entries while it slides open). A click there then
// reaches the widget rather than what lies below.
bool centreShown(QWidget *widget)
{
    QWidget *top = widget->window();
    const QPoint centre = widget->mapTo(top, widget->rect().center());
    // Each ancestor's rectangle, mapped to window coordinates, must contain the centre. For
    // example, a 100-wide entry at x 90 has its centre at 139, outside a 120-wide parent, so it
    // counts as hidden.
    for (QWidget *w = widget; w && w != top; w = w->parentWidget())
        if (!QRect(w->mapTo(top, QPoint(0, 0)), w->size()).contains(centre))
            return false;
    return top->rect().contains(centre);
}

QWindow *windowOf(QWidget *widget)
{
    // Null while the top-level widget has no native window created, which is why callers check it
    // before sending input.
    return widget->window()->windowHandle();
}

// A press and release at `at` (in the widget's coordinates), given to the
// widget's top-level window.
void clickAt(QWidget *widget, const QPoint &at)
{
    // The point is mapped to window coordinates because QTest is given the QWindow, not the
    // widget.
    QTest::mouseClick(windowOf(widget), Qt::LeftButton, Qt::NoModifier, widget->mapTo(widget->window(), at));
}

// What the widget shows as its text; null for a widget that shows none.
QString shownText(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *box = qobject_cast<QAbstractSpinBox *>(widget))
        return box->text();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    return QString();
}

} // namespace

InputScript::InputScript(QObject *parent)
    : QObject(parent)
    , m_notifier(STDIN_FILENO, QSocketNotifier::Read)
{
    // Input can be read as soon as the event loop runs, but lines only queue up until start is
    // called.
    connect(&m_notifier, &QSocketNotifier::activated, this, &InputScript::readInput);
}

void InputScript::start()
{
    m_started = true;
    next();
}

// Runs a nested event loop until an "answer N" line exits it with N, or the timer exits it with 0
// after autoCloseMs; a value of zero or less waits only for an answer. The timer's context is the
// loop, so its callback is dropped if the loop goes first.
int InputScript::awaitAnswer(int autoCloseMs)
{
    QEventLoop loop;
    m_questions.append(&loop);
    if (autoCloseMs > 0)
        QTimer::singleShot(autoCloseMs, &loop, [&loop] { loop.exit(0); });
    const int answer = loop.exec();
    m_questions.removeOne(&loop);
    return answer;
}

void InputScript::readInput()
{
    char buffer[512];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // A read of zero (end of file) or an error disables the notifier so it stops firing; lines
    // already queued still run.
    if (n <= 0) {
        m_notifier.setEnabled(false); // end of input: the window stays as it is
        return;
    }
    // Bytes after the last newline stay in m_partial until a later read completes their line, so a
    // line split across two reads runs once, whole. Blank lines are dropped.
    m_partial.append(buffer, int(n));
    int end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_partial.left(end)).trimmed();
        m_partial.remove(0, end + 1);
        if (!line.isEmpty())
            m_pending.append(line);
    }
    next();
}

void InputScript::next()
{
    // Only one line is in flight at a time. m_busy is cleared only by done, so the next line waits
    // until the current one completes; fail exits instead of clearing it.
    if (!m_started || m_busy || m_pending.isEmpty())
        return;
    m_busy = true;
    // From the event loop: a click may open a modal loop of its own.
    const QString line = m_pending.takeFirst();
    QTimer::singleShot(0, this, [this, line] { run(line); });
}

void InputScript::run(const QString &line, int blockedMs)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString command = words.value(0);
    // The rest of the line after the name, spaces included.
    const QString text = line.section(QLatin1Char(' '), 2, -1, QString::SectionSkipEmpty);
    if (command == QLatin1String("answer") && words.size() == 2) {
        bool ok = false;
        const int answer = words[1].toInt(&ok);
        if (!ok)
            return fail(line, QStringLiteral("the answer is not a number"));
        if (m_questions.isEmpty())
            return fail(line, QStringLiteral("no question is waiting"));
        // The most recent question, the innermost nested loop, takes the answer, and its exec
        // returns N to awaitAnswer.
        m_questions.last()->exit(answer);
        return done(line);
    }
    if (command == QLatin1String("key") && words.size() == 2) {
        const QKeySequence keys(words[1], QKeySequence::PortableText);
        QWidget *front = frontWindow();
        // An unparsable sequence yields an empty sequence or an unknown first key and is refused.
        if (keys.isEmpty() || keys[0] == Qt::Key_unknown)
            return fail(line, QStringLiteral("not a key sequence"));
        if (!front || !windowOf(front))
            return fail(line, QStringLiteral("no window is shown"));
        QWindow *window = windowOf(front);
        return act(line, [window, keys] { QTest::keySequence(window, keys); });
    }
    if (command == QLatin1String("show") && words.size() == 2)
        return show(words[1], line);
    if (command == QLatin1String("focus") && words.size() == 1) {
        const QWidget *focus = QApplication::focusWidget();
        if (!focus)
            std::printf("focus: none\n");
        else
            std::printf("focus: %s %s\n", focus->objectName().isEmpty() ? "-" : qPrintable(focus->objectName()),
                        focus->metaObject()->className());
        return done(line);
    }
    if (command == QLatin1String("state") && words.size() == 1) {
        if (!m_sim)
            return fail(line, QStringLiteral("no processor to describe"));
        // The parent is described as the window, and the processor set in m_sim is described
        // alongside it.
        std::printf("state: %s\n", RunState::describe(qobject_cast<QWidget *>(parent()), *m_sim).constData());
        return done(line);
    }
    // Looked up once here for locate, print and every action command; null when the line has no
    // second word.
    QWidget *target = words.size() >= 2 ? findVisible(words[1]) : nullptr;
    if (command == QLatin1String("locate") && words.size() == 2) {
        if (!target || !windowOf(target)) {
            std::printf("located %s: none\n", qPrintable(words[1]));
        } else {
            // The rectangle is relative to its top-level window and is printed with that window's
            // native id.
            const QRect r(target->mapTo(target->window(), QPoint(0, 0)), target->size());
            std::printf("located %s: 0x%llx %d %d %d %d\n", qPrintable(words[1]),
                        static_cast<unsigned long long>(target->window()->winId()), r.x(), r.y(), r.width(),
                        r.height());
        }
        return done(line);
    }
    if (command == QLatin1String("print") && words.size() == 2) {
        if (!target)
            return fail(line, QStringLiteral("no visible widget of that name"));
        const QString shown = shownText(target);
        if (shown.isNull())
            return fail(line, QStringLiteral("it shows no text"));
        std::printf("shown %s: %s\n", qPrintable(words[1]), qPrintable(shown));
        return done(line);
    }
    QPoint turn;
    const bool wheel = command == QLatin1String("wheel") && (words.size() == 3 || words.size() == 4);
    if (wheel) {
        bool dyOk = false;
        // DX is optional and defaults to 0 when absent, which is why its flag starts true.
        bool dxOk = true;
        turn.setY(words[2].toInt(&dyOk));
        if (words.size() == 4)
            turn.setX(words[3].toInt(&dxOk));
        if (!dyOk || !dxOk)
            return fail(line, QStringLiteral("the angle delta is not a whole number"));
    }
    const bool known = (command == QLatin1String("click") && words.size() == 2) || wheel
        || ((command == QLatin1String("choose") || command == QLatin1String("type")) && words.size() >= 3);
    if (!known)
        return fail(line, QStringLiteral("not a command (click NAME, choose NAME TEXT, type NAME TEXT, wheel NAME DY "
                                         "[DX], key KEYS, answer N, print NAME, locate NAME, focus, show NAME)"));
    if (!target)
        return fail(line, QStringLiteral("no visible widget of that name"));
    if (!windowOf(target))
        return fail(line, QStringLiteral("its window is not shown"));
    // As a user waits for the loading overlay (or another modal window in
    // front) to go before clicking the window behind it, and for a widget
    // to come into view.
    const bool blocked = blockedByModal(target);
    // Each retry re-runs the whole line, so the widget is looked up afresh and one that appears or
    // moves is still found. blockedMs grows by 20 ms per retry until it reaches the limit.
    if (blocked || !centreShown(target)) {
        if (blockedMs >= kBlockedWaitMs)
            return fail(line, blocked ? QStringLiteral("a modal window in front takes its input")
                                      : QStringLiteral("its parents hide its centre"));
        QTimer::singleShot(kListPollMs, this, [=] { run(line, blockedMs + kListPollMs); });
        return;
    }
    if (command == QLatin1String("click"))
        return act(line, [target] { clickAt(target, target->rect().center()); });
    if (wheel)
        return act(line, [target, turn] {
            // The pointer goes there first, as a user's does.
            const QPoint centre = target->rect().center();
            WindowSystemInput::movePointer(target, centre);
            WindowSystemInput::turnWheel(target, centre, turn);
        });
    if (command == QLatin1String("type"))
        return type(target, text, line);
    if (!qobject_cast<QComboBox *>(target))
        return fail(line, QStringLiteral("no visible combo box of that name"));
    // The combo is clicked open here, outside act. choose then polls until its list view is
    // visible and clicks the entry through act.
    clickAt(target, target->rect().center());
    choose(target, text, line, 0);
}

void InputScript::choose(QWidget *widget, const QString &text, const QString &line, int waitedMs)
{
    // run has already checked that the widget is a combo box.
    auto *combo = static_cast<QComboBox *>(widget);
    QAbstractItemView *list = combo->view();
    if (!list->isVisible()) {
        if (waitedMs >= kListWaitMs)
            return fail(line, QStringLiteral("its list did not open"));
        QTimer::singleShot(kListPollMs, this,
                           [=] { choose(widget, text, line, waitedMs + kListPollMs); });
        return;
    }
    // findText matches exactly and case-sensitively by default; the first matching row is used.
    const int row = combo->findText(text);
    if (row < 0)
        return fail(line, QStringLiteral("no entry with that text"));
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    // The entry is scrolled into view first so visualRect gives a rectangle inside the viewport
    // that the click can hit.
    list->scrollTo(index);
    if (!windowOf(list->viewport()))
        return fail(line, QStringLiteral("its list is not shown"));
    act(line, [list, index] { clickAt(list->viewport(), list->visualRect(index).center()); });
}

void InputScript::type(QWidget *target, const QString &text, const QString &line)
{
    // The click gives focus as a user's would; a widget that does not take focus on click fails
    // the line.
    clickAt(target, target->rect().center());
    if (QApplication::focusWidget() != target)
        return fail(line, QStringLiteral("it took no keyboard focus"));
    QWindow *window = windowOf(target);
    act(line, [window, text] {
        // SelectAll makes the typed text replace the current contents. Each character is sent with
        // its upper-case code point as the key and itself as the text; for example, 'a' gives key
        // 0x41 with text "a".
        QTest::keySequence(window, QKeySequence(QKeySequence::SelectAll));
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    });
}

void InputScript::show(const QString &name, const QString &line)
{
    const ShowEntry *entry = ShowRegistry::find(name);
    auto *window = qobject_cast<Tarvos *>(parent());
    if (!entry || !window)
        return fail(line, QStringLiteral("no window of that name (see --list)"));
    // The window opened by the previous show is closed first unless it is the main window itself.
    if (m_shown && m_shown != window)
        m_shown->close();
    QWidget *opened = entry->open(window);
    if (!opened)
        return fail(line, QStringLiteral("it did not open"));
    QWidget *top = opened->window();
    m_shown = top;
    // The kind is "panel" when the entry opened inside the main window, and otherwise follows the
    // top-level widget's class.
    const char *kind = top == window                    ? "panel"
                       : qobject_cast<QMenu *>(top)      ? "menu"
                       : qobject_cast<QDialog *>(top)    ? "dialog"
                                                         : "window";
    std::printf("opened %s: %s 0x%llx\n", qPrintable(name), kind, static_cast<unsigned long long>(top->winId()));
    done(line);
}

void InputScript::act(const QString &line, const std::function<void()> &action)
{
    const auto returned = std::make_shared<bool>(false);
    // The check is scheduled before the action runs, because an action that opens a modal dialog
    // only returns once the dialog closes; the zero timer then fires inside the dialog's loop. The
    // loop level is recorded before the action changes it.
    doneOnceActed(line, QThread::currentThread()->loopLevel(), returned);
    action();
    *returned = true;
}

void InputScript::doneOnceActed(const QString &line, int level, const std::shared_ptr<bool> &returned)
{
    // This repeats on every event pass. For example, if a click started at level 1 execs a dialog,
    // the timer fires at level 2 and done is reported while the dialog is open. A click that
    // returns at once sets returned before the timer fires.
    QTimer::singleShot(0, this, [=] {
        // A deeper loop is one the action started (a dialog's exec, say); an
        // event pass at the same level is one inside the action itself.
        if (*returned || QThread::currentThread()->loopLevel() > level)
            done(line);
        else
            doneOnceActed(line, level, returned);
    });
}

void InputScript::done(const QString &line)
{
    std::printf("input done: %s\n", qPrintable(line));
    // Flushed because stdout to a pipe is fully buffered; without it the completion line could
    // stay in the buffer.
    std::fflush(stdout);
    m_busy = false;
    next();
}

void InputScript::fail(const QString &line, const QString &why)
{
    std::fprintf(stderr, "sontrix_sim: input '%s': %s\n", qPrintable(line), qPrintable(why));
    // QCoreApplication::exit ends the event loops with status 2. m_busy stays set, so next starts
    // no further line.
    QCoreApplication::exit(2);
}
