#pragma once
// An X server of the test's own (Xvfb, on a display it picks free) with a
// window manager (openbox), for tests that run the test program on the xcb
// platform and act on it with real X input (XTest, through xdotool); or the
// server alone, for tests of a program on a bare X display. Both are ended
// with the session, and by the kernel with the test process when that is
// stopped before the session could end them (ChildProcess). The X tools are
// the Debian packages of the test packages (scripts/deps.sh); one missing is
// an error, never a skip.

#include "ChildProcess.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class XSession
{
public:
    enum Manager { WithWindowManager, ServerOnly };
    // Starts the server and the window manager and waits for both.
    explicit XSession(Manager manager = WithWindowManager);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Empty once both run; else why not (a tool missing, a start that failed).
    QString error() const { return m_error; }
    QString display() const { return m_display; }
    // `base` with the display and the xcb platform set, for the test program.
    QProcessEnvironment environment(QProcessEnvironment base) const;

    // One X tool run against this display: its stdout; `ok` false when it
    // failed or did not end within `timeoutMs`. A tool that did not end says
    // so in the test's output: the input it was to give is lost.
    static constexpr int kToolMs = 20000;
    QByteArray tool(const QString &program, const QStringList &args, bool *ok = nullptr, int timeoutMs = kToolMs) const;

    // Window facts as the X server and the window manager hold them.
    quint64 activeWindow() const;
    QRect geometry(quint64 window) const;        // on the screen (xwininfo)
    bool viewable(quint64 window) const;          // mapped and shown
    bool overrideRedirect(quint64 window) const;  // the window manager never frames it
    QString wmState(quint64 window) const;        // "Normal", "Iconic", or empty
    QStringList netWmState(quint64 window) const; // _NET_WM_STATE atoms
    QList<int> frameExtents(quint64 window) const; // left, right, top, bottom; empty when unset
    // The window's pixels as the server has them (xwd), for comparing.
    QByteArray picture(quint64 window) const;

    // Real input through XTest.
    void pointerTo(const QPoint &at) const;
    void click(int button, int times = 1) const; // 1 left, 4 wheel up, 5 wheel down
    void clickAt(const QPoint &at) const;
    void key(const QString &keys) const; // xdotool key syntax: "Tab", "alt+F4"
    void type(const QString &text) const;
    void minimise(quint64 window) const;
    // Stops the window manager until released, as a loaded machine leaves it
    // no time: what it is to do (a key it takes, say) waits until then.
    void holdManager(bool held) const;

    static QString hex(quint64 window);

    // Back to how the session started, for the next program on it: the
    // window manager let run, the pointer where the new server had it. True
    // once no window shows beyond those the session started with and `kept`
    // (a kept program's, as shownWindows() had them when it was made; an
    // ended program's go in the server's and the manager's own time); false
    // when one stays, and the session is no clean start.
    bool backToStart(const QList<quint64> &kept = {}) const;
    // The top windows shown now beyond those the session started with.
    QList<quint64> shownWindows() const;


private:
    // tool() without a word when it does not end: for polls that try again.
    QByteArray run(const QString &program, const QStringList &args, bool *ok, int timeoutMs, bool *ended) const;
    // Starts both; why it could not, or empty.
    QString start();
    // Ends both, the window manager first.
    void stop();
    // The windows on the root window now (xwininfo -root -children).
    QList<quint64> topWindows() const;
    QPoint pointer() const;

    QTemporaryDir m_home; // the window manager's own settings folder
    ChildProcess m_server{SIGTERM};
    ChildProcess m_manager;
    QString m_display;
    Manager m_managed;
    // Before m_error: start() sets them as m_error is made.
    QList<quint64> m_startWindows;
    QPoint m_startPointer;
    QString m_error;
};
