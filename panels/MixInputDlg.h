#pragma once
// The input source and mixer dialog: three source buttons (analogue,
// Bluetooth, optical), one mixer column per output and a label per input row.
// With the analogue source every column shows one cell per analogue input,
// with Bluetooth or optical a left and a right cell. The layout follows the
// connected model (eight outputs with six analogue inputs and optical, or six
// outputs with four). Writes only the model; the change scanner sends the
// source item and the changed mixer groups.

#include "WindowDrag.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>

namespace Ui {
class MixInputDlg;
}
class MixRouteWidget;
class NumSpin;
class QKeyEvent;
class QLabel;
class Tarvos;
class myPushButton;

class MixInputDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kColumns = 8;

    // Edge zones under the mouse.
    enum Zone { ZoneTop = 0, ZoneBottom = 1, ZoneLeft = 2, ZoneRight = 3, ZoneBottomRight = 6, ZoneNone = 8 };

    explicit MixInputDlg(QWidget *parent = nullptr);
    ~MixInputDlg() override;

    // Layout and size for g_modelIsTarvos, then InitMixData.
    void UpdateLayout();
    // Moves the focus between the enabled level boxes: Left to the previous,
    // Right, Return and Enter to the next (both wrapping). True when it did;
    // false for other keys and while no box has the focus.
    bool focusNextSpin(QKeyEvent *event);

    MixRouteWidget *column(int n) const { return n >= 0 && n < kColumns ? m_columns[n] : nullptr; }
    const QList<NumSpin *> &spinOrder() const { return m_spinOrder; }
    int zone() const { return m_zone; }
    // The background for the model and source in force (skin-relative name).
    static QString backgroundName(bool eightOutputs, int source);

public slots:
    // Source buttons, row labels, columns, enable rules, spin order, repaint.
    void InitMixData();
    void SLOT_InputSource_Clicked();
    void on_btnMenu_Close_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void UpdateInputShow();
    void UpdateSpinOrder();
    // Zone and cursor at a screen position, for the window's rectangle on the
    // screen; sets m_zone.
    int testZone(const QPoint &global, const QRect &onScreen);
    Tarvos *mainWindow() const;

    Ui::MixInputDlg *ui;
    MixRouteWidget *m_columns[kColumns];
    QList<myPushButton *> m_sourceButtons;
    QList<QLabel *> m_inputLabels;
    QList<NumSpin *> m_spinOrder;
    WindowDrag m_drag;
    bool m_moving = false;
    bool m_resizing = false;
    int m_zone = ZoneNone;
    // The background last drawn: decoded once, not on every repaint of a cell.
    QString m_backgroundName;
    QPixmap m_background;
};
