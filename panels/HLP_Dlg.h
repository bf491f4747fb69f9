#pragma once
// The crossover panel of the main window: high-pass and low-pass corner
// frequency (box, slider over the slider frequency table, step buttons), type
// and slope of the current output (g_currentChannel). Every accepted edit goes
// into g_currentScene, the same absolute value into the outputs linked with the
// current one, and is announced with hlpChanged(31 high-pass, 32 low-pass) so
// the main window redraws the graph; the change scanner sends it.
//
// On the current output the high-pass never rises above the low-pass: an edit
// past the other filter's frequency is held at it.

#include <QWidget>

class ComBoxBtn;
class NumSpin;
class PixmapSlider;
namespace Ui {
class HLP_Dlg;
}

class HLP_Dlg : public QWidget
{
    Q_OBJECT
public:
    // Filter numbers, shared with the graph's crossover handles.
    static constexpr int kHighPass = 31;
    static constexpr int kLowPass = 32;
    static constexpr int kTypeCount = 3;
    static constexpr int kSlopeCount = 8;

    explicit HLP_Dlg(QWidget *parent = nullptr);
    ~HLP_Dlg() override;

    // Shows the current output's crossover; never writes the model. A type or
    // slope byte without an entry shows the nearest entry and stays stored.
    void UpdateHLPShow();
    // After a language change: texts again, and type and slope picks ignored
    // for the next 500 ms.
    void ReTranslate();
    // Both type boxes follow their slopes: slope 0 disables the box, which
    // then shows "空"; otherwise it shows the stored type.
    void UpdateTypeEnable();
    // The same for one filter after its slope changed; an enabled box keeps
    // what it shows.
    void UpdateTypeCombo(int filter);

    bool isGuarded() const { return m_updating; }

signals:
    void hlpChanged(int filter);

public slots:
    void SLOT_HiFreq_SpinChanged(int mHifreq);
    void SLOT_HiFreq_SliderChanged(int index);
    void SLOT_LoFreq_SpinChanged(int mLoFreq);
    void SLOT_LoFreq_SliderChanged(int index);
    void SLOT_BtnHiFreq_Redu();
    void SLOT_BtnHiFreq_Add();
    void SLOT_BtnLoFreq_Redu();
    void SLOT_BtnLoFreq_Add();
    void on_QComBox_HiType_currentIndexChanged(int index);
    void on_QComBox_LoType_currentIndexChanged(int index);
    void on_QComBox_HiOct_currentIndexChanged(int index);
    void on_QComBox_LoOct_currentIndexChanged(int index);

private:
    // The controls of one filter.
    struct FilterControls {
        NumSpin *freq;
        PixmapSlider *slider;
        ComBoxBtn *type;
        ComBoxBtn *slope;
    };
    FilterControls controls(int filter) const;

    // Frequency v for the filter from its box (fromSlider false) or its slider.
    void changeFrequency(int filter, int v, bool fromSlider);
    void changeType(int filter, int index);
    void changeSlope(int filter, int index);
    // The type box of the filter as the stored slope and type say.
    void showType(int filter, bool keepEnabledIndex);

    Ui::HLP_Dlg *ui;
    QString m_imagePath;
    bool m_updating = false;
};
