#pragma once
// The master-volume panel of the main window: slider, spin box and -/+ step
// buttons for the master volume of the input source selected now (the
// processor keeps one per source), and the master output on/off button. Every
// edit first holds the main window's status refresh, so the processor's next
// status cannot overwrite the edit before the change scanner has sent it.

#include <QString>
#include <QWidget>

#include <cstdint>

namespace Ui {
class MainGain_Dlg;
}

class MainGain_Dlg : public QWidget
{
    Q_OBJECT
public:
    // The parent is the main window, whose status refresh the edits hold.
    explicit MainGain_Dlg(QWidget *parent = nullptr);
    ~MainGain_Dlg() override;

    // Slider and box show the volume of g_inputSource (0 for a source without
    // one), the output button g_outputOn. Never writes the model.
    void UpdateGainShow();
    void ReTranslate();

    // The volume byte of g_inputSource, or null for a source without one.
    static uint8_t *sourceVolume();

signals:
    // Declared for the main window's connection; the panel never emits it.
    void subVolChanged(int volume);

public slots:
    void SLOT_UpdateGainToSlider(int mGain);
    void SLOT_UpdateGainToEdit(int mGain);
    void SLOT_GainRedu_clicked();
    void SLOT_GainAdd_clicked();
    void on_QButton_GainMute_clicked();

private:
    // The common step of both value slots: stores v for the current source and
    // switches a muted output on when the stored volume changed.
    void SetSourceVolume(int v);
    void holdRefresh();

    Ui::MainGain_Dlg *ui;
    QString m_imagePath;
};
