#pragma once
// The circular progress indicator of the loading overlay: a ring image that
// fills clockwise from twelve o'clock as the value grows towards the maximum,
// with a fixed caption in the middle. At the maximum it shows the full ring and
// drops back to empty 50 ms later.

#include <QWidget>

class QTimer;

class QCustomProgressbar : public QWidget
{
    Q_OBJECT
public:
    explicit QCustomProgressbar(QWidget *parent = nullptr);

    // At the maximum the ring empties 50 ms later, unless another value comes
    // first (the next transfer's first report must not be wiped out).
    void setPersent(int value);
    // No repaint. A maximum of 0 or less draws an empty ring.
    void setMaxRange(int maximum) { m_maximum = maximum; }
    int value() const { return m_value; }
    int maximum() const { return m_maximum; }
    // Degrees of the filled sector for the current value, 0..360.
    int filledAngle() const;

signals:
    void hideShade();

public slots:
    void ResetPersent();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_reset;
    int m_angle = 0;
    int m_value = 0;
    int m_maximum = 100;
};
