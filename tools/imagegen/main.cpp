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
    return r.adjusted(r.width() * fx, r.height() * fy, -r.width() * fx, -r.height() * fy);
}

void drawLabel(QPainter &p, const QRect &r, const QString &text, const QColor &colour)
{
    if (text.isEmpty())
        return;
    QFont f;
    f.setPixelSize(qBound(9, r.height() / 3, 16));
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

void drawFace(QPainter &p, const QRect &r)
{
    p.fillRect(r, kPanel);
    p.fillRect(QRect(0, 0, r.width(), kTitleBand), kPanelLight);
    p.fillRect(QRect(0, kTitleBand, r.width(), 1), kAccent);
    p.setPen(kBorder);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void drawButton(QPainter &p, const QRect &r, const QColor &fill, const QColor &edge)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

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
    path.moveTo(r.left(), r.center().y());
    path.lineTo(r.left() + r.width() * 0.4, r.bottom());
    path.lineTo(r.right(), r.top());
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawRing(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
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
    const qreal w = r.width() * 0.12;
    const qreal cx = r.center().x();
    const QRectF dot(cx - w * 0.6, 0, w * 1.2, w * 1.2);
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
    const QRectF body = inset(r, 0.2, 0.2);
    p.setPen(QPen(kTextDim, 2));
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
    p.setPen(QPen(kAccent, u * 0.7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.center().x() + 1.2 * u, r.top() + 1.5 * u), QPointF(r.center().x() - 1.2 * u, r.bottom() - 1.5 * u));
}

// The main window's background: a top bar (its drag band), the column of the
// channel strips on the left, the work area and a bottom bar.
void drawWindowFace(QPainter &p, const QRect &r)
{
    constexpr int kTopBar = 46;
    constexpr int kColumn = 286;
    constexpr int kBottomBar = 45;
    p.fillRect(r, kWindowDark);
    p.fillRect(QRect(0, 0, r.width(), kTopBar), kPanelLight);
    p.fillRect(QRect(0, kTopBar, r.width(), 2), kAccent);
    p.fillRect(QRect(0, kTopBar + 2, kColumn, r.height() - kTopBar - 2), kPanel);
    p.fillRect(QRect(kColumn, kTopBar + 2, 1, r.height() - kTopBar - 2), kBorder);
    p.fillRect(QRect(0, r.height() - kBottomBar, r.width(), kBottomBar), kPanelLight);
    p.fillRect(QRect(0, r.height() - kBottomBar, r.width(), 1), kBorder);
    p.setPen(kBorder);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void drawBars(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, qMax<qreal>(2, r.height() / 8), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const qreal y = r.top() + r.height() * i / 2;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

void drawArrow(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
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
    const int h = r.height() <= 8 ? r.height() : 4;
    const int y = r.height() <= 8 ? 0 : qRound(r.height() * centre) - h / 2;
    const QRect track(0, y, r.width(), h);
    p.fillRect(track, kBorder);
    if (to > from)
        p.fillRect(QRect(qRound(r.width() * from), y, qRound(r.width() * (to - from)), h), kAccent);
}

void drawSpeaker(QPainter &p, const QRectF &r, const QColor &colour, bool crossed)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = r.height() / 8;
    const qreal cx = r.center().x() - 1.5 * u, cy = r.center().y();
    QPainterPath body;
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
        p.drawArc(QRectF(cx - 0.5 * u, cy - 3 * u, 6 * u, 6 * u), -50 * 16, 100 * 16);
    }
}

// An annulus filling the square, a seventh of its side thick.
void drawAnnulus(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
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
    const bool vertical = r.height() >= r.width();
    const qreal t = std::max<qreal>(2, (vertical ? r.width() : r.height()) / 3);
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
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

void draw(QPainter &p, const SkinImage &s)
{
    const QRect r(0, 0, s.width, s.height);
    const QRectF icon = QRectF(r);
    const QString label = QString::fromUtf8(s.label);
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
        tri.moveTo(icon.center().x(), icon.top() + 3);
        tri.lineTo(icon.right() - 3, icon.bottom() - 4);
        tri.lineTo(icon.left() + 3, icon.bottom() - 4);
        tri.closeSubpath();
        p.setPen(QPen(kAccent, s.width / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kPanelLight);
        p.drawPath(tri);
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
        drawFace(p, r);
        labelColour = kText;
        drawLabel(p, r.adjusted(0, kTitleBand / 2, 0, 0), label, labelColour);
        return;
    case ImageLook::WindowFace:
        drawWindowFace(p, r);
        break;
    case ImageLook::Minimise:
    case ImageLook::MinimiseHover: {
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
        drawButton(p, inset(r, 0.1, 0.1).toRect(), kPanelLight, kTextDim);
        break;
    case ImageLook::CheckOn:
        drawButton(p, inset(r, 0.1, 0.1).toRect(), kAccent, kAccent);
        drawTick(p, inset(icon, 0.28, 0.3), Qt::white, s.width / 9.0);
        break;
    case ImageLook::ArrowDown:
        drawArrow(p, inset(icon, 0.15, 0.3), kText);
        break;
    case ImageLook::ArrowDownHover:
        drawArrow(p, inset(icon, 0.15, 0.3), kAccent);
        break;
    case ImageLook::Groove:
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
        for (int n = 0; 90 + 114 * n + 104 <= s.width; ++n)
            p.drawText(QRect(90 + 114 * n, 74, 104, 18), Qt::AlignCenter, QStringLiteral("CH%1").arg(n + 1));
        break;
    }
    case ImageLook::StripPanel:
        p.fillRect(r, kPanel);
        p.fillRect(QRect(0, r.height() - 1, r.width(), 1), kBorder);
        break;
    case ImageLook::StripPanelFocus:
        p.fillRect(r, kPanelLight);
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
    }
    drawLabel(p, r, label, labelColour);
}

// Written on every run: the resource compiler reruns when this file is newer.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QSet<QString> seen;
    QByteArray qrc = "<RCC>\n<qresource prefix=\"/\">\n";
    for (const SkinImage &s : kSkinImages) {
        const QString name = QString::fromUtf8(s.path);
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1String("..")) || seen.contains(name)
            || s.width <= 0 || s.height <= 0 || s.width > 4096 || s.height > 4096) {
            std::fprintf(stderr, "imagegen: bad table row \"%s\" %dx%d\n", s.path, s.width, s.height);
            return 1;
        }
        seen.insert(name);
        QImage img(s.width, s.height, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            draw(p, s);
        }
        const QString rel = name + QStringLiteral(".png");
        const QString file = out.filePath(rel);
        if (!QDir().mkpath(QFileInfo(file).path()) || !img.save(file, "PNG")) {
            std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(file));
            return 1;
        }
        qrc += "  <file>" + rel.toUtf8() + "</file>\n";
    }
    qrc += "</qresource>\n</RCC>\n";
    if (!writeFile(out.filePath(QStringLiteral("images.qrc")), qrc)) {
        std::fprintf(stderr, "imagegen: cannot write images.qrc\n");
        return 1;
    }
    return 0;
}
