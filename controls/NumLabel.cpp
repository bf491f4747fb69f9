/*
 * Restyles a label in place and turns left-button releases and double clicks into signals; size
 * and weight edit one stored font, so each change keeps the other.
 */
#include "NumLabel.h"

#include <QMouseEvent>

NumLabel::NumLabel(QWidget *parent)
    : QLabel(parent)
{
}

void NumLabel::setTextColor(const QString &colourName)
{
    m_currentColour = colourName;
    setStyleSheet(QStringLiteral("color:") + colourName);
}

void NumLabel::setClickable(bool clickable)
{
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void NumLabel::setFontSize(int pointSize)
{
    m_font.setPointSize(pointSize);
    setFont(m_font);
}

void NumLabel::setBold(bool bold)
{
    m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(m_font);
}

void NumLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_clickable)
        return;
    if (m_index == -1)
        emit clicked();
    else
        emit doubleClicked(m_index);
}

void NumLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Not gated by setClickable: reported on every label, carrying -1 when no index is set.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(m_index);
}
