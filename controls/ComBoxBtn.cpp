#include "ComBoxBtn.h"

#include "ComboBoxDelegate.h"
#include "PopupLineEdit.h"
#include "WheelNotches.h"

#include <QWheelEvent>

#include <cstdlib>

ComBoxBtn::ComBoxBtn(QWidget *parent)
    : QComboBox(parent)
    , m_wheel(new WheelNotches(this))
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
    // The framework moves one entry per event, whatever its size: a touchpad
    // would run through the list. One entry per notch, as the framework
    // moves it (enabled entries only, announced as a choice).
    const int notches = m_wheel->take(this, event);
    for (int n = 0; n < std::abs(notches); ++n) {
        QWheelEvent notch(event->position(), event->globalPosition(), QPoint(),
                          QPoint(0, notches > 0 ? WheelNotches::kNotch : -WheelNotches::kNotch), event->buttons(),
                          event->modifiers(), Qt::NoScrollPhase, false);
        QComboBox::wheelEvent(&notch);
    }
    event->accept();
}
