// SIGTERM, SIGINT and SIGHUP sent to the test program as a logout, a kill,
// Ctrl+C in its terminal or the terminal's end send them: while linked with a
// value typed and no Return, the value reaches the processor and the program
// ends with 0; while the firmware flashes, the close is refused as the
// progress window refuses one, the flash runs to its end item, the processor
// holds the whole image, and then the program ends by itself with 0.

#include "ProgramTestKit.h"

#include "FirmwareImages.h"
#include "FrameFields.h"
#include "SettingsStore.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/types.h>

using ProgramTestKit::DrivenProgram;
using ProgramTestKit::WireLine;

namespace {

// Up to the start item of the flash: the link, the firmware link's second and
// the wake-up burst; with a loaded machine's margin.
constexpr int kFlashStartMs = 60000;
// The flash runs at half time scale: the signal, sent once the test has seen
// the start item on the wire, has the restart wait (2.5 s) and the data to
// land in, room for a loaded machine's late poll and late handling, and the
// test checks that it did.
const QString kFlashScale = QString::number(0.5);
const QByteArray kRefusalLine =
    QString::fromUtf8("message kind=1 buttons=0 close=2000: 固件更新中，禁止关闭进度窗口···").toUtf8();

bool isFirmwareItem(const WireLine &w, int item)
{
    return w.dir == QLatin1String("in") && w.status == kOpWrite && w.type == kFrameTypeSystem
        && w.channel == item;
}

} // namespace

class TestLinkSignals : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void signalEndsAsAClose_data();
    void signalEndsAsAClose();

private:
    // Polls the wire log until a line satisfies `wanted` or the program ends.
    bool waitOnWire(DrivenProgram &program, const std::function<bool(const WireLine &)> &wanted, int limitMs);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLinkSignals::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestLinkSignals::cleanup()
{
    // The remembered image is the program's setting: the next case starts without it.
    SettingsStore::setHexFile(QString(), QString());
    m_dir.reset();
}

bool TestLinkSignals::waitOnWire(DrivenProgram &program, const std::function<bool(const WireLine &)> &wanted,
                                 int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    const QString log = m_dir->filePath(QStringLiteral("wire.log"));
    while (clock.elapsed() < limitMs && program.process().state() == QProcess::Running) {
        QString wrong;
        const QVector<WireLine> lines = ProgramTestKit::readWireLog(log, &wrong);
        if (std::any_of(lines.begin(), lines.end(), wanted))
            return true;
        program.process().waitForReadyRead(50);
    }
    return false;
}

void TestLinkSignals::signalEndsAsAClose_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("flashing");
    const struct {
        const char *name;
        int number;
    } signals_[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto &s : signals_) {
        QTest::addRow("%s, linked with a value typed", s.name) << s.number << false;
        QTest::addRow("%s, while the firmware flashes", s.name) << s.number << true;
    }
}

void TestLinkSignals::signalEndsAsAClose()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, flashing);
    const QString state = m_dir->filePath(QStringLiteral("state.kssh"));
    QVERIFY(ProgramTestKit::saveState(state, true, [] {}));
    const QString wire = m_dir->filePath(QStringLiteral("wire.log"));
    const QByteArray mcu = FirmwareImages::randomImage(1000, 48);
    if (flashing) {
        // The image the user chose last time, remembered by the program.
        const QString image = m_dir->filePath(QStringLiteral("controller.bin"));
        QVERIFY(FirmwareImages::writeFile(image, FirmwareImages::fileBytes({}, mcu)));
        SettingsStore::setHexFile(QFileInfo(image).absolutePath(), image);
    }

    QStringList options{QStringLiteral("--record-messages")};
    if (flashing)
        options << QStringLiteral("--time-scale") << kFlashScale;
    DrivenProgram program(state, wire, options);
    QVERIFY(program.started());
    if (flashing) {
        QVERIFY(program.command(QStringLiteral("click QBtn_OptionMenu")));
        QVERIFY(program.command(QStringLiteral("click QBtn_Upgrade")));
        QVERIFY(program.command(QStringLiteral("click QButton_Upgrade")));
        // The processor restarts into its loader: the flash is under way.
        QVERIFY(waitOnWire(program, [](const WireLine &w) { return isFirmwareItem(w, kItemFirmwareStart); },
                           kFlashStartMs));
    } else {
        QVERIFY(program.command(QStringLiteral("type QSpin_EQDB -6")));
    }
    QVERIFY(::kill(pid_t(program.process().processId()), signalNumber) == 0);
    if (flashing) {
        // Refused while the flash still runs: once the refusal is out, the end
        // item is not yet on the wire.
        QVERIFY2(program.waitFor(kRefusalLine), program.failure().constData());
        QString wrong;
        const QVector<WireLine> sofar = ProgramTestKit::readWireLog(wire, &wrong);
        QVERIFY(std::none_of(sofar.begin(), sofar.end(),
                             [](const WireLine &w) { return isFirmwareItem(w, kItemFirmwareEnd); }));
    }
    QVERIFY2(program.ended(), program.err().constData());
    QCOMPARE(program.err(), QByteArray());

    QString wrong;
    const QVector<WireLine> lines = ProgramTestKit::readWireLog(wire, &wrong);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(!lines.isEmpty());
    QVERIFY(lines.last().end);
    if (!flashing) {
        // Band 1's gain of output 1 at -6 dB (raw 540), before the link ended.
        const bool written = std::any_of(lines.begin(), lines.end(), [](const WireLine &w) {
            return w.dir == QLatin1String("in") && w.status == kOpWrite && w.type == kFrameTypeOutput
                && w.channel == 0 && w.dataId == 0 && w.payload.size() == 8 && uint8_t(w.payload[2]) == 0x1C
                && uint8_t(w.payload[3]) == 0x02;
        });
        QVERIFY(written);
        return;
    }
    // Refused as the progress window refuses a close, with its notice.
    QVERIFY(program.out().contains(kRefusalLine));
    // The whole image went out and the processor took it: the header, the data
    // (0xFF after the last byte), and the end item answered with its check byte matched.
    QByteArray header;
    QByteArray data;
    int endAt = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (isFirmwareItem(lines[i], kItemFirmwareHeader))
            header += lines[i].payload;
        else if (isFirmwareItem(lines[i], kItemFirmwareData))
            data += lines[i].payload;
        else if (isFirmwareItem(lines[i], kItemFirmwareEnd))
            endAt = i;
    }
    QCOMPARE(header, mcu.left(4));
    QVERIFY(data.startsWith(mcu.mid(4)));
    QCOMPARE(data.mid(mcu.size() - 4), QByteArray(data.size() - (mcu.size() - 4), char(0xFF)));
    QVERIFY2(endAt >= 0, "the end item never reached the processor");
    QVERIFY(endAt + 1 < lines.size());
    const WireLine &answer = lines[endAt + 1];
    QCOMPARE(answer.dir, QStringLiteral("out"));
    QCOMPARE(answer.channel, kItemFirmwareEnd);
    QCOMPARE(answer.status, int(kReplyAck));
}

QTEST_MAIN(TestLinkSignals)
#include "tst_linksignals.moc"
