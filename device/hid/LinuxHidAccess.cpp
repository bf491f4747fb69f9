/*
 * Finds processors of one vendor, product and release through hidapi, opens them only while they
 * are still listed, gives the USB port of a hidraw node through HidrawNode, and turns udev hidraw
 * add and remove events into deviceArrived and deviceRemoved. hid_init in the constructor pairs
 * with hid_exit in the destructor. startMonitor creates the udev context and monitor on first use;
 * the socket notifier then calls readMonitor in this object's thread whenever the monitor's
 * descriptor is readable.
 */
#include "LinuxHidAccess.h"

#include "HidrawNode.h"
#include "LinuxHidDevice.h"

#include "LogCategories.h"

#include <QDebug>
#include <QFile>
#include <QSocketNotifier>

#include <hidapi.h>
#include <libudev.h>

LinuxHidAccess::LinuxHidAccess(QObject *parent)
    : HidAccess(parent)
{
    if (hid_init() != 0)
        qCWarning(lcHid) << "hidapi could not start";
}

LinuxHidAccess::~LinuxHidAccess()
{
    // The notifier goes before the monitor whose descriptor it watches.
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
    hid_exit();
}

QStringList LinuxHidAccess::matchingDevices()
{
    QStringList paths;
    hid_device_info *list = hid_enumerate(kVendorId, kProductId);
    for (const hid_device_info *d = list; d; d = d->next) {
        // hid_enumerate already filters on vendor and product; the release number and a non-null
        // path are checked here.
        if (d->vendor_id != kVendorId || d->product_id != kProductId || d->release_number != kReleaseNumber || !d->path)
            continue;
        // hidapi lists one entry per top-level collection, several for one node.
        const QString path = QFile::decodeName(d->path);
        if (!paths.contains(path))
            paths.append(path);
    }
    hid_free_enumeration(list);
    return paths;
}

bool LinuxHidAccess::isMatching(const QString &path)
{
    // Enumerates afresh on each call, so a node that has gone since an earlier listing no longer
    // matches.
    return !path.isEmpty() && matchingDevices().contains(path);
}

QString LinuxHidAccess::portOf(const QString &path)
{
    return HidrawNode::usbPort(path);
}

std::unique_ptr<HidDevice> LinuxHidAccess::open(const QString &path)
{
    if (!isMatching(path))
        return nullptr;
    return LinuxHidDevice::open(path);
}

void LinuxHidAccess::startMonitor()
{
    // m_notifier is set only after a full success, so a call after a failed one tries again,
    // reusing a context already made.
    if (m_notifier)
        return;
    if (!m_udev)
        m_udev = udev_new();
    if (!m_udev)
        return;
    // "udev" events come after the rules ran, so the node's access rights are set.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        qCWarning(lcHid) << "udev monitor unavailable: no device notices";
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        return;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, &LinuxHidAccess::readMonitor);
}

void LinuxHidAccess::readMonitor()
{
    // The monitor socket is non-blocking: drain every queued event.
    while (udev_device *dev = udev_monitor_receive_device(m_monitor)) {
        const char *action = udev_device_get_action(dev);
        const char *node = udev_device_get_devnode(dev);
        if (action && node) {
            const QString path = QFile::decodeName(node);
            // Actions other than add and remove, such as change, are ignored.
            if (qstrcmp(action, "add") == 0)
                emit deviceArrived(path);
            else if (qstrcmp(action, "remove") == 0)
                emit deviceRemoved(path);
        }
        udev_device_unref(dev);
    }
}
