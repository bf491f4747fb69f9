#include "AppStartup.h"
#include "HidAccess.h"
#include "LinuxHidAccess.h"
#include "Model.h"

#include <QApplication>

int main(int argc, char **argv)
{
    initDeviceData();
    AppStartup::choosePlatform();
    QApplication app(argc, argv);
    AppStartup::closeOnTerminate();
    // The device layer for the whole run; uninstalled before it is destroyed,
    // and after the window that closes the device through it.
    LinuxHidAccess hid;
    setHidAccess(&hid);
    const int code = AppStartup::run(AppStartup::start());
    setHidAccess(nullptr);
    return code;
}
