// Guards set at once and cleared by a timer bound to a context object.

#include "Waits.h"
#include "DeferredReset.h"

#include <QElapsedTimer>
#include <QObject>
#include <QtTest>

#include <memory>

class DeferredResetTest : public QObject
{
    Q_OBJECT
private slots:
    void setAtOnceClearedLater();
    void firstTimerToFireClears();
    void destroyedContextDropsTheClear();
    void nullContextBindsToTheApplication();
};

void DeferredResetTest::setAtOnceClearedLater()
{
    QObject context;
    bool flag = false;
    QElapsedTimer clock;
    clock.start();
    armDeferredReset(&context, flag, 1500);
    QVERIFY(flag);
    // Cleared, and not before its time (a coarse timer may fire 5 % early);
    // later is fine on a loaded machine.
    TRY_VERIFY_WITH_TIMEOUT(!flag, 15000);
    QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed())));
}

void DeferredResetTest::firstTimerToFireClears()
{
    // A later arming does not extend the guard: the earlier timer still clears it.
    QObject context;
    bool flag = false;
    armDeferredReset(&context, flag, 200);
    armDeferredReset(&context, flag, 60000);
    QVERIFY(flag);
    TRY_VERIFY_WITH_TIMEOUT(!flag, 15000);
}

void DeferredResetTest::destroyedContextDropsTheClear()
{
    auto context = std::make_unique<QObject>();
    bool flag = false;
    armDeferredReset(context.get(), flag, 100);
    context.reset();
    QTest::qWait(500);
    QVERIFY(flag);
}

void DeferredResetTest::nullContextBindsToTheApplication()
{
    g_refreshHold = false;
    armDeferredReset(nullptr, g_refreshHold, 100);
    QVERIFY(g_refreshHold);
    TRY_VERIFY_WITH_TIMEOUT(!g_refreshHold, 15000);
}

QTEST_MAIN(DeferredResetTest)
#include "tst_deferredreset.moc"
