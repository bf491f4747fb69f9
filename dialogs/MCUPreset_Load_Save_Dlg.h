#pragma once
// The processor's six preset slots as six image buttons labelled with the
// presets' names. In load mode a click loads the slot into the current scene,
// in save-as mode it stores the current state under a typed name, in delete
// mode it deletes the slot; a right click deletes the focused slot in any
// mode. The dialog never talks to the processor: it edits the PC copies of the
// preset groups and raises request flags, which the change scanner serves.

#include <QDialog>
#include <QList>
#include <QString>

#include "WindowDrag.h"

namespace Ui {
class MCUPreset_Load_Save_Dlg;
}
class myPushButton;

class MCUPreset_Load_Save_Dlg : public QDialog
{
    Q_OBJECT
public:
    enum Mode { ModeLoad = 1, ModeSaveAs = 2, ModeDelete = 3 };

    explicit MCUPreset_Load_Save_Dlg(QWidget *parent = nullptr);
    ~MCUPreset_Load_Save_Dlg() override;

    // Any other mode leaves the title empty, and slot clicks do nothing.
    void setMode(int mode);
    int mode() const { return m_mode; }
    void refreshSlotNames();
    // Index 0..5 switches that button on when its preset has a name, every
    // other button off; any other index (a preset number of 0, or a byte from
    // the processor or a file outside 1..6) switches every button off.
    void highlightSlot(int index);
    void loadSlot(int index);   // 0-based
    void saveSlot(int slot);    // 1-based
    void deleteSlot(int slot);  // 1-based

public slots:
    void on_QB_CloseDlg_clicked();
    void OnClickPresetBtn();

signals:
    void closeDlg();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QString unnamedLabel(int slot) const;
    // The label of button index (0-based), with the full name as its tool tip when named.
    void setSlotLabel(int index, const QString &label, bool named);

    Ui::MCUPreset_Load_Save_Dlg *ui;
    int m_mode = 0;
    WindowDrag m_drag;
    QList<myPushButton *> m_slotButtons;
    QString m_presetWord;
};
