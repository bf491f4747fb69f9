#pragma once
// The face of ComBoxBtn: a read-only line edit whose release asks for the list.

#include <QLineEdit>

class PopupLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit PopupLineEdit(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    // Any button: emits clicked() and nothing else (no cursor, no selection).
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Does nothing, so no word gets selected.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
