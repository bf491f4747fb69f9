/*
 * Fills the simulated processor from a scene file in three steps: it stages what the processor
 * holds now, lets the program's codec overwrite that staging from the file, and then writes the
 * staging back. A single-scene file writes back only the current scene. A whole-device file also
 * writes back the preset slots and the system items.
 */
#include "ProcessorState.h"

#include "SceneFile.h"
#include "SimulatedProcessor.h"

#include <memory>

namespace ProcessorState {

bool load(SimulatedProcessor &sim, const QString &path, bool eightOutputs, QString *error)
{
    bool single;
    // The extension alone picks the format, and case is ignored, so "A.KSAH" reads as a
    // whole-device file.
    if (path.endsWith(QLatin1String(".ksah"), Qt::CaseInsensitive)) {
        single = false;
    } else if (path.endsWith(QLatin1String(".kssh"), Qt::CaseInsensitive)) {
        single = true;
    } else {
        *error = QStringLiteral("not a .ksah or .kssh file");
        return false;
    }

    // Seeded with what the processor holds: a file's short arrays change only
    // their leading bytes, as they do in the program's model.
    auto stage = std::make_unique<SceneFile::Staging>();
    stage->current = sim.scene();
    for (int n = 1; n <= kPresetCount; ++n)
        stage->presets[n - 1] = sim.slot(n);
    for (int i = 0; i < kSystemItemCount; ++i) {
        const QByteArray item = sim.item(kSystemItemNumbers[i]);
        std::copy(item.cbegin(), item.cend(), stage->system.items[i]);
    }

    SceneFile codec;
    if (!codec.decode(path, single, eightOutputs, *stage, error))
        return false;

    // Reached only after a successful decode, so a rejected file leaves the processor as it was.
    sim.setScene(stage->current);
    if (single)
        return true;
    for (int n = 1; n <= kPresetCount; ++n)
        sim.setSlot(n, stage->presets[n - 1]);
    for (int i = 0; i < kSystemItemCount; ++i)
        sim.setItem(kSystemItemNumbers[i],
                    QByteArray(reinterpret_cast<const char *>(stage->system.items[i]), kSystemItemSize));
    return true;
}

} // namespace ProcessorState
