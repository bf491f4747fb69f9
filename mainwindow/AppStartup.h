#pragma once
// The program's start-up and its end around the main window, shared by the
// entry point and by the test program that runs against the simulated
// processor. The caller has chosen the platform, set the model to its
// defaults, created the application object and installed the HID access layer.

#include <QLocale>

class Tarvos;

namespace AppStartup {

// Called before the application object exists. The windows are frameless and
// move and centre themselves, which a Wayland client may not do: with an X
// display at hand (DISPLAY, as XWayland sets it, and a server answering
// there) the program runs on xcb. A QT_QPA_PLATFORM the user set is kept; an
// empty one counts as unset, as Qt itself ignores it. Without an X display, or
// with one that does not answer (an ssh -X leftover, XWayland gone), Qt picks,
// as it always does. The program draws without OpenGL: QT_XCB_GL_INTEGRATION
// is "none" unless the user set it, so Qt does not load a GL stack on X.
void choosePlatform();
// Gives the variables choosePlatform set back their values from before it,
// once Qt has read them: the processes the program starts (the help file's
// viewer) get the user's environment. start() calls it.
void restoreEnvironment();

// The language in force for a stored "Lang" value (0 follow the system, 1
// English, anything else Chinese) on a system of the given language: 1 English,
// 2 Chinese, or the stored value when it is neither 0 nor 1.
int decideLanguage(int stored, QLocale::Language systemLanguage);
// The stored "Lang" value; missing or not a number gives 0. Never writes it.
int storedLanguage();

// SIGTERM (the session ending, a service manager, kill), SIGINT (Ctrl+C in
// the terminal) and SIGHUP (the terminal gone) close the main window as its
// close button does, without the fade (Tarvos::closeOnSignal): the box being
// edited commits and the last edit reaches the processor before the link
// ends. Without a window it ends the event loop with 0. Once the
// application object exists.
void closeOnTerminate();

// Locale codec, names, skin and language, the X error filter
// (XcbErrorFilter); then the main window is built,
// installed as the application's event filter and shown, its silent
// connect attempt armed for Timing::kAutoConnectMs later, and the
// environment restored (restoreEnvironment).
Tarvos *start();
// Runs the event loop, then finish(); returns the loop's exit code.
int run(Tarvos *window);
// Destroys the window (which ends a link silently) and the transfer objects
// that were still due to delete themselves.
void finish(Tarvos *window);

} // namespace AppStartup
