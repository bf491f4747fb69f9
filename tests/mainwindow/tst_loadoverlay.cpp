// The loading overlay: shown by a progress report, faded out and hidden at the
// maximum, shown again by a later report, hidden by its watchdog 3 s after it
// was shown when no report comes, its shade and window settings; and in the
// main window against the simulated processor: the read-back runs it modally
// with a rising ring, a bulk send refreshes the window only after it, a bulk
// exchange that never reports cannot block the window, an unlink hides it.

#include "Waits.h"
#include "WindowTestKit.h"

#include "DataCommunication.h"
#include "HidAccess.h"
#include "LoadDisplayDlg.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "QCustomProgressbar.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "myPushButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>
#include <utility>

using WindowTestKit::child;
using WindowTestKit::kLinkTimeoutMs;
using WindowTestKit::linkedAndRead;

namespace {

// The watchdog fires 3 s after the overlay was shown (a coarse timer: up to 5 %
// early).
constexpr int kWatchdogLowerMs = Timing::kOverlayWatchdogMs * 9 / 10;
constexpr int kWatchdogWaitMs = 15000;

// Records whether the overlay was modal each time it was shown.
class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(QWidget *w) { w->installEventFilter(this); }
    QList<bool> shownModal;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            shownModal.append(static_cast<QWidget *>(o)->testAttribute(Qt::WA_ShowModal));
        return false;
    }
};

// One progress report as the window saw it, taken right after the overlay's
// own handling of the report.
struct Report {
    int progress;
    int ring;
    bool visible;
    bool modal;
    bool bypassShown;
};

} // namespace

class TestLoadOverlay : public QObject, private WindowTestKit::SimulatedWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The overlay on its own.
    void reportsFillThenFadeOut();
    void maximumWhileHiddenFadesAtOnce();
    void watchdogFromShow_data();
    void watchdogFromShow();
    void shade();
    void windowSettings();

    // In the main window against the simulated processor.
    void readBackRunsOverlay();
    void loadedSceneRefreshesAfterTransfer_data();
    void loadedSceneRefreshesAfterTransfer();
    void exchangeWithoutReportsCannotBlock();
    void unlinkHidesOverlay();

private:
    void link();
    // Records every report of the current link from now on.
    void recordReports(QList<Report> &out);
};

void TestLoadOverlay::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestLoadOverlay::init()
{
    startSimulation();
    // The link's pacing is not what these rows look at: the least scale
    // shortens its sleeps (window timers are never scaled).
    Timing::setScale(Timing::kLeastScale);
}

void TestLoadOverlay::cleanup()
{
    stopSimulation();
}

void TestLoadOverlay::link()
{
    if (!m_window)
        m_window = std::make_unique<Tarvos>();
    window().tryConnect(false);
    QVERIFY(window().transfer());
}

void TestLoadOverlay::recordReports(QList<Report> &out)
{
    LoadDisplayDlg *overlay = window().loadingOverlay();
    auto *bypass = child<myPushButton>(window(), "QBtn_EQ_Bypass");
    // Queued like the window's own connection and made after it, so it runs
    // right after the overlay took the report.
    connect(
        window().transfer(), &DataCommunication::submitPersent, overlay,
        [&out, overlay, bypass](int progress) {
            out.append({progress, overlay->progressRing()->value(), overlay->isVisible(),
                        QApplication::activeModalWidget() == overlay, bypass->state()});
        },
        Qt::QueuedConnection);
}

void TestLoadOverlay::reportsFillThenFadeOut()
{
    LoadDisplayDlg overlay;
    overlay.setMaxRange(26);
    QCOMPARE(overlay.progressRing()->maximum(), 26);
    overlay.setShadeGeometry(QRect(40, 30, 1160, 720));
    QVERIFY(overlay.isHidden());

    for (int p = 1; p <= 25; ++p) {
        overlay.setPersent(p);
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay.progressRing()->value(), p);
        QVERIFY(overlay.isWatchdogRunning());
        QVERIFY(!overlay.isFadingOut());
    }
    // Shown by a report: modeless.
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    overlay.setPersent(26);
    QCOMPARE(overlay.progressRing()->value(), 26);
    QVERIFY(overlay.isFadingOut());
    QVERIFY(!overlay.isWatchdogRunning());
    TRY_VERIFY_WITH_TIMEOUT(overlay.isHidden(), 5000);
    QCOMPARE(overlay.windowOpacity(), 0.0);
    TRY_COMPARE_WITH_TIMEOUT(overlay.progressRing()->value(), 0, 5000);

    // A later report shows it again as it is: no fade-in, still transparent.
    overlay.setPersent(3);
    QVERIFY(overlay.isVisible());
    QCOMPARE(overlay.windowOpacity(), 0.0);
    QVERIFY(overlay.isWatchdogRunning());
    // The next run's fade-in brings it back.
    overlay.startFadeIn();
    TRY_COMPARE_WITH_TIMEOUT(overlay.windowOpacity(), 1.0, 5000);
    QVERIFY(overlay.isVisible());
}

void TestLoadOverlay::maximumWhileHiddenFadesAtOnce()
{
    LoadDisplayDlg overlay;
    overlay.setMaxRange(10);
    overlay.setPersent(10);
    QVERIFY(overlay.isVisible());
    QVERIFY(overlay.isFadingOut());
    QVERIFY(!overlay.isWatchdogRunning());
    TRY_VERIFY_WITH_TIMEOUT(overlay.isHidden(), 5000);

    // A fade-in of the next run ends a fade-out still running, which would
    // otherwise hide the new run.
    overlay.setPersent(10);
    QVERIFY(overlay.isFadingOut());
    overlay.startFadeIn();
    QVERIFY(!overlay.isFadingOut());
    TRY_COMPARE_WITH_TIMEOUT(overlay.windowOpacity(), 1.0, 5000);
    QVERIFY(overlay.isVisible());
}

void TestLoadOverlay::watchdogFromShow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("modal run, no report") << "exec";
    QTest::newRow("shown, no report") << "show";
    QTest::newRow("after a report") << "report";
}

void TestLoadOverlay::watchdogFromShow()
{
    QFETCH(QString, how);
    LoadDisplayDlg overlay;
    overlay.setMaxRange(26);
    // Bounds the test should the watchdog never fire.
    QTimer::singleShot(kWatchdogWaitMs + 5000, &overlay, &QWidget::hide);
    QElapsedTimer clock;
    clock.start();
    if (how == QLatin1String("exec")) {
        overlay.startFadeIn();
        overlay.exec();
    } else {
        if (how == QLatin1String("show"))
            overlay.show();
        else
            overlay.setPersent(4);
        QVERIFY(overlay.isVisible());
        TRY_VERIFY_WITH_TIMEOUT(overlay.isHidden(), kWatchdogWaitMs);
    }
    const qint64 took = clock.elapsed();
    QVERIFY(overlay.isHidden());
    QVERIFY2(took >= kWatchdogLowerMs, qPrintable(QString::number(took)));
    QVERIFY2(took < kWatchdogWaitMs, qPrintable(QString::number(took)));
}

void TestLoadOverlay::shade()
{
    LoadDisplayDlg overlay;
    QVERIFY(overlay.shadedArea().isEmpty());
    overlay.resize(400, 300);
    QImage img = overlay.grab().toImage();
    QCOMPARE(qAlpha(img.pixel(5, 5)), 0);

    const QRect main(100, 50, 400, 300);
    overlay.setShadeGeometry(main);
    QCOMPARE(overlay.geometry(), main);
    QCOMPARE(overlay.shadeRect(), main);
    QCOMPARE(overlay.shadedArea(), QRect(0, 0, 400, 300));
    overlay.resize(460, 360);
    img = overlay.grab().toImage();
    // Black at 60 % inside the main window's area, nothing beyond it.
    for (const QPoint p : {QPoint(5, 5), QPoint(399, 299), QPoint(395, 10)}) {
        const QRgb px = img.pixel(p);
        QVERIFY2(qAbs(qAlpha(px) - 153) <= 2, qPrintable(QString::number(qAlpha(px))));
        QCOMPARE(qRed(px), 0);
    }
    QCOMPARE(qAlpha(img.pixel(430, 330)), 0);
    QCOMPARE(qAlpha(img.pixel(410, 100)), 0);

    // The ring keeps its size, centred in whatever geometry the overlay gets.
    overlay.setShadeGeometry(QRect(0, 0, 1160, 720));
    overlay.show();
    TRY_COMPARE(overlay.progressRing()->size(), QSize(260, 260));
    const QPoint centre = overlay.progressRing()->geometry().center();
    QVERIFY2(qAbs(centre.x() - 580) <= 1, qPrintable(QString::number(centre.x())));
    QVERIFY2(qAbs(centre.y() - 360) <= 1, qPrintable(QString::number(centre.y())));
}

void TestLoadOverlay::windowSettings()
{
    LoadDisplayDlg overlay;
    QCOMPARE(overlay.objectName(), QStringLiteral("LoadDisplayDlg"));
    QCOMPARE(overlay.windowTitle(), QString::fromUtf8("数据加载中"));
    QVERIFY(overlay.parentWidget() == nullptr);
    QVERIFY(overlay.testAttribute(Qt::WA_TranslucentBackground));
    // Above the main window, frameless, nothing to minimise it by.
    QCOMPARE(overlay.windowFlags(), Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QCOMPARE(overlay.progressRing()->objectName(), QStringLiteral("QLoading_widget"));
    QCOMPARE(overlay.progressRing()->minimumSize(), QSize(260, 260));
    QCOMPARE(overlay.progressRing()->maximumSize(), QSize(260, 260));
    QCOMPARE(overlay.maximumProgress(), 0);
}

// The read-back of a new link: every report finds the overlay up and modal
// (the window takes no edits meanwhile), the ring rising to the frame count;
// afterwards the overlay is gone and the window free.
void TestLoadOverlay::readBackRunsOverlay()
{
    link();
    LoadDisplayDlg *overlay = window().loadingOverlay();
    ShowWatcher shows(overlay);
    QList<Report> reports;
    recordReports(reports);
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window()), kLinkTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(overlay->isHidden(), kLinkTimeoutMs);

    const int frames = window().transfer()->frameCount();
    QCOMPARE(overlay->maximumProgress(), frames);
    QVERIFY(frames > 1);
    QCOMPARE(reports.size(), frames);
    for (int i = 0; i < reports.size(); ++i) {
        QCOMPARE(reports.at(i).progress, i + 1);
        QCOMPARE(reports.at(i).ring, i + 1);
        QVERIFY(reports.at(i).visible);
        QVERIFY(reports.at(i).modal);
    }
    QCOMPARE(shows.shownModal, QList<bool>{true});
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(overlay->geometry(), window().geometry());
    QVERIFY(m_messages->calls().isEmpty());
}

void TestLoadOverlay::loadedSceneRefreshesAfterTransfer_data()
{
    QTest::addColumn<bool>("secondDuringRun");
    QTest::newRow("one transfer") << false;
    // A further sent scene announced while the overlay runs joins that run.
    QTest::newRow("second joins the run") << true;
}

// Sending a loaded scene: the window's refresh follows the transfer.
void TestLoadOverlay::loadedSceneRefreshesAfterTransfer()
{
    QFETCH(bool, secondDuringRun);
    link();
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window()), kLinkTimeoutMs);
    LoadDisplayDlg *overlay = window().loadingOverlay();
    TRY_VERIFY_WITH_TIMEOUT(overlay->isHidden(), kLinkTimeoutMs);
    auto *bypass = child<myPushButton>(window(), "QBtn_EQ_Bypass");
    QVERIFY(!bypass->state());

    QList<Report> reports;
    recordReports(reports);
    if (secondDuringRun) {
        DataCommunication *dc = window().transfer();
        auto once = std::make_shared<bool>(false);
        connect(dc, &DataCommunication::submitPersent, overlay, [dc, once] {
            if (!std::exchange(*once, true))
                emit dc->sendDownPresetFile(true);
        });
    }
    // A loaded scene with a boosted band, as the scene-file command leaves it.
    g_currentScene.outputs[g_currentChannel].eq[4].gain = 640;
    std::memcpy(&g_sentScene, &g_currentScene, sizeof g_sentScene);
    g_sendLoadedScene = 1;
    g_bulkRequest = 1;
    TRY_VERIFY_WITH_TIMEOUT(bypass->state(), kLinkTimeoutMs);
    QVERIFY(overlay->isHidden());

    QVERIFY(!reports.isEmpty());
    QCOMPARE(reports.last().progress, window().transfer()->frameCount());
    for (const Report &r : reports) {
        QVERIFY(r.modal);
        QVERIFY(!r.bypassShown);
    }
    QCOMPARE(m_sim->scene().outputs[g_currentChannel].eq[4].gain, 640);
}

// A bulk exchange whose frames never report (here: the signal with nothing
// queued) leaves the modal overlay up for 3 s at most.
void TestLoadOverlay::exchangeWithoutReportsCannotBlock()
{
    link();
    TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window()), kLinkTimeoutMs);
    LoadDisplayDlg *overlay = window().loadingOverlay();
    TRY_VERIFY_WITH_TIMEOUT(overlay->isHidden(), kLinkTimeoutMs);
    ShowWatcher shows(overlay);
    // Bounds the test should the watchdog never fire.
    QTimer::singleShot(kWatchdogWaitMs + 5000, overlay, &QWidget::hide);

    QElapsedTimer clock;
    clock.start();
    emit window().transfer()->showProcessBar();
    QVERIFY(overlay->isHidden()); // queued: the emitter returns first
    TRY_VERIFY_WITH_TIMEOUT(!shows.shownModal.isEmpty() && overlay->isHidden(), kWatchdogWaitMs);
    QCOMPARE(shows.shownModal, QList<bool>{true});
    QVERIFY(clock.elapsed() >= kWatchdogLowerMs);
    QVERIFY(clock.elapsed() < kWatchdogWaitMs);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(g_connected);
}

void TestLoadOverlay::unlinkHidesOverlay()
{
    // The processor leaves in the middle of the read-back.
    m_sim->unplugOnFrame(6);
    m_window = std::make_unique<Tarvos>();
    LoadDisplayDlg *overlay = window().loadingOverlay();
    QList<bool> overlayUpAtNotice;
    const MessageHandler recorder = setMessageHandler([&](const QString &, int, int, int) {
        overlayUpAtNotice.append(overlay->isVisible());
        return 0;
    });
    QList<Report> reports;
    link();
    recordReports(reports);
    TRY_VERIFY_WITH_TIMEOUT(!g_connected, kLinkTimeoutMs);
    setMessageHandler(recorder);
    QVERIFY(overlay->isHidden());
    QVERIFY(!reports.isEmpty());
    QVERIFY(reports.first().modal);
    QCOMPARE(overlayUpAtNotice, QList<bool>{false});
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

QTEST_MAIN(TestLoadOverlay)
#include "tst_loadoverlay.moc"
