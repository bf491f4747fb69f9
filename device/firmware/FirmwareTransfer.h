#pragma once
// The rules of the firmware transfer, free of I/O: which firmware items the
// DSP and controller sequences queue next, the payload of each item and the
// wake-up report. The transfer thread (DataCommunication in firmware mode)
// drives them, one exchange at a time; the frame builder asks for the payloads.
//
// Before the firmware link starts, set (as the upgrade dialog does): g_dspImage
// and g_mcuImage (either may be empty), g_firmwareCheckByte,
// g_firmwarePacketTotal, g_dspStep = kDspStepStart, g_mcuStep = kMcuStepStart
// (kMcuStepHeader when a DSP image goes first), g_dspChunkOffset = 0 and
// g_wakeupPending = 1.

#include "FirmwareState.h"

#include <cstdint>
#include <functional>

class FirmwareTransfer
{
public:
    static constexpr int kDspChunkBytes = 44;  // image bytes of a DSP data frame, after its address
    static constexpr int kMcuChunkBytes = 48;  // image bytes of a controller data frame
    static constexpr int kMcuHeaderBytes = 4;  // taken off the controller image by the header item

    // One firmware frame to queue: its item and, for the items that carry image
    // bytes, how many and whether it is the last, padded, frame.
    struct Packet {
        int item = 0;
        bool lastChunk = false;
        int count = 0;
    };
    // Builds one frame and queues it at once: building takes its image bytes,
    // and the sequences look at what is left.
    using Queue = std::function<void(const Packet &)>;

    // Runs the sequence that is due once: the DSP one while the DSP image is
    // not empty, else the controller one while the controller image is not
    // empty. False, with nothing queued, when both images are empty.
    static bool queueNext(const Queue &queue);
    static void queueDspSequence(const Queue &queue);
    static void queueMcuSequence(const Queue &queue);

    // The payload of a firmware item, its image bytes taken off the front of
    // the image: 55 the controller header, 56 controller data (0xFF after the
    // bytes of the last frame), 57 the check byte, 59 the write address
    // (u32 little-endian) and DSP data (zeros after the bytes of the last
    // frame); zeros for any other item. Takes at most what the image holds and
    // writes at most length bytes.
    static void fillPayload(int item, bool lastChunk, int count, uint8_t *payload, int length);

    // A whole 65-byte wake-up report: report id 0, then 32 pairs 0x43, 0x11.
    static void fillWakeupReport(uint8_t *report);
};
