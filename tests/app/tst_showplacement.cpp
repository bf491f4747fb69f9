// Where windows open once the user has moved the main window: every dialog
// the test program can show (its --show names) and the message boxes (that
// of showMessage and the standard warning) open centred over the main window,
// kept on its screen; the
// loading overlay covers it. Two places: up and left, partly off the screen
// near its corner, and down and right.

#include "Waits.h"
#include "ShowTestKit.h"

#include "AppStartup.h"
#include "LoadDisplayDlg.h"
#include "ModalDriver.h"
#include "NumLabel.h"
#include "OptionMenuDlg.h"
#include "QMsgBox.h"
#include "ShowMessage.h"
#include "ShowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <memory>

using WindowTestKit::child;
using WindowTestKit::kLinkTimeoutMs;

namespace {

const QPoint kPlaces[] = {QPoint(-310, -190), QPoint(520, 430)};

QString placeName(const QPoint &p)
{
    return p.x() < 0 ? QStringLiteral("window up and left") : QStringLiteral("window down and right");
}

// Centred over the window, then moved the least that keeps it on the screen.
QRect centredOver(const QSize &size, const QWidget &window)
{
    QRect r(QPoint(), size);
    r.moveCenter(window.frameGeometry().center());
    const QRect room = window.screen()->availableGeometry();
    r.moveLeft(qBound(room.left(), r.left(), room.right() + 1 - r.width()));
    r.moveTop(qBound(room.top(), r.top(), room.bottom() + 1 - r.height()));
    return r;
}

} // namespace

class TestShowPlacement : public QObject, private ShowTestKit
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase();

    void shownWindowsOpenOverTheWindow_data();
    void shownWindowsOpenOverTheWindow();
    void messagesOpenOverTheWindow_data();
    void messagesOpenOverTheWindow();

private:
    // The program started and linked, its window moved to `place`.
    void startAt(const QPoint &place);
};

void TestShowPlacement::init()
{
    startKit();
}

void TestShowPlacement::cleanup()
{
    stopKit();
}

void TestShowPlacement::cleanupTestCase()
{
    endKit();
}

void TestShowPlacement::startAt(const QPoint &place)
{
    useLinkedWindow();
    QVERIFY(m_window);
    m_window->move(place);
    TRY_COMPARE(m_window->frameGeometry().topLeft(), place);
}

void TestShowPlacement::shownWindowsOpenOverTheWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    for (const ShowEntry &e : ShowRegistry::entries())
        for (const QPoint &p : kPlaces)
            QTest::addRow("%s, %s", qPrintable(e.name), qPrintable(placeName(p))) << e.name << p;
}

void TestShowPlacement::shownWindowsOpenOverTheWindow()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    const ShowEntry *entry = ShowRegistry::find(name);
    QVERIFY(entry);
    startAt(place);

    QWidget *shown = entry->open(m_window);
    QVERIFY(shown);
    QWidget *top = shown->window();
    QVERIFY(QTest::qWaitForWindowExposed(top));
    if (top == m_window)
        QSKIP("a panel of the main window");
    if (!qobject_cast<QDialog *>(top))
        QSKIP("not a dialog: a menu at its button, or a control shown on its own");
    if (top == m_window->loadingOverlay()) {
        QCOMPARE(top->frameGeometry(), m_window->frameGeometry());
        return;
    }
    QCOMPARE(top->frameGeometry(), centredOver(top->frameGeometry().size(), *m_window));
}

void TestShowPlacement::messagesOpenOverTheWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QPoint>("place");
    for (const char *how : {"factory-reset question", "notice", "standard warning"})
        for (const QPoint &p : kPlaces)
            QTest::addRow("%s, %s", how, qPrintable(placeName(p))) << QString::fromLatin1(how) << p;
}

// The real boxes, not the recorder: a question the option menu asks, a notice,
// and the framework's standard warning (the number boxes' range warning);
// each a frameless dialog window.
void TestShowPlacement::messagesOpenOverTheWindow()
{
    QFETCH(QString, how);
    QFETCH(QPoint, place);
    startAt(place);
    m_messages.reset();

    QRect opened;
    Qt::WindowFlags flags;
    ModalDriver<QDialog>::when([&](QDialog *box) {
        opened = box->frameGeometry();
        flags = box->windowHandle()->flags();
        if (qobject_cast<QMsgBox *>(box)) // the question answered no: nothing changes
            QTest::mouseClick(child<QPushButton>(*box, how == QLatin1String("notice") ? "QB_next" : "QB_cancel"),
                              Qt::LeftButton);
        else
            QTest::mouseClick(box->findChild<QPushButton *>(), Qt::LeftButton);
    });
    if (how == QLatin1String("notice")) {
        QCOMPARE(showMessage(QStringLiteral("notice"), 2, 0, 0), 1);
    } else if (how == QLatin1String("standard warning")) {
        showStandardWarning(QStringLiteral("warning"), QStringLiteral("out of range"));
    } else {
        m_window->on_QBtn_OptionMenu_clicked();
        QTest::mouseClick(child<NumLabel>(*m_window->optionMenu(), "QBtn_ResetFactory"), Qt::LeftButton);
        QVERIFY(!g_factoryResetRequest);
    }
    QVERIFY(!opened.isNull());
    QCOMPARE(opened, centredOver(opened.size(), *m_window));
    QCOMPARE(flags, Qt::Dialog | Qt::FramelessWindowHint);
}

QTEST_MAIN(TestShowPlacement)
#include "tst_showplacement.moc"
