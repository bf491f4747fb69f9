// The message box: titles and icons per kind, buttons per layout, the answers
// of showMessage driven on the real box, the test handler, dragging, flags.

#include "MessageRecorder.h"
#include "QMsgBox.h"
#include "SetLanguage.h"
#include "ShowMessage.h"
#include "SkinLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// The ways drive() can act on a shown box; Wait does nothing, so the box's own auto-close or the
// fallback in drive() ends it, and the two Tab variants move the focus one button on before
// pressing the key.
enum class Act { Next, Cancel, Skip, Close, Escape, Return, Enter, TabReturn, TabEnter, Wait };

// Looks a button up by its object name, so every driven action and layout check relies on the box
// naming its buttons QB_next, QB_cancel, QB_skip and QB_CloseDlg.
QPushButton *button(QMsgBox *box, const char *name)
{
    return box->findChild<QPushButton *>(QLatin1String(name));
}

// What one driven showMessage call produced; result stays -1 only if showMessage never returned a
// value.
struct Driven {
    int result = -1;
    bool leftOpen = false; // the action did not close the box
    // Wall time measured around the blocking showMessage call, so it covers the whole modal loop.
    qint64 elapsedMs = 0;
};

// Runs showMessage on the real box and performs act on it once it is shown.
// A box the action leaves open is closed after closeAfterMs, so no test hangs.
Driven drive(int layout, int autoCloseMs, Act act, int closeAfterMs = 600)
{
    // d lives on this frame while showMessage runs its modal loop; both lambdas capture it by
    // reference and do their work inside that loop, before this function returns.
    Driven d;
    // The poll timer has no parent; it deletes itself with deleteLater once it has found the box.
    auto *poll = new QTimer;
    // showMessage blocks until the box closes, so the action has to come from a timer that the
    // box's own modal loop delivers; each tick checks whether the active modal widget is a visible
    // QMsgBox yet.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, closeAfterMs, &d] {
        auto *box = qobject_cast<QMsgBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped at once, so a later tick cannot act on the same box a second time.
        poll->stop();
        poll->deleteLater();
        // Key clicks reach the focused child of the active window, so the box is activated and
        // awaited first; a failure only warns, and the answer is still checked.
        box->activateWindow();
        if (!QTest::qWaitForWindowActive(box))
            qWarning("message box not active");
        switch (act) {
        case Act::Next: QTest::mouseClick(button(box, "QB_next"), Qt::LeftButton); break;
        case Act::Cancel: QTest::mouseClick(button(box, "QB_cancel"), Qt::LeftButton); break;
        case Act::Skip: QTest::mouseClick(button(box, "QB_skip"), Qt::LeftButton); break;
        case Act::Close: QTest::mouseClick(button(box, "QB_CloseDlg"), Qt::LeftButton); break;
        case Act::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
        case Act::Return: QTest::keyClick(box, Qt::Key_Return); break;
        case Act::Enter: QTest::keyClick(box, Qt::Key_Enter); break;
        case Act::TabReturn:
            QTest::keyClick(box, Qt::Key_Tab);
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Act::TabEnter:
            QTest::keyClick(box, Qt::Key_Tab);
            QTest::keyClick(box, Qt::Key_Enter);
            break;
        // Wait leaves closing to the box's auto-close time or to the fallback below.
        case Act::Wait: break;
        }
        // The fallback sets leftOpen only if the action did not already end the box; with box as
        // context the timer is dropped if the box is destroyed first.
        QTimer::singleShot(closeAfterMs, box, [box, &d] {
            d.leftOpen = true;
            box->close();
        });
    });
    // Polls every 10 ms from the loop that showMessage starts.
    poll->start(10);
    QElapsedTimer clock;
    clock.start();
    // Every driven box has the fixed text and kind 2; only the layout and the auto-close time vary
    // between calls.
    d.result = showMessage(QStringLiteral("message"), 2, layout, autoCloseMs);
    d.elapsedMs = clock.elapsed();
    return d;
}

} // namespace

// Lets Act and Qt::MouseButton be used as QTest data columns.
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(Qt::MouseButton)

class MsgBoxTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void windowFlagsAndSize();
    void titlesAndIcons_data();
    void titlesAndIcons();
    void buttonsPerLayout_data();
    void buttonsPerLayout();
    void textIsPlain();
    void styled();

    void answers_data();
    void answers();
    void autoCloseReturnsZero();

    void recordedHandler();
    void dragBand_data();
    void dragBand();
};

void MsgBoxTest::initTestCase()
{
    // The skin is loaded before any box is built; titlesAndIcons reads its expected icons from
    // g_themePath.
    loadSkin(0);
}

void MsgBoxTest::windowFlagsAndSize()
{
    // After the text come the kind and the layout, as titlesAndIcons and buttonsPerLayout vary
    // them, and a last 0.
    QMsgBox box(nullptr, QStringLiteral("x"), 2, 0, 0);
    QCOMPARE(box.objectName(), QStringLiteral("QMsgBox"));
    // A frameless dialog the window manager offers no minimise for.
    QCOMPARE(box.windowFlags(), Qt::Dialog | Qt::FramelessWindowHint);
    QVERIFY(box.isWindow());
    // Equal minimum and maximum fix the size; it is checked again after show, where a layout could
    // otherwise have resized the box.
    QCOMPARE(box.minimumSize(), QSize(348, 204));
    QCOMPARE(box.maximumSize(), QSize(348, 204));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.size(), QSize(348, 204));
    QCOMPARE(box.contextMenuPolicy(), Qt::NoContextMenu);
    // The close button is found by name and must be 16 by 16 once the box is shown.
    QCOMPARE(button(&box, "QB_CloseDlg")->size(), QSize(16, 16));
    // Right-aligned in this order.
    QVERIFY(button(&box, "QB_cancel")->x() < button(&box, "QB_next")->x());
}

void MsgBoxTest::titlesAndIcons_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    // Kinds 0, 1 and 7 and -1 share the warning title and icon, so a kind outside the named ones
    // falls back to the warning.
    const QString warn = QString::fromUtf8("警告");
    QTest::newRow("0 warning") << 2 << 0 << warn << "MsgBox/Warn_ico";
    QTest::newRow("1 warning") << 2 << 1 << warn << "MsgBox/Warn_ico";
    QTest::newRow("2 tips") << 2 << 2 << QString::fromUtf8("提示") << "MsgBox/Info_ico";
    QTest::newRow("3 error") << 2 << 3 << QString::fromUtf8("错误") << "MsgBox/Error_ico";
    QTest::newRow("4 upgrade failed") << 2 << 4 << QString::fromUtf8("固件更新失败") << "MsgBox/Upgrade_fail";
    QTest::newRow("5 upgrade done") << 2 << 5 << QString::fromUtf8("固件更新成功") << "MsgBox/Upgrade_success";
    QTest::newRow("6 link lost") << 2 << 6 << QString::fromUtf8("USB连接已断开") << "MsgBox/CloseUSB";
    QTest::newRow("7 warning") << 2 << 7 << warn << "MsgBox/Warn_ico";
    QTest::newRow("-1 warning") << 2 << -1 << warn << "MsgBox/Warn_ico";
    QTest::newRow("en 1") << 1 << 1 << "Warning" << "MsgBox/Warn_ico";
    QTest::newRow("en 2") << 1 << 2 << "Tips" << "MsgBox/Info_ico";
    QTest::newRow("en 3") << 1 << 3 << "Error" << "MsgBox/Error_ico";
    QTest::newRow("en 4") << 1 << 4 << "Firmware update failed" << "MsgBox/Upgrade_fail";
    QTest::newRow("en 5") << 1 << 5 << "Firmware update completed" << "MsgBox/Upgrade_success";
    // The English title is compared exactly, including its trailing exclamation mark and space.
    QTest::newRow("en 6") << 1 << 6 << "USB disconnected! " << "MsgBox/CloseUSB";
}

void MsgBoxTest::titlesAndIcons()
{
    QFETCH(int, language);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    // The language is switched only around the constructor, so the box picks it up while it is
    // built and keeps it afterwards.
    SetLanguage::instance()->setLanguage(language);
    QMsgBox box(nullptr, QStringLiteral("x"), kind, 0, 0);
    // Language 2 is restored before any QCOMPARE, so a failing row cannot leave English set for
    // the tests after it.
    SetLanguage::instance()->setLanguage(2);
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("QWidget_Title_Label"))->text(), title);
    QCOMPARE(box.windowTitle(), title);
    // A null expected pixmap would mean a missing theme file; it is checked so that two empty
    // pixmaps cannot compare equal and pass.
    const QPixmap expected(g_themePath + icon);
    QVERIFY(!expected.isNull());
    const QPixmap shown = box.findChild<QLabel *>(QStringLiteral("QMsg_ICON"))->pixmap(Qt::ReturnByValue);
    QVERIFY(!shown.isNull());
    // Compared pixel for pixel through QImage, since QPixmap has no equality of its own.
    QCOMPARE(shown.toImage(), expected.toImage());
}

void MsgBoxTest::buttonsPerLayout_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("language");
    // Texts of QB_skip, QB_cancel, QB_next; "-" means hidden.
    QTest::addColumn<QStringList>("texts");
    const auto zh = [](const char *s) { return QString::fromUtf8(s); };
    QTest::newRow("0") << 0 << 2 << QStringList{"-", "-", zh("确定")};
    QTest::newRow("1") << 1 << 2 << QStringList{"-", zh("取消"), zh("确定")};
    // Layouts 2, 7 and -1 expect all three buttons visible with empty texts.
    QTest::newRow("2") << 2 << 2 << QStringList{"", "", ""};
    QTest::newRow("3") << 3 << 2 << QStringList{zh("忽略"), zh("取消"), zh("确定")};
    QTest::newRow("4") << 4 << 2 << QStringList{"-", zh("否"), zh("是")};
    // In layout 5, QB_next carries the third text, which answers answers_data's row "5 cancel
    // (QB_next)".
    QTest::newRow("5") << 5 << 2 << QStringList{zh("清空"), zh("默认"), zh("取消")};
    // Layout 6 shows only QB_skip.
    QTest::newRow("6") << 6 << 2 << QStringList{zh("退出"), "-", "-"};
    QTest::newRow("7") << 7 << 2 << QStringList{"", "", ""};
    QTest::newRow("-1") << -1 << 2 << QStringList{"", "", ""};
    QTest::newRow("en 1") << 1 << 1 << QStringList{"-", "Cancel", "Yes"};
    QTest::newRow("en 3") << 3 << 1 << QStringList{"Ignore", "Cancel", "Yes"};
    QTest::newRow("en 4") << 4 << 1 << QStringList{"-", "No", "Yes"};
    QTest::newRow("en 5") << 5 << 1 << QStringList{"Clear", "Default", "Cancel"};
    QTest::newRow("en 6") << 6 << 1 << QStringList{"Quit", "-", "-"};
}

void MsgBoxTest::buttonsPerLayout()
{
    QFETCH(int, layout);
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    SetLanguage::instance()->setLanguage(language);
    QMsgBox box(nullptr, QStringLiteral("x"), 2, layout, 0);
    SetLanguage::instance()->setLanguage(2);
    // Shown first, since no child of a hidden window reports isVisible as true.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const char *names[3] = {"QB_skip", "QB_cancel", "QB_next"};
    for (int i = 0; i < 3; ++i) {
        QPushButton *b = button(&box, names[i]);
        // Each button is either hidden (marked "-") or visible with exactly its expected text;
        // QVERIFY2 names the failing button.
        if (texts[i] == QLatin1String("-")) {
            QVERIFY2(!b->isVisible(), names[i]);
        } else {
            QVERIFY2(b->isVisible(), names[i]);
            QCOMPARE(b->text(), texts[i]);
        }
    }
}

void MsgBoxTest::textIsPlain()
{
    // Texts carry file names and processor texts: never rich text.
    const QString text = QStringLiteral("<b>scene</b> & <img src=x>\nline two");
    // The text mixes tags, an entity-like ampersand and a newline; it must come back verbatim,
    // shown as plain text and wrapped.
    QMsgBox box(nullptr, text, 2, 0, 0);
    auto *content = box.findChild<QLabel *>(QStringLiteral("QMSG_content"));
    QCOMPARE(content->text(), text);
    QCOMPARE(content->textFormat(), Qt::PlainText);
    QVERIFY(content->wordWrap());
}

void MsgBoxTest::styled()
{
    QMsgBox box(nullptr, QStringLiteral("x"), 2, 0, 0);
    // Shown before reading palettes, so the box's style sheet has been applied to the children
    // compared below.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("QMSG_content"))->palette().color(QPalette::WindowText),
             QColor(Qt::white));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("QWidget_Title_Label"))->palette().color(QPalette::WindowText),
             QColor(0xa9, 0xa9, 0xa9));
    QCOMPARE(button(&box, "QB_next")->palette().color(QPalette::ButtonText), QColor(0xdc, 0xdc, 0xdc));
}

void MsgBoxTest::answers_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("autoCloseMs");
    QTest::addColumn<Act>("act");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("closes");
    // Next returns 1, while the close button, Escape and cancel return 0.
    QTest::newRow("0 yes") << 0 << 0 << Act::Next << 1 << true;
    QTest::newRow("0 yes before auto-close") << 0 << 20000 << Act::Next << 1 << true;
    QTest::newRow("0 close button") << 0 << 0 << Act::Close << 0 << true;
    QTest::newRow("0 escape") << 0 << 0 << Act::Escape << 0 << true;
    QTest::newRow("0 return") << 0 << 0 << Act::Return << 1 << true;
    QTest::newRow("0 enter") << 0 << 0 << Act::Enter << 1 << true;
    QTest::newRow("1 yes") << 1 << 0 << Act::Next << 1 << true;
    QTest::newRow("1 cancel") << 1 << 0 << Act::Cancel << 0 << true;
    QTest::newRow("1 close button") << 1 << 0 << Act::Close << 0 << true;
    QTest::newRow("1 escape") << 1 << 0 << Act::Escape << 0 << true;
    // A question opens on the answer that changes nothing; Return and Enter
    // press the answer with the focus, never a yes the user does not see.
    QTest::newRow("1 return, on the resting cancel") << 1 << 0 << Act::Return << 0 << true;
    QTest::newRow("1 tab to yes, return") << 1 << 0 << Act::TabReturn << 1 << true;
    QTest::newRow("3 ignore") << 3 << 0 << Act::Skip << 0 << true;
    QTest::newRow("3 cancel") << 3 << 0 << Act::Cancel << 0 << true;
    QTest::newRow("3 yes") << 3 << 0 << Act::Next << 1 << true;
    QTest::newRow("4 yes") << 4 << 0 << Act::Next << 1 << true;
    QTest::newRow("4 no") << 4 << 0 << Act::Cancel << 0 << true;
    QTest::newRow("4 return, on the resting no") << 4 << 0 << Act::Return << 0 << true;
    QTest::newRow("4 enter, on the resting no") << 4 << 0 << Act::Enter << 0 << true;
    QTest::newRow("4 tab to yes, return") << 4 << 0 << Act::TabReturn << 1 << true;
    QTest::newRow("4 tab to yes, enter") << 4 << 0 << Act::TabEnter << 1 << true;
    QTest::newRow("4 escape") << 4 << 0 << Act::Escape << 0 << true;
    // Layout 5 maps its buttons differently: QB_next returns 0, QB_skip returns 1 and QB_cancel
    // returns 2.
    QTest::newRow("5 cancel (QB_next)") << 5 << 0 << Act::Next << 0 << true;
    QTest::newRow("5 clear (QB_skip)") << 5 << 0 << Act::Skip << 1 << true;
    QTest::newRow("5 default (QB_cancel)") << 5 << 0 << Act::Cancel << 2 << true;
    QTest::newRow("5 close button") << 5 << 0 << Act::Close << 0 << true;
    QTest::newRow("5 escape") << 5 << 0 << Act::Escape << 0 << true;
    QTest::newRow("5 return, on the resting cancel") << 5 << 0 << Act::Return << 0 << true;
    // From the resting QB_next, one Tab wraps round to QB_skip, so Return answers 1.
    QTest::newRow("5 tab round to clear, return") << 5 << 0 << Act::TabReturn << 1 << true;
    // With Act::Wait the 300 ms auto-close ends the box, and the answer is 0.
    QTest::newRow("5 auto-close") << 5 << 300 << Act::Wait << 0 << true;
    QTest::newRow("6 quit") << 6 << 0 << Act::Skip << 0 << true;
    QTest::newRow("6 return presses quit") << 6 << 0 << Act::Return << 0 << true;
}

void MsgBoxTest::answers()
{
    QFETCH(int, layout);
    QFETCH(int, autoCloseMs);
    QFETCH(Act, act);
    QFETCH(int, expected);
    QFETCH(bool, closes);
    // Boxes that must close by themselves get a late fallback.
    const Driven d = drive(layout, autoCloseMs, act, act == Act::Wait ? 10000 : 1500);
    QCOMPARE(d.result, expected);
    // leftOpen is true only when the fallback closed the box, so every row here, all marked
    // closes, fails if the fallback had to act.
    QCOMPARE(d.leftOpen, !closes);
}

void MsgBoxTest::autoCloseReturnsZero()
{
    const Driven d = drive(0, 300, Act::Wait, 10000);
    QCOMPARE(d.result, 0);
    QVERIFY(!d.leftOpen);
    // 250 ms sits just under the 300 ms auto-close, so a timer that fires slightly early still
    // passes, while a box that closed at once fails; the elapsed time is printed on failure.
    QVERIFY2(d.elapsedMs >= 250, qPrintable(QString::number(d.elapsedMs)));

    // Enter in layout 6 presses the one answer shown, "退出": it does not accept.
    const Driven enter = drive(6, 0, Act::Enter, 300);
    // The 300 ms fallback must not be needed: Enter itself closes the box with 0.
    QCOMPARE(enter.result, 0);
    QVERIFY(!enter.leftOpen);
}

void MsgBoxTest::recordedHandler()
{
    {
        // The outer recorder, built with 1, answers 1 to every call it gets once the inner one is
        // gone.
        MessageRecorder outer(1);
        {
            // The inner recorder takes over the handler; the scripted answers 1 and 2 are used in
            // order, then its default 0.
            MessageRecorder rec;
            rec.script({1, 2});
            QCOMPARE(showMessage(QStringLiteral("first"), 2, 1, 0), 1);
            QCOMPARE(showMessage(QStringLiteral("second"), 3, 5, 2000), 2);
            QCOMPARE(showMessage(QStringLiteral("third"), 1, 0, 2200), 0); // script used up: default
            // No real box was opened by any of the recorded calls.
            QVERIFY(!qobject_cast<QMsgBox *>(QApplication::activeModalWidget()));
            // Each call is recorded with its text, kind, buttons and auto-close time, even after
            // the script ran out.
            QCOMPARE(rec.count(), 3);
            QCOMPARE(rec.calls().at(1).text, QStringLiteral("second"));
            QCOMPARE(rec.calls().at(1).kind, 3);
            QCOMPARE(rec.calls().at(1).buttons, 5);
            QCOMPARE(rec.calls().at(1).autoCloseMs, 2000);
            // The recorded times never go down between calls.
            QVERIFY(rec.calls().at(0).atMs <= rec.calls().at(2).atMs);
            QCOMPARE(rec.last().text, QStringLiteral("third"));
        }
        // The inner recorder gave the handler back to the outer one.
        QCOMPARE(showMessage(QStringLiteral("outer"), 2, 0, 0), 1);
        // The outer recorder counts only the call made after the inner one was gone.
        QCOMPARE(outer.count(), 1);
    }
    // And the outer one gave back the real box.
    QVERIFY(!setMessageHandler({}));
    // With no handler installed, showMessage opens the real box again and answers 1 to Next.
    QCOMPARE(drive(0, 0, Act::Next).result, 1);
}

void MsgBoxTest::dragBand_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::addColumn<bool>("moves");
    // Rows 0 and 24 lie inside the drag band, 25 and 100 lie below it, and the right button never
    // drags.
    QTest::newRow("y 0") << 0 << Qt::LeftButton << true;
    QTest::newRow("y 24") << 24 << Qt::LeftButton << true;
    QTest::newRow("y 25") << 25 << Qt::LeftButton << false;
    QTest::newRow("y 100") << 100 << Qt::LeftButton << false;
    QTest::newRow("right button") << 10 << Qt::RightButton << false;
}

void MsgBoxTest::dragBand()
{
    QFETCH(int, y);
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(bool, moves);
    QMsgBox box(nullptr, QStringLiteral("x"), 2, 0, 0);
    box.move(100, 100);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QPoint start = box.pos();
    const QPoint local(200, y);
    // The global position is derived from the shown box, so the moves below carry consistent local
    // and global points.
    const QPoint global = box.mapToGlobal(local);
    const QPoint delta(40, 30);

    // Events are sent straight to the box, so the result depends only on its own mouse handling.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, mouseButton, mouseButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
    // The move carries the pressed button in its buttons state, as a real drag would.
    QMouseEvent move(QEvent::MouseMove, local + delta, global + delta, Qt::NoButton, mouseButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + delta, global + delta, mouseButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&box, &release);
    // A drag in the band moves the box by the mouse's own delta of (40, 30); any other press
    // leaves it where it was.
    QCOMPARE(box.pos(), moves ? start + delta : start);

    // After the release a move drags nothing.
    const QPoint after = box.pos();
    // The stray move still reports the left button held, yet it must not move the box, because the
    // press was already released.
    QMouseEvent stray(QEvent::MouseMove, local, global + 2 * delta, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &stray);
    QCOMPARE(box.pos(), after);
}

QTEST_MAIN(MsgBoxTest)
#include "tst_msgbox.moc"
