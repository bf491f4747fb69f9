#pragma once
// Locks the output configuration with a six-character password of the user's,
// unlocks it with the same password, or, while locked, wipes the channel data
// instead. The lock lives in the current scene's name fields, so the change
// scanner sends it and scene files carry it:
//   input 0 name byte 0 and output 7 name byte 0: 0x21 locked, 0x20 unlocked;
//   output 7 name bytes 1..6: the password while locked, zeros after an unlock.
// There is no password of the program's own.

#include <QDialog>

#include <cstdint>

#include "WindowDrag.h"

namespace Ui {
class EncryPwd_Dlg;
}

constexpr int kLockPasswordSize = 6;
constexpr uint8_t kLockCode = 0x21;
constexpr uint8_t kUnlockCode = 0x20;

// The password as set by the last lock; cleared again by an unlock or a wipe.
extern uint8_t g_lockPassword[kLockPasswordSize];

class EncryPwd_Dlg : public QDialog
{
    Q_OBJECT
public:
    explicit EncryPwd_Dlg(QWidget *parent = nullptr);
    ~EncryPwd_Dlg() override;

public slots:
    void UpdateKeyStatus_FALSE();
    void UpdateKeyStatus_TRUE();

private slots:
    void on_QB_next_clicked();
    void on_QB_skip_clicked();
    void on_QB_CloseDlg_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    Ui::EncryPwd_Dlg *ui;
    WindowDrag m_drag;
};
