#include "RangeWarningBatch.h"

#include "ShowMessage.h"

#include <QMetaObject>
#include <QPair>
#include <QThread>
#include <QVector>

#include <algorithm>

namespace {

struct Pending {
    QString title;
    QStringList lines;
    bool scheduled = false; // the box is posted to the event loop
    bool showing = false;   // the box runs its modal loop
};

Pending &pending()
{
    static Pending p;
    return p;
}

void schedule(void (*show)())
{
    Pending &p = pending();
    if (p.scheduled || p.showing)
        return;
    p.scheduled = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), show, Qt::QueuedConnection);
}

} // namespace

void RangeWarningBatch::warn(const QString &title, const QString &text)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    Pending &p = pending();
    if (p.lines.isEmpty())
        p.title = title;
    p.lines.append(text);
    schedule(&RangeWarningBatch::showPending);
}

bool RangeWarningBatch::isPending()
{
    return !pending().lines.isEmpty();
}

void RangeWarningBatch::showPending()
{
    Pending &p = pending();
    p.scheduled = false;
    if (p.lines.isEmpty())
        return;
    // Taken first: the box runs a modal loop, and what is warned about while
    // it is open comes in a box of its own after it, never inside it.
    const QString title = p.title;
    const QStringList lines = p.lines;
    p.title.clear();
    p.lines.clear();
    p.showing = true;
    showStandardWarning(title, combinedText(lines));
    p.showing = false;
    if (!p.lines.isEmpty())
        schedule(&RangeWarningBatch::showPending);
}

QString RangeWarningBatch::combinedText(const QStringList &lines)
{
    // Identical lines (one value in many boxes) fold into the first, with their count.
    QVector<QPair<QString, int>> folded;
    for (const QString &line : lines) {
        auto same = std::find_if(folded.begin(), folded.end(), [&line](const QPair<QString, int> &f) { return f.first == line; });
        if (same != folded.end())
            ++same->second;
        else
            folded.append({line, 1});
    }
    QStringList shown;
    for (const QPair<QString, int> &f : folded)
        shown << (f.second > 1 ? tr("%1（共%2处）").arg(f.first, QString::number(f.second)) : f.first);
    if (shown.size() <= kShownLines + 1)
        return shown.join(QLatin1Char('\n'));
    return (shown.mid(0, kShownLines) << tr("……另有%1项").arg(shown.size() - kShownLines)).join(QLatin1Char('\n'));
}
