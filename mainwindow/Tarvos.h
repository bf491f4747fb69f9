#pragma once
// The application's only main window: a fixed 1160 x 720 frameless dialog that
// hosts the response graph, the eight output strips, the 31 band editors, the
// crossover, delay, master-volume and auxiliary-line panels, the option menu
// and the loading overlay. It owns the USB transport for the whole run and a
// transfer object (DataCommunication) per link, connects on command and 700 ms
// after start-up, and follows plug and unplug.
//
// The constructor creates, places and wires every hosted panel; the refresh
// slots bring each panel up to date through its own refresh operation.

#include "FirstDelivery.h"
#include "HID_UsbTool.h"
#include "LinkLife.h"
#include "Model.h"

#include <QDialog>
#include <QEvent>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class Tarvos;
}
class CH_OutRoute;
class Channel_LineDlg;
class DelayForm;
class DataCommunication;
class HLP_Dlg;
class MainGain_Dlg;
class MixInputDlg;
class OptionMenuDlg;
class OutEQControls;
class LoadDisplayDlg;
class QPropertyAnimation;
class UpgradeProcessDlg;
class WheelNotches;
class QKeyEvent;
class QScrollBar;
class QWheelEvent;

class Tarvos : public QDialog
{
    Q_OBJECT
public:
    explicit Tarvos(QWidget *parent = nullptr);
    // A link still running is ended silently: the transfer thread is stopped and
    // joined (bounded), then the device is closed.
    ~Tarvos() override;

    // Refreshes every control from the model; never writes the model.
    void updateControls();
    // Selects the combo entry of g_inputSource; a value without an entry
    // leaves the combo as it is.
    void updateInputSourceCombo();
    // The device's status is ignored for the next Timing::kRefreshHoldMs: called
    // after every user change of source, master volume or master mute.
    void holdDeviceRefresh();
    // The firmware dialog has chosen the device (g_upgradeDevicePaths,
    // g_upgradeDeviceIndex) and loaded the image: ends the normal link without
    // a word, opens the progress window (application-modal; it returns at
    // once) and the firmware link Timing::kFirmwareOpenDelayMs later. The
    // window is deleted when it closes; closed before the firmware link
    // opened, the program links again as it was.
    void showUpgradeProcess();
    // The progress window while it is open, else null.
    UpgradeProcessDlg *upgradeProgress() const;

    void updateModelLabel();
    void fillInputSources();
    // Refills the source combo and places the strips for g_modelIsTarvos.
    void layoutChannels();
    void loadFirmwareFileSettings();
    // Re-applies every text after a language change.
    void retranslate();
    // Removes every left/right link and unlocks the output roles.
    void clearLink();
    void setOutputLock(bool lock);

    // Where strip `channel` (0..7) sits in the layout of a model with
    // `outputs` outputs (modelOutputCount, outputCountOf); those are shown.
    static QRect stripPlace(int channel, int outputs);
    static QRect stripPlace(int channel, bool) = delete; // a model flag is no count
    // Source combo index <-> g_inputSource: 0 <-> 1 (analogue), 1 <-> 2
    // (Bluetooth), 2 <-> 0 (optical). Any other index gives 0; a source
    // without an entry gives -1.
    static int sourceOfComboIndex(int index);
    static int comboIndexOfSource(int source);

    // The strip of output `channel` and the editor of band `band`, or null.
    CH_OutRoute *strip(int channel) const;
    OutEQControls *bandEditor(int band) const;
    HLP_Dlg *crossoverPanel() const { return m_crossover; }

    // The device link. Every event of its life goes to linkLife(), which
    // decides from the link's state what follows; the operations below are
    // the steps it asks for.
    const LinkLife &linkLife() const { return m_life; }
    void tryConnect(bool silent);
    // After a device was opened: starts the normal link with its identification.
    void connectDevice();
    // The transfer object of the link in force, or null while unlinked.
    DataCommunication *transfer() const;
    // The link in force is a firmware link.
    bool isFirmwareLink() const;
    // The overlay shown modally during bulk transfers; lives as long as the window.
    LoadDisplayDlg *loadingOverlay() const { return m_overlay; }

    // The master-volume panel.
    MainGain_Dlg *mainGainPanel() const { return m_mainGain; }
    // Runs the mixer dialog modally; while it runs the window forwards keys to
    // it and refreshes it. A second call while it runs does nothing.
    void openMixInputDlg();
    // The mixer dialog while it runs, else null.
    MixInputDlg *mixInputDlg() const;
    // The option menu, and what the outside-click test needs of it: whether
    // it is open and the area it then occupies (window coordinates).
    OptionMenuDlg *optionMenu() const { return m_optionMenu; }
    bool isOptionMenuOpen() const;

    DelayForm *delayPanel() const { return m_delayPanel; }
    Channel_LineDlg *auxLineSelector() const { return m_auxLines; }
    QRect optionMenuRect() const { return m_optionMenuRect; }
    // A press or release the outside-click test took is younger than
    // Timing::kMenuDebounceMs: the next is not taken yet.
    bool isMenuClickDebounced() const { return m_pressDebounce || m_releaseDebounce; }
    // The source combo was refilled (a read-back, a language change) less than
    // Timing::kSourceGuardMs ago: a pick there is not taken yet.
    bool isSourceGuarded() const { return m_sourceGuard; }

    // The scroll bar of the band-editor strip.
    QScrollBar *bandScrollBar() const { return m_bandScrollBar; }
    // The EQ bypass command acts: the current output's EQ or its bypass copy
    // has a band away from 0 dB (set by SLOT_CheckEQByPass).
    bool isEqBypassAvailable() const { return m_eqBypassAvailable; }

    // The link question (Msg_LinkCH_Dlg, modal): the copy direction (0 left
    // to right, 1 right to left), or -1 when declined.
    int askLinkDirection();

    // Every close of the window comes here: its button and the window
    // manager's close (Alt+F4) with the fade, a SIGTERM without. The box
    // being edited takes its typed text first, as Return would; once faded
    // out the window hides, and the event loop ends with 0 when what the
    // model holds has reached the processor, the link is lost, or
    // Timing::kCloseSendLimitMs has passed. A close during the fade only
    // commits what was typed since.
    void closeWindow(bool fade);
    // SIGTERM, SIGINT or SIGHUP: a close without the fade; a second one while
    // the close waits for its last edit ends the program at once. During a
    // flash it is refused as a close is.
    void closeOnSignal();

    // The mixer dialog to which the key filter hands the keys no box of the
    // window took, and whose focused box the wheel steps: the open one, set
    // by openMixInputDlg (tests may set a modeless one).
    void setMixerDialog(MixInputDlg *dialog);

public slots:
    void SLOT_Show_CurEffName();
    void SLOT_USB_UnLink(bool mShowDlg = true);
    void OpenUpdateHex_Usb_Connect();
    void SLOT_AutoConnectUSB();
    void SLOT_LinkUSB_Func(bool mFlag);
    void SLOT_PresetFile_Func(bool refresh);
    void SLOT_showProcessBar();
    void SLOT_ReDataOver();
    void SLOT_ReLampDataOver();
    void on_btnMenu_Min_clicked();
    void on_btnMenu_Close_clicked();
    void SLOT_CloseWindows();
    // The editing commands of the form's buttons.
    void on_QBtn_CHLock_clicked();
    void on_QBtn_RL_Link_clicked();
    void on_QB_Reset_map_clicked();
    void on_QBtn_EQ_Reset_clicked();
    void on_QBtn_EQ_Bypass_clicked();
    // The bypass button and the graph's flat mode follow the current output's EQ.
    void SLOT_CheckEQByPass();
    // The graph redraws with marker mEQ_Num selected (-1 none).
    void SLOT_Update_EQMap(int mEQ_Num = -1);
    void on_QCom_InputSource_currentIndexChanged(int index);
    void SLOT_UpData_ReOpenUSB();
    void SLOT_Close_UpdateHex_Func();
    void SLOT_SetHexPersent(int mPos);
    void SLOT_SetHexProcess(QString str);
    void on_QBtn_LinkUSB_clicked();
    // The master-volume panel's subVolChanged(int); the panel never emits it.
    void SLOT_Update_SubVol(int nvol);
    // Opens the option menu with its slide-down, or closes it.
    void on_QBtn_OptionMenu_clicked();
    // Channel selection: the strip's channel button.
    void SLOT_RouteIDChanged(int mRouteID);
    // A strip changed the gain of linked output `channel`: that strip shows it.
    void SLOT_UpdateLink_CHGain(int channel);
    // Declared by the strips' and panels' wiring; nothing emits to them.
    void SLOT_Update_CH_SubVol(int mRoute, int mGain);
    // A band editor (updateEQMap true) or the graph changed band mEQ_Num.
    void SLOT_UpdateEQData(int mEQ_Num, bool updateEQMap = true);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Escape never closes the window, with the key filter off as well.
    void keyPressEvent(QKeyEvent *event) override;
    // The window manager's close (Alt+F4): closeWindow(true); a session's
    // end: closeWindow(false), the close accepted.
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
#ifdef Q_OS_WIN
    // Device-change window messages, handed to the arrival and removal handling.
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;
#endif

private:
    void setupGraph();
    // Plug and unplug, from the HID layer's notices (or the Windows messages).
    void onDeviceArrived(const QString &path);
    void onDeviceRemoved(const QString &path);
    // Hands the event to m_life and takes the steps it decides, in order.
    void linkEvent(LinkLife::Event event);
    void runLinkStep(LinkLife::Step step);
    // The progress window, and its firmware link Timing::kFirmwareOpenDelayMs later.
    void openProgressWindow();

    // Creates the transfer object of a new link and makes it current.
    DataCommunication *beginLink(bool firmware);
    void wireNormalLink(DataCommunication *dc, quint64 link);
    void wireFirmwareLink(DataCommunication *dc, quint64 link);
    // Stops the current transfer object and forgets it as current; joins its
    // thread (bounded) unless the thread may be blocked in its reopen request.
    // Ends the link in force, if any: stops its thread and waits for it
    // (bounded). When closing, the window is going away with no event loop.
    void endLink(bool closing = false);
    bool isCurrent(quint64 link) const { return link != 0 && link == m_currentLink; }
    // The normal link makes way for an upgrade (ended without a word, its
    // processor remembered) and comes back when that upgrade never started;
    // nothing else ends or restores a link for an upgrade.
    void unlinkForUpgrade();
    void relinkUnlessUpgraded();
    void setButtonImages();
    void setStateTexts();
    void createStrips();
    void createBandEditors();
    // The strips of the outputs linked to `channel` (not its own) show `on`.
    void showLinkedChannels(int channel, bool on);
    // Makes `channel` current: strips marked, graph set up; no refresh.
    void selectChannel(int channel);
    // The outputs other than `channel` in its link group.
    QVector<int> linkedOutputs(int channel) const;
    // The crossover panel shows the current output again (HLP_Dlg::UpdateHLPShow).
    void refreshCrossoverPanel();
    // The open mixer dialog's own key handling (MixInputDlg::focusNextSpin):
    // whether it took the key.
    bool mixerKeyFilter(QKeyEvent *event);
    // Scrolls the band strip so that band `band` comes into view.
    void scrollToBand(int band);
    void optionMenuClickTest(QMouseEvent *event, bool press);
    bool keyFilter(QKeyEvent *event);
    bool wheelFilter(QWheelEvent *event);
    // After the keys moved the focus: the band strip scrolls the focused box into view.
    void showBandOf(QWidget *focused);
    // The focused number box of any window commits typed text it holds.
    static void commitEditedBox();

    MainGain_Dlg *m_mainGain = nullptr;
    Ui::Tarvos *ui;
    HID_UsbTool m_usb;
    // The object of the current or last link; it deletes itself when its thread ends.
    QPointer<DataCommunication> m_transfer;
    QPointer<MixInputDlg> m_mixDlg;
    quint64 m_linkSerial = 0;
    quint64 m_currentLink = 0; // serial of the link in force, 0 while unlinked
    bool m_firmwareLink = false;
    // Set in the transfer thread just before it blocks in its reopen request,
    // cleared when the window has answered it. Shared with the thread's
    // connection, which may outlive the window.
    std::shared_ptr<std::atomic<bool>> m_reopenPending;
    QPointer<UpgradeProcessDlg> m_upgradeProgress;
    // The processor of the normal link the progress window ended, until its
    // firmware link opens (or a link opens otherwise); empty when none.
    QString m_linkBeforeUpgrade;

    OptionMenuDlg *m_optionMenu = nullptr;
    HLP_Dlg *m_crossover = nullptr;
    DelayForm *m_delayPanel = nullptr;
    Channel_LineDlg *m_auxLines = nullptr;
    QRect m_optionMenuRect;
    std::array<CH_OutRoute *, kOutputCount> m_strips{};
    std::array<OutEQControls *, kOutputBands> m_bandEditors{};
    LoadDisplayDlg *m_overlay = nullptr; // owned, no parent
    bool m_overlayRunning = false;       // its modal run is in progress
    bool m_refreshAfterOverlay = false;  // a sent scene joined that run
    QScrollBar *m_bandScrollBar = nullptr;
    QPointer<QPropertyAnimation> m_bandScroll;
    // The application filter acts at an event's first widget only.
    FirstDelivery m_delivery;
    // The wheel's turn gathered into notches, for the control under the pointer.
    WheelNotches *m_wheel = nullptr;
    QPropertyAnimation *m_closeFade = nullptr;
    bool m_quitting = false; // faded out: waiting for the last edit to go out
    LinkLife m_life;
    // What the steps of the event in hand need to know of it.
    bool m_silentConnect = false;
    bool m_closeFadeWanted = false;
    QString m_arrivedPath;
    QPixmap m_faceEight;
    QPixmap m_faceSix;
    QPoint m_pressPos;
    QPoint m_windowPosAtPress;
    bool m_dragging = false;
    bool m_eqBypassAvailable = false;
    bool m_pressDebounce = false;   // outside-click test: presses not examined while set
    bool m_releaseDebounce = false; // the same for releases
    bool m_sourceGuard = false; // source-combo changes ignored while set
};

// The main window, for the panels and dialogs that reach it; null before it is
// built and after it is gone.
extern Tarvos *g_mainWindow;

// The switch of the main window's key filter (1 at start): while set, Return,
// Enter and Escape that no control took are swallowed application-wide.
extern uint8_t g_keyHandlingOn;
