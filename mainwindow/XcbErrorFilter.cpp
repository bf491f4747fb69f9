/*
 * Swallows X errors of the BadWindow kind raised by a TranslateCoordinates request for a window
 * outside the application's own resource-id range, and lets every other native event pass.
 * install() works only under the xcb platform. It reads the connection's setup once and installs a
 * single static filter holding that setup's id base and mask. nativeEventFilter then takes each
 * such error (returns true, so Qt handles it no further) and logs it under lcWindow.
 */
#include "XcbErrorFilter.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>

#include <cstdint>

// Off until a logging rule enables it, as the device layer's categories.
Q_LOGGING_CATEGORY(lcWindow, "sontrix.window", QtCriticalMsg)

namespace {

// An error as the X protocol sends it (the layout of xcb_generic_error_t).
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

} // namespace

XcbErrorFilter::XcbErrorFilter(ResourceRange own)
    : m_own(own)
{
}

void XcbErrorFilter::install()
{
    // installed is set only once a setup was found, so a call made before the connection exists
    // can succeed later.
    static bool installed = false;
    if (installed || !qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *connection = native ? static_cast<xcb_connection_t *>(native->nativeResourceForIntegration("connection"))
                              : nullptr;
    const xcb_setup_t *setup = connection ? xcb_get_setup(connection) : nullptr;
    if (!setup)
        return;
    installed = true;
    // Static, because the application keeps only a pointer to the filter for the rest of the run.
    static XcbErrorFilter filter({setup->resource_id_base, setup->resource_id_mask});
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

bool XcbErrorFilter::isForeignTranslateError(const void *packet, ResourceRange own)
{
    const auto *e = static_cast<const XErrorPacket *>(packet);
    return e->responseType == 0 && e->errorCode == kBadWindow && e->majorCode == kTranslateCoordinates
        && !own.contains(e->resourceId);
}

bool XcbErrorFilter::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    // A responseType of 0 marks an error; everything else goes on to Qt unchanged.
    if (eventType != "xcb_generic_event_t" || static_cast<const XErrorPacket *>(message)->responseType != 0)
        return false;
    if (!isForeignTranslateError(message, m_own))
        return false;
    qCDebug(lcWindow, "BadWindow of TranslateCoords for window %#x (not ours), sequence %u, taken",
            unsigned(static_cast<const XErrorPacket *>(message)->resourceId),
            unsigned(static_cast<const XErrorPacket *>(message)->sequence));
    return true;
}
