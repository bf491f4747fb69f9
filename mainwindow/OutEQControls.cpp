/*
 * Keeps one band's spin boxes and sliders in step with its record. Each of the six handlers writes
 * the value through bandRecord, emits eqChanged only when the stored value changes, and then sets
 * the paired control to match. Gain from either control goes through changeGain, which also
 * updates the bypass button and the gain groove. setChannel and setBand choose which record
 * bandRecord returns, so the main window sets the channel before calling updateFromModel. The
 * bypass switch keeps the band's gain in g_bandBypassScene.
 */
#include "OutEQControls.h"
#include "ui_OutEQControls.h"

#include "Conversions.h"
#include "Model.h"
#include "SkinLoader.h"

#include <QPainter>
#include <QStyleOption>

namespace {

// With 480 at -12.0 dB and 720 at +12.0 dB, the gain runs ten units per dB, so 600 is flat and the
// box's step of 10 is 1 dB.
constexpr int kFlatGain = 600;
constexpr int kGainMin = 480; // -12.0 dB
constexpr int kGainMax = 720; // +12.0 dB
constexpr int kFreqMin = 20;
constexpr int kFreqMax = 20000;
// Bandwidth is an index into the Q table, 0 to kQTableSize - 1.
constexpr int kBandwidthMax = kQTableSize - 1;

QString outputImage(const char *name)
{
    return g_outputPath + QLatin1String(name);
}

// Between the neighbouring bands, and never outside the band range: a
// neighbour from a file or the processor may lie outside it.
int heldBandFreq(int channel, int band, int f)
{
    // clampBandFreq keeps the frequency between the neighbouring bands, and qBound then caps the
    // result. A neighbour read as 25000 could let 25000 through the first step; the second step
    // makes it 20000.
    return qBound(kFreqMin, clampBandFreq(channel, band, f), kFreqMax);
}

} // namespace

OutEQControls::OutEQControls(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::OutEQControls)
{
    ui->setupUi(this);

    ui->QSpin_Freq->setValueType(NumSpin::TypeEqFreq, false);
    ui->QSpin_Freq->setRange(kFreqMin, kFreqMax);
    ui->QSpin_Freq->setStepSize(1);

    // The frequency slider moves over indices of g_sliderFreqTable, not over hertz.
    ui->QSlider_Freq->setRange(0, kSliderFreqCount - 1);
    ui->QSlider_Freq->setGrooveImages(outputImage("EQ"), outputImage("EQ_Active"));
    ui->QSlider_Freq->setHandleImages(outputImage("EQthumb"), outputImage("EQthumb"));
    ui->QSlider_Freq->setMargins(0, 0, 0, 0);

    ui->QSpin_EQBW->setRange(0, kBandwidthMax);
    ui->QSpin_EQBW->setValueType(NumSpin::TypeQ, false);
    ui->QSpin_EQBW->setStepSize(1);

    ui->QSlider_EQBW->setRange(0, kBandwidthMax);
    ui->QSlider_EQBW->setGrooveImages(outputImage("EQ"), outputImage("EQ_Active"));
    ui->QSlider_EQBW->setHandleImages(outputImage("EQthumb"), outputImage("EQthumb"));
    ui->QSlider_EQBW->setMargins(0, 0, 0, 0);

    ui->QSpin_EQDB->setValueType(NumSpin::TypeEqGain, false);
    ui->QSpin_EQDB->setRange(kGainMin, kGainMax);
    ui->QSpin_EQDB->setStepSize(10);
    ui->QSpin_EQDB->setZeroOffset(kFlatGain);

    ui->QSlider_DB->setRange(kGainMin, kGainMax);
    ui->QSlider_DB->setGrooveImages(outputImage("EQ"), outputImage("EQ_db_Right"));
    ui->QSlider_DB->setHandleImages(outputImage("EQthumb"), outputImage("EQthumb"));
    ui->QSlider_DB->setMargins(0, 1, 0, 0);

    ui->QB_ByPass->setImages(g_publicPath + QStringLiteral("EQ/EQByPass_Normal"),
                             g_publicPath + QStringLiteral("EQ/EQByPass_Normal"),
                             g_publicPath + QStringLiteral("EQ/EQByPass_Sel"),
                             g_publicPath + QStringLiteral("EQ/EQByPass_Sel"), QString(), QString());
    ui->QLabel_EQ_Number->setTextColor(QStringLiteral("#fff"));

    connect(ui->QSpin_Freq, &NumSpin::spinValue_Changed, this, &OutEQControls::On_Change_EQFreq);
    connect(ui->QSpin_EQBW, &NumSpin::spinValue_Changed, this, &OutEQControls::On_Change_EQBW);
    connect(ui->QSpin_EQDB, &NumSpin::spinValue_Changed, this, &OutEQControls::On_Change_EditDB);
    connect(ui->QSlider_Freq, &PixmapSlider::valueChanged, this, &OutEQControls::On_ChangeSliderFreq);
    connect(ui->QSlider_DB, &PixmapSlider::valueChanged, this, &OutEQControls::On_ChangeSliderDB);
    connect(ui->QSlider_EQBW, &PixmapSlider::valueChanged, this, &OutEQControls::On_ChangeSliderBW);
    // on_QB_ByPass_clicked is connected by name in setupUi.
}

OutEQControls::~OutEQControls()
{
    delete ui;
}

void OutEQControls::setBand(int n)
{
    // An out-of-range band is ignored; the previous band and its label stay.
    if (n < 0 || n >= kOutputBands)
        return;
    m_band = n;
    ui->QLabel_EQ_Number->setText(QStringLiteral("eq%1").arg(n + 1));
}

void OutEQControls::setChannel(int channel)
{
    // An out-of-range channel is ignored silently and the previous channel stays, so bandRecord
    // never indexes outside the scene.
    if (channel >= 0 && channel < kOutputCount)
        m_channel = channel;
}

EqBand &OutEQControls::bandRecord() const
{
    // A reference into the global scene: the handlers write through it directly.
    return g_currentScene.outputs[m_channel].eq[m_band];
}

void OutEQControls::updateFromModel()
{
    const EqBand &b = bandRecord();
    ui->QSpin_EQBW->setSpinValue(b.bandwidth);
    ui->QSpin_EQDB->setSpinValue(b.gain);
    ui->QSpin_Freq->setSpinValue(b.freq);
    // A frequency outside 20..20000 (processor, file) puts the slider at its end.
    ui->QSlider_Freq->setValue(crossoverFreqIndex(b.freq), false);
    ui->QSlider_DB->setValue(b.gain, false);
    ui->QSlider_EQBW->setValue(b.bandwidth, false);
    showBypassState();
    showGainGroove();
}

void OutEQControls::setSelected(bool on)
{
    m_selected = on;
    ui->QLabel_EQ_Number->setTextColor(on ? QStringLiteral("#f00") : QStringLiteral("#fff"));
}

void OutEQControls::focusGain()
{
    ui->QSpin_EQDB->setFocus();
}

void OutEQControls::On_Change_EQFreq(int m_Freq)
{
    EqBand &b = bandRecord();
    // A typed 50000 is held to at most 20000. Because that differs from what was typed, the box is
    // rewritten below.
    const int f = heldBandFreq(m_channel, m_band, m_Freq);
    if (f != b.freq) {
        b.freq = uint16_t(f);
        emit eqChanged(m_band);
    }
    // The slider is always realigned to the held frequency, even when the record did not change.
    ui->QSlider_Freq->setValue(crossoverFreqIndex(f), false);
    if (f != m_Freq)
        ui->QSpin_Freq->setSpinValue(f);
}

void OutEQControls::On_ChangeSliderFreq(int m_Freq)
{
    // The table's frequency may still be pushed back by a neighbour. The index k of the held
    // frequency can then differ from the handle's position, and the handle jumps to k.
    const int index = qBound(0, m_Freq, kSliderFreqCount - 1);
    EqBand &b = bandRecord();
    const int f = heldBandFreq(m_channel, m_band, g_sliderFreqTable[index]);
    const int k = crossoverFreqIndex(f);
    if (f != b.freq) {
        b.freq = uint16_t(f);
        emit eqChanged(m_band);
    }
    ui->QSpin_Freq->setSpinValue(f);
    if (k != m_Freq)
        ui->QSlider_Freq->setValue(k, false);
}

void OutEQControls::On_Change_EQBW(int m_BW)
{
    EqBand &b = bandRecord();
    // No bound here: the value comes only from the two bandwidth controls, whose ranges were set
    // to 0..kBandwidthMax.
    if (m_BW != b.bandwidth) {
        b.bandwidth = uint16_t(m_BW);
        emit eqChanged(m_band);
    }
    ui->QSlider_EQBW->setValue(m_BW, false);
}

void OutEQControls::On_ChangeSliderBW(int m_BW)
{
    EqBand &b = bandRecord();
    if (m_BW != b.bandwidth) {
        b.bandwidth = uint16_t(m_BW);
        emit eqChanged(m_band);
    }
    ui->QSpin_EQBW->setSpinValue(m_BW);
}

void OutEQControls::On_Change_EditDB(int m_dB)
{
    changeGain(m_dB);
    ui->QSlider_DB->setValue(m_dB, false);
}

void OutEQControls::On_ChangeSliderDB(int m_dB)
{
    changeGain(m_dB);
    ui->QSpin_EQDB->setSpinValue(m_dB);
}

void OutEQControls::changeGain(int gain)
{
    EqBand &b = bandRecord();
    // Setting the same gain again emits nothing and leaves the groove and bypass button as they
    // are.
    if (gain == b.gain)
        return;
    b.gain = uint16_t(gain);
    emit eqChanged(m_band);
    showBypassState();
    // submit_DB_Changed follows eqChanged and is emitted only for a gain change.
    emit submit_DB_Changed();
    showGainGroove();
}

void OutEQControls::on_QB_ByPass_clicked()
{
    EqBand &b = bandRecord();
    // A reference into the matching band of g_bandBypassScene, so the stored gain is kept per
    // output and per band.
    uint16_t &kept = g_bandBypassScene.outputs[m_channel].eq[m_band].gain;
    // The branch follows the button's state after the click. One branch stores the gain and
    // flattens the band; the other restores the stored gain.
    if (ui->QB_ByPass->state()) {
        kept = b.gain;
        b.gain = kFlatGain;
    } else {
        // Never cleared: a flat band gets back the last gain kept.
        b.gain = kept;
    }
    ui->QSpin_EQDB->setSpinValue(b.gain);
    ui->QSlider_DB->setValue(b.gain, false);
    // The button's state is derived again from the gain, so restoring a stored flat gain leaves
    // the button showing flat.
    showBypassState();
    showGainGroove();
    // Emitted on every click, even when the gain ends up unchanged.
    emit eqChanged(m_band);
}

void OutEQControls::submit_EQ_Changed()
{
    emit eqChanged(m_band);
}

void OutEQControls::showBypassState()
{
    ui->QB_ByPass->setState(bandRecord().gain != kFlatGain, true);
}

void OutEQControls::showGainGroove()
{
    // The coloured part runs from the 0 dB centre to the handle.
    const int boost = bandRecord().gain > kFlatGain ? 1 : 0;
    // Images reload only when the gain crosses flat. For example, 650 picks the boost pair and 600
    // picks the cut pair. The initial -1 forces the first load.
    if (boost == m_grooveBoost)
        return;
    m_grooveBoost = boost;
    if (!boost)
        ui->QSlider_DB->setGrooveImages(outputImage("EQ_db_Left"), outputImage("EQ"));
    else
        ui->QSlider_DB->setGrooveImages(outputImage("EQ"), outputImage("EQ_db_Right"));
}

void OutEQControls::paintEvent(QPaintEvent *event)
{
    // The style sheet's background image, as for any plain widget.
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    // The painter ends before the base class paints.
    p.end();
    QWidget::paintEvent(event);
}

void OutEQControls::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    // A disabled editor announces nothing when the pointer enters it.
    if (isEnabled())
        emit mouseEntered();
}
