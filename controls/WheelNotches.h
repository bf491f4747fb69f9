#pragma once
// The wheel's one rule, for every control it moves (number boxes, sliders,
// the band strip, combo boxes): the vertical turn is gathered across events
// and makes one step per notch (120) in its direction, so a touchpad's or a
// fine wheel's many small events add up to what one notch does. What is short
// of a notch is kept while the pointer stays over the same control, and
// dropped when the turn meets another control, reverses, or the pointer
// leaves. An event with no vertical turn (a sideways swipe, a tilt, a
// touchpad's begin or end) moves nothing. A turn the system inverted (natural
// scrolling) counts the other way, as Qt's own sliders and boxes count it.

#include <QObject>
#include <QPointer>

class QWheelEvent;
class QWidget;

class WheelNotches : public QObject
{
public:
    static constexpr int kNotch = 120; // angle delta of one notch

    explicit WheelNotches(QObject *parent = nullptr);

    // The whole notches the event completes over `control`: up positive,
    // down negative, 0 while the turn is short of a notch.
    int take(QWidget *control, const QWheelEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *control);

    QPointer<QWidget> m_control;
    int m_remainder = 0;
};
