#include "WheelNotches.h"

#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

WheelNotches::WheelNotches(QObject *parent)
    : QObject(parent)
{
}

void WheelNotches::follow(QWidget *control)
{
    if (m_control == control)
        return;
    if (m_control)
        m_control->removeEventFilter(this);
    m_control = control;
    m_remainder = 0;
    // Told when the pointer leaves it or it goes out of sight.
    if (control)
        control->installEventFilter(this);
}

int WheelNotches::take(QWidget *control, const QWheelEvent *event)
{
    follow(control);
    const int delta = event->inverted() ? -event->angleDelta().y() : event->angleDelta().y();
    if (delta == 0)
        return 0;
    // A turn back starts afresh: the part of a notch turned the other way
    // must not swallow it.
    if ((m_remainder > 0 && delta < 0) || (m_remainder < 0 && delta > 0))
        m_remainder = 0;
    m_remainder += delta;
    const int notches = m_remainder / kNotch;
    m_remainder -= notches * kNotch;
    return notches;
}

bool WheelNotches::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control && (event->type() == QEvent::Leave || event->type() == QEvent::Hide))
        m_remainder = 0;
    return false;
}
