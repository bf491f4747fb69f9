/*
 * Builds and splits device-link frames. make narrows each argument into its byte; write and read
 * pick the operation and payload length; encodeFrame lays the fields, payload, XOR checksum and
 * end byte into one complete frame; and decodeFrame checks a received frame and reads its fields
 * back. writeLength sets write sizes from frame type and system item, so the length field matches
 * what is sent.
 */
#include "FrameFields.h"

#include "Model.h"

#include <cstring>

// Arguments are narrowed by plain conversion: a group of 256 becomes 0 and a length above 65535
// wraps, so callers keep values in range.
FrameFields FrameFields::make(uint8_t operation, int type, int channel, int dataId, int group, int length)
{
    FrameFields f;
    f.operation = operation;
    f.group = uint8_t(group);
    f.type = uint8_t(type);
    f.channel = uint8_t(channel);
    f.dataId = uint8_t(dataId);
    f.length = uint16_t(length);
    return f;
}

FrameFields FrameFields::write(int type, int channel, int dataId, int group, bool wholeRecord)
{
    return make(kOpWrite, type, channel, dataId, group, writeLength(type, channel, wholeRecord));
}

FrameFields FrameFields::read(int type, int channel, int dataId, int group)
{
    return make(kOpRead, type, channel, dataId, group, 8);
}

// Inputs and outputs send eight bytes unless the whole channel record goes out. System items not
// listed here, and any other frame type, also get eight. item is only looked at for system frames.
int FrameFields::writeLength(int type, int item, bool wholeRecord)
{
    switch (type) {
    case kFrameTypeInput:
        return wholeRecord ? int(sizeof(MusicChannel)) : 8;
    case kFrameTypeOutput:
        return wholeRecord ? int(sizeof(OutputChannel)) : 8;
    case kFrameTypeSystem:
        switch (item) {
        case kItemSceneName:
        case kItemFirmwareStart:
        case kItemDspErase:
            return 16;
        case kItemFirmwareHeader:
            return 4;
        case kItemFirmwareData:
        case kItemDspData:
            return 48;
        case kItemFirmwareEnd:
            return 1;
        default:
            return 8;
        }
    default:
        return 8;
    }
}

uint8_t frameChecksum(const uint8_t *bytes, int n)
{
    uint8_t x = 0;
    for (int i = 0; i < n; ++i)
        x ^= bytes[i];
    return x;
}

QByteArray encodeFrame(const FrameFields &f, const uint8_t *payload)
{
    const int n = f.length;
    // Eight payload bytes give a 24-byte frame, with the checksum at byte 22 and the end byte at
    // 23.
    QByteArray frame(n + kFrameOverhead, '\0');
    auto *b = reinterpret_cast<uint8_t *>(frame.data());
    // Sync, start and device address come from the template set at start-up.
    std::memcpy(b, g_frameHeader, kFrameHeaderSize);
    // Byte 5, the device address, keeps the template's value.
    b[4] = f.operation;
    b[6] = f.group;
    b[7] = f.type;
    b[8] = f.channel;
    b[9] = f.dataId;
    b[10] = 0;
    b[11] = 0;
    b[kLengthOffset] = uint8_t(n & 0xFF);
    b[kLengthOffset + 1] = uint8_t(n >> 8);
    if (payload && n > 0)
        std::memcpy(b + kFrameHeaderSize, payload, size_t(n));
    // The checksum starts at the operation byte, so the sync and start bytes never affect it.
    b[kFrameHeaderSize + n] = frameChecksum(b + kFrameChecksumFrom, kFrameHeaderSize - kFrameChecksumFrom + n);
    b[kFrameHeaderSize + n + 1] = g_frameEndByte;
    return frame;
}

bool decodeFrame(const QByteArray &frame, FrameFields *fields, QByteArray *payload)
{
    if (frame.size() < kFrameOverhead)
        return false;
    const auto *b = reinterpret_cast<const uint8_t *>(frame.constData());
    const int n = b[kLengthOffset] | (b[kLengthOffset + 1] << 8);
    // The size must match the length field exactly, so a buffer with trailing bytes is refused,
    // not trimmed.
    if (frame.size() != n + kFrameOverhead)
        return false;
    if (b[0] != kFrameSync || b[1] != kFrameSync || b[2] != kFrameSync || b[3] != kFrameStart)
        return false;
    if (b[kFrameHeaderSize + n + 1] != kFrameEnd
        || b[kFrameHeaderSize + n] != frameChecksum(b + kFrameChecksumFrom, kFrameHeaderSize - kFrameChecksumFrom + n))
        return false;
    // Fields and payload are written only after every check has passed.
    if (fields) {
        fields->operation = b[4];
        fields->group = b[6];
        fields->type = b[7];
        fields->channel = b[8];
        fields->dataId = b[9];
        fields->length = uint16_t(n);
    }
    if (payload)
        *payload = frame.mid(kFrameHeaderSize, n);
    return true;
}
