#pragma once
// Firmware images for tests, and the firmware state as the upgrade dialog
// leaves it for a file holding them.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace FirmwareImages {

// Seeded bytes; the last one is never 0xFF, so the simulated processor tells
// a controller image from the padding of its last frame.
QByteArray randomImage(int size, quint32 seed);
// 0x12 combined with every controller image byte after the 4 header bytes.
uint8_t checkByte(const QByteArray &mcuImage);
// The images, their check byte, the packet total, both sequences at their
// start (the controller one at its header when a DSP image goes first) and
// the wake-up request.
void load(const QByteArray &dspImage, const QByteArray &mcuImage, int packetTotal);

// The bytes of a firmware file: "WMCU" and the controller image when there is
// no DSP image; else "WDSP", the DSP image, one unused byte and, when a
// controller image is given, "WMCU" and that image.
QByteArray fileBytes(const QByteArray &dspImage, const QByteArray &mcuImage);
// Writes bytes to a new file at path; false when it could not.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace FirmwareImages
