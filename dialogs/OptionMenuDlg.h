#pragma once
// The main window's drop-down option menu: language, firmware update, help,
// about, mixer, factory reset, the device's preset slots, scene files on the
// PC, the dynamic-bass switch and the noise gate. It lives as long as the main
// window, which shows and hides it; the entries write the model, raise a
// request flag or open another window.
//
// Its keyboard shortcuts act only while the menu is shown, so no other
// owner of the same keys in the window is ever ambiguous with them; Ctrl+O
// and Ctrl+S are moreover handed out by the scene-file commands to one owner
// at a time.

#include <QList>
#include <QPointer>
#include <QWidget>

namespace Ui {
class OptionMenuDlg;
}
class NumLabel;
class QShortcut;
class SceneFileCommands;

class OptionMenuDlg : public QWidget
{
    Q_OBJECT
public:
    explicit OptionMenuDlg(QWidget *parent = nullptr);
    ~OptionMenuDlg() override;

    // Dynamic bass and noise gate from the model; a noise gate outside 21..60
    // is limited in the model too (the scanner then sends it).
    void updateFromModel();
    void retranslate();
    // The five entries that need the processor follow g_connected.
    void updateLinkState();

    // The scene-file commands, shared with every other caller of them.
    SceneFileCommands *sceneFiles() const { return m_sceneFiles; }

    // The help file looked for in the process's working folder.
    static QString helpFilePath();

public slots:
    void SLOT_Language_Changed();
    void SLOT_Upgrade_Clicked();
    void SLOT_Show_UpgradeProcess();
    void SLOT_Help_Clicked();
    void SLOT_About_Clicked();
    void SLOT_DefaultSource_Clicked();
    void SLOT_ResetFactory_Clicked();
    void SLOT_Mixer_Clicked();
    void SLOT_ReadPGMCU_Clicked();
    void SLOT_SavePGMCU_Clicked();
    void SLOT_DelPGMCU_Clicked();
    void SLOT_ESC_Clicked();
    void SLOT_ReadPGPC_Clicked();
    void SLOT_SavePGPC_Clicked();
    void SLOT_ReadAllPGPC_Clicked();
    void SLOT_SaveAllPGPC_Clicked();
    // The processor has returned every preset group: the pending whole-device file is written.
    void SaveAllPresetFile();
    void SLOT_InputNoise_Changed(int nNoise);
    void on_QBtn_DynBass_clicked(bool checked);

signals:
    void closeDlg();
    void updateEffName();
    void updateControls();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Made once, disabled; the menu's showing and hiding switch them.
    void addShortcuts();
    void setShortcutsActive(bool active);
    // The noise-gate groove of the shown language.
    void updateNoiseImages();
    // The preset-slot dialog in one mode, run modally; only while linked.
    void runPresetSlots(int mode);
    // Ctrl+O and Ctrl+S act only while the scene-file commands give the menu their keys.
    void updateFileKeys();

    Ui::OptionMenuDlg *ui;
    // The firmware dialog while it runs, else null.
    QPointer<QWidget> m_upgradeDialog;
    SceneFileCommands *m_sceneFiles;
    QList<QShortcut *> m_shortcuts; // every key but the two file keys
    QList<QShortcut *> m_fileKeys;  // Ctrl+O and Ctrl+S
    bool m_keysActive = false;      // the menu is shown
};
