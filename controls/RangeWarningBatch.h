#pragma once
// Collects the range warnings of the number boxes while a refresh from the
// model runs. A refresh sets many boxes at once; a processor's empty slot
// holds values outside nearly every box's range, and one modal box per value
// would stop the refresh halfway. While a batch is open the warnings wait, and
// when the outermost batch ends they show as one standard warning box: the
// first lines, then how many more. Outside a batch a warning shows at once.
//
// GUI thread only.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class RangeWarningBatch
{
    Q_DECLARE_TR_FUNCTIONS(RangeWarningBatch)
public:
    // Lines of the combined box before the count of the rest.
    static constexpr int kShownLines = 8;

    RangeWarningBatch();
    ~RangeWarningBatch();
    RangeWarningBatch(const RangeWarningBatch &) = delete;
    RangeWarningBatch &operator=(const RangeWarningBatch &) = delete;

    // Shows the warning now, or keeps it for the end of the open batch.
    static void warn(const QString &title, const QString &text);
    static bool isOpen();

    // The text of one box for the collected lines.
    static QString combinedText(const QStringList &lines);
};
