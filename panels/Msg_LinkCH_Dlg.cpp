/*
 * Asks in which direction a linked output pair is made equal. The radio buttons record LeftToRight
 * or RightToLeft until Next accepts the dialog. askSyncMode runs it modally unless a handler is
 * installed; that handler lives in one function-local static shared by every call.
 */
#include "Msg_LinkCH_Dlg.h"
#include "ui_Msg_LinkCH_Dlg.h"
#include "DialogWindow.h"

namespace {

constexpr int kDragBandHeight = 30;

Msg_LinkCH_Dlg::AskHandler &askHandler()
{
    // Created on first use, and empty until setAskHandler installs one.
    static Msg_LinkCH_Dlg::AskHandler handler;
    return handler;
}

} // namespace

Msg_LinkCH_Dlg::Msg_LinkCH_Dlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Msg_LinkCH_Dlg)
{
    ui->setupUi(this);
    DialogWindow::frame(this);
    // Accepting copies one output of each pair onto the other: the question
    // opens on the answer that copies nothing.
    ui->QB_skip->setFocus(Qt::OtherFocusReason);
}

Msg_LinkCH_Dlg::~Msg_LinkCH_Dlg()
{
    delete ui;
}

bool Msg_LinkCH_Dlg::askSyncMode(int &mode)
{
    if (askHandler())
        return askHandler()(mode);
    Msg_LinkCH_Dlg dlg;
    // Skip and the close button call close(), which rejects, so mode is left as it was. An
    // accepted dialog without a radio click gives LeftToRight.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    mode = dlg.syncMode();
    return true;
}

Msg_LinkCH_Dlg::AskHandler Msg_LinkCH_Dlg::setAskHandler(AskHandler handler)
{
    // The old handler is moved out before the new one moves in, so the caller gets it back intact.
    AskHandler previous = std::move(askHandler());
    askHandler() = std::move(handler);
    return previous;
}

void Msg_LinkCH_Dlg::on_QRB_LeftToRight_clicked()
{
    m_syncMode = LeftToRight;
}

void Msg_LinkCH_Dlg::on_QRB_RightToLeft_clicked()
{
    m_syncMode = RightToLeft;
}

void Msg_LinkCH_Dlg::on_QB_next_clicked()
{
    accept();
}

void Msg_LinkCH_Dlg::on_QB_skip_clicked()
{
    close();
}

void Msg_LinkCH_Dlg::on_QB_CloseDlg_clicked()
{
    close();
}

void Msg_LinkCH_Dlg::mousePressEvent(QMouseEvent *event)
{
    // A drag starts only within the top 30 px.
    m_drag.press(event, WindowDrag::localY(event) < kDragBandHeight);
}

void Msg_LinkCH_Dlg::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void Msg_LinkCH_Dlg::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}
