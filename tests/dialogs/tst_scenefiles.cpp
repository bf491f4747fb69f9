// The scene-file commands: round trips while linked, the scene name from the
// file name, every failure and its message, the two-phase whole-device save,
// the dialogs' folder and suffix; and end to end against the simulated
// processor: a loaded scene reaches it, a whole-device save holds its presets.

#include "Waits.h"
#include "WindowTestKit.h"

#include "ChooserScript.h"
#include "Constants.h"
#include "Conversions.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "NumLabel.h"
#include "OptionMenuDlg.h"
#include "SceneFile.h"
#include "SceneFileCommands.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

using WindowTestKit::kLinkTimeoutMs;
using WindowTestKit::linkedAndRead;

namespace {

// Builds the line the recorder keeps for a message with no buttons and a 2200 ms auto-close; the
// rows below pass kind 2 with the success texts and kind 3 with the error texts.
QString message(const char *text, int kind)
{
    return MessageRecorder::line(text, kind, 0, 2200);
}

// Reads all 16 bytes of the current scene's name field, so whatever the field holds past the text
// shows up in the comparison.
QString sceneName()
{
    return bytesToText(g_currentScene.system.name, 16);
}

// The whole field is zeroed first so that no byte of an earlier, longer name survives behind the
// new text; writeTextField is given 14 bytes. A failed QVERIFY here returns only from this helper,
// but the failure is still recorded against the row.
void setSceneName(const QString &name)
{
    std::memset(g_currentScene.system.name, 0, sizeof g_currentScene.system.name);
    QVERIFY(writeTextField(g_currentScene.system.name, 14, name));
}

// Compares the raw bytes of the two objects, padding included, so it suits only plain records such
// as the scene and system areas.
template <typename T>
bool sameBytes(const T &a, const T &b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The channel records of a scene, without its system record (the name).
bool sameChannels(const SceneBlock &a, const SceneBlock &b)
{
    // Leaves out the system record, so two scenes that differ only in their name still match.
    return sameBytes(a.inputs, b.inputs) && sameBytes(a.outputs, b.outputs);
}

// Everything a load may touch.
struct ModelCopy {
    // The default member initializers copy the globals when a ModelCopy is made; the preset array
    // is a C array and is copied in the constructor instead.
    SceneBlock current = g_currentScene;
    SceneBlock sent = g_sentScene;
    SystemArea system = g_systemArea;
    SceneBlock presets[kPresetCount];
    ModelCopy() { std::memcpy(presets, g_presetScenes, sizeof presets); }
    // True only when every captured area still matches the live globals byte for byte.
    bool unchanged() const
    {
        return sameBytes(current, g_currentScene) && sameBytes(sent, g_sentScene) && sameBytes(system, g_systemArea)
            && std::memcmp(presets, g_presetScenes, sizeof presets) == 0;
    }
};

// True only when all five request flags a command may raise are zero.
bool flagsDown()
{
    return !g_bulkRequest && !g_sendLoadedScene && !g_sendAllRequest && !g_sendNameRequest && !g_readAllPresetsRequest;
}

// Clears the same five flags, so whatever a row checks afterwards comes only from the call it
// makes next.
void lowerFlags()
{
    g_bulkRequest = 0;
    g_sendLoadedScene = 0;
    g_sendAllRequest = 0;
    g_sendNameRequest = 0;
    g_readAllPresetsRequest = 0;
}

// Edits that a file must carry: a band, an output gain, a preset group, an item.
void editModel()
{
    // After initDeviceData a one-scene load leaves the noise gate at 40 (roundTripWhileLinked
    // expects that), so 44 shows whether a whole-device file carried it; the preset gain does the
    // same for the preset groups.
    g_currentScene.outputs[2].eq[5].gain = 700;
    g_currentScene.inputs[1].level = 33;
    g_presetScenes[3].outputs[1].gain = 123;
    g_noiseGate = 44;
}

// A folder in which no file can be created, not even by root (an immutable
// folder where chattr works, else a read-only one); false when neither holds.
bool lockFolder(const QString &folder)
{
    // chattr's result is ignored; where it is missing or refused, only the dropped write
    // permission is left to lock the folder.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(folder + QStringLiteral("/probe"));
    // If the probe can still be created, the lock did not hold: the probe is removed and the
    // caller learns the folder is writable.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        return false;
    }
    return true;
}

void unlockFolder(const QString &folder)
{
    // Undoes both locks whether or not chattr took, so the temporary folder can be deleted
    // afterwards.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An unreadable or missing file yields an empty array, which then simply fails the comparison with
// the expected bytes.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each row gets fresh fixtures from init; the end-to-end rows alone create the simulator and the
// window.
class TestSceneFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTripWhileLinked_data();
    void roundTripWhileLinked();
    void unlinkedLoadRaisesNothing_data();
    void unlinkedLoadRaisesNothing();
    void sceneNames_data();
    void sceneNames();
    void loadFailures_data();
    void loadFailures();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void wholeDeviceSaveInTwoPhases();
    void dialogFolderAndSuffix();

    void loadedSceneReachesProcessor();
    void wholeDeviceSaveHoldsReadPresets();
    void savedNameShownOnTop_data();
    void savedNameShownOnTop();

private:
    // Every file a row touches lies in that row's own temporary folder.
    QString path(const char *name) const { return m_dir->filePath(QString::fromUtf8(name)); }
    void startWindow();
    // The whole flag picks the device load over the scene load; both get a null parent.
    void load(bool whole) { whole ? m_commands->loadDevice(nullptr) : m_commands->loadScene(nullptr); }

    // Rebuilt for every row and deleted with its contents in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MessageRecorder> m_messages;
    // Holds the chooser answers queued with answer(); each dialog a command opens takes the next
    // one.
    std::unique_ptr<ChooserScript> m_files;
    std::unique_ptr<SceneFileCommands> m_commands;
    // Set only by the rows that run against the simulated processor; otherwise null.
    std::unique_ptr<SimulatedProcessor> m_sim;
    std::unique_ptr<Tarvos> m_window;
};

void TestSceneFiles::initTestCase()
{
    // The skin is loaded once for the whole run, not per row.
    loadSkin(g_skinIndex);
}

void TestSceneFiles::init()
{
    // The preset-path setting is removed so a folder stored by an earlier row cannot decide where
    // this row's dialogs start.
    WindowTestKit::resetState();
    lowerFlags();
    SettingsStore::remove(kSettingsGroupPcFile, kSettingsKeyPresetPath);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_messages = std::make_unique<MessageRecorder>();
    m_files = std::make_unique<ChooserScript>();
    m_commands = std::make_unique<SceneFileCommands>();
    // The link's pacing is not what these rows look at: the least scale
    // shortens its sleeps (window timers are never scaled).
    Timing::setScale(Timing::kLeastScale);
}

// The window goes first, then the access hook and the simulator it was linked to; flushing the
// deferred deletes next runs any deleteLater the window queued before the commands and fixtures
// go.
void TestSceneFiles::cleanup()
{
    m_window.reset();
    setHidAccess(nullptr);
    m_sim.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_commands.reset();
    m_files.reset();
    m_messages.reset();
    m_dir.reset();
    // Several rows set the link flag by hand, with no window to clear it.
    g_connected = 0;
}

void TestSceneFiles::startWindow()
{
    // The simulator is installed as the HID access before the window exists, so the window's first
    // connect reaches it; the wait covers identification and the read-back.
    m_sim = std::make_unique<SimulatedProcessor>();
    setHidAccess(m_sim.get());
    m_window = std::make_unique<Tarvos>();
    m_window->tryConnect(false);
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
}

void TestSceneFiles::roundTripWhileLinked_data()
{
    QTest::addColumn<bool>("whole");
    QTest::newRow("one scene") << false;
    QTest::newRow("whole device") << true;
}

// No transfer thread runs here: the raised flags stay for the test to see.
void TestSceneFiles::roundTripWhileLinked()
{
    // Setting the link flag without a window makes the commands take their linked path. A
    // whole-device save is two calls: saveDevice asks for the read-back, writePendingDeviceFile
    // writes the file.
    QFETCH(bool, whole);
    g_connected = 1;
    editModel();
    const ModelCopy edited;
    const QString file = path(whole ? "Rock.ksah" : "Rock.kssh");
    m_files->answer(file);
    if (whole) {
        m_commands->saveDevice(nullptr);
        QVERIFY(g_readAllPresetsRequest);
        m_commands->writePendingDeviceFile();
    } else {
        m_commands->saveScene(nullptr);
    }
    QCOMPARE(m_messages->lines(),
             QStringList{message(whole ? "保存整机场景成功！" : "保存场景成功！", 2)});
    // The name comes from the file name: "Rock.kssh" becomes "Rock".
    QCOMPARE(sceneName(), QStringLiteral("Rock"));
    QVERIFY(g_sendNameRequest);

    // The model is reset and the save's flags are cleared, so the checks below see only what the
    // load restored and raised.
    initDeviceData();
    lowerFlags();
    QSignalSpy refreshed(m_commands.get(), &SceneFileCommands::updateControls);
    m_files->answer(file);
    load(whole);
    QVERIFY(g_bulkRequest);
    // Only a single-scene load asks for the loaded scene to be sent, and only a whole-device load
    // asks for everything.
    QCOMPARE(bool(g_sendLoadedScene), !whole);
    QCOMPARE(bool(g_sendAllRequest), whole);
    QVERIFY(g_sendNameRequest);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(sceneName(), QStringLiteral("Rock"));
    QVERIFY(sameChannels(g_currentScene, edited.current));
    QVERIFY(sameChannels(g_sentScene, g_currentScene));
    QCOMPARE(int(g_noiseGate), whole ? 44 : 40);
    QCOMPARE(g_presetScenes[3].outputs[1].gain == 123, whole);
    QCOMPARE(m_messages->count(), 1);
}

void TestSceneFiles::unlinkedLoadRaisesNothing_data()
{
    roundTripWhileLinked_data();
}

// Unlinked, a load fills the model and the controls and keeps the file's name.
void TestSceneFiles::unlinkedLoadRaisesNothing()
{
    // The name "Stored" is written into the file; an unlinked load keeps it because no name is
    // taken from the file name.
    QFETCH(bool, whole);
    editModel();
    setSceneName(QStringLiteral("Stored"));
    const ModelCopy edited;
    const QString file = path(whole ? "Rock.ksah" : "Rock.kssh");
    SceneFile codec;
    // The second argument is true for a single scene, so it is inverted here.
    QVERIFY(codec.save(file, !whole));
    initDeviceData();
    QSignalSpy refreshed(m_commands.get(), &SceneFileCommands::updateControls);
    m_files->answer(file);
    load(whole);
    QVERIFY(flagsDown());
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(sceneName(), QStringLiteral("Stored"));
    QVERIFY(sameChannels(g_currentScene, edited.current));
    QVERIFY(m_messages->calls().isEmpty());
}

void TestSceneFiles::sceneNames_data()
{
    // The rows show the name rule: the last five characters are cut whatever they are
    // ("Rock.txt12" gives "Rock."; "abc" gives an empty name), then at most 13 bytes are kept.
    // Twenty letters become 13, and ten two-byte characters become six (12 bytes), because a
    // seventh would not fit.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("name");
    QTest::newRow("scene") << "/x/Rock.kssh" << false << true << "Rock";
    QTest::newRow("device") << "/x/Rock.ksah" << true << true << "Rock";
    QTest::newRow("blank inside") << "/x/y/Jazz Club.kssh" << false << true << "Jazz Club";
    QTest::newRow("20 GBK bytes") << QString::fromUtf8("/x/一二三四五六七八九十.kssh") << false << true
                                  << QString::fromUtf8("一二三四五六");
    QTest::newRow("20 letters") << "/x/ABCDEFGHIJKLMNOPQRST.ksah" << true << true << "ABCDEFGHIJKLM";
    QTest::newRow("other ending") << "/x/Rock.txt12" << false << true << "Rock.";
    QTest::newRow("shorter than an extension") << "/x/abc" << false << true << "";
    QTest::newRow("unlinked") << "/x/Rock.kssh" << false << false << "Before";
}

void TestSceneFiles::sceneNames()
{
    QFETCH(QString, file);
    QFETCH(bool, whole);
    QFETCH(bool, linked);
    QFETCH(QString, name);
    setSceneName(QStringLiteral("Before"));
    g_connected = linked ? 1 : 0;
    QSignalSpy named(m_commands.get(), &SceneFileCommands::updateEffName);
    m_commands->applySceneName(file, whole);
    QCOMPARE(sceneName(), name);
    QCOMPARE(bool(g_sendNameRequest), linked);
    QCOMPARE(named.count(), linked ? 1 : 0);
    // Byte 13 stays zero whatever the name's length, so at most 13 bytes of text are written.
    QCOMPARE(int(g_currentScene.system.name[13]), 0);
}

void TestSceneFiles::loadFailures_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("file"); // written by the test: "" cancel, "missing", "garbage", "other kind"
    QTest::addColumn<QStringList>("messages");
    const QString sceneError = message("场景文件错误！", 3);
    const QString deviceError = message("加载整机场景错误！", 3);
    for (bool linked : {true, false}) {
        const char *l = linked ? "linked" : "unlinked";
        for (bool whole : {false, true}) {
            const char *w = whole ? "device" : "scene";
            const QString error = whole ? deviceError : sceneError;
            QTest::addRow("%s, %s, cancelled", w, l) << whole << linked << "" << QStringList();
            QTest::addRow("%s, %s, unreadable", w, l) << whole << linked << "missing" << QStringList{error};
            QTest::addRow("%s, %s, rejected", w, l) << whole << linked << "garbage" << QStringList{error};
            QTest::addRow("%s, %s, other kind", w, l) << whole << linked << "other kind" << QStringList{error};
        }
    }
}

// A rejected file changes nothing, raises nothing and refreshes nothing.
void TestSceneFiles::loadFailures()
{
    // "missing" is never written, "garbage" is 4000 bytes of one repeated value, and "other kind"
    // is a valid file of the opposite kind.
    QFETCH(bool, whole);
    QFETCH(bool, linked);
    QFETCH(QString, file);
    QFETCH(QStringList, messages);
    QString chosen;
    if (file == QLatin1String("missing")) {
        chosen = path("Missing.kssh");
    } else if (file == QLatin1String("garbage")) {
        chosen = path("Garbage.kssh");
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, '\x5a'));
    } else if (file == QLatin1String("other kind")) {
        chosen = path("Other.kssh");
        SceneFile codec;
        // A single scene when the row loads a device, and a whole-device file when it loads a
        // scene.
        QVERIFY(codec.save(chosen, whole)); // a single scene for a device load and so on
    }
    // The model is edited after the file is written, so "before" holds a state that no file here
    // carries.
    editModel();
    // A stored "/" must survive, which shows that no failed load stores its folder.
    SettingsStore::setPresetPath(QStringLiteral("/"));
    g_connected = linked ? 1 : 0;
    g_bulkRequest = 1; // lowered by any failure, raised or not
    const ModelCopy before;
    QSignalSpy refreshed(m_commands.get(), &SceneFileCommands::updateControls);
    m_files->answer(chosen);
    load(whole);
    // A cancel is not expected to lower the flag, so the row lowers it itself before flagsDown is
    // checked.
    if (file.isEmpty())
        g_bulkRequest = 0;
    QCOMPARE(m_messages->lines(), messages);
    QVERIFY(before.unchanged());
    QVERIFY(flagsDown());
    QVERIFY(refreshed.isEmpty());
    QCOMPARE(SettingsStore::presetPath(), QStringLiteral("/"));
}

void TestSceneFiles::failedSaveKeepsOldFile_data()
{
    roundTripWhileLinked_data();
}

void TestSceneFiles::failedSaveKeepsOldFile()
{
    QFETCH(bool, whole);
    const QString folder = path("locked");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + (whole ? QStringLiteral("/Old.ksah") : QStringLiteral("/Old.kssh"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the old file");
    }
    // Unlocked before skipping so the temporary folder can still be removed.
    if (!lockFolder(folder)) {
        unlockFolder(folder);
        QSKIP("no folder here can be made unwritable");
    }
    g_connected = 1;
    setSceneName(QStringLiteral("Before"));
    m_files->answer(file);
    if (whole) {
        m_commands->saveDevice(nullptr);
        m_commands->writePendingDeviceFile();
    } else {
        m_commands->saveScene(nullptr);
    }
    // Unlocked before any comparison, because a failing QCOMPARE returns at once and would leave
    // the folder locked.
    unlockFolder(folder);
    QCOMPARE(m_messages->lines(),
             QStringList{message(whole ? "保存整机场景错误！" : "另存为电脑上场景保存错误！", 3)});
    QCOMPARE(fileBytes(file), QByteArray("the old file"));
    // The failed save left no temporary or partial file beside the old one.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
    // The folder was stored when the file was chosen.
    QCOMPARE(SettingsStore::presetPath(), folder);
    QCOMPARE(sceneName(), QStringLiteral("Before"));
    QVERIFY(!g_sendNameRequest);
}

void TestSceneFiles::wholeDeviceSaveInTwoPhases()
{
    // The first saveDevice meets an empty answer, a cancel: no read-back is asked for and the
    // later write finds nothing pending.
    g_connected = 1;
    // Cancelled: nothing is read back, nothing waits.
    m_files->answer(QString());
    m_commands->saveDevice(nullptr);
    QVERIFY(!g_readAllPresetsRequest);
    QVERIFY(m_commands->pendingDevicePath().isEmpty());
    m_commands->writePendingDeviceFile();
    QVERIFY(m_messages->calls().isEmpty());

    const QString first = path("First.ksah");
    const QString second = path("sub/Second.ksah");
    QVERIFY(QDir().mkpath(path("sub")));
    // Two answers are queued, one for each saveDevice call below.
    m_files->answer(first);
    m_files->answer(second);
    m_commands->saveDevice(nullptr);
    QVERIFY(g_readAllPresetsRequest);
    QCOMPARE(SettingsStore::presetPath(), m_dir->path());
    m_commands->saveDevice(nullptr); // a second choice before the read-back replaces the first
    QCOMPARE(SettingsStore::presetPath(), path("sub"));
    QVERIFY(!QFile::exists(first) && !QFile::exists(second));
    QVERIFY(m_messages->calls().isEmpty());

    // Set after both choices and before the write, so the file shows the model as it is when
    // writePendingDeviceFile runs.
    g_presetScenes[5].outputs[7].delay = 77; // what the read-back brought
    m_commands->writePendingDeviceFile();
    QVERIFY(!QFile::exists(first));
    QVERIFY(QFile::exists(second));
    QCOMPARE(m_messages->lines(), QStringList{message("保存整机场景成功！", 2)});
    QCOMPARE(sceneName(), QStringLiteral("Second"));

    // A later read-back (asked for by another command) writes no file again.
    const QByteArray written = fileBytes(second);
    g_presetScenes[5].outputs[7].delay = 78;
    // The pending path was used up by the first write, so a later read-back must not rewrite the
    // file or report again.
    m_commands->writePendingDeviceFile();
    QCOMPARE(fileBytes(second), written);
    QCOMPARE(m_messages->count(), 1);

    initDeviceData();
    SceneFile codec;
    // false loads a whole-device file, matching the save convention used above.
    QVERIFY(codec.load(second, false));
    QCOMPARE(int(g_presetScenes[5].outputs[7].delay), 77);
}

void TestSceneFiles::dialogFolderAndSuffix()
{
    // A stored folder that is gone makes the dialogs start at "/".
    const QString gone = path("gone");
    // The folder is stored and then deleted, so the setting points at a path that no longer
    // exists.
    QVERIFY(QDir().mkpath(gone));
    SettingsStore::setPresetPath(gone);
    QVERIFY(QDir(gone).removeRecursively());
    SceneFileCommands commands;
    // No answers are queued, so each of the four dialogs is recorded and taken as cancelled.
    commands.loadScene(nullptr);
    commands.saveScene(nullptr);
    commands.loadDevice(nullptr);
    commands.saveDevice(nullptr);
    // A reference to the recorder's list, so it also sees the requests made later in this row.
    const auto &r = m_files->requests();
    QCOMPARE(r.size(), 4);
    const struct {
        bool save;
        const char *caption;
        const char *filter;
        const char *suffix;
    } expected[] = {
        {false, "打开电脑上的场景文件", "Config Files (*.kssh)", "kssh"},
        {true, "另存为电脑上的场景文件", "Config Files (*.kssh)", "kssh"},
        {false, "打开电脑上整机场景", "Config Files (*.ksah)", "ksah"},
        {true, "保存整机场景", "Config Files (*.ksah)", "ksah"},
    };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(r[i].save, expected[i].save);
        QCOMPARE(r[i].caption, QString::fromUtf8(expected[i].caption));
        QCOMPARE(r[i].filter, QString::fromUtf8(expected[i].filter));
        QCOMPARE(r[i].defaultSuffix, QString::fromUtf8(expected[i].suffix));
        QCOMPARE(r[i].folder, QStringLiteral("/"));
    }
    // Cancelled saves stored no folder.
    QVERIFY(!SettingsStore::contains(kSettingsGroupPcFile, kSettingsKeyPresetPath)
            || SettingsStore::value(kSettingsGroupPcFile, kSettingsKeyPresetPath).toString() == gone);

    // A save starts the next dialogs in its folder; a load does not move them.
    const QString saved = path("Kept.kssh");
    // The save stores m_dir as the folder; the two loads from "elsewhere" must leave it, and the
    // second load's dialog still opens in m_dir.
    m_files->answer(saved);
    commands.saveScene(nullptr);
    const QString elsewhere = path("elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    SceneFile codec;
    QVERIFY(codec.save(elsewhere + QStringLiteral("/Other.kssh"), true));
    m_files->answer(elsewhere + QStringLiteral("/Other.kssh"));
    commands.loadScene(nullptr);
    commands.loadScene(nullptr);
    QCOMPARE(r.last().folder, m_dir->path());
    QCOMPARE(SettingsStore::presetPath(), m_dir->path());
}

// Loading a scene file while linked sends the sixteen-frame sequence (output
// off, six inputs, eight outputs, output on); the processor then holds the
// file's channels and the name taken from the file name.
void TestSceneFiles::loadedSceneReachesProcessor()
{
    // Each output gets its own delay (10, 11, …) so a channel written to the wrong output shows up
    // as a mismatch.
    editModel();
    for (int o = 0; o < kOutputCount; ++o)
        g_currentScene.outputs[o].delay = int16_t(10 + o);
    const SceneBlock fileScene = g_currentScene;
    const QString file = path("Rock.kssh");
    SceneFile codec;
    QVERIFY(codec.save(file, true));
    // The model is reset before the window links, so only the file can bring those values back.
    initDeviceData();

    startWindow();
    // Leaves only the frames caused by the load in the log.
    m_sim->clearLog();
    m_files->answer(file);
    m_window->optionMenu()->SLOT_ReadPGPC_Clicked();
    TRY_VERIFY_WITH_TIMEOUT(sameChannels(m_sim->scene(), fileScene), kLinkTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(bytesToText(m_sim->scene().system.name, 16), QStringLiteral("Rock"), kLinkTimeoutMs);

    QVector<SimulatedProcessor::Frame> writes;
    for (const SimulatedProcessor::Frame &f : m_sim->log())
        if (f.operation == kOpWrite)
            writes.append(f);
    QVERIFY(writes.size() >= 16);
    // The output switch is a system frame on channel 5 with an 8-byte payload whose byte 6 is the
    // on/off value.
    const auto isOutputOn = [](const SimulatedProcessor::Frame &f, int on) {
        return f.type == kFrameTypeSystem && f.channel == 5 && f.payload.size() == 8 && f.payload.at(6) == on;
    };
    // Positions 1–6 and 7–14 follow from six inputs and eight outputs, so the output-on frame sits
    // at index 15.
    QVERIFY(isOutputOn(writes[0], 0));
    for (int i = 0; i < kInputCount; ++i)
        QVERIFY(writes[1 + i].type == kFrameTypeInput && writes[1 + i].channel == i && writes[1 + i].group == 0);
    for (int o = 0; o < kOutputCount; ++o)
        QVERIFY(writes[7 + o].type == kFrameTypeOutput && writes[7 + o].channel == o && writes[7 + o].group == 0);
    QVERIFY(isOutputOn(writes[15], 1));
    QVERIFY(m_sim->protocolErrors().isEmpty());
    QVERIFY(m_messages->calls().isEmpty());
}

// The whole-device save waits for the read-back of every preset group; the
// file it writes loads back to the processor's bytes.
void TestSceneFiles::wholeDeviceSaveHoldsReadPresets()
{
    // Preset slots are numbered from 1. Each slot gets its own gain on output n-1 and its own EQ
    // band on output 7, so a group read back into the wrong slot or saved in the wrong order does
    // not match.
    m_sim = std::make_unique<SimulatedProcessor>();
    for (int n = 1; n <= kPresetCount; ++n) {
        SceneBlock s = m_sim->slot(n);
        s.outputs[n - 1].gain = int16_t(200 + n);
        s.outputs[7].eq[n].gain = uint16_t(500 + n);
        m_sim->setSlot(n, s);
    }
    setHidAccess(m_sim.get());
    m_window = std::make_unique<Tarvos>();
    m_window->tryConnect(false);
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);

    const QString file = path("Car.ksah");
    m_files->answer(file);
    m_window->optionMenu()->SLOT_SaveAllPGPC_Clicked();
    TRY_COMPARE_WITH_TIMEOUT(m_messages->lines(), QStringList{message("保存整机场景成功！", 2)}, kLinkTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(bytesToText(m_sim->scene().system.name, 16), QStringLiteral("Car"), kLinkTimeoutMs);
    const SceneBlock deviceScene = m_sim->scene();
    SceneBlock stored[kPresetCount];
    for (int n = 1; n <= kPresetCount; ++n)
        stored[n - 1] = m_sim->slot(n);
    // The window is gone before the model is reset and the file is loaded on its own.
    m_window.reset();

    initDeviceData();
    SceneFile codec;
    QVERIFY(codec.load(file, false));
    for (int n = 0; n < kPresetCount; ++n)
        QVERIFY2(sameChannels(g_presetScenes[n], stored[n]), qPrintable(QString::number(n + 1)));
    QVERIFY(sameChannels(g_currentScene, deviceScene));
}

void TestSceneFiles::savedNameShownOnTop_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QByteArray>("entryName");
    QTest::addColumn<QString>("success");
    QTest::newRow("one scene") << false << QByteArray("QBtn_SAVE_PG_PC") << message("保存场景成功！", 2);
    QTest::newRow("whole device") << true << QByteArray("QBtn_SAVE_ALL_PG_PC") << message("保存整机场景成功！", 2);
}

// Saved through the option menu while linked: the scene takes the file's
// name, the processor gets it and the window's top label shows it; the file
// keeps the name it was written with.
void TestSceneFiles::savedNameShownOnTop()
{
    QFETCH(bool, whole);
    QFETCH(QByteArray, entryName);
    QFETCH(QString, success);
    m_sim = std::make_unique<SimulatedProcessor>();
    SceneBlock scene = m_sim->scene();
    // Seven bytes copy the name together with its terminating zero.
    std::memcpy(scene.system.name, "Before\0", 7);
    m_sim->setScene(scene);
    setHidAccess(m_sim.get());
    m_window = std::make_unique<Tarvos>();
    m_window->tryConnect(false);
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
    const auto *label = m_window->findChild<QLabel *>(QStringLiteral("QLabel_CurEffName"));
    QCOMPARE(label->text(), QString::fromUtf8("当前音效：Before"));

    const QString file = path(whole ? "Rock.ksah" : "Rock.kssh");
    m_files->answer(file);
    // The option-menu entry is clicked by its object name, through the same path a user takes.
    QTest::mouseClick(m_window->optionMenu()->findChild<NumLabel *>(QString::fromLatin1(entryName)), Qt::LeftButton);
    TRY_COMPARE_WITH_TIMEOUT(m_messages->lines(), QStringList{success}, kLinkTimeoutMs);
    QCOMPARE(label->text(), QString::fromUtf8("当前音效：Rock"));
    QCOMPARE(sceneName(), QStringLiteral("Rock"));
    TRY_COMPARE_WITH_TIMEOUT(bytesToText(m_sim->scene().system.name, 16), QStringLiteral("Rock"), kLinkTimeoutMs);
    m_window.reset();

    // The file was written before the scene took the file's name, so loading it brings back
    // "Before".
    initDeviceData();
    SceneFile codec;
    QVERIFY(codec.load(file, !whole));
    QCOMPARE(sceneName(), QStringLiteral("Before"));
}

QTEST_MAIN(TestSceneFiles)
#include "tst_scenefiles.moc"
