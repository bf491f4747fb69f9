#pragma once
// A vertical level meter: a gradient bar and a white peak line that jump up to
// a new level and fall back by one unit every 20 ms (bar) and 100 ms (peak).

#include <QWidget>

class QTimer;

class RTA_ProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit RTA_ProgressBar(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    void setLevel(int level);

    int level() const { return m_level; }
    int bar() const { return m_bar; }
    int peak() const { return m_peak; }

    // Rows from the bottom that `units` fill in a widget `height` rows high
    // (0 for a maximum of 0).
    static int rowsFor(int units, int maximum, int height);

public slots:
    void RTA_Buffer();
    void RTALine_Buffer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_level = 0;
    int m_minimum = 0;
    int m_maximum = 60;
    int m_peak = 0;
    QTimer *m_peakTimer;
    int m_bar = 0;
    QTimer *m_barTimer;
};
