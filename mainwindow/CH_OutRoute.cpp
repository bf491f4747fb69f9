/*
 * Provides one output's strip: a channel button, polarity and mute toggles, a gain spin box and
 * slider kept in step, the role button and a bass phase box. Handlers write straight into
 * g_currentScene.outputs at m_channel, so setChannel must bind a valid output first;
 * updateFromModel reads the same entry back into the controls. A gain change also moves every
 * other output of the same link group by the same delta, clamped to 0..kGainMax, and reports each
 * one with update_LinkCHGain. After a role choice, the enclosing window redraws everything when it
 * is a Tarvos.
 */
#include "CH_OutRoute.h"

#include "CH_Map_Button.h"
#include "Model.h"
#include "NumSpin.h"
#include "PixmapSlider.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "myPushButton.h"

#include <QPainter>

namespace {

constexpr int kWidth = 286;
constexpr int kHeight = 77;
constexpr int kGainMax = 600;
constexpr int kBassPhaseMin = 20;
constexpr int kBassPhaseMax = 200;
constexpr int kOutputKind = 4;

QString outputImage(const char *name)
{
    return g_outputPath + QLatin1String(name);
}

// These are the three subwoofer role numbers of the role menu, and only they enable the bass phase
// box.
bool isSubwooferRole(int role)
{
    return role == 22 || role == 23 || role == 24;
}

// The boxes take focus by click only and show no context menu and no step buttons.
void setBoxLook(NumSpin *box)
{
    box->setFocusPolicy(Qt::ClickFocus);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setAlignment(Qt::AlignCenter);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
}

} // namespace

// Each child is parented to the strip. Both backgrounds are loaded once here, and paintEvent picks
// one on each paint.
CH_OutRoute::CH_OutRoute(QWidget *parent)
    : QWidget(parent)
    , m_channelButton(new myPushButton(this))
    , m_phase(new myPushButton(this))
    , m_mute(new myPushButton(this))
    , m_gainBox(new NumSpin(this))
    , m_role(new CH_Map_Button(this))
    , m_gainSlider(new PixmapSlider(this))
    , m_bassPhase(new NumSpin(this))
    , m_background(outputImage("OutCH_BK_Normal"))
    , m_currentBackground(outputImage("OutCH_BK_Focus"))
{
    setObjectName(QStringLiteral("CH_OutRoute"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(kWidth, kHeight);

    m_channelButton->setObjectName(QStringLiteral("QButton_CH"));
    m_channelButton->setGeometry(3, 10, 51, 51);
    m_channelButton->setText(QStringLiteral("CH"));
    m_channelButton->setImages(outputImage("CH_BK_Normal"), outputImage("CH_BK_Focus"), outputImage("CH_BK_Sel"),
                               QString(), QString(), QString());
    m_channelButton->setTextColors(QColor(QStringLiteral("#FFF")), QColor(QStringLiteral("#FFF")),
                                   QColor(QStringLiteral("#000")), QColor(QStringLiteral("#000")));

    m_phase->setObjectName(QStringLiteral("QCH_B_Pharse"));
    m_phase->setGeometry(70, 10, 41, 23);
    m_phase->setImages(outputImage("Pol_Normal"), outputImage("Pol_Normal"), outputImage("Sel_Pol_Normal"), QString(),
                       QString(), QString());
    m_phase->setTextColors(QColor(QStringLiteral("#fff")), QColor(QStringLiteral("#fff")),
                           QColor(QStringLiteral("#240c00")), QColor(QStringLiteral("#240c00")));
    m_phase->setTextOffsetX(-1);

    m_mute->setObjectName(QStringLiteral("QCH_B_Mute"));
    m_mute->setGeometry(70, 43, 41, 23);
    m_mute->setImages(outputImage("MUTENormal"), outputImage("MUTENormal"), outputImage("Sel_MuteNormal"), QString(),
                      QString(), QString());

    m_gainBox->setObjectName(QStringLiteral("QSpin_CH_Gain"));
    m_gainBox->setGeometry(117, 44, 42, 22);
    m_gainBox->setValueType(NumSpin::TypeChannelVolume, false);
    m_gainBox->setRange(0, kGainMax);
    m_gainBox->setStepSize(10);
    m_gainBox->setZeroOffset(kGainMax);
    setBoxLook(m_gainBox);

    m_role->setObjectName(QStringLiteral("QB_CH_TypeName"));
    m_role->setGeometry(170, 12, 101, 21);
    m_role->setMinimumSize(101, 21);
    m_role->setMaximumSize(101, 21);
    m_role->setCursor(Qt::PointingHandCursor);

    m_gainSlider->setObjectName(QStringLiteral("QSlider_Gain"));
    m_gainSlider->setGeometry(160, 40, 101, 21);
    m_gainSlider->setRange(0, kGainMax);
    m_gainSlider->setGrooveImages(outputImage("Out_Gain_Back"), outputImage("Out_Gain_Back_Act"));
    m_gainSlider->setHandleImages(outputImage("Out_Gain_Thumb"), outputImage("Out_Gain_Thumb"));
    m_gainSlider->setMargins(6, 9, 5, 2);

    m_bassPhase->setObjectName(QStringLiteral("QSpin_PhaseType"));
    m_bassPhase->setGeometry(120, 12, 42, 22);
    m_bassPhase->setValueType(NumSpin::TypeBassPhase, false);
    m_bassPhase->setRange(kBassPhaseMin, kBassPhaseMax);
    m_bassPhase->setZeroOffset(kBassPhaseMin);
    setBoxLook(m_bassPhase);

    // Sets the texts before the slots are connected.
    retranslate();
    // Connects the on_<objectName>_<signal> slots below, so it must follow the setObjectName
    // calls; renaming a child drops its handler without any error.
    QMetaObject::connectSlotsByName(this);
    // The gain spin box and slider each forward to the other through storeGain, whose no-change
    // check stops the echo.
    connect(m_gainBox, &NumSpin::spinValue_Changed, this, &CH_OutRoute::On_Change_GainToSlider);
    connect(m_gainSlider, &PixmapSlider::valueChanged, this, &CH_OutRoute::On_Change_GainToSpin);
    connect(m_bassPhase, &NumSpin::spinValue_Changed, this, &CH_OutRoute::On_Change_PhaseType);
    connect(m_role, &CH_Map_Button::eqChanged, this, &CH_OutRoute::On_CHType_Changed);
}

void CH_OutRoute::setChannel(int n)
{
    // Out-of-range numbers leave the strip bound as before.
    if (n < 0 || n >= kOutputCount)
        return;
    m_channel = n;
    // Shown one-based, so n = 0 gives OUT1.
    const QString name = QStringLiteral("OUT%1").arg(n + 1);
    m_channelButton->setText(name);
    m_channelButton->setStateTexts(name, QString());
    // Only the current channel starts selected; the other buttons keep their initial state.
    if (n == g_currentChannel)
        m_channelButton->setState(true, true);
    m_role->setChannel(n, kOutputKind);
}

void CH_OutRoute::updateFromModel()
{
    const OutputChannel &out = g_currentScene.outputs[m_channel];
    // The six-output model has no outputs 7 and 8: their hidden strips say nothing.
    const bool modelHasIt = m_channel < modelOutputCount();
    m_gainBox->setWarnsOutOfRange(modelHasIt);
    m_bassPhase->setWarnsOutOfRange(modelHasIt);
    // A nonzero phase shows the inverted state, and outputOn 0 shows the muted state.
    m_phase->setState(out.phase != 0, true);
    m_mute->setState(out.outputOn == 0, true);
    m_gainBox->setSpinValue(out.gain);
    m_gainSlider->setValue(out.gain, false);
    m_role->updateText();
    m_bassPhase->setSpinValue(out.bassPhase);
    // Tested on the raw role byte, so an unknown byte leaves the box disabled.
    m_bassPhase->setEnabled(isSubwooferRole(g_channelRoles[m_channel]));
}

void CH_OutRoute::retranslate()
{
    m_phase->setText(tr("正相"));
    m_role->setText(QString());
    m_role->retranslate();
    m_phase->setStateTexts(tr("正相"), tr("反相"));
    m_gainBox->setSpecialValueText(tr("关闭"));
}

void CH_OutRoute::setSelected(bool on)
{
    m_channelButton->setState(on, true);
    update();
}

void CH_OutRoute::setLocked(bool locked)
{
    m_role->setLocked(locked);
}

void CH_OutRoute::refreshRoleText()
{
    m_role->updateText();
}

void CH_OutRoute::on_QButton_CH_clicked()
{
    emit routeIDChanged(m_channel);
}

void CH_OutRoute::on_QCH_B_Pharse_clicked()
{
    // State true means inverted now, so a click stores the opposite phase and flips the button.
    const bool inverted = m_phase->state();
    g_currentScene.outputs[m_channel].phase = inverted ? 0 : 1;
    m_phase->setState(!inverted, true);
}

void CH_OutRoute::on_QCH_B_Mute_clicked()
{
    // State true means muted, so a click turns outputOn on and shows unmuted, or the reverse.
    const bool muted = m_mute->state();
    g_currentScene.outputs[m_channel].outputOn = muted ? 1 : 0;
    m_mute->setState(!muted, true);
}

bool CH_OutRoute::storeGain(int gain)
{
    OutputChannel &out = g_currentScene.outputs[m_channel];
    // Equal values return false. This stops the spin-to-slider-to-spin echo and keeps linked
    // outputs from moving twice.
    if (gain == out.gain)
        return false;
    // Kept for applyLinkedGain, which moves linked outputs by the change rather than setting them
    // to the same value.
    m_lastGainDelta = gain - out.gain;
    out.gain = int16_t(gain);
    return true;
}

void CH_OutRoute::On_Change_GainToSlider(int m_Gain)
{
    if (!storeGain(m_Gain))
        return;
    m_gainSlider->setValue(m_Gain, false);
    applyLinkedGain();
}

void CH_OutRoute::On_Change_GainToSpin(int m_Gain)
{
    if (!storeGain(m_Gain))
        return;
    // The plain setter: no range warning, no spinValue_Changed back to us.
    m_gainBox->setValue(m_Gain);
    applyLinkedGain();
}

void CH_OutRoute::applyLinkedGain()
{
    OutputChannel &own = g_currentScene.outputs[m_channel];
    // Raising a muted channel above off unmutes it; setting it to off leaves the mute.
    if (own.gain != 0 && own.outputOn == 0) {
        own.outputOn = 1;
        m_mute->setState(false, true);
    }
    // Example: own gain 300 to 350 gives a delta of 50, so a linked output at 580 becomes 600
    // after clamping and one at 100 becomes 150. With a delta of -50, a linked output at 20 goes
    // to 0 and its mute state is left as it was.
    for (int i = 0; i < kOutputCount; ++i) {
        if (i == m_channel || g_linkGroups[i] != g_linkGroups[m_channel])
            continue;
        OutputChannel &linked = g_currentScene.outputs[i];
        const int v = qBound(0, linked.gain + m_lastGainDelta, kGainMax);
        linked.gain = int16_t(v);
        if (v > 0)
            linked.outputOn = 1;
        emit update_LinkCHGain(i);
    }
}

void CH_OutRoute::On_Change_PhaseType(int mPhaseType)
{
    OutputChannel &out = g_currentScene.outputs[m_channel];
    // Written only when the value changes.
    if (out.bassPhase != mPhaseType)
        out.bassPhase = int16_t(mPhaseType);
}

void CH_OutRoute::On_CHType_Changed()
{
    // The role button has stored the role and its defaults; the whole window
    // shows them (crossover, mixer, bass phase). Alone, the strip shows its own.
    if (auto *window = qobject_cast<Tarvos *>(parentWidget()))
        window->updateControls();
    else
        updateFromModel();
}

void CH_OutRoute::paintEvent(QPaintEvent *)
{
    // Chosen at each paint: only the current channel shows the focus image.
    QPainter p(this);
    p.drawPixmap(QRect(0, 0, width(), height()), m_channel == g_currentChannel ? m_currentBackground : m_background);
}
