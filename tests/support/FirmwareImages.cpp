/*
 * Builds seeded firmware images and the bytes of a firmware file holding them, and sets the shared
 * firmware globals to the state an upgrade starts from. Tests usually make images with
 * randomImage, then pass them to load and, through fileBytes, to writeFile.
 */
#include "FirmwareImages.h"

#include "Constants.h"
#include "FirmwareState.h"

#include <QFile>
#include <QRandomGenerator>

namespace FirmwareImages {

QByteArray randomImage(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(size, '\0');
    for (char &c : b)
        c = char(gen.bounded(256));
    // A final 0xFF is swapped for 0x5A; images of size 0 are left empty.
    if (size > 0 && uint8_t(b[size - 1]) == 0xFF)
        b[size - 1] = 0x5A;
    return b;
}

uint8_t checkByte(const QByteArray &mcuImage)
{
    uint8_t x = 0x12;
    // The sum starts at index 4, after the header bytes, so an image of 4 bytes or fewer gives
    // 0x12.
    for (int i = 4; i < mcuImage.size(); ++i)
        x ^= uint8_t(mcuImage[i]);
    return x;
}

void load(const QByteArray &dspImage, const QByteArray &mcuImage, int packetTotal)
{
    g_dspImage = dspImage;
    g_mcuImage = mcuImage;
    g_firmwareCheckByte = checkByte(mcuImage);
    g_firmwarePacketTotal = packetTotal;
    g_dspStep = kDspStepStart;
    // With a DSP image first, the controller sequence waits at its header step until the DSP part
    // is done.
    g_mcuStep = dspImage.isEmpty() ? kMcuStepStart : kMcuStepHeader;
    g_dspChunkOffset = 0;
    g_wakeupPending = 1;
}

QByteArray fileBytes(const QByteArray &dspImage, const QByteArray &mcuImage)
{
    if (dspImage.isEmpty())
        return kFirmwareTagMcu + mcuImage;
    QByteArray b = kFirmwareTagDsp + dspImage + QByteArray(1, char(0x5A));
    if (!mcuImage.isEmpty())
        b += kFirmwareTagMcu + mcuImage;
    return b;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace FirmwareImages
