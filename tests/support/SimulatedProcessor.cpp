/*
 * Keeps every simulated device and the shared flags in one Bus, held through a shared pointer by
 * the simulator and by each Handle it opened, so a handle can outlive the simulator. The calls
 * that touch devices, and every handle operation, take the bus mutex. A handle writes reports into
 * its device and waits on the condition variable for the device's queued replies. Plugging,
 * unplugging and restarts record arrival or removal notices under the lock, which flush emits once
 * the lock is released, in the owner's thread or queued to it. A restart ends only when a query
 * runs look(), which calls tick.
 */
#include "SimulatedProcessor.h"

#include "Timing.h"

#include <QThread>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

// Shared by the simulator and every handle it gave out, so a handle outliving
// the simulator fails instead of touching freed state.
struct SimulatedProcessor::Bus {
    // Guards every field of Bus and of each SimulatedDevice, including the device knobs turned
    // from the GUI thread.
    std::mutex mutex;
    // Notified when a report is written, a device leaves or a handle closes; a blocked read()
    // waits on it and then checks again.
    std::condition_variable changed;
    // The index is the device number. Devices are held through unique_ptr, so the raw pointer a
    // Handle keeps stays valid when push_back in addDevice grows the vector.
    std::vector<std::unique_ptr<SimulatedDevice>> devices;
    // Copied from the model data at construction. Each device, including those from a later
    // addDevice, starts from it.
    SimulatedDevice::State factory;
    // Notices are recorded only while this is true, so plugging before startMonitor() emits
    // nothing.
    bool monitoring = false;
    // Cleared by the simulator's destructor, so flush then drops notices instead of emitting to a
    // destroyed object.
    SimulatedProcessor *owner = nullptr;
    QThread *ownerThread = nullptr;
    // Starts at 1 because a holder of 0 means the device is free.
    quint64 nextSerial = 1;
    // Notices made under the lock, emitted once it is released.
    std::vector<std::pair<bool, QString>> notices;

    // Does nothing on a second call. Clearing holder makes the open handle's live() false, and the
    // notify wakes a blocked read(), which then returns Error.
    void leave(SimulatedDevice &d)
    {
        if (!d.plugged)
            return;
        d.plugged = false;
        d.holder = 0;
        d.resetLink();
        changed.notify_all();
        if (monitoring)
            notices.emplace_back(false, d.info.path);
    }

    void arrive(SimulatedDevice &d)
    {
        // Cleared even when the device is already plugged, so a device plugged by hand during its
        // restart is not brought back a second time by tick.
        d.restarting = false;
        if (d.plugged)
            return;
        d.plugged = true;
        if (monitoring)
            notices.emplace_back(true, d.info.path);
    }

    // The processor restarts: it leaves the bus now and is back after its restart time.
    void restart(SimulatedDevice &d, SimulatedDevice::Clock::time_point now)
    {
        // Both flags are cleared so neither write() nor read() starts the same restart again.
        d.restartNow = false;
        d.restartOnceRead = false;
        leave(d);
        ++d.firmware.restarts;
        d.restarting = true;
        // The nominal restart time is scaled by Timing; with the default of 1000 the device is due
        // back at now plus the scaled 1000 ms.
        d.backAt = now + Timing::scaled(d.restartTimeMs);
    }

    // Brings back the devices whose restart is over. The bus has no clock of its
    // own: this runs whenever the bus is looked at, and the arrival notices it
    // makes are always delivered later, as a real watcher's are.
    bool tick()
    {
        const auto now = SimulatedDevice::Clock::now();
        bool any = false;
        for (auto &d : devices) {
            if (!d->restarting || now < d->backAt)
                continue;
            // The new path is set before arrive(), so the arrival notice carries it.
            if (!d->restartPath.isEmpty())
                d->info.path = d->restartPath;
            arrive(*d);
            any = true;
        }
        return any;
    }

    // Emits the pending notices: directly in the owner's thread (after the lock
    // is released), queued to it from any other thread or when asked to.
    void flush(std::unique_lock<std::mutex> &lock, bool queued = false)
    {
        // With no owner, pending notices are dropped rather than kept for later.
        if (notices.empty() || !owner) {
            notices.clear();
            return;
        }
        auto pending = std::move(notices);
        // A moved-from vector is in an unspecified state, so it is cleared before notices are
        // recorded again.
        notices.clear();
        SimulatedProcessor *o = owner;
        // Captures the owner pointer and a copy of the notices, so the calls can run after the
        // lock is gone.
        const auto emitAll = [o, pending] {
            for (const auto &n : pending) {
                if (n.first)
                    emit o->deviceArrived(n.second);
                else
                    emit o->deviceRemoved(n.second);
            }
        };
        // The lock is released before emitting, so a directly connected slot can call back into
        // the simulator without deadlocking on the non-recursive mutex.
        if (!queued && QThread::currentThread() == ownerThread) {
            lock.unlock();
            emitAll();
        } else {
            // Posted under the lock, so the owner cannot be destroyed meanwhile;
            // Qt drops the call if it is destroyed before it runs.
            QMetaObject::invokeMethod(o, emitAll, Qt::QueuedConnection);
        }
    }

    // At the start of every look at the bus.
    void look(std::unique_lock<std::mutex> &lock)
    {
        // Queued, because the query that called look() keeps using the bus under the lock
        // afterwards and must not have it released.
        if (tick())
            flush(lock, true);
    }

    // Only plugged devices count. If two plugged devices share a path, the first one added is
    // found.
    SimulatedDevice *find(const QString &path)
    {
        for (auto &d : devices)
            if (d->plugged && d->info.path == path)
                return d.get();
        return nullptr;
    }
};

class SimulatedProcessor::Handle : public HidDevice
{
public:
    Handle(std::shared_ptr<Bus> bus, SimulatedDevice *device, quint64 serial)
        : m_bus(std::move(bus)), m_device(device), m_serial(serial)
    {
    }
    ~Handle() override { close(); }

    // A first byte other than 0, or a handle that lost its device, is refused without touching the
    // device.
    bool write(const uint8_t *report) override
    {
        std::unique_lock<std::mutex> lock(m_bus->mutex);
        if (!live() || report[0] != 0)
            return false;
        const auto now = SimulatedDevice::Clock::now();
        // takeReport returning true is the unplug knob. Otherwise, a device that set restartNow
        // while taking the report restarts at once, before anything is read.
        if (m_device->takeReport(report, now))
            m_bus->leave(*m_device);
        else if (m_device->restartNow)
            m_bus->restart(*m_device, now);
        // Wakes readers so they look for replies the report produced.
        m_bus->changed.notify_all();
        m_bus->flush(lock);
        return true;
    }

    ReadResult read(uint8_t *report, int timeoutMs) override
    {
        using Clock = SimulatedDevice::Clock;
        // A negative timeout counts as 0: one check of the outbox, then Timeout.
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
        std::unique_lock<std::mutex> lock(m_bus->mutex);
        // Counted before any check, so reads that fail or time out are included.
        ++m_device->reads;
        for (;;) {
            if (!live())
                return ReadResult::Error;
            const auto now = Clock::now();
            auto wakeAt = deadline;
            if (!m_device->outbox.empty()) {
                const auto &front = m_device->outbox.front();
                // Replies are taken in order. A front reply not yet due holds back the ones after
                // it.
                if (front.first <= now) {
                    std::memcpy(report, front.second.data(), kReportSize);
                    m_device->outbox.pop_front();
                    // Once the last waiting reply is read, a device flagged to restart after
                    // reading leaves the bus.
                    if (m_device->restartOnceRead && m_device->outbox.empty()) {
                        m_bus->restart(*m_device, now);
                        m_bus->flush(lock);
                    }
                    return ReadResult::Ok;
                }
                // Waking at the front reply's ready time lets a delayed reply be picked up with no
                // further notify.
                wakeAt = std::min(deadline, front.first);
            }
            if (now >= deadline)
                return ReadResult::Timeout;
            // After any wakeup, spurious or not, the loop checks liveness, the outbox and the
            // deadline again.
            m_bus->changed.wait_until(lock, wakeAt);
        }
    }

    void close() override
    {
        std::lock_guard<std::mutex> lock(m_bus->mutex);
        if (m_closed)
            return;
        m_closed = true;
        // Only the handle that still holds the device frees it. A stale handle closed after the
        // device was reopened leaves the new holder alone.
        if (m_device->holder == m_serial) {
            m_device->holder = 0;
            m_device->resetLink();
        }
        m_bus->changed.notify_all();
    }

    bool isOpen() const override
    {
        std::lock_guard<std::mutex> lock(m_bus->mutex);
        // Reports only whether close() ran. A handle whose device left still reports open, but its
        // reads return Error.
        return !m_closed;
    }

private:
    // Under the lock: this handle still holds a device that is on the bus.
    bool live() const { return !m_closed && m_device->plugged && m_device->holder == m_serial; }

    std::shared_ptr<Bus> m_bus;
    SimulatedDevice *m_device;
    quint64 m_serial;
    bool m_closed = false;
};

// at() throws std::out_of_range for a bad device number. No look() runs here, so restart ends are
// not checked.
template <typename F>
auto SimulatedProcessor::locked(int dev, F &&f) const
{
    std::lock_guard<std::mutex> lock(m_bus->mutex);
    return f(*m_bus->devices.at(size_t(dev)));
}

// For example, n = 2 gives "/sim/hidraw2" on port "1-3". The IDs keep the Info defaults.
SimulatedProcessor::DeviceInfo SimulatedProcessor::deviceInfo(int n, uint16_t release)
{
    DeviceInfo info;
    info.path = QStringLiteral("/sim/hidraw%1").arg(n);
    info.port = QStringLiteral("1-%1").arg(n + 1);
    info.release = release;
    return info;
}

SimulatedProcessor::SimulatedProcessor(QObject *parent)
    : SimulatedProcessor(QList<DeviceInfo>{deviceInfo(0)}, parent)
{
}

SimulatedProcessor::SimulatedProcessor(const QList<DeviceInfo> &devices, QObject *parent)
    : HidAccess(parent), m_bus(std::make_shared<Bus>())
{
    m_bus->owner = this;
    m_bus->ownerThread = thread();
    // Taken once here: later changes to the model data do not reach the factory state.
    m_bus->factory.scene = g_currentScene;
    std::memcpy(m_bus->factory.items, g_systemItems, sizeof m_bus->factory.items);
    for (int i = 0; i < kPresetCount; ++i)
        m_bus->factory.presets[i] = g_presetScenes[i];
    for (const DeviceInfo &info : devices)
        m_bus->devices.push_back(std::make_unique<SimulatedDevice>(info, m_bus->factory));
}

// Monitoring is switched off first, so leave() records no notices. Held handles keep the bus
// alive, but live() is false for them from now on.
SimulatedProcessor::~SimulatedProcessor()
{
    std::lock_guard<std::mutex> lock(m_bus->mutex);
    m_bus->owner = nullptr;
    m_bus->monitoring = false;
    for (auto &d : m_bus->devices)
        m_bus->leave(*d);
    m_bus->notices.clear();
}

QStringList SimulatedProcessor::matchingDevices()
{
    std::unique_lock<std::mutex> lock(m_bus->mutex);
    m_bus->look(lock);
    QStringList paths;
    for (const auto &d : m_bus->devices)
        if (d->plugged && d->matches())
            paths.append(d->info.path);
    return paths;
}

bool SimulatedProcessor::isMatching(const QString &path)
{
    std::unique_lock<std::mutex> lock(m_bus->mutex);
    m_bus->look(lock);
    const SimulatedDevice *d = m_bus->find(path);
    return d && d->matches();
}

QString SimulatedProcessor::portOf(const QString &path)
{
    std::unique_lock<std::mutex> lock(m_bus->mutex);
    m_bus->look(lock);
    const SimulatedDevice *d = m_bus->find(path);
    return d ? d->info.port : QString();
}

std::unique_ptr<HidDevice> SimulatedProcessor::open(const QString &path)
{
    std::unique_lock<std::mutex> lock(m_bus->mutex);
    m_bus->look(lock);
    SimulatedDevice *d = m_bus->find(path);
    // Refused when the path is unknown or not plugged, when the device does not match, or when it
    // is busy or already held.
    if (!d || !d->matches() || d->busy || d->holder != 0)
        return nullptr;
    // Each open gets a new serial, so a handle from an earlier open can never act on this one.
    d->holder = m_bus->nextSerial++;
    ++d->opens;
    d->resetLink();
    return std::make_unique<Handle>(m_bus, d, d->holder);
}

void SimulatedProcessor::startMonitor()
{
    std::lock_guard<std::mutex> lock(m_bus->mutex);
    m_bus->monitoring = true;
}

bool SimulatedProcessor::isMonitoring() const
{
    std::lock_guard<std::mutex> lock(m_bus->mutex);
    return m_bus->monitoring;
}

int SimulatedProcessor::addDevice(const DeviceInfo &info, bool plugged)
{
    std::unique_lock<std::mutex> lock(m_bus->mutex);
    m_bus->devices.push_back(std::make_unique<SimulatedDevice>(info, m_bus->factory));
    SimulatedDevice &d = *m_bus->devices.back();
    // Starts off the bus, so arrive() records an arrival notice when monitoring is on. With
    // plugged false, the device stays off until plug().
    d.plugged = false;
    if (plugged)
        m_bus->arrive(d);
    // Taken while the lock is still held, because flush may release it.
    const int index = int(m_bus->devices.size()) - 1;
    m_bus->flush(lock);
    return index;
}

int SimulatedProcessor::deviceCount() const
{
    std::lock_guard<std::mutex> lock(m_bus->mutex);
    return int(m_bus->devices.size());
}

QString SimulatedProcessor::path(int dev) const
{
    std::unique_lock<std::mutex> lock(m_bus->mutex);
    m_bus->look(lock);
    return m_bus->devices.at(size_t(dev))->info.path;
}

bool SimulatedProcessor::isPlugged(int dev) const
{
    std::unique_lock<std::mutex> lock(m_bus->mutex);
    m_bus->look(lock);
    return m_bus->devices.at(size_t(dev))->plugged;
}

bool SimulatedProcessor::isHeld(int dev) const
{
    return locked(dev, [](SimulatedDevice &d) { return d.holder != 0; });
}

int SimulatedProcessor::openCount(int dev) const
{
    return locked(dev, [](SimulatedDevice &d) { return d.opens; });
}

void SimulatedProcessor::plug(int dev)
{
    std::unique_lock<std::mutex> lock(m_bus->mutex);
    m_bus->arrive(*m_bus->devices.at(size_t(dev)));
    m_bus->flush(lock);
}

void SimulatedProcessor::unplug(int dev)
{
    std::unique_lock<std::mutex> lock(m_bus->mutex);
    m_bus->leave(*m_bus->devices.at(size_t(dev)));
    m_bus->flush(lock);
}

void SimulatedProcessor::replug(int dev, const QString &newPath)
{
    std::unique_lock<std::mutex> lock(m_bus->mutex);
    SimulatedDevice &d = *m_bus->devices.at(size_t(dev));
    // Removal and arrival are recorded under one lock and emitted together in that order. Any
    // handle open on the device fails.
    m_bus->leave(d);
    if (!newPath.isEmpty())
        d.info.path = newPath;
    m_bus->arrive(d);
    m_bus->flush(lock);
}

SceneBlock SimulatedProcessor::scene(int dev) const
{
    return locked(dev, [](SimulatedDevice &d) { return d.state.scene; });
}

void SimulatedProcessor::setScene(const SceneBlock &scene, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.state.scene = scene; });
}

SceneBlock SimulatedProcessor::slot(int n, int dev) const
{
    // Slots run from 1 to kPresetCount. A number out of range gives a default SceneBlock without
    // taking the lock.
    if (n < 1 || n > kPresetCount)
        return SceneBlock{};
    return locked(dev, [n](SimulatedDevice &d) { return d.state.presets[n - 1]; });
}

void SimulatedProcessor::setSlot(int n, const SceneBlock &slot, int dev)
{
    if (n < 1 || n > kPresetCount)
        return;
    locked(dev, [&](SimulatedDevice &d) { d.state.presets[n - 1] = slot; });
}

QByteArray SimulatedProcessor::item(int item, int dev) const
{
    const int s = systemItemSlot(item);
    // A negative slot means the item is not stored, so the result is an empty array.
    if (s < 0)
        return QByteArray();
    return locked(dev, [s](SimulatedDevice &d) {
        return QByteArray(reinterpret_cast<const char *>(d.state.items[s]), kSystemItemSize);
    });
}

void SimulatedProcessor::setItem(int item, const QByteArray &bytes, int dev)
{
    const int s = systemItemSlot(item);
    if (s < 0)
        return;
    locked(dev, [&](SimulatedDevice &d) {
        // At most kSystemItemSize bytes are copied. Shorter input overwrites only its own length:
        // 3 bytes replace the first 3 and leave the rest.
        std::memcpy(d.state.items[s], bytes.constData(), size_t(std::min<int>(bytes.size(), kSystemItemSize)));
    });
}

QByteArray SimulatedProcessor::statusPayload(int dev) const
{
    return locked(dev, [](SimulatedDevice &d) { return d.statusPayload(); });
}

void SimulatedProcessor::setIdText(const QByteArray &text, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.idText = text; });
}

void SimulatedProcessor::setReplyDelay(int nominalMs, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.replyDelayMs = nominalMs; });
}

void SimulatedProcessor::injectFault(Fault fault, int count, bool thenAnswer, int dev)
{
    locked(dev, [&](SimulatedDevice &d) {
        d.fault = fault;
        d.faultCount = count;
        d.faultThenAnswer = thenAnswer;
    });
}

void SimulatedProcessor::setNoise(const QByteArray &bytes, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.noise = bytes; });
}

void SimulatedProcessor::setReportBytes(int frameBytes, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.reportBytes = frameBytes; });
}

void SimulatedProcessor::unplugOnFrame(int nth, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.unplugOnFrame = nth; });
}

void SimulatedProcessor::setBusy(bool busy, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.busy = busy; });
}

void SimulatedProcessor::setWireTap(WireTap tap, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.wireTap = std::move(tap); });
}

void SimulatedProcessor::setWakeupTap(std::function<void()> tap, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.wakeupTap = std::move(tap); });
}

void SimulatedProcessor::setItemReply(int item, const QByteArray &payload, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.itemReplies.insert(item, payload); });
}

void SimulatedProcessor::clearFaults(int dev)
{
    // The fault kind stays set, but a faultCount of 0 stops it. The firmware knobs and restart
    // state are left untouched.
    locked(dev, [](SimulatedDevice &d) {
        d.replyDelayMs = 0;
        d.faultCount = 0;
        d.faultThenAnswer = false;
        d.noise.clear();
        d.reportBytes = kReportSize - 1;
        d.unplugOnFrame = 0;
        d.busy = false;
        d.itemReplies.clear();
    });
}

void SimulatedProcessor::setEraseTime(int nominalMs, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.eraseTimeMs = nominalMs; });
}

void SimulatedProcessor::setRestartTime(int nominalMs, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.restartTimeMs = nominalMs; });
}

void SimulatedProcessor::setRestartSilently(bool silent, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.restartSilently = silent; });
}

void SimulatedProcessor::setRestartPath(const QString &path, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.restartPath = path; });
}

void SimulatedProcessor::setCheckFailStatus(char status, int dev)
{
    locked(dev, [&](SimulatedDevice &d) { d.checkFailStatus = uint8_t(status); });
}

SimulatedProcessor::Firmware SimulatedProcessor::firmware(int dev) const
{
    return locked(dev, [](SimulatedDevice &d) { return d.firmware; });
}

int SimulatedProcessor::readCount(int dev) const
{
    return locked(dev, [](SimulatedDevice &d) { return d.reads; });
}

QVector<SimulatedProcessor::Frame> SimulatedProcessor::log(int dev) const
{
    return locked(dev, [](SimulatedDevice &d) { return d.log; });
}

int SimulatedProcessor::frameCount(int dev) const
{
    return locked(dev, [](SimulatedDevice &d) { return int(d.log.size()); });
}

int SimulatedProcessor::badFrameCount(int dev) const
{
    return locked(dev, [](SimulatedDevice &d) { return d.badFrames; });
}

QStringList SimulatedProcessor::protocolErrors(int dev) const
{
    return locked(dev, [](SimulatedDevice &d) { return d.protocolErrors; });
}

void SimulatedProcessor::clearLog(int dev)
{
    // The firmware record and the read count are kept.
    locked(dev, [](SimulatedDevice &d) {
        d.log.clear();
        d.badFrames = 0;
        d.protocolErrors.clear();
    });
}
