#pragma once
// The change scanner with the frame builder and the report cutter.
//
// A scanner pass compares the model with its last-sent copies in a fixed
// priority order, copies the first difference into the last-sent copy and only
// then emits the request naming it, so the frame built later sends what the
// pass saw. Passes run in the transfer thread; the signals reach the transfer
// object's request slots queued, in the GUI thread.

#include "FrameFields.h"
#include "HidAccess.h"

#include <QByteArray>
#include <QObject>

class BufDataProce : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCutterSize = 416; // the longest frame is 312

    explicit BufDataProce(QObject *parent = nullptr);

    // Builds one frame from the fields, taking the payload from the model by
    // frame type, group, channel or item and data id. `lastChunk` and `count`
    // serve only the firmware data items. Safe to call from either thread.
    static QByteArray buildFrame(const FrameFields &fields, bool lastChunk = false, int count = 0);

    // Loads a frame into the report cutter and rewinds it; refuses (and leaves
    // the cutter empty) a frame longer than the cutter.
    bool setFrame(const QByteArray &frame);
    // False once the whole frame has been handed out; otherwise clears the
    // output report, copies the next up to 64 frame bytes into bytes 1..64.
    bool nextReport();
    const uint8_t *report() const { return m_report; }

    // One pass. With mayPollStatus false the pass asks for no status read (one
    // is still on its way). Returns whether it asked for one.
    bool scanChanges(bool mayPollStatus = true);
    // The last pass found nothing to send (it ended at the status poll,
    // whether it asked for one or not).
    bool lastPassIdle() const { return m_lastPassIdle; }

signals:
    void sendSYSData(int item);
    void delPGGroup(int group);
    void sendMusicData(int channel, int dataId);
    void sendOutputData(int channel, int dataId);
    void sendPresetFile();
    void getAllUserProgrom();
    void setConfigFlg(int configuration);
    void setDownMCUPreset();
    void setUpMCUPreset();

private:
    bool scanSystemItems();
    bool scanInputs();
    bool scanOutputs();
    bool pollStatus(bool mayPollStatus);

    uint8_t m_frame[kCutterSize] = {};
    int m_readPos = 0;
    int m_frameLength = 0;
    uint8_t m_report[kReportSize] = {};
    bool m_lastPassIdle = false;
};
