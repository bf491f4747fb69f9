#pragma once
// Shared by the preset-slot tests: scene names in fixed fields, the slot
// buttons of the preset-slot dialog, and the frames a slot action puts on the
// wire, written as "W|R type channel gGROUP" so a sequence reads as a list.

#include "Conversions.h"
#include "FrameFields.h"
#include "Model.h"
#include "SimulatedProcessor.h"
#include "myPushButton.h"

#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <cstring>

namespace PresetWire {

inline void setName(uint8_t *field, const QString &name)
{
    std::memset(field, 0, 16);
    QVERIFY(writeTextField(field, 16, name));
}

inline QString nameOf(const SceneBlock &s)
{
    return bytesToText(s.system.name, 16);
}

inline bool sameChannels(const SceneBlock &a, const SceneBlock &b)
{
    return std::memcmp(a.inputs, b.inputs, sizeof a.inputs) == 0
        && std::memcmp(a.outputs, b.outputs, sizeof a.outputs) == 0;
}

inline myPushButton *slotButton(const QWidget &dialog, int slot)
{
    auto *b = dialog.findChild<myPushButton *>(QStringLiteral("QB_UserID%1").arg(slot));
    if (!b)
        qWarning("no slot button %d", slot);
    return b;
}

inline QString describe(const SimulatedProcessor::Frame &f)
{
    const char *type = f.type == kFrameTypeSystem ? "sys" : f.type == kFrameTypeInput ? "in" : "out";
    return QStringLiteral("%1 %2 %3 g%4")
        .arg(QLatin1Char(f.operation == kOpWrite ? 'W' : 'R'))
        .arg(QLatin1String(type))
        .arg(f.channel)
        .arg(f.group);
}

inline QStringList records(const char *op, const char *type, int count, int group)
{
    QStringList out;
    for (int ch = 0; ch < count; ++ch)
        out.append(QStringLiteral("%1 %2 %3 g%4").arg(QLatin1String(op), QLatin1String(type)).arg(ch).arg(group));
    return out;
}

// Output off, the slot's records read into the current scene, its name
// written back, output on: 17 frames.
inline QStringList loadSequence(int slot)
{
    return QStringList{QStringLiteral("W sys 5 g0")} + records("R", "in", kInputCount, slot)
        + records("R", "out", kOutputCount, slot) + QStringList{QStringLiteral("W sys 0 g0"), QStringLiteral("W sys 5 g0")};
}

// The slot's name, the current name, then the slot's records: 16 frames.
inline QStringList saveSequence(int slot)
{
    return QStringList{QStringLiteral("W sys 0 g%1").arg(slot), QStringLiteral("W sys 0 g0")}
        + records("W", "in", kInputCount, slot) + records("W", "out", kOutputCount, slot);
}

// The emptied name of the slot: 1 frame.
inline QStringList deleteSequence(int slot)
{
    return QStringList{QStringLiteral("W sys 0 g%1").arg(slot)};
}

// The wire without the status polls, which come between at any time.
inline QStringList wire(const SimulatedProcessor &sim)
{
    QStringList out;
    for (const SimulatedProcessor::Frame &f : sim.log())
        if (!(f.operation == kOpRead && f.type == kFrameTypeSystem && f.channel == kItemStatus))
            out.append(describe(f));
    return out;
}

// Named slots with channels of their own, so a load or a store shows. Each
// starts from the processor's own scene, as a stored slot would: an all-zero
// record holds values out of every box's range.
inline void fillSlots(SimulatedProcessor &sim)
{
    for (int n = 1; n <= kPresetCount; ++n) {
        SceneBlock s = sim.scene();
        setName(s.system.name, QStringLiteral("Slot%1").arg(n));
        s.outputs[n - 1].gain = int16_t(100 + n);
        s.inputs[0].level = int16_t(10 + n);
        sim.setSlot(n, s);
    }
}

} // namespace PresetWire
