/*
 * Builds one mixer column: six MixControl cells stacked 83 px apart, all bound to the column's
 * output. SetOutput passes the output to every cell. UpdateEnable applies cellEnabled to each
 * cell's spin box, and UpdateShow reloads the cells and sets their tool tips by g_inputSource.
 */
#include "MixRouteWidget.h"
#include "ui_MixRouteWidget.h"

#include "MixControl.h"
#include "Model.h"

namespace {

constexpr int kCellTop = 10;
constexpr int kCellHeight = 68;
constexpr int kCellGap = 15;
// The six-output model has four analogue inputs.
constexpr int kSixModelInputs = 4;
// Bluetooth and optical feed two cells, left and right.
constexpr int kStereoInputs = 2;

} // namespace

MixRouteWidget::MixRouteWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MixRouteWidget)
{
    ui->setupUi(this);
    for (int i = 0; i < kCells; ++i) {
        auto *cell = new MixControl(this);
        cell->SetInput(i);
        // Cell i sits at y = 10 + 83 i, so cell 5 spans 425..492.
        cell->move(0, kCellTop + i * (kCellHeight + kCellGap));
        cell->show();
        m_cells[i] = cell;
    }
}

MixRouteWidget::~MixRouteWidget()
{
    delete ui;
}

void MixRouteWidget::SetOutput(int n)
{
    m_output = n;
    for (MixControl *cell : m_cells)
        cell->SetOutput(n);
}

void MixRouteWidget::UpdateLayout()
{
    const bool eight = g_modelIsTarvos;
    m_cells[4]->setVisible(eight);
    m_cells[5]->setVisible(eight);
}

void MixRouteWidget::UpdateShow()
{
    for (MixControl *cell : m_cells)
        cell->UpdateShow();
    // With a stereo source only cells 0 and 1 get a tip here.
    switch (g_inputSource) {
    case 1:
        for (int i = 0; i < kCells; ++i)
            m_cells[i]->setToolTip(tr("模拟") + QString::number(i + 1));
        break;
    case 2:
        m_cells[0]->setToolTip(tr("蓝牙左"));
        m_cells[1]->setToolTip(tr("蓝牙右"));
        break;
    case 0:
        m_cells[0]->setToolTip(tr("光纤左"));
        m_cells[1]->setToolTip(tr("光纤右"));
        break;
    default:
        break;
    }
}

bool MixRouteWidget::cellEnabled(int source, bool eightOutputs, int output, int i)
{
    // An output outside 0..outputCountOf(eightOutputs) - 1 is never editable.
    if (output < 0 || output >= outputCountOf(eightOutputs))
        return false;
    // Analogue makes all six cells editable with eight outputs and cells 0..3 with six; Bluetooth
    // and optical make only cells 0 and 1 editable.
    if (source == 1)
        return eightOutputs || i < kSixModelInputs;
    if (source == 0 || source == 2)
        return i < kStereoInputs;
    // A source the mixer does not know: its cells are read-only.
    return false;
}

void MixRouteWidget::UpdateEnable()
{
    for (int i = 0; i < kCells; ++i)
        m_cells[i]->SetEditEnabled(cellEnabled(g_inputSource, g_modelIsTarvos, m_output, i));
}
