#include "XcbErrorFilter.h"

#include <QGuiApplication>
#include <QList>
#include <QLoggingCategory>
#include <QWindow>

#include <cstdint>

// Off until a logging rule enables it, as the device layer's categories.
Q_LOGGING_CATEGORY(lcWindow, "sontrix.window", QtCriticalMsg)

namespace {

// An error as the X protocol sends it (the layout of xcb_generic_error_t),
// read here without a build dependency on the xcb headers.
struct XErrorPacket {
    uint8_t responseType; // 0: an error
    uint8_t errorCode;
    uint16_t sequence;
    uint32_t resourceId;
    uint16_t minorCode;
    uint8_t majorCode;
};

constexpr uint8_t kBadWindow = 3;
constexpr uint8_t kTranslateCoordinates = 40;

// The native windows the program has now.
QList<quintptr> ownWindows()
{
    QList<quintptr> ids;
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle()) // winId() would create a native window for one without
            ids << quintptr(w->winId());
    return ids;
}

} // namespace

void XcbErrorFilter::install()
{
    static XcbErrorFilter filter;
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

bool XcbErrorFilter::isForeignTranslateError(const void *packet, const QList<quintptr> &own)
{
    const auto *e = static_cast<const XErrorPacket *>(packet);
    return e->responseType == 0 && e->errorCode == kBadWindow && e->majorCode == kTranslateCoordinates
        && !own.contains(quintptr(e->resourceId));
}

bool XcbErrorFilter::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (eventType != "xcb_generic_event_t" || static_cast<const XErrorPacket *>(message)->responseType != 0)
        return false;
    if (!isForeignTranslateError(message, ownWindows()))
        return false;
    qCDebug(lcWindow, "BadWindow of TranslateCoords for window %#x (not ours), sequence %u, taken",
            unsigned(static_cast<const XErrorPacket *>(message)->resourceId),
            unsigned(static_cast<const XErrorPacket *>(message)->sequence));
    return true;
}
