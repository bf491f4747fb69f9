#pragma once
// Payload of the firmware data items (controller header 55, controller data 56,
// end 57, DSP data 59). The frame builder asks for it; the firmware transfer
// supplies the bytes, consuming the images from their front.

#include <cstdint>

// Fills `length` payload bytes of firmware item `item`. `lastChunk` and `count`
// are the builder's arguments, passed on unchanged.
void fillFirmwarePayload(int item, bool lastChunk, int count, uint8_t *payload, int length);
