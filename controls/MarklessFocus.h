#pragma once
// For a control drawn without a focus mark (the image buttons, the mixer's
// switches): it takes the keyboard focus from a click only, so a click still
// ends the edit of a number box, never from Tab; and no key acts on it, so
// Space cannot press a button the user does not see focused. Keys it is given
// go on to its parent as any key a widget ignores.

#include <QObject>

class QWidget;

class MarklessFocus : public QObject
{
    Q_OBJECT
public:
    static void apply(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MarklessFocus(QWidget *control);
};
