// Every text of every window the test program can show (its --show names)
// fits its control, in Chinese and in English (chosen through the option
// menu's language entry, as a user does), linked to either model. The windows
// are opened exactly as --show opens them, so a window added there is checked
// here without a new test. Built once a model (SONTRIX_SHOWN_SIX), each
// program half of the rows, so that each stays well inside its time limit on
// a loaded machine.

#include "Waits.h"
#include "ShowTestKit.h"

#include "AppStartup.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "ShowRegistry.h"
#include "TextFit.h"
#include "UserLanguage.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

#include <memory>

using WindowTestKit::kLinkTimeoutMs;
using WindowTestKit::linkedAndRead;

class TestShownTexts : public QObject, private ShowTestKit
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase();

    void textsFitInEveryShownWindow_data();
    void textsFitInEveryShownWindow();

};

void TestShownTexts::init()
{
    startKit();
}

void TestShownTexts::cleanup()
{
    stopKit();
}

void TestShownTexts::cleanupTestCase()
{
    endKit();
}

void TestShownTexts::textsFitInEveryShownWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("six");
    const bool six = SONTRIX_SHOWN_SIX;
    // A language's rows together: they share a main window.
    for (bool english : {false, true})
        for (const ShowEntry &e : ShowRegistry::entries())
            QTest::addRow("%s, %s, %s", qPrintable(e.name), english ? "English" : "Chinese",
                          six ? "six outputs" : "eight outputs")
                << e.name << english << six;
}

void TestShownTexts::textsFitInEveryShownWindow()
{
    QFETCH(QString, name);
    QFETCH(bool, english);
    QFETCH(bool, six);
    const ShowEntry *entry = ShowRegistry::find(name);
    QVERIFY(entry);
    useWindow(english ? QStringLiteral("English") : QStringLiteral("Chinese"), [&] {
        if (six)
            m_sim->setIdText(kDeviceTagSix.toLatin1());
        m_window = AppStartup::start();
        // The silent connect at once rather than after its 700 ms.
        m_window->SLOT_AutoConnectUSB();
        if (english)
            UserLanguage::chooseEnglish(m_window);
        // Kept from the moment --show opens a window over it.
        TRY_VERIFY_WITH_TIMEOUT(ShowRegistry::readyToShow(m_window), kLinkTimeoutMs);
    });
    QVERIFY(m_window);
    QCOMPARE(g_language, english ? 1 : 2);
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);

    QWidget *shown = entry->open(m_window);
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown->window()));
    // Pending layouts and polish before measuring.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QStringList cut = textOverflows(shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestShownTexts)
#include "tst_showntexts.moc"
