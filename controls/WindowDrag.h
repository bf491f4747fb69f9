#pragma once
// Moves a frameless window dragged by its top band: a dialog forwards its
// three mouse handlers here. A left press with the local y at most the band
// starts the drag, a move with any button held moves the window, a release
// ends it.

#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

class WindowDrag
{
public:
    explicit WindowDrag(int band)
        : m_band(band)
    {
    }

    // True when the press started a drag (the event is then accepted).
    bool press(QWidget *window, QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton || qRound(event->localPos().y()) > m_band)
            return false;
        m_dragging = true;
        m_offset = event->globalPos() - window->pos();
        event->accept();
        return true;
    }

    void move(QWidget *window, QMouseEvent *event)
    {
        if (m_dragging && event->buttons() != Qt::NoButton) {
            window->move(event->globalPos() - m_offset);
            event->accept();
        }
    }

    void release() { m_dragging = false; }
    bool dragging() const { return m_dragging; }

private:
    int m_band;
    bool m_dragging = false;
    QPoint m_offset;
};
