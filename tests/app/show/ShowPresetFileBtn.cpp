// The scene-file button's menu as a click pops it up (no window of the
// program places the button); the picture is of the menu.
#include "PresetFileBtn.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

#include <QMenu>

SONTRIX_SHOW("file-button", "the scene-file button with its menu popped up", [](Tarvos *window) -> QWidget * {
    auto *button = new PresetFileBtn(window);
    button->setText(QStringLiteral("..."));
    button->setGeometry(20, 60, 40, 24);
    button->show();
    button->SetAllPresetDisabled(false);
    // popup() rather than the button's modal exec: the program goes on to take the picture.
    button->popupMenu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    return button->popupMenu();
});
