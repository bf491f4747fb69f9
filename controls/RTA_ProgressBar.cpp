/*
 * A level meter that has a fast-falling bar and a slower-falling peak line. setLevel clamps the
 * level and raises the bar and the peak when the level is higher than them, starting their timers.
 * Each timer tick lowers its value by one unit and stops at 0. paintEvent converts units to rows
 * against the maximum.
 */
#include "RTA_ProgressBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

RTA_ProgressBar::RTA_ProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_peakTimer(new QTimer(this))
    , m_barTimer(new QTimer(this))
{
    // With the default maximum of 60, the peak falls from full to empty in 6 s and the bar in 1.2
    // s.
    m_peakTimer->setInterval(100);
    m_barTimer->setInterval(20);
    connect(m_peakTimer, &QTimer::timeout, this, &RTA_ProgressBar::RTA_Buffer);
    connect(m_barTimer, &QTimer::timeout, this, &RTA_ProgressBar::RTALine_Buffer);
}

void RTA_ProgressBar::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void RTA_ProgressBar::setLevel(int level)
{
    // Clamped to the range; for example, 75 with the range 0..60 becomes 60.
    m_level = qMax(qMin(level, m_maximum), m_minimum);
    if (m_bar < m_level) {
        m_bar = m_level;
        // A level of 0 or less starts no decay, since nothing is left to fall.
        if (m_level > 0)
            m_barTimer->start();
    }
    if (m_peak < m_level) {
        m_peak = m_level;
        if (m_level > 0)
            m_peakTimer->start();
    }
    update();
}

void RTA_ProgressBar::RTALine_Buffer()
{
    // Clamping keeps the value at 0 when it started below zero.
    if (--m_bar <= 0) {
        m_bar = qMax(m_bar, 0);
        m_barTimer->stop();
    }
    update();
}

void RTA_ProgressBar::RTA_Buffer()
{
    if (--m_peak <= 0) {
        m_peak = qMax(m_peak, 0);
        m_peakTimer->stop();
    }
    update();
}

int RTA_ProgressBar::rowsFor(int units, int maximum, int height)
{
    if (maximum == 0)
        return 0;
    // For example, a height of 120 with a maximum of 60 and 30 units gives 2.0 * 30 = 60 rows,
    // truncated toward zero.
    const double k = double(height) / maximum;
    return int(k * units);
}

void RTA_ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int h = height();
    // The gradient spans the whole height, so a low bar shows only the bottom colours and a row
    // keeps its colour whatever the level.
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, QColor(QStringLiteral("#f80000")));
    gradient.setColorAt(0.5, QColor(QStringLiteral("#f6ff07")));
    gradient.setColorAt(1, QColor(QStringLiteral("#01ff00")));
    const int barRows = rowsFor(m_bar, m_maximum, h);
    p.fillRect(QRect(0, h - barRows, width(), barRows), gradient);
    // The peak line is 2 rows high, and its top sits at the peak's row.
    p.fillRect(QRect(0, h - rowsFor(m_peak, m_maximum, h), width(), 2), QColor(QStringLiteral("#fff")));
}
