#pragma once
// One row of a list of named entries: a word-wrapped title, a small delete
// button over its left end, and a highlight while the mouse is over the row.
// A left click on the row and a click on the delete button are reported with
// the row's title.

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

class CPFMenuItem : public QWidget
{
    Q_OBJECT
public:
    CPFMenuItem(QWidget *parent, const QString &text);
    ~CPFMenuItem() override;

    QString text() const { return m_text; }
    bool isHovered() const { return m_hovered; }

public slots:
    void On_Del_Item_Func();

signals:
    void clicked(const QString &text);
    void delItem(const QString &text);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QLabel *m_title;
    QPushButton *m_delete;
    QHBoxLayout *m_layout;
    bool m_hovered = false;
};
