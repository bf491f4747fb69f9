#pragma once
// One simulated processor: its identity on the bus, the scene, system items and
// six preset slots it stores, its fault knobs, and its side of the wire (frames
// reassembled from the PC's reports, one reply frame per good frame). It takes
// no lock of its own: SimulatedProcessor guards every instance with its bus lock.

#include "FirmwareState.h"
#include "HidAccess.h"
#include "Model.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

class SimulatedDevice
{
public:
    using Clock = std::chrono::steady_clock;
    using Report = std::array<uint8_t, kReportSize>;

    struct Info {
        QString path;
        QString port;
        uint16_t vendor = 0x0483;
        uint16_t product = 0x5750;
        uint16_t release = 0x0200;
    };

    // A decoded frame, either direction.
    struct Frame {
        uint8_t operation = 0; // 0xA1 write, 0xA2 read request; 'Q', 'S', 'R' in replies
        uint8_t group = 0;
        uint8_t type = 0;
        uint8_t channel = 0;   // or the system item
        uint8_t dataId = 0;
        QByteArray payload;
        QByteArray bytes;      // the whole frame, sync to end byte
    };

    enum class Fault {
        NoReply,     // the frame is taken, nothing comes back
        StatusR,     // an 'R' reply in place of the answer
        BadChecksum, // the answer with its checksum broken
        BadEnd,      // the answer with another end byte
    };

    // What the processor stores.
    struct State {
        SceneBlock scene;
        uint8_t items[kSystemItemCount][kSystemItemSize];
        SceneBlock presets[kPresetCount]; // slot n at n - 1: its name and records
    };

    // What the processor took of a firmware upgrade.
    struct Firmware {
        QVector<Clock::time_point> wakeups; // arrival of each wake-up report
        int starts = 0;   // start items (54)
        int restarts = 0; // times it left the bus to restart
        int erases = 0;   // erase items (58)
        // The DSP flash: 0xFF when erased; data items (59) write their 44 bytes
        // at their address, clipped to the flash.
        QByteArray dspFlash = QByteArray(kDspImageSize, char(0xFF));
        QByteArray mcuHeader; // payloads of the header items (55) since the last start
        QByteArray mcuData;   // payloads of the data items (56) since the last start, padding included
        QVector<uint8_t> checkBytes; // payloads of the end items (57)
        QVector<bool> checksMatched;
    };

    static constexpr int kMaxPayload = 400;
    static constexpr int kIdPayloadSize = 16;
    static constexpr int kNamePayloadSize = 16;

    SimulatedDevice(const Info &info, const State &factory);

    bool matches() const;
    // A fresh open or a removal: partial frames and unread replies are gone.
    void resetLink();
    // Takes one report the PC wrote. True when the processor leaves the bus now
    // (the unplug knob), without answering.
    bool takeReport(const uint8_t *report, Clock::time_point now);
    // The status reply's payload: system item 2, then item 5, so that value 0
    // is the input source, 2..7 the master volumes and 14 the output-on.
    QByteArray statusPayload() const;

    // Frame bytes for a reply, and the decoding of any frame (false when the
    // sync, start, length, checksum or end byte is wrong).
    static QByteArray encodeFrame(uint8_t status, uint8_t group, uint8_t type, uint8_t channel, uint8_t dataId,
                                  const QByteArray &payload);
    static bool decodeFrame(const QByteArray &bytes, Frame *frame);

    Info info;
    bool plugged = true;
    quint64 holder = 0; // serial of the handle that has it open, 0 = free
    int opens = 0;
    State state;
    State factory;
    QByteArray idText = QByteArrayLiteral("ZEDE-ZI1.00");

    // Knobs.
    int replyDelayMs = 0; // nominal, scaled by Timing when the reply is made
    Fault fault = Fault::NoReply;
    int faultCount = 0;   // frames the fault still applies to; -1 = until cleared
    bool faultThenAnswer = false;
    QByteArray noise;     // bytes before the sync of every reply
    int reportBytes = kReportSize - 1; // frame bytes per reply report
    int unplugOnFrame = 0; // leave the bus when this many more frames came in
    bool busy = false;
    QMap<int, QByteArray> itemReplies; // payloads that replace an item's reply

    // Firmware knobs, left alone by clearFaults.
    int eraseTimeMs = 0;          // nominal: an erase is answered this long after it came
    int restartTimeMs = 1000;     // nominal: time off the bus after the start item
    bool restartSilently = false; // leave on the start item without answering it
    QString restartPath;          // the node it comes back under; empty: the same
    uint8_t checkFailStatus = 'R'; // the reply status of an end item whose check byte is wrong

    // Restart state, acted on by the bus.
    bool restartNow = false;      // leave the bus now
    bool restartOnceRead = false; // leave once the waiting replies were read
    bool restarting = false;      // off the bus until backAt
    Clock::time_point backAt;

    Firmware firmware;
    int reads = 0; // reads through the handles of this device

    // Replies waiting to be read, each ready from its time on.
    std::deque<std::pair<Clock::time_point, Report>> outbox;
    QVector<Frame> log;
    int badFrames = 0;
    // Sees every whole frame the processor takes (reply false; good or not)
    // and every reply frame as it is made (reply true), under the bus lock.
    std::function<void(bool reply, const QByteArray &frame)> wireTap;
    // Sees every wake-up report the processor takes, under the bus lock.
    std::function<void()> wakeupTap;
    // Where the PC broke the frame layout, the cutting into reports or the
    // one-exchange-at-a-time rule, as text. The processor still takes and
    // answers such a frame as it would; tests of the program expect none.
    QStringList protocolErrors;

private:
    void takeFrame(Clock::time_point now);
    static constexpr int kMaxProtocolErrors = 100;
    void protocolError(const QString &what);
    // Why a good frame is not one the program may send; empty when it is.
    static QString layoutError(const Frame &frame);
    // The reply frame to one request; applies what it writes.
    QByteArray answer(const Frame &request);
    void applyWrite(const Frame &request);
    // The payload of an 'S' reply, or a null array when there is no data.
    QByteArray readData(const Frame &request);
    // The record a channel frame names, nullptr when it names none.
    uint8_t *channelRecord(int type, int group, int channel, int *size);
    uint8_t *nameField(int group);
    void queueReply(const QByteArray &frame, Clock::time_point readyAt);
    // A firmware item written: stores what it carries; returns the reply status.
    uint8_t takeFirmwareItem(const Frame &request);

    QByteArray m_frame;
    bool m_inFrame = false;
    int m_syncCount = 0;
};
