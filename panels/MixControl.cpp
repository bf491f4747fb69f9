/*
 * Runs one mixer cell: a level box and a slider over 0..100 plus an on/off button, all for one
 * byte of the mix array of output m_output. mixerByte picks that byte from g_inputSource and
 * m_input, and level() turns it into a pointer, which is null when the cell has no byte. Each edit
 * goes through storeLevel; when a value is stored, it is copied to the other control and the
 * button. With no byte, the cell redisplays itself as read-only. While the box has the focus, an
 * event filter lets arrow keys and the wheel step it.
 */
#include "MixControl.h"
#include "ui_MixControl.h"

#include "MarklessFocus.h"
#include "Model.h"
#include "SkinLoader.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kLevelMax = 100;
constexpr int kMixerBytes = int(sizeof(OutputChannel::mix));
// Inputs one source owns in the mix array, so input must lie in 0..5.
constexpr int kCellInputs = 6;

// First mixer byte of each known source: optical, analogue, Bluetooth.
constexpr int kSourceBase[] = {14, 0, 6};
// Three known sources; any other g_inputSource has no mixer byte.
constexpr int kKnownSources = int(sizeof kSourceBase / sizeof kSourceBase[0]);

} // namespace

MixControl::MixControl(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MixControl)
{
    ui->setupUi(this);

    NumSpin *spin = ui->QSP_MixEdit;
    QPalette pal = spin->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::Text, QColor(0x83, 0x83, 0x83));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    spin->setPalette(pal);
    spin->setFont(QFont(QStringLiteral("Arial"), 6));
    spin->setRange(0, kLevelMax);
    spin->setValueType(NumSpin::TypeMixerLevel, false);
    spin->installEventFilter(this);

    // Not a default button: Return in the dialog must not switch a cell. Too
    // small for a focus mark: no key switches it either.
    ui->QBtn_switchOnOff->setAutoDefault(false);
    MarklessFocus::apply(ui->QBtn_switchOnOff);

    PixmapSlider *slider = ui->QSlider_Mix;
    slider->setGrooveImages(g_themePath + QStringLiteral("MixInput/mixer_channel"),
                            g_themePath + QStringLiteral("MixInput/mixer_channel_ACT"));
    slider->setHandleImages(g_themePath + QStringLiteral("MixInput/no_focusThumb"),
                            g_themePath + QStringLiteral("MixInput/focusThumb"));
    slider->setRange(0, kLevelMax);
    slider->setBuddy(spin, true);
    slider->setMargins(0, 3, 0, 0);

    connect(spin, &NumSpin::spinValue_Changed, this, &MixControl::On_SPMIXEdit_Changed);
    connect(slider, &PixmapSlider::valueChanged, this, &MixControl::On_SliderMix_Changed);
    connect(spin, &NumSpin::spinClicked, this, &MixControl::On_Spin_Clicked);
    connect(spin, &NumSpin::spinFocusOut, this, &MixControl::On_SpinFocus_Out);
}

MixControl::~MixControl()
{
    // The box loses the focus while the children are destroyed, after this
    // object is gone: it must reach neither the slots nor the filter.
    ui->QSP_MixEdit->removeEventFilter(this);
    ui->QSP_MixEdit->disconnect(this);
    ui->QSlider_Mix->disconnect(this);
    delete ui;
}

int MixControl::mixerByte(int source, int output, int input)
{
    if (output < 0 || output >= kOutputCount || input < 0 || input >= kCellInputs)
        return -1;
    if (source < 0 || source >= kKnownSources)
        return -1;
    // The byte is the source's base plus the input: Bluetooth (2) with input 3 gives 6 + 3 = 9,
    // and optical with input 5 gives 19. The output is only range-checked and is not part of the
    // index.
    const int k = kSourceBase[source] + input;
    return k < kMixerBytes ? k : -1;
}

NumSpin *MixControl::spin() const
{
    return ui->QSP_MixEdit;
}

PixmapSlider *MixControl::slider() const
{
    return ui->QSlider_Mix;
}

QPushButton *MixControl::switchButton() const
{
    return ui->QBtn_switchOnOff;
}

uint8_t *MixControl::level() const
{
    const int k = mixerByte(g_inputSource, m_output, m_input);
    return k < 0 ? nullptr : &g_currentScene.outputs[m_output].mix[k];
}

bool MixControl::storeLevel(int n)
{
    uint8_t *b = level();
    // No byte or an equal value: nothing is written and the caller gets false.
    if (!b || *b == n)
        return false;
    *b = uint8_t(n);
    return true;
}

void MixControl::setReadOnly(bool readOnly)
{
    // Read-only disables the button and blocks slider input; the box is left to SetEditEnabled.
    ui->QBtn_switchOnOff->setEnabled(!readOnly);
    ui->QSlider_Mix->setInputBlocked(readOnly);
}

void MixControl::UpdateShow()
{
    const uint8_t *b = level();
    setReadOnly(!b);
    const int stored = b ? *b : 0;
    // A byte above 100 shows as 100 and stays stored, while the button still follows the raw byte.
    const int v = std::min(stored, kLevelMax);
    ui->QSlider_Mix->setValue(v, false);
    ui->QSP_MixEdit->setSpinValue(v);
    ui->QBtn_switchOnOff->setChecked(stored != 0);
}

void MixControl::SetEditEnabled(bool enabled)
{
    ui->QSP_MixEdit->setEnabled(enabled);
}

void MixControl::On_SPMIXEdit_Changed(int nPos)
{
    // An equal value needs nothing. With no byte, the cell goes back to 0 and read-only, undoing
    // the edit on screen.
    if (!storeLevel(nPos)) {
        if (!level())
            UpdateShow();
        return;
    }
    ui->QSlider_Mix->setValue(nPos, false);
    ui->QBtn_switchOnOff->setChecked(nPos != 0);
}

void MixControl::On_SliderMix_Changed(int nPos)
{
    if (!storeLevel(nPos)) {
        if (!level())
            UpdateShow();
        return;
    }
    ui->QSP_MixEdit->setSpinValue(nPos);
    ui->QBtn_switchOnOff->setChecked(nPos != 0);
}

void MixControl::on_QBtn_switchOnOff_clicked(bool checked)
{
    if (!level()) {
        UpdateShow();
        return;
    }
    // Switching on restores the level saved at the last switch-off, or 100 if none was saved. For
    // example, 40, then off, then on gives 40 again.
    if (checked) {
        if (m_savedLevel == 0)
            m_savedLevel = kLevelMax;
        ui->QSlider_Mix->setValue(m_savedLevel, false);
        ui->QSP_MixEdit->setSpinValue(m_savedLevel);
        // Stored after the controls are set; if they report back to their slots first, the byte is
        // already equal here and nothing is written twice.
        storeLevel(m_savedLevel);
    } else {
        // Read from the box before it is zeroed, so the level in force is the one saved.
        m_savedLevel = ui->QSP_MixEdit->value();
        ui->QSlider_Mix->setValue(0, false);
        ui->QSP_MixEdit->setSpinValue(0);
        storeLevel(0);
    }
    // The focus moves to the box so keys and the wheel step it next, and the box takes the focused
    // look.
    ui->QSP_MixEdit->setFocus(Qt::OtherFocusReason);
    On_Spin_Clicked();
}

void MixControl::On_Spin_Clicked()
{
    m_focused = true;
    ui->QSP_MixEdit->setTextColor(QStringLiteral("#fff"));
    update();
}

void MixControl::On_SpinFocus_Out()
{
    m_focused = false;
    ui->QSP_MixEdit->setTextColor(QStringLiteral("#838383"));
    update();
}

bool MixControl::eventFilter(QObject *watched, QEvent *event)
{
    NumSpin *spin = ui->QSP_MixEdit;
    // Only the box is handled, and only while it has the focus; everything else goes its normal
    // way.
    if (watched != spin || !spin->hasFocus())
        return QWidget::eventFilter(watched, event);
    bool up = false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        up = key == Qt::Key_Up;
    } else if (event->type() == QEvent::Wheel) {
        // A positive vertical wheel delta steps up, and any other value steps down.
        up = static_cast<QWheelEvent *>(event)->angleDelta().y() > 0;
    } else {
        return false;
    }
    if (up)
        spin->stepUpValue();
    else
        spin->stepDownValue();
    // The event is consumed, so the box does not step a second time.
    return true;
}

void MixControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor(m_focused ? QStringLiteral("#727070") : QStringLiteral("#525252")));
    p.setBrush(QColor(QStringLiteral("#303030")));
    p.drawRect(0, 0, width() - 2, height() - 2);
}
