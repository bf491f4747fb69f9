// The typed numeric boxes, one of each value type with a typical value, the
// image slider as the output strip uses it, and ring gain boxes.
#include "CHGainSpin.h"
#include "NumLabel.h"
#include "NumSpin.h"
#include "PixmapSlider.h"
#include "ShowRegistry.h"
#include "SkinLoader.h"
#include "Tarvos.h"

#include <QGridLayout>
#include <QString>

namespace {

// One numeric box to show: its value type, range, zero offset, step size, whether it gets the off
// text as its special value text, and the value it starts at.
struct KitBox {
    int type;
    int minimum;
    int maximum;
    int offset;
    double step;
    bool offText;
    int value;
};

// Eleven boxes, laid out left to right in this order; the gain and volume types carry a zero
// offset, 600 in the middle of 480..720 for the EQ gain, and at the top for the channel (600) and
// master (66) volumes.
const KitBox kBoxes[] = {
    {NumSpin::TypeQ, 0, 295, 0, 1, false, 52},
    {NumSpin::TypeEqFreq, 20, 20000, 0, 1, false, 1000},
    {NumSpin::TypeEqGain, 480, 720, 600, 10, false, 565},
    {NumSpin::TypeChannelVolume, 0, 600, 600, 10, true, 0},
    {NumSpin::TypeDelayMs, 0, 480, 0, 1, false, 240},
    {NumSpin::TypeDelayCm, 0, 480, 0, 1, false, 480},
    {NumSpin::TypeDelayInch, 0, 480, 0, 1, false, 480},
    {NumSpin::TypeCrossoverFreq, 20, 20000, 0, 1, false, 80},
    {NumSpin::TypeMasterVolume, 0, 66, 66, 2, true, 55},
    {NumSpin::TypeMixerLevel, 0, 100, 0, 1, false, 100},
    {NumSpin::TypeBassPhase, 0, 90, 0, 1, false, 45},
};

// Ring values within 0..600: empty, a third, and full.
const int kRings[] = {0, 200, 600};

} // namespace

SONTRIX_SHOW("kit", "the numeric boxes of every value type, an image slider and ring gain boxes", [](Tarvos *) -> QWidget * {
    auto *kit = new QWidget(nullptr, Qt::Window);
    kit->setAttribute(Qt::WA_DeleteOnClose);
    kit->setObjectName(QStringLiteral("KitShow"));
    kit->setStyleSheet(QStringLiteral("#KitShow{background:#242428;}"));
    auto *grid = new QGridLayout(kit);
    int col = 0;
    for (const KitBox &b : kBoxes) {
        auto *label = new NumLabel(kit);
        QString caption = NumSpin::rangeWarningName(b.type).trimmed();
        // The three delay types get their unit appended, so their columns can be told apart.
        if (b.type == NumSpin::TypeDelayCm)
            caption += QStringLiteral(" cm");
        else if (b.type == NumSpin::TypeDelayInch)
            caption += QStringLiteral(" inch");
        else if (b.type == NumSpin::TypeDelayMs)
            caption += QStringLiteral(" ms");
        label->setText(caption);
        label->setTextColor(QStringLiteral("#dcdcdc"));
        label->setAlignment(Qt::AlignCenter);
        auto *box = new NumSpin(kit);
        box->setRange(b.minimum, b.maximum);
        box->setZeroOffset(b.offset);
        box->setStepSize(b.step);
        if (b.offText)
            box->setSpecialValueText(NumSpin::tr("关闭"));
        box->setValueType(b.type, false);
        box->setSpinValue(b.value);
        box->setFixedSize(72, 22);
        box->setLinkedLabel(label, true);
        // Row 0 holds the captions and row 1 the boxes, one column per entry of kBoxes.
        grid->addWidget(label, 0, col);
        grid->addWidget(box, 1, col);
        ++col;
    }
    auto *slider = new PixmapSlider(kit);
    // The output strip's gain images under the skin's output path; the same thumb image serves
    // both handle states.
    slider->setGrooveImages(g_outputPath + QStringLiteral("Out_Gain_Back"), g_outputPath + QStringLiteral("Out_Gain_Back_Act"));
    slider->setHandleImages(g_outputPath + QStringLiteral("Out_Gain_Thumb"), g_outputPath + QStringLiteral("Out_Gain_Thumb"));
    slider->setMargins(6, 9, 5, 2);
    slider->setRange(0, 600);
    slider->setValue(400, false);
    // The slider spans columns 0 and 1 of row 2; the rings take columns 3 to 5 of that row.
    grid->addWidget(slider, 2, 0, 1, 2);
    // Ring gain boxes: empty, a third (focused), and full but disabled.
    col = 3;
    for (const int value : kRings) {
        auto *ring = new CHGainSpin(kit);
        ring->setRange(0, 600);
        ring->setScale(10);
        ring->setValue(value);
        // Only the full ring is disabled, since value < 600 is false for 600 alone.
        ring->setEnabled(value < 600);
        ring->setFixedSize(40, 40);
        grid->addWidget(ring, 2, col++, Qt::AlignCenter);
        // The 200 ring takes focus, so the focused look shows between the empty and the disabled
        // one.
        if (value == 200)
            ring->setFocus(Qt::OtherFocusReason);
    }
    kit->show();
    return kit;
});
