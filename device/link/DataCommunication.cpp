#include "DataCommunication.h"

#include "Constants.h"
#include "Conversions.h"
#include "FirmwareState.h"
#include "FirmwareTransfer.h"
#include "LogCategories.h"
#include "Model.h"
#include "ReplyParser.h"
#include "SendQueue.h"

#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kItemOutputSwitch = 5; // byte 6: the processor's master output on
constexpr int kOutputSwitchByte = 6;
constexpr int kSceneNameField = 14;  // "Custom" fills bytes 0..13; 14 and 15 keep their values

bool isStatusRead(const QByteArray &frame)
{
    return frame.size() >= kFrameOverhead && uint8_t(frame[4]) == kOpRead && uint8_t(frame[7]) == kFrameTypeSystem
        && uint8_t(frame[8]) == kItemStatus;
}

bool isFactoryResetWrite(const QByteArray &frame)
{
    return frame.size() >= kFrameOverhead && uint8_t(frame[4]) == kOpWrite && uint8_t(frame[7]) == kFrameTypeSystem
        && uint8_t(frame[8]) == kItemFactoryReset;
}

bool isIdentificationRead(const QByteArray &frame)
{
    return frame.size() >= kFrameOverhead && uint8_t(frame[4]) == kOpRead && uint8_t(frame[7]) == kFrameTypeSystem
        && uint8_t(frame[8]) == kItemIdentify;
}

bool isAllZero(const uint8_t *bytes, int n)
{
    return std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0; });
}

} // namespace

DataCommunication::DataCommunication(QObject *parent)
    : QThread(parent)
    , m_scanner(new BufDataProce)
{
    // A bulk sequence writes the last-sent copies (the output switch) while it
    // queues: the scanner looks at the records again only once the whole
    // sequence is queued. These direct connections run in the emitting thread
    // and come first, so the count is up before the queued request can run.
    const auto bulkAsked = [this] { ++m_bulkPending; };
    connect(m_scanner, &BufDataProce::sendPresetFile, this, bulkAsked, Qt::DirectConnection);
    connect(m_scanner, &BufDataProce::getAllUserProgrom, this, bulkAsked, Qt::DirectConnection);
    connect(m_scanner, &BufDataProce::setConfigFlg, this, bulkAsked, Qt::DirectConnection);
    connect(m_scanner, &BufDataProce::setDownMCUPreset, this, bulkAsked, Qt::DirectConnection);
    connect(m_scanner, &BufDataProce::setUpMCUPreset, this, bulkAsked, Qt::DirectConnection);
    // The scanner emits in the transfer thread; these slots run in the thread
    // this object lives in, so every request is delivered queued.
    connect(m_scanner, &BufDataProce::sendSYSData, this, &DataCommunication::SendSYSID);
    connect(m_scanner, &BufDataProce::sendOutputData, this, &DataCommunication::SendOutDataID);
    connect(m_scanner, &BufDataProce::sendMusicData, this, &DataCommunication::SendMusicDataID);
    connect(m_scanner, &BufDataProce::sendPresetFile, this, &DataCommunication::DownPresetFile);
    connect(m_scanner, &BufDataProce::getAllUserProgrom, this, &DataCommunication::GetAllUserProgroms);
    connect(m_scanner, &BufDataProce::setConfigFlg, this, &DataCommunication::SetCHType_Config);
    connect(m_scanner, &BufDataProce::setDownMCUPreset, this, [this] { DownMCUPreset(true); });
    connect(m_scanner, &BufDataProce::setUpMCUPreset, this, &DataCommunication::UpMCUPreset);
    connect(m_scanner, &BufDataProce::delPGGroup, this, &DataCommunication::DelPGGroupID);
}

DataCommunication::~DataCommunication()
{
    m_stop = true;
    requestInterruption();
    quit();
    wait();
    delete m_scanner;
}

void DataCommunication::setDevice(std::shared_ptr<HidDevice> device)
{
    m_device = std::move(device);
}

bool DataCommunication::startLink()
{
    SendQueue::clear();
    m_statusPollPending = false;
    queueIdentification();
    return true;
}

bool DataCommunication::readAll()
{
    m_frameCount = 0;
    for (int item : {2, 5, 6, 52, 8})
        queueRead(kFrameTypeSystem, item, 0, 0, bulkNumber());
    for (int group = 0; group <= kPresetCount; ++group)
        queueRead(kFrameTypeSystem, kItemSceneName, 0, group, bulkNumber());
    queueRecords(true, kFrameTypeInput, kWholeRecordId, 0);
    queueRecords(true, kFrameTypeOutput, kWholeRecordId, 0);
    return true;
}

void DataCommunication::stopTransfer()
{
    // Stopped first, so that nothing this object still does refills the queue.
    m_stop = true;
    SendQueue::clear();
    // A request the link did not serve would fire unasked on the next link,
    // after its read-back.
    dropRequests();
    requestInterruption();
}

bool DataCommunication::stopAndWait(int timeoutMs)
{
    stopTransfer();
    const bool stopped = wait(unsigned(std::max(0, timeoutMs)));
    // A pass that was running when the stop came may have marked an edit.
    if (stopped)
        dropRequests();
    return stopped;
}

// --- queueing -------------------------------------------------------------

void DataCommunication::queueWrite(int type, int channel, int dataId, int group, bool wholeRecord, int progress)
{
    if (m_stop)
        return;
    SendQueue::append(BufDataProce::buildFrame(FrameFields::write(type, channel, dataId, group, wholeRecord)),
                      progress);
}

void DataCommunication::queueRead(int type, int channel, int dataId, int group, int progress, QueueEnd end)
{
    if (m_stop)
        return;
    const QByteArray frame = BufDataProce::buildFrame(FrameFields::read(type, channel, dataId, group));
    if (end == QueueEnd::Head)
        SendQueue::prepend(frame, progress);
    else
        SendQueue::append(frame, progress);
}

// Ahead of anything queued: whatever the processor is asked next waits until
// it has said which model it is.
void DataCommunication::queueIdentification()
{
    queueRead(kFrameTypeSystem, kItemIdentify, 0, 0, 0, QueueEnd::Head);
}

// Every channel of the type: whole-record writes (data id 0) or reads of dataId.
void DataCommunication::queueRecords(bool read, int type, int dataId, int group)
{
    const int channels = type == kFrameTypeInput ? kInputCount : kOutputCount;
    for (int ch = 0; ch < channels; ++ch) {
        if (read)
            queueRead(type, ch, dataId, group, bulkNumber());
        else
            queueWrite(type, ch, 0, group, true, bulkNumber());
    }
}

// The processor's output stays muted while a bulk write runs; the scanner
// resends the user's own output-on value afterwards if it differs.
void DataCommunication::queueOutputSwitch(bool on)
{
    systemItemBytes(g_sentSystemItems, kItemOutputSwitch)[kOutputSwitchByte] = on ? 1 : 0;
    queueWrite(kFrameTypeSystem, kItemOutputSwitch, 0, 0, false, bulkNumber());
}

// A bulk slot has queued its whole sequence (or given up): the scanner may
// run again. A slot called directly was never counted.
void DataCommunication::bulkQueued()
{
    int pending = m_bulkPending.load();
    while (pending > 0 && !m_bulkPending.compare_exchange_weak(pending, pending - 1)) {
    }
}

void DataCommunication::renameIfEdited()
{
    if (!g_editedFlag.exchange(0))
        return;
    g_devicePresetNumber = 0;
    writeTextField(g_currentScene.system.name, kSceneNameField, kDefaultSceneName);
    g_sendNameRequest = 1;
    emit updateEffName();
}

void DataCommunication::SendSYSID(int mID)
{
    if (mID == kItemStatus) {
        queueRead(kFrameTypeSystem, kItemStatus, 0, 0, 0);
        return;
    }
    if (mID == kItemFactoryReset) {
        if (m_stop)
            return;
        // Raised before the frame is queued: a pass can only run while the
        // queue was still empty, and what it found arrives after this slot.
        m_resetPending = true;
    } else if (m_resetPending) {
        // Part of the model the processor is dropping; the read-back after
        // the reset replaces it.
        return;
    }
    queueWrite(kFrameTypeSystem, mID, 0, 0, false, 0);
}

bool DataCommunication::droppedForReset()
{
    if (!m_resetPending)
        return false;
    // The edit this write would have marked never reaches the processor.
    g_editedFlag = 0;
    return true;
}

void DataCommunication::SendOutDataID(int nChannelID, int nDataID)
{
    if (m_stop || droppedForReset())
        return;
    queueWrite(kFrameTypeOutput, nChannelID, nDataID, 0, false, 0);
    renameIfEdited();
}

void DataCommunication::SendMusicDataID(int nChannelID, int nDataID)
{
    if (m_stop || droppedForReset())
        return;
    queueWrite(kFrameTypeInput, nChannelID, nDataID, 0, false, 0);
    renameIfEdited();
}

void DataCommunication::DelPGGroupID(int mPGID)
{
    queueWrite(kFrameTypeSystem, kItemSceneName, 0, mPGID, false, 0);
}

void DataCommunication::DownPresetFile()
{
    const BulkGuard queued(this);
    if (m_stop)
        return;
    if (droppedForReset()) {
        g_sendLoadedScene = 0;
        g_sendAllRequest = 0;
        return;
    }
    m_frameCount = 0;
    queueOutputSwitch(false);
    if (g_sendLoadedScene.exchange(0)) {
        queueRecords(false, kFrameTypeInput, 0, 0);
        queueRecords(false, kFrameTypeOutput, 0, 0);
    }
    if (g_sendAllRequest.exchange(0)) {
        for (int item : {2, 5, 6, 52, 8})
            queueWrite(kFrameTypeSystem, item, 0, 0, false, bulkNumber());
        queueRecords(false, kFrameTypeInput, 0, 0);
        queueRecords(false, kFrameTypeOutput, 0, 0);
        for (int group = 1; group <= kPresetCount; ++group) {
            queueWrite(kFrameTypeSystem, kItemSceneName, 0, group, false, bulkNumber());
            queueRecords(false, kFrameTypeInput, 0, group);
            queueRecords(false, kFrameTypeOutput, 0, group);
        }
    }
    queueOutputSwitch(true);
    emit sendDownPresetFile(true);
}

void DataCommunication::GetAllUserProgroms()
{
    const BulkGuard queued(this);
    if (m_stop)
        return;
    m_frameCount = 0;
    for (int group = 1; group <= kPresetCount; ++group) {
        queueRecords(true, kFrameTypeInput, kWholeRecordId, group);
        queueRecords(true, kFrameTypeOutput, kWholeRecordId, group);
    }
    emit sendDownPresetFile(false);
}

void DataCommunication::SetCHType_Config(int config)
{
    const BulkGuard queued(this);
    if (m_stop || droppedForReset())
        return;
    m_frameCount = 0;
    queueOutputSwitch(false);
    queueWrite(kFrameTypeSystem, 2, 0, 0, false, bulkNumber());
    queueWrite(kFrameTypeSystem, 6, 0, 0, false, bulkNumber());
    if (config == 3) {
        queueRecords(false, kFrameTypeInput, 0, 0);
        for (int ch = 0; ch < kOutputCount; ++ch)
            for (int id : {33, 34, 35})
                queueWrite(kFrameTypeOutput, ch, id, 0, false, bulkNumber());
    } else {
        queueRecords(false, kFrameTypeOutput, 0, 0);
    }
    queueOutputSwitch(true);
    emit showProcessBar();
}

void DataCommunication::DownMCUPreset(bool nFlag)
{
    const BulkGuard queued(this);
    if (m_stop || droppedForReset())
        return;
    const int n = g_presetNumber;
    m_frameCount = 0;
    if (!nFlag)
        queueOutputSwitch(false);
    queueWrite(kFrameTypeSystem, kItemSceneName, 0, n, false, bulkNumber());
    if (nFlag)
        queueWrite(kFrameTypeSystem, kItemSceneName, 0, 0, false, bulkNumber());
    queueRecords(false, kFrameTypeInput, 0, n);
    queueRecords(false, kFrameTypeOutput, 0, n);
    if (!nFlag)
        queueOutputSwitch(true);
    emit showProcessBar();
    emit updateEffName();
}

void DataCommunication::UpMCUPreset()
{
    const BulkGuard queued(this);
    if (m_stop || droppedForReset())
        return;
    const int n = g_presetNumber;
    m_frameCount = 0;
    if (n != 0)
        queueOutputSwitch(false);
    // Data id 0, not 'w': the replies land in the current scene.
    queueRecords(true, kFrameTypeInput, 0, n);
    queueRecords(true, kFrameTypeOutput, 0, n);
    if (n != 0) {
        queueWrite(kFrameTypeSystem, kItemSceneName, 0, 0, false, bulkNumber());
        queueOutputSwitch(true);
    }
    emit showProcessBar();
    emit updateEffName();
}

// --- the thread -----------------------------------------------------------

void DataCommunication::run()
{
    if (!m_device)
        m_device = usbDevice();
    while (!isInterruptionRequested()) {
        if (g_connected && !m_stop) {
            if (g_upgradeMode)
                firmwareStep();
            else
                normalStep();
        } else {
            Timing::sleepMs(Timing::kPassSleepMs);
        }
    }
}

// Firmware mode: one firmware item per step, without the transfer lock.
void DataCommunication::firmwareStep()
{
    m_stepClock.start();
    // After a reported failure the object leaves the device alone until stopped.
    if (m_linkLost || !m_device || !g_deviceOpen) {
        Timing::sleepMs(Timing::kPassSleepMs);
        return;
    }
    if (SendQueue::isEmpty()) {
        if (g_wakeupPending) {
            g_wakeupPending = 0;
            SendQueue::appendCommand(QByteArray(), kWakeupCommand);
        } else {
            // Each frame is built at once: building takes its bytes off the image.
            FirmwareTransfer::queueNext([](const FirmwareTransfer::Packet &p) {
                const FrameFields fields = FrameFields::write(kFrameTypeSystem, p.item, 0, 0);
                SendQueue::appendCommand(BufDataProce::buildFrame(fields, p.lastChunk, p.count), p.item);
            });
        }
    }
    QByteArray frame;
    const int item = SendQueue::headCommand();
    if (!SendQueue::head(&frame)) {
        Timing::sleepMs(Timing::kFirmwareIdleSleepMs);
        return;
    }
    if (item < 0) {
        // Not queued by this step (nothing but firmware items may go out now).
        SendQueue::takeHead();
        return;
    }
    g_upgradeCommand = item;
    if (item == kWakeupCommand) {
        wakeupBurst();
        return;
    }
    if (!writeHead(frame))
        return;
    const FirmwareReply reply = readFirmwareReply(item);
    if (m_stop)
        return;
    if (item == kItemFirmwareStart) {
        // Answered or not, the processor restarts into its loader and leaves
        // the bus: the start item is done either way, or it would restart it again.
        if (SendQueue::headCommand() == kItemFirmwareStart)
            SendQueue::takeHead();
        reopenAfterRestart();
        return;
    }
    if (reply == FirmwareReply::Failed)
        linkLost();
}

void DataCommunication::wakeupBurst()
{
    uint8_t report[kReportSize];
    FirmwareTransfer::fillWakeupReport(report);
    const qint64 burstNs = qint64(Timing::scaled(Timing::kWakeupBurstMs).count()) * 1000;
    do {
        // A device closed meanwhile ends the burst early; it is sent again.
        if (m_stop || !g_deviceOpen)
            return;
        // Not a frame and never answered; the processor may drop off the bus
        // while it wakes, so a failed write is no failure of the link.
        m_device->write(report);
        Timing::sleepMs(Timing::kWakeupPacingMs);
        if (m_stop)
            return;
        emit showHexProcess(tr("连接Usb"));
    } while (m_stepClock.nsecsElapsed() <= burstNs);
    SendQueue::takeHead();
}

DataCommunication::FirmwareReply DataCommunication::readFirmwareReply(int item)
{
    if (item == kItemDspErase)
        emit showHexProcess(tr("擦除中..."));
    const qint64 limit = Timing::scaledMs(Timing::firmwareReplyLimitMs(item));
    m_receiver.reset();
    std::memset(m_inputReport, 0, sizeof m_inputReport);
    for (;;) {
        const qint64 left = limit - m_stepClock.elapsed();
        if (left <= 0)
            return FirmwareReply::Failed;
        const HidDevice::ReadResult r = readReport(left);
        if (m_stop || !g_deviceOpen)
            return FirmwareReply::Closed;
        if (r != HidDevice::ReadResult::Ok)
            return FirmwareReply::Failed;
        if (isAllZero(m_inputReport, kReportSize))
            Timing::sleepMs(Timing::kZeroReportWaitMs);
        if (!m_receiver.feed(m_inputReport + 1, kReportDataSize))
            continue;
        // Anything but the reply to the item in flight is read past.
        const FrameFields h = m_receiver.header();
        if (h.type != kFrameTypeSystem || h.channel != item)
            continue;
        emit submitPersent(++m_frameCount);
        if (!handleReply())
            continue; // 'R': its reply may still come
        if (item != kItemFirmwareEnd)
            return FirmwareReply::Done;
        // The update is complete only when the processor took the end item.
        if (h.operation != kReplyAck && h.operation != kReplyData)
            return FirmwareReply::Failed;
        emit submitPersent(g_firmwarePacketTotal);
        emit closeUpDateHex();
        return FirmwareReply::Done;
    }
}

void DataCommunication::reopenAfterRestart()
{
    QElapsedTimer clock;
    clock.start();
    const qint64 sleepMs = Timing::scaledMs(Timing::kRestartSleepMs);
    // In slices, so that a stop is seen during the wait.
    while (!m_stop && clock.elapsed() < sleepMs)
        QThread::msleep(ulong(std::clamp<qint64>(sleepMs - clock.elapsed(), 1, Timing::kHidReadSliceMs)));
    if (m_stop)
        return;
    // Connected blocking: returns once the GUI thread has reopened the processor.
    emit ReOpenUSB();
    if (!m_stop)
        m_device = usbDevice();
}

void DataCommunication::normalStep()
{
    QMutexLocker lock(&m_transferLock);
    m_stepClock.start();
    // Once the link was reported lost, this object leaves the device alone
    // until it is stopped.
    if (!m_linkLost)
        exchange();
    Timing::sleepMs(Timing::kPassSleepMs);
}

void DataCommunication::exchange()
{
    if (!m_device || !g_deviceOpen)
        return;
    QByteArray frame;
    if (!SendQueue::head(&frame)) {
        // Nothing goes to a processor that has not identified itself.
        if (m_identified && !m_stop && m_bulkPending == 0 && m_scanner->scanChanges(!m_statusPollPending))
            m_statusPollPending = true;
        return;
    }
    if (!writeHead(frame))
        return;

    m_receiver.reset();
    std::memset(m_inputReport, 0, sizeof m_inputReport);
    for (;;) {
        const HidDevice::ReadResult r = readReport(Timing::scaledMs(Timing::kReadLimitMs));
        // A close or a stop during the read ends the exchange silently.
        if (m_stop || !g_deviceOpen)
            return;
        if (r != HidDevice::ReadResult::Ok) {
            linkLost();
            return;
        }
        if (isAllZero(m_inputReport, kReportSize))
            Timing::sleepMs(Timing::kZeroReportWaitMs);
        if (m_receiver.feed(m_inputReport + 1, kReportDataSize) && handleReply())
            return;
        if (m_stepClock.elapsed() > Timing::scaledMs(Timing::kExchangeLimitMs)) {
            linkLost();
            return;
        }
    }
}

bool DataCommunication::writeHead(const QByteArray &frame)
{
    if (!m_scanner->setFrame(frame)) {
        // Frames built here are at most 312 bytes; one that is not can never go out.
        qCWarning(lcLink) << "dropped a frame of" << frame.size() << "bytes";
        removeHead();
        return false;
    }
    return writeReports();
}

bool DataCommunication::writeReports()
{
    while (m_scanner->nextReport()) {
        if (m_stop)
            return false;
        if (!g_deviceOpen || !m_device->write(m_scanner->report())) {
            linkLost();
            return false;
        }
    }
    return true;
}

HidDevice::ReadResult DataCommunication::readReport(qint64 limit)
{
    QElapsedTimer clock;
    clock.start();
    // In slices, so that a stop is seen while the processor keeps silent.
    const int slice = Timing::kHidReadSliceMs;
    for (;;) {
        const int wait = int(std::max<qint64>(1, std::min<qint64>(slice, limit - clock.elapsed())));
        const HidDevice::ReadResult r = m_device->read(m_inputReport, wait);
        if (r != HidDevice::ReadResult::Timeout)
            return r;
        if (m_stop || !g_deviceOpen || clock.elapsed() >= limit)
            return r;
    }
}

void DataCommunication::linkLost()
{
    if (m_stop)
        return;
    if (!m_linkLost.exchange(true))
        emit USB_Closed();
}

void DataCommunication::removeHead()
{
    const QByteArray taken = SendQueue::takeHead();
    if (isStatusRead(taken))
        m_statusPollPending = false;
    else if (!g_upgradeMode && isFactoryResetWrite(taken))
        readBackAfterReset();
}

// The processor now holds its factory values, and the window would go on
// showing the old ones. Queued here, in the step that took the reply, so the
// queue never runs dry before the read-back: no scanner pass sends the old
// model's differences on top, and the read-back replaces the current scene,
// its last-sent copy and the system items, as after a link. The identification
// read goes next, ahead of what was queued behind the reset (no write of the
// old model: those were dropped); its reply queues the read-back and brings
// up the loading overlay.
void DataCommunication::readBackAfterReset()
{
    if (m_stop)
        return;
    queueIdentification();
    // Requests of passes run before the reset went out may still be on their
    // way to the slots; posted now, this comes after every one of them.
    QMetaObject::invokeMethod(this, [this] { m_resetPending = false; }, Qt::QueuedConnection);
}

bool DataCommunication::handleReply()
{
    if (m_stop)
        return true;
    const FrameFields &h = m_receiver.header();
    // Progress of a bulk sequence; in firmware mode the firmware transfer
    // counts every accepted reply instead.
    if (!g_upgradeMode) {
        const int progress = SendQueue::headProgress();
        if (progress > 0)
            emit submitPersent(progress);
    }
    // Nothing is sent before a known model has identified itself, so a reply
    // to the identification read that carries none would leave the link
    // connected for ever, with nothing read back: it ends the link.
    // ('R' and other statuses keep the head, which goes out again.)
    const bool answered = h.operation == kReplyAck || h.operation == kReplyData;
    if (!g_upgradeMode && !m_identified && answered
        && !(h.operation == kReplyData && h.type == kFrameTypeSystem && h.channel == kItemIdentify)) {
        QByteArray head;
        if (SendQueue::head(&head) && isIdentificationRead(head)) {
            QMetaObject::invokeMethod(this, [] { g_deviceIdText.clear(); }, Qt::QueuedConnection);
            linkLost();
            return true;
        }
    }
    switch (h.operation) {
    case kReplyAck:
        removeHead();
        return true;
    case kReplyRetry:
        return false;
    case kReplyData:
        break;
    default:
        return true;
    }

    using ReplyParser::Effect;
    Effect effect = Effect::None;
    QString idText;
    switch (h.type) {
    case kFrameTypeInput:
        effect = ReplyParser::parseInput(h, m_receiver.payload());
        break;
    case kFrameTypeOutput:
        effect = ReplyParser::parseOutput(h, m_receiver.payload());
        break;
    case kFrameTypeSystem:
        effect = ReplyParser::parseSystem(h, m_receiver.payload(), &idText);
        break;
    default:
        // Not a reply this program asks for: the head goes out again.
        return true;
    }

    switch (effect) {
    case Effect::None:
        break;
    case Effect::ReadBackDone:
        emit reDataOver();
        break;
    case Effect::AllPresetsRead:
        emit readOutAllData();
        break;
    case Effect::Status:
        emit reLampDataOver();
        break;
    case Effect::Identified:
    case Effect::Unrecognised:
        // The text is a GUI-thread value: it is stored there, before any
        // signal emitted below arrives.
        QMetaObject::invokeMethod(this, [idText] { g_deviceIdText = idText; }, Qt::QueuedConnection);
        if (effect == Effect::Identified) {
            m_identified = true;
            readAll();
            emit showProcessBar();
        } else {
            linkLost();
        }
        break;
    }
    removeHead();
    return true;
}
