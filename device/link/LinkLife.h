#pragma once
// Which link the program is in, and what each event does from there. The
// main window owns one and hands it every event of the link's life; the
// decision says the state that follows and the steps the window then takes,
// in the order of the Step values. The steps are the window's link
// operations; some of them report back what happened (Opened, LinkEnded,
// FirmwareOpened, FirmwareRefused). No widget and no device here: the whole
// table can be tried on its own.

#include <QFlags>

class LinkLife
{
public:
    enum class State {
        Unlinked,
        Linking,           // a device opened, its identification not yet read back
        Linked,
        FirmwareWait,      // the progress window open, its firmware link not yet
        Flashing,
        FlashingThenClose, // a close refused during the flash: the program ends with it
        FirmwareEnded,     // the flash over or refused, its progress window still open
        Closing,
        ClosingOnSignal,   // ... and a signal has come: the next one ends the program
    };
    static constexpr int kStateCount = int(State::ClosingOnSignal) + 1;

    enum class Event {
        Link,            // the link button or the silent attempt
        Unlink,          // the link button while linked
        Arrival,         // a device appeared
        Removal,         // the open device left the bus
        RestartRemoval,  // ... after the firmware start item (the processor restarts)
        BurstRemoval,    // ... during the wake-up burst
        Failure,         // the link reported lost (no reply, a bad reply, the reopen failed)
        Opened,          // a normal link started (connectDevice)
        Identified,      // the read-back after the identification has ended
        LinkEnded,       // a link was ended (SLOT_USB_UnLink)
        Update,          // the firmware dialog handed over: the progress window is due
        FirmwareDue,     // the firmware link's open delay has passed
        FirmwareOpened,  // the firmware link is up
        FirmwareRefused, // the processor did not open for the firmware link
        ReopenRequest,   // the flash asks for the restarted processor
        FlashEnded,      // the processor took the end item
        ProgressClosed,  // the progress window has gone
        Close,           // the window's close (its button, the window manager, the session)
        Signal,          // SIGTERM, SIGINT or SIGHUP
        AllSent,         // the close's wait is over: all sent, or its time limit
    };
    static constexpr int kEventCount = int(Event::AllSent) + 1;

    enum Step : unsigned {
        Connect = 1u << 0,          // tryConnect
        OpenArrived = 1u << 1,      // the arrived device opened, then connectDevice
        Relink = 1u << 2,           // silently to the processor the progress window unlinked
        Unlink = 1u << 3,           // SLOT_USB_UnLink(true)
        UnlinkQuietly = 1u << 4,    // SLOT_USB_UnLink(false)
        FailFlash = 1u << 5,        // SLOT_USB_UnLink(true) on a firmware link: the failure notice
        FinishFlash = 1u << 6,      // SLOT_Close_UpdateHex_Func: the completion notice
        EndFlashQuietly = 1u << 7,  // the flash's end without a notice
        ForgetDevice = 1u << 8,     // the removed device's path forgotten
        MarkDeviceGone = 1u << 9,   // the restarting processor marked closed
        Reopen = 1u << 10,          // SLOT_UpData_ReOpenUSB
        UnlinkForUpgrade = 1u << 11, // silently, the processor remembered
        OpenProgress = 1u << 12,    // the progress window, the firmware link due later
        OpenFirmwareLink = 1u << 13, // OpenUpdateHex_Usb_Connect
        RefusedNotice = 1u << 14,   // "the processor did not open, the upgrade did not start"
        NotStartedNotice = 1u << 15, // the progress window was closed before its link
        CloseProgress = 1u << 16,
        RefuseClose = 1u << 17,     // refused as the progress window refuses a close
        Commit = 1u << 18,          // the box being edited commits
        BeginClose = 1u << 19,      // closeWindow: commit, fade or not, wait for all sent
        CloseDone = 1u << 20,       // the close's wait has ended: the loop ends once faded
        Quit = 1u << 21,            // the loop ends now
    };
    Q_DECLARE_FLAGS(Steps, Step)
    static constexpr int kStepCount = 22;

    struct Decision {
        State next;
        Steps steps;
    };

    static Decision decide(State state, Event event);

    State state() const { return m_state; }
    static bool isClosing(State state) { return state == State::Closing || state == State::ClosingOnSignal; }
    bool closing() const { return isClosing(m_state); }
    // Takes the event: the state moves on before the steps run, so an event a
    // step raises is decided from the state that follows.
    Decision handle(Event event);

    static const char *name(State state);
    static const char *name(Event event);
    static const char *name(Step step);

private:
    State m_state = State::Unlinked;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LinkLife::Steps)
