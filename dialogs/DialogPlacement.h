#pragma once
// Where a dialog without a place of its own opens: centred over the main
// window, wherever the user has moved it, and kept on that window's screen.
// A dialog calls placeOnce from its showEvent; only the first show places it,
// so a dialog the user dragged stays where it was put.

class QWidget;

class DialogPlacement
{
public:
    void placeOnce(QWidget *dialog);
    // Centred over `over` and moved inside the available area of its screen;
    // nothing while `over` is missing or hidden (the window system's place then).
    static void centreOver(QWidget *dialog, const QWidget *over);

private:
    bool m_placed = false;
};
