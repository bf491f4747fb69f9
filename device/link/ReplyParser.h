#pragma once
// Stores data replies ('S') in the parameter model. Every length, channel and
// group comes from the processor and is checked; a short reply stores only the
// bytes it carried.

#include "FrameFields.h"

#include <QString>

#include <cstdint>

namespace ReplyParser {

// What a stored reply means for the link, beyond the bytes stored.
enum class Effect {
    None,
    ReadBackDone,   // output 7 of the current scene (or a non-whole read) came in
    AllPresetsRead, // output 7 of preset group 6 came in
    Status,         // status values stored
    Identified,     // a known model identified itself; g_modelIsTarvos set
    Unrecognised,   // an unknown identification text
};

// Input record reply (frame type 3).
Effect parseInput(const FrameFields &header, const uint8_t *payload);
// Output record reply (frame type 4).
Effect parseOutput(const FrameFields &header, const uint8_t *payload);
// System item reply (frame type 9). For item 4, *idText receives the text to
// keep as the identification (empty for an unknown model).
Effect parseSystem(const FrameFields &header, const uint8_t *payload, QString *idText);

// The identification text of a reply payload: bytes 0..10 up to the first 0.
QString identificationText(const uint8_t *payload, int length);

} // namespace ReplyParser
