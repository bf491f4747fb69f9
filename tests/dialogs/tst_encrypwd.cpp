// The password lock dialog: what can be typed, lock, unlock with the right and
// a wrong password, the wipe in place of the password, linked and not, and that
// the lock reaches the processor through the records the scanner sends.

#include "Waits.h"
#include "BufDataProce.h"
#include "DialogTestKit.h"
#include "EncryPwd_Dlg.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "SpeakerRoles.h"
#include "Tarvos.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstring>

namespace {

// Copies exactly kLockPasswordSize bytes, zero bytes included, so it compares byte for byte with a
// row's expected password.
QByteArray lockPassword()
{
    return QByteArray(reinterpret_cast<const char *>(g_lockPassword), kLockPasswordSize);
}

QByteArray recordPassword()
{
    // The password as the record holds it: the bytes of output 7's name after its first byte,
    // which is the lock byte.
    return QByteArray(reinterpret_cast<const char *>(g_currentScene.outputs[7].name + 1), kLockPasswordSize);
}

// The lock bytes of input 0 and output 7.
QPair<int, int> lockBytes()
{
    // Returned as ints so the pair compares directly with qMakePair(code, code).
    return {g_currentScene.inputs[0].name[0], g_currentScene.outputs[7].name[0]};
}

// Locked as the dialog leaves it after a lock with `password`.
void lockWith(const QByteArray &password)
{
    // Sets every place a locked state lives: both lock bytes, the record's password,
    // g_lockPassword and g_configLocked. `password` must hold at least kLockPasswordSize bytes,
    // since both copies read that many.
    g_currentScene.inputs[0].name[0] = kLockCode;
    g_currentScene.outputs[7].name[0] = kLockCode;
    std::memcpy(g_currentScene.outputs[7].name + 1, password.constData(), kLockPasswordSize);
    std::memcpy(g_lockPassword, password.constData(), kLockPasswordSize);
    g_configLocked = 1;
}

// Runs scanner passes until one asks for nothing; returns the channel
// requests in order, e.g. "out(7,36)".
QStringList scannerRequests()
{
    // The scanner is local, so its connections and captured references end with this call.
    BufDataProce scanner;
    QStringList requests;
    QObject::connect(&scanner, &BufDataProce::sendOutputData, [&](int c, int id) {
        requests << QStringLiteral("out(%1,%2)").arg(c).arg(id);
    });
    QObject::connect(&scanner, &BufDataProce::sendMusicData, [&](int c, int id) {
        requests << QStringLiteral("in(%1,%2)").arg(c).arg(id);
    });
    QObject::connect(&scanner, &BufDataProce::sendSYSData, [&](int i) { requests << QStringLiteral("sys(%1)").arg(i); });
    // A pass that adds no request ends the loop. The cap of 100 passes ends it too if the scanner
    // keeps finding changes.
    for (int pass = 0; pass < 100; ++pass) {
        const int before = requests.size();
        scanner.scanChanges(false);
        if (requests.size() == before)
            break;
    }
    return requests;
}

// Types `text` key by key, characters outside ASCII as key events with text.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // ASCII goes through keyClick. Any other character is sent as a key event carrying the
        // text, so the line edit still gets the character to accept or refuse.
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

class EncryPwdTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formByLockState_data();
    void formByLockState();
    void typing_data();
    void typing();
    void next_data();
    void next();
    void returnAndEnterKeys_data();
    void returnAndEnterKeys();
    void lockReachesTheScanner();
    void skipUnlockedOnlyCloses();
    void wipe_data();
    void wipe();
    void keyHandlingSwitch();
    void dragBand_data();
    void dragBand();
};

void EncryPwdTest::init()
{
    initDeviceData();
    // Matches the sent system items to the current ones, so a fresh test starts with nothing for
    // the scanner to send, as lockReachesTheScanner checks first.
    std::memcpy(g_sentSystemItems, g_systemItems, sizeof g_sentSystemItems);
    std::memset(g_lockPassword, 0, sizeof g_lockPassword);
    g_configLocked = 0;
    g_connected = 0;
}

void EncryPwdTest::cleanup()
{
    // Undoes the lock, link and key-handling state a test may leave, so rows do not affect each
    // other.
    g_configLocked = 0;
    g_connected = 0;
    g_keyHandlingOn = 1;
}

void EncryPwdTest::formByLockState_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("skipText");
    QTest::newRow("unlocked: lock") << false << QString::fromUtf8("加密") << QString::fromUtf8("取消");
    QTest::newRow("locked: unlock") << true << QString::fromUtf8("解密") << QString::fromUtf8("清除数据");
}

void EncryPwdTest::formByLockState()
{
    QFETCH(bool, locked);
    QFETCH(QString, title);
    QFETCH(QString, skipText);
    // The form is chosen when the dialog is built, so the lock must be in place before
    // construction.
    if (locked)
        lockWith("Abc123");
    EncryPwd_Dlg dlg;
    QCOMPARE(dlg.size(), QSize(318, 204));
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dlg.windowTitle(), title);
    QCOMPARE(dlg.findChild<QLabel *>("QWidget_Title_Label")->text(), title);
    auto *skip = dlg.findChild<QPushButton *>("QB_skip");
    QCOMPARE(skip->text(), skipText);
    if (locked)
        QCOMPARE(skip->width(), 90);
    QCOMPARE(dlg.findChild<QPushButton *>("QB_next")->text(), QString::fromUtf8("确定"));
    auto *edit = dlg.findChild<QLineEdit *>("QEdit_Encry");
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QVERIFY(edit->text().isEmpty());
}

void EncryPwdTest::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("taken");
    QTest::newRow("letters and digits") << "aZ09xY" << "aZ09xY";
    // Input stops after six characters: "abcdefg" keeps "abcdef".
    QTest::newRow("a seventh character is not taken") << "abcdefg" << "abcdef";
    QTest::newRow("punctuation and blanks are refused") << "a b!c-1_2." << "abc12";
    // Only the ASCII digits get through: "ä密1é2" leaves "12".
    QTest::newRow("non-ASCII letters are refused") << QString::fromUtf8("ä密1é2") << "12";
}

void EncryPwdTest::typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, taken);
    EncryPwd_Dlg dlg;
    auto *edit = dlg.findChild<QLineEdit *>("QEdit_Encry");
    typeText(edit, keys);
    QCOMPARE(edit->text(), taken);
}

void EncryPwdTest::next_data()
{
    QTest::addColumn<QByteArray>("lockedWith"); // empty: unlocked
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");       // empty: none
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("lockedAfter");
    QTest::addColumn<QByteArray>("passwordAfter"); // record bytes 1..6 and g_lockPassword

    // Unlocked, the record's password bytes are blanks. A correct unlock instead leaves them zero,
    // as the "unlock: right" row expects.
    const QByteArray blank(kLockPasswordSize, ' ');
    const QByteArray zeros(kLockPasswordSize, '\0');
    const QString empty = QString::fromUtf8("密码不能为空！");
    const QString notSix = QString::fromUtf8("请输入6位字符~");
    const QString wrong = QString::fromUtf8("密码错误!");

    // Empty and short entries give a kind 1 notice, a wrong password a kind 3 one. None of them
    // accepts the dialog or changes the lock.
    QTest::newRow("lock: empty") << QByteArray() << "" << empty << 1 << false << false << blank;
    QTest::newRow("lock: five characters") << QByteArray() << "abc12" << notSix << 1 << false << false << blank;
    QTest::newRow("lock: six") << QByteArray() << "Abc123" << QString() << 0 << true << true << QByteArray("Abc123");
    QTest::newRow("unlock: empty") << QByteArray("Abc123") << "" << empty << 1 << false << true << QByteArray("Abc123");
    QTest::newRow("unlock: five") << QByteArray("Abc123") << "Abc12" << notSix << 1 << false << true
                                  << QByteArray("Abc123");
    QTest::newRow("unlock: last character wrong") << QByteArray("Abc123") << "Abc124" << wrong << 3 << false << true
                                                  << QByteArray("Abc123");
    QTest::newRow("unlock: case matters") << QByteArray("Abc123") << "abc123" << wrong << 3 << false << true
                                          << QByteArray("Abc123");
    QTest::newRow("unlock: right") << QByteArray("Abc123") << "Abc123" << QString() << 0 << true << false << zeros;
}

void EncryPwdTest::next()
{
    QFETCH(QByteArray, lockedWith);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, kind);
    QFETCH(bool, accepted);
    QFETCH(bool, lockedAfter);
    QFETCH(QByteArray, passwordAfter);

    if (!lockedWith.isEmpty())
        lockWith(lockedWith);
    const SceneBlock before = g_currentScene;
    MessageRecorder messages;
    EncryPwd_Dlg dlg;
    dlg.show();
    QTest::keyClicks(dlg.findChild<QLineEdit *>("QEdit_Encry"), typed);
    QTest::mouseClick(dlg.findChild<QPushButton *>("QB_next"), Qt::LeftButton);

    // Each rejection gives exactly one notice with no buttons that closes itself after 2200 ms. An
    // accepted entry gives no notice.
    QCOMPARE(DialogTestKit::notices(messages),
             message.isEmpty() ? QStringList() : QStringList{DialogTestKit::notice(message, kind, 0, 2200)});
    QCOMPARE(dlg.isVisible(), !accepted);
    QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
    QCOMPARE(g_configLocked != 0, lockedAfter);
    // Both lock bytes always agree. For "lock: six" both become kLockCode, and the record and
    // g_lockPassword both hold "Abc123".
    const int code = lockedAfter ? kLockCode : kUnlockCode;
    QCOMPARE(lockBytes(), qMakePair(code, code));
    QCOMPARE(recordPassword(), passwordAfter);
    // g_lockPassword holds the password only while locked. Otherwise it is all zero bytes.
    QCOMPARE(lockPassword(), lockedAfter ? passwordAfter : QByteArray(kLockPasswordSize, '\0'));

    // Nothing but the lock bytes and the password bytes ever changes.
    SceneBlock expected = before;
    // Takes the lock byte and the 1 + kLockPasswordSize name bytes from the result and everything
    // else from before. The whole-block compare then fails on any other changed byte.
    expected.inputs[0].name[0] = g_currentScene.inputs[0].name[0];
    std::memcpy(expected.outputs[7].name, g_currentScene.outputs[7].name, 1 + kLockPasswordSize);
    QVERIFY(std::memcmp(&expected, &g_currentScene, sizeof expected) == 0);
}

void EncryPwdTest::returnAndEnterKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void EncryPwdTest::returnAndEnterKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    MessageRecorder messages;
    EncryPwd_Dlg dlg;
    dlg.show();
    // Keys reach the dialog's Return/Enter handling only once it is the active window.
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto *edit = dlg.findChild<QLineEdit *>("QEdit_Encry");
    edit->setFocus();
    QTest::keyClicks(edit, "Qw12er");
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    TRY_VERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Unlocked, six valid characters and either key lock with the typed password.
    QCOMPARE(g_configLocked, uint8_t(1));
    QCOMPARE(lockPassword(), QByteArray("Qw12er"));
}

void EncryPwdTest::lockReachesTheScanner()
{
    // Right after init nothing is pending, so every request below comes from the lock.
    QCOMPARE(scannerRequests(), QStringList());
    {
        // The braces destroy the dialog before the scan, so only the change it left behind is
        // seen.
        EncryPwd_Dlg dlg;
        QTest::keyClicks(dlg.findChild<QLineEdit *>("QEdit_Encry"), "Zx9Zx9");
        QTest::mouseClick(dlg.findChild<QPushButton *>("QB_next"), Qt::LeftButton);
    }
    // The input's name group, and the output's name a byte a request (bytes 0..6);
    // a name change does not rename the scene.
    const QStringList lockRequests = QStringList{"in(0,13)", "out(7,36)", "out(7,36)", "out(7,36)", "out(7,36)", "out(7,36)", "out(7,36)", "out(7,36)"};
    QStringList requests = scannerRequests();
    // Sorted because the order of input and output requests is not fixed.
    requests.sort();
    QCOMPARE(requests, lockRequests);
    // A lock only edits name bytes. It must not mark the configuration as edited.
    QCOMPARE(g_editedFlag.load(), uint8_t(0));
    // The sent scene now holds output 7's lock byte followed by the password.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(g_sentScene.outputs[7].name), 7), QByteArray("!Zx9Zx9"));
    QCOMPARE(g_sentScene.inputs[0].name[0], kLockCode);

    {
        // The same password typed again, now while locked, unlocks.
        EncryPwd_Dlg dlg;
        QTest::keyClicks(dlg.findChild<QLineEdit *>("QEdit_Encry"), "Zx9Zx9");
        QTest::mouseClick(dlg.findChild<QPushButton *>("QB_next"), Qt::LeftButton);
    }
    requests = scannerRequests();
    requests.sort();
    QCOMPARE(requests, lockRequests);
    // After the unlock the sent name holds the unlocked byte and six zero password bytes.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(g_sentScene.outputs[7].name), 7),
             QByteArray("\x20\0\0\0\0\0\0", 7));
    QCOMPARE(g_sentScene.inputs[0].name[0], kUnlockCode);
}

void EncryPwdTest::skipUnlockedOnlyCloses()
{
    // Linked, to show that skipping while unlocked still sends nothing and requests no bulk
    // transfer.
    g_connected = 1;
    const SceneBlock before = g_currentScene;
    EncryPwd_Dlg dlg;
    dlg.show();
    QTest::mouseClick(dlg.findChild<QPushButton *>("QB_skip"), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QVERIFY(dlg.result() != QDialog::Accepted);
    QVERIFY(std::memcmp(&before, &g_currentScene, sizeof before) == 0);
    QCOMPARE(g_bulkRequest.load(), uint8_t(0));
    QCOMPARE(g_sendLoadedScene.load(), uint8_t(0));
}

void EncryPwdTest::wipe_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("linked: the whole scene is sent") << true;
    QTest::newRow("not linked: the model only") << false;
}

void EncryPwdTest::wipe()
{
    QFETCH(bool, linked);
    // Roles other than the defaults, so that role defaults are seen to be applied.
    g_channelRoles[0] = 22;
    g_channelRoles[3] = 1;
    g_currentScene.outputs[0].hpFreq = 777;
    g_currentScene.outputs[3].mix[2] = 99;
    g_currentScene.outputs[5].eq[4].gain = 10;
    g_currentScene.outputs[2].delay = 300;
    g_currentScene.inputs[0].level = 5;
    g_currentScene.inputs[3].eq[1].gain = 1200;
    lockWith("Abc123");
    g_connected = linked ? 1 : 0;

    MessageRecorder messages;
    EncryPwd_Dlg dlg;
    dlg.show();
    // Locked, the skip button wipes the data and accepts the dialog, without a message.
    QTest::mouseClick(dlg.findChild<QPushButton *>("QB_skip"), Qt::LeftButton);
    QCOMPARE(messages.count(), 0);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(g_configLocked, uint8_t(0));
    QCOMPARE(lockPassword(), QByteArray(kLockPasswordSize, '\0'));
    // Only a linked wipe asks for the whole scene to be sent.
    QCOMPARE(g_bulkRequest.load(), uint8_t(linked));
    QCOMPARE(g_sendLoadedScene.load(), uint8_t(linked));

    // The expected records: factory defaults, then every output's role defaults
    // for the roles in force (which the wipe keeps).
    const SceneBlock wiped = g_currentScene;
    // Outputs 0 and 3 keep the roles set above, so the wipe keeps the roles in force rather than
    // resetting them.
    const uint8_t roles[kOutputCount] = {22, 12, 15, 1, 22, 23, 0, 0};
    QVERIFY(std::memcmp(g_channelRoles, roles, sizeof roles) == 0);
    // Rebuilds the expected scene: factory data, then the kept roles, then each output's crossover
    // and mix defaults for its role.
    initDeviceData();
    std::memcpy(g_channelRoles, roles, sizeof roles);
    for (int i = 0; i < kOutputCount; ++i) {
        setRoleCrossoverDefaults(i);
        setRoleMixDefaults(i);
    }
    QVERIFY(std::memcmp(wiped.inputs, g_currentScene.inputs, sizeof wiped.inputs) == 0);
    QVERIFY(std::memcmp(wiped.outputs, g_currentScene.outputs, sizeof wiped.outputs) == 0);
    // Input 0's level of 5 is back to its default of 400.
    QCOMPARE(wiped.inputs[0].level, int16_t(400));
    QCOMPARE(wiped.inputs[3].level, int16_t(600));
    // The name fields are blank again, so the lock bytes read unlocked.
    QCOMPARE(int(wiped.inputs[0].name[0]), int(kUnlockCode));
    QCOMPARE(int(wiped.outputs[7].name[0]), int(kUnlockCode));
}

void EncryPwdTest::keyHandlingSwitch()
{
    EncryPwd_Dlg dlg;
    // The two calls switch g_keyHandlingOn off and on. It is checked after each.
    dlg.UpdateKeyStatus_FALSE();
    QCOMPARE(g_keyHandlingOn, uint8_t(0));
    dlg.UpdateKeyStatus_TRUE();
    QCOMPARE(g_keyHandlingOn, uint8_t(1));
}

void EncryPwdTest::dragBand_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    // Only a press in the band at the top moves the window. At y 0 and 24 the drag moves it by
    // (40, 30), at y 25 not at all.
    QTest::newRow("y 0") << 0 << true;
    QTest::newRow("y 24") << 24 << true;
    QTest::newRow("y 25") << 25 << false;
}

void EncryPwdTest::dragBand()
{
    QFETCH(int, y);
    QFETCH(bool, moves);
    EncryPwd_Dlg dlg;
    // A known start position, so the window can move by the whole drag.
    dlg.move(100, 100);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(DialogTestKit::dragFrom(dlg, y), moves ? QPoint(40, 30) : QPoint());
}

QTEST_MAIN(EncryPwdTest)
#include "tst_encrypwd.moc"
