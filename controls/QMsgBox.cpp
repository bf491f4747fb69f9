/*
 * Builds the application's message box from two tables: the kind number picks title and icon, and
 * the layout number picks the button texts and which button gets the focus. The constructor fills
 * the form, frames the window, applies both tables, sets the text, starts the optional auto-close
 * and installs the answer keys. Each button slot records a result code before it closes the box:
 * QB_next accepts with 0, QB_skip closes with 1, QB_cancel rejects with 2. Any other way of
 * closing keeps the default 0. Mouse events go to a WindowDrag that drags only from the top band.
 */
#include "QMsgBox.h"

#include "ui_QMsgBox.h"

#include "AnswerKeys.h"
#include "DialogWindow.h"
#include "SkinLoader.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

namespace {

// One kind's look: the title is marked for translation and translated when shown, and the icon is
// a path under the theme directory.
struct KindLook {
    int kind;
    const char *title;
    const char *icon;
};

// Any kind not listed shows the warning (callers use 1).
const KindLook kKinds[] = {
    {2, QT_TRANSLATE_NOOP("QMsgBox", "提示"), "MsgBox/Info_ico"},
    {3, QT_TRANSLATE_NOOP("QMsgBox", "错误"), "MsgBox/Error_ico"},
    {4, QT_TRANSLATE_NOOP("QMsgBox", "固件更新失败"), "MsgBox/Upgrade_fail"},
    {5, QT_TRANSLATE_NOOP("QMsgBox", "固件更新成功"), "MsgBox/Upgrade_success"},
    {6, QT_TRANSLATE_NOOP("QMsgBox", "USB连接已断开"), "MsgBox/CloseUSB"},
};
const KindLook kWarning = {1, QT_TRANSLATE_NOOP("QMsgBox", "警告"), "MsgBox/Warn_ico"};

// The values are indexes into the buttons array of setButtonLayout, in its order QB_skip,
// QB_cancel, QB_next.
enum Answer { Skip, Cancel, Next };

struct ButtonLayout {
    int layout;
    const char *texts[3]; // QB_skip, QB_cancel, QB_next; null: hidden
    // Where the box opens with the focus: the answer that changes nothing,
    // the same as closing the box (a notice: its one button).
    Answer resting;
};

const char *const kYes = QT_TRANSLATE_NOOP("QMsgBox", "确定");
const char *const kCancel = QT_TRANSLATE_NOOP("QMsgBox", "取消");

// A null text hides its button, so layout 0 shows only QB_next and layout 6 shows only QB_skip,
// each with the focus on that button.
const ButtonLayout kLayouts[] = {
    {0, {nullptr, nullptr, kYes}, Next},
    {1, {nullptr, kCancel, kYes}, Cancel},
    {3, {QT_TRANSLATE_NOOP("QMsgBox", "忽略"), kCancel, kYes}, Cancel},
    {4, {nullptr, QT_TRANSLATE_NOOP("QMsgBox", "否"), QT_TRANSLATE_NOOP("QMsgBox", "是")}, Cancel},
    {5, {QT_TRANSLATE_NOOP("QMsgBox", "清空"), QT_TRANSLATE_NOOP("QMsgBox", "默认"), kCancel}, Next},
    {6, {QT_TRANSLATE_NOOP("QMsgBox", "退出"), nullptr, nullptr}, Skip},
};
// 2 and anything else: the form as it is, three buttons without text;
// QB_cancel rejects, as closing does.
constexpr int kPlainLayout = 2;
constexpr Answer kPlainResting = Cancel;

} // namespace

QMsgBox::QMsgBox(QWidget *parent, const QString &text, int kind, int buttonLayout, int autoCloseMs)
    : QDialog(parent)
    , ui(new Ui::QMsgBox)
    , m_buttonLayout(buttonLayout)
    , m_autoCloseMs(autoCloseMs)
    , m_kind(kind)
    , m_text(text)
{
    // The form must exist first, because setIconKind and setButtonLayout write to its widgets.
    ui->setupUi(this);
    DialogWindow::frame(this);
    setIconKind();
    setButtonLayout();
    ui->QMSG_content->setText(m_text);
    // Closing a shown QDialog rejects it, so the auto-close gives the same answer as the close
    // button.
    if (m_autoCloseMs != 0)
        QTimer::singleShot(m_autoCloseMs, this, [this] { close(); });
    AnswerKeys::install(this);
}

QVector<int> QMsgBox::kinds()
{
    QVector<int> all;
    for (const KindLook &k : kKinds)
        all << k.kind;
    // The fallback warning kind comes last, after the five listed kinds.
    return all << kWarning.kind;
}

QVector<int> QMsgBox::buttonLayouts()
{
    QVector<int> all;
    for (const ButtonLayout &l : kLayouts)
        all << l.layout;
    return all << kPlainLayout;
}

QMsgBox::~QMsgBox()
{
    delete ui;
}

void QMsgBox::setIconKind()
{
    // Starts from the warning so that a kind missing from the table still gets a title and an
    // icon.
    const KindLook *look = &kWarning;
    for (const KindLook &k : kKinds)
        if (k.kind == m_kind)
            look = &k;
    const QString title = tr(look->title);
    ui->QMsg_ICON->setPixmap(QPixmap(g_themePath + QLatin1String(look->icon)));
    ui->QWidget_Title_Label->setText(title);
    setWindowTitle(title);
}

void QMsgBox::setButtonLayout()
{
    QPushButton *const buttons[3] = {ui->QB_skip, ui->QB_cancel, ui->QB_next};
    const ButtonLayout *layout = nullptr;
    for (const ButtonLayout &l : kLayouts)
        if (l.layout == m_buttonLayout)
            layout = &l;
    // With no matching layout, the buttons keep the texts and visibility the form gives them.
    if (layout) {
        for (int i = 0; i < 3; ++i) {
            buttons[i]->setText(layout->texts[i] ? tr(layout->texts[i]) : QString());
            buttons[i]->setVisible(layout->texts[i] != nullptr);
        }
    }
    // The resting answer indexes the same three-button array, so a hidden button never gets the
    // focus here.
    buttons[layout ? layout->resting : kPlainResting]->setFocus(Qt::OtherFocusReason);
}

void QMsgBox::on_QB_next_clicked()
{
    // 0 is also the default, so for layout 5 this answer reads the same as closing or
    // auto-closing.
    m_resultCode = 0;
    accept();
}

void QMsgBox::on_QB_skip_clicked()
{
    // close() rejects the dialog, so outside layout 5 this answer returns 0, as QB_cancel does.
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
    // Only a press whose rounded local y is at most kTopBand (24) starts a drag.
    m_drag.press(event, WindowDrag::localY(event) <= WindowDrag::kTopBand);
}

void QMsgBox::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void QMsgBox::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}
