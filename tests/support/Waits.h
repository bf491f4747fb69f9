#pragma once
// Waits bounded by the clock. QtTest's QTRY_* macros count 50 ms steps and
// leave out the time the condition takes, so a slow condition (a wire log read
// again under the sanitizers) stretches their bound past the function's limit
// and the wait ends without its own message.

#include <QDeadlineTimer>
#include <QtTest>

namespace Waits {

constexpr int kDefaultMs = 5000;
constexpr int kStepMs = 50;

// True as soon as `done()` holds, false once `ms` have passed; events are
// processed between checks, one every 50 ms as QTRY_* do (a condition that
// costs nothing, such as a flag, may be checked every `stepMs`).
template <typename Done>
bool until(Done &&done, int ms, int stepMs = kStepMs)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        if (done())
            return true;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        QTest::qWait(int(qMin<qint64>(stepMs, left)));
    }
}

// Runs what is queued (posted events, queued slots, zero-delay timers,
// deferred deletes) and what that queues in turn, `rounds` deep: on return
// what a click or a key set off without a timer of its own has run. False
// when that took over `ms` (a nested loop that does not end, say).
inline bool runQueued(int rounds = 5, int ms = kDefaultMs)
{
    const QDeadlineTimer deadline(ms);
    for (int round = 0; round < rounds; ++round) {
        bool reached = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
        while (!reached) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace Waits

// Each fails with QVERIFY's or QCOMPARE's own message once the time is up.
#define TRY_VERIFY_WITH_TIMEOUT(expr, ms)                               \
    do {                                                                \
        if (!Waits::until([&] { return bool(expr); }, (ms)))            \
            QVERIFY(expr);                                              \
    } while (false)
#define TRY_VERIFY2_WITH_TIMEOUT(expr, message, ms)                    \
    do {                                                                \
        if (!Waits::until([&] { return bool(expr); }, (ms)))            \
            QVERIFY2(expr, message);                                    \
    } while (false)
#define TRY_COMPARE_WITH_TIMEOUT(actual, expected, ms)                  \
    do {                                                                \
        if (!Waits::until([&] { return (actual) == (expected); }, (ms))) \
            QCOMPARE(actual, expected);                                 \
    } while (false)
#define TRY_VERIFY(expr) TRY_VERIFY_WITH_TIMEOUT(expr, Waits::kDefaultMs)
#define TRY_VERIFY2(expr, message) TRY_VERIFY2_WITH_TIMEOUT(expr, message, Waits::kDefaultMs)
#define TRY_COMPARE(actual, expected) TRY_COMPARE_WITH_TIMEOUT(actual, expected, Waits::kDefaultMs)
