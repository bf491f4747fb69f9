#include "AppStartup.h"

#include "Constants.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "XcbErrorFilter.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTextCodec>
#include <QTimer>

#include <cerrno>
#include <xcb/xcb.h>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// Off by default: QT_LOGGING_RULES="sontrix.startup=true" names the platform.
Q_LOGGING_CATEGORY(lcStartup, "sontrix.startup", QtCriticalMsg)

int g_terminatePipe[2] = {-1, -1};

// A variable choosePlatform set for this process, with what it was before.
struct OwnVariable {
    const char *name;
    bool wasSet;
    QByteArray before;
};
std::vector<OwnVariable> g_ownVariables;

void setOwn(const char *name, const QByteArray &value)
{
    g_ownVariables.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    qputenv(name, value);
}

// Whether the X server DISPLAY names takes a connection, as Qt's would.
bool xDisplayAnswers()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// Only what a signal handler may do: the event loop does the rest. The write
// never blocks (a full pipe already holds enough to end the program), and
// the interrupted code finds errno as it left it.
void onTerminate(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_terminatePipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

namespace AppStartup {

void choosePlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY") && xDisplayAnswers())
        setOwn("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        setOwn("QT_XCB_GL_INTEGRATION", "none");
}

void restoreEnvironment()
{
    // Last set first: a variable set twice gets its first value back.
    for (auto v = g_ownVariables.rbegin(); v != g_ownVariables.rend(); ++v) {
        if (v->wasSet)
            qputenv(v->name, v->before);
        else
            qunsetenv(v->name);
    }
    g_ownVariables.clear();
}

void closeOnTerminate()
{
    if (g_terminatePipe[0] >= 0)
        return;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_terminatePipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_terminatePipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        // One close for each signal: a second one may end the program at once.
        char bytes[16];
        ssize_t n;
        while ((n = ::read(g_terminatePipe[0], bytes, sizeof bytes)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                if (g_mainWindow)
                    g_mainWindow->closeOnSignal();
                else
                    QCoreApplication::exit(0);
            }
        }
    });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &action, nullptr);
}

int decideLanguage(int stored, QLocale::Language systemLanguage)
{
    if (stored == 0)
        return systemLanguage == QLocale::Chinese ? 2 : 1;
    return stored;
}

int storedLanguage()
{
    return SettingsStore::language();
}

Tarvos *start()
{
    qCDebug(lcStartup, "Qt platform: %s", qPrintable(QGuiApplication::platformName()));
    // Locale-encoded text (file paths above all) stays UTF-8; record texts
    // convert with the explicit GBK codec.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QCoreApplication::setOrganizationName(kBrand);
    QCoreApplication::setOrganizationDomain(kOrganisationDomain);
    QCoreApplication::setApplicationName(kApplicationName);
    loadSkin(g_skinIndex);

    g_language = decideLanguage(storedLanguage(), QLocale::system().language());
    SetLanguage *language = SetLanguage::instance();
    if (g_language == 1)
        language->setLanguage(1);

    XcbErrorFilter::install();
    auto *window = new Tarvos;
    qApp->installEventFilter(window);
    window->show();
    QTimer::singleShot(Timing::kAutoConnectMs, window, &Tarvos::SLOT_AutoConnectUSB);
    // Qt has read them by now: the window exists on the platform they chose.
    restoreEnvironment();
    return window;
}

int run(Tarvos *window)
{
    const int code = QApplication::exec();
    finish(window);
    return code;
}

void finish(Tarvos *window)
{
    delete window;
    // Ended links' objects ask for their deletion through queued calls.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace AppStartup
