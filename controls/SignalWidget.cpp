/*
 * A round lamp whose opacity follows m_cycle, which a 160 ms timer advances while animated.
 */
#include "SignalWidget.h"

#include <QPainter>
#include <QTimer>

SignalWidget::SignalWidget(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &SignalWidget::nextAnimationFrame);
}

void SignalWidget::setAnimated(bool animated)
{
    // Stopping leaves the lamp at the opacity of its last frame.
    if (animated)
        m_timer->start(160);
    else
        m_timer->stop();
}

void SignalWidget::nextAnimationFrame()
{
    m_cycle.next();
    update();
}

void SignalWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setOpacity(m_cycle.opacity());
    p.setBrush(QColor(QStringLiteral("#05ff01")));
    // The ellipse fills the whole widget.
    p.drawEllipse(rect());
}
