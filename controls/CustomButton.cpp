#include "CustomButton.h"

#include "MarklessFocus.h"
#include "Timing.h"

#include <QApplication>
#include <QMouseEvent>

CustomButton::CustomButton(QWidget *parent)
    : QPushButton(parent)
{
    // Drawn by its images, without a focus mark: focus by click only, and no
    // key steps it.
    MarklessFocus::apply(this);
    connect(&m_firstStep, &QTimer::timeout, this, &CustomButton::slotTimerTimeOut);
    m_repeat.setInterval(Timing::kStepRepeatMs);
    connect(&m_repeat, &QTimer::timeout, this, &CustomButton::SLOT_PressTimeOut);
}

void CustomButton::mousePressEvent(QMouseEvent *event)
{
    // Not passed on: the mouse never presses or clicks the push button itself.
    if (event->button() == Qt::LeftButton) {
        m_firstStep.start(Timing::kStepFirstMs);
        m_repeat.start(Timing::kStepRepeatMs);
    }
}

void CustomButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->localPos().toPoint()));
    // The first step still comes: a short click steps once.
    m_repeat.stop();
}

void CustomButton::slotTimerTimeOut()
{
    m_firstStep.stop();
    emit mouseClicked();
}

void CustomButton::SLOT_PressTimeOut()
{
    if (mouseTakenAway()) {
        m_repeat.stop();
        return;
    }
    emit mouseClicked();
}

// A pop-up or a modal window opened over the button (a range warning, a menu)
// receives the release instead; without this check the button would step on
// for ever.
bool CustomButton::mouseTakenAway() const
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        if (popup != window())
            return true;
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal != window())
            return true;
    }
    return false;
}

void CustomButton::hideEvent(QHideEvent *event)
{
    m_repeat.stop();
    QPushButton::hideEvent(event);
}

void CustomButton::changeEvent(QEvent *event)
{
    // A disabled widget gets no mouse release.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_repeat.stop();
    QPushButton::changeEvent(event);
}
