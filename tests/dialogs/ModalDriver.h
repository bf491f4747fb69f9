#pragma once
// Acts on the next modal dialog of class T from inside its exec: polls the
// event loop until a T is the modal window and has become the active window
// (keys reach its shortcuts only then), and then runs the action on it. A dialog that never comes, or an action that leaves a modal window
// open, is rejected at the deadline, so a failing test fails instead of hanging.
// With AfterAction::LeaveOpen the action may leave the dialog to close by itself
// (a dialog its opener closes later); it is rejected only at the deadline.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>

// What the driver does when the action has left the dialog open.
enum class AfterAction { Reject, LeaveOpen };

template <typename T>
class ModalDriver : public QObject
{
public:
    // The driver deletes itself once it has acted or given up.
    static void when(std::function<void(T *)> action, int deadlineMs = 10000, AfterAction then = AfterAction::Reject)
    {
        new ModalDriver(std::move(action), deadlineMs, then);
    }

private:
    ModalDriver(std::function<void(T *)> action, int deadlineMs, AfterAction then)
        : m_action(std::move(action))
        , m_deadlineMs(deadlineMs)
        , m_then(then)
    {
        m_clock.start();
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
        m_timer.start();
    }

    void poll()
    {
        if (m_acted) {
            waitForClose();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        T *dialog = qobject_cast<T *>(modal);
        if (dialog && !dialog->isActiveWindow())
            QApplication::setActiveWindow(dialog);
        if (dialog && dialog->isActiveWindow()) {
            m_timer.stop();
            QPointer<T> guard(dialog);
            m_action(dialog);
            if (m_then == AfterAction::LeaveOpen && guard && guard->isVisible()) {
                m_acted = true;
                m_dialog = guard;
                m_timer.start();
                return;
            }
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

    // After the action, with AfterAction::LeaveOpen: done once the dialog has gone.
    void waitForClose()
    {
        if (!m_dialog || !m_dialog->isVisible()) {
            m_timer.stop();
            deleteLater();
            return;
        }
        if (m_clock.elapsed() > m_deadlineMs) {
            qWarning("ModalDriver: the dialog was still open at the deadline");
            m_timer.stop();
            m_dialog->reject();
            deleteLater();
        }
    }

    std::function<void(T *)> m_action;
    int m_deadlineMs;
    AfterAction m_then;
    bool m_acted = false;
    QPointer<T> m_dialog;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
