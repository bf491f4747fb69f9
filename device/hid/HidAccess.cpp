/*
 * Holds the installed access layer, the two report buffers and the open device. Only the device
 * pointer is guarded by a mutex, because transfer objects copy it while the GUI thread replaces
 * it.
 */
#include "HidAccess.h"

#include <mutex>

uint8_t g_inputReport[kReportSize];
uint8_t g_outputReport[kReportSize];

namespace {
HidAccess *g_hidAccess = nullptr;
std::mutex g_usbDeviceMutex;
std::shared_ptr<HidDevice> g_usbDevice;
}

HidAccess *hidAccess()
{
    return g_hidAccess;
}

void setHidAccess(HidAccess *access)
{
    g_hidAccess = access;
}

std::shared_ptr<HidDevice> usbDevice()
{
    std::lock_guard<std::mutex> lock(g_usbDeviceMutex);
    return g_usbDevice;
}

void setUsbDevice(std::shared_ptr<HidDevice> device)
{
    std::shared_ptr<HidDevice> old;
    {
        std::lock_guard<std::mutex> lock(g_usbDeviceMutex);
        old.swap(g_usbDevice);
        g_usbDevice = std::move(device);
    }
    // The old object is released outside the lock: its destructor may close.
}
