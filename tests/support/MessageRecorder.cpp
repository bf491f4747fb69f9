/*
 * Swaps in its own message handler while it lives. Each call is logged with its text, kind,
 * buttons, auto-close time and arrival time. Answers come from a queue, then from the default. The
 * destructor puts back the handler it saved.
 */
#include "MessageRecorder.h"

MessageRecorder::MessageRecorder(int defaultAnswer)
    : m_defaultAnswer(defaultAnswer)
{
    m_clock.start();
    m_previous = setMessageHandler([this](const QString &text, int kind, int buttons, int autoCloseMs) {
        return answer(text, kind, buttons, autoCloseMs);
    });
}

MessageRecorder::~MessageRecorder()
{
    setMessageHandler(std::move(m_previous));
}

void MessageRecorder::script(std::initializer_list<int> answers)
{
    for (int a : answers)
        m_script.append(a);
}

int MessageRecorder::answer(const QString &text, int kind, int buttons, int autoCloseMs)
{
    m_calls.append({text, kind, buttons, autoCloseMs, m_clock.elapsed()});
    // Scripted answers are used up first. For example, script({1, 2}) followed by three calls
    // answers 1, 2, then the default.
    return m_script.isEmpty() ? m_defaultAnswer : m_script.takeFirst();
}

QString MessageRecorder::line(const QString &text, int kind, int buttons, int autoCloseMs)
{
    return QStringLiteral("%1 | %2 %3 %4").arg(text).arg(kind).arg(buttons).arg(autoCloseMs);
}

QStringList MessageRecorder::lines() const
{
    QStringList out;
    for (const Call &c : m_calls)
        out.append(line(c.text, c.kind, c.buttons, c.autoCloseMs));
    return out;
}
