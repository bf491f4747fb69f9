/*
 * Builds eight toggle buttons whose images come from the theme's ChannelLine folder, places them
 * for the current model, and turns each click into a flip of that output's g_auxLineShow entry
 * followed by updateEQMap.
 */
#include "Channel_LineDlg.h"
#include "ui_Channel_LineDlg.h"

#include "Model.h"
#include "SkinLoader.h"
#include "myPushButton.h"

namespace {

constexpr int kFirstX = 87;
constexpr int kRowY = 2;
// Pitches between the left edges of neighbouring buttons: output 3 sits at x 87 + 46 * 3 = 225 on
// the eight-output model and 87 + 62 * 3 = 273 on the six-output one.
constexpr int kPitchEight = 46;
constexpr int kPitchSix = 62;
constexpr int kShownOnSix = 6;

} // namespace

Channel_LineDlg::Channel_LineDlg(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Channel_LineDlg)
{
    ui->setupUi(this);
    // Read from g_themePath once, at construction, so a skin loaded later does not change these
    // images.
    m_imagePath = g_themePath + QStringLiteral("ChannelLine/");

    for (int i = 0; i < kButtonCount; ++i) {
        auto *b = new myPushButton(this);
        const QString base = m_imagePath + QStringLiteral("Ch%1_").arg(i + 1);
        b->setImages(base + QStringLiteral("Normal"), base + QStringLiteral("Focus"), base + QStringLiteral("Sel"),
                     QString(), QString(), QString());
        b->setObjectName(QStringLiteral("QBtn_AuxLine_%1").arg(i + 1));
        // The owner index lets the click slot find the output from the sender without searching
        // m_buttons.
        b->setOwnerIndex(i);
        // Placed for eight outputs until UpdateLayout reads the model.
        b->move(buttonPlace(i, true));
        b->show();
        connect(b, &QPushButton::clicked, this, &Channel_LineDlg::SLOT_Btn_Clicked);
        m_buttons[size_t(i)] = b;
    }
}

Channel_LineDlg::~Channel_LineDlg()
{
    delete ui;
}

QPoint Channel_LineDlg::buttonPlace(int output, bool eightOutputs)
{
    return QPoint(kFirstX + (eightOutputs ? kPitchEight : kPitchSix) * output, kRowY);
}

myPushButton *Channel_LineDlg::button(int output) const
{
    if (output < 0 || output >= kButtonCount)
        return nullptr;
    return m_buttons[size_t(output)];
}

void Channel_LineDlg::SLOT_Btn_Clicked()
{
    auto *b = qobject_cast<myPushButton *>(sender());
    // Indices outside 0..kOutputCount-1 are ignored before g_auxLineShow is indexed.
    if (!b || b->ownerIndex() < 0 || b->ownerIndex() >= kOutputCount)
        return;
    // The new state is the inverse of the shown one, and the flag is written to match it.
    const bool on = !b->state();
    b->setState(on, false);
    g_auxLineShow[b->ownerIndex()] = on ? 1 : 0;
    emit updateEQMap();
}

void Channel_LineDlg::UpdateLayout()
{
    const bool eight = g_modelIsTarvos != 0;
    for (int i = 0; i < kButtonCount; ++i) {
        myPushButton *b = m_buttons[size_t(i)];
        b->move(buttonPlace(i, eight));
        // On the six-output model buttons 6 and 7 are hidden but keep their state and their
        // g_auxLineShow flag.
        b->setVisible(eight || i < kShownOnSix);
    }
}

void Channel_LineDlg::ReTranslate()
{
    ui->Qlabel_Func_Text->setText(tr("辅助线："));
}
