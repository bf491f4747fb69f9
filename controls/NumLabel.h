#pragma once
// A label with a text colour, an optional click and a highlight used while a
// linked numeric box has focus. Menu entries and band captions use it.

#include <QFont>
#include <QLabel>
#include <QString>

class NumLabel : public QLabel
{
    Q_OBJECT
public:
    explicit NumLabel(QWidget *parent = nullptr);

    // The label's style sheet becomes "color:" followed by the name.
    void setTextColor(const QString &colourName);
    void highlight() { setTextColor(m_highlightColour); }
    void unhighlight() { setTextColor(m_normalColour); }
    // A left release then emits clicked() (or doubleClicked(index) once an
    // index is set); the cursor shows the pointing hand.
    void setClickable(bool clickable);
    void setFontSize(int pointSize);
    void setBold(bool bold);
    // Number carried by doubleClicked(int); -1 (the default) makes a left
    // release emit clicked() instead.
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    QString textColor() const { return m_currentColour; }

signals:
    void clicked();
    void doubleClicked(int index);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_currentColour = QStringLiteral("#666");
    QString m_highlightColour = QStringLiteral("#F00");
    QString m_normalColour = QStringLiteral("#666");
    QFont m_font;
    bool m_clickable = false;
    int m_index = -1;
};
