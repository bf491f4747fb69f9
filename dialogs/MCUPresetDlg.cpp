/*
 * Runs the call/store panel: each button destroys any open slot dialog and builds a fresh
 * parentless one in load or save-as mode. The dialog's closeDlg signal comes back to
 * SLOT_DeleteDlg, which schedules deletion and drops the pointer; otherwise the panel deletes it
 * when it is destroyed or when the next dialog is opened.
 */
#include "MCUPresetDlg.h"
#include "ui_MCUPresetDlg.h"

#include "MCUPreset_Load_Save_Dlg.h"

MCUPresetDlg::MCUPresetDlg(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MCUPresetDlg)
{
    ui->setupUi(this);
}

MCUPresetDlg::~MCUPresetDlg()
{
    delete m_slotDialog;
    delete ui;
}

void MCUPresetDlg::retranslate()
{
    ui->retranslateUi(this);
}

void MCUPresetDlg::refreshSlotDialog()
{
    if (m_slotDialog)
        m_slotDialog->refreshSlotNames();
}

void MCUPresetDlg::closeSlotDialog()
{
    if (!m_slotDialog)
        return;
    MCUPreset_Load_Save_Dlg *dialog = m_slotDialog;
    m_slotDialog = nullptr;
    dialog->close();
    delete dialog;
}

void MCUPresetDlg::openSlotDialog(int mode)
{
    closeSlotDialog();
    // Built without a parent, so it opens as a window of its own.
    m_slotDialog = new MCUPreset_Load_Save_Dlg;
    connect(m_slotDialog, &MCUPreset_Load_Save_Dlg::closeDlg, this, &MCUPresetDlg::SLOT_DeleteDlg);
    m_slotDialog->setMode(mode);
    m_slotDialog->show();
}

void MCUPresetDlg::on_QB_Read_MCUPreset_clicked()
{
    openSlotDialog(MCUPreset_Load_Save_Dlg::ModeLoad);
}

// Store opens the slot dialog's save-as mode: the one mode that stores.
void MCUPresetDlg::on_QB_Write_MCUPreset_clicked()
{
    openSlotDialog(MCUPreset_Load_Save_Dlg::ModeSaveAs);
}

void MCUPresetDlg::SLOT_DeleteDlg()
{
    // Deferred: the dialog's own close handling is still on the stack.
    if (m_slotDialog)
        m_slotDialog->deleteLater();
    m_slotDialog = nullptr;
}
