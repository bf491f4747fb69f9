#include "HidrawNode.h"

#include <QFile>

#include <libudev.h>

#include <sys/stat.h>

namespace HidrawNode {

namespace {

// Looks the node up with a context of its own, so no libudev state is shared
// between threads, and hands the hidraw device (or nullptr) to f.
template <typename F>
auto withHidraw(const QString &path, F &&f)
{
    struct stat st;
    udev *ctx = nullptr;
    udev_device *node = nullptr;
    if (!path.isEmpty() && stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode)
        && (ctx = udev_new()) != nullptr) {
        node = udev_device_new_from_devnum(ctx, 'c', st.st_rdev);
        const char *subsystem = node ? udev_device_get_subsystem(node) : nullptr;
        if (node && (!subsystem || qstrcmp(subsystem, "hidraw") != 0)) {
            udev_device_unref(node);
            node = nullptr;
        }
    }
    auto result = f(node);
    if (node)
        udev_device_unref(node);
    if (ctx)
        udev_unref(ctx);
    return result;
}

} // namespace

bool isHidraw(const QString &path)
{
    return withHidraw(path, [](udev_device *node) { return node != nullptr; });
}

QString usbPort(const QString &path)
{
    return withHidraw(path, [](udev_device *node) {
        // The parent belongs to the node and is freed with it.
        udev_device *usb = node ? udev_device_get_parent_with_subsystem_devtype(node, "usb", "usb_device") : nullptr;
        const char *name = usb ? udev_device_get_sysname(usb) : nullptr;
        return name ? QString::fromLatin1(name) : QString();
    });
}

} // namespace HidrawNode
