#include "FileChooser.h"

#include <QFileDialog>

namespace {
OpenFileChooser &chooser()
{
    static OpenFileChooser c;
    return c;
}
} // namespace

OpenFileChooser setOpenFileChooser(OpenFileChooser c)
{
    OpenFileChooser previous = std::move(chooser());
    chooser() = std::move(c);
    return previous;
}

QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    // A copy: the chooser may replace itself while it runs.
    if (const OpenFileChooser c = chooser())
        return c(parent, caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}
