#pragma once
// A slider drawn from images: the groove scaled into its rectangle, the fill
// image up to the value, and the handle with its left edge at the fill's end.
// A click can hand the focus to a buddy widget; the wheel acts only while the
// slider has focus, one step a notch.

#include "WheelNotches.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSlider>

class CustomSlider : public QSlider
{
    Q_OBJECT
public:
    explicit CustomSlider(QWidget *parent = nullptr);

    // Full image paths; the widget takes the groove image's size.
    void setGrooveImages(const QString &groove, const QString &fill);
    void setHandleImages(const QString &handle, const QString &second);
    void setBuddy(QWidget *buddy, bool useBuddy);
    void setValue(int value);
    void setRange(int minimum, int maximum);
    void stepUp();
    void stepDown();

    // Width of the fill for `value` over a groove `grooveWidth` wide; 0 when the
    // range is empty.
    static int fillWidth(int value, int minimum, int maximum, int grooveWidth);

signals:
    void sliderClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPixmap m_groove;
    QPixmap m_fill;
    QPixmap m_handle;
    QPixmap m_secondHandle; // loaded for the owner's sake, never drawn
    QRect m_grooveRect;
    bool m_useBuddy = false;
    QPointer<QWidget> m_buddy;
    WheelNotches m_wheel;
};
