#pragma once
// A test class's fixture (a second base beside QObject) for the tests that
// start the program as main() does, against the simulated processor, and open
// the windows --show opens: Chinese stored as the language, the notices
// recorded, and every window a row opened without a parent gone with the row.

#include "WindowTestKit.h"

#include "AppStartup.h"
#include "SetLanguage.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QPointer>

#include <memory>

class ShownProgram
{
protected:
    // The program is not started yet: AppStartup::start() into m_window.
    void startSimulation()
    {
        WindowTestKit::resetState();
        SettingsStore::setValue(kSettingsGroupSetting, kSettingsKeyLang, 2);
        m_sim = std::make_unique<SimulatedProcessor>();
        setHidAccess(m_sim.get());
        m_messages = std::make_unique<MessageRecorder>();
        m_topLevelsBefore = QApplication::topLevelWidgets();
    }

    void stopProgram()
    {
        AppStartup::finish(m_window);
        m_window = nullptr;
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

    std::unique_ptr<SimulatedProcessor> m_sim;
    std::unique_ptr<MessageRecorder> m_messages;
    Tarvos *m_window = nullptr;

private:
    QList<QWidget *> m_topLevelsBefore;
};
