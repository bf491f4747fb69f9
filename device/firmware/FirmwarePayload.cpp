/*
 * Passes each payload request unchanged to FirmwareTransfer::fillPayload, which consumes image
 * bytes.
 */
#include "FirmwarePayload.h"

#include "FirmwareTransfer.h"

void fillFirmwarePayload(int item, bool lastChunk, int count, uint8_t *payload, int length)
{
    FirmwareTransfer::fillPayload(item, lastChunk, count, payload, length);
}
