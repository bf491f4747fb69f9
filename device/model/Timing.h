#pragma once
// Every wait and limit of the device link, in one place. Production runs at
// scale 1; tests shrink the scale so long limits pass in a fraction of the time.

#include <atomic>
#include <chrono>

namespace Timing {

// Nominal values in milliseconds.
constexpr int kPassSleepMs = 5;        // transfer thread, per pass
constexpr int kReadLimitMs = 5000;     // one reply read
constexpr int kWriteBoundMs = 20;      // most a report write may take
constexpr int kZeroReportWaitMs = 10;  // after an all-zero report
constexpr int kExchangeLimitMs = 5000; // one exchange, from the step's start

// Not scaled: the longest a device close waits for a read in progress, since
// reads run in slices of this length. Scaling it down would only spin.
constexpr int kHidReadSliceMs = 50;

// Firmware transfer. The reply limit of each item in flight, items 54..59: how
// long one reply read may wait, and how long its whole step may take.
constexpr int kFirmwareFirstItem = 54;
constexpr int kFirmwareReplyLimitMs[] = {5000, 10000, 2000, 2000, 40000, 10000};
constexpr int kWakeupPacingMs = 20;    // between two reports of the wake-up burst
constexpr int kWakeupBurstMs = 1000;   // the burst lasts until more than this has passed
constexpr int kRestartSleepMs = 5000;  // after the start item, before the device is reopened
constexpr int kFirmwareIdleSleepMs = 50; // a firmware step with nothing to send

constexpr int firmwareReplyLimitMs(int item)
{
    const int i = item - kFirmwareFirstItem;
    return i >= 0 && i < int(sizeof kFirmwareReplyLimitMs / sizeof kFirmwareReplyLimitMs[0])
        ? kFirmwareReplyLimitMs[i] : kReadLimitMs;
}

// A close of the main window waits at most this long for the last edits to
// reach the processor before the link ends.
constexpr int kCloseSendLimitMs = 5000;

// The shortest limit above: what the least scale brings to kLeastShrunkLimitMs.
constexpr int shortestLimitMs()
{
    int least = kReadLimitMs < kExchangeLimitMs ? kReadLimitMs : kExchangeLimitMs;
    least = kCloseSendLimitMs < least ? kCloseSendLimitMs : least;
    for (int limit : kFirmwareReplyLimitMs)
        least = limit < least ? limit : least;
    return least;
}

// A limit is a wait on another thread (the processor's reply, the simulated
// processor behind it): a loaded machine's scheduler may keep either off the
// processor for tens of milliseconds, so no shrunk limit comes below this.
constexpr int kLeastShrunkLimitMs = 500;
constexpr double kLeastScale = double(kLeastShrunkLimitMs) / shortestLimitMs();

// Scale applied to every value above but the read slice (and to the ones later
// layers add here). One factor for all, so that what a limit is measured
// against keeps its proportion; a scale below kLeastScale is raised to it.
void setScale(double scale);
double scale();

// A nominal wait, scaled; never below zero.
int scaledMs(int nominalMs);
std::chrono::microseconds scaled(int nominalMs);
// Sleeps the scaled time in the calling thread.
void sleepMs(int nominalMs);

// Most the GUI thread waits for a stopped transfer thread to end. Not scaled:
// it bounds a wait for another thread, not a wait on the processor.
constexpr int kStopJoinMs = 2000;

// Timers of the windows, nominal and never scaled: they are what the user
// feels, and shrinking the device-link scale must not speed up a held button.
constexpr int kStepFirstMs = 100;    // held step button: first step after the press
constexpr int kStepRepeatMs = 200;   // then every this many ms, counted from the press
constexpr int kSourceGuardMs = 500;  // input-source combo changes ignored after a refill
constexpr int kCrossoverGuardMs = 500; // crossover type and slope picks ignored after a language change
constexpr int kRefreshHoldMs = 700;  // device status ignored after a user change
constexpr int kMenuDebounceMs = 200; // option-menu outside-click press and release debounces
constexpr int kNoticeCloseMs = 2000; // message-box auto-close of a notice
constexpr int kNoticeCloseLongMs = 2200;
constexpr int kAutoConnectMs = 700;        // silent connect attempt after the main window is shown
constexpr int kFirmwareOpenDelayMs = 1000; // before the firmware link opens the chosen device
constexpr int kFirmwareDialogCloseMs = 1000; // before the firmware dialog closes once the transfer starts
constexpr int kCloseFadeMs = 1000;         // main window fade-out on close
constexpr int kProgressResetMs = 50;       // progress ring shown full before it empties
constexpr int kOverlayWatchdogMs = 3000;   // loading overlay hides after this long without progress
constexpr int kOverlayFadeInMs = 300;
constexpr int kOverlayFadeOutMs = 200;     // at the last progress report

} // namespace Timing
