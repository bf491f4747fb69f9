#pragma once
// The power-on source choice: high level, low level (AUX) or optical, written
// into g_defaultSource (byte 1 of system item 8), which the change scanner
// sends like every system item. Run it with exec().

#include "WindowDrag.h"

#include <QDialog>

namespace Ui {
class DefaultSourceDlg;
}

class DefaultSourceDlg : public QDialog
{
    Q_OBJECT
public:
    explicit DefaultSourceDlg(QWidget *parent = nullptr);
    ~DefaultSourceDlg() override;

    // Combo index <-> source code: 0 <-> 1, 1 <-> 3, 2 <-> 4. Another index
    // gives 0; another code shows index 0.
    static int codeOfIndex(int index);
    static int indexOfCode(int code);

public slots:
    void on_QCombo_DefSource_currentIndexChanged(int index);
    void on_QB_CloseDlg_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    Ui::DefaultSourceDlg *ui;
    WindowDrag m_drag;
};
