// The application as it starts: the start-up order with the silent connect
// 700 ms after the window is shown, the language from the settings, and (as a
// separate process, the test program) the clean exit after a close while
// linked and the screenshot of the linked window.

#include "WindowTestKit.h"

#include "AppStartup.h"
#include "Constants.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "Tarvos.h"
#include "Timing.h"
#include "myPushButton.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

using WindowTestKit::child;
using WindowTestKit::linkedAndRead;
using WindowTestKit::modelLabel;

namespace {

constexpr int kLinkTimeoutMs = 10000;
constexpr int kProgramTimeoutMs = 60000;

struct Run {
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
    qint64 ms = 0;
};

Run runProgram(const QStringList &args)
{
    QProcess p;
    // A normal run prints nothing on stderr. The environment must not turn
    // diagnostics on, nor make Qt itself complain about a missing runtime
    // folder (as a login session provides one).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    QTemporaryDir runtime;
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")) && runtime.isValid())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(SONTRIX_SIM_PROGRAM), args);
    Run r;
    r.finished = p.waitForStarted() && p.waitForFinished(kProgramTimeoutMs) && p.exitStatus() == QProcess::NormalExit;
    if (!r.finished)
        p.kill();
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.ms = clock.elapsed();
    return r;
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
    void closeWhileLinkedExitsCleanly_data();
    void closeWhileLinkedExitsCleanly();
    void screenshotOfLinkedWindow();
    void screenshotWithoutProcessor();

private:
    void start();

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

    QTRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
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
    QTRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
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

QTEST_MAIN(TestApp)
#include "tst_app.moc"
