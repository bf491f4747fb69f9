#include "QMsgBox.h"

#include "ui_QMsgBox.h"

#include "DialogWindow.h"
#include "SkinLoader.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QShortcut>
#include <QTimer>

QMsgBox::QMsgBox(QWidget *parent, const QString &text, int kind, int buttonLayout, int autoCloseMs)
    : QDialog(parent)
    , ui(new Ui::QMsgBox)
    , m_buttonLayout(buttonLayout)
    , m_autoCloseMs(autoCloseMs)
    , m_kind(kind)
    , m_text(text)
{
    ui->setupUi(this);
    DialogWindow::frame(this);
    setIconKind();
    setButtonLayout();
    ui->QMSG_content->setText(m_text);
    if (m_autoCloseMs != 0)
        QTimer::singleShot(m_autoCloseMs, this, [this] { close(); });

    ui->QB_next->setShortcut(QKeySequence(Qt::Key_Enter));
    auto *ret = new QShortcut(QKeySequence(Qt::Key_Return), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(ret, &QShortcut::activated, this, &QMsgBox::on_QB_next_clicked);
}

QMsgBox::~QMsgBox()
{
    delete ui;
}

void QMsgBox::setIconKind()
{
    QString title;
    QString icon;
    switch (m_kind) {
    case 2:
        title = tr("提示");
        icon = QStringLiteral("MsgBox/Info_ico");
        break;
    case 3:
        title = tr("错误");
        icon = QStringLiteral("MsgBox/Error_ico");
        break;
    case 4:
        title = tr("固件更新失败");
        icon = QStringLiteral("MsgBox/Upgrade_fail");
        break;
    case 5:
        title = tr("固件更新成功");
        icon = QStringLiteral("MsgBox/Upgrade_success");
        break;
    case 6:
        title = tr("USB连接已断开");
        icon = QStringLiteral("MsgBox/CloseUSB");
        break;
    default:
        title = tr("警告");
        icon = QStringLiteral("MsgBox/Warn_ico");
        break;
    }
    ui->QMsg_ICON->setPixmap(QPixmap(g_themePath + icon));
    ui->QWidget_Title_Label->setText(title);
    setWindowTitle(title);
}

void QMsgBox::setButtonLayout()
{
    const QString yes = tr("确定");
    const QString cancel = tr("取消");
    const QString yesAnswer = tr("是");
    const QString noAnswer = tr("否");
    const QString quit = tr("退出");
    const QString ignore = tr("忽略");

    // {skip, cancel, next}; a null text hides the button.
    QString texts[3];
    switch (m_buttonLayout) {
    case 0:
        texts[2] = yes;
        break;
    case 1:
        texts[1] = cancel;
        texts[2] = yes;
        break;
    case 3:
        texts[0] = ignore;
        texts[1] = cancel;
        texts[2] = yes;
        break;
    case 4:
        texts[1] = noAnswer;
        texts[2] = yesAnswer;
        break;
    case 5:
        texts[0] = tr("清空");
        texts[1] = tr("默认");
        texts[2] = cancel;
        break;
    case 6:
        texts[0] = quit;
        break;
    default: // 2 and anything outside 0..6: the form as it is
        return;
    }
    QPushButton *const buttons[3] = {ui->QB_skip, ui->QB_cancel, ui->QB_next};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setText(texts[i]);
        buttons[i]->setVisible(!texts[i].isNull());
    }
}

void QMsgBox::on_QB_next_clicked()
{
    m_resultCode = 0;
    accept();
}

void QMsgBox::on_QB_skip_clicked()
{
    m_resultCode = 1;
    close();
}

void QMsgBox::on_QB_cancel_clicked()
{
    m_resultCode = 2;
    reject();
}

void QMsgBox::on_QB_CloseDlg_clicked()
{
    close();
}

void QMsgBox::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(this, event, WindowDrag::localY(event) <= WindowDrag::kTopBand);
}

void QMsgBox::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void QMsgBox::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}
