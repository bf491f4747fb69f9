#include "ShowRegistry.h"

#include "LoadDisplayDlg.h"
#include "Tarvos.h"
#include "WindowActivation.h"
#include "WindowTestKit.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace {
// Filled by the static registrars before main runs; a function-local static so
// the order in which the files' registrars run does not matter.
std::vector<ShowEntry> &registry()
{
    static std::vector<ShowEntry> entries;
    return entries;
}
} // namespace

void ShowRegistry::add(ShowEntry entry)
{
    registry().push_back(std::move(entry));
}

std::vector<ShowEntry> ShowRegistry::entries()
{
    std::vector<ShowEntry> sorted = registry();
    std::sort(sorted.begin(), sorted.end(), [](const ShowEntry &a, const ShowEntry &b) { return a.name < b.name; });
    return sorted;
}

const ShowEntry *ShowRegistry::find(const QString &name)
{
    for (const ShowEntry &e : registry())
        if (e.name == name)
            return &e;
    return nullptr;
}

bool ShowRegistry::readyToShow(const Tarvos *window)
{
    // The link itself: linked, read back, the read-back's overlay gone.
    if (!g_connected || !window->transfer() || WindowTestKit::modelLabel(*window) == kApplicationName
        || window->loadingOverlay()->isVisible())
        return false;
    // Where the program may not activate its windows (Wayland), the window
    // takes nothing back: the compositor decides.
    if (!WindowActivation::available())
        return true;
    // The overlay's run ends by activating the main window, later than the
    // overlay's end. A box the read-back raised (the range warning of an empty
    // slot) runs inside that run: the window gets the activation back only
    // once the box is answered, and what opens now opens with the box shown.
    const QWidget *modal = QApplication::activeModalWidget();
    return window->isActiveWindow() || (modal && modal != window->loadingOverlay());
}

QPixmap ShowRegistry::pictureAsSeen(Tarvos *window, QWidget *shown)
{
    if (shown == window || !shown->isWindow() || !shown->testAttribute(Qt::WA_TranslucentBackground))
        return shown->grab();
    // Where a screen shows it: centred over the window (the overlay covers
    // it). Its own position would not do: the offscreen screen, smaller than
    // the window, pushes a large dialog into its corner, and under a window
    // manager a dialog's pos() may stay at its frame's origin.
    QRect place(QPoint(), shown->size());
    place.moveCenter(window->rect().center());
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    painter.drawPixmap(place.topLeft(), shown->grab());
    return picture;
}
