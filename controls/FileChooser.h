#pragma once
// Every file the user picks goes through chooseOpenFile, so tests can answer
// the standard file dialog's modal loop from a script.

#include <QString>

#include <functional>

class QWidget;

// The standard open-file dialog; an empty text when cancelled.
QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);

// Replaces the dialog for tests: while set, chooseOpenFile returns its answer
// and no window opens. Returns the previous chooser; an empty one restores the dialog.
using OpenFileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &folder,
                                              const QString &filter)>;
OpenFileChooser setOpenFileChooser(OpenFileChooser chooser);
