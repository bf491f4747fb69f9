#pragma once
// The per-frame header fields and the byte layout shared by both directions:
// sync 78 78 78, start EE, operation or status, device address, group, frame
// type, channel or item, data id, two reserved zeros, u16 LE payload length,
// payload, XOR checksum of bytes 4..13+n, end byte AA.

#include <QByteArray>

#include <cstdint>

// Operations the PC sends and statuses the processor answers with.
constexpr uint8_t kOpWrite = 0xA1;
constexpr uint8_t kOpRead = 0xA2;
constexpr uint8_t kReplyAck = 'Q';
constexpr uint8_t kReplyData = 'S';
constexpr uint8_t kReplyRetry = 'R';

constexpr uint8_t kFrameTypeInput = 3;
constexpr uint8_t kFrameTypeOutput = 4;
constexpr uint8_t kFrameTypeSystem = 9;

// System items that exist only as requests or replies.
constexpr int kItemSceneName = 0;
constexpr int kItemStatus = 3;
constexpr int kItemIdentify = 4;
constexpr int kItemFactoryReset = 96;
constexpr int kItemFirmwareStart = 54;
constexpr int kItemFirmwareHeader = 55;
constexpr int kItemFirmwareData = 56;
constexpr int kItemFirmwareEnd = 57;
constexpr int kItemDspErase = 58;
constexpr int kItemDspData = 59;

constexpr int kSceneNameSize = 16;        // item 0 payload
constexpr int kFrameOverhead = 16;        // header, checksum and end byte
constexpr int kFrameChecksumFrom = 4;     // operation byte
constexpr int kLengthOffset = 12;
constexpr int kReportDataSize = 64;       // frame bytes per 65-byte report

struct FrameFields {
    uint8_t operation = 0; // or the reply status
    uint8_t group = 0;
    uint8_t type = 0;
    uint8_t channel = 0;   // or the system item
    uint8_t dataId = 0;
    uint16_t length = 0;

    static FrameFields make(uint8_t operation, int type, int channel, int dataId, int group, int length);
    // A write (0xA1) with its payload length by frame type and item.
    static FrameFields write(int type, int channel, int dataId, int group, bool wholeRecord = false);
    // A read request (0xA2): eight zero payload bytes.
    static FrameFields read(int type, int channel, int dataId, int group);
    // Payload length of a write.
    static int writeLength(int type, int item, bool wholeRecord);

    bool operator==(const FrameFields &o) const
    {
        return operation == o.operation && group == o.group && type == o.type && channel == o.channel
            && dataId == o.dataId && length == o.length;
    }
};

// XOR of n bytes.
uint8_t frameChecksum(const uint8_t *bytes, int n);

// The complete frame for these fields and fields.length payload bytes (all
// zero when payload is null).
QByteArray encodeFrame(const FrameFields &fields, const uint8_t *payload);

// Splits a complete frame held in memory; false, with nothing written, when
// its length field, checksum, sync, start or end byte is wrong.
bool decodeFrame(const QByteArray &frame, FrameFields *fields, QByteArray *payload);
