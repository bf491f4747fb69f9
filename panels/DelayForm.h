#pragma once
// The delay panel of the main window: the time-alignment delay of the current
// output (g_currentChannel) as a number box, a slider and -/+ step buttons,
// and the unit the delays are shown in (ms, cm or inch; g_delayUnit). The
// delay is kept in steps of 1/48 ms, 0..480; the unit changes only the box's
// text. An edit goes into g_currentScene and, as the same relative change, to
// every output linked with the current one. A delay does not change the
// response graph, so the panel emits nothing; the change scanner sends it.

#include <QString>
#include <QWidget>

namespace Ui {
class DelayForm;
}

class DelayForm : public QWidget
{
    Q_OBJECT
public:
    explicit DelayForm(QWidget *parent = nullptr);
    ~DelayForm() override;

    // Shows the current output's delay and the unit; never writes the model.
    void UpdateDelayShow();
    // The unit buttons' states and the box's text follow g_delayUnit.
    void UpdateUnitShow();
    void ReTranslate();

    // The change last applied to the current output, in steps.
    int lastDelayChange() const { return m_delayChange; }

public slots:
    void SLOT_SpinDelayChanged(int mDelay);
    void SLOT_SliderDelayChanged(int mDelay);
    void SLOT_DelayRedu();
    void SLOT_DelayAdd();
    void on_QBtn_Uint_CM_clicked();
    void on_QBtn_Uint_MS_clicked();
    void on_QBtn_Uint_INCH_clicked();

private:
    // False when the value is the stored one (or no output is current).
    bool storeDelay(int steps);
    void setUnit(int unit);

    Ui::DelayForm *ui;
    QString m_imagePath;
    QString m_unitImagePath;
    int m_delayChange = 0;
};
