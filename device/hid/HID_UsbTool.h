#pragma once
// The USB HID transport: finds the processor, keeps two running instances of
// the program off one device, opens, closes and reopens it, and starts the
// device watcher. All of it runs in the GUI thread, over hidAccess(). The path,
// the open device (usbDevice()), the report buffers and the flags are
// program-wide; the tool itself keeps only the node and USB port of the device
// it opened last, which reopen() needs after the firmware restart.

#include <QObject>
#include <QString>

class HID_UsbTool : public QObject
{
    Q_OBJECT
public:
    explicit HID_UsbTool(QObject *parent = nullptr);

    // Starts the arrival and removal notices of hidAccess(); the main window
    // connects to HidAccess::deviceArrived and deviceRemoved.
    void registerDeviceNotify();
    // Lists the matching devices in g_foundDevicePaths. None: the result is
    // false, and unless a device is open the "USB" group is cleared to "Name" =
    // the application name and g_deviceOpen is cleared. Never touches a device
    // that is open, nor its record.
    bool findDevices();
    // True unless the instance record names this path (an unreadable record
    // counts as free). Reads the settings only.
    static bool isPathFree(const QString &path);
    // isPathFree, and when the record could not be read, writes this path as
    // the record, so that another instance sees the device taken.
    static bool claimIfFree(const QString &path);
    // Keeps g_devicePath while free, else takes the first free matching device.
    bool selectDevice();
    // Opens g_devicePath exclusively and records it.
    bool openDevice();
    // selectDevice and openDevice, else the first free matching device that opens.
    bool connect();
    // A device that has just arrived: opened when it matches and is free.
    bool openByPath(const QString &path);
    void close();
    // After the firmware restart: opens the processor the user chose
    // (g_upgradeDeviceIndex into g_upgradeDevicePaths) again, found by its USB
    // port when it came back under another node; never another processor.
    bool reopen();

    // The instance record: "Path" of the "USB" settings group.
    static void storePathRecord();
    static void removePathRecord();
    static void clearPathRecord();

private:
    bool selectDevice(bool *enumerated);

    // The device last opened and its USB port: the node of a removed device
    // has no port any more, and reopen() needs it after the restart.
    QString m_openedPath;
    QString m_openedPort;
};
