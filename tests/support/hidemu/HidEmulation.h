#pragma once
// The simulated processor as an emulated hidraw device, for tests of the real
// Linux layer (hidapi, hidraw, libudev) with nothing substituted above them.
// umockdev, preloaded into the test process (umockdev-wrapper), emulates sysfs,
// the udev database and monitor events and the /dev node: each device gets the
// sysfs chain a USB HID processor has on a Debian machine (usb_device,
// usb_interface, hid with its report descriptor, hidraw with its device number
// and its `device` link), the hidraw ioctls, and a node through which reports
// flow as the kernel passes them for a device without numbered reports: the
// first byte of a write is taken as the report id, not sent when it is 0 and
// sent as data otherwise; a read carries no id. Behind every
// node sits one device of processor(): its fault knobs work through the node
// and its frame log shows what crossed it.
//
// Make it in the GUI thread after initDeviceData(); the processor is not
// installed behind the HID seam (the test installs LinuxHidAccess there).
// Removal and arrival follow the processor: when one of its devices leaves
// the bus (unplug, the unplug knob, a firmware restart) the node goes with a
// udev "remove" event and a hang-up of waiting reads; when it comes back, a new
// node appears on the same USB port with an "add" event.

#include "SimulatedProcessor.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct _UMockdevTestbed;

class HidEmulation : public QObject
{
    Q_OBJECT
public:
    struct Device {
        uint16_t vendor = 0x0483;
        uint16_t product = 0x5750;
        uint16_t release = 0x0200; // bcdDevice of the USB device
        bool bluetooth = false;    // a hid device on the Bluetooth bus, no USB parent
        int collections = 1;       // top-level collections in the report descriptor
    };

    explicit HidEmulation(QObject *parent = nullptr);
    ~HidEmulation() override;

    // Empty when the emulation runs; otherwise why it could not start.
    QString error() const { return m_error; }
    SimulatedProcessor &processor() { return *m_sim; }

    // Plugs a device in: its node is /dev/hidraw<n> with the lowest free n,
    // its USB port a new one. Returns the processor's device number (-1 on
    // failure, with error() set).
    int plug(const Device &device);
    int plug() { return plug(Device()); }
    // The device leaves the bus (as the processor's unplug()).
    void unplug(int dev);
    QString node(int dev) const;
    QString port(int dev) const;
    // The next write to the node fails with this errno and the device leaves.
    void failNextWrite(int dev, int error);
    // The node's permissions deny every open (see Unprivileged for root).
    void denyAccess(int dev);
    // While held, a device that leaves hangs its node up at once, as the
    // kernel does, and udev's "remove" for it waits, as while udev is still
    // running its rules. Releasing announces every removal held.
    void holdRemovals(bool hold);

    // While it lives, file access of the calling thread is checked as for an
    // unprivileged user even when the test runs as root.
    class Unprivileged
    {
    public:
        Unprivileged();
        ~Unprivileged();

    private:
        int m_previous = -1;
    };

    struct Node;

private:
    void onRemoved(const QString &path);
    void onArrived(const QString &path);
    bool addNode(int dev, const QString &node);
    void removeNode(int dev);
    void announceRemoval(Node &node);
    int freeNodeNumber() const;
    int deviceOf(const QString &path) const;

    _UMockdevTestbed *m_testbed = nullptr;
    std::unique_ptr<SimulatedProcessor> m_sim;
    QString m_error;
    std::map<int, Device> m_devices;    // by processor device number
    std::map<int, QString> m_ports;     // USB port of each device
    std::map<int, std::shared_ptr<Node>> m_nodes; // present nodes
    std::vector<std::shared_ptr<Node>> m_retired; // removed nodes, kept for umockdev's thread
    bool m_holdRemovals = false;
    std::vector<std::shared_ptr<Node>> m_heldRemovals; // hung up, "remove" not yet announced
    int m_nextPort = 1;
    int m_nextHidInstance = 1;
    class QTimer *m_tick = nullptr;
};
