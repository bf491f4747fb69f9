/*
 * Copies the model's global records byte for byte into a snapshot, writes them back and compares
 * them. When a processor is passed, its stored scene, preset slots and system items are included.
 * take, restore and differences walk the same records in the same order and index the slot and
 * item arrays the same way. differences names each record that changed since take.
 */
#include "ModelSnapshot.h"

#include "Constants.h"
#include "FirmwareState.h"
#include "SimulatedProcessor.h"

#include <cstring>

namespace {

template <typename T>
void copy(T &to, const T &from)
{
    // sizeof covers the whole object, so an array such as g_presetScenes is copied in one call,
    // every element included.
    std::memcpy(&to, &from, sizeof to);
}

template <typename T>
bool same(const T &a, const T &b)
{
    // Compares raw bytes, so any byte that differs counts, including any bytes between fields.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The first byte where two records differ, -1 where none does.
template <typename T>
int firstDifference(const T &a, const T &b)
{
    // Walks both records as bytes. For example, records equal up to byte 12 and different there
    // give 12.
    const auto *x = reinterpret_cast<const unsigned char *>(&a);
    const auto *y = reinterpret_cast<const unsigned char *>(&b);
    for (size_t i = 0; i < sizeof a; ++i)
        if (x[i] != y[i])
            return int(i);
    return -1;
}

} // namespace

ModelSnapshot ModelSnapshot::take(const SimulatedProcessor *sim)
{
    ModelSnapshot s;
    copy(s.m_system, g_systemArea);
    copy(s.m_scene, g_currentScene);
    copy(s.m_presets, g_presetScenes);
    copy(s.m_linkScene, g_linkScene);
    copy(s.m_eqBypass, g_eqBypassScene);
    copy(s.m_bandBypass, g_bandBypassScene);
    // Scalars and the file path are assigned. Only the records and arrays go through copy.
    s.m_channel = g_currentChannel;
    s.m_band = g_currentBand;
    copy(s.m_inputLinks, g_inputLinkGroups);
    copy(s.m_links, g_linkGroups);
    copy(s.m_pairs, g_linkPairs);
    copy(s.m_auxLines, g_auxLineShow);
    s.m_outputLocked = g_outputLocked;
    s.m_delayUnit = g_delayUnit;
    s.m_soundTempCode = g_soundTempCode;
    s.m_configLocked = g_configLocked;
    s.m_firmwareFile = g_firmwareFilePath;
    s.m_firmwarePackets = g_firmwarePacketTotal;
    // Without a processor only the model is saved, and the processor fields keep their default
    // values.
    if (!sim)
        return s;
    s.m_simScene = sim->scene();
    // The processor numbers its slots from 1, so array entry n holds slot n + 1.
    for (int n = 0; n < kPresetCount; ++n)
        s.m_simSlots[n] = sim->slot(n + 1);
    // Items are fetched by the numbers in kSystemItemNumbers, in the same index order that restore
    // and differences use.
    for (int i = 0; i < kSystemItemCount; ++i)
        s.m_simItems[i] = sim->item(kSystemItemNumbers[i]);
    return s;
}

void ModelSnapshot::restore(SimulatedProcessor *sim) const
{
    copy(g_systemArea, m_system);
    copy(g_currentScene, m_scene);
    copy(g_presetScenes, m_presets);
    copy(g_linkScene, m_linkScene);
    copy(g_eqBypassScene, m_eqBypass);
    copy(g_bandBypassScene, m_bandBypass);
    g_currentChannel = m_channel;
    g_currentBand = m_band;
    copy(g_inputLinkGroups, m_inputLinks);
    copy(g_linkGroups, m_links);
    copy(g_linkPairs, m_pairs);
    copy(g_auxLineShow, m_auxLines);
    g_outputLocked = m_outputLocked;
    g_delayUnit = m_delayUnit;
    g_soundTempCode = m_soundTempCode;
    g_configLocked = m_configLocked;
    g_firmwareFilePath = m_firmwareFile;
    g_firmwarePacketTotal = m_firmwarePackets;
    // Without a processor only the model is written back.
    if (!sim)
        return;
    // The processor's scene, slots and items are set straight in its storage, so no frames are
    // logged for them.
    sim->setScene(m_simScene);
    for (int n = 0; n < kPresetCount; ++n)
        sim->setSlot(n + 1, m_simSlots[n]);
    for (int i = 0; i < kSystemItemCount; ++i)
        sim->setItem(kSystemItemNumbers[i], m_simItems[i]);
}

QStringList ModelSnapshot::differences(const SimulatedProcessor *sim) const
{
    QStringList d;
    const auto note = [&d](bool equal, const char *name) {
        if (!equal)
            d << QLatin1String(name);
    };
    note(same(g_systemArea, m_system), "system items");
    // The current scene reports the first byte offset where it differs, which points to the field
    // that changed.
    if (const int at = firstDifference(g_currentScene, m_scene); at >= 0)
        d << QStringLiteral("current scene (from byte %1)").arg(at);
    note(same(g_presetScenes, m_presets), "preset scenes");
    note(same(g_linkScene, m_linkScene), "link scene");
    note(same(g_eqBypassScene, m_eqBypass), "EQ bypass scene");
    note(same(g_bandBypassScene, m_bandBypass), "band bypass scene");
    note(g_currentChannel == m_channel, "current output");
    note(g_currentBand == m_band, "current band");
    note(same(g_inputLinkGroups, m_inputLinks), "input links");
    note(same(g_linkGroups, m_links), "output links");
    note(same(g_linkPairs, m_pairs), "link pairs");
    note(same(g_auxLineShow, m_auxLines), "auxiliary lines");
    note(g_outputLocked == m_outputLocked, "output lock");
    note(g_delayUnit == m_delayUnit, "delay unit");
    note(g_soundTempCode == m_soundTempCode, "sound temperature");
    note(g_configLocked == m_configLocked, "password lock");
    note(g_firmwareFilePath == m_firmwareFile, "firmware file");
    note(g_firmwarePacketTotal == m_firmwarePackets, "firmware packets");
    // The processor is compared only when one is passed now, even if the snapshot was taken with
    // one.
    if (sim) {
        const SceneBlock simScene = sim->scene();
        if (const int at = firstDifference(simScene, m_simScene); at >= 0)
            d << QStringLiteral("processor scene (from byte %1)").arg(at);
        // Each differing slot adds the same name, and so does each differing item.
        // removeDuplicates then leaves one entry per name.
        for (int n = 0; n < kPresetCount; ++n) {
            const SceneBlock slot = sim->slot(n + 1);
            note(same(slot, m_simSlots[n]), "processor slot");
        }
        for (int i = 0; i < kSystemItemCount; ++i)
            note(sim->item(kSystemItemNumbers[i]) == m_simItems[i], "processor item");
    }
    d.removeDuplicates();
    return d;
}
