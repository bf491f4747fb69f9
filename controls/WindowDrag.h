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
    // true when it did. The event is one the dragged top-level received.
    bool press(QMouseEvent *event, bool inBand);
    // The window's top-left on the screen, from an event it received: the
    // pointer's place on the screen less its place in the window. Under a
    // reparenting window manager the window's own pos() and mapToGlobal() may
    // still give the frame's origin (0,0) after the manager placed it.
    static QPoint screenOrigin(const QMouseEvent *event);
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
