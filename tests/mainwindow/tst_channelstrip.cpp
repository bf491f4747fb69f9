// One output strip alone: its channel text, the gain carried to linked outputs
// as a difference with its unmute rule, phase and mute on this channel only,
// the bass-phase box by role, the refresh that never writes, and the
// background that marks the current channel.

#include "CH_Map_Button.h"
#include "CH_OutRoute.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "NumSpin.h"
#include "PixmapSlider.h"
#include "SetLanguage.h"
#include "SkinLoader.h"
#include "myPushButton.h"

#include <QAction>
#include "WindowTestKit.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

using WindowTestKit::child;

namespace {

// Returns a reference into the live scene, so a test's writes through it are what the strip reads
// on its next refresh.
OutputChannel &output(int i)
{
    return g_currentScene.outputs[i];
}

// True only when every byte of output i still equals the snapshot, so it catches a write to any
// field of that channel.
bool sameRecord(int i, const SceneBlock &before)
{
    return std::memcmp(&g_currentScene.outputs[i], &before.outputs[i], sizeof(OutputChannel)) == 0;
}

} // namespace

// Each function builds its own strip through makeStrip. Tests set globals such as link groups,
// roles and the current channel directly, and init runs initDeviceData before every function.
class TestChannelStrip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void channelText();
    void linkedGain_data();
    void linkedGain();
    void phaseAndMuteOnThisChannel();
    void bassPhaseBox_data();
    void bassPhaseBox();
    void roleChangeResetsBassPhase();
    void refreshWritesNothing();
    void background();
    void retranslate();

private:
    // Builds an unshown strip bound to one channel, refreshed from the model once, so its controls
    // already show that channel's values.
    std::unique_ptr<CH_OutRoute> makeStrip(int channel);
};

void TestChannelStrip::initTestCase()
{
    // The skin is loaded once for the whole run. Strip geometry and the background images in the
    // tests below come from it.
    loadSkin(g_skinIndex);
}

void TestChannelStrip::init()
{
    initDeviceData();
}

std::unique_ptr<CH_OutRoute> TestChannelStrip::makeStrip(int channel)
{
    auto strip = std::make_unique<CH_OutRoute>();
    // The channel is set before the refresh, so updateFromModel reads that channel's record and
    // not a default one.
    strip->setChannel(channel);
    strip->updateFromModel();
    return strip;
}

void TestChannelStrip::channelText()
{
    auto strip = makeStrip(2);
    auto *button = child<myPushButton>(*strip, "QButton_CH");
    // Channel index 2 shows as OUT3, so the text counts from 1.
    QCOMPARE(button->text(), QStringLiteral("OUT3"));
    QCOMPARE(strip->size(), QSize(286, 77));
    // Every image is there: the image controls take their size from it.
    const struct {
        const char *name;
        QRect place;
    } parts[] = {{"QButton_CH", {3, 10, 51, 51}},     {"QCH_B_Pharse", {70, 10, 41, 23}},
                 {"QCH_B_Mute", {70, 43, 41, 23}},    {"QSlider_Gain", {160, 40, 101, 21}},
                 {"QB_CH_TypeName", {170, 12, 101, 21}}, {"QSpin_CH_Gain", {117, 44, 42, 22}},
                 {"QSpin_PhaseType", {120, 12, 42, 22}}};
    // QVERIFY2 carries the control's name, so a failure names the misplaced part.
    for (const auto &p : parts)
        QVERIFY2(child<QWidget>(*strip, p.name)->geometry() == p.place, p.name);
    // Not the current channel: the channel button is off until selected.
    QVERIFY(!button->state());
    strip->setSelected(true);
    QVERIFY(button->state());

    QSignalSpy chosen(strip.get(), &CH_OutRoute::routeIDChanged);
    strip->show();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    // The signal carries the zero-based index 2, not the shown number 3.
    QCOMPARE(chosen.at(0).at(0).toInt(), 2);

    // After init, channel 0 is the current channel (see background), so its button is on without
    // setSelected.
    auto current = makeStrip(0);
    QVERIFY(child<myPushButton>(*current, "QButton_CH")->state());
}

void TestChannelStrip::linkedGain_data()
{
    QTest::addColumn<bool>("bySlider");
    QTest::addColumn<int>("ownGain");
    QTest::addColumn<bool>("ownMuted");
    QTest::addColumn<int>("linkedGain");
    QTest::addColumn<bool>("linkedMuted");
    QTest::addColumn<int>("newGain");
    QTest::addColumn<bool>("ownMutedAfter");
    QTest::addColumn<int>("linkedGainAfter");
    QTest::addColumn<bool>("linkedMutedAfter");

    // Every case runs twice, once by the slider and once by the box. The prefix keeps the row
    // names unique.
    for (bool slider : {false, true}) {
        const char *by = slider ? "slider" : "box";
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(by, name))); };
        // The linked channel hits the top and loses its offset of 80.
        row("raise to the top") << slider << 500 << false << 580 << false << 550 << false << 600 << false;
        // Own 500→550 is +50. Linked 580+50=630 is clamped to 600, and its mute is lifted.
        row("raise unmutes the linked one") << slider << 500 << false << 580 << true << 550 << false << 600 << false;
        // Own 550→500 is −50, so linked 600→550. The offset is now 50, not the earlier 80.
        row("lower after the clamp") << slider << 550 << false << 600 << false << 500 << false << 550 << false;
        // Own 300→310 is +10, so linked 200→210, and that in-range value unmutes it.
        row("in range unmutes") << slider << 300 << false << 200 << true << 310 << false << 210 << false;
        // Off leaves every mute as it was.
        row("down to off") << slider << 100 << true << 50 << true << 0 << true << 0 << true;
        // Own 300→100 is −200. Linked 150−200 is clamped to 0, and at off its mute stays on.
        row("below off") << slider << 300 << false << 150 << true << 100 << false << 0 << true;
        // Raising from 0 by 10 unmutes both the own and the linked channel, and moves the linked
        // one to 10.
        row("raise a muted channel") << slider << 0 << true << 0 << true << 10 << false << 10 << false;
    }
}

void TestChannelStrip::linkedGain()
{
    QFETCH(bool, bySlider);
    QFETCH(int, ownGain);
    QFETCH(bool, ownMuted);
    QFETCH(int, linkedGain);
    QFETCH(bool, linkedMuted);
    QFETCH(int, newGain);
    QFETCH(bool, ownMutedAfter);
    QFETCH(int, linkedGainAfter);
    QFETCH(bool, linkedMutedAfter);

    // Outputs 1 and 4 linked; 2 is alone.
    g_linkGroups[4] = g_linkGroups[1];
    output(1).gain = int16_t(ownGain);
    // outputOn is the inverse of muted: 0 means muted.
    output(1).outputOn = ownMuted ? 0 : 1;
    output(4).gain = int16_t(linkedGain);
    output(4).outputOn = linkedMuted ? 0 : 1;
    output(2).gain = 300;
    // The snapshot is taken after setup, so sameRecord(2) shows the unlinked output got no write
    // from the edit.
    const SceneBlock before = g_currentScene;

    auto strip = makeStrip(1);
    auto *box = child<NumSpin>(*strip, "QSpin_CH_Gain");
    auto *slider = child<PixmapSlider>(*strip, "QSlider_Gain");
    auto *mute = child<myPushButton>(*strip, "QCH_B_Mute");
    QCOMPARE(mute->state(), ownMuted);
    // Made after makeStrip, so the spy counts only the edit below.
    QSignalSpy linked(strip.get(), &CH_OutRoute::update_LinkCHGain);

    if (bySlider) {
        slider->setValue(newGain, true);
    } else {
        // The box path sets the value and then commits its text, as leaving the box does. Both
        // paths must end in the same model and control state.
        box->setValue(newGain);
        box->commitText();
    }

    QCOMPARE(int(output(1).gain), newGain);
    QCOMPARE(output(1).outputOn == 0, ownMutedAfter);
    QCOMPARE(mute->state(), ownMutedAfter);
    QCOMPARE(box->value(), newGain);
    QCOMPARE(slider->value(), newGain);
    QCOMPARE(int(output(4).gain), linkedGainAfter);
    QCOMPARE(output(4).outputOn == 0, linkedMutedAfter);
    QCOMPARE(linked.size(), 1);
    // One emission, naming linked output 4.
    QCOMPARE(linked.at(0).at(0).toInt(), 4);
    QVERIFY(sameRecord(2, before));

    // The same value again changes nothing and tells nobody.
    if (bySlider)
        slider->setValue(newGain, true);
    else
        box->commitText();
    QCOMPARE(linked.size(), 1);
    QCOMPARE(int(output(4).gain), linkedGainAfter);
}

void TestChannelStrip::phaseAndMuteOnThisChannel()
{
    // Output 3 is linked to 0, yet the loop below requires it to stay untouched by phase and mute.
    g_linkGroups[3] = g_linkGroups[0];
    auto strip = makeStrip(0);
    strip->show();
    auto *phase = child<myPushButton>(*strip, "QCH_B_Pharse");
    auto *mute = child<myPushButton>(*strip, "QCH_B_Mute");
    const SceneBlock before = g_currentScene;

    struct Step {
        myPushButton *button;
        int phase;
        int outputOn;
    };
    // Each click toggles its button. Each step gives the phase and outputOn expected after it:
    // phase on, mute on, phase off, mute off.
    const Step steps[] = {{phase, 1, 1}, {mute, 1, 0}, {phase, 0, 0}, {mute, 0, 1}};
    for (const Step &s : steps) {
        QTest::mouseClick(s.button, Qt::LeftButton);
        QCOMPARE(int(output(0).phase), s.phase);
        QCOMPARE(int(output(0).outputOn), s.outputOn);
        QCOMPARE(phase->state(), s.phase != 0);
        QCOMPARE(mute->state(), s.outputOn == 0);
        // Checks every other output, including linked output 3, against the snapshot after every
        // click.
        for (int i = 1; i < kOutputCount; ++i)
            QVERIFY2(sameRecord(i, before), qPrintable(QStringLiteral("output %1 changed").arg(i)));
    }
}

void TestChannelStrip::bassPhaseBox_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("bassPhase");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text");

    // The rows fit a shown degree of 2×(stored−20). For example, 110 gives 180° and 21 gives 2°.
    QTest::newRow("subwoofer at 20") << 24 << 20 << true << QString::fromUtf8("0°");
    QTest::newRow("subwoofer at 200") << 24 << 200 << true << QString::fromUtf8("360°");
    QTest::newRow("left subwoofer at 110") << 22 << 110 << true << QString::fromUtf8("180°");
    QTest::newRow("right subwoofer at 21") << 23 << 21 << true << QString::fromUtf8("2°");
    // Roles other than 22, 23 and 24 disable the box, but it still shows the converted value: 100
    // gives 160°.
    QTest::newRow("woofer") << 3 << 20 << false << QString::fromUtf8("0°");
    QTest::newRow("no role") << 0 << 100 << false << QString::fromUtf8("160°");
}

void TestChannelStrip::bassPhaseBox()
{
    QFETCH(int, role);
    QFETCH(int, bassPhase);
    QFETCH(bool, enabled);
    QFETCH(QString, text);

    // The role and stored phase are set before the strip is built, so its first refresh sees them.
    g_channelRoles[5] = uint8_t(role);
    output(5).bassPhase = int16_t(bassPhase);
    auto strip = makeStrip(5);
    auto *box = child<NumSpin>(*strip, "QSpin_PhaseType");
    QCOMPARE(box->isEnabled(), enabled);
    QCOMPARE(box->text(), text);
}

void TestChannelStrip::roleChangeResetsBassPhase()
{
    g_channelRoles[5] = 24;
    output(5).bassPhase = 200;
    auto strip = makeStrip(5);
    auto *box = child<NumSpin>(*strip, "QSpin_PhaseType");
    QVERIFY(box->isEnabled());

    // Changing from a subwoofer role to role 3 stores 20 in bassPhase, which shows as 0°, and
    // disables the box.
    strip->roleButton()->roleAction(3)->trigger();
    QCOMPARE(int(g_channelRoles[5]), 3);
    QCOMPARE(int(output(5).bassPhase), 20);
    QVERIFY(!box->isEnabled());
    QCOMPARE(box->text(), QString::fromUtf8("0°"));
    QCOMPARE(strip->roleButton()->text(), QString::fromUtf8("前左低频"));

    // A typed phase on a subwoofer goes to this channel only.
    strip->roleButton()->roleAction(23)->trigger();
    // The snapshot is taken after switching to role 23, so only the typed phase's effect is
    // compared.
    const SceneBlock before = g_currentScene;
    // The box value is the stored number, not degrees: 65 is written to bassPhase as-is.
    box->setValue(65);
    box->commitText();
    QCOMPARE(int(output(5).bassPhase), 65);
    for (int i = 0; i < kOutputCount; ++i)
        if (i != 5)
            QVERIFY(sameRecord(i, before));
}

void TestChannelStrip::refreshWritesNothing()
{
    // Records the message boxes the strip raises, instead of showing them.
    MessageRecorder messages;
    output(6).gain = 700; // out of the box's range, as a processor may send it
    output(6).bassPhase = 5;
    output(6).phase = 1;
    output(6).outputOn = 0;
    g_channelRoles[6] = 22;
    // The snapshot is taken before makeStrip, so both the build's refresh and the second refresh
    // are checked for writes.
    const SceneBlock before = g_currentScene;
    auto strip = makeStrip(6);
    QSignalSpy linked(strip.get(), &CH_OutRoute::update_LinkCHGain);
    strip->updateFromModel();

    QVERIFY(std::memcmp(&g_currentScene, &before, sizeof before) == 0);
    QCOMPARE(linked.size(), 0);
    QVERIFY(child<myPushButton>(*strip, "QCH_B_Pharse")->state());
    QVERIFY(child<myPushButton>(*strip, "QCH_B_Mute")->state());
    // The controls clamp the shown gain to 600, while the memcmp above proves the model keeps 700.
    QCOMPARE(child<NumSpin>(*strip, "QSpin_CH_Gain")->value(), 600);
    QCOMPARE(child<PixmapSlider>(*strip, "QSlider_Gain")->value(), 600);
    // Two refreshes of the same values: one box after them, naming each
    // value outside its box once.
    QVERIFY(messages.calls().isEmpty());
    // The message is queued, so nothing appears until the event loop runs.
    QCoreApplication::processEvents();
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, QString::fromUtf8("通道音量Pos数据错误：700\n低音相位Pos数据错误：5"));
}

void TestChannelStrip::background()
{
    // The focus image goes with g_currentChannel only; a linked channel's
    // button is on but its background stays normal.
    const QImage focus(g_outputPath + QStringLiteral("OutCH_BK_Focus"));
    const QImage normal(g_outputPath + QStringLiteral("OutCH_BK_Normal"));
    const QPoint free(283, 5); // no child covers it
    // Precondition: if the two images shared this pixel, the comparisons below would prove
    // nothing.
    QVERIFY(focus.pixel(free) != normal.pixel(free));

    g_linkGroups[1] = g_linkGroups[0];
    auto current = makeStrip(0);
    auto linked = makeStrip(1);
    linked->setSelected(true);
    QCOMPARE(current->grab().toImage().pixel(free), focus.pixel(free));
    QCOMPARE(linked->grab().toImage().pixel(free), normal.pixel(free));

    // No refresh follows. The grabs repaint, so the background follows g_currentChannel at paint
    // time.
    g_currentChannel = 1;
    QCOMPARE(current->grab().toImage().pixel(free), normal.pixel(free));
    QCOMPARE(linked->grab().toImage().pixel(free), focus.pixel(free));
}

void TestChannelStrip::retranslate()
{
    // A gain of 0 shows as the off text rather than a number.
    output(4).gain = 0;
    g_channelRoles[4] = 24;
    auto strip = makeStrip(4);
    auto *box = child<NumSpin>(*strip, "QSpin_CH_Gain");
    QCOMPARE(box->text(), QString::fromUtf8("关闭"));

    // Language 1 gives the English texts checked below, and language 2 gives back the Chinese
    // ones.
    SetLanguage::instance()->setLanguage(1);
    strip->retranslate();
    strip->updateFromModel();
    QCOMPARE(box->text(), QStringLiteral("OFF"));
    QCOMPARE(strip->roleButton()->text(), QStringLiteral("Subwoofer"));
    // Leaving the box reads the shown "OFF" back as off.
    box->commitText();
    QCOMPARE(int(output(4).gain), 0);

    SetLanguage::instance()->setLanguage(2);
    strip->retranslate();
    strip->updateFromModel();
    QCOMPARE(box->text(), QString::fromUtf8("关闭"));
    QCOMPARE(strip->roleButton()->text(), QString::fromUtf8("超低"));
}

// Builds the application and runs each private slot, with init before it and each _data function
// feeding its rows.
QTEST_MAIN(TestChannelStrip)
#include "tst_channelstrip.moc"
