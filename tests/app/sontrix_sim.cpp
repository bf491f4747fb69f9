// The whole application against the simulated processor, for trying every
// window without a processor and for the end-to-end tests. The window starts
// exactly as the program does; only the HID layer is the simulator's.
//
//   sontrix_sim [--six] [--no-device] [--english] [--record-messages]
//               [--show NAME] [--list] [--screenshot FILE] [--close-when-linked]
//               [--state FILE] [--log-frames FILE] [--stay] [--drive]
//               [--time-scale FACTOR]
//
// --screenshot writes the main window to FILE once it has linked and read the
// processor back (with --no-device: once its silent connect attempt has
// passed), then closes it; the exit code is 0 when the file was written.
// --show opens the named panel or dialog (see --list) at that moment, and the
// picture is then taken of it. --stay keeps the window after the picture.
// --state gives the processor a scene file's values before the link,
// --log-frames writes the wire as the processor sees it (FrameLog.h) and
// --drive takes clicks, wheel turns, keys and answers from stdin once the
// read-back is shown, also while a modal dialog runs (InputScript.h), so a
// script can act on the windows and check the result on the wire.
// --time-scale shrinks the device link's waits and limits, and the simulated
// processor's with them, as the in-process tests do (Timing::setScale). SIGTERM,
// SIGINT and SIGHUP close the window as they close the program's.

#include "AppStartup.h"
#include "Constants.h"
#include "FrameLog.h"
#include "HLP_Dlg.h"
#include "HidAccess.h"
#include "InputScript.h"
#include "Model.h"
#include "ProcessorState.h"
#include "SettingsStore.h"
#include "ShowMessage.h"
#include "ShowRegistry.h"
#include "SimulatedProcessor.h"
#include "Tarvos.h"
#include "Timing.h"
#include "UserLanguage.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Most the start waits for the link, for the guards or for an animation to
// end, before the program gives up with code 2 and says what it waited for.
constexpr int kWaitMs = 20000;
constexpr int kPollMs = 10; // how often the start looks at the link, the guards and the windows

const char kFrameLogHelp[] =
    "Write every frame the processor takes and every reply it makes to <file>, one line each, flushed at once: "
    "'<ms> <dir> <status> <group> <type> <channel> <data> <length> <payload>'. ms: since start; dir: 'in' (to the "
    "processor) or 'out' (its reply); status: the request's operation (A1 write, A2 read) or the reply's status "
    "(51 Q, 53 S, 52 R); status, group, type, channel (or system item) and data id as two hex digits; length in "
    "decimal; payload in upper-case hex, '-' when empty. A frame that does not decode: '--' for those five fields, "
    "then the whole frame's length and bytes. Once the window has closed, a last line '<ms> end'.";

QtMessageHandler g_standardMessages = nullptr;

// Whether the window now takes a first scripted input as it takes a user's
// once the read-back is on screen: a guard still up would drop it unseen.
bool takesInput(const Tarvos *window)
{
    // The read-back refilled the source combo (and so did --english's change
    // of language): a source picked within Timing::kSourceGuardMs is ignored.
    // The language change also retranslated the crossover panel, whose type
    // and slope picks are ignored for Timing::kCrossoverGuardMs. The refresh
    // hold and the option menu's click debounce need no wait: only a user's
    // change or click arms them, and a script's first command is the first.
    return !window->isSourceGuarded() && !window->crossoverPanel()->isGuarded();
}

// The offscreen platform cannot fade a window, pass on the size hints of the
// translucent loading overlay, raise or lower a window or grab the keyboard
// or the mouse (as the file dialog and menus ask), and says so at every step.
void quietOffscreenFade(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    static const char *const unsupported[] = {
        "setting window opacity", "propagateSizeHints()", "raise()", "lower()",
        "grabbing the keyboard", "grabbing the mouse",
    };
    const QLatin1String notice("This plugin does not support ");
    if (text.startsWith(notice))
        for (const char *what : unsupported)
            if (text.midRef(notice.size()) == QLatin1String(what))
                return;
    g_standardMessages(type, context, text);
}

// A window still moving (the option menu sliding in, a fade, the band strip
// scrolling): a picture now would catch it half way. Its pending repaints and
// layouts need no wait of their own: the picture renders the window afresh,
// and they were handled before the poll that asks this.
bool animating()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        for (const QAbstractAnimation *a : top->findChildren<QAbstractAnimation *>())
            if (a->state() == QAbstractAnimation::Running)
                return true;
    return false;
}

// Runs `then` once `ready` holds, asked every kPollMs while `context` lives;
// past kWaitMs the program ends with code 2 (in `failure`), naming what it
// waited for.
void whenTrue(QObject *context, const char *waitedFor, int *failure, const std::function<bool()> &ready,
              const std::function<void()> &then)
{
    auto *poll = new QTimer(context);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, context, [=] {
        if (!ready()) {
            if (clock->elapsed() > kWaitMs) {
                poll->stop();
                std::fprintf(stderr, "sontrix_sim: no %s within %d ms\n", waitedFor, kWaitMs);
                *failure = 2;
                QCoreApplication::exit(2);
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start(kPollMs);
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer started;
    started.start();
    initDeviceData();
    g_standardMessages = qInstallMessageHandler(quietOffscreenFade);
    AppStartup::choosePlatform();
    QApplication app(argc, argv);
    // As the program: SIGTERM, SIGINT and SIGHUP close the window.
    AppStartup::closeOnTerminate();

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral(
        "Sontrix against a simulated processor. The options are this program's: the program itself takes none.\n"
        "--drive names widgets by their object names (the forms in forms/*.ui, the style sheet): 'locate NAME' "
        "tells whether one of that name is on screen and where, 'print NAME' what it shows."));
    args.addHelpOption();
    const QCommandLineOption six(QStringLiteral("six"), QStringLiteral("The processor is the six-output model."));
    const QCommandLineOption noDevice(QStringLiteral("no-device"), QStringLiteral("Start with no processor plugged in: the window stays unlinked."));
    const QCommandLineOption english(QStringLiteral("english"),
                                     QStringLiteral("Switch to English once shown, as the option menu's language "
                                                    "entry does, but leave the stored language as it was."));
    const QCommandLineOption record(QStringLiteral("record-messages"),
                                    QStringLiteral("Print every message to stdout instead of showing it; with "
                                                   "--drive a question then waits for 'answer N'."));
    const QCommandLineOption shot(QStringLiteral("screenshot"),
                                  QStringLiteral("Write the main window to <file> once linked (with --no-device: "
                                                 "once the silent connect attempt has passed), then close (unless --stay)."),
                                  QStringLiteral("file"));
    const QCommandLineOption closeLinked(QStringLiteral("close-when-linked"),
                                         QStringLiteral("Press the close button once linked."));
    const QCommandLineOption showOpt(QStringLiteral("show"),
                                     QStringLiteral("Open the panel or dialog <name> over the linked window "
                                                    "(before --screenshot, which then pictures it)."),
                                     QStringLiteral("name"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the names --show takes."));
    const QCommandLineOption state(QStringLiteral("state"),
                                   QStringLiteral("Before the link, the processor takes its current scene, system items "
                                                  "and preset slots from the whole-device file <file> (.ksah), or its "
                                                  "current scene from the single-scene file <file> (.kssh)."),
                                   QStringLiteral("file"));
    const QCommandLineOption logFrames(QStringLiteral("log-frames"), QString::fromLatin1(kFrameLogHelp),
                                       QStringLiteral("file"));
    const QCommandLineOption stay(QStringLiteral("stay"),
                                  QStringLiteral("Keep running after --screenshot until the window is closed."));
    const QCommandLineOption drive(QStringLiteral("drive"),
                                   QStringLiteral("Once linked and read back, act on the window from stdin, one "
                                                  "command a line: 'click NAME' (the widget of that object name), "
                                                  "'choose NAME TEXT' (open the combo box, click the entry), "
                                                  "'type NAME TEXT' (click into it, replace its text by typing), "
                                                  "'wheel NAME DY [DX]' (one wheel event of angle delta DX, DY over "
                                                  "its middle: 120 one notch, up and right positive, DX 0 when left "
                                                  "out), "
                                                  "'key KEYS' (such as Ctrl+I, in the window in front), "
                                                  "'answer N' (a recorded question returns N: 1 yes, 0 no), "
                                                  "'print NAME' (prints 'shown NAME: <text>', the text the widget "
                                                  "shows), 'locate NAME' (prints 'located NAME: <window> <x> <y> "
                                                  "<w> <h>', the native id of its top-level window and its place "
                                                  "in it, or 'located NAME: none'), 'focus' (prints 'focus: <name> "
                                                  "<class>' of the widget with the keyboard focus, '-' for no name, "
                                                  "or 'focus: none'), 'show NAME' (opens the --show "
                                                  "window NAME after closing the last one, prints 'opened NAME: "
                                                  "<dialog|menu|window|panel> <window>'), also inside modal "
                                                  "dialogs. Each prints 'input done: <line>' once done."));
    const QCommandLineOption timeScale(QStringLiteral("time-scale"),
                                       QStringLiteral("Scale every wait and limit of the device link, and the "
                                                      "simulated processor's, by <factor> (raised to the least "
                                                      "scale); the windows' own timers stay as they are."),
                                       QStringLiteral("factor"));
    args.addOptions(
        {six, noDevice, english, record, shot, closeLinked, showOpt, list, state, logFrames, stay, drive, timeScale});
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

    if (args.isSet(timeScale)) {
        bool ok = false;
        const double factor = args.value(timeScale).toDouble(&ok);
        if (!ok || factor <= 0 || factor > 1) {
            std::fprintf(stderr, "sontrix_sim: --time-scale takes a factor above 0, at most 1\n");
            return 2;
        }
        Timing::setScale(factor);
    }

    // Made after initDeviceData: the processor starts with the default scene.
    SimulatedProcessor sim;
    if (args.isSet(six))
        sim.setIdText(kDeviceTagSix.toLatin1());
    if (args.isSet(noDevice))
        sim.unplug();
    if (args.isSet(state)) {
        QString error;
        if (!ProcessorState::load(sim, args.value(state), !args.isSet(six), &error)) {
            std::fprintf(stderr, "sontrix_sim: %s rejected: %s\n", qPrintable(args.value(state)), qPrintable(error));
            return 2;
        }
    }
    FrameLog frameLog;
    if (args.isSet(logFrames)) {
        if (!frameLog.open(args.value(logFrames), started)) {
            std::fprintf(stderr, "sontrix_sim: cannot write %s\n", qPrintable(args.value(logFrames)));
            return 2;
        }
        frameLog.attach(sim);
    }
    setHidAccess(&sim);

    // Made before the window, to parent to it once it exists.
    InputScript *input = args.isSet(drive) ? new InputScript : nullptr;
    if (args.isSet(record)) {
        const QPointer<InputScript> answers(input);
        setMessageHandler([answers](const QString &text, int kind, int buttons, int autoCloseMs) {
            std::printf("message kind=%d buttons=%d close=%d: %s\n", kind, buttons, autoCloseMs, qPrintable(text));
            std::fflush(stdout);
            // A question waits for the script's answer; a notice closes at once.
            return answers && buttons != 0 ? answers->awaitAnswer(autoCloseMs) : 0;
        });
    }

    Tarvos *window = AppStartup::start();
    if (input) {
        input->setParent(window);
        input->setProcessor(&sim);
    }
    if (args.isSet(english))
        QTimer::singleShot(0, window, [window] {
            // As a user switches it, so the windows show what a user sees; the
            // stored choice is left as the user made it.
            const bool stored = SettingsStore::contains(kSettingsGroupSetting, kSettingsKeyLang);
            const QVariant before = SettingsStore::value(kSettingsGroupSetting, kSettingsKeyLang);
            UserLanguage::chooseEnglish(window);
            if (stored)
                SettingsStore::setValue(kSettingsGroupSetting, kSettingsKeyLang, before);
            else
                SettingsStore::remove(kSettingsGroupSetting, kSettingsKeyLang);
        });

    int failure = 0;
    const QString shotFile = args.value(shot);
    const bool closeAfterShow = (!shotFile.isEmpty() && !args.isSet(stay)) || args.isSet(closeLinked);
    const bool unlinked = args.isSet(noDevice);
    if (!shotFile.isEmpty() || args.isSet(closeLinked) || showEntry || input) {
        const auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        // Without a processor there is no link to wait for: only the silent attempt.
        const auto linked = [=] {
            return unlinked ? clock->elapsed() > Timing::kAutoConnectMs : ShowRegistry::readyToShow(window);
        };
        whenTrue(window, "link", &failure, linked, [=, &failure] {
            if (input)
                whenTrue(input, "end of the guards", &failure, [window] { return takesInput(window); },
                         [input] { input->start(); });
            QWidget *subject = window;
            if (showEntry) {
                subject = showEntry->open(window);
                if (!subject) {
                    std::fprintf(stderr, "sontrix_sim: '%s' did not open\n", qPrintable(showEntry->name));
                    failure = 2;
                    QCoreApplication::exit(2);
                    return;
                }
            }
            if (shotFile.isEmpty() && !closeAfterShow)
                return; // stays open for the user
            QPointer<QWidget> shown(subject);
            const auto still = [=] { return shotFile.isEmpty() || !animating(); };
            whenTrue(window, "end of the animations", &failure, still, [=, &failure] {
                if (!shotFile.isEmpty()) {
                    if (!shown || !ShowRegistry::pictureAsSeen(window, shown).save(shotFile)) {
                        std::fprintf(stderr, "sontrix_sim: cannot write %s\n", qPrintable(shotFile));
                        failure = 1;
                        QCoreApplication::exit(1);
                        return;
                    }
                    std::printf("screenshot written: %s\n", qPrintable(shotFile));
                    std::fflush(stdout);
                }
                if (!closeAfterShow)
                    return;
                // The fade and the end, as the close button does it.
                window->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->click();
            });
        });
    }

    const int code = AppStartup::run(window);
    frameLog.finish(sim);
    setHidAccess(nullptr);
    return failure ? failure : code;
}
