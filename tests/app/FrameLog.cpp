/*
 * Writes the simulated processor's wire traffic to a text file. open stores the start clock and
 * creates the file. attach installs a wire tap on the processor whose callback formats each frame
 * with line and flushes it. finish removes the tap before it writes the closing line. attach and
 * finish do nothing unless open succeeded.
 */
#include "FrameLog.h"

#include "SimulatedProcessor.h"

#include <QFile>

namespace {

QByteArray hexByte(uint8_t b)
{
    // Formats one byte as two upper-case hex digits; for example, 10 gives "0A".
    return QByteArray(1, char(b)).toHex().toUpper();
}

QByteArray hexBytes(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QByteArrayLiteral("-") : bytes.toHex().toUpper();
}

} // namespace

bool FrameLog::open(const QString &path, const QElapsedTimer &clock)
{
    m_clock = clock;
    m_file = std::fopen(QFile::encodeName(path).constData(), "w");
    return m_file != nullptr;
}

FrameLog::~FrameLog()
{
    if (m_file)
        std::fclose(m_file);
}

QByteArray FrameLog::line(qint64 ms, bool reply, const QByteArray &frame)
{
    QByteArray out = QByteArray::number(ms) + (reply ? " out " : " in ");
    SimulatedDevice::Frame f;
    // When decodeFrame rejects the frame, the five header fields print as dashes and the raw
    // frame's size and hex follow, so the line keeps its nine columns.
    if (!SimulatedDevice::decodeFrame(frame, &f))
        return out + "-- -- -- -- -- " + QByteArray::number(frame.size()) + ' ' + hexBytes(frame);
    out += hexByte(f.operation) + ' ' + hexByte(f.group) + ' ' + hexByte(f.type) + ' ' + hexByte(f.channel) + ' '
           + hexByte(f.dataId) + ' ' + QByteArray::number(f.payload.size()) + ' ' + hexBytes(f.payload);
    return out;
}

void FrameLog::attach(SimulatedProcessor &sim)
{
    if (!m_file)
        return;
    // Calls come from the transfer thread, one at a time under the bus lock.
    sim.setWireTap([this](bool reply, const QByteArray &frame) {
        const QByteArray text = line(m_clock.elapsed(), reply, frame) + '\n';
        std::fwrite(text.constData(), 1, size_t(text.size()), m_file);
        std::fflush(m_file);
    });
}

void FrameLog::finish(SimulatedProcessor &sim)
{
    if (!m_file)
        return;
    // The tap is removed before the file closes, so a frame that arrives later cannot write to a
    // closed handle.
    sim.setWireTap(nullptr);
    std::fprintf(m_file, "%lld end\n", static_cast<long long>(m_clock.elapsed()));
    std::fclose(m_file);
    // Cleared so the destructor does not close the file a second time.
    m_file = nullptr;
}
