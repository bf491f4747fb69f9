/*
 * Feeds pointer moves, wheel turns and close requests to a widget's top-level window through Qt's
 * window system interface. inWindow maps the widget's point into window coordinates, and the wheel
 * calls also pass the screen position. The wheel and close calls flush the queue, so the event is
 * delivered before they return.
 */
#include "WindowSystemInput.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <qpa/qwindowsysteminterface.h>

namespace WindowSystemInput {

namespace {

QPoint inWindow(QWidget *widget, const QPoint &at)
{
    return widget->mapTo(widget->window(), at);
}

} // namespace

void movePointer(QWidget *widget, const QPoint &at)
{
    // Goes to the window handle, so the hit test picks the widget under the point.
    QTest::mouseMove(widget->window()->windowHandle(), inWindow(widget, at));
}

bool turnWheel(QWidget *widget, const QPoint &at, const QPoint &angleDelta, Qt::ScrollPhase phase,
               const QPoint &pixelDelta)
{
    QWidget *top = widget->window();
    const QPoint local = inWindow(widget, at);
    QWindowSystemInterface::handleWheelEvent(top->windowHandle(), QPointF(local), QPointF(top->mapToGlobal(local)),
                                             pixelDelta, angleDelta, Qt::NoModifier, phase);
    // The flush result tells whether the event was accepted.
    return QWindowSystemInterface::flushWindowSystemEvents();
}

bool turnWheel(QWidget *widget, const QPoint &at, const QPoint &angleDelta, Qt::KeyboardModifiers modifiers,
               bool inverted)
{
    // Only the overload with a time stamp carries the inverted mark.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    QWidget *top = widget->window();
    const QPoint local = inWindow(widget, at);
    QWindowSystemInterface::handleWheelEvent(top->windowHandle(), ulong(clock.elapsed()), QPointF(local),
                                             QPointF(top->mapToGlobal(local)), QPoint(), angleDelta, modifiers,
                                             Qt::NoScrollPhase, Qt::MouseEventNotSynthesized, inverted);
    return QWindowSystemInterface::flushWindowSystemEvents();
}

void closeWindow(QWidget *window)
{
    // window() lets any widget inside the window stand for it.
    QWindowSystemInterface::handleCloseEvent(window->window()->windowHandle());
    QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace WindowSystemInput
