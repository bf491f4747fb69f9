#include "UpgradeProcessDlg.h"
#include "ui_UpgradeProcessDlg.h"

#include "DialogWindow.h"
#include "FirmwareState.h"
#include "ShowMessage.h"
#include "Timing.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

UpgradeProcessDlg::UpgradeProcessDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::UpgradeProcessDlg)
    // No total, no percentage (rather than an infinite one).
    , m_percentStep(g_firmwarePacketTotal > 0 ? 100.0 / g_firmwarePacketTotal : 0.0)
{
    ui->setupUi(this);
    DialogWindow::frame(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // Busy until the transfer's count is under way.
    ui->QUpgrade_Bar->setRange(0, 0);
}

UpgradeProcessDlg::~UpgradeProcessDlg()
{
    delete ui;
}

void UpgradeProcessDlg::setProgressText(const QString &text)
{
    ui->Qlabel_Upgrade_Text->setText(tr("固件升级中，当前进度：%1").arg(text));
}

void UpgradeProcessDlg::setProgress(int count)
{
    QProgressBar *bar = ui->QUpgrade_Bar;
    if (bar->value() == 2)
        bar->setMaximum(g_firmwarePacketTotal);
    // While the range is 0..0 the bar takes any value and stays busy.
    if (count > 1)
        bar->setValue(count);
    setProgressText(QString::number(count * m_percentStep, 'f', 2) + QLatin1Char('%'));
    // The count can reach the total before the processor took the end item (a
    // busy reply counts too): while the transfer runs, the main window closes
    // the window when it has ended.
    if (count == g_firmwarePacketTotal && !g_upgradeRunning)
        close();
}

void UpgradeProcessDlg::on_QB_CloseDlg_clicked()
{
    close();
}

// The close button, Alt+F4 and the window manager's close all come here. A
// user who saw the window go would think the flash had stopped and might
// unplug the processor in the middle of it.
void UpgradeProcessDlg::closeEvent(QCloseEvent *event)
{
    if (g_upgradeRunning) {
        event->ignore();
        refuseClose();
        return;
    }
    QDialog::closeEvent(event);
}

// The notice comes from the event loop, once the refused close has returned:
// the transfer may end while it is on screen, and the close the main window
// then asks for must find the window free to go (a window inside its own
// close takes no other). One notice at a time, none once the transfer is over.
void UpgradeProcessDlg::refuseClose()
{
    if (m_refusalDue)
        return;
    m_refusalDue = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QPointer<UpgradeProcessDlg> self(this);
            if (g_upgradeRunning)
                showMessage(tr("固件更新中，禁止关闭进度窗口···"), 1, 0, Timing::kNoticeCloseMs);
            if (self)
                m_refusalDue = false;
        },
        Qt::QueuedConnection);
}

// Nothing ends the modal run while the transfer runs, whatever asks for it.
void UpgradeProcessDlg::done(int result)
{
    if (g_upgradeRunning)
        return;
    QDialog::done(result);
}

void UpgradeProcessDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UpgradeProcessDlg::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(event, WindowDrag::localY(event) < kDragBandHeight);
}

void UpgradeProcessDlg::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void UpgradeProcessDlg::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}

void UpgradeProcessDlg::paintEvent(QPaintEvent *event)
{
    // The style sheet's background on a translucent window.
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    QWidget::paintEvent(event);
}
