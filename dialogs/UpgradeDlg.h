#pragma once
// The firmware update dialog: the user picks the image file and, with several
// processors attached, the processor. "Update" lists the processors, checks
// and splits the file (FirmwareFile) and emits openProcess(); whoever opened
// the dialog then closes it and has the main window run the upgrade
// (Tarvos::showUpgradeProcess), which ends the normal link only then: the
// dialog never ends a link itself. Run it with exec().

#include "HID_UsbTool.h"
#include "WindowDrag.h"

#include <QDialog>

namespace Ui {
class UpgradeDlg;
}
class QAction;
class QMenu;

class UpgradeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit UpgradeDlg(QWidget *parent = nullptr);
    ~UpgradeDlg() override;

    // Reads g_firmwareFilePath into the firmware state; tells the user why not
    // and returns false when it cannot be used.
    bool loadFirmwareFile();

signals:
    // The image is loaded and g_upgradeDeviceIndex chosen.
    void openProcess();

public slots:
    void on_m_bBrowse_clicked();
    void on_QButton_Upgrade_clicked();
    void on_QB_CloseDlg_clicked();
    void on_QButton_Cancle_clicked();
    void On_Select_USB(QAction *mAct);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void startWith(int deviceIndex);

    Ui::UpgradeDlg *ui;
    // Enumeration only: the main window's transport watches the bus.
    HID_UsbTool m_usb;
    WindowDrag m_drag;
    QMenu *m_deviceMenu = nullptr;
};
