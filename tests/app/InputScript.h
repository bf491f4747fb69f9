#pragma once
// Acts on the windows as a user would, from commands on stdin, one a line:
//
//   click NAME        a left click in the middle of the visible widget NAME
//   choose NAME TEXT  a click on the combo box NAME, then, once its list is
//                     shown, a click on the entry TEXT
//   type NAME TEXT    a click into NAME, the select-all key, then TEXT typed
//                     key by key (it replaces what NAME held)
//   wheel NAME DY [DX]  one wheel event of angle delta (DX, DY) (120 one
//                     notch; up and right positive; DX 0 when left out) with
//                     the pointer moved to the middle of the visible widget NAME
//   key KEYS          the key sequence KEYS (as "Ctrl+I") pressed in the window
//                     in front
//   answer N          the question waiting for an answer (see awaitAnswer)
//                     returns N: 1 yes, 0 no; 0, 1, 2 for the three-way one
//   print NAME        prints "shown NAME: TEXT" on stdout, TEXT being what the
//                     visible widget NAME shows (a label's or button's text, a
//                     box's text with its unit, a combo box's current entry);
//                     it acts on nothing, so it does not wait for a modal window
//   locate NAME       prints "located NAME: WINDOW X Y W H": the native id of
//                     the top-level window the visible widget NAME is in (hex)
//                     and its rectangle in that window, or "located NAME: none"
//                     when no widget of that name is visible; it acts on
//                     nothing. A script adds the window's place on the screen
//                     as the window system tells it (the window's own idea of
//                     it may lag under a window manager).
//   focus             prints "focus: NAME CLASS": the object name ("-" when it
//                     has none) and class of the widget that has the keyboard
//                     focus, or "focus: none" when no widget has it; it acts on
//                     nothing
//   state             prints "state: FIELDS", what a row may leave behind
//                     (RunState.h); it acts on nothing
//   show NAME         opens the --show window NAME (ShowRegistry) over the main
//                     window, after closing the one the last show opened, and
//                     prints "opened NAME: KIND WINDOW": KIND "dialog", "menu",
//                     "window" or "panel" (in the main window), WINDOW the
//                     native id of its top-level window (hex)
//
// Each click, wheel turn and key goes to the widget's top-level window as the
// window system delivers one, so the window's own hit test, modality, event filters
// and pop-up handling decide what it reaches. NAME is looked up first in the
// open pop-up, then in the modal dialog in front, then in the active window,
// then in every other window.
// A target behind a modal window (the loading overlay, say) is waited for
// until that window has gone, and one whose centre its parents still clip
// (an entry of a menu sliding open) until that is shown, as a user waits.
// Commands run one after another from start() on; each prints
// "input done: <line>" on stdout once it has acted, or reports on stderr why
// it could not and ends the program with code 2. A command that opens a modal
// loop (a dialog's exec, a menu, a question) is done once that loop runs, and
// the next commands act inside it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QStringList>

#include <functional>
#include <memory>

class QEventLoop;
class QWidget;
class SimulatedProcessor;

class InputScript : public QObject
{
    Q_OBJECT
public:
    explicit InputScript(QObject *parent = nullptr);
    // The processor behind the HID seam, for "state".
    void setProcessor(const SimulatedProcessor *sim) { m_sim = sim; }
    // Commands read so far and from now on run once this was called.
    void start();
    // For a recorded question: waits, as the message box waits for the user,
    // until an "answer" command gives the answer; autoCloseMs > 0 ends the
    // wait with 0 after that long, as the box closes itself.
    int awaitAnswer(int autoCloseMs);

private:
    void readInput();
    void next();
    // blockedMs: how long the target has waited behind a modal window.
    void run(const QString &line, int blockedMs = 0);
    void choose(QWidget *combo, const QString &text, const QString &line, int waitedMs);
    void type(QWidget *target, const QString &text, const QString &line);
    void show(const QString &name, const QString &line);
    // Runs the action, then reports the line done once it has returned or
    // has started a modal loop of its own.
    void act(const QString &line, const std::function<void()> &action);
    void doneOnceActed(const QString &line, int level, const std::shared_ptr<bool> &returned);
    void done(const QString &line);
    void fail(const QString &line, const QString &why);

    QSocketNotifier m_notifier;
    QByteArray m_partial;
    QStringList m_pending;
    QList<QEventLoop *> m_questions; // waiting for an answer, innermost last
    QPointer<QWidget> m_shown;       // the window of the last show
    const SimulatedProcessor *m_sim = nullptr;
    bool m_started = false;
    bool m_busy = false;
};
