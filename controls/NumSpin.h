#pragma once
// The numeric entry box of every panel. Its integer value is the raw device
// value (bandwidth index, Hz, 0.1 dB steps above an offset, 1/48 ms delay
// steps, mixer level, phase code); a value type decides how that value is
// written as text and how typed text is read back.
//
// Typed text reaches the value only when the user commits it (Return, Tab, or
// leaving the box after an edit), never while typing: a gain box must not
// send every intermediate value to the processor.

#include "WheelNotches.h"

#include <QSpinBox>
#include <QString>

#include <optional>

class NumLabel;
class QRegExpValidator;

class NumSpin : public QSpinBox
{
    Q_OBJECT
public:
    // Value types.
    enum Type {
        TypeQ = 0,           // bandwidth index into the Q table
        TypeEqFreq = 1,      // Hz
        TypeEqGain = 2,      // (v - offset) / step dB, 1 decimal
        TypeChannelVolume = 3,
        TypeDelayMs = 4,     // 1/48 ms steps shown in ms
        TypeDelayCm = 5,
        TypeDelayInch = 6,
        TypeCrossoverFreq = 7,
        TypeMasterVolume = 8,
        TypeInvertedLevel = 9,
        TypeWholeDb = 10,
        TypeMixerLevel = 11,
        TypePlainInt = 12,
        TypeBassPhase = 13,  // (v - offset) * 2 degrees
    };

    explicit NumSpin(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    // With refresh the current value is shown again in the new type's form.
    void setValueType(int type, bool refresh);
    int valueType() const { return m_type; }
    // The integer part is also the box's single step.
    void setStepSize(double step);
    void setZeroOffset(double offset);

    // Sets a value given by the owner; a value outside the range raises the
    // range warning (one box for the whole refresh, after it; not again for
    // the value this box warned about last) and is then limited to the
    // nearer bound.
    void setSpinValue(int value);
    // Off for a box that stands for an output the connected model does not
    // have: nobody sees it, and its value warns nobody.
    void setWarnsOutOfRange(bool on) { m_warnsOutOfRange = on; }
    // One raw step (type 7 above 50 Hz: one point of the curve grid) from the
    // typed text when there is some, else from the value; emit
    // spinValue_Changed.
    void stepUpValue();
    void stepDownValue();
    bool lastStepWasUp() const { return m_steppingUp; }
    int lastValue() const { return m_lastValue; }

    // The box's style sheet becomes "color:" followed by the name.
    void setTextColor(const QString &colourName);
    void setLinkedLabel(NumLabel *label, bool linked);

    // The value the text stands for under the current type (not limited);
    // "," is read as the decimal point.
    int parseText(const QString &text) const;
    // Sets the value to parseText of the text in the edit field and emits
    // spinValue_Changed, also when the value stays the same. Text without a
    // digit commits nothing: the box shows its value again.
    void commitText();
    // The edit field holds text the user typed that differs from the text
    // shown for the value.
    bool isTextEdited() const;

    // A number the owner keeps in the box; the box never reads it.
    void setOwnerIndex(int index) { m_ownerIndex = index; }
    int ownerIndex() const { return m_ownerIndex; }

    // Range-warning name of a type (translated).
    static QString rangeWarningName(int type);

signals:
    void spinValue_Changed(int value);
    void spinClicked();
    void spinFocusOut();

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The text the framework shows for the current value.
    QString shownText() const;
    int parseDecibels(const QString &text, bool inverted) const;
    // `count` steps in one direction, announced once.
    void stepValue(bool up, int count);
    int steppedValue(int value, bool up) const;
    // The unit a type's text ends in ("Hz", "dB", "°"), or none.
    static QString unitOf(int type);
    void updateValidator();
    // A digit, or the decibel types' word for the minimum.
    bool standsForValue(const QString &text) const;
    // The value becomes what the edit field stands for, or shows again when
    // it stands for nothing; whether it stood for a value.
    bool takeTypedText();
    double soundSpeedMPerMs() const;

    QRegExpValidator *m_validator;
    NumLabel *m_label = nullptr;
    int m_lastValue = 0;
    std::optional<int> m_warnedValue; // the last value the range warning named
    bool m_warnsOutOfRange = true;
    int m_type = 0;
    int m_minimum = 0;
    int m_maximum = 99;
    double m_stepSize = 0.0;
    int m_zeroOffset = 0;
    bool m_steppingUp = false;
    bool m_labelLinked = false;
    int m_ownerIndex = -1;
    WheelNotches m_wheel; // the wheel's steps, notch by notch
};
