/*
 * An image push button with four looks: off or on, each with or without hover. Each look has its
 * own image, text colour and label, and there are separate disabled images. setImages fixes the
 * widget size to its normal image. Missing on-hover entries fall back to the on image, the hover
 * colour and the off text. paintEvent draws the base button first, then the image centred and the
 * state's label, and it records the text area and image position it used. Hover is set only while
 * enabled, by the enter and leave events.
 */
#include "myPushButton.h"

#include "MarklessFocus.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

namespace {
QPixmap loadImage(const QString &name)
{
    // An empty name gives a null pixmap without trying to load a file.
    return name.isEmpty() ? QPixmap() : QPixmap(name);
}
} // namespace

myPushButton::myPushButton(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    // The images draw no focus mark: focus by click only, and no key presses it.
    MarklessFocus::apply(this);
    setStyleSheet(QStringLiteral("QPushButton{background:transparent;}"));
    // Each button holds its own pixmaps; the shared cache would only grow.
    QPixmapCache::setCacheLimit(1);
}

void myPushButton::fixSize(const QPixmap &image)
{
    // A null image fixes the button at 0 by 0.
    resize(image.size());
    setMinimumSize(image.size());
    setMaximumSize(image.size());
}

void myPushButton::setImages(const QString &normal, const QString &hover, const QString &on, const QString &onHover,
                             const QString &disabled, const QString &disabledOn)
{
    m_normal = loadImage(normal);
    m_hoverImage = loadImage(hover);
    m_onImage = loadImage(on);
    m_onHoverImage = onHover.isEmpty() ? m_onImage : loadImage(onHover);
    loadDisabledImages(disabled, disabledOn);
    fixSize(m_normal);
}

void myPushButton::setDisabledImages(const QString &disabled, const QString &disabledOn)
{
    loadDisabledImages(disabled, disabledOn);
    // The size follows the disabled image, replacing the one setImages took from the normal image.
    fixSize(m_disabled);
}

void myPushButton::loadDisabledImages(const QString &disabled, const QString &disabledOn)
{
    m_disabled = loadImage(disabled);
    m_disabledOn = loadImage(disabledOn);
    // With only a disabled image given, the on state uses the same image.
    if (m_disabledOn.isNull() && !m_disabled.isNull())
        m_disabledOn = m_disabled;
}

void myPushButton::setTextColors(const QColor &normal, const QColor &hover, const QColor &on, const QColor &onHover)
{
    m_normalColour = normal;
    m_hoverColour = hover;
    m_onColour = on;
    m_onHoverColour = onHover.isValid() ? onHover : hover;
}

void myPushButton::setDisabledTextColor(const QColor &colour)
{
    m_disabledColour = colour;
}

void myPushButton::setStateTexts(const QString &offText, const QString &onText)
{
    m_offText = offText;
    m_onText = onText.isEmpty() ? offText : onText;
    update(); // a new label shows at once, not at the next hover
}

void myPushButton::setState(bool on, bool notify)
{
    if (m_on != on) {
        m_on = on;
        update();
    }
    // Notify emits mouseEntered even when the state did not change.
    if (notify)
        emit mouseEntered();
}

void myPushButton::setTransparent(bool transparent)
{
    m_transparent = transparent;
    if (transparent) {
        setCursor(Qt::ArrowCursor);
        setEnabled(false);
        // This replaces the constructor's stylesheet; turning transparency off restores the cursor
        // and enabled state but keeps this stylesheet.
        setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    } else {
        setCursor(Qt::PointingHandCursor);
        setEnabled(true);
    }
    update();
}

QStringList myPushButton::drawnTexts() const
{
    // Before the first paint copies text(), the button's own text stands for both labels.
    if (m_offText.isEmpty())
        return text().isEmpty() ? QStringList() : QStringList{text()};
    return m_onText == m_offText ? QStringList{m_offText} : QStringList{m_offText, m_onText};
}

QFont myPushButton::textFont() const
{
    return QFont(QApplication::font().family(), m_fontSize);
}

QRect myPushButton::textArea() const
{
    QRect r;
    // Coordinates, not a size: offsets of 10 and 5 on an 80 by 30 button give corners (10,10) and
    // (80,30); a non-zero m_textBottom replaces the bottom edge.
    r.setCoords(m_textOffsetX, 2 * m_textOffsetY, width(), m_textBottom != 0 ? m_textBottom : height());
    return r;
}

bool myPushButton::drawsText() const
{
    // This follows paintEvent's branches: no text when transparent, when there is no image, or
    // when a disabled button has a disabled image.
    return !m_transparent && !(m_normal.isNull() && m_disabled.isNull()) && (isEnabled() || m_disabled.isNull());
}

void myPushButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (m_transparent)
        return;

    m_textRect = textArea();

    QPainter p(this);
    // With no images at all, the button is only the text area filled with the window brush,
    // without a label.
    if (m_normal.isNull() && m_disabled.isNull()) {
        p.setPen(Qt::NoPen);
        p.fillRect(m_textRect, palette().brush(QPalette::Window));
        return;
    }

    const QPixmap &origin = m_normal.isNull() ? m_disabled : m_normal;
    // Centred on the normal image, or on the disabled one when there is no normal image; for
    // example, a 36-wide image in a 40-wide button is drawn at x 2.
    m_imageX = (width() - origin.width()) / 2;
    m_imageY = (height() - origin.height()) / 2;

    // A disabled button with a disabled image shows only that image, without a label.
    if (!m_disabled.isNull() && !isEnabled()) {
        p.drawPixmap(m_imageX, m_imageY, m_on ? m_disabledOn : m_disabled);
        return;
    }

    p.setFont(textFont());
    // After this copy the labels are no longer empty, so a later setText no longer changes what is
    // drawn.
    if (m_offText.isEmpty()) {
        m_offText = text();
        m_onText = text();
    }

    const QPixmap *image;
    QColor colour;
    const QString *label;
    if (!m_on && !m_hover) {
        image = &m_normal;
        // This branch is reached while disabled only when there is no disabled image, and then the
        // disabled colour is used.
        colour = isEnabled() ? m_normalColour : m_disabledColour;
        label = &m_offText;
    } else if (!m_on) {
        image = &m_hoverImage;
        colour = m_hoverColour;
        label = &m_offText;
    } else if (!m_hover) {
        image = &m_onImage;
        colour = m_onColour;
        label = &m_onText;
    } else {
        image = &m_onHoverImage;
        colour = m_onHoverColour;
        label = &m_onText;
    }
    p.drawPixmap(m_imageX, m_imageY, *image);
    if (!label->isEmpty()) {
        p.setPen(colour);
        p.drawText(m_textRect, m_alignLeft ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter, *label);
    }
}

void myPushButton::enterEvent(QEvent *event)
{
    // A disabled button gets no hover look, and it reports the entry unless m_quietWhenDisabled is
    // set.
    if (isEnabled()) {
        m_hover = true;
        update();
        emit mouseEntered();
    } else if (!m_quietWhenDisabled) {
        emit mouseEntered();
    }
    QPushButton::enterEvent(event);
}

void myPushButton::leaveEvent(QEvent *event)
{
    // Leaving always clears hover and signals, even when the button is disabled.
    m_hover = false;
    update();
    emit mouseLeaved();
    QPushButton::leaveEvent(event);
}

void myPushButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    // The position is the release point mapped to screen coordinates.
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->localPos().toPoint()));
}

void myPushButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPushButton::mouseDoubleClickEvent(event);
    // The base handler runs first, and only a left double click emits doubleClicked.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
