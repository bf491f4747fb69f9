#pragma once
// A gain box drawn as a thin ring gauge (no text). Its value is shown as
// value / scale - offset and typed numbers are read back as (n + offset) * scale;
// a step moves the value by one scale unit, a wheel notch by one step (while
// the box has the focus).

#include "WheelNotches.h"

#include <QSpinBox>

class QRegExpValidator;

class CHGainSpin : public QSpinBox
{
    Q_OBJECT
public:
    explicit CHGainSpin(QWidget *parent = nullptr);

    // The maximum is also the full scale of the ring.
    void setRange(int minimum, int maximum);
    // A scale of 0 is refused (the scale divides every value shown).
    void setScale(int scale);
    void setOffset(int offset);
    int scale() const { return m_scale; }
    int offset() const { return m_offset; }
    int fullScale() const { return m_fullScale; }

    void stepBy(int steps) override;
    QValidator::State validate(QString &text, int &pos) const override;

    // Degrees of the ring's filled arc for `value` (0 for a full scale of 0).
    static int ringAngle(int value, int fullScale);

signals:
    void spinClicked();
    void rightButtonClicked(QPoint globalPos);

public slots:
    void RightButtonMenuClicked(const QPoint &pos);

    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QRegExpValidator *m_validator;
    int m_fullScale = 100;
    int m_scale = 1;
    int m_offset = 0;
    WheelNotches m_wheel;
};
