/*
 * Keeps the main window in a function-local QPointer, so it reads null once that window is
 * destroyed. Only the first placeOnce call centres a dialog.
 */
#include "DialogPlacement.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
QPointer<QWidget> &mainWindowRef()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void DialogPlacement::setMainWindow(QWidget *window)
{
    mainWindowRef() = window;
}

QWidget *DialogPlacement::mainWindow()
{
    return mainWindowRef().data();
}

void DialogPlacement::placeOnce(QWidget *dialog)
{
    if (m_placed)
        return;
    m_placed = true;
    centreOver(dialog, mainWindow());
}

void DialogPlacement::centreOver(QWidget *dialog, const QWidget *over)
{
    if (!dialog || !over || over == dialog || !over->isVisible())
        return;
    QRect place = dialog->frameGeometry();
    place.moveCenter(over->frameGeometry().center());
    if (const QScreen *screen = over->screen()) {
        const QRect room = screen->availableGeometry();
        // First pulled left until the right edge fits, then pushed right to the area's left; a
        // frame wider than the area ends at that left edge.
        place.moveLeft(std::max(room.left(), std::min(place.left(), room.right() + 1 - place.width())));
        place.moveTop(std::max(room.top(), std::min(place.top(), room.bottom() + 1 - place.height())));
    }
    dialog->move(place.topLeft());
}
