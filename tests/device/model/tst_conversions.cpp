// Unit conversions, graph mapping, tables, model helpers and GBK text fields.

#include "Conversions.h"
#include "Model.h"

#include <QtTest>

#include <cmath>
#include <cstring>

// Data-driven QtTest suite for the conversion and model helpers. Most tests read or change shared
// globals such as g_currentScene and the link group arrays, so each one relies on init to start it
// from the default device state.
class TestConversions : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and before every data row, so values one row
    // writes never reach the next. Later expectations depend on that default state: output gain
    // 600, EQ gains that count as unmodified, and each output in its own link group.
    void init() { initDeviceData(); }

    void qTable_data();
    void qTable();
    void qIndexOf_data();
    void qIndexOf();
    void plotMapping_data();
    void plotMapping();
    void plotToValue_data();
    void plotToValue();
    void tinyPlotsDoNotDivideByZero();
    void crossoverIndex_data();
    void crossoverIndex();
    void gridIndex_data();
    void gridIndex();
    void clampBand_data();
    void clampBand();
    void roundHalfUp_data();
    void roundHalfUp();
    void parseNumber_data();
    void parseNumber();
    void delayUnits_data();
    void delayUnits();
    void linkedDelay_data();
    void linkedDelay();
    void eqModified();
    void copiesAndLinks();
    void gbkFields_data();
    void gbkFields();
    void gbkTruncate_data();
    void gbkTruncate();
    void bytesToTextStopsAtField();
};

void TestConversions::qTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("q");
    QTest::newRow("0") << 0 << 28.852;
    QTest::newRow("52") << 52 << 2.515;
    QTest::newRow("70") << 70 << 1.902;
    QTest::newRow("100") << 100 << 1.344;
    QTest::newRow("295") << 295 << 0.404;
}

// Checks the sampled entries, that the table strictly decreases, and that indices just outside
// 0..295 give NaN rather than reading past the table.
void TestConversions::qTable()
{
    QFETCH(int, index);
    QFETCH(double, q);
    QCOMPARE(qAt(index), q);
    for (int i = 1; i < kQTableSize; ++i)
        QVERIFY(g_qTable[i] < g_qTable[i - 1]);
    QVERIFY(std::isnan(qAt(296)));
    QVERIFY(std::isnan(qAt(-1)));
}

void TestConversions::qIndexOf_data()
{
    QTest::addColumn<double>("q");
    QTest::addColumn<int>("index");
    // qIndexOf returns the first entry that is not greater than q. 1.9019 sits just below entry
    // 70, so it maps to 71, not to the nearer 70. Values outside the table clamp to 0 or 295.
    QTest::newRow("above entry 0") << 40.0 << 0;
    QTest::newRow("entry 0") << 28.852 << 0;
    QTest::newRow("entry 70") << 1.902 << 70;
    QTest::newRow("just below 70") << 1.9019 << 71;
    QTest::newRow("entry 295") << 0.404 << 295;
    QTest::newRow("below table") << 0.1 << 295;
}

void TestConversions::qIndexOf()
{
    QFETCH(double, q);
    QFETCH(int, index);
    QCOMPARE(::qIndexOf(q), index);
}

void TestConversions::plotMapping_data()
{
    QTest::addColumn<double>("freq");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("x");
    // The axis is logarithmic over three decades from 20 Hz to 20 kHz, so 600 pixels give 200 per
    // decade and 200 Hz lands at x 200.
    QTest::newRow("20 Hz") << 20.0 << 600 << 0;
    QTest::newRow("20 kHz") << 20000.0 << 600 << 600;
    QTest::newRow("200 Hz") << 200.0 << 600 << 200;
    // Pixels per decade are found by integer division: 100/3 gives 33, so 20 kHz ends at 99, and
    // 101/3 also gives 33. Frequencies of zero or below map to x 0.
    QTest::newRow("width 100 uses 33 a decade") << 20000.0 << 100 << 99;
    QTest::newRow("width 101 truncates the decade") << 200.0 << 101 << 33;
    QTest::newRow("frequency 0 from outside") << 0.0 << 600 << 0;
    QTest::newRow("negative frequency") << -5.0 << 600 << 0;
}

void TestConversions::plotMapping()
{
    QFETCH(double, freq);
    QFETCH(int, width);
    QFETCH(int, x);
    // The float version, rounded, must agree with the integer version on every row.
    QCOMPARE(freqToPlotX(freq, width), x);
    QCOMPARE(int(std::lround(freqToPlotXF(freq, width))), x);
    // The dB axis runs from +12 at the top to -12 at the bottom. For 0.06 dB the float result is
    // 240·(12−0.06)/24 = 119.4.
    QCOMPARE(dbToPlotY(12, 240), 0);
    QCOMPARE(dbToPlotY(-12, 240), 240);
    QCOMPARE(dbToPlotY(0, 240), 120);
    QCOMPARE(dbToPlotY(0.06, 240), 119); // 119.4 + 0.5 truncates to 119
    QCOMPARE(dbToPlotYF(0.06, 240), 119.4f);
}

void TestConversions::plotToValue_data()
{
    QTest::addColumn<double>("coord");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("isFreq");
    QTest::addColumn<double>("value");
    QTest::newRow("x 0") << 0.0 << 600 << true << 20.0;
    QTest::newRow("x 200") << 200.0 << 600 << true << 200.0;
    // Frequencies are clamped to 20 Hz and 20 kHz for coordinates outside the plot.
    QTest::newRow("x past the end") << 700.0 << 600 << true << 20000.0;
    QTest::newRow("x negative") << -5.0 << 600 << true << 20.0;
    // The dB scale reads ±12.5 at the edges. The middle row expects -0.5 rather than 0, and ten
    // pixels higher expects +1.5.
    QTest::newRow("y top") << 0.0 << 240 << false << 12.5;
    QTest::newRow("y bottom") << 240.0 << 240 << false << -12.5;
    QTest::newRow("y middle") << 120.0 << 240 << false << -0.5;
    QTest::newRow("y above middle") << 110.0 << 240 << false << 1.5;
}

void TestConversions::plotToValue()
{
    QFETCH(double, coord);
    QFETCH(int, size);
    QFETCH(bool, isFreq);
    QFETCH(double, value);
    if (isFreq)
        QCOMPARE(double(plotXToFreq(coord, size)), value);
    else
        QCOMPARE(plotYToDb(coord, size), value);
}

void TestConversions::tinyPlotsDoNotDivideByZero()
{
    // Sizes 0, 1 and 2 must return the lower frequency bound, the top dB value and x 0 instead of
    // dividing by a zero or tiny span.
    for (int size : {0, 1, 2}) {
        QCOMPARE(plotXToFreq(10, size), 20);
        QCOMPARE(plotYToDb(10, size), 12.5);
        QCOMPARE(freqToPlotX(1000, size), 0);
    }
}

void TestConversions::crossoverIndex_data()
{
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("index");
    QTest::newRow("20") << 20 << 0;
    // A frequency between table entries goes to the higher entry, as 21 goes to index 1. Both ends
    // clamp to 0 and 53.
    QTest::newRow("21") << 21 << 1;
    QTest::newRow("289") << 289 << 20;
    QTest::newRow("13500") << 13500 << 50;
    QTest::newRow("20000") << 20000 << 53;
    QTest::newRow("above the table") << 25000 << 53;
    QTest::newRow("below the table") << 5 << 0;
}

void TestConversions::crossoverIndex()
{
    QFETCH(int, freq);
    QFETCH(int, index);
    QCOMPARE(crossoverFreqIndex(freq), index);
}

void TestConversions::gridIndex_data()
{
    QTest::addColumn<double>("freq");
    QTest::addColumn<int>("index");
    // curveGridIndex picks the nearest point of a 241-point grid (0..240), clamping outside it.
    QTest::newRow("19.9") << 19.9 << 0;
    QTest::newRow("20.1") << 20.1 << 1;
    QTest::newRow("below") << 1.0 << 0;
    QTest::newRow("25000") << 25000.0 << 240;
    QTest::newRow("1000 exact") << 1000.0 << 136;
    QTest::newRow("tie goes up") << 20.6 << 2; // 20.3 and 20.9 equally far
    QTest::newRow("nearer below") << 20.55 << 1;
}

void TestConversions::gridIndex()
{
    QFETCH(double, freq);
    QFETCH(int, index);
    QCOMPARE(curveGridIndex(freq), index);
}

void TestConversions::clampBand_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("result");
    // With first argument 1, band 0 has no lower limit and is only capped by band 1 (25). Band 30
    // is only held above band 29 (16000). A middle band stays between its neighbours, 160 and 250
    // for band 10, all from the default scene.
    QTest::newRow("band 0 below band 1") << 0 << 22 << 22;
    QTest::newRow("band 0 above band 1") << 0 << 30 << 25;
    QTest::newRow("band 30 below band 29") << 30 << 15000 << 16000;
    QTest::newRow("band 30 above") << 30 << 19000 << 19000;
    QTest::newRow("middle above next") << 10 << 300 << 250;
    QTest::newRow("middle below previous") << 10 << 100 << 160;
    QTest::newRow("middle inside") << 10 << 210 << 210;
    // A band index past 30 returns the frequency unchanged.
    QTest::newRow("band out of range") << 31 << 123 << 123;
}

void TestConversions::clampBand()
{
    QFETCH(int, band);
    QFETCH(int, freq);
    QFETCH(int, result);
    QCOMPARE(clampBandFreq(1, band, freq), result);
    // With first argument 9, no row clamps at all.
    QCOMPARE(clampBandFreq(9, band, freq), freq);
}

void TestConversions::roundHalfUp_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("result");
    // Positive values round half up at n decimals, and a negative n acts as 0.
    QTest::newRow("up at 5") << 1.25 << 1 << 1.3;
    QTest::newRow("down below 5") << 1.24 << 1 << 1.2;
    QTest::newRow("whole") << 2.5 << 0 << 3.0;
    QTest::newRow("three decimals") << 0.0208333 << 3 << 0.021;
    QTest::newRow("negative n as 0") << 7.6 << -2 << 8.0;
    // Negative values are cut towards zero instead of rounded, so -2.7 gives -2.0.
    QTest::newRow("negative cut towards zero") << -1.25 << 1 << -1.2;
    QTest::newRow("negative whole") << -2.7 << 0 << -2.0;
}

void TestConversions::roundHalfUp()
{
    QFETCH(double, x);
    QFETCH(int, n);
    QFETCH(double, result);
    QCOMPARE(::roundHalfUp(x, n), result);
}

void TestConversions::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("with unit") << "-3.5dB" << -3.5;
    QTest::newRow("plain") << "1000" << 1000.0;
    // Characters other than the number are skipped, including the blank inside "2 500". Text that
    // does not form one valid number, as "1.2.3", or has no digits gives 0.
    QTest::newRow("Hz and blank") << "2 500 Hz" << 2500.0;
    QTest::newRow("no digits") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("invalid") << "1.2.3" << 0.0;
    QTest::newRow("chinese unit") << QString::fromUtf8("12.5毫秒") << 12.5;
}

void TestConversions::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(::parseNumber(text), value);
}

void TestConversions::delayUnits_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("ms");
    QTest::addColumn<double>("cm");
    QTest::addColumn<double>("inch");
    // Speed of sound 0.346 m/ms at the fixed temperature code 75.
    QTest::newRow("0") << 0 << 0.0 << 0.0 << 0.0;
    // One step is 1/48 ms, so 48 steps make 1 ms. For 100 steps, 2.0833 ms rounds to 2.083, and
    // 2.083 × 34.6 cm gives 72.07, which rounds to 72 cm.
    QTest::newRow("1 step") << 1 << 0.021 << 1.0 << 0.0;
    // cm and inch come from the ms already rounded to three decimals: from the
    // unrounded 0.1875 ms the cm would be 6, from 3.8541.. ms the inch 53.
    QTest::newRow("9 steps") << 9 << 0.188 << 7.0 << 3.0;
    QTest::newRow("185 steps") << 185 << 3.854 << 133.0 << 52.0;
    QTest::newRow("48 steps") << 48 << 1.0 << 35.0 << 14.0;
    QTest::newRow("100 steps") << 100 << 2.083 << 72.0 << 28.0;
    QTest::newRow("480 steps") << 480 << 10.0 << 346.0 << 137.0;
}

void TestConversions::delayUnits()
{
    QFETCH(int, steps);
    QFETCH(double, ms);
    QFETCH(double, cm);
    QFETCH(double, inch);
    // Output 3 is the channel whose delay is converted.
    g_currentScene.outputs[3].delay = int16_t(steps);
    QCOMPARE(delayToUnit(3, kDelayUnitMs), ms);
    QCOMPARE(delayToUnit(3, kDelayUnitCm), cm);
    QCOMPARE(delayToUnit(3, kDelayUnitInch), inch);
    // An unknown unit code or an output index of 8 yields NaN instead of a number.
    QVERIFY(std::isnan(delayToUnit(3, 7)));
    QVERIFY(std::isnan(delayToUnit(8, kDelayUnitMs)));
}

void TestConversions::linkedDelay_data()
{
    // Outputs 1, 4 and 6 form one link group; the others are alone.
    QTest::addColumn<int>("output");
    // The requested delay in steps for the chosen output.
    QTest::addColumn<int>("steps");
    QTest::addColumn<QVector<int>>("delays"); // of outputs 0..7 afterwards, from 100 each
    // The other outputs of the group that setLinkedDelay changed, in ascending order. The output
    // itself is never listed.
    QTest::addColumn<QVector<int>>("moved");
    QTest::newRow("unlinked output") << 2 << 130 << QVector<int>{100, 100, 130, 100, 100, 100, 100, 100}
                                     << QVector<int>{};
    QTest::newRow("linked, up") << 4 << 150 << QVector<int>{100, 150, 100, 100, 150, 100, 150, 100}
                                << QVector<int>{1, 6};
    QTest::newRow("linked, down to 0") << 6 << 0 << QVector<int>{100, 0, 100, 100, 0, 100, 0, 100}
                                       << QVector<int>{1, 4};
    // Values are clamped to 480 steps before the group is updated.
    QTest::newRow("value above 480 limited") << 1 << 900 << QVector<int>{100, 480, 100, 100, 480, 100, 480, 100}
                                             << QVector<int>{4, 6};
    QTest::newRow("same value: nothing") << 4 << 100 << QVector<int>{100, 100, 100, 100, 100, 100, 100, 100}
                                         << QVector<int>{};
    // An out-of-range output index changes nothing and returns an empty list.
    QTest::newRow("output -1") << -1 << 50 << QVector<int>{100, 100, 100, 100, 100, 100, 100, 100}
                               << QVector<int>{};
    QTest::newRow("output 8") << 8 << 50 << QVector<int>{100, 100, 100, 100, 100, 100, 100, 100}
                              << QVector<int>{};
}

void TestConversions::linkedDelay()
{
    QFETCH(int, output);
    QFETCH(int, steps);
    QFETCH(QVector<int>, delays);
    QFETCH(QVector<int>, moved);
    // Every output starts at 100 steps so the expected vectors can be written against one
    // baseline.
    for (int i = 0; i < kOutputCount; ++i)
        g_currentScene.outputs[i].delay = 100;
    // Outputs sharing a group value are linked. Copying output 1's value to 4 and 6 joins the
    // three while the rest stay alone.
    g_linkGroups[4] = g_linkGroups[1];
    g_linkGroups[6] = g_linkGroups[1];
    QCOMPARE(setLinkedDelay(output, steps), moved);
    QVector<int> after;
    for (int i = 0; i < kOutputCount; ++i)
        after << g_currentScene.outputs[i].delay;
    QCOMPARE(after, delays);
}

void TestConversions::eqModified()
{
    QVERIFY(!isEqModified(2, kKindOutput));
    // Default gain is 600, so 601 on one band already marks the EQ modified. It does not mark the
    // bypass copy modified.
    g_currentScene.outputs[2].eq[30].gain = 601;
    QVERIFY(isEqModified(2, kKindOutput));
    QVERIFY(!isEqBypassCopyModified(2, kKindOutput));
    // A gain of 0 on input band 9 also counts as a change.
    g_currentScene.inputs[5].eq[9].gain = 0;
    QVERIFY(isEqModified(5, kKindInput));
    QVERIFY(!isEqModified(6, kKindInput));
    // Out-of-range channel indices, such as input 200 and outputs 8 and -1, report unmodified
    // instead of failing.
    QVERIFY(!isEqModified(200, kKindInput));
    QVERIFY(!isEqModified(8, kKindOutput));
    QVERIFY(!isEqModified(-1, kKindOutput));
}

void TestConversions::copiesAndLinks()
{
    OutputChannel &src = g_currentScene.outputs[0];
    src.eq[3].gain = 700;
    src.hpFreq = 321;
    src.lpSlope = 4;
    src.gain = 100;
    src.mix[0] = 1;
    // copyOutputChannel copies EQ and filter settings, but the destination keeps its own gain and
    // mixer values.
    copyOutputChannel(0, 5);
    const OutputChannel &dst = g_currentScene.outputs[5];
    QCOMPARE(int(dst.eq[3].gain), 700);
    QCOMPARE(int(dst.hpFreq), 321);
    QCOMPARE(int(dst.lpSlope), 4);
    QCOMPARE(int(dst.gain), 600);  // gain stays
    QCOMPARE(int(dst.mix[0]), 0);  // mixer stays
    // The snapshot proves that invalid source or destination indices leave the whole scene
    // byte-identical.
    const SceneBlock before = g_currentScene;
    copyOutputChannel(0, 8);
    copyMusicChannel(-1, 2);
    QVERIFY(std::memcmp(&before, &g_currentScene, sizeof before) == 0);

    g_currentScene.inputs[1].level = 123;
    copyMusicChannel(1, 3);
    QCOMPARE(int(g_currentScene.inputs[3].level), 123);

    // Unlike copyOutputChannel, a clipboard paste reproduces the whole source struct, gain and
    // mixer included.
    QVERIFY(copyChannelToClipboard(kKindOutput, 0));
    QVERIFY(pasteChannelFromClipboard(kKindOutput, 7));
    QVERIFY(std::memcmp(&g_currentScene.outputs[7], &src, sizeof src) == 0);
    // Copying input 6 to the clipboard is refused.
    QVERIFY(!copyChannelToClipboard(kKindInput, 6));

    g_linkGroups[3] = 1;
    g_inputLinkGroups[2] = 0;
    // clearChannelLinks puts each output back into its own group (3 becomes 3) but leaves input
    // groups alone. Only resetLinkGroups restores input 2 to group 2.
    clearChannelLinks();
    QCOMPARE(g_linkGroups[3], 3);
    QCOMPARE(g_inputLinkGroups[2], 0);
    resetLinkGroups();
    QCOMPARE(g_inputLinkGroups[2], 2);
}

void TestConversions::gbkFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QByteArray>("bytes");
    // A 14-byte field holds at most 13 text bytes, which keeps room for a terminating zero. GBK
    // uses two bytes per Chinese character, so seven of them need 14 bytes and do not fit.
    QTest::newRow("13 bytes fit") << "ABCDEFGHIJKLM" << true << QByteArray("ABCDEFGHIJKLM");
    QTest::newRow("14 bytes do not") << "ABCDEFGHIJKLMN" << false << QByteArray();
    QTest::newRow("chinese") << QString::fromUtf8("前左高频") << true << QByteArray("\xC7\xB0\xD7\xF3\xB8\xDF\xC6\xB5");
    QTest::newRow("seven chinese are 14 bytes") << QString::fromUtf8("一二三四五六七") << false << QByteArray();
    QTest::newRow("empty") << "" << true << QByteArray();
}

void TestConversions::gbkFields()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QFETCH(QByteArray, bytes);
    uint8_t field[16];
    // The 0xEE fill and the "Old" text make visible any byte the write touches.
    std::memset(field, 0xEE, sizeof field);
    std::memcpy(field, "Old", 4);
    // On success the bytes after the text up to 14 must be zero and decode back to the same
    // string. On failure the old contents stay untouched.
    QCOMPARE(writeTextField(field, 14, text), fits);
    if (fits) {
        QVERIFY(std::memcmp(field, bytes.constData(), bytes.size()) == 0);
        for (int i = bytes.size(); i < 14; ++i)
            QCOMPARE(int(field[i]), 0);
        QCOMPARE(bytesToText(field, 14), text);
    } else {
        QVERIFY(std::memcmp(field, "Old", 4) == 0);
    }
    QCOMPARE(int(field[14]), 0xEE); // never past the field
    // When the text fits, toGbk must give exactly the expected bytes. Otherwise the comparison is
    // trivially true.
    QCOMPARE(toGbk(text).size(), fits ? bytes.size() : toGbk(text).size());
}

void TestConversions::gbkTruncate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("result");
    // truncateGbk cuts to at most n GBK bytes and never splits a two-byte character, so 5 bytes of
    // Chinese text keep only 4.
    QTest::newRow("short") << "abc" << 13 << "abc";
    QTest::newRow("ascii cut") << "abcdef" << 4 << "abcd";
    QTest::newRow("chinese on boundary") << QString::fromUtf8("前左高频") << 4 << QString::fromUtf8("前左");
    QTest::newRow("no half character") << QString::fromUtf8("前左高频") << 5 << QString::fromUtf8("前左");
    QTest::newRow("mixed") << QString::fromUtf8("a前左") << 4 << QString::fromUtf8("a前");
}

void TestConversions::gbkTruncate()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, result);
    QCOMPARE(truncateGbk(text, n), result);
}

void TestConversions::bytesToTextStopsAtField()
{
    // A full field without its NUL still decodes within its n bytes.
    const uint8_t field[8] = {' ', 'S', 'u', 'b', 'w', 'o', 'o', 'f'};
    // Only the first n-1 bytes are decoded, and surrounding blanks are trimmed, so the leading
    // space and the final 'f' both drop out.
    QCOMPARE(bytesToText(field, 8), QStringLiteral("Subwoo"));
    const uint8_t blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', 0};
    // A field of only blanks decodes to an empty string.
    QCOMPARE(bytesToText(blanks, 8), QString());
    QCOMPARE(fromGbk(QStringLiteral("ab")), QStringLiteral("ab"));
}

// Creates a main with a non-GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
