#pragma once
// What every dialog and message box of the application is as a window: a
// frameless dialog with no title bar, system menu, minimise or maximise hint,
// so the window manager draws nothing over it and offers no way to minimise
// it. A minimise that comes anyway (a window manager's key) is undone at once:
// a modal dialog that hid would leave the main window ignoring every click with
// nothing on screen. Unless it has a place of its own, the dialog opens centred
// over the main window (DialogPlacement).

#include "DialogPlacement.h"

#include <QObject>

class QDialog;

class DialogWindow : public QObject
{
    Q_OBJECT
public:
    enum Placement {
        OverMainWindow, // centred over the main window at its first show
        OwnPlace,       // the dialog places itself
    };

    // Sets the window flags (those below plus `extra`) and watches the dialog
    // for its life. Call once, from the constructor, before the first show.
    static void frame(QDialog *dialog, Qt::WindowFlags extra = {}, Placement placement = OverMainWindow);

    static constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::FramelessWindowHint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DialogWindow(QDialog *dialog, Placement placement);
    void restore();

    QDialog *m_dialog;
    Placement m_placement;
    DialogPlacement m_place;
};
