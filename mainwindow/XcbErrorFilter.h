#pragma once
// One X error that is nobody's fault, taken off stderr. When a modal window
// hides, Qt's xcb platform emulates the enter event the window below misses:
// it walks the window tree under the pointer, one TranslateCoords request per
// level, without waiting for the window manager. A reparenting window manager
// (openbox, say) destroys the frame of the window that hid while that walk
// runs, and the request for the frame comes back as BadWindow, which Qt prints
// as "XCB error: 3 (BadWindow) ... major code: 40 (TranslateCoords)". Every
// modal dialog closed by a click (the pointer over it) can draw it.
//
// Only that error is taken, and only for a window that is not one of the
// program's own: a request about one of ours that has gone would be a fault
// of ours, and Qt still reports it. Taken errors go to the sontrix.window
// category (off by default). Installed once by the start-up; nothing on any
// other platform.

#include <QAbstractNativeEventFilter>

class XcbErrorFilter : public QAbstractNativeEventFilter
{
public:
    // Installs the filter on the application, once.
    static void install();

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

    // Whether an X error packet (the protocol's 32-byte error) is the walk's
    // error about a window other than `ownWindows` hold.
    static bool isForeignTranslateError(const void *packet, const QList<quintptr> &ownWindows);
};
