// The platform the program runs on, chosen before the application object
// exists: xcb wherever an X display is at hand and the user chose nothing, so
// the frameless windows can move and centre themselves on a Wayland desktop.
// First the choice itself, then the real programs (the program and the test
// program) started in such environments against a real X server (Xvfb) and a
// real Wayland compositor (cage, headless), as a Wayland session with XWayland
// offers both.

#include "AppStartup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int kServerStartMs = 60000;
constexpr int kProgramMs = 120000;

const char *const kChoiceVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

// A null value unsets the variable.
void setVariable(const char *name, const QByteArray &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

QByteArray variable(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
}

// A server the test starts, ended with the test: its helper shell waits for
// the end of its stdin, so the server goes when the test closes the pipe or
// dies, never left behind.
struct Server {
    QProcess process;
    QByteArray out;

    bool start(const QString &script, const QProcessEnvironment &env)
    {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        return process.waitForStarted();
    }
    // The first line the server's shell prints.
    QByteArray firstLine()
    {
        QElapsedTimer clock;
        clock.start();
        while (!out.contains('\n') && clock.elapsed() < kServerStartMs && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
        }
        return out.contains('\n') ? out.left(out.indexOf('\n')).trimmed() : QByteArray();
    }
    ~Server()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.closeWriteChannel();
        if (!process.waitForFinished(30000))
            process.kill();
        process.waitForFinished(5000);
    }
};

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choice_data();
    void choice();
    void programRunsOn_data();
    void programRunsOn();

private:
    QProcessEnvironment programEnvironment(bool x, bool wayland, const QByteArray &qpa) const;

    QByteArray m_saved[3];
    bool m_wasSet[3] = {};
    std::unique_ptr<QTemporaryDir> m_waylandRuntime;
    std::unique_ptr<Server> m_x;
    std::unique_ptr<Server> m_wayland;
    QByteArray m_display;
    QByteArray m_waylandDisplay;
};

void TestPlatform::initTestCase()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();

    // Xvfb picks a free display and names it on the shell's stdout.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(),
             "Xvfb not found: install xvfb (scripts/deps.sh lists it)");
    m_x = std::make_unique<Server>();
    QVERIFY(m_x->start(QStringLiteral("Xvfb -displayfd 1 -nolisten tcp -screen 0 1280x1024x24 2>/dev/null & "
                                      "x=$!; cat >/dev/null; kill $x; wait $x"),
                       system));
    const QByteArray number = m_x->firstLine();
    QVERIFY2(!number.isEmpty(), "Xvfb did not start");
    m_display = ':' + number;

    // cage, headless, runs one client: a shell that names the compositor's
    // socket and waits for the end of stdin, after which cage ends too. It
    // refuses to run as root, so under root it runs as nobody.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("cage")).isEmpty(),
             "cage not found: install cage and xwayland (scripts/deps.sh lists them)");
    m_waylandRuntime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_waylandRuntime->isValid());
    QString asUser;
    if (geteuid() == 0) {
        const passwd *nobody = getpwnam("nobody");
        QVERIFY(nobody);
        QVERIFY(chown(QFile::encodeName(m_waylandRuntime->path()).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
        asUser = QStringLiteral("setpriv --reuid=%1 --regid=%2 --clear-groups ").arg(nobody->pw_uid).arg(nobody->pw_gid);
    }
    QProcessEnvironment compositor = system;
    compositor.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_waylandRuntime->path());
    compositor.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    compositor.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    compositor.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    compositor.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_wayland = std::make_unique<Server>();
    QVERIFY(m_wayland->start(asUser + QStringLiteral("cage -- sh -c 'echo \"$WAYLAND_DISPLAY\"; exec cat >/dev/null' "
                                                     "2>/dev/null"),
                             compositor));
    const QByteArray socket = m_wayland->firstLine();
    QVERIFY2(!socket.isEmpty(), "cage did not start");
    // By its full path: the program has a runtime folder of its own.
    m_waylandDisplay = QFile::encodeName(QDir(m_waylandRuntime->path()).filePath(QString::fromLocal8Bit(socket)));
    QVERIFY2(QFileInfo::exists(QFile::decodeName(m_waylandDisplay)), m_waylandDisplay.constData());
}

void TestPlatform::init()
{
    for (int i = 0; i < 3; ++i) {
        m_wasSet[i] = qEnvironmentVariableIsSet(kChoiceVariables[i]);
        m_saved[i] = qgetenv(kChoiceVariables[i]);
    }
}

void TestPlatform::cleanup()
{
    for (int i = 0; i < 3; ++i)
        setVariable(kChoiceVariables[i], m_wasSet[i] ? m_saved[i] : QByteArray());
}

void TestPlatform::choice_data()
{
    // A null value: the variable is not set.
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("chosen");
    const QByteArray unset;
    QTest::newRow("only DISPLAY") << QByteArray(":0") << unset << unset << QByteArray("xcb");
    QTest::newRow("WAYLAND_DISPLAY and DISPLAY") << QByteArray(":0") << QByteArray("wayland-0") << unset
                                                 << QByteArray("xcb");
    QTest::newRow("only WAYLAND_DISPLAY") << unset << QByteArray("wayland-0") << unset << unset;
    QTest::newRow("QT_QPA_PLATFORM offscreen") << QByteArray(":0") << QByteArray("wayland-0")
                                               << QByteArray("offscreen") << QByteArray("offscreen");
    QTest::newRow("QT_QPA_PLATFORM wayland") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland")
                                             << QByteArray("wayland");
    QTest::newRow("none of them") << unset << unset << unset << unset;
    // Qt ignores an empty QT_QPA_PLATFORM: it chooses nothing.
    QTest::newRow("QT_QPA_PLATFORM empty") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("")
                                           << QByteArray("xcb");
    QTest::newRow("QT_QPA_PLATFORM empty, only WAYLAND_DISPLAY")
        << unset << QByteArray("wayland-0") << QByteArray("") << QByteArray("");
    QTest::newRow("DISPLAY empty") << QByteArray("") << QByteArray("wayland-0") << unset << unset;
}

void TestPlatform::choice()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, chosen);
    setVariable("DISPLAY", display);
    setVariable("WAYLAND_DISPLAY", waylandDisplay);
    setVariable("QT_QPA_PLATFORM", qpa);

    AppStartup::choosePlatform();

    QCOMPARE(variable("QT_QPA_PLATFORM"), chosen);
    QCOMPARE(variable("QT_QPA_PLATFORM").isNull(), chosen.isNull());
    // The displays themselves are left as they were.
    QCOMPARE(variable("DISPLAY"), display);
    QCOMPARE(variable("WAYLAND_DISPLAY"), waylandDisplay);
}

// The environment of a desktop session offering an X display, a Wayland
// display (a Wayland session says so in XDG_SESSION_TYPE, as KDE Plasma's
// does), both or neither; the platform diagnostics on.
QProcessEnvironment TestPlatform::programEnvironment(bool x, bool wayland, const QByteArray &qpa) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                             "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "QT_LOGGING_RULES"})
        env.remove(QString::fromLatin1(name));
    if (x)
        env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(m_display));
    if (wayland) {
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QFile::decodeName(m_waylandDisplay));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    }
    if (!qpa.isNull())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(qpa));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("sontrix.startup=true"));
    return env;
}

void TestPlatform::programRunsOn_data()
{
    QTest::addColumn<bool>("simulator"); // the test program, as scripts/sim.sh starts it
    QTest::addColumn<bool>("x");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QByteArray>("qpa"); // null: not set
    QTest::addColumn<QString>("platform"); // empty: Qt's own choice, which finds no display
    const QByteArray unset;
    QTest::newRow("only DISPLAY") << false << true << false << unset << "xcb";
    QTest::newRow("WAYLAND_DISPLAY and DISPLAY") << false << true << true << unset << "xcb";
    QTest::newRow("only WAYLAND_DISPLAY") << false << false << true << unset << "wayland";
    QTest::newRow("QT_QPA_PLATFORM offscreen") << false << true << true << QByteArray("offscreen") << "offscreen";
    QTest::newRow("QT_QPA_PLATFORM wayland") << false << true << true << QByteArray("wayland") << "wayland";
    QTest::newRow("QT_QPA_PLATFORM empty") << false << true << true << QByteArray("") << "xcb";
    QTest::newRow("none of them") << false << false << false << unset << "";
    QTest::newRow("test program, WAYLAND_DISPLAY and DISPLAY") << true << true << true << unset << "xcb";
    QTest::newRow("test program, only WAYLAND_DISPLAY") << true << false << true << unset << "wayland";
}

void TestPlatform::programRunsOn()
{
    QFETCH(bool, simulator);
    QFETCH(bool, x);
    QFETCH(bool, wayland);
    QFETCH(QByteArray, qpa);
    QFETCH(QString, platform);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment env = programEnvironment(x, wayland, qpa);
    // A session's own runtime folder (0700, the user's), and fresh settings.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("runtime")));
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));

    QProcess p;
    p.setProcessEnvironment(env);
    const QString picture = dir.filePath(QStringLiteral("main.png"));
    if (simulator)
        p.start(QStringLiteral(SONTRIX_SIM_PROGRAM),
                {QStringLiteral("--no-device"), QStringLiteral("--screenshot"), picture});
    else
        p.start(QStringLiteral(SONTRIX_PROGRAM), QStringList());
    QVERIFY(p.waitForStarted());

    QByteArray err;
    const QByteArray said = "sontrix.startup: Qt platform: ";
    QElapsedTimer clock;
    clock.start();
    while (!err.contains(said) && p.state() == QProcess::Running && clock.elapsed() < kProgramMs) {
        p.waitForReadyRead(200);
        err += p.readAllStandardError();
    }
    if (platform.isEmpty()) {
        // Nothing forced: Qt takes its default, xcb, which finds no display and
        // ends the program before it has a window.
        QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(kProgramMs));
        err += p.readAllStandardError();
        QVERIFY2(!err.contains(said), err.constData());
        QVERIFY2(err.contains("could not connect to display"), err.constData());
        return;
    }
    QVERIFY2(err.contains(said), err.constData());
    const int at = err.indexOf(said) + said.size();
    QCOMPARE(QString::fromLatin1(err.mid(at, err.indexOf('\n', at) - at)), platform);

    if (simulator) {
        // The window was drawn there and pictured.
        QByteArray out;
        while (!out.contains("screenshot written") && p.state() == QProcess::Running && clock.elapsed() < kProgramMs) {
            p.waitForReadyRead(200);
            out += p.readAllStandardOutput();
        }
        out += p.readAllStandardOutput();
        QVERIFY2(out.contains("screenshot written"), (out + p.readAllStandardError()).constData());
        QVERIFY(QFileInfo(picture).size() > 0);
    }
    // Qt's own Wayland platform can deadlock in its teardown as the program
    // ends (the main thread waits for its event thread, which waits for it):
    // there only the platform is checked, not the end.
    if (platform == QLatin1String("wayland")) {
        p.kill();
        p.waitForFinished(kProgramMs);
        return;
    }
    // The test program closes itself after the picture; the program as a
    // session ending closes it.
    if (!simulator)
        p.terminate();
    const bool ended = p.state() == QProcess::NotRunning || p.waitForFinished(kProgramMs);
    err += p.readAllStandardError();
    QVERIFY2(ended, err.constData());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
