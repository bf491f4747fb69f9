#include "FirmwareFile.h"

#include "Constants.h"
#include "FirmwareState.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <limits>

// Off unless enabled (QT_LOGGING_RULES="sontrix.firmwarefile.debug=true").
Q_LOGGING_CATEGORY(lcFirmwareFile, "sontrix.firmwarefile", QtWarningMsg)

namespace {

constexpr qint64 kMcuChunk = 48;
constexpr qint64 kMcuTotalExtra = 6;
// The DSP part's replies: start, erase, 5957 full data frames and the last one,
// with the controller part's header, data and end counted as in a controller file.
constexpr qint64 kDspTotalExtra = 5957 + 6;

void resetTransferState()
{
    g_dspStep = kDspStepStart;
    g_mcuStep = kMcuStepStart;
    g_dspChunkOffset = 0;
    g_firmwarePacketTotal = 0;
    g_wakeupPending = 1;
    g_dspImage.clear();
    g_mcuImage.clear();
}

FirmwareFile::Result refuse(const char *why)
{
    qCDebug(lcFirmwareFile, "refused: %s", why);
    g_dspImage.clear();
    g_mcuImage.clear();
    return FirmwareFile::Result::Refused;
}

// Exactly n bytes at offset, or false.
bool readAt(QFile &file, qint64 offset, qint64 n, QByteArray *out)
{
    if (offset < 0 || n < 0 || !file.seek(offset))
        return false;
    QByteArray bytes(int(n), Qt::Uninitialized);
    if (n > 0 && file.read(bytes.data(), n) != n)
        return false;
    *out = bytes;
    return true;
}

// A controller image must carry data after its header: a shorter one would
// leave the transfer with nothing to send (it never ends) or flash padding only.
bool controllerImageUsable(const QByteArray &image)
{
    return image.size() > FirmwareFile::kTagSize;
}

} // namespace

uint8_t FirmwareFile::checkByte(const QByteArray &mcuImage)
{
    uint8_t x = kCheckSeed;
    for (int i = int(kTagSize); i < mcuImage.size(); ++i)
        x ^= uint8_t(mcuImage[i]);
    return x;
}

qint64 FirmwareFile::packetTotal(qint64 fileSize)
{
    if (fileSize < kDspFileSize)
        return fileSize / kMcuChunk + kMcuTotalExtra;
    return (fileSize - 5 - kDspImageSize) / kMcuChunk + kDspTotalExtra;
}

FirmwareFile::Result FirmwareFile::load(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return Result::Missing;
    if (!info.isFile()) {
        qCDebug(lcFirmwareFile, "not a regular file");
        return Result::CannotOpen;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcFirmwareFile, "cannot open");
        return Result::CannotOpen;
    }

    resetTransferState();
    const qint64 size = file.size();
    if (size < kTagSize)
        return refuse("shorter than its tag");
    if (size > kMaxFileSize)
        return refuse("too large");
    QByteArray tag;
    if (!readAt(file, 0, kTagSize, &tag))
        return refuse("short read");

    QByteArray dsp;
    QByteArray mcu;
    if (size < kDspFileSize) {
        if (tag != kFirmwareTagMcu)
            return refuse("no controller tag");
        if (!readAt(file, kTagSize, size - kTagSize, &mcu))
            return refuse("short read");
        if (!controllerImageUsable(mcu))
            return refuse("controller image without data");
    } else {
        if (tag != kFirmwareTagDsp)
            return refuse("no DSP tag");
        if (!readAt(file, kTagSize, kDspImageSize, &dsp))
            return refuse("short read");
        QByteArray second;
        if (size >= kMcuImageOffset) {
            if (!readAt(file, kMcuTagOffset, kTagSize, &second))
                return refuse("short read");
        }
        if (second == kFirmwareTagMcu) {
            if (!readAt(file, kMcuImageOffset, size - kMcuImageOffset, &mcu))
                return refuse("short read");
            if (!controllerImageUsable(mcu))
                return refuse("controller image without data");
        }
    }
    const qint64 total = packetTotal(size);
    if (total <= 0 || total > std::numeric_limits<int>::max())
        return refuse("packet total out of range");

    g_dspImage = dsp;
    g_mcuImage = mcu;
    // A DSP-only file's end item carries the check byte of its (empty)
    // controller image, never one left from an earlier load.
    g_firmwareCheckByte = checkByte(mcu);
    g_firmwarePacketTotal = int(total);
    g_mcuStep = dsp.isEmpty() ? kMcuStepStart : kMcuStepHeader;
    return Result::Loaded;
}
