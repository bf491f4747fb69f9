#include "Model.h"

int main(int, char **)
{
    initDeviceData();
    return 0;
}
