/*
 * Runs a private Xvfb server, optionally with openbox as window manager, and drives and inspects
 * it through the xdotool, xprop, xwininfo and xwd command-line tools. The constructor calls
 * start(), which checks that the tools are installed, starts the server, reads back its display
 * number, then starts the manager with its own home and waits until it has announced itself. Once
 * the manager is up, start() records the top-level windows and the pointer position. backToStart()
 * and shownWindows() measure later state against those records. Each query or action runs one tool
 * as a child process with DISPLAY set to the session's display.
 */
#include "XSession.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>

namespace {

// kStartMs bounds the whole start, since server and manager share one clock, and also
// backToStart's wait. kPollToolMs bounds each xprop poll, and kPollMs is the pause between polls.
constexpr int kStartMs = 15000;
constexpr int kPollToolMs = 2000;
constexpr int kPollMs = 50;

// The tools the session and the tests run, with the Debian package of each.
const struct {
    // start() refuses to run when any of these is missing and names all of them at once, for
    // example "xprop (package x11-utils)".
    const char *program;
    const char *package;
} kTools[] = {{"Xvfb", "xvfb"},       {"openbox", "openbox"}, {"xdotool", "xdotool"},
              {"xprop", "x11-utils"}, {"xwininfo", "x11-utils"}, {"xwd", "x11-apps"}};

} // namespace

// m_error holds what start() returned, which is empty when the session came up.
XSession::XSession(Manager manager)
    : m_managed(manager)
    , m_error(start())
{
    // A loaded machine has seen a window manager that never announced itself
    // on a server that had just started: once more, from the start.
    if (!m_error.isEmpty() && m_error.startsWith(QLatin1String("openbox"))) {
        // The first server and manager end before a new server picks its display.
        stop();
        m_error = start();
    }
}

// Returns an empty string on success, else the reason; each failure returns before the later steps
// run.
QString XSession::start()
{
    QStringList missing;
    for (const auto &t : kTools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(t.program)).isEmpty())
            missing << QStringLiteral("%1 (package %2)").arg(QLatin1String(t.program), QLatin1String(t.package));
    if (!missing.isEmpty())
        return QStringLiteral("not installed: %1; scripts/test.sh installs them").arg(missing.join(", "));

    // The server picks a free display itself and writes its number to stdout,
    // so sessions of tests run at once never meet. It does not reset when its
    // last client leaves (with no window manager, every program's end would
    // have the next one refused while it resets).
    m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                            QStringLiteral("-noreset")});
    // The manager gets only what remains of the same 15 s after the server has started.
    QElapsedTimer clock;
    clock.start();
    QByteArray number;
    // Output may come in pieces, so it is gathered until a newline ends the number, the time runs
    // out or the server exits.
    while (!number.contains('\n') && clock.elapsed() < kStartMs && m_server.state() != QProcess::NotRunning) {
        m_server.waitForReadyRead(kPollMs);
        number += m_server.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return QStringLiteral("Xvfb did not start: %1").arg(QString::fromLocal8Bit(m_server.readAllStandardError()));
    // Output of "5\n" gives the display ":5".
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    // A server-only session records no start windows or pointer.
    if (m_managed == ServerOnly)
        return QString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // HOME and XDG_CONFIG_HOME point into m_home, so openbox looks for its configuration there
    // rather than in the user's own.
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
    m_manager.setProcessEnvironment(env);
    m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // run() is used instead of tool(), so a hung xprop poll ends its wait without a warning.
    bool polled = false;
    // Running once it has announced itself on the root window.
    while (clock.elapsed() < kStartMs && m_manager.state() != QProcess::NotRunning
           && !run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                   nullptr, kPollToolMs, &polled)
                   .contains("window id"))
        QThread::msleep(kPollMs);
    // A timeout is told apart from an exit by the state, the exit code and the elapsed time, all
    // placed in the message.
    if (m_manager.state() == QProcess::NotRunning || clock.elapsed() >= kStartMs)
        return QStringLiteral("openbox did not start on %1 (%2, exit %3, %4 ms): %5")
            .arg(m_display,
                 m_manager.state() == QProcess::NotRunning ? QStringLiteral("ended") : QStringLiteral("running"))
            .arg(m_manager.exitCode())
            .arg(clock.elapsed())
            .arg(QString::fromLocal8Bit(m_manager.readAllStandardError() + m_manager.readAllStandardOutput()));
    // Taken after the manager is running, so windows the manager made itself count as start
    // windows and are never reported as shown.
    m_startWindows = topWindows();
    m_startPointer = pointer();
    return QString();
}

// Releases a paused manager and puts the pointer back, then polls until every viewable new window
// is in `kept`. An empty `kept` waits for no new window to be viewable, and the method returns
// false after kStartMs.
bool XSession::backToStart(const QList<quint64> &kept) const
{
    holdManager(false);
    pointerTo(m_startPointer);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Each poll runs xwininfo once for the tree and once more for each new window.
        const QList<quint64> shown = shownWindows();
        if (std::all_of(shown.begin(), shown.end(), [&](quint64 w) { return kept.contains(w); }))
            return true;
        if (clock.elapsed() >= kStartMs)
            return false;
        QThread::msleep(kPollMs);
    }
}

QList<quint64> XSession::shownWindows() const
{
    QList<quint64> shown;
    for (const quint64 w : topWindows())
        if (!m_startWindows.contains(w) && viewable(w))
            shown << w;
    return shown;
}

QList<quint64> XSession::topWindows() const
{
    QList<quint64> windows;
    // Child lines of "xwininfo -root -children" are indented and begin with the id. "
    // 0x1a00003 ..." yields 0x1a00003; the unindented header lines do not match.
    const QRegularExpression id(QStringLiteral("^\\s+0x([0-9a-f]+)"), QRegularExpression::MultilineOption);
    const QString tree = QString::fromLatin1(tool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}));
    for (auto m = id.globalMatch(tree); m.hasNext();)
        windows << m.next().captured(1).toULongLong(nullptr, 16);
    return windows;
}

QPoint XSession::pointer() const
{
    // The output holds X=, Y=, SCREEN= and WINDOW= lines; a field that is absent leaves 0.
    const QByteArray out = tool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    QPoint at;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("X="))
            at.setX(line.mid(2).toInt());
        else if (line.startsWith("Y="))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

XSession::~XSession()
{
    stop();
}

// The manager is resumed before terminate so that a paused one can act on it. Each process gets 5
// s to end and is then killed.
void XSession::stop()
{
    holdManager(false);
    for (QProcess *p : {&m_manager, &m_server}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}



// The environment for a program under test: the session's display and Qt's xcb platform, over
// `base`.
QProcessEnvironment XSession::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DISPLAY"), m_display);
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return base;
}

// Same as run(), plus a warning when the tool did not end within the timeout.
QByteArray XSession::tool(const QString &program, const QStringList &args, bool *ok, int timeoutMs) const
{
    bool ended = false;
    const QByteArray out = run(program, args, ok, timeoutMs, &ended);
    if (!ended)
        qWarning("%s %s: no end within %d ms", qPrintable(program), qPrintable(args.join(' ')), timeoutMs);
    return out;
}

// `ok` is true only when the tool started, finished in time, exited normally and returned 0.
// Otherwise the tool is killed and waited for, and whatever it printed is still returned. `ended`
// reports finishing, even with a nonzero code.
QByteArray XSession::run(const QString &program, const QStringList &args, bool *ok, int timeoutMs, bool *ended) const
{
    ChildProcess p;
    // Tools get the system environment with DISPLAY overridden, not environment(), so no platform
    // variable is added.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(program, args);
    const bool finished = p.waitForStarted() && p.waitForFinished(timeoutMs);
    const bool done = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *ended = finished;
    if (!done) {
        p.kill();
        p.waitForFinished();
    }
    if (ok)
        *ok = done;
    return p.readAllStandardOutput();
}

QString XSession::hex(quint64 window)
{
    // Lowercase and unpadded: 0x1A00003 becomes "0x1a00003".
    return QStringLiteral("0x") + QString::number(window, 16);
}

quint64 XSession::activeWindow() const
{
    bool ok = false;
    // The tool prints a decimal id; 0 stands for a failed call, such as when no window is active.
    const quint64 w = tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, &ok).trimmed().toULongLong();
    return ok ? w : 0;
}

QRect XSession::geometry(quint64 window) const
{
    const QString info = QString::fromLatin1(tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex(window)}));
    // A missing field reads -1, so a failed xwininfo gives QRect(-1, -1, -1, -1).
    const auto field = [&](const char *name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
}

bool XSession::viewable(quint64 window) const
{
    // Only "IsViewable" counts; IsUnmapped and IsUnviewable read false.
    return tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex(window)}).contains("Map State: IsViewable");
}

bool XSession::overrideRedirect(quint64 window) const
{
    return tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex(window)})
        .contains("Override Redirect State: yes");
}

QString XSession::wmState(quint64 window) const
{
    const QString out =
        QString::fromLatin1(tool(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(window), QStringLiteral("WM_STATE")}));
    // For example "Normal" or "Iconic"; empty when the window has no WM_STATE.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("window state: (\\w+)")).match(out);
    return m.hasMatch() ? m.captured(1) : QString();
}

QStringList XSession::netWmState(quint64 window) const
{
    const QString out = QString::fromLatin1(
        tool(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(window), QStringLiteral("_NET_WM_STATE")}));
    // Without '=' the property is unset and the list is empty. Otherwise each comma-separated atom
    // is listed, such as _NET_WM_STATE_HIDDEN.
    const int at = out.indexOf(QLatin1Char('='));
    if (at < 0)
        return {};
    QStringList atoms;
    for (const QString &a : out.mid(at + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        atoms << a.trimmed();
    return atoms;
}

QList<int> XSession::frameExtents(quint64 window) const
{
    const QString out = QString::fromLatin1(
        tool(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(window), QStringLiteral("_NET_FRAME_EXTENTS")}));
    // Per EWMH the order is left, right, top, bottom: "= 1, 1, 24, 4" gives [1, 1, 24, 4]. An
    // unset property gives an empty list.
    const int at = out.indexOf(QLatin1Char('='));
    QList<int> extents;
    if (at < 0)
        return extents;
    for (const QString &v : out.mid(at + 1).split(QLatin1Char(',')))
        extents << v.trimmed().toInt();
    return extents;
}

QByteArray XSession::picture(quint64 window) const
{
    // The xwd dump bytes; empty when xwd fails.
    return tool(QStringLiteral("xwd"), {QStringLiteral("-id"), hex(window), QStringLiteral("-silent")});
}

void XSession::pointerTo(const QPoint &at) const
{
    tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                     QString::number(at.y())});
}

void XSession::click(int button, int times) const
{
    // Repeats the click `times` times, 150 ms apart; button 1 is the left button.
    tool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                                     QStringLiteral("--delay"), QStringLiteral("150"), QString::number(button)});
}

void XSession::clickAt(const QPoint &at) const
{
    pointerTo(at);
    click(1);
}

void XSession::key(const QString &keys) const
{
    tool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

// Types with 80 ms between keys.
void XSession::type(const QString &text) const
{
    // "--" ends the options: text such as "-6" is typed, not read as one.
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("--"), text});
}

void XSession::minimise(quint64 window) const
{
    tool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), hex(window)});
}

// SIGSTOP freezes the manager so it handles no events until SIGCONT releases it. Nothing is sent
// when it is not running, and stop() and backToStart() always release it.
void XSession::holdManager(bool held) const
{
    if (m_manager.state() != QProcess::NotRunning)
        ::kill(pid_t(m_manager.processId()), held ? SIGSTOP : SIGCONT);
}
