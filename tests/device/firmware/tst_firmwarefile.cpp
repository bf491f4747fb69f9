// Firmware image files: which files the loader takes, how it splits them, the
// check byte and packet total it computes, the state it leaves for the
// transfer, and what it leaves alone when it refuses a file.

#include "BufDataProce.h"
#include "Constants.h"
#include "FirmwareFile.h"
#include "FirmwareImages.h"
#include "FirmwareState.h"
#include "FirmwareTransfer.h"
#include "FrameFields.h"
#include "Model.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(FirmwareFile::Result)

namespace {

using Result = FirmwareFile::Result;

// What the transfer will send for the loaded state: the items, runs counted
// ("54 55 56x2 57"), and the payload of the end item.
struct Sent {
    // Set from each decoded frame's channel: the item sequence, run-length encoded the same way
    // the load_data rows write it.
    QString items;
    // Counts every frame that decoded, not the runs. load() checks that it never exceeds the
    // packet total.
    int frames = 0;
    // Stays -1 unless an end item with a non-empty payload is decoded. That lets a missing end
    // item fail the comparison with the check column.
    int endPayload = -1;
};

// Drains FirmwareTransfer::queueNext over the state the last load left. Each packet is built into
// a frame and decoded back, so only what survives the frame format is recorded.
Sent runSequences()
{
    Sent sent;
    QVector<int> items;
    const FirmwareTransfer::Queue queue = [&](const FirmwareTransfer::Packet &p) {
        const QByteArray frame =
            BufDataProce::buildFrame(FrameFields::write(kFrameTypeSystem, p.item, 0, 0), p.lastChunk, p.count);
        FrameFields f;
        QByteArray payload;
        // A frame that does not decode is dropped without a trace. It then shows up only as a
        // shorter item list.
        if (!decodeFrame(frame, &f, &payload))
            return;
        items << f.channel;
        // The first payload byte of the end item is the check byte the processor receives. It is
        // compared with g_firmwareCheckByte's expected value.
        if (f.channel == kItemFirmwareEnd && !payload.isEmpty())
            sent.endPayload = uint8_t(payload[0]);
    };
    // The cap of 100000 calls stops the loop if the sequence never reports that it is finished.
    // The largest case needs under 6100.
    for (int calls = 0; calls < 100000 && FirmwareTransfer::queueNext(queue); ++calls) {
    }
    sent.frames = items.size();
    QStringList parts;
    // Groups equal neighbours. For example, the items 54 55 56 56 57 become "54", "55", "56x2",
    // "57".
    for (int i = 0; i < items.size();) {
        int j = i;
        while (j < items.size() && items[j] == items[i])
            ++j;
        parts << (j - i == 1 ? QString::number(items[i]) : QStringLiteral("%1x%2").arg(items[i]).arg(j - i));
        i = j;
    }
    sent.items = parts.join(' ');
    return sent;
}

// A state no load leaves, to see what a load changed.
void staleState()
{
    // Each value differs from anything a load writes. So a comparison in load() can tell a value
    // the load set from one it left alone.
    g_dspImage = "stale dsp";
    g_mcuImage = "stale mcu";
    g_firmwareCheckByte = 0x77;
    g_firmwarePacketTotal = 999;
    g_dspStep = kDspStepFinished;
    g_mcuStep = kMcuStepFinished;
    g_dspChunkOffset = 88;
    g_wakeupPending = 0;
}

} // namespace

class TestFirmwareFile : public QObject
{
    Q_OBJECT

private slots:
    // Device data is initialised once, before any row, because the loader and the sequences use
    // the global firmware state.
    void initTestCase() { initDeviceData(); }
    void load_data();
    void load();
    void packetTotalIs64Bit();
};

void TestFirmwareFile::load_data()
{
    // Decides what load() creates at the path. "missing" creates nothing at all.
    QTest::addColumn<QString>("kind"); // bytes, missing, directory, fifo, large
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QByteArray>("dsp");
    QTest::addColumn<QByteArray>("mcu");
    // Expected g_firmwareCheckByte. For loaded rows it must also equal the end item's payload
    // byte.
    QTest::addColumn<int>("check");
    // Expected g_firmwarePacketTotal. For controller-only files it is file size / 48 + 6, so 104
    // bytes give 2 + 6 = 8.
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("mcuStep");
    QTest::addColumn<QString>("items");

    using FirmwareImages::checkByte;
    using FirmwareImages::fileBytes;
    using FirmwareImages::randomImage;
    // An empty image means that part is absent from the file and must stay empty after the load.
    const QByteArray none;
    const QByteArray dsp = randomImage(kDspImageSize, 1);
    const QByteArray mcu100 = randomImage(100, 2);
    const QByteArray mcuLargest = randomImage(262143, 3);
    const QByteArray mcu5 = randomImage(5, 4);
    const QByteArray mcu4800 = randomImage(4800, 5);
    const QString bare = QStringLiteral("bytes");

    // Accepted files.
    QTest::newRow("controller file") << bare << fileBytes(none, mcu100) << Result::Loaded << none << mcu100
                                     << int(checkByte(mcu100)) << 104 / 48 + 6 << kMcuStepStart << QStringLiteral("54 55 56x2 57");
    // 262147 / 48 = 5461, plus 6 gives 5467. The 262139 data bytes need 5462 frames of 48.
    QTest::newRow("largest controller file, 262147 bytes")
        << bare << fileBytes(none, mcuLargest) << Result::Loaded << none << mcuLargest << int(checkByte(mcuLargest))
        << 5467 << kMcuStepStart << QStringLiteral("54 55 56x5462 57");
    // The check starts at 0x12 and takes in only the bytes after the 4-byte header. Here that is
    // the single fifth byte.
    QTest::newRow("controller image with one data byte")
        << bare << fileBytes(none, mcu5) << Result::Loaded << none << mcu5 << (0x12 ^ uint8_t(mcu5[4])) << 6
        << kMcuStepStart << QStringLiteral("54 55 56 57");
    // Bytes that look like a line end or a terminator are still image bytes. The header is
    // "\n\0ab", and "cdef" is checked.
    QTest::newRow("line feed and zero after the tag")
        << bare << kFirmwareTagMcu + QByteArray("\n\0abcdef", 8) << Result::Loaded << none
        << QByteArray("\n\0abcdef", 8) << (0x12 ^ 'c' ^ 'd' ^ 'e' ^ 'f') << 6 << kMcuStepStart << QStringLiteral("54 55 56 57");
    // A DSP-only file's end item carries the seed, not the stale 0x77.
    QTest::newRow("DSP only, 262148 bytes") << bare << fileBytes(dsp, none) << Result::Loaded << dsp << none << 0x12
                                            << 5963 << kMcuStepHeader << QStringLiteral("54 58 59x5958 57");
    // "WMCX" is not the controller tag, so its 100 bytes load nothing. They still add 100 / 48 = 2
    // to the total: 5963 + 2 = 5965.
    QTest::newRow("DSP only, no controller tag at 0x40004")
        << bare << fileBytes(dsp, none) + "WMCX" + QByteArray(96, 'x') << Result::Loaded << dsp << none << 0x12
        << 5965 << kMcuStepHeader << QStringLiteral("54 58 59x5958 57");
    // 266952 - 262148 = 4804, and 4804 / 48 = 100, plus 5963 gives 6063. The 4796 data bytes need
    // 100 frames.
    QTest::newRow("DSP and controller, 266952 bytes")
        << bare << fileBytes(dsp, mcu4800) << Result::Loaded << dsp << mcu4800 << int(checkByte(mcu4800)) << 6063
        << kMcuStepHeader << QStringLiteral("54 58 59x5958 55 56x100 57");

    // Refused contents: images empty, transfer state reset.
    const auto refused = [&](const char *name, const QByteArray &file, const QString &kind = QStringLiteral("bytes")) {
        // A refused file empties both images and zeroes the total. It leaves the check byte at its
        // stale 0x77 and produces no items.
        QTest::newRow(name) << kind << file << Result::Refused << none << none << 0x77 << 0 << kMcuStepStart
                            << QString();
    };
    // The size of the file does not make the controller tag acceptable.
    refused("controller tag on a DSP-sized file", kFirmwareTagMcu + QByteArray(262144, 'x'));
    refused("DSP tag on a small file", kFirmwareTagDsp + mcu100);
    refused("tag cut by a line feed", QByteArray("WMC\n") + mcu100);
    refused("tag with a zero byte", QByteArray("WM\0U", 4) + mcu100);
    refused("bare controller tag", kFirmwareTagMcu);
    refused("controller image shorter than its header", kFirmwareTagMcu + "abc");
    refused("controller image of its header only", kFirmwareTagMcu + "abcd");
    refused("shorter than a tag", "WMC");
    refused("empty file", "");
    // With a DSP part present, the controller part still needs more than its 4-byte header.
    refused("DSP file, controller part shorter than its header", fileBytes(dsp, "abc"));
    refused("DSP file, controller part of its header only", fileBytes(dsp, "abcd"));
    refused("DSP file, controller tag with nothing after it", fileBytes(dsp, none) + kFirmwareTagMcu);
    // This row's file is made in load(): the DSP tag, then a resize to one byte past kMaxFileSize.
    refused("over the size cap", QByteArray(), QStringLiteral("large"));

    // Not read at all: nothing changes.
    const auto untouched = [&](const char *name, const QString &kind, Result result) {
        // Every expected value is exactly what staleState() set, so these rows prove the load
        // wrote nothing.
        QTest::newRow(name) << kind << QByteArray() << result << QByteArray("stale dsp") << QByteArray("stale mcu")
                            << 0x77 << 999 << kMcuStepFinished << QString();
    };
    untouched("missing file", QStringLiteral("missing"), Result::Missing);
    untouched("directory", QStringLiteral("directory"), Result::CannotOpen);
    // Opening a FIFO would block until a writer came.
    untouched("FIFO", QStringLiteral("fifo"), Result::CannotOpen);
}

void TestFirmwareFile::load()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, file);
    QFETCH(Result, result);
    QFETCH(QByteArray, dsp);
    QFETCH(QByteArray, mcu);
    QFETCH(int, check);
    QFETCH(int, total);
    QFETCH(int, mcuStep);
    QFETCH(QString, items);

    // The directory and everything load() creates in it are removed when the test leaves scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("firmware.bin"));
    if (kind == "bytes") {
        QVERIFY(FirmwareImages::writeFile(path, file));
    } else if (kind == "large") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(kFirmwareTagDsp) == 4);
        // The resize reaches the cap without writing the bytes one by one.
        QVERIFY(f.resize(FirmwareFile::kMaxFileSize + 1));
    } else if (kind == "directory") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("firmware.bin")));
    } else if (kind == "fifo") {
        // With no writer on the other end, the loader has to refuse the FIFO rather than open it.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    }

    // The stale state must be set after the file is made and right before the load, so every
    // comparison below reflects this load alone.
    staleState();
    QCOMPARE(FirmwareFile::load(path), result);
    QCOMPARE(g_dspImage, dsp);
    QCOMPARE(g_mcuImage, mcu);
    QCOMPARE(int(g_firmwareCheckByte), check);
    QCOMPARE(g_firmwarePacketTotal, total);
    QCOMPARE(g_mcuStep, mcuStep);
    // A file that was never read leaves the DSP step, chunk offset and wake-up flag stale as well,
    // so they are not checked.
    if (result == Result::Missing || result == Result::CannotOpen)
        return;
    // Any file that was read, refused or loaded, resets the DSP side and arms the wake-up burst.
    QCOMPARE(g_dspStep, kDspStepStart);
    QCOMPARE(g_dspChunkOffset, 0u);
    QCOMPARE(g_wakeupPending, uint8_t(1));
    // A refused load leaves no images, so there is no sequence to run.
    if (result != Result::Loaded)
        return;

    const Sent sent = runSequences();
    QCOMPARE(sent.items, items);
    // A DSP-only file sends 0x12 here, the check of an empty controller image.
    QCOMPARE(sent.endPayload, check);
    // Every item is answered once: the count stays below the total until the
    // end item's reply reports the total itself.
    QVERIFY2(sent.frames <= total, qPrintable(QStringLiteral("%1 frames, total %2").arg(sent.frames).arg(total)));
}

void TestFirmwareFile::packetTotalIs64Bit()
{
    // Matches the loaded rows: a controller-only file of 262147 bytes and a DSP-only file of
    // 262148 bytes.
    QCOMPARE(FirmwareFile::packetTotal(262147), qint64(5467));
    QCOMPARE(FirmwareFile::packetTotal(262148), qint64(5963));
    // Past 2^32 bytes the sizes and the total must not wrap.
    const qint64 size = qint64(5) << 32;
    // The size is 5·2^32. It gets the same per-48-byte formula as the 5965 row above, computed in
    // 64 bits.
    QCOMPARE(FirmwareFile::packetTotal(size), (size - 262148) / 48 + 5963);
}

QTEST_GUILESS_MAIN(TestFirmwareFile)
#include "tst_firmwarefile.moc"
