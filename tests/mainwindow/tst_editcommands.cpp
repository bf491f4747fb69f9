// The main window's editing commands: role lock, left/right link, role reset,
// EQ reset and bypass, band selection with mirroring to linked outputs and the
// band-strip scroll, the application key and wheel filter and the option
// menu's outside-click test; then a link and an edit against the simulated
// processor.

#include "Waits.h"
#include "WindowTestKit.h"

#include "CCFStatic.h"
#include "CH_Map_Button.h"
#include "CH_OutRoute.h"
#include "Conversions.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "MixInputDlg.h"
#include "Model.h"
#include "Msg_LinkCH_Dlg.h"
#include "NumSpin.h"
#include "OptionMenuDlg.h"
#include "OutEQControls.h"
#include "PixmapSlider.h"
#include "SettingsStore.h"
#include "SetLanguage.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "SpeakerRoles.h"
#include "Tarvos.h"
#include "Timing.h"
#include "WindowSystemInput.h"
#include "myPushButton.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

using WindowTestKit::child;

namespace {

// Answers the link question (the copy direction, or -1 to decline) while it
// lives, in place of the modal dialog.
struct LinkAnswer {
    explicit LinkAnswer(std::function<int()> answer)
    {
        m_previous = Msg_LinkCH_Dlg::setAskHandler([answer](int &mode) {
            const int direction = answer();
            if (direction < 0)
                return false;
            mode = direction;
            return true;
        });
    }
    ~LinkAnswer() { Msg_LinkCH_Dlg::setAskHandler(m_previous); }
    Msg_LinkCH_Dlg::AskHandler m_previous;
};

constexpr int kLinkTimeoutMs = 30000;
// The bytes of the scene name an edit overwrites.
constexpr int kEditedNameBytes = 14;

using Roles = QVector<int>;

void setRoles(const Roles &roles)
{
    for (int i = 0; i < kOutputCount; ++i)
        g_channelRoles[i] = uint8_t(i < roles.size() ? roles[i] : 0);
}

QVector<int> linkGroups()
{
    return QVector<int>(std::begin(g_linkGroups), std::end(g_linkGroups));
}

// Every output's EQ and crossover made its own, so a copy shows where it came from.
void markOutputs()
{
    for (int o = 0; o < kOutputCount; ++o) {
        OutputChannel &out = g_currentScene.outputs[o];
        for (int b = 0; b < kOutputBands; ++b) {
            out.eq[b].gain = uint16_t(560 + o * 10 + b % 3);
            out.eq[b].bandwidth = uint16_t(30 + o);
        }
        out.hpFreq = uint16_t(40 + o);
        out.lpFreq = uint16_t(15000 + o);
        out.hpSlope = uint8_t(o % 4);
        out.gain = int16_t(100 + o);
    }
}

bool sameBandsAndCrossover(const OutputChannel &a, const OutputChannel &b)
{
    return std::memcmp(a.eq, b.eq, sizeof a.eq) == 0 && a.hpFreq == b.hpFreq && a.hpType == b.hpType
        && a.hpSlope == b.hpSlope && a.lpFreq == b.lpFreq && a.lpType == b.lpType && a.lpSlope == b.lpSlope;
}

QString call(const MessageRecorder::Call &c)
{
    return QStringLiteral("%1 | %2 | %3 | %4").arg(c.text).arg(c.kind).arg(c.buttons).arg(c.autoCloseMs);
}

QString call(const char *text, int kind, int buttons, int autoCloseMs = 0)
{
    return QStringLiteral("%1 | %2 | %3 | %4").arg(QString::fromUtf8(text)).arg(kind).arg(buttons).arg(autoCloseMs);
}

bool stripSelected(const Tarvos &w, int channel)
{
    return w.strip(channel)->findChild<myPushButton *>(QStringLiteral("QButton_CH"))->state();
}

NumSpin *box(const Tarvos &w, int band, const char *name)
{
    return w.bandEditor(band)->findChild<NumSpin *>(QLatin1String(name));
}

PixmapSlider *slider(const Tarvos &w, int band, const char *name)
{
    return w.bandEditor(band)->findChild<PixmapSlider *>(QLatin1String(name));
}

// The boxes the Return key walks through: the window's own, in the order of
// its widget tree, as far as they are shown.
QList<NumSpin *> shownBoxes(const Tarvos &w)
{
    QList<NumSpin *> out;
    for (NumSpin *b : w.findChildren<NumSpin *>())
        if (b->isVisible() && b->isEnabled())
            out << b;
    return out;
}

// A wheel turn as the window system delivers it: it goes up the parents of
// the widget under the pointer until one takes it.
// With `sameTime` it carries the time stamp of the turn before.
void turnWheel(QWidget *under, int delta, bool sameTime = false)
{
    static ulong time = 1000;
    const QPointF at(5, 5);
    QWheelEvent e(at, under->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    if (!sameTime)
        time += 20;
    e.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(under, &e);
}

// A wheel turn as the window system hands it to the window at `at` (window
// coordinates): the widget under the pointer gets it first. Turns within one
// millisecond share the time stamp.
void turnWheelAt(QWidget *window, const QPoint &at, int delta, ulong time)
{
    QWheelEvent e(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    e.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(window->windowHandle(), &e);
}

void press(QWidget *receiver, QEvent::Type type, const QPoint &local)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent e(type, local, receiver->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(receiver, &e);
}

QPoint centreOf(const QRectF &r)
{
    return r.center().toPoint();
}

void moveTo(QWidget *w, const QPoint &p, Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

bool scrollRunning(const Tarvos &w)
{
    return !w.bandScrollBar()->findChildren<QPropertyAnimation *>().isEmpty();
}

// One wheel event as the window system delivers it: an angle delta, a
// touchpad's phase and pixel delta; `away` first takes the pointer off the
// control and back.
struct Turn {
    Turn(QPoint angle_ = QPoint(), Qt::ScrollPhase phase_ = Qt::NoScrollPhase, QPoint pixel_ = QPoint(),
         bool away_ = false)
        : angle(angle_), phase(phase_), pixel(pixel_), away(away_)
    {
    }
    QPoint angle;
    Qt::ScrollPhase phase;
    QPoint pixel;
    bool away;
};
using Turns = QVector<Turn>;

// The turns one after another. Appended, not QVector's initializer-list
// constructor: GCC 12's -Wstringop-overflow misjudges its copy of a Turn.
Turns turns(std::initializer_list<Turn> list)
{
    Turns all;
    all.reserve(int(list.size()));
    for (const Turn &t : list)
        all.append(t);
    return all;
}

Turns times(int n, const Turn &turn)
{
    return Turns(n, turn);
}

Turns then(Turns first, const Turns &second)
{
    first += second;
    return first;
}

Turn dy(int delta)
{
    return Turn(QPoint(0, delta));
}

// A touchpad's two-finger swipe: begin, `updates` moves of `delta` each (with
// half as many pixels), end.
Turns swipe(int updates, int delta)
{
    return then(then(turns({Turn(QPoint(), Qt::ScrollBegin)}),
                     times(updates, Turn(QPoint(0, delta), Qt::ScrollUpdate, QPoint(0, delta / 2)))),
                turns({Turn(QPoint(), Qt::ScrollEnd)}));
}

// Band 1 of output 1's gain on the wire, write by write.
QList<int> gainWrites(const QVector<SimulatedProcessor::Frame> &log)
{
    QList<int> gains;
    for (const SimulatedProcessor::Frame &f : log)
        if (f.operation == kOpWrite && f.type == kFrameTypeOutput && f.channel == 0 && f.dataId == 0)
            gains << (uint8_t(f.payload.at(2)) | uint8_t(f.payload.at(3)) << 8);
    return gains;
}

// Output 1's first mixer byte on the wire (group 33 carries bytes 264..271).
QList<int> mixerWrites(const QVector<SimulatedProcessor::Frame> &log)
{
    QList<int> levels;
    for (const SimulatedProcessor::Frame &f : log)
        if (f.operation == kOpWrite && f.type == kFrameTypeOutput && f.channel == 0 && f.dataId == 33)
            levels << uint8_t(f.payload.at(0));
    return levels;
}

} // namespace

Q_DECLARE_METATYPE(Turns)

class TestEditCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void roleLock_data();
    void roleLock();
    void linkPairs_data();
    void linkPairs();
    void roleReset_data();
    void roleReset();
    void bandEditMirrors_data();
    void bandEditMirrors();
    void eqResetWithLinkedOutputs_data();
    void eqResetWithLinkedOutputs();
    void eqBypassWithLinkedOutputs();
    void eqBypassNeverLosesTheKeptEq();
    void bandSelectionFromTheGraph();
    void graphDragMovesTheBandEditor();
    void returnAndArrowsWalkTheBoxes_data();
    void returnAndArrowsWalkTheBoxes();
    void keysKeepTheFocusInView_data();
    void keysKeepTheFocusInView();
    void upAndDownStep_data();
    void upAndDownStep();
    void keysWithNothingFocused();
    void tabStopsShowTheFocus_data();
    void tabStopsShowTheFocus();
    void wheel_data();
    void wheel();
    void wheelScrollsTheBandStripOncePerNotch_data();
    void wheelScrollsTheBandStripOncePerNotch();
    void everyWheelNotchReachesTheModelOnce_data();
    void everyWheelNotchReachesTheModelOnce();
    void wheelStepsByNotches_data();
    void wheelStepsByNotches();
    void fileDialogKeys_data();
    void fileDialogKeys();
    void optionMenuOutsideClick_data();
    void optionMenuOutsideClick();
    void optionMenuStaysOpenUnderThePointer_data();
    void optionMenuStaysOpenUnderThePointer();
    void questionsInEnglish_data();
    void questionsInEnglish();
    void linkedEditReachesTheProcessor();
    void stepAfterTypingReachesTheProcessor_data();
    void stepAfterTypingReachesTheProcessor();
    void wheelAwayFromTheFocusedBoxSendsNothing_data();
    void wheelAwayFromTheFocusedBoxSendsNothing();
    void pageKeysKeepBoxModelAndWireTogether_data();
    void pageKeysKeepBoxModelAndWireTogether();
    void tabAfterTypingSendsOnlyTheTypedGain_data();
    void tabAfterTypingSendsOnlyTheTypedGain();

private:
    // What a shown window's row starts from: the rows of one function that
    // start alike share the window, each taking it as the row before left it.
    struct Start {
        QByteArray function;
        bool shown = true;
        bool loads = false; // the row puts its model in; the defaults come back at its end
        bool linked = false;
        int language = 0;
        SceneBlock model{};
        SystemArea system{};
        SceneBlock tuned{}; // the processor's before the link
        SceneBlock held{};  // and after it
        QByteArray heldItems;
        QVector<int> groups;
        int channel = 0;
        int band = 0;
        bool locked = false;
        int strip = 0;
        QPointer<QWidget> focus;
    };

    Tarvos &window();
    // Hidden, with the defaults: the rows of one function that each set a
    // model of their own share it, as the one before left it.
    Tarvos &hiddenWindow();
    // The model the row has set, shown as a scene loaded by the option menu;
    // the row's end brings the defaults back.
    void loadModel();
    void showActive();
    // Shown and active against a fresh simulated processor (its scene changed
    // first by `tune`), linked and settled.
    void showLinked(const std::function<void(SceneBlock &)> &tune = {});
    // The start of the row in hand, once its window is shown (and linked).
    Start startNow(bool linked) const;
    // The window, the model and the processor are as the row found them.
    bool atStart() const;
    bool modelAtStart() const;
    bool processorAtStart() const;
    // What a user changes by looking around, put back as the row found it:
    // the pointer over the window's face, the selected band, the focus and
    // the band strip.
    void restoreView();
    void dropWindow();

    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<Tarvos> m_window;
    std::unique_ptr<SimulatedProcessor> m_sim;
    // Set once the row shows its window; kept for the next row while it holds.
    std::unique_ptr<Start> m_start;
};

void TestEditCommands::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestEditCommands::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    const bool kept = m_start && m_start->function == QTest::currentTestFunction();
    if (kept && m_start->shown)
        return; // the kept window and the model it shows
    if (!kept)
        dropWindow();
    WindowTestKit::resetState();
    SettingsStore::removeUsbPath();
    g_keyHandlingOn = 1;
}

void TestEditCommands::cleanup()
{
    // A window the row left as it found it serves the next row; after a
    // failure, or anything left changed, the next row builds its own.
    bool keep = m_start && !QTest::currentTestFailed();
    if (keep) {
        restoreView();
        if (m_start->loads) {
            // The row's links ended as a load ends them, then the defaults
            // back as the next row starts from them.
            loadModel();
            WindowTestKit::resetState();
            loadModel();
        }
        keep = atStart();
    }
    // The menu's press and release debounces clear on a timer after the
    // row's last click: a user's next click comes later.
    keep = keep && WindowTestKit::clickDebounceOver(*m_window);
    if (!keep)
        dropWindow();
    m_messages.reset();
    g_keyHandlingOn = 1;
}

void TestEditCommands::cleanupTestCase()
{
    m_messages = std::make_unique<MessageRecorder>();
    dropWindow();
    m_messages.reset();
}

void TestEditCommands::restoreView()
{
    Tarvos &w = *m_window;
    if (!m_start->shown)
        return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    // A dialog closed gives the activation back a moment later.
    if (QApplication::activeWindow() != &w) {
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            return;
    }
    WindowSystemInput::movePointer(&w, WindowTestKit::facePoint(w));
    // The band selected again as its editor selects it, the strip staying.
    if (g_currentBand != m_start->band)
        w.SLOT_UpdateEQData(m_start->band, true);
    if (m_start->focus)
        m_start->focus->setFocus(Qt::OtherFocusReason);
    else if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    Waits::until([&w] { return !scrollRunning(w); }, Waits::kDefaultMs);
    w.bandScrollBar()->setValue(m_start->strip);
    Waits::until([&w] { return !w.optionMenu()->isVisible(); }, Waits::kDefaultMs);
    // An edit the row undid reaches the processor in its time.
    if (m_start->linked && modelAtStart())
        Waits::until([this] { return processorAtStart() && WindowTestKit::settled(m_sim->log()); },
                     WindowTestKit::kWireTimeoutMs);
}

void TestEditCommands::dropWindow()
{
    m_start.reset();
    if (m_window)
        qApp->removeEventFilter(m_window.get());
    m_window.reset();
    setHidAccess(nullptr);
    m_sim.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Tarvos &TestEditCommands::window()
{
    if (!m_window)
        m_window = std::make_unique<Tarvos>();
    return *m_window;
}

Tarvos &TestEditCommands::hiddenWindow()
{
    if (m_start && m_start->shown)
        dropWindow();
    Tarvos &w = window();
    if (!m_start) {
        m_start = std::make_unique<Start>(startNow(false));
        m_start->shown = false;
    }
    return w;
}

void TestEditCommands::loadModel()
{
    m_start->loads = true;
    emit m_window->optionMenu()->updateControls();
}

// Shown, active and filtering the application's events, as at start-up.
void TestEditCommands::showActive()
{
    // The kept window serves a row whose start is the one it was kept in.
    if (m_start && (m_start->linked != bool(m_sim) || !atStart()))
        dropWindow();
    Tarvos &w = window();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    qApp->installEventFilter(&w);
    if (m_start)
        return;
    // Every row starts with the pointer over the window's face, where the
    // one before leaves it.
    WindowSystemInput::movePointer(&w, WindowTestKit::facePoint(w));
    m_start = std::make_unique<Start>(startNow(false));
}

void TestEditCommands::showLinked(const std::function<void(SceneBlock &)> &tune)
{
    // Named as an edited scene is: the first edit renames the scene, and
    // the rows after it start from the name it leaves.
    SceneBlock wanted = SimulatedProcessor().scene();
    writeTextField(wanted.system.name, kEditedNameBytes, kDefaultSceneName);
    if (tune)
        tune(wanted);
    // The kept window serves when its processor started with the same scene.
    if (m_start && !(m_start->linked && std::memcmp(&m_start->tuned, &wanted, sizeof wanted) == 0 && atStart()))
        dropWindow();
    if (!m_start) {
        m_sim = std::make_unique<SimulatedProcessor>();
        m_sim->setScene(wanted);
        setHidAccess(m_sim.get());
    }
    showActive();
    if (!m_start || m_start->linked)
        return;
    Tarvos &w = window();
    w.tryConnect(false);
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::linkedAndRead(w), kLinkTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::settled(m_sim->log()), kLinkTimeoutMs);
    m_start = std::make_unique<Start>(startNow(true));
    m_start->tuned = wanted;
}

TestEditCommands::Start TestEditCommands::startNow(bool linked) const
{
    Start s;
    s.function = QTest::currentTestFunction();
    s.linked = linked;
    s.language = g_language;
    s.model = g_currentScene;
    s.system = g_systemArea;
    if (linked) {
        s.held = m_sim->scene();
        for (int item : {2, 5, 6})
            s.heldItems += m_sim->item(item);
    }
    s.groups = linkGroups();
    s.channel = g_currentChannel;
    s.band = g_currentBand;
    s.locked = g_outputLocked;
    s.strip = m_window->bandScrollBar()->value();
    s.focus = QApplication::focusWidget();
    return s;
}

bool TestEditCommands::modelAtStart() const
{
    return std::memcmp(&g_currentScene, &m_start->model, sizeof g_currentScene) == 0
        && std::memcmp(&g_systemArea, &m_start->system, sizeof g_systemArea) == 0;
}

bool TestEditCommands::processorAtStart() const
{
    QByteArray items;
    for (int item : {2, 5, 6})
        items += m_sim->item(item);
    const SceneBlock held = m_sim->scene();
    return std::memcmp(&m_start->held, &held, sizeof held) == 0 && items == m_start->heldItems;
}

bool TestEditCommands::atStart() const
{
    const Start &s = *m_start;
    const Tarvos &w = *m_window;
    if (!modelAtStart() || linkGroups() != s.groups || g_outputLocked != s.locked || g_currentChannel != s.channel
        || g_currentBand != s.band)
        return false;
    if (w.bandScrollBar()->value() != s.strip || scrollRunning(w) || g_language != s.language)
        return false;
    if (QApplication::focusWidget() != s.focus || (s.shown && QApplication::activeWindow() != &w))
        return false;
    if (s.loads) {
        // What the rows look at shows the defaults: no lock, no link, only
        // the current output selected.
        if (w.isVisible() != s.shown || child<myPushButton>(w, "QBtn_CHLock")->state()
            || child<myPushButton>(w, "QBtn_RL_Link")->state())
            return false;
        for (int o = 0; o < kOutputCount; ++o)
            if (stripSelected(w, o) != (o == s.channel) || w.strip(o)->roleButton()->shownRole() != g_channelRoles[o])
                return false;
    }
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || w.isOptionMenuOpen()
        || w.optionMenu()->isVisible())
        return false;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != &w && top->isVisible())
            return false;
    if (!s.linked)
        return !g_connected;
    return WindowTestKit::linkedAndRead(w) && processorAtStart() && WindowTestKit::settled(m_sim->log());
}

// --- role lock and link -------------------------------------------------------

void TestEditCommands::roleLock_data()
{
    QTest::addColumn<Roles>("roles");
    QTest::addColumn<bool>("linkedBefore");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("locked");

    const Roles some{1, 7, 0, 0, 0, 0, 0, 0};
    const QString lock = call("是否锁定输出配置?", 2, 4);
    const QString unlock = call("是否解锁输出配置?", 2, 4);
    QTest::newRow("no roles: refused") << Roles(8, 0) << false << 1
                                       << call("所有输出配置为空，输出配置不能锁定。", 1, 0) << false;
    QTest::newRow("roles, yes: locked") << some << false << 1 << lock << true;
    QTest::newRow("roles, no: unlocked") << some << false << 0 << lock << false;
    QTest::newRow("locked and linked, unlock yes") << some << true << 1 << unlock << false;
    QTest::newRow("locked and linked, unlock no") << some << true << 0 << unlock << true;
}

void TestEditCommands::roleLock()
{
    QFETCH(Roles, roles);
    QFETCH(bool, linkedBefore);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(bool, locked);
    Tarvos &w = hiddenWindow();
    setRoles(roles);
    loadModel();
    auto *lockButton = child<myPushButton>(w, "QBtn_CHLock");
    auto *linkButton = child<myPushButton>(w, "QBtn_RL_Link");
    if (linkedBefore) {
        const LinkAnswer linkAnswer([] { return 0; });
        linkButton->click();
        QCOMPARE(g_linkGroups[1], 0);
        m_messages->clear();
    }

    m_messages->script({answer});
    lockButton->click();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(call(m_messages->last()), asked);
    QCOMPARE(g_outputLocked, locked);
    QCOMPARE(lockButton->state(), locked);
    for (int i = 0; i < kOutputCount; ++i)
        QCOMPARE(w.strip(i)->roleButton()->isLocked(), locked);
    // Unlocking removes the links; a "no" keeps them.
    QCOMPARE(linkButton->state(), linkedBefore && locked);
    QCOMPARE(g_linkGroups[1], linkedBefore && locked ? 0 : 1);
}

void TestEditCommands::linkPairs_data()
{
    QTest::addColumn<Roles>("roles");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QVector<int>>("groups");
    // (source, target) of every copy made.
    QTest::addColumn<QVector<QPoint>>("copies");
    QTest::addColumn<int>("partner"); // current output 0's partner, shown like it; -1 none

    // Role 1 front-left tweeter, 7 front-right tweeter; 6/12 the full-range pair.
    QTest::newRow("left on 3, right on 0, left to right")
        << Roles{7, 0, 0, 1, 0, 0, 0, 0} << 0 << QVector<int>{3, 1, 2, 3, 4, 5, 6, 7} << QVector<QPoint>{{3, 0}} << 3;
    QTest::newRow("left on 3, right on 0, right to left")
        << Roles{7, 0, 0, 1, 0, 0, 0, 0} << 1 << QVector<int>{0, 1, 2, 0, 4, 5, 6, 7} << QVector<QPoint>{{0, 3}} << 3;
    QTest::newRow("two pairs, left to right")
        << Roles{1, 7, 12, 0, 6, 0, 0, 0} << 0 << QVector<int>{0, 0, 4, 3, 4, 5, 6, 7}
        << QVector<QPoint>{{0, 1}, {4, 2}} << 1;
    QTest::newRow("declined") << Roles{1, 7, 0, 0, 0, 0, 0, 0} << -1 << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7}
                              << QVector<QPoint>{} << -1;
}

void TestEditCommands::linkPairs()
{
    QFETCH(Roles, roles);
    QFETCH(int, direction);
    QFETCH(QVector<int>, groups);
    QFETCH(QVector<QPoint>, copies);
    QFETCH(int, partner);
    Tarvos &w = hiddenWindow();
    setRoles(roles);
    markOutputs();
    loadModel();
    const SceneBlock before = g_currentScene;
    int asked = 0;
    const LinkAnswer linkAnswer([&] {
        ++asked;
        return direction;
    });
    child<myPushButton>(w, "QBtn_RL_Link")->click();

    QCOMPARE(asked, 1);
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(linkGroups(), groups);
    for (int o = 0; o < kOutputCount; ++o) {
        int source = o;
        for (const QPoint &c : copies)
            if (c.y() == o)
                source = c.x();
        QVERIFY2(sameBandsAndCrossover(g_currentScene.outputs[o], before.outputs[source]), qPrintable(QString::number(o)));
        // The mixer, gain and names are not copied.
        QCOMPARE(g_currentScene.outputs[o].gain, before.outputs[o].gain);
    }
    const bool linked = direction >= 0;
    QCOMPARE(child<myPushButton>(w, "QBtn_RL_Link")->state(), linked);
    QCOMPARE(g_outputLocked, linked);
    // The current output's partner is shown like the current output; the
    // editors show the copied bands.
    for (int o = 1; o < kOutputCount; ++o)
        QCOMPARE(stripSelected(w, o), o == partner);
    QCOMPARE(box(w, 0, "QSpin_EQDB")->value(), int(g_currentScene.outputs[0].eq[0].gain));

    // The link button again unlinks and unlocks.
    if (linked) {
        child<myPushButton>(w, "QBtn_RL_Link")->click();
        QCOMPARE(linkGroups(), (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        QVERIFY(!g_outputLocked);
        QVERIFY(!child<myPushButton>(w, "QBtn_RL_Link")->state());
        QVERIFY(!child<myPushButton>(w, "QBtn_CHLock")->state());
    }
}

void TestEditCommands::roleReset_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<Roles>("rolesAfter");
    QTest::addColumn<bool>("changed");
    QTest::newRow("1 clears") << 1 << Roles(8, 0) << true;
    QTest::newRow("2 restores the defaults") << 2 << Roles{6, 12, 15, 18, 22, 23, 0, 0} << true;
    QTest::newRow("0 cancels") << 0 << Roles{1, 7, 3, 9, 0, 0, 0, 0} << false;
}

void TestEditCommands::roleReset()
{
    QFETCH(int, answer);
    QFETCH(Roles, rolesAfter);
    QFETCH(bool, changed);
    Tarvos &w = hiddenWindow();
    const SceneBlock defaults = g_currentScene;
    setRoles({1, 7, 3, 9, 0, 0, 0, 0});
    for (int o = 0; o < kOutputCount; ++o) {
        g_currentScene.outputs[o].hpFreq = uint16_t(333);
        g_currentScene.outputs[o].mix[0] = 77;
    }
    loadModel();
    const LinkAnswer linkAnswer([] { return 0; });
    child<myPushButton>(w, "QBtn_RL_Link")->click();
    QVERIFY(g_outputLocked);
    const SceneBlock before = g_currentScene;
    m_messages->clear();

    m_messages->script({answer});
    child<QPushButton>(w, "QB_Reset_map")->click();
    QCOMPARE(call(m_messages->last()), call("输出配置清空或恢复默认", 2, 5));
    QCOMPARE(Roles(std::begin(g_channelRoles), std::end(g_channelRoles)), rolesAfter);
    for (int o = 0; o < kOutputCount; ++o)
        QCOMPARE(w.strip(o)->roleButton()->shownRole(), rolesAfter[o]);
    if (!changed) {
        QVERIFY(std::memcmp(&g_currentScene, &before, sizeof before) == 0);
        QVERIFY(g_outputLocked);
        QCOMPARE(g_linkGroups[1], 0);
        return;
    }
    // Each output's crossover and mixer levels are its new role's.
    for (int o = 0; o < kOutputCount; ++o) {
        if (answer == 2) {
            QCOMPARE(g_currentScene.outputs[o].hpFreq, defaults.outputs[o].hpFreq);
            QCOMPARE(g_currentScene.outputs[o].mix[0], defaults.outputs[o].mix[0]);
        } else {
            QVERIFY(g_currentScene.outputs[o].hpFreq != 333);
        }
    }
    QVERIFY(!g_outputLocked);
    QCOMPARE(linkGroups(), (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    QVERIFY(!child<myPushButton>(w, "QBtn_RL_Link")->state());
    QVERIFY(!child<myPushButton>(w, "QBtn_CHLock")->state());
}

// --- band edits and the EQ commands ---------------------------------------------

void TestEditCommands::bandEditMirrors_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("typed");
    QTest::newRow("gain") << "QSpin_EQDB" << "4.5";
    QTest::newRow("frequency") << "QSpin_Freq" << "1100";
    QTest::newRow("bandwidth") << "QSpin_EQBW" << "2.5";
}

// A band edit on output 1 reaches linked output 3 whole (gain, bandwidth,
// frequency), but not the carried bytes, and no other output.
void TestEditCommands::bandEditMirrors()
{
    QFETCH(QString, boxName);
    QFETCH(QString, typed);
    showActive();
    Tarvos &w = window();
    EqBand &linked = g_currentScene.outputs[2].eq[17];
    linked = EqBand{900, 630, 80, 0x5a, 0xa5};
    g_currentScene.outputs[0].eq[17].spare0 = 1;
    loadModel();
    // Linked after the load, which ends every link.
    g_linkGroups[2] = 0;
    const OutputChannel other = g_currentScene.outputs[1];

    NumSpin *b = w.bandEditor(17)->findChild<NumSpin *>(boxName);
    b->setFocus();
    b->selectAll();
    QTest::keyClicks(b, typed);
    b->commitText();

    const EqBand &edited = g_currentScene.outputs[0].eq[17];
    QVERIFY(edited.gain != 630 || edited.freq != 900 || edited.bandwidth != 80);
    QCOMPARE(linked.gain, edited.gain);
    QCOMPARE(linked.bandwidth, edited.bandwidth);
    QCOMPARE(linked.freq, edited.freq);
    QCOMPARE(int(linked.spare0), 0x5a);
    QCOMPARE(int(linked.spare1), 0xa5);
    QVERIFY(std::memcmp(&g_currentScene.outputs[1], &other, sizeof other) == 0);
    // The graph shows the edited band selected, and so does the strip.
    QCOMPARE(child<CCFStatic>(w, "QOutputEQ_Map")->selected(), 17);
    QCOMPARE(g_currentBand, 17);
}

void TestEditCommands::eqResetWithLinkedOutputs_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("confirmed") << 1;
    QTest::newRow("cancelled") << 0;
}

void TestEditCommands::eqResetWithLinkedOutputs()
{
    QFETCH(int, answer);
    Tarvos &w = hiddenWindow();
    const SceneBlock defaults = g_currentScene;
    markOutputs();
    loadModel();
    // Linked after the load, which ends every link.
    g_linkGroups[4] = 0;
    const SceneBlock before = g_currentScene;
    m_messages->script({answer});
    child<QPushButton>(w, "QBtn_EQ_Reset")->click();
    QCOMPARE(call(m_messages->last()), call("确认重置所有均衡？", 1, 1));
    for (int o = 0; o < kOutputCount; ++o) {
        const bool reset = answer == 1 && (o == 0 || o == 4);
        const OutputChannel &expected = reset ? defaults.outputs[o] : before.outputs[o];
        QVERIFY2(std::memcmp(g_currentScene.outputs[o].eq, expected.eq, sizeof expected.eq) == 0,
                 qPrintable(QString::number(o)));
    }
    QCOMPARE(box(w, 3, "QSpin_EQDB")->value(), int(g_currentScene.outputs[0].eq[3].gain));
    QCOMPARE(child<myPushButton>(w, "QBtn_EQ_Bypass")->state(), answer != 1);
}

// Bypass and restore act on the current output and the outputs linked to it;
// the button and the question follow the EQ.
void TestEditCommands::eqBypassWithLinkedOutputs()
{
    g_currentScene.outputs[0].eq[5].gain = 650;
    g_currentScene.outputs[0].eq[9].gain = 540;
    std::memcpy(g_currentScene.outputs[6].eq, g_currentScene.outputs[0].eq, sizeof g_currentScene.outputs[0].eq);
    g_currentScene.outputs[6].eq[9].freq = 777; // not a gain: never copied
    g_linkGroups[6] = 0;
    g_currentScene.outputs[2].eq[5].gain = 700; // not linked
    Tarvos &w = window();
    auto *bypass = child<myPushButton>(w, "QBtn_EQ_Bypass");
    QVERIFY(bypass->state());
    QVERIFY(w.isEqBypassAvailable());

    // "No" changes nothing.
    m_messages->script({0});
    bypass->click();
    QCOMPARE(call(m_messages->last()), call("是否直通所有均衡?", 1, 4));
    QCOMPARE(int(g_currentScene.outputs[0].eq[5].gain), 650);

    m_messages->script({1});
    bypass->click();
    for (int o : {0, 6}) {
        QVERIFY(!isEqModified(o, kKindOutput));
        QVERIFY(isEqBypassCopyModified(o, kKindOutput));
    }
    QCOMPARE(int(g_currentScene.outputs[6].eq[9].freq), 777);
    QCOMPARE(int(g_currentScene.outputs[2].eq[5].gain), 700);
    QVERIFY(!bypass->state());
    QVERIFY(w.isEqBypassAvailable());
    QCOMPARE(box(w, 5, "QSpin_EQDB")->value(), 600);

    m_messages->script({1});
    bypass->click();
    QCOMPARE(call(m_messages->last()), call("是否恢复所有均衡?", 1, 4));
    for (int o : {0, 6}) {
        QCOMPARE(int(g_currentScene.outputs[o].eq[5].gain), 650);
        QCOMPARE(int(g_currentScene.outputs[o].eq[9].gain), 540);
    }
    QVERIFY(bypass->state());
    QCOMPARE(box(w, 9, "QSpin_EQDB")->value(), 540);

    // Flat and nothing kept: the command does nothing, asks nothing.
    w.SLOT_RouteIDChanged(3);
    m_messages->clear();
    bypass->click();
    QCOMPARE(m_messages->count(), 0);
    QVERIFY(!w.isEqBypassAvailable());
}

// A bypass of an EQ that is already flat would keep the defaults over the
// kept gains: neither a button state out of step nor a second bypass of the
// graph does that.
void TestEditCommands::eqBypassNeverLosesTheKeptEq()
{
    g_currentScene.outputs[0].eq[5].gain = 650;
    Tarvos &w = window();
    auto *bypass = child<myPushButton>(w, "QBtn_EQ_Bypass");
    m_messages->setDefaultAnswer(1);
    bypass->click();
    QCOMPARE(int(g_currentScene.outputs[0].eq[5].gain), 600);

    bypass->setState(true, false);
    bypass->click();
    QCOMPARE(call(m_messages->last()), call("是否恢复所有均衡?", 1, 4));
    QCOMPARE(int(g_currentScene.outputs[0].eq[5].gain), 650);

    auto *graph = child<CCFStatic>(w, "QOutputEQ_Map");
    graph->bypassAll(false);
    graph->bypassAll(false);
    graph->bypassAll(true);
    QCOMPARE(int(g_currentScene.outputs[0].eq[5].gain), 650);
}

void TestEditCommands::bandSelectionFromTheGraph()
{
    showActive();
    Tarvos &w = window();
    QScrollBar *bar = w.bandScrollBar();
    QCOMPARE(bar->value(), 0);
    g_currentScene.outputs[0].eq[5].gain = 620; // the model moved under the editor
    w.SLOT_UpdateEQData(5, false);
    QCOMPARE(g_currentBand, 5);
    QVERIFY(box(w, 5, "QSpin_EQDB")->hasFocus());
    QCOMPARE(box(w, 5, "QSpin_EQDB")->value(), 620);
    TRY_COMPARE_WITH_TIMEOUT(bar->value(), 500, 5000);
    TRY_VERIFY(!scrollRunning(w));

    // The same band again: no scroll.
    bar->setValue(0);
    w.SLOT_UpdateEQData(5, false);
    QVERIFY(!scrollRunning(w));
    QCOMPARE(bar->value(), 0);

    // From a band editor: the graph selects the band, the strip stays.
    w.SLOT_UpdateEQData(12, true);
    QCOMPARE(child<CCFStatic>(w, "QOutputEQ_Map")->selected(), 12);
    QVERIFY(!scrollRunning(w));
    QCOMPARE(g_currentBand, 12);

    // A band far right: as far as the strip goes.
    w.SLOT_UpdateEQData(30, false);
    TRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), 5000);
    QVERIFY(bar->maximum() < 3000);

    // The crossover markers select no band.
    w.SLOT_UpdateEQData(kOutputBands, false);
    w.SLOT_UpdateEQData(kOutputBands + 1, true);
    QCOMPARE(g_currentBand, 30);
}

// A drag on the graph moves band 17's editor: its boxes and sliders show the
// new gain, it takes the focus and the strip scrolls to it; linked output 5
// has the band too.
void TestEditCommands::graphDragMovesTheBandEditor()
{
    g_linkGroups[5] = 0;
    showActive();
    Tarvos &w = window();
    auto *graph = child<CCFStatic>(w, "QOutputEQ_Map");
    const QPoint c = centreOf(graph->mainFilter().markerRect(17));
    moveTo(graph, c);
    QTest::mousePress(graph, Qt::LeftButton, {}, c);
    moveTo(graph, QPoint(c.x(), c.y() - 60), Qt::LeftButton);
    QTest::mouseRelease(graph, Qt::LeftButton, {}, QPoint(c.x(), c.y() - 60));
    const int gain = g_currentScene.outputs[0].eq[17].gain;
    QVERIFY(gain > 600);
    QCOMPARE(box(w, 17, "QSpin_EQDB")->value(), gain);
    QCOMPARE(slider(w, 17, "QSlider_DB")->value(), gain);
    QVERIFY(box(w, 17, "QSpin_EQDB")->hasFocus());
    QCOMPARE(int(g_currentScene.outputs[5].eq[17].gain), gain);
    QCOMPARE(g_currentBand, 17);
    QVERIFY(child<myPushButton>(w, "QBtn_EQ_Bypass")->state());
    TRY_COMPARE_WITH_TIMEOUT(w.bandScrollBar()->value(), std::min(1700, w.bandScrollBar()->maximum()), 5000);
}

// --- keys and wheel -------------------------------------------------------------

void TestEditCommands::returnAndArrowsWalkTheBoxes_data()
{
    QTest::addColumn<int>("from"); // -1: the last box
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("Return") << 0 << int(Qt::Key_Return) << 1;
    QTest::newRow("Enter") << 4 << int(Qt::Key_Enter) << 5;
    QTest::newRow("Right") << 1 << int(Qt::Key_Right) << 2;
    QTest::newRow("Left") << 2 << int(Qt::Key_Left) << 1;
    QTest::newRow("Left in the first wraps to the last") << 0 << int(Qt::Key_Left) << -1;
    QTest::newRow("Right in the last wraps to the first") << -1 << int(Qt::Key_Right) << 0;
    QTest::newRow("Return in the last wraps to the first") << -1 << int(Qt::Key_Return) << 0;
}

void TestEditCommands::returnAndArrowsWalkTheBoxes()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    showActive();
    Tarvos &w = window();
    const QList<NumSpin *> boxes = shownBoxes(w);
    QVERIFY(boxes.size() > 3);
    // The band editors' boxes come first.
    QCOMPARE(boxes.first()->parentWidget(), w.bandEditor(0));
    NumSpin *start = boxes[from < 0 ? boxes.size() - 1 : from];
    start->setFocus();
    QVERIFY(start->hasFocus());
    const SceneBlock before = g_currentScene;
    QTest::keyClick(start, Qt::Key(key));
    QVERIFY(boxes[to < 0 ? boxes.size() - 1 : to]->hasFocus());
    QVERIFY(std::memcmp(&g_currentScene, &before, sizeof before) == 0);
}

void TestEditCommands::keysKeepTheFocusInView_data()
{
    QTest::addColumn<int>("strip");   // the strip's scroll position first; -1: its end
    QTest::addColumn<int>("band");    // where the focus starts: a band, or -1 for the first box after the strip
    QTest::addColumn<bool>("first");  // the band's first box, else its last
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("toBand");  // the band editor the focus moves into
    QTest::newRow("Return in band 7's last box") << 0 << 6 << false << int(Qt::Key_Return) << 7;
    QTest::newRow("Right in band 7's last box") << 0 << 6 << false << int(Qt::Key_Right) << 7;
    QTest::newRow("Enter in band 7's last box") << 0 << 6 << false << int(Qt::Key_Enter) << 7;
    QTest::newRow("Left in band 10's first box") << 1000 << 9 << true << int(Qt::Key_Left) << 8;
    QTest::newRow("Left after the strip, into band 31") << 0 << -1 << true << int(Qt::Key_Left) << 30;
    QTest::newRow("Return in the window's last box, round to band 1") << -1 << -2 << false << int(Qt::Key_Return) << 0;
}

// The window's key handling moves the focus into a band editor out of view:
// the strip scrolls until the focused box shows whole, and Up then edits the
// band the user sees.
void TestEditCommands::keysKeepTheFocusInView()
{
    QFETCH(int, strip);
    QFETCH(int, band);
    QFETCH(bool, first);
    QFETCH(int, key);
    QFETCH(int, toBand);
    showActive();
    Tarvos &w = window();
    QScrollBar *bar = w.bandScrollBar();
    bar->setValue(strip < 0 ? bar->maximum() : strip);
    const QList<NumSpin *> boxes = shownBoxes(w);
    QList<NumSpin *> own;
    if (band >= 0) {
        for (NumSpin *b : boxes)
            if (b->parentWidget() == w.bandEditor(band))
                own << b;
    } else if (band == -1) {
        QWidget *strip = child<QWidget>(w, "scrollEQAreaWidgetContents");
        for (NumSpin *b : boxes)
            if (!strip->isAncestorOf(b) && own.isEmpty())
                own << b;
    } else {
        own << boxes.last();
    }
    NumSpin *start = first ? own.first() : own.last();
    QVERIFY(!w.bandEditor(toBand)->isAncestorOf(start));
    start->setFocus();
    QVERIFY(start->hasFocus());
    QWidget *viewport = child<QWidget>(w, "EQCtlScrollArea")->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport"));
    QVERIFY(viewport);
    auto inView = [viewport](QWidget *widget) {
        return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
    };
    // Out of view before the key.
    QVERIFY(!inView(w.bandEditor(toBand)));

    QTest::keyClick(start, Qt::Key(key));
    auto *focused = qobject_cast<NumSpin *>(QApplication::focusWidget());
    QVERIFY(focused);
    QVERIFY(w.bandEditor(toBand)->isAncestorOf(focused));
    QVERIFY(inView(focused));
    QVERIFY(inView(w.bandEditor(toBand)));

    const SceneBlock before = g_currentScene;
    const int value = focused->value();
    const QString shown = focused->text();
    QTest::keyClick(focused, focused->value() < focused->maximum() ? Qt::Key_Up : Qt::Key_Down);
    QVERIFY(focused->value() != value);
    QVERIFY(std::memcmp(&g_currentScene.outputs[0].eq[toBand], &before.outputs[0].eq[toBand], sizeof(EqBand)) != 0);
    QVERIFY(inView(focused));
    WindowTestKit::typeInto(focused, shown);
}

void TestEditCommands::upAndDownStep_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("gain");
    QTest::newRow("gain box, Up") << "QSpin_EQDB" << int(Qt::Key_Up) << 601;
    QTest::newRow("gain box, Down") << "QSpin_EQDB" << int(Qt::Key_Down) << 599;
    QTest::newRow("gain slider, Up") << "QSlider_DB" << int(Qt::Key_Up) << 601;
    QTest::newRow("gain slider, Down") << "QSlider_DB" << int(Qt::Key_Down) << 599;
}

// Up and Down step the focused box or slider once, and a linked output follows.
void TestEditCommands::upAndDownStep()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, gain);
    g_linkGroups[7] = 0;
    showActive();
    Tarvos &w = window();
    QWidget *target = w.bandEditor(8)->findChild<QWidget *>(control);
    const QString shown = box(w, 8, "QSpin_EQDB")->text();
    target->setFocus();
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(int(g_currentScene.outputs[0].eq[8].gain), gain);
    QCOMPARE(int(g_currentScene.outputs[7].eq[8].gain), gain);
    QCOMPARE(box(w, 8, "QSpin_EQDB")->value(), gain);
    QCOMPARE(slider(w, 8, "QSlider_DB")->value(), gain);
    QVERIFY(target->hasFocus());
    WindowTestKit::typeInto(box(w, 8, "QSpin_EQDB"), shown);
}

// With no box or slider focused: Up and Down reach the focused widget, Return,
// Enter and Escape no one while the key handling is on.
void TestEditCommands::keysWithNothingFocused()
{
    showActive();
    Tarvos &w = window();
    auto *plain = new QSpinBox(&w);
    plain->setKeyboardTracking(false);
    plain->show();
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Up);
    QCOMPARE(plain->value(), 1);
    QTest::keyClick(plain, Qt::Key_Down);
    QCOMPARE(plain->value(), 0);

    QSignalSpy finished(&w, &QDialog::finished);
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(&w, k);
    QVERIFY(w.isVisible());
    QCOMPARE(finished.count(), 0);
    // With the key handling off, a stray Escape still leaves the window open.
    g_keyHandlingOn = 0;
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(finished.count(), 0);
}

void TestEditCommands::tabStopsShowTheFocus_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::newRow("Tab") << false;
    QTest::newRow("Shift+Tab") << true;
}

// Tab and Shift+Tab from a band's gain box walk the window's focus chain:
// every widget they stop on draws itself differently with the focus, so the
// user sees where Space or a letter goes.
void TestEditCommands::tabStopsShowTheFocus()
{
    QFETCH(bool, backwards);
    showActive();
    Tarvos &w = window();
    NumSpin *start = box(w, 4, "QSpin_EQDB");
    start->setFocus(Qt::MouseFocusReason);
    QVERIFY(start->hasFocus());
    QList<QWidget *> stops;
    for (int n = 0; n < 200; ++n) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *at = QApplication::focusWidget();
        if (!at || at == from || stops.contains(at))
            break;
        stops << at;
    }
    for (QWidget *stop : stops) {
        stop->setFocus(Qt::TabFocusReason);
        QVERIFY(stop->hasFocus());
        const QImage focused = stop->grab().toImage();
        w.setFocus(Qt::OtherFocusReason);
        QVERIFY(!stop->hasFocus());
        const QImage plain = stop->grab().toImage();
        QVERIFY2(focused != plain,
                 qPrintable(QStringLiteral("%1 (%2) shows no focus")
                                .arg(stop->objectName(), QLatin1String(stop->metaObject()->className()))));
    }
}

void TestEditCommands::wheel_data()
{
    QTest::addColumn<QString>("control"); // focused
    QTest::addColumn<QString>("under");   // under the pointer
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("gain");        // band 4's gain afterwards
    QTest::addColumn<int>("scroll");      // the strip's move: -1 left, 0 none, 1 right
    QTest::newRow("gain box, over it, up") << "QSpin_EQDB" << "focused" << 120 << 601 << 0;
    QTest::newRow("gain box, over it, down") << "QSpin_EQDB" << "focused" << -120 << 599 << 0;
    QTest::newRow("gain box, over it, no vertical turn: nothing") << "QSpin_EQDB" << "focused" << 0 << 600 << 0;
    QTest::newRow("gain slider, over it, up") << "QSlider_DB" << "focused" << 120 << 601 << 0;
    QTest::newRow("gain slider, over it, down") << "QSlider_DB" << "focused" << -120 << 599 << 0;
    QTest::newRow("gain box, over its band's label") << "QSpin_EQDB" << "QLabel_EQ_Number" << -120 << 600 << 1;
    QTest::newRow("gain box, over its band's frequency box") << "QSpin_EQDB" << "QSpin_Freq" << 120 << 600 << -1;
    QTest::newRow("gain slider, over its band's Q box") << "QSlider_DB" << "QSpin_EQBW" << -120 << 600 << 1;
    QTest::newRow("gain box, over the strip's scroll bar") << "QSpin_EQDB" << "scroll bar" << -120 << 600 << 1;
    QTest::newRow("gain box, over the graph") << "QSpin_EQDB" << "graph" << 120 << 600 << 0;
    QTest::newRow("gain slider, over the graph") << "QSlider_DB" << "graph" << -120 << 600 << 0;
    QTest::newRow("gain box, over the window face") << "QSpin_EQDB" << "face" << 120 << 600 << 0;
    QTest::newRow("mixer box, over it") << "mixer" << "focused" << 120 << 600 << 0;
    QTest::newRow("mixer box, over another cell") << "mixer" << "other cell" << 120 << 600 << 0;
}

// A wheel turn, delivered to the widget under the pointer, steps the focused
// box or slider once while the pointer is over it. Elsewhere it does what the
// widget under the pointer does: the band strip scrolls (by the window over
// the band editors, by itself over its scroll bar); the graph and the window
// face change nothing.
void TestEditCommands::wheel()
{
    QFETCH(QString, control);
    QFETCH(QString, under);
    QFETCH(int, delta);
    QFETCH(int, gain);
    QFETCH(int, scroll);
    showActive();
    Tarvos &w = window();
    QScrollBar *bar = w.bandScrollBar();
    bar->setValue(300);
    QWidget *target = nullptr;
    QWidget *pointer = nullptr;
    std::unique_ptr<QWidget> mixer;
    NumSpin *mixerBox = nullptr;
    std::pair<uint8_t, uint8_t> mixStart;
    if (control == QLatin1String("mixer")) {
        // The mixer dialog, modeless here: a window of its own; its first
        // cell (analogue input 1 into output 1) half up.
        mixStart = {g_inputSource, g_currentScene.outputs[0].mix[0]};
        g_inputSource = 1;
        g_currentScene.outputs[0].mix[0] = 50;
        auto *dialog = new MixInputDlg;
        mixer.reset(dialog);
        dialog->show();
        QApplication::setActiveWindow(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        w.setMixerDialog(dialog);
        QVERIFY(dialog->spinOrder().size() > 1);
        mixerBox = dialog->spinOrder().first();
        QCOMPARE(mixerBox->value(), 50);
        target = mixerBox;
        pointer = under == QLatin1String("focused") ? target : dialog->spinOrder().at(1);
    } else {
        target = w.bandEditor(4)->findChild<QWidget *>(control);
        if (under == QLatin1String("focused"))
            pointer = target;
        else if (under == QLatin1String("scroll bar"))
            pointer = bar;
        else if (under == QLatin1String("graph"))
            pointer = child<QWidget>(w, "QOutputEQ_Map");
        else if (under != QLatin1String("face"))
            pointer = w.bandEditor(4)->findChild<QWidget *>(under);
    }
    QWidget *top = target->window();
    const QPoint at = pointer ? pointer->mapTo(top, pointer->rect().center()) : WindowTestKit::facePoint(w);
    QWidget *hit = top->childAt(at);
    QVERIFY(pointer ? hit == pointer || pointer->isAncestorOf(hit) : !hit);
    target->setFocus();
    QVERIFY(target->hasFocus());
    const int mixerBefore = mixerBox ? mixerBox->value() : 0;
    const QString shown = box(w, 4, "QSpin_EQDB")->text();
    turnWheelAt(top, at, delta, 2000);
    QCOMPARE(int(g_currentScene.outputs[0].eq[4].gain), gain);
    QCOMPARE(box(w, 4, "QSpin_EQDB")->value(), gain);
    QCOMPARE(slider(w, 4, "QSlider_DB")->value(), gain);
    QCOMPARE(bar->value() > 300 ? 1 : bar->value() < 300 ? -1 : 0, scroll);
    QVERIFY(target->hasFocus());
    if (mixerBox) {
        const int stepped = under == QLatin1String("focused") ? mixerBefore + 1 : mixerBefore;
        QCOMPARE(mixerBox->value(), stepped);
        QCOMPARE(int(g_currentScene.outputs[0].mix[0]), stepped);
        mixer.reset();
        QVERIFY(!w.mixInputDlg());
        // The source and the cell back as the row found them.
        std::tie(g_inputSource, g_currentScene.outputs[0].mix[0]) = mixStart;
    } else if (gain != 600) {
        WindowTestKit::typeInto(box(w, 4, "QSpin_EQDB"), shown);
    }
}

void TestEditCommands::wheelScrollsTheBandStripOncePerNotch_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("end"); // after two notches
    QTest::addColumn<bool>("sameTime"); // the two within one millisecond
    QTest::newRow("down-wheel to the right") << 0 << -120 << 20 << false;
    QTest::newRow("up-wheel to the left") << 300 << 120 << 280 << false;
    QTest::newRow("up-wheel at the left end") << 0 << 120 << 0 << false;
    QTest::newRow("down-wheel at the right end") << -1 << -120 << -1 << false;
    QTest::newRow("down-wheel, two notches in one millisecond") << 0 << -120 << 20 << true;
    QTest::newRow("up-wheel, two notches in one millisecond") << 300 << 120 << 280 << true;
}

void TestEditCommands::wheelScrollsTheBandStripOncePerNotch()
{
    QFETCH(int, start);
    QFETCH(int, delta);
    QFETCH(int, end);
    QFETCH(bool, sameTime);
    showActive();
    Tarvos &w = window();
    QScrollBar *bar = w.bandScrollBar();
    bar->setValue(start < 0 ? bar->maximum() : start);
    // The pointer enters a band editor: the strip scrolls without taking the focus.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w.bandEditor(2), &enter);
    QVERIFY(!child<QWidget>(w, "scrollEQAreaWidgetContents")->hasFocus());
    // Over a label deep in an editor, the event passes every parent up to the window.
    QWidget *label = w.bandEditor(2)->findChild<QWidget *>(QStringLiteral("QLabel_EQ_Number"));
    turnWheel(label, delta);
    turnWheel(label, delta, sameTime);
    QCOMPARE(bar->value(), end < 0 ? bar->maximum() : end);
}

void TestEditCommands::everyWheelNotchReachesTheModelOnce_data()
{
    QTest::addColumn<bool>("filtered"); // the window filters the application's events
    QTest::addColumn<QString>("under");  // what the pointer is over
    QTest::addColumn<int>("notches");    // all with one time stamp
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("strip"); // the band strip's scroll position afterwards, from 300
    QTest::newRow("two notches in one millisecond over the focused box") << true << "box" << 2 << 120 << 602 << 300;
    QTest::newRow("two notches down in one millisecond over the focused box")
        << true << "box" << 2 << -120 << 598 << 300;
    // Over the band's label the strip scrolls, once per notch, and the box stays.
    QTest::newRow("two notches in one millisecond over a label") << true << "label" << 2 << 120 << 600 << 280;
    QTest::newRow("three notches in one millisecond over a label") << true << "label" << 3 << -120 << 600 << 330;
    QTest::newRow("one notch passed on up the label's parents") << true << "label" << 1 << 120 << 600 << 290;
    QTest::newRow("the box's own wheel, one notch") << false << "box" << 1 << 120 << 601 << 300;
    QTest::newRow("the box's own wheel, one notch down") << false << "box" << 1 << -120 << 599 << 300;
    QTest::newRow("the box's own wheel, two notches in one millisecond") << false << "box" << 2 << 120 << 602 << 300;
    QTest::newRow("the box's own wheel, two half notches make one") << false << "box" << 2 << 60 << 601 << 300;
}

// Each notch over the focused gain box steps it by one raw step and reaches
// the model exactly once, also when notches share a time stamp and Qt builds
// them in one place; the box, its slider and the model agree afterwards.
void TestEditCommands::everyWheelNotchReachesTheModelOnce()
{
    QFETCH(bool, filtered);
    QFETCH(QString, under);
    QFETCH(int, notches);
    QFETCH(int, delta);
    QFETCH(int, gain);
    QFETCH(int, strip);
    showActive();
    Tarvos &w = window();
    w.bandScrollBar()->setValue(300);
    if (!filtered)
        qApp->removeEventFilter(&w);
    NumSpin *gainBox = box(w, 3, "QSpin_EQDB");
    gainBox->setFocus();
    QVERIFY(gainBox->hasFocus());
    QWidget *pointer = under == QLatin1String("box")
        ? static_cast<QWidget *>(gainBox)
        : w.bandEditor(3)->findChild<QWidget *>(QStringLiteral("QLabel_EQ_Number"));
    const QPoint at = pointer->mapTo(&w, pointer->rect().center());
    QWidget *hit = w.childAt(at);
    QVERIFY(hit == pointer || pointer->isAncestorOf(hit));
    const QString shown = gainBox->text();
    static ulong time = 50000;
    time += 1000;
    for (int n = 0; n < notches; ++n)
        turnWheelAt(&w, at, delta, time);
    QCOMPARE(int(g_currentScene.outputs[0].eq[3].gain), gain);
    QCOMPARE(gainBox->value(), gain);
    QCOMPARE(slider(w, 3, "QSlider_DB")->value(), gain);
    QCOMPARE(w.bandScrollBar()->value(), strip);
    WindowTestKit::typeInto(gainBox, shown);
}

void TestEditCommands::wheelStepsByNotches_data()
{
    QTest::addColumn<QString>("over"); // "gain box", "gain slider", "band strip" or "mixer box"
    QTest::addColumn<Turns>("turns");
    QTest::addColumn<QList<int>>("steps"); // whole steps up since the start, after each turn
    const Turn away(QPoint(0, 60), Qt::NoScrollPhase, QPoint(), true);
    for (const char *over : {"gain box", "gain slider", "band strip", "mixer box"}) {
        auto row = [over](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(over), QLatin1String(name))))
                << QString::fromLatin1(over);
        };
        row("one notch") << turns({dy(120)}) << QList<int>{1};
        row("one notch down") << turns({dy(-120)}) << QList<int>{-1};
        row("eight events of 15: one step") << times(8, dy(15)) << QList<int>{0, 0, 0, 0, 0, 0, 0, 1};
        row("three of 40, then one of -120") << then(times(3, dy(40)), turns({dy(-120)})) << QList<int>{0, 0, 1, 0};
        row("two of 40 up, then -120: a turn back starts afresh")
            << then(times(2, dy(40)), turns({dy(-120)})) << QList<int>{0, 0, -1};
        row("a horizontal swipe: nothing") << turns({Turn(QPoint(-120, 0)), Turn(QPoint(120, 0)), Turn(QPoint(-40, 0))})
                                           << QList<int>{0, 0, 0};
        row("a touchpad's begin, updates of 30 and end") << swipe(5, 30) << QList<int>{0, 0, 0, 0, 1, 1, 1};
        row("a touchpad's swipe down") << swipe(3, -45) << QList<int>{0, 0, 0, -1, -1};
        row("half a notch, the pointer away and back, half a notch: nothing")
            << turns({dy(60), away}) << QList<int>{0, 0};
    }
}

// Wheel turns handed to the window system over a focused box or slider, the
// band strip and a box of the mixer (opened through the option menu): one step (or 10
// pixels of the strip, down-wheel to the right) per gathered notch, whatever
// the size of the events; nothing for a turn with no vertical part. The box,
// its slider, the model and the processor agree afterwards.
void TestEditCommands::wheelStepsByNotches()
{
    QFETCH(QString, over);
    QFETCH(Turns, turns);
    QFETCH(QList<int>, steps);
    showLinked([](SceneBlock &held) { held.outputs[0].mix[0] = 50; });
    Tarvos &w = window();
    QCOMPARE(int(g_currentScene.outputs[0].mix[0]), 50);
    QScrollBar *bar = w.bandScrollBar();
    if (over == QLatin1String("band strip"))
        bar->setValue(300);
    m_sim->clearLog();

    // Turns the wheel over the middle of `control` and returns what it shows
    // after each turn; away, the pointer goes to the middle of `elsewhere`.
    auto turnOver = [&](QWidget *control, QWidget *elsewhere, const std::function<int()> &shown) {
        QList<int> seen;
        const QPoint middle = control->rect().center();
        WindowSystemInput::movePointer(control, middle);
        for (const Turn &t : turns) {
            if (t.away) {
                WindowSystemInput::movePointer(elsewhere, elsewhere->rect().center());
                WindowSystemInput::movePointer(control, middle);
            }
            WindowSystemInput::turnWheel(control, middle, t.angle, t.phase, t.pixel);
            seen << shown();
        }
        return seen;
    };
    // The processor has answered what the turns made and polled its status twice since.
    auto settledSinceNow = [this] {
        const int seen = m_sim->log().size();
        return QTest::qWaitFor([&] { return m_sim->log().size() >= seen + 2 && WindowTestKit::settled(m_sim->log()); },
                               kLinkTimeoutMs);
    };
    // Whole notches back over `control`, as a user turns back to where the row began.
    auto turnBack = [&](QWidget *control) {
        for (int n = 0; n < qAbs(steps.last()); ++n)
            WindowSystemInput::turnWheel(control, control->rect().center(), QPoint(0, steps.last() > 0 ? -120 : 120));
        return steps.last() == 0 || settledSinceNow();
    };
    auto stepsFrom = [](int start, int scale) {
        return [start, scale](int value) { return (value - start) / scale; };
    };
    QList<int> seen;
    if (over == QLatin1String("gain box") || over == QLatin1String("gain slider")) {
        NumSpin *gain = box(w, 0, "QSpin_EQDB");
        PixmapSlider *gainSlider = slider(w, 0, "QSlider_DB");
        QWidget *control = gain;
        if (over == QLatin1String("gain slider")) {
            // A press on the handle takes the focus and moves nothing.
            const int along = gainSlider->valueToPos(gainSlider->isVertical()
                                                         ? gainSlider->maximum() + gainSlider->minimum() - 600
                                                         : 600);
            const QPoint handle = gainSlider->isVertical() ? QPoint(gainSlider->width() / 2, along)
                                                           : QPoint(along, gainSlider->height() / 2);
            QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, gainSlider->mapTo(&w, handle));
            QCOMPARE(gainSlider->value(), 600);
            control = gainSlider;
        } else {
            WindowTestKit::click(gain);
        }
        QVERIFY(control->hasFocus());
        // Away within its band editor: entering another editor would give the strip the focus.
        QWidget *label = w.bandEditor(0)->findChild<QWidget *>(QStringLiteral("QLabel_EQ_Number"));
        const auto step = stepsFrom(600, 1);
        for (int v : turnOver(control, label, [gain] { return gain->value(); }))
            seen << step(v);
        QVERIFY(control->hasFocus());
        const int end = 600 + steps.last();
        QCOMPARE(gain->value(), end);
        QCOMPARE(slider(w, 0, "QSlider_DB")->value(), end);
        QCOMPARE(int(g_currentScene.outputs[0].eq[0].gain), end);
        QVERIFY(settledSinceNow());
        QCOMPARE(int(m_sim->scene().outputs[0].eq[0].gain), end);
        // What went out is what the box showed; nothing when it never stepped.
        const QList<int> written = gainWrites(m_sim->log());
        if (!steps.contains(1) && !steps.contains(-1))
            QCOMPARE(written, QList<int>());
        for (int g : written)
            QVERIFY2(steps.contains(g - 600), qPrintable(QStringLiteral("%1 written").arg(g)));
        turnBack(control);
    } else if (over == QLatin1String("band strip")) {
        QWidget *label = w.bandEditor(4)->findChild<QWidget *>(QStringLiteral("QLabel_EQ_Number"));
        const auto step = stepsFrom(300, -10);
        for (int v : turnOver(label, child<QWidget>(w, "Qlabel_CurModel"), [bar] { return bar->value(); }))
            seen << step(v);
        QVERIFY(settledSinceNow());
        for (const SimulatedProcessor::Frame &f : m_sim->log())
            QVERIFY2(!WindowTestKit::isWrite(f), qPrintable(QStringLiteral("write of type %1").arg(f.type)));
    } else {
        const bool ran = WindowTestKit::inMixer(w, [&](MixInputDlg *mixer) {
            NumSpin *level = mixer->spinOrder().first();
            WindowTestKit::click(level);
            QVERIFY(level->hasFocus());
            QCOMPARE(level->value(), 50);
            const auto step = stepsFrom(50, 1);
            QWidget *elsewhere = child<QWidget>(*mixer, "QWidget_Title_Label");
            for (int v : turnOver(level, elsewhere, [level] { return level->value(); }))
                seen << step(v);
            const int end = 50 + steps.last();
            QCOMPARE(level->value(), end);
            QCOMPARE(int(g_currentScene.outputs[0].mix[0]), end);
            QVERIFY(settledSinceNow());
            QCOMPARE(int(m_sim->scene().outputs[0].mix[0]), end);
            const QList<int> written = mixerWrites(m_sim->log());
            if (!steps.contains(1) && !steps.contains(-1))
                QCOMPARE(written, QList<int>());
            for (int l : written)
                QVERIFY2(steps.contains(l - 50), qPrintable(QStringLiteral("%1 written").arg(l)));
            turnBack(level);
            mixer->close();
        });
        QVERIFY(ran);
        QVERIFY(!w.mixInputDlg());
    }
    QCOMPARE(seen, steps);
    QVERIFY(m_sim->protocolErrors().isEmpty());
}

void TestEditCommands::fileDialogKeys_data()
{
    QTest::addColumn<bool>("fileDialog");
    QTest::addColumn<bool>("completions"); // the name field's list of completions is open
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    const int kept = 42; // the key did nothing: the test closed the dialog
    QTest::newRow("file dialog, Return confirms") << true << false << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("file dialog, Enter confirms") << true << false << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("file dialog, Escape cancels") << true << false << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("file dialog, Return in the completions confirms")
        << true << true << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("other dialog, Return swallowed") << false << false << int(Qt::Key_Return) << kept;
    QTest::newRow("other dialog, Enter swallowed") << false << false << int(Qt::Key_Enter) << kept;
    QTest::newRow("other dialog, Escape swallowed") << false << false << int(Qt::Key_Escape) << kept;
}

// Qt's own file dialog takes Return, Enter and Escape as on every desktop
// while the window filters the application's keys; any other dialog of the
// application still never sees them.
void TestEditCommands::fileDialogKeys()
{
    QFETCH(bool, fileDialog);
    QFETCH(bool, completions);
    QFETCH(int, key);
    QFETCH(int, result);
    const int kept = 42;
    const int guardClosed = 43;
    showActive();
    Tarvos &w = window();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = QStringLiteral("scene.kssh");
    const QString path = folder.filePath(name);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    std::unique_ptr<QDialog> dialog;
    QFileDialog *files = nullptr;
    if (fileDialog) {
        files = new QFileDialog(&w, QStringLiteral("Open"), folder.path(), QStringLiteral("Config Files (*.kssh)"));
        files->setOption(QFileDialog::DontUseNativeDialog);
        files->setAcceptMode(QFileDialog::AcceptOpen);
        files->setFileMode(QFileDialog::ExistingFile);
        dialog.reset(files);
    } else {
        dialog = std::make_unique<QDialog>(&w);
        auto *ok = new QPushButton(QStringLiteral("OK"), dialog.get());
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    }
    QDialog *d = dialog.get();
    // Never hang: whatever happens, the dialog closes.
    QTimer::singleShot(20000, d, [d, guardClosed] { d->done(guardClosed); });
    bool sent = false;
    QTimer::singleShot(0, d, [&] {
        if (!QTest::qWaitForWindowActive(d))
            return;
        QWidget *target = d;
        if (files) {
            auto *edit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return;
            edit->setFocus();
            QTest::keyClicks(edit, name);
            target = edit;
            if (completions) {
                // The window system gives the keys to the open list.
                TRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 10000);
                target = QApplication::activePopupWidget();
            }
        }
        QTest::keyClick(target, Qt::Key(key));
        sent = true;
        if (d->isVisible())
            d->done(kept);
    });
    QCOMPARE(d->exec(), result);
    QVERIFY(sent);
    if (files && result == QDialog::Accepted)
        QCOMPARE(files->selectedFiles(), QStringList{path});
}

void TestEditCommands::optionMenuOutsideClick_data()
{
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("closedByPress");
    QTest::addColumn<bool>("closedAfterRelease");
    QTest::newRow("the window at (700, 30)") << "window" << QPoint(700, 30) << true << true;
    QTest::newRow("the window inside the menu's head") << "window" << QPoint(100, 100) << false << false;
    QTest::newRow("the option menu at (100, 100)") << "menu" << QPoint(100, 100) << false << false;
    QTest::newRow("a strip right of the menu at (283, 2)") << "strip" << QPoint(283, 2) << true << true;
    QTest::newRow("the noise-gate slider at (5, 2)") << "QSlider_InputNoise" << QPoint(5, 2) << false << false;
    QTest::newRow("the dynamic-bass switch at (5, 2)") << "QBtn_DynBass" << QPoint(5, 2) << false << false;
    // An entry's release closes the menu: the entry was chosen.
    QTest::newRow("the close entry at (5, 2)") << "QBtn_ESC" << QPoint(5, 2) << false << true;
}

void TestEditCommands::optionMenuOutsideClick()
{
    QFETCH(QString, receiver);
    QFETCH(QPoint, at);
    QFETCH(bool, closedByPress);
    QFETCH(bool, closedAfterRelease);
    showActive();
    Tarvos &w = window();
    child<myPushButton>(w, "QBtn_OptionMenu")->click();
    QVERIFY(w.isOptionMenuOpen());
    QWidget *target = &w;
    if (receiver == QLatin1String("menu"))
        target = w.optionMenu();
    else if (receiver.startsWith(QLatin1String("QBtn_")) || receiver.startsWith(QLatin1String("QSlider_")))
        target = w.optionMenu()->findChild<QWidget *>(receiver);
    else if (receiver == QLatin1String("strip"))
        target = w.strip(4);

    press(target, QEvent::MouseButtonPress, at);
    QCOMPARE(w.isOptionMenuOpen(), !closedByPress);
    QCOMPARE(w.optionMenu()->isVisible(), !closedByPress);
    // The release of a click whose press closed the menu finds it hidden.
    press(target, QEvent::MouseButtonRelease, at);
    QCOMPARE(w.isOptionMenuOpen(), !closedAfterRelease);
    QCOMPARE(w.optionMenu()->isVisible(), !closedAfterRelease);
    if (w.isOptionMenuOpen())
        WindowTestKit::click(child<QWidget>(w, "QBtn_OptionMenu"));
}

void TestEditCommands::optionMenuStaysOpenUnderThePointer_data()
{
    QTest::addColumn<QString>("target"); // "strip", "graph" or an object of the menu
    QTest::addColumn<QPoint>("at");      // in the target; (-1, -1): the slider's handle
    QTest::addColumn<bool>("openAfterPress");
    QTest::addColumn<bool>("openAfterRelease");
    QTest::newRow("the noise-gate slider's handle") << "QSlider_InputNoise" << QPoint(-1, -1) << true << true;
    QTest::newRow("the menu between its switches") << "OptionMenuDlg" << QPoint(90, 55) << true << true;
    // An entry's release closes the menu: the entry was chosen.
    QTest::newRow("the close entry at (5, 2)") << "QBtn_ESC" << QPoint(5, 2) << true << false;
    QTest::newRow("a strip right of the menu") << "strip" << QPoint(283, 40) << false << false;
    QTest::newRow("the graph") << "graph" << QPoint(-1, -1) << false << false;
}

// Linked to the processor, with the option menu open: a click on the menu's
// own controls, wherever it lands in them, keeps the menu open, and the next
// click, over output 1's mute button under the menu, lands on the menu and
// sends nothing. A press outside the menu closes it.
void TestEditCommands::optionMenuStaysOpenUnderThePointer()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(bool, openAfterPress);
    QFETCH(bool, openAfterRelease);
    showLinked();
    Tarvos &w = window();

    child<myPushButton>(w, "QBtn_OptionMenu")->click();
    QVERIFY(w.isOptionMenuOpen());
    TRY_COMPARE_WITH_TIMEOUT(w.optionMenu()->geometry(), QRect(0, 46, 280, 674), 5000);
    QWidget *receiver = nullptr;
    if (target == QLatin1String("strip"))
        receiver = w.strip(0);
    else if (target == QLatin1String("graph"))
        receiver = child<QWidget>(w, "QOutputEQ_Map");
    else if (target == QLatin1String("OptionMenuDlg"))
        receiver = w.optionMenu();
    else
        receiver = w.optionMenu()->findChild<QWidget *>(target);
    QVERIFY(receiver);
    if (at == QPoint(-1, -1)) {
        auto *noise = qobject_cast<PixmapSlider *>(receiver);
        at = noise ? noise->handleRect().center() : receiver->rect().center();
    }
    const QPoint inWindow = receiver->mapTo(&w, at);
    QWidget *hit = w.childAt(inWindow);
    QVERIFY(hit == receiver || receiver->isAncestorOf(hit));
    m_sim->clearLog();
    const SceneBlock before = g_currentScene;

    // As the window system delivers them, to the widget under the pointer.
    QTest::mousePress(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    QCOMPARE(w.isOptionMenuOpen(), openAfterPress);
    QCOMPARE(w.optionMenu()->isVisible(), openAfterPress);
    QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    QCOMPARE(w.isOptionMenuOpen(), openAfterRelease);
    QCOMPARE(w.optionMenu()->isVisible(), openAfterRelease);
    if (!openAfterRelease)
        return;

    // The next click goes to the menu, not to the strip below it.
    // Past the debounces the release armed, as a user's next click is.
    QVERIFY(WindowTestKit::clickDebounceOver(w));
    const QPoint overMute(90, 101);
    QWidget *mute = w.strip(0)->findChild<QWidget *>(QStringLiteral("QCH_B_Mute"));
    QVERIFY(QRect(mute->mapTo(&w, QPoint(0, 0)), mute->size()).contains(overMute));
    QVERIFY(w.optionMenu()->isAncestorOf(w.childAt(overMute)) || w.childAt(overMute) == w.optionMenu());
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, overMute);
    QVERIFY(w.isOptionMenuOpen());
    QVERIFY(w.optionMenu()->isVisible());

    // Nothing changed, so nothing goes to the processor.
    const int seen = m_sim->log().size();
    TRY_VERIFY_WITH_TIMEOUT(m_sim->log().size() >= seen + 2 && WindowTestKit::settled(m_sim->log()), kLinkTimeoutMs);
    QVERIFY(std::memcmp(&g_currentScene, &before, sizeof before) == 0);
    for (const SimulatedProcessor::Frame &f : m_sim->log())
        QVERIFY2(!WindowTestKit::isWrite(f), qPrintable(QStringLiteral("write of type %1").arg(f.type)));
    QCOMPARE(int(m_sim->scene().outputs[0].outputOn), int(before.outputs[0].outputOn));
    // Closed by its button, as the row found it.
    WindowTestKit::click(child<QWidget>(w, "QBtn_OptionMenu"));
}

void TestEditCommands::questionsInEnglish_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("lock without roles") << "QBtn_CHLock"
                                        << "All output map is empty, the output map could not be locked.";
    QTest::newRow("link without pairs") << "QBtn_RL_Link" << "No link L&R output!";
    QTest::newRow("role reset") << "QB_Reset_map" << "The output map emptied or restore default";
    QTest::newRow("EQ reset") << "QBtn_EQ_Reset" << "Resetting the EQ will erase all settings. \nDo you want to continue?";
    QTest::newRow("EQ bypass") << "QBtn_EQ_Bypass" << "Disable EQ?";
}

void TestEditCommands::questionsInEnglish()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    Tarvos &w = hiddenWindow();
    setRoles(Roles(8, 0));
    g_currentScene.outputs[0].eq[2].gain = 610;
    loadModel();
    SetLanguage::instance()->setLanguage(1);
    w.findChild<QPushButton *>(button)->click();
    SetLanguage::instance()->setLanguage(2);
    QCOMPARE(m_messages->last().text, text);
}

// --- against the processor ------------------------------------------------------

// Linking outputs 1 and 2 and editing output 1's band 9 sends both outputs'
// band frames, and the processor ends with the band equal on both.
void TestEditCommands::linkedEditReachesTheProcessor()
{
    showLinked();
    Tarvos &w = window();

    // Front-left and front-right tweeter on outputs 1 and 2.
    applyChannelRole(0, 1);
    applyChannelRole(1, 7);
    w.updateControls();
    const LinkAnswer linkAnswer([] { return 0; });
    child<myPushButton>(w, "QBtn_RL_Link")->click();
    QCOMPARE(g_linkGroups[1], 0);
    m_sim->clearLog();

    NumSpin *gain = box(w, 9, "QSpin_EQDB");
    gain->setFocus();
    TRY_VERIFY(gain->hasFocus());
    QTest::keyClick(gain, Qt::Key_Up);
    QTest::keyClick(gain, Qt::Key_Up);
    QCOMPARE(int(g_currentScene.outputs[0].eq[9].gain), 602);

    auto bandFrames = [this](int channel) {
        int n = 0;
        for (const SimulatedProcessor::Frame &f : m_sim->log())
            n += f.operation == kOpWrite && f.type == kFrameTypeOutput && f.channel == channel && f.dataId == 9;
        return n;
    };
    TRY_VERIFY_WITH_TIMEOUT(bandFrames(0) > 0 && bandFrames(1) > 0, kLinkTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(m_sim->scene().outputs[1].eq[9].gain == 602, kLinkTimeoutMs);
    const SceneBlock stored = m_sim->scene();
    QCOMPARE(int(stored.outputs[0].eq[9].gain), 602);
    QVERIFY(std::memcmp(&stored.outputs[0].eq[9], &stored.outputs[1].eq[9], 6) == 0);
    QVERIFY(m_sim->protocolErrors().isEmpty());
}

void TestEditCommands::stepAfterTypingReachesTheProcessor_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("freq");
    QTest::newRow("Up") << "Up" << 1001;
    QTest::newRow("Down") << "Down" << 999;
    QTest::newRow("wheel up") << "wheel up" << 1001;
    QTest::newRow("wheel down") << "wheel down" << 999;
}

// "1000" typed into the 40 Hz band's box and not yet committed: the window's
// step starts from it, and the processor gets 1000 Hz and one step, never a
// step from 40 Hz.
void TestEditCommands::stepAfterTypingReachesTheProcessor()
{
    QFETCH(QString, step);
    QFETCH(int, freq);
    // A band keeps between its neighbours: the first at 40 Hz, the others from 1600 Hz up.
    showLinked([](SceneBlock &held) {
        held.outputs[0].eq[0].freq = 40;
        for (int b = 1; b < kOutputBands; ++b)
            held.outputs[0].eq[b].freq = uint16_t(1500 + 100 * b);
    });
    Tarvos &w = window();
    NumSpin *freqBox = box(w, 0, "QSpin_Freq");
    QCOMPARE(freqBox->value(), 40);
    m_sim->clearLog();

    freqBox->setFocus();
    TRY_VERIFY(freqBox->hasFocus());
    freqBox->selectAll();
    QTest::keyClicks(freqBox, QStringLiteral("1000"));
    QCOMPARE(int(g_currentScene.outputs[0].eq[0].freq), 40);
    if (step == QLatin1String("Up"))
        QTest::keyClick(freqBox, Qt::Key_Up);
    else if (step == QLatin1String("Down"))
        QTest::keyClick(freqBox, Qt::Key_Down);
    else
        turnWheel(freqBox, step == QLatin1String("wheel up") ? 120 : -120);
    QCOMPARE(int(g_currentScene.outputs[0].eq[0].freq), freq);
    QCOMPARE(freqBox->value(), freq);
    QCOMPARE(freqBox->text(), QStringLiteral("%1Hz").arg(freq));
    QVERIFY(freqBox->hasFocus());

    TRY_COMPARE_WITH_TIMEOUT(int(m_sim->scene().outputs[0].eq[0].freq), freq, kLinkTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::settled(m_sim->log()), kLinkTimeoutMs);
    QList<int> sent;
    for (const SimulatedProcessor::Frame &f : m_sim->log())
        if (f.operation == kOpWrite && f.type == kFrameTypeOutput && f.channel == 0 && f.dataId == 0)
            sent << (uint8_t(f.payload.at(0)) | uint8_t(f.payload.at(1)) << 8);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.last(), freq);
    for (int f : sent)
        QVERIFY2(f == 1000 || f == freq, qPrintable(QStringLiteral("%1 Hz sent").arg(f)));
    QCOMPARE(int(m_sim->scene().outputs[0].eq[0].freq), freq);
    QVERIFY(m_sim->protocolErrors().isEmpty());
    WindowTestKit::typeInto(freqBox, QStringLiteral("40"));
}

void TestEditCommands::wheelAwayFromTheFocusedBoxSendsNothing_data()
{
    QTest::addColumn<QString>("focused"); // "band frequency" or "output gain"
    QTest::addColumn<QString>("under");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("band frequency, over the strip's scroll bar") << "band frequency" << "scroll bar" << true;
    QTest::newRow("band frequency, over the graph") << "band frequency" << "graph" << false;
    QTest::newRow("band frequency, over the window face") << "band frequency" << "face" << false;
    QTest::newRow("output gain, over the graph") << "output gain" << "graph" << false;
    QTest::newRow("output gain, over the strip's scroll bar") << "output gain" << "scroll bar" << true;
}

// Linked, a box clicked and left focused, then five wheel notches down with
// the pointer elsewhere: nothing goes to the processor, the box keeps its
// value, and only over the band strip's scroll bar does the strip scroll.
void TestEditCommands::wheelAwayFromTheFocusedBoxSendsNothing()
{
    QFETCH(QString, focused);
    QFETCH(QString, under);
    QFETCH(bool, scrolls);
    showLinked();
    Tarvos &w = window();
    NumSpin *target = focused == QLatin1String("output gain")
        ? w.strip(0)->findChild<NumSpin *>(QStringLiteral("QSpin_CH_Gain"))
        : box(w, 4, "QSpin_Freq");
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(&w, target->rect().center()));
    TRY_VERIFY(target->hasFocus());
    const int value = target->value();
    QWidget *pointer = under == QLatin1String("scroll bar") ? static_cast<QWidget *>(w.bandScrollBar())
        : under == QLatin1String("graph")                   ? child<QWidget>(w, "QOutputEQ_Map")
                                                            : nullptr;
    const QPoint at = pointer ? pointer->mapTo(&w, pointer->rect().center()) : WindowTestKit::facePoint(w);
    QVERIFY(pointer ? pointer == w.childAt(at) || pointer->isAncestorOf(w.childAt(at)) : !w.childAt(at));
    const SceneBlock before = g_currentScene;
    const int strip = w.bandScrollBar()->value();
    m_sim->clearLog();

    static ulong time = 90000;
    for (int n = 0; n < 5; ++n)
        turnWheelAt(&w, at, -120, time += 30);
    QCOMPARE(target->value(), value);
    QVERIFY(target->hasFocus());
    QCOMPARE(w.bandScrollBar()->value() > strip, scrolls);
    QVERIFY(std::memcmp(&g_currentScene, &before, sizeof before) == 0);
    const int seen = m_sim->log().size();
    TRY_VERIFY_WITH_TIMEOUT(m_sim->log().size() >= seen + 2 && WindowTestKit::settled(m_sim->log()), kLinkTimeoutMs);
    for (const SimulatedProcessor::Frame &f : m_sim->log())
        QVERIFY2(!WindowTestKit::isWrite(f), qPrintable(QStringLiteral("write of type %1").arg(f.type)));
}

namespace {

// The value a number box of the window edits, as the scene and system items
// hold it: band 6 of `output`.
int heldValue(const QString &field, int output, const SceneBlock &scene, const QByteArray &sourceItem)
{
    const OutputChannel &out = scene.outputs[output];
    if (field == QLatin1String("EQ gain"))
        return out.eq[5].gain;
    if (field == QLatin1String("EQ frequency"))
        return out.eq[5].freq;
    if (field == QLatin1String("Q"))
        return out.eq[5].bandwidth;
    if (field == QLatin1String("channel gain"))
        return out.gain;
    if (field == QLatin1String("bass phase"))
        return out.bassPhase;
    if (field == QLatin1String("delay"))
        return out.delay;
    if (field == QLatin1String("high-pass"))
        return out.hpFreq;
    if (field == QLatin1String("low-pass"))
        return out.lpFreq;
    // The master volume of the analogue source.
    return uint8_t(sourceItem.at(2 + 1));
}

} // namespace

void TestEditCommands::pageKeysKeepBoxModelAndWireTogether_data()
{
    QTest::addColumn<QString>("owner"); // "band", "strip" or the panel's object name
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("field");
    const int up = Qt::Key_PageUp;
    const int down = Qt::Key_PageDown;
    QTest::newRow("EQ gain, Page Up") << "band" << "QSpin_EQDB" << up << "EQ gain";
    QTest::newRow("EQ gain, Page Down") << "band" << "QSpin_EQDB" << down << "EQ gain";
    // Band 6 keeps above band 5's 50 Hz.
    QTest::newRow("EQ frequency, Page Down") << "band" << "QSpin_Freq" << down << "EQ frequency";
    QTest::newRow("EQ frequency, Page Up") << "band" << "QSpin_Freq" << up << "EQ frequency";
    QTest::newRow("Q, Page Up") << "band" << "QSpin_EQBW" << up << "Q";
    QTest::newRow("channel gain, Page Down") << "strip" << "QSpin_CH_Gain" << down << "channel gain";
    QTest::newRow("bass phase, Page Up") << "strip" << "QSpin_PhaseType" << up << "bass phase";
    QTest::newRow("master volume, Page Down") << "MainGain_Dlg" << "QSP_Gain" << down << "master volume";
    QTest::newRow("delay, Page Up") << "DelayForm" << "QSP_Delay" << up << "delay";
    QTest::newRow("high-pass frequency, Page Up") << "HLP_Dlg" << "QSP_Hi_Freq" << up << "high-pass";
    QTest::newRow("low-pass frequency, Page Down") << "HLP_Dlg" << "QSP_Lo_Freq" << down << "low-pass";
}

// Page Up or Page Down in a number box the user clicked: the box moves, and
// the model, the processor and the box end at one value.
void TestEditCommands::pageKeysKeepBoxModelAndWireTogether()
{
    QFETCH(QString, owner);
    QFETCH(QString, boxName);
    QFETCH(int, key);
    QFETCH(QString, field);
    showLinked();
    Tarvos &w = window();
    // The strip of the first output whose box takes input (bass phase: a subwoofer's).
    int output = 0;
    if (owner == QLatin1String("strip"))
        while (output < kOutputCount && !w.strip(output)->findChild<NumSpin *>(boxName)->isEnabled())
            ++output;
    QVERIFY(output < kOutputCount);
    QWidget *parent = owner == QLatin1String("band") ? static_cast<QWidget *>(w.bandEditor(5))
        : owner == QLatin1String("strip")            ? static_cast<QWidget *>(w.strip(output))
                                                     : w.findChild<QWidget *>(owner);
    QVERIFY(parent);
    auto *target = parent->findChild<NumSpin *>(boxName);
    QVERIFY(target);
    const QPoint at = target->mapTo(&w, target->rect().center());
    QVERIFY(target->isAncestorOf(w.childAt(at)));
    const auto held = [&] {
        const QByteArray item(reinterpret_cast<const char *>(g_systemItems[systemItemSlot(2)]), kSystemItemSize);
        return heldValue(field, output, g_currentScene, item);
    };
    const auto wire = [&] { return heldValue(field, output, m_sim->scene(), m_sim->item(2)); };
    const int before = held();
    QCOMPARE(target->value(), before);
    const QString startText = target->text();

    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    TRY_VERIFY(target->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(target->value() != before);
    QCOMPARE(held(), target->value());
    const QString shown = target->text();
    // Leaving the box for another changes nothing more.
    NumSpin *other = box(w, 0, "QSpin_EQBW");
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, other->mapTo(&w, other->rect().center()));
    TRY_VERIFY(!target->hasFocus());
    QCOMPARE(target->text(), shown);
    QCOMPARE(held(), target->value());
    TRY_COMPARE_WITH_TIMEOUT(wire(), held(), kLinkTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::settled(m_sim->log()), kLinkTimeoutMs);
    QCOMPARE(wire(), target->value());
    QVERIFY(m_sim->protocolErrors().isEmpty());
    WindowTestKit::typeInto(target, startText);
}

void TestEditCommands::tabAfterTypingSendsOnlyTheTypedGain_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("band");
    QTest::newRow("Tab") << int(Qt::NoModifier) << 3;
    QTest::newRow("Shift+Tab") << int(Qt::ShiftModifier) << 3;
    QTest::newRow("Tab in the last band") << int(Qt::NoModifier) << 30;
}

// "+4" typed into a band's gain box, then Tab and Space, as a user who
// leaves the box by Tab: the processor gets +4.0 dB for that band and nothing
// else; Space bypasses no band the user cannot see focused.
void TestEditCommands::tabAfterTypingSendsOnlyTheTypedGain()
{
    QFETCH(int, modifiers);
    QFETCH(int, band);
    showLinked();
    Tarvos &w = window();
    w.bandScrollBar()->setValue(w.bandScrollBar()->maximum() * band / (kOutputBands - 1));
    NumSpin *gain = box(w, band, "QSpin_EQDB");
    const QPoint at = gain->mapTo(&w, gain->rect().center());
    QVERIFY(gain->isAncestorOf(w.childAt(at)));
    const QString startText = gain->text();
    m_sim->clearLog();

    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    TRY_VERIFY(gain->hasFocus());
    gain->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("+4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

    QCOMPARE(int(g_currentScene.outputs[0].eq[band].gain), 640);
    QCOMPARE(gain->text(), QStringLiteral("4.0dB"));
    QCOMPARE(slider(w, band, "QSlider_DB")->value(), 640);
    TRY_COMPARE_WITH_TIMEOUT(int(m_sim->scene().outputs[0].eq[band].gain), 640, kLinkTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::settled(m_sim->log()), kLinkTimeoutMs);
    for (const SimulatedProcessor::Frame &f : m_sim->log()) {
        if (!WindowTestKit::isWrite(f) || f.type == kFrameTypeSystem)
            continue;
        QCOMPARE(int(f.type), int(kFrameTypeOutput));
        QCOMPARE(int(f.channel), 0);
        QCOMPARE(int(f.dataId), band);
        QCOMPARE(uint8_t(f.payload.at(2)) | uint8_t(f.payload.at(3)) << 8, 640);
    }
    QCOMPARE(int(g_currentScene.outputs[0].eq[band].gain), 640);
    QVERIFY(m_sim->protocolErrors().isEmpty());
    WindowTestKit::typeInto(gain, startText);
}

QTEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
