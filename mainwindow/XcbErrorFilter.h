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
// Only that error is taken, and only for a window of another client: a
// request about one of ours, alive or gone, would be a fault of ours, and Qt
// still reports it. Ours is decided by the connection's resource range, which
// holds every id the program ever made and never a window manager's frame.
// Taken errors go to the sontrix.window category (off by default). Installed
// once by the start-up, on the xcb platform only.

#include <QAbstractNativeEventFilter>
#include <QtGlobal>

class XcbErrorFilter : public QAbstractNativeEventFilter
{
public:
    // The ids the X server gives one client: those equal to `base` outside `mask`.
    struct ResourceRange {
        quint32 base = 0;
        quint32 mask = 0;
        bool contains(quint32 id) const { return (id & ~mask) == base; }
    };

    explicit XcbErrorFilter(ResourceRange own);

    // Installs the filter on the application, once, with the range of Qt's
    // own connection; nothing on another platform.
    static void install();

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

    // Whether an X error packet (the protocol's 32-byte error) is the walk's
    // error about a window outside the range `own`.
    static bool isForeignTranslateError(const void *packet, ResourceRange own);

private:
    ResourceRange m_own;
};
