// The strips and band editors in the main window, linked to the simulated
// processor: what one edit puts on the wire, and what a read-back shows.

#include "Waits.h"
#include "WindowTestKit.h"

#include "CH_Map_Button.h"
#include "CH_OutRoute.h"
#include "Conversions.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "NumSpin.h"
#include "OutEQControls.h"
#include "PixmapSlider.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "myPushButton.h"

#include <QAction>
#include <QLabel>
#include <QPair>
#include <QSet>
#include <QtTest>

#include <cstring>
#include <memory>

using WindowTestKit::child;
using WindowTestKit::isWrite;
using WindowTestKit::kWireTimeoutMs;
using WindowTestKit::linkedAndRead;
using WindowTestKit::sceneName;
using WindowTestKit::settled;
using WindowTestKit::writesOfType;

namespace {

using Target = QPair<int, int>; // (channel or item, data id)

} // namespace

// The simulation helpers come from SimulatedWindow: window(), m_sim, m_messages, and the linking
// and start and stop calls.
class TestStripsWindow : public QObject, private WindowTestKit::SimulatedWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void placedPerModel_data();
    void placedPerModel();
    void bandGainEditOnTheWire();
    void roleChangeOnTheWire();
    void readBackShownEverywhere();

private:

};

void TestStripsWindow::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestStripsWindow::init()
{
    // Each row starts with a fresh simulated processor, and cleanup stops it.
    startSimulation();
    // The link's pacing is not what these rows look at: the least scale
    // shortens its sleeps (window timers are never scaled).
    Timing::setScale(Timing::kLeastScale);
}

void TestStripsWindow::cleanup()
{
    stopSimulation();
}

void TestStripsWindow::placedPerModel_data()
{
    // modelRows supplies the six column: one row for each model.
    WindowTestKit::modelRows();
}

void TestStripsWindow::placedPerModel()
{
    QFETCH(bool, six);
    linkModel(six);
    for (int i = 0; i < kOutputCount; ++i) {
        CH_OutRoute *s = window().strip(i);
        QCOMPARE(s->parentWidget(), &window());
        QCOMPARE(s->channel(), i);
        QCOMPARE(s->geometry(), Tarvos::stripPlace(i, outputCountOf(!six)));
        // On the six-output model, outputs 6 and 7 are hidden.
        QCOMPARE(s->isVisible(), !six || i < 6);
    }
    auto *contents = child<QWidget>(window(), "scrollEQAreaWidgetContents");
    for (int b = 0; b < kOutputBands; ++b) {
        OutEQControls *e = window().bandEditor(b);
        QCOMPARE(e->parentWidget(), contents);
        // Editors sit at a 120-pixel pitch, each 115 wide; band 3, for example, spans x 360 to
        // 474.
        QCOMPARE(e->geometry(), QRect(120 * b, 0, 115, 98));
        QCOMPARE(e->band(), b);
        QVERIFY(e->isVisible());
    }
    // Linking and laying out raise no message box.
    QCOMPARE(m_messages->count(), 0);
}

void TestStripsWindow::bandGainEditOnTheWire()
{
    // The processor holds a scene named Night before the link, so the label shows that name after
    // the read.
    SceneBlock stored = m_sim->scene();
    writeTextField(stored.system.name, 16, QStringLiteral("Night"));
    m_sim->setScene(stored);
    linkWindow();
    auto *label = child<QLabel>(window(), "QLabel_CurEffName");
    QCOMPARE(label->text(), QString::fromUtf8("当前音效：Night"));

    // The log is emptied, so only the frames caused by the edit remain.
    m_sim->clearLog();
    OutEQControls *editor = window().bandEditor(3);
    child<PixmapSlider>(*editor, "QSlider_DB")->setValue(650, true);
    // The edit reaches the model at once, on output 0, which is current after linking.
    QCOMPARE(int(g_currentScene.outputs[0].eq[3].gain), 650);

    // The processor's copy, the renamed scene and a quiet log are each awaited, because the wire
    // is asynchronous.
    TRY_VERIFY_WITH_TIMEOUT(m_sim->scene().outputs[0].eq[3].gain == 650, kWireTimeoutMs);
    TRY_COMPARE_WITH_TIMEOUT(sceneName(m_sim->scene()), QStringLiteral("Custom"), kWireTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(settled(m_sim->log()), kWireTimeoutMs);

    const auto log = m_sim->log();
    const auto outputWrites = writesOfType(log, kFrameTypeOutput);
    // Exactly one output frame goes out: channel 0, data id 3 for the band, 24 bytes in all, with
    // the band's 8 model bytes as payload.
    QCOMPARE(outputWrites.size(), 1);
    const auto &band = outputWrites.first();
    QCOMPARE(int(band.channel), 0);
    QCOMPARE(int(band.dataId), 3);
    QCOMPARE(band.bytes.size(), 24);
    QCOMPARE(band.payload, QByteArray(reinterpret_cast<const char *>(&g_currentScene.outputs[0].eq[3]), 8));
    QVERIFY(writesOfType(log, kFrameTypeInput).isEmpty());
    // Any system frame may only carry the scene name item.
    for (const auto &f : writesOfType(log, kFrameTypeSystem))
        QCOMPARE(int(f.channel), kItemSceneName);
    QCOMPARE(label->text(), QString::fromUtf8("当前音效：自定义"));
    QVERIFY(m_sim->protocolErrors().isEmpty());
}

void TestStripsWindow::roleChangeOnTheWire()
{
    SceneBlock stored = m_sim->scene();
    // A bass phase of 100 makes the role's reset to 20 visible on the processor.
    stored.outputs[2].bassPhase = 100;
    m_sim->setScene(stored);
    linkWindow();
    QCOMPARE(int(g_currentScene.outputs[2].bassPhase), 100);

    m_sim->clearLog();
    CH_OutRoute *strip = window().strip(2);
    // The menu is prepared, then the subwoofer action is triggered, as a user's choice would run.
    strip->roleButton()->prepareMenu();
    strip->roleButton()->roleAction(24)->trigger();
    // The window shows the role's defaults at once.
    auto *phase = child<NumSpin>(*strip, "QSpin_PhaseType");
    // The phase box becomes enabled for a subwoofer role; readBackShownEverywhere checks this for
    // roles 22 and above.
    QVERIFY(phase->isEnabled());
    QCOMPARE(phase->text(), QString::fromUtf8("0°"));
    QCOMPARE(strip->roleButton()->text(), QString::fromUtf8("超低"));

    TRY_VERIFY_WITH_TIMEOUT(m_sim->scene().outputs[2].bassPhase == 20, kWireTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(settled(m_sim->log()), kWireTimeoutMs);

    const SceneBlock now = m_sim->scene();
    QCOMPARE(int(now.outputs[2].hpFreq), 20);
    QCOMPARE(int(now.outputs[2].lpFreq), 150);
    // The processor's mix bytes match what the window's model now holds.
    QVERIFY(std::memcmp(now.outputs[2].mix, g_currentScene.outputs[2].mix, 16) == 0);
    // Item 6 holds one role byte per output; byte 2 must be 24.
    QCOMPARE(int(uint8_t(m_sim->item(6).at(2))), 24);

    const auto log = m_sim->log();
    // The mixer groups go once per changed byte; nothing of another output or
    // of this output's bands, gain or delay.
    QSet<Target> outputs;
    // Frames are keyed by channel and data id; the set merges repeats.
    for (const auto &f : writesOfType(log, kFrameTypeOutput))
        outputs.insert({f.channel, f.dataId});
    // Only data ids 32 to 35 of output 2 are written.
    QCOMPARE(outputs, (QSet<Target>{{2, 32}, {2, 33}, {2, 34}, {2, 35}}));
    // The role item, and the scene name: a crossover change renames the scene.
    QSet<int> items;
    // For system frames, the channel field carries the item number.
    for (const auto &f : writesOfType(log, kFrameTypeSystem))
        items.insert(f.channel);
    QCOMPARE(items, (QSet<int>{6, kItemSceneName}));
    QVERIFY(writesOfType(log, kFrameTypeInput).isEmpty());
}

void TestStripsWindow::readBackShownEverywhere()
{
    // Roles 22 and above on outputs 0, 3 and 6 test the enabled phase box; the others test the
    // disabled one.
    const int roles[kOutputCount] = {24, 3, 0, 22, 13, 9, 23, 1};
    SceneBlock stored = m_sim->scene();
    for (int i = 0; i < kOutputCount; ++i) {
        OutputChannel &out = stored.outputs[i];
        // Each output gets its own gain: output 0 gets 100, output 7 gets 520.
        out.gain = int16_t(100 + 60 * i);
        out.phase = uint8_t(i % 2);
        // Outputs 0, 3 and 6 are switched off, so their mute buttons show pressed.
        out.outputOn = i % 3 == 0 ? 0 : 1;
        out.bassPhase = int16_t(20 + 20 * i);
        for (int b = 0; b < kOutputBands; ++b) {
            // Gains fall in 480 to 720; for example, band 2 of output 1 gets 480 + (14 + 11) % 241
            // = 505.
            out.eq[b].gain = uint16_t(480 + (7 * b + 11 * i) % 241);
            out.eq[b].bandwidth = uint16_t((10 * b + i) % 296);
            // Every band but the last moves up by the output number, keeping each output's
            // frequencies distinct.
            out.eq[b].freq = uint16_t(out.eq[b].freq + (b < kOutputBands - 1 ? i : 0)); // still rising
        }
    }
    m_sim->setScene(stored);
    // The role item is one byte per output, as item 6 holds them on the processor.
    QByteArray roleItem(8, 0);
    for (int i = 0; i < kOutputCount; ++i)
        roleItem[i] = char(roles[i]);
    m_sim->setItem(6, roleItem);
    linkWindow();
    // The window is shown, so the check on the phase box's enabled state runs on a visible window.
    window().show();

    for (int i = 0; i < kOutputCount; ++i) {
        const QString at = QStringLiteral("output %1").arg(i);
        const OutputChannel &out = stored.outputs[i];
        CH_OutRoute *s = window().strip(i);
        QVERIFY2(child<NumSpin>(*s, "QSpin_CH_Gain")->value() == out.gain, qPrintable(at));
        QVERIFY2(child<PixmapSlider>(*s, "QSlider_Gain")->value() == out.gain, qPrintable(at));
        QVERIFY2(child<myPushButton>(*s, "QCH_B_Pharse")->state() == (out.phase != 0), qPrintable(at));
        QVERIFY2(child<myPushButton>(*s, "QCH_B_Mute")->state() == (out.outputOn == 0), qPrintable(at));
        QVERIFY2(s->roleButton()->text() == CH_Map_Button::roleName(roles[i]), qPrintable(at));
        auto *phase = child<NumSpin>(*s, "QSpin_PhaseType");
        QVERIFY2(phase->value() == out.bassPhase, qPrintable(at));
        QVERIFY2(phase->isEnabled() == (roles[i] >= 22), qPrintable(at));
    }

    // The band editors show the current output, then the one chosen by its strip.
    for (int channel : {0, 5}) {
        // Output 0 is current after the link; clicking output 5's strip button makes 5 current.
        if (channel != g_currentChannel)
            QTest::mouseClick(child<myPushButton>(*window().strip(channel), "QButton_CH"), Qt::LeftButton);
        QCOMPARE(g_currentChannel, channel);
        for (int b = 0; b < kOutputBands; ++b) {
            const QString at = QStringLiteral("output %1 band %2").arg(channel).arg(b);
            const EqBand &band = stored.outputs[channel].eq[b];
            OutEQControls *e = window().bandEditor(b);
            QVERIFY2(child<NumSpin>(*e, "QSpin_EQDB")->value() == band.gain, qPrintable(at));
            QVERIFY2(child<PixmapSlider>(*e, "QSlider_DB")->value() == band.gain, qPrintable(at));
            QVERIFY2(child<NumSpin>(*e, "QSpin_Freq")->value() == band.freq, qPrintable(at));
            // The frequency slider holds the index crossoverFreqIndex gives, not the frequency in
            // hertz.
            QVERIFY2(child<PixmapSlider>(*e, "QSlider_Freq")->value() == crossoverFreqIndex(band.freq), qPrintable(at));
            QVERIFY2(child<NumSpin>(*e, "QSpin_EQBW")->value() == band.bandwidth, qPrintable(at));
            QVERIFY2(child<PixmapSlider>(*e, "QSlider_EQBW")->value() == band.bandwidth, qPrintable(at));
            // The bypass button is pressed whenever the band's gain differs from 600.
            QVERIFY2(child<myPushButton>(*e, "QB_ByPass")->state() == (band.gain != 600), qPrintable(at));
        }
    }
    // Showing it wrote nothing back.
    QVERIFY(std::memcmp(g_currentScene.outputs, stored.outputs, sizeof stored.outputs) == 0);
    // Showing the read-back raised no message box.
    QCOMPARE(m_messages->count(), 0);
}

QTEST_MAIN(TestStripsWindow)
#include "tst_stripswindow.moc"
