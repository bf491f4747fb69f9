#include "HidEmulation.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTimer>

// GLib names a member `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <umockdev.h>
#pragma pop_macro("signals")

#include <linux/hidraw.h>
#include <linux/input.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kHidrawMajor = 241;
constexpr int kReportBytes = kReportSize - 1; // what the device sends and takes

// Vendor page 0xFF00: per collection one 64-byte input and one 64-byte output
// report, no report ids.
QByteArray reportDescriptor(int collections)
{
    QByteArray d;
    for (int c = 0; c < collections; ++c) {
        const char usage = char(1 + c);
        d += QByteArray::fromHex("0600FF09");
        d += usage;
        d += QByteArray::fromHex("A101");
        d += QByteArray::fromHex("0901150026FF0075089540" "8102");
        d += QByteArray::fromHex("09019540" "9102");
        d += QByteArray::fromHex("C0");
    }
    return d;
}

// The preload intercepts the C library's calls on the node; the bridge's own
// side of the pseudo-terminal goes to the kernel directly.
long rawIoctl(int fd, unsigned long request, void *arg)
{
    return syscall(SYS_ioctl, fd, request, arg);
}

} // namespace

struct HidEmulation::Node {
    SimulatedProcessor *sim = nullptr;
    HidEmulation::Device device;
    QString path;   // /dev/hidrawN, also the processor device's path
    int number = 0; // N
    QByteArray usbSys, interfaceSys, hidSys, hidrawSys; // sysfs paths, "" when absent
    QByteArray descriptor;
    UMockdevIoctlBase *handler = nullptr;
    int master = -1; // the device's end of the pseudo-terminal
    int slave = -1;  // the bridge's own look at the reading end

    std::mutex mutex;
    std::shared_ptr<HidDevice> handle; // the processor, while some client has the node open
    int clients = 0;
    std::atomic<bool> gone{false};
    std::atomic<bool> stop{false};
    std::atomic<int> failWrite{0};
    std::thread feeder;
    HidEmulation *owner = nullptr;

    std::shared_ptr<HidDevice> current()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return handle;
    }

    // Replies of the processor go to the node one report at a time, each once
    // the previous one was read, as hidraw hands out one report per read.
    void feed()
    {
        uint8_t report[kReportSize];
        while (!stop) {
            std::shared_ptr<HidDevice> h = current();
            if (!h || gone) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (h->read(report, 20) != HidDevice::ReadResult::Ok)
                continue;
            for (;;) {
                int queued = 0;
                if (stop || gone || rawIoctl(slave, FIONREAD, &queued) != 0 || queued == 0)
                    break;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            if (stop || gone)
                continue;
            // A device without numbered reports sends its 64 bytes, no id.
            syscall(SYS_write, master, report + 1, size_t(kReportBytes));
        }
    }

    void connected()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (clients++ == 0 && !gone) {
            // A fresh open has no reports waiting from before.
            rawIoctl(slave, TCFLSH, reinterpret_cast<void *>(TCIFLUSH));
            handle = std::shared_ptr<HidDevice>(sim->open(path).release());
        }
    }

    void vanished()
    {
        std::shared_ptr<HidDevice> old;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (clients > 0 && --clients == 0)
                old.swap(handle);
        }
        if (old)
            old->close();
    }

    void write(UMockdevIoctlClient *client)
    {
        UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
        const int len = arg->data_len;
        if (gone) {
            umockdev_ioctl_client_complete(client, -1, ENODEV);
            return;
        }
        if (const int error = failWrite.exchange(0)) {
            umockdev_ioctl_client_complete(client, -1, error);
            QMetaObject::invokeMethod(owner, [o = owner, p = path] { o->unplug(o->deviceOf(p)); }, Qt::QueuedConnection);
            return;
        }
        // hidraw refuses a write shorter than an id byte and one data byte.
        if (len < 2) {
            umockdev_ioctl_client_complete(client, -1, EINVAL);
            return;
        }
        std::shared_ptr<HidDevice> h = current();
        if (!h) {
            umockdev_ioctl_client_complete(client, -1, EIO);
            return;
        }
        // The first byte is taken as the report id: 0 is not sent to a device
        // without numbered reports, any other goes out as data. What goes out
        // reaches the device in packets of one report each, the last one
        // short (read here as zero-filled).
        const uint8_t *data = arg->data;
        int n = len;
        if (data[0] == 0) {
            ++data;
            --n;
        }
        for (int at = 0; at < n; at += kReportBytes) {
            uint8_t report[kReportSize] = {};
            std::memcpy(report + 1, data + at, size_t(std::min(n - at, kReportBytes)));
            if (!h->write(report)) {
                umockdev_ioctl_client_complete(client, -1, EIO);
                return;
            }
        }
        umockdev_ioctl_client_complete(client, len, 0);
    }

    template <typename T>
    static bool answer(UMockdevIoctlClient *client, const T &value, gsize size = sizeof(T))
    {
        UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
        UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, size, nullptr);
        if (!data)
            return false;
        std::memcpy(data->data, &value, std::min(size, sizeof(T)));
        g_object_unref(data);
        return true;
    }

    void ioctl(UMockdevIoctlClient *client)
    {
        const unsigned long request = umockdev_ioctl_client_get_request(client);
        if (gone) {
            umockdev_ioctl_client_complete(client, -1, ENODEV);
            return;
        }
        bool ok = false;
        if (request == HIDIOCGRDESCSIZE) {
            ok = answer(client, int(descriptor.size()));
        } else if (request == HIDIOCGRDESC) {
            hidraw_report_descriptor d{};
            d.size = uint32_t(descriptor.size());
            std::memcpy(d.value, descriptor.constData(), size_t(descriptor.size()));
            ok = answer(client, d);
        } else if (request == HIDIOCGRAWINFO) {
            hidraw_devinfo info{};
            info.bustype = device.bluetooth ? BUS_BLUETOOTH : BUS_USB;
            info.vendor = int16_t(device.vendor);
            info.product = int16_t(device.product);
            ok = answer(client, info);
        } else {
            // Terminal requests and whatever else hidraw does not know.
            umockdev_ioctl_client_complete(client, -1, ENOTTY);
            return;
        }
        umockdev_ioctl_client_complete(client, ok ? 0 : -1, ok ? 0 : EFAULT);
    }

    static gboolean onIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer self)
    {
        static_cast<Node *>(self)->ioctl(client);
        return TRUE;
    }
    static gboolean onWrite(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer self)
    {
        static_cast<Node *>(self)->write(client);
        return TRUE;
    }
    static void onConnected(UMockdevIoctlBase *, UMockdevIoctlClient *, gpointer self)
    {
        static_cast<Node *>(self)->connected();
    }
    static void onVanished(UMockdevIoctlBase *, UMockdevIoctlClient *, gpointer self)
    {
        static_cast<Node *>(self)->vanished();
    }

    // Waiting and later reads see the hang-up of a removed hidraw node.
    void hangUp()
    {
        gone = true;
        const int null = int(syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDWR | O_CLOEXEC));
        if (master >= 0 && null >= 0)
            dup2(null, master); // the testbed still owns the descriptor number
        if (null >= 0)
            ::close(null);
        std::shared_ptr<HidDevice> old;
        {
            std::lock_guard<std::mutex> lock(mutex);
            old.swap(handle);
        }
        if (old)
            old->close();
    }

    ~Node()
    {
        stop = true;
        if (feeder.joinable())
            feeder.join();
        if (slave >= 0)
            ::close(slave);
        if (handler)
            g_object_unref(handler);
    }
};

HidEmulation::Unprivileged::Unprivileged()
{
    if (geteuid() == 0)
        m_previous = setfsuid(65534); // "nobody": the capabilities to override file modes go with it
}

HidEmulation::Unprivileged::~Unprivileged()
{
    if (m_previous >= 0)
        setfsuid(uid_t(m_previous));
}

HidEmulation::HidEmulation(QObject *parent)
    : QObject(parent), m_sim(std::make_unique<SimulatedProcessor>(QList<SimulatedProcessor::DeviceInfo>{}))
{
    const QByteArray preload = qgetenv("LD_PRELOAD");
    if (!preload.contains("libumockdev-preload")) {
        m_error = QStringLiteral("the umockdev preload library is not loaded (LD_PRELOAD=\"%1\"): run the test "
                                 "through umockdev-wrapper, from the package umockdev")
                      .arg(QString::fromLocal8Bit(preload));
        return;
    }
    m_testbed = umockdev_testbed_new();
    if (!m_testbed) {
        m_error = QStringLiteral("umockdev could not make a testbed");
        return;
    }
    // The testbed folder is the process's own: let the unprivileged checks reach it.
    gchar *root = umockdev_testbed_get_root_dir(m_testbed);
    chmod(root, 0755);
    g_free(root);

    connect(m_sim.get(), &HidAccess::deviceRemoved, this, &HidEmulation::onRemoved);
    connect(m_sim.get(), &HidAccess::deviceArrived, this, &HidEmulation::onArrived);
    m_sim->startMonitor();
    // The processor has no clock of its own: looking at it brings back a device
    // whose restart is over.
    m_tick = new QTimer(this);
    m_tick->setInterval(10);
    connect(m_tick, &QTimer::timeout, this, [this] { m_sim->matchingDevices(); });
    m_tick->start();
}

HidEmulation::~HidEmulation()
{
    if (m_tick)
        m_tick->stop();
    for (auto &n : m_nodes)
        n.second->hangUp();
    // The testbed's thread calls the nodes' handlers: it ends first.
    if (m_testbed)
        g_object_unref(m_testbed);
    m_nodes.clear();
    m_heldRemovals.clear();
    m_retired.clear();
    m_sim.reset();
}

int HidEmulation::freeNodeNumber() const
{
    for (int n = 0;; ++n) {
        bool used = false;
        for (const auto &node : m_nodes)
            used = used || node.second->number == n;
        for (const auto &node : m_heldRemovals)
            used = used || node->number == n;
        if (!used)
            return n;
    }
}

int HidEmulation::deviceOf(const QString &path) const
{
    for (int i = 0; i < m_sim->deviceCount(); ++i)
        if (m_sim->path(i) == path)
            return i;
    return -1;
}

int HidEmulation::plug(const Device &device)
{
    if (!m_testbed)
        return -1;
    const int number = freeNodeNumber();
    SimulatedProcessor::DeviceInfo info;
    info.path = QStringLiteral("/dev/hidraw%1").arg(number);
    info.port = QStringLiteral("1-%1").arg(m_nextPort++);
    // The processor matches on its own; the node's ids are what the layer sees.
    const int dev = m_sim->addDevice(info, false);
    m_devices[dev] = device;
    m_ports[dev] = info.port;
    m_sim->plug(dev); // its arrival makes the node
    return m_nodes.count(dev) ? dev : -1;
}

void HidEmulation::onArrived(const QString &path)
{
    const int dev = deviceOf(path);
    if (dev < 0 || m_nodes.count(dev))
        return;
    addNode(dev, path);
}

bool HidEmulation::addNode(int dev, const QString &path)
{
    auto node = std::make_shared<Node>();
    node->sim = m_sim.get();
    node->owner = this;
    node->device = m_devices[dev];
    node->path = path;
    node->number = path.mid(int(qstrlen("/dev/hidraw"))).toInt();
    node->descriptor = reportDescriptor(node->device.collections);

    const Device &d = node->device;
    const QByteArray port = m_ports[dev].toLatin1();
    const QByteArray ids = QByteArray::number(d.vendor, 16).rightJustified(4, '0').toUpper() + ':'
        + QByteArray::number(d.product, 16).rightJustified(4, '0').toUpper();
    const QByteArray bus = d.bluetooth ? "0005" : "0003";
    const QByteArray hidName = bus + ':' + ids + '.' + QByteArray::number(m_nextHidInstance++, 16).rightJustified(4, '0').toUpper();
    QByteArray text;
    QByteArray parent;
    if (d.bluetooth) {
        parent = "/devices/virtual/bluetooth/hci0/hci0:" + port;
        text += "P: " + parent + "\nE: SUBSYSTEM=bluetooth\n\n";
        node->usbSys = "/sys" + parent;
    } else {
        node->usbSys = "/sys/devices/pci0000:00/0000:00:14.0/usb1/" + port;
        text += "P: /devices/pci0000:00/0000:00:14.0/usb1/" + port + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
            "E: PRODUCT=" + QByteArray::number(d.vendor, 16) + '/' + QByteArray::number(d.product, 16) + '/'
            + QByteArray::number(d.release, 16) + "\n"
            "A: idVendor=" + QByteArray::number(d.vendor, 16).rightJustified(4, '0') + "\n"
            "A: idProduct=" + QByteArray::number(d.product, 16).rightJustified(4, '0') + "\n"
            "A: bcdDevice=" + QByteArray::number(d.release, 16).rightJustified(4, '0') + "\n"
            "A: manufacturer=Kel\nA: product=Sontrix DSP\nA: serial=" + port + "\n\n";
        parent = "/devices/pci0000:00/0000:00:14.0/usb1/" + port + '/' + port + ":1.0";
        text += "P: " + parent + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: INTERFACE=3/0/0\n"
            "A: bInterfaceNumber=00\nA: bInterfaceClass=03\n\n";
        node->interfaceSys = "/sys" + parent;
    }
    const QByteArray hid = parent + '/' + hidName;
    text += "P: " + hid + "\nE: SUBSYSTEM=hid\n"
        "E: HID_ID=" + bus + ":0000" + ids.left(4) + ":0000" + ids.mid(5) + "\n"
        "E: HID_NAME=Kel Sontrix DSP\n"
        "E: HID_PHYS=usb-0000:00:14.0-" + port + "/input0\nE: HID_UNIQ=" + port + "\n"
        "H: report_descriptor=" + node->descriptor.toHex() + "\n\n";
    node->hidSys = "/sys" + hid;
    const QByteArray num = QByteArray::number(node->number);
    const QByteArray raw = hid + "/hidraw/hidraw" + num;
    text += "P: " + raw + "\nN: hidraw" + num + "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/hidraw" + num + "\n"
        "E: MAJOR=" + QByteArray::number(kHidrawMajor) + "\nE: MINOR=" + num + "\n"
        "A: dev=" + QByteArray::number(kHidrawMajor) + ':' + num + "\n"
        "L: device=../../../" + hidName + "\n";
    node->hidrawSys = "/sys" + raw;

    GError *error = nullptr;
    if (!umockdev_testbed_add_from_string(m_testbed, text.constData(), &error)) {
        m_error = QStringLiteral("umockdev did not take the device: %1").arg(QString::fromUtf8(error->message));
        g_error_free(error);
        return false;
    }
    const QByteArray devnode = QFile::encodeName(path);
    node->master = umockdev_testbed_get_dev_fd(m_testbed, devnode.constData());
    char slaveName[128] = {};
    if (node->master < 0 || ptsname_r(node->master, slaveName, sizeof slaveName) != 0) {
        m_error = QStringLiteral("umockdev made no pseudo-terminal for %1").arg(path);
        return false;
    }
    node->slave = int(syscall(SYS_openat, AT_FDCWD, slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios mode{};
    if (node->slave < 0 || rawIoctl(node->slave, TCGETS, &mode) != 0) {
        m_error = QStringLiteral("cannot open the pseudo-terminal %1: %2").arg(QString::fromLatin1(slaveName), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    cfmakeraw(&mode);
    rawIoctl(node->slave, TCSETS, &mode);

    node->handler = umockdev_ioctl_base_new();
    g_signal_connect(node->handler, "handle-ioctl", G_CALLBACK(&Node::onIoctl), node.get());
    g_signal_connect(node->handler, "handle-write", G_CALLBACK(&Node::onWrite), node.get());
    g_signal_connect(node->handler, "client-connected", G_CALLBACK(&Node::onConnected), node.get());
    g_signal_connect(node->handler, "client-vanished", G_CALLBACK(&Node::onVanished), node.get());
    if (!umockdev_testbed_attach_ioctl(m_testbed, devnode.constData(), node->handler, &error)) {
        m_error = QStringLiteral("umockdev cannot serve %1: %2").arg(path, QString::fromUtf8(error->message));
        g_error_free(error);
        return false;
    }
    node->feeder = std::thread([n = node.get()] { n->feed(); });
    m_nodes[dev] = node;
    // umockdev announces every device it takes with an "add" event.
    return true;
}

void HidEmulation::onRemoved(const QString &path)
{
    const int dev = deviceOf(path);
    if (dev >= 0)
        removeNode(dev);
}

void HidEmulation::removeNode(int dev)
{
    auto it = m_nodes.find(dev);
    if (it == m_nodes.end())
        return;
    std::shared_ptr<Node> node = it->second;
    m_nodes.erase(it);
    node->hangUp();
    // The handler's thread may still be in a call on the node: it stays until the end.
    m_retired.push_back(node);
    if (m_holdRemovals)
        m_heldRemovals.push_back(node);
    else
        announceRemoval(*node);
}

void HidEmulation::announceRemoval(Node &node)
{
    // The event names the device, so its sysfs entries go after it.
    umockdev_testbed_uevent(m_testbed, node.hidrawSys.constData(), "remove");
    for (const QByteArray &sys : {node.hidrawSys, node.hidSys, node.interfaceSys, node.usbSys})
        if (!sys.isEmpty())
            umockdev_testbed_remove_device(m_testbed, sys.constData());
    const QByteArray devnode = QFile::encodeName(node.path);
    umockdev_testbed_detach_ioctl(m_testbed, devnode.constData(), nullptr);
}

void HidEmulation::holdRemovals(bool hold)
{
    m_holdRemovals = hold;
    if (hold)
        return;
    std::vector<std::shared_ptr<Node>> held;
    held.swap(m_heldRemovals);
    for (const auto &node : held)
        announceRemoval(*node);
}

void HidEmulation::unplug(int dev)
{
    if (dev < 0 || dev >= m_sim->deviceCount())
        return;
    m_sim->unplug(dev); // its removal takes the node
}

QString HidEmulation::node(int dev) const
{
    auto it = m_nodes.find(dev);
    return it == m_nodes.end() ? QString() : it->second->path;
}

QString HidEmulation::port(int dev) const
{
    auto it = m_ports.find(dev);
    return it == m_ports.end() ? QString() : it->second;
}

void HidEmulation::failNextWrite(int dev, int error)
{
    auto it = m_nodes.find(dev);
    if (it != m_nodes.end())
        it->second->failWrite = error;
}

void HidEmulation::denyAccess(int dev)
{
    auto it = m_nodes.find(dev);
    if (it == m_nodes.end())
        return;
    char slaveName[128] = {};
    if (ptsname_r(it->second->master, slaveName, sizeof slaveName) == 0)
        chmod(slaveName, 0);
    // umockdev's own socket for the node stays open to everyone: only the node refuses.
    gchar *root = umockdev_testbed_get_root_dir(m_testbed);
    QDirIterator sockets(QFile::decodeName(root) + QStringLiteral("/ioctl"), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    chmod((QFile::encodeName(QFile::decodeName(root) + QStringLiteral("/ioctl"))).constData(), 0777);
    while (sockets.hasNext())
        chmod(QFile::encodeName(sockets.next()).constData(), 0777);
    g_free(root);
}
