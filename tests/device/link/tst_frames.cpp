// Frames the program builds: exact bytes, payload sources, lengths and the
// cutting into 65-byte reports.

#include "BufDataProce.h"
#include "FrameFields.h"
#include "Model.h"

#include <QtTest>

#include <cstring>

namespace {

// Read-only byte view of any object, used to read frame bytes and to point at an offset inside a
// channel record.
const uint8_t *bytesOf(const void *p)
{
    return static_cast<const uint8_t *>(p);
}

// Writable byte view, used by fillPattern to overwrite the model globals in place.
uint8_t *bytesOf(void *p)
{
    return static_cast<uint8_t *>(p);
}

// Distinct bytes everywhere, so a payload taken from the wrong place shows.
void fillPattern(void *p, int n, int seed)
{
    uint8_t *b = bytesOf(p);
    // Byte i gets (i*7 + seed*31 + 1) & 0xFF, so seed 1 starts 32, 39, 46 and seed 2 starts 63,
    // 70. Because 7 is odd, any 256 consecutive bytes of one block all differ. Seeds that differ
    // by less than 256 give different bytes at the same offset.
    for (int i = 0; i < n; ++i)
        b[i] = uint8_t((i * 7 + seed * 31 + 1) & 0xFF);
}

// Gives the current scene, the sent scene, each preset scene and both system item tables their own
// seed, so a payload copied from the wrong source fails the byte comparison.
void fillModel()
{
    fillPattern(&g_currentScene, sizeof g_currentScene, 1);
    fillPattern(&g_sentScene, sizeof g_sentScene, 2);
    for (int g = 0; g < kPresetCount; ++g)
        fillPattern(&g_presetScenes[g], sizeof g_presetScenes[g], 3 + g);
    fillPattern(g_systemItems, sizeof g_systemItems, 10);
    fillPattern(g_sentSystemItems, sizeof g_sentSystemItems, 11);
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Copies n bytes from p, to compare a payload with the model memory it should mirror.
QByteArray bytes(const void *p, int n)
{
    return QByteArray(static_cast<const char *>(p), n);
}

// Collects each report of the cutter as kReportSize bytes; a frame that setFrame refuses yields an
// empty list.
QList<QByteArray> reportsOf(const QByteArray &frame)
{
    BufDataProce cutter;
    QList<QByteArray> reports;
    if (!cutter.setFrame(frame))
        return reports;
    while (cutter.nextReport())
        reports.append(bytes(cutter.report(), kReportSize));
    return reports;
}

} // namespace

// Where payloadSources expects a payload's bytes: size bytes from from, with the rest of the
// frame's length zero. For example, a 16-byte name frame with size 15 expects a zero last byte.
struct Source {
    const void *from = nullptr; // null: all zero
    int size = 0;
};
// Registered so QTest data columns can carry Source and FrameFields values.
Q_DECLARE_METATYPE(Source)

Q_DECLARE_METATYPE(FrameFields)

class TestFrames : public QObject
{
    Q_OBJECT
private slots:
    // Resets the model before every test function and data row, so values set by one test do not
    // reach the next.
    void init() { initDeviceData(); }

    void bandWrite();
    void statusRead();
    void nameFrameEndsWithZero();
    void wholeOutputInFiveReports();
    void payloadSources_data();
    void payloadSources();
    void everyFrameIsWellFormed_data();
    void everyFrameIsWellFormed();
    void writeLengths_data();
    void writeLengths();
    void cutterLimits();
    void decodeRejectsDamage_data();
    void decodeRejectsDamage();
};

void TestFrames::bandWrite()
{
    // Only gain is set; the band's other payload bytes keep what initDeviceData() left, and the
    // expected bytes below include them.
    EqBand &band = g_sentScene.outputs[2].eq[5];
    band.gain = 612;
    // The arguments are type, channel, id and group: output type 4, channel 2, band id 5, group 0.
    const QByteArray frame = BufDataProce::buildFrame(FrameFields::write(4, 2, 5, 0));
    // The 8-byte payload plus 16 framing bytes: sync and start (4), header (10), checksum and end
    // byte.
    QCOMPARE(frame.size(), 24);
    // Sync 78 78 78, start EE, write operation A1, 01, group, type, channel, id, two zeros, then
    // length 08 00 low byte first.
    QCOMPARE(frame.left(14), hex("787878EEA101000402050000" "0800"));
    // 63 Hz, 612 = 64 02, index 70, two spares.
    QCOMPARE(frame.mid(14, 8), hex("3F006402" "46000000"));
    // The checksum is the XOR of bytes 4 to 21, from the operation byte through the last payload
    // byte; sync, start and end are left out.
    uint8_t x = 0;
    for (int i = 4; i <= 21; ++i)
        x ^= uint8_t(frame[i]);
    QCOMPARE(uint8_t(frame[22]), x);
    QCOMPARE(uint8_t(frame[23]), uint8_t(0xAA));
    // The current scene plays no part in a group-0 channel write.
    g_currentScene.outputs[2].eq[5].gain = 700;
    // The bytes are unchanged after the current scene is edited, so this payload comes from
    // g_sentScene.
    QCOMPARE(BufDataProce::buildFrame(FrameFields::write(4, 2, 5, 0)), frame);
    const QList<QByteArray> reports = reportsOf(frame);
    QCOMPARE(reports.size(), 1);
    // One 65-byte report: a leading zero byte, the 24 frame bytes, then 40 zeros of padding.
    QCOMPARE(reports[0], QByteArray(1, '\0') + frame + QByteArray(40, '\0'));
}

void TestFrames::statusRead()
{
    fillModel();
    // A read of type 9, channel 3 declares length 8 but carries an all-zero payload, even after
    // fillModel has filled the model.
    const QByteArray frame = BufDataProce::buildFrame(FrameFields::read(9, 3, 0, 0));
    QByteArray expected = hex("787878EEA201000903000000" "0800") + QByteArray(8, '\0');
    // Zero bytes leave an XOR unchanged, so only the five nonzero header bytes enter the expected
    // checksum.
    expected.append(char(0xA2 ^ 0x01 ^ 0x09 ^ 0x03 ^ 0x08));
    expected.append(char(0xAA));
    QCOMPARE(frame, expected);
}

void TestFrames::nameFrameEndsWithZero()
{
    fillModel();
    // The 16th name byte is set nonzero to show that the frame does not copy it.
    g_currentScene.system.name[15] = 0x5A;
    const QByteArray frame = BufDataProce::buildFrame(FrameFields::write(9, 0, 0, 0));
    // A 16-byte name payload plus 16 framing bytes; the name comes from g_currentScene.
    QCOMPARE(frame.size(), 32);
    QCOMPARE(int(uint8_t(frame[12])), 16);
    QCOMPARE(frame.mid(14, 15), bytes(g_currentScene.system.name, 15));
    // Payload byte 15, at frame offset 29, is zero even though name[15] is 0x5A.
    QCOMPARE(int(frame[29]), 0);
}

void TestFrames::wholeOutputInFiveReports()
{
    fillModel();
    // The trailing true selects the whole 296-byte output record instead of one 8-byte slice.
    const QByteArray frame = BufDataProce::buildFrame(FrameFields::write(4, 6, 0, 0, true));
    QCOMPARE(frame.size(), 312);
    QCOMPARE(frame.mid(14, 296), bytes(&g_sentScene.outputs[6], 296));
    const QList<QByteArray> reports = reportsOf(frame);
    // Each report carries 64 frame bytes after its leading zero, so 312 bytes need ceil(312/64) =
    // 5 reports.
    QCOMPARE(reports.size(), 5);
    QByteArray joined;
    for (const QByteArray &r : reports) {
        QCOMPARE(r.size(), kReportSize);
        QCOMPARE(int(r[0]), 0);
        // Dropping each report's leading byte joins the data bytes back into the frame stream.
        joined += r.mid(1);
    }
    QCOMPARE(joined.left(312), frame);
    // The last report: 56 frame bytes, then 8 zeros.
    QCOMPARE(reports[4].mid(1, 56), frame.mid(256));
    QCOMPARE(reports[4].mid(57), QByteArray(8, '\0'));
}

void TestFrames::payloadSources_data()
{
    QTest::addColumn<FrameFields>("fields");
    QTest::addColumn<Source>("source");
    auto row = [](const char *name, const FrameFields &f, const void *from, int size) {
        QTest::newRow(name) << f << Source{from, size};
    };
    // Rows store addresses into the model globals. Their bytes are read only in payloadSources,
    // after fillModel, so the compared pattern is what the rows point at.
    const OutputChannel &sent3 = g_sentScene.outputs[3];
    const MusicChannel &sentIn4 = g_sentScene.inputs[4];
    // Output ids name 8-byte slices: id 31 at offset 248 and id 36 at 288, the last slice of the
    // 296-byte record. Ids 37 and 'w' lie past it and give zeros.
    row("output band 0", FrameFields::write(4, 3, 0, 0), &sent3.eq[0], 8);
    row("output band 30", FrameFields::write(4, 3, 30, 0), &sent3.eq[30], 8);
    row("output group 31", FrameFields::write(4, 3, 31, 0), bytesOf(&sent3) + 248, 8);
    row("output group 36", FrameFields::write(4, 3, 36, 0), bytesOf(&sent3) + 288, 8);
    row("output id 37", FrameFields::write(4, 3, 37, 0), nullptr, 8);
    row("output id 'w' write", FrameFields::write(4, 3, 'w', 0), nullptr, 8);
    row("whole output", FrameFields::write(4, 7, 0, 0, true), &g_sentScene.outputs[7], 296);
    // A nonzero group takes its data from g_presetScenes[group - 1], so group 2 reads preset 1.
    // Output group 7 and input group 9 expect zeros.
    row("whole output of group 2", FrameFields::write(4, 3, 0, 2, true), &g_presetScenes[1].outputs[3], 296);
    row("output of group 6, one band", FrameFields::write(4, 0, 12, 6), &g_presetScenes[5].outputs[0], 8);
    row("output of group 7", FrameFields::write(4, 0, 0, 7, true), nullptr, 296);
    // Output channel 8, like input channel 6 below, is expected to give an all-zero payload.
    row("output 8", FrameFields::write(4, 8, 0, 0), nullptr, 8);
    row("input band 9", FrameFields::write(3, 4, 9, 0), &sentIn4.eq[9], 8);
    // Input ids slice the 112-byte input record the same way: id 10 at 80, id 13 at 104, and id 14
    // past the end gives zeros.
    row("input group 10", FrameFields::write(3, 4, 10, 0), bytesOf(&sentIn4) + 80, 8);
    row("input group 13", FrameFields::write(3, 4, 13, 0), bytesOf(&sentIn4) + 104, 8);
    row("input id 14", FrameFields::write(3, 4, 14, 0), nullptr, 8);
    row("whole input", FrameFields::write(3, 5, 0, 0, true), &g_sentScene.inputs[5], 112);
    row("whole input of group 1", FrameFields::write(3, 0, 0, 1, true), &g_presetScenes[0].inputs[0], 112);
    row("input of group 9", FrameFields::write(3, 0, 0, 9, true), nullptr, 112);
    row("input 6", FrameFields::write(3, 6, 0, 0), nullptr, 8);
    // A preset name copies 15 bytes, and the 16th is expected zero.
    row("name of group 4", FrameFields::write(9, 0, 0, 4), g_presetScenes[3].system.name, 15);
    row("name of group 7", FrameFields::write(9, 0, 0, 7), nullptr, 16);
    // These items take their 8 bytes from g_sentSystemItems through systemItemBytes; items 3, 54,
    // 58 and 96 below expect zeros.
    for (int item : {2, 5, 6, 52, 8})
        row(qPrintable(QStringLiteral("item %1").arg(item)), FrameFields::write(9, item, 0, 0),
            systemItemBytes(g_sentSystemItems, item), 8);
    row("item 54", FrameFields::write(9, 54, 0, 0), nullptr, 16);
    row("item 58", FrameFields::write(9, 58, 0, 0), nullptr, 16);
    row("factory reset", FrameFields::write(9, 96, 0, 0), nullptr, 8);
    row("item 3 write", FrameFields::write(9, 3, 0, 0), nullptr, 8);
    row("other frame type", FrameFields::write(7, 0, 0, 0), nullptr, 8);
    // Reads carry no model data, even for the whole-record id.
    row("read of a whole output", FrameFields::read(4, 3, 'w', 0), nullptr, 8);
    row("read of item 2", FrameFields::read(9, 2, 0, 0), nullptr, 8);
}

void TestFrames::payloadSources()
{
    QFETCH(FrameFields, fields);
    QFETCH(Source, source);
    // Filling happens after the row was built: the row holds addresses, and fillModel writes the
    // memory they point at.
    fillModel();
    const QByteArray frame = BufDataProce::buildFrame(fields);
    QCOMPARE(frame.size(), fields.length + 16);
    const QByteArray payload = frame.mid(14, fields.length);
    QByteArray expected(fields.length, '\0');
    // A null source leaves the expected payload zero. Otherwise only size bytes are copied and the
    // remainder stays zero.
    if (source.from)
        std::memcpy(expected.data(), source.from, size_t(source.size));
    QCOMPARE(payload, expected);
}

void TestFrames::everyFrameIsWellFormed_data()
{
    QTest::addColumn<FrameFields>("fields");
    auto add = [](const FrameFields &f) {
        QTest::addRow("op %x g%d t%d c%d id%d n%d", f.operation, f.group, f.type, f.channel, f.dataId, f.length) << f;
    };
    // For groups 0 to 7 and every output and input channel: each slice id plus one past the last
    // (37 and 14), the whole record, and reads.
    for (int group = 0; group <= 7; ++group) {
        for (int ch = 0; ch < kOutputCount; ++ch) {
            for (int id = 0; id <= 37; ++id)
                add(FrameFields::write(4, ch, id, group));
            add(FrameFields::write(4, ch, 0, group, true));
            add(FrameFields::read(4, ch, 'w', group));
            add(FrameFields::read(4, ch, 0, group));
        }
        for (int ch = 0; ch < kInputCount; ++ch) {
            for (int id = 0; id <= 14; ++id)
                add(FrameFields::write(3, ch, id, group));
            add(FrameFields::write(3, ch, 0, group, true));
            add(FrameFields::read(3, ch, 'w', group));
        }
        add(FrameFields::write(9, 0, 0, group));
        add(FrameFields::read(9, 0, 0, group));
    }
    // System items are built only in group 0, as writes and reads.
    for (int item : {2, 3, 4, 5, 6, 8, 52, 54, 55, 56, 57, 58, 59, 96}) {
        add(FrameFields::write(9, item, 0, 0));
        add(FrameFields::read(9, item, 0, 0));
    }
}

void TestFrames::everyFrameIsWellFormed()
{
    QFETCH(FrameFields, fields);
    fillModel();
    const QByteArray frame = BufDataProce::buildFrame(fields);
    const auto *b = bytesOf(frame.constData());
    const int n = fields.length;
    QCOMPARE(frame.size(), n + 16);
    QCOMPARE(frame.left(4), hex("787878EE"));
    // The header must echo the fields: operation at 4, constant 1 at 5, then group, type, channel
    // and id at 6 to 9.
    QCOMPARE(b[4], fields.operation);
    QCOMPARE(int(b[5]), 1);
    QCOMPARE(b[6], fields.group);
    QCOMPARE(b[7], fields.type);
    QCOMPARE(b[8], fields.channel);
    QCOMPARE(b[9], fields.dataId);
    // OR-ing bytes 10 and 11 checks that both are zero at once.
    QCOMPARE(int(b[10]) | int(b[11]), 0);
    // Length sits low byte first, so 296 is stored as 28 01.
    QCOMPARE(b[12] | (b[13] << 8), n);
    uint8_t x = 0;
    // The XOR runs from the operation byte through the last payload byte, that is bytes 4 to 13 +
    // n.
    for (int i = 4; i <= 13 + n; ++i)
        x ^= b[i];
    QCOMPARE(b[14 + n], x);
    QCOMPARE(int(b[15 + n]), 0xAA);
    FrameFields decoded;
    // Decoding must return the same fields, so building and decoding agree on the layout.
    QVERIFY(decodeFrame(frame, &decoded, nullptr));
    QVERIFY(decoded == fields);
    // Its reports carry exactly the frame.
    const QList<QByteArray> reports = reportsOf(frame);
    // There is one report per started 64 bytes: 24 bytes give 1 report and 312 give 5.
    QCOMPARE(reports.size(), (frame.size() + 63) / 64);
    QByteArray joined;
    for (const QByteArray &r : reports)
        joined += r.mid(1);
    QCOMPARE(joined.left(frame.size()), frame);
    // Whatever follows the frame in the last report must be padding zeros.
    QCOMPARE(joined.mid(frame.size()), QByteArray(joined.size() - frame.size(), '\0'));
}

void TestFrames::writeLengths_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("length");
    // Channel slices take 8 bytes and whole records 112 or 296. Name and items each have their own
    // length. A type outside 3, 4 and 9 gets 8 even with whole set.
    QTest::newRow("input group") << 3 << 0 << false << 8;
    QTest::newRow("input record") << 3 << 0 << true << 112;
    QTest::newRow("output group") << 4 << 7 << false << 8;
    QTest::newRow("output record") << 4 << 7 << true << 296;
    QTest::newRow("scene name") << 9 << 0 << false << 16;
    QTest::newRow("item 2") << 9 << 2 << false << 8;
    QTest::newRow("start") << 9 << 54 << false << 16;
    QTest::newRow("controller header") << 9 << 55 << false << 4;
    QTest::newRow("controller data") << 9 << 56 << false << 48;
    QTest::newRow("end") << 9 << 57 << false << 1;
    QTest::newRow("erase") << 9 << 58 << false << 16;
    QTest::newRow("dsp data") << 9 << 59 << false << 48;
    QTest::newRow("factory reset") << 9 << 96 << false << 8;
    QTest::newRow("other type") << 5 << 0 << true << 8;
}

void TestFrames::writeLengths()
{
    QFETCH(int, type);
    QFETCH(int, item);
    QFETCH(bool, whole);
    QFETCH(int, length);
    QCOMPARE(FrameFields::writeLength(type, item, whole), length);
}

void TestFrames::cutterLimits()
{
    BufDataProce cutter;
    // 416 bytes, 6.5 times 64, is accepted and cut into 7 reports.
    QByteArray longest(416, '\x11');
    QVERIFY(cutter.setFrame(longest));
    int reports = 0;
    while (cutter.nextReport())
        ++reports;
    QCOMPARE(reports, 7);
    // One byte more is refused, and no report follows the refusal.
    QVERIFY(!cutter.setFrame(QByteArray(417, '\x22')));
    QVERIFY(!cutter.nextReport());
    // An empty frame is accepted but gives no report.
    QVERIFY(cutter.setFrame(QByteArray()));
    QVERIFY(!cutter.nextReport());
    // setFrame rewinds.
    QVERIFY(cutter.setFrame(QByteArray(70, '\x33')));
    // One report of the first 70-byte frame is taken, then the frame is replaced partway through.
    QVERIFY(cutter.nextReport());
    QVERIFY(cutter.setFrame(QByteArray(70, '\x44')));
    QVERIFY(cutter.nextReport());
    // The new frame starts over: byte 1 of the next report is 0x44, not old data.
    QCOMPARE(int(cutter.report()[1]), 0x44);
    QVERIFY(cutter.nextReport());
    // The second report holds 70 - 64 = 6 bytes at indexes 1 to 6, with zero padding from index 7.
    QCOMPARE(int(cutter.report()[6]), 0x44);
    QCOMPARE(int(cutter.report()[7]), 0);
    QVERIFY(!cutter.nextReport());
}

void TestFrames::decodeRejectsDamage_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::newRow("sync") << 1 << 0x77;
    QTest::newRow("start") << 3 << 0xEF;
    QTest::newRow("payload byte") << 16 << 0x01;
    QTest::newRow("checksum") << 22 << 0xFF;
    QTest::newRow("end") << 23 << 0xAB;
    QTest::newRow("length") << 12 << 0x09;
}

void TestFrames::decodeRejectsDamage()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    // A 24-byte write frame: length at 12, payload at 14 to 21, checksum at 22, end byte at 23.
    QByteArray frame = BufDataProce::buildFrame(FrameFields::write(4, 1, 1, 0));
    // Null output pointers are accepted, and the undamaged frame decodes.
    QVERIFY(decodeFrame(frame, nullptr, nullptr));
    // Offset 16 with 0x01 changes a payload byte, so the checksum no longer matches. Offset 12
    // with 0x09 turns length 8 into 1.
    frame[offset] = char(uint8_t(frame[offset]) ^ value);
    FrameFields f;
    // A sentinel value shows that a rejected frame leaves the output fields untouched.
    f.group = 0x66;
    QVERIFY(!decodeFrame(frame, &f, nullptr));
    QCOMPARE(int(f.group), 0x66);
}

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
