// The main window without a link: construction and form, layout per model,
// labels, the source combo and its guard, status replies, retranslation, the
// closing fade, the key filter and the window drag; and the range warnings of
// a refresh from an all-zero scene, also linked to a processor that holds one.

#include "Waits.h"
#include "KeptWindow.h"
#include "WindowTestKit.h"

#include "CH_OutRoute.h"
#include "Constants.h"
#include "Conversions.h"
#include "DeferredReset.h"
#include "DelayDlg.h"
#include "HidAccess.h"
#include "MixInputDlg.h"
#include "Model.h"
#include "SetLanguage.h"
#include "SettingsStore.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "TextFit.h"
#include "Timing.h"
#include "NumSpin.h"
#include "OutEQControls.h"
#include "myPushButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include <cstring>
#include <memory>

using WindowTestKit::child;

namespace {

QStringList comboItems(const Tarvos &w)
{
    const auto *combo = child<QComboBox>(w, "QCom_InputSource");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

int comboIndex(const Tarvos &w)
{
    return child<QComboBox>(w, "QCom_InputSource")->currentIndex();
}

void setStatus(std::initializer_list<int> values)
{
    int i = 0;
    for (int v : values)
        g_signalLevels[i++] = v;
    g_signalLevelCount = i;
}

QByteArray masterVolumes()
{
    QByteArray v;
    for (int s = 0; s < 6; ++s)
        v.append(char(*masterVolumeOf(s)));
    return v;
}

void sendMouse(QWidget *w, QEvent::Type type, const QPoint &local, const QPoint &global)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A warning line as the collected box shows it for that many boxes.
QString folded(const char *line, int boxes)
{
    return QString::fromUtf8(line) + QStringLiteral("（共%1处）").arg(boxes);
}

QString box(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

// The range warnings among the notices.
QStringList rangeWarnings(const MessageRecorder &messages)
{
    QStringList out;
    for (const MessageRecorder::Call &c : messages.calls())
        if (c.buttons == 0 && (c.text.contains(QString::fromUtf8("Pos数据错误")) || c.text.contains(QLatin1String("Pos data"))))
            out << c.text;
    return out;
}

// The box for an all-zero scene: the bass phases of the model's outputs, 31
// band gains, 31 band frequencies and the 2 crossover frequencies of the
// current output are out of range at 0.
QString zeroSceneBox(int outputs)
{
    return box({folded("低音相位Pos数据错误：0", outputs), folded("EQ增益Pos数据错误：0", kOutputBands),
                folded("EQ频率Pos数据错误：0", kOutputBands), folded("高低通频率Pos数据错误：0", 2)});
}

} // namespace

class TestTarvos : public QObject, private WindowTestKit::KeptWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void construction();
    void formGeometry_data();
    void formGeometry();
    void stripPlaces_data();
    void stripPlaces();
    void comboMapping_data();
    void comboMapping();
    void layoutFollowsModel();
    void opticalSourceOnSixOutputs();
    void userSourceChange();
    void refillSendsNoSourceChange();
    void statusReply_data();
    void statusReply();
    void effectName_data();
    void effectName();
    void readBackClearsLinks();
    void readBackKeepsCurrentChannelShown_data();
    void readBackKeepsCurrentChannelShown();
    void bypassButtonFollowsModel();
    void retranslateToEnglish();
    void textsFitTheirControls_data();
    void textsFitTheirControls();
    void closeFadeEndsLoop();
    void keyFilterKeepsWindowOpen();
    void dragByTopBand();
    void zeroSceneWarnsOnceAfterTheRefresh_data();
    void zeroSceneWarnsOnceAfterTheRefresh();
    void linkToZeroSceneWarnsOnce_data();
    void linkToZeroSceneWarnsOnce();
    void everyRefreshPathWarnsInOneBox_data();
    void everyRefreshPathWarnsInOneBox();

private:
    bool sharesWindow() const;
};

void TestTarvos::initTestCase()
{
    loadSkin(g_skinIndex);
}

// The rows of these share one unlinked window: they only read its form, or
// refresh it from the model they set and put the model back.
bool TestTarvos::sharesWindow() const
{
    const QByteArray function = QTest::currentTestFunction();
    return function == "formGeometry" || function == "statusReply" || function == "effectName";
}

void TestTarvos::init()
{
    if (sharesWindow()) {
        startRow(Start::Unlinked, false);
    } else {
        dropWindow();
        WindowTestKit::resetState();
    }
}

void TestTarvos::cleanupTestCase()
{
    dropWindow();
}

void TestTarvos::cleanup()
{
    if (sharesWindow()) {
        endRow();
    } else {
        // The window's guard timers go with it.
        m_window.reset();
        if (m_sim) {
            setHidAccess(nullptr);
            m_sim.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    SetLanguage::instance()->setLanguage(2);
    g_refreshHold = false;
}

void TestTarvos::construction()
{
    SettingsStore::setUsbPath(QStringLiteral("/dev/hidraw7"));
    SettingsStore::setHexFile(QStringLiteral("/tmp/fw"), QStringLiteral("/tmp/fw/image.bin"));
    m_window = std::make_unique<Tarvos>();
    Tarvos &w = *m_window;

    QCOMPARE(g_mainWindow, &w);
    QCOMPARE(w.size(), QSize(1160, 720));
    QCOMPARE(w.minimumSize(), QSize(1160, 720));
    QCOMPARE(w.maximumSize(), QSize(1160, 720));
    const Qt::WindowFlags flags = w.windowFlags();
    for (Qt::WindowType f : {Qt::FramelessWindowHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                             Qt::WindowMaximizeButtonHint})
        QVERIFY(flags.testFlag(f));
    QCOMPARE(w.windowTitle(), QStringLiteral("Sontrix"));
    QCOMPARE(comboItems(w), (QStringList{QString::fromUtf8("模拟"), QString::fromUtf8("蓝牙"), QString::fromUtf8("光纤")}));
    QCOMPARE(WindowTestKit::modelLabel(w), QStringLiteral("Sontrix"));
    QVERIFY(child<QLabel>(w, "QLabel_CurEffName")->text().isEmpty());
    QVERIFY(!child<myPushButton>(w, "QBtn_LinkUSB")->state());

    // The instance record of an earlier run is gone; the firmware file is known.
    QVERIFY(!SettingsStore::contains(kSettingsGroupUsb, kSettingsKeyPath));
    QCOMPARE(g_firmwareFilePath, QStringLiteral("/tmp/fw/image.bin"));
    QCOMPARE(g_firmwareFolder, QStringLiteral("/tmp/fw"));

    // The band strip is as wide as its 31 editors and scrolls sideways only.
    auto *area = child<QScrollArea>(w, "EQCtlScrollArea");
    QCOMPARE(area->widget()->size(), QSize(3720, 100));
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(area->horizontalScrollBar()->cursor().shape(), Qt::PointingHandCursor);

    m_window.reset();
    QCOMPARE(g_mainWindow, nullptr);
}

void TestTarvos::formGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Image buttons take the size of their normal image: a missing image shows as 0 x 0.
    QTest::newRow("close") << "btnMenu_Close" << QRect(1124, 10, 20, 20);
    QTest::newRow("min") << "btnMenu_Min" << QRect(1090, 10, 20, 20);
    QTest::newRow("reset map") << "QB_Reset_map" << QRect(10, 683, 81, 23);
    QTest::newRow("lock") << "QBtn_CHLock" << QRect(148, 687, 21, 21);
    QTest::newRow("link") << "QBtn_RL_Link" << QRect(222, 687, 21, 21);
    QTest::newRow("eq reset") << "QBtn_EQ_Reset" << QRect(306, 60, 54, 23);
    // A few pixels off the reset button, which it would touch at 360.
    QTest::newRow("eq bypass") << "QBtn_EQ_Bypass" << QRect(364, 60, 55, 23);
    QTest::newRow("band strip") << "EQCtlScrollArea" << QRect(315, 465, 841, 111);
    QTest::newRow("option menu") << "QBtn_OptionMenu" << QRect(10, 5, 51, 31);
    QTest::newRow("effect name") << "QLabel_CurEffName" << QRect(170, 13, 321, 21);
    QTest::newRow("lock text") << "Qlabel_Lock_Text" << QRect(170, 687, 41, 16);
    QTest::newRow("link text") << "Qlabel_Link_Text" << QRect(244, 687, 41, 16);
    QTest::newRow("source") << "QCom_InputSource" << QRect(860, 10, 91, 22);
    QTest::newRow("connect") << "QBtn_LinkUSB" << QRect(970, 10, 75, 23);
    QTest::newRow("model") << "Qlabel_CurModel" << QRect(523, 12, 101, 20);
}

void TestTarvos::formGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto *w = m_window->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->parentWidget(), m_window.get());
}

void TestTarvos::stripPlaces_data()
{
    QTest::addColumn<bool>("eight");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QRect>("place");
    for (int i = 0; i < 8; ++i)
        QTest::addRow("eight %d", i) << true << i << QRect(0, (i <= 4 ? 48 : 49) + 78 * i, 286, 77);
    for (int i = 0; i < 8; ++i)
        QTest::addRow("six %d", i) << false << i << QRect(0, 60 + 104 * i, 286, 77);
}

void TestTarvos::stripPlaces()
{
    QFETCH(bool, eight);
    QFETCH(int, channel);
    QFETCH(QRect, place);
    QCOMPARE(Tarvos::stripPlace(channel, outputCountOf(eight)), place);
}

void TestTarvos::comboMapping_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("indexOfSource");
    QTest::newRow("analogue") << 0 << 1 << 0;
    QTest::newRow("bluetooth") << 1 << 2 << 1;
    QTest::newRow("optical") << 2 << 0 << 2;
    QTest::newRow("no entry") << -1 << 0 << 2;
    QTest::newRow("beyond") << 5 << 0 << 2;
}

void TestTarvos::comboMapping()
{
    QFETCH(int, index);
    QFETCH(int, source);
    QFETCH(int, indexOfSource);
    QCOMPARE(Tarvos::sourceOfComboIndex(index), source);
    QCOMPARE(Tarvos::comboIndexOfSource(source), indexOfSource);
    // Sources without an entry.
    QCOMPARE(Tarvos::comboIndexOfSource(3), -1);
    QCOMPARE(Tarvos::comboIndexOfSource(255), -1);
}

void TestTarvos::layoutFollowsModel()
{
    m_window = std::make_unique<Tarvos>();
    Tarvos &w = *m_window;
    g_connected = 1;
    g_inputSource = 2;

    // The strips on the screen: those of the model's outputs, where its layout puts them.
    const auto stripsShown = [&w](bool eight) {
        for (int i = 0; i < kOutputCount; ++i) {
            QCOMPARE(w.strip(i)->isVisibleTo(&w), eight || i < 6);
            QCOMPARE(w.strip(i)->geometry(), Tarvos::stripPlace(i, outputCountOf(eight)));
        }
    };

    g_modelIsTarvos = 0;
    w.SLOT_ReDataOver();
    QCOMPARE(comboItems(w), (QStringList{QString::fromUtf8("模拟"), QString::fromUtf8("蓝牙")}));
    QCOMPARE(comboIndex(w), 1);
    QCOMPARE(WindowTestKit::modelLabel(w), QStringLiteral("SolentB"));
    stripsShown(false);
    if (QTest::currentTestFailed())
        return;

    g_modelIsTarvos = 1;
    w.SLOT_ReDataOver();
    QCOMPARE(comboItems(w).size(), 3);
    QCOMPARE(comboIndex(w), 1);
    QCOMPARE(WindowTestKit::modelLabel(w), QStringLiteral("SolentA"));
    stripsShown(true);
    if (QTest::currentTestFailed())
        return;

    g_connected = 0;
    w.updateModelLabel();
    QCOMPARE(WindowTestKit::modelLabel(w), QStringLiteral("Sontrix"));
    QCOMPARE(g_inputSource, uint8_t(2));
}

void TestTarvos::opticalSourceOnSixOutputs()
{
    m_window = std::make_unique<Tarvos>();
    g_connected = 1;
    g_modelIsTarvos = 0;
    g_inputSource = 0;
    m_window->SLOT_ReDataOver();
    // Index 2 does not exist on two entries: no entry is shown, and the change
    // to -1 maps to optical, which is the source already.
    QCOMPARE(comboIndex(*m_window), -1);
    QCOMPARE(g_inputSource, uint8_t(0));
    QVERIFY(!g_refreshHold);
}

void TestTarvos::userSourceChange()
{
    m_window = std::make_unique<Tarvos>();
    auto *combo = child<QComboBox>(*m_window, "QCom_InputSource");
    g_connected = 1;
    QCOMPARE(g_inputSource, uint8_t(1));

    combo->setCurrentIndex(1);
    QCOMPARE(g_inputSource, uint8_t(2));
    QVERIFY(g_refreshHold);
    // The processor still reports analogue: ignored while the hold runs.
    setStatus({1, 0, 10, 10, 10, 10, 10, 10});
    m_window->SLOT_ReLampDataOver();
    QCOMPARE(g_inputSource, uint8_t(2));
    TRY_VERIFY_WITH_TIMEOUT(!g_refreshHold, 5000);
    m_window->SLOT_ReLampDataOver();
    QCOMPARE(g_inputSource, uint8_t(1));
    QCOMPARE(comboIndex(*m_window), 0);
}

void TestTarvos::refillSendsNoSourceChange()
{
    m_window = std::make_unique<Tarvos>();
    auto *combo = child<QComboBox>(*m_window, "QCom_InputSource");
    g_inputSource = 2;
    m_window->layoutChannels();
    QCOMPARE(comboIndex(*m_window), 1);
    QCOMPARE(g_inputSource, uint8_t(2));
    QVERIFY(!g_refreshHold);
    // Within the guard even a choice is ignored; afterwards it counts.
    combo->setCurrentIndex(0);
    QCOMPARE(g_inputSource, uint8_t(2));
    QTest::qWait(Timing::kSourceGuardMs + 100);
    // The guard's clear is due by now, but a loaded machine may have let qWait
    // return from its last sleep without running it.
    QCoreApplication::processEvents();
    combo->setCurrentIndex(2);
    QCOMPARE(g_inputSource, uint8_t(0));
}

void TestTarvos::statusReply_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QVector<int>>("status");
    QTest::addColumn<int>("source");
    QTest::addColumn<QByteArray>("volumes");
    QTest::addColumn<int>("outputOn");

    const QByteArray defaults = QByteArray::fromHex("323232323232");
    const QVector<int> full{2, 0, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("applied") << true << false << full << 2 << QByteArray::fromHex("0b0c0d0e0f10") << 0;
    QTest::newRow("unlinked") << false << false << full << 1 << defaults << 1;
    QTest::newRow("hold") << true << true << full << 1 << defaults << 1;
    QTest::newRow("source only") << true << false << QVector<int>{2} << 2 << defaults << 1;
    QTest::newRow("no output-on") << true << false << QVector<int>{1, 0, 20, 21, 22, 23, 24, 25} << 1
                                  << QByteArray::fromHex("141516171819") << 1;
    QTest::newRow("part of the volumes") << true << false << QVector<int>{0, 0, 30, 31} << 0
                                         << QByteArray::fromHex("1e1f32323232") << 1;
    QTest::newRow("unknown source") << true << false << QVector<int>{9, 0, 11, 12, 13, 14, 15, 16} << 1
                                    << QByteArray::fromHex("0b0c0d0e0f10") << 1;
    QTest::newRow("empty") << true << false << QVector<int>{} << 1 << defaults << 1;
}

void TestTarvos::statusReply()
{
    QFETCH(bool, linked);
    QFETCH(bool, hold);
    QFETCH(QVector<int>, status);
    QFETCH(int, source);
    QFETCH(QByteArray, volumes);
    QFETCH(int, outputOn);

    for (int s = 0; s < 6; ++s)
        *masterVolumeOf(s) = 0x32;
    g_outputOn = 1;
    // Values beyond the reply's length hold what an earlier, longer reply left.
    for (int i = 0; i < kSignalLevelMax; ++i)
        g_signalLevels[i] = 77;
    std::copy(status.begin(), status.end(), g_signalLevels);
    g_signalLevelCount = status.size();
    g_connected = linked ? 1 : 0;
    g_refreshHold = hold;
    uint8_t sent[kSystemItemCount][kSystemItemSize];
    std::memcpy(sent, g_sentSystemItems, sizeof sent);

    m_window->SLOT_ReLampDataOver();
    QCOMPARE(int(g_inputSource), source);
    QCOMPARE(masterVolumes(), volumes);
    QCOMPARE(int(g_outputOn), outputOn);
    QCOMPARE(comboIndex(*m_window), Tarvos::comboIndexOfSource(source));
    // Written into the current items only: the scanner sends them back.
    QVERIFY(std::memcmp(sent, g_sentSystemItems, sizeof sent) == 0);
    g_connected = 0;
    g_refreshHold = false;
    restoreModel();
}

void TestTarvos::effectName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("label");
    const QString prefix = QString::fromUtf8("当前音效：");
    QTest::newRow("empty") << QByteArray() << prefix + QString::fromUtf8("自定义");
    QTest::newRow("default") << QByteArray("Custom") << prefix + QString::fromUtf8("自定义");
    QTest::newRow("named") << QByteArray("Rock Hall") << prefix + QStringLiteral("Rock Hall");
    QTest::newRow("gbk") << toGbk(QString::fromUtf8("摇滚")) << prefix + QString::fromUtf8("摇滚");
    QTest::newRow("no terminator") << QByteArray(16, 'A') << prefix + QString(15, QLatin1Char('A'));
    // The name comes from the processor or a scene file: shown as it is, never as markup.
    QTest::newRow("markup") << QByteArray("<b>Hall</b>") << prefix + QStringLiteral("<b>Hall</b>");
}

void TestTarvos::effectName()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, label);
    std::memset(g_currentScene.system.name, 0, sizeof g_currentScene.system.name);
    std::memcpy(g_currentScene.system.name, name.constData(), size_t(name.size()));
    m_window->SLOT_Show_CurEffName();
    const auto *shown = child<QLabel>(*m_window, "QLabel_CurEffName");
    QCOMPARE(shown->text(), label);
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    restoreModel();
}

void TestTarvos::readBackClearsLinks()
{
    m_window = std::make_unique<Tarvos>();
    g_linkGroups[3] = 0;
    g_linkGroups[5] = 4;
    m_window->setOutputLock(true);
    child<myPushButton>(*m_window, "QBtn_RL_Link")->setState(true, false);
    QVERIFY(child<myPushButton>(*m_window, "QBtn_CHLock")->state());

    g_connected = 1;
    m_window->SLOT_ReDataOver();
    for (int i = 0; i < kOutputCount; ++i)
        QCOMPARE(g_linkGroups[i], i);
    QVERIFY(!g_outputLocked);
    QVERIFY(!child<myPushButton>(*m_window, "QBtn_CHLock")->state());
    QVERIFY(!child<myPushButton>(*m_window, "QBtn_RL_Link")->state());
}

void TestTarvos::readBackKeepsCurrentChannelShown_data()
{
    QTest::addColumn<bool>("eight");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("expected");
    QTest::newRow("six outputs, output 7") << false << 7 << 0;
    QTest::newRow("six outputs, output 6") << false << 6 << 0;
    QTest::newRow("six outputs, output 5") << false << 5 << 5;
    QTest::newRow("eight outputs, output 7") << true << 7 << 7;
}

void TestTarvos::readBackKeepsCurrentChannelShown()
{
    QFETCH(bool, eight);
    QFETCH(int, current);
    QFETCH(int, expected);
    m_window = std::make_unique<Tarvos>();
    m_window->SLOT_RouteIDChanged(current);
    // Only the expected output has a boosted band: the editors and the bypass
    // button show whose EQ they edit.
    g_currentScene.outputs[expected].eq[3].gain = 630;

    g_connected = 1;
    g_modelIsTarvos = eight ? 1 : 0;
    m_window->SLOT_ReDataOver();
    QCOMPARE(g_currentChannel, expected);
    QVERIFY(m_window->strip(expected)->isVisibleTo(m_window.get()));
    QVERIFY(child<myPushButton>(*m_window->strip(expected), "QButton_CH")->state());
    if (expected != current)
        QVERIFY(!child<myPushButton>(*m_window->strip(current), "QButton_CH")->state());
    QVERIFY(child<myPushButton>(*m_window, "QBtn_EQ_Bypass")->state());
    QCOMPARE(child<NumSpin>(*m_window->bandEditor(3), "QSpin_EQDB")->value(), 630);
}

void TestTarvos::bypassButtonFollowsModel()
{
    m_window = std::make_unique<Tarvos>();
    auto *bypass = child<myPushButton>(*m_window, "QBtn_EQ_Bypass");
    QVERIFY(!bypass->state());
    g_currentChannel = 2;
    g_currentScene.outputs[2].eq[7].gain = 630;
    m_window->updateControls();
    QVERIFY(bypass->state());
    g_currentChannel = 1;
    m_window->updateControls();
    QVERIFY(!bypass->state());
}

void TestTarvos::retranslateToEnglish()
{
    m_window = std::make_unique<Tarvos>();
    Tarvos &w = *m_window;
    g_inputSource = 2;
    w.updateInputSourceCombo();

    SetLanguage::instance()->setLanguage(1);
    QCOMPARE(comboItems(w), (QStringList{"Analog", "Bluetooth", "Optical"}));
    QCOMPARE(comboIndex(w), 1);
    QCOMPARE(g_inputSource, uint8_t(2));
    QVERIFY(!g_refreshHold);
    QCOMPARE(child<QLabel>(w, "Qlabel_Lock_Text")->text(), QStringLiteral("Lock"));
    QCOMPARE(child<QLabel>(w, "Qlabel_Link_Text")->text(), QStringLiteral("Link"));
    QCOMPARE(child<QPushButton>(w, "QB_Reset_map")->text(), QStringLiteral("Reset channel"));
    QCOMPARE(child<QPushButton>(w, "QBtn_EQ_Reset")->text(), QStringLiteral("Reset"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Sontrix"));
    QCOMPARE(WindowTestKit::modelLabel(w), QStringLiteral("Sontrix"));

    // Linked, the effect name comes back in the new language.
    g_connected = 1;
    SetLanguage::instance()->setLanguage(2);
    SetLanguage::instance()->setLanguage(1);
    QCOMPARE(child<QLabel>(w, "QLabel_CurEffName")->text(), QStringLiteral("Now sound effects: Custom"));

    g_modelIsTarvos = 0;
    SetLanguage::instance()->setLanguage(2);
    QCOMPARE(comboItems(w), (QStringList{QString::fromUtf8("模拟"), QString::fromUtf8("蓝牙")}));
}

void TestTarvos::textsFitTheirControls_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("model");
    QTest::newRow("Chinese, eight outputs") << 2 << 1;
    QTest::newRow("Chinese, six outputs") << 2 << 0;
    QTest::newRow("English, eight outputs") << 1 << 1;
    QTest::newRow("English, six outputs") << 1 << 0;
}

// Every text of the window, in both states of its image buttons, fits its control.
void TestTarvos::textsFitTheirControls()
{
    QFETCH(int, language);
    QFETCH(int, model);
    m_window = std::make_unique<Tarvos>();
    Tarvos &w = *m_window;
    g_modelIsTarvos = uint8_t(model);
    g_connected = 1; // the model and the effect name are shown
    SetLanguage::instance()->setLanguage(language == 1 ? 2 : 1);
    SetLanguage::instance()->setLanguage(language);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!child<QLabel>(w, "QLabel_CurEffName")->text().isEmpty());
    const QStringList cut = textOverflows(&w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    // The EQ reset and bypass buttons side by side: one font, and apart.
    auto *reset = child<QPushButton>(w, "QBtn_EQ_Reset");
    auto *bypass = child<myPushButton>(w, "QBtn_EQ_Bypass");
    const QFontInfo resetFont(reset->font()), bypassFont(bypass->textFont());
    QCOMPARE(resetFont.family(), bypassFont.family());
    QCOMPARE(resetFont.pixelSize(), bypassFont.pixelSize());
    QVERIFY(reset->geometry().right() + 1 < bypass->geometry().left());
    g_connected = 0;
}

void TestTarvos::closeFadeEndsLoop()
{
    m_window = std::make_unique<Tarvos>();
    m_window->show();
    SettingsStore::setUsbPath(QStringLiteral("/dev/hidraw3"));
    QTimer::singleShot(0, m_window.get(), [this] {
        child<QPushButton>(*m_window, "btnMenu_Close")->click();
        // A second click does not start a second fade.
        child<QPushButton>(*m_window, "btnMenu_Close")->click();
    });
    // The opacity over the fade, as often as the loop gets to it: its order
    // and its end are what counts, not its value at any one moment.
    QVector<double> opacities;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&] { opacities.append(m_window->windowOpacity()); });
    sampler.start(5);
    // Bounds the wait should the fade never end the loop.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(20000);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(QCoreApplication::exec(), 0);
    sampler.stop();
    QVERIFY(clock.elapsed() >= Timing::kCloseFadeMs - 50);
    // Down from fully opaque and never up again: a second fade would restart at 1.
    QVERIFY(!opacities.isEmpty());
    QVERIFY(opacities.first() <= 1.0);
    QVERIFY(std::is_sorted(opacities.rbegin(), opacities.rend()));
    QVERIFY(m_window->windowOpacity() < 0.01);
    QVERIFY(!SettingsStore::contains(kSettingsGroupUsb, kSettingsKeyPath));
}

void TestTarvos::keyFilterKeepsWindowOpen()
{
    m_window = std::make_unique<Tarvos>();
    Tarvos &w = *m_window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    qApp->installEventFilter(&w);
    // Escape would reject (close) the dialog; Return and Enter reach no one.
    auto *edit = new QLineEdit(&w);
    edit->show();
    edit->setFocus();
    QSignalSpy returned(edit, &QLineEdit::returnPressed);
    QTest::keyClick(&w, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter);
    QTest::keyClick(edit, Qt::Key_A);
    QVERIFY(w.isVisible());
    QCOMPARE(returned.count(), 0);
    QCOMPARE(edit->text(), QStringLiteral("a"));

    g_keyHandlingOn = 0;
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(returned.count(), 1);
    g_keyHandlingOn = 1;
    qApp->removeEventFilter(&w);
}

void TestTarvos::dragByTopBand()
{
    m_window = std::make_unique<Tarvos>();
    Tarvos &w = *m_window;
    w.move(100, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint start = w.pos();

    sendMouse(&w, QEvent::MouseButtonPress, QPoint(600, 20), QPoint(700, 120));
    sendMouse(&w, QEvent::MouseMove, QPoint(630, 60), QPoint(730, 160));
    QCOMPARE(w.pos(), start + QPoint(30, 40));
    sendMouse(&w, QEvent::MouseButtonRelease, QPoint(630, 60), QPoint(730, 160));
    sendMouse(&w, QEvent::MouseMove, QPoint(700, 100), QPoint(800, 200));
    QCOMPARE(w.pos(), start + QPoint(30, 40));

    // Below the top band nothing moves.
    const QPoint here = w.pos();
    sendMouse(&w, QEvent::MouseButtonPress, QPoint(600, 300), QPoint(700, 400));
    sendMouse(&w, QEvent::MouseMove, QPoint(650, 350), QPoint(750, 450));
    sendMouse(&w, QEvent::MouseButtonRelease, QPoint(650, 350), QPoint(750, 450));
    QCOMPARE(w.pos(), here);
}

void TestTarvos::zeroSceneWarnsOnceAfterTheRefresh_data()
{
    QTest::addColumn<QString>("refresh");
    QTest::addColumn<bool>("partial"); // after a whole refresh of the scene, which warned already
    QTest::addColumn<QString>("change"); // what the model gets before the partial refresh
    QTest::addColumn<QString>("warning"); // empty: none
    const QString whole = zeroSceneBox(kOutputCount);
    QTest::newRow("read-back complete") << "read-back" << false << QString() << whole;
    QTest::newRow("every control") << "controls" << false << QString() << whole;
    QTest::newRow("another output selected") << "channel" << false << QString() << whole;
    QTest::newRow("another output, the same values") << "channel" << true << QString() << QString();
    QTest::newRow("a band picked on the graph, its values changed")
        << "band" << true << "band 4 at 1"
        << box({QString::fromUtf8("EQ增益Pos数据错误：1"), QString::fromUtf8("EQ频率Pos数据错误：1")});
    QTest::newRow("a band picked on the graph, nothing changed") << "band" << true << QString() << QString();
    QTest::newRow("EQ bypassed, frequencies changed")
        << "bypass" << true << "frequencies at 1" << folded("EQ频率Pos数据错误：1", kOutputBands);
    QTest::newRow("EQ bypassed, frequencies as before") << "bypass" << true << QString() << QString();
    QTest::newRow("language changed, crossover changed")
        << "English" << true << "crossover at 1" << QStringLiteral("HL-Freq Pos data error:1 (2 times)");
    QTest::newRow("language changed, nothing else") << "English" << true << QString() << QString();
}

// Each refresh of many boxes from a scene out of their ranges shows the
// warnings once, in one box, when every box already shows the scene; a box
// given the value it warned about already says nothing again.
void TestTarvos::zeroSceneWarnsOnceAfterTheRefresh()
{
    QFETCH(QString, refresh);
    QFETCH(bool, partial);
    QFETCH(QString, change);
    QFETCH(QString, warning);
    m_window = std::make_unique<Tarvos>();
    Tarvos &w = *m_window;
    g_connected = 1;
    g_currentScene = SceneBlock{};
    MessageRecorder messages(1); // "是" to the bypass question
    if (partial) {
        w.updateControls();
        TRY_COMPARE(rangeWarnings(messages), QStringList{zeroSceneBox(kOutputCount)});
        messages.clear();
    }
    OutputChannel &shown = g_currentScene.outputs[g_currentChannel];
    if (change == QLatin1String("band 4 at 1")) {
        shown.eq[4].gain = 1;
        shown.eq[4].freq = 1;
    } else if (change == QLatin1String("frequencies at 1")) {
        for (EqBand &band : shown.eq)
            band.freq = 1;
    } else if (change == QLatin1String("crossover at 1")) {
        shown.hpFreq = 1;
        shown.lpFreq = 1;
    }
    QStringList behind;
    const WindowTestKit::NoticeWatch watch([&](const QString &text) {
        if (text.contains(QLatin1String("Pos")))
            behind << WindowTestKit::boxesBehindTheModel(w);
    });

    if (refresh == QLatin1String("read-back"))
        w.SLOT_ReDataOver();
    else if (refresh == QLatin1String("controls"))
        w.updateControls();
    else if (refresh == QLatin1String("channel"))
        w.SLOT_RouteIDChanged(3);
    else if (refresh == QLatin1String("band"))
        w.SLOT_UpdateEQData(4, false);
    else if (refresh == QLatin1String("bypass"))
        child<myPushButton>(w, "QBtn_EQ_Bypass")->click();
    else
        SetLanguage::instance()->setLanguage(1);

    // Nothing while the refresh runs; its one box once the loop is back.
    QVERIFY(rangeWarnings(messages).isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(rangeWarnings(messages), warning.isEmpty() ? QStringList() : QStringList{warning});
    QVERIFY2(behind.isEmpty(), qPrintable(behind.join(QLatin1String(", "))));
    if (refresh == QLatin1String("read-back"))
        QCOMPARE(WindowTestKit::modelLabel(w), QStringLiteral("SolentA"));
}

void TestTarvos::linkToZeroSceneWarnsOnce_data()
{
    WindowTestKit::modelRows();
}

// Linking to a processor whose scene is all zero: one warning box, shown when
// the window has the scene and names the model.
void TestTarvos::linkToZeroSceneWarnsOnce()
{
    QFETCH(bool, six);
    SettingsStore::removeUsbPath();
    m_sim = std::make_unique<SimulatedProcessor>();
    m_sim->setScene(SceneBlock{});
    if (six)
        m_sim->setIdText(kDeviceTagSix.toLatin1());
    setHidAccess(m_sim.get());
    MessageRecorder messages;
    m_window = std::make_unique<Tarvos>();
    Tarvos &w = *m_window;
    QStringList behind;
    QStringList labels;
    const WindowTestKit::NoticeWatch watch([&](const QString &text) {
        if (!text.contains(QLatin1String("Pos")))
            return;
        behind << WindowTestKit::boxesBehindTheModel(w);
        labels << WindowTestKit::modelLabel(w);
    });
    w.show();
    w.tryConnect(false);
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::linkedAndRead(w), WindowTestKit::kLinkTimeoutMs);
    TRY_VERIFY_WITH_TIMEOUT(!rangeWarnings(messages).isEmpty(), WindowTestKit::kLinkTimeoutMs);

    // The six-output model has no outputs 7 and 8: nothing is said about them.
    QCOMPARE(rangeWarnings(messages), QStringList{zeroSceneBox(six ? kSixModelOutputs : kOutputCount)});
    QCOMPARE(labels, QStringList{six ? QStringLiteral("SolentB") : QStringLiteral("SolentA")});
    QVERIFY2(behind.isEmpty(), qPrintable(behind.join(QLatin1String(", "))));
}

void TestTarvos::everyRefreshPathWarnsInOneBox_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("fill");       // every byte of the scene's channels
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::newRow("crossover panel refresh") << "crossover" << 0 << folded("高低通频率Pos数据错误：0", 2);
    // Roles stay the defaults: six seats, each output's delay -1.
    QTest::newRow("delay dialog opening") << "delay dialog" << 0xFF << folded("延时Pos数据错误：-1", kSixModelOutputs);
    // The mixer shows levels limited to its range and warns about none.
    QTest::newRow("mixer built") << "mixer" << 0xFF << QString();
    QTest::newRow("a scene of 0xFF bytes")
        << "controls" << 0xFF
        << box({folded("通道音量Pos数据错误：-1", kOutputCount), folded("低音相位Pos数据错误：-1", kOutputCount),
                folded("Q值Pos数据错误：65535", kOutputBands), folded("EQ增益Pos数据错误：65535", kOutputBands),
                folded("EQ频率Pos数据错误：65535", kOutputBands), folded("高低通频率Pos数据错误：65535", 2),
                QString::fromUtf8("延时Pos数据错误：-1")});
}

// Whatever refreshes the boxes from a scene out of their ranges, the user
// gets one box after it, each line once; nobody marks the refresh.
void TestTarvos::everyRefreshPathWarnsInOneBox()
{
    QFETCH(QString, path);
    QFETCH(int, fill);
    QFETCH(QString, warning);
    m_window = std::make_unique<Tarvos>();
    Tarvos &w = *m_window;
    g_connected = 1;
    std::memset(g_currentScene.inputs, fill, sizeof g_currentScene.inputs);
    std::memset(g_currentScene.outputs, fill, sizeof g_currentScene.outputs);
    MessageRecorder messages;
    std::unique_ptr<QDialog> dialog;
    if (path == QLatin1String("crossover"))
        w.SLOT_UpdateEQData(kOutputBands);
    else if (path == QLatin1String("delay dialog"))
        dialog = std::make_unique<DelayDlg>();
    else if (path == QLatin1String("mixer"))
        dialog = std::make_unique<MixInputDlg>();
    else
        w.updateControls();
    QVERIFY(rangeWarnings(messages).isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(rangeWarnings(messages), warning.isEmpty() ? QStringList() : QStringList{warning});
}

QTEST_MAIN(TestTarvos)
#include "tst_tarvos.moc"
