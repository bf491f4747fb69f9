#pragma once
// Shared by the dialog tests (besides WindowTestKit): a recorded notice as one
// comparable text, and a window drag by hand-made mouse events.

#include "MessageRecorder.h"
#include "WindowTestKit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QtTest>

namespace DialogTestKit {

// "text | kind K | buttons B | close C", as the window asked for it.
inline QString notice(const QString &text, int kind, int buttons, int autoCloseMs)
{
    return QStringLiteral("%1 | kind %2 | buttons %3 | close %4").arg(text).arg(kind).arg(buttons).arg(autoCloseMs);
}

inline QString notice(const MessageRecorder::Call &c)
{
    return notice(c.text, c.kind, c.buttons, c.autoCloseMs);
}

inline QStringList notices(const MessageRecorder &messages)
{
    QStringList out;
    for (const MessageRecorder::Call &c : messages.calls())
        out << notice(c);
    return out;
}

using WindowTestKit::child;

// A left press at local y, a move by (40, 30) with the button held, a release.
// Returns how far the window moved.
inline QPoint dragFrom(QWidget &window, int y)
{
    const QPoint start = window.pos();
    const QPointF local(100, y);
    const QPointF global = window.mapToGlobal(local.toPoint());
    const QPointF to = global + QPointF(40, 30);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    QMouseEvent move(QEvent::MouseMove, local + QPointF(40, 30), to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + QPointF(40, 30), to, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
    return window.pos() - start;
}

} // namespace DialogTestKit
