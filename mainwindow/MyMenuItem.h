#pragma once
// A title row inside the role menu ("左" or "右" above a seat's roles): a
// label styled as "MyQMenuTitle" in a layout without margins.

#include <QWidget>

class QLabel;

class MyMenuItem : public QWidget
{
    Q_OBJECT
public:
    explicit MyMenuItem(const QString &title, QWidget *parent = nullptr);
    QString title() const;

private:
    QLabel *m_label;
};
