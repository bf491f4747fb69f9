#pragma once
// A progress bar drawn from two skin images: the back over the whole widget and
// the front up to the value. The percentage is reported, not drawn.

#include <QProgressBar>
#include <QString>

class RadiusProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit RadiusProgressBar(QWidget *parent = nullptr);

    void setMaximum(int maximum);
    void setValue(int value);

    // "37.50%" for 375 of 1000; "0.00%" for a maximum of 0.
    static QString percentText(int value, int maximum);
    // Width of the front image for `value` in a widget `width` wide (0..width).
    static int fillWidth(int value, int maximum, int width);

signals:
    void showCurPos(const QString &percent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_maximum = 100;
    int m_value = 0;
};
