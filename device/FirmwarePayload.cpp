#include "FirmwarePayload.h"

#include <cstring>

// The firmware transfer fills these payloads; until it exists they are zero.
void fillFirmwarePayload(int /*item*/, bool /*lastChunk*/, int /*count*/, uint8_t *payload, int length)
{
    if (payload && length > 0)
        std::memset(payload, 0, size_t(length));
}
