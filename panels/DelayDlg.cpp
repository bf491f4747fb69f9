/*
 * The seat delay dialog: delay boxes laid out by speaker-role position in two sets, A and B, each
 * box paired with the seat button at the same list index. UpdateDelayShow gives each output whose
 * role has a seat the set-A box of that role, and a later output of the same role the set-B box,
 * storing the output as the box's owner index. Clicking a box or its button selects that output,
 * highlights every box of its link group and shows the summary. Editing a box writes the delay
 * through setLinkedDelay, mirrors the linked outputs' boxes and emits UpdateDelay for each output.
 * The unit list rewrites g_delayUnit and switches every box's unit.
 */
#include "DelayDlg.h"
#include "ui_DelayDlg.h"

#include "Conversions.h"
#include "DelayArrowWidget.h"
#include "DialogWindow.h"
#include "Model.h"
#include "SkinLoader.h"
#include "SpeakerRoles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>

namespace {

const QPoint kSummaryPlace(724, 90);

// The seat images of each group of g_roleSeatGroups, in the group order.
struct SeatImage {
    const char *folder;
    const char *name;
};
// Entry g dresses group g of g_roleSeatGroups; groups past this table's end get no images.
constexpr SeatImage kSeatImages[] = {
    {"Sound/Left/", "L_Hight"},  {"Sound/Left/", "L_Gen"},     {"Sound/Right/", "R_Hight"},
    {"Sound/Right/", "R_Gen"},   {"Sound/Center/", "C_Hight"}, {"Sound/Center/", "C_Gen"},
    {"Sound/Pass/", "L_Pass"},   {"Sound/Pass/", "R_Pass"},    {"Sound/Pass/", "Pass"},
    {"Sound/Center/", "RC_Gen"},
};
constexpr int kSeatImageCount = int(sizeof kSeatImages / sizeof kSeatImages[0]);

bool validOutput(int output)
{
    return output >= 0 && output < kOutputCount;
}

// Enabled boxes get white text on a transparent base so the dialog's background shows through;
// disabled ones get grey text on a light base.
void setSpinPalette(NumSpin *spin)
{
    QPalette pal = spin->palette();
    const QColor transparent(255, 255, 255, 0);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Text, Qt::white);
        pal.setColor(g, QPalette::Base, transparent);
    }
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    pal.setColor(QPalette::Disabled, QPalette::Base, QColor(240, 240, 240));
    spin->setPalette(pal);
}

} // namespace

DelayDlg::DelayDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DelayDlg)
{
    ui->setupUi(this); // texts as ReTranslate gives them; by-name slots

    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    DialogWindow::frame(this);

    // The list order is ms, cm, inch, as unitOfListIndex reads it; an unknown unit shows ms.
    switch (g_delayUnit) {
    case kDelayUnitCm: ui->QCOMBOX_DelayUint->setCurrentIndex(1); break;
    case kDelayUnitInch: ui->QCOMBOX_DelayUint->setCurrentIndex(2); break;
    default: ui->QCOMBOX_DelayUint->setCurrentIndex(0); break;
    }
    // Connected after the index is set, so the initial choice does not reach
    // On_DelayUint_CurChanged.
    connect(ui->QCOMBOX_DelayUint, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DelayDlg::On_DelayUint_CurChanged);

    // Entry k of both lists is the button and the box of one position and set.
    for (const char *set : {"", "B"}) {
        // Set A's widgets have an empty suffix and come first, so list index n - 1 is position n
        // of set A and kFormPositions + n - 1 is position n of set B.
        for (int n = 1; n <= kFormPositions; ++n) {
            auto *b = findChild<myPushButton *>(QStringLiteral("QBtn_CHDelay%1_%2").arg(QLatin1String(set)).arg(n));
            auto *s = findChild<NumSpin *>(QStringLiteral("QSP_Delay%1_%2").arg(QLatin1String(set)).arg(n));
            Q_ASSERT(b && s);
            m_allButtons << b;
            m_allSpins << s;
        }
    }
    for (NumSpin *s : m_allSpins) {
        s->setValueType(g_delayUnit, false);
        // The range is in the model's delay steps, the same values as g_currentScene's output
        // delays, whatever unit is displayed.
        s->setRange(0, kDelayMaxSteps);
        setSpinPalette(s);
        connect(s, &NumSpin::spinClicked, this, &DelayDlg::DelaySpinClicked);
        connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, &DelayDlg::DelaySpinChanged);
    }
    for (myPushButton *b : m_allButtons)
        connect(b, &QPushButton::clicked, this, &DelayDlg::DelayBtnClicked);
    // Only the first kShownPositions positions of each set can be reached by role; the rest of the
    // form is hidden by UpdateDelayShow and stays hidden.
    for (int n = 0; n < kShownPositions; ++n) {
        m_buttonsA << m_allButtons[n];
        m_spinsA << m_allSpins[n];
        m_buttonsB << m_allButtons[kFormPositions + n];
        m_spinsB << m_allSpins[kFormPositions + n];
    }
    // Needs m_buttonsA and m_buttonsB, filled just above.
    setSeatImages();

    // Created after setupUi so it sits above the form; hidden until an output is selected.
    m_summary = new DelayArrowWidget(this);
    m_summary->move(kSummaryPlace);
    m_summary->hide();

    UpdateDelayShow();
}

DelayDlg::~DelayDlg()
{
    // The dialog hides while it is destroyed, and a box losing the focus
    // then commits its text: it must not reach the slots.
    for (NumSpin *s : qAsConst(m_allSpins))
        s->disconnect(this);
    delete ui;
}

void DelayDlg::setSeatImages()
{
    // Groups past the end of either table are ignored.
    const int groups = std::min(int(g_roleSeatGroups.size()), kSeatImageCount);
    for (int g = 0; g < groups; ++g) {
        const QString base = g_themePath + QLatin1String(kSeatImages[g].folder) + QLatin1String(kSeatImages[g].name);
        for (int role : g_roleSeatGroups[g]) {
            // Roles outside 1..kShownPositions have no seat button to dress.
            if (role < 1 || role > kShownPositions)
                continue;
            // Both sets of a position share the same images.
            for (myPushButton *b : {m_buttonsA[role - 1], m_buttonsB[role - 1]})
                b->setImages(base + QStringLiteral("_Normal"), base + QStringLiteral("_Focus"),
                             base + QStringLiteral("_Sel"), QString(), QString(), QString());
        }
    }
}

myPushButton *DelayDlg::seatButton(int position, bool setB) const
{
    // Positions are 1-based like role codes; any other value gives null.
    if (position < 1 || position > kShownPositions)
        return nullptr;
    return (setB ? m_buttonsB : m_buttonsA)[position - 1];
}

NumSpin *DelayDlg::seatSpin(int position, bool setB) const
{
    if (position < 1 || position > kShownPositions)
        return nullptr;
    return (setB ? m_spinsB : m_spinsA)[position - 1];
}

void DelayDlg::UpdateDelayShow()
{
    // Holds the outputs already put in set B during this pass, so it starts empty.
    m_placedInB.clear();
    for (int k = 0; k < m_allButtons.size(); ++k) {
        // Every button is unselected and hidden and every box hidden; only positions that receive
        // an output are shown again below.
        m_allButtons[k]->setState(false, true);
        m_allButtons[k]->hide();
        m_allSpins[k]->hide();
    }
    // Values set here are shown, not edits.
    m_placing = true;
    const int outputs = modelOutputCount();
    for (int ch = 0; ch < outputs; ++ch) {
        // An output already placed in set B as a partner is not placed again in set A.
        if (m_placedInB.contains(ch))
            continue;
        const int role = g_channelRoles[ch];
        if (role < 1 || role > kShownPositions)
            continue;
        // The last output of this role after the first one goes to set B.
        int partner = -1;
        bool firstSeen = false;
        // The loop leaves partner at the last index holding the role once it has been seen twice:
        // with the role at outputs 2 and 5, ch 2 goes to set A and 5 to set B, and 5 is then
        // skipped.
        for (int i = 0; i < outputs; ++i) {
            if (g_channelRoles[i] != role)
                continue;
            if (firstSeen)
                partner = i;
            firstSeen = true;
        }
        if (partner == ch)
            partner = -1;
        m_buttonsA[role - 1]->show();
        m_spinsA[role - 1]->show();
        m_spinsA[role - 1]->setOwnerIndex(ch);
        m_spinsA[role - 1]->setSpinValue(g_currentScene.outputs[ch].delay);
        if (partner >= 0) {
            m_buttonsB[role - 1]->show();
            m_spinsB[role - 1]->show();
            m_spinsB[role - 1]->setOwnerIndex(partner);
            m_spinsB[role - 1]->setSpinValue(g_currentScene.outputs[partner].delay);
            m_placedInB << partner;
        }
    }
    // The selection highlight is rebuilt after every button was reset above.
    m_placing = false;
    ShowLinkSelection();
    // Hidden last, so after a refresh the summary stays hidden even with an output selected, until
    // the next selection shows it.
    m_summary->hide();
}

void DelayDlg::ShowLinkSelection()
{
    // No output selected: nothing to highlight, and no link group to read.
    if (!validOutput(m_selected))
        return;
    // Every output whose link group equals the selected output's is highlighted, the selected one
    // included, through each box that owns it.
    for (int c = 0; c < kOutputCount; ++c) {
        if (g_linkGroups[c] != g_linkGroups[m_selected])
            continue;
        for (int k = 0; k < m_allSpins.size(); ++k)
            if (m_allSpins[k]->ownerIndex() == c)
                m_allButtons[k]->setState(true, true);
    }
    // Shown before SetChannel, which reads the model and repaints.
    m_summary->show();
    m_summary->SetChannel(m_selected);
}

void DelayDlg::DelaySpinClicked()
{
    auto *focused = qobject_cast<NumSpin *>(sender());
    // The box's list index is also its seat button's index.
    const int k = m_allSpins.indexOf(focused);
    // Only this dialog's boxes that own a valid output select it.
    if (k < 0 || !validOutput(focused->ownerIndex()))
        return;
    m_selected = focused->ownerIndex();
    // Only the box's own button is selected before the link group is added to it.
    for (int i = 0; i < m_allButtons.size(); ++i)
        m_allButtons[i]->setState(i == k, true);
    // Emitted on every click on a box, even when the output was already selected.
    emit CHPormpt_Clicked(m_selected);
    ShowLinkSelection();
}

void DelayDlg::DelayBtnClicked()
{
    auto *clicked = qobject_cast<myPushButton *>(sender());
    const int k = m_allButtons.indexOf(clicked);
    if (k < 0)
        return;
    // Transparent buttons keep their state; every other button except the clicked one is cleared.
    for (int i = 0; i < m_allButtons.size(); ++i) {
        if (i == k)
            m_allButtons[i]->setState(true, true);
        else if (!m_allButtons[i]->isTransparent())
            m_allButtons[i]->setState(false, true);
    }
    // The box taking the focus selects its output (DelaySpinClicked). A box
    // that already has it, or a window that is not active, gets no focus
    // event: then the output is selected here.
    NumSpin *spin = m_allSpins[k];
    spin->setFocus(Qt::OtherFocusReason);
    if (validOutput(spin->ownerIndex()) && m_selected != spin->ownerIndex()) {
        m_selected = spin->ownerIndex();
        emit CHPormpt_Clicked(m_selected);
    }
    ShowLinkSelection();
}

void DelayDlg::SetCurrentChannel(int output)
{
    // An invalid output selects nothing (-1).
    m_selected = validOutput(output) ? output : -1;
    for (int k = 0; k < m_allSpins.size(); ++k) {
        NumSpin *spin = m_allSpins[k];
        // Hidden boxes are left untouched; a shown box owning the output is highlighted and takes
        // the focus, every other shown box is cleared.
        if (m_selected >= 0 && !spin->isHidden() && spin->ownerIndex() == m_selected) {
            m_allButtons[k]->setState(true, true);
            spin->setFocus(Qt::OtherFocusReason);
        } else if (!spin->isHidden()) {
            m_allButtons[k]->setState(false, true);
        }
    }
    // With nothing selected ShowLinkSelection returns at once, so the summary must be hidden here.
    if (m_selected < 0)
        m_summary->hide();
    ShowLinkSelection();
}

void DelayDlg::DelaySpinChanged(int mDelay)
{
    // The edited box is the one that sent the value: the keyboard focus may
    // already have moved to another box (a seat button was clicked after
    // typing). Values the dialog sets itself are no edits.
    if (m_placing)
        return;
    auto *edited = qobject_cast<NumSpin *>(sender());
    // A null sender or a box from elsewhere is ignored.
    if (!m_allSpins.contains(edited))
        return;
    const int ch = edited->ownerIndex();
    // An unchanged value writes nothing and emits nothing.
    if (!validOutput(ch) || mDelay == g_currentScene.outputs[ch].delay)
        return;
    // The edited output is announced first, then each returned output has its box refreshed from
    // the scene and is announced with UpdateDelay.
    const QVector<int> linked = setLinkedDelay(ch, mDelay);
    emit UpdateDelay(ch);
    m_summary->SetChannel(ch);
    for (int j : linked) {
        for (NumSpin *s : m_allSpins) {
            // Only the first shown box owning output j is refreshed, never the edited one.
            if (s != edited && !s->isHidden() && s->ownerIndex() == j) {
                // Blocked so the mirrored value does not come back into this slot as a new edit.
                const QSignalBlocker quiet(s);
                s->setSpinValue(g_currentScene.outputs[j].delay);
                break;
            }
        }
        emit UpdateDelay(j);
    }
}

int DelayDlg::unitOfListIndex(int index)
{
    switch (index) {
    case 0: return kDelayUnitMs;
    case 1: return kDelayUnitCm;
    case 2: return kDelayUnitInch;
    default: return 0;
    }
}

void DelayDlg::On_DelayUint_CurChanged(int index)
{
    const int unit = unitOfListIndex(index);
    // Code 0 and a repeat of the current unit leave g_delayUnit and the boxes alone, but
    // delayUintChanged is still emitted.
    if (unit != 0 && unit != g_delayUnit) {
        g_delayUnit = unit;
        for (NumSpin *s : m_allSpins) {
            // Blocked so the change of displayed unit is not taken as an edit of the delay.
            const QSignalBlocker quiet(s);
            s->setValueType(unit, true);
        }
    }
    emit delayUintChanged();
    // The summary picks its rows from g_delayUnit while painting, so a repaint is enough.
    m_summary->update();
}

void DelayDlg::ReTranslate()
{
    setWindowTitle(tr("延时设置"));
    ui->QWidget_Title_Label->setText(tr("延时设置"));
    ui->QB_minimize->setText(QString());
    ui->QB_CloseDlg->setText(QString());
    // Refilling the list selects its first entry, and so the unit ms.
    ui->QCOMBOX_DelayUint->clear();
    ui->QCOMBOX_DelayUint->addItems({tr("毫秒"), tr("厘米"), tr("英寸")});
    // The summary's role and unit names are rebuilt as well, then repainted with them.
    m_summary->ReTranslate();
    m_summary->update();
}

void DelayDlg::on_QB_CloseDlg_clicked()
{
    // Announced before close, which deletes the dialog because of WA_DeleteOnClose.
    emit closeDelayDlg();
    close();
}

void DelayDlg::on_QB_minimize_clicked()
{
    showMinimized();
}

void DelayDlg::mousePressEvent(QMouseEvent *event)
{
    // Only a press within the top band starts a window drag.
    m_drag.press(event, WindowDrag::localY(event) <= WindowDrag::kTopBand);
    // Accepted so the press is not passed on to the parent widget.
    event->accept();
}

void DelayDlg::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
    event->accept();
}

void DelayDlg::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release();
    event->accept();
}

void DelayDlg::paintEvent(QPaintEvent *event)
{
    // Through the style, so the style sheet's rule for the dialog applies.
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    // Ended before the base paint so that two painters are never active on the dialog at once.
    p.end();
    QDialog::paintEvent(event);
}
