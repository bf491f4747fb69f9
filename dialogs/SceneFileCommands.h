#pragma once
// The four scene-file commands of the PC (load one scene, save the current
// scene, load the whole device, save the whole device) and the second phase
// of the whole-device save. The option menu and the scene-file menu button
// both call one instance, so there is a single pending whole-device path: the
// one read-back completion writes one file, under the latest path chosen.
//
// File choices go through a replaceable chooser, so tests script a path or a
// cancel and never meet a native dialog.

#include "SceneFile.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

class SceneFileCommands : public QObject
{
    Q_OBJECT
public:
    // What a file dialog is asked for.
    struct FileRequest {
        bool save = false;     // save dialog (else open)
        QString caption;
        QString folder;        // start folder
        QString filter;        // "Config Files (*.kssh)" or "(*.ksah)"
        QString defaultSuffix; // "kssh" or "ksah", added to a typed name without one
    };
    // Returns the chosen path, or an empty text when the user cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const FileRequest &request)>;
    // Replaces the chooser (tests); an empty chooser restores the file dialog.
    // Returns the previous one.
    static FileChooser setFileChooser(FileChooser chooser);

    explicit SceneFileCommands(QObject *parent = nullptr);

    // Each command takes the widget its dialogs are parented to.
    void loadScene(QWidget *dialogParent);
    void saveScene(QWidget *dialogParent);
    void loadDevice(QWidget *dialogParent);
    // First phase: choose the path and ask the processor for all preset groups.
    void saveDevice(QWidget *dialogParent);
    // Second phase, when the read-back is complete: writes the pending file.
    void writePendingDeviceFile();

    // The scene name from a file name: the name without folders and without
    // its last five characters (the extension), cut to 13 GBK bytes. Only
    // while linked; then the name is sent.
    void applySceneName(const QString &path, bool whole);

    QString sceneFolder() const { return m_sceneFolder; }
    QString pendingDevicePath() const { return m_devicePath; }
    const SceneFile &codec() const { return m_sceneFile; }

    // The stored folder, or "/" when it is empty or no longer exists.
    static QString usableFolder(const QString &folder);

signals:
    // The model was replaced by a loaded file: every control is refreshed.
    void updateControls();
    // The scene name was taken from a file name.
    void updateEffName();

private:
    void load(QWidget *dialogParent, bool whole);
    QString choose(QWidget *parent, bool save, const QString &caption, bool whole);
    void rememberFolder(const QString &path);

    SceneFile m_sceneFile;
    QString m_devicePath;  // whole-device file waiting for the read-back
    QString m_sceneFolder; // start folder of the four dialogs
};
