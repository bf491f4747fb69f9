// The master-volume panel: texts of the volume box, the volume byte of each
// source, un-muting on a change, the mute button, the step buttons, the
// status-refresh hold of the main window, and an edit reaching the simulated
// processor.

#include "Waits.h"
#include "PanelTestKit.h"
#include "WindowTestKit.h"

#include "CustomButton.h"
#include "DeferredReset.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MainGain_Dlg.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "NumSpin.h"
#include "PixmapSlider.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "myPushButton.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

using WindowTestKit::child;
using WindowTestKit::kLinkTimeoutMs;

namespace {

constexpr int kItemSource = 2; // system item of the source and the master volumes

// Copies the whole system-item area into a byte array, so a test can take a snapshot before an
// action and compare every byte after it.
QByteArray items()
{
    return QByteArray(reinterpret_cast<const char *>(g_systemItems), sizeof g_systemItems);
}

// Byte `index` of the item-2 slot inside the whole system-item area.
int itemByte(int index)
{
    // Slot position times item size gives the start of item 2 in the area, then the byte within
    // the item is added; with, say, a slot of 1 and a size of 8, byte 3 of the item is byte 11 of
    // the area.
    return systemItemSlot(kItemSource) * kSystemItemSize + index;
}

} // namespace

// Each test slot gets a main window built in init and destroyed in cleanup, so the panel and the
// globals start from the reset state every time.
class TestMainGain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void boxTexts_data();
    void boxTexts();
    void englishTexts();
    void sourceTable_data();
    void sourceTable();
    void changeUnmutes_data();
    void changeUnmutes();
    void muteLeavesVolumes();
    void stepButtons_data();
    void stepButtons();
    void editHoldsStatusRefresh();
    void withoutMainWindow();
    void editReachesProcessor();

private:
    MainGain_Dlg *panel() { return m_window->mainGainPanel(); }
    NumSpin *box() { return child<NumSpin>(*m_window, "QSP_Gain"); }
    PixmapSlider *slider() { return child<PixmapSlider>(*m_window, "QSlider_Gain"); }
    myPushButton *muteButton() { return child<myPushButton>(*m_window, "QButton_GainMute"); }

    // Owned here; cleanup destroys it before clearing the HID access, and editReachesProcessor
    // replaces it with a window linked to the simulated processor.
    std::unique_ptr<Tarvos> m_window;
};

void TestMainGain::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestMainGain::init()
{
    // Globals are reset before the window is built, so the window reads the reset values as it
    // starts.
    WindowTestKit::resetState();
    m_window = std::make_unique<Tarvos>();
    // As at start-up: the window filters every event of the application.
    qApp->installEventFilter(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(panel());
    QCOMPARE(panel()->parentWidget(), m_window.get());
    QCOMPARE(panel()->geometry(), QRect(560, 50, 600, 45));
}

void TestMainGain::cleanup()
{
    // Clears the link flag that editHoldsStatusRefresh sets, so the next slot starts disconnected.
    g_connected = 0;
    m_window.reset();
    setHidAccess(nullptr);
    // Restores language 2, under which boxTexts expects its texts, after englishTexts switched to
    // 1.
    SetLanguage::instance()->setLanguage(2);
}

void TestMainGain::boxTexts_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("text");
    // A stored volume v shows as v - 60 dB, so 1 gives -59dB, 60 gives 0dB and 66 gives 6dB with
    // no plus sign; only 0 shows the off text instead of a level.
    QTest::newRow("0 is off") << 0 << QString::fromUtf8("关闭");
    QTest::newRow("1") << 1 << QStringLiteral("-59dB");
    QTest::newRow("30") << 30 << QStringLiteral("-30dB");
    QTest::newRow("60 is 0 dB") << 60 << QStringLiteral("0dB");
    QTest::newRow("66 is +6 dB") << 66 << QStringLiteral("6dB");
}

void TestMainGain::boxTexts()
{
    QFETCH(int, volume);
    QFETCH(QString, text);
    g_inputSource = 1;
    *masterVolumeOf(1) = uint8_t(volume);
    panel()->UpdateGainShow();
    QCOMPARE(box()->text(), text);
    // The slider carries the raw stored byte, not the dB value shown in the box.
    QCOMPARE(slider()->value(), volume);
}

void TestMainGain::englishTexts()
{
    g_inputSource = 1;
    *masterVolumeOf(1) = 0;
    SetLanguage::instance()->setLanguage(1);
    panel()->UpdateGainShow();
    QCOMPARE(box()->text(), QStringLiteral("OFF"));
    QCOMPARE(child<QLabel>(*m_window, "Qlabel_Func_Text")->text(), QStringLiteral("Master volume:"));
    QVERIFY(child<CustomButton>(*m_window, "QBtn_GainAdd")->text().isEmpty());
    *masterVolumeOf(1) = 66;
    panel()->UpdateGainShow();
    QCOMPARE(box()->text(), QStringLiteral("6dB"));
}

void TestMainGain::sourceTable_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("volumeByte"); // byte of item 2, -1 for none
    // For sources 0 to 5 the volume sits in byte source + 2 of item 2; any other source has no
    // volume byte.
    QTest::newRow("optical") << 0 << 2;
    QTest::newRow("analogue") << 1 << 3;
    QTest::newRow("Bluetooth") << 2 << 4;
    QTest::newRow("source 3") << 3 << 5;
    QTest::newRow("source 4") << 4 << 6;
    QTest::newRow("source 5") << 5 << 7;
    QTest::newRow("source 6: none") << 6 << -1;
    QTest::newRow("source 255: none") << 255 << -1;
}

// The panel shows and edits only the byte of the source selected now; every
// other byte of every system item stays.
void TestMainGain::sourceTable()
{
    QFETCH(int, source);
    QFETCH(int, volumeByte);
    for (int s = 0; s < 6; ++s)
        *masterVolumeOf(s) = uint8_t(10 + s);
    g_inputSource = uint8_t(source);
    g_outputOn = 1;
    panel()->UpdateGainShow();
    // Source s holds 10 + s from the loop and its byte is s + 2, so the shown value is 10 + byte -
    // 2; Bluetooth (byte 4) shows 12, and a source without a byte shows 0.
    const int shown = volumeByte < 0 ? 0 : 10 + volumeByte - 2;
    QCOMPARE(box()->value(), shown);
    QCOMPARE(slider()->value(), shown);

    QByteArray expected = items();
    if (volumeByte >= 0)
        expected[itemByte(volumeByte)] = char(40);
    // Typing -20 means -20 dB, stored as 60 - 20 = 40; for a source without a byte the slider
    // still follows but no item byte changes.
    PanelTestKit::typeText(box(), QStringLiteral("-20"));
    QCOMPARE(items(), expected);
    QCOMPARE(slider()->value(), 40);

    // The slider's path stores the same byte.
    if (volumeByte >= 0)
        expected[itemByte(volumeByte)] = char(41);
    slider()->setValue(41, true);
    QCOMPARE(items(), expected);
    QCOMPARE(box()->value(), 41);
}

void TestMainGain::changeUnmutes_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("outputOnAfter");
    // Any edit that changes the stored value, down to 0, turns the output on; the stored value
    // again, or a source with no volume byte, leaves it muted.
    QTest::newRow("raised by one") << 1 << 30 << 31 << 1;
    QTest::newRow("lowered") << 1 << 30 << 12 << 1;
    QTest::newRow("lowered to off") << 2 << 30 << 0 << 1;
    QTest::newRow("the stored value again") << 1 << 30 << 30 << 0;
    QTest::newRow("source without volume") << 9 << 30 << 31 << 0;
}

void TestMainGain::changeUnmutes()
{
    QFETCH(int, source);
    QFETCH(int, stored);
    QFETCH(int, edit);
    QFETCH(int, outputOnAfter);
    g_inputSource = uint8_t(source);
    // masterVolumeOf gives null for a source without a volume byte, so source 9 gets no stored
    // value and no check of it.
    if (uint8_t *volume = masterVolumeOf(source))
        *volume = uint8_t(stored);
    g_outputOn = 0;
    panel()->UpdateGainShow();
    QVERIFY(!muteButton()->state());

    slider()->setValue(edit, true);
    QCOMPARE(int(g_outputOn), outputOnAfter);
    // The mute button's state mirrors g_outputOn: set means the output is on.
    QCOMPARE(muteButton()->state(), outputOnAfter == 1);
    if (uint8_t *volume = masterVolumeOf(source))
        QCOMPARE(int(*volume), edit);
}

void TestMainGain::muteLeavesVolumes()
{
    g_inputSource = 1;
    for (int s = 0; s < 6; ++s)
        *masterVolumeOf(s) = uint8_t(20 + s);
    g_outputOn = 1;
    panel()->UpdateGainShow();
    QVERIFY(muteButton()->state());
    const QByteArray before = items();

    // Muting starts the status-refresh hold and changes only byte 6 of system item 5, which goes
    // to 0; every master volume stays as it was.
    QTest::mouseClick(muteButton(), Qt::LeftButton);
    QCOMPARE(int(g_outputOn), 0);
    QVERIFY(!muteButton()->state());
    QVERIFY(g_refreshHold);
    QByteArray expected = before;
    expected[systemItemSlot(5) * kSystemItemSize + 6] = 0;
    QCOMPARE(items(), expected);

    // Un-muting brings that byte back, so the whole area equals the snapshot again.
    QTest::mouseClick(muteButton(), Qt::LeftButton);
    QCOMPARE(int(g_outputOn), 1);
    QVERIFY(muteButton()->state());
    QCOMPARE(items(), before);
}

void TestMainGain::stepButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("outputOnAfter");
    QTest::newRow("minus") << "QBtn_GainRedu" << 30 << 29 << 1;
    QTest::newRow("plus") << "QBtn_GainAdd" << 30 << 31 << 1;
    // At the ends the slider notifies the stored value again: nothing changes.
    QTest::newRow("minus at 0") << "QBtn_GainRedu" << 0 << 0 << 0;
    QTest::newRow("plus at 66") << "QBtn_GainAdd" << 66 << 66 << 0;
}

void TestMainGain::stepButtons()
{
    QFETCH(QString, button);
    QFETCH(int, stored);
    QFETCH(int, after);
    QFETCH(int, outputOnAfter);
    g_inputSource = 1;
    *masterVolumeOf(1) = uint8_t(stored);
    g_outputOn = 0;
    panel()->UpdateGainShow();
    // The step may reach the slider after the click returns, so its valueChanged signal is
    // recorded and polled for up to 5 s.
    QSignalSpy stepped(slider(), &PixmapSlider::valueChanged);
    QTest::mouseClick(child<CustomButton>(*m_window, qPrintable(button)), Qt::LeftButton);
    TRY_VERIFY_WITH_TIMEOUT(!stepped.isEmpty(), 5000);
    // Even at 0 and 66 a signal comes, carrying the unchanged stored value.
    QCOMPARE(stepped.first().first().toInt(), after);
    QCOMPARE(int(*masterVolumeOf(1)), after);
    QCOMPARE(box()->value(), after);
    QCOMPARE(int(g_outputOn), outputOnAfter);
}

// A status reply during the hold does not overwrite the edit; once the hold
// has run out (about 700 ms, never earlier) the next one does.
void TestMainGain::editHoldsStatusRefresh()
{
    g_connected = 1;
    g_inputSource = 1;
    *masterVolumeOf(1) = 20;
    g_outputOn = 1;
    // The processor still reports source 1 at volume 20, output on.
    for (int i = 0; i < kSignalLevelMax; ++i)
        g_signalLevels[i] = 0;
    // Entry 0 carries the source, entries 2 to 7 the six volumes and entry 14 the output flag, 15
    // entries in all.
    g_signalLevels[0] = 1;
    for (int s = 0; s < 6; ++s)
        g_signalLevels[2 + s] = 20;
    g_signalLevels[14] = 1;
    g_signalLevelCount = 15;
    panel()->UpdateGainShow();
    QVERIFY(!g_refreshHold);

    QElapsedTimer clock;
    clock.start();
    PanelTestKit::typeText(box(), QStringLiteral("-15"));
    // -15 dB is stored as 60 - 15 = 45.
    QCOMPARE(int(*masterVolumeOf(1)), 45);
    QVERIFY(g_refreshHold);
    // The reply still reports 20, yet during the hold the edited 45 stays in both the global and
    // the box.
    m_window->SLOT_ReLampDataOver();
    QCOMPARE(int(*masterVolumeOf(1)), 45);
    QCOMPARE(box()->value(), 45);

    TRY_VERIFY_WITH_TIMEOUT(!g_refreshHold, 5000);
    // The hold must last its set time, less 50 ms of timer slack; a hold that ended early fails
    // here with the elapsed time as the message.
    QVERIFY2(clock.elapsed() >= Timing::kRefreshHoldMs - 50, qPrintable(QString::number(clock.elapsed())));
    // With the hold over, the same reply overwrites the edit: global, box and slider all go back
    // to 20.
    m_window->SLOT_ReLampDataOver();
    QCOMPARE(int(*masterVolumeOf(1)), 20);
    QCOMPARE(box()->value(), 20);
    QCOMPARE(slider()->value(), 20);
}

// A panel whose parent is not the main window still edits, and holds nothing.
void TestMainGain::withoutMainWindow()
{
    QWidget host;
    MainGain_Dlg alone(&host);
    g_inputSource = 2;
    *masterVolumeOf(2) = 10;
    g_outputOn = 0;
    alone.UpdateGainShow();
    auto *spin = alone.findChild<NumSpin *>(QStringLiteral("QSP_Gain"));
    QVERIFY(spin);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Typing 0 means 0 dB, stored as 60, and the change turns the output on just as inside the
    // main window.
    PanelTestKit::typeText(spin, QStringLiteral("0"));
    QCOMPARE(int(*masterVolumeOf(2)), 60);
    QCOMPARE(int(g_outputOn), 1);
    QVERIFY(!g_refreshHold);
}

// Linked to the simulated processor: the edit goes out as system item 2 and the
// processor then holds the new volume of the source.
void TestMainGain::editReachesProcessor()
{
    // The window from init is dropped first, as linkedWindow builds its own window joined to the
    // simulated processor.
    m_window.reset();
    SimulatedProcessor sim;
    MessageRecorder messages;
    m_window = PanelTestKit::linkedWindow(sim);
    QVERIFY(m_window);

    const int source = g_inputSource;
    QVERIFY(masterVolumeOf(source));
    const int volumeByte = 2 + source;
    const QByteArray before = sim.item(kItemSource);
    // Picks 50, or 51 when 50 is stored already, so the edit is a real change and gets sent.
    const int edit = uint8_t(before[volumeByte]) == 50 ? 51 : 50;
    sim.clearLog();
    slider()->setValue(edit, true);
    // The edit travels asynchronously, so the processor's copy of item 2 is polled up to the link
    // timeout.
    TRY_COMPARE_WITH_TIMEOUT(int(uint8_t(sim.item(kItemSource)[volumeByte])), edit, kLinkTimeoutMs);
    QByteArray expected = before;
    expected[volumeByte] = char(edit);
    QCOMPARE(sim.item(kItemSource), expected);

    bool sent = false;
    // At least one write of system item 2 must carry the whole expected item as its payload.
    for (const SimulatedProcessor::Frame &f : sim.log())
        if (f.operation == kOpWrite && f.type == kFrameTypeSystem && f.channel == kItemSource)
            sent = sent || f.payload == expected;
    QVERIFY(sent);
    QCOMPARE(messages.count(), 0);
    QVERIFY(sim.protocolErrors().isEmpty());

    // The window goes while the local processor still exists; the processor is destroyed at the
    // end of this slot, before cleanup runs.
    m_window.reset();
    setHidAccess(nullptr);
}

QTEST_MAIN(TestMainGain)
#include "tst_maingain.moc"
