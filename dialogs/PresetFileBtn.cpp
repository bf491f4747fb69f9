/*
 * Implements a push button whose menu forwards each scene-file entry to a shared
 * SceneFileCommands. Every command goes through run(), which refuses when there are no commands or
 * when one of this button's commands is already running. run() also sets m_running, so the
 * commands' updateControls and updateEffName broadcasts are re-emitted by this button only for
 * work it started. Ctrl+S and Ctrl+O exist twice: as action shortcuts shown in the open menu, and
 * as window shortcuts that are enabled only while the commands name this button as key owner. The
 * button claims the keys when built and releases them when destroyed.
 */
#include "PresetFileBtn.h"

#include "OptionMenuDlg.h"
#include "SceneFileCommands.h"
#include "SkinLoader.h"
#include "Tarvos.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>

PresetFileBtn::PresetFileBtn(QWidget *parent, SceneFileCommands *commands)
    : QPushButton(parent)
    , m_commands(commands)
{
    // This fallback needs the main window and its option menu to exist already. Otherwise
    // m_commands stays null and the file entries stay disabled.
    if (!m_commands && g_mainWindow && g_mainWindow->optionMenu())
        m_commands = g_mainWindow->optionMenu()->sceneFiles();
    setCursor(Qt::PointingHandCursor);

    m_menu = new QMenu(this);
    m_saveScene = new QAction(this);
    m_saveDevice = new QAction(this);
    m_loadScene = new QAction(this);
    m_loadDevice = new QAction(this);
    m_print = new QAction(this);
    const QString icons = g_themePath + QStringLiteral("Menu_ico/");
    m_loadScene->setIcon(QIcon(icons + QStringLiteral("open_ico")));
    m_saveScene->setIcon(QIcon(icons + QStringLiteral("savesignal_ico")));
    m_print->setIcon(QIcon(icons + QStringLiteral("Print_ico")));
    // Shown in the menu; they act only while the menu is open, the window
    // shortcuts below the rest of the time.
    m_saveScene->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    // QKeySequence::Open is the platform's standard open key, which is Ctrl+O on Windows and
    // Linux.
    m_loadScene->setShortcut(QKeySequence::Open);
    m_menu->addActions({m_loadScene, m_saveScene, m_loadDevice, m_saveDevice, m_print});
    ReTranslate();

    connect(this, &QPushButton::clicked, this, &PresetFileBtn::popupmenu);
    connect(m_loadScene, &QAction::triggered, this, &PresetFileBtn::OnOpenSiglePreset);
    connect(m_saveScene, &QAction::triggered, this, &PresetFileBtn::OnSaveSiglePreset);
    connect(m_loadDevice, &QAction::triggered, this, &PresetFileBtn::OnOpenAllPreset);
    connect(m_saveDevice, &QAction::triggered, this, &PresetFileBtn::OnSaveAllPreset);
    connect(m_print, &QAction::triggered, this, &PresetFileBtn::On_Open_ConfigPrint_Dlg);

    // These window shortcuts are parented to the button. updateFileKeys turns them on or off
    // according to key ownership.
    m_saveKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this);
    m_openKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+O")), this);
    connect(m_saveKey, &QShortcut::activated, this, &PresetFileBtn::OnSaveSiglePreset);
    connect(m_openKey, &QShortcut::activated, this, &PresetFileBtn::OnOpenSiglePreset);

    if (m_commands) {
        // The commands broadcast to every listener. m_running limits the re-emit to loads this
        // button started, and the button's signal always passes false.
        connect(m_commands, &SceneFileCommands::updateControls, this, [this] {
            if (m_running)
                emit updateControls(false);
        });
        connect(m_commands, &SceneFileCommands::updateEffName, this, [this] {
            if (m_running)
                emit updateEffName();
        });
        connect(m_commands, &SceneFileCommands::fileKeysOwnerChanged, this, &PresetFileBtn::updateFileKeys);
        // Claiming here takes the keys from an owner that claimed earlier, such as a menu already
        // shown.
        m_commands->claimFileKeys(this);
    }
    for (QAction *entry : {m_loadScene, m_saveScene, m_print})
        entry->setEnabled(m_commands || entry == m_print);
    updateFileKeys();
    // The whole-device entries start disabled. A later SetAllPresetDisabled(false) enables them
    // only while commands exist.
    SetAllPresetDisabled(true);
}

PresetFileBtn::~PresetFileBtn()
{
    if (m_commands)
        m_commands->releaseFileKeys(this);
}

void PresetFileBtn::ReTranslate()
{
    m_loadScene->setText(tr("加载 电脑上场景文件"));
    m_saveScene->setText(tr("另存为 电脑上场景文件"));
    m_loadDevice->setText(tr("加载 整机场景"));
    m_saveDevice->setText(tr("保存 整机场景"));
    m_print->setText(tr("打印"));
}

void PresetFileBtn::SetAllPresetDisabled(bool disabled)
{
    // The QPointer tests as false once the commands object is destroyed, so the entries then
    // disable on the next call.
    m_loadDevice->setEnabled(!disabled && m_commands);
    m_saveDevice->setEnabled(!disabled && m_commands);
}

void PresetFileBtn::updateFileKeys()
{
    const bool mine = m_commands && m_commands->ownsFileKeys(this);
    m_saveKey->setEnabled(mine);
    m_openKey->setEnabled(mine);
}

template <typename Command>
void PresetFileBtn::run(Command command)
{
    // Guards against starting a second command of this button while one is still running, for
    // example inside a modal file dialog.
    if (!m_commands || m_running)
        return;
    m_running = true;
    command(m_commands.data());
    m_running = false;
}

void PresetFileBtn::applySceneName(const QString &path, bool whole)
{
    // This goes through run() as well, so the commands' updateEffName is re-emitted by this
    // button.
    run([&](SceneFileCommands *c) { c->applySceneName(path, whole); });
}

void PresetFileBtn::popupmenu()
{
    m_menu->exec(mapToGlobal(QPoint(0, height())));
}

void PresetFileBtn::OnOpenSiglePreset()
{
    run([this](SceneFileCommands *c) { c->loadScene(this); });
}

void PresetFileBtn::OnSaveSiglePreset()
{
    run([this](SceneFileCommands *c) { c->saveScene(this); });
}

void PresetFileBtn::OnOpenAllPreset()
{
    run([this](SceneFileCommands *c) { c->loadDevice(this); });
}

void PresetFileBtn::OnSaveAllPreset()
{
    run([this](SceneFileCommands *c) { c->saveDevice(this); });
}

void PresetFileBtn::SaveAllPresetFile()
{
    // The completion is dropped if another command of this button is running at that moment, or if
    // the commands are gone.
    run([](SceneFileCommands *c) { c->writePendingDeviceFile(); });
}

void PresetFileBtn::On_Open_ConfigPrint_Dlg()
{
    emit openCFP_Dlg();
}
