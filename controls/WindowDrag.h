#pragma once
// Moves a frameless window while the left button, pressed in its top band,
// is held. The window forwards its mouse press, move and release events.

#include <QPoint>

class QMouseEvent;
class QWidget;

class WindowDrag
{
public:
    // Presses at a local y up to `band` start a drag.
    explicit WindowDrag(int band)
        : m_band(band)
    {
    }

    void press(QWidget *window, QMouseEvent *event);
    void move(QWidget *window, QMouseEvent *event);
    void release() { m_dragging = false; }
    bool dragging() const { return m_dragging; }

private:
    int m_band;
    bool m_dragging = false;
    QPoint m_offset;
};
