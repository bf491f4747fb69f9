#pragma once
// Short guards of the main window: a flag set at once and cleared by a
// single-shot timer bound to a context object (the main window). The pending
// clear is dropped when the context is destroyed first, so the flag must live
// at least as long as the context (a member of it, or a global).

class QObject;

// Set while a user change of input source or master volume is younger than
// Timing::kRefreshHoldMs: the device status then does not overwrite them.
extern bool g_refreshHold;

// Sets the flag and starts a new timer of ms milliseconds that clears it. Each
// arming starts its own timer; the first to fire clears the flag. A null
// context binds the timer to the application object.
void armDeferredReset(QObject *context, bool &flag, int ms);
