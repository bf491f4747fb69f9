#include "WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>

bool WindowDrag::press(const QWidget *window, QMouseEvent *event, bool inBand)
{
    if (event->button() != Qt::LeftButton || !inBand)
        return false;
    m_dragging = true;
    m_offset = event->globalPos() - window->pos();
    event->accept();
    return true;
}

void WindowDrag::move(QWidget *window, QMouseEvent *event)
{
    if (m_dragging && event->buttons() != Qt::NoButton) {
        window->move(event->globalPos() - m_offset);
        event->accept();
    }
}

int WindowDrag::localY(const QMouseEvent *event)
{
    return qRound(event->localPos().y());
}
