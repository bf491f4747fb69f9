// The about box (version texts before, during and after a link; a processor
// text holding markup), the power-on source dialog (what it shows, what it
// writes, the item reaching the processor) and the drag band of the dialogs
// moved by their top 24 pixels.

#include "Waits.h"
#include "DialogTestKit.h"
#include "WindowTestKit.h"

#include "AboutDlg.h"
#include "Constants.h"
#include "DefaultSourceDlg.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "SettingsStore.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "Tarvos.h"
#include "UpgradeDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include <functional>
#include <memory>

using DialogTestKit::child;

class TestInfoDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aboutVersions_data();
    void aboutVersions();
    void defaultSourceShown_data();
    void defaultSourceShown();
    void defaultSourceChosen_data();
    void defaultSourceChosen();
    void defaultSourceReachesProcessor();
    void dragBand_data();
    void dragBand();

private:
    std::unique_ptr<SimulatedProcessor> m_sim;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestInfoDialogs::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestInfoDialogs::init()
{
    WindowTestKit::resetState();
    SettingsStore::removeUsbPath();
    m_sim = std::make_unique<SimulatedProcessor>();
    setHidAccess(m_sim.get());
    m_messages = std::make_unique<MessageRecorder>();
}

void TestInfoDialogs::cleanup()
{
    m_messages.reset();
    setHidAccess(nullptr);
    m_sim.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestInfoDialogs::aboutVersions_data()
{
    // What the processor reports; empty: never linked; "=text": the text as stored.
    QTest::addColumn<QByteArray>("idText");
    QTest::addColumn<bool>("unlinkFirst");
    QTest::addColumn<QString>("software");
    QTest::addColumn<QString>("device");
    const QString eight = QStringLiteral("DIDA-RI1.01 (SolentA)(Release)");
    const QString six = QStringLiteral("DODA-VE1.01 (SolentB)(Release)");
    QTest::newRow("never linked") << QByteArray() << false << eight << QString();
    QTest::newRow("linked, eight outputs") << QByteArray("ZEDE-ZI1.00") << false << eight << "ZEDE-ZI1.00";
    QTest::newRow("linked, six outputs") << QByteArray("ZODO-RI1.00") << false << six << "ZODO-RI1.00";
    QTest::newRow("unlinked after a six-output link") << QByteArray("ZODO-RI1.00") << true << six << "ZODO-RI1.00";
    // Taken as rich text it would break the line and lose the tags. The
    // processor can place only two free characters after its model tag, so
    // the text is set as the link would leave it.
    QTest::newRow("text holding markup") << QByteArray("=<b>Z</b><br>&lt;") << false << eight
                                         << "<b>Z</b><br>&lt;";
}

void TestInfoDialogs::aboutVersions()
{
    QFETCH(QByteArray, idText);
    QFETCH(bool, unlinkFirst);
    QFETCH(QString, software);
    QFETCH(QString, device);

    Tarvos window;
    if (idText.startsWith('=')) {
        g_deviceIdText = QString::fromUtf8(idText.mid(1));
    } else if (!idText.isEmpty()) {
        m_sim->setIdText(idText);
        window.tryConnect(false);
        TRY_COMPARE_WITH_TIMEOUT(g_deviceIdText, device, 10000);
        TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::linkedAndRead(window), 10000);
        if (unlinkFirst) {
            window.SLOT_USB_UnLink(false);
            QVERIFY(!g_connected);
        }
    }

    AboutDlg dlg;
    auto *softwareLabel = child<QLabel>(dlg, "QLabel_About_softwareVersion");
    auto *deviceLabel = child<QLabel>(dlg, "QLabel_About_DrivceVersion");
    QCOMPARE(softwareLabel->text(), software);
    QCOMPARE(deviceLabel->text(), device);
    // Laid out as the characters it holds, tags and all.
    QCOMPARE(deviceLabel->textFormat(), Qt::PlainText);
    QVERIFY(deviceLabel->sizeHint().width() >= deviceLabel->fontMetrics().horizontalAdvance(device));
    QVERIFY(deviceLabel->sizeHint().height() < 2 * deviceLabel->fontMetrics().height());
    // Read once: a later change does not reach an open box.
    g_deviceIdText = QStringLiteral("later");
    QCOMPARE(deviceLabel->text(), device);
}

void TestInfoDialogs::defaultSourceShown_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    const QString high = QString::fromUtf8("高电平");
    QTest::newRow("0") << 0 << 0 << high;
    QTest::newRow("1, high level") << 1 << 0 << high;
    QTest::newRow("2") << 2 << 0 << high;
    QTest::newRow("3, low level") << 3 << 1 << QString::fromUtf8("低电平");
    QTest::newRow("4, optical") << 4 << 2 << QString::fromUtf8("光纤");
    QTest::newRow("5") << 5 << 0 << high;
}

// Showing the stored code writes nothing, whatever it is.
void TestInfoDialogs::defaultSourceShown()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(QString, text);
    g_defaultSource = uint8_t(code);
    DefaultSourceDlg dlg;
    auto *combo = child<QComboBox>(dlg, "QCombo_DefSource");
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(combo->currentText(), text);
    QCOMPARE(int(g_defaultSource), code);
}

void TestInfoDialogs::defaultSourceChosen_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("written");
    QTest::newRow("code 0, high level picked") << 0 << 0 << 1;
    QTest::newRow("code 5, high level picked") << 5 << 0 << 1;
    QTest::newRow("high level to low level") << 1 << 1 << 3;
    QTest::newRow("low level to optical") << 3 << 2 << 4;
    QTest::newRow("optical to high level") << 4 << 0 << 1;
    QTest::newRow("optical kept") << 4 << 2 << 4;
}

// A pick from the list, as the pop-up makes it: the index set, then activated.
void TestInfoDialogs::defaultSourceChosen()
{
    QFETCH(int, code);
    QFETCH(int, chosen);
    QFETCH(int, written);
    g_defaultSource = uint8_t(code);
    const uint8_t sourceBefore = g_inputSource;
    DefaultSourceDlg dlg;
    auto *combo = child<QComboBox>(dlg, "QCombo_DefSource");
    combo->setCurrentIndex(chosen);
    emit combo->activated(chosen);
    QCOMPARE(int(g_defaultSource), written);
    // Only its own byte of item 8: the input source in use stays.
    QCOMPARE(g_inputSource, sourceBefore);
}

void TestInfoDialogs::defaultSourceReachesProcessor()
{
    Tarvos window;
    window.tryConnect(false);
    TRY_VERIFY_WITH_TIMEOUT(WindowTestKit::linkedAndRead(window), 10000);
    QCOMPARE(uint8_t(m_sim->item(8).at(1)), uint8_t(1));
    {
        DefaultSourceDlg dlg;
        auto *combo = child<QComboBox>(dlg, "QCombo_DefSource");
        combo->setCurrentIndex(2);
        emit combo->activated(2);
    }
    TRY_COMPARE_WITH_TIMEOUT(uint8_t(m_sim->item(8).at(1)), uint8_t(4), 10000);
    QVERIFY(m_sim->protocolErrors().isEmpty());
}

void TestInfoDialogs::dragBand_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    for (const char *name : {"about", "default source", "upgrade"}) {
        QTest::addRow("%s, y 24", name) << QString::fromLatin1(name) << 24 << true;
        QTest::addRow("%s, y 25", name) << QString::fromLatin1(name) << 25 << false;
    }
}

void TestInfoDialogs::dragBand()
{
    QFETCH(QString, dialog);
    QFETCH(int, y);
    QFETCH(bool, moves);
    std::unique_ptr<QDialog> dlg;
    if (dialog == "about")
        dlg = std::make_unique<AboutDlg>();
    else if (dialog == "default source")
        dlg = std::make_unique<DefaultSourceDlg>();
    else
        dlg = std::make_unique<UpgradeDlg>();
    dlg->move(200, 200);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QCOMPARE(DialogTestKit::dragFrom(*dlg, y), moves ? QPoint(40, 30) : QPoint());
}

QTEST_MAIN(TestInfoDialogs)
#include "tst_infodialogs.moc"
