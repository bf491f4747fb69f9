#pragma once
// The persistent settings: each access opens its own settings object with the
// organisation "Kel Sontrix" and the group name as application name.

#include <QString>
#include <QVariant>

namespace SettingsStore {

QVariant value(const QString &group, const QString &key, const QVariant &fallback = QVariant());
void setValue(const QString &group, const QString &key, const QVariant &value);
void remove(const QString &group, const QString &key);
bool contains(const QString &group, const QString &key);

// "USB" group.
QString usbPath();
// The stored "Path" into *path; false when the store reports an error.
bool readUsbPath(QString *path);
// Stores the path; false when the store reports an error.
bool setUsbPath(const QString &path);
void removeUsbPath();
// No matching device: the group is cleared and "Name" set to the application name.
void resetUsbGroup();

// "Setting"/"Lang": 0 follow the system, 1 English, 2 Chinese; missing or
// not a number reads as 0.
int language();
void setLanguage(int lang);

// "PC_File": the folder of the last scene-file save ("/" when missing or gone),
// the firmware folder (the working folder when empty) and file.
QString presetPath();
void setPresetPath(const QString &folder);
QString hexPath();
QString hexName();
void setHexFile(const QString &folder, const QString &file);

} // namespace SettingsStore
