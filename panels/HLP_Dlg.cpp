#include "HLP_Dlg.h"
#include "ui_HLP_Dlg.h"

#include "ComBoxBtn.h"
#include "Conversions.h"
#include "CustomButton.h"
#include "DeferredReset.h"
#include "Model.h"
#include "NumSpin.h"
#include "PixmapSlider.h"
#include "SkinLoader.h"
#include "Timing.h"

#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int kFreqMin = 20;
constexpr int kFreqMax = 20000;

bool validChannel()
{
    return g_currentChannel >= 0 && g_currentChannel < kOutputCount;
}

OutputChannel &currentOutput()
{
    return g_currentScene.outputs[g_currentChannel];
}

bool isHighPass(int filter)
{
    return filter == HLP_Dlg::kHighPass;
}

uint16_t &freqOf(OutputChannel &out, int filter)
{
    return isHighPass(filter) ? out.hpFreq : out.lpFreq;
}

uint8_t &typeOf(OutputChannel &out, int filter)
{
    return isHighPass(filter) ? out.hpType : out.lpType;
}

uint8_t &slopeOf(OutputChannel &out, int filter)
{
    return isHighPass(filter) ? out.hpSlope : out.lpSlope;
}

// Every output linked with the current one (same link group), not itself.
template <typename Fn>
void forLinkedOutputs(Fn fn)
{
    for (int i = 0; i < kOutputCount; ++i)
        if (i != g_currentChannel && g_linkGroups[i] == g_linkGroups[g_currentChannel])
            fn(g_currentScene.outputs[i]);
}

// A byte from the processor or a file may lie past the list: the nearest entry
// is shown, and the box tells no one, so nothing is stored.
void showEntry(QComboBox *box, int code, int count)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(std::min(code, count - 1));
}

} // namespace

HLP_Dlg::HLP_Dlg(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::HLP_Dlg)
{
    ui->setupUi(this);
    m_imagePath = g_themePath + QStringLiteral("HLP/");

    for (int filter : {kHighPass, kLowPass}) {
        const FilterControls c = controls(filter);
        c.freq->setRange(kFreqMin, kFreqMax);
        c.freq->setValueType(NumSpin::TypeCrossoverFreq, false);
        c.slider->setRange(0, kSliderFreqCount - 1);
        c.slider->setGrooveImages(m_imagePath + QStringLiteral("HLP_Slider_Normal"),
                                  m_imagePath + QStringLiteral("HLP_Slider_Active"));
        c.slider->setHandleImages(g_outputPath + QStringLiteral("Out_Gain_Thumb"),
                                  g_outputPath + QStringLiteral("Out_Gain_Thumb"));
        c.slider->setMargins(3, 3, 3, 0);
    }

    connect(ui->QSP_Hi_Freq, &NumSpin::spinValue_Changed, this, &HLP_Dlg::SLOT_HiFreq_SpinChanged);
    connect(ui->QSP_Lo_Freq, &NumSpin::spinValue_Changed, this, &HLP_Dlg::SLOT_LoFreq_SpinChanged);
    connect(ui->QSlider_HiFreq, &PixmapSlider::valueChanged, this, &HLP_Dlg::SLOT_HiFreq_SliderChanged);
    connect(ui->QSlider_LoFreq, &PixmapSlider::valueChanged, this, &HLP_Dlg::SLOT_LoFreq_SliderChanged);
    connect(ui->QBtn_HiFreq_Redu, &CustomButton::mouseClicked, this, &HLP_Dlg::SLOT_BtnHiFreq_Redu);
    connect(ui->QBtn_HiFreq_Add, &CustomButton::mouseClicked, this, &HLP_Dlg::SLOT_BtnHiFreq_Add);
    connect(ui->QBtn_LoFreq_Redu, &CustomButton::mouseClicked, this, &HLP_Dlg::SLOT_BtnLoFreq_Redu);
    connect(ui->QBtn_LoFreq_Add, &CustomButton::mouseClicked, this, &HLP_Dlg::SLOT_BtnLoFreq_Add);
    // The combo boxes' slots are connected by name in setupUi. A pick of the
    // entry already shown changes no index; it still stores that entry, so a
    // byte outside the list can be set to the entry it is shown as.
    for (int filter : {kHighPass, kLowPass}) {
        const FilterControls c = controls(filter);
        connect(c.type, QOverload<int>::of(&QComboBox::activated), this,
                [this, filter](int index) { changeType(filter, index); });
        connect(c.slope, QOverload<int>::of(&QComboBox::activated), this,
                [this, filter](int index) { changeSlope(filter, index); });
    }
}

HLP_Dlg::~HLP_Dlg()
{
    // A box losing the focus while the children are destroyed commits its
    // text after this object is gone: it must not reach the slots.
    ui->QSP_Hi_Freq->disconnect(this);
    ui->QSP_Lo_Freq->disconnect(this);
    ui->QSlider_HiFreq->disconnect(this);
    ui->QSlider_LoFreq->disconnect(this);
    delete ui;
}

HLP_Dlg::FilterControls HLP_Dlg::controls(int filter) const
{
    if (isHighPass(filter))
        return {ui->QSP_Hi_Freq, ui->QSlider_HiFreq, ui->QComBox_HiType, ui->QComBox_HiOct};
    return {ui->QSP_Lo_Freq, ui->QSlider_LoFreq, ui->QComBox_LoType, ui->QComBox_LoOct};
}

void HLP_Dlg::UpdateHLPShow()
{
    if (!validChannel())
        return;
    OutputChannel &out = currentOutput();
    for (int filter : {kHighPass, kLowPass}) {
        const FilterControls c = controls(filter);
        const int f = freqOf(out, filter);
        c.freq->setSpinValue(f);
        // Below 20 Hz or above 20000 Hz: the slider's first or last position.
        c.slider->setValue(crossoverFreqIndex(f), false);
        showEntry(c.slope, slopeOf(out, filter), kSlopeCount);
    }
    UpdateTypeEnable();
}

void HLP_Dlg::ReTranslate()
{
    armDeferredReset(this, m_updating, Timing::kCrossoverGuardMs);
    UpdateHLPShow();
    {
        const QSignalBlocker quietHiType(ui->QComBox_HiType);
        const QSignalBlocker quietLoType(ui->QComBox_LoType);
        const QSignalBlocker quietHiSlope(ui->QComBox_HiOct);
        const QSignalBlocker quietLoSlope(ui->QComBox_LoOct);
        ui->retranslateUi(this);
    }
    UpdateTypeEnable();
}

void HLP_Dlg::UpdateTypeEnable()
{
    showType(kHighPass, false);
    showType(kLowPass, false);
}

void HLP_Dlg::UpdateTypeCombo(int filter)
{
    showType(filter, true);
}

void HLP_Dlg::showType(int filter, bool keepEnabledIndex)
{
    if (!validChannel())
        return;
    OutputChannel &out = currentOutput();
    ComBoxBtn *box = controls(filter).type;
    if (slopeOf(out, filter) == 0) {
        // 6 dB per octave has no type; the stored type stays for a later slope.
        box->setEnabled(false);
        box->setEditText(tr("空"));
        return;
    }
    if (!(keepEnabledIndex && box->isEnabled()))
        showEntry(box, typeOf(out, filter), kTypeCount);
    box->setEnabled(true);
}

void HLP_Dlg::changeFrequency(int filter, int v, bool fromSlider)
{
    if (!validChannel())
        return;
    OutputChannel &out = currentOutput();
    const FilterControls c = controls(filter);
    uint16_t &stored = freqOf(out, filter);
    if (v == stored)
        return;
    // The high-pass stays at or below the low-pass of this output.
    const int other = isHighPass(filter) ? out.lpFreq : out.hpFreq;
    const bool past = isHighPass(filter) ? v > other : v < other;
    if (past) {
        v = other;
        if (fromSlider)
            c.slider->setValue(crossoverFreqIndex(v), false);
        else
            c.freq->setSpinValue(v);
    }
    stored = uint16_t(v);
    if (fromSlider)
        c.freq->setSpinValue(v);
    else
        c.slider->setValue(crossoverFreqIndex(v), false);
    // Linked outputs take the value as it is, whatever their own other filter.
    forLinkedOutputs([&](OutputChannel &o) { freqOf(o, filter) = uint16_t(v); });
    emit hlpChanged(filter);
}

void HLP_Dlg::changeType(int filter, int index)
{
    if (!validChannel() || index < 0 || index >= kTypeCount || m_updating)
        return;
    uint8_t &stored = typeOf(currentOutput(), filter);
    if (index == stored)
        return;
    stored = uint8_t(index);
    forLinkedOutputs([&](OutputChannel &o) { typeOf(o, filter) = uint8_t(index); });
    emit hlpChanged(filter);
}

void HLP_Dlg::changeSlope(int filter, int index)
{
    if (!validChannel() || index < 0 || index >= kSlopeCount || m_updating)
        return;
    uint8_t &stored = slopeOf(currentOutput(), filter);
    if (index == stored)
        return;
    stored = uint8_t(index);
    UpdateTypeCombo(filter);
    forLinkedOutputs([&](OutputChannel &o) { slopeOf(o, filter) = uint8_t(index); });
    emit hlpChanged(filter);
}

void HLP_Dlg::SLOT_HiFreq_SpinChanged(int mHifreq)
{
    changeFrequency(kHighPass, mHifreq, false);
}

void HLP_Dlg::SLOT_HiFreq_SliderChanged(int index)
{
    changeFrequency(kHighPass, g_sliderFreqTable[qBound(0, index, kSliderFreqCount - 1)], true);
}

void HLP_Dlg::SLOT_LoFreq_SpinChanged(int mLoFreq)
{
    changeFrequency(kLowPass, mLoFreq, false);
}

void HLP_Dlg::SLOT_LoFreq_SliderChanged(int index)
{
    changeFrequency(kLowPass, g_sliderFreqTable[qBound(0, index, kSliderFreqCount - 1)], true);
}

// The slider then tells its slot, so a typed frequency between two table
// entries snaps to a table frequency.
void HLP_Dlg::SLOT_BtnHiFreq_Redu()
{
    ui->QSlider_HiFreq->stepDown();
}

void HLP_Dlg::SLOT_BtnHiFreq_Add()
{
    ui->QSlider_HiFreq->stepUp();
}

void HLP_Dlg::SLOT_BtnLoFreq_Redu()
{
    ui->QSlider_LoFreq->stepDown();
}

void HLP_Dlg::SLOT_BtnLoFreq_Add()
{
    ui->QSlider_LoFreq->stepUp();
}

void HLP_Dlg::on_QComBox_HiType_currentIndexChanged(int index)
{
    changeType(kHighPass, index);
}

void HLP_Dlg::on_QComBox_LoType_currentIndexChanged(int index)
{
    changeType(kLowPass, index);
}

void HLP_Dlg::on_QComBox_HiOct_currentIndexChanged(int index)
{
    changeSlope(kHighPass, index);
}

void HLP_Dlg::on_QComBox_LoOct_currentIndexChanged(int index)
{
    changeSlope(kLowPass, index);
}
