// The settings store: organisation, groups and the fallbacks of each key.

#include "Constants.h"
#include "SettingsStore.h"

#include <QtTest>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void organisation();
    void presetPath_data();
    void presetPath();
    void usbGroup();
    void languageAndHex();
};

void TestSettings::initTestCase()
{
    // The test runs against a private config folder, never the user's.
    QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
}

void TestSettings::init()
{
    // Each group is its own QSettings application name under the organisation, so clearing one
    // QSettings per group empties every store before each test.
    for (const QString &g : {kSettingsGroupUsb, kSettingsGroupSetting, kSettingsGroupPcFile}) {
        QSettings s(kSettingsOrganisation, g);
        s.clear();
    }
}

void TestSettings::organisation()
{
    QCOMPARE(kSettingsOrganisation, QStringLiteral("Kel Sontrix"));
    SettingsStore::setValue(kSettingsGroupUsb, kSettingsKeyPath, "x");
    // The file name shows where a group is stored: under XDG_CONFIG_HOME, inside the
    // organisation's folder, in one .conf file per group.
    const QString file = QSettings(kSettingsOrganisation, kSettingsGroupUsb).fileName();
    QVERIFY2(file.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")), qPrintable(file));
    QVERIFY(file.contains("Kel Sontrix"));
    QVERIFY(file.endsWith("USB.conf"));
}

void TestSettings::presetPath_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("expectStored");
    // presetPath falls back to "/" unless the stored value names an existing folder. A missing
    // key, an empty text, a path that does not exist and a regular file all give the fallback.
    QTest::newRow("missing") << QVariant() << false;
    QTest::newRow("empty") << QVariant(QString()) << false;
    QTest::newRow("gone") << QVariant(QStringLiteral("/no/such/folder/here")) << false;
    QTest::newRow("a file, not a folder") << QVariant(QStringLiteral("/etc/hostname")) << false;
    QTest::newRow("existing") << QVariant(QDir::tempPath()) << true;
}

void TestSettings::presetPath()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, expectStored);
    // The missing row stores nothing, so presetPath sees no key at all.
    if (stored.isValid())
        SettingsStore::setPresetPath(stored.toString());
    QCOMPARE(SettingsStore::presetPath(), expectStored ? stored.toString() : QStringLiteral("/"));
}

void TestSettings::usbGroup()
{
    // setUsbPath reports success. The extra key in the same group checks that removeUsbPath
    // deletes only the path key.
    QVERIFY(SettingsStore::setUsbPath("/dev/hidraw3"));
    SettingsStore::setValue(kSettingsGroupUsb, "Other", 5);
    QCOMPARE(SettingsStore::usbPath(), QStringLiteral("/dev/hidraw3"));
    SettingsStore::removeUsbPath();
    QVERIFY(!SettingsStore::contains(kSettingsGroupUsb, kSettingsKeyPath));
    QVERIFY(SettingsStore::contains(kSettingsGroupUsb, "Other"));

    SettingsStore::setUsbPath("/dev/hidraw3");
    // After resetUsbGroup exactly one key is left, the name key, holding its fixed default.
    SettingsStore::resetUsbGroup();
    QSettings s(kSettingsOrganisation, kSettingsGroupUsb);
    QCOMPARE(s.allKeys(), QStringList{kSettingsKeyName});
    QCOMPARE(s.value(kSettingsKeyName).toString(), QStringLiteral("Sontrix"));
}

void TestSettings::languageAndHex()
{
    // An unset language reads as 0, and a text that is not a number also reads as 0. The value 9
    // comes back unchanged, so no range check happens on read.
    QCOMPARE(SettingsStore::language(), 0);
    SettingsStore::setLanguage(1);
    QCOMPARE(SettingsStore::language(), 1);
    SettingsStore::setValue(kSettingsGroupSetting, kSettingsKeyLang, "junk");
    QCOMPARE(SettingsStore::language(), 0);
    SettingsStore::setValue(kSettingsGroupSetting, kSettingsKeyLang, 9);
    QCOMPARE(SettingsStore::language(), 9);

    // With nothing stored, hexPath falls back to the working folder and hexName to an empty
    // string. setHexFile stores both values as given.
    QCOMPARE(SettingsStore::hexPath(), QDir::currentPath());
    QCOMPARE(SettingsStore::hexName(), QString());
    SettingsStore::setHexFile("/tmp/fw", "/tmp/fw/a.bin");
    QCOMPARE(SettingsStore::hexPath(), QStringLiteral("/tmp/fw"));
    QCOMPARE(SettingsStore::hexName(), QStringLiteral("/tmp/fw/a.bin"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
