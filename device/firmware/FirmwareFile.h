#pragma once
// Firmware image files: reads one, splits it into the DSP and the controller
// image and leaves the firmware state for the transfer (FirmwareTransfer.h).
//
// Two layouts, told apart by the size. Below kDspFileSize: the tag "WMCU" and
// the controller image to the end. From kDspFileSize on: the tag "WDSP", the
// DSP image (kDspImageSize bytes), one unused byte and, optionally, the tag
// "WMCU" at kMcuTagOffset followed by a controller image to the end.

#include <QByteArray>
#include <QString>

#include <cstdint>

class FirmwareFile
{
public:
    static constexpr qint64 kTagSize = 4;
    static constexpr qint64 kDspFileSize = 0x40004;     // smallest DSP file
    static constexpr qint64 kMcuTagOffset = 0x40004;    // second tag of a DSP file
    static constexpr qint64 kMcuImageOffset = 0x40008;  // its controller image
    // Far above any image of the processor; keeps a wrong choice out of memory.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
    static constexpr uint8_t kCheckSeed = 0x12;

    enum class Result {
        Loaded,
        Missing,    // no such file: nothing changed
        CannotOpen, // not a regular file, or it does not open: nothing changed
        Refused,    // read, but not a firmware image: images empty, state reset
    };

    // The check byte of the end item: the seed combined with every controller
    // image byte after its 4 header bytes.
    static uint8_t checkByte(const QByteArray &mcuImage);
    // The replies the progress counts up to, for a file of that size.
    static qint64 packetTotal(qint64 fileSize);

    // Reads the file. Once it opened, the transfer state is reset; Loaded
    // leaves g_dspImage, g_mcuImage, g_firmwareCheckByte,
    // g_firmwarePacketTotal and both sequences at their start (the controller
    // one at its header after a DSP image), with the wake-up burst due.
    static Result load(const QString &path);
};
