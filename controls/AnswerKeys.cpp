/*
 * Turns Return and Enter into window shortcuts on a dialog: on either key it clicks the focused
 * button, runs the confirm callback when a line edit has the focus, and otherwise does nothing.
 */
#include "AnswerKeys.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QShortcut>

void AnswerKeys::install(QDialog *dialog, std::function<void()> confirm)
{
    // Not stored: parented to the dialog, it is deleted with it.
    new AnswerKeys(dialog, std::move(confirm));
}

AnswerKeys::AnswerKeys(QDialog *dialog, std::function<void()> confirm)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_confirm(std::move(confirm))
{
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), dialog, nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &AnswerKeys::answer);
    }
}

void AnswerKeys::answer()
{
    QWidget *focused = m_dialog->focusWidget();
    if (!focused || !focused->isVisible() || !focused->isEnabled())
        return;
    if (auto *button = qobject_cast<QAbstractButton *>(focused))
        button->click();
    else if (qobject_cast<QLineEdit *>(focused) && m_confirm)
        m_confirm();
}
