// The speaker-role button alone: the menu's ticks and disabled roles as the
// other outputs' roles make them, choosing a role and what it stores, the
// lock, the language's type size and texts, and the menu rebuild.

#include "CH_Map_Button.h"
#include "Model.h"
#include "SetLanguage.h"
#include "SkinLoader.h"
#include "SpeakerRoles.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <array>
#include <cstring>

namespace {

using Roles = std::array<int, kOutputCount>;
using RoleSet = QSet<int>;

// Writes all kOutputCount roles into the shared g_channelRoles table, one byte each; menuState
// sets it before prepareMenu so the menu is built from these roles.
void setRoles(const Roles &roles)
{
    for (int i = 0; i < kOutputCount; ++i)
        g_channelRoles[i] = uint8_t(roles[i]);
}

// Collects the role numbers whose action is checked, from 0 to kRoleCount - 1; as a set, the
// comparison with the expected roles ignores order.
RoleSet ticked(const CH_Map_Button &b)
{
    RoleSet s;
    for (int r = 0; r < kRoleCount; ++r)
        if (b.roleAction(r)->isChecked())
            s.insert(r);
    return s;
}

// The same walk as ticked, collecting the roles whose action is disabled.
RoleSet disabled(const CH_Map_Button &b)
{
    RoleSet s;
    for (int r = 0; r < kRoleCount; ++r)
        if (!b.roleAction(r)->isEnabled())
            s.insert(r);
    return s;
}

// Both ends are included: range(1, 18) holds 18 roles and range(7, 18) holds 12.
RoleSet range(int from, int to)
{
    RoleSet s;
    for (int r = from; r <= to; ++r)
        s.insert(r);
    return s;
}

// Closes whatever pop-up is open once the event loop runs, and says which.
struct PopupCatcher {
    // A QPointer, so it turns null if the closed pop-up is deleted; it also stays null when no
    // pop-up was active, which lockStopsTheMenu relies on.
    QPointer<QWidget> seen;
    QPoint at;
    void arm()
    {
        // A zero timeout runs once control reaches an event loop, such as a menu's own loop or a
        // processEvents call; each arm covers one such pass only.
        QTimer::singleShot(0, [this] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                seen = popup;
                at = popup->pos();
                popup->close();
            }
        });
    }
};

} // namespace

// Registers the array and set types so QTest::addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Roles)
Q_DECLARE_METATYPE(RoleSet)

class TestRoleButton : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuState_data();
    void menuState();
    void menuStructure();
    void chooseRole_data();
    void chooseRole();
    void roleOutsideTable();
    void lockStopsTheMenu();
    void typeSizeAndTexts_data();
    void typeSizeAndTexts();
    void rebuildReplacesActions();
};

void TestRoleButton::initTestCase()
{
    loadSkin(g_skinIndex);
}

// Each row starts from fresh device data, with language 2, whose texts the rows compare against.
void TestRoleButton::init()
{
    initDeviceData();
    g_language = 2;
}

// typeSizeAndTexts changes both the global and SetLanguage's language, so both are put back here.
void TestRoleButton::cleanup()
{
    g_language = 2;
    SetLanguage::instance()->setLanguage(2);
}

void TestRoleButton::menuState_data()
{
    QTest::addColumn<Roles>("roles");
    QTest::addColumn<int>("channel");
    QTest::addColumn<RoleSet>("ticked");
    QTest::addColumn<RoleSet>("disabled");

    // Outputs 0 to 5 hold roles 6, 12, 15, 18, 22 and 23; outputs 6 and 7 hold no role.
    const Roles defaults{6, 12, 15, 18, 22, 23, 0, 0};
    const RoleSet defaultTicks{6, 12, 15, 18, 22, 23};
    // "空" is never ticked; roles 1..18 and the subwoofers are taken or excluded.
    QTest::newRow("defaults seen from output 6")
        << defaults << 6 << defaultTicks << (range(1, 18) + RoleSet{22, 23, 24});
    // Its own role stays choosable, and so do the roles only its own list excludes.
    QTest::newRow("defaults seen from output 0")
        << defaults << 0 << defaultTicks << (range(7, 18) + RoleSet{22, 23, 24});
    // Output 5 holds role 23 itself, so 23 stays enabled while 22 and 24 are disabled.
    QTest::newRow("subwoofer seen from output 5")
        << defaults << 5 << defaultTicks << (range(1, 18) + RoleSet{22, 24});
    // With every output at 0, nothing is ticked and nothing is disabled, so role 0 is never
    // counted as taken.
    QTest::newRow("no roles") << Roles{0, 0, 0, 0, 0, 0, 0, 0} << 3 << RoleSet{} << RoleSet{};
    // A byte outside the table counts as no role.
    QTest::newRow("role byte 30 elsewhere") << Roles{30, 0, 0, 0, 0, 0, 0, 200} << 1 << RoleSet{} << RoleSet{};
    // Role 19 on output 1 ticks 19 and disables 19 and 21 for output 0, but leaves 20 enabled.
    QTest::newRow("centre tweeter elsewhere")
        << Roles{0, 19, 0, 0, 0, 0, 0, 0} << 0 << RoleSet{19} << RoleSet{19, 21};
    // Output 7's own byte 30 is outside the table; output 6's role 24 ticks 24 and disables all
    // three subwoofer roles.
    QTest::newRow("own role 30, others set")
        << Roles{0, 0, 0, 0, 0, 0, 24, 30} << 7 << RoleSet{24} << RoleSet{22, 23, 24};
}

void TestRoleButton::menuState()
{
    QFETCH(Roles, roles);
    QFETCH(int, channel);
    QFETCH(RoleSet, ticked);
    QFETCH(RoleSet, disabled);

    CH_Map_Button b;
    b.setChannel(channel, 4);
    // Stale marks from an earlier opening go.
    setRoles({1, 2, 3, 4, 5, 6, 7, 8});
    // The first prepareMenu marks roles 1 to 8; the second, after the real roles are set, must
    // clear those marks.
    b.prepareMenu();
    setRoles(roles);
    b.prepareMenu();
    // The scope operator is needed because the fetched variables named ticked and disabled hide
    // the helper functions.
    QCOMPARE(::ticked(b), ticked);
    QCOMPARE(::disabled(b), disabled);
}

void TestRoleButton::menuStructure()
{
    CH_Map_Button b;
    b.setChannel(0, 4);
    QMenu *menu = b.roleMenu();
    QList<QAction *> top = menu->actions();
    // Five top entries: the no-role action at index 0, then one submenu for each of the four
    // seats.
    QCOMPARE(top.size(), 5);
    QCOMPARE(top[0], b.roleAction(0));
    QCOMPARE(top[0]->text(), QString::fromUtf8("空"));

    // Each seat's roles in order, the title rows in between (disabled, no role).
    struct Seat {
        const char *title;
        QList<int> roles; // -1: a title row
    };
    const Seat seats[] = {
        {"前置", {-1, 1, 2, 3, 4, 5, 6, -1, 7, 8, 9, 10, 11, 12}},
        {"后置", {-1, 13, 14, 15, -1, 16, 17, 18}},
        {"中置", {19, 20, 21}},
        {"超低", {22, 23, 24}},
    };
    for (int s = 0; s < 4; ++s) {
        // s + 1 skips the no-role action at index 0.
        QMenu *sub = top[s + 1]->menu();
        QVERIFY(sub);
        QCOMPARE(sub->title(), QString::fromUtf8(seats[s].title));
        const QList<QAction *> entries = sub->actions();
        QCOMPARE(entries.size(), seats[s].roles.size());
        for (int i = 0; i < entries.size(); ++i) {
            const int role = seats[s].roles[i];
            // A title row can be neither chosen nor ticked.
            if (role < 0) {
                QVERIFY(!entries[i]->isEnabled());
                QVERIFY(!entries[i]->isCheckable());
            } else {
                // Each role entry is the very action roleAction returns, and it carries its role
                // number as data.
                QCOMPARE(entries[i], b.roleAction(role));
                QCOMPARE(entries[i]->data().toInt(), role);
            }
        }
    }
    QCOMPARE(b.roleAction(14)->text(), QString::fromUtf8("低频"));
    QCOMPARE(b.roleAction(11)->text(), QString::fromUtf8("中低频"));
    QCOMPARE(b.roleAction(23)->text(), QString::fromUtf8("右超低"));
}

void TestRoleButton::chooseRole_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("hp");
    QTest::addColumn<int>("lp");
    QTest::addColumn<QList<int>>("mixBytes"); // at level 100 unless the role is a centre role
    QTest::addColumn<QString>("text");

    // Subwoofer role 24 on output 2 gives a 20 to 150 crossover and sets 8 of the 16 mix bytes.
    QTest::newRow("subwoofer on output 2") << 2 << 24 << 20 << 150 << QList<int>{0, 1, 6, 7, 10, 11, 14, 15}
                                           << QString::fromUtf8("超低");
    // The role it already has: the defaults come again.
    QTest::newRow("again on output 0") << 0 << 6 << 20 << 20000 << QList<int>{0, 6, 8, 14}
                                       << QString::fromUtf8("前左全频");
    // Role 0 clears every mix byte and keeps the full 20 to 20000 band.
    QTest::newRow("none on output 3") << 3 << 0 << 20 << 20000 << QList<int>{} << QString::fromUtf8("空");
    QTest::newRow("rear right woofer on output 7") << 7 << 17 << 20 << 500 << QList<int>{3, 7, 11, 15}
                                                   << QString::fromUtf8("后右低频");
}

void TestRoleButton::chooseRole()
{
    QFETCH(int, channel);
    QFETCH(int, role);
    QFETCH(int, hp);
    QFETCH(int, lp);
    QFETCH(QList<int>, mixBytes);
    QFETCH(QString, text);

    // A reference into g_currentScene, so the checks after trigger read the live values.
    OutputChannel &out = g_currentScene.outputs[channel];
    out.hpFreq = 1234;
    out.lpFreq = 4321;
    out.hpType = out.lpSlope = 3;
    // Every mix byte starts at 77, neither 0 nor 100, so each byte has to be rewritten by the
    // choice.
    std::memset(out.mix, 77, sizeof out.mix);
    out.bassPhase = 100;
    const SceneBlock before = g_currentScene;
    uint8_t rolesBefore[kOutputCount];
    std::memcpy(rolesBefore, g_channelRoles, sizeof rolesBefore);

    CH_Map_Button b;
    b.setChannel(channel, 4);
    // Choosing a role must emit eqChanged exactly once.
    QSignalSpy changed(&b, &CH_Map_Button::eqChanged);
    b.prepareMenu();
    b.roleAction(role)->trigger();

    QCOMPARE(changed.size(), 1);
    QCOMPARE(int(g_channelRoles[channel]), role);
    QCOMPARE(int(out.hpFreq), hp);
    QCOMPARE(int(out.lpFreq), lp);
    // All four filter type and slope fields are set to 1, whatever they held before; hpType and
    // lpSlope started at 3.
    QCOMPARE(int(out.hpType), 1);
    QCOMPARE(int(out.hpSlope), 1);
    QCOMPARE(int(out.lpType), 1);
    QCOMPARE(int(out.lpSlope), 1);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(int(out.mix[i]), mixBytes.contains(i) ? 100 : 0);
    // The bass phase goes from the seeded 100 back to 20 for every role, role 0 included.
    QCOMPARE(int(out.bassPhase), 20);
    QCOMPARE(b.text(), text);

    // Nothing else moved: the other outputs, this output's bands, gain and name.
    for (int i = 0; i < kOutputCount; ++i) {
        if (i != channel) {
            QCOMPARE(int(g_channelRoles[i]), int(rolesBefore[i]));
            // Compared byte for byte, so any stray write into another output shows.
            QVERIFY(std::memcmp(&g_currentScene.outputs[i], &before.outputs[i], sizeof(OutputChannel)) == 0);
        }
    }
    QVERIFY(std::memcmp(out.eq, before.outputs[channel].eq, sizeof out.eq) == 0);
    QCOMPARE(out.gain, before.outputs[channel].gain);
}

void TestRoleButton::roleOutsideTable()
{
    // Byte 30 lies outside the role table.
    g_channelRoles[3] = 30;
    CH_Map_Button b;
    b.setChannel(3, 4);
    QCOMPARE(b.text(), QString::fromUtf8("空"));
    QCOMPARE(b.shownRole(), 0);
    // Showing never writes the model.
    QCOMPARE(int(g_channelRoles[3]), 30);
    // Choosing from the menu replaces it.
    b.roleAction(19)->trigger();
    QCOMPARE(int(g_channelRoles[3]), 19);
    QCOMPARE(b.text(), QString::fromUtf8("中置高频"));
}

void TestRoleButton::lockStopsTheMenu()
{
    // The button lives in a shown host so it gets real screen coordinates for the menu position.
    QWidget host;
    auto *b = new CH_Map_Button(&host);
    b->setChannel(1, 4);
    b->setGeometry(10, 20, 101, 21);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // Locking disables the button and gives it the arrow cursor.
    b->setLocked(true);
    QVERIFY(!b->isEnabled());
    QCOMPARE(b->cursor().shape(), Qt::ArrowCursor);
    PopupCatcher catcher;
    catcher.arm();
    QTest::mouseClick(b, Qt::LeftButton);
    // Neither the click nor a direct popupmenu call may open the menu; processEvents runs the
    // catcher's timer, and seen stays null.
    b->popupmenu();
    QCoreApplication::processEvents();
    QVERIFY(!catcher.seen);

    b->setLocked(false);
    QVERIFY(b->isEnabled());
    QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    catcher.arm();
    // The catcher's timer fires while the menu is up, records it and closes it.
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(catcher.seen.data(), b->roleMenu());
    // Opened at the button's bottom-left corner; nothing was chosen.
    QCOMPARE(catcher.at, b->mapToGlobal(QPoint(0, b->height())));
    QCOMPARE(int(g_channelRoles[1]), 12);
}

void TestRoleButton::typeSizeAndTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("role22");
    QTest::addColumn<QString>("role10");
    QTest::addColumn<QString>("frontTitle");

    // Only language 1 gets the 9px type; languages 2 and 0 both get 12px.
    QTest::newRow("English") << 1 << "font-size:9px;" << "L-Subwoofer" << "FR-M & T" << "Front";
    QTest::newRow("Chinese") << 2 << "font-size:12px;" << QString::fromUtf8("左超低")
                             << QString::fromUtf8("前右中高") << QString::fromUtf8("前置");
    QTest::newRow("system") << 0 << "font-size:12px;" << QString::fromUtf8("左超低")
                            << QString::fromUtf8("前右中高") << QString::fromUtf8("前置");
}

void TestRoleButton::typeSizeAndTexts()
{
    QFETCH(int, language);
    QFETCH(QString, size);
    QFETCH(QString, role22);
    QFETCH(QString, role10);
    QFETCH(QString, frontTitle);

    g_channelRoles[4] = 22;
    g_channelRoles[5] = 10;
    CH_Map_Button sub, front;
    sub.setChannel(4, 4);
    front.setChannel(5, 4);
    g_language = language;
    // SetLanguage only receives 1 or 2, while g_language keeps the raw value of the row.
    SetLanguage::instance()->setLanguage(language == 1 ? 1 : 2);
    for (CH_Map_Button *b : {&sub, &front})
        b->retranslate();

    QCOMPARE(sub.styleSheet(), size);
    QCOMPARE(sub.roleMenu()->styleSheet(), size);
    QCOMPARE(sub.text(), role22);
    // The doubled ampersand of the English name is shown as one.
    QString shown = front.text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    QCOMPARE(shown, role10);
    // Index 1 is the first seat submenu, after the no-role action.
    QCOMPARE(front.roleMenu()->actions().at(1)->text(), frontTitle);
}

void TestRoleButton::rebuildReplacesActions()
{
    CH_Map_Button b;
    b.setChannel(2, 4);
    // QPointers turn null once the objects are deleted, which is what shows that retranslate
    // rebuilt the menu.
    QPointer<QAction> oldAction = b.roleAction(24);
    QPointer<QMenu> oldMenu = b.roleMenu();
    b.retranslate();
    QVERIFY(oldAction.isNull());
    QVERIFY(oldMenu.isNull());

    QSignalSpy changed(&b, &CH_Map_Button::eqChanged);
    // The rebuilt action still stores the role and emits eqChanged.
    b.roleAction(24)->trigger();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(int(g_channelRoles[2]), 24);
}

QTEST_MAIN(TestRoleButton)
#include "tst_rolebutton.moc"
