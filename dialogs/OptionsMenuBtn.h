#pragma once
// A push button that pops up the options menu: mixer, signal generator, input
// and output link settings, advanced settings, firmware update, factory reset,
// language and about. Most entries only emit a signal for the window that owns
// the button; the first four are refused while the configuration is locked.

#include <QPushButton>

class QAction;
class QMenu;

class OptionsMenuBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit OptionsMenuBtn(QWidget *parent = nullptr);

    void retranslate();
    void updateLanguageActions();

    QMenu *menu() const { return m_menu; }

signals:
    void openMixInput_Dlg();
    void showSignalGen_Dlg();
    void openInLinkDlg();
    void openOutLinkDlg();
    void openAdv_Dlg();
    void openUpgradeDlg();

public slots:
    void popupmenu();
    void On_Open_MixInput_Dlg();
    void On_Open_SignalGen_Dlg();
    void On_Open_InLinkSet_Dlg();
    void On_Open_OutLinkSet_Dlg();
    void On_Open_Advanced_Dlg();
    void On_Open_Upgrade_Dlg();
    void ResetFactoryFunc();
    void On_Open_Language_CN_Dlg();
    void On_Open_Language_EN_Dlg();
    void ShowAboutDlg();

private:
    void buildMenu();
    // False (with the notice) while the configuration is locked.
    bool unlocked();
    void chooseLanguage(int language);

    QMenu *m_menu = nullptr;
    QMenu *m_languageMenu = nullptr;
    QAction *m_upgrade = nullptr;
    QAction *m_mixer = nullptr;
    QAction *m_advanced = nullptr;
    QAction *m_signalGen = nullptr;
    QAction *m_factoryReset = nullptr;
    QAction *m_about = nullptr;
    QAction *m_chinese = nullptr;
    QAction *m_english = nullptr;
    QAction *m_inLink = nullptr;
    QAction *m_outLink = nullptr;
};
