/*
 * Plays the processor's end of a report-based link for tests. takeReport gathers reports into
 * frames. takeFrame decodes and checks each frame, logs it, and builds its reply with answer,
 * which reads or writes the simulated state or steps the firmware record. queueReply splits each
 * reply into zero-filled reports in outbox, each tagged with the time it may be read. Fields set
 * on the object add faults, delays, silent restarts and an unplug countdown to that path. Protocol
 * errors are collected, not thrown, so a test checks them afterwards.
 */
#include "SimulatedDevice.h"

#include "Conversions.h"
#include "Timing.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kOpWrite = 0xA1;
constexpr uint8_t kOpRead = 0xA2;
// These are the reply status bytes. kAck answers writes and reads with no data, kData answers
// reads that carry data, and kOther answers an unknown operation and the StatusR fault.
constexpr uint8_t kAck = 'Q';
constexpr uint8_t kData = 'S';
constexpr uint8_t kOther = 'R';
constexpr int kTypeInput = kKindInput;
constexpr int kTypeOutput = kKindOutput;
constexpr int kTypeSystem = 9;
constexpr int kItemName = 0;
constexpr int kItemStatus = 3;
constexpr int kItemIdentify = 4;
constexpr int kItemFactoryReset = 96;
constexpr int kItemFirmwareStart = 54;
constexpr int kItemMcuHeader = 55;
constexpr int kItemMcuData = 56;
constexpr int kItemFirmwareEnd = 57;
constexpr int kItemDspErase = 58;
constexpr int kItemDspData = 59;
// A DSP data payload is a 4-byte little-endian flash address followed by the image bytes.
constexpr int kDspAddressBytes = 4;
constexpr int kMcuDataBytes = 48;
constexpr uint8_t kCheckSeed = 0x12;
// The header is 3 sync bytes, the start byte, status, device address, group, type, channel, data
// id, two zero bytes and a 2-byte little-endian payload length. After the payload come a checksum
// byte and the end byte.
constexpr int kHeaderSize = 14;
constexpr int kTrailerSize = 2;

uint8_t xorOf(const char *bytes, int n)
{
    uint8_t x = 0;
    for (int i = 0; i < n; ++i)
        x ^= uint8_t(bytes[i]);
    return x;
}

// The report matches when every byte pair from byte 1 on is 0x43 then 0x11. Byte 0 is not checked.
bool isWakeupReport(const uint8_t *report)
{
    for (int i = 1; i < kReportSize; i += 2)
        if (report[i] != 0x43 || report[i + 1] != 0x11)
            return false;
    return true;
}

bool isFirmwareWrite(const SimulatedDevice::Frame &f, int item)
{
    return f.operation == kOpWrite && f.type == kTypeSystem && f.channel == item;
}

} // namespace

// factory keeps the starting state so that a factory-reset write can bring it back.
SimulatedDevice::SimulatedDevice(const Info &i, const State &f)
    : info(i), state(f), factory(f)
{
}

bool SimulatedDevice::matches() const
{
    // Returns true only when all three of vendor, product and release equal these values.
    return info.vendor == 0x0483 && info.product == 0x5750 && info.release == 0x0200;
}

// Drops any partly gathered frame, the sync run and any unread replies, so the next report is
// parsed from outside a frame.
void SimulatedDevice::resetLink()
{
    m_frame.clear();
    m_inFrame = false;
    m_syncCount = 0;
    outbox.clear();
}

QByteArray SimulatedDevice::encodeFrame(uint8_t status, uint8_t group, uint8_t type, uint8_t channel, uint8_t dataId,
                                        const QByteArray &payload)
{
    QByteArray f;
    f.reserve(kHeaderSize + payload.size() + kTrailerSize);
    f.append(char(kFrameSync)).append(char(kFrameSync)).append(char(kFrameSync)).append(char(kFrameStart));
    f.append(char(status)).append(char(kFrameDeviceAddress)).append(char(group)).append(char(type));
    f.append(char(channel)).append(char(dataId)).append(char(0)).append(char(0));
    f.append(char(payload.size() & 0xFF)).append(char((payload.size() >> 8) & 0xFF));
    f.append(payload);
    // The checksum is the XOR of every byte after the start byte up to the end of the payload.
    // With an empty payload, that is bytes 4 to 13.
    f.append(char(xorOf(f.constData() + 4, f.size() - 4)));
    f.append(char(kFrameEnd));
    return f;
}

bool SimulatedDevice::decodeFrame(const QByteArray &bytes, Frame *frame)
{
    if (bytes.size() < kHeaderSize + kTrailerSize)
        return false;
    const auto *b = reinterpret_cast<const uint8_t *>(bytes.constData());
    if (b[0] != kFrameSync || b[1] != kFrameSync || b[2] != kFrameSync || b[3] != kFrameStart)
        return false;
    // The payload length must make the byte count exact, so any extra trailing bytes reject the
    // frame.
    const int n = b[12] | (b[13] << 8);
    if (n > kMaxPayload || bytes.size() != kHeaderSize + n + kTrailerSize)
        return false;
    // The checksum sits at 14 + n and the end byte at 15 + n. For example, an 8-byte payload gives
    // a 24-byte frame with the checksum at 22 and the end at 23.
    if (b[15 + n] != kFrameEnd || b[14 + n] != xorOf(bytes.constData() + 4, 10 + n))
        return false;
    frame->operation = b[4];
    frame->group = b[6];
    frame->type = b[7];
    frame->channel = b[8];
    frame->dataId = b[9];
    frame->payload = bytes.mid(kHeaderSize, n);
    frame->bytes = bytes;
    return true;
}

bool SimulatedDevice::takeReport(const uint8_t *report, Clock::time_point now)
{
    // Wake-up reports are timed and counted, then skip framing and the unplug countdown entirely.
    if (isWakeupReport(report)) {
        firmware.wakeups.append(now);
        if (wakeupTap)
            wakeupTap();
        return false;
    }
    // The log size before parsing shows whether this report completed a logged frame, which drives
    // the unplug countdown.
    const int logged = log.size();
    // The PC starts every frame at byte 1 of a fresh report.
    if (!m_inFrame && (report[1] != kFrameSync || report[2] != kFrameSync || report[3] != kFrameSync
                       || report[4] != kFrameStart))
        protocolError(QStringLiteral("a report that neither starts nor continues a frame"));
    // Byte 0 is skipped, matching queueReply, which also leaves it zero.
    for (int i = 1; i < kReportSize; ++i) {
        const uint8_t b = report[i];
        if (!m_inFrame) {
            // Exactly three sync bytes followed by the start byte open a frame. A fourth sync
            // pushes the count to 4, so the start byte that follows resets it instead.
            if (b == kFrameSync) {
                ++m_syncCount;
            } else if (b == kFrameStart && m_syncCount == 3) {
                m_inFrame = true;
                m_syncCount = 0;
                // The buffer is rebuilt with the sync and start bytes so that decodeFrame sees the
                // complete layout.
                m_frame = QByteArray(3, char(kFrameSync));
                m_frame.append(char(kFrameStart));
            } else {
                m_syncCount = 0;
            }
            continue;
        }
        m_frame.append(char(b));
        if (m_frame.size() < kHeaderSize)
            continue;
        // Once the 14 header bytes are in, the length field tells how many more bytes complete the
        // frame.
        const int n = uint8_t(m_frame[12]) | (uint8_t(m_frame[13]) << 8);
        // An oversized length is counted as a bad frame, and the rest of the report is scanned
        // again for a sync run.
        if (n > kMaxPayload) {
            ++badFrames;
            m_inFrame = false;
            m_frame.clear();
            continue;
        }
        if (m_frame.size() < kHeaderSize + n + kTrailerSize)
            continue;
        // The frame ends here; the report's zero fill after it is dropped.
        m_inFrame = false;
        // At most one frame is taken per report. Any nonzero byte after the frame is recorded as
        // an error.
        if (std::any_of(report + i + 1, report + kReportSize, [](uint8_t v) { return v != 0; }))
            protocolError(QStringLiteral("bytes after the end of a frame in its last report"));
        takeFrame(now);
        break;
    }
    // The countdown only moves on reports that logged a frame. For example, 2 means the second
    // logged frame goes unanswered and the call returns true.
    if (log.size() == logged || unplugOnFrame <= 0)
        return false;
    return --unplugOnFrame == 0;
}

void SimulatedDevice::takeFrame(Clock::time_point now)
{
    Frame request;
    // The wire tap sees the raw bytes even when they fail to decode.
    const bool good = decodeFrame(m_frame, &request);
    if (wireTap)
        wireTap(false, m_frame);
    m_frame.clear();
    if (!good) {
        ++badFrames;
        return;
    }
    log.append(request);
    // A reply still waiting when a new frame arrives is only recorded as an error; the new frame
    // is still logged and answered.
    if (!outbox.empty())
        protocolError(QStringLiteral("a frame written before the last reply was read"));
    const QString wrong = layoutError(request);
    if (!wrong.isEmpty())
        protocolError(QStringLiteral("%1: %2").arg(QString::fromLatin1(request.bytes.left(14).toHex(' ')), wrong));
    // The frame that hits the unplug count is logged but never answered, and takeReport then
    // returns true.
    if (unplugOnFrame == 1)
        return; // gone before it could answer

    // The reply is built, and so any write is applied, before the fault handling below can replace
    // or drop it.
    const QByteArray reply = answer(request);
    // A firmware start write either asks for an immediate restart with no reply, or marks a
    // restart to follow once its reply has been read.
    if (isFirmwareWrite(request, kItemFirmwareStart)) {
        if (restartSilently) {
            restartNow = true;
            return;
        }
        restartOnceRead = true;
    }
    // The DSP erase reply arrives eraseTimeMs later than the others. Every delay passes through
    // Timing::scaled.
    const int delayMs = replyDelayMs + (isFirmwareWrite(request, kItemDspErase) ? eraseTimeMs : 0);
    const auto readyAt = now + Timing::scaled(delayMs);
    // A faultCount of 0 sends the true reply. A positive count breaks that many replies, counting
    // down. A negative count breaks every reply.
    if (faultCount == 0) {
        queueReply(reply, readyAt);
        return;
    }
    if (faultCount > 0)
        --faultCount;
    QByteArray broken = reply;
    switch (fault) {
    case Fault::NoReply:
        broken.clear();
        break;
    case Fault::StatusR:
        broken = encodeFrame(kOther, request.group, request.type, request.channel, request.dataId, QByteArray());
        break;
    case Fault::BadChecksum:
        // This is the checksum byte, second to last. XOR with a nonzero value always changes it.
        broken[broken.size() - 2] = char(broken[broken.size() - 2] ^ 0x5A);
        break;
    case Fault::BadEnd:
        broken[broken.size() - 1] = char(0x55);
        break;
    }
    if (!broken.isEmpty())
        queueReply(broken, readyAt);
    // faultThenAnswer also queues the true reply, after the broken one and with the same ready
    // time.
    if (faultThenAnswer)
        queueReply(reply, readyAt);
    if (restartOnceRead && outbox.empty()) {
        // Nothing to read: the restart does not wait for a read.
        restartOnceRead = false;
        restartNow = true;
    }
}

void SimulatedDevice::protocolError(const QString &what)
{
    // A long run of the simulator program keeps the first ones only.
    if (protocolErrors.size() < kMaxProtocolErrors)
        protocolErrors.append(what);
}

// Checks the header fields and payload length against the rules for the frame's operation, type
// and item. It returns a short name for the first rule broken, or an empty string when all rules
// hold.
QString SimulatedDevice::layoutError(const Frame &f)
{
    const auto *b = reinterpret_cast<const uint8_t *>(f.bytes.constData());
    if (b[5] != kFrameDeviceAddress)
        return QStringLiteral("device address");
    if (b[10] != 0 || b[11] != 0)
        return QStringLiteral("reserved bytes");
    const int n = f.payload.size();
    // Group 0 is the current scene and 1 to kPresetCount are the slots. A higher group fails every
    // check below.
    const bool anyGroup = f.group <= kPresetCount;
    if (f.operation == kOpRead) {
        // Read requests must carry exactly 8 zero bytes.
        if (n != 8 || f.payload.count('\0') != 8)
            return QStringLiteral("read request payload");
        if (f.type == kTypeInput || f.type == kTypeOutput) {
            const int channels = f.type == kTypeInput ? kInputCount : kOutputCount;
            // A channel read must use data id 0 or kWholeRecordId, and the channel must be in
            // range for its kind.
            if (f.channel >= channels || !anyGroup || (f.dataId != 0 && f.dataId != kWholeRecordId))
                return QStringLiteral("channel read");
            return QString();
        }
        if (f.type != kTypeSystem)
            return QStringLiteral("frame type");
        static const QVector<int> readable{kItemName, 2, kItemStatus, kItemIdentify, 5, 6, 8, 52};
        // Only the name item may address a group other than 0.
        if (!readable.contains(f.channel) || f.dataId != 0 || (f.channel != kItemName && f.group != 0) || !anyGroup)
            return QStringLiteral("item read");
        return QString();
    }
    if (f.operation != kOpWrite)
        return QStringLiteral("operation");
    if (f.type == kTypeInput || f.type == kTypeOutput) {
        const bool input = f.type == kTypeInput;
        const int channels = input ? kInputCount : kOutputCount;
        const int record = input ? int(sizeof(MusicChannel)) : int(sizeof(OutputChannel));
        const int lastId = input ? kInputGroupLast : kOutputGroupLast;
        const bool whole = n == record && f.dataId == 0;
        // A group write is 8 bytes at any data id up to the last one for the kind. A whole-record
        // write must be data id 0 with exactly the record's size.
        const bool group = n == 8 && f.dataId <= lastId;
        if (f.channel >= channels || !anyGroup || !(whole || group))
            return QStringLiteral("channel write");
        return QString();
    }
    if (f.type != kTypeSystem)
        return QStringLiteral("frame type");
    // Listed items keep the 8-byte length. The switch gives other items their own lengths and
    // refuses unknown ones.
    int length = 8;
    switch (f.channel) {
    case kItemName:
    case kItemFirmwareStart:
    case kItemDspErase:
        length = 16;
        break;
    case kItemMcuHeader:
        length = 4;
        break;
    case kItemMcuData:
    case kItemDspData:
        length = kMcuDataBytes;
        break;
    case kItemFirmwareEnd:
        length = 1;
        break;
    case 2:
    case 5:
    case 6:
    case 8:
    case 52:
    case kItemFactoryReset:
        break;
    default:
        return QStringLiteral("item write");
    }
    if (n != length || f.dataId != 0 || (f.channel != kItemName && f.group != 0) || !anyGroup)
        return QStringLiteral("item write");
    // The name field's byte 15 always goes out as 0; start and erase carry zeros.
    if (f.channel == kItemName && f.payload[15] != 0)
        return QStringLiteral("name byte 15");
    if ((f.channel == kItemFirmwareStart || f.channel == kItemDspErase) && f.payload.count('\0') != n)
        return QStringLiteral("start or erase payload");
    return QString();
}

QByteArray SimulatedDevice::answer(const Frame &request)
{
    const auto header = [&](uint8_t status, const QByteArray &payload) {
        return encodeFrame(status, request.group, request.type, request.channel, request.dataId, payload);
    };
    // Firmware items from start to DSP data reply with whatever status takeFirmwareItem returns,
    // always with an empty payload.
    if (request.operation == kOpWrite && request.type == kTypeSystem && request.channel >= kItemFirmwareStart
        && request.channel <= kItemDspData)
        return header(takeFirmwareItem(request), QByteArray());
    if (request.operation == kOpWrite) {
        applyWrite(request);
        return header(kAck, QByteArray());
    }
    if (request.operation == kOpRead) {
        const QByteArray data = readData(request);
        // A read with nothing to return gets a bare kAck, not a kData frame.
        return data.isNull() ? header(kAck, QByteArray()) : header(kData, data);
    }
    return header(kOther, QByteArray());
}

uint8_t *SimulatedDevice::channelRecord(int type, int group, int channel, int *size)
{
    // Group 0 is the live scene and 1 to kPresetCount are the slots. Any other group, or a channel
    // out of range, gives null and leaves size untouched.
    SceneBlock *block = group == 0 ? &state.scene : (group <= kPresetCount ? &state.presets[group - 1] : nullptr);
    if (!block)
        return nullptr;
    if (type == kTypeInput && channel < kInputCount) {
        *size = int(sizeof(MusicChannel));
        return reinterpret_cast<uint8_t *>(&block->inputs[channel]);
    }
    if (type == kTypeOutput && channel < kOutputCount) {
        *size = int(sizeof(OutputChannel));
        return reinterpret_cast<uint8_t *>(&block->outputs[channel]);
    }
    return nullptr;
}

uint8_t *SimulatedDevice::nameField(int group)
{
    if (group == 0)
        return state.scene.system.name;
    if (group <= kPresetCount)
        return state.presets[group - 1].system.name;
    return nullptr;
}

void SimulatedDevice::applyWrite(const Frame &request)
{
    const QByteArray &p = request.payload;
    if (request.type == kTypeInput || request.type == kTypeOutput) {
        int size = 0;
        uint8_t *record = channelRecord(request.type, request.group, request.channel, &size);
        // Bands and 8-byte groups follow each other, so data id k sits at 8 k;
        // a whole-record write is data id 0 with the record's length.
        const int offset = 8 * request.dataId;
        // The copy stops at the end of the record, and an offset past it writes nothing. For
        // example, data id 2 with 8 bytes writes bytes 16 to 23.
        if (record && offset < size)
            std::memcpy(record + offset, p.constData(), size_t(std::min<int>(p.size(), size - offset)));
        return;
    }
    if (request.type != kTypeSystem)
        return;
    const int item = request.channel;
    if (item == kItemName) {
        if (uint8_t *name = nameField(request.group))
            std::memcpy(name, p.constData(), size_t(std::min<int>(p.size(), kNamePayloadSize)));
    } else if (item == kItemFactoryReset) {
        // A factory reset restores the whole state as constructed: scene, presets and items alike.
        state = factory;
    } else if (const int slot = systemItemSlot(item); slot >= 0) {
        std::memcpy(state.items[slot], p.constData(), size_t(std::min<int>(p.size(), kSystemItemSize)));
    }
}

uint8_t SimulatedDevice::takeFirmwareItem(const Frame &request)
{
    const QByteArray &p = request.payload;
    switch (request.channel) {
    // A start clears the collected controller header and data but keeps the DSP flash.
    case kItemFirmwareStart:
        ++firmware.starts;
        firmware.mcuHeader.clear();
        firmware.mcuData.clear();
        break;
    case kItemMcuHeader:
        firmware.mcuHeader.append(p);
        break;
    case kItemMcuData:
        firmware.mcuData.append(p);
        break;
    case kItemDspErase:
        ++firmware.erases;
        // Erase sets every byte of the simulated flash to 0xFF, keeping its size.
        firmware.dspFlash.fill(char(0xFF));
        break;
    case kItemDspData: {
        if (p.size() < kDspAddressBytes)
            break;
        // The address is little-endian. For example, bytes 00 10 00 00 give 0x1000.
        const quint32 at = quint32(uint8_t(p[0])) | quint32(uint8_t(p[1])) << 8 | quint32(uint8_t(p[2])) << 16
            | quint32(uint8_t(p[3])) << 24;
        const qint64 room = qint64(firmware.dspFlash.size()) - at;
        // The write is clipped to the flash size, so an address at or past the end writes nothing.
        const int n = int(std::min<qint64>(p.size() - kDspAddressBytes, std::max<qint64>(0, room)));
        if (n > 0)
            firmware.dspFlash.replace(int(at), n, p.constData() + kDspAddressBytes, n);
        break;
    }
    case kItemFirmwareEnd: {
        // The check is over the controller image: the 0xFF padding of the last
        // data frame is not part of it (so an image ending in 0xFF is not told
        // from its padding).
        QByteArray image = firmware.mcuData;
        // Only trailing 0xFF bytes within the last 48 bytes are stripped. For example, 100 data
        // bytes ending in three 0xFF are checked over the first 97.
        const int lastFrame = std::max(0, int(image.size()) - kMcuDataBytes);
        int end = image.size();
        while (end > lastFrame && uint8_t(image[end - 1]) == 0xFF)
            --end;
        image.truncate(end);
        uint8_t expect = kCheckSeed;
        for (char c : qAsConst(image))
            expect ^= uint8_t(c);
        // An empty payload counts as a check byte of 0.
        const uint8_t got = p.isEmpty() ? 0 : uint8_t(p[0]);
        // Without controller data there is nothing to check.
        const bool matched = firmware.mcuData.isEmpty() || got == expect;
        firmware.checkBytes.append(got);
        firmware.checksMatched.append(matched);
        // A mismatch replies with checkFailStatus instead of kAck.
        return matched ? kAck : checkFailStatus;
    }
    default:
        break;
    }
    return kAck;
}

QByteArray SimulatedDevice::readData(const Frame &request)
{
    const auto bytes = [](const uint8_t *at, int n) { return QByteArray(reinterpret_cast<const char *>(at), n); };
    if (request.type == kTypeSystem) {
        const int item = request.channel;
        // Canned itemReplies take precedence over the stored state for any system item.
        if (itemReplies.contains(item))
            return itemReplies.value(item);
        if (item == kItemName) {
            const uint8_t *name = nameField(request.group);
            return name ? bytes(name, kNamePayloadSize) : QByteArray();
        }
        if (item == kItemStatus)
            return statusPayload();
        if (item == kItemIdentify) {
            // The identification text is padded with zeros up to kIdPayloadSize. A longer text
            // goes out unchanged.
            QByteArray text = idText;
            if (text.size() < kIdPayloadSize)
                text.append(QByteArray(kIdPayloadSize - text.size(), '\0'));
            return text;
        }
        const int slot = systemItemSlot(item);
        return slot >= 0 ? bytes(state.items[slot], kSystemItemSize) : QByteArray();
    }
    int size = 0;
    uint8_t *record = channelRecord(request.type, request.group, request.channel, &size);
    if (!record)
        return QByteArray();
    // kWholeRecordId returns the record without recalling the slot into the current scene.
    if (request.dataId == kWholeRecordId)
        return bytes(record, size);
    if (request.dataId == 0) {
        // Data id 0 on a slot recalls it: the slot's record becomes the
        // current one, which is what the PC then holds as its current scene.
        if (request.group != 0) {
            int currentSize = 0;
            if (uint8_t *current = channelRecord(request.type, 0, request.channel, &currentSize))
                std::memcpy(current, record, size_t(size));
        }
        return bytes(record, size);
    }
    // Other data ids return 8 bytes at offset 8 times the id, or nothing when that offset is past
    // the record.
    const int offset = 8 * request.dataId;
    return offset < size ? bytes(record + offset, 8) : QByteArray();
}

QByteArray SimulatedDevice::statusPayload() const
{
    // The status payload is items 2 and 5 joined, each kSystemItemSize bytes long.
    QByteArray status(reinterpret_cast<const char *>(state.items[systemItemSlot(2)]), kSystemItemSize);
    status.append(reinterpret_cast<const char *>(state.items[systemItemSlot(5)]), kSystemItemSize);
    return status;
}

void SimulatedDevice::queueReply(const QByteArray &frame, Clock::time_point readyAt)
{
    if (wireTap)
        wireTap(true, frame);
    // Every reply starts at byte 1 of a new report; the last report is zero-filled.
    const QByteArray stream = noise + frame;
    // reportBytes is clamped to the range 1 to kReportSize - 1. For example, a 20-byte stream at 8
    // per report fills three reports, the last holding 4 bytes followed by zeros.
    const int per = std::clamp(reportBytes, 1, kReportSize - 1);
    for (int at = 0; at < stream.size(); at += per) {
        Report r{};
        const int n = std::min(per, int(stream.size()) - at);
        std::memcpy(r.data() + 1, stream.constData() + at, size_t(n));
        // Every report of one reply carries the same ready time.
        outbox.emplace_back(readyAt, r);
    }
}
