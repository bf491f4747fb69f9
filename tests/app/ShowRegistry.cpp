#include "ShowRegistry.h"

#include "Tarvos.h"
#include "WindowTestKit.h"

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
    // The activation handed back arrives later than the overlay's end.
    return WindowTestKit::linkedAndRead(*window) && window->isActiveWindow();
}

QPixmap ShowRegistry::pictureAsSeen(Tarvos *window, QWidget *shown)
{
    if (shown == window || !shown->isWindow() || !shown->testAttribute(Qt::WA_TranslucentBackground))
        return shown->grab();
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    painter.drawPixmap(shown->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), shown->grab());
    return picture;
}
