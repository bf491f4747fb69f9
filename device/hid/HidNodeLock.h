#pragma once
// An exclusive advisory lock on a device node, held as long as the object
// lives. hidraw lets any number of processes open one device; every instance of
// the program takes this lock first, so only one of them talks to a processor.

#include <QString>

#include <memory>

class HidNodeLock
{
public:
    // nullptr when the node cannot be opened, is no character device, or is
    // locked already (by another process or another lock in this one).
    static std::unique_ptr<HidNodeLock> acquire(const QString &path);
    ~HidNodeLock();

    HidNodeLock(const HidNodeLock &) = delete;
    HidNodeLock &operator=(const HidNodeLock &) = delete;

private:
    explicit HidNodeLock(int fd);
    int m_fd;
};
