#pragma once
// A small panel with a caption and two buttons, call and store, each opening
// the preset-slot dialog as a free-standing window (load mode, save-as mode).
// At most one slot dialog is open per panel.

#include <QWidget>

namespace Ui {
class MCUPresetDlg;
}
class MCUPreset_Load_Save_Dlg;

class MCUPresetDlg : public QWidget
{
    Q_OBJECT
public:
    explicit MCUPresetDlg(QWidget *parent = nullptr);
    ~MCUPresetDlg() override;

    void retranslate();
    // Relabels the open slot dialog's slots.
    void refreshSlotDialog();
    // Closes and destroys the open slot dialog.
    void closeSlotDialog();
    MCUPreset_Load_Save_Dlg *slotDialog() const { return m_slotDialog; }

public slots:
    void on_QB_Read_MCUPreset_clicked();
    void on_QB_Write_MCUPreset_clicked();
    void SLOT_DeleteDlg();

private:
    void openSlotDialog(int mode);

    Ui::MCUPresetDlg *ui;
    MCUPreset_Load_Save_Dlg *m_slotDialog = nullptr; // owned
};
