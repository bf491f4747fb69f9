// The delay panel and the auxiliary-line selector in the main window, linked
// to the simulated processor: where they sit, what a delay edit puts on the
// wire, and what a click on an auxiliary line asks of the graph.

#include "Waits.h"
#include "WindowTestKit.h"

#include "Channel_LineDlg.h"
#include "Constants.h"
#include "DelayForm.h"
#include "FrameFields.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "PixmapSlider.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "Timing.h"
#include "myPushButton.h"

#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using WindowTestKit::child;
using WindowTestKit::isWrite;
using WindowTestKit::kWireTimeoutMs;
using WindowTestKit::linkedAndRead;
using WindowTestKit::settled;

namespace {

// This is the output-frame data id that carries the delay. Every write counted in the edit test
// must have it.
constexpr int kDelayGroup = kOutputGroupFirst; // bytes 248..255 hold the delay

// Returns the 8 raw bytes of one output group, taken straight from the OutputChannel in memory at
// kOutputGroupBase + 8 * (group - kOutputGroupFirst). For kDelayGroup that is kOutputGroupBase
// itself. The comparison only holds if the struct layout matches the frame payload, and the group
// must fall inside the struct.
QByteArray groupBytes(const OutputChannel &c, int group)
{
    const int offset = kOutputGroupBase + 8 * (group - kOutputGroupFirst);
    return QByteArray(reinterpret_cast<const char *>(&c) + offset, 8);
}

} // namespace

// The base supplies m_sim, m_window, m_messages, window(), linkModel and linkWindow, which are
// used below. Each test starts its own simulation in init and stops it in cleanup.
class TestDelayWindow : public QObject, private WindowTestKit::SimulatedWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void placedPerModel_data();
    void placedPerModel();
    void delayEditSendsTheLinkedOutputsFrames_data();
    void delayEditSendsTheLinkedOutputsFrames();
    void auxLineClickRedrawsTheGraph();
    void languageChangeReachesThePanels();

private:

};

void TestDelayWindow::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestDelayWindow::init()
{
    startSimulation();
    // The link's pacing is not what these rows look at: the least scale
    // shortens its sleeps (window timers are never scaled).
    Timing::setScale(Timing::kLeastScale);
}

void TestDelayWindow::cleanup()
{
    // The language is restored before stopping the simulation, so a failed language test does not
    // leave English for the next test.
    SetLanguage::instance()->setLanguage(2);
    stopSimulation();
}

void TestDelayWindow::placedPerModel_data()
{
    WindowTestKit::modelRows();
}

void TestDelayWindow::placedPerModel()
{
    QFETCH(bool, six);
    // In the six-output model, only the first six auxiliary-line buttons are visible, and every
    // button is placed by buttonPlace with the flag negated.
    linkModel(six);
    DelayForm *delay = window().delayPanel();
    Channel_LineDlg *aux = window().auxLineSelector();
    QCOMPARE(delay->parentWidget(), &window());
    QCOMPARE(delay->geometry(), QRect(286, 675, 402, 48));
    QVERIFY(delay->isVisible());
    QCOMPARE(aux->parentWidget(), &window());
    QCOMPARE(aux->geometry(), QRect(700, 688, 454, 30));
    QVERIFY(aux->isVisible());
    for (int i = 0; i < kOutputCount; ++i) {
        QCOMPARE(aux->button(i)->pos(), Channel_LineDlg::buttonPlace(i, !six));
        QCOMPARE(aux->button(i)->isVisible(), !six || i < 6);
    }
    QCOMPARE(m_messages->count(), 0);
}

void TestDelayWindow::delayEditSendsTheLinkedOutputsFrames_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("linked");
    QTest::addColumn<int>("linkedStart");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("linkedExpected");
    // With "one linked, clamped", output 0 moves from 100 to 150 (+50), so 460 would become 510
    // and is clamped to 480. With "two linked", output 5 moves from 100 to 48 (-52), so outputs 1
    // and 7 move from 200 to 148. In "alone", linkedStart is unused.
    QTest::newRow("alone") << 0 << QList<int>{} << 0 << 150 << 0;
    QTest::newRow("one linked, clamped") << 0 << QList<int>{3} << 460 << 150 << 480;
    QTest::newRow("two linked") << 5 << QList<int>{1, 7} << 200 << 48 << 148;
}

void TestDelayWindow::delayEditSendsTheLinkedOutputsFrames()
{
    QFETCH(int, current);
    QFETCH(QList<int>, linked);
    QFETCH(int, linkedStart);
    QFETCH(int, value);
    QFETCH(int, linkedExpected);

    // The delays are put in the processor's scene before linking, so the window reads them from
    // there.
    SceneBlock stored = m_sim->scene();
    for (int i = 0; i < kOutputCount; ++i)
        stored.outputs[i].delay = 100;
    for (int j : linked)
        stored.outputs[j].delay = int16_t(linkedStart);
    m_sim->setScene(stored);
    linkWindow();
    // The link groups are set on the window's side after linkWindow, and SLOT_RouteIDChanged then
    // makes current the shown output, whose slider must read 100.
    for (int j : linked)
        g_linkGroups[j] = g_linkGroups[current];
    window().SLOT_RouteIDChanged(current);
    auto *slider = child<PixmapSlider>(*window().delayPanel(), "QSlider_Delay");
    QCOMPARE(slider->value(), 100);
    // The linking traffic is awaited and cleared so that the log holds only the frames caused by
    // the edit.
    TRY_VERIFY_WITH_TIMEOUT(settled(m_sim->log()), kWireTimeoutMs);

    m_sim->clearLog();
    slider->setValue(value, true);
    TRY_COMPARE_WITH_TIMEOUT(int(m_sim->scene().outputs[current].delay), value, kWireTimeoutMs);
    for (int j : linked)
        TRY_COMPARE_WITH_TIMEOUT(int(m_sim->scene().outputs[j].delay), linkedExpected, kWireTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(settled(m_sim->log()), kWireTimeoutMs);

    QSet<int> expected{current};
    for (int j : linked)
        expected << j;
    QSet<int> sent;
    // Every output write must carry only the delay group, with exactly the bytes the window holds
    // for that channel. The set compares which channels were written, not how many frames each
    // received.
    for (const auto &f : m_sim->log()) {
        if (!isWrite(f) || f.type != kFrameTypeOutput)
            continue;
        QCOMPARE(int(f.dataId), kDelayGroup);
        QCOMPARE(f.payload, groupBytes(g_currentScene.outputs[f.channel], kDelayGroup));
        sent << int(f.channel);
    }
    QCOMPARE(sent, expected);
    // Outputs outside the group must keep the 100 written before linking.
    for (int i = 0; i < kOutputCount; ++i)
        if (!expected.contains(i))
            QCOMPARE(int(m_sim->scene().outputs[i].delay), 100);
    QVERIFY(m_sim->protocolErrors().isEmpty());
    QCOMPARE(m_messages->count(), 0);
}

void TestDelayWindow::auxLineClickRedrawsTheGraph()
{
    linkWindow();
    window().show();
    Channel_LineDlg *aux = window().auxLineSelector();
    QSignalSpy redraw(aux, &Channel_LineDlg::updateEQMap);
    m_sim->clearLog();
    // Each click toggles g_auxLineShow for that line and emits updateEQMap once.
    QTest::mouseClick(aux->button(2), Qt::LeftButton);
    QCOMPARE(int(g_auxLineShow[2]), 1);
    QCOMPARE(redraw.size(), 1);
    QTest::mouseClick(aux->button(2), Qt::LeftButton);
    QCOMPARE(int(g_auxLineShow[2]), 0);
    QCOMPARE(redraw.size(), 2);
    // The lines are the window's own business: nothing goes to the processor.
    TRY_VERIFY_WITH_TIMEOUT(settled(m_sim->log()), kWireTimeoutMs);
    for (const auto &f : m_sim->log())
        QVERIFY(!isWrite(f));
}

void TestDelayWindow::languageChangeReachesThePanels()
{
    // A fresh, unlinked window is enough here. The panels must follow setLanguage without any
    // explicit ReTranslate call.
    m_window = std::make_unique<Tarvos>();
    auto *delayLabel = child<QLabel>(*window().delayPanel(), "Qlabel_Func_Text");
    auto *auxLabel = child<QLabel>(*window().auxLineSelector(), "Qlabel_Func_Text");
    SetLanguage::instance()->setLanguage(1);
    QCOMPARE(delayLabel->text(), QStringLiteral("Delay:"));
    QCOMPARE(auxLabel->text(), QStringLiteral("Auxiliary line:"));
    SetLanguage::instance()->setLanguage(2);
    QCOMPARE(delayLabel->text(), QString::fromUtf8("延时："));
    QCOMPARE(auxLabel->text(), QString::fromUtf8("辅助线："));
}

QTEST_MAIN(TestDelayWindow)
#include "tst_delaywindow.moc"
