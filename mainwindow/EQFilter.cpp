/*
 * Turns one channel's model values into level curves over the grid, plot outlines and marker boxes
 * for the EQ graph, and turns marker drags back into model values. setPlotRect is the entry point
 * and runs in a fixed order: clamp the channel, loadChannel copies the model into m_bands and the
 * pass fields, the markers are placed, fixOutlines sets the x of every outline point, and
 * computeCurves fills the y values. Curves are cached per channel in a CurveCache keyed by the
 * values they were made from, so an edit re-evaluates only the changed band or pass filter. The
 * drags and whole-channel commands write g_currentScene directly, including linked channels, and
 * then refresh this object's own copy.
 */
#include "EQFilter.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Filter design uses 2 pi / 96000 to seven digits, the evaluation frequencies
// 6.2831852 / 96000: the curves match what the processor's own tables give.
constexpr double kDesignOmegaPerHz = 6.544985e-05;
// The grid evaluation uses a slightly different 2 pi than the design does; each constant is used
// only on its own side.
constexpr double kEvalOmegaPerHz = 6.2831852 / 96000.0;
// Half of ln 2; it turns the bandwidth in octaves into the sinh argument of bandSection.
constexpr double kHalfLn2 = 0.34657359;
// Stands in for a zero a0, so the divisions in addSection never divide by zero.
constexpr double kZeroGuard = 1e-10;
// A slope of 8 means the pass filter is off: it lies just past the table's slopes 0..7, and
// hoverText shows the off text for it.
constexpr int kFlatSlope = 8;
constexpr int kSlopes = 8;
constexpr int kPassTypes = 3;
constexpr int kBessel = 2;
constexpr int kMinFreq = 20;
constexpr int kMaxFreq = 20000;
// The last valid index of the Q table; every bandwidth index read or computed is clamped to
// 0..kMaxBandwidth.
constexpr int kMaxBandwidth = kQTableSize - 1;

// Cosine and sine of every grid frequency, computed once.
struct GridTrig {
    std::array<double, kCurveGridSize> c;
    std::array<double, kCurveGridSize> s;
    // Built on the first call of gridTrig as a function-local static, so the 241 sine and cosine
    // pairs are computed once per process.
    GridTrig()
    {
        for (int j = 0; j < kCurveGridSize; ++j) {
            const double w = g_curveGrid[j] * kEvalOmegaPerHz;
            c[j] = std::cos(w);
            s[j] = std::sin(w);
        }
    }
};

const GridTrig &gridTrig()
{
    // Initialised on first use; C++11 makes that initialisation thread-safe.
    static const GridTrig trig;
    return trig;
}

// A crossover entry: up to four section coefficients (0 = unity section),
// whether section 0 is first order, and the frequency divisor.
struct PassEntry {
    bool firstOrder;
    double c[4];
    double divisor;
};

// One list per (type, slope); the low-pass uses the same lists for types 0
// and 1 (type 2 has its own Bessel table below). The slope index s stands for
// (s + 1) x 6 dB per octave, so even slopes begin with a first-order section.
const PassEntry kPassTable[kPassTypes][kSlopes] = {
    // Linkwitz-Riley
    {{true, {1.0}, 1.0},
     {false, {1.0}, 1.0},
     {true, {1.0, 0.70422535211}, 1.0},
     {false, {0.70422535211, 0.70422535211}, 1.0},
     {true, {1.0, 0.62, 0.62}, 1.0},
     {false, {1.0, 0.5, 0.5}, 1.0},
     {true, {1.0, 0.453134315, 0.92592592593, 0.453134315}, 1.0},
     {false, {0.92592592593, 0.373134315, 0.92592592593, 0.373134315}, 1.0}},
    // Butterworth
    {{true, {0.70422535}, 1.0},
     {false, {0.70422535}, 1.0},
     {true, {1.0, 0.5}, 1.0},
     {false, {0.92592593, 0.38167939}, 1.0},
     {true, {1.0, 0.8064616129, 0.3086417953}, 1.0},
     {false, {0.96153846, 0.70422535211, 0.2590673575}, 1.0},
     {true, {1.0, 0.90909090909, 0.625, 0.2222222222}, 1.0},
     // 1 / 1.02: one value for both passes.
     {false, {0.98039216, 0.83333333, 0.55555556, 0.1953125}, 1.0}},
    // Bessel (high-pass)
    {{true, {0.70422535}, 1.2683112435},
     {false, {0.70422535}, 1.2683112435},
     {true, {0.756, 0.72463768}, 1.2854981442},
     {false, {0.96153846, 0.61728395}, 1.5006420029},
     {true, {0.6656, 0.8928571428, 0.54347826}, 1.3854981442},
     {false, {0.980392156, 0.819672131, 0.490196}, 1.5554981442},
     {true, {0.5937, 0.943396226415, 0.757575757576, 0.4424778761}, 1.5554981442},
     {false, {0.98039216, 0.89285714, 0.70422535, 0.40650406}, 1.679120141}},
};

// Low-pass Bessel sections (a_k, b_k) for slopes 1..7; a_k = 0 is unity.
struct BesselEntry {
    double a[4];
    double b[4];
    double divisor;
};
// Read only for slopes 1..7: lowPassSections handles slope 0 before it reaches this table, so
// entry 0 is never used.
const BesselEntry kBesselLowPass[kSlopes] = {
    {{0}, {0}, 1.0}, // slope 0 is the common first-order section
    {{1.0}, {0.3333333333}, 1.3616541287},
    {{0.5693712514, 0.430628846}, {0.154812441, 0.0}, 1.75567236868},
    {{0.369, 0.6278294896}, {0.087858766, 0.109408}, 2.1139176749},
    {{0.6656, 1.1402, 0.6216}, {0.0, 0.4128, 0.3245}, 1.0},
    {{1.2217, 0.9686, 0.5131}, {0.3887, 0.3505, 0.2756}, 1.0},
    {{0.5937, 1.0944, 0.8304, 0.4332}, {0.0, 0.3395, 0.3011, 0.2381}, 1.0},
    {{0.117235677, 0.226516664, 0.3067559, 0.3494916166}, {0.02064747, 0.0259273886, 0.0294683265, 0.031272257},
     3.17961723751},
};

// a0 is the divisor of every coefficient in addSection; exactly zero becomes kZeroGuard instead.
double guarded(double a0)
{
    return a0 == 0.0 ? kZeroGuard : a0;
}

// The sections of a table entry at `freq`: high-pass or low-pass forms over
// the same poles.
PassSections fromEntry(const PassEntry &e, int freq, bool high)
{
    PassSections out{};
    // The divisor lowers the design frequency; for example a divisor of 1.2683112435 designs a
    // 1000 Hz filter at about 788 Hz.
    const double w0 = freq / e.divisor * kDesignOmegaPerHz;
    const double sw = std::sin(w0), cw = std::cos(w0);
    for (int k = 0; k < 4; ++k) {
        const double c = e.c[k];
        // A zero coefficient leaves the default unity Biquad in that slot, which addSection then
        // skips.
        if (c == 0)
            continue;
        Biquad &q = out[k];
        // c takes the place of alpha / sin w0 in the usual second-order form, so each section's
        // damping comes straight from the table.
        q.a0 = guarded(c * sw + 1);
        q.a1 = -2 * cw;
        q.a2 = 1 - c * sw;
        q.b0 = high ? (1 + cw) / 2 : (1 - cw) / 2;
        q.b1 = high ? -2 * q.b0 : 2 * q.b0;
        q.b2 = q.b0;
    }
    // Runs after the loop on purpose: section 0 was first filled as a second-order section from
    // c[0] and is replaced here by the bilinear first-order form with t = tan(w0 / 2).
    if (e.firstOrder) {
        const double t = std::tan(w0 / 2);
        const double c = e.c[0];
        out[0] = high ? Biquad{guarded(t * c + 1), t * c - 1, 0, 1, -1, 0} : Biquad{guarded(c + t), t - c, 0, t, t, 0};
    }
    return out;
}

// Adds the level of one section at every grid point to `out`.
void addSection(const Biquad &q, GridCurve &out)
{
    const double a0 = q.a0;
    // A section equal to unity adds 0 dB at every point; skipping it saves the 241 logarithms.
    if (q.a1 == 0 && q.a2 == 0 && q.b1 == 0 && q.b2 == 0 && q.b0 == a0)
        return; // unity
    const double na1 = q.a1 / a0, na2 = q.a2 / a0;
    const double nb0 = q.b0 / a0, nb1 = q.b1 / a0, nb2 = q.b2 / a0;
    const GridTrig &t = gridTrig();
    for (int j = 0; j < kCurveGridSize; ++j) {
        const double c = t.c[j], s = t.s[j];
        // Numerator and denominator are multiplied by e^{jw}, so b0 e^{jw} + b1 + b2 e^{-jw}
        // splits into these real and imaginary parts; the common factor cancels in the magnitude.
        const double nr = nb0 * c + nb1 + nb2 * c, ni = nb0 * s - nb2 * s;
        const double dr = c + na1 + na2 * c, di = s - na2 * s;
        // 10 log10 of the squared magnitude ratio is 20 log10 |H|; a numerator zero at a grid
        // point gives minus infinity, which computeCurves filters with isfinite.
        out[j] += 10.0 * std::log10((nr * nr + ni * ni) / (dr * dr + di * di));
    }
}

void setCurve(GridCurve &out, const PassSections &sections)
{
    // Sections add in dB, so the curve starts at 0 and unity sections leave it flat.
    out.fill(0.0);
    for (const Biquad &q : sections)
        addSection(q, out);
}

} // namespace

struct EQFilter::CurveCache {
    // The values a curve was made from; a = INT_MIN: not made yet.
    struct Key {
        // For the pass keys, axisFreq never returns INT_MIN, so the first refresh always computes
        // the curve.
        int a = INT_MIN, b = 0, c = 0;
        bool operator==(const Key &o) const { return a == o.a && b == o.b && c == o.c; }
    };
    std::array<Key, kMaxBands> bandKey;
    std::array<GridCurve, kMaxBands> band;
    Key hpKey, lpKey;
    GridCurve hp{}, lp{};
};

EQFilter::EQFilter(QObject *parent)
    : QObject(parent)
    , m_offText(tr("关闭"))
{
    m_smoothPoints.reserve(kCurveGridSize);
}

EQFilter::~EQFilter() = default;

int EQFilter::axisFreq(int f)
{
    return qBound(kMinFreq, f, kMaxFreq);
}

// --- design ------------------------------------------------------------------

Biquad EQFilter::bandSection(int freq, int gain, int bandwidthIndex)
{
    // The centre frequency is snapped to a grid point; refreshBandCurve therefore keys on the grid
    // index, not on the raw frequency.
    const double f = g_curveGrid[curveGridIndex(freq)];
    const double w0 = f * kDesignOmegaPerHz;
    const double a = std::pow(10.0, gainToDb(gain) / 40.0);
    // Bandwidth in octaves: index 0 gives 0.05, each step adds 0.01, so index 45 gives 0.5 octave.
    const double n = 0.05 + 0.01 * qBound(0, bandwidthIndex, kMaxBandwidth);
    const double sw = std::sin(w0);
    const double alpha = sw * std::sinh(kHalfLn2 * n * w0 / sw);
    Biquad q;
    // Peaking form: boost or cut comes only from the ratio of a and 1/a between numerator and
    // denominator, so equal a0 and b0 at a = 1 (gain 600) gives a flat section.
    q.a0 = 1 + alpha / a;
    q.a1 = -2 * std::cos(w0);
    q.a2 = 1 - alpha / a;
    q.b0 = 1 + alpha * a;
    q.b1 = q.a1;
    q.b2 = 1 - alpha * a;
    return q;
}

PassSections EQFilter::highPassSections(int freq, int type, int slope)
{
    freq = axisFreq(freq);
    // A high-pass at the bottom of the axis, a slope of 8, or a type or slope outside the table
    // draws as flat; for example axisFreq(5) gives 20, which is treated as off.
    if (freq == kMinFreq || slope == kFlatSlope || type < 0 || type >= kPassTypes || slope < 0 || slope >= kSlopes)
        return PassSections{};
    return fromEntry(kPassTable[type][slope], freq, true);
}

PassSections EQFilter::lowPassSections(int freq, int type, int slope)
{
    PassSections out{};
    freq = axisFreq(freq);
    // Mirror of the high-pass: a low-pass at 20000 Hz or above, or with slope 8, is off.
    if (freq == kMaxFreq || slope == kFlatSlope || slope < 0 || slope >= kSlopes)
        return out;
    if (slope == 0 || type == 0 || type == 1) {
        // Slope 0 is the same first-order section for every type.
        static const PassEntry kFirst = {true, {1.0}, 1.0};
        return fromEntry(slope == 0 ? kFirst : kPassTable[type][slope], freq, false);
    }
    // With slope above 0, any type other than 0, 1 and 2 gives all-unity sections.
    if (type != kBessel)
        return out;
    const BesselEntry &e = kBesselLowPass[slope];
    // Bilinear form with k = tan(w / 2) at the divided design frequency; a section with a = 0
    // stays unity.
    const double k = std::tan(freq / e.divisor * kDesignOmegaPerHz / 2);
    const double k2 = k * k;
    for (int i = 0; i < 4; ++i) {
        const double a = e.a[i], b = e.b[i];
        if (a == 0)
            continue;
        out[i] = Biquad{a * k + k2 + b, 2 * k2 - 2 * b, k2 - a * k + b, k2, 2 * k2, k2};
    }
    return out;
}

// --- channel and curves --------------------------------------------------------

EqBand *EQFilter::modelBands(int channel) const
{
    return isOutput() ? g_currentScene.outputs[channel].eq : g_currentScene.inputs[channel].eq;
}

bool EQFilter::linkedTo(int other) const
{
    // A channel is never linked to itself, so callers that act on the channel too test o !=
    // m_channel separately.
    if (other == m_channel)
        return false;
    return isOutput() ? g_linkGroups[other] == g_linkGroups[m_channel]
                      : g_inputLinkGroups[other] == g_inputLinkGroups[m_channel];
}

EQFilter::CurveCache &EQFilter::cache()
{
    // Slots 0..7 hold the outputs and the inputs follow; each cache is allocated on the first
    // computeCurves for that channel.
    std::unique_ptr<CurveCache> &slot = m_caches[isOutput() ? m_channel : kOutputCount + m_channel];
    if (!slot)
        slot = std::make_unique<CurveCache>();
    return *slot;
}

const GridCurve &EQFilter::highPassCurve() const
{
    // The const getters never allocate: before a channel's first computeCurves they return this
    // all-zero curve.
    static const GridCurve flat{};
    const auto &slot = m_caches[isOutput() ? m_channel : kOutputCount + m_channel];
    return slot ? slot->hp : flat;
}

const GridCurve &EQFilter::lowPassCurve() const
{
    static const GridCurve flat{};
    const auto &slot = m_caches[isOutput() ? m_channel : kOutputCount + m_channel];
    return slot ? slot->lp : flat;
}

const GridCurve &EQFilter::bandCurve(int band) const
{
    static const GridCurve flat{};
    const auto &slot = m_caches[isOutput() ? m_channel : kOutputCount + m_channel];
    return slot && isBand(band) ? slot->band[band] : flat;
}

void EQFilter::setPlotRect(const QRect &plot, int channel, int kind)
{
    m_width = plot.width();
    m_height = plot.height();
    m_kind = kind;
    // Clamped before loadChannel, which indexes the model with it; the following steps need
    // loadChannel's band count and pass indices.
    m_channel = qBound(0, channel, (kind == kKindOutput ? kOutputCount : kInputCount) - 1);
    loadChannel();
    for (int k = 0; k < m_bandCount; ++k)
        placeBandMarker(k);
    placePassMarkers();
    fixOutlines();
    computeCurves();
}

void EQFilter::loadChannel()
{
    m_channel = qBound(0, m_channel, (isOutput() ? kOutputCount : kInputCount) - 1);
    m_bandCount = isOutput() ? kOutputBands : kInputBands;
    // The pass markers follow the bands: with 31 output bands the high-pass is marker 31 and the
    // low-pass 32; with 10 input bands they are 10 and 11.
    m_hpIndex = m_bandCount;
    m_lpIndex = m_bandCount + 1;
    const EqBand *eq = modelBands(m_channel);
    for (int k = 0; k < m_bandCount; ++k) {
        m_bands[k].freq = eq[k].freq;
        // An index beyond the Q table (a file, the processor) is drawn as its last entry.
        m_bands[k].bandwidth = qBound(0, int(eq[k].bandwidth), kMaxBandwidth);
        m_bands[k].gain = eq[k].gain;
    }
    if (isOutput()) {
        const OutputChannel &o = g_currentScene.outputs[m_channel];
        m_hpFreq = o.hpFreq, m_hpSlope = o.hpSlope, m_hpType = o.hpType;
        m_lpFreq = o.lpFreq, m_lpSlope = o.lpSlope, m_lpType = o.lpType;
    } else {
        const MusicChannel &in = g_currentScene.inputs[m_channel];
        m_hpFreq = in.hpFreq, m_hpSlope = in.hpSlope, m_hpType = in.hpType;
        m_lpFreq = in.lpFreq, m_lpSlope = in.lpSlope, m_lpType = in.lpType;
    }
}

void EQFilter::fixOutlines()
{
    // Grid x depends only on the width, so it is recomputed only when the width changes; y always
    // follows the current height.
    if (m_outlineWidth != m_width) {
        m_outlineWidth = m_width;
        for (int j = 0; j < kCurveGridSize; ++j) {
            m_gridX[j] = freqToPlotX(g_curveGrid[j], m_width);
            m_gridXF[j] = freqToPlotXF(g_curveGrid[j], m_width);
        }
    }
    const int y0 = dbToPlotY(0, m_height);
    m_fallbackY = y0 + kPlotTop;
    // The end points at 0 dB close each outline into a polygon along the zero line; the filled
    // outline is in widget coordinates, hence the plot margins.
    m_eqOutline[0] = m_crossoverOutline[0] = QPointF(0, y0);
    m_eqOutline[kOutlinePoints - 1] = m_crossoverOutline[kOutlinePoints - 1] = QPointF(m_width, y0);
    m_filledOutline[0] = QPointF(kPlotLeft, y0 + kPlotTop);
    m_filledOutline[kOutlinePoints - 1] = QPointF(m_width + kPlotLeft, y0 + kPlotTop);
    for (int j = 0; j < kCurveGridSize; ++j) {
        m_eqOutline[j + 1].setX(m_gridX[j]);
        m_crossoverOutline[j + 1].setX(m_gridX[j]);
        // The extra 3 px keeps the filled outline on the same x as the smooth points appended in
        // computeCurves.
        m_filledOutline[j + 1].setX(m_gridX[j] + kPlotLeft + 3);
    }
}

void EQFilter::refreshBandCurve(int band)
{
    CurveCache &c = cache();
    const BandValues &v = m_bands[band];
    // Keyed on the grid index because bandSection snaps to it: two frequencies on one grid point
    // share a curve.
    const CurveCache::Key key{curveGridIndex(v.freq), v.gain, v.bandwidth};
    if (c.bandKey[band] == key)
        return;
    c.bandKey[band] = key;
    GridCurve &out = c.band[band];
    out.fill(0.0);
    // 0 dB is exactly flat (numerator and denominator agree).
    if (v.gain != 600)
        addSection(bandSection(v.freq, v.gain, v.bandwidth), out);
}

void EQFilter::refreshPassCurves()
{
    CurveCache &c = cache();
    // axisFreq in the key matches the clamp in the design functions: any two values clamped to the
    // same frequency give the same curve.
    const CurveCache::Key hp{axisFreq(m_hpFreq), m_hpType, m_hpSlope};
    if (!(c.hpKey == hp)) {
        c.hpKey = hp;
        setCurve(c.hp, highPassSections(m_hpFreq, m_hpType, m_hpSlope));
    }
    const CurveCache::Key lp{axisFreq(m_lpFreq), m_lpType, m_lpSlope};
    if (!(c.lpKey == lp)) {
        c.lpKey = lp;
        setCurve(c.lp, lowPassSections(m_lpFreq, m_lpType, m_lpSlope));
    }
}

void EQFilter::computeCurves()
{
    // Cleared on every call and refilled with exactly 241 points; the constructor reserved that
    // capacity.
    m_smoothPoints.clear();
    refreshPassCurves();
    CurveCache &c = cache();
    for (int j = 0; j < kCurveGridSize; ++j) {
        const float y = dbToPlotYF(c.hp[j] + c.lp[j], m_height);
        // A non-finite level, such as a numerator zero, leaves the point's previous y in place.
        if (std::isfinite(y))
            m_crossoverOutline[j + 1].setY(y);
    }
    GridCurve eq{};
    for (int k = 0; k < m_bandCount; ++k) {
        refreshBandCurve(k);
        const GridCurve &b = c.band[k];
        for (int j = 0; j < kCurveGridSize; ++j)
            eq[j] += b[j];
    }
    for (int j = 0; j < kCurveGridSize; ++j) {
        const float y = dbToPlotYF(eq[j], m_height);
        if (std::isfinite(y))
            m_eqOutline[j + 1].setY(y);
        // The total response is the EQ sum plus both pass curves, in dB.
        m_sum[j] = eq[j] + c.hp[j] + c.lp[j];
        m_curveX[j] = m_gridXF[j] + kPlotLeft;
        const float cy = dbToPlotYF(m_sum[j], m_height);
        // Where the total is not finite, the curve falls to the 0 dB line in widget coordinates
        // set by fixOutlines.
        m_curveY[j] = std::isfinite(cy) ? double(cy) + kPlotTop : double(m_fallbackY);
        m_smoothPoints.append(QPointF(m_curveX[j] + 3, m_curveY[j]));
        m_filledOutline[j + 1].setY(m_curveY[j]);
    }
}

// --- markers -------------------------------------------------------------------

void EQFilter::placeBandMarker(int band)
{
    if (!isBand(band))
        return;
    const BandValues &v = m_bands[band];
    const int x = freqToPlotX(axisFreq(v.freq), m_width);
    const int y = dbToPlotY(gainToDb(v.gain), m_height);
    const int left = x - 8;
    // The 17 px box is kept inside the plot: with height 200 and y 198, top 190 gives bottom 206,
    // so the box moves to 184..200.
    int top = std::max(0, y - 8);
    int bottom = top + 16;
    if (bottom > m_height) {
        top = m_height - 16;
        bottom = m_height;
    }
    m_markers[band] = QRectF(left + kPlotLeft, top + kPlotTop, 17, 17);

    double l, r;
    // The text box sits about 40 px left of the marker, pinned to 40..177 near the left edge and
    // to the last 120 px near the right; for example width 600 and left 300 give 260..436.
    if (left + 95 < m_width) {
        if (left + 40 < 100)
            l = 40, r = 177;
        else
            l = left - 40, r = left + 136;
    } else {
        l = m_width - 120, r = m_width + 40;
    }
    double t = top + 40, b = bottom + 40;
    // Near the bottom the text goes 20 px above the marker instead of 40 px below.
    if (bottom + 10 >= m_height - 15)
        t = top - 20, b = bottom - 20;
    m_texts[band] = QRectF(QPointF(l, t), QPointF(r, b));
    // Reads m_markers[band], so it must follow the marker placement above.
    placeQHandles(band);
}

void EQFilter::placeQHandles(int band)
{
    if (!isBand(band))
        return;
    const BandValues &v = m_bands[band];
    // The handles sit 18 px above the marker centre for a boost and 18 px below for a cut.
    const double yc = m_markers[band].center().y() + (gainToDb(v.gain) >= 0 ? 18 : -18);
    // 2 to the half bandwidth in octaves: the handles stand n octaves apart around the centre;
    // index 45 (0.5 octave) at 1000 Hz puts them near 841 and 1189 Hz.
    const double spread = std::pow(2.0, (0.05 + 0.01 * v.bandwidth) / 2);
    const double f = axisFreq(v.freq);
    const int xr = freqToPlotX(int(spread * f), m_width);
    m_rightHandles[band] = QRect(QPoint(xr + 47, int(yc - 3)), QPoint(xr + 53, int(yc + 3)));
    const int xl = freqToPlotX(f / spread, m_width);
    m_leftHandles[band] = QRect(QPoint(xl + 27, int(yc - 3)), QPoint(xl + 33, int(yc + 3)));
}

void EQFilter::placePassMarkers()
{
    const int xh = freqToPlotX(axisFreq(m_hpFreq), m_width);
    const int yh = dbToPlotY(-6, m_height);
    const int xl = freqToPlotX(axisFreq(m_lpFreq), m_width);
    const int yl = dbToPlotY(-9, m_height);

    // Keeps the high-pass box from leaving the plot: its left edge stays between -8 and width - 8.
    int left = xh - 8 < -7 ? -8 : xh - 8;
    left = std::min(left, m_width - 8);
    const QRectF hp(left + kPlotLeft, yh + kPlotTop, 17, 17);
    // The low-pass box is centred on the right edge when its frequency maps beyond the plot.
    const int base = xl <= m_width ? xl : m_width;
    const QRectF lp(base - 8 + kPlotLeft, yl + kPlotTop, 17, 17);
    m_markers[m_hpIndex] = hp;
    m_markers[m_lpIndex] = lp;

    const double wideRight = m_width + kPlotLeft;
    auto textBox = [&](const QRectF &m, double below) {
        // The text box spans the marker plus 50 px to its right when that fits in the widget;
        // otherwise it is pinned to the right edge.
        const bool fits = m.right() + 50 <= wideRight;
        return QRectF(QPointF(fits ? m.left() : m_width - 26, m.top() - 55),
                      QPointF(fits ? m.right() + 50 : wideRight, m.bottom() + below));
    };
    m_texts[m_hpIndex] = textBox(hp, 25);
    m_texts[m_lpIndex] = textBox(lp, 20);
}

QString EQFilter::hoverText(int index) const
{
    if (index == m_hpIndex)
        return m_hpSlope == kFlatSlope ? m_offText : QString::number(m_hpFreq) + QLatin1String("Hz");
    if (index == m_lpIndex)
        return m_lpSlope == kFlatSlope ? m_offText : QString::number(m_lpFreq) + QLatin1String("Hz");
    if (!isBand(index))
        return QString();
    const BandValues &v = m_bands[index];
    // flatFlag is set by bypassAll, so a bypassed band reads 0.0 dB whatever its gain.
    const QString db = flatFlag ? QStringLiteral("0.0") : QString::number(gainToDb(v.gain), 'f', 1);
    return QString::number(v.freq) + QLatin1String("Hz  ")
        + QString::number(g_qTable[qBound(0, v.bandwidth, kMaxBandwidth)], 'f', 3) + QLatin1String("Q  ") + db
        + QLatin1String("dB");
}

// --- drags ---------------------------------------------------------------------

void EQFilter::setGrabOffset(int x, int y, int index)
{
    // An index outside the markers resets the offset, so a later drag follows the cursor exactly.
    if (index < 0 || index >= kMarkers) {
        m_grabDx = m_grabDy = 0;
        return;
    }
    const QRectF &m = m_markers[index];
    const int left = int(m.x()), right = int(m.x() + m.width());
    const int top = int(m.y()), bottom = int(m.y() + m.height());
    // The offset of the press from the marker centre; the drags subtract it so the marker keeps
    // its place under the cursor instead of jumping.
    m_grabDx = x - (left + right) / 2;
    m_grabDy = y - (top + bottom) / 2;
}

bool EQFilter::dragBand(int x, int y, int band)
{
    Q_UNUSED(x) // a band marker moves up and down only
    if (!isBand(band))
        return false;
    // The marker centre's plot y, clamped to the plot, then turned into dB clamped to +-12.
    const int py = qBound(0, y - m_grabDy - kPlotTop, m_height);
    const double v = qBound(-12.0, plotYToDb(py, m_height), 12.0);
    const int old = m_bands[band].gain;
    // Stop only when the level and the place both match: a step that lands on
    // the old gain still gives linked outputs that differ in this band its value.
    if (int(gainToDb(old)) == v && py > 0)
        return false;
    // Truncated, not rounded: -2.37 dB gives 576.3, stored as 576.
    const int gain = int(v * 10 + 600);
    m_bands[band].gain = gain;
    modelBands(m_channel)[band].gain = uint16_t(gain);
    const int count = isOutput() ? kOutputCount : kInputCount;
    for (int o = 0; o < count; ++o) {
        if (!linkedTo(o))
            continue;
        EqBand &b = modelBands(o)[band];
        // Linked outputs take the value; linked inputs the change, within +-12 dB.
        b.gain = uint16_t(isOutput() ? gain : qBound(480, b.gain + gain - old, 720));
    }
    // Every band marker is placed again; only this band changed, so the others land where they
    // were.
    for (int k = 0; k < m_bandCount; ++k)
        placeBandMarker(k);
    computeCurves();
    return true;
}

bool EQFilter::dragQ(int x, int band)
{
    // Only a band has a bandwidth: a pass marker's index would reach past the bands.
    if (!isBand(band) || (!leftHandleActive && !rightHandleActive))
        return false;
    const double fx = plotXToFreq(x - kPlotLeft, m_width);
    const double f = axisFreq(m_bands[band].freq);
    const double r = leftHandleActive ? f / fx : fx / f;
    // Inverse of placeQHandles' spread: r = 2^(n/2), so n = 2 log2 r; a handle at 1.189 x the
    // centre gives n 0.5 and index int(45.05) = 45.
    const double n = 2 * std::log10(r) / std::log10(2.0);
    int index;
    if (n > 3)
        index = kMaxBandwidth;
    else if (n < 0.05)
        index = 0;
    else
        index = int((n - 0.05) / 0.01 + 0.05);
    if (index == m_bands[band].bandwidth)
        return false;
    m_bands[band].bandwidth = index;
    modelBands(m_channel)[band].bandwidth = uint16_t(index);
    placeQHandles(band);
    computeCurves();
    return true;
}

bool EQFilter::dragPassMarker(int x, int limit, int index)
{
    const bool high = index == m_hpIndex;
    if (!high && index != m_lpIndex)
        return false;
    // The marker centre's x, capped at the plot width, turned into a frequency.
    const int f = plotXToFreq(std::min(m_width, x - m_grabDx - kPlotLeft), m_width);
    int &current = high ? m_hpFreq : m_lpFreq;
    if (f == current)
        return false;
    limit = axisFreq(limit);
    // The high-pass never goes above limit and the low-pass never below it, with limit first
    // brought onto the axis.
    const int freq = high ? std::min(limit, f) : std::max(limit, f);
    if (freq == current)
        return false;
    const int change = freq - current;
    // Stored before placePassMarkers and computeCurves, which read m_hpFreq and m_lpFreq.
    current = freq;
    placePassMarkers();
    computeCurves();
    if (isOutput()) {
        for (int o = 0; o < kOutputCount; ++o) {
            if (o != m_channel && !linkedTo(o))
                continue;
            OutputChannel &c = g_currentScene.outputs[o];
            (high ? c.hpFreq : c.lpFreq) = uint16_t(freq);
        }
    } else {
        for (int i = 0; i < kInputCount; ++i) {
            MusicChannel &c = g_currentScene.inputs[i];
            if (i == m_channel) {
                (high ? c.hpFreq : c.lpFreq) = uint16_t(freq);
            } else if (linkedTo(i)) {
                if (high)
                    c.hpFreq = uint16_t(qBound(kMinFreq, c.hpFreq + change, std::max<int>(kMinFreq, c.lpFreq)));
                else
                    c.lpFreq = uint16_t(qBound(std::min<int>(kMaxFreq, c.hpFreq), c.lpFreq + change, kMaxFreq));
            }
        }
    }
    return true;
}

// --- whole-channel commands ----------------------------------------------------

void EQFilter::resetEq()
{
    const int count = isOutput() ? kOutputCount : kInputCount;
    for (int o = 0; o < count; ++o) {
        if (o != m_channel && !linkedTo(o))
            continue;
        EqBand *eq = modelBands(o);
        // g_linkScene supplies the defaults and g_eqBypassScene the gains a bypass keeps; the kept
        // gains are reset too, so a later restore brings back the defaults.
        const EqBand *defaults = isOutput() ? g_linkScene.outputs[o].eq : g_linkScene.inputs[o].eq;
        EqBand *kept = isOutput() ? g_eqBypassScene.outputs[o].eq : g_eqBypassScene.inputs[o].eq;
        for (int k = 0; k < m_bandCount; ++k) {
            eq[k].freq = defaults[k].freq;
            eq[k].gain = defaults[k].gain;
            eq[k].bandwidth = defaults[k].bandwidth;
            kept[k].gain = defaults[k].gain;
        }
    }
    // Refreshes only this object's copy; the curves change on the next computeCurves, for example
    // through setPlotRect.
    loadChannel();
}

void EQFilter::bypassAll(bool restore)
{
    const int count = isOutput() ? kOutputCount : kInputCount;
    for (int o = 0; o < count; ++o) {
        // An input's bypass acts on that input alone.
        if (o != m_channel && (!isOutput() || !linkedTo(o)))
            continue;
        EqBand *eq = modelBands(o);
        const EqBand *defaults = isOutput() ? g_linkScene.outputs[o].eq : g_linkScene.inputs[o].eq;
        EqBand *kept = isOutput() ? g_eqBypassScene.outputs[o].eq : g_eqBypassScene.inputs[o].eq;
        // A channel already at its default gains is bypassed as it is: keeping
        // them would overwrite the gains kept by the bypass before, and a
        // second bypass would lose the user's EQ.
        if (!restore && std::equal(eq, eq + m_bandCount, defaults,
                                   [](const EqBand &a, const EqBand &d) { return a.gain == d.gain; }))
            continue;
        // Only gains move; frequencies and bandwidths stay as they are in both directions.
        for (int k = 0; k < m_bandCount; ++k) {
            if (restore) {
                eq[k].gain = kept[k].gain;
            } else {
                kept[k].gain = eq[k].gain;
                eq[k].gain = defaults[k].gain;
            }
        }
    }
    // Read by hoverText, which shows 0.0 dB for every band while it is 1.
    flatFlag = restore ? 0 : 1;
    loadChannel();
}
