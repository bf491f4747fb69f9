#pragma once
// Shared by the main-window tests: the program-wide link state reset between
// cases, child lookup by object name, waiting for a link to settle, what the
// simulated processor logged, and typing into a number box.

#include "Constants.h"
#include "Conversions.h"
#include "FirmwareState.h"
#include "FrameFields.h"
#include "Model.h"
#include "NumSpin.h"
#include "DeferredReset.h"
#include "FrameFields.h"
#include "SendQueue.h"
#include "SimulatedProcessor.h"
#include "Tarvos.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QVector>
#include <QtTest>

namespace WindowTestKit {

// The defaults, unlinked, nothing pending.
inline void resetState()
{
    initDeviceData();
    SendQueue::clear();
    g_modelIsTarvos = 1;
    g_connected = 0;
    g_deviceOpen = 0;
    g_upgradeMode = 0;
    g_upgradeRunning = 0;
    g_upgradeCommand = 0;
    g_refreshHold = false;
    g_devicePath.clear();
    g_deviceIdText.clear();
    g_upgradeDevicePaths.clear();
    g_upgradeDeviceIndex = 0;
    // No firmware to send.
    g_dspImage.clear();
    g_mcuImage.clear();
    g_wakeupPending = 0;
    g_dspStep = kDspStepStart;
    g_mcuStep = kMcuStepStart;
    g_dspChunkOffset = 0;
}

template <typename T>
T *child(const QWidget &window, const char *name)
{
    T *w = window.findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}

inline QString modelLabel(const Tarvos &w)
{
    return child<QLabel>(w, "Qlabel_CurModel")->text();
}

// Linked and the read-back has reached the window (the model label names the model).
// Linked, read back, and the read-back's loading overlay gone, so the window
// takes input again.
inline bool linkedAndRead(const Tarvos &w)
{
    return g_connected && w.transfer() && modelLabel(w) != kApplicationName && !QApplication::activeModalWidget();
}

inline bool isWrite(const SimulatedProcessor::Frame &f)
{
    return f.operation == kOpWrite;
}

inline bool isStatusRead(const SimulatedProcessor::Frame &f)
{
    return f.operation == kOpRead && f.type == kFrameTypeSystem && f.channel == kItemStatus;
}

inline QList<SimulatedProcessor::Frame> writesOfType(const QVector<SimulatedProcessor::Frame> &log, int type)
{
    QList<SimulatedProcessor::Frame> out;
    for (const auto &f : log)
        if (isWrite(f) && f.type == type)
            out << f;
    return out;
}

// The processor has answered the writes and polled its status twice since the
// last of them: the scanner found nothing more to send.
inline bool settled(const QVector<SimulatedProcessor::Frame> &log)
{
    int polls = 0;
    for (int i = log.size() - 1; i >= 0 && !isWrite(log[i]); --i)
        polls += isStatusRead(log[i]);
    return polls >= 2;
}

inline QString sceneName(const SceneBlock &scene)
{
    return bytesToText(scene.system.name, int(sizeof scene.system.name));
}

// Types the text into the box and leaves it, as a user does.
inline void typeInto(NumSpin *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    box->commitText();
}

} // namespace WindowTestKit
