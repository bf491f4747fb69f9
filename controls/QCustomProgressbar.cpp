/*
 * Shows progress as a pie sector over a background image, filled clockwise from the top in
 * proportion to the value over the maximum, with a fixed caption in the middle. Reaching exactly
 * the maximum starts a single-shot timer that clears the value back to 0; any other value stops
 * it.
 */
#include "QCustomProgressbar.h"

#include "SkinLoader.h"
#include "Timing.h"

#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

QCustomProgressbar::QCustomProgressbar(QWidget *parent)
    : QWidget(parent)
    , m_reset(new QTimer(this))
{
    m_reset->setSingleShot(true);
    m_reset->setInterval(Timing::kProgressResetMs);
    connect(m_reset, &QTimer::timeout, this, &QCustomProgressbar::ResetPersent);
}

void QCustomProgressbar::setPersent(int value)
{
    m_value = value;
    // Only an exact match starts the reset; a value beyond the maximum draws a full circle and
    // stays.
    if (value == m_maximum)
        m_reset->start();
    else
        m_reset->stop();
    update();
}

void QCustomProgressbar::ResetPersent()
{
    m_value = 0;
    update();
}

int QCustomProgressbar::filledAngle() const
{
    // The maximum comes from the link's frame count, which may be 0.
    if (m_maximum <= 0)
        return 0;
    // A 64-bit product keeps value * 360 from overflowing; for example, 30 of 120 gives 90
    // degrees, a quarter sector.
    return std::clamp(int(qint64(m_value) * 360 / m_maximum), 0, 360);
}

void QCustomProgressbar::paintEvent(QPaintEvent *)
{
    m_angle = filledAngle();
    const int side = std::min(width(), height());
    const QRect outer(0, 0, side, side);
    const QRect caption(20, 20, side - 40, side - 40);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPixmap back(g_themePath + QStringLiteral("Processbar/progress_back"));
    p.drawPixmap(outer, back, outer);
    if (m_angle > 0) {
        p.setBrush(QBrush(QPixmap(g_themePath + QStringLiteral("Processbar/progress_front"))));
        // Counter-clockwise positive in 1/16 degree: start at 90 - angle, span
        // angle, so the sector runs clockwise from the top.
        p.drawPie(outer, (90 - m_angle) * 16, m_angle * 16);
    }
    p.setFont(QFont(QStringLiteral("Microsoft YaHei"), 11));
    p.setPen(QColor(QStringLiteral("#DDDDDD")));
    p.drawText(caption, Qt::AlignCenter, tr("数据处理中"));
}
