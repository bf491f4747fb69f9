/*
 * Keeps the outgoing frames in one global list and two side lists, progress numbers and firmware
 * item commands, all behind one mutex so that any thread may queue or take. append and prepend
 * touch only the frame and progress lists, appendCommand only the frame and command lists;
 * takeHead drops the first entry of each list that has one.
 */
#include "SendQueue.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_sendQueueLock;
QList<QByteArray> g_sendQueue;
QList<int> g_sendProgress;
QList<int> g_sendCommands;
} // namespace

namespace SendQueue {

void append(const QByteArray &frame, int progress)
{
    QMutexLocker lock(&g_sendQueueLock);
    g_sendQueue.append(frame);
    g_sendProgress.append(progress);
}

void prepend(const QByteArray &frame, int progress)
{
    QMutexLocker lock(&g_sendQueueLock);
    g_sendQueue.prepend(frame);
    g_sendProgress.prepend(progress);
}

void appendCommand(const QByteArray &frame, int command)
{
    QMutexLocker lock(&g_sendQueueLock);
    g_sendQueue.append(frame);
    g_sendCommands.append(command);
}

// The lock is released on return, so another call may change the head before the caller's next
// call.
bool head(QByteArray *frame)
{
    QMutexLocker lock(&g_sendQueueLock);
    if (g_sendQueue.isEmpty())
        return false;
    *frame = g_sendQueue.first();
    return true;
}

int headProgress()
{
    QMutexLocker lock(&g_sendQueueLock);
    return g_sendProgress.isEmpty() ? -1 : g_sendProgress.first();
}

int headCommand()
{
    QMutexLocker lock(&g_sendQueueLock);
    return g_sendCommands.isEmpty() ? -1 : g_sendCommands.first();
}

// Example: after append(f, 5) and append(g, 0), this returns f and leaves headProgress() at 0; on
// an empty queue it returns an empty array.
QByteArray takeHead()
{
    QMutexLocker lock(&g_sendQueueLock);
    QByteArray frame;
    if (!g_sendQueue.isEmpty())
        frame = g_sendQueue.takeFirst();
    if (!g_sendProgress.isEmpty())
        g_sendProgress.removeFirst();
    if (!g_sendCommands.isEmpty())
        g_sendCommands.removeFirst();
    return frame;
}

void clear()
{
    QMutexLocker lock(&g_sendQueueLock);
    g_sendQueue.clear();
    g_sendProgress.clear();
    g_sendCommands.clear();
}

bool isEmpty()
{
    QMutexLocker lock(&g_sendQueueLock);
    return g_sendQueue.isEmpty();
}

int size()
{
    QMutexLocker lock(&g_sendQueueLock);
    return g_sendQueue.size();
}

QList<QByteArray> frames()
{
    QMutexLocker lock(&g_sendQueueLock);
    return g_sendQueue;
}

QList<int> progress()
{
    QMutexLocker lock(&g_sendQueueLock);
    return g_sendProgress;
}

QList<int> commands()
{
    QMutexLocker lock(&g_sendQueueLock);
    return g_sendCommands;
}

} // namespace SendQueue
