#pragma once
// The fixture of the tests that open the --show windows in-process: the
// simulated processor behind the HID seam, recorded messages, Chinese stored
// as the language, and every window a case opened closed with the case.
//
// Building, linking and reading back a main window costs more than most rows
// that use it, so the main window is kept from row to row of one test
// function: a row closes what it opened, and the next row takes the window
// only when it is back where it started (the model, the processor, the link,
// the language, the picture, the windows shown and the focus) and was made the
// same way; else, and after a failed row, the next row makes its own.

#include "WindowTestKit.h"

#include "AppStartup.h"
#include "SetLanguage.h"
#include "ShowRegistry.h"

#include <QApplication>
#include <QImage>
#include <QWindow>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>

#include <cstring>
#include <functional>
#include <memory>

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
        closeRowWindows();
        if (m_window && m_how.isEmpty()) {
            dropWindow(nullptr);
        } else if (m_window) {
            if (QTest::currentTestFailed())
                dropWindow("the row failed");
            else if (!(snapshot() == m_start))
                dropWindow(m_start.difference(snapshot()));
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
    // dialog it opened); menus belong to their buttons, the overlay to the
    // main window: closed, not deleted. The activation and the main window's
    // focus back where the row found them, as a user's closing leaves them.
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
    // What a row may change and the next row would see.
    struct Snapshot {
        QByteArray model, processor;
        bool connected = false, plugged = false;
        bool active = false; // the main window, as the window system has it
        int language = 0;
        QImage picture;
        QList<QWidget *> shown; // the visible top-level windows
        QPointer<QWidget> focus; // the main window's
        bool operator==(const Snapshot &o) const { return difference(o) == nullptr; }
        const char *difference(const Snapshot &o) const
        {
            if (model != o.model)
                return "the model";
            if (processor != o.processor)
                return "the processor's store";
            if (connected != o.connected || plugged != o.plugged)
                return "the link";
            if (language != o.language)
                return "the language";
            if (active != o.active)
                return "the activation";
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

    Snapshot snapshot() const
    {
        Snapshot s;
        s.model = bytesOf(g_currentScene);
        if (m_sim) {
            s.processor = bytesOf(m_sim->scene());
            for (int n = 1; n <= 6; ++n)
                s.processor += bytesOf(m_sim->slot(n));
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
            s.active = m_window->windowHandle() && m_window->windowHandle()->isActive();
            s.picture = m_window->grab().toImage();
        }
        return s;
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
    QString m_how;
    QByteArray m_keptFor;
    Snapshot m_start;
};
