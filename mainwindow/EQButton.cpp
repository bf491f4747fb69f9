#include "EQButton.h"

#include "EQFilter.h"
#include "Model.h"

#include <QPainter>

EQButton::EQButton(QWidget *parent)
    : QPushButton(parent)
    , m_filter(new EQFilter(nullptr))
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    connect(this, &QWidget::customContextMenuRequested, this, &EQButton::CustomRightButtonClicked);
}

EQButton::~EQButton()
{
    delete m_filter;
}

void EQButton::setChannel(int index, int kind, bool fill)
{
    m_index = index;
    m_kind = kind;
    m_fill = fill;
    update();
}

void EQButton::placeFilter()
{
    m_width = width();
    m_height = height();
    m_plotRect = rect();
    // EQFilter takes the channel before the kind, and keeps the channel in range.
    m_filter->setPlotRect(m_plotRect, m_index, m_kind);
}

void EQButton::bypassAll(bool restore)
{
    // The filter acts on the channel it was last placed for: place it first, so
    // that a bypass before the first paint reaches this button's channel.
    placeFilter();
    m_filter->bypassAll(restore);
    update();
}

void EQButton::CustomRightButtonClicked(const QPoint &pos)
{
    emit rightButtonClicked(mapToGlobal(pos));
}

void EQButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    placeFilter();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.5);
    if (g_configLocked) {
        p.setPen(m_curveColour);
        p.drawLine(QPointF(1, m_height / 2), QPointF(m_width - 1, m_height / 2));
        return;
    }
    const QColor colour = isEnabled() ? m_curveColour : m_disabledColour;
    p.setPen(colour);
    p.setBrush(QBrush(colour, Qt::SolidPattern));
    const auto &outline = m_fill ? m_filter->crossoverOutline() : m_filter->eqOutline();
    p.drawPolygon(outline.data(), int(outline.size()));
}
