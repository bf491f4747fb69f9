// The test program under a real window system: an X server of the test's own
// (Xvfb) with a window manager (openbox), the program on the xcb platform, and
// real X input (XTest through xdotool). What only shows there: the window
// manager's frames, minimising, dragging, the wheel of an X pointer, Tab and
// Space as the keyboard sends them, a close by the window manager, and X
// errors on stderr. Every run checks that stderr stayed empty.
//
// A row is a list of steps, each one a user's act or a script command:
//   "click NAME"  an X click in the middle of the visible widget NAME
//   "key KEYS"    keys through XTest to the window that has the focus
//                 (xdotool key syntax: "Tab", "space", "ctrl+i", "alt+F4")
//   "type TEXT"   TEXT typed key by key through XTest
//   "drive LINE"  the test program's own --drive command LINE

#include "Waits.h"
#include "KeptProgram.h"
#include "ProgramTestKit.h"
#include "XSession.h"

#include "Constants.h"
#include "FrameFields.h"
#include "Model.h"
#include "SettingsStore.h"
#include "Timing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace ProgramTestKit;

namespace {

constexpr int kWindowWaitMs = 20000;
// How long nothing must reach the processor, from when the program has taken
// the input (its script answered after it), for a check that nothing did: the
// change scanner's next pass and the processor's answer, milliseconds at the
// link's scale of 1, with the margin the link itself allows a loaded machine
// for a thread kept off the processor.
constexpr int kWireQuietMs = Timing::kLeastShrunkLimitMs;
// The same for a click that must not open the option menu: its press and
// release debounces, then the wire's quiet.
constexpr int kMenuQuietMs = Timing::kMenuDebounceMs + kWireQuietMs;
// How long the window manager is held for a row that has it late: past the
// script's answer to the close and the row's next step, each a round trip of
// the script (hundreds of ms on a loaded machine), so that only a wait for the
// dialog's end sees it gone.
constexpr int kLateManagerMs = 1000;

// A row's way to a dialog: the steps that open it, a widget in it, and the
// steps that close it again without changing anything.
struct DialogWay {
    QStringList open;
    QString inside;
    QStringList close;
};

// The program on the X server, driven by X input and by its own script.
class XProgram
{
public:
    XProgram(const XSession &x, const QString &state, const QStringList &more = {})
        : m_x(x)
        , m_log(m_dir.filePath(QStringLiteral("wire.log")))
        , m_program(state, m_log, more, x.environment(environment()))
    {
    }

    // Started, linked and read back (the script runs), the main window found.
    bool started()
    {
        if (!m_program.started() || !m_program.command(QStringLiteral("print Qlabel_CurModel")))
            return false;
        onScreen(QStringLiteral("QBtn_OptionMenu"), &m_main);
        return m_main != 0;
    }
    quint64 mainWindow() const { return m_main; }
    // The X windows shown once the program had started, the window
    // manager's frame of the main window among them: a kept program's.
    QList<quint64> startWindows() const { return m_startWindows; }
    // Started as started() does, once the window manager has made the main
    // window the active one (as a kept program is to be found again).
    bool startedActive()
    {
        if (!started())
            return false;
        QElapsedTimer clock;
        clock.start();
        while (m_x.activeWindow() != m_main && clock.elapsed() < kWindowWaitMs)
            QThread::msleep(50);
        m_startWindows = m_x.shownWindows();
        return true;
    }
    DrivenProgram &program() { return m_program; }
    QString wireLog() const { return m_log; }

    // The visible widget's rectangle on the screen, with its window's place
    // as the X server has it; null when none is visible.
    QRect onScreen(const QString &name, quint64 *window = nullptr)
    {
        QRect inWindow;
        const quint64 w = m_program.located(name, &inWindow);
        if (window)
            *window = w;
        return w ? inWindow.translated(m_x.geometry(w).topLeft()) : QRect();
    }

    // One step of a row (see the top of the file); false when it could not act.
    bool act(const QString &step)
    {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString rest = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("click")) {
            const QRect r = onScreen(rest);
            if (r.isNull())
                return false;
            m_x.clickAt(r.center());
        } else if (verb == QLatin1String("key")) {
            m_x.key(rest);
        } else if (verb == QLatin1String("type")) {
            m_x.type(rest);
        } else if (verb == QLatin1String("drive")) {
            return m_program.command(rest);
        } else {
            return false;
        }
        // The program has taken the input once its script answers again.
        return m_program.command(QStringLiteral("print Qlabel_CurModel"));
    }
    bool act(const QStringList &steps)
    {
        for (const QString &s : steps)
            if (!act(s))
                return false;
        return true;
    }

    // The X window of the widget once it is shown in a window other than
    // `besides`; 0 when it did not show.
    quint64 windowOf(const QString &name, quint64 besides)
    {
        QElapsedTimer clock;
        clock.start();
        quint64 w = 0;
        while (clock.elapsed() < kWindowWaitMs && (!(onScreen(name, &w).isValid()) || w == besides))
            QThread::msleep(50);
        return w != besides ? w : 0;
    }

    // Opens the dialog the way a row gives; its X window, or 0 when it did not open.
    quint64 open(const DialogWay &way) { return act(way.open) ? windowOf(way.inside, m_main) : 0; }
    // The same, once the window manager has made it the active window.
    quint64 openActive(const DialogWay &way)
    {
        const quint64 w = open(way);
        QElapsedTimer clock;
        clock.start();
        while (w && m_x.activeWindow() != w && clock.elapsed() < kWindowWaitMs)
            QThread::msleep(50);
        return w && m_x.activeWindow() == w ? w : 0;
    }

    // The wire log since the row began; each call reads only what was
    // appended since the last, as waits call it over and over while the log grows.
    const QVector<WireLine> &wire()
    {
        QString ignored;
        readWireLogFrom(m_log, &m_wireRead, &m_wire, &ignored);
        return m_wire;
    }
    // A row of a kept program sees the wire from its own start.
    void beginRow()
    {
        wire();
        m_wire.clear();
    }

    // Ends it with a click on the window's close button; true when it ended
    // cleanly and printed nothing on stderr (the click as the script gives it:
    // a dialog left open may cover the button on the screen).
    bool closeCleanly(QByteArray *why)
    {
        // The name is a dialog's close button's too: with one still open the
        // script would click that one, and the program would stay.
        QRect button;
        const quint64 in = m_program.located(QStringLiteral("btnMenu_Close"), &button);
        if (in != m_main) {
            *why = "btnMenu_Close is in window " + XSession::hex(in).toLatin1() + ", not in the main window "
                + XSession::hex(m_main).toLatin1() + ": a dialog is still open\n" + m_program.failure();
            return false;
        }
        const bool clean = m_program.close();
        *why = clean ? "stderr: " + m_program.err() : m_program.failure();
        return clean && m_program.err().isEmpty();
    }

private:
    const XSession &m_x;
    QTemporaryDir m_dir;
    QString m_log;
    DrivenProgram m_program;
    quint64 m_main = 0;
    QList<quint64> m_startWindows;
    WireLogCursor m_wireRead;
    QVector<WireLine> m_wire;
};

// Writes the state file for a row: defaults, changed by `tune`.
QString stateFile(const QTemporaryDir &dir, const std::function<void()> &tune = [] {})
{
    const QString path = dir.filePath(QStringLiteral("car.ksah"));
    if (!saveState(path, false, tune))
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

// Band 1 of output 1 (data id 0, the gain in payload bytes 2 and 3) as the
// processor was sent it.
QList<int> bandOneGains(const QVector<WireLine> &log)
{
    QList<int> gains;
    for (const WireLine &l : log)
        if (l.end)
            break;
        else if (l.dir == QLatin1String("in") && l.status == kOpWrite && l.type == kFrameTypeOutput && l.channel == 0
                 && l.dataId == 0 && l.payload.size() >= 4)
            gains << (uint8_t(l.payload[2]) | uint8_t(l.payload[3]) << 8);
    return gains;
}

// Writes to the processor of that frame type and channel (or system item);
// with none given, every write.
int writesOf(const QVector<WireLine> &log, int type = -1, int channel = -1)
{
    int n = 0;
    for (const WireLine &l : log)
        n += l.dir == QLatin1String("in") && l.status == kOpWrite && (type < 0 || l.type == type)
            && (channel < 0 || l.channel == channel);
    return n;
}


// Roles that make a left/right pair (front tweeters), so the link question opens.
void pairedTweeters()
{
    g_channelRoles[0] = 1;
    g_channelRoles[1] = 7;
}

const DialogWay kLockQuestion{{"click QBtn_CHLock"}, "QB_cancel", {"click QB_cancel"}};
const DialogWay kLinkQuestion{{"click QBtn_RL_Link"}, "QRB_LeftToRight", {"click QB_CloseDlg"}};
const DialogWay kNameEntry{{"click QBtn_OptionMenu", "key ctrl+i", "click QB_UserID2"}, "QEdit_Name",
                           {"click QB_CloseDlg", "click QB_CloseDlg"}};
const DialogWay kFirmwareDialog{{"click QBtn_OptionMenu", "click QBtn_Upgrade"}, "QButton_Cancle",
                                {"click QB_CloseDlg"}};
const DialogWay kResetQuestion{{"click QBtn_OptionMenu", "click QBtn_ResetFactory"}, "QB_cancel",
                               {"click QB_cancel"}};

} // namespace

Q_DECLARE_METATYPE(DialogWay)

class TestWindowSystem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // The functions whose rows start their own program on the defaults
    // follow one another, each row taking the spare the one before started
    // (the one row with arguments last); then those whose rows share a kept
    // program (paired tweeters): one program serves them all.
    void dialogsOpenWithoutFrame();
    void wheelOverAndOffFocusedBox_data();
    void wheelOverAndOffFocusedBox();
    void typedValueCommittedAtClose_data();
    void typedValueCommittedAtClose();
    void pointerLeavesTheFocus_data();
    void pointerLeavesTheFocus();
    void minimisedDialogComesBack_data();
    void minimisedDialogComesBack();
    void tabAndSpaceInDialogs_data();
    void tabAndSpaceInDialogs();
    void draggedDialogFollowsThePointer_data();
    void draggedDialogFollowsThePointer();
    void emptySlotAtLink_data();
    void emptySlotAtLink();

private:
    // The row's program on `state`, a state file written as `how` names
    // (the file itself holds the time it was written): the kept one where
    // the row may take it, else one of its own, started; null, with why,
    // when none started. With `args` (a window the program opens as it
    // starts) always one of the row's own.
    XProgram *program(const QString &state, const QByteArray &how, QByteArray *why, const QStringList &args = {});
    // A program of the row's own on `state`, started once the kept one has
    // ended; null, with why, when either failed. Without `args` and with a
    // `how`, the spare started for `how` where there is one, and once it
    // runs another spare for the next row.
    XProgram *ownProgram(const QString &state, const QByteArray &how, QByteArray *why,
                         const QStringList &args = {});
    // Starts the spare: a program on a copy of `state`, on a session of its
    // own, whose start (link, read-back) runs while the row that started it
    // acts and closes its program.
    void startSpare(const QString &state, const QByteArray &how);
    // Ends the spare a row did not take, once it has started, its clean end
    // checked; true when there is none. Two programs starting at once on
    // the one settings folder leave one unlinked (its silent connect finds
    // no processor it may take; on folders of their own both link): a
    // program other than a spare starts only after this.
    bool endSpare(QByteArray *why);
    // No program of an earlier row on the session and none starting beside
    // it: the kept one and the spare ended, their clean ends checked; false,
    // with why, when one did not end cleanly.
    bool alone(QByteArray *why) { return endSpare(why) && m_kept.finish(why); }
    // A row's end: a kept program has printed nothing on stderr and stays
    // for the next row; another is closed cleanly. False, with why, else.
    bool rowDone(XProgram &p, QByteArray *why);

    std::unique_ptr<XSession> m_x;
    std::unique_ptr<QTemporaryDir> m_ownDir; // the state file of m_own, when it was a spare
    std::unique_ptr<XProgram> m_own; // a row's program of its own
    // The spare, on its session, its state file in its folder.
    std::unique_ptr<XSession> m_spareX;
    std::unique_ptr<QTemporaryDir> m_spareDir;
    std::unique_ptr<XProgram> m_spare;
    QByteArray m_spareHow;
    KeptProgram<XProgram> m_kept{
        [](XProgram &p) -> DrivenProgram & { return p.program(); },
        // Ended, and its windows gone before another program starts.
        [this](XProgram &p, QByteArray *why) {
            if (!p.closeCleanly(why))
                return false;
            *why = "a window stayed after its end";
            return m_x->backToStart();
        },
        [this](XProgram &p) {
            return m_x->activeWindow() == p.mainWindow()
                ? QByteArray()
                : "active: the X window " + XSession::hex(m_x->activeWindow()).toLatin1() + ", not the main window";
        }};
};

void TestWindowSystem::initTestCase()
{
    // The program runs in the test's settings folder: Chinese, as the tests
    // of the program name its texts.
    SettingsStore::setValue(kSettingsGroupSetting, kSettingsKeyLang, 2);
}

void TestWindowSystem::cleanupTestCase()
{
    QByteArray why;
    const bool spareEnded = endSpare(&why);
    QVERIFY2(spareEnded, why.constData());
    QVERIFY2(m_kept.finish(&why), why.constData());
}

// One session for the rows, from function to function, on which a row
// starts its program or takes the kept one (KeptProgram.h), the session as it
// started (XSession::backToStart) but for the kept program's windows. A row
// that failed may have left anything behind, a window or a button held down:
// the next row gets a new session. The kept program ends, its clean end
// checked, once a row needs another (program(), alone()) or at the last.
void TestWindowSystem::init()
{
    const XProgram *kept = m_kept.program();
    if (m_x && !m_x->backToStart(kept ? kept->startWindows() : QList<quint64>())) {
        m_kept.drop("a window stayed");
        m_x.reset();
    }
    if (!m_x)
        m_x = std::make_unique<XSession>();
    QVERIFY2(m_x->error().isEmpty(), qPrintable(m_x->error()));
}

void TestWindowSystem::cleanup()
{
    m_own.reset();
    m_ownDir.reset();
    m_kept.rowEnded(!QTest::currentTestFailed());
    if (QTest::currentTestFailed() || !m_x->error().isEmpty()) {
        m_kept.drop("the session goes");
        m_x.reset();
    } else {
        m_x->holdManager(false);
    }
}

XProgram *TestWindowSystem::program(const QString &state, const QByteArray &how, QByteArray *why,
                                    const QStringList &args)
{
    if (!args.isEmpty())
        return ownProgram(state, how, why, args);
    return m_kept.take(
        how,
        [&] {
            if (!endSpare(why))
                return std::unique_ptr<XProgram>();
            auto made = std::make_unique<XProgram>(*m_x, state);
            if (made->startedActive())
                return made;
            *why = made->program().failure() + "\nstdout: " + made->program().out();
            return std::unique_ptr<XProgram>();
        },
        why);
}

XProgram *TestWindowSystem::ownProgram(const QString &state, const QByteArray &how, QByteArray *why,
                                       const QStringList &args)
{
    const bool spare = args.isEmpty() && !how.isEmpty();
    const bool takesSpare = spare && m_spare && m_spareHow == how;
    if (!(takesSpare ? m_kept.finish(why) : alone(why)))
        return nullptr;
    if (takesSpare) {
        // The spare's session becomes the row's, and the one before ends:
        // nothing is left on it once the kept program has.
        m_x = std::move(m_spareX);
        m_own = std::move(m_spare);
        m_ownDir = std::move(m_spareDir);
    } else {
        m_own = std::make_unique<XProgram>(*m_x, state, args);
    }
    if (m_own->started()) {
        if (spare && !m_spare)
            startSpare(state, how);
        return m_own.get();
    }
    *why = m_own->program().failure() + "\nstdout: " + m_own->program().out();
    m_own.reset();
    return nullptr;
}

void TestWindowSystem::startSpare(const QString &state, const QByteArray &how)
{
    auto x = std::make_unique<XSession>();
    auto dir = std::make_unique<QTemporaryDir>();
    const QString copy = dir->filePath(QFileInfo(state).fileName());
    // Without a session or the copy, the next row starts its own as before.
    if (!x->error().isEmpty() || !QFile::copy(state, copy))
        return;
    m_spareX = std::move(x);
    m_spareDir = std::move(dir);
    m_spare = std::make_unique<XProgram>(*m_spareX, copy);
    m_spareHow = how;
}

bool TestWindowSystem::endSpare(QByteArray *why)
{
    if (!m_spare)
        return true;
    const bool started = m_spare->started();
    if (!started)
        *why = "the spare did not start: " + m_spare->program().failure();
    const bool clean = started && m_spare->closeCleanly(why);
    m_spare.reset();
    m_spareDir.reset();
    m_spareX.reset();
    return clean;
}

bool TestWindowSystem::rowDone(XProgram &p, QByteArray *why)
{
    return &p == m_kept.program() ? m_kept.rowDone(why) : p.closeCleanly(why);
}

// Every window the --show registry opens as a window of its own, and the
// message box: no window-manager frame on a dialog (its frame extents all 0),
// a menu never framed at all, and each dialog centred over the main window on
// the screen.
void TestWindowSystem::dialogsOpenWithoutFrame()
{
    const Run list = runProgram({QStringLiteral("--list")});
    QVERIFY2(list.finished && list.exitCode == 0, list.err.constData());
    QStringList names;
    for (const QByteArray &line : list.out.split('\n'))
        if (!line.trimmed().isEmpty())
            names << QString::fromUtf8(line.split(' ').first());
    QVERIFY(names.size() > 10);

    QTemporaryDir dir;
    QByteArray why;
    XProgram *own = ownProgram(stateFile(dir), "defaults", &why);
    QVERIFY2(own, why.constData());
    XProgram &p = *own;
    const QRect mainRect = m_x->geometry(p.mainWindow());
    const auto checkDialog = [&](const QString &what, quint64 w) {
        TRY_VERIFY2_WITH_TIMEOUT(!m_x->frameExtents(w).isEmpty(), qPrintable(what), kWindowWaitMs);
        QCOMPARE(m_x->frameExtents(w), (QList<int>{0, 0, 0, 0}));
        const QRect r = m_x->geometry(w);
        // Centred, as far as the screen lets it.
        if (r.width() < mainRect.width() && r.height() < mainRect.height())
            QVERIFY2(qAbs(r.center().x() - mainRect.center().x()) <= 1
                         && qAbs(r.center().y() - mainRect.center().y()) <= 1,
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(what).arg(r.x()).arg(r.y()).arg(r.width())
                                    .arg(r.height())));
    };

    // The message box, as the lock button's question opens it.
    const quint64 box = p.open(kLockQuestion);
    QVERIFY(box);
    checkDialog(QStringLiteral("message box"), box);
    QVERIFY(p.act(kLockQuestion.close));

    QStringList checked;
    for (const QString &name : qAsConst(names)) {
        QVERIFY2(p.program().command(QStringLiteral("show ") + name), p.program().out().constData());
        const QByteArray mark = "opened " + name.toUtf8() + ": ";
        const QByteArray out = p.program().out();
        const int at = out.lastIndexOf(mark);
        QVERIFY(at >= 0);
        const QList<QByteArray> f = out.mid(at + mark.size(), out.indexOf('\n', at) - at - mark.size()).split(' ');
        QCOMPARE(f.size(), 2);
        const quint64 w = f[1].toULongLong(nullptr, 16);
        if (f[0] == "dialog") {
            checkDialog(name, w);
            checked << name;
        } else if (f[0] == "menu") {
            TRY_VERIFY_WITH_TIMEOUT(m_x->viewable(w), kWindowWaitMs);
            QVERIFY2(m_x->overrideRedirect(w), qPrintable(name));
            QCOMPARE(m_x->frameExtents(w), QList<int>());
            checked << name;
        }
        // A panel is in the main window; a plain window is a test gallery.
    }
    QVERIFY2(checked.contains(QStringLiteral("seat-delay")) && checked.contains(QStringLiteral("link-question")),
             qPrintable(checked.join(' ')));
    QVERIFY(p.program().command(QStringLiteral("show main")));
    QVERIFY2(p.closeCleanly(&why), why.constData());
}

void TestWindowSystem::minimisedDialogComesBack_data()
{
    QTest::addColumn<DialogWay>("way");
    QTest::addColumn<bool>("modal"); // run modally by the window that opens it
    QTest::newRow("message box (lock question)") << kLockQuestion << true;
    QTest::newRow("link question") << kLinkQuestion << true;
    QTest::newRow("scene name entry (in the slots dialog)") << kNameEntry << true;
}

// A window manager's minimise (xdotool windowminimize asks for it as a user's
// key or taskbar does): the dialog comes back at once, shown, in front, with
// the focus, and still modal: a click on the main window does nothing.
void TestWindowSystem::minimisedDialogComesBack()
{
    QFETCH(DialogWay, way);
    QFETCH(bool, modal);
    QTemporaryDir dir;
    QByteArray why;
    XProgram *kept = program(stateFile(dir, pairedTweeters), "paired tweeters", &why);
    QVERIFY2(kept, why.constData());
    XProgram &p = *kept;
    const quint64 dialog = p.openActive(way);
    QVERIFY(dialog);

    m_x->minimise(dialog);
    TRY_VERIFY_WITH_TIMEOUT(m_x->wmState(dialog) == QLatin1String("Normal") && m_x->viewable(dialog)
                                 && !m_x->netWmState(dialog).contains(QStringLiteral("_NET_WM_STATE_HIDDEN"))
                                 && m_x->activeWindow() == dialog,
                             kWindowWaitMs);
    if (modal) {
        QVERIFY2(m_x->netWmState(dialog).contains(QStringLiteral("_NET_WM_STATE_MODAL")),
                 qPrintable(m_x->netWmState(dialog).join(' ')));
        // The option button of the main window takes no click.
        QVERIFY(p.act(QStringLiteral("click QBtn_OptionMenu")));
        QTest::qWait(kMenuQuietMs);
        QVERIFY(p.onScreen(QStringLiteral("QBtn_ResetFactory")).isNull());
        QVERIFY(!p.onScreen(way.inside).isNull());
    }
    QVERIFY(p.act(way.close));
    QVERIFY2(rowDone(p, &why), why.constData());
}

void TestWindowSystem::draggedDialogFollowsThePointer_data()
{
    const QPoint band(-1, -1); // in the top band, a third of the way across
    const QPoint travel(-150, 90);
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<DialogWay>("way");
    QTest::addColumn<QPoint>("grip"); // where the press is, in the dialog
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<QPoint>("moved");
    // The window manager, left no time by a loaded machine, takes the close
    // only once the program has answered the script again, and a while later.
    QTest::addColumn<bool>("lateManager");
    QTest::newRow("message box") << QStringList{} << kLockQuestion << band << travel << travel << false;
    QTest::newRow("link question") << QStringList{} << kLinkQuestion << band << travel << travel << false;
    QTest::newRow("firmware dialog") << QStringList{} << kFirmwareDialog << band << travel << travel << false;
    // Opened as the program starts, moments after the window manager did:
    // the dialog's own idea of its place then stays at its frame's origin.
    const DialogWay linkAtStart{{}, "QRB_LeftToRight", {"click QB_CloseDlg"}};
    // Closed by the window manager's key: its close button's name is the main window's too.
    const DialogWay mixerAtStart{{}, "MixInputDlg", {"key alt+F4"}};
    QTest::newRow("link question, at the start")
        << QStringList{"--show", "link-question"} << linkAtStart << band << travel << travel << false;
    QTest::newRow("seat delay dialog, at the start")
        << QStringList{"--show", "seat-delay"} << DialogWay{{}, "QCOMBOX_DelayUint", {"click QB_CloseDlg"}} << band
        << travel << travel << false;
    QTest::newRow("mixer, at the start")
        << QStringList{"--show", "mixer"} << mixerAtStart << band << travel << travel << false;
    // The mixer's fixed size: its left edge dragged moves the window sideways,
    // the edge under the pointer.
    QTest::newRow("mixer's left edge, at the start") << QStringList{"--show", "mixer"} << mixerAtStart
                                                     << QPoint(1, 300) << travel << QPoint(travel.x() + 1, 0) << false;
    QTest::newRow("mixer, at the start, the window manager late with Alt+F4")
        << QStringList{"--show", "mixer"} << mixerAtStart << band << travel << travel << true;
}

// Dragged by its top band, a dialog moves as far as the pointer does, from
// where the window manager placed it.
void TestWindowSystem::draggedDialogFollowsThePointer()
{
    QFETCH(QStringList, args);
    QFETCH(DialogWay, way);
    QFETCH(QPoint, grip);
    QFETCH(QPoint, travel);
    QFETCH(QPoint, moved);
    QFETCH(bool, lateManager);
    QTemporaryDir dir;
    QByteArray why;
    XProgram *taken = program(stateFile(dir, pairedTweeters), "paired tweeters", &why, args);
    QVERIFY2(taken, why.constData());
    XProgram &p = *taken;
    const quint64 dialog = p.open(way);
    QVERIFY2(dialog, qPrintable(way.inside + QStringLiteral(" did not show in a window of its own\n")
                                + QString::fromUtf8(p.program().failure())));
    const QRect before = m_x->geometry(dialog);
    const QPoint from = before.topLeft() + (grip.x() < 0 ? QPoint(before.width() / 3, 8) : grip);
    m_x->pointerTo(from);
    m_x->tool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 5; ++step)
        m_x->pointerTo(from + travel * step / 5);
    m_x->tool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    TRY_COMPARE_WITH_TIMEOUT(m_x->geometry(dialog).topLeft(), before.topLeft() + moved, kWindowWaitMs);
    // The close may be a key, and a key goes to the active window: on a loaded
    // machine the window manager may make the dialog active only now.
    TRY_COMPARE_WITH_TIMEOUT(m_x->activeWindow(), dialog, kWindowWaitMs);
    QTimer release; // the late manager's, from the event loop: ended with the row
    release.setSingleShot(true);
    connect(&release, &QTimer::timeout, this, [this] { m_x->holdManager(false); });
    m_x->holdManager(lateManager);
    QVERIFY2(p.act(way.close), p.program().failure().constData());
    if (lateManager)
        release.start(kLateManagerMs);
    // A key the window manager takes (Alt+F4) reaches the dialog through the
    // manager, in its own time: the script answering again says nothing of
    // it. The program's close waits until the dialog has gone, or its click
    // meets the dialog's close button, and the program stays.
    TRY_VERIFY2_WITH_TIMEOUT(!m_x->viewable(dialog),
                              qPrintable(way.close.join(QStringLiteral(", ")) + QStringLiteral(" left the dialog shown")),
                              kWindowWaitMs);
    QVERIFY2(rowDone(p, &why), why.constData());
}

void TestWindowSystem::wheelOverAndOffFocusedBox_data()
{
    QTest::addColumn<QString>("over"); // the widget the pointer is over
    QTest::addColumn<int>("button");   // 4 up, 5 down: one X click is one notch
    QTest::addColumn<int>("notches");
    QTest::addColumn<QList<int>>("sent"); // band 1's gain writes (raw, 600 = 0 dB, one step 0.1 dB)
    QTest::addColumn<QString>("shown");
    QTest::newRow("over it, one notch up") << "QSpin_EQDB" << 4 << 1 << QList<int>{601} << "0.1dB";
    QTest::newRow("over it, three notches down") << "QSpin_EQDB" << 5 << 3 << QList<int>{599, 598, 597} << "-0.3dB";
    QTest::newRow("off it, over the graph") << "QOutputEQ_Map" << 4 << 2 << QList<int>{} << "0.0dB";
}

// Output 1's band 1 gain box, focused by a click, and the X wheel over it or
// elsewhere: the box, the model and the wire agree.
void TestWindowSystem::wheelOverAndOffFocusedBox()
{
    QFETCH(QString, over);
    QFETCH(int, button);
    QFETCH(int, notches);
    QFETCH(QList<int>, sent);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QByteArray why;
    // The focus stays in the box and most rows send: none leaves the program
    // at its start for another.
    XProgram *own = ownProgram(stateFile(dir), "defaults", &why);
    QVERIFY2(own, why.constData());
    XProgram &p = *own;
    QVERIFY(p.act(QStringLiteral("click QSpin_EQDB")));
    QCOMPARE(p.program().shown(QStringLiteral("QSpin_EQDB")), QStringLiteral("0.0dB"));
    const QRect target = p.onScreen(over);
    QVERIFY(!target.isNull());
    m_x->pointerTo(target.center());
    m_x->click(button, notches);
    // The turns taken (the script answers after them).
    QVERIFY(p.act(QStringLiteral("drive print Qlabel_CurModel")));
    if (!sent.isEmpty())
        TRY_COMPARE_WITH_TIMEOUT(bandOneGains(p.wire()).size(), sent.size(), kWindowWaitMs);
    // Nothing more comes.
    QTest::qWait(kWireQuietMs);
    QCOMPARE(p.program().shown(QStringLiteral("QSpin_EQDB")), shown);
    QVERIFY2(p.closeCleanly(&why), why.constData());
    QCOMPARE(bandOneGains(p.wire()), sent);
}

void TestWindowSystem::tabAndSpaceInDialogs_data()
{
    QTest::addColumn<DialogWay>("way");
    QTest::addColumn<QStringList>("keys"); // given: pressed as they are; none: Tab round the dialog
    QTest::addColumn<QStringList>("ring"); // where each Tab round it puts the focus, the last where it opened
    QTest::addColumn<int>("stops");        // Tabs pressed, round the ring and on
    QTest::newRow("factory-reset question, Tab Tab Space")
        << kResetQuestion << QStringList{"key Tab", "key Tab", "key space"} << QStringList{} << 0;
    QTest::newRow("lock question") << kLockQuestion << QStringList{} << QStringList{"QB_next", "QB_cancel"} << 3;
    QTest::newRow("link question") << kLinkQuestion << QStringList{}
                                   << QStringList{"QB_next", "QRB_LeftToRight", "QB_skip"} << 5;
    QTest::newRow("firmware dialog") << kFirmwareDialog << QStringList{}
                                     << QStringList{"QButton_Upgrade", "m_EHexFile", "QButton_Cancle"} << 4;
    QTest::newRow("scene name entry") << kNameEntry << QStringList{}
                                      << QStringList{"QB_skip", "QB_next", "QEdit_Name"} << 4;
}

// Round a dialog by Tab as the keyboard sends it: each Tab puts the focus on
// the next stop of the ring, each one that shows the focus, the ring closing
// on the one the dialog opened on; the program says where the focus is.
// A Tab that put it anywhere else put it where nothing shows it: Space there
// must change nothing, neither the dialog nor the wire, and the row fails
// either way. Whatever the keys, no factory reset reaches the processor.
void TestWindowSystem::tabAndSpaceInDialogs()
{
    QFETCH(DialogWay, way);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, ring);
    QFETCH(int, stops);
    QTemporaryDir dir;
    QByteArray why;
    XProgram *kept = program(stateFile(dir, pairedTweeters), "paired tweeters", &why);
    QVERIFY2(kept, why.constData());
    XProgram &p = *kept;
    const quint64 dialog = p.openActive(way);
    QVERIFY2(dialog, qPrintable(way.inside + QStringLiteral(" did not show in the active window\n")
                                + QString::fromUtf8(p.program().failure())));
    QVERIFY2(p.act(keys), p.program().failure().constData());
    // The pointer off the dialog, as a user's hand on the keyboard leaves it.
    m_x->pointerTo(QPoint(2, 2));
    // What the program says has the focus ("NAME CLASS"), and whether it is
    // `stop`; a key reaches the program in its own time, so it is awaited.
    QString focus;
    const auto focusOn = [&](const QString &stop) {
        return Waits::until(
            [&] {
                focus = p.program().focused();
                return focus.section(QLatin1Char(' '), 0, 0) == stop;
            },
            kWindowWaitMs);
    };
    if (!ring.isEmpty())
        QVERIFY2(focusOn(ring.last()), qPrintable(QStringLiteral("opened with the focus on %1, not on %2")
                                                      .arg(focus, ring.last())));
    QString unseen;
    for (int stop = 0; stop < stops && unseen.isEmpty(); ++stop) {
        const QString next = ring[stop % ring.size()];
        QVERIFY2(p.act(QStringLiteral("key Tab")), p.program().failure().constData());
        if (focusOn(next))
            continue;
        unseen = QStringLiteral("Tab %1 put the focus on %2, not on %3").arg(stop + 1).arg(focus, next);
        const int writes = writesOf(p.wire());
        QVERIFY2(p.act(QStringLiteral("key space")), p.program().failure().constData());
        QTest::qWait(kWireQuietMs);
        if (p.onScreen(way.inside).isNull())
            unseen += QStringLiteral(", and Space there closed the dialog");
        else if (writesOf(p.wire()) != writes)
            unseen += QStringLiteral(", and Space there wrote to the processor");
    }
    QTest::qWait(kWireQuietMs);
    QCOMPARE(writesOf(p.wire(), kFrameTypeSystem, kItemFactoryReset), 0);
    QVERIFY2(unseen.isEmpty(), qPrintable(unseen));
    if (!p.onScreen(way.inside).isNull())
        QVERIFY2(p.act(way.close), p.program().failure().constData());
    QVERIFY2(rowDone(p, &why), why.constData());
}

void TestWindowSystem::typedValueCommittedAtClose_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("close"); // "button", "window manager" (Alt+F4), "terminate"
    QTest::addColumn<QList<int>>("sent");
    QTest::newRow("-6, close button") << "-6" << "button" << QList<int>{540};
    QTest::newRow("-6, Alt+F4") << "-6" << "window manager" << QList<int>{540};
    QTest::newRow("-6, SIGTERM") << "-6" << "terminate" << QList<int>{540};
    QTest::newRow("refused text, close button") << "x" << "button" << QList<int>{};
}

// Output 1's band 1 gain box: a click into it, typing with no Return, then the
// window closed. What was typed reaches the processor before the link ends.
void TestWindowSystem::typedValueCommittedAtClose()
{
    QFETCH(QString, typed);
    QFETCH(QString, close);
    QFETCH(QList<int>, sent);
    QTemporaryDir dir;
    QByteArray why;
    XProgram *own = ownProgram(stateFile(dir), "defaults", &why);
    QVERIFY2(own, why.constData());
    XProgram &p = *own;
    QVERIFY(p.act(QStringLiteral("click QSpin_EQDB")));
    QVERIFY(p.act(QStringLiteral("key ctrl+a")));
    QVERIFY(p.act(QStringLiteral("type ") + typed));
    // What a refused text leaves is the box's own business; typed text that
    // stands is on screen before the close.
    if (!sent.isEmpty())
        QCOMPARE(p.program().shown(QStringLiteral("QSpin_EQDB")), typed);
    QVERIFY(bandOneGains(p.wire()).isEmpty());
    if (close == QLatin1String("button")) {
        const QRect button = p.onScreen(QStringLiteral("btnMenu_Close"));
        m_x->clickAt(button.center());
    } else if (close == QLatin1String("window manager")) {
        m_x->key(QStringLiteral("alt+F4"));
    } else {
        p.program().process().terminate();
    }
    QVERIFY2(p.program().ended(), p.program().err().constData());
    QVERIFY2(p.program().err().isEmpty(), p.program().err().constData());
    const QVector<WireLine> log = p.wire();
    QVERIFY(!log.isEmpty() && log.last().end);
    QCOMPARE(bandOneGains(log), sent);
}

void TestWindowSystem::emptySlotAtLink_data()
{
    QTest::addColumn<bool>("offscreen"); // the platform the tests use elsewhere, not the X server
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("printed");
    for (const bool offscreen : {false, true}) {
        const char *on = offscreen ? "offscreen" : "xcb";
        QTest::addRow("%s, screenshot", on) << offscreen << QStringList{"--screenshot", "x.png"}
                                            << QByteArray("screenshot written");
        QTest::addRow("%s, show", on) << offscreen << QStringList{"--show", "link-question", "--screenshot", "x.png"}
                                      << QByteArray("screenshot written");
        QTest::addRow("%s, recorded messages", on)
            << offscreen << QStringList{"--record-messages", "--screenshot", "x.png"}
            << QByteArray("message kind=1 buttons=0 close=0: ");
    }
    QTest::newRow("xcb, drive") << false << QStringList{"--drive"} << QByteArray("shown Qlabel_CurModel: SolentA");
}

// A processor whose current scene is all zero bytes (what an empty slot
// holds): the read-back raises the range warning box, which stays in front.
// The test program goes on once the link is read back, with the box shown.
void TestWindowSystem::emptySlotAtLink()
{
    QFETCH(bool, offscreen);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, printed);
    QTemporaryDir dir;
    const QString zero = dir.filePath(QStringLiteral("zero.kssh"));
    QVERIFY(saveState(zero, true, [] { std::memset(&g_currentScene, 0, sizeof g_currentScene); }));
    for (QString &a : args)
        if (a == QLatin1String("x.png"))
            a = dir.filePath(a);
    QByteArray why;
    if (args.contains(QStringLiteral("--drive"))) {
        // The script runs with the box in front; Space answers the box's one
        // button, which has the focus, and the window closes as usual.
        XProgram *own = ownProgram(zero, {}, &why);
        QVERIFY2(own, why.constData());
        XProgram &p = *own;
        QVERIFY2(p.program().out().contains(printed), p.program().out().constData());
        TRY_VERIFY_WITH_TIMEOUT(m_x->activeWindow() && m_x->activeWindow() != p.mainWindow(), kWindowWaitMs);
        // The standard warning box, framed as every box of the program.
        QCOMPARE(m_x->frameExtents(m_x->activeWindow()), (QList<int>{0, 0, 0, 0}));
        QVERIFY(p.act(QStringLiteral("key space")));
        TRY_COMPARE_WITH_TIMEOUT(m_x->activeWindow(), p.mainWindow(), kWindowWaitMs);
        QVERIFY2(p.closeCleanly(&why), why.constData());
        return;
    }
    QVERIFY2(alone(&why), why.constData());
    const Run r = runProgram(QStringList{QStringLiteral("--state"), zero} + args,
                             offscreen ? environment() : m_x->environment(environment()));
    QVERIFY2(r.finished && r.exitCode == 0, r.err.constData());
    QVERIFY2(r.out.contains(printed), r.out.constData());
    QVERIFY2(r.err.isEmpty(), r.err.constData());
}

// One pointer stop of a row: over the visible widget `name`, moved by
// `offset` from its middle (the next band editor, mixer column or cell: the
// script names the first of each); an empty name: off every window.
struct PointerStop {
    QString name;
    QPoint offset;
};
// The wire value of the row's box: output 1's data id `dataId`, `width`
// payload bytes from `at`.
struct WireField {
    int dataId;
    int at;
    int width;
};

Q_DECLARE_METATYPE(PointerStop)
Q_DECLARE_METATYPE(WireField)

namespace {

QList<int> outputOneWrites(const QVector<WireLine> &log, const WireField &f)
{
    QList<int> values;
    for (const WireLine &l : log)
        if (!l.end && l.dir == QLatin1String("in") && l.status == kOpWrite && l.type == kFrameTypeOutput
            && l.channel == 0 && l.dataId == f.dataId && l.payload.size() >= f.at + f.width)
            values << (f.width == 1 ? uint8_t(l.payload[f.at])
                                    : uint8_t(l.payload[f.at]) | uint8_t(l.payload[f.at + 1]) << 8);
    return values;
}

} // namespace

void TestWindowSystem::pointerLeavesTheFocus_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<PointerStop>("box"); // clicked into
    QTest::addColumn<QList<PointerStop>>("path");
    QTest::addColumn<QString>("typed"); // after Ctrl+A; empty: nothing typed
    QTest::addColumn<QString>("key");
    QTest::addColumn<WireField>("field");
    QTest::addColumn<QList<int>>("sent"); // what reaches the processor, after the key only
    QTest::addColumn<QString>("shown");   // the box at the end, where it is the first of its name; else empty

    const int pitch = 120; // from one band editor to the next
    const PointerStop band2{"QSpin_EQDB", {pitch, 0}};
    const QList<PointerStop> overBand3{{"QSpin_EQDB", {2 * pitch, 0}}, {"QSlider_Freq", {2 * pitch, 0}},
                                       {"QLabel_EQ_Number", {2 * pitch, 0}}, {"QOutputEQ_Map", {}}, {},
                                       {"QSpin_EQDB", {2 * pitch, 0}}};
    const WireField band2Gain{1, 2, 2};
    QTest::newRow("band 2's gain, Up") << QStringList{} << band2 << overBand3 << QString() << "Up" << band2Gain
                                       << QList<int>{601} << QString();
    QTest::newRow("band 2's gain, -3 typed, Up")
        << QStringList{} << band2 << overBand3 << "-3" << "Up" << band2Gain << QList<int>{571} << QString();
    QTest::newRow("band 2's gain, -3 typed, Return")
        << QStringList{} << band2 << overBand3 << "-3" << "Return" << band2Gain << QList<int>{570} << QString();
    // OUT1's gain (data id 31, bytes 2 and 3) with the pointer over the panels.
    const QList<PointerStop> overPanels{{"QSP_Hi_Freq", {}}, {"QSP_Delay", {}}, {"QSP_Gain", {}}, {},
                                        {"QSpin_CH_Gain", {0, 78}}};
    QTest::newRow("OUT1's gain, Down") << QStringList{} << PointerStop{"QSpin_CH_Gain", {}} << overPanels << QString()
                                       << "Down" << WireField{31, 2, 2} << QList<int>{599} << "-0.1dB";
    // The mixer's first analogue level of output 1 (data id 33, byte 0): the
    // pointer over other cells and columns, off the dialog, back.
    const int column = 114, cell = 83;
    QTest::newRow("mixer level, Down")
        << QStringList{"--show", "mixer-analog"} << PointerStop{"QSP_MixEdit", {}}
        << QList<PointerStop>{{"QSP_MixEdit", {column, 0}}, {"QSP_MixEdit", {column, cell}},
                              {"QSP_MixEdit", {0, 2 * cell}}, {}, {"QSP_MixEdit", {2 * column, 0}}}
        << QString() << "Down" << WireField{33, 0, 1} << QList<int>{99} << "99";
}

// A click into a box (and typing, where the row types), then real X pointer
// moves along the row's path, over the band editors, the panels or the mixer
// and off the window: nothing is committed and nothing sent, and the key
// then acts on that box, with the box and the wire in agreement.
void TestWindowSystem::pointerLeavesTheFocus()
{
    QFETCH(QStringList, args);
    QFETCH(PointerStop, box);
    QFETCH(QList<PointerStop>, path);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(WireField, field);
    QFETCH(QList<int>, sent);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QByteArray why;
    // Each row sends, and leaves the focus in its box: none leaves the program
    // at its start for another.
    XProgram *own = ownProgram(stateFile(dir), "defaults", &why, args);
    QVERIFY2(own, why.constData());
    XProgram &p = *own;
    const auto at = [&](const PointerStop &stop) {
        if (stop.name.isEmpty())
            return QPoint(3, 3); // the desktop, beside the centred windows
        const QRect r = p.onScreen(stop.name);
        return r.isNull() ? QPoint(-1, -1) : r.center() + stop.offset;
    };
    if (!args.isEmpty())
        QVERIFY(p.windowOf(box.name, p.mainWindow()));
    const QPoint boxAt = at(box);
    QVERIFY(boxAt.x() >= 0);
    m_x->clickAt(boxAt);
    if (!typed.isEmpty()) {
        QVERIFY(p.act(QStringLiteral("key ctrl+a")));
        QVERIFY(p.act(QStringLiteral("type ") + typed));
    }
    for (const PointerStop &stop : qAsConst(path)) {
        const QPoint to = at(stop);
        QVERIFY2(to.x() >= 0, qPrintable(stop.name));
        m_x->pointerTo(to);
    }
    // The moves taken (the script answers after them), and nothing sent for a while.
    QVERIFY(p.act(QStringLiteral("drive print Qlabel_CurModel")));
    QTest::qWait(kWireQuietMs);
    QCOMPARE(outputOneWrites(p.wire(), field), QList<int>());
    QVERIFY(p.act(QStringLiteral("key ") + key));
    TRY_COMPARE_WITH_TIMEOUT(outputOneWrites(p.wire(), field).size(), sent.size(), kWindowWaitMs);
    const QString boxShown = shown.isEmpty() ? QString() : p.program().shown(box.name);
    if (!args.isEmpty()) {
        // The window the row opened, closed by the window manager's key: its
        // close button's name is the main window's too.
        TRY_VERIFY_WITH_TIMEOUT(m_x->activeWindow() != p.mainWindow(), kWindowWaitMs);
        QVERIFY(p.act(QStringLiteral("key alt+F4")));
        TRY_VERIFY_WITH_TIMEOUT(p.onScreen(box.name).isNull(), kWindowWaitMs);
    }
    // Nothing more comes.
    QTest::qWait(kWireQuietMs);
    QVERIFY2(p.closeCleanly(&why), why.constData());
    QCOMPARE(outputOneWrites(p.wire(), field), sent);
    QCOMPARE(boxShown, shown);
}

QTEST_MAIN(TestWindowSystem)
#include "tst_windowsystem.moc"
