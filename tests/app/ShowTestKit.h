#pragma once
// The fixture of the tests that open the --show windows in-process: the
// simulated processor behind the HID seam, recorded messages, Chinese stored
// as the language, and every window a case opened closed with the case.
//
// Building, linking and reading back a main window costs more than most rows
// that use it, so the main window is kept from row to row of one test
// function: a row closes what it opened, and the next row takes the window
// only when it is back where it started (the model and the other globals the
// --show entries write, the processor, the link, the language, the picture,
// the windows shown and the focus) and was made the same way; else, and after
// a failed row, the next row makes its own. What an entry staged in the
// program's globals to open its window in a given state the kit puts back
// after a passed row, and refreshes the window as a read-back does; what of
// it the program sent goes back too, with the processor's store, once the
// processor has taken every write.

#include "WindowTestKit.h"

#include "AppStartup.h"
#include "Channel_LineDlg.h"
#include "LoadDisplayDlg.h"
#include "QCustomProgressbar.h"
#include "SetLanguage.h"
#include "ShowRegistry.h"
#include "myPushButton.h"

#include <QApplication>
#include <QImage>
#include <QWindow>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QRect>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// Why a kept window was given up: QT_LOGGING_RULES="sontrix.tests.kit.debug=true".
inline const QLoggingCategory &lcShowTestKit()
{
    static const QLoggingCategory category("sontrix.tests.kit", QtWarningMsg);
    return category;
}

class ShowTestKit
{
protected:
    // In init(): the processor and the recorder for the row; the window the
    // previous row left stays for useWindow().
    void startKit()
    {
        if (m_window && m_keptFor != QTest::currentTestFunction())
            dropWindow("another test function");
        if (!m_window)
            freshState();
        m_messages = std::make_unique<MessageRecorder>();
    }

    // In cleanup(): the row's windows closed; the main window kept for the
    // next row only when the row passed and left it as it found it.
    void stopKit()
    {
        if (m_window && !m_how.isEmpty() && !QTest::currentTestFailed())
            putBackOverlay();
        closeRowWindows();
        if (m_window && m_how.isEmpty()) {
            dropWindow(nullptr);
        } else if (m_window) {
            if (QTest::currentTestFailed()) {
                dropWindow("the row failed");
            } else {
                putBackStaged();
                if (!(snapshot() == m_start))
                    dropWindow(m_start.difference(snapshot()));
            }
        } else {
            dropWindow(nullptr);
        }
        m_messages.reset();
    }

    // In cleanupTestCase(): nothing kept past the test program's rows.
    void endKit()
    {
        closeRowWindows();
        dropWindow(nullptr);
    }

    // The main window for the row, in m_window: the kept one when it was made
    // by the same `how`; else a new one, which `make` builds (m_window set by
    // it) on a fresh processor and program state.
    void useWindow(const QString &how, const std::function<void()> &make)
    {
        if (m_window && m_how == how)
            return;
        if (m_window) {
            dropWindow("made another way");
            freshState();
            m_messages = std::make_unique<MessageRecorder>();
        }
        m_topLevelsBefore = QApplication::topLevelWidgets();
        make();
        if (!m_window)
            return;
        m_how = how;
        m_keptFor = QTest::currentTestFunction();
        m_start = snapshot();
        m_rowTopLevels = QApplication::topLevelWidgets();
        m_windowChildren = m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    }

    // The main window linked, read back and ready for a window opened over
    // it, as --show opens one.
    void useLinkedWindow()
    {
        useWindow(QStringLiteral("linked"), [this] {
            m_window = AppStartup::start();
            // The silent connect at once rather than after its 700 ms.
            m_window->SLOT_AutoConnectUSB();
            TRY_VERIFY_WITH_TIMEOUT(ShowRegistry::readyToShow(m_window), WindowTestKit::kLinkTimeoutMs);
        });
    }

    // Pop-ups closed and the windows opened since the row began (or since
    // the last call) deleted, `first` before the others (a panel owns the
    // dialog it opened); menus belong to their buttons and the overlay to
    // the main window: not deleted (a menu closes as a pop-up; an overlay
    // left up costs the next row a new window). The activation and the main
    // window's focus back where the row found them, as a user's closing
    // leaves them.
    void closeRowWindows(QWidget *first = nullptr)
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // A main window made by the row itself goes whole with dropWindow(),
        // its own windows after it.
        if (m_window && m_how.isEmpty())
            return;
        const QList<QWidget *> &before = m_window ? m_rowTopLevels : m_topLevelsBefore;
        QList<QPointer<QWidget>> opened;
        if (first && !before.contains(first) && first != m_window && !qobject_cast<QMenu *>(first))
            opened << first;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w != m_window && w != first && !qobject_cast<QMenu *>(w))
                opened << w;
        // Controls an entry placed on the main window (the file and option
        // buttons): the window makes all of its own as it is built.
        if (m_window)
            for (QWidget *w : m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (!m_windowChildren.contains(w))
                    opened << w;
        for (const QPointer<QWidget> &w : qAsConst(opened))
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!m_window)
            return;
        if (m_start.active && m_window->windowHandle() && !m_window->windowHandle()->isActive()) {
            m_window->activateWindow();
            (void)QTest::qWaitForWindowActive(m_window);
        }
        if (m_start.focus)
            m_start.focus->setFocus(Qt::OtherFocusReason);
        else if (QWidget *f = m_window->focusWidget())
            f->clearFocus();
    }

    std::unique_ptr<SimulatedProcessor> m_sim;
    std::unique_ptr<MessageRecorder> m_messages;
    // Made through useWindow(), kept; or by the row itself, dropped with it.
    Tarvos *m_window = nullptr;

private:
    // A global the --show entries write to stage a window, with its bytes:
    // compared, and put back after a passed row.
    struct Staged {
        const char *name;
        void *at;
        int size;
    };
    static const std::vector<Staged> &stagedGlobals()
    {
        static const std::vector<Staged> globals{
            {"the model", &g_currentScene, int(sizeof g_currentScene)},
            {"the system items", &g_systemArea, int(sizeof g_systemArea)},
            {"the current output", &g_currentChannel, int(sizeof g_currentChannel)},
            {"the current band", &g_currentBand, int(sizeof g_currentBand)},
            {"the output links", g_linkGroups, int(sizeof g_linkGroups)},
            {"the input links", g_inputLinkGroups, int(sizeof g_inputLinkGroups)},
            {"the link pairs", g_linkPairs, int(sizeof g_linkPairs)},
            {"the role lock", &g_outputLocked, int(sizeof g_outputLocked)},
            {"the auxiliary lines", g_auxLineShow, int(sizeof g_auxLineShow)},
            {"the delay unit", &g_delayUnit, int(sizeof g_delayUnit)},
            {"the password lock", &g_configLocked, int(sizeof g_configLocked)},
            {"the firmware packet count", &g_firmwarePacketTotal, int(sizeof g_firmwarePacketTotal)},
        };
        return globals;
    }

    // The loading overlay's run as a row may leave it.
    struct OverlayRun {
        bool visible = false, watchdog = false, fading = false;
        int maximum = 0, ring = 0;
        double opacity = 0;
        QRect shade;
        bool operator==(const OverlayRun &o) const
        {
            return visible == o.visible && watchdog == o.watchdog && fading == o.fading && maximum == o.maximum
                && ring == o.ring && opacity == o.opacity && shade == o.shade;
        }
        bool operator!=(const OverlayRun &o) const { return !(*this == o); }
    };

    // What a row may change and the next row would see.
    struct Snapshot {
        std::vector<QByteArray> staged; // stagedGlobals(), in their order
        QString firmwareFile;
        QByteArray sent; // the scene and system items as last sent
        QByteArray processor;
        QVector<bool> selectedBands;
        bool connected = false, plugged = false;
        bool active = false; // the main window, as the window system has it
        bool optionMenu = false; // slid in
        OverlayRun overlay;      // the loading overlay's
        int language = 0;
        QImage picture;
        QList<QWidget *> shown; // the visible top-level windows
        QPointer<QWidget> focus; // the main window's
        bool operator==(const Snapshot &o) const { return difference(o) == nullptr; }
        const char *difference(const Snapshot &o) const
        {
            for (size_t i = 0; i < staged.size() && i < o.staged.size(); ++i)
                if (staged[i] != o.staged[i])
                    return stagedGlobals()[i].name;
            if (firmwareFile != o.firmwareFile)
                return "the firmware file";
            if (selectedBands != o.selectedBands)
                return "the selected bands";
            if (processor != o.processor)
                return "the processor's store";
            if (sent != o.sent)
                return "what was sent";
            if (connected != o.connected || plugged != o.plugged)
                return "the link";
            if (language != o.language)
                return "the language";
            if (active != o.active)
                return "the activation";
            if (optionMenu != o.optionMenu)
                return "the option menu";
            if (overlay != o.overlay)
                return "the loading overlay";
            if (shown != o.shown)
                return "the windows shown";
            if (focus != o.focus)
                return "the focus";
            if (picture != o.picture)
                return "the picture";
            return nullptr;
        }
    };

    static QByteArray bytesOf(const SceneBlock &scene)
    {
        return QByteArray(reinterpret_cast<const char *>(&scene), int(sizeof scene));
    }

    static std::vector<QByteArray> stagedBytes()
    {
        std::vector<QByteArray> bytes;
        for (const Staged &g : stagedGlobals())
            bytes.push_back(QByteArray(static_cast<const char *>(g.at), g.size));
        return bytes;
    }

    static QByteArray sentBytes()
    {
        return bytesOf(g_sentScene)
            + QByteArray(reinterpret_cast<const char *>(g_sentSystemItems), int(sizeof g_sentSystemItems));
    }

    // The processor's items that the program writes, 8 bytes each.
    static constexpr int kStoredItems[] = {2, 5, 6, 52, 8};

    // The processor's store: its scene, the six slots, the items.
    QByteArray processorBytes() const
    {
        QByteArray bytes = bytesOf(m_sim->scene());
        for (int n = 1; n <= 6; ++n)
            bytes += bytesOf(m_sim->slot(n));
        for (int item : kStoredItems)
            bytes += m_sim->item(item);
        return bytes;
    }

    void putBackProcessor(const QByteArray &bytes)
    {
        const int scene = int(sizeof(SceneBlock));
        const auto sceneAt = [&](int i) {
            SceneBlock s;
            std::memcpy(&s, bytes.constData() + i * scene, sizeof s);
            return s;
        };
        m_sim->setScene(sceneAt(0));
        for (int n = 1; n <= 6; ++n)
            m_sim->setSlot(n, sceneAt(n));
        int at = 7 * scene;
        for (int item : kStoredItems) {
            m_sim->setItem(item, bytes.mid(at, kSystemItemSize));
            at += kSystemItemSize;
        }
    }

    OverlayRun overlayRun() const
    {
        const LoadDisplayDlg *o = m_window->loadingOverlay();
        OverlayRun r;
        r.visible = o->isVisible();
        r.watchdog = o->isWatchdogRunning();
        r.fading = o->isFadingOut();
        r.maximum = o->maximumProgress();
        r.ring = o->progressRing()->value();
        r.opacity = o->windowOpacity();
        r.shade = o->geometry();
        return r;
    }

    // An overlay a row left up ends as a transfer's does: closed, so that
    // an entry's reports stop, over the place the read-back shaded, run to
    // the read-back's maximum and faded out. The snapshot then decides.
    void putBackOverlay()
    {
        LoadDisplayDlg *overlay = m_window->loadingOverlay();
        if (!overlay->isVisible() || m_start.overlay.visible)
            return;
        overlay->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        overlay->setShadeGeometry(m_start.overlay.shade);
        overlay->setMaxRange(m_start.overlay.maximum);
        overlay->setPersent(m_start.overlay.maximum);
        (void)Waits::until(
            [overlay] { return overlay->isHidden() && !overlay->isFadingOut() && !overlay->progressRing()->value(); },
            WindowTestKit::kWireTimeoutMs);
    }

    QVector<bool> selectedBands() const
    {
        QVector<bool> on;
        for (int b = 0; b < kOutputBands; ++b)
            on << (m_window->bandEditor(b) && m_window->bandEditor(b)->isSelected());
        return on;
    }

    Snapshot snapshot() const
    {
        Snapshot s;
        s.staged = stagedBytes();
        s.firmwareFile = g_firmwareFilePath;
        s.sent = sentBytes();
        if (m_sim) {
            s.processor = processorBytes();
            s.plugged = m_sim->isPlugged();
        }
        s.connected = g_connected;
        s.language = g_language;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                s.shown << w;
        std::sort(s.shown.begin(), s.shown.end());
        if (m_window) {
            s.focus = m_window->focusWidget();
            s.selectedBands = selectedBands();
            s.active = m_window->windowHandle() && m_window->windowHandle()->isActive();
            s.optionMenu = m_window->isOptionMenuOpen();
            s.overlay = overlayRun();
            s.picture = m_window->grab().toImage();
        }
        return s;
    }

    // What the row's entries staged back as the window was made, the window
    // refreshed as after a read-back: the links its strips showed undone,
    // the first output current again, the band and auxiliary-line marks as
    // they were; the option menu an entry slid in closed by its button; and
    // what of it the program sent, with the processor's store. The snapshot
    // then decides.
    void putBackStaged()
    {
        if (m_window->isOptionMenuOpen() && !m_start.optionMenu)
            m_window->on_QBtn_OptionMenu_clicked();
        // The staged edits the program sent go back with them, once the
        // processor has taken every write: what was sent and the
        // processor's store as they were, so nothing is sent again.
        const bool sent = m_sim && (sentBytes() != m_start.sent || processorBytes() != m_start.processor);
        if (!sent && stagedBytes() == m_start.staged && g_firmwareFilePath == m_start.firmwareFile
            && selectedBands() == m_start.selectedBands)
            return;
        if (sent && (m_sim->isPlugged() != m_start.plugged || bool(g_connected) != m_start.connected
                     || (g_connected && !Waits::until([this] { return WindowTestKit::settled(m_sim->log()); },
                                                      WindowTestKit::kWireTimeoutMs))))
            return; // left to the snapshot
        m_window->clearLink();
        const int stagedChannel = g_currentChannel;
        for (size_t i = 0; i < stagedGlobals().size(); ++i)
            std::memcpy(stagedGlobals()[i].at, m_start.staged[i].constData(), size_t(stagedGlobals()[i].size));
        if (sent) {
            std::memcpy(&g_sentScene, m_start.sent.constData(), sizeof g_sentScene);
            std::memcpy(g_sentSystemItems, m_start.sent.constData() + sizeof g_sentScene, sizeof g_sentSystemItems);
            putBackProcessor(m_start.processor);
        }
        g_firmwareFilePath = m_start.firmwareFile;
        const int channel = g_currentChannel;
        g_currentChannel = stagedChannel; // the strip to unmark
        m_window->SLOT_RouteIDChanged(channel);
        m_window->SLOT_ReDataOver();
        for (int b = 0; b < kOutputBands; ++b)
            if (OutEQControls *editor = m_window->bandEditor(b))
                editor->setSelected(m_start.selectedBands.value(b));
        for (int i = 0; i < kOutputCount; ++i)
            if (myPushButton *line = m_window->auxLineSelector()->button(i))
                line->setState(g_auxLineShow[i] != 0, false);
    }

    void freshState()
    {
        WindowTestKit::resetState();
        SettingsStore::setValue(kSettingsGroupSetting, kSettingsKeyLang, 2);
        m_sim = std::make_unique<SimulatedProcessor>();
        setHidAccess(m_sim.get());
        m_topLevelsBefore = QApplication::topLevelWidgets();
    }

    void dropWindow(const char *why)
    {
        if (m_window && why)
            qCDebug(lcShowTestKit, "%s: a new main window, %s", qPrintable(QTest::currentDataTag()), why);
        AppStartup::finish(m_window);
        m_window = nullptr;
        m_how.clear();
        m_keptFor.clear();
        m_start = Snapshot();
        // The windows opened without a parent go with the window.
        QList<QPointer<QWidget>> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!m_topLevelsBefore.contains(w))
                opened.append(w);
        for (const QPointer<QWidget> &w : qAsConst(opened))
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_messages.reset();
        setHidAccess(nullptr);
        m_sim.reset();
        SetLanguage::instance()->setLanguage(2);
    }

    QList<QWidget *> m_topLevelsBefore; // before the main window was made
    QList<QWidget *> m_rowTopLevels;    // once it was made: what rows leave
    QList<QWidget *> m_windowChildren;  // the main window's own widgets
    QString m_how;
    QByteArray m_keptFor;
    Snapshot m_start;
};
