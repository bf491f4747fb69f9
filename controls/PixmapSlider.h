#pragma once
// The image slider of every panel: groove, groove overlay, handle and focused
// handle images, an integer value between a minimum and a maximum. A groove
// image at least as high as wide makes it vertical, maximum at the top. The
// overlay image shows from the groove's start up to the handle centre.

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class PixmapSlider : public QWidget
{
    Q_OBJECT
public:
    explicit PixmapSlider(QWidget *parent = nullptr);

    // The value is not adjusted to a new range.
    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    // Limits the value to the range; with notify emits valueChanged, also when
    // the value stays the same.
    void setValue(int value, bool notify);
    int value() const { return m_value; }
    void setStep(int step) { m_step = step; }
    int step() const { return m_step; }
    void stepUp();
    void stepDown();

    // Full image paths without extension. The groove image fixes the size and
    // the orientation; a missing groove image leaves a horizontal slider.
    void setGrooveImages(const QString &groove, const QString &overlay);
    void setHandleImages(const QString &normal, const QString &focused);
    // Insets of the handle's travel inside the groove (note the order).
    void setMargins(int left, int top, int right, int bottom);
    // With useBuddy a press gives the keyboard focus to the buddy.
    void setBuddy(QWidget *buddy, bool useBuddy);
    void setInputBlocked(bool blocked);

    bool isVertical() const { return m_vertical; }
    // Handle centre along the axis for a value, and back (unflipped: on a
    // vertical slider the shown centre is valueToPos(maximum + minimum - value)).
    int valueToPos(int value) const;
    int posToValue(int pos) const;
    // Where the handle is drawn now; the overlay's visible part.
    QRect handleRect() const;
    QRect overlayRect() const;
    // Handle-centre limits along the axis.
    int lowestCentre() const;
    int highestCentre() const;
    bool isFocusedLook() const { return m_focused; }

signals:
    void sliderClicked();
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int travel() const;
    int shownCentre() const;
    int wantedCentre(const QPoint &pointer) const;
    int axis(const QPoint &p) const { return m_vertical ? p.y() : p.x(); }
    int handleLength() const { return m_vertical ? m_handleHeight : m_handleWidth; }

    bool m_focused = false;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_inputBlocked = false;
    int m_grabOffset = 0;
    bool m_vertical = false;
    int m_step = 1;
    int m_value = 0;
    int m_maximum = 100;
    int m_minimum = 0;
    int m_handleHeight = 0;
    int m_handleWidth = 0;
    bool m_useBuddy = false;
    QWidget *m_buddy = nullptr;
    QPixmap m_groove;
    QPixmap m_overlay;
    QPixmap m_handle;
    QPixmap m_handleFocused;
    QRect m_grooveRect;
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
};
