// EQ graph speed, run by hand (Release build):
//   bench_eqgraph [rounds]   (default 7; the best round of each figure counts)
// Figures: all curves of one output from nothing (31 bands at non-zero gain,
// both passes at their steepest), one band edited, the same biquads evaluated
// directly with std::complex, and a paint of the graph at the main window's
// size with every output ticked as an auxiliary line (kept, and redrawn),
// with the shares of its stages.

#include "BiquadReference.h"
#include "CCFStatic.h"
#include "EQFilter.h"
#include "Model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QRect kPlot(QPoint(40, 10), QPoint(866, 341));

// A busy output: every band boosted or cut, both passes at 48 dB per octave.
void busyOutput(int ch)
{
    OutputChannel &o = g_currentScene.outputs[ch];
    for (int b = 0; b < kOutputBands; ++b) {
        o.eq[b].gain = uint16_t(600 + ((b * 37 + ch * 11) % 200) - 100);
        o.eq[b].bandwidth = uint16_t((b * 13 + ch * 7) % 200);
    }
    o.hpFreq = uint16_t(40 + 10 * ch);
    o.hpType = uint8_t(ch % 3);
    o.hpSlope = 7;
    o.lpFreq = uint16_t(12000 - 500 * ch);
    o.lpType = uint8_t((ch + 1) % 3);
    o.lpSlope = 7;
}

// Microseconds per call of f, best of `rounds` rounds of n calls.
double bestMicros(int rounds, int n, const std::function<void()> &f)
{
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            f();
        best = std::min(best, t.nsecsElapsed() / 1e3 / n);
    }
    return best;
}

volatile double g_sink = 0;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    initDeviceData();
    for (int ch = 0; ch < kOutputCount; ++ch)
        busyOutput(ch);

    // The maths of one output from nothing: a fresh filter has no curves kept.
    const double cold = bestMicros(rounds, 500, [] {
        EQFilter f;
        f.setPlotRect(kPlot, 0, kKindOutput);
        g_sink = g_sink + f.sum()[100];
    });

    // One band edited: only that band's curve is evaluated again.
    EQFilter edited;
    edited.setPlotRect(kPlot, 0, kKindOutput);
    int step = 0;
    const double edit = bestMicros(rounds, 2000, [&] {
        g_currentScene.outputs[0].eq[12].gain = uint16_t(500 + (++step % 200));
        edited.setPlotRect(kPlot, 0, kKindOutput);
        g_sink = g_sink + edited.sum()[100];
    });
    // Nothing edited (what every repaint of an unchanged channel costs).
    const double unchanged = bestMicros(rounds, 2000, [&] {
        edited.setPlotRect(kPlot, 0, kKindOutput);
        g_sink = g_sink + edited.sum()[100];
    });

    // The same biquads, designed beforehand, evaluated with std::complex.
    std::vector<Biquad> sections;
    const OutputChannel &o = g_currentScene.outputs[0];
    for (int b = 0; b < kOutputBands; ++b)
        sections.push_back(EQFilter::bandSection(o.eq[b].freq, o.eq[b].gain, o.eq[b].bandwidth));
    for (const Biquad &q : EQFilter::highPassSections(o.hpFreq, o.hpType, o.hpSlope))
        sections.push_back(q);
    for (const Biquad &q : EQFilter::lowPassSections(o.lpFreq, o.lpType, o.lpSlope))
        sections.push_back(q);
    const double complexEval = bestMicros(rounds, 500, [&] {
        double s = 0;
        for (int j = 0; j < kCurveGridSize; ++j)
            s += BiquadReference::chainDb(sections, g_curveGrid[j]);
        g_sink = g_sink + s;
    });

    // The graph at the main window's size, every output ticked.
    for (int ch = 0; ch < kOutputCount; ++ch)
        g_auxLineShow[ch] = 1;
    g_modelIsTarvos = 1;
    CCFStatic graph;
    graph.resize(881, 371);
    graph.setup(280, 90, 1160, 460, kKindOutput, 0);
    graph.selectBand(17);
    QImage canvas(881, 371, QImage::Format_ARGB32_Premultiplied);
    auto render = [&] {
        QPainter p(&canvas);
        graph.render(&p);
    };
    render();
    // Dragging the current output or hovering: the auxiliary layer is kept.
    const double paint = bestMicros(rounds, 100, render);
    // An auxiliary output changed at every paint: its layer is drawn again.
    int flip = 0;
    const double paintAuxChanged = bestMicros(rounds, 30, [&] {
        g_auxLineShow[7] = uint8_t(++flip % 2);
        render();
    });
    g_auxLineShow[7] = 1;
    // Stages of a paint: the auxiliary filter re-targeted to each other output
    // (their curves kept from the paints before) and the current smooth path;
    // the rest is drawing.
    EQFilter aux;
    for (int ch = 1; ch < kOutputCount; ++ch)
        aux.setPlotRect(kPlot, ch, kKindOutput);
    const double auxMaths = bestMicros(rounds, 200, [&] {
        for (int ch = 1; ch < kOutputCount; ++ch)
            aux.setPlotRect(kPlot, ch, kKindOutput);
    });
    const double path = bestMicros(rounds, 200, [&] {
        g_sink = g_sink + CCFStatic::smoothCurvePath(edited.smoothPoints()).elementCount();
    });
    const double drawing = std::max(0.0, paint - auxMaths - path);

    const double total = cold + paint;
    std::printf("maths, one output from nothing:    %8.1f us  (goal 1000 us)\n", cold);
    std::printf("maths, one band edited:            %8.1f us\n", edit);
    std::printf("maths, nothing edited:             %8.1f us\n", unchanged);
    std::printf("std::complex, same biquads:        %8.1f us  (ours from nothing / complex = %.2f)\n", complexEval,
                cold / complexEval);
    std::printf("paint, 7 auxiliary curves kept:    %8.1f us\n", paint);
    std::printf("paint, auxiliary curves redrawn:   %8.1f us\n", paintAuxChanged);
    std::printf("maths + paint:                     %8.1f us  (goal 4000 us)\n", total);
    std::printf("shares of maths + paint:\n");
    std::printf("  maths of the output              %5.1f %%\n", 100 * cold / total);
    std::printf("  auxiliary re-targeting           %5.1f %%\n", 100 * auxMaths / total);
    std::printf("  current smooth path              %5.1f %%\n", 100 * path / total);
    std::printf("  drawing                          %5.1f %%\n", 100 * drawing / total);
    return g_sink == 12345.678 ? 1 : 0;
}
