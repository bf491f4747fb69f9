#include "LinuxHidDevice.h"

#include "HidrawNode.h"
#include "Timing.h"

#include "LogCategories.h"

#include <QDebug>
#include <QFile>

#include <hidapi.h>

#include <algorithm>
#include <chrono>
#include <cstring>

std::unique_ptr<LinuxHidDevice> LinuxHidDevice::open(const QString &path)
{
    // hidapi must only ever see hidraw nodes: it crashes on other devices.
    if (!HidrawNode::isHidraw(path))
        return nullptr;
    std::unique_ptr<HidNodeLock> lock = HidNodeLock::acquire(path);
    if (!lock)
        return nullptr;
    hid_device *device = hid_open_path(QFile::encodeName(path).constData());
    if (!device) {
        qCDebug(lcHid) << "HID open failed:" << path;
        return nullptr;
    }
    return std::unique_ptr<LinuxHidDevice>(new LinuxHidDevice(device, std::move(lock)));
}

LinuxHidDevice::LinuxHidDevice(hid_device *device, std::unique_ptr<HidNodeLock> lock)
    : m_device(device), m_lock(std::move(lock))
{
}

LinuxHidDevice::~LinuxHidDevice()
{
    close();
}

bool LinuxHidDevice::write(const uint8_t *report)
{
    std::lock_guard<std::mutex> lock(m_io);
    if (!m_device)
        return false;
    // hidraw writes are synchronous: when hid_write returns the report is out
    // (the kernel bounds a stalled transfer), so the write bound is never a pause.
    return hid_write(m_device, report, kReportSize) > 0;
}

HidDevice::ReadResult LinuxHidDevice::read(uint8_t *report, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    unsigned char data[kReportSize - 1];
    for (;;) {
        if (m_closing)
            return ReadResult::Error;
        int got;
        {
            std::lock_guard<std::mutex> lock(m_io);
            if (!m_device)
                return ReadResult::Error;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            const int slice = int(std::clamp<long long>(left, 0, Timing::kHidReadSliceMs));
            got = hid_read_timeout(m_device, data, sizeof data, slice);
        }
        if (got < 0)
            return ReadResult::Error;
        if (got > 0) {
            // hidapi hands the data without the report id; the transport
            // expects the id byte first.
            std::memset(report, 0, kReportSize);
            std::memcpy(report + 1, data, std::min<size_t>(size_t(got), sizeof data));
            return ReadResult::Ok;
        }
        if (Clock::now() >= deadline)
            return ReadResult::Timeout;
    }
}

void LinuxHidDevice::close()
{
    m_closing = true;
    std::lock_guard<std::mutex> lock(m_io);
    if (m_device) {
        hid_close(m_device);
        m_device = nullptr;
    }
    m_lock.reset();
}

bool LinuxHidDevice::isOpen() const
{
    return !m_closing;
}
