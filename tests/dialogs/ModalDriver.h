#pragma once
// Acts on the next modal dialog of class T from inside its exec: polls the
// event loop until a T is the modal window and has become the active window
// (keys reach its shortcuts only then), and then runs the action on it. A dialog that never comes, or an action that leaves a modal window
// open, is rejected at the deadline, so a failing test fails instead of hanging.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>

template <typename T>
class ModalDriver : public QObject
{
public:
    // The driver deletes itself once it has acted or given up.
    static void when(std::function<void(T *)> action, int deadlineMs = 10000)
    {
        new ModalDriver(std::move(action), deadlineMs);
    }

private:
    ModalDriver(std::function<void(T *)> action, int deadlineMs)
        : m_action(std::move(action))
        , m_deadlineMs(deadlineMs)
    {
        m_clock.start();
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
        m_timer.start();
    }

    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        T *dialog = qobject_cast<T *>(modal);
        if (dialog && !dialog->isActiveWindow())
            QApplication::setActiveWindow(dialog);
        if (dialog && dialog->isActiveWindow()) {
            m_timer.stop();
            QPointer<T> guard(dialog);
            m_action(dialog);
            if (guard && guard->isVisible()) {
                qWarning("ModalDriver: the action left the dialog open");
                guard->reject();
            }
            deleteLater();
            return;
        }
        if (m_clock.elapsed() > m_deadlineMs) {
            qWarning("ModalDriver: no dialog came before the deadline");
            m_timer.stop();
            if (auto *open = qobject_cast<QDialog *>(modal))
                open->reject();
            deleteLater();
        }
    }

    std::function<void(T *)> m_action;
    int m_deadlineMs;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
