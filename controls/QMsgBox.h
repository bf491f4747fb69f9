#pragma once
// The application's one modal message box: a frameless fixed-size dialog with
// a title and icon chosen by a kind number, the caller's text (shown as plain
// text), and one to three buttons chosen by a layout number. Shown through
// showMessage (ShowMessage.h). It opens with the keyboard focus on the answer
// that changes nothing; Return and Enter press the answer that has the focus.

#include "WindowDrag.h"

#include <QDialog>
#include <QString>
#include <QVector>

namespace Ui {
class QMsgBox;
}

class QMsgBox : public QDialog
{
    Q_OBJECT
public:
    // kind: 2 tips, 3 error, 4 upgrade failed, 5 upgrade completed, 6 link lost,
    // anything else warning. buttonLayout: see setButtonLayout. autoCloseMs: 0
    // keeps the box until answered, otherwise it closes itself after that time.
    QMsgBox(QWidget *parent, const QString &text, int kind, int buttonLayout, int autoCloseMs);
    ~QMsgBox() override;

    // Answer of layout 5: 0 QB_next ("取消"), 1 QB_skip ("清空"), 2 QB_cancel ("默认").
    int resultCode() const { return m_resultCode; }
    int buttonLayout() const { return m_buttonLayout; }

    void setIconKind();
    void setButtonLayout();

    // Every kind and button layout the box tells apart: the warning kind and
    // the plain three-button layout stand for all numbers the box does not know.
    static QVector<int> kinds();
    static QVector<int> buttonLayouts();

private slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_skip_clicked();
    void on_QB_next_clicked();
    void on_QB_cancel_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_resultCode = 0;
    Ui::QMsgBox *ui;
    int m_buttonLayout;
    int m_autoCloseMs;
    int m_kind;
    QString m_text;
    WindowDrag m_drag; // by the top band
};
