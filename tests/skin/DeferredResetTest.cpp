// Guards set at once and cleared by a timer bound to a context object.

#include "DeferredReset.h"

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
    armDeferredReset(&context, flag, 1500);
    QVERIFY(flag);
    QTest::qWait(100);
    QVERIFY(flag);
    QTRY_VERIFY_WITH_TIMEOUT(!flag, 15000);
}

void DeferredResetTest::firstTimerToFireClears()
{
    // A later arming does not extend the guard: the earlier timer still clears it.
    QObject context;
    bool flag = false;
    armDeferredReset(&context, flag, 200);
    armDeferredReset(&context, flag, 60000);
    QVERIFY(flag);
    QTRY_VERIFY_WITH_TIMEOUT(!flag, 15000);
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
    QTRY_VERIFY_WITH_TIMEOUT(!g_refreshHold, 15000);
}

QTEST_MAIN(DeferredResetTest)
#include "DeferredResetTest.moc"
