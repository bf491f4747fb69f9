#include "HidAccess.h"
#include "LinuxHidAccess.h"
#include "Model.h"

int main(int, char **)
{
    initDeviceData();
    LinuxHidAccess hid;
    setHidAccess(&hid);
    setHidAccess(nullptr);
    return 0;
}
