// The crossover panel alone (frequency, type and slope edits of the current
// output and its linked outputs, the step buttons' snapping, the type box that
// follows the slope, the guard after a language change, refreshes from bytes
// the lists do not hold), and in the main window linked to the simulated
// processor: what one edit puts on the wire.

#include "Waits.h"
#include "WindowTestKit.h"

#include "ComBoxBtn.h"
#include "Conversions.h"
#include "CustomButton.h"
#include "FrameFields.h"
#include "HLP_Dlg.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "NumSpin.h"
#include "PixmapSlider.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Timing.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

using WindowTestKit::child;
using WindowTestKit::kLinkTimeoutMs;
using WindowTestKit::kWireTimeoutMs;
using WindowTestKit::linkedAndRead;
using WindowTestKit::sceneName;
using WindowTestKit::settled;
using WindowTestKit::typeInto;
using WindowTestKit::writesOfType;

namespace {

// The current output in every panel test: init sets g_currentChannel to it.
constexpr int kChannel = 2;
constexpr int kLinked = 5;   // linked with kChannel
constexpr int kUnlinked = 0; // in a group of its own
// Far beyond the 500 ms guard, for a loaded machine.
constexpr int kGuardTimeoutMs = 5000;

// The output block of the current scene, which the panel reads and edits in place. Writing through
// it prepares what a refresh will show.
OutputChannel &output(int ch)
{
    return g_currentScene.outputs[ch];
}

// Clicks a step button and waits for its one delayed step.
void clickStep(CustomButton *button)
{
    // The step does not come with the click itself, so the test waits for mouseClicked, at most
    // kGuardTimeoutMs, before it reads the results.
    QSignalSpy stepped(button, &CustomButton::mouseClicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(stepped.wait(kGuardTimeoutMs));
}

// Maps a filter and a kind of box (slope or type) to the box's object name. Any filter other than
// the high-pass is taken as the low-pass.
const char *comboName(int filter, bool slope)
{
    if (filter == HLP_Dlg::kHighPass)
        return slope ? "QComBox_HiOct" : "QComBox_HiType";
    return slope ? "QComBox_LoOct" : "QComBox_LoType";
}

// typeByte, slopeByte and freqField return references, so a test row can read and write either
// filter's field with the same code.
uint8_t &typeByte(OutputChannel &out, int filter)
{
    return filter == HLP_Dlg::kHighPass ? out.hpType : out.lpType;
}

uint8_t &slopeByte(OutputChannel &out, int filter)
{
    return filter == HLP_Dlg::kHighPass ? out.hpSlope : out.lpSlope;
}

uint16_t &freqField(OutputChannel &out, int filter)
{
    return filter == HLP_Dlg::kHighPass ? out.hpFreq : out.lpFreq;
}

// Bytes 256..263 of the output: the crossover group.
QByteArray crossoverBytes(const OutputChannel &out)
{
    // Copies eight bytes starting at hpFreq. Comparing these copies checks the crossover group of
    // two outputs byte for byte, including the simulator's copy of an output.
    return QByteArray(reinterpret_cast<const char *>(&out.hpFreq), 8);
}

} // namespace

// The tests up to windowDestroyedWhileTyping build an HLP_Dlg on the global scene, with no
// processor. The tests from placedInWindow on put a Tarvos window in front of a
// SimulatedProcessor. m_messages counts the message boxes a test raises.
class TestCrossover : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frequencyEdit_data();
    void frequencyEdit();
    void typeAndSlopeEdit_data();
    void typeAndSlopeEdit();
    void slopeZeroHidesType_data();
    void slopeZeroHidesType();
    void refreshOutOfList_data();
    void refreshOutOfList();
    void refreshOutOfRangeFrequency_data();
    void refreshOutOfRangeFrequency();
    void indexOutsideListIgnored_data();
    void indexOutsideListIgnored();
    void languageGuard();
    void destroyedWhileTyping_data();
    void destroyedWhileTyping();
    void windowDestroyedWhileTyping();

    void placedInWindow_data();
    void placedInWindow();
    void editOnTheWire_data();
    void editOnTheWire();
    void readBackOutOfListSendsNothing();

private:
    // Builds the panel and refreshes it once, so its boxes show the stored bytes before the test
    // edits anything.
    std::unique_ptr<HLP_Dlg> makePanel();
    // Needs the HID access already pointed at m_sim. It fails the test if the link and the
    // read-back do not finish within kLinkTimeoutMs.
    void link();

    // The simulator outlives the window: cleanup destroys the window first, then clears the HID
    // access, then frees the simulator.
    std::unique_ptr<SimulatedProcessor> m_sim;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<Tarvos> m_window;
};

void TestCrossover::initTestCase()
{
    loadSkin(g_skinIndex);
}

// Language 2 is set because several rows expect the texts of that language. clearChannelLinks runs
// first, so copying kChannel's group id to kLinked links just those two outputs and leaves
// kUnlinked in a group of its own.
void TestCrossover::init()
{
    WindowTestKit::resetState();
    SettingsStore::removeUsbPath();
    SetLanguage::instance()->setLanguage(2);
    clearChannelLinks();
    g_linkGroups[kLinked] = g_linkGroups[kChannel];
    g_currentChannel = kChannel;
    m_messages = std::make_unique<MessageRecorder>();
    Timing::setScale(Timing::kLeastScale);
}

void TestCrossover::cleanup()
{
    m_window.reset();
    setHidAccess(nullptr);
    m_sim.reset();
    m_messages.reset();
    SetLanguage::instance()->setLanguage(2);
    // Runs the pending deleteLater deletions now, so objects queued for deletion during a test do
    // not live on into the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<HLP_Dlg> TestCrossover::makePanel()
{
    auto panel = std::make_unique<HLP_Dlg>();
    panel->UpdateHLPShow();
    return panel;
}

void TestCrossover::link()
{
    m_window = std::make_unique<Tarvos>();
    m_window->tryConnect(false);
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
}

void TestCrossover::frequencyEdit_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("hp");     // stored before
    QTest::addColumn<int>("lp");
    QTest::addColumn<QString>("how"); // "type", "slider", "-", "+"
    QTest::addColumn<int>("input");   // typed Hz or slider index
    QTest::addColumn<int>("stored");  // expected afterwards
    QTest::addColumn<int>("sliderIndex");
    QTest::addColumn<bool>("announced");

    const int hp = HLP_Dlg::kHighPass;
    const int lp = HLP_Dlg::kLowPass;
    // The slider index is the table entry the panel shows for the stored value: 1500 shows index
    // 33, 3000 shows 37 and 4000 shows 40.
    QTest::newRow("high-pass typed between table entries") << hp << 50 << 20000 << "type" << 1500 << 1500 << 33 << true;
    // A high-pass typed as 5000 above a low-pass of 3000 is stored as 3000, and the slider moves
    // to 3000's index, 37. The edit is still announced.
    QTest::newRow("high-pass typed above the low-pass") << hp << 50 << 3000 << "type" << 5000 << 3000 << 37 << true;
    QTest::newRow("high-pass typed equal to the low-pass") << hp << 50 << 3000 << "type" << 3000 << 3000 << 37 << true;
    // Typing the value already stored emits no hlpChanged signal and leaves the linked output as
    // it was.
    QTest::newRow("high-pass typed unchanged") << hp << 1500 << 20000 << "type" << 1500 << 1500 << 33 << false;
    QTest::newRow("low-pass typed below the high-pass") << lp << 500 << 20000 << "type" << 200 << 500 << 25 << true;
    QTest::newRow("low-pass typed") << lp << 20 << 20000 << "type" << 8000 << 8000 << 46 << true;
    QTest::newRow("high-pass slider") << hp << 20 << 20000 << "slider" << 40 << 4000 << 40 << true;
    // Slider index 40 would mean 4000, but the low-pass is 1000, so 1000 is stored and the slider
    // is pulled back to 31.
    QTest::newRow("high-pass slider past the low-pass") << hp << 20 << 1000 << "slider" << 40 << 1000 << 31 << true;
    QTest::newRow("low-pass slider past the high-pass") << lp << 1000 << 20000 << "slider" << 10 << 1000 << 31 << true;
    // The step buttons move to a table entry: from 1500, minus lands on 1250 (index 32) and plus
    // on 2000 (index 34).
    QTest::newRow("high-pass minus snaps down") << hp << 1500 << 20000 << "-" << 0 << 1250 << 32 << true;
    QTest::newRow("high-pass plus snaps up") << hp << 1500 << 20000 << "+" << 0 << 2000 << 34 << true;
    // At the ends of the range (20 Hz down, 20000 Hz up) a step changes nothing and announces
    // nothing.
    QTest::newRow("high-pass minus at 20 Hz") << hp << 20 << 20000 << "-" << 0 << 20 << 0 << false;
    QTest::newRow("low-pass plus at 20000 Hz") << lp << 20 << 20000 << "+" << 0 << 20000 << 53 << false;
    QTest::newRow("low-pass minus") << lp << 20 << 20000 << "-" << 0 << 18000 << 52 << true;
    // A low-pass held at an equal high-pass keeps 1600 after the minus step, yet the row still
    // expects the edit to be announced.
    QTest::newRow("low-pass minus held at the high-pass") << lp << 1600 << 1600 << "-" << 0 << 1600 << 33 << true;
}

void TestCrossover::frequencyEdit()
{
    QFETCH(int, filter);
    QFETCH(int, hp);
    QFETCH(int, lp);
    QFETCH(QString, how);
    QFETCH(int, input);
    QFETCH(int, stored);
    QFETCH(int, sliderIndex);
    QFETCH(bool, announced);

    // All three outputs start equal, so any later difference comes only from the edit and from
    // linking.
    for (int ch : {kChannel, kLinked, kUnlinked}) {
        output(ch).hpFreq = uint16_t(hp);
        output(ch).lpFreq = uint16_t(lp);
    }
    // The linked output's own low-pass does not hold back a high-pass it receives.
    output(kLinked).lpFreq = 500;
    // Read after the linked low-pass is set to 500, so for low-pass rows this value is 500.
    const int linkedBefore = freqField(output(kLinked), filter);
    // A full copy of the unlinked output, compared with memcmp at the end: no byte of it may
    // change.
    const OutputChannel unlinkedBefore = output(kUnlinked);

    auto panel = makePanel();
    const bool high = filter == HLP_Dlg::kHighPass;
    auto *box = child<NumSpin>(*panel, high ? "QSP_Hi_Freq" : "QSP_Lo_Freq");
    auto *slider = child<PixmapSlider>(*panel, high ? "QSlider_HiFreq" : "QSlider_LoFreq");
    QSignalSpy changed(panel.get(), &HLP_Dlg::hlpChanged);

    // input means Hz for typing, a slider index for the slider, and nothing for the step buttons.
    if (how == QLatin1String("type")) {
        typeInto(box, QString::number(input));
    } else if (how == QLatin1String("slider")) {
        slider->setValue(input, true);
    } else {
        const bool up = how == QLatin1String("+");
        const char *name = high ? (up ? "QBtn_HiFreq_Add" : "QBtn_HiFreq_Redu")
                                : (up ? "QBtn_LoFreq_Add" : "QBtn_LoFreq_Redu");
        clickStep(child<CustomButton>(*panel, name));
    }

    QCOMPARE(int(freqField(output(kChannel), filter)), stored);
    QCOMPARE(box->value(), stored);
    QCOMPARE(slider->value(), sliderIndex);
    // The other filter of the current output is never moved.
    QCOMPARE(int(freqField(output(kChannel), high ? HLP_Dlg::kLowPass : HLP_Dlg::kHighPass)), high ? lp : hp);
    if (announced) {
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toInt(), filter);
        QCOMPARE(int(freqField(output(kLinked), filter)), stored);
    } else {
        QVERIFY(changed.isEmpty());
        QCOMPARE(int(freqField(output(kLinked), filter)), linkedBefore);
    }
    // High-pass edits leave the linked output's low-pass at 500. An announced low-pass edit copies
    // the stored value to it. For example, the row that types 200 below a high-pass of 500 stores
    // 500 there.
    QCOMPARE(int(output(kLinked).lpFreq), high ? 500 : (announced ? stored : 500));
    QVERIFY(std::memcmp(&output(kUnlinked), &unlinkedBefore, sizeof unlinkedBefore) == 0);
    // No row here expects a message box.
    QCOMPARE(m_messages->count(), 0);
}

void TestCrossover::typeAndSlopeEdit_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("slope");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("picked");
    QTest::addColumn<QString>("shown");

    const int hp = HLP_Dlg::kHighPass;
    const int lp = HLP_Dlg::kLowPass;
    // The shown texts are those of language 2, which init sets.
    QTest::newRow("high-pass type") << hp << false << 0 << 2 << QString::fromUtf8("贝塞尔");
    QTest::newRow("low-pass type") << lp << false << 2 << 1 << QString::fromUtf8("巴特沃斯");
    QTest::newRow("high-pass slope") << hp << true << 3 << 7 << QStringLiteral("48dB/Oct");
    QTest::newRow("low-pass slope") << lp << true << 7 << 1 << QStringLiteral("12dB/Oct");
}

void TestCrossover::typeAndSlopeEdit()
{
    QFETCH(int, filter);
    QFETCH(bool, slope);
    QFETCH(int, before);
    QFETCH(int, picked);
    QFETCH(QString, shown);

    for (int ch : {kChannel, kLinked, kUnlinked}) {
        OutputChannel &out = output(ch);
        // Slope 3 and type 0 by default keep the type box enabled (slopeZeroHidesType shows slope
        // 0 disables it). Only the byte under test then gets the row's before value.
        slopeByte(out, filter) = 3;
        typeByte(out, filter) = 0;
        (slope ? slopeByte(out, filter) : typeByte(out, filter)) = uint8_t(before);
    }
    const OutputChannel unlinkedBefore = output(kUnlinked);
    auto panel = makePanel();
    auto *box = child<ComBoxBtn>(*panel, comboName(filter, slope));
    QCOMPARE(box->currentIndex(), before);
    QSignalSpy changed(panel.get(), &HLP_Dlg::hlpChanged);

    // No ReTranslate has run on this panel, so no language guard holds the pick back, and it is
    // stored at once.
    box->setCurrentIndex(picked);

    for (int ch : {kChannel, kLinked})
        QCOMPARE(int(slope ? slopeByte(output(ch), filter) : typeByte(output(ch), filter)), picked);
    QVERIFY(std::memcmp(&output(kUnlinked), &unlinkedBefore, sizeof unlinkedBefore) == 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toInt(), filter);
    QCOMPARE(box->lineEdit()->text(), shown);

    // A refresh shows the same and announces nothing.
    panel->UpdateHLPShow();
    QCOMPARE(box->currentIndex(), picked);
    QCOMPARE(changed.size(), 1);
}

void TestCrossover::slopeZeroHidesType_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("typeText");

    QTest::newRow("high-pass, Chinese") << int(HLP_Dlg::kHighPass) << 2 << QString::fromUtf8("空") << QString::fromUtf8("贝塞尔");
    QTest::newRow("low-pass, Chinese") << int(HLP_Dlg::kLowPass) << 2 << QString::fromUtf8("空") << QString::fromUtf8("贝塞尔");
    QTest::newRow("high-pass, English") << int(HLP_Dlg::kHighPass) << 1 << QStringLiteral("NULL") << QStringLiteral("Bessel");
    QTest::newRow("low-pass, English") << int(HLP_Dlg::kLowPass) << 1 << QStringLiteral("NULL") << QStringLiteral("Bessel");
}

void TestCrossover::slopeZeroHidesType()
{
    QFETCH(int, filter);
    QFETCH(int, language);
    QFETCH(QString, empty);
    QFETCH(QString, typeText);

    // ReTranslate starts the guard, so the test waits for it to end before it makes picks that
    // must be stored.
    SetLanguage::instance()->setLanguage(language);
    typeByte(output(kChannel), filter) = 2;
    slopeByte(output(kChannel), filter) = 3;
    auto panel = makePanel();
    panel->ReTranslate();
    TRY_VERIFY_WITH_TIMEOUT(!panel->isGuarded(), kGuardTimeoutMs);
    auto *typeBox = child<ComBoxBtn>(*panel, comboName(filter, false));
    auto *slopeBox = child<ComBoxBtn>(*panel, comboName(filter, true));
    QVERIFY(typeBox->isEnabled());
    QCOMPARE(typeBox->lineEdit()->text(), typeText);

    // Slope index 0 disables the type box and shows the empty word. The change also reaches the
    // linked output.
    slopeBox->setCurrentIndex(0);
    QCOMPARE(int(slopeByte(output(kChannel), filter)), 0);
    QCOMPARE(int(slopeByte(output(kLinked), filter)), 0);
    QVERIFY(!typeBox->isEnabled());
    QCOMPARE(typeBox->lineEdit()->text(), empty);
    // The type stays stored, and a refresh keeps the box empty.
    QCOMPARE(int(typeByte(output(kChannel), filter)), 2);
    panel->UpdateHLPShow();
    QVERIFY(!typeBox->isEnabled());
    QCOMPARE(typeBox->lineEdit()->text(), empty);
    // A language change while empty keeps it empty, in the new language's word.
    panel->ReTranslate();
    QVERIFY(!typeBox->isEnabled());
    QCOMPARE(typeBox->lineEdit()->text(), empty);
    TRY_VERIFY_WITH_TIMEOUT(!panel->isGuarded(), kGuardTimeoutMs);

    // A non-zero slope enables the box again, and it shows the type byte that was kept (2).
    slopeBox->setCurrentIndex(4);
    QCOMPARE(int(slopeByte(output(kChannel), filter)), 4);
    QVERIFY(typeBox->isEnabled());
    QCOMPARE(typeBox->currentIndex(), 2);
    QCOMPARE(typeBox->lineEdit()->text(), typeText);
    QCOMPARE(int(typeByte(output(kChannel), filter)), 2);
}

void TestCrossover::refreshOutOfList_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<int>("slopeCode");
    QTest::addColumn<int>("typeShown");  // index; -1: disabled box
    QTest::addColumn<int>("slopeShown");

    const int hp = HLP_Dlg::kHighPass;
    const int lp = HLP_Dlg::kLowPass;
    // Slope codes 8, 9 and 0xff lie past the slope list and show as its last entry, 7. Type codes
    // 5 and 0xff show as entry 2. Type 1 is in the list and shows as itself. Slope 0 disables the
    // type box.
    QTest::newRow("high-pass slope 9, type 5") << hp << 5 << 9 << 2 << 7;
    QTest::newRow("low-pass slope 9, type 5") << lp << 5 << 9 << 2 << 7;
    QTest::newRow("high-pass 0xff both") << hp << 0xff << 0xff << 2 << 7;
    QTest::newRow("low-pass type 3, slope 0") << lp << 3 << 0 << -1 << 0;
    QTest::newRow("high-pass type 1, slope 8") << hp << 1 << 8 << 1 << 7;
}

void TestCrossover::refreshOutOfList()
{
    QFETCH(int, filter);
    QFETCH(int, typeCode);
    QFETCH(int, slopeCode);
    QFETCH(int, typeShown);
    QFETCH(int, slopeShown);

    // Every output gets the bytes, so the whole scene can be compared afterwards.
    for (int ch = 0; ch < kOutputCount; ++ch) {
        typeByte(output(ch), filter) = uint8_t(typeCode);
        slopeByte(output(ch), filter) = uint8_t(slopeCode);
    }
    const SceneBlock before = g_currentScene;

    auto panel = std::make_unique<HLP_Dlg>();
    QSignalSpy changed(panel.get(), &HLP_Dlg::hlpChanged);
    auto *typeBox = child<ComBoxBtn>(*panel, comboName(filter, false));
    auto *slopeBox = child<ComBoxBtn>(*panel, comboName(filter, true));
    // The panel refreshes both before and after ReTranslate, so both paths must show the nearest
    // entry without writing anything back.
    panel->UpdateHLPShow();
    panel->ReTranslate();
    panel->UpdateHLPShow();

    QCOMPARE(slopeBox->currentIndex(), slopeShown);
    QCOMPARE(typeBox->isEnabled(), typeShown >= 0);
    if (typeShown >= 0)
        QCOMPARE(typeBox->currentIndex(), typeShown);
    for (int ch = 0; ch < kOutputCount; ++ch)
        QCOMPARE(crossoverBytes(g_currentScene.outputs[ch]), crossoverBytes(before.outputs[ch]));
    QVERIFY(std::memcmp(&g_currentScene, &before, sizeof before) == 0);
    QVERIFY(changed.isEmpty());

    // Once the guard is over the user's pick is stored, also of the entry
    // already shown (the list reports it as activated, the index stays).
    TRY_VERIFY_WITH_TIMEOUT(!panel->isGuarded(), kGuardTimeoutMs);
    // The signal is emitted directly, the way the list reports a pick of the entry already shown.
    // The shown index is stored, and hlpChanged fires only if that index differs from the stored
    // code: 7 replaces code 9, but 0 over 0 stays silent.
    emit slopeBox->activated(slopeShown);
    QCOMPARE(int(slopeByte(output(kChannel), filter)), slopeShown);
    QCOMPARE(int(slopeByte(output(kLinked), filter)), slopeShown);
    QCOMPARE(changed.size(), slopeShown == slopeCode ? 0 : 1);
    // Picks whichever of 3 and 4 differs from the shown index, so the index really changes. A
    // non-zero slope also enables the type box.
    slopeBox->setCurrentIndex(slopeShown == 3 ? 4 : 3);
    QCOMPARE(int(slopeByte(output(kChannel), filter)), slopeBox->currentIndex());
    QCOMPARE(int(slopeByte(output(kLinked), filter)), slopeBox->currentIndex());
    QVERIFY(typeBox->isEnabled());
    // The type byte is left to the user: raising the slope shows the nearest entry only.
    QCOMPARE(int(typeByte(output(kChannel), filter)), typeCode);
    typeBox->setCurrentIndex(0);
    QCOMPARE(int(typeByte(output(kChannel), filter)), 0);
    QCOMPARE(int(typeByte(output(kLinked), filter)), 0);
    // The pick reaches the current output and its linked output, but not the unlinked one.
    QCOMPARE(int(typeByte(output(kUnlinked), filter)), typeCode);
}

void TestCrossover::refreshOutOfRangeFrequency_data()
{
    QTest::addColumn<int>("hp");
    QTest::addColumn<int>("lp");
    QTest::addColumn<int>("hpIndex");
    QTest::addColumn<int>("lpIndex");
    QTest::addColumn<int>("warnings"); // lines of the one warning box

    // warnings counts the frequencies outside 20..20000 Hz. 21 Hz lies between entries and shows
    // as index 1 with no warning. Values above 20000 show as index 53, and values below 20 as
    // index 0.
    QTest::newRow("high-pass 5 Hz") << 5 << 20000 << 0 << 53 << 1;
    QTest::newRow("low-pass 30000 Hz") << 20 << 30000 << 0 << 53 << 1;
    QTest::newRow("both outside") << 0 << 65535 << 0 << 53 << 2;
    QTest::newRow("between entries") << 21 << 19000 << 1 << 53 << 0;
}

void TestCrossover::refreshOutOfRangeFrequency()
{
    QFETCH(int, hp);
    QFETCH(int, lp);
    QFETCH(int, hpIndex);
    QFETCH(int, lpIndex);
    QFETCH(int, warnings);

    output(kChannel).hpFreq = uint16_t(hp);
    output(kChannel).lpFreq = uint16_t(lp);
    const SceneBlock before = g_currentScene;
    auto panel = std::make_unique<HLP_Dlg>();
    QSignalSpy changed(panel.get(), &HLP_Dlg::hlpChanged);
    panel->UpdateHLPShow();

    QCOMPARE(child<PixmapSlider>(*panel, "QSlider_HiFreq")->value(), hpIndex);
    QCOMPARE(child<PixmapSlider>(*panel, "QSlider_LoFreq")->value(), lpIndex);
    // The boxes clamp to the range 20..20000, while the stored bytes stay as they were.
    QCOMPARE(child<NumSpin>(*panel, "QSP_Hi_Freq")->value(), qBound(20, hp, 20000));
    QCOMPARE(child<NumSpin>(*panel, "QSP_Lo_Freq")->value(), qBound(20, lp, 20000));
    // The boxes' range warnings name the values they were given, in one box
    // once the loop is back.
    QCoreApplication::processEvents();
    QCOMPARE(m_messages->count(), warnings > 0 ? 1 : 0);
    if (warnings > 0)
        QCOMPARE(m_messages->last().text.split(QLatin1Char('\n')).size(), warnings);
    QVERIFY(std::memcmp(&g_currentScene, &before, sizeof before) == 0);
    QVERIFY(changed.isEmpty());
}

void TestCrossover::indexOutsideListIgnored_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("slope");
    QTest::addColumn<int>("index");

    for (int filter : {int(HLP_Dlg::kHighPass), int(HLP_Dlg::kLowPass)}) {
        const char *f = filter == HLP_Dlg::kHighPass ? "high-pass" : "low-pass";
        // Indexes just outside the lists: -1, then 3 for the type and 8 for the slope.
        QTest::addRow("%s type -1", f) << filter << false << -1;
        QTest::addRow("%s type 3", f) << filter << false << 3;
        QTest::addRow("%s slope -1", f) << filter << true << -1;
        QTest::addRow("%s slope 8", f) << filter << true << 8;
    }
}

void TestCrossover::indexOutsideListIgnored()
{
    QFETCH(int, filter);
    QFETCH(bool, slope);
    QFETCH(int, index);

    auto panel = makePanel();
    const SceneBlock before = g_currentScene;
    QSignalSpy changed(panel.get(), &HLP_Dlg::hlpChanged);
    // A box emptied or refilled elsewhere reports -1; nothing is stored as 0xff.
    if (filter == HLP_Dlg::kHighPass)
        slope ? panel->on_QComBox_HiOct_currentIndexChanged(index) : panel->on_QComBox_HiType_currentIndexChanged(index);
    else
        slope ? panel->on_QComBox_LoOct_currentIndexChanged(index) : panel->on_QComBox_LoType_currentIndexChanged(index);
    QVERIFY(std::memcmp(&g_currentScene, &before, sizeof before) == 0);
    QVERIFY(changed.isEmpty());
}

void TestCrossover::languageGuard()
{
    OutputChannel &out = output(kChannel);
    // hpType 1 and lpSlope 5 are the bytes behind the English texts expected after the language
    // change.
    out.hpType = 1;
    out.hpSlope = 2;
    out.lpType = 0;
    out.lpSlope = 5;
    output(kLinked).hpType = 1;
    auto panel = makePanel();
    auto *hiType = child<ComBoxBtn>(*panel, "QComBox_HiType");
    auto *loSlope = child<ComBoxBtn>(*panel, "QComBox_LoOct");
    QSignalSpy changed(panel.get(), &HLP_Dlg::hlpChanged);

    // The language change updates labels and box texts but writes nothing and announces nothing.
    SetLanguage::instance()->setLanguage(1);
    panel->ReTranslate();
    QCOMPARE(child<QLabel>(*panel, "Qlabel_HiOct_Text")->text(), QStringLiteral("Slope:"));
    QCOMPARE(hiType->lineEdit()->text(), QStringLiteral("Butter-W"));
    QCOMPARE(loSlope->lineEdit()->text(), QStringLiteral("36dB/Oct"));
    QVERIFY(changed.isEmpty());

    // Picks within the guard are shown, not stored.
    QVERIFY(panel->isGuarded());
    hiType->setCurrentIndex(2);
    loSlope->setCurrentIndex(0);
    // An activated signal inside the guard is ignored too, not only an index change.
    emit loSlope->activated(0);
    QCOMPARE(hiType->currentIndex(), 2);
    QCOMPARE(int(out.hpType), 1);
    QCOMPARE(int(out.lpSlope), 5);
    QCOMPARE(int(output(kLinked).hpType), 1);
    QVERIFY(changed.isEmpty());

    // Once the guard is over, a pick is stored again, reaches the linked output and is announced
    // once with the filter.
    TRY_VERIFY_WITH_TIMEOUT(!panel->isGuarded(), kGuardTimeoutMs);
    hiType->setCurrentIndex(0);
    QCOMPARE(int(out.hpType), 0);
    QCOMPARE(int(output(kLinked).hpType), 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toInt(), int(HLP_Dlg::kHighPass));
}

void TestCrossover::destroyedWhileTyping_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("text");
    QTest::newRow("high-pass box") << HLP_Dlg::kHighPass << "300";
    QTest::newRow("low-pass box") << HLP_Dlg::kLowPass << "8000";
}

// A panel shown as a window hides while it is destroyed; its box, losing the
// focus then, commits the typed text after the panel is gone.
void TestCrossover::destroyedWhileTyping()
{
    QFETCH(int, filter);
    QFETCH(QString, text);
    output(kChannel).hpFreq = 50;
    output(kChannel).lpFreq = 20000;
    output(kLinked).hpFreq = 50;
    output(kLinked).lpFreq = 20000;
    auto panel = makePanel();
    panel->show();
    QVERIFY(QTest::qWaitForWindowActive(panel.get()));
    auto *box = panel->findChild<NumSpin *>(filter == HLP_Dlg::kHighPass ? "QSP_Hi_Freq" : "QSP_Lo_Freq");
    box->setFocus();
    QVERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, text);
    // Destroying the panel makes the box lose the focus and commit "300" or "8000". The check
    // below shows that this late commit leaves both outputs at 50 and 20000.
    panel.reset();
    for (int ch : {kChannel, kLinked}) {
        QCOMPARE(int(output(ch).hpFreq), 50);
        QCOMPARE(int(output(ch).lpFreq), 20000);
    }
}

// The same inside the main window: the panel outlives the window's own
// destructor body, and its signal must not reach the window then.
void TestCrossover::windowDestroyedWhileTyping()
{
    m_window = std::make_unique<Tarvos>();
    m_window->show();
    // Makes the window active, so the box can take the focus.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *box = m_window->crossoverPanel()->findChild<NumSpin *>(QStringLiteral("QSP_Hi_Freq"));
    QVERIFY(box);
    box->setFocus();
    QVERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("300"));
    // Destroying the window with uncommitted text must end cleanly, and g_mainWindow must be null
    // afterwards.
    m_window.reset();
    QVERIFY(!g_mainWindow);
}

void TestCrossover::placedInWindow_data()
{
    // The rows come from WindowTestKit::modelRows and give the six column read below.
    WindowTestKit::modelRows();
}

void TestCrossover::placedInWindow()
{
    QFETCH(bool, six);
    g_currentChannel = 0;
    m_sim = std::make_unique<SimulatedProcessor>();
    // The six-output model is simulated through the processor's id text.
    if (six)
        m_sim->setIdText(kDeviceTagSix.toLatin1());
    setHidAccess(m_sim.get());
    link();
    m_window->show();
    HLP_Dlg *panel = m_window->crossoverPanel();
    QVERIFY(panel);
    QCOMPARE(panel->parentWidget(), m_window.get());
    QCOMPARE(panel->geometry(), QRect(305, 583, 850, 80));
    QVERIFY(panel->isVisible());

    // Choosing another output shows its crossover.
    output(3).hpFreq = 125;
    output(3).lpSlope = 0;
    // Choosing output 3 refreshes the panel from that output: 125 Hz shows as slider index 14, and
    // low-pass slope 0 disables the low-pass type box.
    m_window->SLOT_RouteIDChanged(3);
    QCOMPARE(child<NumSpin>(*panel, "QSP_Hi_Freq")->value(), 125);
    QCOMPARE(child<PixmapSlider>(*panel, "QSlider_HiFreq")->value(), 14);
    QVERIFY(!child<ComBoxBtn>(*panel, "QComBox_LoType")->isEnabled());

    // The window's language change reaches the panel.
    SetLanguage::instance()->setLanguage(1);
    QCOMPARE(child<QLabel>(*panel, "Qlabel_HiFreq_Text")->text(), QStringLiteral("Freq:"));
    QCOMPARE(child<ComBoxBtn>(*panel, "QComBox_LoType")->lineEdit()->text(), QStringLiteral("NULL"));
    QVERIFY(panel->isGuarded());
    QCOMPARE(m_messages->count(), 0);
}

void TestCrossover::editOnTheWire_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("linkedWith"); // -1: none

    // Each row names the control to edit and the value for it: Hz, a slider index or a list index.
    // linkedWith 4 links output 4 with output 1.
    QTest::newRow("high-pass typed") << "QSP_Hi_Freq" << 85 << -1;
    QTest::newRow("low-pass slider") << "QSlider_LoFreq" << 28 << -1;
    QTest::newRow("high-pass type") << "QComBox_HiType" << 2 << -1;
    QTest::newRow("low-pass slope") << "QComBox_LoOct" << 6 << -1;
    QTest::newRow("high-pass slope, linked") << "QComBox_HiOct" << 5 << 4;
}

void TestCrossover::editOnTheWire()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(int, linkedWith);

    g_currentChannel = 1;
    m_sim = std::make_unique<SimulatedProcessor>();
    // The stored scene is named and gives outputs 1 and 4 a known crossover, so every row's edit
    // differs from what the processor holds.
    SceneBlock stored = m_sim->scene();
    writeTextField(stored.system.name, 16, QStringLiteral("Night"));
    for (int ch : {1, 4}) {
        OutputChannel &out = stored.outputs[ch];
        out.hpFreq = 20;
        out.hpType = 0;
        out.hpSlope = 3;
        out.lpFreq = 20000;
        out.lpType = 0;
        out.lpSlope = 3;
    }
    m_sim->setScene(stored);
    setHidAccess(m_sim.get());
    link();
    m_window->SLOT_RouteIDChanged(1);
    HLP_Dlg *panel = m_window->crossoverPanel();
    // Links are set after the link and read-back, so only the row's link is in force during the
    // edit.
    clearChannelLinks();
    if (linkedWith >= 0)
        g_linkGroups[linkedWith] = g_linkGroups[1];
    // The log is cleared only once it has settled, so the frames counted below come from the edit
    // alone.
    TRY_VERIFY_WITH_TIMEOUT(settled(m_sim->log()), kWireTimeoutMs);

    m_sim->clearLog();
    const QByteArray name = control.toLatin1();
    // Finds the control by its type: a box is typed into, a slider is moved, and anything else is
    // taken as a list box.
    if (auto *box = panel->findChild<NumSpin *>(control))
        typeInto(box, QString::number(value));
    else if (auto *slider = panel->findChild<PixmapSlider *>(control))
        slider->setValue(value, true);
    else
        child<ComBoxBtn>(*panel, name.constData())->setCurrentIndex(value);
    const QByteArray edited = crossoverBytes(output(1));
    // The edit is in the local scene before the processor has it, which shows that the wire write
    // comes later.
    QVERIFY(edited != crossoverBytes(m_sim->scene().outputs[1]));

    TRY_COMPARE_WITH_TIMEOUT(crossoverBytes(m_sim->scene().outputs[1]), edited, kWireTimeoutMs);
    // An edit renames the processor's scene to "Custom".
    TRY_COMPARE_WITH_TIMEOUT(sceneName(m_sim->scene()), QStringLiteral("Custom"), kWireTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(settled(m_sim->log()), kWireTimeoutMs);

    // One crossover frame for each edited output, carrying bytes 256..263.
    QList<int> channels;
    // Every output frame written has data id 32 and carries the eight crossover bytes of its
    // output.
    for (const auto &f : writesOfType(m_sim->log(), kFrameTypeOutput)) {
        QCOMPARE(int(f.dataId), 32);
        QCOMPARE(f.payload, crossoverBytes(output(f.channel)));
        channels << f.channel;
    }
    QCOMPARE(channels.size(), linkedWith >= 0 ? 2 : 1);
    QVERIFY(channels.contains(1));
    if (linkedWith >= 0) {
        QVERIFY(channels.contains(linkedWith));
        QCOMPARE(crossoverBytes(m_sim->scene().outputs[linkedWith]), edited);
    }
    // The window's label shows the custom-scene name in language 2.
    QCOMPARE(child<QLabel>(*m_window, "QLabel_CurEffName")->text(), QString::fromUtf8("当前音效：自定义"));
    QVERIFY(m_sim->protocolErrors().isEmpty());
    QCOMPARE(m_messages->count(), 0);
}

void TestCrossover::readBackOutOfListSendsNothing()
{
    // A processor holding bytes the lists lack: the window shows the nearest
    // entries and the scanner finds nothing to send back.
    g_currentChannel = 0;
    m_sim = std::make_unique<SimulatedProcessor>();
    SceneBlock stored = m_sim->scene();
    stored.outputs[0].hpSlope = 9;
    stored.outputs[0].hpType = 5;
    stored.outputs[0].lpSlope = 0xff;
    stored.outputs[0].lpType = 0xff;
    m_sim->setScene(stored);
    setHidAccess(m_sim.get());
    link();
    HLP_Dlg *panel = m_window->crossoverPanel();
    // Slope 9 and slope 0xff both show the last entry, 7, and type 5 shows entry 2.
    QCOMPARE(child<ComBoxBtn>(*panel, "QComBox_HiOct")->currentIndex(), 7);
    QCOMPARE(child<ComBoxBtn>(*panel, "QComBox_HiType")->currentIndex(), 2);
    QCOMPARE(child<ComBoxBtn>(*panel, "QComBox_LoOct")->currentIndex(), 7);
    // A full refresh and a language change both redisplay the nearest entries, and neither may
    // write a byte.
    m_window->updateControls();
    SetLanguage::instance()->setLanguage(1);
    // Two status polls after the refreshes: a scanner pass found nothing to send.
    m_sim->clearLog();
    TRY_VERIFY_WITH_TIMEOUT(settled(m_sim->log()), kWireTimeoutMs);

    QVERIFY(writesOfType(m_sim->log(), kFrameTypeOutput).isEmpty());
    // The local scene and the processor both keep the out-of-list bytes.
    for (int ch = 0; ch < kOutputCount; ++ch)
        QCOMPARE(crossoverBytes(output(ch)), crossoverBytes(stored.outputs[ch]));
    QCOMPARE(crossoverBytes(m_sim->scene().outputs[0]), crossoverBytes(stored.outputs[0]));
}

QTEST_MAIN(TestCrossover)
#include "tst_crossover.moc"
