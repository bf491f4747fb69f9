/*
 * Loads the icon font from the resources once, in the constructor, and applies it with one
 * character as text to labels and buttons.
 */
#include "IconHelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>

IconHelper::IconHelper(QObject *)
    : QObject(qApp)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/Theme/fontawesome-webfont.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        m_iconFont = QFont(families.first());
}

void IconHelper::setIcon(QLabel *label, QChar character, int size)
{
    // The size is kept in the shared font, so a later call with a size of 0 or less reuses the
    // last size set.
    if (size > 0)
        m_iconFont.setPointSize(size);
    label->setFont(m_iconFont);
    label->setText(character);
}

void IconHelper::setIcon(QAbstractButton *button, QChar character, int size)
{
    if (size > 0)
        m_iconFont.setPointSize(size);
    button->setFont(m_iconFont);
    button->setText(character);
}
