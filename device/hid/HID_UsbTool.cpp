#include "HID_UsbTool.h"

#include "Constants.h"
#include "HidAccess.h"
#include "Model.h"
#include "SettingsStore.h"

#include "LogCategories.h"

#include <QDebug>

#include <cstring>

// Off by default: a normal run prints nothing.

namespace {

void zeroReports()
{
    std::memset(g_inputReport, 0, sizeof g_inputReport);
    std::memset(g_outputReport, 0, sizeof g_outputReport);
}

QStringList presentDevices()
{
    return hidAccess() ? hidAccess()->matchingDevices() : QStringList();
}

} // namespace

HID_UsbTool::HID_UsbTool(QObject *parent)
    : QObject(parent)
{
}

void HID_UsbTool::registerDeviceNotify()
{
    if (hidAccess())
        hidAccess()->startMonitor();
}

bool HID_UsbTool::findDevices()
{
    g_foundDevicePaths = presentDevices();
    if (!g_foundDevicePaths.isEmpty())
        return true;
    // The firmware dialog lists the processors under a live link: that link,
    // its record and its flag are the main window's to end.
    if (!usbDevice()) {
        clearPathRecord();
        g_deviceOpen = 0;
    }
    return false;
}

bool HID_UsbTool::isPathFree(const QString &path)
{
    QString stored;
    return !SettingsStore::readUsbPath(&stored) || stored != path;
}

bool HID_UsbTool::claimIfFree(const QString &path)
{
    QString stored;
    if (!SettingsStore::readUsbPath(&stored)) {
        SettingsStore::setUsbPath(path);
        return true;
    }
    return stored != path;
}

bool HID_UsbTool::selectDevice()
{
    bool enumerated = false;
    return selectDevice(&enumerated);
}

bool HID_UsbTool::selectDevice(bool *enumerated)
{
    *enumerated = false;
    if (!g_devicePath.isEmpty() && claimIfFree(g_devicePath))
        return true;
    *enumerated = true;
    if (!findDevices())
        return false;
    for (const QString &path : qAsConst(g_foundDevicePaths)) {
        if (claimIfFree(path)) {
            g_devicePath = path;
            return true;
        }
    }
    g_devicePath.clear();
    return false;
}

bool HID_UsbTool::openDevice()
{
    if (!hidAccess() || g_devicePath.isEmpty())
        return false;
    std::unique_ptr<HidDevice> device = hidAccess()->open(g_devicePath);
    if (!device)
        return false;
    // A fresh hidraw open has empty report queues: nothing to purge.
    m_openedPath = g_devicePath;
    m_openedPort = hidAccess()->portOf(g_devicePath);
    setUsbDevice(std::shared_ptr<HidDevice>(std::move(device)));
    g_deviceOpen = 1;
    storePathRecord();
    return true;
}

bool HID_UsbTool::connect()
{
    bool enumerated = false;
    if (selectDevice(&enumerated) && openDevice())
        return true;
    // A kept path that no longer opens says nothing about the list of the last
    // enumeration, which may be long out of date: look again.
    if (!enumerated)
        findDevices();
    for (const QString &path : qAsConst(g_foundDevicePaths)) {
        if (!claimIfFree(path))
            continue;
        g_devicePath = path;
        if (openDevice())
            return true;
    }
    g_devicePath.clear();
    return false;
}

bool HID_UsbTool::openByPath(const QString &path)
{
    // Every HID arrival is announced; only a matching one is ours to take.
    if (!hidAccess() || !hidAccess()->isMatching(path) || !claimIfFree(path))
        return false;
    g_devicePath = path;
    const bool opened = openDevice();
    std::memset(g_inputReport, 0, sizeof g_inputReport);
    return opened;
}

void HID_UsbTool::close()
{
    // Cleared first, so the transfer thread stops quietly rather than taking
    // the failed read as a lost link.
    g_deviceOpen = 0;
    if (std::shared_ptr<HidDevice> device = usbDevice()) {
        qCDebug(lcHid) << "CloseUSB";
        device->close();
        setUsbDevice(nullptr);
        zeroReports();
    }
    g_connected = 0;
    removePathRecord();
}

bool HID_UsbTool::reopen()
{
    removePathRecord();
    g_deviceOpen = 0;
    if (std::shared_ptr<HidDevice> device = usbDevice()) {
        device->close();
        setUsbDevice(nullptr);
    }
    zeroReports();

    if (g_upgradeDeviceIndex < 0 || g_upgradeDeviceIndex >= g_upgradeDevicePaths.size() || !hidAccess())
        return false;
    const QString chosen = g_upgradeDevicePaths.at(g_upgradeDeviceIndex);
    const QString port = chosen == m_openedPath ? m_openedPort : QString();

    // The restarted processor may come back under another node: find it on
    // its port. A device on another port is another processor, which must
    // never get the rest of the image. With the port unknown, trust the chosen
    // node, else take the only matching device, unless it is one of the others
    // the user could have chosen.
    const QStringList present = presentDevices();
    QString found;
    if (!port.isEmpty()) {
        for (const QString &path : present) {
            if (hidAccess()->portOf(path) == port) {
                found = path;
                break;
            }
        }
    } else if (present.contains(chosen)) {
        found = chosen;
    } else if (present.size() == 1 && !g_upgradeDevicePaths.contains(present.first())) {
        found = present.first();
    }
    if (found.isEmpty())
        return false;
    g_devicePath = found;
    return openDevice();
}

void HID_UsbTool::storePathRecord()
{
    QString stored;
    if (SettingsStore::readUsbPath(&stored))
        SettingsStore::setUsbPath(g_devicePath);
}

void HID_UsbTool::removePathRecord()
{
    if (!SettingsStore::usbPath().isEmpty())
        SettingsStore::removeUsbPath();
}

void HID_UsbTool::clearPathRecord()
{
    SettingsStore::resetUsbGroup();
}
