#pragma once
// The model records the windows read and write in the GUI thread (scene,
// system items, presets, selection, links, display choices), copied whole and
// written back, with what the simulated processor stores: a fixture that keeps
// one main window across rows returns the model and the processor to where a
// fresh link left them. Not the link state, the request flags or the records
// the transfer thread writes (g_sentScene): those follow the link.

#include "Model.h"

#include <QStringList>

class SimulatedProcessor;

class ModelSnapshot
{
public:
    // The model and `sim`'s stored scene, slots and items (when there is a
    // processor) as they are now.
    static ModelSnapshot take(const SimulatedProcessor *sim);
    // Both written back; what differs from the processor the change scanner sends.
    void restore(SimulatedProcessor *sim) const;
    // The records that differ from now, by name; empty when none does.
    QStringList differences(const SimulatedProcessor *sim) const;

private:
    SystemArea m_system;
    SceneBlock m_scene;
    SceneBlock m_presets[kPresetCount];
    SceneBlock m_linkScene;
    SceneBlock m_eqBypass;
    SceneBlock m_bandBypass;
    int m_channel = 0;
    int m_band = 0;
    int m_inputLinks[kInputCount];
    int m_links[kOutputCount];
    LinkPair m_pairs[kLinkPairCount];
    uint8_t m_auxLines[kOutputCount];
    bool m_outputLocked = false;
    int m_delayUnit = 0;
    int m_soundTempCode = 0;
    uint8_t m_configLocked = 0;
    QString m_firmwareFile;
    int m_firmwarePackets = 0;
    SceneBlock m_simScene;
    SceneBlock m_simSlots[kPresetCount];
    QByteArray m_simItems[kSystemItemCount];
};
