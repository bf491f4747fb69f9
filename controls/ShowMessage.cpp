/*
 * Sends every message either to a test handler, kept in one function-local static, or to a real
 * modal box. While a handler is set, no window opens.
 */
#include "ShowMessage.h"

#include "DialogWindow.h"
#include "QMsgBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

namespace {
MessageHandler &handler()
{
    static MessageHandler h;
    return h;
}
} // namespace

MessageHandler setMessageHandler(MessageHandler h)
{
    // Moving out first leaves the stored handler empty until the new one is moved in.
    MessageHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

int showMessage(const QString &text, int kind, int buttons, int autoCloseMs)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    // A copy: the handler may replace itself while it runs.
    if (const MessageHandler h = handler())
        return h(text, kind, buttons, autoCloseMs);

    QMsgBox box(nullptr, text, kind, buttons, autoCloseMs);
    // The box has no parent, so it is a window of its own; exec blocks until it closes.
    const int result = box.exec();
    if (buttons == 5)
        return box.resultCode();
    // Only QB_next accepts, so every other answer maps to 0.
    return result == QDialog::Accepted ? 1 : 0;
}

void showStandardWarning(const QString &title, const QString &text)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (const MessageHandler h = handler()) {
        // The handler's answer is dropped, because this warning asks nothing.
        h(text, 1, 0, 0);
        return;
    }
    // The standard box, framed as every other box of the program.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes);
    DialogWindow::frame(&box);
    box.exec();
}
