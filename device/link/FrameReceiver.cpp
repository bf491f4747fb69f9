#include "FrameReceiver.h"

#include "Model.h"

#include <algorithm>
#include <cstring>

namespace {
// Buffer indexes: frame offset 3 (the start byte) is index 0.
constexpr int kHeaderBytes = 11;   // start byte through the length field
constexpr int kLengthIndex = kLengthOffset - 3;
constexpr int kFrameTail = 13;     // start .. length (11), checksum, end
} // namespace

FrameReceiver::FrameReceiver()
    : m_buffer(kBufferSize, 0)
{
}

void FrameReceiver::reset()
{
    m_inFrame = false;
    m_syncCount = 0;
    m_collected = 0;
    m_expected = 0;
}

bool FrameReceiver::feed(const uint8_t *chunk, int n)
{
    int i = 0;
    while (i < n) {
        if (!m_inFrame) {
            const uint8_t b = chunk[i++];
            if (b == kFrameSync) {
                ++m_syncCount;
            } else if (b == kFrameStart && m_syncCount == 3) {
                m_inFrame = true;
                m_syncCount = 0;
                m_buffer[0] = b;
                m_collected = 1;
                m_expected = 0;
            } else {
                m_syncCount = 0;
            }
            continue;
        }
        // Take only what the frame still needs: the header first, then the
        // rest once the length is known.
        const int want = (m_expected == 0 ? kHeaderBytes + 2 : m_expected) - m_collected;
        const int take = std::min(want, n - i);
        std::memcpy(m_buffer.data() + m_collected, chunk + i, size_t(take));
        m_collected += take;
        i += take;
        if (m_expected == 0 && m_collected > 12) {
            const int length = m_buffer[kLengthIndex] | (m_buffer[kLengthIndex + 1] << 8);
            if (length > kMaxPayload) {
                reset();
                continue;
            }
            m_expected = length + kFrameTail;
        }
        if (m_expected != 0 && m_collected == m_expected) {
            const bool good = complete();
            reset();
            if (good)
                return true;
        }
    }
    return false;
}

bool FrameReceiver::complete()
{
    const int length = m_expected - kFrameTail;
    const uint8_t *b = m_buffer.data();
    // Frame bytes 4..13+n are buffer indexes 1..10+n.
    if (b[length + 12] != kFrameEnd || b[length + 11] != frameChecksum(b + 1, kHeaderBytes - 1 + length))
        return false;
    m_header.operation = b[1];
    m_header.group = b[3];
    m_header.type = b[4];
    m_header.channel = b[5];
    m_header.dataId = b[6];
    m_header.length = uint16_t(length);
    return true;
}
