/*
 * Draws an image slider and maps its integer value linearly onto the handle centre's travel along
 * one axis. On a vertical slider that mapping is fed maximum + minimum - value, so the maximum
 * sits at the top. A press beside the handle steps once toward the pointer, a press on it starts a
 * drag that follows the pointer, and every change goes through setValue.
 */
#include "PixmapSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

PixmapSlider::PixmapSlider(QWidget *parent)
    : QWidget(parent)
    , m_grooveRect(rect())
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    // Each slider holds its own pixmaps; the shared cache would only grow.
    QPixmapCache::setCacheLimit(1);
}

void PixmapSlider::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void PixmapSlider::setValue(int value, bool notify)
{
    // Maximum first, then minimum: with a minimum above the maximum the minimum wins.
    value = std::min(value, m_maximum);
    value = std::max(value, m_minimum);
    m_value = value;
    if (notify)
        emit valueChanged(m_value);
    update();
}

void PixmapSlider::stepUp()
{
    setValue(std::min(m_maximum, m_value + m_step), true);
}

void PixmapSlider::stepDown()
{
    setValue(std::max(m_minimum, m_value - m_step), true);
}

void PixmapSlider::setGrooveImages(const QString &groove, const QString &overlay)
{
    m_groove = QPixmap(groove);
    m_overlay = QPixmap(overlay);
    // Drawn at the image's own size from the top-left corner; the widget is fixed to that size.
    m_grooveRect = QRect(QPoint(0, 0), m_groove.size());
    setMinimumSize(m_groove.size());
    setMaximumSize(m_groove.size());
    // A missing image (0 x 0) must not turn the slider vertical with no travel.
    m_vertical = !m_groove.isNull() && m_groove.height() >= m_groove.width();
    update();
}

void PixmapSlider::setHandleImages(const QString &normal, const QString &focused)
{
    m_handle = QPixmap(normal);
    m_handleFocused = QPixmap(focused);
    // Sizes come from the normal image; the focused image is scaled into the same rectangle.
    m_handleWidth = m_handle.width();
    m_handleHeight = m_handle.height();
    update();
}

void PixmapSlider::setMargins(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    update();
}

void PixmapSlider::setBuddy(QWidget *buddy, bool useBuddy)
{
    m_buddy = buddy;
    m_useBuddy = useBuddy;
}

void PixmapSlider::setInputBlocked(bool blocked)
{
    m_inputBlocked = blocked;
    setCursor(blocked ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

int PixmapSlider::travel() const
{
    // Pixels the handle centre can move: groove length minus both margins along the axis minus the
    // handle's length.
    if (m_vertical)
        return m_grooveRect.height() - m_top - m_bottom - m_handleHeight;
    return m_grooveRect.width() - m_left - m_right - m_handleWidth;
}

int PixmapSlider::valueToPos(int value) const
{
    const int t = travel();
    const int range = m_maximum - m_minimum;
    // An empty range or a groove no longer than the handle: the start of travel.
    const int offset = (t > 0 && range > 0) ? int(double(t) * (value - m_minimum) / range) : 0;
    if (m_vertical)
        return m_top + m_handleHeight / 2 + offset;
    return m_left + offset + m_handleWidth / 2;
}

int PixmapSlider::posToValue(int pos) const
{
    const int t = travel();
    const int range = m_maximum - m_minimum;
    if (t <= 0 || range <= 0)
        return m_minimum;
    const int start = m_vertical ? m_top + m_handleHeight / 2 : m_left + m_handleWidth / 2;
    // Inverse of valueToPos, truncated toward zero and not limited: centre 100 in that example
    // reads back as 50, and setValue limits values beyond the travel.
    return int(m_minimum + double(pos - start) / t * range);
}

int PixmapSlider::lowestCentre() const
{
    return m_vertical ? m_top + m_handleHeight / 2 : m_left + m_handleWidth / 2;
}

int PixmapSlider::highestCentre() const
{
    const int high = m_vertical ? m_grooveRect.height() - m_bottom - m_handleHeight / 2
                                : m_grooveRect.width() - m_right - m_handleWidth / 2;
    // Never below lowestCentre, so a groove shorter than handle and margins pins the handle at the
    // start.
    return std::max(high, lowestCentre());
}

int PixmapSlider::shownCentre() const
{
    return m_vertical ? valueToPos(m_maximum + m_minimum - m_value) : valueToPos(m_value);
}

int PixmapSlider::wantedCentre(const QPoint &pointer) const
{
    return std::clamp(axis(pointer) - m_grabOffset, lowestCentre(), highestCentre());
}

QRect PixmapSlider::handleRect() const
{
    const int centre = shownCentre();
    if (m_vertical)
        return QRect(m_left, centre - m_handleHeight / 2, m_handleWidth, m_handleHeight);
    return QRect(centre - m_handleWidth / 2, m_top, m_handleWidth, m_handleHeight);
}

QRect PixmapSlider::overlayRect() const
{
    const int centre = shownCentre();
    if (m_vertical)
        return QRect(m_grooveRect.left(), m_grooveRect.top(), m_grooveRect.width(), centre - m_grooveRect.top());
    return QRect(m_grooveRect.left(), m_grooveRect.top(), centre - m_grooveRect.left(), m_grooveRect.height());
}

void PixmapSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(m_grooveRect, m_groove);
    const QRect overlay = overlayRect();
    if (overlay.isValid())
        p.drawPixmap(overlay, m_overlay, overlay);
    p.drawPixmap(handleRect(), m_focused ? m_handleFocused : m_handle);
}

void PixmapSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_inputBlocked) {
        m_pressed = true;
        const QPoint pointer = event->localPos().toPoint();
        if (handleRect().contains(pointer))
            m_dragging = true;
        // Keeps where on the handle it was grabbed, so a press on the handle moves nothing and a
        // drag does not jump; a press off the handle aims at the pointer itself.
        m_grabOffset = axis(pointer) - shownCentre();
        if (std::abs(m_grabOffset) > handleLength() / 2)
            m_grabOffset = 0;

        const int wanted = wantedCentre(pointer);
        // Moves one step toward the pointer, not to it; on a vertical slider the comparison runs
        // on the flipped value, since the maximum is at the top.
        if (wanted != shownCentre()) {
            if (m_vertical)
                setValue((m_maximum + m_minimum - m_value) > posToValue(wanted) ? m_value + m_step : m_value - m_step,
                         true);
            else
                setValue(m_value <= posToValue(wanted) ? m_value + m_step : m_value - m_step, true);
        }

        // The focused look shows from the press on, also when the keyboard focus goes to the
        // buddy, which is only focused when it lacks focus.
        m_focused = true;
        if (!m_useBuddy)
            setFocus(Qt::OtherFocusReason);
        else if (m_buddy && !m_buddy->hasFocus())
            m_buddy->setFocus(Qt::OtherFocusReason);
        update();
        emit sliderClicked();
    }
    QWidget::mousePressEvent(event);
}

void PixmapSlider::mouseMoveEvent(QMouseEvent *event)
{
    // Only a press that began on the handle drags; mouse tracking sends moves without a button
    // too.
    if (m_dragging) {
        const int wanted = wantedCentre(event->localPos().toPoint());
        if (wanted != shownCentre())
            setValue(m_vertical ? m_maximum + m_minimum - posToValue(wanted) : posToValue(wanted), true);
    }
    QWidget::mouseMoveEvent(event);
}

void PixmapSlider::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void PixmapSlider::focusOutEvent(QFocusEvent *)
{
    m_focused = false;
    update();
}
