#pragma once
// Reassembles reply frames from the 64 data bytes of each input report: hunts
// for three 0x78 and the start byte 0xEE, collects the frame, checks its end
// byte and checksum and latches the header of the accepted frame. Nothing a
// reply says can make it write outside its buffer.

#include "FrameFields.h"

#include <cstdint>
#include <vector>

class FrameReceiver
{
public:
    // From the start byte to the end byte: payload + 13 bytes at most.
    static constexpr int kBufferSize = 400;
    static constexpr int kMaxPayload = kBufferSize - 13;

    FrameReceiver();

    // Feeds one chunk. True when a frame was completed and verified; the bytes
    // after its end in the chunk are dropped. A damaged frame is dropped and
    // the hunt goes on in the rest of the chunk.
    bool feed(const uint8_t *chunk, int n);
    // Back to hunting with nothing collected.
    void reset();

    // Header of the last accepted frame (operation holds its status).
    const FrameFields &header() const { return m_header; }
    // Its payload, header().length bytes, valid until the next feed.
    const uint8_t *payload() const { return m_buffer.data() + 11; }

    bool inFrame() const { return m_inFrame; }
    int collected() const { return m_collected; }

private:
    bool complete();

    bool m_inFrame = false;
    int m_syncCount = 0;
    // On the heap and exactly this size, so that a sanitizer sees any overrun.
    std::vector<uint8_t> m_buffer;
    int m_collected = 0;
    int m_expected = 0; // 0 until the length field is in
    FrameFields m_header;
};
