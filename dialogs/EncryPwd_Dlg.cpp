/*
 * Runs the lock dialog: the constructor picks lock or unlock wording from g_configLocked, confirm
 * either stores a new password or checks the typed one against g_lockPassword, and the second
 * button either closes or, while locked, resets the channel data. Every result lands in the
 * current scene's name bytes and shared flags, not in the dialog.
 */
#include "EncryPwd_Dlg.h"

#include "ui_EncryPwd_Dlg.h"

#include "AnswerKeys.h"
#include "DialogWindow.h"
#include "Model.h"
#include "ShowMessage.h"
#include "Tarvos.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cstring>

uint8_t g_lockPassword[kLockPasswordSize] = {};

namespace {

uint8_t *lockNameField()
{
    return g_currentScene.outputs[7].name;
}

void writeLockCode(uint8_t code)
{
    g_currentScene.inputs[0].name[0] = code;
    lockNameField()[0] = code;
}

void clearPassword()
{
    // Starts at byte 1 so the lock code in byte 0 stays in place.
    std::memset(lockNameField() + 1, 0, kLockPasswordSize);
    std::memset(g_lockPassword, 0, sizeof g_lockPassword);
}

} // namespace

EncryPwd_Dlg::EncryPwd_Dlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::EncryPwd_Dlg)
{
    ui->setupUi(this);
    DialogWindow::frame(this);

    // Only ASCII letters and digits pass, and the maximum length caps the entry at six of them.
    ui->QEdit_Encry->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9]+$")), ui->QEdit_Encry));
    ui->QEdit_Encry->setMaxLength(kLockPasswordSize);
    ui->QEdit_Encry->setEchoMode(QLineEdit::Password);

    QString title;
    // While locked the same dialog unlocks, and its second button becomes the wipe, widened for
    // the longer label.
    if (g_configLocked) {
        title = tr("解密");
        ui->QB_skip->setText(tr("清除数据"));
        ui->QB_skip->setFixedWidth(90);
    } else {
        title = tr("加密");
    }
    ui->QWidget_Title_Label->setText(title);
    setWindowTitle(title);

    // Return or Enter in the password field confirm it; on a button they press
    // that one ("清除数据" among them only when it shows the focus).
    AnswerKeys::install(this, [this] { on_QB_next_clicked(); });
}

EncryPwd_Dlg::~EncryPwd_Dlg()
{
    delete ui;
}

void EncryPwd_Dlg::on_QB_next_clicked()
{
    const QString text = ui->QEdit_Encry->text();
    if (text.isEmpty()) {
        showMessage(tr("密码不能为空！"), 1, 0, 2200);
        return;
    }
    // Exactly six characters are required because the password fills all six bytes with no
    // terminator; "abc12" is refused here.
    if (text.size() != kLockPasswordSize) {
        showMessage(tr("请输入6位字符~"), 1, 0, 2200);
        return;
    }
    // The validator lets only ASCII letters and digits in: one byte each.
    const QByteArray typed = text.toLatin1();

    if (g_configLocked) {
        // All six bytes are compared; on a mismatch the lock and the stored password stay as they
        // were.
        if (std::memcmp(typed.constData(), g_lockPassword, kLockPasswordSize) != 0) {
            showMessage(tr("密码错误!"), 3, 0, 2200);
            return;
        }
        // Unlock order: the unlock code into both name fields, then both copies of the password
        // zeroed, then the flag lowered.
        writeLockCode(kUnlockCode);
        clearPassword();
        g_configLocked = 0;
    } else {
        writeLockCode(kLockCode);
        std::memcpy(lockNameField() + 1, typed.constData(), kLockPasswordSize);
        std::memcpy(g_lockPassword, typed.constData(), kLockPasswordSize);
        g_configLocked = 1;
    }
    accept();
}

void EncryPwd_Dlg::on_QB_skip_clicked()
{
    if (!g_configLocked) {
        close();
        return;
    }
    // "Clear": the whole channel data goes back to the defaults in place of the
    // password, and the processor gets the whole scene.
    const bool linked = g_connected != 0;
    // The bulk flag goes up before setDefaultChannels rewrites the scene and the send request only
    // after it; without a link neither flag is raised.
    if (linked)
        g_bulkRequest = 1;
    setDefaultChannels();
    std::memset(g_lockPassword, 0, sizeof g_lockPassword);
    g_configLocked = 0;
    if (linked)
        g_sendLoadedScene = 1;
    accept();
}

void EncryPwd_Dlg::on_QB_CloseDlg_clicked()
{
    close();
}

void EncryPwd_Dlg::UpdateKeyStatus_FALSE()
{
    g_keyHandlingOn = 0;
}

void EncryPwd_Dlg::UpdateKeyStatus_TRUE()
{
    g_keyHandlingOn = 1;
}

void EncryPwd_Dlg::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(event, WindowDrag::localY(event) <= WindowDrag::kTopBand);
}

void EncryPwd_Dlg::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void EncryPwd_Dlg::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}
