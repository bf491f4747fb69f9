// The role menu of output 7's strip as it opens with the default roles, and
// its front-seat submenu with the left and right title rows.
#include "CH_Map_Button.h"
#include "CH_OutRoute.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

#include <QAction>
#include <QMenu>

namespace {

QMenu *openRoleMenu(Tarvos *window)
{
    CH_Map_Button *button = window->strip(6)->roleButton();
    button->prepareMenu();
    QMenu *menu = button->roleMenu();
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    return menu;
}

QWidget *showRoleMenu(Tarvos *window)
{
    return openRoleMenu(window);
}

QWidget *showFrontRoles(Tarvos *window)
{
    QMenu *menu = openRoleMenu(window);
    QMenu *front = menu->actions().at(1)->menu();
    front->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
    return front;
}

} // namespace

SONTRIX_SHOW("rolemenu", "the speaker-role menu of output 7", showRoleMenu);
SONTRIX_SHOW("rolemenu-front", "its front-seat submenu", showFrontRoles);
