#include "UpgradeDlg.h"
#include "ui_UpgradeDlg.h"

#include "Constants.h"
#include "DialogWindow.h"
#include "FileChooser.h"
#include "FirmwareFile.h"
#include "FirmwareState.h"
#include "SettingsStore.h"
#include "ShowMessage.h"
#include "Timing.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>

namespace {
const QString kFirmwareFilter = QStringLiteral("files(*.bin);;All files (*.*)");
}

UpgradeDlg::UpgradeDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::UpgradeDlg)
{
    ui->setupUi(this);
    // The locale codec stays UTF-8: file paths must reach the file system as they are.
    DialogWindow::frame(this);
    ui->m_EHexFile->setText(g_firmwareFilePath);
    // "更新" ends the link and flashes the processor: the dialog opens on the
    // answer that changes nothing.
    ui->QButton_Cancle->setFocus(Qt::OtherFocusReason);
}

UpgradeDlg::~UpgradeDlg()
{
    delete ui;
}

void UpgradeDlg::on_m_bBrowse_clicked()
{
    if (!QFileInfo(g_firmwareFolder).isDir())
        g_firmwareFolder = QStringLiteral("/");
    FileRequest request;
    request.caption = tr("请选择固件文件");
    request.folder = g_firmwareFolder;
    request.filter = kFirmwareFilter;
    const QString path = chooseFile(this, request);
    if (!path.isEmpty()) {
        g_firmwareFilePath = path;
        g_firmwareFolder = QFileInfo(path).absolutePath();
        ui->m_EHexFile->setText(path);
        SettingsStore::setHexFile(g_firmwareFolder, g_firmwareFilePath);
    } else if (g_firmwareFilePath.isEmpty()) {
        showMessage(tr("请选择固件文件"), 1, 0, Timing::kNoticeCloseLongMs);
    }
}

void UpgradeDlg::on_QButton_Upgrade_clicked()
{
    if (ui->m_EHexFile->text().isEmpty()) {
        showMessage(tr("请选择固件文件"), 1, 0, Timing::kNoticeCloseLongMs);
        return;
    }
    // The normal link stays up while the file and the processor are chosen:
    // the main window ends it only when the progress window opens, so an
    // upgrade that never starts leaves it as it was.
    g_upgradeDevicePaths.clear();
    m_usb.findDevices();
    g_upgradeDevicePaths = g_foundDevicePaths;

    if (g_upgradeDevicePaths.isEmpty()) {
        // A link still shown is to a processor that has gone: its removal
        // or its silence ends it, in the main window.
        showMessage(tr("没有连接可以打开！"), 1, 0, Timing::kNoticeCloseLongMs);
        return;
    }
    if (g_upgradeDevicePaths.size() == 1) {
        startWith(0);
        return;
    }
    // Several processors: the button offers them; the next press opens the list.
    if (m_deviceMenu)
        m_deviceMenu->deleteLater();
    m_deviceMenu = new QMenu(this);
    for (int i = 0; i < g_upgradeDevicePaths.size(); ++i) {
        QAction *act = m_deviceMenu->addAction(QStringLiteral("USB%1").arg(i + 1));
        act->setData(i);
    }
    connect(m_deviceMenu, &QMenu::triggered, this, &UpgradeDlg::On_Select_USB);
    ui->QButton_Upgrade->setMenu(m_deviceMenu);
}

void UpgradeDlg::On_Select_USB(QAction *mAct)
{
    if (mAct)
        startWith(mAct->data().toInt());
}

void UpgradeDlg::startWith(int deviceIndex)
{
    g_upgradeDeviceIndex = deviceIndex;
    g_upgradeRunning = 0;
    if (loadFirmwareFile())
        emit openProcess();
}

bool UpgradeDlg::loadFirmwareFile()
{
    switch (FirmwareFile::load(g_firmwareFilePath)) {
    case FirmwareFile::Result::Loaded:
        return true;
    case FirmwareFile::Result::Missing:
        showMessage(tr("文件不存在！"), 1, 0, Timing::kNoticeCloseLongMs);
        return false;
    case FirmwareFile::Result::CannotOpen:
        // Forgotten for this run only; the line edit still shows it.
        g_firmwareFilePath.clear();
        break;
    case FirmwareFile::Result::Refused:
        break;
    }
    showMessage(tr("更新固件错误!"), 3, 0, Timing::kNoticeCloseLongMs);
    return false;
}

void UpgradeDlg::on_QB_CloseDlg_clicked()
{
    close();
}

void UpgradeDlg::on_QButton_Cancle_clicked()
{
    close();
}

void UpgradeDlg::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(event, WindowDrag::localY(event) <= WindowDrag::kTopBand);
}

void UpgradeDlg::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void UpgradeDlg::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}
