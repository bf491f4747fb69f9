#pragma once
// The auxiliary-line selector of the main window: toggle buttons Ch1..Ch8,
// one per output, saying whether the response graph draws that output's curve
// behind the current channel's (g_auxLineShow). A click toggles the button and
// the flag and asks for a graph redraw with updateEQMap(). The six-output
// model shows six buttons, spread wider; hidden buttons keep their state.
// The selector touches neither the scene nor the processor.

#include <QString>
#include <QWidget>

#include <array>

class myPushButton;
namespace Ui {
class Channel_LineDlg;
}

class Channel_LineDlg : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kButtonCount = 8;

    explicit Channel_LineDlg(QWidget *parent = nullptr);
    ~Channel_LineDlg() override;

    // Places the buttons for g_modelIsTarvos (after the processor was read).
    void UpdateLayout();
    void ReTranslate();

    // The button of output `output` (0..7), or null.
    myPushButton *button(int output) const;
    // Where button `output` sits for the eight- or six-output model.
    static QPoint buttonPlace(int output, bool eightOutputs);

signals:
    void updateEQMap();

public slots:
    void SLOT_Btn_Clicked();

private:
    Ui::Channel_LineDlg *ui;
    std::array<myPushButton *, kButtonCount> m_buttons{};
    QString m_imagePath;
};
