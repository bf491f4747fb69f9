// Draws every image of the skin image table as PNG into an output folder and
// writes the resource file that lists them. Run by the build; a bad row (empty
// path, size out of range, duplicate path) fails the build.

#include "ImageTable.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cstdio>

namespace {

// The one palette of the skins: dark panels, light text, one accent.
const QColor kPanel(0x24, 0x24, 0x28);
const QColor kPanelLight(0x30, 0x30, 0x36);
const QColor kBorder(0x48, 0x48, 0x50);
const QColor kText(0xdc, 0xdc, 0xdc);
const QColor kTextDim(0x80, 0x80, 0x88);
const QColor kAccent(0xf2, 0x4f, 0x00);
const QColor kLightFace(0xc9, 0xc4, 0xb8);
const QColor kWindowDark(0x1a, 0x1a, 0x1d);

constexpr int kTitleBand = 25; // the drag band of the dialogs

// The rectangle shrunk by a fraction of its size on every side.
QRectF inset(const QRectF &r, qreal fx, qreal fy)
{
    // Each side moves in by the fraction times the full size, so the result keeps 1 − 2f of it. A
    // 40 x 40 rectangle with fx = fy = 0.28 moves in 11.2 on each side and spans 11.2..28.8 both
    // ways. Fractions of 0.5 or more give an empty or inverted rectangle.
    return r.adjusted(r.width() * fx, r.height() * fy, -r.width() * fx, -r.height() * fy);
}

// draw calls this last for every row, so the text lies over whatever the look drew. Rows whose
// label is empty draw nothing here.
void drawLabel(QPainter &p, const QRect &r, const QString &text, const QColor &colour)
{
    if (text.isEmpty())
        return;
    QFont f;
    // The pixel size is a third of the image height, held to 9..16. A 30-pixel button gets 10, a
    // 20-pixel one gets 9 rather than 6, and a 60-pixel one gets 16 rather than 20.
    f.setPixelSize(qBound(9, r.height() / 3, 16));
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// Paints a dialog background at the painter's origin and uses only r's size. The title band covers
// rows 0..24, and the accent line lies on row 25, just below it.
void drawFace(QPainter &p, const QRect &r)
{
    p.fillRect(r, kPanel);
    p.fillRect(QRect(0, 0, r.width(), kTitleBand), kPanelLight);
    p.fillRect(QRect(0, kTitleBand, r.width(), 1), kAccent);
    p.setPen(kBorder);
    p.setBrush(Qt::NoBrush);
    // Shrinking by one pixel on the right and bottom keeps the 1-pixel outline on the image's last
    // column and row. Without it, the outline would fall past them and be clipped.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// A rounded rectangle with a 3-pixel radius, filling r. It serves as a whole image and as the
// backing of the menu, speaker, check and browse images. It leaves antialiasing on in the painter,
// so anything drawn after it with the same painter, the label included, is smoothed too.
void drawButton(QPainter &p, const QRect &r, const QColor &fill, const QColor &edge)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    // The half-pixel inset makes the 1-pixel pen run along pixel centres. The edge then stays
    // inside the image and covers one full pixel row rather than two half ones.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

// Both diagonals run corner to corner of r. The round caps reach half the pen width past the
// corners, which is why callers pass an inset rectangle.
void drawCross(QPainter &p, const QRectF &r, const QColor &colour, qreal width)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void drawTick(QPainter &p, const QRectF &r, const QColor &colour, qreal width)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    // The short stroke runs from the middle of the left edge down to the bottom at 40% of the
    // width. The long stroke runs from there up to the top-right corner.
    path.moveTo(r.left(), r.center().y());
    path.lineTo(r.left() + r.width() * 0.4, r.bottom());
    path.lineTo(r.right(), r.top());
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawRing(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is a fourteenth of the width, about 3.4 pixels on a 48-pixel icon. The ellipse is
    // pulled 2 pixels in so that stroke stays inside the image.
    p.setPen(QPen(colour, r.width() / 14));
    p.setBrush(kPanelLight);
    p.drawEllipse(r.adjusted(2, 2, -2, -2));
}

// "!" or "i" built from a bar and a dot, so no font is needed.
void drawMark(QPainter &p, const QRectF &r, const QColor &colour, bool dotOnTop)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Bar width and dot size scale with the width: on a 48-pixel icon w is 5.76 and the dot is 6.9
    // across. The dot is built at y 0 and moved down below, so one rectangle serves both layouts.
    const qreal w = r.width() * 0.12;
    const qreal cx = r.center().x();
    const QRectF dot(cx - w * 0.6, 0, w * 1.2, w * 1.2);
    // With the dot on top it reads as "i": dot at 22% of the height, bar from 42% to 78%.
    // Otherwise it reads as "!": bar from 25% to 63%, dot at 68%.
    if (dotOnTop) {
        p.drawEllipse(dot.translated(0, r.top() + r.height() * 0.22));
        p.drawRoundedRect(QRectF(cx - w / 2, r.top() + r.height() * 0.42, w, r.height() * 0.36), w / 2, w / 2);
    } else {
        p.drawRoundedRect(QRectF(cx - w / 2, r.top() + r.height() * 0.25, w, r.height() * 0.38), w / 2, w / 2);
        p.drawEllipse(dot.translated(0, r.top() + r.height() * 0.68));
    }
}

void drawChip(QPainter &p, const QRectF &r, const QColor &edge)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The chip body keeps the middle 60% of r. On a 48-pixel icon it spans 9.6..38.4, and the pins
    // sit at 16.8, 24 and 31.2.
    const QRectF body = inset(r, 0.2, 0.2);
    p.setPen(QPen(kTextDim, 2));
    // There are three pins per side, at the body's quarter marks, each running from 3 pixels
    // inside the image edge to the body's edge. They are drawn before the body, so its outline
    // covers the points where they meet it.
    for (int i = 1; i <= 3; ++i) {
        const qreal t = body.top() + body.height() * i / 4;
        const qreal l = body.left() + body.width() * i / 4;
        p.drawLine(QPointF(r.left() + 3, t), QPointF(body.left(), t));
        p.drawLine(QPointF(body.right(), t), QPointF(r.right() - 3, t));
        p.drawLine(QPointF(l, r.top() + 3), QPointF(l, body.top()));
        p.drawLine(QPointF(l, body.bottom()), QPointF(l, r.bottom() - 3));
    }
    p.setPen(QPen(edge, 2));
    p.setBrush(kPanelLight);
    p.drawRoundedRect(body, 3, 3);
}

void drawPlug(QPainter &p, const QRectF &r)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Everything is laid out in tenths of the width. On a 40-pixel icon u is 4, the plug body
    // spans 4..14.4 and the socket 25.6..36, each 16 high around the centre line.
    const qreal u = r.width() / 10;
    const qreal cy = r.center().y();
    p.setPen(Qt::NoPen);
    p.setBrush(kText);
    // Plug with two prongs on the left, socket on the right, a break between.
    p.drawRect(QRectF(r.left(), cy - 0.5 * u, 1.2 * u, u));
    p.drawRoundedRect(QRectF(r.left() + u, cy - 2 * u, 2.6 * u, 4 * u), u / 2, u / 2);
    p.drawRect(QRectF(r.left() + 3.5 * u, cy - 1.4 * u, 1.1 * u, 0.7 * u));
    p.drawRect(QRectF(r.left() + 3.5 * u, cy + 0.7 * u, 1.1 * u, 0.7 * u));
    p.drawRoundedRect(QRectF(r.right() - 3.6 * u, cy - 2 * u, 2.6 * u, 4 * u), u / 2, u / 2);
    p.drawRect(QRectF(r.right() - 1.2 * u, cy - 0.5 * u, 1.2 * u, u));
    // The accent slash crosses the gap between plug and socket, from upper right to lower left. It
    // stops 1.5u short of the top and bottom.
    p.setPen(QPen(kAccent, u * 0.7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.center().x() + 1.2 * u, r.top() + 1.5 * u), QPointF(r.center().x() - 1.2 * u, r.bottom() - 1.5 * u));
}

// The main window's background: a top bar (its drag band), the column of the
// channel strips on the left, the work area and a bottom bar.
void drawWindowFace(QPainter &p, const QRect &r)
{
    // These sizes are fixed pixels, so a larger window face only grows the work area.
    // drawThumbnail repeats 46 and 286 on its own 1160 x 720 grid, so changing them here does not
    // change the preview.
    constexpr int kTopBar = 46;
    constexpr int kColumn = 286;
    constexpr int kBottomBar = 45;
    p.fillRect(r, kWindowDark);
    p.fillRect(QRect(0, 0, r.width(), kTopBar), kPanelLight);
    // The accent line takes rows 46 and 47, and the column and its divider start at row 48.
    p.fillRect(QRect(0, kTopBar, r.width(), 2), kAccent);
    p.fillRect(QRect(0, kTopBar + 2, kColumn, r.height() - kTopBar - 2), kPanel);
    p.fillRect(QRect(kColumn, kTopBar + 2, 1, r.height() - kTopBar - 2), kBorder);
    // The bottom bar is painted after the column, so it covers the column's lower 45 rows.
    // Swapping the order would let the column show through the bar.
    p.fillRect(QRect(0, r.height() - kBottomBar, r.width(), kBottomBar), kPanelLight);
    p.fillRect(QRect(0, r.height() - kBottomBar, r.width(), 1), kBorder);
    p.setPen(kBorder);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void drawBars(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is an eighth of the height but at least 2 pixels. On a 28-pixel menu icon the 0.3
    // inset leaves an 11.2-pixel-high rectangle, so the pen is 2.
    p.setPen(QPen(colour, qMax<qreal>(2, r.height() / 8), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // The lines sit at the top, middle and bottom of r (i / 2 for i = 0, 1, 2). Their round
        // caps therefore stick out half a pen width above and below r.
        const qreal y = r.top() + r.height() * i / 2;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

void drawArrow(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    // The arrow is a downward triangle, from the whole top edge of r to the middle of its bottom
    // edge.
    tri.moveTo(r.left(), r.top());
    tri.lineTo(r.right(), r.top());
    tri.lineTo(r.center().x(), r.bottom());
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(tri);
}

// A slider track across the image: the whole height of a thin image, else a
// 4-pixel band in the lower part, where the handle travels. `from`..`to` (0..1
// of the width) is drawn in the accent colour.
// The track's centre sits at `centre` of the height (tall images only).
void drawGroove(QPainter &p, const QRect &r, qreal from, qreal to, qreal centre = 2.0 / 3.0)
{
    // A 24-pixel-high image with the default centre gives h = 4 and y = round(16) − 2 = 14, a band
    // on rows 14..17. Centre 0.5 gives y = 10. A 6-pixel-high image uses all 6 rows from y 0.
    const int h = r.height() <= 8 ? r.height() : 4;
    const int y = r.height() <= 8 ? 0 : qRound(r.height() * centre) - h / 2;
    // A thin image is the track itself: round its ends, so it reads as a
    // groove rather than a bar (its middle, where the fill meets, stays square).
    QPainterPath track;
    // The corner radius is half the band height, so both ends are full semicircles.
    track.addRoundedRect(QRectF(0, y, r.width(), h), h / 2.0, h / 2.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(track, kBorder);
    // Plain grooves pass equal from and to, which skips the fill. The fill draws the whole rounded
    // track again but clipped to the from..to span, so the filled part keeps the rounded end on
    // its outer side.
    if (to > from) {
        p.save();
        // On a 200-pixel-wide image, from 0.5 to 1 clips to x 100..199. save and restore drop the
        // clip again before anything else is drawn.
        p.setClipRect(QRect(qRound(r.width() * from), y, qRound(r.width() * (to - from)), h));
        p.fillPath(track, kAccent);
        p.restore();
    }
}

void drawSpeaker(QPainter &p, const QRectF &r, const QColor &colour, bool crossed)
{
    p.setRenderHint(QPainter::Antialiasing);
    // All sizes here are in eighths of the height. The centre moves 1.5u left so the sound arc or
    // the cross, which reach 5u right of it, fit in the image.
    const qreal u = r.height() / 8;
    const qreal cx = r.center().x() - 1.5 * u, cy = r.center().y();
    QPainterPath body;
    // The body is a box from 2u to 0.5u left of the centre, 2u high. It flares into a cone 5.6u
    // high at 1.5u right of the centre.
    body.moveTo(cx - 2 * u, cy - u);
    body.lineTo(cx - 0.5 * u, cy - u);
    body.lineTo(cx + 1.5 * u, cy - 2.8 * u);
    body.lineTo(cx + 1.5 * u, cy + 2.8 * u);
    body.lineTo(cx - 0.5 * u, cy + u);
    body.lineTo(cx - 2 * u, cy + u);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(body);
    p.setPen(QPen(colour, u * 0.7, Qt::SolidLine, Qt::RoundCap));
    if (crossed) {
        p.drawLine(QPointF(cx + 2.6 * u, cy - 1.4 * u), QPointF(cx + 5 * u, cy + 1.4 * u));
        p.drawLine(QPointF(cx + 2.6 * u, cy + 1.4 * u), QPointF(cx + 5 * u, cy - 1.4 * u));
    } else {
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree here. The arc starts at −50° and spans 100°,
        // giving the right-hand part of a 6u circle centred 2.5u right of cx.
        p.drawArc(QRectF(cx - 0.5 * u, cy - 3 * u, 6 * u, 6 * u), -50 * 16, 100 * 16);
    }
}

// An annulus filling the square, a seventh of its side thick.
void drawAnnulus(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    // On a 28-pixel square the stroke is 4 and the ellipse spans 3..25. Its outer edge then lies
    // at 1..27, one pixel inside the image.
    const qreal w = r.width() / 7;
    p.setPen(QPen(colour, w));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(w / 2 + 1, w / 2 + 1, -w / 2 - 1, -w / 2 - 1));
}

// A rounded bar a third of the short side thick along the long side, its centre
// line at 2/3 of the short side (handles sit below a scale band).
void drawGrooveBar(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    // A square image counts as vertical.
    const bool vertical = r.height() >= r.width();
    // A 12 x 120 image is vertical, t is 4 and the bar spans x 6..10. A short side under 6 still
    // gets a 2-pixel bar.
    const qreal t = std::max<qreal>(2, (vertical ? r.width() : r.height()) / 3);
    // The cross-axis position uses r's size but not its left or top, so r is expected at the
    // origin, as draw passes it.
    const QRectF bar = vertical ? QRectF(r.width() * 2 / 3 - t / 2, r.top(), t, r.height())
                                : QRectF(r.left(), r.height() * 2 / 3 - t / 2, r.width(), t);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(bar, t / 2, t / 2);
}

void drawKnob(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBorder, 1));
    p.setBrush(fill);
    // The half-pixel inset gives the same crisp 1-pixel edge as drawButton, with a tighter 2-pixel
    // corner radius.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}


QPen linePen(const QColor &colour, qreal width)
{
    // Round caps and joins let polylines in the pictograms and tray icons meet without notches.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// One link of a chain: a rectangle with fully rounded ends.
void drawChainLink(QPainter &p, const QRectF &r)
{
    // A radius of half the shorter side turns the rectangle into a stadium. The pen and brush come
    // from the caller.
    const qreal radius = std::min(r.width(), r.height()) / 2;
    p.drawRoundedRect(r, radius, radius);
}

// The pictograms of the menus, drawn on a 24-unit grid scaled to the image:
// outlines in the text colour, one part in the accent colour, the same stroke
// for all, so the icons of one menu read as one set.
void drawPictogram(QPainter &p, const QRect &r, ImageLook look)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The pictogram uses the largest centred square of r. Anything under 20 pixels counts as small
    // and drops some detail.
    const qreal side = std::min(r.width(), r.height());
    const bool small = side < 20;
    // The painter state is saved here and restored at the end. The translation, scale, pen and
    // brush set for one pictogram therefore do not leak into the caller's painting.
    p.save();
    p.translate((r.width() - side) / 2, (r.height() - side) / 2);
    // After this, 24 units span the square. At 16 pixels one unit is two thirds of a pixel, so a
    // 2-unit stroke is about 1.33 pixels. At 24 pixels one unit is one pixel, and the stroke is
    // 1.7.
    p.scale(side / 24, side / 24);
    // Thicker in grid units at 16 px, so a line is still over a pixel wide.
    const qreal w = small ? 2.0 : 1.7;
    const QPen ink = linePen(kText, w);
    const QPen accent = linePen(kAccent, w);
    const QPointF c(12, 12);
    p.setBrush(Qt::NoBrush);
    p.setPen(ink);
    switch (look) {
    case ImageLook::PictLanguage:
        p.drawEllipse(c, 8.6, 8.6);
        p.drawLine(QPointF(3.4, 12), QPointF(20.6, 12));
        // Small pictograms keep only the middle horizontal line of the globe.
        if (!small) {
            p.drawLine(QPointF(5.2, 7.6), QPointF(18.8, 7.6));
            p.drawLine(QPointF(5.2, 16.4), QPointF(18.8, 16.4));
        }
        p.setPen(accent);
        p.drawEllipse(c, 3.8, 8.6);
        break;
    case ImageLook::PictUpgrade: {
        // Pins sit at t = 6 + 12·i/(pins + 1). That gives 9, 12 and 15 with three pins, and 10 and
        // 14 with two pins at small sizes.
        const int pins = small ? 2 : 3;
        for (int i = 1; i <= pins; ++i) {
            const qreal t = 6 + 12.0 * i / (pins + 1);
            p.drawLine(QPointF(2.8, t), QPointF(5.6, t));
            p.drawLine(QPointF(18.4, t), QPointF(21.2, t));
            p.drawLine(QPointF(t, 2.8), QPointF(t, 5.6));
            p.drawLine(QPointF(t, 18.4), QPointF(t, 21.2));
        }
        p.drawRoundedRect(QRectF(5.6, 5.6, 12.8, 12.8), 1.8, 1.8);
        p.setPen(accent);
        p.drawLine(QPointF(12, 15.6), QPointF(12, 8.6));
        p.drawPolyline(QPolygonF({QPointF(9.2, 11.2), QPointF(12, 8.4), QPointF(14.8, 11.2)}));
        break;
    }
    case ImageLook::PictHelp: {
        p.drawEllipse(c, 8.8, 8.8);
        // The question mark's hook is an open path in the accent colour; its dot is a filled
        // circle drawn below it.
        QPainterPath q;
        q.moveTo(9.2, 9.6);
        q.cubicTo(9.2, 7.7, 10.5, 6.6, 12.1, 6.6);
        q.cubicTo(13.8, 6.6, 15, 7.8, 15, 9.3);
        q.cubicTo(15, 11.2, 12.1, 11.6, 12.1, 13.8);
        p.setPen(accent);
        p.drawPath(q);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(12.1, 17.0), 1.25, 1.25);
        break;
    }
    case ImageLook::PictAbout:
        p.drawEllipse(c, 8.8, 8.8);
        p.setPen(accent);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(12, 7.4), 1.3, 1.3);
        break;
    case ImageLook::PictMixer: {
        const qreal xs[3] = {6, 12, 18};
        const qreal knobs[3] = {14.5, 8.5, 12.5};
        for (qreal x : xs)
            p.drawLine(QPointF(x, 4), QPointF(x, 20));
        p.setPen(QPen(kPanel, 1.0));
        p.setBrush(kAccent);
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(xs[i] - 2.9, knobs[i] - 1.9, 5.8, 3.8), 1.2, 1.2);
        break;
    }
    case ImageLook::PictReset: {
        // Counter-clockwise: back to the start.
        QPainterPath arc;
        const QRectF ring(4.4, 4.4, 15.2, 15.2);
        // Arc angles here are in degrees, counted counter-clockwise from 3 o'clock. The arc starts
        // at 75°, sweeps 285° and ends at 360°, the ring's rightmost point (19.6, 12). The accent
        // head sits there, pointing up.
        arc.arcMoveTo(ring, 75);
        arc.arcTo(ring, 75, 285);
        p.drawPath(arc);
        QPainterPath head;
        head.moveTo(19.6, 7.6);
        head.lineTo(23.0, 13.0);
        head.lineTo(16.2, 13.0);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawPath(head);
        break;
    }
    case ImageLook::PictPower: {
        QPainterPath arc;
        const QRectF ring(4.2, 4.8, 15.6, 15.6);
        // Starting at 125° and sweeping 290° ends the arc at 55°. This leaves a 70° gap centred on
        // the top, and the accent bar runs through it from 3.4 down to 11.4.
        arc.arcMoveTo(ring, 125);
        arc.arcTo(ring, 125, 290);
        p.drawPath(arc);
        p.setPen(accent);
        p.drawLine(QPointF(12, 3.4), QPointF(12, 11.4));
        break;
    }
    case ImageLook::PictExit:
        // An open bracket forms the door, and the accent arrow leaves through its open right side.
        p.drawPolyline(QPolygonF({QPointF(12.5, 4.5), QPointF(4.5, 4.5), QPointF(4.5, 19.5), QPointF(12.5, 19.5)}));
        p.setPen(accent);
        p.drawLine(QPointF(9.5, 12), QPointF(20.5, 12));
        p.drawPolyline(QPolygonF({QPointF(16.8, 8.3), QPointF(20.5, 12), QPointF(16.8, 15.7)}));
        break;
    case ImageLook::PictSignal: {
        p.drawRoundedRect(QRectF(3, 4.5, 18, 15), 2.2, 2.2);
        QPainterPath wave;
        wave.moveTo(6, 12);
        wave.cubicTo(7.8, 6.6, 10.2, 6.6, 12, 12);
        wave.cubicTo(13.8, 17.4, 16.2, 17.4, 18, 12);
        p.setPen(accent);
        p.drawPath(wave);
        break;
    }
    case ImageLook::PictInLink:
    case ImageLook::PictOutLink: {
        const bool in = look == ImageLook::PictInLink;
        // Both arrows point down. For the in-link the chain sits low (y 13.5..20.5) and the arrow
        // runs into it from 2.5 to 11.5. For the out-link the chain sits high (3.5..10.5) and the
        // arrow leaves it from 13 to 21.5.
        const qreal chainY = in ? 13.5 : 3.5;
        drawChainLink(p, QRectF(2.5, chainY, 11, 7));
        drawChainLink(p, QRectF(10.5, chainY, 11, 7));
        p.setPen(accent);
        const qreal from = in ? 2.5 : 13.0, to = in ? 11.5 : 21.5;
        p.drawLine(QPointF(12, from), QPointF(12, to));
        // The head's barbs start 3.2 units above the tip, 3.2 units to either side.
        p.drawPolyline(QPolygonF({QPointF(8.8, to - 3.2), QPointF(12, to), QPointF(15.2, to - 3.2)}));
        break;
    }
    case ImageLook::PictAdvanced: {
        // There are eight teeth, one every 45°, each from radius 6.8 to 9.4. save and restore undo
        // the translate and rotate, so each tooth starts from the same frame.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 45.0);
            p.drawLine(QPointF(0, -6.8), QPointF(0, -9.4));
            p.restore();
        }
        p.drawEllipse(c, 6.4, 6.4);
        p.setPen(accent);
        p.drawEllipse(c, 2.5, 2.5);
        break;
    }
    case ImageLook::PictOpen:
        // The folder's back outline ends on the top edge of the accent flap, which is drawn next.
        p.drawPolyline(QPolygonF({QPointF(3, 18.5), QPointF(3, 5), QPointF(9, 5), QPointF(11, 7.5), QPointF(18, 7.5),
                                  QPointF(18, 10.5)}));
        p.setPen(accent);
        p.drawPolygon(QPolygonF({QPointF(3, 18.5), QPointF(6.8, 10.5), QPointF(21.6, 10.5), QPointF(17.8, 18.5)}));
        break;
    case ImageLook::PictSave:
        // The floppy outline has a cut top-right corner and a shutter along the top; the accent
        // label sits at the bottom.
        p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(16.5, 4), QPointF(20, 7.5), QPointF(20, 20), QPointF(4, 20)}));
        p.drawRect(QRectF(8, 4, 7, 4.5));
        p.setPen(accent);
        p.drawRect(QRectF(7.5, 13, 9, 7));
        break;
    case ImageLook::PictPrint:
        p.drawRect(QRectF(7, 3.5, 10, 5.5));
        p.drawRoundedRect(QRectF(3, 9, 18, 8.5), 1.8, 1.8);
        p.setPen(accent);
        // The output sheet is filled with the panel colour so it hides the printer body's lower
        // edge behind it. The restore below undoes this brush.
        p.setBrush(kPanel);
        p.drawRect(QRectF(7, 13.5, 10, 7));
        break;
    // Looks that are not pictograms draw nothing here.
    default:
        break;
    }
    p.restore();
}

// A radio indicator: a ring with a see-through middle, and in the on state an
// accent ring around an accent dot, so it never reads as a tick box.
void drawRadio(QPainter &p, const QRect &r, bool on)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(r.width(), r.height());
    const QPointF centre = QRectF(r).center();
    const qreal ring = side * 0.34; // radius of the ring's middle line
    // The stroke is a fourteenth of the side but at least 1.5. On a 20-pixel image the ring radius
    // is 6.8, the stroke 1.5 and the on-state dot radius 3.4.
    p.setPen(QPen(on ? kAccent : kTextDim, std::max<qreal>(1.5, side / 14)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, ring, ring);
    if (!on)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(centre, side * 0.17, side * 0.17);
}

// The program's icon: a dark rounded tile with three EQ slider tracks and
// their knobs, under a response curve in the accent colour.
void drawAppIcon(QPainter &p, const QRect &r)
{
    p.setRenderHint(QPainter::Antialiasing);
    // u maps a 32-unit grid onto the shorter side. At 256 pixels u is 8, so the tile is inset 8
    // pixels and its corners are rounded by 48. Coordinates are not offset by r, so r is expected
    // at the origin.
    const qreal u = std::min(r.width(), r.height()) / 32.0;
    const QRectF tile = QRectF(r).adjusted(u, u, -u, -u);
    p.setPen(QPen(kBorder, u));
    p.setBrush(kPanelLight);
    p.drawRoundedRect(tile, 6 * u, 6 * u);
    const qreal knobs[] = {19, 11, 16};
    for (int i = 0; i < 3; ++i) {
        // The three tracks stand at 9, 16 and 23 units, each running from 7 to 25, with knobs
        // centred at 19, 11 and 16.
        const qreal x = (9 + 7 * i) * u;
        p.setPen(QPen(kBorder, 1.6 * u, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, 7 * u), QPointF(x, 25 * u));
        p.setPen(QPen(kPanel, 0.8 * u));
        p.setBrush(kText);
        p.drawRoundedRect(QRectF(x - 2.2 * u, (knobs[i] - 1.4) * u, 4.4 * u, 2.8 * u), 0.8 * u, 0.8 * u);
    }
    // The curve is drawn last, so it lies over the tracks and knobs.
    QPainterPath curve;
    curve.moveTo(4 * u, 18 * u);
    curve.cubicTo(9 * u, 18 * u, 11 * u, 9 * u, 16 * u, 12 * u);
    curve.cubicTo(20 * u, 14.5 * u, 22 * u, 20 * u, 28 * u, 15 * u);
    p.setPen(QPen(kAccent, 2.2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}

// The tray icons of the preset call and store buttons: small, left-aligned
// (the button's text starts 15 pixels in), drawn in pixels.
void drawTrayIcon(QPainter &p, bool store)
{
    // Coordinates are fixed pixels whatever the image size, so the icon stays within about 16 x 14
    // pixels at the top left.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(linePen(kText, 1.4));
    p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(3, 12.5), QPointF(15, 12.5), QPointF(15, 8)}));
    p.setPen(linePen(kAccent, 1.4));
    // For store, the arrow points down into the tray, with its tip at 9.8 and its barbs 2.7 above
    // it. For call, it points up out of the tray, with its tip at 1.8 and its barbs 2.7 below it.
    const qreal tip = store ? 9.8 : 1.8, tail = store ? 1.8 : 9.8, back = store ? -2.7 : 2.7;
    p.drawLine(QPointF(9, tail), QPointF(9, tip));
    p.drawPolyline(QPolygonF({QPointF(6.3, tip + back), QPointF(9, tip), QPointF(11.7, tip + back)}));
}

// The seat delay dialog's car, seen from above with its front at the top, in
// muted lines. The seat buttons are placed over it at fixed positions: the
// front-left column (x 247..278, y 110..333) on the driver's seat, the
// front-right column (x 517..548) on the passenger's, the rear columns (y
// 380..523) on the rear bench, the centre row (y 40..143) on the dashboard and
// bonnet, the subwoofers (y 510..642) in the boot. Every line keeps clear of the
// spin boxes' text beside the buttons (x 197..239 and 557..599 inside the body).
void drawSeatCar(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Every right-hand coordinate is mirrored around cx as 2·cx − x. For example, the left wheel
    // at x 176..200 gives the right one at 595..619.
    const qreal cx = 397.5;
    const QColor bodyFill(0x2c, 0x2c, 0x31), bodyEdge(0x5e, 0x5e, 0x68);
    const QColor glassFill(0x29, 0x30, 0x37), glassEdge(0x4c, 0x57, 0x62);
    const QColor seatFill(0x35, 0x35, 0x3c), seatEdge(0x52, 0x52, 0x5b);
    const QColor detail(0x48, 0x48, 0x50);

    // Wheels, half under the body.
    p.setPen(QPen(QColor(0x40, 0x40, 0x46), 1.5));
    p.setBrush(QColor(0x17, 0x17, 0x1a));
    for (qreal y : {46.0, 548.0}) {
        p.drawRoundedRect(QRectF(176, y, 24, 58), 6, 6);
        p.drawRoundedRect(QRectF(2 * cx - 200, y, 24, 58), 6, 6);
    }

    // Body: a rounded bonnet, straight flanks, a rounded tail.
    // The flanks draw in a little between the wheels (the waist) and the
    // bonnet and boot taper, so the outline reads as a car, not a box.
    QPainterPath body;
    // The outline is closed and symmetric about cx. It runs from the middle of the nose at y 33
    // down the right flank to the tail at y 653, then back up the left flank.
    body.moveTo(cx, 33);
    body.cubicTo(cx + 110, 33, 586, 38, 600, 78);
    body.cubicTo(608, 100, 608, 120, 608, 140);
    body.cubicTo(606, 260, 604, 420, 606, 530);
    body.cubicTo(608, 560, 608, 600, 598, 628);
    body.cubicTo(586, 650, cx + 110, 653, cx, 653);
    body.cubicTo(cx - 110, 653, 209, 650, 197, 628);
    body.cubicTo(187, 600, 187, 560, 189, 530);
    body.cubicTo(191, 420, 189, 260, 187, 140);
    body.cubicTo(187, 120, 187, 100, 195, 78);
    body.cubicTo(209, 38, cx - 110, 33, cx, 33);
    p.setPen(QPen(bodyEdge, 2));
    p.setBrush(bodyFill);
    p.drawPath(body);

    // Lights at the four corners.
    p.setPen(linePen(QColor(0x6a, 0x6a, 0x72), 3));
    p.setBrush(Qt::NoBrush);
    // Headlights sit near the nose and tail lights near the tail, each pair mirrored.
    p.drawLine(QPointF(228, 52), QPointF(262, 43));
    p.drawLine(QPointF(2 * cx - 228, 52), QPointF(2 * cx - 262, 43));
    p.setPen(linePen(QColor(0x7a, 0x3a, 0x22), 3));
    p.drawLine(QPointF(214, 636), QPointF(250, 644));
    p.drawLine(QPointF(2 * cx - 214, 636), QPointF(2 * cx - 250, 644));

    // Windscreen and rear window.
    p.setPen(QPen(glassEdge, 1.5));
    p.setBrush(glassFill);
    // The windscreen is wider at its lower edge (y 128), while the rear window is narrower at its
    // lower edge (y 516).
    p.drawPolygon(QPolygonF({QPointF(302, 84), QPointF(2 * cx - 302, 84), QPointF(2 * cx - 282, 128), QPointF(282, 128)}));
    p.drawPolygon(QPolygonF({QPointF(284, 488), QPointF(2 * cx - 284, 488), QPointF(2 * cx - 300, 516), QPointF(300, 516)}));

    // Dashboard edge, steering wheel, door seams, centre console.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(detail, 1.5));
    QPainterPath dash;
    dash.moveTo(246, 150);
    dash.quadTo(cx, 166, 2 * cx - 246, 150);
    p.drawPath(dash);
    // The steering wheel is a flat ellipse with a spoke, left of centre above the left front seat.
    p.drawEllipse(QPointF(299, 172), 30, 7);
    p.drawLine(QPointF(285, 172), QPointF(313, 172));
    p.drawLine(QPointF(187, 352), QPointF(200, 352));
    p.drawLine(QPointF(2 * cx - 187, 352), QPointF(2 * cx - 200, 352));
    p.drawRoundedRect(QRectF(cx - 30, 186, 60, 132), 8, 8);
    p.drawEllipse(QPointF(cx, 214), 6, 6);

    // Seats: cushion, backrest and headrest; the rear bench has three places.
    p.setPen(QPen(seatEdge, 1.5));
    p.setBrush(seatFill);
    // The left front seat spans 243..352 and the right one 2·cx − 352 = 443..552. Each has a
    // cushion, a backrest below it and a headrest below that, since the car's front is at the top.
    for (qreal left : {243.0, 2 * cx - 352}) {
        p.drawRoundedRect(QRectF(left, 190, 109, 86), 14, 14);
        p.drawRoundedRect(QRectF(left + 2, 280, 105, 34), 10, 10);
        p.drawRoundedRect(QRectF(left + 32, 318, 45, 14), 6, 6);
    }
    // The rear bench spans 243..552, the full width of both front seats. The two lines at 345 and
    // 450 split it into three places.
    p.drawRoundedRect(QRectF(243, 372, 2 * cx - 486, 72), 14, 14);
    p.drawRoundedRect(QRectF(245, 448, 2 * cx - 490, 30), 10, 10);
    p.setPen(QPen(detail, 1.5));
    for (qreal x : {345.0, 2 * cx - 345})
        p.drawLine(QPointF(x, 382), QPointF(x, 434));
}


// A slide switch filling the image: a round-ended track and a round knob.
void drawSwitch(QPainter &p, const QRect &r, bool on)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    p.setPen(QPen(on ? kAccent : kBorder, 1));
    p.setBrush(on ? kAccent : kPanelLight);
    p.drawRoundedRect(track, radius, radius);
    // The knob is the track height less a margin on each side of a sixth of that height, at least
    // 2. A 24-pixel image gives a 23-pixel track, a 15.3-pixel knob and a 3.8-pixel gap.
    const qreal knob = track.height() - std::max<qreal>(2, track.height() / 6) * 2;
    const qreal gap = (track.height() - knob) / 2;
    // Off puts the knob against the left end and on puts it against the right end, with the same
    // gap from the track's edge both ways.
    const qreal x = on ? track.right() - gap - knob : track.left() + gap;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(Qt::white) : kTextDim);
    p.drawEllipse(QRectF(x, track.top() + gap, knob, knob));
}

// The skin preview: the main window in miniature, with a response curve.
void drawThumbnail(QPainter &p, const QRect &r)
{
    p.fillRect(r, kWindowDark);
    // sx and sy scale the 1160 x 720 window layout down to the preview. A 232 x 144 image gives
    // 0.2 for both, so the top bar is 9.2 pixels high.
    const qreal sx = r.width() / 1160.0, sy = r.height() / 720.0;
    p.fillRect(QRectF(0, 0, r.width(), 46 * sy), kPanelLight);
    // The column runs for r.height() from its top, past the image's bottom edge, where the image
    // clips it.
    p.fillRect(QRectF(0, 46 * sy, 286 * sx, r.height()), kPanel);
    p.fillRect(QRectF(0, 46 * sy, r.width(), 1), kAccent);
    // There are eight strip panels, 78 units apart and 66 high, starting at 58, each 3 pixels in
    // from the column's sides.
    for (int i = 0; i < 8; ++i)
        p.fillRect(QRectF(3, (58 + 78 * i) * sy, 286 * sx - 6, 66 * sy), kPanelLight);
    const QRectF graph(320 * sx, 100 * sy, 825 * sx, 330 * sy);
    p.fillRect(graph, kPanel);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath curve;
    // The curve starts and ends on the graph's centre line and rises at its middle to 20% of the
    // height below the graph's top.
    curve.moveTo(graph.left(), graph.center().y());
    curve.cubicTo(graph.left() + graph.width() * 0.3, graph.center().y(), graph.left() + graph.width() * 0.35,
                  graph.top() + graph.height() * 0.15, graph.left() + graph.width() * 0.5, graph.top() + graph.height() * 0.2);
    curve.cubicTo(graph.left() + graph.width() * 0.65, graph.top() + graph.height() * 0.25, graph.left() + graph.width() * 0.7,
                  graph.center().y(), graph.right(), graph.center().y());
    p.setPen(QPen(kAccent, 1.2));
    p.drawPath(curve);
    p.setPen(kBorder);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
}

void draw(QPainter &p, const SkinImage &s)
{
    // Every helper draws at the painter's origin, so the image rectangle starts at 0, 0. icon is
    // the same rectangle in floating point, for the helpers that take fractions.
    const QRect r(0, 0, s.width, s.height);
    const QRectF icon = QRectF(r);
    const QString label = QString::fromUtf8(s.label);
    // Some button looks change the label colour below: white on accent, dim when disabled, dark on
    // the light face. Every other look keeps the text colour.
    QColor labelColour = kText;
    switch (s.look) {
    case ImageLook::Face:
        drawFace(p, r);
        break;
    case ImageLook::Panel:
        p.fillRect(r, kPanel);
        break;
    case ImageLook::Button:
        drawButton(p, r, kPanelLight, kBorder);
        break;
    case ImageLook::ButtonHover:
        drawButton(p, r, kPanelLight, kAccent);
        break;
    case ImageLook::ButtonOn:
        drawButton(p, r, kAccent, kAccent);
        labelColour = Qt::white;
        break;
    case ImageLook::ButtonDisabled:
        drawButton(p, r, kPanel, kBorder);
        labelColour = kTextDim;
        break;
    case ImageLook::ButtonLight:
        drawButton(p, r, kLightFace, kBorder);
        labelColour = kWindowDark;
        break;
    case ImageLook::Close:
        drawCross(p, inset(icon, 0.28, 0.28), kText, 1.6);
        break;
    case ImageLook::CloseHover:
        drawCross(p, inset(icon, 0.28, 0.28), kAccent, 1.8);
        break;
    case ImageLook::IconInfo:
        drawRing(p, icon, kText);
        drawMark(p, icon, kText, true);
        break;
    case ImageLook::IconWarning: {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath tri;
        // The warning triangle is inset 3 pixels at the top and sides and 4 at the bottom. Its
        // round-joined stroke, a fourteenth of the width, then stays in the image.
        tri.moveTo(icon.center().x(), icon.top() + 3);
        tri.lineTo(icon.right() - 3, icon.bottom() - 4);
        tri.lineTo(icon.left() + 3, icon.bottom() - 4);
        tri.closeSubpath();
        p.setPen(QPen(kAccent, s.width / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kPanelLight);
        p.drawPath(tri);
        // The mark is pushed 4 pixels down, so the "!" sits in the wider lower part of the
        // triangle.
        drawMark(p, icon.adjusted(0, 4, 0, 0), kText, false);
        break;
    }
    case ImageLook::IconError:
        drawRing(p, icon, kAccent);
        drawCross(p, inset(icon, 0.34, 0.34), kText, s.width / 12.0);
        break;
    case ImageLook::IconUpgradeFailed:
        drawChip(p, icon, kAccent);
        drawCross(p, inset(icon, 0.38, 0.38), kAccent, s.width / 14.0);
        break;
    case ImageLook::IconUpgradeDone:
        drawChip(p, icon, kText);
        drawTick(p, inset(icon, 0.36, 0.39), kText, s.width / 14.0);
        break;
    case ImageLook::IconUnplugged:
        drawPlug(p, icon);
        break;
    case ImageLook::Thumbnail:
        drawThumbnail(p, r);
        break;
    case ImageLook::WindowFace:
        drawWindowFace(p, r);
        break;
    case ImageLook::Minimise:
    case ImageLook::MinimiseHover: {
        // The bar runs along the bottom edge of the inset rectangle, a quarter of the height up
        // from the image's bottom.
        const QRectF bar = inset(icon, 0.25, 0.25);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(s.look == ImageLook::Minimise ? kText : kAccent, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(bar.left(), bar.bottom()), QPointF(bar.right(), bar.bottom()));
        break;
    }
    case ImageLook::MenuIcon:
        drawButton(p, r, kPanelLight, kBorder);
        drawBars(p, inset(icon, 0.3, 0.3), kText);
        break;
    case ImageLook::MenuIconOn:
        drawButton(p, r, kAccent, kAccent);
        drawBars(p, inset(icon, 0.3, 0.3), Qt::white);
        break;
    case ImageLook::Check:
        // The box keeps the middle 80% of the image and leaves a transparent margin around it.
        drawButton(p, inset(r, 0.1, 0.1).toRect(), kPanelLight, kTextDim);
        break;
    case ImageLook::CheckOn:
        drawButton(p, inset(r, 0.1, 0.1).toRect(), kAccent, kAccent);
        // The tick's stroke is a ninth of the width, 2 pixels on an 18-pixel image.
        drawTick(p, inset(icon, 0.28, 0.3), Qt::white, s.width / 9.0);
        break;
    case ImageLook::Radio:
    case ImageLook::RadioOn:
        drawRadio(p, r, s.look == ImageLook::RadioOn);
        break;
    case ImageLook::AppIcon:
        drawAppIcon(p, r);
        break;
    case ImageLook::ArrowDown:
        drawArrow(p, inset(icon, 0.15, 0.3), kText);
        break;
    case ImageLook::ArrowDownHover:
        drawArrow(p, inset(icon, 0.15, 0.3), kAccent);
        break;
    case ImageLook::Groove:
        // Plain grooves pass an empty span, so only the track is drawn. The filled variants colour
        // all of it, its left half or its right half.
        drawGroove(p, r, 0, 0);
        break;
    case ImageLook::GrooveFilled:
        drawGroove(p, r, 0, 1);
        break;
    case ImageLook::GrooveFilledLeft:
        drawGroove(p, r, 0, 0.5);
        break;
    case ImageLook::GrooveFilledRight:
        drawGroove(p, r, 0.5, 1);
        break;
    case ImageLook::Handle:
        drawButton(p, r, kLightFace, kText);
        break;
    case ImageLook::GrooveCentred:
        // The centred grooves place their band at half the height instead of two thirds.
        drawGroove(p, r, 0, 0, 0.5);
        break;
    case ImageLook::GrooveCentredFilled:
        drawGroove(p, r, 0, 1, 0.5);
        break;
    case ImageLook::HandleFocus:
        drawButton(p, r, kLightFace, kAccent);
        break;
    case ImageLook::MixerFace: {
        // The mixer's columns start at x 90, one every 114 pixels, 104 wide.
        drawFace(p, r);
        QFont f;
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(kTextDim);
        // A label is added only while a whole 104-pixel column still fits. A 1000-pixel-wide face
        // gets n = 0..7, CH1 to CH8, since 90 + 114·8 + 104 = 1106 is past the edge.
        for (int n = 0; 90 + 114 * n + 104 <= s.width; ++n)
            p.drawText(QRect(90 + 114 * n, 74, 104, 18), Qt::AlignCenter, QStringLiteral("CH%1").arg(n + 1));
        break;
    }
    case ImageLook::StripPanel:
        p.fillRect(r, kPanel);
        // A 1-pixel border on the last row separates stacked strips.
        p.fillRect(QRect(0, r.height() - 1, r.width(), 1), kBorder);
        break;
    case ImageLook::StripPanelFocus:
        p.fillRect(r, kPanelLight);
        // The focused strip is lighter and gets a 3-pixel accent stripe on its left edge.
        p.fillRect(QRect(0, 0, 3, r.height()), kAccent);
        p.fillRect(QRect(0, r.height() - 1, r.width(), 1), kBorder);
        break;
    case ImageLook::Speaker:
        drawButton(p, r, kPanelLight, kBorder);
        drawSpeaker(p, icon, kText, false);
        break;
    case ImageLook::SpeakerMuted:
        drawButton(p, r, kAccent, kAccent);
        drawSpeaker(p, icon, Qt::white, true);
        break;
    case ImageLook::ArrowRight: {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath tri;
        const QRectF a = inset(icon, 0.2, 0.1);
        tri.moveTo(a.left(), a.top());
        tri.lineTo(a.right(), a.center().y());
        tri.lineTo(a.left(), a.bottom());
        tri.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kText);
        p.drawPath(tri);
        break;
    }
    case ImageLook::RingBack:
        drawAnnulus(p, icon, kPanelLight);
        break;
    case ImageLook::RingFront:
        drawAnnulus(p, icon, kAccent);
        break;
    case ImageLook::SliderGroove:
        drawGrooveBar(p, icon, kBorder);
        break;
    case ImageLook::SliderFill:
        drawGrooveBar(p, icon, kAccent);
        break;
    case ImageLook::SliderHandle:
        drawKnob(p, icon, kText);
        break;
    case ImageLook::SeatFace:
        drawFace(p, r);
        // The car is drawn at fixed pixel positions on top of the dialog face, reaching x 619 and
        // y 653. Any part outside a smaller image is clipped.
        drawSeatCar(p);
        break;
    case ImageLook::PictLanguage:
    case ImageLook::PictUpgrade:
    case ImageLook::PictHelp:
    case ImageLook::PictAbout:
    case ImageLook::PictMixer:
    case ImageLook::PictReset:
    case ImageLook::PictPower:
    case ImageLook::PictExit:
    case ImageLook::PictSignal:
    case ImageLook::PictInLink:
    case ImageLook::PictOutLink:
    case ImageLook::PictAdvanced:
    case ImageLook::PictOpen:
    case ImageLook::PictSave:
    case ImageLook::PictPrint:
        drawPictogram(p, r, s.look);
        break;
    case ImageLook::Switch:
    case ImageLook::SwitchOn:
        drawSwitch(p, r, s.look == ImageLook::SwitchOn);
        break;
    case ImageLook::Browse:
    case ImageLook::BrowseHover:
        drawButton(p, r, kPanelLight, s.look == ImageLook::Browse ? kBorder : kAccent);
        p.save();
        // The painter moves so the 16-pixel pictogram is centred. drawPictogram has its own save
        // and restore, and the outer pair here removes this move before the label is drawn.
        p.translate((r.width() - 16) / 2.0, (r.height() - 16) / 2.0);
        drawPictogram(p, QRect(0, 0, 16, 16), ImageLook::PictOpen);
        p.restore();
        break;
    case ImageLook::PictPresetCall:
    case ImageLook::PictPresetStore:
        drawTrayIcon(p, s.look == ImageLook::PictPresetStore);
        break;
    }
    drawLabel(p, r, label, labelColour);
}

// Written on every run: the resource compiler reruns when this file is newer.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the old file as it was. The && chain stops at the first failing step.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// Draws one row into `file` (its folders made as needed).
bool writeImage(const SkinImage &s, const QString &file)
{
    // The image is premultiplied ARGB and filled transparent first, so every pixel a look leaves
    // unpainted is see-through in the PNG.
    QImage img(s.width, s.height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The painter lives in its own block so it is destroyed, ending the painting, before the
        // image is saved.
        QPainter p(&img);
        draw(p, s);
    }
    // mkpath also makes any folders named inside the path, such as desktop/ for the icon, and
    // succeeds when they already exist.
    if (!QDir().mkpath(QFileInfo(file).path()) || !img.save(file, "PNG")) {
        std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace

// Writes the skin images and images.qrc into the output folder, and the
// program's icon as desktop/<name>.png beside them (not listed in the qrc).
int main(int argc, char **argv)
{
    // The GUI application is created first, before any QFont use or text drawing. It is built even
    // when the arguments are wrong.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        // Exit code 2 marks wrong usage; 1 marks a bad row or a failed write.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Holds the table paths already written, so duplicates can be rejected.
    QSet<QString> seen;
    QByteArray qrc = "<RCC>\n<qresource prefix=\"/\">\n";
    for (const SkinImage &s : kSkinImages) {
        const QString name = QString::fromUtf8(s.path);
        // A row is rejected when its path is empty, is absolute, contains ".." anywhere (so "a..b"
        // too) or repeats an earlier path. It is also rejected when either size is outside
        // 1..4096. The run stops at the first bad row: images written before it stay on disk, and
        // images.qrc is not written.
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1String("..")) || seen.contains(name)
            || s.width <= 0 || s.height <= 0 || s.width > 4096 || s.height > 4096) {
            std::fprintf(stderr, "imagegen: bad table row \"%s\" %dx%d\n", s.path, s.width, s.height);
            return 1;
        }
        seen.insert(name);
        // Table paths carry no extension; .png is added here, for both the file and the qrc entry.
        const QString rel = name + QStringLiteral(".png");
        if (!writeImage(s, out.filePath(rel)))
            return 1;
        // The entry is added only after its image was written. Its path is relative to images.qrc
        // in the same output folder, and the prefix "/" makes the resource path ":/" plus this
        // path.
        qrc += "  <file>" + rel.toUtf8() + "</file>\n";
    }
    qrc += "</qresource>\n</RCC>\n";
    // The desktop icon skips the row checks and the duplicate set. It is written under desktop/ in
    // the output folder but never added to the qrc.
    if (!writeImage(kDesktopIcon, out.filePath(QStringLiteral("desktop/%1.png").arg(QString::fromUtf8(kDesktopIcon.path)))))
        return 1;
    // images.qrc is written last, after every image, so it is only updated when all of them
    // succeeded.
    if (!writeFile(out.filePath(QStringLiteral("images.qrc")), qrc)) {
        std::fprintf(stderr, "imagegen: cannot write images.qrc\n");
        return 1;
    }
    return 0;
}
