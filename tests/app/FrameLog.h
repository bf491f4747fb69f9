#pragma once
// The wire as the simulated processor sees it, one line a frame, written and
// flushed as each frame is taken or each reply is made:
//
//   <ms> <dir> <status> <group> <type> <channel> <data> <length> <payload>
//
// ms: milliseconds since the clock given at the start; dir: "in" for a frame
// the processor took, "out" for a reply it made; status (the operation of a
// request), group, type, channel (or system item) and data id: two upper-case
// hex digits each; length: the payload length in decimal; payload: its bytes
// in upper-case hex without spaces, "-" when empty. A frame that does not
// decode has "--" for status, group, type, channel and data id, and the whole
// frame's length and bytes. After the window closed, one last line
// "<ms> end" follows, and nothing after it.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>

class SimulatedProcessor;

class FrameLog
{
public:
    // Opens (truncates) the file; false when it cannot be written.
    bool open(const QString &path, const QElapsedTimer &clock);
    // Logs every frame of the processor's first device from now on.
    void attach(SimulatedProcessor &sim);
    // Stops logging, writes the end line and closes the file.
    void finish(SimulatedProcessor &sim);
    ~FrameLog();

    // One line without its newline.
    static QByteArray line(qint64 ms, bool reply, const QByteArray &frame);

private:
    std::FILE *m_file = nullptr;
    QElapsedTimer m_clock;
};
