/*
 * Decides which firmware frames to queue next from the images left and the step globals, and fills
 * each frame's payload by cutting bytes off the front of an image. queueNext runs the DSP sequence
 * while its image lasts, then the controller one. Within one call a sequence falls through every
 * step that is due. Building a queued frame takes its image bytes at once, so the next call sees
 * the shrunken image and its size checks move the data step on.
 */
#include "FirmwareTransfer.h"

#include "Constants.h"
#include "FrameFields.h"
#include "HidAccess.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kAddressBytes = 4;
constexpr uint8_t kWakeup[2] = {0x43, 0x11};

// Moves up to n bytes off the front of the image; returns how many.
int takeFront(QByteArray &image, uint8_t *to, int n)
{
    // Clamping keeps a request larger than the image from reading past its end; a negative n
    // copies nothing.
    n = std::clamp(n, 0, int(image.size()));
    if (n > 0) {
        std::memcpy(to, image.constData(), size_t(n));
        image.remove(0, n);
    }
    return n;
}

} // namespace

bool FirmwareTransfer::queueNext(const Queue &queue)
{
    if (!g_dspImage.isEmpty())
        queueDspSequence(queue);
    else if (!g_mcuImage.isEmpty())
        queueMcuSequence(queue);
    else
        return false;
    return true;
}

void FirmwareTransfer::queueDspSequence(const Queue &queue)
{
    if (g_dspStep == kDspStepStart) {
        queue({kItemFirmwareStart, false, 0});
        queue({kItemDspErase, false, 0});
        g_dspStep = kDspStepData;
    }
    if (g_dspStep == kDspStepData) {
        const int left = g_dspImage.size();
        // Strictly greater, so exactly 44 bytes left go out as the last frame. For the 262143-byte
        // DSP image that is 5957 full frames of 44 bytes, then a last frame of 35.
        if (left > kDspChunkBytes) {
            queue({kItemDspData, false, kDspChunkBytes});
            // Added after queueing, because building the frame has already written the current
            // offset as its address: the first frame gets 0, the second 44.
            g_dspChunkOffset += kDspChunkBytes;
        } else if (left > 0) {
            queue({kItemDspData, true, left});
            // With a controller image waiting, the DSP end item is not queued; once the DSP image
            // is empty, queueNext turns to the controller sequence.
            g_dspStep = g_mcuImage.isEmpty() ? kDspStepEndDue : kDspStepControllerLeft;
        }
    }
    if (g_dspStep == kDspStepEndDue) {
        queue({kItemFirmwareEnd, false, 0});
        g_dspStep = kDspStepFinished;
    }
}

void FirmwareTransfer::queueMcuSequence(const Queue &queue)
{
    if (g_mcuStep == kMcuStepStart) {
        queue({kItemFirmwareStart, false, 0});
        g_mcuStep = kMcuStepHeader;
    }
    if (g_mcuStep == kMcuStepHeader) {
        queue({kItemFirmwareHeader, false, kMcuHeaderBytes});
        g_mcuStep = kMcuStepData;
    }
    if (g_mcuStep == kMcuStepData) {
        const int left = g_mcuImage.size();
        // A controller image of exactly 48 bytes also goes out as the last frame.
        if (left > kMcuChunkBytes) {
            queue({kItemFirmwareData, false, kMcuChunkBytes});
        } else {
            queue({kItemFirmwareData, true, left});
            g_mcuStep = kMcuStepEndDue;
        }
    }
    if (g_mcuStep == kMcuStepEndDue) {
        queue({kItemFirmwareEnd, false, 0});
        g_mcuStep = kMcuStepFinished;
    }
}

void FirmwareTransfer::fillPayload(int item, bool lastChunk, int count, uint8_t *payload, int length)
{
    if (!payload || length <= 0)
        return;
    // Zeroing first means every byte not written below, and every unknown item, goes out as zero.
    std::memset(payload, 0, size_t(length));
    switch (item) {
    case kItemFirmwareHeader:
        // An image shorter than its header gives what it has.
        takeFront(g_mcuImage, payload, std::min({count, kMcuHeaderBytes, length}));
        break;
    case kItemFirmwareData: {
        const int n = takeFront(g_mcuImage, payload, std::min(count, length));
        if (lastChunk)
            std::memset(payload + n, 0xFF, size_t(length - n));
        break;
    }
    case kItemFirmwareEnd:
        payload[0] = g_firmwareCheckByte;
        break;
    case kItemDspData:
        if (length < kAddressBytes)
            break;
        for (int i = 0; i < kAddressBytes; ++i)
            payload[i] = uint8_t(g_dspChunkOffset >> (8 * i));
        takeFront(g_dspImage, payload + kAddressBytes, std::min(count, length - kAddressBytes));
        break;
    default:
        break;
    }
}

void FirmwareTransfer::fillWakeupReport(uint8_t *report)
{
    report[0] = 0;
    for (int i = 1; i < kReportSize; ++i)
        report[i] = kWakeup[(i - 1) % 2];
}
