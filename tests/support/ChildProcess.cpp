#include "ChildProcess.h"

#include <sys/prctl.h>
#include <unistd.h>

ChildProcess::ChildProcess(int deathSignal, QObject *parent)
    : QProcess(parent)
    , m_deathSignal(deathSignal)
    , m_parent(::getpid())
{
}

void ChildProcess::setupChildProcess()
{
    // Only async-signal-safe calls here. The signal is tied to the thread
    // that forks, which for every test is its main thread. A test that ended
    // between the fork and this call would never send it: end at once.
    if (::prctl(PR_SET_PDEATHSIG, m_deathSignal) != 0 || ::getppid() != m_parent)
        ::_exit(127);
}
