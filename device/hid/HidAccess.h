#pragma once
// The HID access layer: the one seam between the device link and the platform.
// The Linux implementation sits on hidapi/hidraw and libudev; tests install a
// simulated processor behind the same interface.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

constexpr int kReportSize = 65; // report id byte first, then 64 data bytes

// One open device. Reads and close never overlap: an implementation serialises
// them, so close() may be called while another thread is inside read().
class HidDevice
{
public:
    enum class ReadResult { Ok, Timeout, Error };

    virtual ~HidDevice() = default;
    // Writes one 65-byte report (byte 0 is the report id); false on failure or
    // when the write did not complete within the write bound.
    virtual bool write(const uint8_t *report) = 0;
    // Reads one report into 65 bytes (byte 0 set to the report id 0), waiting at
    // most timeoutMs real milliseconds.
    virtual ReadResult read(uint8_t *report, int timeoutMs) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

class HidAccess : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Paths of the present devices whose vendor, product and release all match,
    // in enumeration order.
    virtual QStringList matchingDevices() = 0;
    // Whether the device at path is present and matches.
    virtual bool isMatching(const QString &path) = 0;
    // A text naming the USB port the device sits on (empty when unknown), so a
    // processor that comes back under another node after a restart can be found.
    virtual QString portOf(const QString &path) = 0;
    // Opens the path exclusively; nullptr when it is missing, busy or not allowed.
    virtual std::unique_ptr<HidDevice> open(const QString &path) = 0;
    // Starts watching for arrival and removal; the notices carry the device path.
    virtual void startMonitor() = 0;

signals:
    void deviceArrived(const QString &path);
    void deviceRemoved(const QString &path);
};

// The layer in use. The program installs the Linux one at start-up; tests
// install a simulated processor. The caller keeps ownership.
HidAccess *hidAccess();
void setHidAccess(HidAccess *access);

// The device the transport has open: its read and write handle in one, or null.
// HID_UsbTool sets it on open and clears it on close. A transfer object takes a
// copy when its link starts and keeps it for that link only: the copy keeps the
// object alive, so a close in the GUI thread meanwhile only makes its I/O fail,
// and a stopped link never reaches a device opened after it.
std::shared_ptr<HidDevice> usbDevice();
void setUsbDevice(std::shared_ptr<HidDevice> device);

// The transport's report buffers, zeroed on open by path, close and reopen.
// Used by the transfer thread only while a device is open.
extern uint8_t g_inputReport[kReportSize];
extern uint8_t g_outputReport[kReportSize];
