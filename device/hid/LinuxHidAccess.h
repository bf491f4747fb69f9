#pragma once
// The HID access layer on Linux: hidapi on hidraw for enumeration and I/O,
// libudev for the USB port of a node and for arrival and removal notices.

#include "HidAccess.h"

#include <cstdint>

class QSocketNotifier;
struct udev;
struct udev_monitor;

class LinuxHidAccess : public HidAccess
{
    Q_OBJECT
public:
    static constexpr uint16_t kVendorId = 0x0483;
    static constexpr uint16_t kProductId = 0x5750;
    static constexpr uint16_t kReleaseNumber = 0x0200;

    explicit LinuxHidAccess(QObject *parent = nullptr);
    ~LinuxHidAccess() override;

    QStringList matchingDevices() override;
    bool isMatching(const QString &path) override;
    // The USB port of a hidraw node (HidrawNode::usbPort).
    QString portOf(const QString &path) override;
    // Only a present matching device is opened.
    std::unique_ptr<HidDevice> open(const QString &path) override;
    // Watches the hidraw subsystem from the thread this object lives in; does
    // nothing more on a second call, and leaves notices off when udev is not
    // reachable (a container without netlink).
    void startMonitor() override;

private:
    void readMonitor();

    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
};
