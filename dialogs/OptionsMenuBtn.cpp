/*
 * Implements a push button that pops up a QMenu below itself. Each chosen action is turned into a
 * signal for the owner, a factory-reset question, a language switch or the about box. buildMenu
 * creates the actions without text. retranslate fills in the texts at construction and again on
 * every language change announced by SetLanguage, wherever that change came from. The mixer,
 * signal-generator and both link entries first check g_configLocked and show a notice instead. The
 * language actions are enabled by updateLanguageActions so that only the other language can be
 * chosen.
 */
#include "OptionsMenuBtn.h"

#include "AboutDlg.h"
#include "FactoryReset.h"

#include "Model.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "ShowMessage.h"
#include "SkinLoader.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace {

QIcon menuIcon(const char *name)
{
    // The path is the theme folder, then Menu_ico/, then the bare name.
    return QIcon(g_themePath + QStringLiteral("Menu_ico/") + QLatin1String(name));
}

} // namespace

OptionsMenuBtn::OptionsMenuBtn(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // buildMenu must come first: retranslate and the connections below need the actions it
    // creates.
    buildMenu();
    retranslate();

    connect(m_mixer, &QAction::triggered, this, &OptionsMenuBtn::On_Open_MixInput_Dlg);
    connect(m_signalGen, &QAction::triggered, this, &OptionsMenuBtn::On_Open_SignalGen_Dlg);
    connect(m_inLink, &QAction::triggered, this, &OptionsMenuBtn::On_Open_InLinkSet_Dlg);
    connect(m_outLink, &QAction::triggered, this, &OptionsMenuBtn::On_Open_OutLinkSet_Dlg);
    connect(m_advanced, &QAction::triggered, this, &OptionsMenuBtn::On_Open_Advanced_Dlg);
    connect(m_upgrade, &QAction::triggered, this, &OptionsMenuBtn::On_Open_Upgrade_Dlg);
    connect(m_factoryReset, &QAction::triggered, this, &OptionsMenuBtn::ResetFactoryFunc);
    connect(m_chinese, &QAction::triggered, this, &OptionsMenuBtn::On_Open_Language_CN_Dlg);
    connect(m_english, &QAction::triggered, this, &OptionsMenuBtn::On_Open_Language_EN_Dlg);
    connect(m_about, &QAction::triggered, this, &OptionsMenuBtn::ShowAboutDlg);
    connect(this, &QPushButton::clicked, this, &OptionsMenuBtn::popupmenu);
    // The menu follows a language change made here or elsewhere.
    connect(SetLanguage::instance(), &SetLanguage::LanguageChaned, this, &OptionsMenuBtn::retranslate);
}

void OptionsMenuBtn::buildMenu()
{
    // The menu is parented to the button, the language submenu to the menu, and every action to
    // the button, so all of them are freed with the button.
    m_menu = new QMenu(this);
    m_languageMenu = new QMenu(m_menu);
    // The text is left empty here and set by retranslate.
    m_upgrade = new QAction(menuIcon("upgrade_ico"), QString(), this);
    m_mixer = new QAction(menuIcon("mix_ico"), QString(), this);
    m_advanced = new QAction(menuIcon("Advanced_ico"), QString(), this);
    m_signalGen = new QAction(menuIcon("signalgen_ico"), QString(), this);
    m_factoryReset = new QAction(menuIcon("reset_ico"), QString(), this);
    m_about = new QAction(menuIcon("about_ico"), QString(), this);
    m_chinese = new QAction(this);
    m_english = new QAction(this);
    m_inLink = new QAction(menuIcon("inlink_ico"), QString(), this);
    m_outLink = new QAction(menuIcon("outlink_ico"), QString(), this);

    // This order is the order the entries appear in, with the language submenu placed between
    // factory reset and about.
    m_menu->addAction(m_mixer);
    m_menu->addAction(m_signalGen);
    m_menu->addAction(m_inLink);
    m_menu->addAction(m_outLink);
    m_menu->addAction(m_advanced);
    m_menu->addAction(m_upgrade);
    m_menu->addAction(m_factoryReset);
    m_languageMenu->setIcon(menuIcon("Lang_ico"));
    m_languageMenu->addAction(m_chinese);
    m_languageMenu->addAction(m_english);
    m_menu->addMenu(m_languageMenu);
    m_menu->addAction(m_about);
}

void OptionsMenuBtn::retranslate()
{
    m_mixer->setText(tr("混音混频"));
    m_signalGen->setText(tr("信号发生器"));
    m_inLink->setText(tr("输入联调设置"));
    m_outLink->setText(tr("输出联调设置"));
    m_advanced->setText(tr("高级"));
    m_upgrade->setText(tr("固件更新"));
    m_factoryReset->setText(tr("恢复出厂设置"));
    m_languageMenu->setTitle(tr("语言"));
    m_chinese->setText(tr("中文"));
    m_english->setText(tr("英文"));
    m_about->setText(tr("关于"));
}

void OptionsMenuBtn::updateLanguageActions()
{
    // With g_language 2 only English is enabled. With any other value, 0 included, only Chinese
    // is.
    const bool chinese = g_language == 2;
    m_chinese->setEnabled(!chinese);
    m_english->setEnabled(chinese);
}

void OptionsMenuBtn::popupmenu()
{
    // exec() blocks until an entry is chosen or the menu is dismissed. It opens at the button's
    // bottom-left corner in screen coordinates, and a chosen action's slot runs before exec()
    // returns.
    m_menu->exec(mapToGlobal(QPoint(0, height())));
}

bool OptionsMenuBtn::unlocked()
{
    // A locked configuration shows a notice for 2200 ms and refuses the entry.
    if (g_configLocked) {
        showMessage(tr("数据已加密!"), 1, 0, 2200);
        return false;
    }
    return true;
}

void OptionsMenuBtn::On_Open_MixInput_Dlg()
{
    if (unlocked())
        emit openMixInput_Dlg();
}

void OptionsMenuBtn::On_Open_SignalGen_Dlg()
{
    if (unlocked())
        emit showSignalGen_Dlg();
}

void OptionsMenuBtn::On_Open_InLinkSet_Dlg()
{
    if (unlocked())
        emit openInLinkDlg();
}

void OptionsMenuBtn::On_Open_OutLinkSet_Dlg()
{
    if (unlocked())
        emit openOutLinkDlg();
}

void OptionsMenuBtn::On_Open_Advanced_Dlg()
{
    // The advanced and upgrade entries are not checked against the lock.
    emit openAdv_Dlg();
}

void OptionsMenuBtn::On_Open_Upgrade_Dlg()
{
    emit openUpgradeDlg();
}

void OptionsMenuBtn::ResetFactoryFunc()
{
    askFactoryReset(tr("是否恢复出厂设置？"), tr("未找到设备！"));
}

void OptionsMenuBtn::chooseLanguage(int language)
{
    // The global is written first, and SetLanguage's change signal then runs retranslate on this
    // button. The choice is stored, and the two actions are swapped last.
    g_language = language;
    SetLanguage::instance()->setLanguage(language);
    SettingsStore::setLanguage(language);
    updateLanguageActions();
}

void OptionsMenuBtn::On_Open_Language_CN_Dlg()
{
    chooseLanguage(2);
}

void OptionsMenuBtn::On_Open_Language_EN_Dlg()
{
    chooseLanguage(1);
}

void OptionsMenuBtn::ShowAboutDlg()
{
    AboutDlg dialog(nullptr);
    dialog.exec();
}
