#include "WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>

void WindowDrag::press(QWidget *window, QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && qRound(event->localPos().y()) <= m_band) {
        m_dragging = true;
        m_offset = event->globalPos() - window->pos();
        event->accept();
    }
}

void WindowDrag::move(QWidget *window, QMouseEvent *event)
{
    if (m_dragging && event->buttons() != Qt::NoButton) {
        window->move(event->globalPos() - m_offset);
        event->accept();
    }
}
