#pragma once
// Moving a frameless dialog by a band of its own: the dialog hands its mouse
// events over, and decides itself which presses start a drag.

#include <QPoint>

class QMouseEvent;
class QWidget;

class WindowDrag
{
public:
    // Local y, rounded, up to this starts a drag in most dialogs.
    static constexpr int kTopBand = 24;

    // A left press inside the band starts a drag (the event is accepted);
    // true when it did.
    bool press(const QWidget *window, QMouseEvent *event, bool inBand);
    // While dragging with a button held, moves the window with the mouse.
    void move(QWidget *window, QMouseEvent *event);
    void release() { m_dragging = false; }
    bool dragging() const { return m_dragging; }

    // The rounded local y of a press, for the band tests.
    static int localY(const QMouseEvent *event);

private:
    bool m_dragging = false;
    QPoint m_offset;
};
