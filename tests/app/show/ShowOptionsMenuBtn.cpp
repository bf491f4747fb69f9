// The option menu button with its menu open below it.
#include "OptionsMenuBtn.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

#include <QMenu>

SONTRIX_SHOW("option-button", "the option menu button's menu, opened", [](Tarvos *window) -> QWidget * {
    auto *button = new OptionsMenuBtn(window);
    button->setGeometry(900, 60, 51, 31);
    button->show();
    QMenu *menu = button->menu();
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    return menu;
});
