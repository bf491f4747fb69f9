#pragma once
// The test program (sontrix_sim) run as a separate process by the end-to-end
// tests: the environment it runs in, a run to its end, a run driven command by
// command (--drive), and its wire log (--log-frames) read back. The program
// ends with the test process, however that ends (ChildProcess).

#include "ChildProcess.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace ProgramTestKit {

constexpr int kProgramTimeoutMs = 60000;

// The test's own environment without what would make a normal run print on
// stderr: diagnostics turned on, or a missing runtime folder (a login session
// provides one; a folder of the test's own stands in).
QProcessEnvironment environment();

// Writes a state file for --state with the program's own scene-file codec:
// the model at its defaults, changed by `tune`, saved as one scene (.kssh) or
// the whole device (.ksah); the model is put back to its defaults after.
bool saveState(const QString &path, bool single, const std::function<void()> &tune);

struct Run {
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
    qint64 ms = 0;
};

Run runProgram(const QStringList &args, const QProcessEnvironment &env = environment());

// One line of the frame log.
struct WireLine {
    bool end = false;
    qint64 ms = -1;
    QString dir;
    int status = -1, group = -1, type = -1, channel = -1, dataId = -1;
    QByteArray payload;
};

// Empty on a line that is not in the documented format.
QVector<WireLine> readWireLog(const QString &path, QString *wrong);

// How far a log still being written has been read: its bytes, its lines.
struct WireLogCursor {
    qint64 bytes = 0;
    int lines = 0;
};

// Appends the whole lines the log gained past `at`, and moves `at` past
// them: a wait on a growing log reads only what was appended. False, with
// `wrong` set, on a line not in the documented format; `at` stays before it.
bool readWireLogFrom(const QString &path, WireLogCursor *at, QVector<WireLine> *lines, QString *wrong);

// The first field of two "state" lines that differs, as "NAME: A then B";
// empty when none does.
QByteArray stateDifference(const QByteArray &before, const QByteArray &now);

// The test program run with --drive against a processor state: commands go
// in one at a time, each waited for until the program reports it done.
class DrivenProgram
{
public:
    DrivenProgram(const QString &state, const QString &wireLog, const QStringList &more,
                  const QProcessEnvironment &env = environment());
    ~DrivenProgram();
    bool started() { return m_process.waitForStarted(); }
    // Sends the command and waits until it is done.
    bool command(const QString &line);
    bool waitFor(const QByteArray &text, int from = 0);
    // What the last wait that failed waited for, how long, and how the
    // program stood then (running or its end, the end of stdout, stderr).
    QByteArray failure() const { return m_failure; }
    // The text the visible widget of that name shows now; null when the
    // program could not tell.
    QString shown(const QString &name);
    // The native id of the top-level window the visible widget of that name
    // is in, and its rectangle there; 0 when none is visible.
    quint64 located(const QString &name, QRect *inWindow);
    // "NAME CLASS" of the widget with the keyboard focus ("-" for no name),
    // "none" when no widget has it; null when the program could not tell.
    QString focused();
    // The program's "state" line (RunState.h) without its mark; null when
    // the program could not tell.
    QByteArray state();
    // Ends it by the window's close button; true when it ended cleanly.
    bool close();
    // Ends it by SIGTERM, as the session's end does; true when it ended cleanly.
    bool terminate();
    // Waits for it to end by itself; true when it ended cleanly.
    bool ended();
    const QByteArray &out() const { return m_out; }
    QByteArray err();
    QProcess &process() { return m_process; }

private:
    // The rest of the line after `mark` in the output of the last command.
    QByteArray answer(const QByteArray &mark);
    // Notes a failed wait for failure(); returns false.
    bool failed(const QByteArray &waitedFor);

    ChildProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
    QByteArray m_failure;
    int m_commandAt = 0;
};

} // namespace ProgramTestKit
