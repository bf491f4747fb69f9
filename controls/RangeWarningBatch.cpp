#include "RangeWarningBatch.h"

#include "ShowMessage.h"

#include <QThread>

namespace {

struct Pending {
    int depth = 0;
    QString title;
    QStringList lines;
};

Pending &pending()
{
    static Pending p;
    return p;
}

} // namespace

RangeWarningBatch::RangeWarningBatch()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    ++pending().depth;
}

RangeWarningBatch::~RangeWarningBatch()
{
    Pending &p = pending();
    if (--p.depth > 0 || p.lines.isEmpty())
        return;
    // Taken first: the box runs a modal loop, and a refresh inside it opens a
    // batch of its own.
    const QString title = p.title;
    const QStringList lines = p.lines;
    p.title.clear();
    p.lines.clear();
    showStandardWarning(title, combinedText(lines));
}

void RangeWarningBatch::warn(const QString &title, const QString &text)
{
    Pending &p = pending();
    if (p.depth == 0) {
        showStandardWarning(title, text);
        return;
    }
    if (p.lines.isEmpty())
        p.title = title;
    p.lines.append(text);
}

bool RangeWarningBatch::isOpen()
{
    return pending().depth > 0;
}

QString RangeWarningBatch::combinedText(const QStringList &lines)
{
    if (lines.size() <= kShownLines + 1)
        return lines.join(QLatin1Char('\n'));
    return (lines.mid(0, kShownLines) << tr("……另有%1项").arg(lines.size() - kShownLines)).join(QLatin1Char('\n'));
}
