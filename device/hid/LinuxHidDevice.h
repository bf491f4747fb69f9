#pragma once
// One hidraw device opened through hidapi and held exclusively by a lock on
// its node.

#include "HidAccess.h"
#include "HidNodeLock.h"

#include <atomic>
#include <memory>
#include <mutex>

struct hid_device_;

class LinuxHidDevice : public HidDevice
{
public:
    // Locks and opens a hidraw node; nullptr when it is missing, no hidraw
    // node, held by another process or not allowed.
    static std::unique_ptr<LinuxHidDevice> open(const QString &path);
    ~LinuxHidDevice() override;

    bool write(const uint8_t *report) override;
    ReadResult read(uint8_t *report, int timeoutMs) override;
    void close() override;
    bool isOpen() const override;

private:
    LinuxHidDevice(hid_device_ *device, std::unique_ptr<HidNodeLock> lock);

    // Held for each write and each read slice; close takes it too, so it never
    // frees the hidapi handle under a read.
    std::mutex m_io;
    std::atomic<bool> m_closing{false};
    hid_device_ *m_device;
    std::unique_ptr<HidNodeLock> m_lock;
};
