/*
 * Opens a device node read-write, checks that it is a character device and takes an exclusive
 * non-blocking flock on it; the object owns the descriptor, and closing it in the destructor
 * releases the lock.
 */
#include "HidNodeLock.h"

#include "LogCategories.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<HidNodeLock> HidNodeLock::acquire(const QString &path)
{
    const QByteArray node = QFile::encodeName(path);
    if (node.isEmpty())
        return nullptr;
    // Opened for writing too, so the lock is only had with the rights to use it.
    const int fd = ::open(node.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        qCDebug(lcHid) << "HID open failed:" << path << std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // LOCK_NB fails at once on a held lock instead of waiting; flock locks belong to the open
    // file, so a second acquire in this same process fails too.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        qCDebug(lcHid) << "HID device busy:" << path;
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<HidNodeLock>(new HidNodeLock(fd));
}

HidNodeLock::HidNodeLock(int fd)
    : m_fd(fd)
{
}

HidNodeLock::~HidNodeLock()
{
    ::close(m_fd); // drops the lock
}
