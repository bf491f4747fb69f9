#pragma once
// The send queue and its two parallel lists (progress numbers; firmware item
// commands), shared by every transfer object in turn. One lock guards the three
// lists together; each function here is one list operation under it, so the
// GUI thread never waits for an exchange.

#include <QByteArray>
#include <QList>

namespace SendQueue {

// Appends a frame and its progress number (0 = none).
void append(const QByteArray &frame, int progress);
// Puts a frame and its progress number ahead of every queued frame.
void prepend(const QByteArray &frame, int progress);
// Appends a firmware frame and its item (255 for the wake-up burst).
void appendCommand(const QByteArray &frame, int command);
// Copies the head frame; false when the queue is empty.
bool head(QByteArray *frame);
// Progress number and command of the head, or -1 where the list is empty.
int headProgress();
int headCommand();
// Removes the heads of the lists that are not empty; returns the removed frame.
QByteArray takeHead();
void clear();
bool isEmpty();
int size();

// Copies of the lists, for inspection.
QList<QByteArray> frames();
QList<int> progress();
QList<int> commands();

} // namespace SendQueue
