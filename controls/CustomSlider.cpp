/*
 * Draws a slider from pixmaps set by the owner: the groove image sized to the widget, the fill
 * image cut to a width proportional to the value, and the handle at that width. A click may move
 * the focus to a buddy, and the wheel is taken in whole notches.
 */
#include "CustomSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

CustomSlider::CustomSlider(QWidget *parent)
    : QSlider(parent)
    , m_grooveRect(rect())
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
}

void CustomSlider::setGrooveImages(const QString &groove, const QString &fill)
{
    m_groove.load(groove);
    m_fill.load(fill);
    m_grooveRect.setSize(m_groove.size());
    setFixedSize(m_groove.size());
}

void CustomSlider::setHandleImages(const QString &handle, const QString &second)
{
    m_handle.load(handle);
    m_secondHandle.load(second);
}

void CustomSlider::setBuddy(QWidget *buddy, bool useBuddy)
{
    m_buddy = buddy;
    m_useBuddy = useBuddy;
}

void CustomSlider::setValue(int value)
{
    QSlider::setValue(value);
}

void CustomSlider::setRange(int minimum, int maximum)
{
    QSlider::setRange(minimum, maximum);
}

void CustomSlider::stepUp()
{
    setValue(value() + 1);
}

void CustomSlider::stepDown()
{
    setValue(value() - 1);
}

int CustomSlider::fillWidth(int value, int minimum, int maximum, int grooveWidth)
{
    if (maximum == minimum)
        return 0;
    // Example: value 30 in 0..100 over a 200-pixel groove gives f 0.3 and a 60-pixel fill; the
    // cast truncates.
    const double f = double(value - minimum) / double(maximum - minimum);
    return int(grooveWidth * f);
}

void CustomSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int m = fillWidth(value(), minimum(), maximum(), m_grooveRect.width());
    p.drawPixmap(m_grooveRect, m_groove);
    const QRect filled(m_grooveRect.left(), m_grooveRect.top(), m, m_grooveRect.height());
    // Source and target rectangles are the same, so the fill image is cut at the fill width rather
    // than scaled into it.
    p.drawPixmap(filled, m_fill, filled);
    p.drawPixmap(m, 0, m_handle);
}

void CustomSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // With a buddy in use the focus is handed to it, so after such a click the slider's own
        // wheel stays inert.
        if (m_useBuddy && m_buddy)
            m_buddy->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
        emit sliderClicked();
    }
    QSlider::mousePressEvent(event);
}

void CustomSlider::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    // By notches, as every wheel path: the framework's own moves three steps a notch.
    const int notches = m_wheel.take(this, event);
    // stepUp and stepDown go through setValue, so each notch moves the value by one whatever the
    // single step, and the base slider clamps it to the range.
    for (int n = 0; n < std::abs(notches); ++n)
        notches > 0 ? stepUp() : stepDown();
    event->accept();
}
