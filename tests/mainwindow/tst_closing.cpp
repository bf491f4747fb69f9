// A close of the main window right after typing into a number box, with no
// Return: by its close button, by the window manager's close (what Alt+F4
// sends), by SIGTERM, and a second close during the fade. The typed value is
// committed and reaches the simulated processor before the link ends; text
// the box refuses sends nothing; a processor that answers only after the fade
// still gets it; a processor that stops answering does not keep the program
// from ending with 0.

#include "Waits.h"
#include "WindowTestKit.h"

#include "AppStartup.h"
#include "FrameFields.h"
#include "MixInputDlg.h"
#include "NumSpin.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "WindowSystemInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

using WindowTestKit::child;
using WindowTestKit::kLinkTimeoutMs;

namespace {

// A processor slow enough that the exchange under way at the close is
// answered only well after the fade: the typed value goes out after it.
constexpr int kAfterTheFadeMs = 2 * Timing::kCloseFadeMs;

// The field of output 1 a box writes, as the wire carries it: the data id of
// its group and where the value lies in the 8 payload bytes.
struct Field {
    int dataId;
    int offset;
    int width; // 1 or 2 bytes, little-endian
};

Field fieldOf(const QString &box)
{
    if (box == QLatin1String("band gain"))
        return {0, 2, 2}; // band 1: frequency, gain, bandwidth
    if (box == QLatin1String("crossover frequency"))
        return {32, 0, 2}; // the high-pass frequency first
    if (box == QLatin1String("delay"))
        return {31, 4, 2}; // after output on, phase and gain
    return {33, 0, 1};     // mixer byte 0: analogue input 1
}

// The box's writes on the wire, in order, with their positions in the log.
QList<QPair<int, int>> writesOf(const QVector<SimulatedProcessor::Frame> &log, const Field &field)
{
    QList<QPair<int, int>> writes;
    for (int i = 0; i < log.size(); ++i) {
        const SimulatedProcessor::Frame &f = log[i];
        if (f.operation != kOpWrite || f.type != kFrameTypeOutput || f.channel != 0 || f.dataId != field.dataId)
            continue;
        int value = uint8_t(f.payload.at(field.offset));
        if (field.width == 2)
            value |= uint8_t(f.payload.at(field.offset + 1)) << 8;
        writes << qMakePair(i, value);
    }
    return writes;
}

const char *boxName(const QString &box)
{
    if (box == QLatin1String("band gain"))
        return "QSpin_EQDB";
    if (box == QLatin1String("crossover frequency"))
        return "QSP_Hi_Freq";
    if (box == QLatin1String("delay"))
        return "QSP_Delay";
    return "QSP_MixEdit";
}

// Types as a user does into the box: a click into it, select all, the keys;
// no Return.
void typeInto(NumSpin *box, const QString &text)
{
    WindowTestKit::click(box);
    QTest::keySequence(box->window()->windowHandle(), QKeySequence::SelectAll);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Runs the event loop, `first` once it runs, until the window ends it; the
// loop's exit code (7: nothing ended it within the time a loaded machine needs).
int runUntilClosed(const std::function<void()> &first = {})
{
    if (first)
        QTimer::singleShot(0, first);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(30000);
    return QCoreApplication::exec();
}

} // namespace

class TestClosing : public QObject, WindowTestKit::SimulatedWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typedValueReachesTheProcessorBeforeTheEnd_data();
    void typedValueReachesTheProcessorBeforeTheEnd();
    void secondCloseDuringTheFade();
    void mixerOpenAtAClose();
    void silentProcessorStillEnds();

private:
    // Linked, shown, active and filtering the application's events, as at start-up.
    void showLinked();
    // The close the row names, as the user or the system gives it.
    void close(const QString &how);
};

void TestClosing::initTestCase()
{
    loadSkin(g_skinIndex);
    // As the program: SIGTERM closes the window.
    AppStartup::closeOnTerminate();
}

void TestClosing::init()
{
    startSimulation();
}

void TestClosing::cleanup()
{
    if (m_window)
        qApp->removeEventFilter(m_window.get());
    stopSimulation();
    Timing::setScale(1.0);
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

void TestClosing::showLinked()
{
    linkWindow();
    Tarvos &w = window();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    qApp->installEventFilter(&w);
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::settled(m_sim->log()), kLinkTimeoutMs);
}

void TestClosing::close(const QString &how)
{
    if (how == QLatin1String("its button"))
        WindowTestKit::click(child<QPushButton>(window(), "btnMenu_Close"));
    else if (how == QLatin1String("the window manager's close"))
        WindowSystemInput::closeWindow(&window());
    else
        ::raise(SIGTERM);
}

void TestClosing::typedValueReachesTheProcessorBeforeTheEnd_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("sent"); // the raw value on the wire; -1 nothing
    QTest::addColumn<int>("replyMs"); // from the close on, each reply comes this late
    for (const char *how : {"its button", "the window manager's close", "SIGTERM"}) {
        auto row = [how](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(what), QLatin1String(how))));
        };
        row("band gain -6") << "band gain" << "-6" << how << 540 << 0;
        row("crossover frequency 150 Hz") << "crossover frequency" << "150" << how << 150 << 0;
        row("delay 3 ms") << "delay" << "3" << how << 144 << 0;
        row("a lone minus in the gain box: nothing") << "band gain" << "-" << how << -1 << 0;
        row("letters in the gain box, refused as typed: nothing") << "band gain" << "abc" << how << -1 << 0;
        row("delay 3 ms, the processor answering after the fade") << "delay" << "3" << how << 144 << kAfterTheFadeMs;
    }
}

// Typed, no Return, then the close: the program ends with 0, and the
// processor took the typed value before the link ended (after it nothing
// more can reach the wire), once; refused text sends nothing at all.
void TestClosing::typedValueReachesTheProcessorBeforeTheEnd()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(int, sent);
    QFETCH(int, replyMs);
    showLinked();
    Tarvos &w = window();
    const Field field = fieldOf(box);
    NumSpin *target = child<NumSpin>(w, boxName(box));
    const SceneBlock before = g_currentScene;
    m_sim->clearLog();
    typeInto(target, typed);
    QVERIFY(target->hasFocus());
    // Typed, not taken: nothing changed yet.
    QVERIFY(std::memcmp(&g_currentScene, &before, sizeof before) == 0);
    if (replyMs > 0) {
        // The close comes just as the processor has taken a frame (an idle
        // status poll) that it answers only after the fade.
        m_sim->setReplyDelay(replyMs);
        const int taken = m_sim->frameCount();
        TRY_VERIFY_WITH_TIMEOUT(m_sim->frameCount() > taken, kLinkTimeoutMs);
    }

    // While the program runs, as a user closes it.
    const int code = runUntilClosed([&] { close(how); });
    // The loop has ended: what was to go out before the link ends is on the wire.
    const QVector<SimulatedProcessor::Frame> atEnd = m_sim->log();
    const bool hidden = !w.isVisible();
    m_window.reset(); // the link ends
    QVERIFY(!m_sim->isHeld());
    QCOMPARE(writesOf(m_sim->log(), field), writesOf(atEnd, field));
    const QList<QPair<int, int>> writes = writesOf(atEnd, field);
    if (sent < 0) {
        for (const SimulatedProcessor::Frame &f : atEnd)
            QVERIFY2(!WindowTestKit::isWrite(f), qPrintable(QStringLiteral("a write of type %1").arg(f.type)));
        QVERIFY(std::memcmp(&g_currentScene, &before, sizeof before) == 0);
    } else {
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().second, sent);
        // Answered: the processor holds it.
        const OutputChannel &held = m_sim->scene().outputs[0];
        const QByteArray group(reinterpret_cast<const char *>(&held) + 8 * field.dataId, 8);
        int value = uint8_t(group.at(field.offset));
        if (field.width == 2)
            value |= uint8_t(group.at(field.offset + 1)) << 8;
        QCOMPARE(value, sent);
    }
    QCOMPARE(code, 0);
    QVERIFY(hidden);
    QVERIFY(m_sim->protocolErrors().isEmpty());
    QVERIFY(m_messages->calls().isEmpty());
}

// A close during the fade of the first takes what was typed since and
// starts nothing twice: one fade, each typed value sent once, the end with 0.
void TestClosing::secondCloseDuringTheFade()
{
    showLinked();
    Tarvos &w = window();
    m_sim->clearLog();
    typeInto(child<NumSpin>(w, "QSpin_EQDB"), QStringLiteral("-6"));
    QVector<double> opacities;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&] { opacities.append(w.windowOpacity()); });
    sampler.start(5);
    bool typedDuringFade = false;
    QTimer::singleShot(0, &w, [this] { close(QStringLiteral("its button")); });
    QTimer::singleShot(100, &w, [&] {
        auto *fade = w.findChild<QPropertyAnimation *>();
        typedDuringFade = fade && fade->state() == QAbstractAnimation::Running;
        typeInto(child<NumSpin>(w, "QSP_Delay"), QStringLiteral("3"));
        close(QStringLiteral("the window manager's close"));
        close(QStringLiteral("its button"));
        close(QStringLiteral("SIGTERM"));
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runUntilClosed(), 0);
    sampler.stop();
    QVERIFY(typedDuringFade);
    QVERIFY(clock.elapsed() >= Timing::kCloseFadeMs - 50);
    // One fade: down from opaque and never up again.
    QVERIFY(std::is_sorted(opacities.rbegin(), opacities.rend()));
    const QVector<SimulatedProcessor::Frame> atEnd = m_sim->log();
    m_window.reset();
    const auto gains = writesOf(atEnd, fieldOf(QStringLiteral("band gain")));
    const auto delays = writesOf(atEnd, fieldOf(QStringLiteral("delay")));
    QCOMPARE(gains.size(), 1);
    QCOMPARE(gains.first().second, 540);
    QCOMPARE(delays.size(), 1);
    QCOMPARE(delays.first().second, 144);
    QCOMPARE(int(m_sim->scene().outputs[0].eq[0].gain), 540);
    QCOMPARE(int(m_sim->scene().outputs[0].delay), 144);
    QVERIFY(m_messages->calls().isEmpty());
}

// While the mixer runs modally the main window takes no close: its button
// is behind the modal window and Qt gives the window manager's close to no
// window a modal one blocks. SIGTERM still closes it: the level typed into
// the mixer reaches the processor first, the mixer's loop ends too.
void TestClosing::mixerOpenAtAClose()
{
    showLinked();
    Tarvos &w = window();
    g_inputSource = 1;
    m_sim->clearLog();
    bool refused = false;
    bool typed = false;
    int code = -1;
    QTimer::singleShot(0, &w, [&] {
        WindowTestKit::inMixer(w, [&](MixInputDlg *mixer) {
            NumSpin *level = mixer->spinOrder().first();
            typeInto(level, QStringLiteral("37"));
            typed = level->hasFocus() && level->text() == QLatin1String("37");
            close(QStringLiteral("the window manager's close"));
            close(QStringLiteral("its button"));
            QCoreApplication::processEvents();
            refused = w.isVisible() && mixer->isVisible() && level->text() == QLatin1String("37")
                && g_currentScene.outputs[0].mix[0] != 37;
            close(QStringLiteral("SIGTERM"));
        });
    });
    code = runUntilClosed();
    QCOMPARE(code, 0);
    QVERIFY(typed);
    QVERIFY(refused);
    QVERIFY(!w.mixInputDlg());
    const QVector<SimulatedProcessor::Frame> atEnd = m_sim->log();
    m_window.reset();
    const auto levels = writesOf(atEnd, fieldOf(QStringLiteral("mixer level")));
    QCOMPARE(levels.size(), 1);
    QCOMPARE(levels.first().second, 37);
    QCOMPARE(int(m_sim->scene().outputs[0].mix[0]), 37);
    QVERIFY(m_messages->calls().isEmpty());
}

// The processor stops answering as the window closes: the program still
// ends with 0, within its bounds, without a word.
void TestClosing::silentProcessorStillEnds()
{
    showLinked();
    Tarvos &w = window();
    typeInto(child<NumSpin>(w, "QSpin_EQDB"), QStringLiteral("-6"));
    // Shrunk as far as they may be: a read limit and close bound of 1.25 s.
    Timing::setScale(Timing::kLeastScale);
    m_sim->injectFault(SimulatedProcessor::Fault::NoReply, -1);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runUntilClosed([this] { close(QStringLiteral("its button")); }), 0);
    QVERIFY(clock.elapsed() >= Timing::kCloseFadeMs - 50);
    QVERIFY(!w.isVisible());
    QVERIFY(m_messages->calls().isEmpty());
    m_window.reset();
    QVERIFY(!m_sim->isHeld());
}

QTEST_MAIN(TestClosing)
#include "tst_closing.moc"
