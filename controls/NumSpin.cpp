#include "NumSpin.h"

#include "Conversions.h"
#include "Model.h"
#include "NumLabel.h"
#include "RangeWarningBatch.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Toward zero, limited to the int range (typed text may hold nine digits on
// both sides of the point; NaN reads as 0).
int truncToInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= double(INT_MAX))
        return INT_MAX;
    if (x <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(x);
}

QString shortest(double x)
{
    return QString::number(x, 'g', 6);
}

// A step size of 0 (never set) shows and reads raw offsets instead of dividing by 0.
double divisor(double step)
{
    return step == 0.0 ? 1.0 : step;
}

bool hasDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

NumSpin::NumSpin(QWidget *parent)
    : QSpinBox(parent)
    , m_validator(new QRegExpValidator(this))
{
    updateValidator();
    setAlignment(Qt::AlignCenter);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setFocusPolicy(Qt::ClickFocus);
    // Typed text becomes a value only on commit, so no transient value is sent.
    setKeyboardTracking(false);
    QSpinBox::setRange(m_minimum, m_maximum);
}

void NumSpin::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    QSpinBox::setRange(minimum, maximum);
}

void NumSpin::setValueType(int type, bool refresh)
{
    m_type = type;
    updateValidator();
    // Setting the same value redraws the text in the new form; nothing changes.
    if (refresh)
        QSpinBox::setValue(value());
}

void NumSpin::setStepSize(double step)
{
    m_stepSize = step;
    setSingleStep(std::max(0, truncToInt(step)));
}

void NumSpin::setZeroOffset(double offset)
{
    m_zeroOffset = truncToInt(offset);
}

QString NumSpin::rangeWarningName(int type)
{
    switch (type) {
    case TypeQ: return tr("Q值");
    case TypeEqFreq: return tr("EQ频率");
    case TypeEqGain: return tr("EQ增益");
    case TypeChannelVolume: return tr("通道音量");
    case TypeDelayMs:
    case TypeDelayCm:
    case TypeDelayInch: return tr("延时");
    case TypeCrossoverFreq: return tr("高低通频率");
    case TypeMasterVolume: return tr("主音量");
    case TypeMixerLevel: return tr("混音");
    case TypeBassPhase: return tr("低音相位");
    default: return QString();
    }
}

void NumSpin::setSpinValue(int v)
{
    m_lastValue = v;
    // Once per value: a refresh that gives the box the value it already
    // warned about has nothing new to tell.
    if ((v > m_maximum || v < m_minimum) && m_warnsOutOfRange && m_warnedValue != v) {
        m_warnedValue = v;
        const QString text = rangeWarningName(m_type) + tr("Pos数据错误：") + QString::number(v);
        // The warnings of one refresh come as one box once it is done.
        RangeWarningBatch::warn(tr("警告"), text);
    }
    QSpinBox::setValue(v);
}

void NumSpin::stepUpValue()
{
    stepValue(true, 1);
}

void NumSpin::stepDownValue()
{
    stepValue(false, 1);
}

void NumSpin::stepBy(int steps)
{
    // Page Up/Down and every other step the framework asks for: the box's
    // own steps, announced, or the box would show a value the owner never hears of.
    if (steps != 0)
        stepValue(steps > 0, std::abs(steps));
}

QAbstractSpinBox::StepEnabled NumSpin::stepEnabled() const
{
    // A step starts from typed text: whether it can go on is judged from there,
    // not from the value the text replaces.
    const QString text = lineEdit()->text();
    if (isReadOnly() || !isTextEdited() || !standsForValue(text))
        return QSpinBox::stepEnabled();
    const int v = std::clamp(parseText(text), minimum(), maximum());
    StepEnabled can = StepNone;
    if (v < maximum())
        can |= StepUpEnabled;
    if (v > minimum())
        can |= StepDownEnabled;
    return can;
}

int NumSpin::steppedValue(int v, bool up) const
{
    if (m_type == TypeCrossoverFreq && v > 50) {
        const int n = curveGridIndex(v);
        if (up)
            return std::min(truncToInt(g_curveGrid[std::min(n + 1, kCurveGridSize - 1)]), maximum());
        return std::max(truncToInt(g_curveGrid[n <= 1 ? 1 : n - 1]), minimum());
    }
    return std::clamp(v + (up ? 1 : -1), minimum(), maximum());
}

void NumSpin::stepValue(bool up, int count)
{
    // Typed text not yet committed is what the user sees: the step starts
    // from it, or it would be thrown away.
    if (isTextEdited())
        takeTypedText();
    m_steppingUp = up;
    m_lastValue = value();
    int v = value();
    for (int k = 0; k < count; ++k)
        v = steppedValue(v, up);
    QSpinBox::setValue(v);
    emit spinValue_Changed(value());
}

void NumSpin::setTextColor(const QString &colourName)
{
    setStyleSheet(QStringLiteral("color:") + colourName);
}

void NumSpin::setLinkedLabel(NumLabel *label, bool linked)
{
    m_label = label;
    m_labelLinked = linked;
}

double NumSpin::soundSpeedMPerMs() const
{
    return (331.0 + 0.6 * (g_soundTempCode - 50)) / 1000.0;
}

QString NumSpin::textFromValue(int v) const
{
    switch (m_type) {
    case TypeQ:
        return QString::number(g_qTable[std::clamp(v, 0, kQTableSize - 1)], 'f', 3);
    case TypeEqFreq:
    case TypeCrossoverFreq:
        return QString::number(v) + QStringLiteral("Hz");
    case TypeEqGain:
    case TypeChannelVolume:
        return QString::number((v - m_zeroOffset) / divisor(m_stepSize), 'f', 1) + QStringLiteral("dB");
    case TypeDelayMs:
    case TypeDelayCm:
    case TypeDelayInch: {
        const double t = v == maximum() ? 10.0 : v / 48.0;
        const double c = soundSpeedMPerMs();
        if (m_type == TypeDelayMs)
            return QString::number(roundHalfUp(t, 3), 'f', 3);
        if (m_type == TypeDelayCm)
            return shortest(roundHalfUp(t * c * 100.0, 0));
        return shortest(roundHalfUp(t * c * 3.2808 * 12.0, 0));
    }
    case TypeMasterVolume:
        return shortest((v - m_zeroOffset) / divisor(m_stepSize)) + QStringLiteral("dB");
    case TypeInvertedLevel:
        return shortest((m_zeroOffset - v) / divisor(m_stepSize)) + QStringLiteral("dB");
    case TypeWholeDb:
        return QString::number(v - m_zeroOffset) + QStringLiteral("dB");
    case TypeMixerLevel:
    case TypePlainInt:
        return QString::number(v);
    case TypeBassPhase:
        return QString::number((v - m_zeroOffset) * 2) + QString(QChar(0x00B0));
    default:
        return QStringLiteral("null");
    }
}

int NumSpin::parseDecibels(const QString &text, bool inverted) const
{
    if (text == tr("关闭"))
        return minimum();
    const double n = parseNumber(text) * divisor(m_stepSize);
    return truncToInt(inverted ? m_zeroOffset - n : m_zeroOffset + n);
}

int NumSpin::parseText(const QString &typed) const
{
    // The decimal point may be typed as a comma.
    const QString text = QString(typed).replace(QLatin1Char(','), QLatin1Char('.'));
    const double number = parseNumber(text);
    const double c = soundSpeedMPerMs();
    switch (m_type) {
    case TypeQ:
        return qIndexOf(number);
    case TypeEqFreq:
    case TypeCrossoverFreq:
    case TypeMixerLevel:
    case TypePlainInt:
        return truncToInt(number);
    case TypeEqGain:
    case TypeChannelVolume:
    case TypeMasterVolume:
        return parseDecibels(text, false);
    case TypeInvertedLevel:
        return parseDecibels(text, true);
    case TypeDelayMs:
        if (number < 0)
            return 0;
        if (number >= 10)
            return maximum();
        return truncToInt(number * 48 + 0.5);
    case TypeDelayCm:
    case TypeDelayInch: {
        double t = 0;
        if (m_type == TypeDelayCm) {
            const double d = std::clamp(number / 100.0, 0.0, c * 10.0);
            t = d / c;
        } else {
            const double d = std::clamp(number, 0.0, c * 10.0 * 3.2808 * 12.0);
            t = d / 39.3696 / c;
        }
        if (t >= 10)
            return maximum();
        return truncToInt(t * 48 + 0.5);
    }
    case TypeWholeDb: {
        QString rest = text;
        rest.remove(QLatin1Char('d')).remove(QLatin1Char('B'));
        bool ok = false;
        const int n = rest.toInt(&ok);
        return (ok ? n : 0) + m_zeroOffset;
    }
    case TypeBassPhase:
        return truncToInt(number) / 2 + m_zeroOffset;
    default:
        return 0;
    }
}

QString NumSpin::shownText() const
{
    if (value() == minimum() && !specialValueText().isEmpty())
        return specialValueText();
    return textFromValue(value());
}

bool NumSpin::isTextEdited() const
{
    return lineEdit()->text() != shownText();
}

int NumSpin::valueFromText(const QString &text) const
{
    // An unchanged text is no edit: re-reading a rounded text (delay, Q) would
    // move the value without the user having typed anything.
    if (text == shownText() || !standsForValue(text))
        return value();
    return parseText(text);
}

bool NumSpin::standsForValue(const QString &text) const
{
    if (hasDigit(text))
        return true;
    const bool decibels = m_type == TypeEqGain || m_type == TypeChannelVolume || m_type == TypeMasterVolume
        || m_type == TypeInvertedLevel;
    return decibels && text == tr("关闭");
}

bool NumSpin::takeTypedText()
{
    const QString text = lineEdit()->text();
    // A stray letter or a lone sign would read as 0: a loud value nobody
    // typed. Setting the same value shows it again.
    const int v = standsForValue(text) ? parseText(text) : value();
    QSpinBox::setValue(v);
    return standsForValue(text);
}

QString NumSpin::unitOf(int type)
{
    switch (type) {
    case TypeEqFreq:
    case TypeCrossoverFreq:
        return QStringLiteral("Hz");
    case TypeEqGain:
    case TypeChannelVolume:
    case TypeMasterVolume:
    case TypeInvertedLevel:
    case TypeWholeDb:
        return QStringLiteral("dB");
    case TypeBassPhase:
        return QString(QChar(0x00B0));
    default:
        return QString();
    }
}

void NumSpin::updateValidator()
{
    // A number, and the box's own unit after it: editing the shown text
    // ("90°", "1000Hz") keeps the unit, so Backspace on a digit must be taken.
    // A unit cut short while it is erased is still taken; any other letter is not.
    QString pattern = QStringLiteral("-?[0-9]{0,9}[.,]?[0-9]{0,9}");
    const QString unit = unitOf(m_type);
    if (!unit.isEmpty())
        pattern += QStringLiteral("(?:") + QRegExp::escape(unit) + QStringLiteral(")?");
    m_validator->setRegExp(QRegExp(pattern, Qt::CaseSensitive));
}

QValidator::State NumSpin::validate(QString &text, int &pos) const
{
    return m_validator->validate(text, pos);
}

void NumSpin::commitText()
{
    // Setting the value also redraws the text, when the value stays the same.
    if (takeTypedText())
        emit spinValue_Changed(value());
}

void NumSpin::keyPressEvent(QKeyEvent *event)
{
    // Tab leaves a field on every desktop: what was typed counts, also where
    // the focus has no other box to go to.
    const int key = event->key();
    const bool commits = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (commits && isTextEdited())
        commitText();
    QSpinBox::keyPressEvent(event);
}

void NumSpin::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    // A step per notch through the step operations, as the keys do, so the
    // owner hears of it: the framework's own step would move the box by its
    // single step and tell no one.
    const int notches = m_wheel.take(this, event);
    if (notches != 0)
        stepValue(notches > 0, std::abs(notches));
    event->accept();
}

void NumSpin::focusInEvent(QFocusEvent *event)
{
    if (hasFocus()) {
        if (m_labelLinked && m_label)
            m_label->highlight();
        setStyleSheet(QStringLiteral("background:transparent"));
        emit spinClicked();
    }
    QSpinBox::focusInEvent(event);
}

void NumSpin::focusOutEvent(QFocusEvent *event)
{
    if (!hasFocus()) {
        if (isTextEdited())
            commitText();
        if (m_labelLinked && m_label)
            m_label->unhighlight();
        setStyleSheet(QStringLiteral("background:transparent"));
        emit spinFocusOut();
    }
    QSpinBox::focusOutEvent(event);
}
