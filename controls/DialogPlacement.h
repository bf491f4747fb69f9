#pragma once
// Where a dialog without a place of its own opens: centred over the main
// window, wherever the user has moved it, and kept on that window's screen.
// Only the first show places a dialog, so one the user dragged stays where it
// was put. DialogWindow does this for every dialog it frames.

class QWidget;

class DialogPlacement
{
public:
    // The window dialogs open over; the main window registers itself (and
    // null when it goes). The kit cannot know the main window's class.
    static void setMainWindow(QWidget *window);
    static QWidget *mainWindow();

    void placeOnce(QWidget *dialog);
    // Centred over `over` and moved inside the available area of its screen;
    // nothing while `over` is missing or hidden (the window system's place then).
    static void centreOver(QWidget *dialog, const QWidget *over);

private:
    bool m_placed = false;
};
