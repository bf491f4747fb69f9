// A window-system test stopped before its end leaves nothing running: not its
// X server, not its window manager, not the program it drove. It is stopped
// by QtTest's limit on a test function (an abort: no destructor runs) or by a
// kill, as ctest ends a test past its time limit. The stopped test is
// session_holder, which holds all three as tst_windowsystem does.

#include "Waits.h"
#include "ChildProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <algorithm>
#include <csignal>

namespace {

// Starting an X server and the program, and the read-back, on a loaded machine.
constexpr int kHoldingMs = 120000;
// Once stopped, the kernel's signal and the processes' own ends.
constexpr int kGoneMs = 30000;
// QtTest's limit for the holder's waiting test function: it is to be reached.
constexpr int kHolderFunctionLimitMs = 2000;

struct Proc {
    qint64 pid = 0;
    QByteArray name;
    QByteArray startTime; // tells the process from a later one with its number
};

// The fields of /proc/PID/stat after the name: state, parent, ... Empty when
// there is no such process.
QList<QByteArray> statFields(qint64 pid, QByteArray *name = nullptr)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    const int open = stat.indexOf('(');
    const int close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return {};
    if (name)
        *name = stat.mid(open + 1, close - open - 1);
    return stat.mid(close + 2).trimmed().split(' ');
}

// Every process below `root`, at this moment.
QList<Proc> descendants(qint64 root)
{
    QHash<qint64, QList<Proc>> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        Proc p;
        const QList<QByteArray> f = number ? statFields(pid, &p.name) : QList<QByteArray>();
        if (f.size() < 20)
            continue;
        p.pid = pid;
        p.startTime = f[19];
        children[f[1].toLongLong()] << p;
    }
    QList<Proc> found;
    QList<qint64> parents{root};
    while (!parents.isEmpty())
        for (const Proc &p : children.value(parents.takeFirst())) {
            found << p;
            parents << p.pid;
        }
    return found;
}

// Still running: there, the same process, and not a zombie.
bool running(const Proc &p)
{
    const QList<QByteArray> f = statFields(p.pid);
    return f.size() >= 20 && f[19] == p.startTime && f[0] != "Z" && f[0] != "X";
}

QByteArray names(const QList<Proc> &procs)
{
    QByteArray out;
    for (const Proc &p : procs)
        out += p.name + '(' + QByteArray::number(p.pid) + ") ";
    return out.trimmed();
}

} // namespace

class TestStoppedSession : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void nothingOutlivesAStoppedTest_data();
    void nothingOutlivesAStoppedTest();

private:
    QList<Proc> m_held;
};

void TestStoppedSession::cleanup()
{
    // What a failing row found alive goes now, not with the machine.
    for (const Proc &p : qAsConst(m_held))
        if (running(p))
            ::kill(pid_t(p.pid), SIGKILL);
    m_held.clear();
}

void TestStoppedSession::nothingOutlivesAStoppedTest_data()
{
    QTest::addColumn<bool>("killed"); // else stopped by its function limit
    QTest::newRow("QtTest's function limit") << false;
    QTest::newRow("killed, as ctest kills a test past its limit") << true;
}

void TestStoppedSession::nothingOutlivesAStoppedTest()
{
    QFETCH(bool, killed);
    ChildProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A killed holder is never to reach its limit first.
    env.insert(QStringLiteral("QTEST_FUNCTION_TIMEOUT"),
               QString::number(killed ? 10 * kHoldingMs : kHolderFunctionLimitMs));
    holder.setProcessEnvironment(env);
    holder.start(QStringLiteral(SESSION_HOLDER), QStringList());
    QVERIFY2(holder.waitForStarted(), qPrintable(holder.errorString()));

    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("holding\n") && holder.state() != QProcess::NotRunning && clock.elapsed() < kHoldingMs) {
        holder.waitForReadyRead(100);
        out += holder.readAllStandardOutput();
    }
    QVERIFY2(out.contains("holding\n"),
             qPrintable(QStringLiteral("the holder held no session within %1 ms: %2 %3")
                            .arg(kHoldingMs)
                            .arg(QString::fromLocal8Bit(out), QString::fromLocal8Bit(holder.readAllStandardError()))));
    m_held = descendants(holder.processId());
    for (const char *name : {"Xvfb", "openbox", "sontrix_sim"})
        QVERIFY2(std::any_of(m_held.cbegin(), m_held.cend(), [&](const Proc &p) { return p.name == name; }),
                 names(m_held).constData());

    if (killed)
        ::kill(pid_t(holder.processId()), SIGKILL);
    QVERIFY2(holder.waitForFinished(kGoneMs), "the holder went on past its function limit");
    out += holder.readAllStandardOutput() + holder.readAllStandardError();
    if (!killed)
        QVERIFY2(out.contains("Test function timed out"), out.constData());

    QList<Proc> left;
    const auto survivors = [&] {
        left.clear();
        for (const Proc &p : qAsConst(m_held))
            if (running(p))
                left << p;
        return left.isEmpty();
    };
    TRY_VERIFY2_WITH_TIMEOUT(survivors(), qPrintable("left running: " + names(left)), kGoneMs);
}

QTEST_GUILESS_MAIN(TestStoppedSession)
#include "tst_stoppedsession.moc"
