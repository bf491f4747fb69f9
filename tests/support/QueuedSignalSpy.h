#pragma once
// A signal spy for signals emitted in another thread: each emission reaches
// the spy queued, in the thread the spy lives in, so the test reads the
// record in its own thread only. An emission shows up once that thread
// processes events (TRY_* and qWait do).

#include <QList>
#include <QObject>
#include <QVariant>

class QueuedSignalSpy : public QObject
{
public:
    template <typename Sender, typename... Args>
    QueuedSignalSpy(const Sender *sender, void (Sender::*signal)(Args...))
    {
        connect(
            sender, signal, this,
            [this](Args... args) { m_calls.append(QVariantList{QVariant::fromValue(args)...}); },
            Qt::QueuedConnection);
    }

    int size() const { return m_calls.size(); }
    int count() const { return m_calls.size(); }
    bool isEmpty() const { return m_calls.isEmpty(); }
    const QVariantList &at(int i) const { return m_calls.at(i); }
    const QVariantList &first() const { return m_calls.first(); }
    const QVariantList &last() const { return m_calls.last(); }
    int count(const QVariantList &args) const { return m_calls.count(args); }
    const QVariantList &operator[](int i) const { return m_calls.at(i); }
    QList<QVariantList>::const_iterator begin() const { return m_calls.begin(); }
    QList<QVariantList>::const_iterator end() const { return m_calls.end(); }
    const QList<QVariantList> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QList<QVariantList> m_calls;
};
