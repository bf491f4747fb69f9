/*
 * Formats one output's delay in the display unit into cached value and unit texts, tracks
 * hovering, and paints its own framed box over the base button. The texts change only at
 * UpdateDelayShow; the lock and the enabled state are applied only while painting, through the
 * shown... accessors, so clearing g_configLocked brings back the cached delay without a new
 * format.
 */
#include "DelayButton.h"

#include "Conversions.h"
#include "MarklessFocus.h"
#include "Model.h"

#include <QFont>
#include <QPainter>

namespace {

constexpr int kNarrowUnit = 13;
constexpr int kWideUnit = 20; // "inch"
constexpr int kFontPixels = 10;

const QColor kFrameHover(QStringLiteral("#3599ff"));
const QColor kFrame(QStringLiteral("#485e6e"));
const QColor kFill(QStringLiteral("#1e252d"));
const QColor kTextDisabled(QStringLiteral("#5c6c7b"));
const QColor kText(QStringLiteral("#cdd6e1"));
const QColor kUnitColour(QStringLiteral("#5f707f"));

QString shortest(double x)
{
    return QString::number(x, 'g', 6);
}

} // namespace

DelayButton::DelayButton(QWidget *parent)
    : QPushButton(parent)
    , m_valueText(QStringLiteral("0.000"))
    , m_unitText(QStringLiteral("ms"))
{
    setCursor(Qt::PointingHandCursor);
    // The face draws hover and lock, no focus mark.
    MarklessFocus::apply(this);
    // At construction m_output is 0, so a new button already shows output 0's delay until the
    // owner sets its output.
    UpdateDelayShow();
    // The signal gives widget coordinates; the slot turns them into global ones for
    // rightButtonClicked.
    connect(this, &QWidget::customContextMenuRequested, this, &DelayButton::CustomRightButtonClicked);
}

void DelayButton::UpdateDelayShow()
{
    if (m_output >= 0 && m_output < kOutputCount) {
        switch (g_delayUnit) {
        case kDelayUnitMs:
            m_valueText = QString::number(delayToUnit(m_output, kDelayUnitMs), 'f', 3);
            m_unitText = QStringLiteral("ms");
            m_unitWidth = kNarrowUnit;
            break;
        case kDelayUnitCm:
            m_valueText = shortest(delayToUnit(m_output, kDelayUnitCm));
            m_unitText = QStringLiteral("cm");
            m_unitWidth = kNarrowUnit;
            break;
        case kDelayUnitInch:
            m_valueText = shortest(delayToUnit(m_output, kDelayUnitInch));
            m_unitText = QStringLiteral("inch");
            m_unitWidth = kWideUnit;
            break;
        // An unknown display unit leaves the previous texts and unit width.
        default:
            break;
        }
    }
    update();
}

void DelayButton::CustomRightButtonClicked(QPoint mPos)
{
    emit rightButtonClicked(mapToGlobal(mPos));
}

void DelayButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    // A disabled button gets no hover frame when the pointer enters.
    if (isEnabled()) {
        m_hovered = true;
        update();
    }
}

void DelayButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    // Cleared whatever the enabled state, so a button disabled while hovered does not keep the
    // flag after the pointer leaves.
    m_hovered = false;
    update();
}

QString DelayButton::shownValue() const
{
    return g_configLocked ? QStringLiteral("0.000") : m_valueText;
}

QString DelayButton::shownUnit() const
{
    return g_configLocked ? QStringLiteral("ms") : m_unitText;
}

QRect DelayButton::unitRect() const
{
    // Locked, the unit box is placed as for "ms": on an 80-pixel-wide button it starts at x 64 and
    // is 13 wide.
    if (g_configLocked)
        return QRect(width() - 16, 0, kNarrowUnit, height());
    // The unit box ends 3 pixels short of the right edge: "inch" on an 80-pixel-wide button starts
    // at 80 - 20 - 3 = 57.
    return QRect(width() - m_unitWidth - 3, 0, m_unitWidth, height());
}

QColor DelayButton::frameColour() const
{
    // A button disabled while hovered keeps the plain frame.
    return m_hovered && isEnabled() ? kFrameHover : kFrame;
}

QColor DelayButton::valueColour() const
{
    return isEnabled() ? kText : kTextDisabled;
}

void DelayButton::paintEvent(QPaintEvent *event)
{
    // The base button paints first; the frame, fill and texts drawn after it cover it.
    QPushButton::paintEvent(event);
    QPainter p(this);
    p.setPen(frameColour());
    p.setBrush(kFill);
    p.drawRect(0, 0, width() - 1, height() - 1);

    QFont f;
    f.setPixelSize(kFontPixels);
    p.setFont(f);
    p.setPen(valueColour());
    // The value is centred in the space left of m_unitWidth, which stays the unlocked unit's width
    // even while the lock shows "ms".
    p.drawText(QRect(0, 0, width() - m_unitWidth - 1, height()), Qt::AlignCenter, shownValue());
    p.setPen(kUnitColour);
    p.drawText(unitRect(), Qt::AlignCenter, shownUnit());
}
