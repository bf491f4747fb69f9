#pragma once
// A test class's fixture that builds one main window for all rows of a test
// function: building, linking and reading back a window costs more than most
// rows. A row takes the window the previous row of its function left, once
// that row passed and left it as it found it (the model, the processor's
// scene, no dialog, pop-up or menu open, nothing pending); a row that only
// unlinked gets the link again. Anything else is rebuilt from nothing, so no
// row sees what an earlier one changed.

#include "WindowTestKit.h"

#include "SetLanguage.h"

#include <QApplication>
#include <QByteArray>
#include <QtTest>

#include <cstring>
#include <memory>

namespace WindowTestKit {

class KeptWindow : protected SimulatedWindow
{
protected:
    enum class Start { Unlinked, Linked };

    // In init(): the kept window, with a new recorder, the processor's faults
    // cleared and its log emptied; else a fresh processor and window brought
    // to `start`, shown and active if `shown`.
    void startRow(Start start, bool shown)
    {
        const bool kept = m_window && m_keptFor == QTest::currentTestFunction() && m_start == start && m_shown == shown;
        m_keptFor.clear();
        // The outside-click debounces a press of the last row may have
        // armed have run out, as for a new window.
        if (kept && clickDebounceOver(*m_window)) {
            m_messages.reset();
            m_messages = std::make_unique<MessageRecorder>();
            m_sim->clearFaults();
            // What an upgrade left for the next one, as a new start has it.
            resetUpgradeState();
            if (start == Start::Linked && !g_connected)
                linkWindow();
            m_sim->clearLog();
            if (shown && !m_window->isActiveWindow()) {
                m_window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
            }
            if (sameModel()) {
                m_keeping = true;
                return;
            }
        }
        freshRow(start, shown);
        m_keeping = true;
    }

    // In init() of a function whose rows each start from nothing.
    void freshRow(Start start, bool shown)
    {
        m_keeping = false;
        dropWindow();
        startSimulation();
        m_window = std::make_unique<Tarvos>();
        m_start = start;
        m_shown = shown;
        if (start == Start::Linked)
            linkWindow();
        if (shown) {
            m_window->show();
            QApplication::setActiveWindow(m_window.get());
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        }
        m_startScene = g_currentScene;
        m_startSimScene = m_sim->scene();
        m_startSystem = g_systemArea;
        m_startLanguage = g_language;
    }

    // In cleanup(), first: the window kept for the next row when this one
    // passed and left it at its start, else everything gone.
    void endRow()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_keeping && m_window && !QTest::currentTestFailed() && backAtStart()) {
            m_keptFor = QTest::currentTestFunction();
            return;
        }
        dropWindow();
    }

    // At a row's end, unlinked: the model as at the start, and shown, for a
    // row whose edits are what it looks at.
    void restoreModel()
    {
        QVERIFY(!g_connected);
        g_currentScene = m_startScene;
        g_systemArea = m_startSystem;
        m_window->updateControls();
        m_window->updateInputSourceCombo();
    }

    // In cleanupTestCase().
    void dropWindow()
    {
        m_keptFor.clear();
        stopSimulation();
        windowGone();
    }

    // What a test checks once its window (if any) is gone.
    virtual void windowGone() {}
    virtual ~KeptWindow() = default;

private:
    bool sameModel() const
    {
        return std::memcmp(&g_currentScene, &m_startScene, sizeof m_startScene) == 0
            && std::memcmp(&g_systemArea, &m_startSystem, sizeof m_startSystem) == 0
            && [this] {
                   const SceneBlock held = m_sim->scene();
                   return std::memcmp(&held, &m_startSimScene, sizeof held) == 0;
               }();
    }

    bool backAtStart() const
    {
        const Tarvos &w = *m_window;
        // A link that ended cleanly comes back at the next row, whose read-back
        // then shows whether the model is as at the start.
        const bool unlinked = !g_connected && !g_deviceOpen && !w.transfer() && !m_sim->isHeld();
        const bool linkLost = m_start == Start::Linked && unlinked;
        const bool linkAsAtStart = m_start == Start::Linked ? linkedAndRead(w) || unlinked : unlinked;
        if (!linkAsAtStart || !m_sim->isPlugged() || g_upgradeMode || g_upgradeRunning || g_refreshHold)
            return false;
        if (g_bulkRequest || g_sendLoadedScene || g_sendAllRequest || g_savePresetRequest || g_loadPresetRequest
            || g_readAllPresetsRequest || g_factoryResetRequest || g_deleteGroupRequest || g_sendNameRequest)
            return false;
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || w.isOptionMenuOpen()
            || w.isVisible() != m_shown || g_language != m_startLanguage)
            return false;
        for (const QWidget *top : QApplication::topLevelWidgets())
            if (top != &w && top->isVisible())
                return false;
        return linkLost || sameModel();
    }

    QByteArray m_keptFor; // the function whose next row may take the window
    bool m_keeping = false; // the row came from startRow()
    Start m_start = Start::Unlinked;
    bool m_shown = false;
    SceneBlock m_startScene{};
    SceneBlock m_startSimScene{};
    SystemArea m_startSystem{};
    int m_startLanguage = 0;
};

} // namespace WindowTestKit
