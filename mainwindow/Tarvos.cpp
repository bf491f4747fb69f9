#include "Tarvos.h"
#include "ui_Tarvos.h"

#include "CH_Map_Button.h"
#include "CH_OutRoute.h"
#include "Channel_LineDlg.h"
#include "Constants.h"
#include "Conversions.h"
#include "DataCommunication.h"
#include "DeferredReset.h"
#include "DelayForm.h"
#include "DialogPlacement.h"
#include "FirmwareState.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "HLP_Dlg.h"
#include "LoadDisplayDlg.h"
#include "LogCategories.h"
#include "MainGain_Dlg.h"
#include "MixInputDlg.h"
#include "Model.h"
#include "Msg_LinkCH_Dlg.h"
#include "NumSpin.h"
#include "OptionMenuDlg.h"
#include "OutEQControls.h"
#include "PixmapSlider.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "ShowMessage.h"
#include "SkinLoader.h"
#include "SpeakerRoles.h"
#include "Timing.h"
#include "UpgradeProcessDlg.h"
#include "WheelNotches.h"
#include "WindowActivation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <utility>

#ifdef Q_OS_WIN
#include <cstddef>
#include <windows.h>
#include <dbt.h>
#endif

Tarvos *g_mainWindow = nullptr;
uint8_t g_keyHandlingOn = 1;

namespace {

// The point sizes of the texts the image buttons draw, and of the EQ reset
// button beside them.
constexpr int kButtonPointSize = 9;
constexpr int kEnglishButtonPointSize = 7;

constexpr int kStripWidth = 286;
constexpr int kStripHeight = 77;
constexpr int kBandStripWidth = 3720; // 31 editors, 120 pixels apart
constexpr int kBandStripHeight = 100;
constexpr int kBandEditorWidth = 115;
constexpr int kBandEditorHeight = 98;
constexpr int kBandEditorPitch = 120;
constexpr QRect kCrossoverPlace(305, 583, 850, 80);
constexpr int kDragBandHeight = 50;
const QRect kDelayPanelPlace(286, 675, 402, 48);
const QRect kAuxLinePlace(700, 688, 454, 30);
// The option menu slides down from below the top bar to the window's foot.
constexpr int kOptionMenuLeft = 0;
constexpr int kOptionMenuTop = 46;
constexpr int kOptionMenuWidth = 280;
constexpr int kOptionMenuHeight = 674;
constexpr int kOptionMenuSlideMs = 600;
// A release is examined against the menu's head only.
constexpr int kOptionMenuReleaseBottom = 160;
// Band selection from the graph scrolls the band strip to band x 100.
constexpr int kBandScrollPerBand = 100;
constexpr int kBandScrollMs = 500;
// One wheel notch over the band strip.
constexpr int kBandWheelStep = 10;

// The status values the window reads: the source, the six master volumes (one
// per source, the order of bytes 2..7 of item 2) and the master output-on.
constexpr int kStatusSource = 0;
constexpr int kStatusFirstVolume = 2;
constexpr int kStatusOutputOn = 14;
constexpr int kVolumeSources = 6;

// The source of each entry of the source combo: analogue, Bluetooth, optical
// (the six-output model has no optical input and no third entry).
constexpr int kComboSources[] = {1, 2, 0};
constexpr int kComboSourceCount = int(sizeof kComboSources / sizeof kComboSources[0]);

QString buttonImage(const char *name)
{
    return g_buttonPath + QLatin1String(name);
}

} // namespace

Tarvos::Tarvos(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Tarvos)
    , m_wheel(new WheelNotches(this))
{
    ui->setupUi(this);

    HID_UsbTool::removePathRecord();
    loadFirmwareFileSettings();
    connect(SetLanguage::instance(), &SetLanguage::LanguageChaned, this, &Tarvos::retranslate);

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setWindowTitle(kApplicationName);

    g_mainWindow = this;
    // Dialogs open centred over this window.
    DialogPlacement::setMainWindow(this);
    // Plug and unplug arrive as the HID layer's notices, carrying the path.
    if (HidAccess *access = hidAccess()) {
        connect(access, &HidAccess::deviceArrived, this, &Tarvos::onDeviceArrived);
        connect(access, &HidAccess::deviceRemoved, this, &Tarvos::onDeviceRemoved);
    }
    m_usb.registerDeviceNotify();

    setButtonImages();
    setStateTexts();

    setupGraph();
    connect(ui->QOutputEQ_Map, &CCFStatic::eqChanged, this, &Tarvos::SLOT_UpdateEQData);

    m_mainGain = new MainGain_Dlg(this);
    m_mainGain->setGeometry(560, 50, 600, 45);
    m_mainGain->show();
    connect(m_mainGain, &MainGain_Dlg::subVolChanged, this, &Tarvos::SLOT_Update_SubVol);

    createStrips();

    ui->QBtn_CHLock->setState(g_outputLocked, true);

    createBandEditors();
    ui->scrollEQAreaWidgetContents->setFixedSize(kBandStripWidth, kBandStripHeight);
    m_bandScrollBar = ui->EQCtlScrollArea->horizontalScrollBar();
    m_bandScrollBar->setCursor(Qt::PointingHandCursor);
    // The strip draws no focus mark: a click may take the focus, Tab never.
    ui->EQCtlScrollArea->setFocusPolicy(Qt::ClickFocus);

    m_crossover = new HLP_Dlg(this);
    m_crossover->setGeometry(kCrossoverPlace);
    m_crossover->show();
    connect(m_crossover, &HLP_Dlg::hlpChanged, this, &Tarvos::SLOT_Update_EQMap);
    m_delayPanel = new DelayForm(this);
    m_delayPanel->setGeometry(kDelayPanelPlace);
    m_delayPanel->show();
    m_auxLines = new Channel_LineDlg(this);
    m_auxLines->setGeometry(kAuxLinePlace);
    m_auxLines->show();
    connect(m_auxLines, &Channel_LineDlg::updateEQMap, this, [this] { SLOT_Update_EQMap(); });
    m_optionMenuRect = QRect(kOptionMenuLeft, kOptionMenuTop, kOptionMenuWidth, kOptionMenuHeight);
    m_optionMenu = new OptionMenuDlg(this);
    m_optionMenu->raise();
    m_optionMenu->hide();
    // The close request closes only: the press of the same click may have
    // closed the menu already, and the toggle would open it again.
    connect(m_optionMenu, &OptionMenuDlg::closeDlg, this, [this] {
        if (isOptionMenuOpen())
            on_QBtn_OptionMenu_clicked();
    });
    connect(m_optionMenu, &OptionMenuDlg::updateControls, this, &Tarvos::SLOT_ReDataOver);
    // A save names the scene after its file (and sends the name): the label follows.
    connect(m_optionMenu, &OptionMenuDlg::updateEffName, this, &Tarvos::SLOT_Show_CurEffName);

    // Loading overlay, no parent, hidden; each link connects its progress.
    m_overlay = new LoadDisplayDlg;
    m_overlay->hide();

    updateControls();
}

Tarvos::~Tarvos()
{
    // The base destructor hides the window before it deletes the panels: a box
    // holding typed text commits it then, and its panel's signal must not reach
    // this half-destroyed window.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    endLink(true);
    delete m_upgradeProgress.data();
    m_usb.close();
    g_upgradeMode = 0;
    g_upgradeRunning = 0;
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
    if (DialogPlacement::mainWindow() == this)
        DialogPlacement::setMainWindow(nullptr);
    delete m_overlay;
    delete ui;
}

void Tarvos::setButtonImages()
{
    myPushButton *link = ui->QBtn_LinkUSB;
    link->setImages(buttonImage("LinkUSB_Normal"), buttonImage("LinkUSB_Normal"), buttonImage("LinkUSB_Sel"),
                    QString(), QString(), QString());
    link->setTextColors(QColor(QStringLiteral("#fff")), QColor(QStringLiteral("#fff")), QColor(QStringLiteral("#fff")),
                        QColor());
    link->setTextOffsetY(-2);

    ui->QBtn_OptionMenu->setImages(buttonImage("OptionMenu_Normal"), buttonImage("OptionMenu_Normal"),
                                   buttonImage("OptionMenu_Focus"), QString(), QString(), QString());

    myPushButton *bypass = ui->QBtn_EQ_Bypass;
    bypass->setImages(buttonImage("EQ_ALLBY_Normal"), buttonImage("EQ_ALLBY_Normal"), buttonImage("EQ_ALLBY_Sel"),
                      QString(), QString(), QString());
    bypass->setTextColors(QColor(QStringLiteral("#fff")), QColor(QStringLiteral("#fff")),
                          QColor(QStringLiteral("#000")), QColor());
    bypass->setTextOffsetY(-2);

    myPushButton *reset = ui->QB_Reset_map;
    reset->setImages(buttonImage("Reset_Normal"), buttonImage("Reset_Down"), buttonImage("Reset_Down"), QString(),
                     QString(), QString());
    reset->setTextColors(QColor(QStringLiteral("#332307")), QColor(QStringLiteral("#332307")),
                         QColor(QStringLiteral("#fff")), QColor());
    reset->setTextOffsetY(-1);

    for (myPushButton *toggle : {ui->QBtn_CHLock, ui->QBtn_RL_Link})
        toggle->setImages(buttonImage("Link_Normal"), buttonImage("Link_Normal"), buttonImage("Link_Down"),
                          buttonImage("Link_Down"), QString(), QString());
}

void Tarvos::createStrips()
{
    for (int i = 0; i < kOutputCount; ++i) {
        auto *strip = new CH_OutRoute(this);
        strip->setChannel(i);
        strip->setGeometry(stripPlace(i, modelOutputCount()));
        strip->setVisible(i < modelOutputCount());
        connect(strip, &CH_OutRoute::routeIDChanged, this, &Tarvos::SLOT_RouteIDChanged);
        connect(strip, &CH_OutRoute::update_LinkCHGain, this, &Tarvos::SLOT_UpdateLink_CHGain);
        connect(strip, &CH_OutRoute::subVolChanged, this, &Tarvos::SLOT_Update_CH_SubVol);
        m_strips[i] = strip;
    }
}

void Tarvos::createBandEditors()
{
    for (int b = 0; b < kOutputBands; ++b) {
        auto *editor = new OutEQControls(ui->scrollEQAreaWidgetContents);
        editor->setBand(b);
        editor->setFixedSize(kBandEditorWidth, kBandEditorHeight);
        editor->move(kBandEditorPitch * b, 0);
        editor->show();
        connect(editor, &OutEQControls::eqChanged, this, [this](int band) { SLOT_UpdateEQData(band); });
        m_bandEditors[b] = editor;
    }
}

CH_OutRoute *Tarvos::strip(int channel) const
{
    return channel >= 0 && channel < kOutputCount ? m_strips[channel] : nullptr;
}

OutEQControls *Tarvos::bandEditor(int band) const
{
    return band >= 0 && band < kOutputBands ? m_bandEditors[band] : nullptr;
}

void Tarvos::setStateTexts()
{
    // The English texts are longer than the Chinese ones their buttons were
    // sized for: a smaller font, as the role menu takes in English.
    const bool english = SetLanguage::instance()->currentLanguage() == 1;
    const int pointSize = english ? kEnglishButtonPointSize : kButtonPointSize;
    for (myPushButton *b : {ui->QB_Reset_map, ui->QBtn_EQ_Bypass, ui->QBtn_LinkUSB}) {
        b->setFontSize(pointSize);
        b->update();
    }
    // The EQ reset button stands beside the bypass button: the same font.
    const QFontInfo drawn(ui->QBtn_EQ_Bypass->textFont());
    ui->QBtn_EQ_Reset->setStyleSheet(
        QStringLiteral("font-family:\"%1\";font-size:%2px;").arg(drawn.family()).arg(drawn.pixelSize()));
    ui->QB_Reset_map->setStateTexts(tr("重置通道"), QString());
    ui->QBtn_EQ_Bypass->setStateTexts(tr("恢复"), tr("直通"));
    ui->QBtn_LinkUSB->setStateTexts(tr("未连接"), tr("已连接"));
}

void Tarvos::loadFirmwareFileSettings()
{
    g_firmwareFilePath = SettingsStore::hexName();
    g_firmwareFolder = SettingsStore::hexPath();
}

// --- layout and refresh ------------------------------------------------------

QRect Tarvos::stripPlace(int channel, int outputs)
{
    if (outputs < kOutputCount)
        return QRect(0, 60 + 104 * channel, kStripWidth, kStripHeight);
    return QRect(0, (channel <= 4 ? 48 : 49) + 78 * channel, kStripWidth, kStripHeight);
}

int Tarvos::sourceOfComboIndex(int index)
{
    return index >= 0 && index < kComboSourceCount ? kComboSources[index] : 0;
}

int Tarvos::comboIndexOfSource(int source)
{
    for (int i = 0; i < kComboSourceCount; ++i)
        if (kComboSources[i] == source)
            return i;
    return -1;
}

void Tarvos::updateControls()
{
    for (CH_OutRoute *strip : m_strips)
        strip->updateFromModel();
    for (OutEQControls *editor : m_bandEditors) {
        editor->setChannel(g_currentChannel);
        editor->updateFromModel();
    }
    m_crossover->UpdateHLPShow();
    m_delayPanel->UpdateDelayShow();
    m_mainGain->UpdateGainShow();
    m_optionMenu->updateFromModel();
    SLOT_CheckEQByPass();
    ui->QOutputEQ_Map->selectBand(-1);
}

void Tarvos::SLOT_CheckEQByPass()
{
    const bool active = isEqModified(g_currentChannel, kKindOutput);
    const bool kept = isEqBypassCopyModified(g_currentChannel, kKindOutput);
    ui->QOutputEQ_Map->setEqFlat(!active);
    ui->QBtn_EQ_Bypass->setState(active, true);
    m_eqBypassAvailable = active || kept;
}

void Tarvos::SLOT_Update_EQMap(int mEQ_Num)
{
    ui->QOutputEQ_Map->selectBand(mEQ_Num);
}

void Tarvos::updateInputSourceCombo()
{
    const int index = comboIndexOfSource(g_inputSource);
    if (index >= 0)
        ui->QCom_InputSource->setCurrentIndex(index);
}

void Tarvos::holdDeviceRefresh()
{
    armDeferredReset(this, g_refreshHold, Timing::kRefreshHoldMs);
}

void Tarvos::on_QCom_InputSource_currentIndexChanged(int index)
{
    const int source = sourceOfComboIndex(index);
    if (source == g_inputSource || m_sourceGuard)
        return;
    holdDeviceRefresh();
    g_inputSource = uint8_t(source);
    m_mainGain->UpdateGainShow();
}

void Tarvos::openMixInputDlg()
{
    if (m_mixDlg)
        return;
    auto *dlg = new MixInputDlg;
    m_mixDlg = dlg;
    dlg->exec();
    m_mixDlg = nullptr;
    dlg->deleteLater();
}

void Tarvos::setMixerDialog(MixInputDlg *dialog)
{
    m_mixDlg = dialog;
}

MixInputDlg *Tarvos::mixInputDlg() const
{
    return m_mixDlg.data();
}

void Tarvos::SLOT_Update_SubVol(int nvol)
{
    Q_UNUSED(nvol)
}

void Tarvos::fillInputSources()
{
    QStringList sources{tr("模拟"), tr("蓝牙")};
    if (g_modelIsTarvos)
        sources << tr("光纤");
    ui->QCom_InputSource->clear();
    ui->QCom_InputSource->insertItems(0, sources);
}

void Tarvos::layoutChannels()
{
    armDeferredReset(this, m_sourceGuard, Timing::kSourceGuardMs);
    fillInputSources();
    updateInputSourceCombo();
    for (int i = 0; i < kOutputCount; ++i) {
        m_strips[i]->setGeometry(stripPlace(i, modelOutputCount()));
        m_strips[i]->setVisible(i < modelOutputCount());
    }
}

void Tarvos::SLOT_Show_CurEffName()
{
    QString name = bytesToText(g_currentScene.system.name, int(sizeof g_currentScene.system.name));
    if (name.isEmpty() || name == kDefaultSceneName)
        name = tr("自定义");
    ui->QLabel_CurEffName->setText(tr("当前音效：") + name);
}

void Tarvos::updateModelLabel()
{
    if (!g_connected)
        ui->Qlabel_CurModel->setText(kApplicationName);
    else
        ui->Qlabel_CurModel->setText(g_modelIsTarvos ? kModelNameEight : kModelNameSix);
}

void Tarvos::SLOT_ReDataOver()
{
    // A six-output processor after an eight-output one: a current output 6 or
    // 7 has no strip, and the panels would edit an output nobody sees.
    if (g_currentChannel < 0 || g_currentChannel >= modelOutputCount())
        selectChannel(0);
    updateControls();
    updateInputSourceCombo();
    SLOT_Show_CurEffName();
    clearLink();
    layoutChannels();
    m_auxLines->UpdateLayout();
    if (m_mixDlg)
        m_mixDlg->UpdateLayout();
    updateModelLabel();
    update();
}

void Tarvos::SLOT_ReLampDataOver()
{
    if (!g_connected || g_refreshHold)
        return;
    // Only what the last reply carried; a short reply leaves the rest alone.
    const int count = qBound(0, g_signalLevelCount.load(), kSignalLevelMax);
    auto carried = [count](int value) { return value < count; };

    const int source = carried(kStatusSource) ? g_signalLevels[kStatusSource].load() : int(g_inputSource);
    // A source without a master volume is not one the processor has.
    if (source != g_inputSource && masterVolumeOf(source)) {
        g_inputSource = uint8_t(source);
        updateInputSourceCombo();
        m_mainGain->UpdateGainShow();
        if (m_mixDlg)
            m_mixDlg->InitMixData();
    }

    bool changed = false;
    for (int s = 0; s < kVolumeSources; ++s) {
        const int value = kStatusFirstVolume + s;
        uint8_t *volume = masterVolumeOf(s);
        if (carried(value) && *volume != uint8_t(g_signalLevels[value])) {
            *volume = uint8_t(g_signalLevels[value]);
            changed = true;
        }
    }
    if (carried(kStatusOutputOn) && g_outputOn != uint8_t(g_signalLevels[kStatusOutputOn])) {
        g_outputOn = uint8_t(g_signalLevels[kStatusOutputOn]);
        changed = true;
    }
    if (changed)
        m_mainGain->UpdateGainShow();
}

void Tarvos::SLOT_showProcessBar()
{
    const DataCommunication *dc = transfer();
    m_overlay->setMaxRange(dc ? dc->frameCount() : 0);
    m_overlay->setShadeGeometry(geometry());
    m_overlay->startFadeIn();
    // A transfer that begins while the overlay still runs (fading out after
    // the previous one) carries on in that run.
    if (m_overlayRunning)
        return;
    // A first report may have shown it modeless already: shown again, modal.
    if (m_overlay->isVisible())
        m_overlay->hide();
    m_overlayRunning = true;
    m_overlay->exec();
    m_overlayRunning = false;
    // The overlay is a window of its own and took the activation: keys go to
    // the window again once it is gone.
    if (isVisible())
        WindowActivation::request(this);
    if (m_refreshAfterOverlay) {
        m_refreshAfterOverlay = false;
        updateControls();
    }
}

void Tarvos::SLOT_PresetFile_Func(bool refresh)
{
    if (m_overlayRunning) {
        // Joins the overlay's run in progress: the refresh waits for its end.
        m_refreshAfterOverlay = m_refreshAfterOverlay || refresh;
        SLOT_showProcessBar();
        return;
    }
    SLOT_showProcessBar();
    if (refresh)
        updateControls();
}

void Tarvos::clearLink()
{
    showLinkedChannels(g_currentChannel, false);
    clearChannelLinks();
    setOutputLock(false);
    ui->QBtn_RL_Link->setState(false, true);
}

void Tarvos::setOutputLock(bool lock)
{
    g_outputLocked = lock;
    for (CH_OutRoute *strip : m_strips) {
        strip->setLocked(lock);
        strip->update();
    }
    ui->QBtn_CHLock->setState(lock, true);
}

// --- editing commands --------------------------------------------------------

void Tarvos::on_QBtn_CHLock_clicked()
{
    if (ui->QBtn_CHLock->state()) {
        if (showMessage(tr("是否解锁输出配置?"), 2, 4, 0) == 1)
            clearLink();
        return;
    }
    if (!hasChannelRoles()) {
        showMessage(tr("所有输出配置为空，输出配置不能锁定。"), 1, 0, 0);
        return;
    }
    if (showMessage(tr("是否锁定输出配置?"), 2, 4, 0) == 1)
        setOutputLock(true);
}

int Tarvos::askLinkDirection()
{
    int mode = 0;
    return Msg_LinkCH_Dlg::askSyncMode(mode) ? mode : -1;
}

void Tarvos::on_QBtn_RL_Link_clicked()
{
    if (ui->QBtn_RL_Link->state()) {
        clearLink();
        return;
    }
    if (!hasPairableRoles()) {
        showMessage(tr("没有左右通道可以联调!"), 1, 0, Timing::kNoticeCloseLongMs);
        return;
    }
    const int direction = askLinkDirection();
    if (direction != 0 && direction != 1)
        return;
    if (buildLinkPairs() && applyLinkPairs(direction))
        updateControls();
    showLinkedChannels(g_currentChannel, true);
    setOutputLock(true);
    ui->QBtn_RL_Link->setState(true, true);
}

void Tarvos::on_QB_Reset_map_clicked()
{
    switch (showMessage(tr("输出配置清空或恢复默认"), 2, 5, 0)) {
    case 1:
        for (uint8_t &role : g_channelRoles)
            role = 0;
        break;
    case 2:
        resetChannelRoles();
        break;
    default:
        return;
    }
    for (int i = 0; i < kOutputCount; ++i) {
        m_strips[i]->roleButton()->updateText();
        setRoleMixDefaults(i);
        setRoleCrossoverDefaults(i);
    }
    updateControls();
    setOutputLock(false);
    clearLink();
}

void Tarvos::on_QBtn_EQ_Reset_clicked()
{
    if (showMessage(tr("确认重置所有均衡？"), 1, 1, 0) != 1)
        return;
    ui->QOutputEQ_Map->resetEq();
    SLOT_CheckEQByPass();
    SLOT_Update_EQMap(-1);
    for (OutEQControls *editor : m_bandEditors)
        editor->updateFromModel();
}

void Tarvos::on_QBtn_EQ_Bypass_clicked()
{
    // The button's state is brought to the model first: a bypass of an EQ
    // that is already flat would overwrite the kept gains with the defaults.
    SLOT_CheckEQByPass();
    if (!m_eqBypassAvailable)
        return;
    const bool on = ui->QBtn_EQ_Bypass->state();
    if (showMessage(on ? tr("是否直通所有均衡?") : tr("是否恢复所有均衡?"), 1, 4, 0) != 1)
        return;
    ui->QOutputEQ_Map->bypassAll(!on);
    for (OutEQControls *editor : m_bandEditors)
        editor->updateFromModel();
    const EqBand *current = g_currentScene.outputs[g_currentChannel].eq;
    for (int o : linkedOutputs(g_currentChannel))
        for (int b = 0; b < kOutputBands; ++b)
            g_currentScene.outputs[o].eq[b].gain = current[b].gain;
    SLOT_Update_EQMap(-1);
    ui->QBtn_EQ_Bypass->setState(!on, true);
}

void Tarvos::retranslate()
{
    setStateTexts();
    for (CH_OutRoute *strip : m_strips)
        strip->retranslate();
    m_mainGain->ReTranslate();
    m_delayPanel->ReTranslate();
    m_optionMenu->retranslate();
    m_crossover->ReTranslate();
    m_auxLines->ReTranslate();
    armDeferredReset(this, m_sourceGuard, Timing::kSourceGuardMs);
    ui->retranslateUi(this);
    fillInputSources();
    updateInputSourceCombo();
    if (g_connected)
        SLOT_Show_CurEffName();
    update();
}

// The response graph with its own geometry, output kind 4 and g_currentChannel.
void Tarvos::setupGraph()
{
    const QRect g = ui->QOutputEQ_Map->geometry();
    ui->QOutputEQ_Map->setup(g.left(), g.top(), g.right(), g.bottom(), kKindOutput, g_currentChannel);
}

QVector<int> Tarvos::linkedOutputs(int channel) const
{
    QVector<int> linked;
    if (channel < 0 || channel >= kOutputCount)
        return linked;
    for (int i = 0; i < kOutputCount; ++i)
        if (i != channel && g_linkGroups[i] == g_linkGroups[channel])
            linked << i;
    return linked;
}

void Tarvos::showLinkedChannels(int channel, bool on)
{
    for (int i : linkedOutputs(channel))
        m_strips[i]->setSelected(on);
}

void Tarvos::SLOT_RouteIDChanged(int mRouteID)
{
    if (mRouteID < 0 || mRouteID >= kOutputCount)
        return;
    selectChannel(mRouteID);
    updateControls();
    // Every strip's focus background follows g_currentChannel.
    for (CH_OutRoute *s : m_strips)
        s->update();
}

void Tarvos::selectChannel(int mRouteID)
{
    if (CH_OutRoute *old = strip(g_currentChannel))
        old->setSelected(false);
    showLinkedChannels(g_currentChannel, false);
    g_currentChannel = mRouteID;
    m_strips[mRouteID]->setSelected(true);
    showLinkedChannels(mRouteID, true);
    if (OutEQControls *editor = bandEditor(g_currentBand))
        editor->setSelected(false);
    setupGraph();
}

void Tarvos::SLOT_UpdateLink_CHGain(int channel)
{
    if (CH_OutRoute *s = strip(channel))
        s->updateFromModel();
}

void Tarvos::SLOT_Update_CH_SubVol(int mRoute, int mGain)
{
    Q_UNUSED(mRoute)
    Q_UNUSED(mGain)
}

void Tarvos::SLOT_UpdateEQData(int mEQ_Num, bool updateEQMap)
{
    // Above 30: the graph's crossover markers.
    if (mEQ_Num >= kOutputBands) {
        refreshCrossoverPanel();
        return;
    }
    if (mEQ_Num < 0 || g_currentChannel < 0 || g_currentChannel >= kOutputCount)
        return;
    SLOT_CheckEQByPass();
    // The band's values go to the linked outputs; the two carried bytes stay
    // each output's own.
    const EqBand &edited = g_currentScene.outputs[g_currentChannel].eq[mEQ_Num];
    for (int o : linkedOutputs(g_currentChannel)) {
        EqBand &band = g_currentScene.outputs[o].eq[mEQ_Num];
        band.gain = edited.gain;
        band.bandwidth = edited.bandwidth;
        band.freq = edited.freq;
    }
    OutEQControls *editor = m_bandEditors[mEQ_Num];
    if (updateEQMap) {
        SLOT_Update_EQMap(mEQ_Num);
    } else {
        // Pressed or dragged on the graph: the band's editor shows it.
        editor->updateFromModel();
        editor->focusGain();
        if (mEQ_Num != g_currentBand)
            scrollToBand(mEQ_Num);
    }
    if (OutEQControls *old = bandEditor(g_currentBand))
        old->setSelected(false);
    editor->setSelected(true);
    g_currentBand = mEQ_Num;
}

void Tarvos::scrollToBand(int band)
{
    // A scroll still running would fight the new one over the position.
    if (m_bandScroll)
        m_bandScroll->stop();
    auto *scroll = new QPropertyAnimation(m_bandScrollBar, "sliderPosition", m_bandScrollBar);
    scroll->setDuration(kBandScrollMs);
    scroll->setStartValue(m_bandScrollBar->value());
    scroll->setEndValue(band * kBandScrollPerBand);
    scroll->setEasingCurve(QEasingCurve(QEasingCurve::BezierSpline));
    m_bandScroll = scroll;
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

void Tarvos::refreshCrossoverPanel()
{
    m_crossover->UpdateHLPShow();
}

// --- the device link ---------------------------------------------------------

DataCommunication *Tarvos::transfer() const
{
    return m_currentLink ? m_transfer.data() : nullptr;
}

bool Tarvos::isFirmwareLink() const
{
    return m_currentLink != 0 && m_firmwareLink;
}

void Tarvos::SLOT_AutoConnectUSB()
{
    m_silentConnect = true;
    linkEvent(LinkLife::Event::Link);
}

void Tarvos::SLOT_LinkUSB_Func(bool mFlag)
{
    m_silentConnect = false;
    linkEvent(mFlag ? LinkLife::Event::Link : LinkLife::Event::Unlink);
}

void Tarvos::linkEvent(LinkLife::Event event)
{
    const LinkLife::Decision d = m_life.handle(event);
    for (int i = 0; i < LinkLife::kStepCount; ++i) {
        const auto step = LinkLife::Step(1u << i);
        if (d.steps.testFlag(step))
            runLinkStep(step);
    }
}

void Tarvos::runLinkStep(LinkLife::Step step)
{
    switch (step) {
    case LinkLife::Connect:
        tryConnect(m_silentConnect);
        break;
    case LinkLife::OpenArrived:
        // A device that does not match (vendor, product, release) is not opened.
        if (m_usb.openByPath(m_arrivedPath))
            connectDevice();
        break;
    case LinkLife::Relink:
        relinkUnlessUpgraded();
        break;
    case LinkLife::Unlink:
    case LinkLife::FailFlash:
        SLOT_USB_UnLink(true);
        break;
    case LinkLife::UnlinkQuietly:
        SLOT_USB_UnLink(false);
        break;
    case LinkLife::FinishFlash:
    case LinkLife::EndFlashQuietly: // closing: the completion goes unsaid
        SLOT_Close_UpdateHex_Func();
        break;
    case LinkLife::ForgetDevice:
        g_upgradeMode = 0;
        g_devicePath.clear();
        break;
    case LinkLife::MarkDeviceGone:
        g_deviceOpen = 0;
        break;
    case LinkLife::Reopen:
        SLOT_UpData_ReOpenUSB();
        break;
    case LinkLife::UnlinkForUpgrade:
        unlinkForUpgrade();
        break;
    case LinkLife::OpenProgress:
        openProgressWindow();
        break;
    case LinkLife::OpenFirmwareLink:
        OpenUpdateHex_Usb_Connect();
        break;
    case LinkLife::RefusedNotice:
        showMessage(tr("设备无法打开，升级未开始"), 1, 0, Timing::kNoticeCloseLongMs);
        break;
    case LinkLife::NotStartedNotice:
        showMessage(tr("升级未开始"), 1, 0, Timing::kNoticeCloseLongMs);
        break;
    case LinkLife::CloseProgress:
    case LinkLife::RefuseClose: // while the flash runs the window refuses, with its notice
        if (m_upgradeProgress)
            m_upgradeProgress->close();
        break;
    case LinkLife::Commit:
        commitEditedBox();
        break;
    case LinkLife::BeginClose:
        commitEditedBox();
        // The window ends the loop itself, once the last edit is out: a notice
        // that closes meanwhile must not end it first.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        if (!m_closeFadeWanted) {
            SLOT_CloseWindows();
            break;
        }
        m_closeFade = new QPropertyAnimation(this, "windowOpacity", this);
        m_closeFade->setDuration(Timing::kCloseFadeMs);
        m_closeFade->setStartValue(1.0);
        m_closeFade->setEndValue(0.0);
        connect(m_closeFade, &QPropertyAnimation::finished, this, &Tarvos::SLOT_CloseWindows);
        m_closeFade->start();
        break;
    case LinkLife::CloseDone:
        // Still fading: its end finds nothing left to wait for.
        if (m_quitting)
            QCoreApplication::exit(0);
        break;
    case LinkLife::Quit:
        QCoreApplication::exit(0);
        break;
    }
}

void Tarvos::on_QBtn_LinkUSB_clicked()
{
    SLOT_LinkUSB_Func(!ui->QBtn_LinkUSB->state());
}

void Tarvos::tryConnect(bool silent)
{
    if (g_connected)
        return;
    if (m_usb.connect())
        connectDevice();
    else if (!silent)
        showMessage(tr("未找到设备！"), 1, 0, Timing::kNoticeCloseMs);
}

void Tarvos::connectDevice()
{
    // Linked: nothing is left for a cancelled upgrade to restore.
    m_linkBeforeUpgrade.clear();
    linkEvent(LinkLife::Event::Opened);
    g_connected = 1;
    ui->QBtn_LinkUSB->setState(true, true);
    m_optionMenu->updateLinkState();
    DataCommunication *dc = beginLink(false);
    wireNormalLink(dc, m_currentLink);
    dc->start(QThread::InheritPriority);
    dc->startLink();
}

DataCommunication *Tarvos::beginLink(bool firmware)
{
    auto *dc = new DataCommunication;
    // Handed over now, so the link talks to the device opened for it and to no other.
    dc->setDevice(usbDevice());
    m_transfer = dc;
    m_currentLink = ++m_linkSerial;
    m_firmwareLink = firmware;
    m_reopenPending = std::make_shared<std::atomic<bool>>(false);
    connect(dc, &QThread::finished, dc, &QObject::deleteLater);
    // A lost link of either kind unlinks with its notice.
    const quint64 link = m_currentLink;
    connect(dc, &DataCommunication::USB_Closed, this, [this, link] {
        if (isCurrent(link))
            linkEvent(LinkLife::Event::Failure);
    });
    return dc;
}

// Every slot a transfer object reaches checks that its link is still the one
// in force: signals of an ended link may still be queued.
void Tarvos::wireNormalLink(DataCommunication *dc, quint64 link)
{
    connect(dc, &DataCommunication::reDataOver, this, [this, link] {
        if (!isCurrent(link))
            return;
        linkEvent(LinkLife::Event::Identified);
        SLOT_ReDataOver();
    });
    connect(dc, &DataCommunication::reLampDataOver, this, [this, link] {
        if (isCurrent(link))
            SLOT_ReLampDataOver();
    });
    // All preset groups read: the pending whole-device file is written.
    connect(dc, &DataCommunication::readOutAllData, this, [this, link] {
        if (isCurrent(link))
            m_optionMenu->SaveAllPresetFile();
    });
    connect(dc, &DataCommunication::updateEffName, this, [this, link] {
        if (isCurrent(link))
            SLOT_Show_CurEffName();
    });
    // Queued in any case: these run the modal loading overlay or feed it, and
    // the emitter must return first.
    connect(
        dc, &DataCommunication::showProcessBar, this,
        [this, link] {
            if (isCurrent(link))
                SLOT_showProcessBar();
        },
        Qt::QueuedConnection);
    connect(
        dc, &DataCommunication::submitPersent, this,
        [this, link](int progress) {
            if (isCurrent(link))
                m_overlay->setPersent(progress);
        },
        Qt::QueuedConnection);
    connect(
        dc, &DataCommunication::sendDownPresetFile, this,
        [this, link](bool refresh) {
            if (isCurrent(link))
                SLOT_PresetFile_Func(refresh);
        },
        Qt::QueuedConnection);
}

void Tarvos::wireFirmwareLink(DataCommunication *dc, quint64 link)
{
    connect(dc, &DataCommunication::submitPersent, this, [this, link](int progress) {
        if (isCurrent(link))
            SLOT_SetHexPersent(progress);
    });
    connect(dc, &DataCommunication::showHexProcess, this, [this, link](const QString &text) {
        if (isCurrent(link))
            SLOT_SetHexProcess(text);
    });
    connect(dc, &DataCommunication::closeUpDateHex, this, [this, link] {
        if (isCurrent(link))
            linkEvent(LinkLife::Event::FlashEnded);
    });
    // The thread waits until the window has reopened the restarted device. It
    // marks itself blocked first, so that an unlink meanwhile does not wait for it.
    const std::shared_ptr<std::atomic<bool>> pending = m_reopenPending;
    connect(dc, &DataCommunication::ReOpenUSB, dc, [pending] { *pending = true; }, Qt::DirectConnection);
    connect(
        dc, &DataCommunication::ReOpenUSB, this,
        [this, link, pending] {
            if (isCurrent(link))
                linkEvent(LinkLife::Event::ReopenRequest);
            *pending = false;
        },
        Qt::BlockingQueuedConnection);
}

void Tarvos::endLink(bool closing)
{
    // When closing, also a link ended earlier whose thread was left to stop
    // on its own.
    DataCommunication *dc = closing ? m_transfer.data() : transfer();
    const bool blocked = m_reopenPending && *m_reopenPending;
    m_currentLink = 0;
    m_firmwareLink = false;
    if (!dc)
        return;
    if (closing) {
        // No event loop is left to answer a reopen request the thread may be
        // blocked in: dropping the request releases the thread, which then
        // sees the stop.
        dc->stopTransfer();
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    } else if (blocked) {
        // Its reopen request is answered (and ignored) once the window is
        // back in its event loop; the thread then sees the stop.
        dc->stopTransfer();
        return;
    }
    if (!dc->stopAndWait())
        qCWarning(lcLink) << "the transfer thread did not stop in time";
    else if (closing)
        delete dc; // its deleteLater would find no event loop
}

void Tarvos::SLOT_USB_UnLink(bool mShowDlg)
{
    if (g_connected) {
        ui->QBtn_LinkUSB->setState(false, true);
        const bool firmwareFailed = g_upgradeMode != 0;
        // Device closed and link cleared before any message: a second link-lost
        // signal during the modal notice finds nothing to do.
        endLink();
        g_upgradeMode = 0;
        g_upgradeRunning = 0;
        m_usb.close();
        ui->QLabel_CurEffName->clear();
        updateModelLabel();
        m_overlay->hide();
        m_optionMenu->updateLinkState();
        linkEvent(LinkLife::Event::LinkEnded);
        // A window on its way out says nothing: what could be sent was.
        const bool closing = m_life.closing();
        if (closing) {
            qCDebug(lcLink) << "link ended while closing";
        } else if (firmwareFailed) {
            showMessage(tr("固件更新失败"), 4, 0, 0);
        } else if (mShowDlg) {
            showMessage(tr("USB连接已断开！"), 6, 0, Timing::kNoticeCloseLongMs);
        }
    }
    if (mShowDlg && m_upgradeProgress)
        m_upgradeProgress->close();
}

void Tarvos::onDeviceArrived(const QString &path)
{
    m_arrivedPath = path;
    linkEvent(LinkLife::Event::Arrival);
}

void Tarvos::onDeviceRemoved(const QString &path)
{
    if (path.isEmpty() || path.compare(g_devicePath, Qt::CaseInsensitive) != 0 || !g_deviceOpen || !g_connected)
        return;
    // After the firmware start command the processor restarts and comes back;
    // during the wake-up burst it may drop off the bus. The item in flight
    // counts only during a firmware link: a value left from an ended upgrade
    // must not keep a normal link alive.
    const int item = isFirmwareLink() ? g_upgradeCommand.load() : 0;
    if (item == kItemFirmwareStart)
        linkEvent(LinkLife::Event::RestartRemoval);
    else if (item == kWakeupCommand)
        linkEvent(LinkLife::Event::BurstRemoval);
    else
        linkEvent(LinkLife::Event::Removal);
}

#ifdef Q_OS_WIN
bool Tarvos::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    Q_UNUSED(eventType)
    Q_UNUSED(result)
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message != WM_DEVICECHANGE)
        return false;
    if (msg->wParam != DBT_DEVICEARRIVAL && msg->wParam != DBT_DEVICEREMOVECOMPLETE)
        return false;
    const auto *header = reinterpret_cast<const DEV_BROADCAST_HDR *>(msg->lParam);
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return true;
    // The path ends at its terminator or at the end of the notice, whichever comes first.
    const auto *iface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W *>(header);
    const size_t offset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    const size_t room = header->dbch_size > offset ? (header->dbch_size - offset) / sizeof(wchar_t) : 0;
    size_t n = 0;
    while (n < room && iface->dbcc_name[n] != 0)
        ++n;
    const QString path = QString::fromWCharArray(iface->dbcc_name, int(n));
    if (msg->wParam == DBT_DEVICEARRIVAL)
        onDeviceArrived(path);
    else
        onDeviceRemoved(path);
    return true;
}
#endif

// --- the firmware link -------------------------------------------------------

void Tarvos::showUpgradeProcess()
{
    linkEvent(LinkLife::Event::Update);
}

void Tarvos::openProgressWindow()
{
    // A window left from an earlier run would go on taking this run's counts.
    if (m_upgradeProgress)
        m_upgradeProgress->deleteLater();
    // Modal without a nested event loop: the link's signals, the reopen
    // request and message boxes run in the main loop as at any other time.
    auto *dlg = new UpgradeProcessDlg;
    m_upgradeProgress = dlg;
    // Its close button works until the firmware link is up: a window closed by
    // then means the user cancelled, and the processor must not be restarted
    // and flashed with nothing on screen.
    QTimer::singleShot(Timing::kFirmwareOpenDelayMs, this, [this, shown = QPointer<UpgradeProcessDlg>(dlg)] {
        // A later window has its own delay.
        if (!shown || shown == m_upgradeProgress)
            linkEvent(LinkLife::Event::FirmwareDue);
    });
    connect(dlg, &UpgradeProcessDlg::closeUSB, this, &Tarvos::SLOT_USB_UnLink);
    connect(dlg, &QDialog::finished, this, [this, dlg] {
        dlg->deleteLater();
        if (m_upgradeProgress != dlg)
            return;
        m_upgradeProgress = nullptr;
        linkEvent(LinkLife::Event::ProgressClosed);
    });
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->show();
}

void Tarvos::unlinkForUpgrade()
{
    m_linkBeforeUpgrade.clear();
    if (g_connected && !isFirmwareLink())
        m_linkBeforeUpgrade = g_devicePath;
    SLOT_USB_UnLink(false);
}

// The progress window has closed. Closed before its firmware link opened (or
// the processor would not open for it), the program links again, silently as
// at start-up, to the processor it was linked to.
void Tarvos::relinkUnlessUpgraded()
{
    const QString path = std::exchange(m_linkBeforeUpgrade, QString());
    if (path.isEmpty() || g_connected)
        return;
    g_devicePath = path;
    tryConnect(true);
}

UpgradeProcessDlg *Tarvos::upgradeProgress() const
{
    return m_upgradeProgress.data();
}

void Tarvos::OpenUpdateHex_Usb_Connect()
{
    const bool chosen = g_upgradeDeviceIndex >= 0 && g_upgradeDeviceIndex < g_upgradeDevicePaths.size();
    const QString path = chosen ? g_upgradeDevicePaths.at(g_upgradeDeviceIndex) : QString();
    if (g_connected || !chosen || !m_usb.claimIfFree(path)) {
        linkEvent(LinkLife::Event::FirmwareRefused);
        return;
    }
    g_devicePath = path;
    if (!m_usb.openDevice()) {
        linkEvent(LinkLife::Event::FirmwareRefused);
        return;
    }
    linkEvent(LinkLife::Event::FirmwareOpened);
    g_upgradeMode = 1;
    g_upgradeRunning = 1;
    g_connected = 1;
    // The upgrade has started: the link it replaced is not restored.
    m_linkBeforeUpgrade.clear();
    // No identification: the thread runs the firmware transfer.
    DataCommunication *dc = beginLink(true);
    wireFirmwareLink(dc, m_currentLink);
    dc->start(QThread::InheritPriority);
}

void Tarvos::SLOT_UpData_ReOpenUSB()
{
    if (!isFirmwareLink() || !g_upgradeMode)
        return;
    if (!m_usb.reopen())
        linkEvent(LinkLife::Event::Failure);
}

void Tarvos::SLOT_Close_UpdateHex_Func()
{
    // Stopped before the mode flag drops, so the thread never takes a normal
    // step on the restarted processor.
    endLink();
    g_upgradeMode = 0;
    g_upgradeRunning = 0;
    SLOT_USB_UnLink(false);
    // A program on its way out says nothing, as at an unlink.
    if (!m_life.closing())
        showMessage(tr("固件更新完成！"), 5, 0, 0);
    if (m_upgradeProgress)
        m_upgradeProgress->close();
}

void Tarvos::SLOT_SetHexPersent(int mPos)
{
    if (m_upgradeProgress)
        m_upgradeProgress->setProgress(mPos);
}

void Tarvos::SLOT_SetHexProcess(QString str)
{
    if (m_upgradeProgress)
        m_upgradeProgress->setProgressText(str);
}

// --- window ------------------------------------------------------------------

void Tarvos::on_btnMenu_Min_clicked()
{
    showMinimized();
}

void Tarvos::on_btnMenu_Close_clicked()
{
    closeWindow(true);
}

void Tarvos::closeEvent(QCloseEvent *event)
{
    // The session's end closes every window and takes a refused close for a
    // wish to stay: the window goes at once, without the fade, and says yes.
    if (qApp->isSavingSession()) {
        closeWindow(false);
        // Not while the processor is half-written.
        if (m_life.state() == LinkLife::State::FlashingThenClose)
            event->ignore();
        else
            event->accept();
        return;
    }
    // Alt+F4 and the window manager's close: the window goes as by its close
    // button, once its last edit is out.
    event->ignore();
    closeWindow(true);
}

void Tarvos::closeWindow(bool fade)
{
    // Typed and not yet committed, it counts, as Return would take it: the
    // close commits it first, a second close during the fade what was typed since.
    m_closeFadeWanted = fade;
    linkEvent(LinkLife::Event::Close);
}

void Tarvos::closeOnSignal()
{
    m_closeFadeWanted = false;
    linkEvent(LinkLife::Event::Signal);
}

void Tarvos::commitEditedBox()
{
    // The box with the focus in any window: the mixer's, say, when a
    // SIGTERM comes while it is open.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QWidget *w = top->focusWidget(); w && w != top; w = w->parentWidget()) {
            if (auto *box = qobject_cast<NumSpin *>(w)) {
                if (box->isTextEdited())
                    box->commitText();
                break;
            }
        }
    }
}

void Tarvos::SLOT_CloseWindows()
{
    if (m_quitting)
        return;
    m_quitting = true;
    commitEditedBox();
    // Faded out: nothing is to be seen, and the pointer and keys must not
    // reach it while the last edit goes out.
    hide();
    HID_UsbTool::removePathRecord();
    // The link is ended by the destructor, silently, after the event loop;
    // what the model holds reaches the processor first, bounded in time.
    DataCommunication *dc = transfer();
    if (!dc || isFirmwareLink()) {
        QCoreApplication::exit(0);
        return;
    }
    const quint64 link = m_currentLink;
    connect(dc, &DataCommunication::allSent, this, [this, link] {
        if (isCurrent(link))
            linkEvent(LinkLife::Event::AllSent);
    });
    QTimer::singleShot(Timing::scaledMs(Timing::kCloseSendLimitMs), this,
                       [this] { linkEvent(LinkLife::Event::AllSent); });
    dc->askAllSent();
}

bool Tarvos::isOptionMenuOpen() const
{
    return ui->QBtn_OptionMenu->state();
}

void Tarvos::on_QBtn_OptionMenu_clicked()
{
    const bool open = isOptionMenuOpen();
    if (open) {
        m_optionMenu->hide();
    } else {
        m_optionMenu->show();
        auto *slide = new QPropertyAnimation(m_optionMenu, "geometry", m_optionMenu);
        slide->setDuration(kOptionMenuSlideMs);
        slide->setStartValue(QRect(kOptionMenuLeft, kOptionMenuTop, kOptionMenuWidth, 0));
        slide->setEndValue(m_optionMenuRect);
        slide->setEasingCurve(QEasingCurve::OutBounce);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    ui->QBtn_OptionMenu->setState(!open, true);
}

namespace {

// Keys meant for a file dialog: Qt's own dialog takes Return and Escape as
// every desktop does, also for the boxes it opens itself and for the list of
// completions of its name field (a window of its own that stands in for the
// field). The climb is bounded: focus proxies may lead from window to window.
bool forFileDialog(const QObject *watched)
{
    const auto *w = static_cast<const QWidget *>(watched);
    for (int step = 0; w && step < 64; ++step) {
        if (qobject_cast<const QFileDialog *>(w))
            return true;
        w = w->parentWidget() ? w->parentWidget() : w->focusProxy();
    }
    return false;
}

} // namespace

bool Tarvos::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A key release ends the record of the press before it.
    if (type == QEvent::KeyRelease) {
        m_delivery.isFirst(watched, event);
        return QDialog::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::KeyPress
        && type != QEvent::Wheel)
        return QDialog::eventFilter(watched, event);
    if (!m_delivery.isFirst(watched, event))
        return false;
    bool consumed = false;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        optionMenuClickTest(static_cast<QMouseEvent *>(event), type == QEvent::MouseButtonPress);
        break;
    case QEvent::KeyPress:
        consumed = !forFileDialog(watched) && keyFilter(static_cast<QKeyEvent *>(event));
        break;
    default:
        consumed = wheelFilter(static_cast<QWheelEvent *>(event));
        break;
    }
    // Accepted as well: an ignored key or wheel event would go on to the parent.
    if (consumed)
        event->accept();
    return consumed;
}

void Tarvos::optionMenuClickTest(QMouseEvent *event, bool press)
{
    bool &debounce = press ? m_pressDebounce : m_releaseDebounce;
    if (!isOptionMenuOpen() || debounce)
        return;
    armDeferredReset(this, debounce, Timing::kMenuDebounceMs);
    // Where the window was hit, whichever widget receives the press: the
    // menu's own controls lie inside its rectangle.
    const QPoint at = mapFromGlobal(event->globalPos());
    if (ui->QBtn_OptionMenu->geometry().contains(at))
        return;
    QRect area = m_optionMenuRect;
    if (!press)
        area.setBottom(kOptionMenuReleaseBottom);
    if (!area.contains(at))
        on_QBtn_OptionMenu_clicked();
}

namespace {

// The box of the list that has the keyboard focus, or -1.
int focusedIndex(const QList<NumSpin *> &boxes)
{
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i]->hasFocus())
            return i;
    return -1;
}

void stepControl(NumSpin *box, bool up)
{
    if (up)
        box->stepUpValue();
    else
        box->stepDownValue();
}

void stepControl(PixmapSlider *slider, bool up)
{
    if (up)
        slider->stepUp();
    else
        slider->stepDown();
}

// Steps the first focused control of type T below `root`; whether there was one.
template <typename T>
bool stepFocused(const QObject *root, bool up)
{
    for (T *control : root->findChildren<T *>()) {
        if (control->hasFocus()) {
            stepControl(control, up);
            return true;
        }
    }
    return false;
}

bool within(const QWidget *widget, const QWidget *area)
{
    return widget && area && (widget == area || area->isAncestorOf(widget));
}

// The first focused control of type T below `root`, if the pointer is over
// it (`under` is the widget the wheel reached first); else null.
template <typename T>
T *focusedUnder(const QObject *root, const QWidget *under)
{
    for (T *control : root->findChildren<T *>())
        if (control->hasFocus())
            return within(under, control) ? control : nullptr;
    return nullptr;
}

template <typename T>
void stepNotches(T *control, int notches)
{
    for (int n = 0; n < std::abs(notches); ++n)
        stepControl(control, notches > 0);
}

// Moves the focus from box `from` to the next box (step 1) or the previous
// one (step -1) that can take it, round the end of the list; the box that
// took it, if any.
NumSpin *moveBoxFocus(const QList<NumSpin *> &boxes, int from, int step)
{
    const int n = boxes.size();
    for (int k = 1; k < n; ++k) {
        NumSpin *box = boxes[((from + step * k) % n + n) % n];
        if (box->isVisible() && box->isEnabled()) {
            box->setFocus(Qt::OtherFocusReason);
            return box;
        }
    }
    return nullptr;
}

} // namespace

bool Tarvos::keyFilter(QKeyEvent *event)
{
    const int key = event->key();
    const bool upOrDown = key == Qt::Key_Up || key == Qt::Key_Down;
    // In the order of the widget tree: the band editors first, as the form
    // creates their strip.
    const QList<NumSpin *> boxes = findChildren<NumSpin *>();
    const int box = focusedIndex(boxes);
    if (box >= 0) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Right:
            showBandOf(moveBoxFocus(boxes, box, 1));
            return true;
        case Qt::Key_Left:
            showBandOf(moveBoxFocus(boxes, box, -1));
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            stepControl(boxes[box], key == Qt::Key_Up);
            return true;
        default:
            break;
        }
    }
    if (upOrDown && stepFocused<PixmapSlider>(this, key == Qt::Key_Up))
        return true;
    if (m_mixDlg)
        return mixerKeyFilter(event);
    // No dialog of the application reacts to these, and the window never
    // closes on a stray Escape.
    return g_keyHandlingOn && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape);
}

bool Tarvos::mixerKeyFilter(QKeyEvent *event)
{
    return m_mixDlg && m_mixDlg->focusNextSpin(event);
}

void Tarvos::showBandOf(QWidget *focused)
{
    // The focus the keys moved into the band strip is never out of view: the
    // strip scrolls so that the box's whole band editor shows.
    if (!focused || !ui->scrollEQAreaWidgetContents->isAncestorOf(focused))
        return;
    for (OutEQControls *editor : m_bandEditors) {
        if (editor && editor->isAncestorOf(focused)) {
            if (m_bandScroll)
                m_bandScroll->stop();
            ui->EQCtlScrollArea->ensureWidgetVisible(editor, 0, 0);
            return;
        }
    }
}

bool Tarvos::wheelFilter(QWheelEvent *event)
{
    // The wheel acts on what is under the pointer: a focused box or slider
    // steps only while the pointer is over it; over the band strip (its
    // editors and its scroll bar) the strip scrolls, down-wheel to the right.
    // Each by notches, whatever sends the turn.
    const QWidget *under = m_delivery.firstReceiver();
    if (NumSpin *box = focusedUnder<NumSpin>(this, under)) {
        stepNotches(box, m_wheel->take(box, event));
        return true;
    }
    if (PixmapSlider *slider = focusedUnder<PixmapSlider>(this, under)) {
        stepNotches(slider, m_wheel->take(slider, event));
        return true;
    }
    if (within(under, ui->EQCtlScrollArea)) {
        const int notches = m_wheel->take(ui->EQCtlScrollArea, event);
        const int value = m_bandScrollBar->value();
        const int scrolled = qBound(m_bandScrollBar->minimum(), value - notches * kBandWheelStep,
                                    m_bandScrollBar->maximum());
        if (scrolled != value)
            m_bandScrollBar->setSliderPosition(scrolled);
        return true;
    }
    if (NumSpin *box = m_mixDlg ? focusedUnder<NumSpin>(m_mixDlg.data(), under) : nullptr) {
        stepNotches(box, m_wheel->take(box, event));
        return true;
    }
    return false;
}

void Tarvos::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && qRound(event->localPos().y()) < kDragBandHeight) {
        m_dragging = true;
        m_windowPosAtPress = pos();
        m_pressPos = event->globalPos();
    }
    QDialog::mousePressEvent(event);
}

void Tarvos::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(m_windowPosAtPress + event->globalPos() - m_pressPos);
}

void Tarvos::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
    releaseMouse();
}

void Tarvos::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tarvos::paintEvent(QPaintEvent *)
{
    QPixmap &face = g_modelIsTarvos ? m_faceEight : m_faceSix;
    if (face.isNull())
        face = QPixmap(g_themePath + (g_modelIsTarvos ? QStringLiteral("Face/CH_Main") : QStringLiteral("Face/Main_Moravo")));
    QPainter p(this);
    p.drawPixmap(rect(), face);
}

void Tarvos::showEvent(QShowEvent *event)
{
    // The plain widget handling: the dialog's own would place the window.
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
}
