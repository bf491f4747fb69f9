#include "AppStartup.h"

#include "Constants.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "XcbErrorFilter.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTextCodec>
#include <QTimer>

namespace {

// Off by default: QT_LOGGING_RULES="sontrix.startup=true" names the platform.
Q_LOGGING_CATEGORY(lcStartup, "sontrix.startup", QtCriticalMsg)

} // namespace

namespace AppStartup {

void choosePlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

int decideLanguage(int stored, QLocale::Language systemLanguage)
{
    if (stored == 0)
        return systemLanguage == QLocale::Chinese ? 2 : 1;
    return stored;
}

int storedLanguage()
{
    return SettingsStore::language();
}

Tarvos *start()
{
    qCDebug(lcStartup, "Qt platform: %s", qPrintable(QGuiApplication::platformName()));
    // Locale-encoded text (file paths above all) stays UTF-8; record texts
    // convert with the explicit GBK codec.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QCoreApplication::setOrganizationName(kBrand);
    QCoreApplication::setOrganizationDomain(kOrganisationDomain);
    QCoreApplication::setApplicationName(kApplicationName);
    loadSkin(g_skinIndex);

    g_language = decideLanguage(storedLanguage(), QLocale::system().language());
    SetLanguage *language = SetLanguage::instance();
    if (g_language == 1)
        language->setLanguage(1);

    XcbErrorFilter::install();
    auto *window = new Tarvos;
    qApp->installEventFilter(window);
    window->show();
    QTimer::singleShot(Timing::kAutoConnectMs, window, &Tarvos::SLOT_AutoConnectUSB);
    return window;
}

int run(Tarvos *window)
{
    const int code = QApplication::exec();
    finish(window);
    return code;
}

void finish(Tarvos *window)
{
    delete window;
    // Ended links' objects ask for their deletion through queued calls.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace AppStartup
