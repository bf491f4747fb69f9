// The link's life as one table: every state against every event, each giving
// the state that follows and the steps the main window takes (what it opens,
// ends, says and sends). The pairs that do something are listed below; every
// other pair must leave the state as it is and take no step. Then the paths a
// user takes through it, event by event.

#include "LinkLife.h"

#include <QMap>
#include <QStringList>
#include <QtTest>

#include <utility>

// Registered so QTest data columns can carry State and Event values.
Q_DECLARE_METATYPE(LinkLife::State)
Q_DECLARE_METATYPE(LinkLife::Event)

namespace {

using S = LinkLife::State;
using E = LinkLife::Event;

// One acting pair: event in state gives next and runs the named steps. A pair not listed must keep
// its state and run no step.
struct Expected {
    S state;
    E event;
    S next;
    const char *steps; // step names joined by ", " in the order they run; "" none
};

// clang-format off
const Expected kActing[] = {
    // The user's link, arrivals: only from unlinked.
    {S::Unlinked, E::Link, S::Unlinked, "connect"},
    {S::Unlinked, E::Arrival, S::Unlinked, "open arrived"},
    {S::Unlinked, E::Opened, S::Linking, ""},
    {S::Linking, E::Opened, S::Linking, ""},
    {S::Linked, E::Opened, S::Linking, ""},
    {S::FirmwareEnded, E::Opened, S::Linking, ""},
    {S::Linking, E::Identified, S::Linked, ""},

    // A normal link ends: by the user, the processor gone, a failure, or an
    // unlink it did not decide (reported by the operation).
    {S::Linking, E::Unlink, S::Unlinked, "unlink"},
    {S::Linked, E::Unlink, S::Unlinked, "unlink"},
    {S::Linking, E::Removal, S::Unlinked, "unlink, forget device"},
    {S::Linked, E::Removal, S::Unlinked, "unlink, forget device"},
    {S::Linking, E::RestartRemoval, S::Unlinked, "unlink, forget device"},
    {S::Linked, E::RestartRemoval, S::Unlinked, "unlink, forget device"},
    {S::Linking, E::BurstRemoval, S::Unlinked, "unlink, forget device"},
    {S::Linked, E::BurstRemoval, S::Unlinked, "unlink, forget device"},
    {S::Linking, E::Failure, S::Unlinked, "unlink"},
    {S::Linked, E::Failure, S::Unlinked, "unlink"},
    {S::Linking, E::LinkEnded, S::Unlinked, ""},
    {S::Linked, E::LinkEnded, S::Unlinked, ""},

    // Update: the progress window, the normal link given up for it.
    {S::Unlinked, E::Update, S::FirmwareWait, "open progress"},
    {S::Linking, E::Update, S::FirmwareWait, "unlink for upgrade, open progress"},
    {S::Linked, E::Update, S::FirmwareWait, "unlink for upgrade, open progress"},

    // The firmware link's delay: opens it, or, the window closed by then,
    // says the upgrade did not start.
    {S::FirmwareWait, E::FirmwareDue, S::FirmwareWait, "open firmware link"},
    {S::Unlinked, E::FirmwareDue, S::Unlinked, "not started notice"},
    {S::Linking, E::FirmwareDue, S::Linking, "not started notice"},
    {S::Linked, E::FirmwareDue, S::Linked, "not started notice"},
    {S::FirmwareWait, E::FirmwareRefused, S::FirmwareWait, "refused notice, close progress"},
    {S::Unlinked, E::FirmwareOpened, S::Flashing, ""},
    {S::Linking, E::FirmwareOpened, S::Flashing, ""},
    {S::Linked, E::FirmwareOpened, S::Flashing, ""},
    {S::FirmwareWait, E::FirmwareOpened, S::Flashing, ""},
    {S::Flashing, E::FirmwareOpened, S::Flashing, ""},
    {S::FirmwareEnded, E::FirmwareOpened, S::Flashing, ""},
    {S::FirmwareWait, E::ProgressClosed, S::Unlinked, "relink"},

    // The flash.
    {S::Flashing, E::RestartRemoval, S::Flashing, "mark device gone"},
    {S::FlashingThenClose, E::RestartRemoval, S::FlashingThenClose, "mark device gone"},
    {S::Flashing, E::ReopenRequest, S::Flashing, "reopen"},
    {S::FlashingThenClose, E::ReopenRequest, S::FlashingThenClose, "reopen"},
    {S::Flashing, E::Removal, S::FirmwareEnded, "fail flash, forget device"},
    {S::Flashing, E::Failure, S::FirmwareEnded, "fail flash"},
    {S::Flashing, E::LinkEnded, S::FirmwareEnded, ""},
    {S::Flashing, E::FlashEnded, S::FirmwareEnded, "finish flash"},
    {S::FirmwareEnded, E::ProgressClosed, S::Unlinked, ""},

    // A close or a signal while flashing is refused; the flash's end ends the program.
    {S::Flashing, E::Close, S::FlashingThenClose, "refuse close"},
    {S::Flashing, E::Signal, S::FlashingThenClose, "refuse close"},
    {S::FlashingThenClose, E::Close, S::FlashingThenClose, "refuse close"},
    {S::FlashingThenClose, E::Signal, S::FlashingThenClose, "refuse close"},
    {S::FlashingThenClose, E::FlashEnded, S::Closing, "end flash quietly, begin close"},
    {S::FlashingThenClose, E::Failure, S::Closing, "unlink quietly, close progress, begin close"},
    {S::FlashingThenClose, E::Removal, S::Closing,
     "unlink quietly, forget device, close progress, begin close"},
    {S::FlashingThenClose, E::LinkEnded, S::Closing, "close progress, begin close"},

    // A close.
    {S::Unlinked, E::Close, S::Closing, "begin close"},
    {S::Linking, E::Close, S::Closing, "begin close"},
    {S::Linked, E::Close, S::Closing, "begin close"},
    {S::FirmwareWait, E::Close, S::Closing, "close progress, begin close"},
    {S::FirmwareEnded, E::Close, S::Closing, "close progress, begin close"},
    {S::Unlinked, E::Signal, S::ClosingOnSignal, "begin close"},
    {S::Linking, E::Signal, S::ClosingOnSignal, "begin close"},
    {S::Linked, E::Signal, S::ClosingOnSignal, "begin close"},
    {S::FirmwareWait, E::Signal, S::ClosingOnSignal, "close progress, begin close"},
    {S::FirmwareEnded, E::Signal, S::ClosingOnSignal, "close progress, begin close"},
    // A second close takes what was typed since; a signal after a close is
    // the first signal, a second signal ends the program at once.
    {S::Closing, E::Close, S::Closing, "commit"},
    {S::Closing, E::Signal, S::ClosingOnSignal, "commit"},
    {S::ClosingOnSignal, E::Close, S::ClosingOnSignal, "commit"},
    {S::ClosingOnSignal, E::Signal, S::ClosingOnSignal, "quit"},
    {S::Closing, E::AllSent, S::Closing, "close done"},
    {S::ClosingOnSignal, E::AllSent, S::ClosingOnSignal, "close done"},
    {S::Closing, E::Failure, S::Closing, "unlink quietly, close done"},
    {S::ClosingOnSignal, E::Failure, S::ClosingOnSignal, "unlink quietly, close done"},
    {S::Closing, E::Removal, S::Closing, "unlink quietly, forget device, close done"},
    {S::Closing, E::RestartRemoval, S::Closing, "unlink quietly, forget device, close done"},
    {S::Closing, E::BurstRemoval, S::Closing, "unlink quietly, forget device, close done"},
    {S::ClosingOnSignal, E::Removal, S::ClosingOnSignal, "unlink quietly, forget device, close done"},
    {S::ClosingOnSignal, E::RestartRemoval, S::ClosingOnSignal, "unlink quietly, forget device, close done"},
    {S::ClosingOnSignal, E::BurstRemoval, S::ClosingOnSignal, "unlink quietly, forget device, close done"},
};
// clang-format on

QString stepNames(LinkLife::Steps steps)
{
    QStringList names;
    // Step bits are walked from lowest to highest, so names come out in bit order. Each expected
    // string in kActing must list its steps in that same order.
    for (int i = 0; i < LinkLife::kStepCount; ++i) {
        // Each step is a single bit: step i is 1 << i, so i = 3 gives 8.
        const auto step = LinkLife::Step(1u << i);
        if (steps.testFlag(step))
            names << QString::fromLatin1(LinkLife::name(step));
    }
    // Joined with ", " to match the table strings; no step set gives "".
    return names.join(QLatin1String(", "));
}

} // namespace

class TestLinkLife : public QObject
{
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void paths_data();
    void paths();
};

void TestLinkLife::table_data()
{
    QTest::addColumn<LinkLife::State>("state");
    QTest::addColumn<LinkLife::Event>("event");
    QTest::addColumn<LinkLife::State>("next");
    QTest::addColumn<QString>("steps");
    // Acting pairs are indexed by (state, event) so the full table below can look up each pair.
    QMap<std::pair<int, int>, const Expected *> acting;
    for (const Expected &e : kActing) {
        const std::pair<int, int> key(int(e.state), int(e.event));
        // With a pair listed twice, QMap::insert would keep only the later row, so a duplicate
        // fails the data setup.
        QVERIFY2(!acting.contains(key), "a pair listed twice");
        acting.insert(key, &e);
    }
    // Every state is paired with every event, giving kStateCount × kEventCount rows. Each unlisted
    // pair expects the same state and an empty step string.
    for (int s = 0; s < LinkLife::kStateCount; ++s) {
        for (int e = 0; e < LinkLife::kEventCount; ++e) {
            const Expected *row = acting.value({s, e});
            QTest::addRow("%s x %s", LinkLife::name(S(s)), LinkLife::name(E(e)))
                << S(s) << E(e) << (row ? row->next : S(s)) << QString::fromLatin1(row ? row->steps : "");
        }
    }
}

void TestLinkLife::table()
{
    QFETCH(LinkLife::State, state);
    QFETCH(LinkLife::Event, event);
    QFETCH(LinkLife::State, next);
    QFETCH(QString, steps);
    // decide works from the pair alone, without a LinkLife object or earlier events.
    const LinkLife::Decision d = LinkLife::decide(state, event);
    // States are compared by their names, so a mismatch prints readable names instead of numbers.
    QCOMPARE(QString::fromLatin1(LinkLife::name(d.next)), QString::fromLatin1(LinkLife::name(next)));
    QCOMPARE(stepNames(d.steps), steps);
}

void TestLinkLife::paths_data()
{
    QTest::addColumn<QVector<LinkLife::Event>>("events");
    QTest::addColumn<QStringList>("seen"); // "state: steps" after each event
    // Events with no acting pair in the state they meet, such as LinkEnded in firmware wait or
    // BurstRemoval while flashing, show the state unchanged and no steps.
    QTest::newRow("linked, an upgrade to its end")
        << QVector<E>{E::Link, E::Opened, E::Identified, E::Update, E::LinkEnded, E::FirmwareDue,
                      E::FirmwareOpened, E::BurstRemoval, E::RestartRemoval, E::ReopenRequest, E::FlashEnded,
                      E::LinkEnded, E::ProgressClosed, E::Arrival}
        << QStringList{"unlinked: connect", "linking: ", "linked: ", "firmware wait: unlink for upgrade, open progress",
                       "firmware wait: ", "firmware wait: open firmware link", "flashing: ", "flashing: ",
                       "flashing: mark device gone", "flashing: reopen", "firmware ended: finish flash",
                       "firmware ended: ", "unlinked: ", "unlinked: open arrived"};
    // Update from unlinked opens progress with no unlink. A refusal closes progress but stays in
    // firmware wait until ProgressClosed relinks.
    QTest::newRow("an arrival while waiting for the firmware link, then the link refused")
        << QVector<E>{E::Update, E::Arrival, E::FirmwareDue, E::FirmwareRefused, E::ProgressClosed, E::Opened}
        << QStringList{"firmware wait: open progress", "firmware wait: ", "firmware wait: open firmware link",
                       "firmware wait: refused notice, close progress", "unlinked: relink", "linking: "};
    // With the progress window already closed, the late FirmwareDue meets linking and gives only
    // the not-started notice.
    QTest::newRow("the progress window closed before its link")
        << QVector<E>{E::Opened, E::Update, E::ProgressClosed, E::Opened, E::FirmwareDue}
        << QStringList{"linking: ", "firmware wait: unlink for upgrade, open progress", "unlinked: relink",
                       "linking: ", "linking: not started notice"};
    // Both signals while flashing are refused. The failure then goes straight to closing, and the
    // LinkEnded and arrival after it do nothing.
    QTest::newRow("signals during a flash, then its failure")
        << QVector<E>{E::Update, E::FirmwareDue, E::FirmwareOpened, E::Signal, E::Signal, E::Arrival, E::Failure,
                      E::LinkEnded, E::Arrival, E::AllSent}
        << QStringList{"firmware wait: open progress", "firmware wait: open firmware link", "flashing: ",
                       "flashing then close: refuse close", "flashing then close: refuse close",
                       "flashing then close: ", "closing: unlink quietly, close progress, begin close", "closing: ",
                       "closing: ", "closing: close done"};
    // The second close commits. A signal after it commits again and switches to closing on signal,
    // and the second signal quits.
    QTest::newRow("a close with the link up, an arrival, two signals")
        << QVector<E>{E::Opened, E::Close, E::Arrival, E::Close, E::Signal, E::Arrival, E::Signal}
        << QStringList{"linking: ",         "closing: begin close",       "closing: ",
                       "closing: commit",   "closing on signal: commit", "closing on signal: ",
                       "closing on signal: quit"};
    // A failure while the close waits unlinks quietly and ends the close; a later AllSent still
    // gives close done.
    QTest::newRow("a signal while linked, the link lost as the close waits")
        << QVector<E>{E::Opened, E::Identified, E::Signal, E::Failure, E::LinkEnded, E::Arrival, E::AllSent}
        << QStringList{"linking: ", "linked: ", "closing on signal: begin close",
                       "closing on signal: unlink quietly, close done", "closing on signal: ", "closing on signal: ",
                       "closing on signal: close done"};
}

// Each event taken from the state the ones before left.
void TestLinkLife::paths()
{
    QFETCH(QVector<LinkLife::Event>, events);
    QFETCH(QStringList, seen);
    // A new LinkLife starts unlinked.
    LinkLife life;
    QCOMPARE(life.state(), S::Unlinked);
    QStringList got;
    for (E e : events) {
        // handle decides from the state the previous event left and stores d.next, which the next
        // line checks.
        const LinkLife::Decision d = life.handle(e);
        QCOMPARE(life.state(), d.next);
        // Empty steps keep the trailing space, as in "linking: ", which matches the expected
        // strings.
        got << QStringLiteral("%1: %2").arg(QString::fromLatin1(LinkLife::name(d.next)), stepNames(d.steps));
    }
    QCOMPARE(got, seen);
}

QTEST_GUILESS_MAIN(TestLinkLife)
#include "tst_linklife.moc"
