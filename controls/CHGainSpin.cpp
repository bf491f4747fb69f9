#include "CHGainSpin.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegExpValidator>
#include <QWheelEvent>

CHGainSpin::CHGainSpin(QWidget *parent)
    : QSpinBox(parent)
    , m_validator(new QRegExpValidator(QRegExp(QStringLiteral("-?[0-9]?[0-9]")), this))
{
    // The ring is the whole face: the edit field would draw a white box with
    // the number and a caret over it. Hidden, it still takes the keys the box
    // hands on.
    lineEdit()->hide();
    connect(this, &QWidget::customContextMenuRequested, this, &CHGainSpin::RightButtonMenuClicked);
}

void CHGainSpin::setRange(int minimum, int maximum)
{
    m_fullScale = maximum;
    QSpinBox::setRange(minimum, maximum);
}

void CHGainSpin::setScale(int scale)
{
    if (scale == 0)
        return;
    m_scale = scale;
    update();
}

void CHGainSpin::setOffset(int offset)
{
    m_offset = offset;
    update();
}

void CHGainSpin::stepBy(int steps)
{
    setValue(value() + steps * m_scale);
}

QValidator::State CHGainSpin::validate(QString &text, int &pos) const
{
    return m_validator->validate(text, pos);
}

QString CHGainSpin::textFromValue(int value) const
{
    return QString::number(value / m_scale - m_offset);
}

int CHGainSpin::valueFromText(const QString &text) const
{
    bool ok = false;
    int n = text.toInt(&ok);
    if (!ok)
        n = 0;
    return (n + m_offset) * m_scale;
}

int CHGainSpin::ringAngle(int value, int fullScale)
{
    if (fullScale == 0)
        return 0;
    return value * 360 / fullScale;
}

void CHGainSpin::paintEvent(QPaintEvent *)
{
    const int angle = ringAngle(value(), m_fullScale);
    const int side = qMin(width(), height());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(QStringLiteral("#26333b")));
    p.drawEllipse(0, 0, side, side);
    p.setBrush(isEnabled() ? QColor(49, 154, 244) : QColor(QStringLiteral("#32414c")));
    p.drawPie(0, 0, side, side, (260 - angle) * 16, angle * 16);
    p.setBrush(QColor(26, 33, 39));
    p.drawEllipse(1, 1, side - 2, side - 2);
    // The face has no text field and no caret: the focus is a ring inside the gauge.
    if (hasFocus()) {
        p.setPen(QPen(QColor(QStringLiteral("#f24f00")), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3.5, 3.5, side - 7, side - 7));
    }
}

void CHGainSpin::focusInEvent(QFocusEvent *event)
{
    if (hasFocus())
        emit spinClicked();
    QSpinBox::focusInEvent(event);
}

void CHGainSpin::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    // By notches, as every wheel path: the framework's own would step ten
    // times with Ctrl held.
    const int notches = m_wheel.take(this, event);
    if (notches != 0)
        stepBy(notches);
    event->accept();
}

void CHGainSpin::RightButtonMenuClicked(const QPoint &pos)
{
    emit rightButtonClicked(mapToGlobal(pos));
}
