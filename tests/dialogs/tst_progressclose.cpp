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
    if (m_sim)
        m_sim->setWireTap({});
    m_boxes.reset();
    stopUpgradeWindow();
}

void TestProgressClose::closeRequest_data()
{
    QTest::addColumn<QString>("closer"); // "button", "window system" (Alt+F4, the window manager) or "code" (reject)
    QTest::addColumn<QString>("moment");
    // The device-link scale: every processor wait stays at 1000 ms or more.
    QTest::addColumn<double>("scale");
    // Whether the refusal is still on screen when the transfer ends: 1 yes, 0 no.
    QTest::addColumn<int>("refusalAtTheEnd");

    const struct {
        const char *tag;
        const char *moment;
        double scale;
        int refusalAtTheEnd;
    } moments[] = {
        {"before the firmware link opens", "at once", 0.5, 0},
        // The burst at its full second, so that the close surely lands in it;
        // the restart's five seconds follow.
        {"during the wake-up burst", "wake-up", 1.0, 0},
        {"during the restart", "restart", 1.0, 0},
        {"during the erase", "erase", 0.5, 0},
        {"during the data", "data", 0.5, 0},
        // The user answers the refusal before the processor takes the end item.
        {"while the last item is in flight", "last item", 0.5, 0},
        {"at the end, the refusal still on screen", "end", 0.5, 1},
    };
    for (const auto &m : moments) {
        for (const char *closer : {"button", "window system"}) {
            QTest::addRow("%s, %s", closer, m.tag)
                << QString::fromLatin1(closer) << QString::fromLatin1(m.moment) << m.scale << m.refusalAtTheEnd;
        }
    }
    QTest::newRow("rejected by code, during the restart") << "code" << "restart" << 1.0 << 0;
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
    const bool dsp = moment == QLatin1String("erase");
    Timing::setScale(scale);

    const QByteArray dspImage = dsp ? FirmwareImages::randomImage(kDspImageSize, 41) : QByteArray();
    // The data moment: enough data frames, each answered after 150 ms, for the
    // refusal to have gone by itself before the end.
    const int mcuSize = moment == QLatin1String("data") ? 1000 : 200;
    const QByteArray mcu = dsp ? QByteArray() : FirmwareImages::randomImage(mcuSize, 42);
    if (moment == QLatin1String("data"))
        m_sim->setReplyDelay(int(150 / scale));
    if (dsp)
        m_sim->setEraseTime(int(3000 / scale)); // outlasts the refusal; its limit is 40 s nominal
    const QString file = imagePath("firmware.bin");
    QVERIFY(FirmwareImages::writeFile(file, FirmwareImages::fileBytes(dspImage, mcu)));

    // The close request, in the GUI thread.
    QPointer<UpgradeProcessDlg> progress;
    int itemAtClose = -1;
    bool stayedAfterClose = false;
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

    // The moment. The items in flight are caught on the wire: the transfer
    // thread waits there until the refusal is on screen (for the last item
    // until it is answered), so the processor's reply comes only then.
    int itemToCatch = -1;
    if (moment == QLatin1String("erase"))
        itemToCatch = kItemDspErase;
    else if (moment == QLatin1String("data"))
        itemToCatch = kItemFirmwareData;
    else if (moment == QLatin1String("last item") || moment == QLatin1String("end"))
        itemToCatch = kItemFirmwareEnd;
    const bool holdUntilAnswered = moment == QLatin1String("last item");
    if (holdUntilAnswered)
        m_boxes->answerAtOnce << kRefusalText;
    QSemaphore taken;
    std::atomic<bool> caught{false};
    if (itemToCatch >= 0) {
        m_sim->setWireTap([&, itemToCatch](bool reply, const QByteArray &) {
            if (reply || !g_upgradeRunning || g_upgradeCommand != itemToCatch || caught.exchange(true))
                return;
            QMetaObject::invokeMethod(this, requestClose, Qt::QueuedConnection);
            if (!taken.tryAcquire(1, 10000))
                qWarning("the close request was not refused in time");
        });
    }
    QString doneProgressGone = QStringLiteral("not answered");
    m_boxes->opened = [&](const QString &text) {
        if (text == kRefusalText && !holdUntilAnswered)
            taken.release();
    };
    m_boxes->closed = [&](const QString &text) {
        if (text == kRefusalText && holdUntilAnswered)
            taken.release();
        // Right after the caller of the completion notice has gone on.
        if (text == kDoneText)
            QTimer::singleShot(0, this, [&] {
                doneProgressGone = progress && progress->isVisible() ? QStringLiteral("still shown")
                                                                      : QStringLiteral("gone");
            });
    };
    // Nothing above is reached from the wire or a box once the row has ended.
    const std::unique_ptr<void, std::function<void(void *)>> unhook(this, [this](void *) {
        m_sim->setWireTap({});
        m_boxes->opened = nullptr;
        m_boxes->closed = nullptr;
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    });
    // The moments without an item in flight, watched from the GUI thread.
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        bool now = false;
        if (atOnce)
            now = window().upgradeProgress() != nullptr;
        else if (moment == QLatin1String("wake-up"))
            now = window().isFirmwareLink() && g_upgradeCommand == kWakeupCommand;
        else if (moment == QLatin1String("restart"))
            now = window().isFirmwareLink() && m_sim->firmware().restarts == 1;
        if (now) {
            watch.stop();
            requestClose();
        }
    });
    if (itemToCatch < 0)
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
