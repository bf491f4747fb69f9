#pragma once
// Conversions between raw model values and display units, graph mapping, the
// fixed tables, model helpers and GBK text in the records' fixed byte fields.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

constexpr int kQTableSize = 296;
constexpr int kSliderFreqCount = 54;
constexpr int kCurveGridSize = 241;
constexpr double kDelayStepMs = 1.0 / 48.0;

extern const std::array<double, kQTableSize> g_qTable;
extern const int g_sliderFreqTable[kSliderFreqCount];
extern const double g_curveGrid[kCurveGridSize];

double gainToDb(int raw);
int dbToPlotY(double db, int h);
float dbToPlotYF(double db, int h);
int freqToPlotX(double f, int w);
float freqToPlotXF(double f, int w);
double plotYToDb(double y, int h);
int plotXToFreq(double x, int w);
int qIndexOf(double q);
double qAt(int i);
int crossoverFreqIndex(int f);
int curveGridIndex(double f);
int clampBandFreq(int output, int band, int f);
double roundHalfUp(double x, int n);
double parseNumber(const QString &text);
bool dirExists(const QString &path);
double delayToUnit(int output, int unit);

// Delays are 0..480 steps of 1/48 ms (0 to 10 ms).
constexpr int kDelayMaxSteps = 480;
// A delay edit of `output`: stores `steps` (limited to 0..480) and moves every
// other output of its link group by the same change, each limited to 0..480,
// so a linked output at a bound does not get its old offset back later.
// Returns those other outputs in ascending order; nothing (and no write) for
// an output outside 0..7 or a value equal to the stored one.
QVector<int> setLinkedDelay(int output, int steps);

// Input channels use kind 3, output channels kind 4 (any kind other than 4 in
// isEqModified means an input).
constexpr int kKindInput = 3;
constexpr int kKindOutput = 4;
bool isEqModified(int channel, int kind);
bool isEqBypassCopyModified(int channel, int kind);

void resetLinkGroups();
void resetInputLinkGroups();
void clearChannelLinks();

void copyOutputChannel(int from, int to);
void copyMusicChannel(int from, int to);
bool copyChannelToClipboard(int kind, int channel);
bool pasteChannelFromClipboard(int kind, int channel);

// GBK text in fixed byte fields.
class QTextCodec;
QTextCodec *gbkCodec();
QString bytesToText(const uint8_t *bytes, int n);
QByteArray toGbk(const QString &text);
bool writeTextField(uint8_t *field, int n, const QString &text);
QString truncateGbk(const QString &text, int n);
QString fromGbk(const QString &text);
