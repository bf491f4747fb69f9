/*
 * Reports texts wider than the room their control gives them, for a window and each of its
 * descendants visible to it. textOverflows walks those widgets and measures each by kind.
 * myPushButton uses its own font and text area, less a fixed edge on each side. Other buttons go
 * through buttonRoom and the style's contents rectangle. Unwrapped plain-text labels use their
 * contents rectangle less margin and indent. Every case ends in report, which adds a line only
 * when the needed width exceeds the room.
 */
#include "TextFit.h"

#include "myPushButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kImageEdge = 3; // px kept clear at either side of an image button's text

// A multi-line text needs only its widest line: for "OK\nCancel" that is the advance of "Cancel";
// an empty text gives 0.
int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The room a standard button leaves its text: the style's contents rectangle
// (style-sheet padding and border included) less the icon.
int buttonRoom(const QAbstractButton *b, int *needed, const QString &text)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = text;
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    // Check boxes and radio buttons have their own contents element. A push button's rectangle
    // still holds the icon, so the icon's width plus 4 is added to the need instead.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    int extra = 0;
    if (qobject_cast<const QCheckBox *>(b)) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(b)) {
        element = QStyle::SE_RadioButtonContents;
    } else if (!b->icon().isNull()) {
        extra = b->iconSize().width() + 4;
    }
    *needed = widestLine(b->fontMetrics(), text) + extra;
    // The width goes back as the return value and the need through `needed`, so the caller gets
    // both from one call.
    return b->style()->subElementRect(element, &opt, b).width();
}

} // namespace

QStringList textOverflows(QWidget *top)
{
    // The window comes first so its own text is checked as well; isVisibleTo below skips only
    // hidden descendants.
    QList<QWidget *> widgets{top};
    widgets += top->findChildren<QWidget *>();
    QStringList out;
    const auto report = [&out](const QWidget *w, const QString &text, int needed, int room) {
        if (needed > room)
            out.append(QStringLiteral("%1 \"%2\": needs %3 px, has %4 px").arg(nameOf(w), text).arg(needed).arg(room));
    };
    for (QWidget *w : qAsConst(widgets)) {
        if (w != top && !w->isVisibleTo(top))
            continue;
        if (auto *image = qobject_cast<myPushButton *>(w)) {
            if (!image->drawsText())
                continue;
            // Its image fills the button to the edge, rounded: a text needs
            // room off both edges to read whole.
            const QFontMetrics fm(image->textFont());
            for (const QString &text : image->drawnTexts())
                report(w, text, widestLine(fm, text) + 2 * kImageEdge, image->textArea().width());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            int needed = 0;
            const int room = buttonRoom(button, &needed, button->text());
            report(w, button->text(), needed, room);
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString text = label->text();
            // Wrapped, pixmap and rich or likely-rich labels are skipped, since one line's advance
            // does not measure them.
            if (text.isEmpty() || label->wordWrap() || !label->pixmap(Qt::ReturnByValue).isNull() || label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                continue;
            // A negative indent counts as 0: with a 100 px contents width, margin 2 and indent -1,
            // the room is 96.
            const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
            report(w, text, widestLine(label->fontMetrics(), text), room);
        }
    }
    return out;
}
