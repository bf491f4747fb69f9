#pragma once
// The response maths of one channel for the EQ graph: the level of every band,
// of the high-pass and of the low-pass over the 241-point curve grid, their sum,
// where the curves and markers go in the graph, and the drags on the graph
// turned back into model values. Nothing here draws; nothing computed here is
// sent (the drags write the model, the change scanner sends it).
//
// Every filter is a digital biquad designed for 96 kHz. Curves are kept per
// channel and per band together with the values they were made from, so a
// recompute after an edit evaluates only what changed; the trigonometry of the
// grid is computed once per process.

#include "Conversions.h"
#include "Model.h"

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVector>

#include <array>
#include <memory>

// One biquad section, unnormalised: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
struct Biquad {
    double a0 = 1, a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0;
};
// A crossover filter: up to four sections, unused ones unity.
using PassSections = std::array<Biquad, 4>;
using GridCurve = std::array<double, kCurveGridSize>;

class EQFilter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxBands = kOutputBands;
    static constexpr int kMarkers = kOutputBands + 2;
    static constexpr int kOutlinePoints = kCurveGridSize + 2;
    // Widget margins of the plot: where plot coordinates become widget ones.
    static constexpr int kPlotLeft = 40;
    static constexpr int kPlotTop = 10;

    explicit EQFilter(QObject *parent = nullptr);
    ~EQFilter() override;

    // Plot size from the rectangle, then channel, markers, outlines and curves.
    // Kind 4 is an output channel (31 bands), any other kind an input (10).
    void setPlotRect(const QRect &plot, int channel, int kind);
    void loadChannel();
    void computeCurves();

    void placeBandMarker(int band);
    void placeQHandles(int band);
    void placePassMarkers();

    // EQ reset from the start-up defaults, for the channel and its linked channels.
    void resetEq();
    // All bands to their default gain, the gains kept in the bypass copy
    // (restore false; a channel already at its defaults keeps what was kept),
    // or taken back from it (restore true).
    void bypassAll(bool restore);

    QString hoverText(int index) const;
    void setGrabOffset(int x, int y, int index);
    // The drags; each returns whether the model changed.
    bool dragBand(int x, int y, int band);
    bool dragQ(int x, int band);
    bool dragPassMarker(int x, int limit, int index);

    // The design of each filter, for the graph and for checking the curves.
    static Biquad bandSection(int freq, int gain, int bandwidthIndex);
    static PassSections highPassSections(int freq, int type, int slope);
    static PassSections lowPassSections(int freq, int type, int slope);
    // Frequencies from the processor or a file, brought onto the axis (20..20000 Hz).
    static int axisFreq(int f);

    // What the graph reads after each call.
    const QRectF &markerRect(int i) const { return m_markers[clampMarker(i)]; }
    const QRectF &textRect(int i) const { return m_texts[clampMarker(i)]; }
    const QRect &leftHandle(int band) const { return m_leftHandles[clampBand(band)]; }
    const QRect &rightHandle(int band) const { return m_rightHandles[clampBand(band)]; }
    const QVector<QPointF> &smoothPoints() const { return m_smoothPoints; }
    const std::array<QPointF, kOutlinePoints> &filledOutline() const { return m_filledOutline; }
    const std::array<QPointF, kOutlinePoints> &eqOutline() const { return m_eqOutline; }
    const std::array<QPointF, kOutlinePoints> &crossoverOutline() const { return m_crossoverOutline; }
    const GridCurve &curveX() const { return m_curveX; }
    const GridCurve &curveY() const { return m_curveY; }
    const GridCurve &sum() const { return m_sum; }
    const GridCurve &highPassCurve() const;
    const GridCurve &lowPassCurve() const;
    const GridCurve &bandCurve(int band) const;

    int bandCount() const { return m_bandCount; }
    int highPassIndex() const { return m_hpIndex; }
    int lowPassIndex() const { return m_lpIndex; }
    int channel() const { return m_channel; }
    int kind() const { return m_kind; }
    int plotWidth() const { return m_width; }
    int plotHeight() const { return m_height; }
    int fallbackY() const { return m_fallbackY; }
    int grabDx() const { return m_grabDx; }
    int grabDy() const { return m_grabDy; }
    int highPassFreq() const { return m_hpFreq; }
    int lowPassFreq() const { return m_lpFreq; }

    // Set and cleared by the graph.
    int dragTarget = -1;
    bool leftHandleActive = false;
    bool rightHandleActive = false;
    int flatFlag = 0;

private:
    struct CurveCache;
    struct BandValues {
        int freq = 0;
        int bandwidth = 0;
        int gain = 600;
    };

    static int clampMarker(int i) { return i < 0 ? 0 : (i >= kMarkers ? kMarkers - 1 : i); }
    static int clampBand(int b) { return b < 0 ? 0 : (b >= kMaxBands ? kMaxBands - 1 : b); }
    bool isOutput() const { return m_kind == kKindOutput; }
    bool isBand(int index) const { return index >= 0 && index < m_bandCount; }
    EqBand *modelBands(int channel) const;
    bool linkedTo(int other) const;
    void fixOutlines();
    CurveCache &cache();
    void refreshBandCurve(int band);
    void refreshPassCurves();

    std::array<QRectF, kMarkers> m_markers{};
    std::array<QRect, kMaxBands> m_leftHandles{};
    std::array<QRect, kMaxBands> m_rightHandles{};
    std::array<QRectF, kMarkers> m_texts{};
    QVector<QPointF> m_smoothPoints;
    std::array<QPointF, kOutlinePoints> m_filledOutline{};
    std::array<QPointF, kOutlinePoints> m_eqOutline{};
    std::array<QPointF, kOutlinePoints> m_crossoverOutline{};
    GridCurve m_curveX{};
    GridCurve m_curveY{};
    GridCurve m_sum{};

    int m_width = 0;
    int m_height = 0;
    int m_fallbackY = 0;
    int m_grabDx = 0;
    int m_grabDy = 0;
    int m_kind = 0;
    int m_bandCount = kOutputBands;
    int m_channel = 0;
    int m_hpIndex = kOutputBands;
    int m_lpIndex = kOutputBands + 1;
    std::array<BandValues, kMaxBands> m_bands{};
    int m_hpFreq = 20, m_hpSlope = 0, m_hpType = 0;
    int m_lpFreq = 20000, m_lpSlope = 0, m_lpType = 0;
    QString m_offText;

    // Grid x of the outlines and the curve for the plot width they were made for.
    int m_outlineWidth = -1;
    std::array<int, kCurveGridSize> m_gridX{};
    GridCurve m_gridXF{};

    // One cache per channel: outputs 0..7, then inputs 0..5.
    std::array<std::unique_ptr<CurveCache>, kOutputCount + kInputCount> m_caches;
};
