#include "DefaultSourceDlg.h"
#include "ui_DefaultSourceDlg.h"

#include "DialogWindow.h"
#include "Model.h"

#include <QMouseEvent>

namespace {
constexpr int kSourceCodes[] = {1, 3, 4}; // high level, low level (AUX), optical
constexpr int kSourceCodeCount = int(sizeof kSourceCodes / sizeof kSourceCodes[0]);
} // namespace

DefaultSourceDlg::DefaultSourceDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DefaultSourceDlg)
{
    ui->setupUi(this);
    DialogWindow::frame(this);
    // Showing the stored code writes nothing: the slot finds it equal.
    ui->QCombo_DefSource->setCurrentIndex(indexOfCode(g_defaultSource));
    // Picking the entry already shown stores it too (a code without an entry
    // shows the first one).
    connect(ui->QCombo_DefSource, QOverload<int>::of(&QComboBox::activated), this,
            &DefaultSourceDlg::on_QCombo_DefSource_currentIndexChanged);
}

DefaultSourceDlg::~DefaultSourceDlg()
{
    delete ui;
}

int DefaultSourceDlg::codeOfIndex(int index)
{
    return index >= 0 && index < kSourceCodeCount ? kSourceCodes[index] : 0;
}

int DefaultSourceDlg::indexOfCode(int code)
{
    for (int i = 0; i < kSourceCodeCount; ++i)
        if (kSourceCodes[i] == code)
            return i;
    return 0;
}

void DefaultSourceDlg::on_QCombo_DefSource_currentIndexChanged(int index)
{
    const int code = codeOfIndex(index);
    if (g_defaultSource != code)
        g_defaultSource = uint8_t(code);
}

void DefaultSourceDlg::on_QB_CloseDlg_clicked()
{
    close();
}

void DefaultSourceDlg::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(event, WindowDrag::localY(event) <= WindowDrag::kTopBand);
}

void DefaultSourceDlg::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void DefaultSourceDlg::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}
