/*
 * Runs the master-volume panel: a box and a slider over 0..66 for the byte that masterVolumeOf
 * gives for g_inputSource, -/+ buttons that step the slider, and the output on/off button for
 * g_outputOn. Each value slot goes through SetSourceVolume, which first holds the main window's
 * refresh, then stores a changed value and switches a silent output on. After that, the slot
 * copies the value to the other control. UpdateGainShow only reads the model back into the
 * controls.
 */
#include "MainGain_Dlg.h"
#include "ui_MainGain_Dlg.h"

#include "Model.h"
#include "SkinLoader.h"
#include "Tarvos.h"

namespace {

constexpr int kVolumeMin = 0;
constexpr int kVolumeMax = 66;
// The box's zero point: the range ends 60 steps below it and 6 steps above it.
constexpr int kVolumeZeroDb = 60;

} // namespace

MainGain_Dlg::MainGain_Dlg(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MainGain_Dlg)
{
    ui->setupUi(this);
    m_imagePath = g_themePath + QStringLiteral("MainGain/");

    NumSpin *spin = ui->QSP_Gain;
    spin->setSpecialValueText(tr("关闭"));
    spin->setRange(kVolumeMin, kVolumeMax);
    spin->setValueType(NumSpin::TypeMasterVolume, false);
    spin->setStepSize(1);
    spin->setZeroOffset(kVolumeZeroDb);

    PixmapSlider *slider = ui->QSlider_Gain;
    slider->setRange(kVolumeMin, kVolumeMax);
    slider->setHandleImages(m_imagePath + QStringLiteral("Main_Thumb"), m_imagePath + QStringLiteral("Main_Thumb"));
    slider->setMargins(6, 4, 6, 0);
    slider->setGrooveImages(m_imagePath + QStringLiteral("MainVol_Back"),
                            m_imagePath + QStringLiteral("MainVol_Back_active"));

    // On while the output sounds: the mute look shows only while muted.
    ui->QButton_GainMute->setImages(g_outputPath + QStringLiteral("Sel_MuteNormal"),
                                    g_outputPath + QStringLiteral("Sel_MuteNormal"),
                                    g_outputPath + QStringLiteral("MUTENormal"), QString(), QString(), QString());

    connect(slider, &PixmapSlider::valueChanged, this, &MainGain_Dlg::SLOT_UpdateGainToEdit);
    connect(spin, &NumSpin::spinValue_Changed, this, &MainGain_Dlg::SLOT_UpdateGainToSlider);
    connect(ui->QBtn_GainAdd, &CustomButton::mouseClicked, this, &MainGain_Dlg::SLOT_GainAdd_clicked);
    connect(ui->QBtn_GainRedu, &CustomButton::mouseClicked, this, &MainGain_Dlg::SLOT_GainRedu_clicked);
}

MainGain_Dlg::~MainGain_Dlg()
{
    // A box losing the focus while the children are destroyed commits its
    // text after this object is gone: it must not reach the slots.
    ui->QSP_Gain->disconnect(this);
    ui->QSlider_Gain->disconnect(this);
    delete ui;
}

uint8_t *MainGain_Dlg::sourceVolume()
{
    return masterVolumeOf(g_inputSource);
}

void MainGain_Dlg::UpdateGainShow()
{
    const uint8_t *volume = sourceVolume();
    // A source without a volume byte shows 0.
    const int v = volume ? *volume : 0;
    ui->QSlider_Gain->setValue(v, false);
    ui->QSP_Gain->setSpinValue(v);
    ui->QButton_GainMute->setState(g_outputOn != 0, false);
}

void MainGain_Dlg::ReTranslate()
{
    ui->QBtn_GainRedu->setText(QString());
    ui->QBtn_GainAdd->setText(QString());
    ui->Qlabel_Func_Text->setText(tr("主音量："));
    ui->QSP_Gain->setSpecialValueText(tr("关闭"));
}

void MainGain_Dlg::holdRefresh()
{
    // If the parent is not the main window, no refresh is held.
    if (auto *window = qobject_cast<Tarvos *>(parentWidget()))
        window->holdDeviceRefresh();
}

void MainGain_Dlg::SetSourceVolume(int v)
{
    // The hold comes before the checks, so even an edit that stores nothing delays the next status
    // refresh.
    holdRefresh();
    // A source without a volume byte stores nothing, and so unmutes nothing.
    uint8_t *volume = sourceVolume();
    if (!volume || *volume == v)
        return;
    *volume = uint8_t(v);
    // Worked example: with the output off, moving the volume from 40 to 41 sets the byte to 41 and
    // g_outputOn to 1, and the button shows on. An unchanged volume never unmutes.
    if (g_outputOn == 0) {
        g_outputOn = 1;
        ui->QButton_GainMute->setState(true, false);
    }
}

void MainGain_Dlg::SLOT_UpdateGainToSlider(int mGain)
{
    SetSourceVolume(mGain);
    // The value is copied even when nothing was stored, so with no volume byte the controls show a
    // value the model lacks until UpdateGainShow runs.
    ui->QSlider_Gain->setValue(mGain, false);
}

void MainGain_Dlg::SLOT_UpdateGainToEdit(int mGain)
{
    SetSourceVolume(mGain);
    ui->QSP_Gain->setSpinValue(mGain);
}

void MainGain_Dlg::SLOT_GainRedu_clicked()
{
    ui->QSlider_Gain->stepDown();
}

void MainGain_Dlg::SLOT_GainAdd_clicked()
{
    ui->QSlider_Gain->stepUp();
}

void MainGain_Dlg::on_QButton_GainMute_clicked()
{
    holdRefresh();
    // The new state is the inverse of what the button shows, not of g_outputOn.
    const bool on = !ui->QButton_GainMute->state();
    g_outputOn = on ? 1 : 0;
    ui->QButton_GainMute->setState(on, false);
}
