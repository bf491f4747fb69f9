#pragma once
// The question asked before left and right outputs are linked: the two
// channels of a pair are made equal first, copied left to right or right to
// left. The dialog only records the choice; the caller copies and links once
// it was accepted. Frameless, fixed in size, dragged by its top band.

#include "WindowDrag.h"

#include <QDialog>

#include <functional>

namespace Ui {
class Msg_LinkCH_Dlg;
}

class Msg_LinkCH_Dlg : public QDialog
{
    Q_OBJECT
public:
    // Copy directions.
    enum SyncMode { LeftToRight = 0, RightToLeft = 1 };

    explicit Msg_LinkCH_Dlg(QWidget *parent = nullptr);
    ~Msg_LinkCH_Dlg() override;

    // The chosen direction; meaningful once the dialog was accepted.
    int syncMode() const { return m_syncMode; }

    // Runs the question modally (no parent). True when accepted, mode then
    // holds the direction; false when skipped or closed, mode untouched.
    static bool askSyncMode(int &mode);
    // Replaces the modal run for tests: while set, askSyncMode returns the
    // handler's answer and no window opens. Returns the previous handler; an
    // empty one restores the dialog.
    using AskHandler = std::function<bool(int &mode)>;
    static AskHandler setAskHandler(AskHandler handler);

public slots:
    void on_QRB_LeftToRight_clicked();
    void on_QRB_RightToLeft_clicked();
    void on_QB_next_clicked();
    void on_QB_skip_clicked();
    void on_QB_CloseDlg_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_syncMode = LeftToRight;
    Ui::Msg_LinkCH_Dlg *ui;
    WindowDrag m_drag;
};
