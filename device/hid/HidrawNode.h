#pragma once
// What udev knows about a device node (Linux).

#include <QString>

namespace HidrawNode {

// True when path is a character device of the hidraw subsystem.
bool isHidraw(const QString &path);
// The sysfs name of the USB device a hidraw node belongs to ("1-4.2"): it names
// the port, so it survives the device re-enumerating under another node.
// Empty for anything else.
QString usbPort(const QString &path);

} // namespace HidrawNode
