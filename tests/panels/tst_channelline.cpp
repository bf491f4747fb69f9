// The auxiliary-line selector on its own: toggling an output's line, the
// layout per model and what the layout leaves alone.

#include "Channel_LineDlg.h"
#include "Model.h"
#include "SetLanguage.h"
#include "SkinLoader.h"
#include "myPushButton.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestChannelLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clickTogglesLineAndAsksForRedraw_data();
    void clickTogglesLineAndAsksForRedraw();
    void layoutPerModel_data();
    void layoutPerModel();
    // Clicks the eighth and seventh buttons in the eight-output layout, switches to six outputs
    // and back, and expects the stored flags and the button states to come through unchanged.
    void hiddenButtonsKeepStateAndFlag();
    void labelFollowsTheLanguage();

private:
    std::unique_ptr<Channel_LineDlg> m_dlg;
};

void TestChannelLine::initTestCase()
{
    loadSkin(g_skinIndex);
}

// Each test starts with a new dialog under the eight-output model (g_modelIsTarvos = 1), so tests
// that do not set the model see the eight-button layout.
void TestChannelLine::init()
{
    initDeviceData();
    g_modelIsTarvos = 1;
    m_dlg = std::make_unique<Channel_LineDlg>();
    // The width of 454 is the bound layoutPerModel checks: every visible button must end left of x
    // = 454.
    m_dlg->resize(454, 30);
    m_dlg->show();
}

// The dialog goes first, then the model flag is put back to 1, because layoutPerModel and
// hiddenButtonsKeepStateAndFlag leave it at 0.
void TestChannelLine::cleanup()
{
    m_dlg.reset();
    g_modelIsTarvos = 1;
}

void TestChannelLine::clickTogglesLineAndAsksForRedraw_data()
{
    QTest::addColumn<int>("output");
    // The rows cover the first output, one in the middle and the eighth, which the six-output
    // layout hides.
    QTest::newRow("Ch1") << 0;
    QTest::newRow("Ch3") << 2;
    QTest::newRow("Ch8") << 7;
}

void TestChannelLine::clickTogglesLineAndAsksForRedraw()
{
    QFETCH(int, output);
    QSignalSpy redraw(m_dlg.get(), &Channel_LineDlg::updateEQMap);
    myPushButton *b = m_dlg->button(output);
    QVERIFY(b);
    // A copy of every flag from before the clicks, so the test can check that each click changed
    // only the clicked output's flag.
    uint8_t before[kOutputCount];
    std::copy(std::begin(g_auxLineShow), std::end(g_auxLineShow), before);

    // The line must start off for this output: the first click has to give 1 and the second 0.
    for (int on : {1, 0}) {
        // The flag is written before the redraw is asked for: the graph reads it.
        uint8_t seen = 0xFF;
        // The handler reads the flag at the moment updateEQMap is emitted. If the flag were
        // written after the signal, seen would hold the old value. If the handler never ran, seen
        // would stay 0xFF, which is neither 0 nor 1.
        auto c = connect(m_dlg.get(), &Channel_LineDlg::updateEQMap, this,
                         [&seen, output] { seen = g_auxLineShow[output]; });
        redraw.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        // The connection is dropped after each click, so the next pass does not add a second
        // handler on top of this one.
        disconnect(c);
        QCOMPARE(int(g_auxLineShow[output]), on);
        QCOMPARE(b->state(), on == 1);
        QCOMPARE(redraw.size(), 1);
        QCOMPARE(int(seen), on);
        for (int i = 0; i < kOutputCount; ++i)
            if (i != output)
                QCOMPARE(g_auxLineShow[i], before[i]);
    }
}

void TestChannelLine::layoutPerModel_data()
{
    QTest::addColumn<bool>("eight");
    QTest::newRow("eight outputs") << true;
    QTest::newRow("six outputs") << false;
}

void TestChannelLine::layoutPerModel()
{
    QFETCH(bool, eight);
    g_modelIsTarvos = eight ? 1 : 0;
    m_dlg->UpdateLayout();
    for (int i = 0; i < kOutputCount; ++i) {
        myPushButton *b = m_dlg->button(i);
        // The buttons start at x = 87, with a pitch of 46 for eight outputs and 62 for six. For
        // example, button 7 with eight outputs sits at 87 + 46 * 7 = 409, and button 5 with six
        // outputs at 87 + 62 * 5 = 397.
        QCOMPARE(b->pos(), QPoint(87 + (eight ? 46 : 62) * i, 2));
        QCOMPARE(b->isVisible(), eight || i < 6);
        QVERIFY(!b->size().isEmpty());
        // Buttons never overlap, and stay inside the panel's place in the window.
        if (i > 0 && b->isVisible())
            QVERIFY(b->x() >= m_dlg->button(i - 1)->geometry().right());
        if (b->isVisible())
            QVERIFY(b->geometry().right() < 454);
    }
}

void TestChannelLine::hiddenButtonsKeepStateAndFlag()
{
    // Button 6 is clicked once (on), and button 7 twice (back off), so the two hidden buttons hold
    // different states that can be told apart later.
    QTest::mouseClick(m_dlg->button(6), Qt::LeftButton);
    QTest::mouseClick(m_dlg->button(7), Qt::LeftButton);
    QTest::mouseClick(m_dlg->button(7), Qt::LeftButton);
    QCOMPARE(int(g_auxLineShow[6]), 1);
    QCOMPARE(int(g_auxLineShow[7]), 0);

    // Switching to the six-output model hides buttons 6 and 7, but the layout pass leaves their
    // flags as they were.
    g_modelIsTarvos = 0;
    m_dlg->UpdateLayout();
    QVERIFY(m_dlg->button(6)->isHidden());
    QCOMPARE(int(g_auxLineShow[6]), 1);
    QCOMPARE(int(g_auxLineShow[7]), 0);

    // Back on the eight-output model, the buttons show the states they had before they were
    // hidden.
    g_modelIsTarvos = 1;
    m_dlg->UpdateLayout();
    QVERIFY(m_dlg->button(6)->isVisible());
    QVERIFY(m_dlg->button(6)->state());
    QVERIFY(!m_dlg->button(7)->state());

    // Flags written elsewhere do not move the buttons: only a click does.
    g_auxLineShow[1] = 1;
    m_dlg->UpdateLayout();
    QVERIFY(!m_dlg->button(1)->state());
}

void TestChannelLine::labelFollowsTheLanguage()
{
    auto *label = m_dlg->findChild<QLabel *>(QStringLiteral("Qlabel_Func_Text"));
    // The label starts in the language init leaves, and setLanguage(2) brings back the same text.
    // The label changes only once ReTranslate is called after the language is set.
    QCOMPARE(label->text(), QString::fromUtf8("辅助线："));
    SetLanguage::instance()->setLanguage(1);
    m_dlg->ReTranslate();
    QCOMPARE(label->text(), QStringLiteral("Auxiliary line:"));
    SetLanguage::instance()->setLanguage(2);
    m_dlg->ReTranslate();
    QCOMPARE(label->text(), QString::fromUtf8("辅助线："));
}

QTEST_MAIN(TestChannelLine)
#include "tst_channelline.moc"
