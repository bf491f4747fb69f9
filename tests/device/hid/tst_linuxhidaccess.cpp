// The Linux HID layer on the machine the tests run on: real enumeration, the
// node checks and the exclusive lock.

#include "HidNodeLock.h"
#include "HidrawNode.h"
#include "LinuxHidAccess.h"
#include "LinuxHidDevice.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

class TestLinuxHidAccess : public QObject
{
    Q_OBJECT

private slots:
    void enumeratesWithoutError();
    void refusesWhatIsNoMatchingDevice_data();
    void refusesWhatIsNoMatchingDevice();
    void nodeLockIsExclusive();
    void monitorStartsQuietly();
};

void TestLinuxHidAccess::enumeratesWithoutError()
{
    LinuxHidAccess access;
    const QStringList found = access.matchingDevices();
    for (const QString &path : found) {
        QVERIFY2(HidrawNode::isHidraw(path), qPrintable(path));
        QVERIFY(access.isMatching(path));
    }
    // No processor on a machine without any hidraw node.
    if (QDir(QStringLiteral("/dev")).entryList({QStringLiteral("hidraw*")}, QDir::System).isEmpty())
        QCOMPARE(found, QStringList());
}

void TestLinuxHidAccess::refusesWhatIsNoMatchingDevice_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << QStringLiteral("/dev/hidraw-none");
    QTest::newRow("other character device") << QStringLiteral("/dev/null");
    QTest::newRow("directory") << QStringLiteral("/dev");
    QTest::newRow("regular file") << QStringLiteral("/etc/hostname");
}

void TestLinuxHidAccess::refusesWhatIsNoMatchingDevice()
{
    QFETCH(QString, path);
    LinuxHidAccess access;
    QVERIFY(!access.isMatching(path));
    QVERIFY(access.portOf(path).isEmpty());
    QVERIFY(!access.open(path));
    // Even without the matching check nothing but a hidraw node reaches hidapi.
    QVERIFY(!HidrawNode::isHidraw(path));
    QVERIFY(!LinuxHidDevice::open(path));
}

void TestLinuxHidAccess::nodeLockIsExclusive()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A node of its own (a copy of /dev/null), so no other process shares the lock.
    const QString node = dir.filePath(QStringLiteral("node"));
    if (mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        QSKIP("cannot create a device node here");

    auto first = HidNodeLock::acquire(node);
    QVERIFY(first);
    QVERIFY(!HidNodeLock::acquire(node));
    first.reset();
    QVERIFY(HidNodeLock::acquire(node));

    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(!HidNodeLock::acquire(plain.fileName()));
}

void TestLinuxHidAccess::monitorStartsQuietly()
{
    LinuxHidAccess access;
    QSignalSpy arrived(&access, &HidAccess::deviceArrived);
    QSignalSpy removed(&access, &HidAccess::deviceRemoved);
    access.startMonitor();
    access.startMonitor(); // a second start changes nothing
    QTest::qWait(50);
    QCOMPARE(arrived.count(), 0);
    QCOMPARE(removed.count(), 0);
}

QTEST_GUILESS_MAIN(TestLinuxHidAccess)
#include "tst_linuxhidaccess.moc"
