/*
 * Implements the option menu. The constructor sets up the noise-gate slider, wires each entry
 * through a table of entry and slot pairs, and makes the keyboard shortcuts disabled. Scene-file
 * work goes through a SceneFileCommands object that the menu creates as its child and shares with
 * other callers. That object hands Ctrl+O and Ctrl+S to one owner at a time: the menu claims them
 * when shown, releases them when hidden or destroyed, and re-reads its ownership each time the
 * object reports a change. Preset-slot entries run the slot dialog modally, while the language,
 * noise-gate and dynamic-bass entries write the model globals directly.
 */
#include "OptionMenuDlg.h"
#include "ui_OptionMenuDlg.h"

#include "AboutDlg.h"
#include "DefaultSourceDlg.h"
#include "FactoryReset.h"
#include "MCUPreset_Load_Save_Dlg.h"
#include "Model.h"
#include "PixmapSlider.h"
#include "SceneFileCommands.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "ShowMessage.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "UpgradeDlg.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QShortcut>
#include <QStyleOption>
#include <QTimer>
#include <QUrl>

namespace {

// Both ends are inclusive. The slider's range and updateFromModel's clamp use them, so a stored 15
// becomes 21 and a stored 70 becomes 60.
constexpr int kNoiseGateMin = 21;
constexpr int kNoiseGateMax = 60;
constexpr int kKindWarning = 1;

} // namespace

OptionMenuDlg::OptionMenuDlg(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::OptionMenuDlg)
    , m_sceneFiles(new SceneFileCommands(this))
{
    ui->setupUi(this);

    // The groove images depend on the language, so they come from the same helper that retranslate
    // uses; the handle does not change.
    updateNoiseImages();
    PixmapSlider *noise = ui->QSlider_InputNoise;
    const QString thumb = g_themePath + QStringLiteral("MainGain/InputNoise_Thumb");
    noise->setHandleImages(thumb, thumb);
    noise->setRange(kNoiseGateMin, kNoiseGateMax);
    noise->setMargins(6, 2, 6, 0);
    connect(noise, &PixmapSlider::valueChanged, this, &OptionMenuDlg::SLOT_InputNoise_Changed);

    ui->QBtn_DefaultSource->hide();

    // The five processor entries are not in this list: updateLinkState decides whether they are
    // clickable from the link state.
    for (NumLabel *entry : {ui->QBtn_Language, ui->QBtn_Upgrade, ui->QBtn_Help, ui->QBtn_About,
                            ui->QBtn_DefaultSource, ui->QBtn_ResetFactory, ui->QBtn_Mixer})
        entry->setClickable(true);
    updateLinkState();
    // The file entries are always clickable, with or without a link; the two whole-device ones are
    // left to updateLinkState.
    for (NumLabel *entry : {ui->QBtn_READ_PG_PC, ui->QBtn_SAVE_PG_PC, ui->QBtn_ESC})
        entry->setClickable(true);

    // The exit entry is clickable but does nothing; Esc closes the menu.
    const struct {
        NumLabel *entry;
        void (OptionMenuDlg::*slot)();
    } actions[] = {
        {ui->QBtn_Language, &OptionMenuDlg::SLOT_Language_Changed},
        {ui->QBtn_Upgrade, &OptionMenuDlg::SLOT_Upgrade_Clicked},
        {ui->QBtn_Help, &OptionMenuDlg::SLOT_Help_Clicked},
        {ui->QBtn_About, &OptionMenuDlg::SLOT_About_Clicked},
        {ui->QBtn_Mixer, &OptionMenuDlg::SLOT_Mixer_Clicked},
        {ui->QBtn_ResetFactory, &OptionMenuDlg::SLOT_ResetFactory_Clicked},
        {ui->QBtn_READ_PG_MCU, &OptionMenuDlg::SLOT_ReadPGMCU_Clicked},
        {ui->QBtn_SAVE_PG_MCU, &OptionMenuDlg::SLOT_SavePGMCU_Clicked},
        {ui->QBtn_DEL_PG_MCU, &OptionMenuDlg::SLOT_DelPGMCU_Clicked},
        {ui->QBtn_READ_PG_PC, &OptionMenuDlg::SLOT_ReadPGPC_Clicked},
        {ui->QBtn_SAVE_PG_PC, &OptionMenuDlg::SLOT_SavePGPC_Clicked},
        {ui->QBtn_READ_ALL_PG_PC, &OptionMenuDlg::SLOT_ReadAllPGPC_Clicked},
        {ui->QBtn_SAVE_ALL_PG_PC, &OptionMenuDlg::SLOT_SaveAllPGPC_Clicked},
        {ui->QBtn_DefaultSource, &OptionMenuDlg::SLOT_DefaultSource_Clicked},
    };
    // Each row connects one entry's clicked() to its slot. An entry missing from the table, such
    // as QBtn_ESC, has no handler.
    for (const auto &a : actions)
        connect(a.entry, &NumLabel::clicked, this, a.slot);

    // Signal-to-signal connections: the commands' updateControls and updateEffName are re-emitted
    // as the menu's own signals for whoever holds the menu.
    connect(m_sceneFiles, &SceneFileCommands::updateControls, this, &OptionMenuDlg::updateControls);
    connect(m_sceneFiles, &SceneFileCommands::updateEffName, this, &OptionMenuDlg::updateEffName);
    // When another owner, such as the scene-file button, claims or gives back the file keys, the
    // menu's Ctrl+O and Ctrl+S are switched to match.
    connect(m_sceneFiles, &SceneFileCommands::fileKeysOwnerChanged, this, &OptionMenuDlg::updateFileKeys);
    // This runs after m_sceneFiles exists, because the shortcut slots and updateFileKeys use it.
    addShortcuts();
}

OptionMenuDlg::~OptionMenuDlg()
{
    // Released here, while this is still a menu: the commands' own release on
    // destroyed() comes from the QWidget destructor and would call back into
    // a destroyed menu.
    m_sceneFiles->releaseFileKeys(this);
    delete ui;
}

void OptionMenuDlg::addShortcuts()
{
    const struct {
        const char *keys;
        void (OptionMenuDlg::*slot)();
    } keys[] = {
        {"Ctrl+F", &OptionMenuDlg::SLOT_Help_Clicked},      {"Ctrl+A", &OptionMenuDlg::SLOT_About_Clicked},
        {"Ctrl+E", &OptionMenuDlg::SLOT_ReadPGMCU_Clicked}, {"Ctrl+I", &OptionMenuDlg::SLOT_SavePGMCU_Clicked},
        {"Ctrl+D", &OptionMenuDlg::SLOT_DelPGMCU_Clicked},  {"Ctrl+O", &OptionMenuDlg::SLOT_ReadPGPC_Clicked},
        {"Ctrl+S", &OptionMenuDlg::SLOT_SavePGPC_Clicked},  {"Esc", &OptionMenuDlg::SLOT_ESC_Clicked},
    };
    for (const auto &k : keys) {
        // Parented to the menu, so the shortcut lives and dies with it. It starts disabled until
        // showEvent enables it.
        auto *shortcut = new QShortcut(QKeySequence(QString::fromLatin1(k.keys)), this);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, k.slot);
        // The shortcuts are split by slot: Ctrl+O and Ctrl+S go to m_fileKeys and the other six go
        // to m_shortcuts, because only the file keys are shared with another owner.
        if (k.slot == &OptionMenuDlg::SLOT_ReadPGPC_Clicked || k.slot == &OptionMenuDlg::SLOT_SavePGPC_Clicked)
            m_fileKeys.append(shortcut);
        else
            m_shortcuts.append(shortcut);
    }
}

void OptionMenuDlg::updateFileKeys()
{
    // Both conditions must hold. A hidden menu keeps its file keys off even while the commands
    // still name it as owner, and a shown menu keeps them off while the button owns them.
    const bool mine = m_keysActive && m_sceneFiles->ownsFileKeys(this);
    for (QShortcut *shortcut : qAsConst(m_fileKeys))
        shortcut->setEnabled(mine);
}

// The shortcuts live as long as the menu and are only switched: the menu may
// be hidden from inside a dialog that one of them opened, while its
// activated() signal is still running.
void OptionMenuDlg::setShortcutsActive(bool active)
{
    m_keysActive = active;
    for (QShortcut *shortcut : qAsConst(m_shortcuts))
        shortcut->setEnabled(active);
    // The file keys are the menu's while it is shown, unless an owner that
    // came later holds them (the scene-file button).
    if (active)
        m_sceneFiles->claimFileKeys(this);
    else
        m_sceneFiles->releaseFileKeys(this);
    // Called directly as well, so the file keys follow m_keysActive whatever the commands signal
    // about ownership.
    updateFileKeys();
}

void OptionMenuDlg::showEvent(QShowEvent *event)
{
    // The keys are enabled before the base handler runs, so they work as soon as the menu appears.
    setShortcutsActive(true);
    QWidget::showEvent(event);
}

void OptionMenuDlg::hideEvent(QHideEvent *event)
{
    setShortcutsActive(false);
    QWidget::hideEvent(event);
}

void OptionMenuDlg::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass paints nothing by itself. Drawing PE_Widget lets a style-sheet
    // background and border show on the menu.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void OptionMenuDlg::updateFromModel()
{
    // Any non-zero value counts as on.
    ui->QBtn_DynBass->setChecked(g_dynamicBass != 0);
    // The model is clamped before the slider is set, so the slider never receives a value outside
    // its range, and the model itself keeps the limited value.
    if (g_noiseGate < kNoiseGateMin)
        g_noiseGate = kNoiseGateMin;
    else if (g_noiseGate > kNoiseGateMax)
        g_noiseGate = kNoiseGateMax;
    ui->QSlider_InputNoise->setValue(g_noiseGate, false);
}

void OptionMenuDlg::retranslate()
{
    ui->retranslateUi(this);
    // retranslateUi only resets the texts; the groove images carry the language as well and must
    // be reloaded.
    updateNoiseImages();
}

void OptionMenuDlg::updateNoiseImages()
{
    // The groove carries the language's look.
    const QString prefix = g_themePath + (g_language == 2 ? QStringLiteral("MainGain/CH_InputNoise_")
                                                          : QStringLiteral("MainGain/EN_InputNoise_"));
    ui->QSlider_InputNoise->setGrooveImages(prefix + QStringLiteral("Normal"), prefix + QStringLiteral("Act"));
}

void OptionMenuDlg::updateLinkState()
{
    // Any non-zero g_connected counts as linked. The entries are made both unclickable and
    // disabled, so they look and act inactive.
    const bool linked = g_connected != 0;
    for (NumLabel *entry : {ui->QBtn_READ_PG_MCU, ui->QBtn_SAVE_PG_MCU, ui->QBtn_DEL_PG_MCU, ui->QBtn_SAVE_ALL_PG_PC,
                            ui->QBtn_READ_ALL_PG_PC}) {
        entry->setClickable(linked);
        entry->setEnabled(linked);
    }
}

void OptionMenuDlg::SLOT_Language_Changed()
{
    // 0 (follow the system) counts as Chinese shown: the entry names English.
    const int language = g_language == 1 ? 2 : 1;
    g_language = language;
    // The global is written first, so anything reacting to SetLanguage's change reads the new
    // value; the choice is then stored in the settings.
    SetLanguage::instance()->setLanguage(language);
    SettingsStore::setLanguage(language);
}

void OptionMenuDlg::SLOT_Upgrade_Clicked()
{
    // openProcess() arrives queued, so the dialog's modal loop is still
    // running when the progress window takes over and closes it.
    auto *dialog = new UpgradeDlg(nullptr);
    m_upgradeDialog = dialog;
    connect(dialog, &UpgradeDlg::openProcess, this, &OptionMenuDlg::SLOT_Show_UpgradeProcess, Qt::QueuedConnection);
    dialog->exec();
    dialog->deleteLater();
    m_upgradeDialog = nullptr;
}

void OptionMenuDlg::SLOT_Show_UpgradeProcess()
{
    QPointer<QWidget> dialog = m_upgradeDialog;
    // The QPointer is copied into the lambda, so a dialog already destroyed when the timer fires
    // is skipped. The menu as context drops the timer if the menu is gone.
    QTimer::singleShot(Timing::kFirmwareDialogCloseMs, this, [dialog] {
        if (dialog)
            dialog->close();
    });
    // Without a main window the dialog is still closed, but no progress window is shown.
    if (g_mainWindow)
        g_mainWindow->showUpgradeProcess();
}

QString OptionMenuDlg::helpFilePath()
{
    // This depends on the process's working directory, not on the executable's folder.
    return QDir::currentPath() + QStringLiteral("/CH_Help.chm");
}

void OptionMenuDlg::SLOT_Help_Clicked()
{
    // The desktop's answer on Linux does not say whether a file opened, so a
    // missing file is found here first.
    const QString path = helpFilePath();
    // openUrl is tried only if the file exists. Either a missing file or a failed open gives the
    // same notice.
    if (!QFileInfo(path).isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        showMessage(tr("没有发现帮助文件!"), kKindWarning, 0, Timing::kNoticeCloseMs);
}

void OptionMenuDlg::SLOT_About_Clicked()
{
    AboutDlg dialog(nullptr);
    dialog.exec();
}

void OptionMenuDlg::SLOT_DefaultSource_Clicked()
{
    // The entry is hidden; the slot stays for its key-less caller.
    DefaultSourceDlg dialog(nullptr);
    dialog.exec();
}

void OptionMenuDlg::SLOT_ResetFactory_Clicked()
{
    askFactoryReset(tr("是否恢复出厂设置？"), tr("未找到设备！"));
}

void OptionMenuDlg::SLOT_Mixer_Clicked()
{
    if (g_mainWindow)
        g_mainWindow->openMixInputDlg();
}

// The keys reach the three preset-slot commands while their entries are
// disabled: unlinked they do nothing.
void OptionMenuDlg::runPresetSlots(int mode)
{
    if (!g_connected)
        return;
    // The mode is set before exec() so the title and the slot-click behaviour are fixed when the
    // dialog appears.
    MCUPreset_Load_Save_Dlg dialog;
    dialog.setMode(mode);
    dialog.exec();
}

void OptionMenuDlg::SLOT_ReadPGMCU_Clicked()
{
    runPresetSlots(MCUPreset_Load_Save_Dlg::ModeLoad);
}

void OptionMenuDlg::SLOT_SavePGMCU_Clicked()
{
    runPresetSlots(MCUPreset_Load_Save_Dlg::ModeSaveAs);
}

void OptionMenuDlg::SLOT_DelPGMCU_Clicked()
{
    runPresetSlots(MCUPreset_Load_Save_Dlg::ModeDelete);
}

void OptionMenuDlg::SLOT_ESC_Clicked()
{
    // Only a signal: the menu does not hide itself here.
    emit closeDlg();
}

void OptionMenuDlg::SLOT_ReadPGPC_Clicked()
{
    m_sceneFiles->loadScene(this);
}

void OptionMenuDlg::SLOT_SavePGPC_Clicked()
{
    m_sceneFiles->saveScene(this);
}

void OptionMenuDlg::SLOT_ReadAllPGPC_Clicked()
{
    m_sceneFiles->loadDevice(this);
}

void OptionMenuDlg::SLOT_SaveAllPGPC_Clicked()
{
    m_sceneFiles->saveDevice(this);
}

void OptionMenuDlg::SaveAllPresetFile()
{
    // The commands hold the pending whole-device path, so whichever caller started the save, this
    // completion writes that one file.
    m_sceneFiles->writePendingDeviceFile();
}

void OptionMenuDlg::SLOT_InputNoise_Changed(int nNoise)
{
    // The slider's range keeps nNoise within 21..60, so the uint8_t cast loses nothing. An equal
    // value leaves the model untouched.
    if (g_noiseGate != nNoise)
        g_noiseGate = uint8_t(nNoise);
}

void OptionMenuDlg::on_QBtn_DynBass_clicked(bool checked)
{
    // Stored as 1 or 0, matching the non-zero test in updateFromModel.
    g_dynamicBass = checked ? 1 : 0;
}
