#pragma once
// A simulated processor bus behind the HID access interface: one or more
// devices that enumerate, open exclusively, take frames in 65-byte reports and
// answer each good frame with exactly one reply frame, from a stored scene,
// system items and six preset slots. Tests install it with setHidAccess().
//
// Construct it after initDeviceData(): each processor starts from the model's
// scene, items and slots as they are then, and a factory reset returns to them.
// Every call is thread-safe: the transfer thread writes and reads through the
// devices it opened while a test turns knobs from the GUI thread. Arrival and
// removal notices are emitted in the thread the simulator lives in, and only
// after startMonitor(), as the real layer does.

#include "HidAccess.h"
#include "SimulatedDevice.h"

#include <QList>

#include <memory>

class SimulatedProcessor : public HidAccess
{
    Q_OBJECT
public:
    using DeviceInfo = SimulatedDevice::Info;
    using Frame = SimulatedDevice::Frame;
    using Fault = SimulatedDevice::Fault;
    using Firmware = SimulatedDevice::Firmware;

    // "/sim/hidraw<n>" on port "1-<n + 1>".
    static DeviceInfo deviceInfo(int n, uint16_t release = 0x0200);

    // One matching device, deviceInfo(0), plugged in.
    explicit SimulatedProcessor(QObject *parent = nullptr);
    explicit SimulatedProcessor(const QList<DeviceInfo> &devices, QObject *parent = nullptr);
    // Every device leaves the bus; handles still held fail from then on.
    ~SimulatedProcessor() override;

    // HidAccess.
    QStringList matchingDevices() override;
    bool isMatching(const QString &path) override;
    QString portOf(const QString &path) override;
    std::unique_ptr<HidDevice> open(const QString &path) override;
    void startMonitor() override;
    bool isMonitoring() const;

    // The bus. Devices are numbered in the order they were added.
    int addDevice(const DeviceInfo &info, bool plugged = true);
    int deviceCount() const;
    QString path(int dev = 0) const;
    bool isPlugged(int dev = 0) const;
    bool isHeld(int dev = 0) const; // open by some handle
    int openCount(int dev = 0) const;
    void plug(int dev = 0);
    // Leaves the bus: the open handle fails, partial frames and replies are lost.
    void unplug(int dev = 0);
    // Leaves and comes back, under another node when newPath is given.
    void replug(int dev = 0, const QString &newPath = QString());

    // What the processor stores (copies). Slots are 1..6.
    SceneBlock scene(int dev = 0) const;
    void setScene(const SceneBlock &scene, int dev = 0);
    SceneBlock slot(int n, int dev = 0) const;
    void setSlot(int n, const SceneBlock &slot, int dev = 0);
    // The 8 bytes of a stored item (2, 5, 6, 52, 8); empty for another item.
    QByteArray item(int item, int dev = 0) const;
    void setItem(int item, const QByteArray &bytes, int dev = 0);
    QByteArray statusPayload(int dev = 0) const;
    // The identification text; "ZEDE-ZI1.00" at first.
    void setIdText(const QByteArray &text, int dev = 0);

    // Fault knobs.
    // Replies become readable this long (nominal ms, scaled) after the frame.
    void setReplyDelay(int nominalMs, int dev = 0);
    // The next count good frames (-1: every one until cleared) get the fault;
    // with thenAnswer the right answer follows the faulty one.
    void injectFault(Fault fault, int count = 1, bool thenAnswer = false, int dev = 0);
    // Bytes sent before the sync of every reply.
    void setNoise(const QByteArray &bytes, int dev = 0);
    // At most this many frame bytes per reply report (1..64).
    void setReportBytes(int frameBytes, int dev = 0);
    // The nth good frame from now makes the device leave the bus unanswered.
    void unplugOnFrame(int nth = 1, int dev = 0);
    // Refuses every open, as a device held by another program.
    void setBusy(bool busy, int dev = 0);
    // A read of this system item is answered with this payload (a null one:
    // acknowledged with no data).
    void setItemReply(int item, const QByteArray &payload, int dev = 0);
    // Back to plain answers: no delay, fault, noise, split, unplug or override.
    void clearFaults(int dev = 0);

    // The firmware side. Each firmware item is answered with one 'Q' reply in a
    // single report, except: the start item (54) is answered and, once its
    // reply was read, the processor leaves the bus and is back after its
    // restart time (removal, then arrival); the erase item (58) is answered
    // after the erase time; an end item (57) whose check byte does not match
    // the controller data taken since the start item gets 'R' (or the status
    // set with setCheckFailStatus). Wake-up reports
    // are counted, never answered. None of these is changed by clearFaults.
    void setEraseTime(int nominalMs, int dev = 0);
    // Time off the bus after the start item, nominal (1000 ms at first).
    void setRestartTime(int nominalMs, int dev = 0);
    // The start item gets no reply: the processor leaves at once.
    void setRestartSilently(bool silent, int dev = 0);
    // The node the processor comes back under after a restart; empty: the same.
    void setRestartPath(const QString &path, int dev = 0);
    void setCheckFailStatus(char status, int dev = 0);
    Firmware firmware(int dev = 0) const;
    // Reads made through the handles of the device, answered or not.
    int readCount(int dev = 0) const;

    // Every good frame the device took, oldest first.
    QVector<Frame> log(int dev = 0) const;
    int frameCount(int dev = 0) const;
    // Frames dropped for their length, checksum or end byte.
    int badFrameCount(int dev = 0) const;
    // Where the program broke the frame layout of its requests, the cutting
    // into reports or the one-exchange-at-a-time rule (SimulatedDevice).
    QStringList protocolErrors(int dev = 0) const;
    void clearLog(int dev = 0);
    // Called with every whole frame the device takes (reply false, also one
    // dropped for its checksum or end byte) and every reply frame it makes
    // (reply true), in the thread that wrote the frame and under the bus lock:
    // calls never overlap, and once this returns the previous tap is no longer
    // called. An empty function removes the tap.
    using WireTap = std::function<void(bool reply, const QByteArray &frame)>;
    void setWireTap(WireTap tap, int dev = 0);
    // The same for every wake-up report the device takes, which is no frame.
    void setWakeupTap(std::function<void()> tap, int dev = 0);

private:
    struct Bus;
    class Handle;
    template <typename F>
    auto locked(int dev, F &&f) const;

    std::shared_ptr<Bus> m_bus;
};
