#pragma once
// Puts single icon characters of an icon font on labels and buttons. Without
// the font file in the resources the characters are set in the default font.

#include <QFont>
#include <QObject>

class QAbstractButton;
class QLabel;

class IconHelper : public QObject
{
    Q_OBJECT
public:
    // Owned by the application object whatever `parent` says.
    explicit IconHelper(QObject *parent = nullptr);

    void setIcon(QLabel *label, QChar character, int size);
    void setIcon(QAbstractButton *button, QChar character, int size);

    QFont font() const { return m_iconFont; }

private:
    QFont m_iconFont;
};
