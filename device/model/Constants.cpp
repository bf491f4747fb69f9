/*
 * Defines the texts, tags, file filters, settings keys, skin table and colours that the header
 * declares, and the shared link globals, which start empty, with the upgrade index at 0.
 */
#include "Constants.h"

const QString kBrand = QStringLiteral("Kel");
const QString kOrganisationDomain = QStringLiteral("sontrix.kel-audio.example");
const QString kApplicationName = QStringLiteral("Sontrix");
// Built from two constants defined above in this same file. Static initialisation runs in
// definition order within a file, so they are ready here; moving this line above them would join
// empty strings.
const QString kSettingsOrganisation = kBrand + QLatin1Char(' ') + kApplicationName;

const QString kModelNameEight = QStringLiteral("SolentA");
const QString kModelNameSix = QStringLiteral("SolentB");
// Only the first nine characters of these tags are compared with a device's identification reply,
// so a change after the ninth character alters no recognition.
const QString kDeviceTagEight = QStringLiteral("ZEDE-ZI1.00");
const QString kDeviceTagSix = QStringLiteral("ZODO-RI1.00");
const QString kSoftwareTagEight = QStringLiteral("DIDA-RI1.01");
const QString kSoftwareTagSix = QStringLiteral("DODA-VE1.01");

// QString::number yields the decimal digits, so the code stored and checked is plain text, not a
// binary number.
const QString kClientCode = QString::number(4127);

const QString kSceneExtension = QStringLiteral(".kssh");
const QString kSceneFilter = QStringLiteral("Config Files (*.kssh)");
const QString kDeviceSceneExtension = QStringLiteral(".ksah");
const QString kDeviceSceneFilter = QStringLiteral("Config Files (*.ksah)");

const QString kThemeRoot = QStringLiteral(":/Theme/");
// Relies on kThemeRoot being defined earlier in this file, for the same ordering reason as the
// settings organisation.
const QVector<SkinEntry> g_skinTable = {
    {QStringLiteral("0"), QStringLiteral("Default"), QString::fromUtf8("默认皮肤"), kThemeRoot + QStringLiteral("Default/ThumbPic")},
    {QStringLiteral("1"), QStringLiteral("OB"), QString::fromUtf8("Orbis风格"), kThemeRoot + QStringLiteral("Default/ThumbPic")},
};

const QByteArray kFirmwareTagDsp = QByteArrayLiteral("WDSP");
const QByteArray kFirmwareTagMcu = QByteArrayLiteral("WMCU");

const QString kDefaultSceneName = QStringLiteral("Custom");

const QString kSettingsGroupUsb = QStringLiteral("USB");
const QString kSettingsKeyPath = QStringLiteral("Path");
const QString kSettingsKeyName = QStringLiteral("Name");
const QString kSettingsGroupSetting = QStringLiteral("Setting");
const QString kSettingsKeyLang = QStringLiteral("Lang");
const QString kSettingsGroupPcFile = QStringLiteral("PC_File");
const QString kSettingsKeyPresetPath = QStringLiteral("Preset_Path");
const QString kSettingsKeyHexPath = QStringLiteral("Hex_Path");
const QString kSettingsKeyHexName = QStringLiteral("Hex_Name");

const QString kStyleTransparent = QStringLiteral("background:transparent");
const QString kStyleTransparentIdle = QStringLiteral("background:transparent");
const QString kColourBandEditor = QStringLiteral("#364656");
const QString kColourBandEditorDark = QStringLiteral("#1b2732");

QString g_devicePath;
QString g_deviceIdText;
QStringList g_foundDevicePaths;
QStringList g_upgradeDevicePaths;
int g_upgradeDeviceIndex = 0;
QString g_firmwareFolder;
QString g_firmwareFilePath;
QByteArray g_dspImage;
QByteArray g_mcuImage;
