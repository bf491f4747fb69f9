#pragma once
// Tells an application event filter whether it meets an input event at the
// first widget Qt delivers it to, or again because Qt hands the same event on:
// an event a widget does not take goes on to its parents (a mouse press as a
// fresh copy for each of them), and a scroll area gives the wheel to its
// scroll bar. A filter that acts only on the first delivery acts once per key
// press, wheel turn and mouse press.

#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class FirstDelivery
{
public:
    // Whether `event` reaches `watched` for the first time; records it. Not
    // first: the window-system step before the widgets, and every later
    // delivery of the same event (or of its copy) along its chain.
    bool isFirst(QObject *watched, QEvent *event);
    // The widget the last recorded event reached first: for the wheel and the
    // mouse, the one under the pointer.
    QWidget *firstReceiver() const { return m_firstReceiver; }

private:
    bool sameMouseEvent(const QEvent *event) const;

    const QEvent *m_event = nullptr;
    QEvent::Type m_type = QEvent::None;
    // What tells a mouse event's copy from the press itself.
    ulong m_mouseTime = 0;
    QPoint m_mouseGlobal;
    int m_mouseButton = 0;
    int m_mouseButtons = 0;
    QPointer<QWidget> m_firstReceiver;
    QPointer<QWidget> m_lastReceiver;
};
