#pragma once
// One driven program for the rows that return it to its start, from one
// test function to the next where they share it: started, linked and read
// back, and closed, it costs more than most rows that use it. A row takes
// the kept program only when it would start the same one (the same state
// file and arguments), the last row passed, the program still runs with
// stderr empty, and its "state" line (RunState.h) is the one read when it
// was made; else the kept one is ended, its clean end checked, and the row
// gets a program of its own.
// Why a kept program was given up: QT_LOGGING_RULES="sontrix.tests.program.debug=true".

#include "ProgramTestKit.h"
#include "Waits.h"

#include <QLoggingCategory>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>

namespace ProgramTestKit {

inline const QLoggingCategory &lcKeptProgram()
{
    static const QLoggingCategory category("sontrix.tests.program", QtWarningMsg);
    return category;
}

// `Program` is a test's own wrapper of a DrivenProgram (`driven` gives it),
// with beginRow(): from there on the row reads the wire.
template<typename Program>
class KeptProgram
{
public:
    using Make = std::function<std::unique_ptr<Program>()>;
    // Ends the program cleanly; false, with why, when it did not.
    using End = std::function<bool(Program &, QByteArray *why)>;
    // Why the program is not back where a row may take it (the window
    // system's side, say); empty when it is.
    using Check = std::function<QByteArray(Program &)>;

    KeptProgram(std::function<DrivenProgram &(Program &)> driven, End end, Check check = {})
        : m_driven(std::move(driven))
        , m_end(std::move(end))
        , m_check(std::move(check))
    {
    }
    ~KeptProgram() { drop(nullptr); }

    // The program for the row: the kept one where it may be taken, else one
    // from `make` (started, or null with `why` set). Null too, with `why`,
    // when the kept one given up did not end cleanly.
    Program *take(const QByteArray &key, const Make &make, QByteArray *why)
    {
        const QByteArray row = rowName();
        if (m_program) {
            const QByteArray notBack = key != m_key ? QByteArray("other state or arguments")
                                                    : !m_passed ? QByteArray("the last row failed") : differs();
            if (notBack.isEmpty()) {
                qCDebug(lcKeptProgram, "%s: the program of %s", row.constData(), m_rows.join(", ").constData());
                m_rows << row;
                m_passed = false;
                m_program->beginRow();
                return m_program.get();
            }
            qCDebug(lcKeptProgram, "%s: a program of its own, %s", row.constData(), notBack.constData());
            if (!finish(why))
                return nullptr;
        }
        m_program = make();
        if (!m_program) {
            if (why->isEmpty())
                *why = "the program did not start";
            return nullptr;
        }
        m_start = m_driven(*m_program).state();
        if (m_start.isNull()) {
            *why = "no state line\n" + m_driven(*m_program).failure();
            m_program.reset();
            return nullptr;
        }
        m_key = key;
        m_rows = QList<QByteArray>{row};
        m_passed = false;
        m_program->beginRow();
        return m_program.get();
    }

    // A row's end on the kept program: stderr still empty; false, with why, else.
    bool rowDone(QByteArray *why)
    {
        const QByteArray err = m_driven(*m_program).err();
        *why = "stderr: " + err;
        return err.isEmpty();
    }

    // At a row's end: a row that passed leaves the program for the next.
    void rowEnded(bool passed)
    {
        m_passed = passed;
        if (!passed)
            drop("the row failed");
    }

    // Ends the kept program, if any (the test function's end): true when it
    // ended cleanly, else false with why, naming the rows it served.
    bool finish(QByteArray *why)
    {
        if (!m_program)
            return true;
        QByteArray end;
        const bool clean = m_end(*m_program, &end);
        if (!clean)
            *why = "the program of " + m_rows.join(", ") + " did not end cleanly: " + end;
        drop(nullptr);
        return clean;
    }

    // Gives the kept program up without a check (the row failed, the session goes).
    void drop(const char *why)
    {
        if (m_program && why)
            qCDebug(lcKeptProgram, "%s: the program given up, %s", rowName().constData(), why);
        m_program.reset();
        m_rows.clear();
        m_start.clear();
        m_key.clear();
    }

    Program *program() const { return m_program.get(); }

private:
    static QByteArray rowName()
    {
        return QByteArray(QTest::currentTestFunction()) + '(' + QTest::currentDataTag() + ')';
    }

    // Why the kept program is not back at its start; empty when it is. What a
    // closed window leaves (the activation, the focus, the picture) settles in
    // the window system's time: a while is given for it, and none for what a
    // row changed in the model or on the wire.
    QByteArray differs()
    {
        DrivenProgram &p = m_driven(*m_program);
        if (p.process().state() != QProcess::Running)
            return "it ended";
        if (!p.err().isEmpty())
            return "stderr: " + p.err();
        static const QList<QByteArray> settling{"requests", "windows", "active", "modal", "popup", "focus", "picture"};
        QByteArray difference;
        const bool back = Waits::until(
            [&] {
                const QByteArray now = p.state();
                difference = now.isNull() ? QByteArray("no state line") : stateDifference(m_start, now);
                if (difference.isEmpty() && m_check)
                    difference = m_check(*m_program);
                else if (!difference.isEmpty() && !settling.contains(difference.left(difference.indexOf(':'))))
                    return true;
                return difference.isEmpty();
            },
            kSettleMs);
        return back ? difference : difference + " (after " + QByteArray::number(kSettleMs) + " ms)";
    }

    static constexpr int kSettleMs = 3000;

    std::function<DrivenProgram &(Program &)> m_driven;
    End m_end;
    Check m_check;
    std::unique_ptr<Program> m_program;
    QByteArray m_key;
    QByteArray m_start;
    QList<QByteArray> m_rows;
    bool m_passed = false;
};

} // namespace ProgramTestKit
