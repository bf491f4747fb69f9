/*
 * Runs the main window's delay panel for g_currentChannel: a number box and a slider over
 * 0..kDelayMaxSteps, -/+ buttons that move only the slider, and three unit buttons. The box and
 * the slider each pass their value to storeDelay, which hands a changed value to setLinkedDelay
 * and reports whether anything changed; only then is the value copied to the other control. The
 * unit buttons write g_delayUnit and call UpdateUnitShow, which lights one button and sets the
 * box's unit, while stored delays stay in steps.
 */
#include "DelayForm.h"
#include "ui_DelayForm.h"

#include "Conversions.h"
#include "Model.h"
#include "SkinLoader.h"

#include <QColor>

namespace {

// Hover and on share black, so a pointed-at button and a lit one show the same text colour.
const QColor kUnitTextNormal(QStringLiteral("#fff"));
const QColor kUnitTextHover(QStringLiteral("#000"));
const QColor kUnitTextOn(QStringLiteral("#000"));

} // namespace

DelayForm::DelayForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::DelayForm)
{
    ui->setupUi(this); // also connects the unit buttons' slots by name

    m_imagePath = g_themePath + QStringLiteral("HLP/");
    m_unitImagePath = g_themePath + QStringLiteral("Delay_Uint/");

    // Box and slider share one range, so a value from either is also valid for the other.
    ui->QSP_Delay->setRange(0, kDelayMaxSteps);
    ui->QSP_Delay->setValueType(g_delayUnit, false);

    ui->QSlider_Delay->setRange(0, kDelayMaxSteps);
    ui->QSlider_Delay->setGrooveImages(m_imagePath + QStringLiteral("HLP_Slider_Normal"),
                                       m_imagePath + QStringLiteral("HLP_Slider_Active"));
    ui->QSlider_Delay->setHandleImages(g_outputPath + QStringLiteral("Out_Gain_Thumb"),
                                       g_outputPath + QStringLiteral("Out_Gain_Thumb"));
    ui->QSlider_Delay->setMargins(3, 3, 3, 0);

    connect(ui->QSP_Delay, &NumSpin::spinValue_Changed, this, &DelayForm::SLOT_SpinDelayChanged);
    connect(ui->QSlider_Delay, &PixmapSlider::valueChanged, this, &DelayForm::SLOT_SliderDelayChanged);
    connect(ui->QBtn_DelayAdd, &CustomButton::mouseClicked, this, &DelayForm::SLOT_DelayAdd);
    connect(ui->QBtn_DelayRedu, &CustomButton::mouseClicked, this, &DelayForm::SLOT_DelayRedu);

    struct UnitButton {
        myPushButton *button;
        const char *name;
    };
    // Each name builds its button's three image files; for example "CM" gives CM_Unit_Normal,
    // CM_Unit_Focus and CM_Unit_Sel in the unit image folder.
    const UnitButton units[] = {
        {ui->QBtn_Uint_CM, "CM"}, {ui->QBtn_Uint_MS, "MS"}, {ui->QBtn_Uint_INCH, "Inch"}};
    for (const UnitButton &u : units) {
        const QString base = m_unitImagePath + QLatin1String(u.name);
        u.button->setImages(base + QStringLiteral("_Unit_Normal"), base + QStringLiteral("_Unit_Focus"),
                            base + QStringLiteral("_Unit_Sel"), QString(), QString(), QString());
        u.button->setTextColors(kUnitTextNormal, kUnitTextHover, kUnitTextOn, QColor());
        u.button->setTextOffsetY(-2);
    }
    ui->QBtn_Uint_CM->setTextOffsetX(2);

    ReTranslate();
}

DelayForm::~DelayForm()
{
    // A box losing the focus while the children are destroyed commits its
    // text after this object is gone: it must not reach the slots.
    ui->QSP_Delay->disconnect(this);
    ui->QSlider_Delay->disconnect(this);
    delete ui;
}

void DelayForm::UpdateDelayShow()
{
    // With no valid current output, the box and the slider keep what they showed, but the unit
    // display is still refreshed.
    if (g_currentChannel >= 0 && g_currentChannel < kOutputCount) {
        const int steps = g_currentScene.outputs[g_currentChannel].delay;
        ui->QSP_Delay->setSpinValue(steps);
        ui->QSlider_Delay->setValue(steps, false);
    }
    UpdateUnitShow();
}

void DelayForm::UpdateUnitShow()
{
    // A g_delayUnit outside the three known units leaves the buttons as they were, and the box
    // still gets that value.
    switch (g_delayUnit) {
    case kDelayUnitCm:
        ui->QBtn_Uint_CM->setState(true, false);
        ui->QBtn_Uint_INCH->setState(false, false);
        ui->QBtn_Uint_MS->setState(false, false);
        break;
    case kDelayUnitInch:
        ui->QBtn_Uint_CM->setState(false, false);
        ui->QBtn_Uint_INCH->setState(true, false);
        ui->QBtn_Uint_MS->setState(false, false);
        break;
    case kDelayUnitMs:
        ui->QBtn_Uint_CM->setState(false, false);
        ui->QBtn_Uint_INCH->setState(false, false);
        ui->QBtn_Uint_MS->setState(true, false);
        break;
    default:
        break;
    }
    ui->QSP_Delay->setValueType(g_delayUnit, true);
}

void DelayForm::ReTranslate()
{
    // The buttons' own texts are emptied, because the unit labels come from their state texts
    // below.
    ui->QBtn_DelayRedu->setText(QString());
    ui->QBtn_DelayAdd->setText(QString());
    ui->QBtn_Uint_CM->setText(QString());
    ui->QBtn_Uint_MS->setText(QString());
    ui->QBtn_Uint_INCH->setText(QString());
    ui->Qlabel_Func_Text->setText(tr("延时："));
    ui->QBtn_Uint_CM->setStateTexts(tr("厘米"), tr("厘米"));
    ui->QBtn_Uint_MS->setStateTexts(tr("毫秒"), tr("毫秒"));
    ui->QBtn_Uint_INCH->setStateTexts(tr("英寸"), tr("英寸"));
}

bool DelayForm::storeDelay(int steps)
{
    // Out of range or equal to the stored value: nothing is written and m_delayChange keeps the
    // last real change.
    if (g_currentChannel < 0 || g_currentChannel >= kOutputCount)
        return false;
    const int stored = g_currentScene.outputs[g_currentChannel].delay;
    if (steps == stored)
        return false;
    // Worked example: stored 100 and new 130 gives m_delayChange 30; a later 90 gives -40. It is
    // set before setLinkedDelay runs.
    m_delayChange = steps - stored;
    setLinkedDelay(g_currentChannel, steps);
    return true;
}

void DelayForm::SLOT_SpinDelayChanged(int mDelay)
{
    // Only a stored change is copied to the slider. Should the slider report it back, storeDelay
    // finds the value equal and stops, so no loop forms.
    if (storeDelay(mDelay))
        ui->QSlider_Delay->setValue(mDelay, false);
}

void DelayForm::SLOT_SliderDelayChanged(int mDelay)
{
    if (storeDelay(mDelay))
        ui->QSP_Delay->setSpinValue(mDelay);
}

void DelayForm::SLOT_DelayRedu()
{
    // Only the slider moves here; storing is left to the slider's valueChanged slot.
    ui->QSlider_Delay->stepDown();
}

void DelayForm::SLOT_DelayAdd()
{
    ui->QSlider_Delay->stepUp();
}

void DelayForm::setUnit(int unit)
{
    // The global changes for every reader. Only this panel's buttons and box are refreshed here,
    // and no stored delay is rewritten.
    g_delayUnit = unit;
    UpdateUnitShow();
}

void DelayForm::on_QBtn_Uint_CM_clicked()
{
    setUnit(kDelayUnitCm);
}

void DelayForm::on_QBtn_Uint_MS_clicked()
{
    setUnit(kDelayUnitMs);
}

void DelayForm::on_QBtn_Uint_INCH_clicked()
{
    setUnit(kDelayUnitInch);
}
