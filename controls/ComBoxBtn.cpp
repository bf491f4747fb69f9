#include "ComBoxBtn.h"

#include "ComboBoxDelegate.h"
#include "PopupLineEdit.h"

#include <QWheelEvent>

ComBoxBtn::ComBoxBtn(QWidget *parent)
    : QComboBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    auto *face = new PopupLineEdit(this);
    face->setReadOnly(true);
    face->setAlignment(Qt::AlignCenter);
    setLineEdit(face);
    connect(face, &PopupLineEdit::clicked, this, &ComBoxBtn::popupTop);
    setItemDelegate(new ComboBoxDelegate(this));
    setMaxVisibleItems(20);
    // No focus from the wheel: scrolling a panel must not change the choice;
    // and none from Tab, as the face draws no focus mark.
    setFocusPolicy(Qt::ClickFocus);
}

void ComBoxBtn::popupTop()
{
    if (count() >= 2)
        showPopup();
}

void ComBoxBtn::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus() && !(lineEdit() && lineEdit()->hasFocus())) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
