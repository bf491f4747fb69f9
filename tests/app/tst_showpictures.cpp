// The test program's --show pictures as a user sees the windows: the loading
// overlay darkening the linked main window beneath it, and every window of its
// own in front of the main window once the link's read-back has settled, and
// a translucent dialog over the window where a screen shows it. The windows
// are opened exactly as --show opens them.

#include "Waits.h"
#include "ShowTestKit.h"

#include "AppStartup.h"
#include "LoadDisplayDlg.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "ShowRegistry.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>

using WindowTestKit::kLinkTimeoutMs;

class TestShowPictures : public QObject, private ShowTestKit
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase();

    void overlayDarkensTheWindowBeneath();
    void translucentDialogWholeAndCentred();
    void shownWindowInFront_data();
    void shownWindowInFront();
};

void TestShowPictures::init()
{
    startKit();
}

void TestShowPictures::cleanup()
{
    stopKit();
}

void TestShowPictures::cleanupTestCase()
{
    endKit();
}

// The picture is the whole main window at 40 % of its brightness (black at
// 60 % over it), opaque, not the shade alone on nothing.
void TestShowPictures::overlayDarkensTheWindowBeneath()
{
    useLinkedWindow();
    QWidget *shown = ShowRegistry::find(QStringLiteral("overlay"))->open(m_window);
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QImage beneath = m_window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage picture = ShowRegistry::pictureAsSeen(m_window, shown).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), m_window->size());
    // Away from the progress ring in the middle: the corners, the channel
    // column, the bottom bar.
    const int w = picture.width(), h = picture.height();
    for (const QPoint at : {QPoint(8, 8), QPoint(w - 9, 8), QPoint(8, h - 9), QPoint(w - 9, h - 9), QPoint(140, h / 2),
                            QPoint(w / 2, h - 20)}) {
        const QColor seen = picture.pixelColor(at), under = beneath.pixelColor(at);
        const auto dark = [](int c) { return qRound(c * 0.4); };
        QVERIFY2(seen.alpha() == 255 && qAbs(seen.red() - dark(under.red())) <= 2
                     && qAbs(seen.green() - dark(under.green())) <= 2 && qAbs(seen.blue() - dark(under.blue())) <= 2,
                 qPrintable(QStringLiteral("at %1,%2: %3 over %4").arg(at.x()).arg(at.y())
                                .arg(seen.name(QColor::HexArgb), under.name(QColor::HexArgb))));
    }
}

// The seat delay dialog draws only its widgets: the picture is the main
// window with the dialog's own pixels over it, centred as the dialog opens on
// any screen that holds the window, and whole (offscreen, the screen is
// smaller than the window, and the dialog itself is pushed into its corner).
void TestShowPictures::translucentDialogWholeAndCentred()
{
    useLinkedWindow();
    QWidget *shown = ShowRegistry::find(QStringLiteral("seat-delay"))->open(m_window);
    QVERIFY(shown);
    QVERIFY(shown->isWindow() && shown->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QImage own = shown->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage picture = ShowRegistry::pictureAsSeen(m_window, shown).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), m_window->size());
    QRect place(QPoint(), own.size());
    place.moveCenter(m_window->rect().center());
    QVERIFY(picture.rect().contains(place));
    int opaque = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            const QRgb pixel = own.pixel(x, y);
            if (qAlpha(pixel) != 255)
                continue;
            ++opaque;
            QVERIFY2(picture.pixel(place.topLeft() + QPoint(x, y)) == pixel,
                     qPrintable(QStringLiteral("dialog pixel %1,%2").arg(x).arg(y)));
        }
    // The seat buttons, the boxes and the summary at least.
    QVERIFY2(opaque > 5000, qPrintable(QString::number(opaque)));
}

void TestShowPictures::shownWindowInFront_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"seat-delay", "link-question", "upgrade", "about"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The read-back's overlay ends by handing the activation back to the main
// window: under a window manager, a window opened before that ends up behind
// the main window. Polled by a timer as --show does (a timer also fires inside
// the overlay's modal run), the window opens once the overlay has gone and is
// the active window from then on.
void TestShowPictures::shownWindowInFront()
{
    QFETCH(QString, name);
    m_window = AppStartup::start();
    QPointer<QWidget> shown;
    bool overlayGone = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, m_window, [&] {
        if (!ShowRegistry::readyToShow(m_window))
            return;
        poll.stop();
        overlayGone = m_window->loadingOverlay()->isHidden();
        shown = ShowRegistry::find(name)->open(m_window);
    });
    poll.start(20);
    m_window->SLOT_AutoConnectUSB();
    TRY_VERIFY_WITH_TIMEOUT(shown, kLinkTimeoutMs);
    QVERIFY(overlayGone);
    QVERIFY(shown->window() != m_window);
    TRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kLinkTimeoutMs);
    TRY_VERIFY2(QApplication::activeWindow() == shown->window(),
                 QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "no window");
}

QTEST_MAIN(TestShowPictures)
#include "tst_showpictures.moc"
