/*
 * Paints a marker disc with a halo whose radius and opacity are advanced by a 60 ms timer.
 * nextAnimationFrame changes only that state and schedules a repaint; paintEvent draws from it
 * about the widget's centre.
 */
#include "Circlewidget.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kRestRadius = 5;
constexpr int kFullStep = 7;
} // namespace

Circlewidget::Circlewidget(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &Circlewidget::nextAnimationFrame);
}

void Circlewidget::setAnimated(bool animated)
{
    if (animated)
        m_timer->start(kFrameMs);
    else
        m_timer->stop();
}

bool Circlewidget::isAnimated() const
{
    return m_timer->isActive();
}

void Circlewidget::setText(const QString &text)
{
    m_text = text;
}

void Circlewidget::setColor(const QColor &colour)
{
    m_colour = colour;
    update();
}

void Circlewidget::setTextColor(const QColor &colour)
{
    m_textColour = colour;
}

// The halo grows a pixel a frame up to half the width, then starts over; it
// stays at 0.7 while small and fades a tenth a frame once it nears the edge.
void Circlewidget::nextAnimationFrame()
{
    const int half = width() / 2;
    int reach;
    if (m_haloRadius < half) {
        // reach looks seven pixels past the current radius: with width 40 (half 20), radius 12
        // gives reach 19 and full opacity, and radius 13 gives 20, dropping the step to 6.
        reach = m_haloRadius + 7;
        ++m_haloRadius;
    } else {
        m_haloRadius = kRestRadius;
        reach = 11;
    }
    if (reach < half)
        m_opacityStep = kFullStep;
    else
        --m_opacityStep;
    update();
    if (geometry() == QRect())
        m_timer->stop();
}

void Circlewidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2, height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    // The step can fall below zero on a narrow widget, where reach never gets under half; it then
    // paints as transparent.
    p.setOpacity(qMax(0, m_opacityStep) * 0.1);
    const int r = m_haloRadius;
    p.drawEllipse(QRect(-r, -r, 2 * r, 2 * r));

    p.setOpacity(1);
    p.setPen(m_colour);
    p.drawEllipse(QRect(QPoint(-8, -8), QPoint(7, 7)));
    if (!m_text.isEmpty()) {
        p.setPen(m_textColour);
        p.drawText(QRect(-8, -8, 16, 16), Qt::AlignCenter, m_text);
    }
}
