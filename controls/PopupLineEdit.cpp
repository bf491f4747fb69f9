/*
 * Emits clicked() on every mouse release and swallows double clicks, so the edit never selects
 * text.
 */
#include "PopupLineEdit.h"

PopupLineEdit::PopupLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PopupLineEdit::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
}

void PopupLineEdit::mouseDoubleClickEvent(QMouseEvent *)
{
}
