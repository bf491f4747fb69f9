#pragma once
// The four scene-file commands of the PC (load one scene, save the current
// scene, load the whole device, save the whole device) and the second phase
// of the whole-device save. The option menu and the scene-file menu button
// both call one instance, so there is a single pending whole-device path: the
// one read-back completion writes one file, under the latest path chosen.
//
// File choices go through the kit's replaceable chooser (FileChooser.h), so
// tests script a path or a cancel and never meet a native dialog.

#include "SceneFile.h"

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

class SceneFileCommands : public QObject
{
    Q_OBJECT
public:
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

    // Ctrl+O and Ctrl+S run these commands for one owner at a time, so no
    // window ever holds two shortcuts with those keys: the latest claimant
    // still claiming owns them. An owner enables its two shortcuts only while
    // ownsFileKeys says so and follows fileKeysOwnerChanged. A destroyed
    // owner releases its claim.
    void claimFileKeys(QObject *owner);
    void releaseFileKeys(QObject *owner);
    bool ownsFileKeys(const QObject *owner) const;

signals:
    void fileKeysOwnerChanged();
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
    QList<QObject *> m_keyClaims; // oldest first; the last one owns the keys
};
