/*
 * Sets a guard flag at once and clears it from a single-shot timer owned by the context object.
 */
#include "DeferredReset.h"

#include <QCoreApplication>
#include <QTimer>

bool g_refreshHold = false;

void armDeferredReset(QObject *context, bool &flag, int ms)
{
    flag = true;
    QObject *owner = context ? context : QCoreApplication::instance();
    QTimer::singleShot(ms, owner, [&flag] { flag = false; });
}
