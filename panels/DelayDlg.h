#pragma once
// The seat delay dialog: the outputs laid out over the loudspeaker positions
// of a car seen from above, each position a speaker role (1..24) with two
// button-and-box pairs (set A, set B), so two outputs of one role can both be
// shown. Selecting a position's button or box selects its output; a committed
// value in a box becomes that output's delay and moves every linked output by
// the same change (limited to 0..480 steps). A list picks the display unit
// for all boxes; a summary shows the selected output's role and its delay in
// the two other units. The dialog writes the model only and announces each
// output it changed with UpdateDelay.

#include "WindowDrag.h"

#include <QDialog>
#include <QList>

class DelayArrowWidget;
class NumSpin;
class myPushButton;
namespace Ui {
class DelayDlg;
}

class DelayDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kShownPositions = 24; // roles an output can take
    static constexpr int kFormPositions = 29;

    explicit DelayDlg(QWidget *parent = nullptr);
    ~DelayDlg() override;

    // Places every output at the position of its role and shows its delay.
    void UpdateDelayShow();
    // Switches on the buttons of the outputs linked with the selected one and
    // shows the summary for it; with no output selected, nothing.
    void ShowLinkSelection();
    void SetCurrentChannel(int output);
    void ReTranslate();

    // -1 while none is selected.
    int selectedChannel() const { return m_selected; }
    DelayArrowWidget *summary() const { return m_summary; }
    // Set A or B of position 1..24, or null.
    myPushButton *seatButton(int position, bool setB) const;
    NumSpin *seatSpin(int position, bool setB) const;

signals:
    void UpdateDelay(int output);
    void closeDelayDlg();
    void CHPormpt_Clicked(int output);
    void delayUintChanged();

public slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_minimize_clicked();
    void DelayBtnClicked();
    void DelaySpinClicked();
    void DelaySpinChanged(int mDelay);
    void On_DelayUint_CurChanged(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setSeatImages();
    static int unitOfListIndex(int index);

    Ui::DelayDlg *ui;
    int m_selected = -1;
    WindowDrag m_drag;
    DelayArrowWidget *m_summary = nullptr;
    QList<myPushButton *> m_buttonsA;
    QList<myPushButton *> m_buttonsB;
    QList<myPushButton *> m_allButtons;
    QList<NumSpin *> m_spinsA;
    QList<NumSpin *> m_spinsB;
    QList<NumSpin *> m_allSpins;
    QList<int> m_placedInB;
    bool m_placing = false; // UpdateDelayShow is filling the boxes
};
