/*
 * Runs the simulator program as a child process for end-to-end tests, either to its end in one go
 * or driven by stdin commands whose completion is read back from stdout. DrivenProgram keeps all
 * stdout read so far in m_out and marks where the last command's output begins, so answer() looks
 * only past that mark. The frame log is parsed line by line into WireLine records, either whole or
 * through a cursor as it grows.
 */
#include "ProgramTestKit.h"

#include "SceneFile.h"
#include "WindowTestKit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace ProgramTestKit {

QProcessEnvironment environment()
{
    // One folder for the whole test run, 0700 as Qt wants it.
    static QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so that logging rules set for the test itself do not turn on diagnostics in the
    // child.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")) && runtime.isValid())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    return env;
}

bool saveState(const QString &path, bool single, const std::function<void()> &tune)
{
    // Reset before tune so the file holds only what tune changed from the defaults, and reset
    // again after so later tests do not see those changes.
    WindowTestKit::resetState();
    tune();
    SceneFile codec;
    const bool saved = codec.save(path, single);
    WindowTestKit::resetState();
    return saved;
}

Run runProgram(const QStringList &args, const QProcessEnvironment &env)
{
    ChildProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(SONTRIX_SIM_PROGRAM), args);
    Run r;
    // A run that did not start, outlasted the timeout or did not exit normally counts as
    // unfinished and is killed; its exit code and output are still read.
    r.finished = p.waitForStarted() && p.waitForFinished(kProgramTimeoutMs) && p.exitStatus() == QProcess::NormalExit;
    if (!r.finished)
        p.kill();
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.ms = clock.elapsed();
    return r;
}

namespace {

// Parses the whole lines of `text`, read from the log at `at`, onto `lines`.
bool parseWireLines(const QByteArray &text, WireLogCursor *at, QVector<WireLine> *lines, QString *wrong)
{
    // Only text up to the last newline is parsed: "a\nb\nc" gives whole = 4, so "c" is left for a
    // later read.
    const int whole = text.lastIndexOf('\n') + 1;
    int from = 0;
    while (from < whole) {
        const int next = text.indexOf('\n', from) + 1;
        const QByteArray raw = text.mid(from, next - from - 1);
        const QList<QByteArray> f = raw.split(' ');
        WireLine w;
        bool ok = false;
        w.ms = f.value(0).toLongLong(&ok);
        // An end line is just "MS end"; any other line needs nine space-separated fields: ms,
        // direction, five two-digit hex fields, the payload length, and the payload in hex or "-"
        // when empty.
        if (ok && f.size() == 2 && f[1] == "end") {
            w.end = true;
        } else {
            bool hex[5];
            int *fields[5] = {&w.status, &w.group, &w.type, &w.channel, &w.dataId};
            for (int k = 0; k < 5; ++k)
                *fields[k] = f.value(2 + k).size() == 2 ? f.value(2 + k).toInt(&hex[k], 16) : (hex[k] = false, -1);
            bool lengthOk = false;
            const int length = f.value(7).toInt(&lengthOk);
            w.dir = QString::fromLatin1(f.value(1));
            w.payload = f.value(8) == "-" ? QByteArray() : QByteArray::fromHex(f.value(8));
            // A non-empty payload must be upper-case hex: "ab" fails because toUpper gives "AB".
            if (!ok || f.size() != 9 || (w.dir != QLatin1String("in") && w.dir != QLatin1String("out"))
                || !(hex[0] && hex[1] && hex[2] && hex[3] && hex[4]) || !lengthOk || length != w.payload.size()
                || (length > 0 && f[8].toUpper() != f[8])) {
                *wrong = QStringLiteral("line %1: %2").arg(at->lines + 1).arg(QString::fromLatin1(raw));
                // The cursor stays before the bad line, while lines parsed before it remain
                // appended.
                return false;
            }
        }
        lines->append(w);
        // Advances by the line's bytes including its newline, so a later readWireLogFrom seeks
        // straight to the first unread line.
        at->bytes += next - from;
        ++at->lines;
        from = next;
    }
    return true;
}

} // namespace

QVector<WireLine> readWireLog(const QString &path, QString *wrong)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *wrong = QStringLiteral("no log");
        return {};
    }
    QByteArray text = file.readAll();
    // A last line without its end counts as a line of its own.
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    WireLogCursor at;
    QVector<WireLine> lines;
    // On a bad line, every parsed line is discarded and only wrong says where the problem was.
    return parseWireLines(text, &at, &lines, wrong) ? lines : QVector<WireLine>();
}

bool readWireLogFrom(const QString &path, WireLogCursor *at, QVector<WireLine> *lines, QString *wrong)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(at->bytes)) {
        *wrong = QStringLiteral("no log");
        return false;
    }
    // A line still being written waits for the next read.
    return parseWireLines(file.readAll(), at, lines, wrong);
}

QByteArray stateDifference(const QByteArray &before, const QByteArray &now)
{
    const QList<QByteArray> a = before.split(' ');
    const QList<QByteArray> b = now.split(' ');
    // Fields are compared by position: "x=1 y=2" against "x=1 y=3" gives "y: 2 then 3"; a field
    // that only one line has is set against an empty one.
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = a.value(i), y = b.value(i);
        if (x == y)
            continue;
        const int mark = x.indexOf('=');
        // A field without '=' gives mark -1, so the whole field serves as both the name and the
        // old value.
        return (mark < 0 ? x : x.left(mark)) + ": " + x.mid(mark + 1) + " then " + y.mid(y.indexOf('=') + 1);
    }
    return QByteArray();
}

DrivenProgram::DrivenProgram(const QString &state, const QString &wireLog, const QStringList &more,
                             const QProcessEnvironment &env)
{
    m_process.setProcessEnvironment(env);
    // The fixed options come first and `more` is appended after them.
    m_process.start(QStringLiteral(SONTRIX_SIM_PROGRAM),
                    QStringList{QStringLiteral("--state"), state, QStringLiteral("--log-frames"), wireLog,
                                QStringLiteral("--drive")}
                        + more);
}

DrivenProgram::~DrivenProgram()
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.kill();
    m_process.waitForFinished();
}

bool DrivenProgram::command(const QString &line)
{
    // A command given again is done again: only output after it counts.
    m_out += m_process.readAllStandardOutput();
    m_commandAt = m_out.size();
    m_process.write((line + QLatin1Char('\n')).toUtf8());
    return waitFor("input done: " + line.toUtf8(), m_commandAt);
}

bool DrivenProgram::waitFor(const QByteArray &text, int from)
{
    QElapsedTimer clock;
    clock.start();
    // Polls in 100 ms steps until the text appears past `from`, the timeout passes, or the process
    // is gone.
    while (m_out.indexOf(text, from) < 0 && clock.elapsed() < kProgramTimeoutMs
           && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(100);
        m_out += m_process.readAllStandardOutput();
    }
    m_out += m_process.readAllStandardOutput();
    // A final read catches output that arrived as the process ended; a miss records the failure
    // and yields false.
    return m_out.indexOf(text, from) >= 0 || failed("\"" + text + "\" on stdout");
}

bool DrivenProgram::failed(const QByteArray &waitedFor)
{
    const QByteArray state = m_process.state() == QProcess::NotRunning
        ? "ended, exit " + QByteArray::number(m_process.exitCode())
            + (m_process.exitStatus() == QProcess::CrashExit ? " (crashed)" : "")
        : QByteArray("still running");
    m_failure = "no " + waitedFor + " within " + QByteArray::number(kProgramTimeoutMs) + " ms; the program " + state
        + "\nstdout, last lines: " + m_out.right(400) + "\nstderr: " + err();
    return false;
}

QByteArray DrivenProgram::answer(const QByteArray &mark)
{
    // Null when the mark is absent; when the line has no newline yet, indexOf gives -1, the length
    // goes negative, and mid takes the rest of m_out.
    const int at = m_out.indexOf(mark, m_commandAt);
    if (at < 0)
        return QByteArray();
    const int from = at + mark.size();
    return m_out.mid(from, m_out.indexOf('\n', from) - from);
}

QString DrivenProgram::shown(const QString &name)
{
    if (!command(QStringLiteral("print ") + name))
        return QString();
    const QByteArray text = answer("shown " + name.toUtf8() + ": ");
    return text.isNull() ? QString() : QString::fromUtf8(text);
}

quint64 DrivenProgram::located(const QString &name, QRect *inWindow)
{
    if (!command(QStringLiteral("locate ") + name))
        return 0;
    const QList<QByteArray> f = answer("located " + name.toUtf8() + ": ").split(' ');
    // Expects the window id and four rectangle numbers; "none" splits into one field and gives 0,
    // leaving inWindow untouched.
    if (f.size() != 5)
        return 0;
    bool ok = false;
    const quint64 window = f[0].toULongLong(&ok, 16);
    if (!ok)
        return 0;
    *inWindow = QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
    return window;
}

QString DrivenProgram::focused()
{
    if (!command(QStringLiteral("focus")))
        return QString();
    const QByteArray text = answer("focus: ");
    return text.isNull() ? QString() : QString::fromUtf8(text);
}

QByteArray DrivenProgram::state()
{
    return command(QStringLiteral("state")) ? answer("state: ") : QByteArray();
}

bool DrivenProgram::close()
{
    // Clicks the close button by its name, then requires a normal exit with code 0.
    return command(QStringLiteral("click btnMenu_Close")) && ended();
}

bool DrivenProgram::terminate()
{
    m_process.terminate();
    return ended();
}

bool DrivenProgram::ended()
{
    m_process.waitForFinished(kProgramTimeoutMs);
    m_out += m_process.readAllStandardOutput();
    if (m_process.state() != QProcess::NotRunning)
        return failed("end");
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)
        return failed("clean end (exit 0)");
    return true;
}

QByteArray DrivenProgram::err()
{
    m_err += m_process.readAllStandardError();
    return m_err;
}

} // namespace ProgramTestKit
