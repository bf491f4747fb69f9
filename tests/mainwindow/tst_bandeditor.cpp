// One band editor alone: frequencies held between the neighbouring bands from
// the box and the slider, gain and Q edits, the bypass switch with its kept
// gain, the gain groove that follows the gain's sign, and refreshes from a
// model holding values outside the boxes' ranges.

#include "Conversions.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "NumLabel.h"
#include "NumSpin.h"
#include "OutEQControls.h"
#include "PixmapSlider.h"
#include "SkinLoader.h"
#include "myPushButton.h"

#include "WindowTestKit.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

using WindowTestKit::child;
using WindowTestKit::typeInto;

namespace {

// Every editor here edits output 3, and band() reads the same output, so each check looks at the
// very fields the editor writes.
constexpr int kChannel = 3;

// A reference into the global scene: a row that writes through it before makeEditor() changes what
// the editor's updateFromModel() reads, since init() only puts the defaults back at the next row.
EqBand &band(int b)
{
    return g_currentScene.outputs[kChannel].eq[b];
}

} // namespace

// Each test function builds its own band editors, with no main window and no processor; the model
// is the shared global scene.
class TestBandEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void label();
    void frequency_data();
    void frequency();
    void frequencyBesideBadNeighbour_data();
    void frequencyBesideBadNeighbour();
    void gainEdit_data();
    void gainEdit();
    void qShownAndReadBack();
    void bypass_data();
    void bypass();
    void gainGroove_data();
    void gainGroove();
    void restoredBoostColoursAtOnce();
    void refreshOutOfRange_data();
    void refreshOutOfRange();

private:
    std::unique_ptr<OutEQControls> makeEditor(int b);
};

// Loaded once, before any editor is built: label() checks sizes the widgets take from the skin's
// images, and the groove tests read the skin's track images through g_outputPath.
void TestBandEditor::initTestCase()
{
    loadSkin(g_skinIndex);
}

// The model is put back at its defaults before each row, so one row's writes to the bands, such as
// band 7 at 610, never reach the next row.
void TestBandEditor::init()
{
    initDeviceData();
}

// Band and channel are set before updateFromModel(), so the first refresh reads the right band.
// The caller owns the editor, and it goes when the row's unique_ptr does.
std::unique_ptr<OutEQControls> TestBandEditor::makeEditor(int b)
{
    auto editor = std::make_unique<OutEQControls>();
    editor->setBand(b);
    editor->setChannel(kChannel);
    editor->updateFromModel();
    return editor;
}

// Band indices start at 0 while the label starts at 1: band 0 shows "eq1" and band 30 shows
// "eq31". Selection only changes the label's colour.
void TestBandEditor::label()
{
    auto first = makeEditor(0);
    auto last = makeEditor(30);
    auto *number = child<NumLabel>(*last, "QLabel_EQ_Number");
    QCOMPARE(child<NumLabel>(*first, "QLabel_EQ_Number")->text(), QStringLiteral("eq1"));
    QCOMPARE(number->text(), QStringLiteral("eq31"));
    QCOMPARE(number->textColor(), QStringLiteral("#fff"));
    last->setSelected(true);
    QCOMPARE(number->textColor(), QStringLiteral("#f00"));
    last->setSelected(false);
    QCOMPARE(number->textColor(), QStringLiteral("#fff"));
    QCOMPARE(first->size(), QSize(115, 98));
    // Every image is there: the sliders and the switch take their size from it.
    for (const char *name : {"QSlider_DB", "QSlider_Freq", "QSlider_EQBW"})
        QVERIFY2(child<QWidget>(*first, name)->size() == QSize(106, 6), name);
    QCOMPARE(child<QWidget>(*first, "QB_ByPass")->size(), QSize(17, 15));
}

// A frequency is held between the two neighbouring bands. Band 0 typed at 30000 stops at band 1's
// 25 Hz, band 30 typed at 10 stops at band 29's 16000, and band 5 typed at 90 stops at band 6's
// 80. The slider works in steps: index 9 stores 71, yet a typed 70 also shows index 9.
void TestBandEditor::frequency_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<bool>("bySlider");
    QTest::addColumn<QString>("typed"); // or the slider index
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("sliderIndex");
    QTest::addColumn<bool>("announced");

    // Default frequencies: band 0 20 Hz, 1 25, 4 50, 5 63, 6 80, 29 16000, 30 20000.
    QTest::newRow("band 0 typed above the range") << 0 << false << "30000" << 25 << 2 << true;
    QTest::newRow("band 30 typed below the range") << 30 << false << "10" << 16000 << 51 << true;
    QTest::newRow("band 5 typed inside") << 5 << false << "70" << 70 << 9 << true;
    QTest::newRow("band 5 typed past band 6") << 5 << false << "90" << 80 << 11 << true;
    QTest::newRow("band 5 typed as it is") << 5 << false << "63" << 63 << 8 << false;
    QTest::newRow("band 5 slider to index 0") << 5 << true << "0" << 50 << 6 << true;
    QTest::newRow("band 5 slider inside") << 5 << true << "9" << 71 << 9 << true;
    QTest::newRow("band 5 slider past band 6") << 5 << true << "20" << 80 << 11 << true;
    QTest::newRow("band 0 slider to the top") << 0 << true << "53" << 25 << 2 << true;
}

// When bySlider is set, the "typed" column holds the slider index to set, not text for the box.
void TestBandEditor::frequency()
{
    QFETCH(int, band);
    QFETCH(bool, bySlider);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(int, sliderIndex);
    QFETCH(bool, announced);

    auto editor = makeEditor(band);
    auto *box = child<NumSpin>(*editor, "QSpin_Freq");
    auto *slider = child<PixmapSlider>(*editor, "QSlider_Freq");
    // The spy is attached after the editor is built, so the refresh in makeEditor() is not
    // counted; only the row's own edit is.
    QSignalSpy changed(editor.get(), &OutEQControls::eqChanged);
    const SceneBlock before = g_currentScene;

    // With true as the second argument, the move counts as an edit in these rows: the model
    // changes and eqChanged fires, as the checks below expect.
    if (bySlider)
        slider->setValue(typed.toInt(), true);
    else
        typeInto(box, typed);

    // The :: is needed because the fetched int `band` hides the band() function inside this
    // method.
    QCOMPARE(int(::band(band).freq), stored);
    QCOMPARE(box->value(), stored);
    QCOMPARE(slider->value(), sliderIndex);
    QCOMPARE(changed.size(), announced ? 1 : 0);
    if (announced)
        QCOMPARE(changed.at(0).at(0).toInt(), band);
    // Only the frequency of this band moved.
    SceneBlock expected = before;
    // The whole scene is compared byte by byte, so a change to any other band, channel or field
    // fails the row.
    expected.outputs[kChannel].eq[band].freq = uint16_t(stored);
    QVERIFY(std::memcmp(&g_currentScene, &expected, sizeof expected) == 0);
}

// The neighbour's own bound is held to 20..20000 first. A neighbour at 0 leaves 20 as the lowest
// choice, and one at 30000 leaves 20000 as the highest, whatever is typed or slid.
void TestBandEditor::frequencyBesideBadNeighbour_data()
{
    QTest::addColumn<int>("neighbour");
    QTest::addColumn<int>("neighbourFreq");
    QTest::addColumn<bool>("bySlider");
    QTest::addColumn<QString>("typed"); // or the slider index
    QTest::addColumn<int>("stored");

    // A file or the processor left band 4 or 6 outside 20..20000; band 5 is edited.
    QTest::newRow("band 6 at 0, typed") << 6 << 0 << false << "1000" << 20;
    QTest::newRow("band 6 at 0, slider") << 6 << 0 << true << "30" << 20;
    QTest::newRow("band 4 at 30000, typed") << 4 << 30000 << false << "50" << 20000;
    QTest::newRow("band 4 at 30000, slider") << 4 << 30000 << true << "3" << 20000;
}

void TestBandEditor::frequencyBesideBadNeighbour()
{
    QFETCH(int, neighbour);
    QFETCH(int, neighbourFreq);
    QFETCH(bool, bySlider);
    QFETCH(QString, typed);
    QFETCH(int, stored);

    // The recorder proves that no notice is raised: editing beside a bad neighbour is quiet, and
    // only a refresh from out-of-range values warns, as refreshOutOfRange shows.
    MessageRecorder messages;
    // Written before the editor is built, so its first refresh already sees the bad neighbour.
    band(neighbour).freq = uint16_t(neighbourFreq);
    auto editor = makeEditor(5);
    auto *box = child<NumSpin>(*editor, "QSpin_Freq");
    if (bySlider)
        child<PixmapSlider>(*editor, "QSlider_Freq")->setValue(typed.toInt(), true);
    else
        typeInto(box, typed);

    // Held to the nearer end of the band range, never past it.
    QCOMPARE(int(band(5).freq), stored);
    QCOMPARE(box->value(), stored);
    // The edit holds band 5 but never corrects the neighbour it was held against.
    QCOMPARE(int(band(neighbour).freq), neighbourFreq);
    QCOMPARE(messages.count(), 0);
}

// The gain is stored as 600 plus tenths of a dB. So 3 dB becomes 630 and -3.5 dB becomes 565,
// while -20 is held at -12 dB, which is 480. The slider uses the same units, 480..720. The bypass
// switch shows on exactly when the gain is not 600.
void TestBandEditor::gainEdit_data()
{
    QTest::addColumn<bool>("bySlider");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("bypassOn");

    QTest::newRow("typed boost") << false << "3" << 630 << "3.0dB" << true;
    QTest::newRow("typed cut") << false << "-3.5" << 565 << "-3.5dB" << true;
    QTest::newRow("typed beyond the range") << false << "-20" << 480 << "-12.0dB" << true;
    QTest::newRow("slider boost") << true << "720" << 720 << "12.0dB" << true;
    QTest::newRow("slider flat") << true << "600" << 600 << "0.0dB" << false;
}

void TestBandEditor::gainEdit()
{
    QFETCH(bool, bySlider);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(bool, bypassOn);

    band(7).gain = 610; // so every row is a change
    auto editor = makeEditor(7);
    auto *box = child<NumSpin>(*editor, "QSpin_EQDB");
    auto *slider = child<PixmapSlider>(*editor, "QSlider_DB");
    // Both the general change signal and the gain-specific one must fire exactly once for a single
    // edit.
    QSignalSpy changed(editor.get(), &OutEQControls::eqChanged);
    QSignalSpy gainChanged(editor.get(), &OutEQControls::submit_DB_Changed);
    const SceneBlock before = g_currentScene;

    if (bySlider)
        slider->setValue(typed.toInt(), true);
    else
        typeInto(box, typed);

    QCOMPARE(int(band(7).gain), stored);
    QCOMPARE(box->text(), shown);
    QCOMPARE(slider->value(), stored);
    QCOMPARE(child<myPushButton>(*editor, "QB_ByPass")->state(), bypassOn);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(gainChanged.size(), 1);
    SceneBlock expected = before;
    expected.outputs[kChannel].eq[7].gain = uint16_t(stored);
    QVERIFY(std::memcmp(&g_currentScene, &expected, sizeof expected) == 0);
}

// The box shows the band's Q from g_qTable to three decimals, while the model and slider hold the
// index.
void TestBandEditor::qShownAndReadBack()
{
    band(12).bandwidth = 70;
    auto editor = makeEditor(12);
    auto *box = child<NumSpin>(*editor, "QSpin_EQBW");
    QCOMPARE(box->text(), QStringLiteral("1.902"));
    QCOMPARE(child<PixmapSlider>(*editor, "QSlider_EQBW")->value(), 70);

    // Leaving the box without an edit reads the shown text back as the same index.
    QSignalSpy changed(editor.get(), &OutEQControls::eqChanged);
    // Committing the unchanged text must parse back to index 70. If the three-decimal rounding
    // mapped to a different index, this would store a change and emit eqChanged.
    box->commitText();
    QCOMPARE(box->value(), 70);
    QCOMPARE(int(band(12).bandwidth), 70);
    QCOMPARE(changed.size(), 0);

    // The slider stores the index and the box shows its Q.
    child<PixmapSlider>(*editor, "QSlider_EQBW")->setValue(0, true);
    QCOMPARE(int(band(12).bandwidth), 0);
    QCOMPARE(box->text(), QString::number(g_qTable[0], 'f', 3));
    QCOMPARE(changed.size(), 1);
}

// Each click of the switch alternates between flat and the kept gain, and keeps whatever it
// leaves. Trace of "cut off and on": 520 with 700 kept; the first click gives 600 and keeps 520,
// the second gives 520, the third gives 600 again, and 520 stays kept.
void TestBandEditor::bypass_data()
{
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QList<int>>("gainsAfterClicks"); // one entry per click
    QTest::addColumn<int>("keptAfter");

    QTest::newRow("flat band, nothing kept") << 600 << 600 << QList<int>{600} << 600;
    QTest::newRow("boost off and on") << 630 << 600 << QList<int>{600, 630} << 630;
    QTest::newRow("cut off and on") << 520 << 700 << QList<int>{600, 520, 600} << 520;
    // The kept gain is never cleared: a band set flat by hand gets it back.
    QTest::newRow("flat band, gain kept") << 600 << 550 << QList<int>{550, 600} << 550;
}

// Even a click that leaves the gain at 600 (the first row) is announced, so the change count grows
// by one each click.
void TestBandEditor::bypass()
{
    QFETCH(int, gain);
    QFETCH(int, kept);
    QFETCH(QList<int>, gainsAfterClicks);
    QFETCH(int, keptAfter);

    band(9).gain = uint16_t(gain);
    // The kept gain lives in a separate scene, g_bandBypassScene, at the same output and band.
    g_bandBypassScene.outputs[kChannel].eq[9].gain = uint16_t(kept);
    auto editor = makeEditor(9);
    editor->show();
    auto *sw = child<myPushButton>(*editor, "QB_ByPass");
    auto *box = child<NumSpin>(*editor, "QSpin_EQDB");
    auto *slider = child<PixmapSlider>(*editor, "QSlider_DB");
    QCOMPARE(sw->state(), gain != 600);
    QSignalSpy changed(editor.get(), &OutEQControls::eqChanged);

    for (int i = 0; i < gainsAfterClicks.size(); ++i) {
        QTest::mouseClick(sw, Qt::LeftButton);
        const int expected = gainsAfterClicks[i];
        QCOMPARE(int(band(9).gain), expected);
        QCOMPARE(box->value(), expected);
        QCOMPARE(slider->value(), expected);
        QCOMPARE(sw->state(), expected != 600);
        QCOMPARE(changed.size(), i + 1);
    }
    QCOMPARE(int(g_bandBypassScene.outputs[kChannel].eq[9].gain), keptAfter);
}

namespace {

// The colours of the plain and the filled track, from the skin's own images.
QRgb plainTrack()
{
    // Both colours are sampled at x 50, y 3, on the same row that sliderPixel() reads from the
    // drawn slider.
    return QImage(g_outputPath + QStringLiteral("EQ")).pixel(50, 3);
}

QRgb filledTrack()
{
    return QImage(g_outputPath + QStringLiteral("EQ_Active")).pixel(50, 3);
}

// The slider is drawn into an image and sampled on row 3. A fraction of 0.5 is the middle, where 0
// dB sits on the 480..720 range.
QRgb sliderPixel(PixmapSlider *slider, double atFraction)
{
    const QImage shot = slider->grab().toImage();
    return shot.pixel(int(shot.width() * atFraction), 3);
}

} // namespace

// With 480..720 across the width, 540 fills roughly 0.25..0.5. A gain of 601 fills too little to
// reach any sampled point, so it reads the same as flat.
void TestBandEditor::gainGroove_data()
{
    QTest::addColumn<int>("gain");
    QTest::addColumn<QList<double>>("filledAt"); // fractions of the width
    QTest::addColumn<QList<double>>("plainAt");

    // The filled part runs from the 0 dB centre to the handle.
    QTest::newRow("full cut") << 480 << QList<double>{0.2, 0.45} << QList<double>{0.6, 0.9};
    QTest::newRow("half cut") << 540 << QList<double>{0.35, 0.45} << QList<double>{0.1, 0.6, 0.9};
    QTest::newRow("flat") << 600 << QList<double>{} << QList<double>{0.1, 0.3, 0.6, 0.9};
    QTest::newRow("just above flat") << 601 << QList<double>{} << QList<double>{0.1, 0.3, 0.6, 0.9};
    QTest::newRow("half boost") << 660 << QList<double>{0.55, 0.65} << QList<double>{0.1, 0.4, 0.9};
    QTest::newRow("full boost") << 720 << QList<double>{0.55, 0.8} << QList<double>{0.1, 0.4};
}

void TestBandEditor::gainGroove()
{
    QFETCH(int, gain);
    QFETCH(QList<double>, filledAt);
    QFETCH(QList<double>, plainAt);
    QVERIFY(plainTrack() != filledTrack());

    // From the model, and the same again from an edit that starts elsewhere.
    for (bool byEdit : {false, true}) {
        // The edit pass starts on the other side of flat (500 for a boost, else 700), so the
        // groove has to redraw from the opposite sign.
        band(4).gain = uint16_t(byEdit ? (gain > 600 ? 500 : 700) : gain);
        auto editor = makeEditor(4);
        auto *slider = child<PixmapSlider>(*editor, "QSlider_DB");
        if (byEdit)
            slider->setValue(gain, true);
        QCOMPARE(int(band(4).gain), gain);
        for (double x : filledAt)
            QVERIFY2(sliderPixel(slider, x) == filledTrack(), qPrintable(QStringLiteral("not filled at %1").arg(x)));
        for (double x : plainAt)
            QVERIFY2(sliderPixel(slider, x) == plainTrack(), qPrintable(QStringLiteral("filled at %1").arg(x)));
    }
}

// Restoring a kept boost of 690 by the switch must recolour the groove straight away: the check
// grabs the slider right after the click, with no event loop run in between.
void TestBandEditor::restoredBoostColoursAtOnce()
{
    band(6).gain = 600;
    g_bandBypassScene.outputs[kChannel].eq[6].gain = 690;
    auto editor = makeEditor(6);
    editor->show();
    auto *slider = child<PixmapSlider>(*editor, "QSlider_DB");
    QCOMPARE(sliderPixel(slider, 0.6), plainTrack());
    QTest::mouseClick(child<myPushButton>(*editor, "QB_ByPass"), Qt::LeftButton);
    QCOMPARE(int(band(6).gain), 690);
    QCOMPARE(sliderPixel(slider, 0.6), filledTrack());
    QCOMPARE(sliderPixel(slider, 0.3), plainTrack());
}

// The model holds values past the controls' ends. The boxes and sliders are held at their limits:
// gain 480..720, frequency 20..20000 on slider indices 0..53, and bandwidth 0..295.
void TestBandEditor::refreshOutOfRange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<int>("boxValue");
    QTest::addColumn<QString>("sliderName");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<QString>("shown");

    QTest::newRow("gain 470") << "gain" << 470 << "QSpin_EQDB" << 480 << "QSlider_DB" << 480 << "-12.0dB";
    QTest::newRow("gain 900") << "gain" << 900 << "QSpin_EQDB" << 720 << "QSlider_DB" << 720 << "12.0dB";
    QTest::newRow("frequency 25000") << "freq" << 25000 << "QSpin_Freq" << 20000 << "QSlider_Freq" << 53 << "20000Hz";
    QTest::newRow("frequency 5") << "freq" << 5 << "QSpin_Freq" << 20 << "QSlider_Freq" << 0 << "20Hz";
    QTest::newRow("bandwidth 300") << "bandwidth" << 300 << "QSpin_EQBW" << 295 << "QSlider_EQBW" << 295
                                   << QString::number(g_qTable[295], 'f', 3);
}

void TestBandEditor::refreshOutOfRange()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(QString, boxName);
    QFETCH(int, boxValue);
    QFETCH(QString, sliderName);
    QFETCH(int, sliderValue);
    QFETCH(QString, shown);

    // Exactly one notice is expected, and its text ends with the raw value the model held, such as
    // 900.
    MessageRecorder messages;
    EqBand &b = band(15);
    if (field == QLatin1String("gain"))
        b.gain = uint16_t(value);
    else if (field == QLatin1String("freq"))
        b.freq = uint16_t(value);
    else
        b.bandwidth = uint16_t(value);
    const SceneBlock before = g_currentScene;

    // Built by hand instead of by makeEditor(), so the spy is attached before the first
    // updateFromModel(). That proves the refresh itself emits no eqChanged.
    auto editor = std::make_unique<OutEQControls>();
    editor->setBand(15);
    editor->setChannel(kChannel);
    QSignalSpy changed(editor.get(), &OutEQControls::eqChanged);
    editor->updateFromModel();

    // The box once the loop is back.
    QCoreApplication::processEvents();
    QCOMPARE(messages.count(), 1);
    QVERIFY2(messages.last().text.endsWith(QString::number(value)), qPrintable(messages.last().text));
    auto *box = editor->findChild<NumSpin *>(boxName);
    QCOMPARE(box->value(), boxValue);
    QCOMPARE(box->text(), shown);
    QCOMPARE(editor->findChild<PixmapSlider *>(sliderName)->value(), sliderValue);
    // The model keeps what it holds; nobody is told of a change.
    QVERIFY(std::memcmp(&g_currentScene, &before, sizeof before) == 0);
    QCOMPARE(changed.size(), 0);
}

// QTEST_MAIN creates the application the widgets need and runs the private slots in order. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestBandEditor)
#include "tst_bandeditor.moc"
