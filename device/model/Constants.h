#pragma once
// Program-wide constants and the few shared texts that the device link fills in.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

extern const QString kBrand;               // "Kel"
extern const QString kOrganisationDomain;
extern const QString kApplicationName;     // "Sontrix"
extern const QString kSettingsOrganisation; // brand, blank, application name

extern const QString kModelNameEight; // "SolentA"
extern const QString kModelNameSix;   // "SolentB"
extern const QString kDeviceTagEight; // "ZEDE-ZI1.00"
extern const QString kDeviceTagSix;   // "ZODO-RI1.00"
extern const QString kSoftwareTagEight;
extern const QString kSoftwareTagSix;

// Written into every scene file's client header and required on load.
extern const QString kClientCode;

extern const QString kSceneExtension;       // ".kssh"
extern const QString kSceneFilter;
extern const QString kDeviceSceneExtension; // ".ksah"
extern const QString kDeviceSceneFilter;

extern const QString kThemeRoot; // ":/Theme/"
struct SkinEntry {
    QString number;
    QString folder;
    QString displayName;
    QString thumbnail;
};
extern const QVector<SkinEntry> g_skinTable;

extern const QByteArray kFirmwareTagDsp; // "WDSP"
extern const QByteArray kFirmwareTagMcu; // "WMCU"

extern const QString kDefaultSceneName; // "Custom"

extern const QString kSettingsGroupUsb;     // "USB"
extern const QString kSettingsKeyPath;      // "Path"
extern const QString kSettingsKeyName;      // "Name"
extern const QString kSettingsGroupSetting; // "Setting"
extern const QString kSettingsKeyLang;      // "Lang"
extern const QString kSettingsGroupPcFile;  // "PC_File"
extern const QString kSettingsKeyPresetPath;
extern const QString kSettingsKeyHexPath;
extern const QString kSettingsKeyHexName;

extern const QString kStyleTransparent;       // focused spin box
extern const QString kStyleTransparentIdle;   // unfocused spin box
extern const QString kColourBandEditor;       // "#364656"
extern const QString kColourBandEditorDark;   // "#1b2732"

// Shared texts written by their layers.
extern QString g_devicePath;
extern QString g_deviceIdText;
extern QStringList g_foundDevicePaths;
extern QStringList g_upgradeDevicePaths;
extern int g_upgradeDeviceIndex; // the device chosen for the upgrade, into g_upgradeDevicePaths
extern QString g_firmwareFolder;
extern QString g_firmwareFilePath;
extern QByteArray g_dspImage;
extern QByteArray g_mcuImage;
