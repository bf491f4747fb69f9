// The whole application against the simulated processor, for trying every
// window without a processor and for the end-to-end tests. The window starts
// exactly as the program does; only the HID layer is the simulator's.
//
//   sontrix_sim [--six] [--no-device] [--english] [--record-messages]
//               [--show NAME] [--list] [--screenshot FILE] [--close-when-linked]
//
// --screenshot writes the main window to FILE once it has linked and read the
// processor back (with --no-device: once its silent connect attempt has
// passed), then closes it; the exit code is 0 when the file was written.
// --show opens the named panel or dialog (see --list) at that moment, and the
// picture is then taken of it.

#include "AppStartup.h"
#include "Constants.h"
#include "HidAccess.h"
#include "Model.h"
#include "SetLanguage.h"
#include "ShowMessage.h"
#include "ShowRegistry.h"
#include "SimulatedProcessor.h"
#include "Tarvos.h"
#include "Timing.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr int kLinkWaitMs = 20000;
constexpr int kSettleMs = 500; // repaints after the read-back, before the picture

// Linked, and the read-back has reached the window.
bool linkedAndRead(const Tarvos *window)
{
    const auto *model = window->findChild<QLabel *>(QStringLiteral("Qlabel_CurModel"));
    return g_connected && window->transfer() && model && model->text() != kApplicationName;
}

QtMessageHandler g_standardMessages = nullptr;

// The offscreen platform cannot fade a window and says so for every step of
// the closing fade.
void quietOffscreenFade(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text == QLatin1String("This plugin does not support setting window opacity"))
        return;
    g_standardMessages(type, context, text);
}

} // namespace

int main(int argc, char **argv)
{
    initDeviceData();
    g_standardMessages = qInstallMessageHandler(quietOffscreenFade);
    QApplication app(argc, argv);

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Sontrix against a simulated processor"));
    args.addHelpOption();
    const QCommandLineOption six(QStringLiteral("six"), QStringLiteral("The processor is the six-output model."));
    const QCommandLineOption noDevice(QStringLiteral("no-device"), QStringLiteral("Start without a processor."));
    const QCommandLineOption english(QStringLiteral("english"), QStringLiteral("Switch to English once shown."));
    const QCommandLineOption record(QStringLiteral("record-messages"),
                                    QStringLiteral("Print every message to stdout instead of showing it."));
    const QCommandLineOption shot(QStringLiteral("screenshot"),
                                  QStringLiteral("Write the main window to <file> once linked (with --no-device: "
                                                 "once the silent connect attempt has passed), then close."),
                                  QStringLiteral("file"));
    const QCommandLineOption closeLinked(QStringLiteral("close-when-linked"),
                                         QStringLiteral("Press the close button once linked."));
    const QCommandLineOption showOpt(QStringLiteral("show"),
                                     QStringLiteral("Open the panel or dialog <name> over the linked window "
                                                    "(before --screenshot, which then pictures it)."),
                                     QStringLiteral("name"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the names --show takes."));
    args.addOptions({six, noDevice, english, record, shot, closeLinked, showOpt, list});
    args.process(app);

    if (args.isSet(list)) {
        for (const ShowEntry &e : ShowRegistry::entries())
            std::printf("%-20s %s\n", qPrintable(e.name), qPrintable(e.description));
        return 0;
    }
    const ShowEntry *showEntry = nullptr;
    if (args.isSet(showOpt)) {
        showEntry = ShowRegistry::find(args.value(showOpt));
        if (!showEntry) {
            std::fprintf(stderr, "sontrix_sim: no window named '%s' (see --list)\n", qPrintable(args.value(showOpt)));
            return 2;
        }
    }

    // Made after initDeviceData: the processor starts with the default scene.
    SimulatedProcessor sim;
    if (args.isSet(six))
        sim.setIdText(kDeviceTagSix.toLatin1());
    if (args.isSet(noDevice))
        sim.unplug();
    setHidAccess(&sim);

    if (args.isSet(record)) {
        setMessageHandler([](const QString &text, int kind, int buttons, int autoCloseMs) {
            std::printf("message kind=%d buttons=%d close=%d: %s\n", kind, buttons, autoCloseMs, qPrintable(text));
            std::fflush(stdout);
            return 0;
        });
    }

    Tarvos *window = AppStartup::start();
    if (args.isSet(english))
        QTimer::singleShot(0, window, [] { SetLanguage::instance()->setLanguage(1); });

    int failure = 0;
    const QString shotFile = args.value(shot);
    const bool closeAfterShow = !shotFile.isEmpty() || args.isSet(closeLinked);
    const bool unlinked = args.isSet(noDevice);
    if (!shotFile.isEmpty() || args.isSet(closeLinked) || showEntry) {
        const auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        auto *poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, window, [=, &failure] {
            // Without a processor there is no link to wait for: only the silent attempt.
            const bool ready = unlinked ? clock->elapsed() > Timing::kAutoConnectMs : linkedAndRead(window);
            if (!ready) {
                if (clock->elapsed() > kLinkWaitMs) {
                    std::fprintf(stderr, "sontrix_sim: no link within %d ms\n", kLinkWaitMs);
                    failure = 2;
                    QCoreApplication::exit(2);
                }
                return;
            }
            poll->stop();
            QWidget *subject = window;
            if (showEntry) {
                subject = showEntry->open(window);
                if (!subject) {
                    std::fprintf(stderr, "sontrix_sim: '%s' did not open\n", qPrintable(showEntry->name));
                    failure = 2;
                    QCoreApplication::exit(2);
                    return;
                }
                if (!closeAfterShow)
                    return; // stays open for the user
            }
            QPointer<QWidget> shown(subject);
            QTimer::singleShot(kSettleMs, window, [=, &failure] {
                if (!shotFile.isEmpty()) {
                    if (!shown || !shown->grab().save(shotFile)) {
                        std::fprintf(stderr, "sontrix_sim: cannot write %s\n", qPrintable(shotFile));
                        failure = 1;
                        QCoreApplication::exit(1);
                        return;
                    }
                    std::printf("screenshot written: %s\n", qPrintable(shotFile));
                    std::fflush(stdout);
                }
                // The fade and the end, as the close button does it.
                window->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->click();
            });
        });
        poll->start(50);
    }

    const int code = AppStartup::run(window);
    setHidAccess(nullptr);
    return failure ? failure : code;
}
