#pragma once
// Shared by the panel tests: a typed value committed as the user does, and a
// main window linked to a simulated processor.

#include "HidAccess.h"
#include "NumSpin.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "Tarvos.h"
#include "WindowTestKit.h"

#include <QtTest>

#include <memory>

namespace PanelTestKit {

// Types the text into the box and commits it by leaving the box (Return is the
// main window's key filter's, which moves the focus on).
inline void typeText(NumSpin *spin, const QString &text)
{
    spin->activateWindow();
    spin->setFocus();
    QVERIFY(spin->hasFocus());
    spin->selectAll();
    QTest::keyClicks(spin, text);
    spin->clearFocus();
}

// A shown main window linked to sim, once its read-back is shown; null when
// the link did not come up in time.
inline std::unique_ptr<Tarvos> linkedWindow(SimulatedProcessor &sim, int timeoutMs = 10000)
{
    SettingsStore::removeUsbPath();
    setHidAccess(&sim);
    auto window = std::make_unique<Tarvos>();
    window->show();
    window->tryConnect(false);
    if (!QTest::qWaitFor([&window] { return WindowTestKit::linkedAndRead(*window); }, timeoutMs))
        window.reset();
    return window;
}

} // namespace PanelTestKit
