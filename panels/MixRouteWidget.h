#pragma once
// One column of the mixer dialog: the six cells of one output, one per input
// of the current source.

#include <QWidget>

namespace Ui {
class MixRouteWidget;
}
class MixControl;

class MixRouteWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCells = 6;

    explicit MixRouteWidget(QWidget *parent = nullptr);
    ~MixRouteWidget() override;

    void SetOutput(int n);
    int output() const { return m_output; }
    MixControl *cell(int i) const { return i >= 0 && i < kCells ? m_cells[i] : nullptr; }

    // Cells 5 and 6 only with eight outputs (six analogue inputs).
    void UpdateLayout();
    // Every cell from the model, then the cells' tool tips by source.
    void UpdateShow();
    // Sets every cell's spin box, enabled or not, by source, model and output.
    void UpdateEnable();
    // Whether cell i (0..5) of output `output` is editable by keyboard under
    // `source` with the eight- or six-output model.
    static bool cellEnabled(int source, bool eightOutputs, int output, int i);

private:
    Ui::MixRouteWidget *ui;
    MixControl *m_cells[kCells];
    int m_output = -1;
};
