#pragma once
// One output channel's strip in the main window's left column: the channel
// button (makes the channel the edited one), phase and mute switches, the
// channel gain as a box and a slider, the speaker-role button and the
// bass-phase box (usable on subwoofer roles only). Every control writes the
// channel's record in g_currentScene; only the gain reaches linked channels,
// as a difference.

#include <QPixmap>
#include <QWidget>

class CH_Map_Button;
class NumSpin;
class PixmapSlider;
class myPushButton;

class CH_OutRoute : public QWidget
{
    Q_OBJECT
public:
    explicit CH_OutRoute(QWidget *parent = nullptr);

    // Once, by the main window: channel 0..7; the channel button reads OUT1..OUT8.
    void setChannel(int n);
    int channel() const { return m_channel; }

    // Shows the model; never writes it.
    void updateFromModel();
    void retranslate();
    // The channel button's on state (current channel and the channels linked to it).
    void setSelected(bool on);
    void setLocked(bool locked);
    void refreshRoleText();

    CH_Map_Button *roleButton() const { return m_role; }

signals:
    void routeIDChanged(int channel);
    void update_LinkCHGain(int channel);
    void subVolChanged(int channel, int volume); // declared for the window's wiring; never emitted

public slots:
    void on_QButton_CH_clicked();
    void on_QCH_B_Pharse_clicked();
    void on_QCH_B_Mute_clicked();
    void On_Change_GainToSlider(int m_Gain);
    void On_Change_GainToSpin(int m_Gain);
    void On_Change_PhaseType(int mPhaseType);
    void On_CHType_Changed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Stores an accepted gain of this channel and carries the change to the
    // linked channels.
    bool storeGain(int gain);
    void applyLinkedGain();

    myPushButton *m_channelButton;
    myPushButton *m_phase;
    myPushButton *m_mute;
    NumSpin *m_gainBox;
    CH_Map_Button *m_role;
    PixmapSlider *m_gainSlider;
    NumSpin *m_bassPhase;
    QPixmap m_background;
    QPixmap m_currentBackground;
    int m_channel = 0;
    int m_lastGainDelta = 0;
};
