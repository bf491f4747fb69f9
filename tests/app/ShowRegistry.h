#pragma once
// The panels and dialogs the test program can open over the linked main window
// (`sontrix_sim --show NAME`). Each window registers itself in a file of its own
// under tests/app/show/ with SONTRIX_SHOW, so adding one touches nothing else.

#include <QPixmap>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class Tarvos;

struct ShowEntry {
    QString name;
    QString description;
    // Opens the window (modeless, never exec) over the linked main window and
    // returns the widget to take the picture of: the dialog itself, or the main
    // window for a panel that lives in it.
    std::function<QWidget *(Tarvos *window)> open;
};

class ShowRegistry
{
public:
    static void add(ShowEntry entry);
    // Sorted by name.
    static std::vector<ShowEntry> entries();
    // Null when no entry has that name.
    static const ShowEntry *find(const QString &name);

    // The moment a window is opened over the main window: linked, read back
    // and the loading overlay gone; then the main window active again (it
    // takes the activation back from the overlay, so a window opened before
    // that would lose it), or a box the read-back raised in front of it (the
    // activation comes back only once the box is answered).
    static bool readyToShow(const Tarvos *window);
    // The shown window as the user sees it: a translucent window of its own
    // (the loading overlay, the seat delay dialog) over the main window
    // beneath it, centred as it opens; anything else as it draws itself.
    static QPixmap pictureAsSeen(Tarvos *window, QWidget *shown);
};

struct ShowRegistrar {
    ShowRegistrar(const char *name, const char *description, std::function<QWidget *(Tarvos *)> open)
    {
        ShowRegistry::add({QString::fromUtf8(name), QString::fromUtf8(description), std::move(open)});
    }
};

#define SONTRIX_SHOW_CAT2(a, b) a##b
#define SONTRIX_SHOW_CAT(a, b) SONTRIX_SHOW_CAT2(a, b)
// SONTRIX_SHOW("mixer", "the mixer dialog", [](Tarvos *w) -> QWidget * { ... });
#define SONTRIX_SHOW(name, description, open) \
    static const ShowRegistrar SONTRIX_SHOW_CAT(showRegistrar_, __LINE__)(name, description, open)
