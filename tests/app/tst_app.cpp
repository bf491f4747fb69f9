// The application as it starts: the start-up order with the silent connect
// 700 ms after the window is shown, the language from the settings, and (as a
// separate process, the test program) the clean exit after a close while
// linked, the screenshot of the linked window, and a run driven from outside
// against a processor state taken from a scene file, checked on the wire.

#include "Waits.h"
#include "WindowTestKit.h"

#include "AppStartup.h"
#include "Constants.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "ProcessorState.h"
#include "ProgramTestKit.h"
#include "SceneFile.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "CH_Map_Button.h"
#include "CH_OutRoute.h"
#include "NumLabel.h"
#include "OptionMenuDlg.h"
#include "Tarvos.h"
#include "Timing.h"
#include "UserLanguage.h"
#include "myPushButton.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>

using WindowTestKit::child;
using WindowTestKit::kLinkTimeoutMs;
using WindowTestKit::linkedAndRead;
using WindowTestKit::modelLabel;
using namespace ProgramTestKit;

namespace {

// What a state file holds, as the processor stores it.
struct ProcessorValues {
    SceneBlock scene;
    SceneBlock presets[kPresetCount];
    uint8_t items[kSystemItemCount][kSystemItemSize];
};

bool sameBytes(const void *a, const void *b, size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

void putText(uint8_t *field, size_t size, const char *text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text, std::min(size - 1, std::strlen(text)));
}

// Writes a scene file of non-default values (names, gains, crossovers, the
// source with master volumes, slot names) made with the program's own codec
// for the eight- or six-output model, and puts the program's model back to
// its defaults. `tune` changes the model further before it is saved. Returns
// what the file holds.
ProcessorValues writeStateFile(const QString &path, bool single, bool eightOutputs = true,
                               const std::function<void()> &tune = {})
{
    WindowTestKit::resetState();
    g_modelIsTarvos = eightOutputs ? 1 : 0;
    putText(g_currentScene.system.name, sizeof g_currentScene.system.name, "Road test");
    for (int c = 0; c < kOutputCount; ++c) {
        OutputChannel &o = g_currentScene.outputs[c];
        o.gain = int16_t(120 + 47 * c);
        o.hpFreq = uint16_t(63 + 10 * c);
        o.hpSlope = uint8_t(c % 4);
        o.lpFreq = uint16_t(4000 + 500 * c);
        o.eq[c].gain = uint16_t(480 + c);
        putText(o.name, sizeof o.name, qPrintable(QStringLiteral("Out%1").arg(c + 1)));
    }
    for (int i = 0; i < kInputCount; ++i)
        g_currentScene.inputs[i].level = int16_t(200 + i);
    uint8_t *mains = systemItemBytes(g_systemItems, 2);
    mains[0] = 1; // analogue
    for (int v = 1; v < kSystemItemSize; ++v)
        mains[v] = uint8_t(30 + v);
    systemItemBytes(g_systemItems, 6)[3] = 9;
    for (int n = 0; n < kPresetCount; ++n) {
        // Bytes 16.. of the system record are not in the files.
        std::memcpy(g_presetScenes[n].inputs, g_currentScene.inputs, sizeof g_currentScene.inputs);
        std::memcpy(g_presetScenes[n].outputs, g_currentScene.outputs, sizeof g_currentScene.outputs);
        putText(g_presetScenes[n].system.name, sizeof g_presetScenes[n].system.name,
                qPrintable(QStringLiteral("Slot %1").arg(n + 1)));
        g_presetScenes[n].outputs[0].gain = int16_t(300 + n);
    }
    if (tune)
        tune();
    ProcessorValues v;
    v.scene = g_currentScene;
    std::memcpy(v.presets, g_presetScenes, sizeof v.presets);
    std::memcpy(v.items, g_systemItems, sizeof v.items);
    SceneFile codec;
    if (!codec.save(path, single))
        qWarning("cannot write %s", qPrintable(path));
    WindowTestKit::resetState();
    return v;
}

ProcessorValues valuesOf(const SimulatedProcessor &sim)
{
    ProcessorValues v;
    v.scene = sim.scene();
    for (int n = 1; n <= kPresetCount; ++n)
        v.presets[n - 1] = sim.slot(n);
    for (int i = 0; i < kSystemItemCount; ++i)
        std::memcpy(v.items[i], sim.item(kSystemItemNumbers[i]).constData(), kSystemItemSize);
    return v;
}

// The crossover group of an output record: data id 32, its 8 bytes from the
// high-pass frequency on; the high-pass slope is its fourth byte.
constexpr int kCrossoverDataId = 32;
constexpr int kCrossoverBytes = 8;
constexpr int kHpSlopeInGroup = int(offsetof(OutputChannel, hpSlope) - offsetof(OutputChannel, hpFreq));

QByteArray bytesOf(const void *p, int n)
{
    return QByteArray(static_cast<const char *>(p), n);
}


// A driven run from the default state file (the whole device, eight
// outputs), with its wire log, in a folder of its own.
struct DrivenRun {
    explicit DrivenRun(const QStringList &more = {})
        : state(dir.filePath(QStringLiteral("car.ksah")))
        , wireLog(dir.filePath(QStringLiteral("wire.log")))
    {
        if (!dir.isValid())
            return;
        writeStateFile(state, false);
        program = std::make_unique<DrivenProgram>(state, wireLog, more);
    }
    bool started() { return program && program->started(); }

    QTemporaryDir dir;
    QString state;
    QString wireLog;
    std::unique_ptr<DrivenProgram> program;
};

// The writes of the log to processor records or items of that preset group.
QVector<WireLine> groupWrites(const QVector<WireLine> &log, int group)
{
    QVector<WireLine> writes;
    for (const WireLine &l : log)
        if (l.dir == QLatin1String("in") && l.status == kOpWrite && l.group == group)
            writes.append(l);
    return writes;
}

// Output 1's writes of one group on the wire: the line of each and the value
// at `offset` (two bytes, little-endian, or one).
QList<QPair<int, int>> outputWrites(const QVector<WireLine> &log, int dataId, int offset, int width = 2)
{
    QList<QPair<int, int>> writes;
    for (int i = 0; i < log.size(); ++i) {
        const WireLine &l = log[i];
        if (l.dir != QLatin1String("in") || l.status != kOpWrite || l.type != kFrameTypeOutput || l.channel != 0
            || l.dataId != dataId || l.payload.size() < offset + width)
            continue;
        int value = uint8_t(l.payload[offset]);
        if (width == 2)
            value |= uint8_t(l.payload[offset + 1]) << 8;
        writes << qMakePair(i, value);
    }
    return writes;
}

// The gains of band 1 of output 1 (data id 0, bytes 2 and 3) written so far.
QList<int> bandGainWrites(const QString &logFile)
{
    QString ignored;
    QList<int> gains;
    for (const auto &w : outputWrites(readWireLog(logFile, &ignored), 0, 2))
        gains << w.second;
    return gains;
}

} // namespace

class TestApp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startWithProcessor_data();
    void startWithProcessor();
    void startWithoutProcessor();
    void languageDecision_data();
    void languageDecision();
    void languageFromSettings_data();
    void languageFromSettings();
    void picturedEnglishIsTheUsersEnglish_data();
    void picturedEnglishIsTheUsersEnglish();
    void closeWhileLinkedExitsCleanly_data();
    void closeWhileLinkedExitsCleanly();
    void screenshotOfLinkedWindow();
    void screenshotWithoutProcessor();
    void stateFromSceneFile_data();
    void stateFromSceneFile();
    void rejectedStateFile_data();
    void rejectedStateFile();
    void editThroughWindowReachesWire();
    void presetStoredThroughSlotsDialog();
    void wholeDeviceSavedThroughFileDialog();
    void questionAnsweredByDrive_data();
    void questionAnsweredByDrive();
    void factoryResetThroughOptionMenu_data();
    void factoryResetThroughOptionMenu();
    void factoryResetQuestionByKeys_data();
    void factoryResetQuestionByKeys();
    void pageKeyInBandGainReachesWire_data();
    void pageKeyInBandGainReachesWire();
    void typedValueReachesWireBeforeTheEnd_data();
    void typedValueReachesWireBeforeTheEnd();
    void wheelByDriveReachesWire();

private:
    void start();
    // The type sizes of every role button and its menu, in pixels.
    QVector<int> roleTextSizes() const;

    std::unique_ptr<SimulatedProcessor> m_sim;
    std::unique_ptr<MessageRecorder> m_messages;
    Tarvos *m_window = nullptr;
    QElapsedTimer m_shown;
};

void TestApp::init()
{
    WindowTestKit::resetState();
    // Chinese, whatever the system's language: the texts checked are the source texts.
    SettingsStore::setValue(kSettingsGroupSetting, kSettingsKeyLang, 2);
    m_sim = std::make_unique<SimulatedProcessor>();
    setHidAccess(m_sim.get());
    m_messages = std::make_unique<MessageRecorder>();
}

void TestApp::cleanup()
{
    AppStartup::finish(m_window);
    m_window = nullptr;
    QVERIFY(!usbDevice());
    m_messages.reset();
    setHidAccess(nullptr);
    m_sim.reset();
    SetLanguage::instance()->setLanguage(2);
}

void TestApp::start()
{
    m_window = AppStartup::start();
    m_shown.start();
    QVERIFY(m_window->isVisible());
}

void TestApp::startWithProcessor_data()
{
    QTest::addColumn<QByteArray>("idText");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("sources");
    QTest::newRow("eight outputs") << QByteArray("ZEDE-ZI1.00") << "SolentA" << 3;
    QTest::newRow("six outputs") << QByteArray("ZODO-RI1.00") << "SolentB" << 2;
}

void TestApp::startWithProcessor()
{
    QFETCH(QByteArray, idText);
    QFETCH(QString, model);
    QFETCH(int, sources);
    m_sim->setIdText(idText);
    start();
    QCOMPARE(QTextCodec::codecForLocale()->name(), QByteArray("UTF-8"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Sontrix"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Kel"));

    // The first attempt opens the processor no sooner than 700 ms after the show.
    while (m_sim->openCount() == 0 && m_shown.elapsed() < kLinkTimeoutMs)
        QTest::qWait(5);
    QCOMPARE(m_sim->openCount(), 1);
    QVERIFY2(m_shown.elapsed() >= Timing::kAutoConnectMs, qPrintable(QString::number(m_shown.elapsed())));

    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(modelLabel(*m_window), model);
    QCOMPARE(child<QComboBox>(*m_window, "QCom_InputSource")->count(), sources);
    QVERIFY(child<myPushButton>(*m_window, "QBtn_LinkUSB")->state());

    // Identification first, then the read-back: the five items, the seven
    // names, the six inputs and the eight outputs, all reads.
    const QVector<SimulatedProcessor::Frame> log = m_sim->log();
    QVERIFY(log.size() >= 27);
    QCOMPARE(int(log[0].operation), int(kOpRead));
    QCOMPARE(int(log[0].type), int(kFrameTypeSystem));
    QCOMPARE(int(log[0].channel), kItemIdentify);
    for (int i = 1; i <= 26; ++i)
        QCOMPARE(int(log[i].operation), int(kOpRead));
    QCOMPARE(int(log[1].channel), 2);
    QCOMPARE(int(log[26].type), int(kFrameTypeOutput));
    QCOMPARE(int(log[26].channel), kOutputCount - 1);
}

void TestApp::startWithoutProcessor()
{
    m_sim->unplug();
    start();
    QTest::qWait(Timing::kAutoConnectMs + 500);
    QVERIFY(!g_connected);
    QCOMPARE(m_messages->count(), 0);
    child<myPushButton>(*m_window, "QBtn_LinkUSB")->click();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, QString::fromUtf8("未找到设备！"));
    QCOMPARE(m_messages->last().autoCloseMs, 2000);
    QVERIFY(!child<myPushButton>(*m_window, "QBtn_LinkUSB")->state());

    // Plugged in later: linked without a click.
    m_sim->plug();
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
    QCOMPARE(m_messages->count(), 1);
}

void TestApp::languageDecision_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("language");
    QTest::newRow("follow, English system") << 0 << int(QLocale::English) << 1;
    QTest::newRow("follow, German system") << 0 << int(QLocale::German) << 1;
    QTest::newRow("follow, Chinese system") << 0 << int(QLocale::Chinese) << 2;
    QTest::newRow("English") << 1 << int(QLocale::Chinese) << 1;
    QTest::newRow("Chinese") << 2 << int(QLocale::English) << 2;
    QTest::newRow("beyond") << 5 << int(QLocale::English) << 5;
}

void TestApp::languageDecision()
{
    QFETCH(int, stored);
    QFETCH(int, system);
    QFETCH(int, language);
    QCOMPARE(AppStartup::decideLanguage(stored, QLocale::Language(system)), language);
}

void TestApp::languageFromSettings_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: no record
    QTest::addColumn<bool>("english");
    const bool systemEnglish = AppStartup::decideLanguage(0, QLocale::system().language()) == 1;
    QTest::newRow("missing") << QVariant() << systemEnglish;
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << systemEnglish;
    QTest::newRow("English") << QVariant(1) << true;
    QTest::newRow("Chinese") << QVariant(2) << false;
    QTest::newRow("beyond") << QVariant(7) << false;
}

void TestApp::languageFromSettings()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, english);
    if (stored.isValid())
        SettingsStore::setValue(kSettingsGroupSetting, kSettingsKeyLang, stored);
    else
        SettingsStore::remove(kSettingsGroupSetting, kSettingsKeyLang);
    m_sim->unplug();
    start();
    QCOMPARE(child<QLabel>(*m_window, "Qlabel_Lock_Text")->text(),
             english ? QStringLiteral("Lock") : QString::fromUtf8("锁定"));
    QCOMPARE(child<QComboBox>(*m_window, "QCom_InputSource")->itemText(0),
             english ? QStringLiteral("Analog") : QString::fromUtf8("模拟"));
    // The decision is not written back.
    QCOMPARE(SettingsStore::contains(kSettingsGroupSetting, kSettingsKeyLang), stored.isValid());
    if (stored.isValid())
        QCOMPARE(SettingsStore::value(kSettingsGroupSetting, kSettingsKeyLang).toString(), stored.toString());
}

QVector<int> TestApp::roleTextSizes() const
{
    QVector<int> sizes;
    for (int i = 0; i < kOutputCount; ++i) {
        CH_Map_Button *button = m_window->strip(i)->roleButton();
        sizes << QFontInfo(button->font()).pixelSize() << QFontInfo(button->roleMenu()->font()).pixelSize();
    }
    return sizes;
}

void TestApp::picturedEnglishIsTheUsersEnglish_data()
{
    QTest::addColumn<int>("stored");
    QTest::newRow("Chinese stored") << 2;
    QTest::newRow("a number beyond stored") << 7;
}

// The test program's --english shows the windows as a user who picks English
// in the option menu sees them, the role buttons' smaller type included.
void TestApp::picturedEnglishIsTheUsersEnglish()
{
    QFETCH(int, stored);
    m_sim->unplug();

    // The user: the option button slides the menu in, then a click on its language entry.
    SettingsStore::setValue(kSettingsGroupSetting, kSettingsKeyLang, stored);
    start();
    QTest::mouseClick(child<myPushButton>(*m_window, "QBtn_OptionMenu"), Qt::LeftButton);
    TRY_COMPARE_WITH_TIMEOUT(m_window->optionMenu()->geometry(), m_window->optionMenuRect(), 5000);
    QTest::mouseClick(child<NumLabel>(*m_window->optionMenu(), "QBtn_Language"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(*m_window, "Qlabel_Lock_Text")->text(), QStringLiteral("Lock"));
    const QVector<int> users = roleTextSizes();
    QCOMPARE(users.first(), 9);
    AppStartup::finish(m_window);
    m_window = nullptr;
    SetLanguage::instance()->setLanguage(2);

    // The test program, from the same start.
    SettingsStore::setValue(kSettingsGroupSetting, kSettingsKeyLang, stored);
    start();
    UserLanguage::chooseEnglish(m_window);
    QCOMPARE(child<QLabel>(*m_window, "Qlabel_Lock_Text")->text(), QStringLiteral("Lock"));
    QCOMPARE(roleTextSizes(), users);
}

void TestApp::closeWhileLinkedExitsCleanly_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("eight outputs") << QStringList{};
    QTest::newRow("six outputs, English") << QStringList{QStringLiteral("--six"), QStringLiteral("--english")};
}

void TestApp::closeWhileLinkedExitsCleanly()
{
    QFETCH(QStringList, args);
    const Run r = runProgram(args + QStringList{QStringLiteral("--close-when-linked"), QStringLiteral("--record-messages")});
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.ms < 30000, qPrintable(QString::number(r.ms)));
    // No unlink message on the way out, nor any other.
    QVERIFY2(!r.out.contains("message"), r.out.constData());
    // Nor a diagnostic line (the close of the device said "CloseUSB").
    QVERIFY2(r.err.isEmpty(), r.err.constData());
}

void TestApp::screenshotOfLinkedWindow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("main.png"));
    const Run r = runProgram({QStringLiteral("--screenshot"), file, QStringLiteral("--record-messages")});
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QVERIFY2(!r.out.contains("message"), r.out.constData());
    const QImage shot(file);
    QCOMPARE(shot.size(), QSize(1160, 720));
}

void TestApp::screenshotWithoutProcessor()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("unlinked.png"));
    const Run r = runProgram({QStringLiteral("--no-device"), QStringLiteral("--screenshot"), file,
                              QStringLiteral("--record-messages")});
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    // The silent attempt finds nothing and says nothing.
    QVERIFY2(!r.out.contains("message"), r.out.constData());
    QCOMPARE(QImage(file).size(), QSize(1160, 720));
}

void TestApp::stateFromSceneFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("eight");
    QTest::newRow("whole device") << "car.ksah" << false << true;
    QTest::newRow("whole device, six outputs") << "car.KSAH" << false << false;
    QTest::newRow("single scene") << "car.kssh" << true << true;
}

void TestApp::stateFromSceneFile()
{
    QFETCH(QString, file);
    QFETCH(bool, single);
    QFETCH(bool, eight);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(file);
    const ProcessorValues written = writeStateFile(path, single, eight);
    const SceneBlock modelScene = g_currentScene;
    const SystemArea modelSystem = g_systemArea;

    SimulatedProcessor sim;
    const ProcessorValues before = valuesOf(sim);
    QString error;
    QVERIFY2(ProcessorState::load(sim, path, eight, &error), qPrintable(error));
    const ProcessorValues after = valuesOf(sim);
    QVERIFY(sameBytes(&after.scene, &written.scene, sizeof(SceneBlock)));
    // A single-scene file leaves the slots and items as the processor had them.
    const ProcessorValues &rest = single ? before : written;
    QVERIFY(sameBytes(after.presets, rest.presets, sizeof after.presets));
    QVERIFY(sameBytes(after.items, rest.items, sizeof after.items));
    QVERIFY(!sameBytes(&after.scene, &before.scene, sizeof(SceneBlock)));

    // The program's own model is not the codec's target here.
    QVERIFY(sameBytes(&g_currentScene, &modelScene, sizeof(SceneBlock)));
    QVERIFY(sameBytes(&g_sentScene, &modelScene, sizeof(SceneBlock)));
    QVERIFY(sameBytes(&g_systemArea, &modelSystem, sizeof(SystemArea)));
}

void TestApp::rejectedStateFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind"); // 0 whole device, 1 single scene, 2 six-output whole device, 3 text, 4 none, 5 a folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("six-output file, eight-output processor") << "six.ksah" << 2 << "machine type";
    QTest::newRow("whole-device file named single") << "all.kssh" << 0 << "file type";
    QTest::newRow("single-scene file named whole") << "one.ksah" << 1 << "file type";
    QTest::newRow("not a scene file") << "notes.ksah" << 3 << "not JSON";
    QTest::newRow("missing") << "gone.ksah" << 4 << "does not exist";
    QTest::newRow("a folder") << "folder.ksah" << 5 << "not a regular file";
    QTest::newRow("other extension") << "car.json" << 0 << "not a .ksah or .kssh file";
}

void TestApp::rejectedStateFile()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(file);
    if (kind <= 2) {
        writeStateFile(path, kind == 1, kind != 2);
    } else if (kind == 3) {
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("gain 12 dB on the left door\n");
    } else if (kind == 5) {
        QVERIFY(QDir().mkdir(path));
    }

    SimulatedProcessor sim;
    const ProcessorValues before = valuesOf(sim);
    QString error;
    QVERIFY(!ProcessorState::load(sim, path, true, &error));
    QCOMPARE(error, reason);
    const ProcessorValues after = valuesOf(sim);
    QVERIFY(sameBytes(&after, &before, sizeof after));

    // The program ends before its window, with the reason and a failure code.
    const Run r = runProgram({QStringLiteral("--state"), path, QStringLiteral("--close-when-linked")});
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(reason.toUtf8()), r.err.constData());
    QVERIFY2(r.err.contains(file.toUtf8()), r.err.constData());
}

void TestApp::editThroughWindowReachesWire()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString state = dir.filePath(QStringLiteral("car.ksah"));
    const QString logFile = dir.filePath(QStringLiteral("wire.log"));
    const ProcessorValues file = writeStateFile(state, false);

    // A user picks Bluetooth in the source combo once the window shows the
    // processor, then a 24 dB/Oct high-pass slope for output 1 in the
    // crossover panel, waits for both to take effect and closes the window.
    DrivenProgram p(state, logFile, {QStringLiteral("--record-messages")});
    QVERIFY(p.started());
    const auto writeOnWire = [&](int type, int channel, int dataId) {
        QString ignored;
        for (const WireLine &l : readWireLog(logFile, &ignored))
            if (l.dir == QLatin1String("in") && l.status == kOpWrite && l.type == type && l.channel == channel
                && l.dataId == dataId)
                return true;
        return false;
    };
    QVERIFY2(p.command(QString::fromUtf8("choose QCom_InputSource 蓝牙")), p.out().constData());
    TRY_VERIFY_WITH_TIMEOUT(writeOnWire(kFrameTypeSystem, 2, 0), kProgramTimeoutMs);
    QVERIFY2(p.command(QStringLiteral("choose QComBox_HiOct 24dB/Oct")), p.out().constData());
    TRY_VERIFY_WITH_TIMEOUT(writeOnWire(kFrameTypeOutput, 0, kCrossoverDataId), kProgramTimeoutMs);
    QVERIFY2(p.close(), p.err().constData());
    QVERIFY2(!p.out().contains("message"), p.out().constData());

    QString wrong;
    const QVector<WireLine> log = readWireLog(logFile, &wrong);
    QVERIFY2(!log.isEmpty(), qPrintable(wrong));
    // The close ends the log: nothing follows it.
    QVERIFY(log.last().end);
    for (int i = 0; i + 1 < log.size(); ++i) {
        QVERIFY2(!log[i].end, qPrintable(QString::number(i)));
        QVERIFY(log[i].ms <= log[i + 1].ms);
    }

    // The read-back: the processor answered with the file's values.
    const auto replyIndex = [&](int type, int channel, const QByteArray &payload) {
        for (int i = 0; i < log.size(); ++i)
            if (log[i].dir == QLatin1String("out") && log[i].status == kReplyData && log[i].type == type
                && log[i].channel == channel && log[i].payload.startsWith(payload))
                return i;
        return -1;
    };
    int lastRead = replyIndex(kFrameTypeSystem, 2, bytesOf(file.items[0], kSystemItemSize));
    QVERIFY(lastRead >= 0);
    const int name = replyIndex(kFrameTypeSystem, kItemSceneName, QByteArray("Road test"));
    QVERIFY(name >= 0);
    lastRead = qMax(lastRead, name);
    for (int c = 0; c < kOutputCount; ++c) {
        const int at = replyIndex(kFrameTypeOutput, c, bytesOf(&file.scene.outputs[c], sizeof(OutputChannel)));
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("output %1").arg(c)));
        lastRead = qMax(lastRead, at);
    }
    for (int i = 0; i < kInputCount; ++i) {
        const int at = replyIndex(kFrameTypeInput, i, bytesOf(&file.scene.inputs[i], sizeof(MusicChannel)));
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("input %1").arg(i)));
        lastRead = qMax(lastRead, at);
    }

    // The edits, after the read-back, each answered: item 2 with Bluetooth (2)
    // and the master volumes the window took from the read-back; output 1's
    // crossover group with the file's values but the new slope (index 3). The
    // crossover change renames the scene (system writes); no other channel
    // record is written.
    QByteArray edited = bytesOf(file.items[0], kSystemItemSize);
    edited[0] = 2;
    QByteArray crossover = bytesOf(&file.scene.outputs[0].hpFreq, kCrossoverBytes);
    crossover[kHpSlopeInGroup] = 3;
    int sourceEdit = -1;
    int crossoverEdit = -1;
    for (int i = 0; i < log.size(); ++i) {
        if (log[i].dir != QLatin1String("in") || log[i].status != kOpWrite)
            continue;
        QVERIFY2(i > lastRead, qPrintable(QStringLiteral("a write during the read-back, line %1").arg(i + 1)));
        QVERIFY(i + 1 < log.size());
        QCOMPARE(log[i + 1].dir, QStringLiteral("out"));
        QCOMPARE(log[i + 1].status, int(kReplyAck));
        if (log[i].type == kFrameTypeSystem && log[i].channel == 2) {
            QVERIFY2(sourceEdit < 0, qPrintable(QStringLiteral("a second source write, line %1").arg(i + 1)));
            sourceEdit = i;
            QCOMPARE(log[i].payload, edited);
        } else if (log[i].type == kFrameTypeOutput) {
            QVERIFY2(crossoverEdit < 0, qPrintable(QStringLiteral("a second output write, line %1").arg(i + 1)));
            crossoverEdit = i;
            QCOMPARE(log[i].channel, 0);
            QCOMPARE(log[i].dataId, kCrossoverDataId);
            QCOMPARE(log[i].payload, crossover);
        } else {
            QVERIFY2(log[i].type == kFrameTypeSystem, qPrintable(QStringLiteral("line %1").arg(i + 1)));
        }
    }
    QVERIFY(sourceEdit > lastRead);
    QVERIFY(crossoverEdit > sourceEdit);
}

// A user stores the current state into preset slot 2 under a new name: the
// option menu's "save as machine preset" key opens the slots dialog, a click on
// slot 2 opens the name entry (a modal dialog inside the modal dialog), the
// name is typed and confirmed. The processor's slot 2 gets the name and the
// records the processor was last sent, here those of the state file.
void TestApp::presetStoredThroughSlotsDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString state = dir.filePath(QStringLiteral("car.ksah"));
    const QString logFile = dir.filePath(QStringLiteral("wire.log"));
    const ProcessorValues file = writeStateFile(state, false);
    DrivenProgram p(state, logFile, {QStringLiteral("--record-messages")});
    QVERIFY(p.started());
    for (const char *line : {"click QBtn_OptionMenu", "key Ctrl+I", "click QB_UserID2", "type QEdit_Name Rally 7",
                             "click QB_next", "click QB_CloseDlg"})
        QVERIFY2(p.command(QString::fromUtf8(line)), p.out().constData());
    const auto stored = [&] {
        QString ignored;
        return groupWrites(readWireLog(logFile, &ignored), 2).size() == 1 + kInputCount + kOutputCount;
    };
    TRY_VERIFY_WITH_TIMEOUT(stored(), kProgramTimeoutMs);
    QVERIFY2(p.close(), p.err().constData());
    QVERIFY2(!p.out().contains("message"), p.out().constData());

    QString wrong;
    const QVector<WireLine> log = readWireLog(logFile, &wrong);
    QVERIFY2(!log.isEmpty(), qPrintable(wrong));
    const QVector<WireLine> writes = groupWrites(log, 2);
    QCOMPARE(writes.size(), 1 + kInputCount + kOutputCount);
    QCOMPARE(writes[0].type, int(kFrameTypeSystem));
    QCOMPARE(writes[0].channel, kItemSceneName);
    QByteArray name("Rally 7");
    name.append(QByteArray(16 - name.size(), '\0'));
    QCOMPARE(writes[0].payload, name);
    for (int i = 0; i < kInputCount; ++i) {
        const WireLine &w = writes[1 + i];
        QCOMPARE(w.type, int(kFrameTypeInput));
        QCOMPARE(w.channel, i);
        QCOMPARE(w.payload, bytesOf(&file.scene.inputs[i], sizeof(MusicChannel)));
    }
    for (int c = 0; c < kOutputCount; ++c) {
        const WireLine &w = writes[1 + kInputCount + c];
        QCOMPARE(w.type, int(kFrameTypeOutput));
        QCOMPARE(w.channel, c);
        QCOMPARE(w.payload, bytesOf(&file.scene.outputs[c], sizeof(OutputChannel)));
    }
    // No other slot is written.
    for (int group = 1; group <= kPresetCount; ++group)
        if (group != 2)
            QVERIFY2(groupWrites(log, group).isEmpty(), qPrintable(QString::number(group)));
}

// The option menu's "Save All Presets" driven offscreen through Qt's own file
// dialog writes a whole-device file that gives a processor the same scene and
// slots, and says so; the dialog's raise and keyboard grab, which the offscreen
// platform cannot do, leave stderr empty as every normal run does.
void TestApp::wholeDeviceSavedThroughFileDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString state = dir.filePath(QStringLiteral("car.ksah"));
    const QString saved = dir.filePath(QStringLiteral("saved.ksah"));
    const ProcessorValues file = writeStateFile(state, false);
    DrivenProgram p(state, dir.filePath(QStringLiteral("wire.log")), {});
    QVERIFY(p.started());
    for (const QString &line : {QStringLiteral("click QBtn_OptionMenu"), QStringLiteral("click QBtn_SAVE_ALL_PG_PC"),
                                QStringLiteral("type fileNameEdit ") + saved, QStringLiteral("key Return")})
        QVERIFY2(p.command(line), p.out().constData());
    TRY_VERIFY_WITH_TIMEOUT(QFileInfo(saved).size() > 0, kProgramTimeoutMs);
    // The save's notice, closed as a user closes it rather than waited out.
    QRect notice;
    TRY_VERIFY_WITH_TIMEOUT(p.located(QStringLiteral("QMSG_content"), &notice) != 0, kProgramTimeoutMs);
    QCOMPARE(p.shown(QStringLiteral("QMSG_content")), QString::fromUtf8("保存整机场景成功！"));
    QVERIFY2(p.command(QStringLiteral("click QB_CloseDlg")), p.out().constData());
    QVERIFY2(p.close(), p.err().constData());
    QVERIFY2(p.err().isEmpty(), p.err().constData());

    SimulatedProcessor sim;
    QString error;
    QVERIFY2(ProcessorState::load(sim, saved, true, &error), qPrintable(error));
    const ProcessorValues loaded = valuesOf(sim);
    QVERIFY(sameBytes(loaded.scene.outputs, file.scene.outputs, sizeof file.scene.outputs));
    QVERIFY(sameBytes(loaded.scene.inputs, file.scene.inputs, sizeof file.scene.inputs));
    for (int n = 0; n < kPresetCount; ++n) {
        QVERIFY2(sameBytes(loaded.presets[n].outputs, file.presets[n].outputs, sizeof file.presets[n].outputs),
                 qPrintable(QString::number(n + 1)));
        QVERIFY2(sameBytes(loaded.presets[n].system.name, file.presets[n].system.name,
                           sizeof file.presets[n].system.name),
                 qPrintable(QString::number(n + 1)));
    }
}

void TestApp::questionAnsweredByDrive_data()
{
    QTest::addColumn<bool>("recorded"); // the question printed and answered by 'answer N', else the real box
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("recorded, yes") << true << "answer 1" << true;
    QTest::newRow("recorded, no") << true << "answer 0" << false;
    QTest::newRow("message box, yes") << false << "click QB_next" << true;
    QTest::newRow("message box, no") << false << "click QB_cancel" << false;
}

// The slots dialog's delete asks first; the script answers the question, and
// only a yes sends the emptied name of slot 3.
void TestApp::questionAnsweredByDrive()
{
    QFETCH(bool, recorded);
    QFETCH(QString, answer);
    QFETCH(bool, deleted);
    DrivenRun run(recorded ? QStringList{QStringLiteral("--record-messages")} : QStringList{});
    QVERIFY(run.started());
    DrivenProgram &p = *run.program;
    const QString &logFile = run.wireLog;
    for (const char *line : {"click QBtn_OptionMenu", "key Ctrl+D", "click QB_UserID3"})
        QVERIFY2(p.command(QString::fromUtf8(line)), p.out().constData());
    if (recorded)
        QVERIFY2(p.waitFor(QString::fromUtf8("message kind=1 buttons=1 close=0: 是否删除第3组预置场景？").toUtf8()),
                 p.out().constData());
    QVERIFY2(p.command(answer), p.out().constData());
    const auto nameWrites = [&] {
        QString ignored;
        return groupWrites(readWireLog(logFile, &ignored), 3).size();
    };
    if (deleted)
        TRY_COMPARE_WITH_TIMEOUT(nameWrites(), 1, kProgramTimeoutMs);
    QVERIFY2(p.command(QStringLiteral("click QB_CloseDlg")), p.out().constData());
    QVERIFY2(p.close(), p.err().constData());

    QString wrong;
    const QVector<WireLine> writes = groupWrites(readWireLog(logFile, &wrong), 3);
    QCOMPARE(writes.size(), deleted ? 1 : 0);
    if (deleted) {
        QCOMPARE(writes[0].type, int(kFrameTypeSystem));
        QCOMPARE(writes[0].channel, kItemSceneName);
        QCOMPARE(writes[0].payload, QByteArray(16, '\0'));
    }
}

namespace {

// The widgets the reset test reads (the first of each name, as the driver
// finds it): output 1's band 1 gain box and its high-pass frequency, output
// 1's role and the scene name.
const QStringList kResetShown{QStringLiteral("QSpin_EQDB"), QStringLiteral("QSP_Hi_Freq"),
                              QStringLiteral("QB_CH_TypeName"), QStringLiteral("QLabel_CurEffName")};
// Their texts for the state file the test starts from.
const QStringList kResetTuned{QStringLiteral("-12.0dB"), QStringLiteral("63Hz"), QString::fromUtf8("前左高频"),
                              QString::fromUtf8("当前音效：Road test")};

// A request to, or a data reply from, the current scene (group 0).
bool isRequest(const WireLine &l, int status, int type, int channel)
{
    return l.dir == QLatin1String("in") && l.status == status && l.group == 0 && l.type == type
        && l.channel == channel;
}

bool isDataReply(const WireLine &l, int type, int channel)
{
    return l.dir == QLatin1String("out") && l.status == kReplyData && l.group == 0 && l.type == type
        && l.channel == channel;
}

// The first line from `from` on that matches; -1 when there is none.
int findLine(const QVector<WireLine> &log, int from, const std::function<bool(const WireLine &)> &match)
{
    for (int i = qMax(0, from); i < log.size(); ++i)
        if (match(log[i]))
            return i;
    return -1;
}

} // namespace

void TestApp::factoryResetThroughOptionMenu_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QStringList>("shownAfter"); // the texts of kResetShown once answered
    QTest::newRow("yes") << "answer 1" << true
                         << QStringList{"0.0dB", "20Hz", QString::fromUtf8("前左全频"),
                                        QString::fromUtf8("当前音效：自定义")};
    QTest::newRow("no") << "answer 0" << false << kResetTuned;
}

// A user puts the processor back to its factory values through the option
// menu's entry, which asks first. A yes sends the reset item; once the
// processor took it, it is identified and read back whole before anything is
// written, so the window shows the factory values and a later edit sends that
// one change against them. A no sends nothing and leaves the window as it was.
void TestApp::factoryResetThroughOptionMenu()
{
    QFETCH(QString, answer);
    QFETCH(bool, reset);
    QFETCH(QStringList, shownAfter);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString state = dir.filePath(QStringLiteral("car.ksah"));
    const QString logFile = dir.filePath(QStringLiteral("wire.log"));
    // Output 1 as a front left tweeter, besides the file's band gains,
    // high-passes and scene name.
    const ProcessorValues file = writeStateFile(state, false, true, [] { g_channelRoles[0] = 1; });
    // The processor's factory values are the model's start-up values.
    const SceneBlock factory = g_currentScene;
    const QByteArray factoryRoles = bytesOf(g_channelRoles, kSystemItemSize);
    QVERIFY(!sameBytes(&file.scene.outputs[0], &factory.outputs[0], sizeof(OutputChannel)));

    DrivenProgram p(state, logFile, {QStringLiteral("--record-messages")});
    QVERIFY(p.started());
    const auto shownNow = [&p] {
        QStringList texts;
        for (const QString &name : kResetShown)
            texts << p.shown(name);
        return texts;
    };
    QCOMPARE(shownNow(), kResetTuned);

    for (const char *line : {"click QBtn_OptionMenu", "click QBtn_ResetFactory"})
        QVERIFY2(p.command(QString::fromUtf8(line)), p.out().constData());
    const QByteArray question = QString::fromUtf8("message kind=1 buttons=4 close=0: 是否恢复出厂设置？").toUtf8();
    QVERIFY2(p.waitFor(question), p.out().constData());
    QVERIFY2(p.command(answer), p.out().constData());
    TRY_COMPARE_WITH_TIMEOUT(shownNow(), shownAfter, kProgramTimeoutMs);

    // Then a 24 dB/Oct high-pass slope for output 1.
    QVERIFY2(p.command(QStringLiteral("choose QComBox_HiOct 24dB/Oct")), p.out().constData());
    const auto isCrossoverWrite = [](const WireLine &l) {
        return isRequest(l, kOpWrite, kFrameTypeOutput, 0) && l.dataId == kCrossoverDataId;
    };
    const auto crossoverWritten = [&] {
        QString ignored;
        return findLine(readWireLog(logFile, &ignored), 0, isCrossoverWrite) >= 0;
    };
    TRY_VERIFY_WITH_TIMEOUT(crossoverWritten(), kProgramTimeoutMs);
    QVERIFY2(p.close(), p.err().constData());
    // The question was the only message.
    QList<QByteArray> messages;
    for (const QByteArray &line : p.out().split('\n'))
        if (line.startsWith("message"))
            messages << line;
    QCOMPARE(messages, QList<QByteArray>{question});

    QString wrong;
    const QVector<WireLine> log = readWireLog(logFile, &wrong);
    QVERIFY2(!log.isEmpty(), qPrintable(wrong));
    const auto isIdentify = [](const WireLine &l) { return isRequest(l, kOpRead, kFrameTypeSystem, kItemIdentify); };
    const auto isResetWrite = [](const WireLine &l) {
        return isRequest(l, kOpWrite, kFrameTypeSystem, kItemFactoryReset);
    };
    const auto lastOutputReply = [](const WireLine &l) { return isDataReply(l, kFrameTypeOutput, kOutputCount - 1); };
    const int linkRead = findLine(log, findLine(log, 0, isIdentify), lastOutputReply);
    QVERIFY(linkRead > 0);
    const int resetWrite = findLine(log, 0, isResetWrite);
    // Where the read-back after the reset ends, or the link's without one.
    int readBack = linkRead;
    if (!reset) {
        QCOMPARE(resetWrite, -1);
        QCOMPARE(findLine(log, linkRead, isIdentify), -1);
    } else {
        QVERIFY(resetWrite > linkRead);
        QVERIFY(resetWrite + 1 < log.size());
        QCOMPARE(log[resetWrite + 1].dir, QStringLiteral("out"));
        QCOMPARE(log[resetWrite + 1].status, int(kReplyAck));
        QCOMPARE(log[resetWrite + 1].channel, kItemFactoryReset);
        // The identification first (status polls aside), then every record,
        // as the reset processor holds them; nothing written in between.
        const int identify = findLine(log, resetWrite + 2, [](const WireLine &l) {
            return l.dir == QLatin1String("in") && !isRequest(l, kOpRead, kFrameTypeSystem, kItemStatus);
        });
        QVERIFY(identify > 0);
        QVERIFY(isIdentify(log[identify]));
        const auto replyWith = [&](int type, int channel, const QByteArray &payload) {
            const int at = findLine(log, identify, [&](const WireLine &l) { return isDataReply(l, type, channel); });
            if (at < 0 || log[at].payload != payload)
                return -1;
            readBack = qMax(readBack, at);
            return at;
        };
        QVERIFY(replyWith(kFrameTypeSystem, kItemSceneName, bytesOf(factory.system.name, 16)) > 0);
        QVERIFY(replyWith(kFrameTypeSystem, 6, factoryRoles) > 0);
        for (int i = 0; i < kInputCount; ++i)
            QVERIFY2(replyWith(kFrameTypeInput, i, bytesOf(&factory.inputs[i], sizeof(MusicChannel))) > 0,
                     qPrintable(QStringLiteral("input %1").arg(i)));
        for (int c = 0; c < kOutputCount; ++c)
            QVERIFY2(replyWith(kFrameTypeOutput, c, bytesOf(&factory.outputs[c], sizeof(OutputChannel))) > 0,
                     qPrintable(QStringLiteral("output %1").arg(c)));
        const int written = findLine(log, resetWrite + 1,
                                     [](const WireLine &l) { return l.dir == QLatin1String("in") && l.status == kOpWrite; });
        QVERIFY2(written > readBack, qPrintable(QStringLiteral("a write during the read-back, line %1").arg(written + 1)));
    }

    // After the link's read-back: the reset item (on a yes), then output 1's
    // crossover group as the window shows it with the new slope (index 3),
    // and the scene's name, which that edit makes custom; nothing else.
    QByteArray crossover = bytesOf(&(reset ? factory : file.scene).outputs[0].hpFreq, kCrossoverBytes);
    crossover[kHpSlopeInGroup] = 3;
    int crossoverEdit = -1;
    for (int i = linkRead; i < log.size(); ++i) {
        if (log[i].dir != QLatin1String("in") || log[i].status != kOpWrite || i == resetWrite)
            continue;
        QVERIFY(i + 1 < log.size());
        QCOMPARE(log[i + 1].status, int(kReplyAck));
        if (isCrossoverWrite(log[i])) {
            QVERIFY2(crossoverEdit < 0, qPrintable(QStringLiteral("a second crossover write, line %1").arg(i + 1)));
            crossoverEdit = i;
            QCOMPARE(log[i].payload, crossover);
        } else {
            QVERIFY2(isRequest(log[i], kOpWrite, kFrameTypeSystem, kItemSceneName),
                     qPrintable(QStringLiteral("line %1").arg(i + 1)));
        }
    }
    QVERIFY(crossoverEdit > readBack);
}

void TestApp::factoryResetQuestionByKeys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("reset");
    // The question opens on "否"; Tab moves between "否" and "是", the focus shown.
    QTest::newRow("Tab, Tab, Space") << QStringList{"Tab", "Tab", "Space"} << false;
    QTest::newRow("Space") << QStringList{"Space"} << false;
    QTest::newRow("Return") << QStringList{"Return"} << false;
    QTest::newRow("Enter") << QStringList{"Enter"} << false;
    QTest::newRow("Tab, Space") << QStringList{"Tab", "Space"} << true;
    QTest::newRow("Tab, Return") << QStringList{"Tab", "Return"} << true;
}

// The factory-reset question of the option menu answered from the keyboard,
// on the real box: only a key on "是", which then shows the focus, puts the
// processor back to its factory values (system item 0x60 written).
void TestApp::factoryResetQuestionByKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, reset);
    DrivenRun run;
    QVERIFY(run.started());
    DrivenProgram &p = *run.program;
    for (const char *line : {"click QBtn_OptionMenu", "click QBtn_ResetFactory"})
        QVERIFY2(p.command(QString::fromUtf8(line)), p.out().constData());
    for (const QString &k : qAsConst(keys))
        QVERIFY2(p.command(QStringLiteral("key ") + k), p.out().constData());
    const auto resetWrites = [&] {
        QString ignored;
        int n = 0;
        for (const WireLine &l : readWireLog(run.wireLog, &ignored))
            n += isRequest(l, kOpWrite, kFrameTypeSystem, kItemFactoryReset);
        return n;
    };
    if (reset)
        TRY_COMPARE_WITH_TIMEOUT(resetWrites(), 1, kProgramTimeoutMs);
    // The close button is clicked only once no modal box is left in front.
    QVERIFY2(p.close(), p.err().constData());
    QCOMPARE(resetWrites(), reset ? 1 : 0);
}

void TestApp::pageKeyInBandGainReachesWire_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("raw");
    QTest::newRow("Page Up") << "PgUp" << "-2.5dB" << 575;
    QTest::newRow("Page Down") << "PgDown" << "-4.5dB" << 555;
}

// The program against the simulated processor: -3.5 typed into band 1's
// gain box of output 1, then Page Up or Page Down. The box moves by 1.0 dB
// from what was typed, and the processor gets the gain the box shows, once.
void TestApp::pageKeyInBandGainReachesWire()
{
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(int, raw);
    DrivenRun run;
    QVERIFY(run.started());
    DrivenProgram &p = *run.program;
    const QString &logFile = run.wireLog;
    QVERIFY2(p.command(QStringLiteral("type QSpin_EQDB -3.5")), p.out().constData());
    QVERIFY2(p.command(QStringLiteral("key ") + key), p.out().constData());
    const QString after = p.shown(QStringLiteral("QSpin_EQDB"));
    QCOMPARE(after, shown);

    const auto bandWrites = [&] { return bandGainWrites(logFile); };
    TRY_VERIFY_WITH_TIMEOUT(!bandWrites().isEmpty(), kProgramTimeoutMs);
    QCOMPARE(bandWrites(), QList<int>{raw});
    // Leaving the box sends nothing more, and the box still shows it.
    QVERIFY2(p.command(QStringLiteral("click QSpin_EQBW")), p.out().constData());
    QCOMPARE(p.shown(QStringLiteral("QSpin_EQDB")), after);
    QVERIFY2(p.close(), p.err().constData());
    QCOMPARE(bandWrites(), QList<int>{raw});
}

void TestApp::typedValueReachesWireBeforeTheEnd_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("terminated"); // SIGTERM, else the close button
    QTest::addColumn<int>("dataId");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("sent");
    QTest::newRow("band gain, the close button") << "QSpin_EQDB" << "-6" << false << 0 << 2 << 540;
    QTest::newRow("band gain, SIGTERM") << "QSpin_EQDB" << "-6" << true << 0 << 2 << 540;
    QTest::newRow("delay, SIGTERM") << "QSP_Delay" << "3" << true << 31 << 4 << 144;
}

// The program against the simulated processor: a value typed into a box with
// no Return, then the window closed (its button; or SIGTERM, as the session's
// end sends it). The processor takes the typed value once, before the link's
// end, and the program ends with 0.
void TestApp::typedValueReachesWireBeforeTheEnd()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, terminated);
    QFETCH(int, dataId);
    QFETCH(int, offset);
    QFETCH(int, sent);
    DrivenRun run;
    QVERIFY(run.started());
    DrivenProgram &p = *run.program;
    const QString &logFile = run.wireLog;
    QVERIFY2(p.command(QStringLiteral("type %1 %2").arg(box, typed)), p.out().constData());
    if (terminated)
        QVERIFY2(p.terminate(), p.err().constData());
    else
        QVERIFY2(p.close(), p.err().constData());
    QString wrong;
    const QVector<WireLine> log = readWireLog(logFile, &wrong);
    QVERIFY2(!log.isEmpty(), qPrintable(wrong));
    QVERIFY(log.last().end);
    const auto writes = outputWrites(log, dataId, offset);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().second, sent);
    // Answered before the end.
    QVERIFY(writes.first().first + 1 < log.size() - 1);
    QCOMPARE(log[writes.first().first + 1].status, int(kReplyAck));
}

// The wheel through --drive, as the window system delivers it: eight events
// of 15 over band 1's focused gain box make one step (0.1 dB), a sideways
// swipe none; the processor gets that one step, once.
void TestApp::wheelByDriveReachesWire()
{
    DrivenRun run;
    QVERIFY(run.started());
    DrivenProgram &p = *run.program;
    const QString &logFile = run.wireLog;
    QVERIFY2(p.command(QStringLiteral("click QSpin_EQDB")), p.out().constData());
    const QString before = p.shown(QStringLiteral("QSpin_EQDB"));
    QCOMPARE(before, QStringLiteral("-12.0dB"));
    for (int n = 0; n < 7; ++n)
        QVERIFY2(p.command(QStringLiteral("wheel QSpin_EQDB 15")), p.out().constData());
    QCOMPARE(p.shown(QStringLiteral("QSpin_EQDB")), before);
    QVERIFY2(p.command(QStringLiteral("wheel QSpin_EQDB 15")), p.out().constData());
    QCOMPARE(p.shown(QStringLiteral("QSpin_EQDB")), QStringLiteral("-11.9dB"));
    QVERIFY2(p.command(QStringLiteral("wheel QSpin_EQDB 0 -120")), p.out().constData());
    QVERIFY2(p.command(QStringLiteral("wheel QSpin_EQDB 0 120")), p.out().constData());
    QCOMPARE(p.shown(QStringLiteral("QSpin_EQDB")), QStringLiteral("-11.9dB"));
    const auto gains = [&] { return bandGainWrites(logFile); };
    TRY_VERIFY_WITH_TIMEOUT(!gains().isEmpty(), kProgramTimeoutMs);
    QVERIFY2(p.close(), p.err().constData());
    QCOMPARE(gains(), QList<int>{481});
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
