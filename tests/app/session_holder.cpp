// Holds what a window-system test holds, an X server with its window manager
// (XSession) and the test program linked on it (DrivenProgram), then waits to
// be stopped as such a test may be: by QtTest's limit on a test function, or
// by a kill. It prints "holding" once all three run. tst_stoppedsession runs
// it and checks that nothing it held is left running.

#include "ProgramTestKit.h"
#include "XSession.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <memory>

using namespace ProgramTestKit;

class SessionHolder : public QObject
{
    Q_OBJECT
private slots:
    // Not a test function: QtTest's function limit does not run yet.
    void initTestCase();
    // Never returns.
    void held();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<XSession> m_x;
    std::unique_ptr<DrivenProgram> m_program;
};

void SessionHolder::initTestCase()
{
    const QString state = m_dir.filePath(QStringLiteral("car.ksah"));
    QVERIFY(saveState(state, false, [] {}));
    m_x = std::make_unique<XSession>();
    QVERIFY2(m_x->error().isEmpty(), qPrintable(m_x->error()));
    m_program = std::make_unique<DrivenProgram>(state, m_dir.filePath(QStringLiteral("wire.log")), QStringList{},
                                                m_x->environment(environment()));
    // Linked and read back: the program polls the processor, as one left
    // behind would.
    QVERIFY2(m_program->started() && m_program->command(QStringLiteral("print Qlabel_CurModel")),
             m_program->failure().constData());
    std::printf("holding\n");
    std::fflush(stdout);
}

void SessionHolder::held()
{
    for (;;)
        QThread::sleep(1);
}

QTEST_MAIN(SessionHolder)
#include "session_holder.moc"
