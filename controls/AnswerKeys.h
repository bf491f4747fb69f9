#pragma once
// Return and Enter in a dialog that answers a question: they press the answer
// that shows the keyboard focus, as Space does, never one the user does not
// see targeted; with the focus in a text field they give the dialog's
// confirming answer, as a field's Return does on every desktop. The main
// window's key filter swallows both keys application-wide, so they reach a
// dialog only as these window shortcuts.

#include <QObject>

#include <functional>

class QDialog;

class AnswerKeys : public QObject
{
    Q_OBJECT
public:
    // `confirm` runs for Return or Enter in a text field of the dialog; empty:
    // the keys do nothing there.
    static void install(QDialog *dialog, std::function<void()> confirm = {});

private:
    AnswerKeys(QDialog *dialog, std::function<void()> confirm);
    void answer();

    QDialog *m_dialog;
    std::function<void()> m_confirm;
};
