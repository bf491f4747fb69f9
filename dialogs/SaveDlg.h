#pragma once
// Names a scene before it goes into one of the processor's preset slots. The
// name is limited while typing to what the 16-byte name field holds (13 GBK
// bytes of text); an accepted name lies as GBK, zero-filled, in
// g_slotNameBuffer, from which the preset-slot dialog copies it.

#include <QDialog>
#include <QString>

#include "WindowDrag.h"

#include <cstdint>

namespace Ui {
class SaveDlg;
}

constexpr int kSlotNameBufferSize = 16;
// The last accepted name; bytes 14 and 15 stay 0. GUI thread only.
extern uint8_t g_slotNameBuffer[kSlotNameBufferSize];

class SaveDlg : public QDialog
{
    Q_OBJECT
public:
    explicit SaveDlg(QWidget *parent = nullptr);
    ~SaveDlg() override;

    // Shows slot n (1..6) and its stored name, then starts the length limit:
    // a stored name longer than the limit is shown whole until edited.
    void setSlot(int n);
    // The trimmed name taken by the last press of QB_next.
    QString acceptedName() const { return m_acceptedName; }

public slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_next_clicked();
    void on_QB_skip_clicked();
    void SLOT_CheckEditLimit(const QString &str);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QString m_acceptedName;
    Ui::SaveDlg *ui;
    WindowDrag m_drag;
    QString m_editText;
};
