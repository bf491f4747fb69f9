#include "LinkLife.h"

#include "LogCategories.h"

#include <QDebug>

using State = LinkLife::State;
using Event = LinkLife::Event;
using Steps = LinkLife::Steps;

namespace {

bool normalLink(State s)
{
    return s == State::Linking || s == State::Linked;
}

bool flashing(State s)
{
    return s == State::Flashing || s == State::FlashingThenClose;
}

// A close of the window, or a signal (closing then names the state a signal
// leads to), from a state that is not closing yet.
LinkLife::Decision closeFrom(State s, State closing)
{
    switch (s) {
    case State::Unlinked:
    case State::Linking:
    case State::Linked:
        return {closing, LinkLife::BeginClose};
    case State::FirmwareWait:
    case State::FirmwareEnded:
        // Nothing is flashing: the upgrade that has not begun is dropped.
        return {closing, LinkLife::CloseProgress | LinkLife::BeginClose};
    case State::Flashing:
    case State::FlashingThenClose:
        // A half-written processor is worse than a late end.
        return {State::FlashingThenClose, LinkLife::RefuseClose};
    case State::Closing:
    case State::ClosingOnSignal:
        break;
    }
    return {s, {}};
}

} // namespace

LinkLife::Decision LinkLife::decide(State s, Event e)
{
    const Decision nothing{s, {}};
    switch (e) {
    case Event::Link:
        return s == State::Unlinked ? Decision{s, Connect} : nothing;
    case Event::Unlink:
        return normalLink(s) ? Decision{State::Unlinked, Unlink} : nothing;
    case Event::Arrival:
        // Not while a progress window waits for its processor or shows the
        // end of a flash, and not on a program that is ending.
        return s == State::Unlinked ? Decision{s, OpenArrived} : nothing;
    case Event::Removal:
    case Event::RestartRemoval:
    case Event::BurstRemoval:
        if (normalLink(s))
            return {State::Unlinked, Unlink | ForgetDevice};
        if (isClosing(s))
            return {s, UnlinkQuietly | ForgetDevice | CloseDone};
        if (!flashing(s))
            return nothing;
        // The processor leaves the bus when it restarts and may during the burst.
        if (e == Event::RestartRemoval)
            return {s, MarkDeviceGone};
        if (e == Event::BurstRemoval)
            return nothing;
        if (s == State::Flashing)
            return {State::FirmwareEnded, FailFlash | ForgetDevice};
        return {State::Closing, UnlinkQuietly | ForgetDevice | CloseProgress | BeginClose};
    case Event::Failure:
        if (normalLink(s))
            return {State::Unlinked, Unlink};
        if (s == State::Flashing)
            return {State::FirmwareEnded, FailFlash};
        if (s == State::FlashingThenClose)
            return {State::Closing, UnlinkQuietly | CloseProgress | BeginClose};
        if (isClosing(s))
            return {s, UnlinkQuietly | CloseDone};
        return nothing;
    case Event::Opened:
        // Also when a flash's end is still on screen: the link is what it is.
        return s == State::Unlinked || normalLink(s) || s == State::FirmwareEnded ? Decision{State::Linking, {}}
                                                                                  : nothing;
    case Event::Identified:
        return s == State::Linking ? Decision{State::Linked, {}} : nothing;
    case Event::LinkEnded:
        // The link's operations report it; an unlink that a decision asked for
        // has moved the state on already.
        if (normalLink(s))
            return {State::Unlinked, {}};
        if (s == State::Flashing)
            return {State::FirmwareEnded, {}};
        if (s == State::FlashingThenClose)
            return {State::Closing, CloseProgress | BeginClose};
        return nothing;
    case Event::Update:
        if (s == State::Unlinked)
            return {State::FirmwareWait, OpenProgress};
        if (normalLink(s))
            return {State::FirmwareWait, UnlinkForUpgrade | OpenProgress};
        return nothing;
    case Event::FirmwareDue:
        if (s == State::FirmwareWait)
            return {s, OpenFirmwareLink};
        // The progress window closed before: the program links again or has.
        if (s == State::Unlinked || normalLink(s))
            return {s, NotStartedNotice};
        return nothing;
    case Event::FirmwareOpened:
        return isClosing(s) || s == State::FlashingThenClose ? nothing : Decision{State::Flashing, {}};
    case Event::FirmwareRefused:
        // Told, the window goes, and its end links again as for an upgrade
        // that never started.
        return s == State::FirmwareWait ? Decision{s, RefusedNotice | CloseProgress} : nothing;
    case Event::ReopenRequest:
        return flashing(s) ? Decision{s, Reopen} : nothing;
    case Event::FlashEnded:
        if (s == State::Flashing)
            return {State::FirmwareEnded, FinishFlash};
        if (s == State::FlashingThenClose)
            return {State::Closing, EndFlashQuietly | BeginClose};
        return nothing;
    case Event::ProgressClosed:
        if (s == State::FirmwareWait)
            return {State::Unlinked, Relink};
        if (s == State::FirmwareEnded)
            return {State::Unlinked, {}};
        return nothing;
    case Event::Close:
        // A second close takes what was typed since.
        return isClosing(s) ? Decision{s, Commit} : closeFrom(s, State::Closing);
    case Event::Signal:
        // The first signal closes as a close does; a second one while the
        // close waits means it.
        if (s == State::ClosingOnSignal)
            return {s, Quit};
        if (s == State::Closing)
            return {State::ClosingOnSignal, Commit};
        return closeFrom(s, State::ClosingOnSignal);
    case Event::AllSent:
        return isClosing(s) ? Decision{s, CloseDone} : nothing;
    }
    return nothing;
}

LinkLife::Decision LinkLife::handle(Event event)
{
    const Decision d = decide(m_state, event);
    if (d.next != m_state || d.steps)
        qCDebug(lcLink) << "link life:" << name(m_state) << name(event) << "->" << name(d.next);
    m_state = d.next;
    return d;
}

const char *LinkLife::name(State state)
{
    static const char *const names[kStateCount] = {"unlinked", "linking",  "linked",         "firmware wait",
                                                   "flashing", "flashing then close", "firmware ended", "closing",
                                                   "closing on signal"};
    return names[int(state)];
}

const char *LinkLife::name(Event event)
{
    static const char *const names[kEventCount] = {
        "link",         "unlink",        "arrival",          "removal",        "restart removal",
        "burst removal", "failure",      "opened",           "identified",     "link ended",
        "update",       "firmware due",  "firmware opened",  "firmware refused", "reopen request",
        "flash ended",  "progress closed", "close",          "signal",         "all sent"};
    return names[int(event)];
}

const char *LinkLife::name(Step step)
{
    static const char *const names[kStepCount] = {
        "connect",        "open arrived",     "relink",         "unlink",          "unlink quietly",
        "fail flash",     "finish flash",     "end flash quietly", "forget device", "mark device gone",
        "reopen",         "unlink for upgrade", "open progress", "open firmware link", "refused notice",
        "not started notice", "close progress", "refuse close",  "commit",          "begin close",
        "close done",     "quit"};
    for (int i = 0; i < kStepCount; ++i) {
        if (unsigned(step) == 1u << i)
            return names[i];
    }
    return "?";
}
