#pragma once
// Gathers the range warnings of the number boxes into one standard warning
// box. A refresh from the model sets many boxes at once; a processor's empty
// slot holds values outside nearly every box's range, and one modal box per
// value would stop the refresh halfway. Every warning raised in one turn of
// the event loop waits, and when control returns to the loop they show as one
// box: identical lines folded with their count, the first lines, then how many
// more. No caller needs to mark where a refresh begins or ends.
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

    RangeWarningBatch() = delete;

    // Keeps the warning for the box shown once control is back in the event loop.
    static void warn(const QString &title, const QString &text);
    // Warnings are waiting for their box.
    static bool isPending();

    // The text of one box for the collected lines, in the order they came.
    static QString combinedText(const QStringList &lines);

private:
    static void showPending();
};
