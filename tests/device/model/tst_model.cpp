// Layout of the records, defaults after start-up and the speaker-role tables.

#include "Model.h"
#include "SpeakerRoles.h"

#include <QtTest>

#include <cstring>

namespace {

// Views any object as raw bytes, so the tests can check byte offsets without going through struct
// field names.
const uint8_t *bytesOf(const void *p)
{
    return static_cast<const uint8_t *>(p);
}

// Reads a little-endian 16-bit word, with the low byte at off and the high byte at off + 1; for
// example, bytes 0x58 and 0x02 give 0x0258 = 600.
uint16_t u16At(const void *rec, int off)
{
    const uint8_t *b = bytesOf(rec);
    return uint16_t(b[off] | (b[off + 1] << 8));
}

// Writes the roles into the first entries of g_channelRoles and zeroes the rest, so each row
// starts from a fully known table. An empty list clears every role. roles must not hold more than
// kOutputCount entries.
void setRoles(const QList<int> &roles)
{
    int i = 0;
    for (int r : roles)
        g_channelRoles[i++] = uint8_t(r);
    for (; i < kOutputCount; ++i)
        g_channelRoles[i] = 0;
}

// Collects first and second of every record marked used, in table order, so a stale or extra
// record shows up as an unexpected pair in the comparison.
QVector<QPair<int, int>> usedPairs()
{
    QVector<QPair<int, int>> out;
    for (const auto &p : g_linkPairs)
        if (p.used)
            out.append({p.first, p.second});
    return out;
}

using PairList = QVector<QPair<int, int>>;

} // namespace

class TestModel : public QObject
{
    Q_OBJECT
private slots:
    // initDeviceData runs before every test function and every data row, so each test starts from
    // start-up defaults even though the tests change the shared model globals.
    void init() { initDeviceData(); }

    void layout_data();
    void layout();
    void systemItemsAreViews();
    void outputDefaults();
    void inputDefaults();
    void systemDefaults();
    void sceneCopiesAfterInit();
    void roleDefaults_data();
    void roleDefaults();
    void roleOutOfRangeLeavesOutput_data();
    void roleOutOfRangeLeavesOutput();
    void rolesPastTheMenu_data();
    void rolesPastTheMenu();
    void applyRole();
    void linkPairs_data();
    void linkPairs();
    void pairableRoles_data();
    void pairableRoles();
    void roleLookupsStayInTables();
};

// Each field written through the struct must land at the byte offset the wire
// and the files use.
namespace {

// Writes a distinct value into each field of output 3; returns the block offset of the record.
int fillOutputFields()
{
    // Output 3 is used so that the base-offset check also proves the record stride. The memset
    // makes every byte not written below zero, so a field landing at a wrong offset cannot match
    // through leftover data.
    OutputChannel &o = g_currentScene.outputs[3];
    std::memset(&o, 0, sizeof o);
    // Each 16-bit field gets a value whose two bytes differ, so the expected low byte proves
    // little-endian order: 0x1234 must put 0x34 at band 30's gain offset, 30 × 8 + 2 = 242.
    o.eq[30].gain = 0x1234;
    o.outputOn = 0x11;
    o.phase = 0x22;
    o.gain = 0x0333;
    o.delay = 0x0444;
    o.hpFreq = 0x0555;
    o.hpSlope = 0x66;
    o.lpFreq = 0x0777;
    o.lpSlope = 0x88;
    o.mix[15] = 0x99;
    o.bassPhase = 0x0aab;
    o.name[0] = 0xbc;
    // The offset is taken from the start of g_currentScene, the block that the layout test
    // indexes.
    return int(reinterpret_cast<uint8_t *>(&o) - reinterpret_cast<uint8_t *>(&g_currentScene));
}

} // namespace

// Each field written through the struct must land at the byte offset the wire
// and the files use.
void TestModel::layout_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");
    QTest::newRow("band 30 gain") << 242 << 0x34;
    QTest::newRow("output on") << 248 << 0x11;
    QTest::newRow("phase") << 249 << 0x22;
    QTest::newRow("gain") << 250 << 0x33;
    QTest::newRow("delay") << 252 << 0x44;
    QTest::newRow("hp freq") << 256 << 0x55;
    QTest::newRow("hp slope") << 259 << 0x66;
    QTest::newRow("lp freq") << 260 << 0x77;
    QTest::newRow("lp slope") << 263 << 0x88;
    QTest::newRow("mixer byte 15") << 279 << 0x99;
    QTest::newRow("bass phase") << 280 << 0xab;
    QTest::newRow("name") << 288 << 0xbc;
}

void TestModel::layout()
{
    QFETCH(int, offset);
    QFETCH(int, expected);
    const int base = fillOutputFields();
    // Output 3 must start 3 × 296 bytes after output 0, 296 being the size of one output record as
    // the files carry it.
    QCOMPARE(base, 968 + 3 * 296);
    QCOMPARE(int(bytesOf(&g_currentScene)[base + offset]), expected);
}

void TestModel::systemItemsAreViews()
{
    // Item memory order 2, 5, 6, 52, 8; the reserve follows directly.
    QCOMPARE(systemItemSlot(2), 0);
    QCOMPARE(systemItemSlot(52), 3);
    QCOMPARE(systemItemSlot(8), 4);
    // An item number that is not one of the five gives -1 from the slot lookup and a null pointer
    // from the byte lookup.
    QCOMPARE(systemItemSlot(3), -1);
    QCOMPARE(systemItemBytes(g_systemItems, 4), nullptr);
    // The named globals are views into g_systemArea. The input source is byte 0 of item 2 (slot
    // 0). g_outputOn is byte 6 of item 5 (slot 1, area byte 8 + 6). The channel roles fill item 6
    // (slot 2), so role 7 sits at area byte 16 + 7.
    g_inputSource = 2;
    g_outputOn = 0;
    g_channelRoles[7] = 24;
    const uint8_t *area = bytesOf(&g_systemArea);
    QCOMPARE(int(area[0]), 2);
    QCOMPARE(int(area[8 + 6]), 0);
    QCOMPARE(int(area[16 + 7]), 24);
    // The reserve begins at byte 40, directly after the five 8-byte item slots.
    QCOMPARE(bytesOf(g_systemReserve), area + 40);
    // masterVolumeOf returns a pointer into item 2's slot for argument 5, and null for 6 and for a
    // negative argument.
    QCOMPARE(masterVolumeOf(5), &g_systemItems[0][7]);
    QCOMPARE(masterVolumeOf(6), nullptr);
    QCOMPARE(masterVolumeOf(-1), nullptr);
}

void TestModel::outputDefaults()
{
    const uint8_t *o0 = bytesOf(&g_currentScene.outputs[0]);
    // Band 0: 20 Hz, 600, index 70, two spares.
    const uint8_t band0[8] = {20, 0, 0x58, 0x02, 70, 0, 0, 0};
    QVERIFY(std::memcmp(o0, band0, 8) == 0);
    // Each EQ band takes 8 bytes, so band 30's frequency word sits at 240 and band 17's at 136.
    QCOMPARE(u16At(o0, 30 * 8), uint16_t(20000));
    QCOMPARE(u16At(o0, 17 * 8), uint16_t(1000));
    // Group 31: on, normal phase, gain 600, delay 0, carried 0.
    const uint8_t g31[8] = {1, 0, 0x58, 0x02, 0, 0, 0, 0};
    // Offset 248 is the group right after the 31 bands (31 × 8).
    QVERIFY(std::memcmp(o0 + 248, g31, 8) == 0);
    // Group 36: seven blanks and a NUL.
    QVERIFY(std::memcmp(o0 + 288, "       \0", 8) == 0);
    // Output 4 is the left subwoofer.
    const OutputChannel &o4 = g_currentScene.outputs[4];
    // These values match role 22's row in roleDefaults (hp 20, lp 150, mix bytes 0, 6, 8 and 14 at
    // 100), and systemDefaults shows role 22 at index 4 of the default role item.
    QCOMPARE(int(o4.hpFreq), 20);
    QCOMPARE(int(o4.lpFreq), 150);
    QCOMPARE(int(o4.bassPhase), 20);
    for (int b = 0; b < 16; ++b)
        QCOMPARE(int(o4.mix[b]), (b == 0 || b == 6 || b == 8 || b == 14) ? 100 : 0);
    // Outputs 6 and 7 hold role 0 in the default role item, and role 0 maps to 20 Hz to 20000 Hz
    // with every mix byte zero.
    for (int out : {6, 7}) {
        const OutputChannel &o = g_currentScene.outputs[out];
        QCOMPARE(int(o.hpFreq), 20);
        QCOMPARE(int(o.lpFreq), 20000);
        for (uint8_t m : o.mix)
            QCOMPARE(int(m), 0);
    }
}

void TestModel::inputDefaults()
{
    for (int i = 0; i < kInputCount; ++i) {
        const MusicChannel &in = g_currentScene.inputs[i];
        // Inputs 0 and 4 start at level 400; the other inputs start at 600.
        QCOMPARE(int(in.level), (i == 0 || i == 4) ? 400 : 600);
        QCOMPARE(int(in.eq[0].freq), 31);
        QCOMPARE(int(in.eq[9].freq), 16000);
        QCOMPARE(int(in.eq[4].bandwidth), 52);
        QCOMPARE(int(in.switchByte), 1);
        QCOMPARE(int(in.hpFreq), 20);
        QCOMPARE(int(in.hpType), 0);
        QCOMPARE(int(in.lpFreq), 20000);
        QVERIFY(std::memcmp(in.name, "       \0", 8) == 0);
    }
    // Input 0's level word 400 lies at record offset 82 as 144, 1.
    QCOMPARE(int(bytesOf(&g_currentScene.inputs[0])[82]), 144);
    QCOMPARE(int(bytesOf(&g_currentScene.inputs[0])[83]), 1);
}

void TestModel::systemDefaults()
{
    const uint8_t items[40] = {
        1, 0, 60, 60, 60, 60, 60, 60,   // item 2
        27, 0, 1, 40, 0, 0, 1, 0,       // item 5
        6, 12, 15, 18, 22, 23, 0, 0,    // item 6
        0, 0, 0, 0, 0, 0, 0, 0,         // item 52
        0, 1, 0, 0, 0, 0, 0, 0,         // item 8
    };
    // g_systemItems is compared as 40 contiguous bytes: five 8-byte items in memory order 2, 5, 6,
    // 52, 8. The item 6 row is the default role table that linkPairs also uses.
    QVERIFY(std::memcmp(&g_systemItems, items, 40) == 0);
    for (uint8_t b : g_systemReserve)
        QCOMPARE(int(b), 0);
    // Scene name starts empty; the record carries band-shaped entries.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(int(g_currentScene.system.name[i]), 0);
    const uint8_t *sys = bytesOf(&g_currentScene.system);
    // Each of these four offsets holds a 1000 word followed by a 600 word; the words at 96 and 256
    // are zero.
    for (int off : {32, 88, 184, 248}) {
        QCOMPARE(u16At(sys, off), uint16_t(1000));
        QCOMPARE(u16At(sys, off + 2), uint16_t(600));
    }
    QCOMPARE(u16At(sys, 96), uint16_t(0));
    QCOMPARE(u16At(sys, 256), uint16_t(0));
    // The preset groups differ from the current scene: their names are 15 spaces plus a NUL, where
    // the current name is all zero, and byte 1000 of each preset block is zero.
    for (int p = 0; p < kPresetCount; ++p) {
        QVERIFY(std::memcmp(g_presetScenes[p].system.name, "               \0", 16) == 0);
        QCOMPARE(int(bytesOf(&g_presetScenes[p])[1000]), 0);
    }
    const uint8_t header[6] = {0x78, 0x78, 0x78, 0xEE, 0, 1};
    QVERIFY(std::memcmp(g_frameHeader, header, 6) == 0);
    QCOMPARE(int(g_frameEndByte), 0xAA);
}

void TestModel::sceneCopiesAfterInit()
{
    // After initDeviceData the four scene copies are byte-for-byte equal to the current scene. The
    // last-sent system items start at zero rather than as a copy of g_systemItems.
    for (const SceneBlock *copy : {&g_sentScene, &g_linkScene, &g_eqBypassScene, &g_bandBypassScene})
        QVERIFY(std::memcmp(copy, &g_currentScene, sizeof(SceneBlock)) == 0);
    const uint8_t zeros[40] = {};
    QVERIFY(std::memcmp(g_sentSystemItems, zeros, 40) == 0);
    for (int i = 0; i < kOutputCount; ++i) {
        // Each output starts in its own link group (group i for output i), and no aux line is
        // shown.
        QCOMPARE(g_linkGroups[i], i);
        QCOMPARE(int(g_auxLineShow[i]), 0);
    }
}

void TestModel::roleDefaults_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("hp");
    QTest::addColumn<int>("lp");
    QTest::addColumn<QList<int>>("mixBytes");
    QTest::addColumn<int>("level");
    // These are the mix byte sets used by the rows. A role writes its level into exactly the
    // listed bytes of the 16 and zero into all the others.
    const QList<int> fl{0, 6, 8, 14}, fr{1, 7, 9, 15}, rl{2, 6, 10, 14}, rr{3, 7, 11, 15},
        centre{0, 1, 6, 7, 10, 11, 14, 15};
    struct Row { int role, hp, lp; QList<int> mix; int level; };
    // Role 0 lists no mix byte, so all 16 bytes come back zero. Roles 19 to 21 use level 50 on the
    // eight centre bytes. Every other role uses 100.
    const Row rows[] = {
        {0, 20, 20000, {}, 0},      {1, 2200, 20000, fl, 100},  {2, 600, 1500, fl, 100},
        {3, 20, 500, fl, 100},      {4, 600, 20000, fl, 100},   {5, 20, 1600, fl, 100},
        {6, 20, 20000, fl, 100},    {7, 2200, 20000, fr, 100},  {8, 600, 1500, fr, 100},
        {9, 20, 500, fr, 100},      {10, 600, 20000, fr, 100},  {11, 20, 1600, fr, 100},
        {12, 20, 20000, fr, 100},   {13, 2200, 20000, rl, 100}, {14, 20, 500, rl, 100},
        {15, 20, 20000, rl, 100},   {16, 2200, 20000, rr, 100}, {17, 20, 500, rr, 100},
        {18, 20, 20000, rr, 100},   {19, 2200, 20000, centre, 50}, {20, 20, 500, centre, 50},
        {21, 20, 20000, centre, 50}, {22, 20, 150, fl, 100},    {23, 20, 150, fr, 100},
        {24, 20, 150, centre, 100},
    };
    // Adds one data row per table entry, named after its role number.
    for (const Row &r : rows)
        QTest::addRow("role %d", r.role) << r.role << r.hp << r.lp << r.mix << r.level;
}

void TestModel::roleDefaults()
{
    QFETCH(int, role);
    QFETCH(int, hp);
    QFETCH(int, lp);
    QFETCH(QList<int>, mixBytes);
    QFETCH(int, level);
    OutputChannel &o = g_currentScene.outputs[2];
    // The mix bytes are seeded with 77 and the types and slopes with 3, so the checks prove the
    // two calls rewrite them: each unlisted mix byte must return to 0, and hpType and lpSlope to
    // 1.
    std::memset(o.mix, 77, sizeof o.mix);
    o.hpType = o.hpSlope = o.lpType = o.lpSlope = 3;
    g_channelRoles[2] = uint8_t(role);
    // Both calls read the role from g_channelRoles, so the role must be stored first. The
    // crossover call sets frequencies, types and slopes; the mix call sets the 16 mix bytes.
    setRoleCrossoverDefaults(2);
    setRoleMixDefaults(2);
    QCOMPARE(int(o.hpFreq), hp);
    QCOMPARE(int(o.lpFreq), lp);
    QCOMPARE(int(o.hpType), 1);
    QCOMPARE(int(o.lpSlope), 1);
    for (int b = 0; b < 16; ++b)
        QCOMPARE(int(o.mix[b]), mixBytes.contains(b) ? level : 0);
}

void TestModel::roleOutOfRangeLeavesOutput_data()
{
    QTest::addColumn<int>("role");
    QTest::newRow("30") << 30;
    QTest::newRow("255") << 255;
}

void TestModel::roleOutOfRangeLeavesOutput()
{
    QFETCH(int, role);
    // The whole record is copied first, so the memcmp proves that a role without a table entry
    // writes no byte at all.
    const OutputChannel before = g_currentScene.outputs[1];
    g_channelRoles[1] = uint8_t(role);
    setRoleCrossoverDefaults(1);
    setRoleMixDefaults(1);
    QVERIFY(std::memcmp(&before, &g_currentScene.outputs[1], sizeof before) == 0);
    // Out-of-range roles also give an empty exclusion list and mirror -1, instead of reading past
    // the tables.
    QVERIFY(roleExclusions(role).isEmpty());
    QCOMPARE(roleMirror(role), -1);
}

void TestModel::rolesPastTheMenu_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("hp");
    QTest::addColumn<int>("lp");
    QTest::newRow("25") << 25 << 600 << 1500;
    QTest::newRow("26") << 26 << 600 << 1500;
    QTest::newRow("27") << 27 << 20 << 20000;
    QTest::newRow("28") << 28 << 20 << 20000;
    QTest::newRow("29") << 29 << 20 << 20000;
}

// Roles 25..29 have crossover defaults but no mixer defaults.
void TestModel::rolesPastTheMenu()
{
    QFETCH(int, role);
    QFETCH(int, hp);
    QFETCH(int, lp);
    OutputChannel &o = g_currentScene.outputs[1];
    // Seeds values that differ from every default, 1234 for both frequencies, so each default is
    // seen being written. The final compare proves the mix bytes keep 77.
    o.hpFreq = o.lpFreq = 1234;
    o.hpType = o.hpSlope = o.lpType = o.lpSlope = 3;
    std::memset(o.mix, 77, sizeof o.mix);
    g_channelRoles[1] = uint8_t(role);
    setRoleCrossoverDefaults(1);
    setRoleMixDefaults(1);
    QCOMPARE(int(o.hpFreq), hp);
    QCOMPARE(int(o.lpFreq), lp);
    QCOMPARE(int(o.hpType), 1);
    QCOMPARE(int(o.hpSlope), 1);
    QCOMPARE(int(o.lpType), 1);
    QCOMPARE(int(o.lpSlope), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(o.mix), sizeof o.mix), QByteArray(sizeof o.mix, char(77)));
}

void TestModel::applyRole()
{
    // Setting bassPhase to 90 first shows that applyChannelRole rewrites it to 20 for role 24.
    g_currentScene.outputs[2].bassPhase = 90;
    // One call stores the role and applies both crossover and mix defaults: role 24 gives hp 20,
    // lp 150 and level 100 on the centre byte set.
    applyChannelRole(2, 24);
    const OutputChannel &o = g_currentScene.outputs[2];
    QCOMPARE(int(g_channelRoles[2]), 24);
    QCOMPARE(int(o.hpFreq), 20);
    QCOMPARE(int(o.lpFreq), 150);
    QCOMPARE(int(o.bassPhase), 20);
    for (int b : {0, 1, 6, 7, 10, 11, 14, 15})
        QCOMPARE(int(o.mix[b]), 100);
    QCOMPARE(int(o.mix[2]), 0);

    // resetChannelRoles clears the device preset number and puts the default roles back, so output
    // 2 returns to role 15.
    g_devicePresetNumber = 4;
    resetChannelRoles();
    QCOMPARE(int(g_devicePresetNumber), 0);
    QCOMPARE(int(g_channelRoles[2]), 15);
}

void TestModel::linkPairs_data()
{
    QTest::addColumn<QList<int>>("roles");
    QTest::addColumn<bool>("found");
    QTest::addColumn<PairList>("pairs");
    using P = PairList;
    // Pairs are output indices (first, second). Here output 2, with role 1, pairs with output 1
    // and also with output 3, so one output may appear in two pairs.
    QTest::newRow("1 7 1 7") << QList<int>{1, 7, 1, 7} << true << P{{0, 1}, {2, 1}, {2, 3}};
    // The output holding role 1 is listed first even when its index is higher, giving (1, 0).
    QTest::newRow("right first is swapped") << QList<int>{7, 1} << true << P{{1, 0}};
    QTest::newRow("centre only") << QList<int>{19, 21} << false << P{};
    QTest::newRow("defaults") << QList<int>{6, 12, 15, 18, 22, 23, 0, 0} << true
                              << P{{0, 1}, {2, 3}, {4, 5}};
    // No expected list holds more than four pairs. These eight outputs pair into four, and the
    // next row, which has five possible matches, keeps the first four found.
    QTest::newRow("fifth pair dropped") << QList<int>{1, 7, 2, 8, 3, 9, 4, 10} << true
                                        << P{{0, 1}, {2, 3}, {4, 5}, {6, 7}};
    QTest::newRow("five pairs need more than four records") << QList<int>{1, 7, 7, 1, 1, 7, 7, 1} << true
                                                             << P{{0, 1}, {3, 1}, {3, 2}, {3, 5}};
    // Roles outside the tables, including 25 and 30, pair with nothing.
    QTest::newRow("out-of-range roles") << QList<int>{200, 255, 25, 30} << false << P{};
}

void TestModel::linkPairs()
{
    QFETCH(QList<int>, roles);
    QFETCH(bool, found);
    QFETCH(PairList, pairs);
    setRoles(roles);
    // Marks record 0 as used before the build, so the comparison proves buildLinkPairs clears old
    // records rather than adding to them.
    g_linkPairs[0] = LinkPair{5, 6, 1}; // stale record from an earlier build
    // buildLinkPairs and hasLinkPair both report whether at least one pair was found.
    QCOMPARE(buildLinkPairs(), found);
    QCOMPARE(usedPairs(), pairs);
    QCOMPARE(hasLinkPair(), found);
}

void TestModel::pairableRoles_data()
{
    QTest::addColumn<QList<int>>("roles");
    QTest::addColumn<bool>("pairable");
    QTest::newRow("all zero") << QList<int>{} << false;
    // Roles 3 and 9 still count as a pair when zero roles sit around them.
    QTest::newRow("left and right") << QList<int>{0, 0, 3, 0, 9} << true;
    // Two outputs with the same role 22 are pairable, while a single output with that role is not.
    QTest::newRow("same role twice") << QList<int>{22, 22} << true;
    QTest::newRow("one role only") << QList<int>{22} << false;
    QTest::newRow("centre only") << QList<int>{19, 21} << false;
    QTest::newRow("different pairs") << QList<int>{1, 8} << false;
    QTest::newRow("out of range") << QList<int>{250, 250} << false;
}

void TestModel::pairableRoles()
{
    QFETCH(QList<int>, roles);
    QFETCH(bool, pairable);
    setRoles(roles);
    QCOMPARE(hasPairableRoles(), pairable);
    // Every row except "all zero" sets at least one non-zero role, so hasChannelRoles is expected
    // to be true exactly when the list is non-empty.
    QCOMPARE(hasChannelRoles(), !roles.isEmpty());
}

void TestModel::roleLookupsStayInTables()
{
    // Every byte a processor or file may send is safe to look up.
    for (int role = 0; role < 256; ++role) {
        // Runs every value a byte can hold through both lookups.
        const QList<int> excl = roleExclusions(role);
        // An in-range role's exclusion list starts with the role itself; an out-of-range role gets
        // an empty list.
        QVERIFY(role < kRoleCount ? excl.value(0) == role : excl.isEmpty());
        const int mirror = roleMirror(role);
        // A mirror, when there is one, is a role from 1 up that maps back to the original.
        // Mirroring is therefore symmetric, and role 0 is never anyone's mirror.
        QVERIFY(mirror == -1 || (mirror >= 1 && mirror < kRoleCount && roleMirror(mirror) == role));
    }
    QCOMPARE(g_roleExclusions.size(), kRoleCount);
    // The pair table holds ten entries.
    QCOMPARE(g_rolePairs.size(), 10);
}

QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
