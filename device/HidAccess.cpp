/*
 * Holds the installed HID access layer; null until setHidAccess runs.
 */
#include "HidAccess.h"

namespace {
HidAccess *g_hidAccess = nullptr;
}

HidAccess *hidAccess()
{
    return g_hidAccess;
}

void setHidAccess(HidAccess *access)
{
    g_hidAccess = access;
}
