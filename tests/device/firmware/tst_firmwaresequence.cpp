// The firmware sequences without I/O: which items go out in which order and
// what each frame carries of the images.

#include "BufDataProce.h"
#include "Constants.h"
#include "FirmwareImages.h"
#include "FirmwareState.h"
#include "FirmwareTransfer.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "Model.h"

#include <QtTest>

#include <algorithm>
#include <cstring>

namespace {

// One frame as the processor would see it: the channel it addresses and its decoded payload.
struct Built {
    int item = 0;
    QByteArray payload;
};

// Runs the sequences to the end, building each frame as it is queued, as the
// transfer thread does.
QVector<Built> runAll()
{
    // Any frame that fails to decode, is not a write, or has a non-zero group or data id clears
    // good. Then the whole result is empty and every comparison fails.
    QVector<Built> out;
    bool good = true;
    const FirmwareTransfer::Queue queue = [&](const FirmwareTransfer::Packet &p) {
        const QByteArray frame =
            BufDataProce::buildFrame(FrameFields::write(kFrameTypeSystem, p.item, 0, 0), p.lastChunk, p.count);
        FrameFields f;
        Built b;
        good = good && decodeFrame(frame, &f, &b.payload) && f.operation == kOpWrite && f.group == 0 && f.dataId == 0;
        b.item = f.channel;
        out.append(b);
    };
    // Stops at the first bad frame. More than 100001 calls also return empty, so a sequence that
    // never ends fails instead of hanging.
    for (int calls = 0; good && FirmwareTransfer::queueNext(queue); ++calls)
        if (calls > 100000)
            return {};
    return good ? out : QVector<Built>();
}

// "54 58 59x3 57": the items, runs of one item counted.
QString itemsOf(const QVector<Built> &frames)
{
    // Equal neighbours are counted: 54 58 59 59 59 57 becomes "54 58 59x3 57".
    QStringList parts;
    for (int i = 0; i < frames.size();) {
        int j = i;
        while (j < frames.size() && frames[j].item == frames[i].item)
            ++j;
        parts << (j - i == 1 ? QString::number(frames[i].item) : QStringLiteral("%1x%2").arg(frames[i].item).arg(j - i));
        i = j;
    }
    return parts.join(' ');
}

// Reads the first four payload bytes as a little-endian address, so 04 03 02 01 gives 0x01020304.
// The payload must hold at least four bytes.
quint32 addressOf(const QByteArray &payload)
{
    return quint32(uint8_t(payload[0])) | quint32(uint8_t(payload[1])) << 8 | quint32(uint8_t(payload[2])) << 16
        | quint32(uint8_t(payload[3])) << 24;
}

} // namespace

class TestFirmwareSequence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initDeviceData(); }
    void fullDspImage();
    void controllerImage_data();
    void controllerImage();
    void orderPerFileKind_data();
    void orderPerFileKind();
    void payloadsNeverPassTheirBounds();
    void wakeupReport();
};

void TestFirmwareSequence::fullDspImage()
{
    const QByteArray image = FirmwareImages::randomImage(kDspImageSize, 1);
    FirmwareImages::load(image, QByteArray(), 0);
    const QVector<Built> frames = runAll();
    QCOMPARE(itemsOf(frames), QStringLiteral("54 58 59x5958 57"));

    // Each DSP data frame carries a 4-byte address, 44 times its index, followed by 44 image
    // bytes.
    QByteArray sent;
    for (int k = 0; k < 5958; ++k) {
        const QByteArray &p = frames[2 + k].payload;
        QCOMPARE(addressOf(p), quint32(44 * k));
        sent += p.mid(4);
    }
    // 5957 full frames, then 35 bytes at 262108 and zeros after them.
    QCOMPARE(addressOf(frames[2 + 5957].payload), quint32(262108));
    // Joining the data parts in order must give the image exactly. The padding after the image is
    // zeros.
    QCOMPARE(sent.left(kDspImageSize), image);
    QCOMPARE(sent.mid(kDspImageSize), QByteArray(9, '\0'));
    QCOMPARE(frames.last().payload, QByteArray(1, char(FirmwareImages::checkByte(QByteArray()))));
    // The start item and the item after it both carry 16 zero bytes.
    QCOMPARE(frames[0].payload, QByteArray(16, '\0'));
    QCOMPARE(frames[1].payload, QByteArray(16, '\0'));

    // Running the sequences consumes the image and leaves the DSP step finished.
    QVERIFY(g_dspImage.isEmpty());
    QCOMPARE(g_dspStep, kDspStepFinished);
}

void TestFirmwareSequence::controllerImage_data()
{
    QTest::addColumn<int>("size");          // of the controller image, header included
    QTest::addColumn<QList<int>>("chunks"); // image bytes of each data frame
    // 100 - 4 = 96 data bytes fill exactly two frames. 101 needs a third frame holding one byte.
    QTest::newRow("96 after the header") << 100 << QList<int>{48, 48};
    QTest::newRow("97 after the header") << 101 << QList<int>{48, 48, 1};
    QTest::newRow("48 after the header") << 52 << QList<int>{48};
    QTest::newRow("49 after the header") << 53 << QList<int>{48, 1};
    // Even with no data a single data frame still goes out, holding only padding.
    QTest::newRow("header only") << 4 << QList<int>{0};
    QTest::newRow("shorter than its header") << 3 << QList<int>{0};
}

void TestFirmwareSequence::controllerImage()
{
    QFETCH(int, size);
    QFETCH(QList<int>, chunks);
    const QByteArray image = FirmwareImages::randomImage(size, quint32(size));
    FirmwareImages::load(QByteArray(), image, 0);
    const QVector<Built> frames = runAll();
    // Start, header, the data frames, then end.
    QCOMPARE(frames.size(), 3 + chunks.size());
    QCOMPARE(frames[0].item, 54);
    QCOMPARE(frames[1].item, 55);
    QCOMPARE(frames.last().item, 57);
    QCOMPARE(frames.last().payload, QByteArray(1, char(FirmwareImages::checkByte(image))));

    // The header carries the first four bytes, and no more than the image has.
    QCOMPARE(frames[1].payload, image.left(4) + QByteArray(4 - std::min(4, size), '\0'));
    int at = 4;
    for (int k = 0; k < chunks.size(); ++k) {
        const Built &f = frames[2 + k];
        QCOMPARE(f.item, 56);
        const int n = chunks[k];
        QCOMPARE(f.payload.left(n), image.mid(at, n));
        // Each data frame is 48 bytes, and whatever the image does not fill is 0xFF.
        QCOMPARE(f.payload.mid(n), QByteArray(48 - n, char(0xFF)));
        at += n;
    }
    // The header always counts as 4 bytes, so a 3-byte image ends at 4, not 3.
    QCOMPARE(at, std::max(4, size));
    QVERIFY(g_mcuImage.isEmpty());
    QCOMPARE(g_mcuStep, kMcuStepFinished);
}

void TestFirmwareSequence::orderPerFileKind_data()
{
    QTest::addColumn<int>("dspSize");
    QTest::addColumn<int>("mcuSize");
    QTest::addColumn<QString>("items");
    QTest::newRow("both images") << 100 << 101 << QStringLiteral("54 58 59x3 55 56x3 57");
    QTest::newRow("controller only") << 0 << 101 << QStringLiteral("54 55 56x3 57");
    QTest::newRow("DSP only") << 100 << 0 << QStringLiteral("54 58 59x3 57");
    // 44 bytes fill one DSP frame, and 45 need a second frame holding one byte.
    QTest::newRow("DSP of 44 bytes") << 44 << 0 << QStringLiteral("54 58 59 57");
    QTest::newRow("DSP of 45 bytes") << 45 << 0 << QStringLiteral("54 58 59x2 57");
    // With both images empty, not even the start item is sent.
    QTest::newRow("nothing") << 0 << 0 << QString();
}

void TestFirmwareSequence::orderPerFileKind()
{
    QFETCH(int, dspSize);
    QFETCH(int, mcuSize);
    QFETCH(QString, items);
    const QByteArray dsp = FirmwareImages::randomImage(dspSize, 7), mcu = FirmwareImages::randomImage(mcuSize, 8);
    FirmwareImages::load(dsp, mcu, 0);
    const QVector<Built> frames = runAll();
    QCOMPARE(itemsOf(frames), items);

    QByteArray dspSent, mcuSent;
    for (const Built &f : frames) {
        // DSP data is placed by its address. The controller header and data are joined in order,
        // and the padding is cut off by left() below.
        if (f.item == 59)
            dspSent.replace(int(addressOf(f.payload)), 44, f.payload.mid(4));
        else if (f.item == 55 || f.item == 56)
            mcuSent += f.payload;
    }
    QCOMPARE(dspSent.left(dspSize), dsp);
    QCOMPARE(mcuSent.left(mcuSize), mcu);
}

void TestFirmwareSequence::payloadsNeverPassTheirBounds()
{
    // Whatever a caller asks for, a payload takes at most what the image holds
    // and writes at most its length.
    g_dspImage = QByteArray("abc");
    // The address is written little-endian first, then at most the three image bytes, then zeros
    // up to the 8 bytes asked for. The last two bytes stay 0x77.
    g_dspChunkOffset = 0x01020304;
    QByteArray p(10, '\x77');
    FirmwareTransfer::fillPayload(59, true, 44, reinterpret_cast<uint8_t *>(p.data()), 8);
    QCOMPARE(p.toHex(), QByteArray("0403020161626300" "7777"));
    // This call empties the DSP image.
    QVERIFY(g_dspImage.isEmpty());

    g_mcuImage = QByteArray("xy");
    p.fill('\x77');
    FirmwareTransfer::fillPayload(56, true, 48, reinterpret_cast<uint8_t *>(p.data()), 5);
    // Only 5 bytes are written: "xy" and three bytes of 0xFF padding.
    QCOMPARE(p.toHex(), QByteArray("7879ffffff" "7777777777"));

    g_mcuImage = QByteArray("123456");
    p.fill('\x77');
    FirmwareTransfer::fillPayload(55, false, 4, reinterpret_cast<uint8_t *>(p.data()), 4);
    QCOMPARE(p.left(5), QByteArray("1234\x77"));
    // Taking the 4-byte header removes exactly those bytes from the controller image.
    QCOMPARE(g_mcuImage, QByteArray("56"));

    // Items without image data: zeros (and a DSP frame too short for its address).
    for (int item : {54, 58, 96}) {
        p.fill('\x77');
        FirmwareTransfer::fillPayload(item, false, 0, reinterpret_cast<uint8_t *>(p.data()), 3);
        // Only the 3 requested bytes are zeroed, and the fourth stays 0x77.
        QCOMPARE(p.left(4), QByteArray("\0\0\0\x77", 4));
    }
    g_dspImage = QByteArray("abc");
    // With room for only 3 bytes, there is no space for the 4-byte address. The payload is zeros
    // and the image is not consumed.
    FirmwareTransfer::fillPayload(59, false, 44, reinterpret_cast<uint8_t *>(p.data()), 3);
    QCOMPARE(p.left(3), QByteArray(3, '\0'));
    QCOMPARE(g_dspImage, QByteArray("abc"));
}

void TestFirmwareSequence::wakeupReport()
{
    uint8_t report[kReportSize];
    // Filling with 0x5A first shows that every byte of the report is overwritten.
    std::memset(report, 0x5A, sizeof report);
    FirmwareTransfer::fillWakeupReport(report);
    // A zero first byte, then 32 pairs of 43 11, 65 bytes in all, compared as hex so a mismatch
    // shows which byte differs.
    QByteArray expect(1, '\0');
    for (int i = 0; i < 32; ++i)
        expect.append("\x43\x11", 2);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(report), kReportSize).toHex(), expect.toHex());
}

QTEST_GUILESS_MAIN(TestFirmwareSequence)
#include "tst_firmwaresequence.moc"
