// The loading overlay over the linked main window, as in the middle of a
// transfer at 40 %.
#include "LoadDisplayDlg.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

#include <QTimer>

SONTRIX_SHOW("overlay", "the loading overlay mid-transfer, at 40 %", [](Tarvos *window) -> QWidget * {
    LoadDisplayDlg *overlay = window->loadingOverlay();
    overlay->setMaxRange(100);
    overlay->setShadeGeometry(window->geometry());
    // Shown as a transfer shows it; this also ends the fade-out of the
    // read-back that may still be running.
    overlay->startFadeIn();
    overlay->setPersent(40);
    // A transfer stalled at 40 % would be hidden by the watchdog: keep reporting.
    auto *keep = new QTimer(overlay);
    QObject::connect(keep, &QTimer::timeout, overlay, [overlay] { overlay->setPersent(40); });
    keep->start(1000);
    // Closed (the watchdog only hides it): no more reports, it stays closed.
    QObject::connect(overlay, &QDialog::finished, keep, &QObject::deleteLater);
    return overlay;
});
