/*
 * Reads and writes the application's persistent settings through QSettings, naming the group on
 * each call under one fixed organisation. Every function opens its own QSettings, so values are
 * read fresh and writes are flushed when it goes out of scope; only setUsbPath syncs before
 * reporting success. The path getters fall back to a usable folder when nothing valid is stored.
 */
#include "SettingsStore.h"

#include "Constants.h"
#include "Conversions.h"

#include <QDir>
#include <QSettings>

namespace SettingsStore {

QVariant value(const QString &group, const QString &key, const QVariant &fallback)
{
    QSettings s(kSettingsOrganisation, group);
    return s.value(key, fallback);
}

void setValue(const QString &group, const QString &key, const QVariant &v)
{
    QSettings s(kSettingsOrganisation, group);
    s.setValue(key, v);
}

void remove(const QString &group, const QString &key)
{
    QSettings s(kSettingsOrganisation, group);
    s.remove(key);
}

bool contains(const QString &group, const QString &key)
{
    QSettings s(kSettingsOrganisation, group);
    return s.contains(key);
}

QString usbPath()
{
    return value(kSettingsGroupUsb, kSettingsKeyPath).toString();
}

bool readUsbPath(QString *path)
{
    // path must not be null; false reports an access or format error of the store, not a missing
    // key.
    QSettings s(kSettingsOrganisation, kSettingsGroupUsb);
    *path = s.value(kSettingsKeyPath).toString();
    return s.status() == QSettings::NoError;
}

bool setUsbPath(const QString &path)
{
    QSettings s(kSettingsOrganisation, kSettingsGroupUsb);
    s.setValue(kSettingsKeyPath, path);
    // sync writes now, so the returned status covers the write itself.
    s.sync();
    return s.status() == QSettings::NoError;
}

void removeUsbPath()
{
    remove(kSettingsGroupUsb, kSettingsKeyPath);
}

void resetUsbGroup()
{
    QSettings s(kSettingsOrganisation, kSettingsGroupUsb);
    // Every key of the group is removed, then only the application name is stored again.
    s.clear();
    s.setValue(kSettingsKeyName, kApplicationName);
}

int language()
{
    // The stored number as it is: start-up reads 2 and above as Chinese.
    bool ok = false;
    const int lang = value(kSettingsGroupSetting, kSettingsKeyLang, 0).toInt(&ok);
    // A stored value that is not a number reads as 0.
    return ok ? lang : 0;
}

void setLanguage(int lang)
{
    setValue(kSettingsGroupSetting, kSettingsKeyLang, lang);
}

QString presetPath()
{
    const QString folder = value(kSettingsGroupPcFile, kSettingsKeyPresetPath).toString();
    // A stored folder that no longer exists falls back to the root directory.
    return dirExists(folder) ? folder : QStringLiteral("/");
}

void setPresetPath(const QString &folder)
{
    setValue(kSettingsGroupPcFile, kSettingsKeyPresetPath, folder);
}

QString hexPath()
{
    const QString folder = value(kSettingsGroupPcFile, kSettingsKeyHexPath).toString();
    // Unlike presetPath, the stored folder is not checked for existence; only an empty one falls
    // back to the working directory.
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

QString hexName()
{
    return value(kSettingsGroupPcFile, kSettingsKeyHexName).toString();
}

void setHexFile(const QString &folder, const QString &file)
{
    // Folder and file name are written through one QSettings object.
    QSettings s(kSettingsOrganisation, kSettingsGroupPcFile);
    s.setValue(kSettingsKeyHexPath, folder);
    s.setValue(kSettingsKeyHexName, file);
}

} // namespace SettingsStore
