/*
 * Keeps the press's position inside the window and, on each move, places the window so the pointer
 * keeps that position.
 */
#include "WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>

bool WindowDrag::press(QMouseEvent *event, bool inBand)
{
    if (event->button() != Qt::LeftButton || !inBand)
        return false;
    // The press's place in the window is the event's own (see screenOrigin).
    m_dragging = true;
    // For example, a press at window point (30,10) followed by the pointer at screen (530,310)
    // moves the window to (500,300).
    m_offset = event->windowPos().toPoint();
    event->accept();
    return true;
}

void WindowDrag::move(QWidget *window, QMouseEvent *event)
{
    // Checking the buttons keeps a move without a held button from dragging if a release was
    // missed.
    if (m_dragging && event->buttons() != Qt::NoButton) {
        window->move(event->globalPos() - m_offset);
        event->accept();
    }
}

QPoint WindowDrag::screenOrigin(const QMouseEvent *event)
{
    return event->globalPos() - event->windowPos().toPoint();
}

int WindowDrag::localY(const QMouseEvent *event)
{
    return qRound(event->localPos().y());
}
