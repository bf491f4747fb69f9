#pragma once
// A rectangle that blinks in the channel colour while animated (a frame every
// 120 ms).

#include <QColor>
#include <QWidget>

#include "BlinkCycle.h"

class QTimer;

class ChannelAnimationFrame : public QWidget
{
    Q_OBJECT
public:
    explicit ChannelAnimationFrame(QWidget *parent = nullptr);

    void setAnimated(bool animated);
    int opacityStep() const { return m_cycle.step(); }

public slots:
    void nextAnimationFrame();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BlinkCycle m_cycle;
    QTimer *m_timer;
    QColor m_colour{QStringLiteral("#053154")};
};
