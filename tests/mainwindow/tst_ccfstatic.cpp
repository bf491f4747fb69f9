// The EQ graph: its geometry and grid at the main window's size, what a paint
// draws (grid, auxiliary curves, markers), the smooth line, the pointer
// (hover selection, presses, drags) and, against the simulated processor, a
// drag that reaches the device.

#include "Waits.h"
#include "WindowTestKit.h"

#include "CCFStatic.h"
#include "Circlewidget.h"
#include "Conversions.h"
#include "EqTestKit.h"
#include "FrameFields.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "myPushButton.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using EqTestKit::setBand;
using WindowTestKit::kLinkTimeoutMs;

namespace {

// A move with the buttons held (QTest moves carry none).
void moveTo(QWidget *w, QPoint p, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QPoint centreOf(const QRectF &r)
{
    return QPoint(int(r.x() + r.width() / 2), int(r.y() + r.height() / 2));
}

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether some pixel of the box is close to the colour.
bool anyPixel(const QImage &img, const QRect &box, const QColor &c, int tolerance = 40)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (near(img.pixelColor(x, y), c, tolerance))
                return true;
    return false;
}

} // namespace

class TestGraph : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void geometryAtTheWindowSize();
    void gridTable_data();
    void gridTable();
    void paintsTheGrid();
    void auxiliaryCurves_data();
    void auxiliaryCurves();
    void auxiliaryCurveFollowsItsOutput();
    void smoothCurveThroughThreePoints_data();
    void smoothCurveThroughThreePoints();
    void hoverSelectsAndKeeps();
    void pressNeedsAHoveredMarker();
    void passMarkerWinsOverABand();
    void bandDragFollowsTheHeightOnly();
    void passDragStopsAtTheOtherPass();
    void passDragThatChangesNothingEmitsNothing();
    void handleUnderThePassMarkerDragsThePass();
    void bypassAndResetThroughTheGraph();
    void windowPlacesTheGraph();
    void windowFollowsTheChannelAndTheDrags();
    void dragReachesTheProcessor();

private:
    // A graph placed as the main window places it.
    std::unique_ptr<QWidget> m_host;
    CCFStatic *m_graph = nullptr;
    void makeGraph(int channel = 0);
    QImage picture() { return m_graph->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

void TestGraph::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestGraph::init()
{
    WindowTestKit::resetState();
    for (int ch = 0; ch < kOutputCount; ++ch)
        EqTestKit::flatOutput(ch, 0);
}

void TestGraph::cleanup()
{
    m_host.reset();
    m_graph = nullptr;
}

void TestGraph::makeGraph(int channel)
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(1160, 720);
    m_graph = new CCFStatic(m_host.get());
    m_graph->setGeometry(280, 90, 881, 371);
    m_graph->setMouseTracking(true);
    const QRect g = m_graph->geometry();
    m_graph->setup(g.left(), g.top(), g.right(), g.bottom(), kKindOutput, channel);
    m_graph->selectBand(-1);
}

void TestGraph::geometryAtTheWindowSize()
{
    makeGraph();
    QCOMPARE(m_graph->plotRect(), QRect(QPoint(40, 10), QPoint(866, 341)));
    QCOMPARE(m_graph->plotRect().size(), QSize(827, 332));
    QCOMPARE(m_graph->mainFilter().plotWidth(), 827);
    QCOMPARE(m_graph->mainFilter().plotHeight(), 332);
    QCOMPARE(m_graph->selected(), -1);
    QCOMPARE(m_graph->hover(), -1);
    QCOMPARE(m_graph->markerWidget()->color(), QColor("#ffc1a3"));
    QCOMPARE(m_graph->markerWidget()->geometry(), QRect());
}

void TestGraph::gridTable_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("index");
    QTest::addColumn<QLine>("line");
    QTest::addColumn<QPoint>("baseline");
    QTest::addColumn<QString>("text");

    // x = trunc(log10(f / 20) x 275) + 40; rows every 41.5 pixels, truncated.
    QTest::newRow("30 Hz line") << "v" << 0 << QLine(88, 11, 88, 341) << QPoint() << QString();
    QTest::newRow("100 Hz line") << "v" << 7 << QLine(232, 11, 232, 341) << QPoint() << QString();
    QTest::newRow("1 kHz line") << "v" << 16 << QLine(507, 11, 507, 341) << QPoint() << QString();
    QTest::newRow("10 kHz line") << "v" << 25 << QLine(782, 11, 782, 341) << QPoint() << QString();
    QTest::newRow("+9 dB line") << "h" << 0 << QLine(40, 51, 866, 51) << QPoint() << QString();
    QTest::newRow("0 dB line") << "h" << 3 << QLine(40, 176, 866, 176) << QPoint() << QString();
    QTest::newRow("-9 dB line") << "h" << 6 << QLine(40, 300, 866, 300) << QPoint() << QString();
    QTest::newRow("+12 label") << "db" << 0 << QLine() << QPoint(15, 15) << "+12";
    QTest::newRow("0 label") << "db" << 4 << QLine() << QPoint(15, 181) << "0";
    QTest::newRow("-12 label") << "db" << 8 << QLine() << QPoint(15, 347) << "-12";
    QTest::newRow("30 label") << "f" << 0 << QLine() << QPoint(81, 357) << "30";
    QTest::newRow("1K label") << "f" << 4 << QLine() << QPoint(500, 357) << "1K";
    QTest::newRow("10K label") << "f" << 7 << QLine() << QPoint(775, 357) << "10K";
    QTest::newRow("20K label") << "f" << 8 << QLine() << QPoint(853, 357) << "20K";
}

void TestGraph::gridTable()
{
    QFETCH(QString, what);
    QFETCH(int, index);
    QFETCH(QLine, line);
    QFETCH(QPoint, baseline);
    QFETCH(QString, text);

    makeGraph();
    const CCFStatic::Grid g = m_graph->grid();
    QCOMPARE(g.vertical.size(), 26); // 30 Hz .. 10 kHz; 20 Hz is the plot's edge
    QCOMPARE(g.horizontal.size(), 7);
    QCOMPARE(g.dbLabels.size(), 9);
    QCOMPARE(g.freqLabels.size(), 9);
    if (what == "v")
        QCOMPARE(g.vertical[index], line);
    else if (what == "h")
        QCOMPARE(g.horizontal[index], line);
    else {
        const CCFStatic::Label &l = (what == "db" ? g.dbLabels : g.freqLabels)[index];
        QCOMPARE(l.baseline, baseline);
        QCOMPARE(l.text, text);
    }
}

void TestGraph::paintsTheGrid()
{
    makeGraph();
    const QImage img = picture();
    QCOMPARE(img.size(), QSize(881, 371));
    const QColor line("#5c5c5c"), back(36, 36, 36), edge("#e2e2e2");
    QCOMPARE(img.pixelColor(88, 100), line);  // 30 Hz
    QCOMPARE(img.pixelColor(782, 100), line); // 10 kHz
    QCOMPARE(img.pixelColor(300, 51), line);  // +9 dB
    QCOMPARE(img.pixelColor(40, 100), edge);  // no 20 Hz line over the edge
    QCOMPARE(img.pixelColor(866, 100), edge);
    QCOMPARE(img.pixelColor(300, 10), edge);
    QCOMPARE(img.pixelColor(60, 100), back);
    QVERIFY(anyPixel(img, QRect(15, 5, 25, 11), QColor("#e0e0e0")));  // "+12"
    QVERIFY(anyPixel(img, QRect(500, 346, 16, 12), QColor("#ffffff"))); // "1K"
    // The flat current curve runs along the 0 dB line in its colour.
    QVERIFY(near(img.pixelColor(600, 176), CCFStatic::channelColour(0), 40));
    // Unselected band markers: dark discs (band 18, 1250 Hz, at 0 dB).
    QCOMPARE(img.pixelColor(533, 171), QColor("#201b1b"));
}

void TestGraph::auxiliaryCurves_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("eightOutputs");
    QTest::addColumn<QVector<int>>("ticked");
    QTest::addColumn<QVector<int>>("drawn");

    QTest::newRow("two others") << 0 << true << QVector<int>{2, 5} << QVector<int>{2, 5};
    QTest::newRow("the current one ticked too") << 2 << true << QVector<int>{2, 5} << QVector<int>{5};
    QTest::newRow("all eight") << 3 << true << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7}
                               << QVector<int>{0, 1, 2, 4, 5, 6, 7};
    QTest::newRow("six outputs: 7 and 8 not drawn") << 0 << false << QVector<int>{1, 6, 7} << QVector<int>{1};
    QTest::newRow("none") << 0 << true << QVector<int>{} << QVector<int>{};
}

// Each ticked output gets a +6 dB hump at 1 kHz (plot y 93); the current one stays flat.
void TestGraph::auxiliaryCurves()
{
    QFETCH(int, current);
    QFETCH(bool, eightOutputs);
    QFETCH(QVector<int>, ticked);
    QFETCH(QVector<int>, drawn);

    g_modelIsTarvos = eightOutputs ? 1 : 0;
    for (int ch = 0; ch < kOutputCount; ++ch)
        if (ch != current)
            setBand(ch, 17, 1000, 660, 200);
    makeGraph(current);
    const QImage none = picture();
    for (int ch : ticked)
        g_auxLineShow[ch] = 1;
    m_graph->selectBand(-1);
    const QImage img = picture();
    QCOMPARE(m_graph->lastAuxChannels(), drawn);
    if (drawn.isEmpty()) {
        QCOMPARE(img, none);
    } else {
        // The last one drawn lies on top at the hump.
        QVERIFY2(near(img.pixelColor(510, 93), CCFStatic::channelColour(drawn.last()), 30),
                 qPrintable(img.pixelColor(510, 93).name()));
        QCOMPARE(none.pixelColor(510, 93), QColor("#5c5c5c")); // the +6 dB grid line
    }
}

// The auxiliary curves are drawn into a layer kept between paints: an edit of
// their output, another tick or another size must show at the next paint.
void TestGraph::auxiliaryCurveFollowsItsOutput()
{
    setBand(2, 17, 1000, 660, 200);
    g_auxLineShow[2] = 1;
    makeGraph();
    const QColor two = CCFStatic::channelColour(2);
    QVERIFY(near(picture().pixelColor(510, 93), two, 30));
    // +6 dB becomes -6 dB: the hump at y 93 is gone, a dip at y 259 is there.
    setBand(2, 17, 1000, 540, 200);
    m_graph->selectBand(-1);
    QImage img = picture();
    QCOMPARE(img.pixelColor(510, 93), QColor("#5c5c5c"));
    QVERIFY(near(img.pixelColor(510, 259), two, 30));
    // Another output ticked on top, then untouched paints keep both.
    setBand(5, 17, 1000, 540, 200);
    g_auxLineShow[5] = 1;
    m_graph->selectBand(-1);
    QVERIFY(near(picture().pixelColor(510, 259), CCFStatic::channelColour(5), 30));
    QCOMPARE(m_graph->lastAuxChannels(), QVector<int>({2, 5}));
    QCOMPARE(picture(), picture());
    // Untick: gone.
    g_auxLineShow[2] = g_auxLineShow[5] = 0;
    m_graph->selectBand(-1);
    QCOMPARE(picture().pixelColor(510, 259), QColor("#5c5c5c"));
}

void TestGraph::smoothCurveThroughThreePoints_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QVector<QPointF>>("expected");

    // Cardinal spline, tension 0.5, two segments a span; the end sample the
    // spans share is one point of the path.
    QTest::newRow("open") << false << QVector<QPointF>{{0, 0}, {4.375, 5.625}, {10, 10}, {15.625, 5.625}, {20, 0}};
    QTest::newRow("closed") << true
                            << QVector<QPointF>{{0, 0}, {3.125, 5.625}, {10, 10}, {16.875, 5.625}, {20, 0}, {0, 0}};
}

void TestGraph::smoothCurveThroughThreePoints()
{
    QFETCH(bool, closed);
    QFETCH(QVector<QPointF>, expected);

    const QPainterPath path = CCFStatic::smoothCurvePath({{0, 0}, {10, 10}, {20, 0}}, closed);
    QCOMPARE(path.elementCount(), expected.size());
    QVERIFY(path.elementAt(0).isMoveTo());
    for (int i = 0; i < expected.size(); ++i) {
        QVERIFY2(QLineF(QPointF(path.elementAt(i)), expected[i]).length() < 1e-9, qPrintable(QString::number(i)));
        if (i > 0)
            QVERIFY(path.elementAt(i).isLineTo());
    }
    QVERIFY(CCFStatic::smoothCurvePath({}).isEmpty());
}

void TestGraph::hoverSelectsAndKeeps()
{
    setBand(0, 17, 1000, 565, 70);
    makeGraph();
    QSignalSpy changed(m_graph, &CCFStatic::eqChanged);
    const QRectF marker = m_graph->mainFilter().markerRect(17);
    moveTo(m_graph, centreOf(marker));
    QCOMPARE(m_graph->selected(), 17);
    QCOMPARE(m_graph->hover(), 17);
    QCOMPARE(changed.count(), 0); // hovering edits nothing

    const QImage img = picture();
    Circlewidget *ring = m_graph->markerWidget();
    QCOMPARE(ring->geometry(), QRect(int(marker.x()) - 12, int(marker.y()) - 12, 41, 41));
    QVERIFY(ring->isAnimated());
    QCOMPARE(ring->text(), QStringLiteral("18"));
    // The handles in their colour, the hover text in white.
    const QRect right = m_graph->mainFilter().rightHandle(17);
    QCOMPARE(img.pixelColor(right.topLeft()), QColor("#ef4e00"));
    QVERIFY(anyPixel(img, m_graph->mainFilter().textRect(17).toRect(), QColor("#ffffff")));

    // Empty space keeps the selection and what it shows.
    moveTo(m_graph, QPoint(700, 60));
    QCOMPARE(m_graph->selected(), 17);
    QCOMPARE(picture().pixelColor(right.topLeft()), QColor("#ef4e00"));
    QCOMPARE(m_graph->cursor().shape(), Qt::ArrowCursor);

    // Nothing selected: the ring goes away and stops.
    m_graph->selectBand(-1);
    picture();
    QCOMPARE(ring->geometry(), QRect());
    TRY_VERIFY(!ring->isAnimated());
}

void TestGraph::pressNeedsAHoveredMarker()
{
    makeGraph();
    QSignalSpy changed(m_graph, &CCFStatic::eqChanged);
    const QPoint c = centreOf(m_graph->mainFilter().markerRect(17));
    // Pressed without having been over a marker: nothing.
    QMouseEvent press(QEvent::MouseButtonPress, c, m_graph->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(m_graph, &press);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_graph->mainFilter().dragTarget, -1);
    QTest::mouseRelease(m_graph, Qt::LeftButton, {}, c);

    moveTo(m_graph, c);
    QTest::mousePress(m_graph, Qt::LeftButton, {}, c);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last(), QVariantList({17, false}));
    QCOMPARE(m_graph->mainFilter().dragTarget, 17);
    QTest::mouseRelease(m_graph, Qt::LeftButton, {}, c);
    QCOMPARE(m_graph->mainFilter().dragTarget, -1);

    // A press on empty plot, with a marker hovered before, starts no drag.
    QTest::mousePress(m_graph, Qt::LeftButton, {}, QPoint(700, 60));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_graph->mainFilter().dragTarget, -1);
}

void TestGraph::passMarkerWinsOverABand()
{
    // Band 8 (100 Hz) at -6.6 dB lies exactly under the high-pass marker at 100 Hz.
    setBand(0, 7, 100, 534, 40);
    g_currentScene.outputs[0].hpFreq = 100;
    g_currentScene.outputs[0].hpSlope = 3;
    makeGraph();
    const QRectF hp = m_graph->mainFilter().markerRect(31);
    QCOMPARE(m_graph->mainFilter().markerRect(7), hp);
    moveTo(m_graph, centreOf(hp));
    QCOMPARE(m_graph->selected(), 31);
    QCOMPARE(m_graph->markerWidget()->cursor().shape(), Qt::SizeHorCursor);
    const QImage img = picture();
    QCOMPARE(m_graph->markerWidget()->text(), QStringLiteral("H"));
    // The selected pass marker's dashed line runs up through the plot.
    const int xc = int(hp.x() + hp.width() / 2);
    QVERIFY(anyPixel(img, QRect(xc, 12, 1, 20), QColor("#067757"), 20));
}

void TestGraph::bandDragFollowsTheHeightOnly()
{
    setBand(0, 17, 1000, 600, 70);
    setBand(4, 17, 1000, 600, 70);
    g_linkGroups[4] = 0;
    makeGraph();
    QSignalSpy changed(m_graph, &CCFStatic::eqChanged);
    const QPoint c = centreOf(m_graph->mainFilter().markerRect(17));
    moveTo(m_graph, c);
    QCOMPARE(m_graph->markerWidget()->cursor().shape(), Qt::SizeVerCursor);
    QTest::mousePress(m_graph, Qt::LeftButton, {}, c);

    struct Step {
        QPoint to;
        int gain;
    };
    for (const Step &s : {Step{{c.x() + 150, 10}, 720}, Step{{c.x() - 90, 341}, 480}, Step{{c.x(), 176}, 595}}) {
        moveTo(m_graph, s.to, Qt::LeftButton);
        QVERIFY(m_graph->lastDragResult());
        QCOMPARE(changed.last(), QVariantList({17, false}));
        QCOMPARE(int(g_currentScene.outputs[0].eq[17].gain), s.gain);
        QCOMPARE(int(g_currentScene.outputs[4].eq[17].gain), s.gain);
        QCOMPARE(int(g_currentScene.outputs[0].eq[17].freq), 1000);
    }
    // The same place again, with the linked output changed meanwhile (as a
    // loaded file may leave it): the step reports the band and both match again.
    g_currentScene.outputs[4].eq[17].gain = 650;
    const int count = changed.count();
    moveTo(m_graph, QPoint(c.x() + 40, 176), Qt::LeftButton);
    QVERIFY(m_graph->lastDragResult());
    QCOMPARE(changed.count(), count + 1);
    QCOMPARE(int(g_currentScene.outputs[0].eq[17].gain), 595);
    QCOMPARE(int(g_currentScene.outputs[4].eq[17].gain), 595);
    // Without the button held the pointer only hovers.
    QTest::mouseRelease(m_graph, Qt::LeftButton, {}, c);
    moveTo(m_graph, QPoint(c.x(), 30));
    QCOMPARE(int(g_currentScene.outputs[0].eq[17].gain), 595);
}

void TestGraph::passDragStopsAtTheOtherPass()
{
    OutputChannel &o = g_currentScene.outputs[0];
    o.hpFreq = 100, o.hpSlope = 3, o.lpFreq = 5000, o.lpSlope = 3;
    makeGraph();
    QSignalSpy changed(m_graph, &CCFStatic::eqChanged);
    const QPoint h = centreOf(m_graph->mainFilter().markerRect(31));
    moveTo(m_graph, h);
    QTest::mousePress(m_graph, Qt::LeftButton, {}, h);
    moveTo(m_graph, QPoint(820, h.y() + 40), Qt::LeftButton);
    QCOMPARE(int(o.hpFreq), 5000);
    QCOMPARE(int(o.lpFreq), 5000);
    QCOMPARE(changed.last(), QVariantList({31, false}));
    QTest::mouseRelease(m_graph, Qt::LeftButton, {}, QPoint(820, h.y()));

    // The low-pass, dragged left past the high-pass, stops there too.
    o.hpFreq = 300;
    m_graph->selectBand(-1);
    const QPoint l = centreOf(m_graph->mainFilter().markerRect(32));
    moveTo(m_graph, l);
    QTest::mousePress(m_graph, Qt::LeftButton, {}, l);
    moveTo(m_graph, QPoint(60, l.y()), Qt::LeftButton);
    QCOMPARE(int(o.lpFreq), 300);
    QCOMPARE(changed.last(), QVariantList({32, false}));
}

void TestGraph::passDragThatChangesNothingEmitsNothing()
{
    OutputChannel &o = g_currentScene.outputs[0];
    o.hpFreq = 20, o.hpSlope = 3;
    makeGraph();
    QSignalSpy changed(m_graph, &CCFStatic::eqChanged);
    const QPoint h = centreOf(m_graph->mainFilter().markerRect(31));
    moveTo(m_graph, h);
    QTest::mousePress(m_graph, Qt::LeftButton, {}, h);
    QCOMPARE(changed.count(), 1); // the press
    for (int x : {h.x() - 1, h.x() - 30, -200}) {
        moveTo(m_graph, QPoint(x, h.y()), Qt::LeftButton);
        QVERIFY(!m_graph->lastDragResult());
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(int(o.hpFreq), 20);
}

// A bandwidth handle of band 6 lies under the high-pass marker: hovering there
// selects the marker, and the press starts a pass drag, not a bandwidth drag
// on "band 31" (which would write the output's delay).
void TestGraph::handleUnderThePassMarkerDragsThePass()
{
    setBand(0, 5, 72, 522, 70);
    OutputChannel &o = g_currentScene.outputs[0];
    o.hpFreq = 100, o.hpSlope = 3;
    o.delay = 123;
    makeGraph();
    const EQFilter &f = m_graph->mainFilter();
    const QPoint p(233, 266);
    QVERIFY(f.rightHandle(5).contains(p));
    QVERIFY(f.markerRect(31).contains(p));

    QSignalSpy changed(m_graph, &CCFStatic::eqChanged);
    moveTo(m_graph, p);
    QCOMPARE(m_graph->selected(), 31);
    QTest::mousePress(m_graph, Qt::LeftButton, {}, p);
    QCOMPARE(f.dragTarget, 31);
    QVERIFY(!f.leftHandleActive && !f.rightHandleActive);
    moveTo(m_graph, QPoint(320, 266), Qt::LeftButton);
    QTest::mouseRelease(m_graph, Qt::LeftButton, {}, QPoint(320, 266));

    QCOMPARE(int(o.delay), 123);
    QCOMPARE(int(o.eq[5].bandwidth), 70);
    QVERIFY(o.hpFreq > 100);
    QCOMPARE(changed.last(), QVariantList({31, false}));
}

void TestGraph::bypassAndResetThroughTheGraph()
{
    setBand(0, 17, 1000, 700, 70);
    makeGraph();
    m_graph->selectBand(17);
    m_graph->bypassAll(false);
    QCOMPARE(int(g_currentScene.outputs[0].eq[17].gain), int(g_linkScene.outputs[0].eq[17].gain));
    QCOMPARE(m_graph->mainFilter().hoverText(17).right(5), QStringLiteral("0.0dB"));
    QCOMPARE(m_graph->selected(), 17);
    m_graph->bypassAll(true);
    QCOMPARE(int(g_currentScene.outputs[0].eq[17].gain), 700);
    QCOMPARE(m_graph->mainFilter().hoverText(17).right(6), QStringLiteral("10.0dB"));
    m_graph->setEqFlat(true);
    QCOMPARE(m_graph->mainFilter().hoverText(17).right(5), QStringLiteral("0.0dB"));
    m_graph->resetEq();
    QCOMPARE(g_currentScene.outputs[0].eq[17].gain, g_linkScene.outputs[0].eq[17].gain);
    QVERIFY(std::abs(m_graph->mainFilter().sum()[136]) < 1e-9 || g_linkScene.outputs[0].eq[17].gain != 600);
}

void TestGraph::windowPlacesTheGraph()
{
    MessageRecorder messages;
    setBand(0, 17, 1000, 720, 70);
    Tarvos w;
    auto *graph = WindowTestKit::child<CCFStatic>(w, "QOutputEQ_Map");
    QVERIFY(graph);
    QCOMPARE(graph->geometry(), QRect(280, 90, 881, 371));
    QVERIFY(graph->hasMouseTracking());
    QCOMPARE(graph->focusPolicy(), Qt::NoFocus);
    QCOMPARE(graph->plotRect(), QRect(QPoint(40, 10), QPoint(866, 341)));
    QCOMPARE(graph->channel(), g_currentChannel);
    // The window's refresh redraws from the model with nothing selected.
    QVERIFY(std::abs(graph->mainFilter().sum()[136] - 12.0) < 1e-3);
    setBand(0, 17, 1000, 480, 70);
    w.updateControls();
    QVERIFY(std::abs(graph->mainFilter().sum()[136] + 12.0) < 1e-3);
    QCOMPARE(graph->selected(), -1);
    // A flat channel shows 0.0 dB in its hover texts.
    for (EqBand &b : g_currentScene.outputs[0].eq)
        b.gain = 600;
    w.updateControls();
    QVERIFY(graph->mainFilter().flatFlag);
}

void TestGraph::windowFollowsTheChannelAndTheDrags()
{
    MessageRecorder messages;
    setBand(3, 17, 1000, 660, 70); // +6 dB on output 4 only
    Tarvos w;
    auto *graph = WindowTestKit::child<CCFStatic>(w, "QOutputEQ_Map");
    auto *bypass = WindowTestKit::child<myPushButton>(w, "QBtn_EQ_Bypass");
    QVERIFY(std::abs(graph->mainFilter().sum()[136]) < 1e-9);
    w.SLOT_RouteIDChanged(3);
    QCOMPARE(graph->channel(), 3);
    QVERIFY(std::abs(graph->mainFilter().sum()[136] - 6.0) < 1e-3);

    // A drag on the graph reaches the band selection: output 1's EQ, flat
    // before, is now active, and the bypass button says so.
    w.SLOT_RouteIDChanged(0);
    QVERIFY(!bypass->state());
    const QPoint c = centreOf(graph->mainFilter().markerRect(17));
    moveTo(graph, c);
    QTest::mousePress(graph, Qt::LeftButton, {}, c);
    moveTo(graph, QPoint(c.x(), 60), Qt::LeftButton);
    QTest::mouseRelease(graph, Qt::LeftButton, {}, QPoint(c.x(), 60));
    QVERIFY(g_currentScene.outputs[0].eq[17].gain > 600);
    QVERIFY(bypass->state());
}

void TestGraph::dragReachesTheProcessor()
{
    SettingsStore::removeUsbPath();
    auto sim = std::make_unique<SimulatedProcessor>();
    setHidAccess(sim.get());
    MessageRecorder messages;
    {
        Tarvos w;
        w.tryConnect(false);
        TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::linkedAndRead(w), kLinkTimeoutMs);
        g_linkGroups[3] = g_linkGroups[0];
        auto *graph = WindowTestKit::child<CCFStatic>(w, "QOutputEQ_Map");
        const QPoint c = centreOf(graph->mainFilter().markerRect(17));
        sim->clearLog();
        moveTo(graph, c);
        QTest::mousePress(graph, Qt::LeftButton, {}, c);
        moveTo(graph, QPoint(c.x() + 60, 10), Qt::LeftButton);
        QTest::mouseRelease(graph, Qt::LeftButton, {}, QPoint(c.x() + 60, 10));
        QCOMPARE(int(g_currentScene.outputs[0].eq[17].gain), 720);

        TRY_VERIFY_WITH_TIMEOUT(sim->scene().outputs[0].eq[17].gain == 720, kLinkTimeoutMs);
        TRY_VERIFY_WITH_TIMEOUT(sim->scene().outputs[3].eq[17].gain == 720, kLinkTimeoutMs);
        // Band 17's own frame carried it: id 17, the band's 8 bytes.
        bool bandFrame = false;
        for (const SimulatedProcessor::Frame &f : sim->log())
            bandFrame = bandFrame
                || (f.operation == 0xA1 && f.type == kFrameTypeOutput && f.channel == 0 && f.dataId == 17 && f.payload.size() >= 4
                    && uint8_t(f.payload[2]) == (720 & 0xff) && uint8_t(f.payload[3]) == (720 >> 8));
        QVERIFY(bandFrame);
        QCOMPARE(sim->scene().outputs[0].delay, g_currentScene.outputs[0].delay);
        QVERIFY(sim->protocolErrors().isEmpty());
    }
    setHidAccess(nullptr);
    sim.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestGraph)
#include "tst_ccfstatic.moc"
