#include "SceneFileCommands.h"

#include "Constants.h"
#include "Conversions.h"
#include "FileChooser.h"
#include "Model.h"
#include "SettingsStore.h"
#include "ShowMessage.h"
#include "Timing.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Scene names are 13 GBK bytes of text in a 14-byte field.
constexpr int kSceneNameBytes = 13;
constexpr int kSceneNameField = 14;

void notice(const QString &text, int kind)
{
    showMessage(text, kind, 0, Timing::kNoticeCloseLongMs);
}

constexpr int kKindTips = 2;
constexpr int kKindError = 3;

} // namespace

SceneFileCommands::SceneFileCommands(QObject *parent)
    : QObject(parent)
    , m_sceneFolder(SettingsStore::presetPath())
{
}

QString SceneFileCommands::usableFolder(const QString &folder)
{
    return folder.isEmpty() || !dirExists(folder) ? QStringLiteral("/") : folder;
}

QString SceneFileCommands::choose(QWidget *parent, bool save, const QString &caption, bool whole)
{
    m_sceneFolder = usableFolder(m_sceneFolder);
    FileRequest request;
    request.save = save;
    request.caption = caption;
    request.folder = m_sceneFolder;
    request.filter = whole ? kDeviceSceneFilter : kSceneFilter;
    // Without the dot: a name typed without an extension still gets one, so
    // the file loads again and its scene name comes out right.
    request.defaultSuffix = (whole ? kDeviceSceneExtension : kSceneExtension).mid(1);
    return chooseFile(parent, request);
}

void SceneFileCommands::rememberFolder(const QString &path)
{
    m_sceneFolder = QFileInfo(path).absolutePath();
    SettingsStore::setPresetPath(m_sceneFolder);
}

void SceneFileCommands::claimFileKeys(QObject *owner)
{
    if (!owner || ownsFileKeys(owner))
        return;
    if (!m_keyClaims.contains(owner))
        connect(owner, &QObject::destroyed, this, [this, owner] { releaseFileKeys(owner); });
    m_keyClaims.removeAll(owner);
    m_keyClaims.append(owner);
    emit fileKeysOwnerChanged();
}

void SceneFileCommands::releaseFileKeys(QObject *owner)
{
    const bool owned = ownsFileKeys(owner);
    if (m_keyClaims.removeAll(owner) == 0)
        return;
    disconnect(owner, &QObject::destroyed, this, nullptr);
    if (owned)
        emit fileKeysOwnerChanged();
}

bool SceneFileCommands::ownsFileKeys(const QObject *owner) const
{
    return owner && !m_keyClaims.isEmpty() && m_keyClaims.constLast() == owner;
}

void SceneFileCommands::loadScene(QWidget *dialogParent)
{
    load(dialogParent, false);
}

void SceneFileCommands::loadDevice(QWidget *dialogParent)
{
    load(dialogParent, true);
}

void SceneFileCommands::load(QWidget *dialogParent, bool whole)
{
    const QString path = choose(dialogParent, false, whole ? tr("打开电脑上整机场景") : tr("打开电脑上的场景文件"), whole);
    if (path.isEmpty())
        return;
    // Only a link sends what was loaded. Raised before the file is read:
    // while it is set the scanner sends no differences of a model being replaced.
    if (g_connected)
        g_bulkRequest = 1;
    if (!m_sceneFile.load(path, !whole)) {
        notice(whole ? tr("加载整机场景错误！") : tr("场景文件错误！"), kKindError);
        g_bulkRequest = 0;
        return;
    }
    if (g_connected)
        (whole ? g_sendAllRequest : g_sendLoadedScene) = 1;
    applySceneName(path, whole);
    emit updateControls();
}

void SceneFileCommands::saveScene(QWidget *dialogParent)
{
    const QString path = choose(dialogParent, true, tr("另存为电脑上的场景文件"), false);
    if (path.isEmpty())
        return;
    // The folder is kept even when the write then fails.
    rememberFolder(path);
    if (!m_sceneFile.save(path, true)) {
        notice(tr("另存为电脑上场景保存错误！"), kKindError);
        return;
    }
    applySceneName(path, false);
    notice(tr("保存场景成功！"), kKindTips);
}

void SceneFileCommands::saveDevice(QWidget *dialogParent)
{
    m_devicePath = choose(dialogParent, true, tr("保存整机场景"), true);
    if (m_devicePath.isEmpty())
        return;
    g_readAllPresetsRequest = 1;
    rememberFolder(m_devicePath);
}

void SceneFileCommands::writePendingDeviceFile()
{
    // A completion without a chosen path (a read-back asked for by another
    // command, or a cancelled dialog) writes nothing.
    if (m_devicePath.isEmpty())
        return;
    const QString path = m_devicePath;
    m_devicePath.clear();
    if (!m_sceneFile.save(path, false)) {
        notice(tr("保存整机场景错误！"), kKindError);
        return;
    }
    applySceneName(path, true);
    notice(tr("保存整机场景成功！"), kKindTips);
}

void SceneFileCommands::applySceneName(const QString &path, bool whole)
{
    if (!g_connected)
        return;
    const int extension = (whole ? kDeviceSceneExtension : kSceneExtension).size();
    const QString fileName = QFileInfo(path).fileName();
    const QString base = fileName.left(std::max(0, int(fileName.size()) - extension));
    writeTextField(g_currentScene.system.name, kSceneNameField, truncateGbk(base, kSceneNameBytes));
    emit updateEffName();
    g_sendNameRequest = 1;
}
