#pragma once
// Every notice and question of the application goes through showMessage.

#include <QString>

#include <functional>

// Shows a modal QMsgBox and returns when it has closed. kind selects title and
// icon (QMsgBox.h); buttons the layout: 0 notice ("确定"), 1 and 4 yes/no
// questions, 3 ignore/cancel/yes, 5 the three-way question, 6 quit. Returns, for
// layout 5, 0 (QB_next, close, Escape, auto-close), 1 (QB_skip) or 2
// (QB_cancel); for every other layout 1 when accepted (QB_next) and 0
// otherwise. A question opens with the focus on the answer that changes
// nothing; Return and Enter press the answer that has the focus.
// autoCloseMs 0 waits for an answer. GUI thread only.
int showMessage(const QString &text, int kind, int buttons, int autoCloseMs);

// The framework's standard warning box (no parent, one Yes button, no default
// button), for the few notices that use it instead of the application's box;
// frameless and placed as every dialog (DialogWindow).
// While a handler is set it goes to the handler as kind 1 (warning) with layout
// 0 and no auto-close, and no window opens.
void showStandardWarning(const QString &title, const QString &text);

// Replaces the box for tests: while a handler is set, showMessage calls it with
// its arguments and returns its answer, and no window opens. Returns the
// previous handler; an empty handler restores the real box.
using MessageHandler = std::function<int(const QString &text, int kind, int buttons, int autoCloseMs)>;
MessageHandler setMessageHandler(MessageHandler handler);
