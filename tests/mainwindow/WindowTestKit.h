#pragma once
// Shared by the main-window tests: the program-wide link state reset between
// cases, child lookup by object name, waiting for a link to settle, what the
// simulated processor logged, typing into a number box, clicks through the
// window system and the mixer opened through the option menu, and the
// fixture of a main window against the simulated processor.

#include "Waits.h"
#include "Constants.h"
#include "Conversions.h"
#include "FirmwareState.h"
#include "DeferredReset.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "NumSpin.h"
#include "SendQueue.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "CH_OutRoute.h"
#include "MixInputDlg.h"
#include "OutEQControls.h"
#include "Tarvos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QtTest>

#include <functional>
#include <memory>

namespace WindowTestKit {

// No processor chosen for an upgrade, no firmware to send.
inline void resetUpgradeState()
{
    g_upgradeCommand = 0;
    g_upgradeDevicePaths.clear();
    g_upgradeDeviceIndex = 0;
    g_dspImage.clear();
    g_mcuImage.clear();
    g_wakeupPending = 0;
    g_dspStep = kDspStepStart;
    g_mcuStep = kMcuStepStart;
    g_dspChunkOffset = 0;
}

// The defaults, unlinked, nothing pending.
inline void resetState()
{
    initDeviceData();
    SendQueue::clear();
    g_modelIsTarvos = 1;
    g_connected = 0;
    g_deviceOpen = 0;
    g_upgradeMode = 0;
    g_upgradeRunning = 0;
    g_refreshHold = false;
    g_devicePath.clear();
    g_deviceIdText.clear();
    resetUpgradeState();
}

template <typename T>
T *child(const QWidget &window, const char *name)
{
    T *w = window.findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}

inline QString modelLabel(const Tarvos &w)
{
    return child<QLabel>(w, "Qlabel_CurModel")->text();
}

// Linked and the read-back has reached the window (the model label names the model).
// Linked, read back, and the read-back's loading overlay gone, so the window
// takes input again.
inline bool linkedAndRead(const Tarvos &w)
{
    return g_connected && w.transfer() && modelLabel(w) != kApplicationName && !QApplication::activeModalWidget();
}

inline bool isWrite(const SimulatedProcessor::Frame &f)
{
    return f.operation == kOpWrite;
}

inline bool isStatusRead(const SimulatedProcessor::Frame &f)
{
    return f.operation == kOpRead && f.type == kFrameTypeSystem && f.channel == kItemStatus;
}

inline QList<SimulatedProcessor::Frame> writesOfType(const QVector<SimulatedProcessor::Frame> &log, int type)
{
    QList<SimulatedProcessor::Frame> out;
    for (const auto &f : log)
        if (isWrite(f) && f.type == type)
            out << f;
    return out;
}

// The processor has answered the writes and polled its status twice since the
// last of them: the scanner found nothing more to send.
inline bool settled(const QVector<SimulatedProcessor::Frame> &log)
{
    int polls = 0;
    for (int i = log.size() - 1; i >= 0 && !isWrite(log[i]); --i)
        polls += isStatusRead(log[i]);
    return polls >= 2;
}

inline QString sceneName(const SceneBlock &scene)
{
    return bytesToText(scene.system.name, int(sizeof scene.system.name));
}

// Types the text into the box and leaves it, as a user does.
inline void typeInto(NumSpin *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    box->commitText();
}

// The boxes of the strips and band editors whose last value set is not the one
// the model holds, as "OUTn name" or "band n name": a refresh not done yet.
inline QStringList boxesBehindTheModel(const Tarvos &w)
{
    QStringList behind;
    auto check = [&behind](const QWidget *owner, const char *name, int held, const QString &where) {
        const NumSpin *box = owner->findChild<NumSpin *>(QLatin1String(name));
        if (!box || box->lastValue() != held)
            behind << where + QLatin1Char(' ') + QLatin1String(name);
    };
    for (int o = 0; o < kOutputCount; ++o) {
        const OutputChannel &out = g_currentScene.outputs[o];
        check(w.strip(o), "QSpin_CH_Gain", out.gain, QStringLiteral("OUT%1").arg(o + 1));
        check(w.strip(o), "QSpin_PhaseType", out.bassPhase, QStringLiteral("OUT%1").arg(o + 1));
    }
    for (int b = 0; b < kOutputBands; ++b) {
        const EqBand &band = g_currentScene.outputs[g_currentChannel].eq[b];
        const QString where = QStringLiteral("band %1").arg(b);
        check(w.bandEditor(b), "QSpin_Freq", band.freq, where);
        check(w.bandEditor(b), "QSpin_EQDB", band.gain, where);
        check(w.bandEditor(b), "QSpin_EQBW", band.bandwidth, where);
    }
    return behind;
}

// A left click in the middle of `target`, handed to its window as the window
// system hands one.
inline void click(QWidget *target)
{
    QTest::mouseClick(target->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      target->mapTo(target->window(), target->rect().center()));
}

// Whether no parent clips the middle of `widget` away (a menu entry while the
// menu slides open): a click there reaches it.
inline bool middleShown(const QWidget *widget)
{
    const QWidget *top = widget->window();
    const QPoint middle = widget->mapTo(top, widget->rect().center());
    for (const QWidget *w = widget; w && w != top; w = w->parentWidget())
        if (!QRect(w->mapTo(top, QPoint(0, 0)), w->size()).contains(middle))
            return false;
    return widget->isVisible() && top->rect().contains(middle);
}

// Opens the mixer as a user does, by the option button and the menu's mixer
// entry, and runs `inside` in its modal loop once it is the active window.
// Returns when the mixer has closed: `inside` closes it (or has it closed),
// a failure in `inside` does, or a watchdog after 30 s, so that nothing
// hangs. Whether `inside` ran.
inline bool inMixer(Tarvos &w, const std::function<void(MixInputDlg *)> &inside)
{
    click(child<QWidget>(w, "QBtn_OptionMenu"));
    QWidget *entry = child<QWidget>(w, "QBtn_Mixer");
    if (!QTest::qWaitFor([entry] { return middleShown(entry); }, 10000))
        return false;
    bool ran = false;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *mixer = qobject_cast<MixInputDlg *>(QApplication::activeModalWidget());
        if (mixer && !ran) {
            if (!mixer->isActiveWindow()) {
                QApplication::setActiveWindow(mixer);
                return;
            }
            ran = true;
            const QPointer<MixInputDlg> open(mixer);
            inside(mixer);
            if (open && QTest::currentTestFailed())
                open->close();
        } else if (QWidget *modal = QApplication::activeModalWidget(); modal && clock.elapsed() > 30000) {
            modal->close();
        }
    });
    poll.start(10);
    click(entry);
    return ran;
}

// Whether the option menu's outside-click test takes the next press and
// release, as a new window's does, once the debounces a click armed ran out:
// each has one clear pending at most.
inline bool clickDebounceOver(const Tarvos &w)
{
    return Waits::until([&w] { return !w.isMenuClickDebounced(); }, Waits::kDefaultMs);
}

// A point of the window's face in its top band: no child under it.
inline QPoint facePoint(const QWidget &w)
{
    for (int y = 10; y < 50; y += 5)
        for (int x = w.width() / 2; x < w.width(); x += 10)
            if (!w.childAt(x, y))
                return QPoint(x, y);
    return QPoint(-1, -1);
}

// While it lives, runs `look` at every notice before the recorder (or whatever
// handler was in place) answers it: what the window showed at that moment.
class NoticeWatch
{
public:
    explicit NoticeWatch(std::function<void(const QString &text)> look)
    {
        m_previous = setMessageHandler(nullptr);
        setMessageHandler([this, look](const QString &text, int kind, int buttons, int autoCloseMs) {
            look(text);
            return m_previous ? m_previous(text, kind, buttons, autoCloseMs) : 0;
        });
    }
    ~NoticeWatch() { setMessageHandler(m_previous); }
    NoticeWatch(const NoticeWatch &) = delete;
    NoticeWatch &operator=(const NoticeWatch &) = delete;

private:
    MessageHandler m_previous;
};

// How long a link's read-back, and an edit's way to the wire, may take: a few
// seconds on a loaded machine, and the waits end as soon as they are done.
constexpr int kLinkTimeoutMs = 30000;
constexpr int kWireTimeoutMs = 30000;

// The two models as the rows of a column "six" (six outputs, else eight).
inline void modelRows()
{
    QTest::addColumn<bool>("six");
    QTest::newRow("eight outputs") << false;
    QTest::newRow("six outputs") << true;
}

// A test class's fixture (a second base beside QObject): the simulated
// processor behind the HID seam, the notices recorded, the main window.
class SimulatedWindow
{
protected:
    // The defaults, no remembered port, a fresh processor and recorder; no window yet.
    void startSimulation()
    {
        resetState();
        SettingsStore::removeUsbPath();
        m_sim = std::make_unique<SimulatedProcessor>();
        setHidAccess(m_sim.get());
        m_messages = std::make_unique<MessageRecorder>();
    }
    // The window (made when there is none) linked, once its read-back is shown.
    void linkWindow()
    {
        if (!m_window)
            m_window = std::make_unique<Tarvos>();
        m_window->tryConnect(false);
        TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(*m_window), kLinkTimeoutMs);
    }
    // The processor as the six- or eight-output model, linked, the window shown.
    void linkModel(bool six)
    {
        if (six)
            m_sim->setIdText(kDeviceTagSix.toLatin1());
        linkWindow();
        m_window->show();
    }
    // The window, recorder and processor gone in that order; what they left for later deleted.
    void stopSimulation()
    {
        m_window.reset();
        m_messages.reset();
        setHidAccess(nullptr);
        m_sim.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Tarvos &window() { return *m_window; }

    std::unique_ptr<SimulatedProcessor> m_sim;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<Tarvos> m_window;
};

} // namespace WindowTestKit
