#include "SaveDlg.h"
#include "ui_SaveDlg.h"

#include "AnswerKeys.h"
#include "Conversions.h"
#include "DialogWindow.h"
#include "Model.h"
#include "ShowMessage.h"
#include "Timing.h"

#include <QLineEdit>
#include <QMouseEvent>

#include <cstring>

uint8_t g_slotNameBuffer[kSlotNameBufferSize] = {};

namespace {

constexpr int kNameTextBytes = 13; // of the 14-byte field: one byte stays 0
constexpr int kNameFieldBytes = 14;
constexpr int kKindWarning = 1;
constexpr int kKindError = 3;

} // namespace

SaveDlg::SaveDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SaveDlg)
{
    ui->setupUi(this);
    DialogWindow::frame(this);
    // Return or Enter in the name stores it; on a button they press that one.
    AnswerKeys::install(this, [this] { on_QB_next_clicked(); });
    // Typing goes into the name from the first key, not to a button.
    ui->QEdit_Name->setFocus(Qt::OtherFocusReason);
}

SaveDlg::~SaveDlg()
{
    delete ui;
}

void SaveDlg::setSlot(int n)
{
    const QString text = tr("序号:") + QString::number(n);
    ui->QLabel_Name->setText(text);
    setWindowTitle(text);
    if (n >= 1 && n <= kPresetCount)
        ui->QEdit_Name->setText(bytesToText(g_presetScenes[n - 1].system.name, kSlotNameBufferSize));
    m_editText = ui->QEdit_Name->text();
    // A name typed at once replaces the stored one.
    ui->QEdit_Name->selectAll();
    // Connected only now: the stored name is shown as it is, however long.
    connect(ui->QEdit_Name, &QLineEdit::textChanged, this, &SaveDlg::SLOT_CheckEditLimit, Qt::UniqueConnection);
}

void SaveDlg::SLOT_CheckEditLimit(const QString &str)
{
    m_editText = truncateGbk(str, kNameTextBytes);
    if (m_editText != str)
        ui->QEdit_Name->setText(m_editText); // a cut text leaves the cursor at the end
}

void SaveDlg::on_QB_next_clicked()
{
    m_acceptedName = ui->QEdit_Name->text().trimmed();
    if (m_acceptedName.isEmpty()) {
        showMessage(tr("名称不能为空！"), kKindWarning, 0, Timing::kNoticeCloseLongMs);
        return;
    }
    uint8_t field[kNameFieldBytes];
    if (!writeTextField(field, kNameFieldBytes, m_acceptedName)) {
        showMessage(tr("字符长度错误！"), kKindError, 0, Timing::kNoticeCloseLongMs);
        return;
    }
    std::memcpy(g_slotNameBuffer, field, kNameFieldBytes);
    accept();
}

void SaveDlg::on_QB_skip_clicked()
{
    reject();
}

void SaveDlg::on_QB_CloseDlg_clicked()
{
    reject();
}

void SaveDlg::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(event, WindowDrag::localY(event) <= WindowDrag::kTopBand);
}

void SaveDlg::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void SaveDlg::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}
