#pragma once
// The plus and minus step button: a left press steps once 100 ms after the
// press (also after a shorter click) and, while held, every 200 ms counted
// from the press. The mouse never makes it emit clicked(); owners connect
// mouseClicked(). Repeating ends at the release, and also when the button can
// no longer get that release: hidden, disabled, or a pop-up or another modal
// window took the mouse.

#include <QPushButton>
#include <QTimer>

class CustomButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CustomButton(QWidget *parent = nullptr);

signals:
    void mouseClicked();
    void doubleClicked(); // declared for owners; never emitted
    void rightButtonClicked(QPoint globalPos);

private slots:
    void slotTimerTimeOut();
    void SLOT_PressTimeOut();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool mouseTakenAway() const;

    QTimer m_firstStep;
    QTimer m_repeat;
};
