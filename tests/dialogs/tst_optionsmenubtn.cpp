// The option menu button: its entries and their commands, the entries refused
// while the configuration is locked, factory reset, the language entries and
// where the menu opens.

#include "DialogTestKit.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "OptionsMenuBtn.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "SontrixResources.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The entries of a menu by their texts; the sub-menu by its title.
QAction *entry(QMenu *menu, const QString &text)
{
    // Walks the entries in menu order and descends into any sub-menu, so texts inside the language
    // sub-menu are found too; the first match in depth-first order wins.
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
        // Reached only when the entry's own text differs, so a sub-menu whose title matches is
        // returned itself before its children are searched.
        if (a->menu())
            if (QAction *inner = entry(a->menu(), text))
                return inner;
    }
    // Null when no entry at any depth carries the text.
    return nullptr;
}

// Lists only the direct entries, so a sub-menu appears once, by its title, and not by its
// children.
QStringList entryTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

// Returns the first entry that holds a sub-menu, which these tests treat as the language menu; a
// sub-menu placed before it would change what they read.
QMenu *languageMenu(QMenu *menu)
{
    for (QAction *a : menu->actions())
        if (a->menu())
            return a->menu();
    return nullptr;
}

} // namespace

class OptionsMenuBtnTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entriesInBothLanguages_data();
    void entriesInBothLanguages();
    void commands_data();
    void commands();
    void factoryReset_data();
    void factoryReset();
    void languageEntries();
    void clickOpensTheMenuBelowTheButton();
};

void OptionsMenuBtnTest::initTestCase()
{
    initSontrixResources();
    // Code 2 selects the Chinese texts, which the tests use to find entries, e.g. "恢复出厂设置".
    SetLanguage::instance()->setLanguage(2);
}

// Runs before every test function and every data row, starting each with fresh device data,
// unlocked, not linked and in Chinese.
void OptionsMenuBtnTest::init()
{
    initDeviceData();
    g_configLocked = 0;
    g_connected = 0;
    g_language = 2;
}

void OptionsMenuBtnTest::cleanup()
{
    g_configLocked = 0;
    g_connected = 0;
    // Both the SetLanguage singleton and g_language are reset, since they are kept apart;
    // languageEntries leaves the language changed.
    SetLanguage::instance()->setLanguage(2);
    g_language = 2;
}

void OptionsMenuBtnTest::entriesInBothLanguages_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("languages");
    // Language code 2 is Chinese and 1 is English, the same codes that init sets and
    // languageEntries checks.
    QTest::newRow("Chinese") << 2
                             << QStringList{QString::fromUtf8("混音混频"), QString::fromUtf8("信号发生器"),
                                            QString::fromUtf8("输入联调设置"), QString::fromUtf8("输出联调设置"),
                                            QString::fromUtf8("高级"), QString::fromUtf8("固件更新"),
                                            QString::fromUtf8("恢复出厂设置"), QString::fromUtf8("语言"),
                                            QString::fromUtf8("关于")}
                             << QStringList{QString::fromUtf8("中文"), QString::fromUtf8("英文")};
    QTest::newRow("English") << 1
                             << QStringList{"Mixer", "Signal generator", "Input link settings", "Output link settings",
                                            "Advanced", "Firmware update", "Restore factory settings", "Language",
                                            "About"}
                             << QStringList{"Chinese", "English"};
}

void OptionsMenuBtnTest::entriesInBothLanguages()
{
    QFETCH(int, language);
    QFETCH(QStringList, top);
    QFETCH(QStringList, languages);
    OptionsMenuBtn button;
    // A change made after construction reaches the texts.
    SetLanguage::instance()->setLanguage(language);
    // The top level holds nine entries, one of which is the language sub-menu under its title "语言"
    // or "Language".
    QCOMPARE(entryTexts(button.menu()), top);
    QVERIFY(languageMenu(button.menu()));
    QCOMPARE(entryTexts(languageMenu(button.menu())), languages);
    // Both language entries start enabled.
    for (QAction *a : languageMenu(button.menu())->actions())
        QVERIFY(a->isEnabled());
}

void OptionsMenuBtnTest::commands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<bool>("refusedWhileLocked");
    // Each row names a menu entry by its Chinese text, the signal it should emit, and whether a
    // locked configuration refuses it; the first four refuse, while advanced and firmware update
    // do not.
    const struct {
        const char *text;
        const char *signal;
        bool refused;
    } rows[] = {
        {"混音混频", SIGNAL(openMixInput_Dlg()), true},
        {"信号发生器", SIGNAL(showSignalGen_Dlg()), true},
        {"输入联调设置", SIGNAL(openInLinkDlg()), true},
        {"输出联调设置", SIGNAL(openOutLinkDlg()), true},
        {"高级", SIGNAL(openAdv_Dlg()), false},
        {"固件更新", SIGNAL(openUpgradeDlg()), false},
    };
    for (const auto &r : rows) {
        for (bool locked : {false, true}) {
            // Two rows per entry, twelve in all, tagged like "高级 locked". The third column is true
            // only when the row is locked and the entry refuses.
            QTest::addRow("%s %s", r.text, locked ? "locked" : "unlocked")
                << QString::fromUtf8(r.text) << QByteArray(r.signal) << (locked && r.refused);
            // The locked state itself is the row's name; the flag is set below.
        }
    }
}

void OptionsMenuBtnTest::commands()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, signal);
    QFETCH(bool, refusedWhileLocked);
    // The leading space matters: "unlocked" also ends with "locked", but only "… locked" ends with
    // " locked".
    g_configLocked = QByteArray(QTest::currentDataTag()).endsWith(" locked") ? 1 : 0;

    MessageRecorder messages;
    OptionsMenuBtn button;
    // Every command signal gets a spy, so the test sees that the triggered entry emits only its
    // own signal and the other five stay silent.
    const QStringList every{"openMixInput_Dlg()", "showSignalGen_Dlg()", "openInLinkDlg()",
                            "openOutLinkDlg()", "openAdv_Dlg()", "openUpgradeDlg()"};
    QList<QSignalSpy *> spies;
    for (const QString &s : every)
        spies << new QSignalSpy(&button, QByteArray("2" + s.toLatin1()).constData());

    QAction *action = entry(button.menu(), text);
    QVERIFY(action);
    action->trigger();

    for (int i = 0; i < every.size(); ++i) {
        // SIGNAL() gives strings such as "2openAdv_Dlg()"; mid(1) drops the code so they compare
        // with the bare names. When an entry is refused, every spy expects zero.
        const bool expected = !refusedWhileLocked && signal.mid(1) == every[i].toLatin1();
        QCOMPARE(spies[i]->count(), expected ? 1 : 0);
    }
    // A refused command shows exactly one notice, "数据已加密!" with arguments 1, 0, 2200. An allowed
    // command shows none.
    QCOMPARE(DialogTestKit::notices(messages),
             refusedWhileLocked ? QStringList{DialogTestKit::notice(QString::fromUtf8("数据已加密!"), 1, 0, 2200)}
                                : QStringList());
    qDeleteAll(spies);
}

void OptionsMenuBtnTest::factoryReset_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("request");
    QTest::addColumn<bool>("noDeviceNotice");
    // Columns are: linked, locked, the scripted answer (1 for yes, 0 for no), whether a reset is
    // requested, and whether a no-device notice follows. Unlike the commands above, the lock does
    // not block the reset.
    QTest::newRow("yes, linked") << true << false << 1 << true << false;
    QTest::newRow("yes, linked, locked") << true << true << 1 << true << false;
    QTest::newRow("no, linked") << true << false << 0 << false << false;
    QTest::newRow("yes, not linked") << false << false << 1 << false << true;
    QTest::newRow("no, not linked") << false << false << 0 << false << false;
}

void OptionsMenuBtnTest::factoryReset()
{
    QFETCH(bool, linked);
    QFETCH(bool, locked);
    QFETCH(int, answer);
    QFETCH(bool, request);
    QFETCH(bool, noDeviceNotice);
    g_connected = linked ? 1 : 0;
    g_configLocked = locked ? 1 : 0;
    MessageRecorder messages;
    // The recorder replays this answer to the confirmation box that the entry asks.
    messages.script({answer});
    OptionsMenuBtn button;
    entry(button.menu(), QString::fromUtf8("恢复出厂设置"))->trigger();

    // The confirmation comes first in every row, whatever the answer or the link state.
    QStringList expected{DialogTestKit::notice(QString::fromUtf8("是否恢复出厂设置？"), 1, 4, 0)};
    if (noDeviceNotice)
        expected << DialogTestKit::notice(QString::fromUtf8("未找到设备！"), 1, 0, 2200);
    QCOMPARE(DialogTestKit::notices(messages), expected);
    // The reset is only flagged, read here with load() and compared as 0 or 1.
    QCOMPARE(g_factoryResetRequest.load(), uint8_t(request));
}

void OptionsMenuBtnTest::languageEntries()
{
    OptionsMenuBtn button;
    QAction *chinese = entry(button.menu(), QString::fromUtf8("中文"));
    QAction *english = entry(button.menu(), QString::fromUtf8("英文"));
    QVERIFY(chinese && english);

    // The switch reaches three places: the global, the SetLanguage singleton and the stored
    // setting. The entry for the current language is then disabled.
    english->trigger();
    QCOMPARE(g_language, 1);
    QCOMPARE(SetLanguage::instance()->currentLanguage(), 1);
    QCOMPARE(SettingsStore::language(), 1);
    QVERIFY(!english->isEnabled());
    QVERIFY(chinese->isEnabled());
    // The entry found by "英文" now reads "English". After switching back, the Chinese entry reads
    // "中文" again.
    QCOMPARE(english->text(), QStringLiteral("English"));

    chinese->trigger();
    QCOMPARE(g_language, 2);
    QCOMPARE(SetLanguage::instance()->currentLanguage(), 2);
    QCOMPARE(SettingsStore::language(), 2);
    QVERIFY(!chinese->isEnabled());
    QVERIFY(english->isEnabled());
    QCOMPARE(chinese->text(), QString::fromUtf8("中文"));
}

void OptionsMenuBtnTest::clickOpensTheMenuBelowTheButton()
{
    QWidget host;
    host.resize(300, 200);
    // Owned by host and deleted with it.
    auto *button = new OptionsMenuBtn(&host);
    button->setGeometry(40, 30, 60, 24);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // The menu runs its own loop: note where it opened, then close it.
    QPoint openedAt;
    bool seen = false;
    QTimer watch;
    watch.setInterval(10);
    // Polls every 10 ms, because mouseClick does not return while the menu runs its loop, so the
    // check has to run inside that loop.
    connect(&watch, &QTimer::timeout, [&] {
        if (button->menu()->isVisible()) {
            seen = true;
            openedAt = button->menu()->pos();
            button->menu()->close();
            watch.stop();
        }
    });
    watch.start();
    QTimer::singleShot(20000, button->menu(), &QMenu::close); // never left open
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(seen);
    // The menu opens at the button's bottom-left corner in global coordinates, here local (0, 24).
    QCOMPARE(openedAt, button->mapToGlobal(QPoint(0, button->height())));
}

QTEST_MAIN(OptionsMenuBtnTest)
#include "tst_optionsmenubtn.moc"
