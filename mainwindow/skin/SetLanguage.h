#pragma once
// The language service: installs or removes the English translation and
// announces every applied change. Texts are Chinese in the source; windows
// re-apply theirs on LanguageChaned().

#include <QObject>

class QTranslator;

// The language setting: 0 follow the system, 1 English, 2 Chinese.
extern int g_language;

class SetLanguage : public QObject
{
    Q_OBJECT
public:
    // The process-wide service, created on the first call and never deleted.
    static SetLanguage *instance();

    // 1 installs English, any other value removes the translation. A repeat of
    // the language in force does nothing; a translation that cannot be loaded
    // leaves the program in Chinese and announces nothing.
    void setLanguage(int language);
    // The language last applied (0 before the first change).
    int currentLanguage() const { return m_current; }

signals:
    void LanguageChaned();

private:
    SetLanguage();

    QTranslator *m_translator;
    int m_current = 0;
};
