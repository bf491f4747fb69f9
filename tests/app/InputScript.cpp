#include "InputScript.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kListWaitMs = 5000;
constexpr int kListPollMs = 20;

// The visible widget of that name in any top-level window.
QWidget *findVisible(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            return top;
        for (QWidget *w : top->findChildren<QWidget *>(name))
            if (w->isVisible())
                return w;
    }
    return nullptr;
}

// A press and release at `at` (in the widget's coordinates), given to the
// widget's top-level window.
bool clickAt(QWidget *widget, const QPoint &at)
{
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    if (!window)
        return false;
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, at));
    return true;
}

} // namespace

InputScript::InputScript(QObject *parent)
    : QObject(parent)
    , m_notifier(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &InputScript::readInput);
}

void InputScript::start()
{
    m_started = true;
    next();
}

void InputScript::readInput()
{
    char buffer[512];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        m_notifier.setEnabled(false); // end of input: the window stays as it is
        return;
    }
    m_partial.append(buffer, int(n));
    int end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_partial.left(end)).trimmed();
        m_partial.remove(0, end + 1);
        if (!line.isEmpty())
            m_pending.append(line);
    }
    next();
}

void InputScript::next()
{
    if (!m_started || m_busy || m_pending.isEmpty())
        return;
    m_busy = true;
    // From the event loop: a click may open a modal loop of its own.
    const QString line = m_pending.takeFirst();
    QTimer::singleShot(0, this, [this, line] { run(line); });
}

void InputScript::run(const QString &line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString command = words.value(0);
    QWidget *target = words.size() >= 2 ? findVisible(words[1]) : nullptr;
    if (command == QLatin1String("click") && words.size() == 2) {
        if (!target)
            return fail(line, QStringLiteral("no visible widget of that name"));
        if (!clickAt(target, target->rect().center()))
            return fail(line, QStringLiteral("its window is not shown"));
        return done(line);
    }
    if (command == QLatin1String("choose") && words.size() >= 3) {
        // The entry's text is the rest of the line, spaces included.
        const QString text = line.section(QLatin1Char(' '), 2, -1, QString::SectionSkipEmpty);
        if (!qobject_cast<QComboBox *>(target))
            return fail(line, QStringLiteral("no visible combo box of that name"));
        if (!clickAt(target, target->rect().center()))
            return fail(line, QStringLiteral("its window is not shown"));
        return choose(target, text, line, 0);
    }
    fail(line, QStringLiteral("not a command (click NAME, choose NAME TEXT)"));
}

void InputScript::choose(QWidget *widget, const QString &text, const QString &line, int waitedMs)
{
    auto *combo = static_cast<QComboBox *>(widget);
    QAbstractItemView *list = combo->view();
    if (!list->isVisible()) {
        if (waitedMs >= kListWaitMs)
            return fail(line, QStringLiteral("its list did not open"));
        QTimer::singleShot(kListPollMs, this,
                           [=] { choose(widget, text, line, waitedMs + kListPollMs); });
        return;
    }
    const int row = combo->findText(text);
    if (row < 0)
        return fail(line, QStringLiteral("no entry with that text"));
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    list->scrollTo(index);
    if (!clickAt(list->viewport(), list->visualRect(index).center()))
        return fail(line, QStringLiteral("its list is not shown"));
    done(line);
}

void InputScript::done(const QString &line)
{
    std::printf("input done: %s\n", qPrintable(line));
    std::fflush(stdout);
    m_busy = false;
    next();
}

void InputScript::fail(const QString &line, const QString &why)
{
    std::fprintf(stderr, "sontrix_sim: input '%s': %s\n", qPrintable(line), qPrintable(why));
    QCoreApplication::exit(2);
}
