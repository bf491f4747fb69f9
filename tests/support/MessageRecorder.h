#pragma once
// Stands in for the message box while it lives: records every showMessage call
// and answers from a script, then with the default answer. Restores the
// previous handler when destroyed.

#include "ShowMessage.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class MessageRecorder
{
public:
    struct Call {
        QString text;
        int kind;
        int buttons;
        int autoCloseMs;
        qint64 atMs; // when it was shown, ms since the recorder was made
    };

    explicit MessageRecorder(int defaultAnswer = 0);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    // Answers for the next calls, in order.
    void script(std::initializer_list<int> answers);
    void setDefaultAnswer(int answer) { m_defaultAnswer = answer; }

    const QVector<Call> &calls() const { return m_calls; }
    // Every call as "text | kind buttons autoCloseMs", for comparing with a table.
    QStringList lines() const;
    static QString line(const QString &text, int kind, int buttons, int autoCloseMs);
    // The same with the text given in UTF-8 source form.
    static QString line(const char *text, int kind, int buttons, int autoCloseMs)
    {
        return line(QString::fromUtf8(text), kind, buttons, autoCloseMs);
    }
    int count() const { return m_calls.size(); }
    const Call &last() const { return m_calls.last(); }
    void clear() { m_calls.clear(); }

private:
    int answer(const QString &text, int kind, int buttons, int autoCloseMs);

    MessageHandler m_previous;
    QVector<Call> m_calls;
    QList<int> m_script;
    int m_defaultAnswer;
    QElapsedTimer m_clock;
};
