/*
 * Keeps one replaceable chooser in a function-local static. chooseFile calls it when set;
 * otherwise it runs a modal file dialog built from the request and returns the first selected
 * path, or an empty string.
 */
#include "FileChooser.h"

#include <QFileDialog>

namespace {

FileChooser &chooser()
{
    static FileChooser c;
    return c;
}

QString dialogPath(QWidget *parent, const FileRequest &request)
{
    QFileDialog dialog(parent, request.caption, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

FileChooser setFileChooser(FileChooser c)
{
    // Moved out, then replaced, so the caller gets back exactly what was set before.
    FileChooser previous = std::move(chooser());
    chooser() = std::move(c);
    return previous;
}

QString chooseFile(QWidget *parent, const FileRequest &request)
{
    // A copy: the chooser may replace itself while it runs.
    if (const FileChooser c = chooser())
        return c(parent, request);
    return dialogPath(parent, request);
}
