/*
 * Draws a progress bar from two theme images and reports the percentage through showCurPos on each
 * repaint. setValue keeps its own value and repaints. It does not pass the value to QProgressBar.
 */
#include "RadiusProgressBar.h"

#include "SkinLoader.h"

#include <QPainter>
#include <QPixmap>

RadiusProgressBar::RadiusProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    QProgressBar::setMinimum(0);
}

void RadiusProgressBar::setMaximum(int maximum)
{
    m_maximum = maximum;
    QProgressBar::setMaximum(maximum);
}

void RadiusProgressBar::setValue(int value)
{
    m_value = value;
    update();
}

QString RadiusProgressBar::percentText(int value, int maximum)
{
    // For example, 375 of 1000 gives 37.5, formatted with two decimals.
    const double percent = maximum == 0 ? 0.0 : value * 100.0 / maximum;
    return QStringLiteral("%1%").arg(percent, 0, 'f', 2);
}

int RadiusProgressBar::fillWidth(int value, int maximum, int width)
{
    if (maximum == 0)
        return 0;
    // For example, a width of 200 at 50 of 100 gives 100; a value over the maximum is held at 200.
    return qBound(0, int(double(width) * value / maximum), width);
}

void RadiusProgressBar::paintEvent(QPaintEvent *)
{
    const QString text = percentText(m_value, m_maximum);
    QPainter p(this);
    p.drawPixmap(rect(), QPixmap(g_themePath + QStringLiteral("Processbar/radius_back")));
    const QRect front(0, 0, fillWidth(m_value, m_maximum, width()), height());
    // Using the same rectangle as target and source crops the front image's left part instead of
    // squeezing the whole image into the filled width.
    p.drawPixmap(front, QPixmap(g_themePath + QStringLiteral("Processbar/radius_front")), front);
    // Emitted on every paint, so listeners also get the text again when nothing has changed.
    emit showCurPos(text);
}
