#pragma once
// One cell of the mixer: the level (0..100) at which one input of the current
// source feeds one output, with an on/off switch, a spin box and a slider. The
// level is a mixer byte of the output's record in the current scene; which
// byte depends on the input source (mixerByte).

#include <QWidget>

#include <cstdint>

namespace Ui {
class MixControl;
}
class NumSpin;
class PixmapSlider;
class QPushButton;

class MixControl : public QWidget
{
    Q_OBJECT
public:
    explicit MixControl(QWidget *parent = nullptr);
    ~MixControl() override;

    // Mixer byte 0..15 (record offset 264 + k) of input `input` (0..5) of
    // `source` for output `output` (0..7), or -1 when there is none: an
    // unknown output or input, a source other than optical (0), analogue (1)
    // or Bluetooth (2), or a byte beyond the sixteen mixer bytes.
    static int mixerByte(int source, int output, int input);

    void SetOutput(int n) { m_output = n; }
    void SetInput(int i) { m_input = i; }
    int output() const { return m_output; }
    int input() const { return m_input; }

    // Shows the cell's mixer byte (limited to 100); switch on when it is not 0.
    // Without a byte the cell shows 0 and is read-only.
    void UpdateShow();
    // The spin box only; switch and slider stay as they are.
    void SetEditEnabled(bool enabled);
    // The cell has a mixer byte under the current source.
    bool hasLevel() const { return level() != nullptr; }
    int savedLevel() const { return m_savedLevel; }
    bool isFocusedLook() const { return m_focused; }

    NumSpin *spin() const;
    PixmapSlider *slider() const;
    QPushButton *switchButton() const;

public slots:
    void On_SPMIXEdit_Changed(int nPos);
    void On_SliderMix_Changed(int nPos);
    void On_Spin_Clicked();
    void On_SpinFocus_Out();
    void on_QBtn_switchOnOff_clicked(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Up and Down on the focused box step it through the box's own step
    // operations, so that the stepped value is stored too (the box's own
    // wheel handling steps it the same way).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    uint8_t *level() const;
    // Stores n unless the byte holds it already; false when nothing changed.
    bool storeLevel(int n);
    void setReadOnly(bool readOnly);

    Ui::MixControl *ui;
    int m_output = -1;
    int m_input = -1;
    int m_savedLevel = 0;
    bool m_focused = false;
};
