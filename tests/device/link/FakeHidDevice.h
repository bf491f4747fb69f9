#pragma once
// A minimal open device for the transfer thread's own tests: it collects the
// frames written to it and hands back whatever report data the test's
// responder returns for each. No processor behind it.

#include "FrameFields.h"
#include "HidAccess.h"

#include <QByteArray>
#include <QList>

#include <condition_variable>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>

class FakeHidDevice : public HidDevice
{
public:
    // Returns the reply bytes for a frame, as a stream that is cut into
    // 64-byte report data (zero-filled); an empty list for no reply.
    std::function<QList<QByteArray>(const QByteArray &frame)> respond;

    bool write(const uint8_t *report) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed || m_failWrites)
            return false;
        ++m_reportsWritten;
        m_partial.append(reinterpret_cast<const char *>(report + 1), kReportDataSize);
        if (m_partial.size() < 14)
            return true;
        const int n = uint8_t(m_partial[12]) | (uint8_t(m_partial[13]) << 8);
        if (m_partial.size() < n + kFrameOverhead)
            return true;
        const QByteArray frame = m_partial.left(n + kFrameOverhead);
        m_partial.clear();
        m_frames.append(frame);
        if (respond) {
            for (const QByteArray &stream : respond(frame)) {
                for (int at = 0; at < stream.size(); at += 64) {
                    QByteArray r(1, '\0');
                    r += stream.mid(at, 64);
                    r += QByteArray(kReportSize - r.size(), '\0');
                    m_pending.append(r);
                }
            }
        }
        m_cv.notify_all();
        return true;
    }

    ReadResult read(uint8_t *report, int timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_closed || !m_pending.isEmpty(); });
        if (m_closed)
            return ReadResult::Error;
        if (m_pending.isEmpty())
            return ReadResult::Timeout;
        const QByteArray r = m_pending.takeFirst();
        std::memcpy(report, r.constData(), kReportSize);
        return ReadResult::Ok;
    }

    void close() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_cv.notify_all();
    }

    bool isOpen() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_closed;
    }

    void setFailWrites(bool fail)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failWrites = fail;
    }

    QList<QByteArray> frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }

    int reportsWritten() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reportsWritten;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    QByteArray m_partial;
    QList<QByteArray> m_frames;
    QList<QByteArray> m_pending;
    int m_reportsWritten = 0;
    bool m_closed = false;
    bool m_failWrites = false;
};
