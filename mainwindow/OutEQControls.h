#pragma once
// The editor of one EQ band of the current output: gain, centre frequency and
// bandwidth (shown as Q), each as a number box with a slider, and a bypass
// switch. Every change goes at once into the band's record in g_currentScene
// and is announced with eqChanged(band); the main window carries it to linked
// outputs and redraws the graph. The editor never looks at linked outputs.

#include <QWidget>

struct EqBand;
namespace Ui {
class OutEQControls;
}

class OutEQControls : public QWidget
{
    Q_OBJECT
public:
    explicit OutEQControls(QWidget *parent = nullptr);
    ~OutEQControls() override;

    // Once, by the main window: band 0..30; the label reads eq1..eq31.
    void setBand(int n);
    int band() const { return m_band; }
    // The output whose band is edited, set by the main window before each refresh.
    void setChannel(int channel);
    int channel() const { return m_channel; }

    // Shows the model; never writes it.
    void updateFromModel();
    // The selected band's label is red.
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    void focusGain();

signals:
    // The pointer entered the enabled editor. It moves no focus: the wheel
    // scrolls the strip under the pointer without it.
    void mouseEntered();
    void eqChanged(int band);
    void submit_DB_Changed();

public slots:
    void On_Change_EQFreq(int m_Freq);
    void On_ChangeSliderFreq(int m_Freq);
    void On_Change_EQBW(int m_BW);
    void On_ChangeSliderBW(int m_BW);
    void On_Change_EditDB(int m_dB);
    void On_ChangeSliderDB(int m_dB);
    void on_QB_ByPass_clicked();
    void submit_EQ_Changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;

private:
    EqBand &bandRecord() const;
    void changeGain(int gain);
    void showBypassState();
    void showGainGroove();

    Ui::OutEQControls *ui;
    int m_band = 0;
    int m_channel = 0;
    bool m_selected = false;
    int m_grooveBoost = -1; // which groove pair is loaded: 1 boost, 0 cut or flat, -1 none yet
};
