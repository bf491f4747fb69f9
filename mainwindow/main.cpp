#include "HidAccess.h"
#include "LinuxHidAccess.h"
#include "Model.h"

int main(int, char **)
{
    initDeviceData();
    // The device layer for the whole run; uninstalled before it is destroyed.
    LinuxHidAccess hid;
    setHidAccess(&hid);
    setHidAccess(nullptr);
    return 0;
}
