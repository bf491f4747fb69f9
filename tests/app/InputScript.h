#pragma once
// Acts on the windows as a user would, from commands on stdin, one a line:
//
//   click NAME        a left click in the middle of the visible widget NAME
//   choose NAME TEXT  a click on the combo box NAME, then, once its list is
//                     shown, a click on the entry TEXT
//
// Each click goes to the widget's top-level window as the window system
// delivers one, so the window's own hit test, event filters and pop-up
// handling decide what it reaches. Commands run one after another from
// start() on; each prints "input done: <line>" on stdout once it has acted, or
// reports on stderr why it could not and ends the program with code 2.

#include <QObject>
#include <QSocketNotifier>
#include <QStringList>

class QWidget;

class InputScript : public QObject
{
    Q_OBJECT
public:
    explicit InputScript(QObject *parent = nullptr);
    // Commands read so far and from now on run once this was called.
    void start();

private:
    void readInput();
    void next();
    void run(const QString &line);
    void choose(QWidget *combo, const QString &text, const QString &line, int waitedMs);
    void done(const QString &line);
    void fail(const QString &line, const QString &why);

    QSocketNotifier m_notifier;
    QByteArray m_partial;
    QStringList m_pending;
    bool m_started = false;
    bool m_busy = false;
};
