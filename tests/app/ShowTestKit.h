#pragma once
// The fixture of the tests that open the --show windows in-process: the
// simulated processor behind the HID seam, recorded messages, Chinese stored
// as the language, and every window a case opened closed with the case.

#include "WindowTestKit.h"

#include "AppStartup.h"
#include "SetLanguage.h"

#include <QApplication>
#include <QPointer>

#include <memory>

class ShowTestKit
{
protected:
    void startKit()
    {
        WindowTestKit::resetState();
        SettingsStore::setValue(kSettingsGroupSetting, kSettingsKeyLang, 2);
        m_sim = std::make_unique<SimulatedProcessor>();
        setHidAccess(m_sim.get());
        m_messages = std::make_unique<MessageRecorder>();
        m_topLevelsBefore = QApplication::topLevelWidgets();
    }

    void stopKit()
    {
        AppStartup::finish(m_window);
        m_window = nullptr;
        // The windows opened without a parent go with the case.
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
    Tarvos *m_window = nullptr; // made by the case (AppStartup::start)

private:
    QList<QWidget *> m_topLevelsBefore;
};
