/*
 * frame sets the dialog's window flags and installs a filter object parented to it. The filter
 * places the dialog at its first Show when asked to. On a change to minimised, it queues a restore
 * that clears the flag and raises and activates the dialog if it is visible.
 */
#include "DialogWindow.h"
#include "WindowActivation.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>

void DialogWindow::frame(QDialog *dialog, Qt::WindowFlags extra, Placement placement)
{
    dialog->setWindowFlags(kFlags | extra);
    dialog->installEventFilter(new DialogWindow(dialog, placement));
}

DialogWindow::DialogWindow(QDialog *dialog, Placement placement)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_placement(placement)
{
}

bool DialogWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dialog)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Before the window is mapped: it appears in its place.
        if (m_placement == OverMainWindow)
            m_place.placeOnce(m_dialog);
        break;
    case QEvent::WindowStateChange:
        // Undone after the change has been dealt with, not inside it.
        if (m_dialog->isMinimized())
            QTimer::singleShot(0, this, &DialogWindow::restore);
        break;
    default:
        break;
    }
    // Always false: the dialog still handles each event the filter sees.
    return false;
}

void DialogWindow::restore()
{
    // The state may have changed again before the queued call runs.
    if (!m_dialog->isMinimized())
        return;
    m_dialog->setWindowState(m_dialog->windowState() & ~Qt::WindowMinimized);
    if (m_dialog->isVisible()) {
        m_dialog->raise();
        WindowActivation::request(m_dialog);
    }
}
