// Damaged scene files, from a fixed seed: bit flips, truncations and inserted
// bytes in the file, digits and structure changed in the text. A load either
// takes the whole file or leaves every model area and header as it was.

#include "SceneFileTestKit.h"

#include "Model.h"
#include "SceneFile.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <random>

using namespace SceneFileTestKit;

namespace {

constexpr int kMutationsPerKind = 300;

QByteArray mutate(const QByteArray &file, std::mt19937 &rng)
{
    auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    QByteArray bytes = file;
    switch (pick(7)) {
    case 0: // bit flips in the stored bytes
        for (int i = 1 + pick(4); i > 0; --i) {
            const int at = pick(bytes.size());
            bytes[at] = char(bytes[at] ^ char(1 << pick(8)));
        }
        return bytes;
    case 1: // truncated file
        return bytes.left(pick(bytes.size()));
    case 2: // bytes inserted into the file (shifts the scramble behind them)
        return bytes.insert(pick(bytes.size() + 1), QByteArray(1 + pick(8), char(pick(256))));
    default:
        break;
    }
    QByteArray text = xorByOffset(bytes);
    auto digitAt = [&]() {
        for (int tries = 0; tries < 64; ++tries) {
            const int at = pick(text.size());
            if (text[at] >= '0' && text[at] <= '9')
                return at;
        }
        return -1;
    };
    switch (pick(4)) {
    case 0: { // a digit changed: values move or wrap
        const int at = digitAt();
        if (at >= 0)
            text[at] = char('0' + pick(10));
        break;
    }
    case 1: { // digits inserted: values beyond a byte
        const int at = digitAt();
        if (at >= 0)
            text.insert(at, QByteArray(1 + pick(3), char('1' + pick(9))));
        break;
    }
    case 2: { // a structural character replaced
        static const char structure[] = "[]{},:\"-.e ";
        text[pick(text.size())] = structure[pick(int(sizeof structure) - 1)];
        break;
    }
    default: // a stretch of text removed
        text.remove(pick(text.size()), 1 + pick(40));
        break;
    }
    return xorByOffset(text);
}

} // namespace

class TestSceneFileMutation : public QObject
{
    Q_OBJECT

private slots:
    void mutatedFilesLoadWholeOrNotAtAll_data();
    void mutatedFilesLoadWholeOrNotAtAll();
};

void TestSceneFileMutation::mutatedFilesLoadWholeOrNotAtAll_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("single scene") << true << quint32(0x5CE11E);
    QTest::newRow("whole device") << false << quint32(0xC0FFEE);
}

void TestSceneFileMutation::mutatedFilesLoadWholeOrNotAtAll()
{
    QFETCH(bool, single);
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("mutated.file");

    initDeviceData();
    g_modelIsTarvos = 1;
    fillModel(seed);
    SceneFile sf;
    QVERIFY(sf.save(path, single));
    const QByteArray valid = readFile(path);

    // Rejections are expected by the hundred here; keep the log readable.
    QLoggingCategory::setFilterRules(QStringLiteral("sontrix.scenefile.debug=false"));
    // Loads start from model states that differ from the file's.
    fillModel(seed + 1);
    const auto stateA = ModelSnapshot::take();
    fillModel(seed + 2);
    const auto stateB = ModelSnapshot::take();

    std::mt19937 rng(seed);
    int loaded = 0;
    int rejected = 0;
    for (int i = 0; i < kMutationsPerKind; ++i) {
        writeFile(path, mutate(valid, rng));
        const ModelSnapshot &before = (i % 2) ? stateA : stateB;
        before.restore();
        const SceneCompanyInfo company = sf.companyInfo, client = sf.clientInfo;
        const SceneDataInfo info = sf.dataInfo;

        if (!sf.load(path, single)) {
            ++rejected;
            QCOMPARE(ModelSnapshot::take().differences(before), QString());
            QVERIFY(sameCompany(sf.companyInfo, company));
            QVERIFY(sameCompany(sf.clientInfo, client));
            QVERIFY(sameDataInfo(sf.dataInfo, info));
            continue;
        }
        ++loaded;
        const auto after = ModelSnapshot::take();
        QVERIFY(!std::memcmp(&after.sent, &after.current, sizeof after.sent));
        // Bytes 16.. of the scene's system record are never in a file.
        QVERIFY(!std::memcmp(after.current.system.carried, before.current.system.carried, sizeof after.current.system.carried));
        if (single) {
            QVERIFY(!std::memcmp(after.presets, before.presets, sizeof after.presets));
            QVERIFY(!std::memcmp(&after.system, &before.system, sizeof after.system));
            QVERIFY(!std::memcmp(after.sentItems, before.sentItems, sizeof after.sentItems));
        } else {
            QVERIFY(!std::memcmp(after.sentItems, after.system.items, sizeof after.sentItems));
        }
    }
    // The mix must reach both outcomes, or the test shows nothing.
    QVERIFY(loaded > 0);
    QVERIFY(rejected > 0);
    qInfo("%d loaded, %d rejected", loaded, rejected);
    QLoggingCategory::setFilterRules(QString());
}

QTEST_GUILESS_MAIN(TestSceneFileMutation)
#include "tst_scenefilemutation.moc"
