// Reassembly of reply frames from the data bytes of input reports.

#include "FrameFields.h"
#include "FrameReceiver.h"
#include "Model.h"

#include <QtTest>

namespace {

using Chunks = QList<QByteArray>;

QByteArray frameOf(uint8_t status, int type, int channel, int dataId, int group, const QByteArray &payload)
{
    return encodeFrame(FrameFields::make(status, type, channel, dataId, group, payload.size()),
                       reinterpret_cast<const uint8_t *>(payload.constData()));
}

QByteArray patternPayload(int n, int seed = 0)
{
    QByteArray p(n, '\0');
    for (int i = 0; i < n; ++i)
        p[i] = char((i * 13 + seed) & 0xFF);
    return p;
}

// Cuts a byte stream into 64-byte chunks, the last zero-filled.
Chunks chunked(const QByteArray &stream)
{
    Chunks out;
    for (int at = 0; at < stream.size(); at += 64) {
        QByteArray c = stream.mid(at, 64);
        c.append(QByteArray(64 - c.size(), '\0'));
        out.append(c);
    }
    return out;
}

// A frame as the processor sends it: from the first byte of a new report.
Chunks reportsOf(const QByteArray &frame)
{
    return chunked(frame);
}

QByteArray withByte(QByteArray frame, int offset, uint8_t value)
{
    frame[offset] = char(value);
    return frame;
}

QByteArray ackFrame(int item = 3)
{
    return frameOf(kReplyAck, 9, item, 0, 0, QByteArray(8, '\0'));
}

} // namespace

class TestReceiver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initDeviceData(); }
    void chunks_data();
    void chunks();
    void longDeclaredLengthsStayInBuffer();
};

void TestReceiver::chunks_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<QList<int>>("acceptedAt"); // chunk index of each accepted frame
    QTest::addColumn<QList<QByteArray>>("frames");

    const QByteArray record = frameOf(kReplyData, 4, 7, 'w', 0, patternPayload(296));
    QTest::newRow("output record over five reports") << reportsOf(record) << QList<int>{4} << QList<QByteArray>{record};

    const QByteArray status = frameOf(kReplyData, 9, 3, 0, 0, patternPayload(30, 5));
    QTest::newRow("noise before the sync")
        << chunked(QByteArray::fromHex("0102EE78EE7878FF") + status) << QList<int>{0} << QList<QByteArray>{status};

    const QByteArray ack = ackFrame();
    QTest::newRow("four 0x78 before the start byte")
        << chunked(QByteArray::fromHex("78") + ack) << QList<int>() << QList<QByteArray>();
    QTest::newRow("four 0x78, then a good sync")
        << (chunked(QByteArray::fromHex("78") + ack) + reportsOf(ack)) << QList<int>{1} << QList<QByteArray>{ack};
    QTest::newRow("two 0x78 before the start byte")
        << chunked(ack.mid(1)) << QList<int>() << QList<QByteArray>();

    // The sync count carries from one report to the next.
    QByteArray split = QByteArray(62, '\x00') + ack;
    QTest::newRow("sync split across reports") << chunked(split) << QList<int>{1} << QList<QByteArray>{ack};

    const QByteArray badSum = withByte(ack, 22, uint8_t(ack[22]) ^ 0x40);
    QTest::newRow("bad checksum, then a good frame")
        << (reportsOf(badSum) + reportsOf(ack)) << QList<int>{1} << QList<QByteArray>{ack};
    QTest::newRow("bad checksum and a good frame in one report")
        << chunked(badSum + ack) << QList<int>{0} << QList<QByteArray>{ack};
    const QByteArray badEnd = withByte(ack, 23, 0xAB);
    QTest::newRow("bad end byte, then a good frame")
        << (reportsOf(badEnd) + reportsOf(ack)) << QList<int>{1} << QList<QByteArray>{ack};

    const QByteArray retry = frameOf(kReplyRetry, 9, 3, 0, 0, QByteArray(8, '\0'));
    QTest::newRow("'R' then 'Q'") << (reportsOf(retry) + reportsOf(ack)) << QList<int>{0, 1}
                                  << QList<QByteArray>{retry, ack};

    // Bytes after an accepted frame in the same report are dropped.
    QTest::newRow("second frame in the same report is dropped")
        << chunked(ack + ackFrame(5)) << QList<int>{0} << QList<QByteArray>{ack};

    const QByteArray empty = frameOf(kReplyAck, 9, 2, 0, 0, QByteArray());
    QTest::newRow("empty payload") << reportsOf(empty) << QList<int>{0} << QList<QByteArray>{empty};

    // A declared payload above 387 bytes can never fit: dropped at its header.
    QByteArray tooLong = frameOf(kReplyData, 4, 0, 'w', 0, patternPayload(388));
    QTest::newRow("declared length 388") << (reportsOf(tooLong) + reportsOf(ack)) << QList<int>{7}
                                         << QList<QByteArray>{ack};
    const QByteArray longest = frameOf(kReplyData, 4, 0, 'w', 0, patternPayload(387, 9));
    QTest::newRow("declared length 387") << reportsOf(longest) << QList<int>{6} << QList<QByteArray>{longest};

    // A header that claims more than follows: the next frame's bytes are taken
    // as its payload and the checksum fails; the hunt then finds nothing until
    // a fresh frame starts.
    QByteArray lying = ack;
    lying[12] = char(100);
    QTest::newRow("length longer than the frame")
        << (reportsOf(lying) + reportsOf(ack) + reportsOf(ack)) << QList<int>{2} << QList<QByteArray>{ack};
}

void TestReceiver::chunks()
{
    QFETCH(Chunks, chunks);
    QFETCH(QList<int>, acceptedAt);
    QFETCH(QList<QByteArray>, frames);
    FrameReceiver receiver;
    QList<int> at;
    QList<QByteArray> got;
    for (int i = 0; i < chunks.size(); ++i) {
        QCOMPARE(chunks[i].size(), 64);
        if (receiver.feed(reinterpret_cast<const uint8_t *>(chunks[i].constData()), 64)) {
            at.append(i);
            got.append(encodeFrame(receiver.header(), receiver.payload()));
        }
        QVERIFY(receiver.collected() <= FrameReceiver::kBufferSize);
    }
    QCOMPARE(at, acceptedAt);
    QCOMPARE(got, frames);
}

// Every declared length that fits is collected without a byte beyond the
// buffer (the buffer is exactly its size on the heap: a sanitizer sees an
// overrun), whatever the cut of the reports.
void TestReceiver::longDeclaredLengthsStayInBuffer()
{
    for (int n = 325; n <= 387; ++n) {
        const QByteArray frame = frameOf(kReplyData, 4, 1, 'w', 0, patternPayload(n, n));
        for (int lead : {0, 1, 30, 63}) {
            FrameReceiver receiver;
            const Chunks cs = chunked(QByteArray(lead, '\x55') + frame + QByteArray(64, '\x78'));
            int accepted = 0;
            for (const QByteArray &c : cs) {
                if (receiver.feed(reinterpret_cast<const uint8_t *>(c.constData()), 64)) {
                    ++accepted;
                    QCOMPARE(encodeFrame(receiver.header(), receiver.payload()), frame);
                }
                QVERIFY(receiver.collected() <= n + 13);
            }
            QCOMPARE(accepted, 1);
        }
    }
}

QTEST_GUILESS_MAIN(TestReceiver)
#include "tst_receiver.moc"
