/*
 * Keeps one lazily created service that swaps a single QTranslator in and out of the application
 * and records which language was last applied.
 */
#include "SetLanguage.h"

#include "SontrixResources.h"

#include <QCoreApplication>
#include <QTranslator>

int g_language = 0;

namespace {
SetLanguage *g_setLanguage = nullptr;
}

SetLanguage *SetLanguage::instance()
{
    if (!g_setLanguage)
        g_setLanguage = new SetLanguage;
    return g_setLanguage;
}

SetLanguage::SetLanguage()
    : m_translator(new QTranslator)
{
    initSontrixResources();
}

void SetLanguage::setLanguage(int language)
{
    if (language == m_current)
        return;
    // Removing first means every language other than 1 ends with no translation installed; a
    // failed load leaves it removed while m_current keeps the old value.
    QCoreApplication::removeTranslator(m_translator);
    if (language == 1) {
        if (!m_translator->load(QStringLiteral(":/Language/QT_English.qm")))
            return;
        QCoreApplication::installTranslator(m_translator);
    }
    m_current = language;
    emit LanguageChaned();
}
