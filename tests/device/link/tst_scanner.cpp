// The change scanner: priority order, one request per pass, copy before emit.

#include "BufDataProce.h"
#include "Model.h"

#include <QtTest>

#include <cstring>
#include <functional>

namespace {

using Edit = void (*)();

// Gives a byte view of any object so the scene and item copies can be compared one byte at a time.
template <typename T>
uint8_t *bytesOf(T &v)
{
    return reinterpret_cast<uint8_t *>(&v);
}

int outputBase(int ch)
{
    // Byte offset of output channel ch inside SceneBlock: the start of the outputs array plus ch
    // whole channel records.
    return int(offsetof(SceneBlock, outputs) + ch * sizeof(OutputChannel));
}

int inputBase(int ch)
{
    // Byte offset of input channel ch inside SceneBlock, found the same way as outputBase but over
    // the inputs array.
    return int(offsetof(SceneBlock, inputs) + ch * sizeof(MusicChannel));
}

// Records every request of a pass as text, e.g. "out(2,33)".
class Recorder : public QObject
{
public:
    // Every connection is made in the thread that later calls scanChanges, so each add runs inside
    // the emit itself, while the scanner is still in the middle of its pass.
    explicit Recorder(BufDataProce *s)
    {
        connect(s, &BufDataProce::sendSYSData, this, [this](int i) { add(QStringLiteral("sys(%1)").arg(i)); });
        connect(s, &BufDataProce::delPGGroup, this, [this](int g) { add(QStringLiteral("del(%1)").arg(g)); });
        connect(s, &BufDataProce::sendMusicData, this,
                [this](int c, int id) { add(QStringLiteral("in(%1,%2)").arg(c).arg(id)); });
        connect(s, &BufDataProce::sendOutputData, this,
                [this](int c, int id) { add(QStringLiteral("out(%1,%2)").arg(c).arg(id)); });
        connect(s, &BufDataProce::sendPresetFile, this, [this] { add(QStringLiteral("presetFile")); });
        connect(s, &BufDataProce::getAllUserProgrom, this, [this] { add(QStringLiteral("getAll")); });
        connect(s, &BufDataProce::setConfigFlg, this, [this](int c) { add(QStringLiteral("config(%1)").arg(c)); });
        connect(s, &BufDataProce::setDownMCUPreset, this, [this] { add(QStringLiteral("downPreset")); });
        connect(s, &BufDataProce::setUpMCUPreset, this, [this] { add(QStringLiteral("upPreset")); });
    }
    // The tokens of one pass in emit order. The caller clears the list before each pass.
    QStringList pass;
    // The last-sent copies as they were when the last request was emitted.
    SceneBlock sentAtEmit;
    // Overwritten on every emit, so after a pass it holds the items as they stood at the last
    // request.
    uint8_t itemsAtEmit[kSystemItemCount][kSystemItemSize];

private:
    // Snapshots both last-sent copies at each emit. If these snapshots match the copies after the
    // pass, nothing was copied after the last request went out.
    void add(const QString &s)
    {
        pass.append(s);
        sentAtEmit = g_sentScene;
        std::memcpy(itemsAtEmit, g_sentSystemItems, sizeof itemsAtEmit);
    }
};

// The bytes of the last-sent copy a request may copy: [from, from + size) of
// the scene block (or of the items when `items`), and whether it copies one
// byte only.
struct Region {
    bool items = false;
    // -1 means the request copies nothing, as with getAll, del or a system item without a slot.
    int from = -1;
    int size = 0;
    bool oneByte = false;
};

// Maps a request token to its bytes. For example, out(2,33) has id 33, which is at least 31, so
// from = outputBase(2) + 248 + 8*2 = outputBase(2) + 264, with size 8. out(1,3) is a band, at
// outputBase(1) + 24.
Region regionOf(const QString &request)
{
    // The second number is optional: for sys(3) capture 3 is empty, and toInt of an empty string
    // gives 0.
    QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(out|in|sys)\\((\\d+)(?:,(\\d+))?\\)$")).match(request);
    Region r;
    if (!m.hasMatch())
        return r;
    const int a = m.captured(2).toInt();
    const int id = m.captured(3).toInt();
    if (m.captured(1) == QLatin1String("sys")) {
        // An item without a slot has no last-sent bytes, so the Region stays empty.
        if (systemItemSlot(a) < 0)
            return r;
        r.items = true;
        r.from = systemItemSlot(a) * kSystemItemSize;
        r.size = kSystemItemSize;
        // Item 52 is copied one byte per request, so a pass naming it changes exactly one byte.
        r.oneByte = a == 52;
    } else if (m.captured(1) == QLatin1String("out")) {
        // Output bands 0 to 30 take 8 bytes each, 248 in all. The groups from 31 on follow them, 8
        // bytes each.
        r.from = outputBase(a) + (id < 31 ? id * 8 : 248 + 8 * (id - 31));
        r.size = 8;
        r.oneByte = id == 33 || id == 34 || id == 36;
    } else {
        // Input bands 0 to 9 fill the first 80 bytes. Groups 10 and above follow them.
        r.from = inputBase(a) + (id < 10 ? id * 8 : 80 + 8 * (id - 10));
        r.size = 8;
        r.oneByte = id == 13;
    }
    return r;
}

// Checks what one pass copied: only bytes of the named region, one of them for
// the byte-wise groups, and the whole region otherwise.
void checkCopies(const SceneBlock &before, const uint8_t (&itemsBefore)[kSystemItemCount][kSystemItemSize],
                 const QStringList &pass)
{
    // The last token with a region wins. Bulk tokens such as downPreset have none, so "downPreset
    // sys(3)" checks that nothing was copied.
    Region r;
    for (const QString &req : pass)
        if (regionOf(req).from >= 0)
            r = regionOf(req);
    // Returns the offsets where the two buffers differ, in ascending order.
    auto changed = [](const uint8_t *was, const uint8_t *now, int n) {
        QList<int> at;
        for (int i = 0; i < n; ++i)
            if (was[i] != now[i])
                at.append(i);
        return at;
    };
    const QList<int> scene = changed(reinterpret_cast<const uint8_t *>(&before), bytesOf(g_sentScene), sizeof(SceneBlock));
    const QList<int> items = changed(&itemsBefore[0][0], &g_sentSystemItems[0][0], sizeof g_sentSystemItems);
    const QList<int> &copied = r.items ? items : scene;
    // The copy the request does not name must be untouched: a sys request must not change the
    // scene copy, and an output request must not change the items.
    QVERIFY2((r.items ? scene : items).isEmpty(), qPrintable(pass.join(' ')));
    if (r.from < 0) {
        QVERIFY2(copied.isEmpty(), qPrintable(pass.join(' ')));
        return;
    }
    // A named region must show at least one copied byte, and every changed byte must lie inside
    // it.
    QVERIFY2(!copied.isEmpty(), qPrintable(pass.join(' ')));
    for (int at : copied)
        QVERIFY2(at >= r.from && at < r.from + r.size, qPrintable(pass.join(' ')));
    // Byte-wise groups move one byte per pass, which is why a row lists a group once for each
    // changed byte.
    if (r.oneByte) {
        QCOMPARE(copied.size(), 1);
    } else {
        // For a whole-region group, the sent region must equal the current one after the pass.
        const uint8_t *cur = r.items ? &g_systemItems[0][0] : reinterpret_cast<const uint8_t *>(&g_currentScene);
        const uint8_t *sent = r.items ? &g_sentSystemItems[0][0] : bytesOf(g_sentScene);
        QVERIFY(std::memcmp(cur + r.from, sent + r.from, size_t(r.size)) == 0);
    }
}

} // namespace

// Lets the Edit function pointer serve as a QTest data column.
Q_DECLARE_METATYPE(Edit)

class TestScanner : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        initDeviceData();
        // Makes the last-sent items equal to the items, so a row starts with no system item
        // counted as changed.
        std::memcpy(g_sentSystemItems, g_systemItems, sizeof g_sentSystemItems);
    }
    void passes_data();
    void passes();
    void statusPollCanBeHeldBack();
    void editDuringIdleFoundNextPass();
};

// Each row edits the model, then gives the expected tokens for each pass in turn. One pass emits
// at most one request, apart from the bulk pairs.
void TestScanner::passes_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("passes"); // "+e": the pass set g_editedFlag

    QTest::newRow("two outputs edited at once")
        << Edit([] {
               g_currentScene.outputs[1].eq[3].gain = 650;
               g_currentScene.outputs[5].eq[0].freq = 22;
           })
        << QStringList{"out(1,3)+e", "out(5,0)+e", "sys(3)"};
    // Three changed mixer bytes give three passes: mix[1] and mix[9] both fall in group 33, and
    // mix[2] falls in group 34.
    QTest::newRow("mixer bytes of groups 33 and 34, one byte per pass")
        << Edit([] {
               g_currentScene.outputs[2].mix[1] = 50;
               g_currentScene.outputs[2].mix[2] = 51;
               g_currentScene.outputs[2].mix[9] = 52;
           })
        << QStringList{"out(2,33)+e", "out(2,34)+e", "out(2,33)+e", "sys(3)"};
    QTest::newRow("two bass-phase bytes in one request")
        << Edit([] {
               g_currentScene.outputs[3].bassPhase = 300; // both bytes of the word
               g_currentScene.outputs[3].carried282[0] = 9;
           })
        << QStringList{"out(3,35)+e", "sys(3)"};
    QTest::newRow("mute does not mark the scene edited")
        << Edit([] { g_currentScene.outputs[0].outputOn = 0; }) << QStringList{"out(0,31)", "sys(3)"};
    QTest::newRow("read-all behind a bulk request, before channel changes")
        << Edit([] {
               g_bulkRequest = 1;
               g_savePresetRequest = 1;
               g_readAllPresetsRequest = 1;
               g_currentScene.outputs[0].eq[4].gain = 590;
           })
        << QStringList{"downPreset sys(3)", "getAll", "out(0,4)+e", "sys(3)"};
    QTest::newRow("bulk with load: both requests in one pass")
        << Edit([] {
               g_bulkRequest = 1;
               g_loadPresetRequest = 1;
           })
        << QStringList{"upPreset sys(3)", "sys(3)"};
    QTest::newRow("bulk with role configuration 4, save and load in one pass")
        << Edit([] {
               g_bulkRequest = 1;
               g_roleConfig4Request = 1;
               g_savePresetRequest = 1;
               g_loadPresetRequest = 1;
           })
        << QStringList{"config(4) downPreset upPreset sys(3)", "sys(3)"};
    // Configuration 3 clears the bulk request: a companion waits for the next one.
    QTest::newRow("bulk with role configuration 3 ends the pass")
        << Edit([] {
               g_bulkRequest = 1;
               g_roleConfig3Request = 1;
               g_loadPresetRequest = 1;
           })
        << QStringList{"config(3)", "sys(3)"};
    QTest::newRow("loaded scene: the slot clears its companion")
        << Edit([] {
               g_bulkRequest = 1;
               g_sendLoadedScene = 1;
               g_currentScene.outputs[6].eq[1].gain = 610;
           })
        << QStringList{"presetFile", "out(6,1)+e", "sys(3)"};
    // While only g_bulkRequest is raised, every pass emits just the status poll, and the band edit
    // stays unsent.
    QTest::newRow("bulk alone holds everything back")
        << Edit([] {
               g_bulkRequest = 1;
               g_currentScene.outputs[6].eq[1].gain = 610;
           })
        << QStringList{"sys(3)", "sys(3)"};
    QTest::newRow("request flags in priority order")
        << Edit([] {
               g_currentScene.outputs[0].eq[0].gain = 601;
               g_inputSource = 2;
               g_sendNameRequest = 1;
               g_deleteGroupRequest = 3;
               g_factoryResetRequest = 1;
               g_readAllPresetsRequest = 1;
           })
        << QStringList{"getAll", "sys(96)", "del(3)", "sys(0)", "sys(2)", "out(0,0)+e", "sys(3)"};
    QTest::newRow("system items: order, and item 52 one byte at a time")
        << Edit([] {
               systemItemBytes(g_systemItems, 8)[1] = 3;
               systemItemBytes(g_systemItems, 52)[0] = 4;
               systemItemBytes(g_systemItems, 52)[5] = 6;
               g_channelRoles[7] = 1;
               g_dynamicBass = 0;
               g_noiseGate = 30;
           })
        << QStringList{"sys(5)", "sys(6)", "sys(52)", "sys(52)", "sys(8)", "sys(3)"};
    QTest::newRow("inputs: all bands first, then groups channel by channel")
        << Edit([] {
               g_currentScene.inputs[0].hpFreq = 40;        // group 11
               g_currentScene.inputs[2].eq[4].gain = 580;   // band
               g_currentScene.inputs[1].name[0] = 'A';      // group 13, byte-wise
               g_currentScene.inputs[1].name[1] = 'B';
               g_currentScene.inputs[1].level = 500;        // group 10
               g_currentScene.inputs[3].carried96[3] = 1;   // group 12
           })
        << QStringList{"in(2,4)+e", "in(0,11)+e", "in(1,10)", "in(1,13)", "in(1,13)", "in(3,12)+e", "sys(3)"};
    QTest::newRow("inputs before outputs")
        << Edit([] {
               g_currentScene.outputs[0].eq[0].gain = 100;
               g_currentScene.inputs[5].carried96[0] = 7;
           })
        << QStringList{"in(5,12)+e", "out(0,0)+e", "sys(3)"};
    QTest::newRow("output groups in their order")
        << Edit([] {
               OutputChannel &o = g_currentScene.outputs[4];
               o.name[0] = 'S';
               o.mix[8] = 3;
               o.delay = 48;
               o.hpFreq = 80;
               o.bassPhase = 40;
               o.mix[0] = 4;
           })
        << QStringList{"out(4,31)", "out(4,32)+e", "out(4,33)+e", "out(4,34)+e", "out(4,36)", "out(4,35)+e", "sys(3)"};
    QTest::newRow("all output bands before any output group")
        << Edit([] {
               g_currentScene.outputs[0].lpFreq = 5000;
               g_currentScene.outputs[7].eq[30].bandwidth = 3;
           })
        << QStringList{"out(7,30)+e", "out(0,32)+e", "sys(3)"};
}

void TestScanner::passes()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, passes);
    // The edit runs before the scanner exists, so its first pass already sees every change.
    edit();
    BufDataProce scanner;
    Recorder rec(&scanner);
    for (int i = 0; i < passes.size(); ++i) {
        const SceneBlock before = g_sentScene;
        uint8_t itemsBefore[kSystemItemCount][kSystemItemSize];
        std::memcpy(itemsBefore, g_sentSystemItems, sizeof itemsBefore);
        rec.pass.clear();
        // Cleared before each pass, so "+e" reflects only this pass.
        g_editedFlag = 0;
        const bool polled = scanner.scanChanges();
        QString got = rec.pass.join(' ');
        if (g_editedFlag)
            got += QStringLiteral("+e");
        QCOMPARE(got, passes[i]);
        // scanChanges returns true exactly when the pass ended with the status poll.
        QCOMPARE(polled, rec.pass.endsWith(QStringLiteral("sys(3)")));
        checkCopies(before, itemsBefore, rec.pass);
        // Copy before emit: nothing is copied after the request went out.
        if (!rec.pass.isEmpty()) {
            QVERIFY(std::memcmp(&rec.sentAtEmit, &g_sentScene, sizeof g_sentScene) == 0);
            QVERIFY(std::memcmp(rec.itemsAtEmit, g_sentSystemItems, sizeof g_sentSystemItems) == 0);
        }
        // Each pass starts from the copies the previous pass left, so the loop ends at the first
        // failure.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestScanner::statusPollCanBeHeldBack()
{
    BufDataProce scanner;
    Recorder rec(&scanner);
    // With polling held back, an idle pass emits nothing and returns false.
    QVERIFY(!scanner.scanChanges(false));
    QVERIFY(rec.pass.isEmpty());
    // A held-back poll never holds back a change.
    g_currentScene.outputs[3].eq[2].gain = 620;
    QVERIFY(!scanner.scanChanges(false));
    QCOMPARE(rec.pass, QStringList{"out(3,2)"});
    g_bulkRequest = 1;
    g_loadPresetRequest = 1;
    rec.pass.clear();
    QVERIFY(!scanner.scanChanges(false));
    // The bulk pass still emits upPreset but leaves out the trailing sys(3).
    QCOMPARE(rec.pass, QStringList{"upPreset"});
}

// The scanner sends the value it copied; a change after the copy is found again.
void TestScanner::editDuringIdleFoundNextPass()
{
    BufDataProce scanner;
    Recorder rec(&scanner);
    g_currentScene.outputs[1].gain = 500;
    scanner.scanChanges();
    QCOMPARE(rec.pass, QStringList{"out(1,31)"});
    // The sent copy holds 500, the value at the time of the copy.
    QCOMPARE(int(g_sentScene.outputs[1].gain), 500);
    g_currentScene.outputs[1].gain = 450;
    rec.pass.clear();
    scanner.scanChanges();
    QCOMPARE(rec.pass, QStringList{"out(1,31)"});
    // The second pass finds 450 against the copied 500 and sends the group again.
    QCOMPARE(int(g_sentScene.outputs[1].gain), 450);
    rec.pass.clear();
    scanner.scanChanges();
    // The copies now match, so the third pass only polls.
    QCOMPARE(rec.pass, QStringList{"sys(3)"});
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestScanner)
#include "tst_scanner.moc"
