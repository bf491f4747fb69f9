/*
 * A timer ticks every 120 ms while animated, and each tick advances the BlinkCycle one step and
 * repaints. The paint fills the whole widget with the channel colour at the cycle's opacity.
 */
#include "ChannelAnimationFrame.h"

#include <QPainter>
#include <QTimer>

ChannelAnimationFrame::ChannelAnimationFrame(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &ChannelAnimationFrame::nextAnimationFrame);
}

void ChannelAnimationFrame::setAnimated(bool animated)
{
    if (animated)
        m_timer->start(120);
    else
        m_timer->stop();
}

void ChannelAnimationFrame::nextAnimationFrame()
{
    m_cycle.next();
    update();
}

void ChannelAnimationFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setOpacity(m_cycle.opacity());
    p.fillRect(rect(), m_colour);
}
