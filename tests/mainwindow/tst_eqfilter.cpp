// The response maths of the EQ graph: band, high-pass and low-pass levels over
// the curve grid (against known figures and against a complex evaluation of the
// same sections), the summed channel, the pixel mapping of curves, markers and
// handles, the drags back into the model, and the whole-channel commands.

#include "BiquadReference.h"
#include "Conversions.h"
#include "EQFilter.h"
#include "EqTestKit.h"
#include "Model.h"

#include <QtTest>

#include <cmath>
#include <memory>

using EqTestKit::flatOutput;
using EqTestKit::setBand;
using EqTestKit::setPass;

namespace {

// The graph's plot at the main window's size: (40, 10)-(866, 341), 827 x 332.
const QRect kPlot(QPoint(40, 10), QPoint(866, 341));
// The curve grid runs at 24 points per octave from point 0 at 19.7 Hz, so point 136 is 19.7 x
// 2^(136/24), about 1000 Hz. Twelve points either side is half an octave, and 24 points is one
// octave.
constexpr int kGrid1k = 136;  // 1000 Hz
constexpr int kGrid250 = 88;  // 250 Hz

// Largest difference between a curve and the complex evaluation of `sections`.
template <typename Sections>
double worstAgainstReference(const GridCurve &curve, const Sections &sections)
{
    // Starts at zero and keeps the largest absolute dB difference. A curve that matches everywhere
    // within 1e-3 passes the callers' checks, and one bad grid point is enough to fail them.
    double worst = 0;
    // Each grid point j is compared at its own frequency g_curveGrid[j]. Sections may be a
    // std::array, a PassSections or a std::vector, because it is only passed on to chainDb.
    for (int j = 0; j < kCurveGridSize; ++j)
        worst = std::max(worst, std::abs(curve[j] - BiquadReference::chainDb(sections, g_curveGrid[j])));
    return worst;
}

struct Loaded {
    std::unique_ptr<EQFilter> f = std::make_unique<EQFilter>();
    // Defaults to output channel 0 on the main window's plot. This is the channel that init
    // flattens, so only the values a test sets show up in the curves.
    explicit Loaded(int ch = 0) { f->setPlotRect(kPlot, ch, kKindOutput); }
    // Lets tests write f->bandCurve(...) on the owned EQFilter as if f were a pointer.
    EQFilter *operator->() { return f.get(); }
};

// The centre of marker i in integer widget coordinates, as the graph presses it.
QPoint centreOf(const QRectF &r)
{
    // Truncates each edge to int before averaging with integer division. The marker QRectF(499,
    // 10, 17, 17) gives ((499 + 516) / 2, (10 + 27) / 2) = (507, 18).
    return QPoint((int(r.x()) + int(r.x() + r.width())) / 2, (int(r.y()) + int(r.y() + r.height())) / 2);
}

} // namespace

// Each foo_data slot builds a table with addColumn/newRow, and the slot named foo runs once per
// row, reading it through QFETCH.
class TestEqFilter : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test runs init before every test function and every data row, so the globals changed
        // by one row do not carry into the next.
        initDeviceData();
        flatOutput(0);
    }

    void bandCurve_data();
    void bandCurve();
    void passWorkedFigures_data();
    void passWorkedFigures();
    void passEveryTypeAndSlope_data();
    void passEveryTypeAndSlope();
    void flatCrossover_data();
    void flatCrossover();
    void lowPassSharesTheHighPassLists_data();
    void lowPassSharesTheHighPassLists();
    void summedChannel();
    void curvePixels_data();
    void curvePixels();
    void bandMarkerGeometry_data();
    void bandMarkerGeometry();
    void passMarkerGeometry_data();
    void passMarkerGeometry();
    void hoverText_data();
    void hoverText();
    void outsideValuesStayFinite_data();
    void outsideValuesStayFinite();
    void bandDragTopBottomMiddle();
    void bandDragStepThatChangesNothing();
    void bandDragOntoTheOldGain_data();
    void bandDragOntoTheOldGain();
    void bandwidthDrag_data();
    void bandwidthDrag();
    void bandwidthDragOnPassMarkerWritesNothing();
    void passDrag_data();
    void passDrag();
    void resetAndBypass();
};

// Gains are stored as 600 + 10 x dB: 720 is +12 dB, 480 is -12 dB and 600 is flat. Bandwidth is an
// index, and 95 and 195 are the rows' one- and two-octave widths.
void TestEqFilter::bandCurve_data()
{
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("bw");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("+12 dB at 1 kHz peaks at 1 kHz") << 1000 << 720 << 70 << kGrid1k << 12.0 << 1e-3;
    QTest::newRow("1010 Hz is drawn at the 1 kHz grid point") << 1010 << 720 << 70 << kGrid1k << 12.0 << 1e-3;
    QTest::newRow("-12 dB at 1 kHz") << 1000 << 480 << 70 << kGrid1k << -12.0 << 1e-3;
    // One octave wide (index 95): half the gain in dB half an octave either side.
    QTest::newRow("one octave: upper midpoint") << 1000 << 720 << 95 << kGrid1k + 12 << 6.0 << 0.1;
    QTest::newRow("one octave: lower midpoint") << 1000 << 720 << 95 << kGrid1k - 12 << 6.0 << 0.1;
    QTest::newRow("two octaves: upper midpoint") << 1000 << 720 << 195 << kGrid1k + 24 << 6.0 << 0.1;
    QTest::newRow("far from the band") << 1000 << 720 << 70 << 0 << 0.0 << 0.01;
    QTest::newRow("0 dB: exactly flat at the centre") << 1000 << 600 << 70 << kGrid1k << 0.0 << 0.0;
    QTest::newRow("0 dB: exactly flat at the top") << 20000 << 600 << 0 << 240 << 0.0 << 0.0;
}

void TestEqFilter::bandCurve()
{
    QFETCH(int, freq);
    QFETCH(int, gain);
    QFETCH(int, bw);
    QFETCH(int, point);
    QFETCH(double, expected);
    QFETCH(double, tolerance);

    setBand(0, 15, freq, gain, bw);
    Loaded f;
    const GridCurve &c = f->bandCurve(15);
    QVERIFY2(std::abs(c[point] - expected) <= tolerance, qPrintable(QString::number(c[point], 'f', 6)));
    if (gain != 600) {
        // The extreme lies on the centre's grid point.
        const auto peak = std::max_element(c.begin(), c.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
        QCOMPARE(int(peak - c.begin()), kGrid1k);
    } else {
        // A 0 dB band must give zero at every grid point, not only where the row probes.
        for (double v : c)
            QCOMPARE(v, 0.0);
    }
    // The band's curve must also agree with the complex evaluation of its single section across
    // the whole grid.
    QVERIFY(worstAgainstReference(c, std::array<Biquad, 1>{EQFilter::bandSection(freq, gain, bw)}) < 1e-3);
    // The sum of a channel with one band is that band.
    for (int j = 0; j < kCurveGridSize; ++j)
        QCOMPARE(f->sum()[j], c[j]);
}

void TestEqFilter::passWorkedFigures_data()
{
    QTest::addColumn<bool>("high");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("expected");

    QTest::newRow("HP 1 kHz L-R 6 dB/oct at 19.7 Hz") << true << 1000 << 0 << 0 << 0 << -34.1;
    QTest::newRow("HP 1 kHz L-R 48 dB/oct at 19.7 Hz") << true << 1000 << 0 << 7 << 0 << -272.9;
    QTest::newRow("HP 1 kHz Butterworth 6 dB/oct at 1 kHz") << true << 1000 << 1 << 0 << kGrid1k << -1.73;
    QTest::newRow("HP 1 kHz Bessel 6 dB/oct at 1 kHz") << true << 1000 << 2 << 0 << kGrid1k << -1.17;
    QTest::newRow("LP 1 kHz L-R 12 dB/oct at 1 kHz") << false << 1000 << 0 << 1 << kGrid1k << -6.0;
    QTest::newRow("LP 1 kHz Butterworth 12 dB/oct at 1 kHz") << false << 1000 << 1 << 1 << kGrid1k << -2.98;
    QTest::newRow("LP 1 kHz any type 6 dB/oct at 1 kHz") << false << 1000 << 2 << 0 << kGrid1k << -3.0;
}

void TestEqFilter::passWorkedFigures()
{
    QFETCH(bool, high);
    QFETCH(int, freq);
    QFETCH(int, type);
    QFETCH(int, slope);
    QFETCH(int, point);
    QFETCH(double, expected);

    setPass(0, high, freq, type, slope);
    Loaded f;
    const double level = (high ? f->highPassCurve() : f->lowPassCurve())[point];
    QVERIFY2(std::abs(level - expected) < 0.05, qPrintable(QString::number(level, 'f', 3)));
    // With output 0 flattened by init and only this pass set, the summed channel is expected to
    // read the same level at that point.
    QCOMPARE(f->sum()[point], level);
}

// Every entry of both tables: the stopband falls (slope + 1) x 6 dB per octave,
// the passband is flat, the level at the nominal frequency is the type's, and
// the curve is the complex evaluation of its sections.
void TestEqFilter::passEveryTypeAndSlope_data()
{
    QTest::addColumn<bool>("high");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    QTest::addColumn<double>("atNominal");

    // Level at the nominal frequency, dB: high-pass at 1 kHz, low-pass at 250 Hz.
    const double hp[3][8] = {
        {-3.01, -6.02, -5.99, -5.94, -6.75, -6.02, -6.66, -5.62},
        {-1.73, -2.98, -3.01, -3.01, -2.97, -2.94, -3.10, -3.04},
        {-1.17, -1.39, -2.83, -2.84, -2.94, -3.19, -2.54, -3.03},
    };
    // The L-R rows of the two tables are identical. The Butterworth and Bessel rows differ only at
    // the start, for example -1.73 against -3.01 for Butterworth at slope 0.
    const double lp[3][8] = {
        {-3.01, -6.02, -5.99, -5.94, -6.75, -6.02, -6.66, -5.62},
        {-3.01, -2.98, -3.01, -3.01, -2.97, -2.94, -3.10, -3.04},
        {-3.01, -3.01, -3.01, -2.96, -3.01, -3.01, -3.01, -3.01},
    };
    const char *names[] = {"L-R", "Butterworth", "Bessel"};
    // High-pass rows come first: 2 passes x 3 types x 8 slopes make 48 rows, named like "HP Bessel
    // 30 dB/oct" for type 2, slope 4.
    for (int high = 1; high >= 0; --high)
        for (int type = 0; type < 3; ++type)
            for (int slope = 0; slope < 8; ++slope)
                QTest::addRow("%s %s %d dB/oct", high ? "HP" : "LP", names[type], (slope + 1) * 6)
                    << bool(high) << type << slope << (high ? hp : lp)[type][slope];
}

void TestEqFilter::passEveryTypeAndSlope()
{
    QFETCH(bool, high);
    QFETCH(int, type);
    QFETCH(int, slope);
    QFETCH(double, atNominal);

    const int freq = high ? 1000 : 250;
    setPass(0, high, freq, type, slope);
    Loaded f;
    const GridCurve &c = high ? f->highPassCurve() : f->lowPassCurve();
    const PassSections sections
        = high ? EQFilter::highPassSections(freq, type, slope) : EQFilter::lowPassSections(freq, type, slope);
    QVERIFY(worstAgainstReference(c, sections) < 1e-3);

    // One octave deep in the stopband: 31.3 -> 62.5 Hz, or 2 -> 4 kHz.
    const double perOctave = high ? c[40] - c[16] : c[160] - c[184];
    QVERIFY2(std::abs(perOctave - (slope + 1) * 6) < 0.75, qPrintable(QString::number(perOctave, 'f', 3)));
    // Point 240 is 20 kHz, the high-pass's passband end, and point 0 is 19.7 Hz, the low-pass's.
    const double pass = high ? c[240] : c[0];
    QVERIFY2(std::abs(pass) < 0.5, qPrintable(QString::number(pass, 'f', 3)));
    // The level at the nominal frequency must match the table within 0.02 dB, which is tighter
    // than the octave and passband checks.
    const double nominal = c[high ? kGrid1k : kGrid250];
    QVERIFY2(std::abs(nominal - atNominal) < 0.02, qPrintable(QString::number(nominal, 'f', 3)));
}

void TestEqFilter::flatCrossover_data()
{
    QTest::addColumn<int>("hpFreq");
    QTest::addColumn<int>("hpType");
    QTest::addColumn<int>("hpSlope");
    QTest::addColumn<int>("lpFreq");
    QTest::addColumn<int>("lpType");
    QTest::addColumn<int>("lpSlope");

    // Every row here is expected to draw both passes as exactly 0 dB: cut-offs at the axis ends,
    // slope 8 (the slope the hover row "high-pass off" uses), type or slope numbers past the
    // tables, and frequencies off the axis.
    QTest::newRow("HP 20 Hz, LP 20 kHz, steepest") << 20 << 0 << 7 << 20000 << 2 << 7;
    QTest::newRow("slope 8 on both") << 1000 << 1 << 8 << 1000 << 1 << 8;
    QTest::newRow("unknown types, not slope 0") << 1000 << 3 << 3 << 1000 << 7 << 3;
    QTest::newRow("unknown high-pass type at slope 0") << 1000 << 9 << 0 << 20000 << 0 << 0;
    QTest::newRow("slopes beyond the tables") << 1000 << 0 << 9 << 1000 << 0 << 200;
    QTest::newRow("frequencies outside the axis") << 0 << 0 << 3 << 65535 << 0 << 3;
}

void TestEqFilter::flatCrossover()
{
    QFETCH(int, hpFreq);
    QFETCH(int, hpType);
    QFETCH(int, hpSlope);
    QFETCH(int, lpFreq);
    QFETCH(int, lpType);
    QFETCH(int, lpSlope);

    setPass(0, true, hpFreq, hpType, hpSlope);
    setPass(0, false, lpFreq, lpType, lpSlope);
    Loaded f;
    for (int j = 0; j < kCurveGridSize; ++j) {
        QCOMPARE(f->highPassCurve()[j], 0.0);
        QCOMPARE(f->lowPassCurve()[j], 0.0);
        // Outline point 0 closes the shape, so grid point j sits at j + 1. 166 is half the
        // 332-pixel plot height, the plot-relative y of 0 dB.
        QCOMPARE(f->crossoverOutline()[j + 1].y(), 166.0);
    }
}

void TestEqFilter::lowPassSharesTheHighPassLists_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    // Only types 0 and 1 and slopes 1 to 7 appear. Bessel and slope 0 are not covered by the
    // shared-denominator claim below.
    for (int type = 0; type < 2; ++type)
        for (int slope = 1; slope < 8; ++slope)
            QTest::addRow("type %d slope %d", type, slope) << type << slope;
}

// The two passes of a type have the same poles at the same frequency: their
// biquad denominators agree section by section (first-order sections have
// forms of their own).
void TestEqFilter::lowPassSharesTheHighPassLists()
{
    QFETCH(int, type);
    QFETCH(int, slope);
    const PassSections hp = EQFilter::highPassSections(700, type, slope);
    const PassSections lp = EQFilter::lowPassSections(700, type, slope);
    // For an even slope index (6, 18, 30 or 42 dB/oct), section 0 is the first-order one, whose
    // forms differ between the passes, so comparison starts at section 1. Four sections cover the
    // steepest slope.
    for (int k = slope % 2 == 0 ? 1 : 0; k < 4; ++k) {
        QCOMPARE(lp[k].a0, hp[k].a0);
        QCOMPARE(lp[k].a1, hp[k].a1);
        QCOMPARE(lp[k].a2, hp[k].a2);
    }
    // Butterworth and Linkwitz-Riley differ at the cut-off, on both passes alike.
    setPass(0, true, 1000, type, slope);
    setPass(0, false, 1000, type, slope);
    Loaded f;
    // At slopes 1 to 7 the high-pass and low-pass of one type must read the same level at their
    // shared 1 kHz cut-off, within 0.05 dB.
    QVERIFY(std::abs(f->highPassCurve()[kGrid1k] - f->lowPassCurve()[kGrid1k]) < 0.05);
}

void TestEqFilter::summedChannel()
{
    setBand(0, 5, 100, 540, 95);    // -6 dB at 100 Hz
    setBand(0, 17, 1000, 720, 70);  // +12 dB at 1 kHz
    setBand(0, 25, 8000, 650, 150); // +5 dB at 8 kHz
    // Butterworth high-pass at 50 Hz, 24 dB/oct, and L-R low-pass at 12 kHz, 36 dB/oct.
    setPass(0, true, 50, 1, 3);
    setPass(0, false, 12000, 0, 5);
    Loaded f;

    // Putting every section of the channel into one chain makes the reference the product of all
    // the responses. The sum must equal that product in dB.
    std::vector<Biquad> all = {EQFilter::bandSection(100, 540, 95), EQFilter::bandSection(1000, 720, 70),
                               EQFilter::bandSection(8000, 650, 150)};
    for (const Biquad &q : EQFilter::highPassSections(50, 1, 3))
        all.push_back(q);
    for (const Biquad &q : EQFilter::lowPassSections(12000, 0, 5))
        all.push_back(q);
    QVERIFY(worstAgainstReference(f->sum(), all) < 1e-3);
    // Checked once by hand: the peaks stand out of the sum where expected.
    QVERIFY(std::abs(f->sum()[kGrid1k] - 12.0) < 0.1);
    // Point 56 is 99.2 Hz. The wider tolerance than at 1 kHz allows for whatever the other
    // sections add at that frequency.
    QVERIFY(std::abs(f->sum()[56] - -6.0) < 0.3); // 99.2 Hz
    for (int j = 0; j < kCurveGridSize; ++j) {
        // The EQ outline is drawn from the bands alone and the crossover outline from the passes
        // alone. Both use y = 332 / 24 x (12 - dB) relative to the plot, so +12 dB is 0, 0 dB is
        // 166 and -12 dB is 332.
        const double eq = f->bandCurve(5)[j] + f->bandCurve(17)[j] + f->bandCurve(25)[j];
        QVERIFY(std::abs(f->eqOutline()[j + 1].y() - 332 / 24.0 * (12 - eq)) < 1e-3);
        const double x = f->highPassCurve()[j] + f->lowPassCurve()[j];
        QVERIFY(std::abs(f->crossoverOutline()[j + 1].y() - 332 / 24.0 * (12 - x)) < 1e-3);
    }
    // A band moved alone changes the sum only by its own curve.
    const GridCurve before = f->sum();
    const GridCurve oldBand = f->bandCurve(25);
    // Gain 560 is -4 dB. Calling setPlotRect again is what makes the filter re-read the model.
    setBand(0, 25, 8000, 560, 150);
    f->setPlotRect(kPlot, 0, kKindOutput);
    for (int j = 0; j < kCurveGridSize; ++j)
        QVERIFY(std::abs(f->sum()[j] - (before[j] - oldBand[j] + f->bandCurve(25)[j])) < 1e-9);
}

void TestEqFilter::curvePixels_data()
{
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    // x = log10(f / 20) x 275 + 40, y = 332 / 24 x (12 - dB) + 10.
    QTest::newRow("flat, 19.7 Hz") << 600 << 0 << 38.19 << 176.0;
    QTest::newRow("flat, 20 kHz") << 600 << 240 << 865.0 << 176.0;
    QTest::newRow("+12 dB band at 1 kHz") << 720 << kGrid1k << 507.22 << 10.0;
    QTest::newRow("-12 dB band at 1 kHz") << 480 << kGrid1k << 507.22 << 342.0;
}

void TestEqFilter::curvePixels()
{
    QFETCH(int, gain);
    QFETCH(int, point);
    QFETCH(double, x);
    QFETCH(double, y);

    setBand(0, 17, 1000, gain, 70);
    Loaded f;
    QVERIFY2(std::abs(f->curveX()[point] - x) < 0.01, qPrintable(QString::number(f->curveX()[point])));
    QVERIFY2(std::abs(f->curveY()[point] - y) < 0.01, qPrintable(QString::number(f->curveY()[point])));
    // The smooth points hold one point per grid point, each 3 pixels right of the curve's x at the
    // same y.
    QCOMPARE(f->smoothPoints().size(), kCurveGridSize);
    QCOMPARE(f->smoothPoints()[point], QPointF(f->curveX()[point] + 3, f->curveY()[point]));
    QCOMPARE(f->filledOutline()[point + 1].y(), f->curveY()[point]);
    // The filled outline's x uses the integer pixel freqToPlotX of the grid frequency, plus the
    // plot's 40 and the same 3-pixel shift. Its y is the unrounded curve y.
    QCOMPARE(f->filledOutline()[point + 1].x(), double(freqToPlotX(g_curveGrid[point], 827) + 43));
    // The outlines close along the 0 dB line.
    QCOMPARE(f->filledOutline()[0], QPointF(40, 176));
    QCOMPARE(f->filledOutline()[EQFilter::kOutlinePoints - 1], QPointF(867, 176));
    QCOMPARE(f->eqOutline()[0], QPointF(0, 166));
    QCOMPARE(f->eqOutline()[EQFilter::kOutlinePoints - 1], QPointF(827, 166));
    QCOMPARE(f->fallbackY(), 176);
}

void TestEqFilter::bandMarkerGeometry_data()
{
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("bw");
    QTest::addColumn<QRectF>("marker");
    QTest::addColumn<QRectF>("text");
    QTest::addColumn<QRect>("left");
    QTest::addColumn<QRect>("right");

    // x = trunc(log10(f / 20) x 275), y = trunc(332 / 24 x (12 - dB) + 0.5).
    QTest::newRow("1 kHz +12 dB: at the top, text below")
        << 1000 << 720 << 70 << QRectF(499, 10, 17, 17) << QRectF(QPointF(419, 40), QPointF(595, 56))
        << QRect(QPoint(463, 33), QPoint(469, 39)) << QRect(QPoint(545, 33), QPoint(551, 39));
    // Worked at 1 kHz: trunc(log10(50) x 275) = 467, so x = 467 - 8 + 40 = 499. 0 dB is y 166, so
    // the top is 166 - 8 + 10 = 168. The text starts 30 pixels lower at 198, and the handles at
    // 191.
    QTest::newRow("1 kHz 0 dB: middle")
        << 1000 << 600 << 70 << QRectF(499, 168, 17, 17) << QRectF(QPointF(419, 198), QPointF(595, 214))
        << QRect(QPoint(463, 191), QPoint(469, 197)) << QRect(QPoint(545, 191), QPoint(551, 197));
    // Unclamped, -12 dB would give a top of 332 - 8 + 10 = 334. The marker is held at 326, so the
    // text moves 30 above it and the handles move to 313.
    QTest::newRow("1 kHz -12 dB: held at the bottom, text and handles above")
        << 1000 << 480 << 70 << QRectF(499, 326, 17, 17) << QRectF(QPointF(419, 296), QPointF(595, 312))
        << QRect(QPoint(463, 313), QPoint(469, 319)) << QRect(QPoint(545, 313), QPoint(551, 319));
    // 20 Hz gives a marker x of 0 - 8 + 40 = 32, while the text is held to begin at the plot's
    // left edge, 40.
    QTest::newRow("20 Hz: text from the plot's left")
        << 20 << 600 << 0 << QRectF(32, 168, 17, 17) << QRectF(QPointF(40, 198), QPointF(177, 214))
        << QRect(QPoint(25, 191), QPoint(31, 197)) << QRect(QPoint(47, 191), QPoint(53, 197));
    // With bandwidth 295 the right handle at x 996 lies beyond the plot's right edge 866. Only the
    // text is held, ending at 867.
    QTest::newRow("20 kHz: text held at the right")
        << 20000 << 600 << 295 << QRectF(857, 168, 17, 17) << QRectF(QPointF(707, 198), QPointF(867, 214))
        << QRect(QPoint(727, 191), QPoint(733, 197)) << QRect(QPoint(996, 191), QPoint(1002, 197));
}

void TestEqFilter::bandMarkerGeometry()
{
    QFETCH(int, freq);
    QFETCH(int, gain);
    QFETCH(int, bw);
    QFETCH(QRectF, marker);
    QFETCH(QRectF, text);
    QFETCH(QRect, left);
    QFETCH(QRect, right);

    setBand(0, 9, freq, gain, bw);
    Loaded f;
    QCOMPARE(f->markerRect(9), marker);
    QCOMPARE(f->textRect(9), text);
    QCOMPARE(f->leftHandle(9), left);
    QCOMPARE(f->rightHandle(9), right);
    // Both handles are 7 x 7 squares, whatever the band's position.
    QCOMPARE(f->leftHandle(9).size(), QSize(7, 7));
}

void TestEqFilter::passMarkerGeometry_data()
{
    QTest::addColumn<int>("hp");
    QTest::addColumn<int>("lp");
    QTest::addColumn<QRectF>("hpMarker");
    QTest::addColumn<QRectF>("hpText");
    QTest::addColumn<QRectF>("lpMarker");
    QTest::addColumn<QRectF>("lpText");

    // High-pass at -6 dB (y 249), low-pass at -9 dB (y 291).
    QTest::newRow("100 Hz and 5 kHz") << 100 << 5000 << QRectF(224, 259, 17, 17)
                                      << QRectF(QPointF(224, 204), QPointF(291, 301)) << QRectF(691, 301, 17, 17)
                                      << QRectF(QPointF(691, 246), QPointF(758, 338));
    // 20 Hz and 20 kHz give marker x 32 and 857, the same ends as the band markers. Near the right
    // end the text is held to finish at 867.
    QTest::newRow("both at the ends") << 20 << 20000 << QRectF(32, 259, 17, 17)
                                      << QRectF(QPointF(32, 204), QPointF(99, 301)) << QRectF(857, 301, 17, 17)
                                      << QRectF(QPointF(801, 246), QPointF(867, 338));
    QTest::newRow("high-pass at the right end") << 20000 << 20000 << QRectF(857, 259, 17, 17)
                                                << QRectF(QPointF(801, 204), QPointF(867, 301))
                                                << QRectF(857, 301, 17, 17)
                                                << QRectF(QPointF(801, 246), QPointF(867, 338));
    // Frequencies 0 and 65535 must place the markers exactly as 20 Hz and 20 kHz do.
    QTest::newRow("outside the axis: clamped") << 0 << 65535 << QRectF(32, 259, 17, 17)
                                               << QRectF(QPointF(32, 204), QPointF(99, 301))
                                               << QRectF(857, 301, 17, 17)
                                               << QRectF(QPointF(801, 246), QPointF(867, 338));
}

void TestEqFilter::passMarkerGeometry()
{
    QFETCH(int, hp);
    QFETCH(int, lp);
    QFETCH(QRectF, hpMarker);
    QFETCH(QRectF, hpText);
    QFETCH(QRectF, lpMarker);
    QFETCH(QRectF, lpText);

    setPass(0, true, hp, 0, 3);
    setPass(0, false, lp, 0, 3);
    Loaded f;
    // The high-pass and low-pass markers take indices 31 and 32 in the same marker list as the
    // bands.
    QCOMPARE(f->highPassIndex(), 31);
    QCOMPARE(f->lowPassIndex(), 32);
    QCOMPARE(f->markerRect(31), hpMarker);
    QCOMPARE(f->textRect(31), hpText);
    QCOMPARE(f->markerRect(32), lpMarker);
    QCOMPARE(f->textRect(32), lpText);
}

void TestEqFilter::hoverText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("bw");
    QTest::addColumn<int>("flat");
    QTest::addColumn<int>("hpSlope");
    QTest::addColumn<QString>("text");

    // The band text is frequency, Q and dB separated by two spaces. Gain 565 is -3.5 dB, and
    // bandwidth index 70 shows as 1.902 Q.
    QTest::newRow("band") << 3 << 70 << 0 << 3 << QStringLiteral("1000Hz  1.902Q  -3.5dB");
    // While flatFlag is set, the band's dB reads 0.0 even though its stored gain is unchanged.
    QTest::newRow("band while flat") << 3 << 70 << 1 << 3 << QStringLiteral("1000Hz  1.902Q  0.0dB");
    // A bandwidth index past the Q table must still give a figure, here 0.404, rather than an
    // empty or broken string.
    QTest::newRow("bandwidth past the Q table") << 3 << 4000 << 0 << 3 << QStringLiteral("1000Hz  0.404Q  -3.5dB");
    QTest::newRow("high-pass") << 31 << 70 << 0 << 3 << QStringLiteral("120Hz");
    QTest::newRow("high-pass off") << 31 << 70 << 0 << 8 << QStringLiteral("关闭");
    QTest::newRow("low-pass") << 32 << 70 << 0 << 8 << QStringLiteral("9000Hz");
    // Index 33 names no marker and yields an empty QString.
    QTest::newRow("no marker") << 33 << 70 << 0 << 3 << QString();
}

void TestEqFilter::hoverText()
{
    QFETCH(int, index);
    QFETCH(int, bw);
    QFETCH(int, flat);
    QFETCH(int, hpSlope);
    QFETCH(QString, text);

    setBand(0, 3, 1000, 565, bw);
    setPass(0, true, 120, 1, hpSlope);
    setPass(0, false, 9000, 1, 3);
    Loaded f;
    // flatFlag is a public member, set after loading, and hoverText reads it at call time.
    f->flatFlag = flat;
    QCOMPARE(f->hoverText(index), text);
}

void TestEqFilter::outsideValuesStayFinite_data()
{
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("bw");

    QTest::newRow("frequency 0") << 0 << 720 << 70;
    QTest::newRow("frequency 65535") << 65535 << 480 << 70;
    QTest::newRow("gain 65535") << 1000 << 65535 << 70;
    // Gain 0 is about -60 dB and bandwidth 65535 lies far past any table.
    QTest::newRow("gain 0") << 1000 << 0 << 65535;
}

// Values the processor or a file may carry: nothing non-finite reaches a pixel.
void TestEqFilter::outsideValuesStayFinite()
{
    QFETCH(int, freq);
    QFETCH(int, gain);
    QFETCH(int, bw);

    // Every band of output 0 gets the same extreme values, so any band or pass that produced NaN
    // or infinity would show in the sum and the outlines.
    for (int b = 0; b < kOutputBands; ++b)
        setBand(0, b, freq, gain, bw);
    setPass(0, true, freq, 0, 7);
    setPass(0, false, 0, 2, 7);
    Loaded f;
    for (int j = 0; j < kCurveGridSize; ++j) {
        QVERIFY(std::isfinite(f->curveY()[j]));
        QVERIFY(std::isfinite(f->smoothPoints()[j].y()));
        QVERIFY(std::isfinite(f->filledOutline()[j + 1].y()));
        QVERIFY(std::isfinite(f->eqOutline()[j + 1].y()));
        QVERIFY(std::isfinite(f->crossoverOutline()[j + 1].y()));
    }
    for (int i = 0; i < EQFilter::kMarkers; ++i) {
        // Every marker, bands and both passes, must stay between x 32 and 857, the 20 Hz and 20
        // kHz positions from the geometry rows.
        QVERIFY(std::isfinite(f->markerRect(i).x()) && f->markerRect(i).x() >= 32 && f->markerRect(i).x() <= 857);
        QVERIFY(std::isfinite(f->textRect(i).y()));
    }
}

void TestEqFilter::bandDragTopBottomMiddle()
{
    setBand(0, 12, 1000, 600, 70);
    setBand(3, 12, 1000, 600, 70);
    setBand(5, 12, 1000, 610, 70);
    // Output 3 joins group 0, which holds output 0. Output 5 keeps its own group and its 610 (+1
    // dB) value, which proves the drag writes only to linked outputs.
    g_linkGroups[3] = 0; // output 3 follows output 0; output 5 does not
    const OutputChannel before = g_currentScene.outputs[0];
    Loaded f;

    // py is the pointer's y relative to the plot top, and gain is what the drag must store.
    struct Step {
        int py;
        int gain;
    };
    // The pointer's plot y; the stored value lies half a dB away from it.
    for (const Step &s : {Step{0, 720}, Step{332, 480}, Step{166, 595}, Step{-50, 720}, Step{400, 480}}) {
        const QPoint c = centreOf(f->markerRect(12));
        f->setGrabOffset(c.x() + 2, c.y() - 3, 12); // pressed off-centre
        QVERIFY(f->dragBand(c.x() + 200, s.py + 10 - 3, 12));
        QCOMPARE(int(g_currentScene.outputs[0].eq[12].gain), s.gain);
        QCOMPARE(int(g_currentScene.outputs[3].eq[12].gain), s.gain);
        QCOMPARE(int(g_currentScene.outputs[5].eq[12].gain), 610);
        // Sideways movement never moves the band.
        QCOMPARE(int(g_currentScene.outputs[0].eq[12].freq), 1000);
        QCOMPARE(f->markerRect(12).x(), 499.0);
        // Marker top = plot y of the stored dB - 8 + 10, held between 10 and 326. For 595, -0.5 dB
        // gives about 172.9 - 8 + 10 = 174.9.
        QCOMPARE(f->markerRect(12).y(), std::min(326.0, std::max(10.0, dbToPlotY(gainToDb(s.gain), 332) - 8 + 10.0)));
        // Band 12 is the only band off 0 dB, so the summed level at 1 kHz must equal its stored
        // dB.
        QVERIFY(std::abs(f->sum()[kGrid1k] - gainToDb(s.gain)) < 1e-3);
    }
    // Nothing else of the record moved.
    OutputChannel after = g_currentScene.outputs[0];
    after.eq[12].gain = before.eq[12].gain;
    // Restoring the dragged gain and comparing the raw bytes of the whole record checks that no
    // other field, frequency or pass was written.
    QCOMPARE(memcmp(&after, &before, sizeof after), 0);
}

void TestEqFilter::bandDragStepThatChangesNothing()
{
    setBand(0, 2, 1000, 600, 70);
    Loaded f;
    f->setGrabOffset(0, 0, 2);
    const int top = int(f->markerRect(2).y());
    QVERIFY(f->dragBand(0, 10 + 40, 2));
    const uint16_t gain = g_currentScene.outputs[0].eq[2].gain;
    // The same place again stores the same gain; a band index beyond the
    // channel changes nothing.
    QVERIFY(f->dragBand(0, 10 + 40, 2));
    QCOMPARE(g_currentScene.outputs[0].eq[2].gain, gain);
    // Band index 31, the high-pass marker, and -1 must both be refused and leave band 2 untouched.
    QVERIFY(!f->dragBand(0, 10 + 40, 31));
    QVERIFY(!f->dragBand(0, 10 + 40, -1));
    QCOMPARE(g_currentScene.outputs[0].eq[2].gain, gain);
    QVERIFY(int(f->markerRect(2).y()) != top);
}

void TestEqFilter::bandDragOntoTheOldGain_data()
{
    QTest::addColumn<int>("oldGain");
    QTest::addColumn<int>("py");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("gain");

    // Output 0 is dragged; output 4, linked to it, holds 650 in that band (as a
    // loaded file may leave it). Plot height 332: the level is integral only
    // where it is held at +-12 dB, and only there may a step stop.
    QTest::newRow("0 dB line, band at -0.5 dB") << 595 << 166 << true << 595;
    QTest::newRow("mid-plot, band at -4.1 dB") << 559 << 215 << true << 559;
    QTest::newRow("top edge, band at +12 dB") << 720 << 0 << true << 720;
    QTest::newRow("below the top, band at +12 dB") << 720 << 3 << false << 720;
    QTest::newRow("below the top, band at +11.5 dB") << 715 << 3 << true << 720;
    QTest::newRow("near the bottom, band at -12 dB") << 480 << 330 << false << 480;
    QTest::newRow("bottom edge, band at -12 dB") << 480 << 332 << false << 480;
    QTest::newRow("near the bottom, band at -11.5 dB") << 485 << 330 << true << 480;
}

void TestEqFilter::bandDragOntoTheOldGain()
{
    QFETCH(int, oldGain);
    QFETCH(int, py);
    QFETCH(bool, changed);
    QFETCH(int, gain);

    setBand(0, 7, 1000, oldGain, 70);
    setBand(4, 7, 1000, 650, 70);
    setBand(5, 7, 1000, 650, 70);
    // Output 4 joins output 0's group. The next line confirms output 5 is outside it, so output 5
    // must keep 650 in every row.
    g_linkGroups[4] = g_linkGroups[0];
    QVERIFY(g_linkGroups[5] != g_linkGroups[0]);
    Loaded f;
    const QPoint c = centreOf(f->markerRect(7));
    f->setGrabOffset(c.x(), c.y(), 7);
    // grabDy returns the vertical offset stored by setGrabOffset, so adding it with the plot top
    // 10 puts the marker centre at plot y py.
    QCOMPARE(f->dragBand(c.x(), py + 10 + f->grabDy(), 7), changed);
    QCOMPARE(int(g_currentScene.outputs[0].eq[7].gain), gain);
    // Output 4 is expected to keep 650 whenever dragBand reports no change, even in rows where
    // output 0 holds a different gain.
    QCOMPARE(int(g_currentScene.outputs[4].eq[7].gain), changed ? gain : 650);
    QCOMPARE(int(g_currentScene.outputs[5].eq[7].gain), 650);
}

void TestEqFilter::bandwidthDrag_data()
{
    QTest::addColumn<bool>("leftHandle");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("index");

    // Band at 1 kHz, x = trunc(log10(f / 20) x 275) + 40; 1 kHz is x 507.
    QTest::newRow("right handle on the centre") << false << 507 << 0;
    QTest::newRow("left handle on the centre") << true << 507 << 0;
    // x 549 is 20 x 10^((549 - 40) / 275), about 1419 Hz, half an octave above 1 kHz. This gives
    // index 95, the one-octave width from bandCurve.
    QTest::newRow("right handle one half octave out (1418 Hz)") << false << 549 << 95;
    QTest::newRow("left handle one half octave out (702 Hz)") << true << 465 << 97;
    QTest::newRow("right handle 1.6 octaves out") << false << 640 << 295;
    // Dragging far out, 1.6 octaves right or past the plot's left edge, gives 295 either way.
    QTest::newRow("left handle past the plot's left") << true << 0 << 295;
}

void TestEqFilter::bandwidthDrag()
{
    QFETCH(bool, leftHandle);
    QFETCH(int, x);
    QFETCH(int, index);

    setBand(0, 14, 1000, 650, 40);
    setBand(1, 14, 1000, 650, 40);
    g_linkGroups[1] = 0;
    Loaded f;
    (leftHandle ? f->leftHandleActive : f->rightHandleActive) = true;
    QVERIFY(f->dragQ(x, 14));
    QCOMPARE(int(g_currentScene.outputs[0].eq[14].bandwidth), index);
    // The main window copies the band to linked outputs, not the drag.
    QCOMPARE(int(g_currentScene.outputs[1].eq[14].bandwidth), 40);
    QVERIFY(worstAgainstReference(f->bandCurve(14), std::array<Biquad, 1>{EQFilter::bandSection(1000, 650, index)}) < 1e-3);
    // The same step again changes nothing.
    QVERIFY(!f->dragQ(x, 14));
}

// A bandwidth handle over a pass marker: the drag target is 31 or 32. Band 31
// of an output would be the bytes behind its bands (the delay at offset 252).
void TestEqFilter::bandwidthDragOnPassMarkerWritesNothing()
{
    Loaded f;
    const OutputChannel before = g_currentScene.outputs[0];
    // 31 and 32 are the pass markers, while 40 and -1 name no marker at all. Each target is tried
    // with the left handle and then the right, at different x, and every call must refuse.
    for (int target : {31, 32, 40, -1}) {
        f->leftHandleActive = true;
        QVERIFY(!f->dragQ(600, target));
        f->leftHandleActive = false;
        f->rightHandleActive = true;
        QVERIFY(!f->dragQ(60, target));
        f->rightHandleActive = false;
    }
    QCOMPARE(memcmp(&g_currentScene.outputs[0], &before, sizeof before), 0);
    // The delay field is checked on its own as well, so a failure names it.
    QCOMPARE(g_currentScene.outputs[0].delay, before.delay);
}

void TestEqFilter::passDrag_data()
{
    QTest::addColumn<bool>("high");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("freq");
    QTest::addColumn<bool>("changed");

    // High-pass from 100 Hz, low-pass from 5 kHz; the press was on the marker centre.
    QTest::newRow("high-pass to 998 Hz") << true << 507 << 998 << true;
    QTest::newRow("high-pass past the low-pass stops at it") << true << 800 << 5000 << true;
    QTest::newRow("high-pass past the plot's left") << true << -100 << 20 << true;
    QTest::newRow("low-pass to 998 Hz") << false << 507 << 998 << true;
    QTest::newRow("low-pass below the high-pass stops at it") << false << 100 << 100 << true;
    QTest::newRow("low-pass past the plot's right") << false << 2000 << 20000 << true;
    // x 233 gives about 100.6 Hz, stored as 100, the value already there, so nothing is written
    // and false is expected.
    QTest::newRow("high-pass to where it is (100.7 Hz)") << true << 233 << 100 << false;
}

void TestEqFilter::passDrag()
{
    QFETCH(bool, high);
    QFETCH(int, x);
    QFETCH(int, freq);
    QFETCH(bool, changed);

    setPass(0, true, 100, 0, 3);
    setPass(0, false, 5000, 0, 3);
    setPass(6, true, 300, 0, 3);
    setPass(6, false, 3000, 0, 3);
    g_linkGroups[6] = 0;
    Loaded f;
    const int index = high ? 31 : 32;
    const QPoint c = centreOf(f->markerRect(index));
    f->setGrabOffset(c.x(), c.y(), index);
    // The press was on the marker centre, so no horizontal grab offset is carried into the drag.
    QCOMPARE(f->grabDx(), 0);
    const int limit = high ? 5000 : 100;
    QCOMPARE(f->dragPassMarker(x, limit, index), changed);
    const int other = high ? 5000 : 100;
    for (int o : {0, 6}) {
        const OutputChannel &ch = g_currentScene.outputs[o];
        // When the drag changes the frequency, both linked outputs take it. When it does not,
        // output 6 keeps its own 300 Hz.
        QCOMPARE(int(high ? ch.hpFreq : ch.lpFreq), changed || o == 0 ? freq : 300);
    }
    QCOMPARE(int(high ? g_currentScene.outputs[0].lpFreq : g_currentScene.outputs[0].hpFreq), other);
    QCOMPARE(high ? f->highPassFreq() : f->lowPassFreq(), freq);
    // Pass marker x = min(pixel x - 8, 819) + 40. For 998 Hz that is 467 - 8 + 40 = 499.
    QCOMPARE(f->markerRect(index).x(), double(std::min(freqToPlotX(freq, 827) - 8, 819) + 40));
    // The same step again: nothing to do.
    QVERIFY(!f->dragPassMarker(x, limit, index));
    // Index 7 is a band, not a pass marker, so dragPassMarker must refuse it.
    QVERIFY(!f->dragPassMarker(x, limit, 7));
}

void TestEqFilter::resetAndBypass()
{
    // Outputs 0 and 4 are linked, and output 7 holds the same bands outside the group, so it must
    // stay unchanged through bypass and reset.
    for (int o : {0, 4, 7}) {
        setBand(o, 8, 1250, 700, 33);
        setBand(o, 20, 6300, 520, 90);
    }
    g_linkGroups[4] = 0;
    const EqBand defaults8 = g_linkScene.outputs[0].eq[8];
    Loaded f;

    // Bypassing sets flatFlag, copies the current gains of the group into g_eqBypassScene, and
    // loads the gains from g_linkScene. Frequencies and bandwidths stay as they were.
    f->bypassAll(false);
    QCOMPARE(f->flatFlag, 1);
    for (int o : {0, 4}) {
        QCOMPARE(g_currentScene.outputs[o].eq[8].gain, g_linkScene.outputs[o].eq[8].gain);
        QCOMPARE(int(g_eqBypassScene.outputs[o].eq[8].gain), 700);
        QCOMPARE(int(g_eqBypassScene.outputs[o].eq[20].gain), 520);
        QCOMPARE(int(g_currentScene.outputs[o].eq[8].freq), 1250); // only gains move
    }
    QCOMPARE(int(g_currentScene.outputs[7].eq[8].gain), 700);
    // The curves are recomputed explicitly after the bypass, and the sum at 1 kHz is then expected
    // to be zero.
    f->computeCurves();
    QVERIFY(std::abs(f->sum()[kGrid1k]) < 1e-9);

    // Restoring clears flatFlag and brings back the saved gains, 700 and 520, on both linked
    // outputs.
    f->bypassAll(true);
    QCOMPARE(f->flatFlag, 0);
    for (int o : {0, 4}) {
        QCOMPARE(int(g_currentScene.outputs[o].eq[8].gain), 700);
        QCOMPARE(int(g_currentScene.outputs[o].eq[20].gain), 520);
    }

    f->resetEq();
    for (int o : {0, 4}) {
        const EqBand &b = g_currentScene.outputs[o].eq[8];
        QCOMPARE(b.freq, defaults8.freq);
        QCOMPARE(b.gain, defaults8.gain);
        QCOMPARE(b.bandwidth, defaults8.bandwidth);
        QCOMPARE(g_eqBypassScene.outputs[o].eq[8].gain, defaults8.gain);
    }
    QCOMPARE(int(g_currentScene.outputs[7].eq[8].gain), 700);
    // The hover text must begin with the default frequency followed by "Hz", showing that it reads
    // the reset band.
    QCOMPARE(f->hoverText(8).left(QString::number(defaults8.freq).size() + 2), QString::number(defaults8.freq) + "Hz");
}

// Runs under a core application without widgets, since EQFilter is driven here only through its
// methods.
QTEST_GUILESS_MAIN(TestEqFilter)
#include "tst_eqfilter.moc"
