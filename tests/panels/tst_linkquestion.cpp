// The left/right link question: the copy direction it records, what accepts
// and what rejects it, its form and its drag band, and the seam through which
// callers run it.

#include "DialogTestKit.h"

#include "Msg_LinkCH_Dlg.h"
#include "SkinLoader.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>

using DialogTestKit::child;

class TestLinkQuestion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void form();
    void choiceLooksLikeRadioButtons_data();
    void choiceLooksLikeRadioButtons();
    void answers_data();
    void answers();
    void dragBand_data();
    void dragBand();
    void askRunsTheDialog_data();
    void askRunsTheDialog();
    void askHandler();
};

void TestLinkQuestion::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestLinkQuestion::form()
{
    // A new dialog is a fixed 348 x 204 frameless window, with left-to-right chosen and syncMode
    // 0.
    Msg_LinkCH_Dlg dlg;
    QCOMPARE(dlg.size(), QSize(348, 204));
    QCOMPARE(dlg.minimumSize(), QSize(348, 204));
    QCOMPARE(dlg.maximumSize(), QSize(348, 204));
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dlg.windowTitle(), QString::fromUtf8("联调"));
    QCOMPARE(dlg.syncMode(), 0);
    QVERIFY(child<QRadioButton>(dlg, "QRB_LeftToRight")->isChecked());
    QVERIFY(!child<QRadioButton>(dlg, "QRB_RightToLeft")->isChecked());
    QCOMPARE(child<QLabel>(dlg, "QLabel_Msg_LR_Link")->text(),
             QString::fromUtf8("联调前需要同步左右通道的数据，前选择同步方式："));
    QVERIFY(child<QLabel>(dlg, "QLabel_Msg_LR_Link")->wordWrap());
    QCOMPARE(child<QPushButton>(dlg, "QB_next")->geometry(), QRect(260, 166, 75, 24));
    QCOMPARE(child<QPushButton>(dlg, "QB_skip")->geometry(), QRect(154, 166, 81, 24));
    QCOMPARE(child<QPushButton>(dlg, "QB_CloseDlg")->size(), QSize(16, 16));
}

void TestLinkQuestion::choiceLooksLikeRadioButtons_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("left to right") << QStringLiteral("QRB_LeftToRight");
    QTest::newRow("right to left") << QStringLiteral("QRB_RightToLeft");
}

// The two choices exclude each other and look it: each indicator is a 24 x 24
// round ring showing the background in its middle and at its square's
// corners; the chosen one has a dot in the accent colour in the middle.
void TestLinkQuestion::choiceLooksLikeRadioButtons()
{
    QFETCH(QString, chosen);
    Msg_LinkCH_Dlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The click lands at (12, 15), inside the indicator, so it works whatever the label text.
    QTest::mouseClick(dlg.findChild<QRadioButton *>(chosen), Qt::LeftButton, {}, QPoint(12, 15));
    const QImage drawn = dlg.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The skin's background image is compared pixel by pixel at the same dialog coordinates, so
    // the dialog must paint it unscaled from its origin.
    const QImage background = QImage(g_themePath + QStringLiteral("Face/MsgBox_BG")).convertToFormat(QImage::Format_ARGB32);
    const auto isBackground = [&](const QPoint &at) { return drawn.pixel(at) == background.pixel(at); };
    // The dot may differ from this colour by less than 30 summed over red, green and blue.
    const QColor accent(0xf2, 0x4f, 0x00);

    for (const char *name : {"QRB_LeftToRight", "QRB_RightToLeft"}) {
        auto *button = child<QRadioButton>(dlg, name);
        QCOMPARE(button->isChecked(), chosen == QLatin1String(name));
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect indicator = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button)
                                    .translated(button->pos());
        QCOMPARE(indicator.size(), QSize(24, 24));
        const QPoint c = indicator.center();
        // Points 3 px in from the square's corners lie outside the round ring. Points 8 px from
        // the centre on either axis lie on it.
        for (const QPoint corner : {indicator.topLeft() + QPoint(3, 3), indicator.topRight() + QPoint(-3, 3),
                                    indicator.bottomLeft() + QPoint(3, -3), indicator.bottomRight() + QPoint(-3, -3)})
            QVERIFY2(isBackground(corner), name);
        for (const QPoint ring : {c + QPoint(-8, 0), c + QPoint(8, 0), c + QPoint(0, -8), c + QPoint(0, 8)})
            QVERIFY2(!isBackground(ring), name);
        if (button->isChecked()) {
            const QColor dot = drawn.pixelColor(c);
            QVERIFY2(qAbs(dot.red() - accent.red()) + qAbs(dot.green() - accent.green()) + qAbs(dot.blue() - accent.blue()) < 30,
                     qPrintable(dot.name()));
        } else {
            QVERIFY2(isBackground(c), name);
        }
    }
}

void TestLinkQuestion::answers_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("mode");
    QTest::newRow("yes untouched: left to right") << QStringList{"QB_next"} << true << 0;
    QTest::newRow("right to left") << QStringList{"QRB_RightToLeft", "QB_next"} << true << 1;
    QTest::newRow("right, then left again") << QStringList{"QRB_RightToLeft", "QRB_LeftToRight", "QB_next"} << true << 0;
    QTest::newRow("left twice") << QStringList{"QRB_LeftToRight", "QRB_LeftToRight", "QB_next"} << true << 0;
    // Cancel after choosing right-to-left still leaves syncMode at 1. The mode follows the radio
    // buttons whether or not the dialog was accepted.
    QTest::newRow("cancel") << QStringList{"QRB_RightToLeft", "QB_skip"} << false << 1;
    QTest::newRow("close") << QStringList{"QB_CloseDlg"} << false << 0;
}

// Each click through the mouse, on a shown dialog; the last one ends it.
void TestLinkQuestion::answers()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, accepted);
    QFETCH(int, mode);
    Msg_LinkCH_Dlg dlg;
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (const QString &name : clicks) {
        auto *button = dlg.findChild<QAbstractButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Exactly one finished signal is expected, with the last click ending the dialog and no later
    // click reopening it.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.syncMode(), mode);
    // The radio buttons exclude each other.
    QCOMPARE(child<QRadioButton>(dlg, "QRB_RightToLeft")->isChecked(), mode == 1);
}

void TestLinkQuestion::dragBand_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    // Only rows 0..29 start a drag. dragFrom returns how far the dialog moved, which is (40, 30)
    // for a drag and a null point otherwise.
    QTest::newRow("in the band") << 10 << true;
    QTest::newRow("last line of the band") << 29 << true;
    QTest::newRow("y 30") << 30 << false;
    QTest::newRow("on the prompt") << 60 << false;
}

void TestLinkQuestion::dragBand()
{
    QFETCH(int, y);
    QFETCH(bool, moves);
    Msg_LinkCH_Dlg dlg;
    dlg.move(200, 200);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(DialogTestKit::dragFrom(dlg, y), moves ? QPoint(40, 30) : QPoint());
}

void TestLinkQuestion::askRunsTheDialog_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("mode");
    QTest::newRow("left to right") << QStringList{"QB_next"} << true << 0;
    QTest::newRow("right to left") << QStringList{"QRB_RightToLeft", "QB_next"} << true << 1;
    // A rejected run must leave the caller's value alone, so got keeps the 7 it was seeded with.
    QTest::newRow("cancel") << QStringList{"QRB_RightToLeft", "QB_skip"} << false << 7;
    QTest::newRow("close") << QStringList{"QB_CloseDlg"} << false << 7;
}

// The modal run itself: answered from inside its loop; a watchdog closes any
// dialog still open so that a failure cannot hang the test.
void TestLinkQuestion::askRunsTheDialog()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, accepted);
    QFETCH(int, mode);
    bool answered = false;
    // A zero timer fires inside the modal loop that askSyncMode runs. It clicks through the active
    // dialog from there. If no Msg_LinkCH_Dlg is modal, it leaves answered false and the test
    // fails.
    QTimer::singleShot(0, this, [&] {
        auto *dlg = qobject_cast<Msg_LinkCH_Dlg *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        for (const QString &name : clicks)
            if (auto *button = dlg->findChild<QAbstractButton *>(name))
                QTest::mouseClick(button, Qt::LeftButton);
        answered = true;
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the dialog is still open after ten seconds, the watchdog closes it so that askSyncMode
    // returns and the test reports the failure instead of hanging.
    connect(&watchdog, &QTimer::timeout, this, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    watchdog.start(10000);
    int got = 7;
    QCOMPARE(Msg_LinkCH_Dlg::askSyncMode(got), accepted);
    QVERIFY(answered);
    QCOMPARE(got, mode);
}

void TestLinkQuestion::askHandler()
{
    int calls = 0;
    // With a handler installed, askSyncMode calls it instead of showing the dialog, so no modal
    // widget appears. setAskHandler returns the handler it replaced, which is empty by default.
    Msg_LinkCH_Dlg::AskHandler previous = Msg_LinkCH_Dlg::setAskHandler([&calls](int &mode) {
        ++calls;
        mode = 1;
        return true;
    });
    QVERIFY(!previous);
    int mode = 0;
    QVERIFY(Msg_LinkCH_Dlg::askSyncMode(mode));
    QCOMPARE(mode, 1);
    QCOMPARE(calls, 1);
    QVERIFY(!QApplication::activeModalWidget());
    // The empty handler is put back so that later runs show the dialog again.
    Msg_LinkCH_Dlg::setAskHandler({});
}

QTEST_MAIN(TestLinkQuestion)
#include "tst_linkquestion.moc"
