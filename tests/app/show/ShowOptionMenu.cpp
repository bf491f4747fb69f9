// The option menu as the option button slides it in.
#include "OptionMenuDlg.h"
#include "ShowRegistry.h"
#include "Tarvos.h"

#include <QCoreApplication>
#include <QElapsedTimer>

SONTRIX_SHOW("options", "the option menu, slid in", [](Tarvos *window) -> QWidget * {
    if (!window->isOptionMenuOpen())
        window->on_QBtn_OptionMenu_clicked();
    // The picture is taken once the slide has reached its end.
    QElapsedTimer clock;
    clock.start();
    while (window->optionMenu()->geometry() != window->optionMenuRect() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window;
});
