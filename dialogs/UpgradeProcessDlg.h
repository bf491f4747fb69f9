#pragma once
// The firmware progress window: a status line and a bar, fed by the main
// window while its firmware link runs (Tarvos::SLOT_SetHexPersent and
// SLOT_SetHexProcess). It refuses every close while g_upgradeRunning is set
// (with a notice that leaves it free to close once the transfer has ended);
// with no transfer running it closes itself when the count reaches
// g_firmwarePacketTotal.

#include "WindowDrag.h"

#include <QDialog>

namespace Ui {
class UpgradeProcessDlg;
}

class UpgradeProcessDlg : public QDialog
{
    Q_OBJECT
public:
    explicit UpgradeProcessDlg(QWidget *parent = nullptr);
    ~UpgradeProcessDlg() override;

    // One progress count of the transfer: the percentage in the status line,
    // the bar from the third count on.
    void setProgress(int count);
    // "固件升级中，当前进度：" followed by the text.
    void setProgressText(const QString &text);

    // Presses at a rounded local y below this move the window.
    static constexpr int kDragBandHeight = 150;

signals:
    // Declared for the main window's wiring; never emitted.
    void closeUSB(bool showDialog);

public slots:
    void on_QB_CloseDlg_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Escape never closes the window, with or without the main window's key filter.
    void keyPressEvent(QKeyEvent *event) override;
    // While g_upgradeRunning is set no close is taken, from the user, the
    // window system or code: the window stays until the transfer has ended.
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    // A close refused while the transfer runs: its notice, shown from the event loop.
    void refuseClose();

    Ui::UpgradeProcessDlg *ui;
    WindowDrag m_drag;
    double m_percentStep;
    bool m_refusalDue = false; // a refusal notice is queued or on screen
};
