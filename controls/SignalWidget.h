#pragma once
// A green signal lamp that blinks while animated (a frame every 160 ms).

#include <QWidget>

#include "BlinkCycle.h"

class QTimer;

class SignalWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SignalWidget(QWidget *parent = nullptr);

    void setAnimated(bool animated);
    int opacityStep() const { return m_cycle.step(); }

public slots:
    void nextAnimationFrame();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BlinkCycle m_cycle;
    QTimer *m_timer;
};
