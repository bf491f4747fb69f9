#pragma once
// A push button that draws a framed box with one output's delay and its unit
// ("ms", "cm" or "inch") at the right, in the display unit g_delayUnit. It
// reads the model only, at UpdateDelayShow; while the output configuration is
// locked (g_configLocked) it shows 0.000 ms whatever the delay.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QPushButton>
#include <QString>

class DelayButton : public QPushButton
{
    Q_OBJECT
public:
    explicit DelayButton(QWidget *parent = nullptr);

    // Formats the texts from the model for m_output, then repaints.
    void UpdateDelayShow();

    QString valueText() const { return m_valueText; }
    QString unitText() const { return m_unitText; }
    int unitWidth() const { return m_unitWidth; }
    bool isHovered() const { return m_hovered; }
    // What the face shows now: the lock and the enabled state applied.
    QString shownValue() const;
    QString shownUnit() const;
    QRect unitRect() const;
    QColor frameColour() const;
    QColor valueColour() const;

    // The output shown (0..7), set by the owner before UpdateDelayShow; any
    // other value leaves the texts as they are.
    int m_output = 0;

signals:
    void rightButtonClicked(QPoint globalPos);

public slots:
    void CustomRightButtonClicked(QPoint mPos);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_valueText;
    QString m_unitText;
    bool m_hovered = false;
    int m_unitWidth = 13;
};
