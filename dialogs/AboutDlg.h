#pragma once
// The about box: the software version of the connected model and the version
// text the processor reported, read once when it is built. Run it with exec().

#include "WindowDrag.h"

#include <QDialog>

namespace Ui {
class AboutDlg;
}

class AboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDlg(QWidget *parent = nullptr);
    ~AboutDlg() override;

    // The software version for g_modelIsTarvos: tag, model name, "(Release)".
    static QString softwareVersionText();

public slots:
    void on_QB_CloseDlg_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setVersionTexts();

    Ui::AboutDlg *ui;
    WindowDrag m_drag;
};
