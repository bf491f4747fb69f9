/*
 * Asks the Qt platform plugin whether it supports window activation, and activates only where it
 * does.
 */
#include "WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

namespace WindowActivation {

bool available()
{
    // Returns null before the GUI application exists, which counts as unavailable.
    const QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
    return platform && platform->hasCapability(QPlatformIntegration::WindowActivation);
}

void request(QWidget *window)
{
    if (window && available())
        window->activateWindow();
}

} // namespace WindowActivation
