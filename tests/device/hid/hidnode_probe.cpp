// A second process for the emulation tests: tries to open a processor through
// the Linux layer, as a second instance of the program would. Exit code 0 when
// it opened, 1 when it was refused.

#include "LinuxHidAccess.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return 2;
    LinuxHidAccess access;
    return access.open(args.at(1)) ? 0 : 1;
}
