/*
 * Converts between the processor's raw values and what the windows show: gains in 0.1 dB steps
 * around 600, plot coordinates on a ±12 dB by 20 Hz..20 kHz log grid, Q-table and slider indices,
 * and delays in ms, cm or inches. The lookup tables are built or listed once at static
 * initialisation and only read afterwards. Several helpers read or write g_currentScene and the
 * link groups directly, so they act on whatever scene is current when called. Text helpers move
 * names between QString and the records' fixed GBK byte fields, keeping a terminating zero in
 * each.
 */
#include "Conversions.h"

#include "Model.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCodec>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Entry i is the Q of a bandwidth of n = 0.05 + 0.01·i octaves, sqrt(2^n)/(2^n − 1), rounded to
// three decimals. Q falls as i grows, so the table is descending: i 0 gives n 0.05 and Q about
// 28.85, i 295 gives n 3.00 and Q 0.404.
std::array<double, kQTableSize> makeQTable()
{
    std::array<double, kQTableSize> t{};
    for (int i = 0; i < kQTableSize; ++i) {
        const double n = 0.05 + 0.01 * i;
        const double p = std::pow(2.0, n);
        t[i] = std::round(std::sqrt(p) / (p - 1.0) * 1000.0) / 1000.0;
    }
    return t;
}

} // namespace

const std::array<double, kQTableSize> g_qTable = makeQTable();

const int g_sliderFreqTable[kSliderFreqCount] = {
    20, 23, 27, 32, 37, 42, 50, 55, 63, 71, 76, 80, 90, 100, 125, 140, 160, 180,
    200, 250, 289, 315, 375, 400, 450, 500, 550, 630, 710, 800, 900, 1000, 1250, 1600,
    2000, 2250, 2500, 3000, 3150, 3500, 4000, 4500, 5000, 5500, 6300, 7100, 8000, 9000,
    10000, 12500, 13500, 16000, 18000, 20000};

// Ascending frequencies of the response-curve points; curveGridIndex snaps a frequency to the
// nearest one.
const double g_curveGrid[kCurveGridSize] = {
    19.7, 20.3, 20.9, 21.5, 22.1, 22.7, 23.4, 24.1, 24.8, 25.5, 26.3, 27.0,
    27.8, 28.7, 29.5, 30.4, 31.3, 32.2, 33.1, 34.1, 35.1, 36.1, 37.2, 38.3,
    39.4, 40.5, 41.7, 42.9, 44.2, 45.5, 46.8, 48.2, 49.6, 51.1, 52.6, 54.1,
    55.7, 57.3, 59.0, 60.7, 62.5, 64.3, 66.2, 68.2, 70.2, 72.2, 74.3, 76.5,
    78.7, 81.1, 83.4, 85.9, 88.4, 91.0, 93.6, 96.4, 99.2, 102.0, 105.0, 108.0,
    111.0, 115.0, 118.0, 121.0, 125.0, 129.0, 132.0, 136.0, 140.0, 144.0, 149.0, 153.0,
    158.0, 162.0, 167.0, 172.0, 179.0, 182.0, 187.0, 193.0, 198.0, 204.0, 210.0, 216.0,
    223.0, 229.0, 236.0, 243.0, 250.0, 257.0, 265.0, 273.0, 281.0, 289.0, 297.0, 306.0,
    315.0, 324.0, 334.0, 344.0, 354.0, 364.0, 375.0, 386.0, 397.0, 409.0, 420.0, 433.0,
    445.0, 459.0, 472.0, 486.0, 500.0, 515.0, 530.0, 545.0, 561.0, 578.0, 595.0, 612.0,
    630.0, 648.0, 667.0, 687.0, 707.0, 728.0, 749.0, 771.0, 794.0, 817.0, 841.0, 866.0,
    891.0, 917.0, 944.0, 972.0, 1000.0, 1030.0, 1060.0, 1090.0, 1123.0, 1155.0, 1190.0, 1224.0,
    1260.0, 1297.0, 1335.0, 1374.0, 1414.0, 1456.0, 1498.0, 1542.0, 1587.0, 1634.0, 1682.0, 1731.0,
    1782.0, 1834.0, 1888.0, 1943.0, 2000.0, 2059.0, 2119.0, 2181.0, 2245.0, 2311.0, 2378.0, 2448.0,
    2520.0, 2594.0, 2670.0, 2748.0, 2828.0, 2911.0, 2997.0, 3084.0, 3175.0, 3268.0, 3364.0, 3462.0,
    3564.0, 3668.0, 3776.0, 3886.0, 4000.0, 4117.0, 4238.0, 4362.0, 4490.0, 4621.0, 4757.0, 4896.0,
    5000.0, 5187.0, 5339.0, 5496.0, 5657.0, 5823.0, 5993.0, 6169.0, 6350.0, 6536.0, 6727.0, 6924.0,
    7127.0, 7336.0, 7551.0, 7772.0, 8000.0, 8234.0, 8476.0, 8724.0, 8980.0, 9243.0, 9514.0, 9792.0,
    10079.0, 10374.0, 10679.0, 10992.0, 11314.0, 11645.0, 11987.0, 12338.0, 12699.0, 13071.0, 13454.0, 13849.0,
    14254.0, 14672.0, 15102.0, 15545.0, 16000.0, 16469.0, 16951.0, 17448.0, 17959.0, 18486.0, 19027.0, 19585.0,
    20000.0,};

double gainToDb(int raw)
{
    // 600 is 0 dB and each step 0.1 dB: raw 720 gives +12.0, raw 480 gives −12.0.
    return (raw - 600) / 10.0;
}

int dbToPlotY(double db, int h)
{
    // +12 dB maps to y 0 and −12 dB to y = h, at h/24 pixels per dB; the 0.5 rounds to nearest
    // where the result is not negative. With h 240, 0 dB gives 120 and +6 dB gives 60.
    return int(h / 24.0 * (12.0 - db) + 0.5);
}

float dbToPlotYF(double db, int h)
{
    return float(h / 24.0 * (12.0 - db));
}

// Band frequencies come from the processor and from files: one of 0 or below
// has no place on a log axis and lands on the origin.
int freqToPlotX(double f, int w)
{
    // 20 Hz sits at x 0 and each decade takes w/3 pixels (integer division), so 20 kHz lands at
    // 3·(w/3). With w 600, 2000 Hz gives log10(100)·200 = 400.
    return f > 0 ? int(std::log10(f / 20.0) * (w / 3)) : 0;
}

float freqToPlotXF(double f, int w)
{
    // Same mapping as freqToPlotX, without truncating to whole pixels.
    return f > 0 ? float(std::log10(f / 20.0) * (w / 3)) : 0.0f;
}

double plotYToDb(double y, int h)
{
    // A plot too small to divide gives the value at the axis origin.
    const double db = h < 3 ? 12.0 : 12.0 - y * 24.0 / h;
    // The result is moved 0.5 away from zero: with h 240, y 60 gives 6 dB and returns 6.5, y 180
    // gives −6 dB and returns −6.5.
    return db > 0 ? db + 0.5 : db - 0.5;
}

int plotXToFreq(double x, int w)
{
    const int decade = w / 3;
    // Uses the same w/3 decade width as freqToPlotX; a width under 3 has no decade to divide by
    // and yields the 20 Hz floor.
    if (w < 3 || decade <= 0)
        return 20;
    // With w 600, x 400 gives 20·10^2 = 2000 Hz; results are clamped to 20..20000, then truncated.
    const double f = 20.0 * std::pow(10.0, x / decade);
    if (f > 20000.0)
        return 20000;
    if (f < 20.0)
        return 20;
    return int(f);
}

int qIndexOf(double q)
{
    // Because the table descends, this returns the first index whose Q does not exceed q: q 28.9
    // returns 0, and a q below every entry returns 295.
    if (q >= g_qTable[0])
        return 0;
    for (int i = 1; i <= 294; ++i)
        if (q >= g_qTable[i])
            return i;
    return 295;
}

double qAt(int i)
{
    if (i < 0 || i >= kQTableSize)
        return std::numeric_limits<double>::quiet_NaN();
    return g_qTable[i];
}

int crossoverFreqIndex(int f)
{
    // First slider stop at or above f, so f rounds up to a stop: 300 Hz gives index 21 (315 Hz).
    // Anything above 20000 gets the last index.
    for (int i = 0; i < kSliderFreqCount; ++i)
        if (g_sliderFreqTable[i] >= f)
            return i;
    return kSliderFreqCount - 1;
}

int curveGridIndex(double f)
{
    // Nearest grid point; a tie goes to the upper one, since below must be strictly smaller. 20.1
    // Hz lies 0.4 above 19.7 and 0.2 below 20.3, so it returns 1. Values at or beyond the ends
    // return 0 or 240.
    if (f <= g_curveGrid[0])
        return 0;
    for (int i = 0; i + 1 < kCurveGridSize; ++i) {
        if (f <= g_curveGrid[i + 1]) {
            const double below = f - g_curveGrid[i];
            const double above = g_curveGrid[i + 1] - f;
            return below < above ? i : i + 1;
        }
    }
    return kCurveGridSize - 1;
}

int clampBandFreq(int output, int band, int f)
{
    // Indices out of range pass f through unchanged and read no scene data.
    if (output < 0 || output >= kOutputCount || band < 0 || band >= kOutputBands)
        return f;
    // Keeps output bands in frequency order against the current scene's neighbours: band 0 is
    // bounded only above, band 30 only below, any other on both sides. If band 5 holds 63 Hz and
    // band 7 holds 100 Hz, a request of 120 Hz for band 6 returns 100.
    const EqBand *eq = g_currentScene.outputs[output].eq;
    if (band == 0)
        return std::min<int>(f, eq[1].freq);
    if (band == kOutputBands - 1)
        return std::max<int>(f, eq[kOutputBands - 2].freq);
    if (f > eq[band + 1].freq)
        return eq[band + 1].freq;
    if (f < eq[band - 1].freq)
        return eq[band - 1].freq;
    return f;
}

double roundHalfUp(double x, int n)
{
    // Scales x by 10^(n+1) so the first dropped digit becomes the last integer digit, truncates,
    // then raises to the next ten when that digit is 5 or more; n of 0 or below keeps no decimals.
    // For x 2.3456 and n 2: 2345.6 truncates to 2345, digit 5 makes 2350, giving 2.35. With n 0,
    // −2.7 gives −2.
    const int times = n < 0 ? 1 : n + 1;
    for (int i = 0; i < times; ++i)
        x *= 10.0;
    long long m = static_cast<long long>(x);
    const long long d = m % 10; // negative for negative x: the digit is dropped
    m = d < 5 ? m - d : m + 10 - d;
    double r = double(m);
    for (int i = 0; i < times; ++i)
        r /= 10.0;
    return r;
}

double parseNumber(const QString &text)
{
    QByteArray kept;
    // Keeps only digits, points and minus signs wherever they stand, so "12.5 ms" parses as 12.5;
    // nothing usable, or a leftover such as "1-2", gives 0. The NUL test is needed because strchr
    // also matches its string's terminating zero.
    for (char c : text.toLocal8Bit())
        if (std::strchr("0123456789.-", c) && c != '\0')
            kept.append(c);
    bool ok = false;
    const double v = kept.toDouble(&ok);
    return ok ? v : 0.0;
}

bool dirExists(const QString &path)
{
    // An empty path is refused before QFileInfo sees it.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

double delayToUnit(int output, int unit)
{
    if (output < 0 || output >= kOutputCount)
        return std::numeric_limits<double>::quiet_NaN();
    const int steps = g_currentScene.outputs[output].delay;
    // Speed of sound in metres per millisecond: 331 m/s plus 0.6 per temperature code above 50, so
    // the default code 75 gives 0.346. A delay of 240 steps is 5 ms, about 173 cm and 68 inches
    // (3.2808 feet per metre, 12 inches per foot).
    const double v = (331.0 + 0.6 * (g_soundTempCode - 50)) / 1000.0;
    double ms, cm, inch;
    // The full 480 steps take 10 ms directly instead of going through the step conversion, and 0.5
    // is added to the inch value before rounding.
    if (steps == 480) {
        ms = 10.0;
        cm = v * 10.0 * 100.0;
        inch = v * 10.0 * 3.2808 * 12.0 + 0.5;
    } else {
        // Milliseconds keep three decimals: 1 step is 0.0208333 ms and becomes 0.021.
        ms = roundHalfUp(steps * kDelayStepMs, 3);
        cm = v * ms * 100.0;
        inch = v * ms * 3.2808 * 12.0;
    }
    // Only unit codes 4, 5 and 6 are defined; any other unit, like an output outside 0..7, yields
    // NaN.
    switch (unit) {
    case kDelayUnitMs: return ms;
    case kDelayUnitCm: return roundHalfUp(cm, 0);
    case kDelayUnitInch: return roundHalfUp(inch, 0);
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

QVector<int> setLinkedDelay(int output, int steps)
{
    QVector<int> linked;
    if (output < 0 || output >= kOutputCount)
        return linked;
    steps = std::clamp(steps, 0, kDelayMaxSteps);
    // The change is taken before the new value is stored; linked outputs then move by it rather
    // than being set to the same value, so their offsets to the edited output are kept as long as
    // no bound is hit.
    const int change = steps - g_currentScene.outputs[output].delay;
    if (change == 0)
        return linked;
    g_currentScene.outputs[output].delay = int16_t(steps);
    for (int j = 0; j < kOutputCount; ++j) {
        // Outputs are linked when they carry the same number in g_linkGroups; clearChannelLinks
        // gives each its own number, which links none.
        if (j == output || g_linkGroups[j] != g_linkGroups[output])
            continue;
        const int moved = std::clamp(g_currentScene.outputs[j].delay + change, 0, kDelayMaxSteps);
        g_currentScene.outputs[j].delay = int16_t(moved);
        linked << j;
    }
    return linked;
}

namespace {

// A channel counts as changed if any band gain differs from 600 (0 dB); frequencies and bandwidths
// are not compared. Channels outside the range of their kind count as unchanged.
bool anyBandGainChanged(const SceneBlock &scene, int channel, int kind)
{
    if (kind == kKindOutput) {
        if (channel < 0 || channel >= kOutputCount)
            return false;
        for (const EqBand &b : scene.outputs[channel].eq)
            if (b.gain != 600)
                return true;
        return false;
    }
    if (channel < 0 || channel >= kInputCount)
        return false;
    for (const EqBand &b : scene.inputs[channel].eq)
        if (b.gain != 600)
            return true;
    return false;
}

bool validOutput(int i) { return i >= 0 && i < kOutputCount; }

// Input and output records share the band and crossover field names.
template <typename Channel>
void copyBandsAndCrossover(const Channel &src, Channel &dst)
{
    // The eq array is copied in one block since EqBand is plain bytes; name, gain, delay and the
    // other fields of dst stay as they were.
    std::memcpy(dst.eq, src.eq, sizeof dst.eq);
    dst.hpFreq = src.hpFreq;
    dst.hpType = src.hpType;
    dst.hpSlope = src.hpSlope;
    dst.lpFreq = src.lpFreq;
    dst.lpType = src.lpType;
    dst.lpSlope = src.lpSlope;
}
bool validInput(int i) { return i >= 0 && i < kInputCount; }

} // namespace

bool isEqModified(int channel, int kind)
{
    return anyBandGainChanged(g_currentScene, channel, kind);
}

bool isEqBypassCopyModified(int channel, int kind)
{
    return anyBandGainChanged(g_eqBypassScene, channel, kind);
}

void resetInputLinkGroups()
{
    for (int i = 0; i < kInputCount; ++i)
        g_inputLinkGroups[i] = i;
}

void clearChannelLinks()
{
    for (int i = 0; i < kOutputCount; ++i)
        g_linkGroups[i] = i;
}

// Gives every input and output its own group, so no channel is linked.
void resetLinkGroups()
{
    resetInputLinkGroups();
    clearChannelLinks();
}

void copyOutputChannel(int from, int to)
{
    if (!validOutput(from) || !validOutput(to))
        return;
    const OutputChannel &src = g_currentScene.outputs[from];
    OutputChannel &dst = g_currentScene.outputs[to];
    copyBandsAndCrossover(src, dst);
}

void copyMusicChannel(int from, int to)
{
    if (!validInput(from) || !validInput(to))
        return;
    const MusicChannel &src = g_currentScene.inputs[from];
    MusicChannel &dst = g_currentScene.inputs[to];
    copyBandsAndCrossover(src, dst);
    // Inputs also take their level; outputs copy only bands and crossover.
    dst.level = src.level;
}

bool copyChannelToClipboard(int kind, int channel)
{
    if (kind == kKindInput) {
        if (!validInput(channel))
            return false;
        // The whole record is copied, name included; any kind other than kKindInput is treated as
        // an output.
        g_inputClipboard = g_currentScene.inputs[channel];
        return true;
    }
    if (!validOutput(channel))
        return false;
    g_outputClipboard = g_currentScene.outputs[channel];
    return true;
}

bool pasteChannelFromClipboard(int kind, int channel)
{
    if (kind == kKindInput) {
        if (!validInput(channel))
            return false;
        // Pasting overwrites every field of the channel, name included, with the last copied
        // record of that kind; before any copy that is the zeroed record initDeviceData leaves.
        g_currentScene.inputs[channel] = g_inputClipboard;
        return true;
    }
    if (!validOutput(channel))
        return false;
    g_currentScene.outputs[channel] = g_outputClipboard;
    return true;
}

QTextCodec *gbkCodec()
{
    // Looked up once on the first call and shared by every GBK helper below.
    static QTextCodec *codec = QTextCodec::codecForName("GBK");
    return codec;
}

QString bytesToText(const uint8_t *bytes, int n)
{
    if (!bytes || n <= 0)
        return QString();
    QByteArray copy(reinterpret_cast<const char *>(bytes), n);
    // Forcing the last byte to zero guarantees a terminator, so at most n − 1 bytes are decoded;
    // decoding stops at the first zero and surrounding spaces are trimmed, so a field filled by
    // setBlankName reads as an empty string.
    copy[n - 1] = 0;
    const int end = copy.indexOf('\0');
    return gbkCodec()->toUnicode(copy.left(end)).trimmed();
}

QByteArray toGbk(const QString &text)
{
    return gbkCodec()->fromUnicode(text);
}

bool writeTextField(uint8_t *field, int n, const QString &text)
{
    const QByteArray gbk = toGbk(text);
    // The encoded text must leave room for at least one zero byte, so an 8-byte field takes up to
    // 7 bytes. On refusal the field is left untouched; on success the bytes after the text are
    // zeroed.
    if (!field || n <= 0 || gbk.size() >= n)
        return false;
    std::memset(field, 0, n);
    std::memcpy(field, gbk.constData(), gbk.size());
    return true;
}

QString truncateGbk(const QString &text, int n)
{
    const QByteArray gbk = toGbk(text);
    if (gbk.size() <= n)
        return text;
    // Cut on a character boundary: one byte below 0x80, two for a GBK pair,
    // four for a GB18030 sequence (second byte a digit).
    int keep = 0;
    while (keep < n) {
        const auto b = uint8_t(gbk[keep]);
        if (b == 0)
            break;
        int len = 1;
        if (b >= 0x81 && keep + 1 < gbk.size())
            len = (uint8_t(gbk[keep + 1]) >= 0x30 && uint8_t(gbk[keep + 1]) <= 0x39) ? 4 : 2;
        // A character that would cross n is dropped whole: for n 3 and two 2-byte characters, the
        // first is kept and the second would end at 4, so one character remains.
        if (keep + len > n)
            break;
        keep += len;
    }
    return gbkCodec()->toUnicode(gbk.left(keep));
}

QString fromGbk(const QString &text)
{
    // Treats the string's local 8-bit bytes as GBK and cuts the result at the first NUL character,
    // if there is one.
    QString s = gbkCodec()->toUnicode(text.toLocal8Bit());
    const int nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}
