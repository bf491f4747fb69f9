#pragma once
// A process a test starts that does not outlive the test: the kernel sends it
// its death signal as soon as the test process ends, however it ends (QtTest's
// function limit aborting it, ctest's kill, a crash), when no destructor runs
// to stop it. An X server, its window manager or the program under test left
// behind would go on running, and polling, long after the run.

#include <QProcess>

#include <csignal>
#include <sys/types.h>

class ChildProcess : public QProcess
{
public:
    // SIGKILL by default; an X server gets SIGTERM, so it removes its lock
    // and socket files as it goes.
    explicit ChildProcess(int deathSignal = SIGKILL, QObject *parent = nullptr);

protected:
    // In the child, between fork and exec.
    void setupChildProcess() override;

private:
    int m_deathSignal;
    pid_t m_parent;
};
