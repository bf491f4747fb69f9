// Closing the firmware progress window at every moment of an upgrade, against
// the simulated processor, with the application's message boxes really shown
// (their own auto-close as it is): before the firmware link opens the close
// cancels the upgrade and the program links again; from then on every close is
// refused with its notice, the upgrade runs to its end, and the window is gone
// once the completion notice is answered, also when the end comes while the
// refusal is still on screen.

#include "Waits.h"
#include "ChooserScript.h"
#include "DialogTestKit.h"
#include "UpgradeTestKit.h"
#include "WindowTestKit.h"

#include "Constants.h"
#include "FirmwareImages.h"
#include "FirmwareState.h"
#include "FirmwareTransfer.h"
#include "FrameFields.h"
#include "QMsgBox.h"
#include "ShowMessage.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "UpgradeDlg.h"
#include "UpgradeProcessDlg.h"
#include "myPushButton.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

using DialogTestKit::child;
using DialogTestKit::notice;

namespace {

constexpr int kUpgradeTimeoutMs = 120000;
// How long a user takes to read a notice that waits for an answer.
constexpr int kReadingMs = 300;
// What a loaded machine may add to the refusal's auto-close, which must be
// over before the end where a row has the refusal gone then.
constexpr int kLoadMarginMs = 1000;
// The data moment: each controller data frame answered this long after it came.
constexpr int kDataReplyMs = 150;
// The longest the wire is held for a box to show or go.
constexpr int kHoldLimitMs = 10000;

const QString kRefusalText = QString::fromUtf8("固件更新中，禁止关闭进度窗口···");
const QString kDoneText = QString::fromUtf8("固件更新完成！");
const QString kRefusal = notice(kRefusalText, 1, 0, 2000);
const QString kDone = notice(kDoneText, 5, 0, 0);
const QString kNotStarted = notice(QString::fromUtf8("升级未开始"), 1, 0, 2200);
const QString kFullProgress = QString::fromUtf8("固件升级中，当前进度：100.00%");

// The application's message boxes, really shown, each recorded as it opens:
// what it says, the boxes still open beneath it and the progress window's
// status line at that moment. A box that waits for an answer is answered
// ("确定") after a user's moment; those whose text is in answerAtOnce as soon
// as they show; the others close by themselves.
class NoticeBoxes
{
public:
    struct Shown {
        QString notice;
        QStringList openBeneath;
        QString progressLine; // empty: no progress window on screen
    };

    explicit NoticeBoxes(std::function<UpgradeProcessDlg *()> progress)
        : m_progress(std::move(progress))
    {
        m_previous = setMessageHandler([this](const QString &text, int kind, int buttons, int autoCloseMs) {
            return show(text, kind, buttons, autoCloseMs);
        });
    }
    ~NoticeBoxes() { setMessageHandler(m_previous); }
    NoticeBoxes(const NoticeBoxes &) = delete;
    NoticeBoxes &operator=(const NoticeBoxes &) = delete;

    QStringList notices() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.notice;
        return out;
    }

    QVector<Shown> shown;
    QStringList answerAtOnce;
    // Called with the text of each box once it is on screen, and once it has closed.
    std::function<void(const QString &text)> opened;
    std::function<void(const QString &text)> closed;

private:
    int show(const QString &text, int kind, int buttons, int autoCloseMs)
    {
        UpgradeProcessDlg *progress = m_progress();
        shown.append({notice(text, kind, buttons, autoCloseMs), m_open,
                      progress && progress->isVisible() ? child<QLabel>(*progress, "Qlabel_Upgrade_Text")->text()
                                                        : QString()});
        m_open.append(text);
        QMsgBox box(nullptr, text, kind, buttons, autoCloseMs);
        const bool atOnce = answerAtOnce.contains(text);
        if (autoCloseMs == 0 || atOnce) {
            QTimer::singleShot(atOnce ? 0 : kReadingMs, &box, [&box] {
                QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("QB_next")), Qt::LeftButton);
            });
        }
        if (opened)
            QTimer::singleShot(0, &box, [this, text] { opened(text); });
        const int result = box.exec();
        m_open.removeOne(text);
        if (closed)
            closed(text);
        return result == QDialog::Accepted ? 1 : 0;
    }

    std::function<UpgradeProcessDlg *()> m_progress;
    MessageHandler m_previous;
    QStringList m_open;
};

} // namespace

class TestProgressClose : public QObject, private UpgradeTestKit::UpgradeWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void closeRequest_data();
    void closeRequest();

private:
    std::unique_ptr<NoticeBoxes> m_boxes;
};

void TestProgressClose::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestProgressClose::init()
{
    startUpgradeWindow();
    m_boxes = std::make_unique<NoticeBoxes>([this] { return window().upgradeProgress(); });
}

void TestProgressClose::cleanup()
{
    if (m_sim) {
        m_sim->setWireTap({});
        m_sim->setWakeupTap({});
    }
    m_boxes.reset();
    stopUpgradeWindow();
}

void TestProgressClose::closeRequest_data()
{
    QTest::addColumn<QString>("closer"); // "button", "window system" (Alt+F4, the window manager) or "code" (reject)
    QTest::addColumn<QString>("moment");
    // The device-link scale. The moments are caught on the wire or by the
    // notice of the processor leaving for its restart, at any scale.
    QTest::addColumn<double>("scale");
    // Whether the refusal is still on screen when the transfer ends: 1 yes, 0 no.
    QTest::addColumn<int>("refusalAtTheEnd");

    const struct {
        const char *tag;
        const char *moment;
        double scale;
        int refusalAtTheEnd;
    } moments[] = {
        // The firmware link opens after its delay, which is never scaled.
        {"before the firmware link opens", "at once", Timing::kLeastScale, 0},
        {"during the wake-up burst", "wake-up", Timing::kLeastScale, 0},
        {"during the restart", "restart", Timing::kLeastScale, 0},
        {"during the erase", "erase", Timing::kLeastScale, 0},
        // Every data reply comes late: each data frame's limit stays at 1 s.
        {"during the data", "data", 0.5, 0},
        // The user answers the refusal before the processor takes the end item.
        {"while the last item is in flight", "last item", Timing::kLeastScale, 0},
        {"at the end, the refusal still on screen", "end", Timing::kLeastScale, 1},
    };
    for (const auto &m : moments) {
        for (const char *closer : {"button", "window system"}) {
            QTest::addRow("%s, %s", closer, m.tag)
                << QString::fromLatin1(closer) << QString::fromLatin1(m.moment) << m.scale << m.refusalAtTheEnd;
        }
    }
    QTest::newRow("rejected by code, during the restart") << "code" << "restart" << Timing::kLeastScale << 0;
}

// A close request at each moment of an upgrade. Before the firmware link is
// up it cancels the upgrade, with a word and nothing sent, and the program
// links again as it was before Update. Once the link is up every close is
// refused (the close button and the window manager's close with the notice,
// code silently), the window stays on screen and the upgrade runs to its end;
// once the completion notice is answered the window is gone, wherever the
// refusal notice then is.
void TestProgressClose::closeRequest()
{
    QFETCH(QString, closer);
    QFETCH(QString, moment);
    QFETCH(double, scale);
    QFETCH(int, refusalAtTheEnd);
    const bool atOnce = moment == QLatin1String("at once");
    const bool refused = closer != QLatin1String("code");
    Timing::setScale(scale);

    // Where the refusal must have gone by itself before the end and the rest
    // of the upgrade may be shorter than its auto-close, the erase waits on
    // the wire until it has gone (its limit, 40 s nominal, covers that).
    const bool eraseUntilGone = refused && !refusalAtTheEnd
        && (moment == QLatin1String("wake-up") || moment == QLatin1String("restart")
            || moment == QLatin1String("erase"));
    if (eraseUntilGone)
        QVERIFY2(Timing::scaledMs(Timing::firmwareReplyLimitMs(kItemDspErase))
                     >= Timing::kNoticeCloseMs + kLoadMarginMs,
                 "the erase held until the refusal has gone would outlast its limit");
    const bool dsp = eraseUntilGone;
    const QByteArray dspImage = dsp ? FirmwareImages::randomImage(kDspImageSize, 41) : QByteArray();
    // The data moment: enough data frames after the one the close lands in,
    // each answered late, for the refusal to have gone by itself before the end.
    const int mcuSize = moment == QLatin1String("data") ? 1000 : 200;
    const QByteArray mcu = dsp ? QByteArray() : FirmwareImages::randomImage(mcuSize, 42);
    if (moment == QLatin1String("data")) {
        constexpr int chunk = FirmwareTransfer::kMcuChunkBytes;
        const int framesAfter = (mcuSize - 4 + chunk - 1) / chunk - 1; // the 4 header bytes go in their own item
        QVERIFY2(framesAfter * kDataReplyMs >= Timing::kNoticeCloseMs + kLoadMarginMs,
                 "the data after the close would not outlast the refusal");
        m_sim->setReplyDelay(int(kDataReplyMs / scale));
    }
    const QString file = imagePath("firmware.bin");
    QVERIFY(FirmwareImages::writeFile(file, FirmwareImages::fileBytes(dspImage, mcu)));

    // The close request, in the GUI thread.
    QPointer<UpgradeProcessDlg> progress;
    int itemAtClose = -1;
    int opensAtClose = -1;
    bool stayedAfterClose = false;
    std::atomic<bool> caught{false};
    auto requestClose = [&] {
        progress = window().upgradeProgress();
        QVERIFY(progress && progress->isVisible());
        itemAtClose = g_upgradeRunning ? g_upgradeCommand.load() : 0;
        if (closer == QLatin1String("button")) {
            QTest::mouseClick(child<QPushButton>(*progress, "QB_CloseDlg"), Qt::LeftButton);
        } else if (closer == QLatin1String("window system")) {
            // What the window manager's close (Alt+F4, its close button) delivers.
            QCloseEvent close;
            QCoreApplication::sendEvent(progress->windowHandle(), &close);
        } else {
            progress->reject();
        }
        stayedAfterClose = progress && progress->isVisible() && window().upgradeProgress() == progress.data();
    };

    // The moment. The items in flight are caught on the wire, the burst at its
    // first report: the transfer thread waits there until the refusal is on
    // screen, or until it has gone (answered, for the last item; closed by
    // itself, during the erase), so the processor's reply comes only then.
    int itemToCatch = -1;
    bool holdUntilGone = false;
    if (moment == QLatin1String("erase")) {
        itemToCatch = kItemDspErase;
        holdUntilGone = true;
    } else if (moment == QLatin1String("data")) {
        itemToCatch = kItemFirmwareData;
    } else if (moment == QLatin1String("last item")) {
        itemToCatch = kItemFirmwareEnd;
        holdUntilGone = true;
        m_boxes->answerAtOnce << kRefusalText;
    } else if (moment == QLatin1String("end")) {
        itemToCatch = kItemFirmwareEnd;
    }
    QSemaphore shown;
    QSemaphore gone;
    QMetaObject::Connection removal;
    std::atomic<bool> erased{false};
    // In the transfer thread, under the bus lock.
    const auto holdUntil = [](QSemaphore &box) {
        if (!box.tryAcquire(1, kHoldLimitMs))
            qWarning("the refusal did not show or go in time");
    };
    const auto catchMoment = [&, holdUntil] {
        QMetaObject::invokeMethod(this, requestClose, Qt::QueuedConnection);
        holdUntil(holdUntilGone ? gone : shown);
    };
    m_sim->setWireTap([&, itemToCatch, eraseUntilGone, holdUntil, catchMoment](bool reply, const QByteArray &) {
        if (reply || !g_upgradeRunning)
            return;
        if (g_upgradeCommand == itemToCatch && !caught.exchange(true))
            catchMoment();
        else if (eraseUntilGone && g_upgradeCommand == kItemDspErase && caught && !erased.exchange(true))
            holdUntil(gone);
    });
    if (moment == QLatin1String("wake-up")) {
        m_sim->setWakeupTap([&, catchMoment] {
            if (g_upgradeRunning && g_upgradeCommand == kWakeupCommand && !caught.exchange(true))
                catchMoment();
        });
    } else if (moment == QLatin1String("restart")) {
        // The processor has left the bus after the start item. The window took
        // this notice before (it connected first); the reopen, asked for only
        // after the restart wait, is queued behind it, at any scale or load.
        removal = connect(m_sim.get(), &HidAccess::deviceRemoved, this, [&] {
            if (!window().isFirmwareLink() || caught.exchange(true))
                return;
            opensAtClose = m_sim->openCount();
            requestClose();
        });
    }
    QString doneProgressGone = QStringLiteral("not answered");
    m_boxes->opened = [&](const QString &text) {
        if (text == kRefusalText)
            shown.release();
    };
    m_boxes->closed = [&](const QString &text) {
        if (text == kRefusalText)
            gone.release();
        // Right after the caller of the completion notice has gone on.
        if (text == kDoneText)
            QTimer::singleShot(0, this, [&] {
                doneProgressGone = progress && progress->isVisible() ? QStringLiteral("still shown")
                                                                      : QStringLiteral("gone");
            });
    };
    // Nothing above is reached from the wire, the bus or a box once the row has ended.
    const std::unique_ptr<void, std::function<void(void *)>> unhook(this, [this, &removal](void *) {
        m_sim->setWireTap({});
        m_sim->setWakeupTap({});
        disconnect(removal);
        m_boxes->opened = nullptr;
        m_boxes->closed = nullptr;
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    });
    // Before the firmware link opens, watched from the GUI thread.
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (window().upgradeProgress()) {
            watch.stop();
            requestClose();
        }
    });
    if (atOnce)
        watch.start();

    UpgradeTestKit::runUpgradeDialog(window(), [&](UpgradeDlg *dlg) {
        UpgradeTestKit::browse(dlg, *m_files, file);
        QTest::mouseClick(UpgradeTestKit::updateButton(dlg), Qt::LeftButton);
    });

    if (atOnce) {
        TRY_VERIFY_WITH_TIMEOUT(!m_boxes->shown.isEmpty(), 10000);
        QVERIFY(!progress);
        QCOMPARE(m_boxes->notices(), QStringList{kNotStarted});
        // Nothing of the upgrade on the wire, not even the wake-up burst.
        QVERIFY(m_sim->firmware().wakeups.isEmpty());
        QCOMPARE(m_sim->firmware().starts, 0);
        QCOMPARE(m_sim->firmware().restarts, 0);
        QVERIFY(!window().isFirmwareLink());
        QVERIFY(!window().upgradeProgress());
        QVERIFY(!g_upgradeMode);
        QVERIFY(!g_upgradeRunning);
        // Linked again as before Update: opened again, identified, read back,
        // shown linked, and the status polled again and again.
        TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::linkedAndRead(window()), WindowTestKit::kLinkTimeoutMs);
        QCOMPARE(m_sim->openCount(), 2);
        const QVector<SimulatedProcessor::Frame> log = m_sim->log();
        const auto identifications = std::count_if(log.begin(), log.end(), [](const SimulatedProcessor::Frame &f) {
            return f.operation == kOpRead && f.type == kFrameTypeSystem && f.channel == kItemIdentify;
        });
        QCOMPARE(int(identifications), 2);
        QVERIFY(child<myPushButton>(window(), "QBtn_LinkUSB")->state());
        const auto polls = [this] {
            const QVector<SimulatedProcessor::Frame> now = m_sim->log();
            return int(std::count_if(now.begin(), now.end(), WindowTestKit::isStatusRead));
        };
        const int pollsBefore = polls();
        TRY_VERIFY_WITH_TIMEOUT(polls() >= pollsBefore + 3, WindowTestKit::kWireTimeoutMs);
        QCOMPARE(m_boxes->notices(), QStringList{kNotStarted});
        return;
    }

    const QStringList expected =
        closer == QLatin1String("code") ? QStringList{kDone} : QStringList{kRefusal, kDone};
    TRY_VERIFY_WITH_TIMEOUT(doneProgressGone != QLatin1String("not answered"), kUpgradeTimeoutMs);
    // The close landed at its moment and was refused: the window stayed.
    const int expectedItem = moment == QLatin1String("wake-up")   ? kWakeupCommand
                             : moment == QLatin1String("restart") ? kItemFirmwareStart
                                                                  : itemToCatch;
    QCOMPARE(itemAtClose, expectedItem);
    // During the restart: the normal link's open and the firmware link's, not yet the reopen.
    if (moment == QLatin1String("restart"))
        QCOMPARE(opensAtClose, 2);
    QVERIFY(stayedAfterClose);
    QCOMPARE(m_boxes->notices(), expected);
    // The completion came over the window at 100.00 %, with the refusal still
    // on screen or not, as the moment has it; once answered the window went.
    const NoticeBoxes::Shown done = m_boxes->shown.last();
    QCOMPARE(done.progressLine, kFullProgress);
    QCOMPARE(done.openBeneath, refusalAtTheEnd ? QStringList{kRefusalText} : QStringList());
    QCOMPARE(doneProgressGone, QStringLiteral("gone"));
    TRY_VERIFY(!progress);
    QVERIFY(!window().upgradeProgress());

    // The whole image reached the flash and the processor took its check.
    const SimulatedProcessor::Firmware fw = m_sim->firmware();
    if (dsp)
        QVERIFY(fw.dspFlash == dspImage);
    else
        QVERIFY(fw.mcuData.startsWith(mcu.mid(4)));
    QCOMPARE(fw.checksMatched, QVector<bool>{true});
    QCOMPARE(fw.restarts, 1);
    QVERIFY(!g_connected);
    QVERIFY(!g_upgradeMode);
    QVERIFY(!g_upgradeRunning);
}

QTEST_MAIN(TestProgressClose)
#include "tst_progressclose.moc"
