/*
 * Builds the mixer dialog: eight MixRouteWidget columns, the source buttons and the six row
 * labels, placed and sized for the model in g_modelIsTarvos. A source button writes g_inputSource
 * and reruns InitMixData, which sets the buttons' states, relabels the rows, moves the columns to
 * the rows the source uses, lets each column reload its cells, and re-collects the enabled level
 * boxes that focusNextSpin walks. UpdateLayout must run before InitMixData, because the analogue
 * column height is taken from the dialog's fixed size. The mouse handlers move the frameless
 * window by its title band and track the edge zone under the cursor.
 */
#include "MixInputDlg.h"
#include "ui_MixInputDlg.h"

#include "DialogWindow.h"
#include "MainGain_Dlg.h"
#include "MixControl.h"
#include "MixRouteWidget.h"
#include "Model.h"
#include "myPushButton.h"
#include "NumSpin.h"
#include "SkinLoader.h"
#include "Tarvos.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The eight-output size equals the 1008 x 630 mixer backgrounds; the six-output pair below matches
// the 814 x 476 ones.
constexpr int kEightWidth = 1008;
constexpr int kEightHeight = 630;
constexpr int kSixWidth = 814;
constexpr int kSixHeight = 476;

// Column n starts at x = 90 + 114 n: column 7 spans 888..991 inside the 1008-wide dialog, and
// column 5 spans 660..763 inside the 814-wide one.
constexpr int kColumnLeft = 90;
constexpr int kColumnPitch = 114; // column width 104 plus 10
constexpr int kColumnWidth = 104;
// Column tops: all six cells, or the two stereo cells beside rows 5 and 6
// (rows 3 and 4 for Bluetooth on the six-output model).
constexpr int kColumnTopAll = 90;
constexpr int kColumnTopLow = 425;
constexpr int kColumnTopMiddle = 257;
constexpr int kColumnStereoHeight = 170;

// The title band that moves the window, and the edge zones.
constexpr int kBandInset = 3;
constexpr int kBandBottom = 24;
constexpr int kCornerZone = 6;
constexpr int kEdgeZone = 2;

// Source numbers as g_inputSource and MixControl::mixerByte use them.
constexpr int kSourceOptical = 0;
constexpr int kSourceAnalogue = 1;
constexpr int kSourceBluetooth = 2;

} // namespace

MixInputDlg::MixInputDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MixInputDlg)
{
    ui->setupUi(this);
    DialogWindow::frame(this);

    // Qlabel_1..Qlabel_6 are collected in order, so m_inputLabels[r] labels row r + 1, which is
    // cell r of every column.
    for (int n = 1; n <= MixRouteWidget::kCells; ++n)
        m_inputLabels << findChild<QLabel *>(QStringLiteral("Qlabel_%1").arg(n));

    // These are collected before the columns exist, so no widget inside a column is among them.
    // The source slot ignores any sender whose name is not one of the three source buttons.
    m_sourceButtons = findChildren<myPushButton *>();
    for (myPushButton *button : m_sourceButtons) {
        button->setImages(g_themePath + QStringLiteral("MixInput/Source_Normal"),
                          g_themePath + QStringLiteral("MixInput/Source_Focus"),
                          g_themePath + QStringLiteral("MixInput/Source_Sel"), QString(), QString(), QString());
        button->setTextColors(QColor(QStringLiteral("#fff")), QColor(QStringLiteral("#fff")),
                              QColor(QStringLiteral("#000")), QColor(QStringLiteral("#000")));
        connect(button, &QPushButton::clicked, this, &MixInputDlg::SLOT_InputSource_Clicked);
    }

    // Column j feeds output j; UpdateLayout below places and sizes them all.
    for (int j = 0; j < kColumns; ++j) {
        auto *column = new MixRouteWidget(this);
        column->SetOutput(j);
        column->show();
        m_columns[j] = column;
    }
    UpdateLayout();
}

MixInputDlg::~MixInputDlg()
{
    delete ui;
}

Tarvos *MixInputDlg::mainWindow() const
{
    // The main window as parent, else the program's main window; either may be absent.
    if (auto *window = qobject_cast<Tarvos *>(parentWidget()))
        return window;
    return qobject_cast<Tarvos *>(g_mainWindow);
}

QString MixInputDlg::backgroundName(bool eightOutputs, int source)
{
    if (eightOutputs)
        return source == 1 || source == 3 ? QStringLiteral("MixInput/Hilevel_AUX_Mixer_BG")
                                          : QStringLiteral("MixInput/BLE_OPT_Mix_BG");
    return source == 1 ? QStringLiteral("MixInput/Hilevel_AUX_Mixer_Moravo_BG")
                       : QStringLiteral("MixInput/BLE_OPT_Mix_Moravo_BG");
}

void MixInputDlg::UpdateLayout()
{
    // On the six-output model the optical button, columns 6 and 7, and the labels of rows 5 and 6
    // are hidden.
    const bool eight = g_modelIsTarvos;
    ui->btnMenu_Close->move(eight ? 980 : 787, ui->btnMenu_Close->y());
    ui->QRtn_Hilevel->move(eight ? 321 : 291, ui->QRtn_Hilevel->y());
    ui->QRtn_BLE->move(eight ? 453 : 423, ui->QRtn_BLE->y());
    ui->QRtn_OPT->move(584, ui->QRtn_OPT->y());
    ui->QRtn_OPT->setVisible(eight);
    for (QWidget *w : {static_cast<QWidget *>(m_columns[6]), static_cast<QWidget *>(m_columns[7]),
                       static_cast<QWidget *>(ui->Qlabel_5), static_cast<QWidget *>(ui->Qlabel_6)})
        w->setVisible(eight);
    // The size must be set before InitMixData runs, because UpdateInputShow gives the analogue
    // columns this height.
    setFixedSize(eight ? kEightWidth : kSixWidth, eight ? kEightHeight : kSixHeight);
    for (MixRouteWidget *column : m_columns)
        column->UpdateLayout();
    InitMixData();
}

void MixInputDlg::InitMixData()
{
    const int source = g_inputSource;
    // An unknown source leaves the buttons' states as they were.
    if (source == kSourceAnalogue || source == kSourceBluetooth || source == kSourceOptical) {
        ui->QRtn_Hilevel->setState(source == kSourceAnalogue, false);
        ui->QRtn_BLE->setState(source == kSourceBluetooth, false);
        ui->QRtn_OPT->setState(source == kSourceOptical, false);
    }
    UpdateInputShow();
    UpdateSpinOrder();
    update();
}

void MixInputDlg::UpdateInputShow()
{
    const int source = g_inputSource;
    const bool eight = g_modelIsTarvos;

    // Clears every row label, then names the two stereo rows: firstRow 4 labels rows 5 and 6.
    auto labelStereo = [this](int firstRow, const QString &left, const QString &right) {
        for (int n = 0; n < m_inputLabels.size(); ++n)
            m_inputLabels[n]->clear();
        m_inputLabels[firstRow]->setText(left);
        m_inputLabels[firstRow + 1]->setText(right);
    };
    int top = -1;
    int height = 0;
    switch (source) {
    case kSourceAnalogue:
        for (int n = 0; n < m_inputLabels.size(); ++n)
            m_inputLabels[n]->setText(tr("模拟输入") + QString::number(n + 1));
        top = kColumnTopAll;
        // The column reaches past the dialog's bottom, but its visible cells end inside it: at 90
        // + 493 = 583 of 630 with six cells, and at 90 + 327 = 417 of 476 with four.
        height = this->height();
        break;
    case kSourceBluetooth:
        labelStereo(eight ? 4 : 2, tr("蓝牙输入左"), tr("蓝牙输入右"));
        top = eight ? kColumnTopLow : kColumnTopMiddle;
        height = kColumnStereoHeight;
        break;
    case kSourceOptical:
        // The six-output processor has no optical input, yet may report it:
        // its two cells then sit where Bluetooth's do, inside the smaller dialog.
        labelStereo(eight ? 4 : 2, tr("光纤输入左"), tr("光纤输入右"));
        top = eight ? kColumnTopLow : kColumnTopMiddle;
        height = kColumnStereoHeight;
        break;
    default:
        // A source the mixer does not know: labels and columns stay.
        break;
    }
    // For an unknown source top stays -1, so the columns keep their last geometry; their cells are
    // still reloaded.
    if (top >= 0)
        for (int n = 0; n < kColumns; ++n)
            m_columns[n]->setGeometry(kColumnLeft + kColumnPitch * n, top, kColumnWidth, height);
    for (MixRouteWidget *column : m_columns)
        column->UpdateShow();
}

void MixInputDlg::UpdateSpinOrder()
{
    // The columns' enable rules run first, so isEnabled below reflects the current source and
    // model.
    for (MixRouteWidget *column : m_columns)
        column->UpdateEnable();
    m_spinOrder.clear();
    // findChildren lists children in creation order, each followed by its own children. The boxes
    // therefore run down column 0, then column 1, and so on, after any box of the dialog's own
    // form.
    for (NumSpin *spin : findChildren<NumSpin *>())
        if (spin->isEnabled())
            m_spinOrder << spin;
}

bool MixInputDlg::focusNextSpin(QKeyEvent *event)
{
    // With no boxes, count is 0 and nothing can be focused, so the function returns before any
    // modulo by zero.
    const int count = m_spinOrder.size();
    int focused = -1;
    for (int i = 0; i < count && focused < 0; ++i)
        if (m_spinOrder[i]->hasFocus())
            focused = i;
    if (focused < 0)
        return false;
    switch (event->key()) {
    case Qt::Key_Left:
        // The index wraps: with 12 boxes and the first one focused, (0 + 12 - 1) % 12 = 11 picks
        // the last.
        m_spinOrder[(focused + count - 1) % count]->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_spinOrder[(focused + 1) % count]->setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

void MixInputDlg::SLOT_InputSource_Clicked()
{
    Tarvos *window = mainWindow();
    if (window)
        window->holdDeviceRefresh();
    // sender() is null when the slot is called directly; the empty name then matches no button and
    // nothing changes.
    const QString name = sender() ? sender()->objectName() : QString();
    if (name == QLatin1String("QRtn_Hilevel"))
        g_inputSource = kSourceAnalogue;
    else if (name == QLatin1String("QRtn_BLE"))
        g_inputSource = kSourceBluetooth;
    else if (name == QLatin1String("QRtn_OPT"))
        g_inputSource = kSourceOptical;
    else
        return;
    // The main window's source combo and the gain panel follow g_inputSource, so they are
    // refreshed only after it is written.
    if (window) {
        window->updateInputSourceCombo();
        if (MainGain_Dlg *volume = window->mainGainPanel())
            volume->UpdateGainShow();
    }
    InitMixData();
}

void MixInputDlg::on_btnMenu_Close_clicked()
{
    close();
}

int MixInputDlg::testZone(const QPoint &global, const QRect &onScreen)
{
    const QPoint t = onScreen.topLeft();
    const QPoint b = onScreen.bottomRight();
    const int x = global.x();
    const int y = global.y();
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The corner is tested first, so it wins over the right and bottom edges. With the window at
    // (100, 100) and 1008 x 630, bottomRight is (1107, 729): the corner covers x 1101..1107 and y
    // 723..729, and the left edge covers x 100..102.
    if (x >= b.x() - kCornerZone && x <= b.x() && y >= b.y() - kCornerZone && y <= b.y()) {
        m_zone = ZoneBottomRight;
        shape = Qt::SizeFDiagCursor;
    } else if (x >= t.x() && x <= t.x() + kEdgeZone) {
        m_zone = ZoneLeft;
        shape = Qt::SizeHorCursor;
    } else if (x <= b.x() && x >= b.x() - kEdgeZone) {
        m_zone = ZoneRight;
        shape = Qt::SizeHorCursor;
    } else if (y >= t.y() && y <= t.y() + kEdgeZone) {
        m_zone = ZoneTop;
        shape = Qt::SizeVerCursor;
    } else if (y <= b.y() && y >= b.y() - kEdgeZone) {
        m_zone = ZoneBottom;
        shape = Qt::SizeVerCursor;
    } else {
        m_zone = ZoneNone;
    }
    setCursor(shape);
    return m_zone;
}

void MixInputDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint local = event->localPos().toPoint();
        // The band starts 3 px in, beyond the 0..2 px left and top edge zones.
        const bool inBand = local.x() >= kBandInset && local.x() <= width() - kBandInset && local.y() >= kBandInset
                            && local.y() <= kBandBottom;
        // m_drag.press decides from the band test whether a move starts; a hit on an edge zone
        // also marks a resize.
        m_moving = m_drag.press(event, inBand);
        if (testZone(event->globalPos(), QRect(WindowDrag::screenOrigin(event), size())) != ZoneNone)
            m_resizing = true;
    }
    QDialog::mousePressEvent(event);
}

void MixInputDlg::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPos();
    // From the event, not mapToGlobal(), which may lag under a window manager.
    const QRect onScreen(WindowDrag::screenOrigin(event), size());
    if (m_resizing && m_zone != ZoneNone) {
        const QPoint b = onScreen.bottomRight();
        QRect r = onScreen;
        switch (m_zone) {
        case ZoneTop:
            // setFixedSize makes minimumHeight the current height, so the top follows only upward.
            // With height 630 and the bottom at 729, global y must be under 99, which is above a
            // top at 100.
            if (b.y() - global.y() > minimumHeight())
                r.setTop(global.y());
            break;
        case ZoneLeft:
            if (b.x() - global.x() > minimumWidth())
                r.setLeft(global.x());
            break;
        case ZoneRight:
            r.setRight(global.x() - 1);
            break;
        case ZoneBottom:
            r.setBottom(global.y() - 1);
            break;
        case ZoneBottomRight:
            r.setRight(global.x() - 1);
            r.setBottom(global.y() - 1);
            break;
        default:
            break;
        }
        // The size is fixed: an edge moved up or left moves the window.
        setGeometry(r);
    } else {
        // While not resizing, only the zone and cursor follow the hover.
        testZone(global, onScreen);
    }
    if (m_moving)
        m_drag.move(this, event);
}

void MixInputDlg::mouseReleaseEvent(QMouseEvent *)
{
    m_moving = false;
    m_resizing = false;
    m_drag.release();
    // Only a cursor that testZone changed is reset; m_zone keeps its value until the next test.
    if (m_zone != ZoneNone)
        setCursor(Qt::ArrowCursor);
}

void MixInputDlg::paintEvent(QPaintEvent *)
{
    // The pixmap is reloaded only when the model or source changes the name.
    const QString name = g_themePath + backgroundName(g_modelIsTarvos, g_inputSource);
    if (name != m_backgroundName) {
        m_background = QPixmap(name);
        m_backgroundName = name;
    }
    QPainter p(this);
    p.drawPixmap(rect(), m_background);
    p.setPen(QColor(QStringLiteral("#b3623e")));
    // Using width() - 1 and height() - 1 keeps the one-pixel border on the last row and column.
    p.drawRect(0, 0, width() - 1, height() - 1);
}
