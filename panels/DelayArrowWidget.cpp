/*
 * Caches one output's delay formatted in all three units when SetChannel is called, and at paint
 * time picks the two units other than g_delayUnit. The title is the name of the output's role in
 * g_channelRoles, drawn over the theme's DelayAllUint image. The name lists are rebuilt by
 * ReTranslate and indexed by role code and by unit code.
 */
#include "DelayArrowWidget.h"

#include "Conversions.h"
#include "Model.h"
#include "SkinLoader.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 86;
constexpr int kTitleHeight = 30;
constexpr int kValueX = 8;
constexpr int kUnitX = 48;
// Text baselines of row 0 and row 1.
constexpr int kRowY[2] = {50, 75};

// Up to six significant digits with trailing zeros dropped: 34.30 gives "34.3" and 1234567 gives
// "1.23457e+06".
QString shortest(double x)
{
    return QString::number(x, 'g', 6);
}

} // namespace

DelayArrowWidget::DelayArrowWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ReTranslate();
    setFixedSize(kWidth, kHeight);
}

void DelayArrowWidget::SetChannel(int output)
{
    // Stored even when invalid, so that titleText and both rows then report empty texts.
    m_output = output;
    if (output >= 0 && output < kOutputCount) {
        // Milliseconds keep three decimals, as the dialog's boxes show them; the two length units
        // use the shortest form.
        m_msText = QString::number(delayToUnit(output, kDelayUnitMs), 'f', 3);
        m_cmText = shortest(delayToUnit(output, kDelayUnitCm));
        m_inchText = shortest(delayToUnit(output, kDelayUnitInch));
    } else {
        m_msText.clear();
        m_cmText.clear();
        m_inchText.clear();
    }
    update();
}

void DelayArrowWidget::ReTranslate()
{
    // Indexed by unit code minus kDelayUnitMs, so the order must stay ms, cm, inch.
    m_unitNames = {tr("毫秒"), tr("厘米"), tr("英寸")};
    // Indexed by role code, so the list must keep exactly kRoleNameCount entries in code order;
    // role 0 is the empty seat.
    m_roleNames = {
        tr("空"),       tr("前左高频"), tr("前左中频"), tr("前左低频"), tr("前左中高"), tr("前左中低"),
        tr("前左全频"), tr("前右高频"), tr("前右中频"), tr("前右低频"), tr("前右中高"), tr("前右中低"),
        tr("前右全频"), tr("后左高频"), tr("后左低频"), tr("后左全频"), tr("后右高频"), tr("后右低频"),
        tr("后右全频"), tr("中置高频"), tr("中置低频"), tr("中置全频"), tr("左超低"),   tr("右超低"),
        tr("超低"),     tr("后左中频"), tr("后右中频"), tr("左环绕"),   tr("右环绕"),   tr("后中置"),
    };
}

std::array<int, 2> DelayArrowWidget::rowUnits()
{
    switch (g_delayUnit) {
    case kDelayUnitMs: return {kDelayUnitCm, kDelayUnitInch};
    case kDelayUnitCm: return {kDelayUnitMs, kDelayUnitInch};
    case kDelayUnitInch: return {kDelayUnitMs, kDelayUnitCm};
    // An unknown display unit gives code 0 for both rows, which valueText and unitName turn into
    // empty texts, so paintEvent draws neither row.
    default: return {0, 0};
    }
}

QString DelayArrowWidget::valueText(int unit) const
{
    switch (unit) {
    case kDelayUnitMs: return m_msText;
    case kDelayUnitCm: return m_cmText;
    case kDelayUnitInch: return m_inchText;
    default: return QString();
    }
}

QString DelayArrowWidget::unitName(int unit) const
{
    if (unit < kDelayUnitMs || unit > kDelayUnitInch)
        return QString();
    return m_unitNames[size_t(unit - kDelayUnitMs)];
}

QString DelayArrowWidget::titleText() const
{
    if (m_output < 0 || m_output >= kOutputCount)
        return QString();
    const int role = g_channelRoles[m_output];
    if (role >= kRoleNameCount)
        return QString();
    return m_roleNames[size_t(role)];
}

QString DelayArrowWidget::rowValue(int row) const
{
    // Rows other than 0 and 1 and an invalid output give empty texts.
    if (row < 0 || row > 1 || m_output < 0 || m_output >= kOutputCount)
        return QString();
    return valueText(rowUnits()[size_t(row)]);
}

QString DelayArrowWidget::rowUnit(int row) const
{
    if (row < 0 || row > 1 || m_output < 0 || m_output >= kOutputCount)
        return QString();
    return unitName(rowUnits()[size_t(row)]);
}

void DelayArrowWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Qt::NoPen);
    // The background is loaded from the current theme on every paint and stretched over the whole
    // widget.
    p.drawPixmap(rect(), QPixmap(g_themePath + QStringLiteral("Sound/DelayAllUint")));
    p.setPen(QColor(QStringLiteral("#fff")));
    // The role name as it stands: "FL-M && T" keeps both ampersands.
    p.drawText(QRect(0, 0, width(), kTitleHeight), Qt::AlignCenter, titleText());
    for (int row = 0; row < 2; ++row) {
        const QString unit = rowUnit(row);
        // A row with no unit name draws no value either.
        if (unit.isEmpty())
            continue;
        p.drawText(QPoint(kValueX, kRowY[row]), rowValue(row));
        p.drawText(QPoint(kUnitX, kRowY[row]), unit);
    }
}
