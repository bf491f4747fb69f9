// The platform the program runs on, chosen before the application object
// exists: xcb wherever an X display answers and the user chose nothing, so
// the frameless windows can move and centre themselves on a Wayland desktop;
// Qt's own choice where the X display is dead; no GL stack loaded on X; and
// none of what the program set for itself passed to the processes it starts.
// First the choice itself, then the real programs (the program and the test
// program) started in such environments against a real X server (Xvfb) and a
// real Wayland compositor (cage, headless), as a Wayland session with XWayland
// offers both.

#include "Waits.h"
#include "AppStartup.h"
#include "XSession.h"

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

const char *const kChoiceVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_XCB_GL_INTEGRATION"};
constexpr int kChoiceCount = 4;
// Stand-ins in the rows for the display the test's X server has, and for one
// that no server answers.
const QByteArray kLive("live");
const QByteArray kDead("dead");

// A display number no X server on this machine has.
QByteArray deadDisplay()
{
    for (int n = 900;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return ':' + QByteArray::number(n);
}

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

// The compositor the test starts, ended with the test: its helper shell waits
// for the end of its stdin, so it goes when the test closes the pipe or dies,
// never left behind.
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
    void ownSettingsStayOwn_data();
    void ownSettingsStayOwn();

private:
    // `x`: the live X display, none, or kDead for one that does not answer.
    QProcessEnvironment programEnvironment(const QByteArray &x, bool wayland, const QByteArray &qpa) const;
    QByteArray display(const QByteArray &x) const;

    QByteArray m_saved[kChoiceCount];
    bool m_wasSet[kChoiceCount] = {};
    std::unique_ptr<QTemporaryDir> m_waylandRuntime;
    std::unique_ptr<XSession> m_x;
    std::unique_ptr<Server> m_wayland;
    QByteArray m_display;
    QByteArray m_deadDisplay;
    QByteArray m_waylandDisplay;
};

void TestPlatform::initTestCase()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();

    // An X server alone, as the window-system tests start theirs.
    m_x = std::make_unique<XSession>(XSession::ServerOnly);
    QVERIFY2(m_x->error().isEmpty(), qPrintable(m_x->error()));
    m_display = m_x->display().toLocal8Bit();
    m_deadDisplay = deadDisplay();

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
    for (int i = 0; i < kChoiceCount; ++i) {
        m_wasSet[i] = qEnvironmentVariableIsSet(kChoiceVariables[i]);
        m_saved[i] = qgetenv(kChoiceVariables[i]);
    }
}

void TestPlatform::cleanup()
{
    AppStartup::restoreEnvironment();
    for (int i = 0; i < kChoiceCount; ++i)
        setVariable(kChoiceVariables[i], m_wasSet[i] ? m_saved[i] : QByteArray());
}

void TestPlatform::choice_data()
{
    // A null value: the variable is not set.
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("gl"); // QT_XCB_GL_INTEGRATION
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("chosenGl");
    const QByteArray unset;
    const QByteArray none("none");
    QTest::newRow("only DISPLAY") << kLive << unset << unset << unset << QByteArray("xcb") << none;
    QTest::newRow("WAYLAND_DISPLAY and DISPLAY") << kLive << QByteArray("wayland-0") << unset << unset
                                                 << QByteArray("xcb") << none;
    QTest::newRow("only WAYLAND_DISPLAY") << unset << QByteArray("wayland-0") << unset << unset << unset << none;
    QTest::newRow("QT_QPA_PLATFORM offscreen") << kLive << QByteArray("wayland-0") << QByteArray("offscreen")
                                               << unset << QByteArray("offscreen") << none;
    QTest::newRow("QT_QPA_PLATFORM wayland") << kLive << QByteArray("wayland-0") << QByteArray("wayland") << unset
                                             << QByteArray("wayland") << none;
    QTest::newRow("none of them") << unset << unset << unset << unset << unset << none;
    // Qt ignores an empty QT_QPA_PLATFORM: it chooses nothing.
    QTest::newRow("QT_QPA_PLATFORM empty") << kLive << QByteArray("wayland-0") << QByteArray("") << unset
                                           << QByteArray("xcb") << none;
    QTest::newRow("QT_QPA_PLATFORM empty, only WAYLAND_DISPLAY")
        << unset << QByteArray("wayland-0") << QByteArray("") << unset << QByteArray("") << none;
    QTest::newRow("DISPLAY empty") << QByteArray("") << QByteArray("wayland-0") << unset << unset << unset << none;
    // No server answers there: Qt's own choice.
    QTest::newRow("DISPLAY dead, WAYLAND_DISPLAY") << kDead << QByteArray("wayland-0") << unset << unset << unset
                                                   << none;
    QTest::newRow("DISPLAY dead") << kDead << unset << unset << unset << unset << none;
    QTest::newRow("QT_XCB_GL_INTEGRATION xcb_glx") << kLive << unset << unset << QByteArray("xcb_glx")
                                                   << QByteArray("xcb") << QByteArray("xcb_glx");
    QTest::newRow("QT_XCB_GL_INTEGRATION empty") << kLive << unset << unset << QByteArray("") << QByteArray("xcb")
                                                 << none;
}

void TestPlatform::choice()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, gl);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, chosenGl);
    display = this->display(display);
    setVariable("DISPLAY", display);
    setVariable("WAYLAND_DISPLAY", waylandDisplay);
    setVariable("QT_QPA_PLATFORM", qpa);
    setVariable("QT_XCB_GL_INTEGRATION", gl);

    AppStartup::choosePlatform();

    QCOMPARE(variable("QT_QPA_PLATFORM"), chosen);
    QCOMPARE(variable("QT_QPA_PLATFORM").isNull(), chosen.isNull());
    QCOMPARE(variable("QT_XCB_GL_INTEGRATION"), chosenGl);
    // The displays themselves are left as they were.
    QCOMPARE(variable("DISPLAY"), display);
    QCOMPARE(variable("WAYLAND_DISPLAY"), waylandDisplay);

    // Once Qt has read them, each is as the user left it.
    AppStartup::restoreEnvironment();
    QCOMPARE(variable("QT_QPA_PLATFORM"), qpa);
    QCOMPARE(variable("QT_QPA_PLATFORM").isNull(), qpa.isNull());
    QCOMPARE(variable("QT_XCB_GL_INTEGRATION"), gl);
    QCOMPARE(variable("QT_XCB_GL_INTEGRATION").isNull(), gl.isNull());
}

QByteArray TestPlatform::display(const QByteArray &x) const
{
    return x == kLive ? m_display : x == kDead ? m_deadDisplay : x;
}

// The environment of a desktop session offering an X display (live or dead),
// a Wayland display (a Wayland session says so in XDG_SESSION_TYPE, as KDE
// Plasma's does), both or neither; the platform diagnostics on.
QProcessEnvironment TestPlatform::programEnvironment(const QByteArray &x, bool wayland, const QByteArray &qpa) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_XCB_GL_INTEGRATION",
                             "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "QT_LOGGING_RULES"})
        env.remove(QString::fromLatin1(name));
    if (!x.isNull())
        env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(display(x)));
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
    QTest::addColumn<bool>("linked");    // the test program against its simulated processor
    QTest::addColumn<QByteArray>("x");   // null: no DISPLAY
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QByteArray>("qpa"); // null: not set
    QTest::addColumn<QString>("platform"); // empty: Qt's own choice, which finds no display
    const QByteArray unset;
    QTest::newRow("only DISPLAY") << false << false << kLive << false << unset << "xcb";
    QTest::newRow("WAYLAND_DISPLAY and DISPLAY") << false << false << kLive << true << unset << "xcb";
    QTest::newRow("only WAYLAND_DISPLAY") << false << false << unset << true << unset << "wayland";
    QTest::newRow("QT_QPA_PLATFORM offscreen") << false << false << kLive << true << QByteArray("offscreen")
                                               << "offscreen";
    QTest::newRow("QT_QPA_PLATFORM wayland") << false << false << kLive << true << QByteArray("wayland")
                                             << "wayland";
    QTest::newRow("QT_QPA_PLATFORM empty") << false << false << kLive << true << QByteArray("") << "xcb";
    QTest::newRow("none of them") << false << false << unset << false << unset << "";
    // An ssh -X leftover, or XWayland gone: Qt's own choice.
    QTest::newRow("DISPLAY dead, WAYLAND_DISPLAY") << false << false << kDead << true << unset << "wayland";
    QTest::newRow("DISPLAY dead") << false << false << kDead << false << unset << "";
    QTest::newRow("test program, WAYLAND_DISPLAY and DISPLAY") << true << false << kLive << true << unset << "xcb";
    QTest::newRow("test program, only WAYLAND_DISPLAY") << true << false << unset << true << unset << "wayland";
    QTest::newRow("test program, linked, QT_QPA_PLATFORM wayland")
        << true << true << kLive << true << QByteArray("wayland") << "wayland";
    QTest::newRow("test program, linked, DISPLAY dead, WAYLAND_DISPLAY")
        << true << true << kDead << true << unset << "wayland";
}

void TestPlatform::programRunsOn()
{
    QFETCH(bool, simulator);
    QFETCH(bool, linked);
    QFETCH(QByteArray, x);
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
    QStringList args{QStringLiteral("--screenshot"), picture};
    if (!linked)
        args.prepend(QStringLiteral("--no-device"));
    if (simulator)
        p.start(QStringLiteral(SONTRIX_SIM_PROGRAM), args);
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
    const int lineEnd = err.indexOf('\n', at);
    QCOMPARE(QString::fromLatin1(err.mid(at, lineEnd - at)), platform);
    const QByteArray diagnostics = err.left(lineEnd + 1);

    if (simulator) {
        // The window was drawn there and pictured (linked first where the row links).
        QByteArray out;
        while (!out.contains("screenshot written") && p.state() == QProcess::Running && clock.elapsed() < kProgramMs) {
            p.waitForReadyRead(200);
            out += p.readAllStandardOutput();
        }
        out += p.readAllStandardOutput();
        QVERIFY2(out.contains("screenshot written"), (out + p.readAllStandardError()).constData());
        QVERIFY(QFileInfo(picture).size() > 0);
    }
    // The test program closes itself after the picture; the program as a
    // session ending closes it. Either ends by itself, within a bound.
    if (!simulator)
        p.terminate();
    const bool ended = p.state() == QProcess::NotRunning || p.waitForFinished(kProgramMs);
    err += p.readAllStandardError();
    if (!ended)
        p.kill();
    QVERIFY2(ended, err.constData());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // Nothing on stderr but the diagnostics asked for: no notice at the link.
    QVERIFY2(err == diagnostics, err.constData());
}

void TestPlatform::ownSettingsStayOwn_data()
{
    QTest::addColumn<QByteArray>("qpa"); // the user's, null: not set
    QTest::addColumn<QByteArray>("gl");  // the user's QT_XCB_GL_INTEGRATION
    QTest::addColumn<bool>("glLoaded");  // a GL driver mapped into the program
    const QByteArray unset;
    QTest::newRow("chosen by the program") << unset << unset << false;
    QTest::newRow("set by the user") << QByteArray("xcb") << QByteArray("xcb_glx") << true;
}

// The test program on the X server, linked: its help entry opens the help file through
// the desktop's opener (xdg-open, a stand-in here that writes down its
// environment). The opener gets the user's platform and GL variables, not the
// program's own; and the program has no GL driver loaded unless the user asked.
void TestPlatform::ownSettingsStayOwn()
{
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, gl);
    QFETCH(bool, glLoaded);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString seen = dir.filePath(QStringLiteral("opener.env"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    QFile opener(dir.filePath(QStringLiteral("bin/xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nenv > \"" + QFile::encodeName(seen) + ".part\" && mv \"" + QFile::encodeName(seen)
                 + ".part\" \"" + QFile::encodeName(seen) + "\"\n");
    opener.close();
    QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QFile help(dir.filePath(QStringLiteral("CH_Help.chm")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();

    QProcessEnvironment env = programEnvironment(kLive, false, qpa);
    if (!gl.isNull())
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QString::fromLatin1(gl));
    env.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value("PATH"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    // Linked first: the read-back's overlay is a window of its own too.
    p.start(QStringLiteral(SONTRIX_SIM_PROGRAM), {QStringLiteral("--drive")});
    QVERIFY(p.waitForStarted());
    p.write("click QBtn_OptionMenu\nclick QBtn_Help\n");
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("input done: click QBtn_Help") && p.state() == QProcess::Running
           && clock.elapsed() < kProgramMs) {
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
    }
    QVERIFY2(out.contains("input done: click QBtn_Help"), (out + p.readAllStandardError()).constData());
    TRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(seen), kProgramMs);

    QFile maps(QStringLiteral("/proc/%1/maps").arg(p.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    p.terminate();
    QVERIFY(p.waitForFinished(kProgramMs));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(mapped.contains("_dri.so") == glLoaded, mapped.constData());

    QFile written(seen);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QByteArray childQpa, childGl;
    for (const QByteArray &line : written.readAll().split('\n')) {
        if (line.startsWith("QT_QPA_PLATFORM="))
            childQpa = line.mid(int(qstrlen("QT_QPA_PLATFORM=")));
        else if (line.startsWith("QT_XCB_GL_INTEGRATION="))
            childGl = line.mid(int(qstrlen("QT_XCB_GL_INTEGRATION=")));
    }
    QCOMPARE(childQpa, qpa);
    QCOMPARE(childGl, gl);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
