/*
 * Draws a filter response graph for one channel and lets the user edit it with the mouse. setup()
 * must run first: it fixes the plot rectangle, the band count and the grid x positions that
 * painting and hit tests use. Each paint draws the grid, then the current channel's shaded outline
 * and smoothed curve from m_main, the other shown outputs' curves from m_aux (kept in a cached
 * image), then the numbered band markers and the H and L pass markers, with the selected one drawn
 * through the Circlewidget overlay. Hovering selects a marker; a press sets m_main->dragTarget,
 * moves with the left button then change a band, its handles or a pass frequency and emit
 * eqChanged, and a release ends the drag.
 */
#include "CCFStatic.h"

#include "Circlewidget.h"
#include "Model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// Indexed by output channel; channelColour clamps the index, so an out-of-range channel takes the
// nearest end colour.
const char *const kChannelColours[kOutputCount] = {"#ff671e", "#fc3740", "#e45d1e", "#b9b72a",
                                                   "#53cd60", "#0dc9b3", "#3c90e6", "#7c58ff"};
// Top to bottom, one per eighth of the plot height and 3 dB apart; grid() pairs entry i with y =
// top + i eighths.
const char *const kDbLabels[9] = {"+12", "+9", "+6", "+3", "0", "-3", "-6", "-9", "-12"};

struct FreqLabel {
    int freq;
    const char *text;
};
// Each text is placed at its own frequency's x through freqToPlotX, so the entries need no fixed
// spacing.
const FreqLabel kFreqLabels[] = {{30, "30"},    {100, "100"}, {200, "200"},   {500, "500"},  {1000, "1K"},
                                 {2000, "2K"},  {5000, "5K"}, {10000, "10K"}, {20000, "20K"}};

const QColor kPlotBackground(36, 36, 36);
const QColor kPlotOutline(QStringLiteral("#e2e2e2"));
const QColor kGridLine(QStringLiteral("#5c5c5c"));
const QColor kDbLabel(QStringLiteral("#e0e0e0"));
const QColor kFreqLabel(QStringLiteral("#FFF"));
const QColor kDisc(QStringLiteral("#201b1b"));
const QColor kDiscText(QStringLiteral("#fff"));
const QColor kHighPassLine(QStringLiteral("#067757"));
const QColor kLowPassLine(QStringLiteral("#6927ab"));
const QColor kHoverText(QStringLiteral("#FFF"));
const QColor kHandle(QStringLiteral("#ef4e00"));
const QColor kSelectedMarker(QStringLiteral("#ffc1a3"));

// The pointer on whole pixels, halves away from zero (also left of the graph).
QPoint pointerOf(const QMouseEvent *e)
{
    return QPoint(int(std::lround(e->localPos().x())), int(std::lround(e->localPos().y())));
}

QPen linePen(const QColor &c, int width)
{
    QPen pen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

} // namespace

CCFStatic::CCFStatic(QWidget *parent)
    : QLabel(parent)
    , m_main(new EQFilter(this))
    , m_aux(new EQFilter(this))
    , m_marker(new Circlewidget(this))
    , m_markerFont(QStringLiteral("Arial"), 9)
{
    m_marker->setColor(kSelectedMarker);
    m_marker->setGeometry(QRect());
    // Fills 20..100 in tens, 200..1000 in hundreds and 2000..10000 in thousands: k starts at 2, so
    // each decade begins where the previous one ended without repeating it.
    int i = 0;
    for (int decade = 10; decade <= 1000; decade *= 10)
        for (int k = 2; k <= 10; ++k)
            m_gridFreq[i++] = k * decade;
}

void CCFStatic::setup(int left, int top, int right, int bottom, int kind, int channel)
{
    m_kind = kind;
    m_channel = channel;
    m_bandCount = kind == kKindOutput ? kOutputBands : kInputBands;
    m_hpIndex = m_bandCount;
    m_lpIndex = m_bandCount + 1;
    // The plot ends 14 pixels before the right edge and 29 above the bottom, where the frequency
    // labels sit at b + 16; right and bottom are inclusive, hence the +1 sizes below.
    m_plot = QRect(QPoint(EQFilter::kPlotLeft, EQFilter::kPlotTop), QPoint(right - left - 14, bottom - top - 29));
    m_widgetWidth = right - left + 1;
    m_widgetHeight = bottom - top + 1;
    m_main->setPlotRect(m_plot, channel, kind);
    // Read back after setPlotRect, so later paints and aux skipping use the channel as the filter
    // holds it.
    m_channel = m_main->channel();
    // Computed once per setup; grid() reuses these x positions on every paint.
    for (int i = 0; i < kGridFreqCount; ++i)
        m_gridX[i] = freqToPlotX(m_gridFreq[i], m_plot.width()) + EQFilter::kPlotLeft;
}

void CCFStatic::selectBand(int index)
{
    // Any index outside 0..m_lpIndex clears the selection; the pass markers follow the bands, so
    // with 10 bands the valid values are 0..9, 10 (H) and 11 (L).
    if (index < 0 || index > m_lpIndex)
        index = -1;
    m_selected = m_hover = index;
    // resetEq and bypassAll come through here too, so the repaint draws from a filter set up again
    // for this channel and kind after their change.
    m_main->setPlotRect(m_plot, m_channel, m_kind);
    update();
}

void CCFStatic::resetEq()
{
    m_main->resetEq();
    selectBand(m_selected);
}

void CCFStatic::bypassAll(bool restore)
{
    m_main->bypassAll(restore);
    selectBand(m_selected);
}

void CCFStatic::setEqFlat(bool flat)
{
    m_main->flatFlag = flat ? 1 : 0;
}

QColor CCFStatic::channelColour(int output)
{
    // For example output -1 takes the first colour, and any output past the table the last.
    return QColor(QLatin1String(kChannelColours[qBound(0, output, kOutputCount - 1)]));
}

int CCFStatic::auxOutputCount() const
{
    return modelOutputCount();
}

CCFStatic::Grid CCFStatic::grid() const
{
    Grid g;
    const int l = m_plot.left(), t = m_plot.top(), r = m_plot.right(), b = m_plot.bottom();
    // Counts both edge rows, as QRect's bottom is inclusive.
    const int h = b - t + 1;
    // 20 Hz lies on the plot's left edge: no line of its own.
    for (int i = 1; i < kGridFreqCount; ++i)
        g.vertical.append(QLine(m_gridX[i], t + 1, m_gridX[i], b));
    for (int i = 1; i <= 7; ++i) {
        // The seven inner lines split the plot into truncated eighths: with h = 201 they fall at
        // t+25, t+50, ..., t+175.
        const int y = t + int(i * h * 0.125);
        g.horizontal.append(QLine(l, y, r, y));
    }
    for (int i = 0; i < 9; ++i)
        g.dbLabels.append({QPoint(15, t + 5 + int(i * h * 0.125)), QLatin1String(kDbLabels[i])});
    for (const FreqLabel &f : kFreqLabels) {
        // The baseline starts 33 pixels right of the frequency's plot x (28 for 20K, keeping the
        // last label further left at the right edge), 16 pixels under the plot.
        const int x = freqToPlotX(f.freq, r - l + 1) + (f.freq == 20000 ? 28 : 33);
        g.freqLabels.append({QPoint(x, b + 16), QLatin1String(f.text)});
    }
    return g;
}

QPainterPath CCFStatic::smoothCurvePath(const QVector<QPointF> &points, bool closed, double tension, int segments)
{
    QPainterPath path;
    if (points.isEmpty() || segments < 1)
        return path;
    // Endpoints are repeated for an open curve and wrapped for a closed one, so every real span
    // p1..p2 has a neighbour on each side for its tangents.
    QVector<QPointF> padded;
    padded.reserve(points.size() + 2);
    padded.append(closed ? points.last() : points.first());
    padded += points;
    padded.append(closed ? points.first() : points.last());

    path.moveTo(points.first());
    // One span per pair of neighbouring input points: 3 open points pad to 5 and give spans k = 1
    // and 2; a single point gives no span and a path that is only its moveTo.
    for (int k = 1; k + 2 < padded.size(); ++k) {
        const QPointF &p0 = padded[k - 1], &p1 = padded[k], &p2 = padded[k + 1], &p3 = padded[k + 2];
        // Cardinal tangents: each is tension times the chord between the two neighbours of that
        // span end.
        const QPointF t1 = tension * (p2 - p0);
        const QPointF t2 = tension * (p3 - p1);
        for (int j = 0; j <= segments; ++j) {
            if (k == 1 && j == 0)
                continue; // the first sample is where the path starts
            const double s = double(j) / segments;
            const double s2 = s * s, s3 = s2 * s;
            // Cubic Hermite basis; at s = 0 the sample is p1 and at s = 1 it is p2, so
            // neighbouring spans meet.
            const double h1 = 2 * s3 - 3 * s2 + 1, h2 = -2 * s3 + 3 * s2, h3 = s3 - 2 * s2 + s, h4 = s3 - s2;
            path.lineTo(h1 * p1 + h2 * p2 + h3 * t1 + h4 * t2);
        }
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// --- painting ----------------------------------------------------------------

void CCFStatic::paintEvent(QPaintEvent *)
{
    paintGrid();
    paintCurves();
}

void CCFStatic::paintGrid()
{
    QPainter p(this);
    p.fillRect(m_plot, kPlotBackground);
    // Every line of the grid is level or upright and one pixel wide: filled as
    // rectangles they give the pixels a 1-pixel pen gives, many times faster.
    auto line = [&p](const QLine &l, const QColor &c) {
        // A QRect built from two points includes both, so a level line from (l,y) to (r,y) becomes
        // a rectangle one pixel high covering exactly its pixels.
        p.fillRect(QRect(l.p1(), l.p2()).normalized(), c);
    };
    const QRect r = m_plot;
    for (const QLine &edge : {QLine(r.topLeft(), r.topRight()), QLine(r.bottomLeft(), r.bottomRight()),
                              QLine(r.topLeft(), r.bottomLeft()), QLine(r.topRight(), r.bottomRight())})
        line(edge, kPlotOutline);

    const Grid g = grid();
    for (const QLine &l : g.vertical)
        line(l, kGridLine);
    for (const QLine &l : g.horizontal)
        line(l, kGridLine);
    p.setPen(linePen(kDbLabel, 1));
    for (const Label &l : g.dbLabels)
        p.drawText(l.baseline, l.text);
    p.setPen(linePen(kFreqLabel, 1));
    for (const Label &l : g.freqLabels)
        p.drawText(l.baseline, l.text);
}

void CCFStatic::paintCurves()
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(m_plot);

    const QColor own = channelColour(m_channel);
    // At 20% the shaded area lets the grid and the other curves show through.
    p.setOpacity(0.2);
    p.setPen(own);
    p.setBrush(own);
    p.drawPolygon(m_main->filledOutline().data(), EQFilter::kOutlinePoints, Qt::OddEvenFill);
    p.setOpacity(1);

    // An empty rectangle hides the overlay; drawMarker places it again while a marker is selected.
    if (m_selected == -1)
        m_marker->setGeometry(QRect());

    // Other outputs are drawn before the current curve so it lies on top of them.
    paintAuxCurves(p);
    p.setBrush(Qt::NoBrush);

    m_currentPath = smoothCurvePath(m_main->smoothPoints());
    p.setPen(linePen(own, 2));
    p.drawPath(m_currentPath);

    // Markers are drawn unclipped so a disc near the plot edge is not cut off.
    p.setClipping(false);
    p.setFont(m_markerFont);
    for (int i = 0; i < m_bandCount; ++i)
        drawMarker(p, i, i == m_selected);
    drawMarker(p, m_hpIndex, m_hpIndex == m_selected);
    drawMarker(p, m_lpIndex, m_lpIndex == m_selected);

    if (m_selected != -1) {
        p.setClipRect(m_plot);
        p.setPen(kHoverText);
        p.drawText(m_main->textRect(m_selected), Qt::AlignCenter, m_main->hoverText(m_selected));
        // Only bands have width handles; the H and L markers show their text alone.
        if (m_selected < m_bandCount) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(linePen(kHandle, 1));
            p.drawRect(m_main->leftHandle(m_selected));
            p.drawRect(m_main->rightHandle(m_selected));
        }
    }
}

// The auxiliary curves change only when their outputs do, while the current
// one changes at every drag step: they are drawn into a layer of their own
// that is used again as long as the same outputs give the same points.
void CCFStatic::paintAuxCurves(QPainter &p)
{
    QVector<int> channels;
    QVector<QVector<QPointF>> points;
    if (m_kind == kKindOutput) {
        for (int i = 0; i < auxOutputCount(); ++i) {
            // Hidden outputs and the channel being edited get no auxiliary curve; m_aux is set up
            // again for each output in turn to take its points.
            if (!g_auxLineShow[i] || i == m_channel)
                continue;
            m_aux->setPlotRect(m_plot, i, m_kind);
            channels.append(i);
            points.append(m_aux->smoothPoints());
        }
    }
    // Recorded even when empty, so it always names the curves of the latest paint.
    m_lastAux = channels;
    if (channels.isEmpty())
        return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    AuxLayer &layer = m_auxLayer;
    // The layer is rebuilt when any of its inputs changed or it holds no image; otherwise the
    // previous image is drawn as it is.
    if (layer.channels != channels || layer.points != points || layer.plot != m_plot || layer.dpr != dpr
        || layer.image.isNull()) {
        layer.channels = channels;
        layer.points = points;
        layer.plot = m_plot;
        layer.dpr = dpr;
        // Sized in device pixels: at ratio 2 a 400×200 plot gets an 800×400 image that still
        // paints at 400×200 logical size.
        layer.image = QImage(m_plot.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        layer.image.setDevicePixelRatio(dpr);
        layer.image.fill(Qt::transparent);
        QPainter lp(&layer.image);
        lp.setRenderHint(QPainter::Antialiasing);
        // Moves plot coordinates so the plot's top-left corner lands on the image origin.
        lp.translate(-m_plot.topLeft());
        lp.setBrush(Qt::NoBrush);
        for (int k = 0; k < channels.size(); ++k) {
            lp.setPen(linePen(channelColour(channels[k]), 2));
            lp.drawPath(smoothCurvePath(points[k]));
        }
    }
    p.drawImage(m_plot.topLeft(), layer.image);
}

void CCFStatic::drawMarker(QPainter &p, int index, bool selected)
{
    const QString text = index == m_hpIndex   ? QStringLiteral("H")
                         : index == m_lpIndex ? QStringLiteral("L")
                                              : QString::number(index + 1);
    const QRectF r = m_main->markerRect(index);
    if (!selected) {
        p.setPen(kDisc);
        p.setBrush(kDisc);
        p.drawEllipse(r);
        p.setPen(kDiscText);
        p.drawText(r, Qt::AlignCenter, text);
        return;
    }
    // A selected pass marker also shows its frequency as a dashed line down the full plot height.
    if (isPassMarker(index)) {
        QPen dash(index == m_hpIndex ? kHighPassLine : kLowPassLine, 1, Qt::DashLine);
        p.setPen(dash);
        const int xc = int(r.x() + r.width() / 2);
        // On whole pixels: antialiased, a 1-pixel line would smear over two.
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawLine(xc, EQFilter::kPlotTop, xc, m_plot.bottom());
        p.restore();
    }
    // The overlay is 12 pixels larger than the marker on every side, centred on it.
    const QRect place(int(r.x() - 12), int(r.y() - 12), int(r.width() + 24), int(r.height() + 24));
    // Set only when it differs, so the child widget is not given a new geometry on every repaint.
    if (m_marker->geometry() != place)
        m_marker->setGeometry(place);
    m_marker->setText(text);
    if (!m_marker->isAnimated())
        m_marker->setAnimated(true);
}

// --- mouse -------------------------------------------------------------------

void CCFStatic::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pt = pointerOf(event);
    const int target = m_main->dragTarget;
    // With a drag target and the left button held, the move edits the target; otherwise it only
    // updates hover, selection and cursors.
    if (target != -1 && (event->buttons() & Qt::LeftButton)) {
        bool changed;
        // An active handle wins over the target's kind, which is why the press clears both flags
        // for pass markers.
        if (m_main->leftHandleActive || m_main->rightHandleActive)
            changed = m_main->dragQ(pt.x(), target);
        else if (target == m_hpIndex)
            changed = m_main->dragPassMarker(pt.x(), m_main->lowPassFreq(), target);
        else if (target == m_lpIndex)
            changed = m_main->dragPassMarker(pt.x(), m_main->highPassFreq(), target);
        else
            changed = m_main->dragBand(pt.x(), pt.y(), target);
        // Kept whether or not the step changed anything; only a change is announced and repainted.
        m_lastDragResult = changed;
        if (changed) {
            emit eqChanged(target, false);
            update();
        }
    } else {
        bool matched = false;
        // The first band whose handle or marker is under the pointer becomes hovered and selected;
        // handles set the graph's cursor, markers the overlay's.
        for (int i = 0; i < m_bandCount; ++i) {
            if (m_main->leftHandle(i).contains(pt) || m_main->rightHandle(i).contains(pt))
                setCursor(Qt::SizeHorCursor);
            else if (m_main->markerRect(i).contains(pt))
                m_marker->setCursor(Qt::SizeVerCursor); // a band marker moves up and down only
            else
                continue;
            m_hover = m_selected = i;
            matched = true;
            update();
            break;
        }
        // Checked after the bands and without a break, so a pass marker overrides a band under the
        // same point, and where both pass markers overlap L wins.
        for (int pass : {m_hpIndex, m_lpIndex}) {
            if (m_main->markerRect(pass).contains(pt)) {
                m_hover = m_selected = pass;
                m_marker->setCursor(Qt::SizeHorCursor);
                matched = true;
                update();
            }
        }
        // Nothing under the pointer leaves m_hover and m_selected as they were; only the cursor
        // resets.
        if (!matched)
            setCursor(Qt::ArrowCursor);
    }
    QLabel::mouseMoveEvent(event);
}

void CCFStatic::mousePressEvent(QMouseEvent *event)
{
    // A press acts only on what the last move hovered; with nothing hovered it returns without
    // reaching QLabel.
    if (m_hover == -1)
        return;
    const QPoint pt = pointerOf(event);
    bool onBand = false;
    // Stops at the first band whose handle or marker holds the pointer, leaving the handle flags
    // as that band set them: a press on a marker leaves both false, so a band drag follows.
    for (int i = 0; i < m_bandCount && !onBand; ++i) {
        m_main->leftHandleActive = m_main->leftHandle(i).contains(pt);
        if (m_main->leftHandleActive) {
            onBand = true;
            break;
        }
        m_main->rightHandleActive = m_main->rightHandle(i).contains(pt);
        onBand = m_main->rightHandleActive || m_main->markerRect(i).contains(pt);
    }
    const bool onPass = m_main->markerRect(m_hpIndex).contains(pt) || m_main->markerRect(m_lpIndex).contains(pt);
    if (!onBand && !onPass) {
        QLabel::mousePressEvent(event);
        return;
    }
    // The target is the hovered index, which can be a pass marker even when the loop found a band
    // under the same point.
    const int target = m_hover;
    m_main->dragTarget = m_selected = target;
    if (isPassMarker(target)) {
        // A handle under a pass marker must not turn its drag into a bandwidth drag.
        m_main->leftHandleActive = m_main->rightHandleActive = false;
    }
    m_main->setGrabOffset(pt.x(), pt.y(), target);
    // The press alone announces the target, before anything moves.
    emit eqChanged(target, false);
    if (isPassMarker(target))
        update();
    QLabel::mousePressEvent(event);
}

void CCFStatic::mouseReleaseEvent(QMouseEvent *event)
{
    // With no target, the next move goes back to hover handling.
    m_main->dragTarget = -1;
    QLabel::mouseReleaseEvent(event);
}
