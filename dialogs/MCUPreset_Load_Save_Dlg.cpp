/*
 * Drives the preset-slot window: six skinned buttons stand for the six preset groups, labelled
 * with their stored names or with the preset word and the slot number. A click, or a right press
 * on a focused slot, goes to load, save-as or delete according to the mode from setMode. Each of
 * these edits g_currentScene, g_presetScenes or the preset numbers and raises a request flag.
 * Without a link the buttons show default labels and clicks only warn.
 */
#include "MCUPreset_Load_Save_Dlg.h"
#include "ui_MCUPreset_Load_Save_Dlg.h"

#include "Conversions.h"
#include "DialogWindow.h"
#include "Model.h"
#include "myPushButton.h"
#include "SaveDlg.h"
#include "ShowMessage.h"
#include "SkinLoader.h"
#include "Timing.h"

#include <QFontMetrics>
#include <QMouseEvent>

#include <cstring>

namespace {

constexpr int kNameBytes = 16;
constexpr int kKindWarning = 1;
// Room kept free at each end of a slot button, inside its frame.
constexpr int kLabelMargin = 4;

// A slot counts as named when its 16 name bytes give non-empty text; an index outside the groups
// counts as unnamed.
bool presetNamed(int index)
{
    return index >= 0 && index < kPresetCount && !bytesToText(g_presetScenes[index].system.name, kNameBytes).isEmpty();
}

} // namespace

MCUPreset_Load_Save_Dlg::MCUPreset_Load_Save_Dlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MCUPreset_Load_Save_Dlg)
{
    ui->setupUi(this);
    DialogWindow::frame(this);
    m_presetWord = tr("预置");
    m_slotButtons = {ui->QB_UserID1, ui->QB_UserID2, ui->QB_UserID3,
                     ui->QB_UserID4, ui->QB_UserID5, ui->QB_UserID6};
    // All six buttons get the same skin, colours and click handler; the handler tells them apart
    // by the sender.
    for (myPushButton *button : qAsConst(m_slotButtons)) {
        button->setImages(g_buttonPath + QStringLiteral("PG_BG_Normal"), g_buttonPath + QStringLiteral("PG_BG_Focus"),
                          g_buttonPath + QStringLiteral("PG_BG_Sel"), g_buttonPath + QStringLiteral("PG_BG_Sel"),
                          QString(), QString());
        button->setTextColors(QColor(QStringLiteral("#e2dadb")), QColor(QStringLiteral("#e2dadb")),
                              QColor(QStringLiteral("#fff")), QColor());
        connect(button, &QPushButton::clicked, this, &MCUPreset_Load_Save_Dlg::OnClickPresetBtn);
    }
    refreshSlotNames();
}

MCUPreset_Load_Save_Dlg::~MCUPreset_Load_Save_Dlg()
{
    delete ui;
}

void MCUPreset_Load_Save_Dlg::setMode(int mode)
{
    // Only the title is set here; the mode is read again on each click, and an unknown mode leaves
    // the title empty and makes clicks do nothing.
    m_mode = mode;
    QString title;
    switch (mode) {
    case ModeLoad:
        title = tr("加载机器预置场景");
        break;
    case ModeSaveAs:
        title = tr("另存为机器预置场景");
        break;
    case ModeDelete:
        title = tr("删除机器预置场景");
        break;
    default:
        break;
    }
    ui->QWidget_Title_Label->setText(title);
    setWindowTitle(title);
}

QString MCUPreset_Load_Save_Dlg::unnamedLabel(int slot) const
{
    return m_presetWord + QString::number(slot);
}

void MCUPreset_Load_Save_Dlg::setSlotLabel(int index, const QString &label, bool named)
{
    // A 16-byte name is wider than the button: cut at its end, never on both
    // sides as centred text would be, and kept whole in the tool tip.
    myPushButton *button = m_slotButtons[index];
    const QFontMetrics metrics(button->textFont());
    // For example, a 120-pixel text area leaves 112 pixels for the elided label.
    const int room = button->textArea().width() - 2 * kLabelMargin;
    button->setStateTexts(metrics.elidedText(label, Qt::ElideRight, room), QString());
    button->setToolTip(named ? label : QString());
}

void MCUPreset_Load_Save_Dlg::refreshSlotNames()
{
    // Offline, only the default labels are shown and the highlight is left as it is.
    if (!g_connected) {
        for (int i = 0; i < m_slotButtons.size(); ++i)
            setSlotLabel(i, unnamedLabel(i + 1), false);
        return;
    }
    for (int i = 0; i < m_slotButtons.size(); ++i) {
        const QString name = bytesToText(g_presetScenes[i].system.name, kNameBytes);
        setSlotLabel(i, name.isEmpty() ? unnamedLabel(i + 1) : name, !name.isEmpty());
    }
    // g_devicePresetNumber counts from 1; 0 gives index -1, which presetNamed rejects, so every
    // slot is switched off.
    highlightSlot(int(g_devicePresetNumber) - 1);
}

void MCUPreset_Load_Save_Dlg::highlightSlot(int index)
{
    const bool on = presetNamed(index);
    // Only a named slot can be lit; all the others are switched off.
    for (int i = 0; i < m_slotButtons.size(); ++i)
        m_slotButtons[i]->setState(on && i == index, true);
}

void MCUPreset_Load_Save_Dlg::OnClickPresetBtn()
{
    if (!g_connected) {
        showMessage(tr("未连接设备！"), kKindWarning, 0, Timing::kNoticeCloseLongMs);
        return;
    }
    const QObject *from = sender();
    int index = -1;
    for (int i = 0; i < m_slotButtons.size() && from; ++i)
        if (m_slotButtons[i]->objectName() == from->objectName())
            index = i;
    if (index < 0)
        return;
    switch (m_mode) {
    case ModeLoad:
        loadSlot(index);
        break;
    case ModeSaveAs:
        // Save and delete take the slot number counted from 1, load the index counted from 0.
        saveSlot(index + 1);
        break;
    case ModeDelete:
        deleteSlot(index + 1);
        break;
    default:
        break;
    }
}

void MCUPreset_Load_Save_Dlg::loadSlot(int index)
{
    if (index < 0 || index >= kPresetCount)
        return;
    const int n = index + 1;
    // The bulk flag first, the copies next, the request last: the scanner
    // serves it only once everything it reads is in place.
    const bool linked = g_connected != 0;
    if (linked)
        g_bulkRequest = 1;
    // Only the slot's name is copied into the current scene; the scene's inputs and outputs are
    // not touched here.
    std::memcpy(g_currentScene.system.name, g_presetScenes[index].system.name, kNameBytes);
    g_presetNumber = n;
    if (linked) {
        // Loading an unnamed slot also raises g_editedFlag.
        if (!presetNamed(index))
            g_editedFlag = 1;
        g_loadPresetRequest = 1;
    }
    highlightSlot(index);
}

void MCUPreset_Load_Save_Dlg::saveSlot(int slot)
{
    if (slot < 1 || slot > kPresetCount)
        return;
    SaveDlg entry;
    entry.setSlot(slot);
    // Cancelling the name entry leaves the slot, the scene and the preset numbers unchanged.
    if (entry.exec() != QDialog::Accepted)
        return;
    // The link may have dropped while the name was typed.
    const bool linked = g_connected != 0;
    if (linked)
        g_bulkRequest = 1;
    SceneBlock &group = g_presetScenes[slot - 1];
    // g_slotNameBuffer supplies the 16 name bytes for both the current scene and the group.
    std::memcpy(g_currentScene.system.name, g_slotNameBuffer, kNameBytes);
    std::memcpy(group.system.name, g_slotNameBuffer, kNameBytes);
    g_presetNumber = slot;
    g_devicePresetNumber = uint8_t(slot);
    if (linked) {
        // What the processor was last sent, not edits still on their way.
        std::memcpy(group.inputs, g_sentScene.inputs, sizeof group.inputs);
        std::memcpy(group.outputs, g_sentScene.outputs, sizeof group.outputs);
        g_savePresetRequest = 1;
    }
    // The label shows the entry dialog's accepted text, not text read back from the name bytes.
    setSlotLabel(slot - 1, entry.acceptedName(), true);
    highlightSlot(slot - 1);
}

void MCUPreset_Load_Save_Dlg::deleteSlot(int slot)
{
    if (slot < 1 || slot > kPresetCount)
        return;
    const QString question = tr("是否删除第") + QString::number(slot) + tr("组预置场景？");
    // Only answer 1 goes on; any other answer leaves the slot as it is.
    if (showMessage(question, kKindWarning, 1, 0) != 1)
        return;
    if (!g_connected) {
        showMessage(tr("未找到设备！"), kKindWarning, 0, Timing::kNoticeCloseLongMs);
        return;
    }
    // Zeroing the name is what makes the slot count as unnamed for presetNamed and the labels; the
    // group's channel data stays.
    std::memset(g_presetScenes[slot - 1].system.name, 0, kNameBytes);
    g_deleteGroupRequest = slot;
    setSlotLabel(slot - 1, unnamedLabel(slot), false);
    m_slotButtons[slot - 1]->setState(false, true);
    // Deleting the slot that matches g_devicePresetNumber also raises g_editedFlag.
    if (slot == g_devicePresetNumber)
        g_editedFlag = 1;
}

void MCUPreset_Load_Save_Dlg::on_QB_CloseDlg_clicked()
{
    // closeDlg follows close() so that the owning panel can schedule the deletion and drop its
    // pointer.
    close();
    emit closeDlg();
}

void MCUPreset_Load_Save_Dlg::mousePressEvent(QMouseEvent *event)
{
    // A press in the top band starts a drag and nothing else.
    if (m_drag.press(event, WindowDrag::localY(event) <= WindowDrag::kTopBand))
        return;
    if (event->button() == Qt::RightButton) {
        // The press gave the button under the mouse the focus before it
        // ignored the press and let it reach the dialog. A press beside the
        // buttons deletes nothing, although a slot keeps the focus.
        for (int i = 0; i < m_slotButtons.size(); ++i) {
            myPushButton *button = m_slotButtons[i];
            if (button->hasFocus() && button->rect().contains(button->mapFrom(this, event->pos()))) {
                deleteSlot(i + 1);
                return;
            }
        }
    }
}

void MCUPreset_Load_Save_Dlg::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void MCUPreset_Load_Save_Dlg::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}
