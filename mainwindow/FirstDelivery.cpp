#include "FirstDelivery.h"

#include <QMouseEvent>

namespace {

// Whether `widget` is where an event that reached `first` and last `last` goes
// next: a parent of the widgets it passed, or one below a widget of that
// chain that hands it on (a scroll area gives the wheel to its scroll bar).
bool nextOnChain(const QWidget *widget, const QWidget *first, const QWidget *last)
{
    if (widget == first || widget == last)
        return false;
    if (widget->isAncestorOf(first))
        return true;
    for (const QWidget *w = last; w && !w->isWindow(); w = w->parentWidget())
        if (w->isAncestorOf(widget))
            return true;
    return false;
}

bool isMouseButtonEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick;
}

} // namespace

bool FirstDelivery::sameMouseEvent(const QEvent *event) const
{
    // Qt hands each parent a new copy of a mouse event, with the press's time
    // stamp, screen position and buttons.
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    return mouse->timestamp() == m_mouseTime && mouse->globalPos() == m_mouseGlobal
        && int(mouse->button()) == m_mouseButton && int(mouse->buttons()) == m_mouseButtons;
}

bool FirstDelivery::isFirst(QObject *watched, QEvent *event)
{
    // The window-system step hands on the key itself and makes a new event
    // of a press or a wheel turn: only widgets count.
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const QEvent::Type type = event->type();
    // Neither the time stamp nor the address alone tells a new event: two
    // wheel turns within a millisecond share the stamp, and Qt builds
    // consecutive events, and the copies of a mouse event, in one place. The
    // receivers do: the window system's delivery to the first widget is
    // spontaneous, Qt clears the mark before it hands the event on, and a
    // repeat goes on along the chain of widgets the event has passed.
    const bool sameEvent = event == m_event || (isMouseButtonEvent(type) && sameMouseEvent(event));
    const bool again = !event->spontaneous() && sameEvent && type == m_type && m_firstReceiver && m_lastReceiver
        && nextOnChain(widget, m_firstReceiver, m_lastReceiver);
    if (!again) {
        m_event = event;
        m_type = type;
        m_firstReceiver = widget;
        if (isMouseButtonEvent(type)) {
            const auto *mouse = static_cast<const QMouseEvent *>(event);
            m_mouseTime = mouse->timestamp();
            m_mouseGlobal = mouse->globalPos();
            m_mouseButton = int(mouse->button());
            m_mouseButtons = int(mouse->buttons());
        }
    }
    m_lastReceiver = widget;
    return !again;
}
