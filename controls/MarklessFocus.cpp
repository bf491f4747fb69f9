#include "MarklessFocus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

void MarklessFocus::apply(QWidget *control)
{
    control->setFocusPolicy(Qt::ClickFocus);
    control->installEventFilter(new MarklessFocus(control));
}

MarklessFocus::MarklessFocus(QWidget *control)
    : QObject(control)
{
}

bool MarklessFocus::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // Tab and Backtab still move the focus on, to a control that shows it.
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    // Not the control's: ignored, the key goes on to the parent.
    event->ignore();
    return true;
}
