/*
 * Sets up the about box: the generated form and the shared dialog frame, then both version labels,
 * filled once in the constructor, so later changes to the model flag or the device text do not
 * show until a new box is built. The mouse handlers let the user drag the window by its top band.
 */
#include "AboutDlg.h"
#include "ui_AboutDlg.h"

#include "Constants.h"
#include "DialogWindow.h"
#include "Model.h"

#include <QMouseEvent>

AboutDlg::AboutDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AboutDlg)
{
    ui->setupUi(this);
    DialogWindow::frame(this);
    setVersionTexts();
}

AboutDlg::~AboutDlg()
{
    delete ui;
}

QString AboutDlg::softwareVersionText()
{
    // Any nonzero g_modelIsTarvos picks the eight-output tag and model name; zero picks the
    // six-output ones.
    const bool eight = g_modelIsTarvos != 0;
    return (eight ? kSoftwareTagEight : kSoftwareTagSix)
        + QStringLiteral(" (%1)(Release)").arg(eight ? kModelNameEight : kModelNameSix);
}

void AboutDlg::setVersionTexts()
{
    ui->QLabel_About_softwareVersion->setText(softwareVersionText());
    // The processor's text is outside input: the form shows it as plain text.
    ui->QLabel_About_DrivceVersion->setText(g_deviceIdText);
}

void AboutDlg::on_QB_CloseDlg_clicked()
{
    close();
}

void AboutDlg::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(event, WindowDrag::localY(event) <= WindowDrag::kTopBand);
}

void AboutDlg::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void AboutDlg::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}
