#include "AppStartup.h"
#include "HidAccess.h"
#include "LinuxHidAccess.h"
#include "Model.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_terminatePipe[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_terminatePipe[1], &byte, 1);
}

// SIGTERM (the session ending, a service manager, kill) closes the program as
// its window's close does: the event loop ends and the link is ended cleanly.
void quitOnTerminate()
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_terminatePipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_terminatePipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] { QCoreApplication::exit(0); });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    initDeviceData();
    AppStartup::choosePlatform();
    QApplication app(argc, argv);
    quitOnTerminate();
    // The device layer for the whole run; uninstalled before it is destroyed,
    // and after the window that closes the device through it.
    LinuxHidAccess hid;
    setHidAccess(&hid);
    const int code = AppStartup::run(AppStartup::start());
    setHidAccess(nullptr);
    return code;
}
