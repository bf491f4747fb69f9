#pragma once
// Every file the user picks goes through chooseFile, so tests can answer the
// standard file dialog's modal loop from a script.

#include <QString>

#include <functional>

class QWidget;

// What a file dialog is asked for.
struct FileRequest {
    bool save = false;     // save dialog (else open)
    QString caption;
    QString folder;        // start folder
    QString filter;        // e.g. "Config Files (*.kssh)"
    QString defaultSuffix; // without the dot, added to a typed name without one; may be empty
};

// The standard file dialog; the chosen path, or an empty text when cancelled.
QString chooseFile(QWidget *parent, const FileRequest &request);

// Replaces the dialog for tests: while set, chooseFile returns its answer and
// no window opens. Returns the previous chooser; an empty one restores the dialog.
using FileChooser = std::function<QString(QWidget *parent, const FileRequest &request)>;
FileChooser setFileChooser(FileChooser chooser);
