#pragma once
// The simulated processor's stored state from a scene file, read with the
// program's own codec: a whole-device file (".ksah") gives its current scene,
// system items and six preset slots, a single-scene file (".kssh") its current
// scene only. The program's model is not touched.

#include <QString>

class SimulatedProcessor;

namespace ProcessorState {

// The file is checked against the eight-output model when eightOutputs is set,
// the six-output one otherwise. False, with the reason in `error`, when the
// file is rejected; the processor is then unchanged.
bool load(SimulatedProcessor &sim, const QString &path, bool eightOutputs, QString *error);

} // namespace ProcessorState
