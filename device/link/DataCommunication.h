#pragma once
// The device-link object: request slots (GUI thread) turn requests into frames
// on the send queue; the thread body writes the head frame, reads and handles
// its reply, or runs one change-scanner pass when the queue is empty.
//
// One object per link. The creator sets g_connected, creates the object, hands
// it the open device, connects its signals and starts it, then calls
// startLink(). To end the link: stopTransfer() (or stopAndWait(), which also
// joins the thread, bounded), then close the device. A stopped object never
// queues, writes or reads again, and emits no further signals; the creator
// ignores signals still queued from an object that is no longer current.
//
// Firmware mode (g_upgradeMode set): the creator sets the firmware state as
// FirmwareTransfer.h says, opens the chosen device, sets g_upgradeMode,
// g_upgradeRunning and g_connected, creates the object and starts it without
// startLink(), on the empty send queue the unlink before it left; the steps then send the wake-up burst and the images. It reports
// progress with submitPersent (one per reply, then g_firmwarePacketTotal),
// texts with showHexProcess, success with closeUpDateHex (once, after the end
// item was taken) and any failure with one USB_Closed. After the start item it
// waits for the restart and emits ReOpenUSB, which must be connected with
// Qt::BlockingQueuedConnection to a GUI-thread slot that calls
// HID_UsbTool::reopen() and, when that fails, ends the link with
// stopTransfer() (never stopAndWait(): this thread is blocked in the signal).
//
// The device: HID_UsbTool opens and closes it in the GUI thread and publishes
// it as usbDevice(). The object takes its own reference when its thread starts
// (or is handed one with setDevice() before) and talks to nothing else for its
// link: a stopped object never reaches a device opened later. The reference
// keeps the device object valid for the thread after the GUI thread closed it;
// a closed device fails every transfer, and the HID layer never lets a close
// overlap a read. The thread never opens or closes the device. In firmware
// mode, once the ReOpenUSB it emitted has returned, it takes usbDevice() again:
// the restarted processor is the same link under a new handle.

#include "BufDataProce.h"
#include "FrameReceiver.h"
#include "HidAccess.h"
#include "Timing.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class DataCommunication : public QThread
{
    Q_OBJECT
public:
    explicit DataCommunication(QObject *parent = nullptr);
    ~DataCommunication() override;

    // The open device of this link, in place of usbDevice(); before start().
    void setDevice(std::shared_ptr<HidDevice> device);

    // Clears the send queue and queues the identification read.
    bool startLink();
    // Queues the read-back after a link, numbered 1..26 (transfer thread).
    bool readAll();
    // The number of the last frame queued by the last bulk sequence.
    int frameCount() const { return m_frameCount; }
    // Clears the send queue, drops every pending request flag (dropRequests),
    // marks the object stopped and asks the thread to end; does not wait.
    void stopTransfer();
    // stopTransfer(), then waits at most timeoutMs for the thread to end. Not
    // to be called while the thread may be blocked in a request to the GUI thread.
    bool stopAndWait(int timeoutMs = Timing::kStopJoinMs);
    bool isStopped() const { return m_stop; }

    BufDataProce *scanner() const { return m_scanner; }

public slots:
    void SendSYSID(int mID);
    void SendOutDataID(int nChannelID, int nDataID);
    void SendMusicDataID(int nChannelID, int nDataID);
    void DownPresetFile();
    void GetAllUserProgroms();
    void SetCHType_Config(int config);
    void DownMCUPreset(bool nFlag = true);
    void UpMCUPreset();
    void DelPGGroupID(int mPGID);

signals:
    void USB_Closed();
    void showProcessBar();
    void submitPersent(int progress);
    void readOutAllData();
    void reLampDataOver();
    void reDataOver();
    void sendDownPresetFile(bool wholeDevice);
    void updateEffName();
    // Firmware mode.
    void showHexProcess(QString text);
    void ReOpenUSB();
    void closeUpDateHex();

protected:
    void run() override;

private:
    void normalStep();
    void exchange();
    void firmwareStep();
    // Firmware mode: the wake-up burst; the reply to the firmware item in
    // flight, within its limit; the wait for the restarted processor and the
    // request to reopen it.
    enum class FirmwareReply { Done, Failed, Closed };
    void wakeupBurst();
    FirmwareReply readFirmwareReply(int item);
    void reopenAfterRestart();
    // Loads the head frame into the cutter (dropping one that cannot go out)
    // and writes it; false when it was not written.
    bool writeHead(const QByteArray &frame);
    // Writes the frame loaded in the cutter, report by report.
    bool writeReports();
    // Reads one report into the input report, waiting at most limit real ms.
    HidDevice::ReadResult readReport(qint64 limit);
    // Dispatches the accepted reply; true when it ends the exchange.
    bool handleReply();
    void removeHead();
    // The processor took the factory-reset item: it is read back as after a link.
    void readBackAfterReset();
    void linkLost();

    void queueWrite(int type, int channel, int dataId, int group, bool wholeRecord, int progress);
    enum class QueueEnd { Tail, Head };
    void queueRead(int type, int channel, int dataId, int group, int progress, QueueEnd end = QueueEnd::Tail);
    // The identification read, at the head of the queue: the first frame of a
    // link, and the first after the processor took a factory reset.
    void queueIdentification();
    void queueRecords(bool read, int type, int dataId, int group);
    void queueOutputSwitch(bool on);
    int bulkNumber() { return ++m_frameCount; }
    void renameIfEdited();
    // A write of the old model (a difference a pass found, a bulk sequence
    // that writes) asked for while a factory reset waits to be taken: dropped
    // (true), with its edit mark. The read-back after the reset replaces it.
    bool droppedForReset();
    void bulkQueued();
    // Releases the scanner when a bulk slot returns, however it returns.
    struct BulkGuard {
        explicit BulkGuard(DataCommunication *dc) : m_dc(dc) {}
        ~BulkGuard() { m_dc->bulkQueued(); }
        BulkGuard(const BulkGuard &) = delete;
        BulkGuard &operator=(const BulkGuard &) = delete;
        DataCommunication *m_dc;
    };

    BufDataProce *m_scanner;
    QMutex m_transferLock;
    std::shared_ptr<HidDevice> m_device;
    FrameReceiver m_receiver;
    QElapsedTimer m_stepClock;
    uint8_t m_inputReport[kReportSize] = {};

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_linkLost{false};
    // The processor identified itself as a known model: only then does the
    // scanner send anything.
    std::atomic<bool> m_identified{false};
    // A status read was asked for and has not been answered yet.
    std::atomic<bool> m_statusPollPending{false};
    std::atomic<int> m_frameCount{0};
    // Bulk requests the scanner emitted whose slot has not queued them yet.
    std::atomic<int> m_bulkPending{0};
    // The factory-reset item is queued: differences the scanner found before
    // it went out are not written on top of the reset processor.
    std::atomic<bool> m_resetPending{false};
};
