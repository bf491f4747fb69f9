#pragma once
// A push button that pops up the four scene-file commands of the PC (load one
// scene, save the current scene, load the whole device, save the whole
// device) and a print entry. The commands are the option menu's own
// SceneFileCommands object, so a whole-device save has one pending path
// whichever entry started it, and the one read-back completion finishes it.
//
// Ctrl+S and Ctrl+O work without opening the menu while the commands give
// the button their keys (SceneFileCommands::claimFileKeys).

#include "SceneFileCommands.h"

#include <QPointer>
#include <QPushButton>
#include <QString>

class QAction;
class QMenu;
class QShortcut;

class PresetFileBtn : public QPushButton
{
    Q_OBJECT
public:
    // Without commands given, the main window's option menu's are used; with
    // neither, the entries and keys stay disabled.
    explicit PresetFileBtn(QWidget *parent = nullptr, SceneFileCommands *commands = nullptr);
    ~PresetFileBtn() override;

    void ReTranslate();
    // The two whole-device entries; disabled from construction on.
    void SetAllPresetDisabled(bool disabled);
    // The scene name from a file name, as the option menu takes it; the
    // button's updateEffName() follows.
    void applySceneName(const QString &path, bool whole);

    QMenu *popupMenu() const { return m_menu; }
    SceneFileCommands *commands() const { return m_commands; }

public slots:
    void popupmenu();
    void OnOpenSiglePreset();
    void OnSaveSiglePreset();
    void OnOpenAllPreset();
    void OnSaveAllPreset();
    // Second phase of the whole-device save: the pending file is written.
    void SaveAllPresetFile();
    void On_Open_ConfigPrint_Dlg();

signals:
    // The model was replaced by a file loaded from this button.
    void updateControls(bool refresh);
    void openCFP_Dlg();
    // The scene name was taken from the name of a file loaded from this button.
    void updateEffName();

private:
    template <typename Command>
    void run(Command command);
    void updateFileKeys();

    QPointer<SceneFileCommands> m_commands;
    QMenu *m_menu;
    QAction *m_saveScene;
    QAction *m_saveDevice;
    QAction *m_loadScene;
    QAction *m_loadDevice;
    QAction *m_print;
    QShortcut *m_saveKey;
    QShortcut *m_openKey;
    bool m_running = false; // one of this button's commands runs
};
