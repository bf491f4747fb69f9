// The seat delay dialog: where each output is placed, selecting outputs, edits
// of an output and the outputs linked with it, the unit list, and an edit that
// reaches the simulated processor.

#include "Waits.h"
#include "DialogTestKit.h"
#include "WindowTestKit.h"

#include "ComBoxBtn.h"
#include "Constants.h"
#include "DelayArrowWidget.h"
#include "DelayDlg.h"
#include "HidAccess.h"
#include "MessageRecorder.h"
#include "Model.h"
#include "NumSpin.h"
#include "SettingsStore.h"
#include "SetLanguage.h"
#include "SimulatedProcessor.h"
#include "SkinLoader.h"
#include "SpeakerRoles.h"
#include "Tarvos.h"
#include "Timing.h"
#include "myPushButton.h"

#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>

#include <memory>

using WindowTestKit::child;
using WindowTestKit::isWrite;
using WindowTestKit::kLinkTimeoutMs;
using WindowTestKit::kWireTimeoutMs;
using WindowTestKit::linkedAndRead;
using WindowTestKit::settled;

namespace {

using Roles = QVector<int>;

// Drives the seat delay dialog through its public slots, its seat boxes and buttons, and real
// mouse and key events. It then checks the shared globals the dialog edits and the signals it
// emits. Helpers write roles and delays into g_channelRoles and g_currentScene before a dialog
// opens, and read back which boxes are shown and which buttons are on. Every dialog comes from
// openDialog and is held in the QPointer m_dlg, so cleanup can delete whatever is left and tests
// can see when the dialog deleted itself. Two tests link a Tarvos window to a SimulatedProcessor
// through setHidAccess and clear it again at their end.
void setRoles(const Roles &roles)
{
    // QVector::value gives 0 past the vector's end, so a short list leaves the remaining outputs
    // at role 0.
    for (int i = 0; i < kOutputCount; ++i)
        g_channelRoles[i] = uint8_t(roles.value(i));
}

void setDelays(int steps)
{
    for (int i = 0; i < kOutputCount; ++i)
        g_currentScene.outputs[i].delay = int16_t(steps);
}

// "position A|B output" for every box shown.
QStringList shownSeats(const DelayDlg &dlg)
{
    // Set A positions come first, then set B, so the order follows position, not output: "18A 3"
    // means position 18 of set A holds output 3. A box shown without its button, or the reverse,
    // becomes an entry of its own, so QCOMPARE prints it.
    QStringList out;
    for (bool setB : {false, true})
        for (int pos = 1; pos <= DelayDlg::kShownPositions; ++pos) {
            NumSpin *s = dlg.seatSpin(pos, setB);
            myPushButton *b = dlg.seatButton(pos, setB);
            if (s->isHidden() != b->isHidden())
                out << QStringLiteral("%1%2 box and button differ").arg(pos).arg(setB ? 'B' : 'A');
            else if (!s->isHidden())
                out << QStringLiteral("%1%2 %3").arg(pos).arg(setB ? 'B' : 'A').arg(s->ownerIndex());
        }
    return out;
}

QList<int> switchedOnOutputs(const DelayDlg &dlg)
{
    // Only shown buttons count. The list is sorted so linked outputs compare equal whatever their
    // seat order.
    QList<int> out;
    for (bool setB : {false, true})
        for (int pos = 1; pos <= DelayDlg::kShownPositions; ++pos)
            if (!dlg.seatButton(pos, setB)->isHidden() && dlg.seatButton(pos, setB)->state())
                out << dlg.seatSpin(pos, setB)->ownerIndex();
    std::sort(out.begin(), out.end());
    return out;
}

QList<int> intsOf(const QSignalSpy &spy)
{
    // Takes the first argument of each emission, in the order emitted.
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.first().toInt();
    return out;
}

} // namespace

class TestDelayDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void placement_data();
    void placement();
    void onlyTheModelsOutputs_data();
    void onlyTheModelsOutputs();
    void unitListSize_data();
    void unitListSize();
    void seatImagesGiveTheButtonsTheirSize();
    void nothingSelectedAtFirst();
    void seatButtonSelectsThroughItsBox_data();
    void seatButtonSelectsThroughItsBox();
    void typedValueReachesItsOutputAndLinkedOnes_data();
    void typedValueReachesItsOutputAndLinkedOnes();
    void typedValueKeptWhenASeatButtonIsClicked();
    void valueEqualToStoredChangesNothing();
    void unitList_data();
    void unitList();
    void languageChangeMakesTheUnitMs();
    void dragByTheTopBand_data();
    void dragByTheTopBand();
    void closeButtonAnnouncesAndDeletes();
    void destroyedWhileTyping();
    void editOnTheWire();

private:
    DelayDlg *openDialog();
    void activate();
    // The default roles, every delay 100 steps, outputs 3 and 4 linked; the
    // dialog opened and active.
    DelayDlg *openWithLinkedPair();

    // It is made anew in init and reset in cleanup. The tests that read it expect a count of 0.
    std::unique_ptr<MessageRecorder> m_messages;
    // The QPointer goes null when the dialog is deleted, whether by a test, by cleanup or by the
    // dialog itself.
    QPointer<DelayDlg> m_dlg;
};

void TestDelayDlg::initTestCase()
{
    loadSkin(g_skinIndex);
}

void TestDelayDlg::init()
{
    WindowTestKit::resetState();
    m_messages = std::make_unique<MessageRecorder>();
    // The link's pacing is not what these rows look at: the least scale
    // shortens its sleeps (window timers are never scaled).
    Timing::setScale(Timing::kLeastScale);
}

void TestDelayDlg::cleanup()
{
    // When the dialog is already gone, m_dlg gives null and the delete does nothing.
    delete m_dlg.data();
    m_messages.reset();
    // Language 2 is put back because several tests switch to 1.
    SetLanguage::instance()->setLanguage(2);
}

DelayDlg *TestDelayDlg::openDialog()
{
    m_dlg = new DelayDlg;
    return m_dlg;
}

void TestDelayDlg::activate()
{
    m_dlg->show();
    QApplication::setActiveWindow(m_dlg);
    // The dialog is shown and made active so that clicks move the focus and typed keys reach the
    // boxes.
    QVERIFY(QTest::qWaitForWindowActive(m_dlg));
}

void TestDelayDlg::placement_data()
{
    QTest::addColumn<Roles>("roles");
    QTest::addColumn<QStringList>("shown");
    // "22A 4" means role 22's seat in set A holds output 4. Outputs 6 and 7 have role 0 and take
    // no seat.
    QTest::newRow("default roles") << Roles{6, 12, 15, 18, 22, 23, 0, 0}
                                   << QStringList{"6A 0", "12A 1", "15A 2", "18A 3", "22A 4", "23A 5"};
    QTest::newRow("two outputs of one role") << Roles{1, 1, 0, 0, 0, 0, 0, 0} << QStringList{"1A 0", "1B 1"};
    // Three outputs share role 3 but only two seats exist. The later two outputs, 1 and 2, take A
    // and B.
    QTest::newRow("three of one role: the first is not shown")
        << Roles{3, 3, 3, 0, 0, 0, 0, 0} << QStringList{"3A 1", "3B 2"};
    // The second output of a role goes to set B, listed after every set A entry: output 4 (role 7)
    // and output 3 (role 24).
    QTest::newRow("pairs apart") << Roles{24, 7, 0, 24, 7, 19, 0, 21}
                                 << QStringList{"7A 1", "19A 5", "21A 7", "24A 0", "7B 4", "24B 3"};
    // Of these roles only 24, on output 6, lies inside 1..24.
    QTest::newRow("roles outside 1..24 place nothing")
        << Roles{0, 25, 29, 30, 200, 255, 24, 0} << QStringList{"24A 6"};
}

void TestDelayDlg::placement()
{
    QFETCH(Roles, roles);
    QFETCH(QStringList, shown);
    setRoles(roles);
    for (int i = 0; i < kOutputCount; ++i)
        g_currentScene.outputs[i].delay = int16_t(10 * i);
    DelayDlg *dlg = openDialog();
    QStringList got = shownSeats(*dlg);
    QCOMPARE(got, shown);
    for (bool setB : {false, true})
        for (int pos = 1; pos <= DelayDlg::kShownPositions; ++pos) {
            NumSpin *s = dlg->seatSpin(pos, setB);
            if (!s->isHidden())
                QCOMPARE(s->value(), 10 * s->ownerIndex());
        }
    // The form's positions 25..29 never show.
    for (const char *set : {"", "B"})
        for (int n = 25; n <= 29; ++n)
            QVERIFY(dlg->findChild<NumSpin *>(QStringLiteral("QSP_Delay%1_%2").arg(QLatin1String(set)).arg(n))->isHidden());

    // A role change reaches the dialog at the next placement.
    g_channelRoles[0] = 2;
    // UpdateDelayShow places the seats again from the current roles, so output 0 moves to position
    // 2 of set A.
    dlg->UpdateDelayShow();
    QVERIFY(shownSeats(*dlg).contains(QStringLiteral("2A 0")));
    // Placement raises no message.
    QCOMPARE(m_messages->count(), 0);
}

void TestDelayDlg::onlyTheModelsOutputs_data()
{
    QTest::addColumn<bool>("six");
    QTest::addColumn<Roles>("roles");
    QTest::addColumn<QStringList>("shown");
    const Roles all{6, 12, 15, 18, 22, 23, 1, 7};
    QTest::newRow("eight outputs") << false << all
                                   << QStringList{"1A 6", "6A 0", "7A 7", "12A 1", "15A 2", "18A 3", "22A 4", "23A 5"};
    QTest::newRow("six outputs") << true << all
                                 << QStringList{"6A 0", "12A 1", "15A 2", "18A 3", "22A 4", "23A 5"};
    // With eight outputs, three share role 3 and output 0 is left out. With six, output 7 does not
    // count, so outputs 0 and 1 take A and B.
    const Roles shared{3, 3, 0, 0, 0, 0, 0, 3};
    QTest::newRow("eight outputs, output 8 shares a role") << false << shared << QStringList{"3A 1", "3B 7"};
    QTest::newRow("six outputs, output 8 shares a role") << true << shared << QStringList{"3A 0", "3B 1"};
}

// The dialog shows the outputs the linked processor has: on the six-output
// model outputs 7 and 8 take no seat, whatever roles they still hold.
void TestDelayDlg::onlyTheModelsOutputs()
{
    QFETCH(bool, six);
    QFETCH(Roles, roles);
    QFETCH(QStringList, shown);
    SimulatedProcessor sim;
    setHidAccess(&sim);
    SettingsStore::removeUsbPath();
    // The six-output ID text makes the link see the six-output model; the g_modelIsTarvos check
    // below confirms it.
    if (six)
        sim.setIdText(kDeviceTagSix.toLatin1());
    QByteArray roleItem;
    for (int r : roles)
        roleItem.append(char(r));
    // Item 6 of the simulated processor is loaded with one byte per output role. The seats shown
    // below come from what the link reads.
    sim.setItem(6, roleItem);
    {
        // The window lives in this scope, so it and the dialog are gone before the simulated
        // access is removed.
        Tarvos window;
        window.tryConnect(false);
        TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window), kLinkTimeoutMs);
        QCOMPARE(bool(g_modelIsTarvos), !six);
        DelayDlg *dlg = openDialog();
        QCOMPARE(shownSeats(*dlg), shown);
        // A later UpdateDelayShow also keeps outputs 7 and 8 out.
        dlg->UpdateDelayShow();
        QCOMPARE(shownSeats(*dlg), shown);
        delete m_dlg.data();
    }
    setHidAccess(nullptr);
    // Runs any deferred deletes posted during the test before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDelayDlg::unitListSize_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << 2;
    QTest::newRow("English") << 1;
}

// The unit list is 50 x 25 pixels, as the skin draws it, and each unit's
// name fits beside its arrow.
void TestDelayDlg::unitListSize()
{
    QFETCH(int, language);
    SetLanguage::instance()->setLanguage(language);
    DelayDlg *dlg = openDialog();
    dlg->ReTranslate();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    auto *list = child<ComBoxBtn>(*dlg, "QCOMBOX_DelayUint");
    // This is the size and place the skin draws.
    QCOMPARE(list->size(), QSize(50, 25));
    QCOMPARE(list->pos(), QPoint(730, 50));
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    // The edit field is the part of the list left for text beside the arrow. Its width is what
    // every unit name must fit in.
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    for (int i = 0; i < list->count(); ++i)
        QVERIFY2(list->fontMetrics().horizontalAdvance(list->itemText(i)) <= field.width(),
                 qPrintable(QStringLiteral("%1 in %2 px").arg(list->itemText(i)).arg(field.width())));
}

void TestDelayDlg::seatImagesGiveTheButtonsTheirSize()
{
    DelayDlg *dlg = openDialog();
    for (bool setB : {false, true})
        for (int pos = 1; pos <= DelayDlg::kShownPositions; ++pos)
            QCOMPARE(dlg->seatButton(pos, setB)->size(), QSize(31, 23));
    QCOMPARE(dlg->size(), QSize(840, 660));
    QCOMPARE(dlg->summary()->pos(), QPoint(724, 90));
}

void TestDelayDlg::nothingSelectedAtFirst()
{
    // Outputs 0 and 1 are linked, so showing the link selection with nothing selected must still
    // light no button.
    g_linkGroups[1] = g_linkGroups[0];
    DelayDlg *dlg = openDialog();
    dlg->show();
    QCOMPARE(dlg->selectedChannel(), -1);
    QVERIFY(switchedOnOutputs(*dlg).isEmpty());
    QVERIFY(dlg->summary()->isHidden());
    dlg->ShowLinkSelection();
    QVERIFY(switchedOnOutputs(*dlg).isEmpty());
    QVERIFY(dlg->summary()->isHidden());

    // Selecting and then selecting none again.
    dlg->SetCurrentChannel(2);
    // Output 2 is not in the linked pair, so only its own button lights.
    QCOMPARE(switchedOnOutputs(*dlg), QList<int>{2});
    QVERIFY(!dlg->summary()->isHidden());
    // Both -1 and 8 count as no selection and hide the summary.
    for (int none : {-1, 8}) {
        dlg->SetCurrentChannel(none);
        QCOMPARE(dlg->selectedChannel(), -1);
        QVERIFY(switchedOnOutputs(*dlg).isEmpty());
        QVERIFY(dlg->summary()->isHidden());
    }
}

void TestDelayDlg::seatButtonSelectsThroughItsBox_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("setB");
    QTest::addColumn<int>("output");
    QTest::addColumn<QList<int>>("switchedOn");
    // Roles {6, 6, 12, 15, 18, 22, 23, 0}; outputs 2 and 5 linked.
    QTest::newRow("set A") << 6 << false << 0 << QList<int>{0};
    QTest::newRow("set B") << 6 << true << 1 << QList<int>{1};
    // Position 12 holds output 2 and position 22 holds output 5. They are linked, so a click on
    // either lights both.
    QTest::newRow("linked outputs light up") << 12 << false << 2 << QList<int>{2, 5};
    QTest::newRow("from the other one of the pair") << 22 << false << 5 << QList<int>{2, 5};
}

void TestDelayDlg::seatButtonSelectsThroughItsBox()
{
    QFETCH(int, position);
    QFETCH(bool, setB);
    QFETCH(int, output);
    QFETCH(QList<int>, switchedOn);
    setRoles({6, 6, 12, 15, 18, 22, 23, 0});
    g_linkGroups[5] = g_linkGroups[2];
    // 480 steps make the summary's first row read 346.
    g_currentScene.outputs[output].delay = 480;
    DelayDlg *dlg = openDialog();
    activate();
    QSignalSpy selected(dlg, &DelayDlg::CHPormpt_Clicked);
    // Another output first, so the click has a selection to move.
    dlg->SetCurrentChannel(output == 3 ? 4 : 3);
    selected.clear();

    QTest::mouseClick(dlg->seatButton(position, setB), Qt::LeftButton);
    QCOMPARE(dlg->selectedChannel(), output);
    QCOMPARE(intsOf(selected), QList<int>{output});
    // The button passes the focus to its seat's box.
    TRY_VERIFY(dlg->seatSpin(position, setB)->hasFocus());
    QCOMPARE(switchedOnOutputs(*dlg), switchedOn);
    QVERIFY(!dlg->summary()->isHidden());
    QCOMPARE(dlg->summary()->channel(), output);
    QCOMPARE(dlg->summary()->rowValue(0), QStringLiteral("346"));

    // Clicking the box itself selects the same way.
    const int other = output == 0 ? 3 : 0;
    // Output 0 sits at position 6, and output 3 (role 15) at position 15. The other output is
    // never the one clicked above.
    const int otherPos = other == 0 ? 6 : 15;
    selected.clear();
    QTest::mouseClick(dlg->seatSpin(otherPos, false), Qt::LeftButton);
    QCOMPARE(dlg->selectedChannel(), other);
    QCOMPARE(intsOf(selected), QList<int>{other});
}

void TestDelayDlg::typedValueReachesItsOutputAndLinkedOnes_data()
{
    QTest::addColumn<QList<int>>("group");   // linked with output 0, besides it
    QTest::addColumn<int>("linkedStart");
    QTest::addColumn<QString>("typed");      // ms
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("linkedAfter");
    QTest::addColumn<QList<int>>("announced");
    // Values are typed in ms. 3.125 ms times 48 steps is 150 steps, so output 0 moves from 100 by
    // +50.
    QTest::newRow("alone") << QList<int>{} << 0 << "3.125" << 150 << 0 << QList<int>{0};
    // Linked output 3 moves by the same +50: 460 + 50 = 510, clamped to 480.
    QTest::newRow("linked, clamped at 480") << QList<int>{3} << 460 << "3.125" << 150 << 480 << QList<int>{0, 3};
    // 0 ms moves output 0 by -100. Linked output 3 would go from 20 to -80 and is clamped to 0.
    QTest::newRow("linked, clamped at 0") << QList<int>{3} << 20 << "0" << 0 << 0 << QList<int>{0, 3};
    // Output 6 has no role and no box: it still moves and is announced.
    QTest::newRow("linked without a box") << QList<int>{6, 2} << 200 << "1.000" << 48 << 148
                                          << QList<int>{0, 2, 6};
}

void TestDelayDlg::typedValueReachesItsOutputAndLinkedOnes()
{
    QFETCH(QList<int>, group);
    QFETCH(int, linkedStart);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(int, linkedAfter);
    QFETCH(QList<int>, announced);
    setRoles({6, 12, 15, 18, 22, 23, 0, 0});
    // In the last row, 1.000 ms is 48 steps, a move of -52 from 100, so outputs 2 and 6 go from
    // 200 to 148.
    setDelays(100);
    for (int j : group) {
        // An output is linked by copying output 0's group value into it.
        g_linkGroups[j] = g_linkGroups[0];
        g_currentScene.outputs[j].delay = int16_t(linkedStart);
    }
    DelayDlg *dlg = openDialog();
    activate();
    QSignalSpy changed(dlg, &DelayDlg::UpdateDelay);
    NumSpin *box = dlg->seatSpin(6, false);
    QTest::mouseClick(box, Qt::LeftButton);
    TRY_VERIFY(box->hasFocus());
    // selectAll makes the typed text replace the box's value instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, typed);
    // Return commits the edit.
    QTest::keyClick(box, Qt::Key_Return);

    QCOMPARE(int(g_currentScene.outputs[0].delay), value);
    for (int j : group)
        QCOMPARE(int(g_currentScene.outputs[j].delay), linkedAfter);
    for (int i = 1; i < kOutputCount; ++i)
        if (!group.contains(i))
            QCOMPARE(int(g_currentScene.outputs[i].delay), 100);
    // UpdateDelay is emitted once per moved output, the edited one included, in ascending order.
    QCOMPARE(intsOf(changed), announced);
    // The linked outputs' boxes show their new delays; they start no change.
    for (int pos : {12, 15, 18, 22, 23}) {
        NumSpin *s = dlg->seatSpin(pos, false);
        QCOMPARE(s->value(), int(g_currentScene.outputs[s->ownerIndex()].delay));
    }
    // The summary follows the edited output 0.
    QCOMPARE(dlg->summary()->channel(), 0);
    QCOMPARE(m_messages->count(), 0);
}

DelayDlg *TestDelayDlg::openWithLinkedPair()
{
    setRoles({6, 12, 15, 18, 22, 23, 0, 0});
    setDelays(100);
    g_linkGroups[3] = g_linkGroups[2];
    DelayDlg *dlg = openDialog();
    activate();
    return dlg;
}

void TestDelayDlg::typedValueKeptWhenASeatButtonIsClicked()
{
    DelayDlg *dlg = openWithLinkedPair();
    QSignalSpy changed(dlg, &DelayDlg::UpdateDelay);
    QSignalSpy selected(dlg, &DelayDlg::CHPormpt_Clicked);
    // Output 2 sits at role 15's seat and is linked to output 3.
    NumSpin *box = dlg->seatSpin(15, false); // output 2
    QTest::mouseClick(box, Qt::LeftButton);
    TRY_VERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("5.000"));
    // No Return: the click on another seat takes the focus, which commits.
    QTest::mouseClick(dlg->seatButton(22, false), Qt::LeftButton); // output 4

    // 5.000 ms is 240 steps. Linked output 3 moves with it from 100 to 240, and output 4 is
    // untouched.
    QCOMPARE(int(g_currentScene.outputs[2].delay), 240);
    QCOMPARE(int(g_currentScene.outputs[3].delay), 240);
    QCOMPARE(int(g_currentScene.outputs[4].delay), 100);
    QCOMPARE(intsOf(changed), (QList<int>{2, 3}));
    QCOMPARE(dlg->selectedChannel(), 4);
    QCOMPARE(intsOf(selected).last(), 4);
    TRY_VERIFY(dlg->seatSpin(22, false)->hasFocus());
    // The newly focused box shows output 4's 100, while output 3's box at position 18 shows 240.
    QCOMPARE(dlg->seatSpin(22, false)->value(), 100);
    QCOMPARE(dlg->seatSpin(18, false)->value(), 240);
}

void TestDelayDlg::valueEqualToStoredChangesNothing()
{
    setRoles({6, 12, 15, 18, 22, 23, 0, 0});
    setDelays(100);
    g_linkGroups[1] = g_linkGroups[0];
    DelayDlg *dlg = openDialog();
    activate();
    // The model moved elsewhere; the dialog was not refreshed.
    g_currentScene.outputs[0].delay = 200;
    QSignalSpy changed(dlg, &DelayDlg::UpdateDelay);
    NumSpin *box = dlg->seatSpin(6, false);
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    // 4.167 ms is 200 steps (4.167 × 48 = 200.016), the value the model already holds.
    QTest::keyClicks(box, QStringLiteral("4.167"));
    QTest::keyClick(box, Qt::Key_Return);
    // The box takes the model's 200, yet nothing is announced and linked output 1 stays at 100.
    // The edit is compared with the model, not with what the box showed.
    QCOMPARE(box->value(), 200);
    QVERIFY(changed.isEmpty());
    QCOMPARE(int(g_currentScene.outputs[1].delay), 100);

    // Values the dialog sets itself are no edits.
    setDelays(50);
    dlg->UpdateDelayShow();
    QVERIFY(changed.isEmpty());
    // Output 1 reads 50 only because setDelays wrote it.
    QCOMPARE(int(g_currentScene.outputs[1].delay), 50);
}

void TestDelayDlg::unitList_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text"); // of a box at 480 steps
    // In the list, index 0 is ms, 1 is cm and 2 is inch. At 480 steps a box shows 10.000 ms, 346
    // cm or 136 inch.
    QTest::newRow("cm") << 1 << kDelayUnitCm << "346";
    QTest::newRow("inch") << 2 << kDelayUnitInch << "136";
    QTest::newRow("ms") << 0 << kDelayUnitMs << "10.000";
    // Index -1 goes straight to the slot and leaves inch in place, yet it is still announced once.
    QTest::newRow("index -1 keeps the unit") << -1 << kDelayUnitInch << "136";
}

void TestDelayDlg::unitList()
{
    QFETCH(int, index);
    QFETCH(int, unit);
    QFETCH(QString, text);
    setRoles({6, 12, 15, 18, 22, 23, 0, 0});
    setDelays(480);
    const bool keep = index < 0;
    // The starting unit differs from the target so that a list change is a real change. For the -1
    // row the unit already is inch.
    g_delayUnit = keep ? kDelayUnitInch : (unit == kDelayUnitMs ? kDelayUnitCm : kDelayUnitMs);
    DelayDlg *dlg = openDialog();
    auto *list = child<ComBoxBtn>(*dlg, "QCOMBOX_DelayUint");
    // The list opens on the index of the current unit.
    QCOMPARE(list->currentIndex(), g_delayUnit == kDelayUnitMs ? 0 : g_delayUnit == kDelayUnitCm ? 1 : 2);
    QSignalSpy announced(dlg, &DelayDlg::delayUintChanged);
    if (keep)
        dlg->On_DelayUint_CurChanged(-1);
    else
        list->setCurrentIndex(index);
    QCOMPARE(g_delayUnit, unit);
    QCOMPARE(announced.size(), 1);
    for (int pos : {6, 12, 15, 18, 22, 23})
        QCOMPARE(dlg->seatSpin(pos, false)->text(), text);
    // A unit change alters only what the boxes show; every stored delay stays at 480.
    for (int i = 0; i < kOutputCount; ++i)
        QCOMPARE(int(g_currentScene.outputs[i].delay), 480);
}

void TestDelayDlg::languageChangeMakesTheUnitMs()
{
    g_delayUnit = kDelayUnitCm;
    DelayDlg *dlg = openDialog();
    auto *list = child<ComBoxBtn>(*dlg, "QCOMBOX_DelayUint");
    SetLanguage::instance()->setLanguage(1);
    dlg->ReTranslate();
    // After ReTranslate in language 1 the unit is ms again although cm was set. The list shows
    // index 0 and English item names.
    QCOMPARE(g_delayUnit, kDelayUnitMs);
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(list->itemText(1), QStringLiteral("cm"));
    QCOMPARE(child<QLabel>(*dlg, "QWidget_Title_Label")->text(), QStringLiteral("TCR setting"));
}

void TestDelayDlg::dragByTheTopBand_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<QPoint>("moved");
    // Rows 0..24 form the drag band, so a press at y 25 moves nothing.
    QTest::newRow("in the band") << 10 << QPoint(40, 30);
    QTest::newRow("band edge") << 24 << QPoint(40, 30);
    QTest::newRow("below the band") << 25 << QPoint(0, 0);
}

void TestDelayDlg::dragByTheTopBand()
{
    QFETCH(int, y);
    QFETCH(QPoint, moved);
    DelayDlg *dlg = openDialog();
    dlg->move(50, 50);
    dlg->show();
    QCOMPARE(DialogTestKit::dragFrom(*dlg, y), moved);
}

void TestDelayDlg::closeButtonAnnouncesAndDeletes()
{
    DelayDlg *dlg = openDialog();
    dlg->show();
    QSignalSpy closing(dlg, &DelayDlg::closeDelayDlg);
    QTest::mouseClick(child<QPushButton>(*dlg, "QB_CloseDlg"), Qt::LeftButton);
    QCOMPARE(closing.size(), 1);
    // The close deletes the dialog through a deferred delete. Flushing the deferred deletes lets
    // the QPointer go null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TRY_VERIFY(m_dlg.isNull());
}

void TestDelayDlg::editOnTheWire()
{
    SimulatedProcessor sim;
    setHidAccess(&sim);
    SettingsStore::removeUsbPath();
    // Every output on the simulated processor starts at 100 before the link is made.
    SceneBlock stored = sim.scene();
    for (int i = 0; i < kOutputCount; ++i)
        stored.outputs[i].delay = 100;
    sim.setScene(stored);
    {
        Tarvos window;
        window.tryConnect(false);
        TRY_VERIFY_WITH_TIMEOUT(linkedAndRead(window), kLinkTimeoutMs);
        // Waits until the link's start-up traffic ends, so the log cleared below holds only the
        // edit's frames.
        TRY_VERIFY_WITH_TIMEOUT(settled(sim.log()), kWireTimeoutMs);
        DelayDlg *dlg = openDialog();
        activate();
        // Output 2 sits at its role's seat.
        NumSpin *box = nullptr;
        // The search stops at the first shown set A box owned by output 2.
        for (int pos = 1; pos <= DelayDlg::kShownPositions && !box; ++pos)
            if (!dlg->seatSpin(pos, false)->isHidden() && dlg->seatSpin(pos, false)->ownerIndex() == 2)
                box = dlg->seatSpin(pos, false);
        QVERIFY(box);
        sim.clearLog();
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("2.500"));
        QTest::keyClick(box, Qt::Key_Return);
        // 2.500 ms is 120 steps, and the model holds it at once.
        QCOMPARE(int(g_currentScene.outputs[2].delay), 120);

        // The simulated processor reaches 120 only once the write goes out, so this waits for it.
        TRY_COMPARE_WITH_TIMEOUT(int(sim.scene().outputs[2].delay), 120, kWireTimeoutMs);
        TRY_VERIFY_WITH_TIMEOUT(settled(sim.log()), kWireTimeoutMs);
        QList<QPair<int, int>> outputWrites;
        for (const auto &f : sim.log())
            if (isWrite(f) && f.type == kFrameTypeOutput)
                outputWrites << qMakePair(int(f.channel), int(f.dataId));
        // Exactly one output-type write goes out, for channel 2 with data id kOutputGroupFirst; no
        // other output is written.
        QCOMPARE(outputWrites, (QList<QPair<int, int>>{{2, kOutputGroupFirst}}));
        for (int i = 0; i < kOutputCount; ++i)
            if (i != 2)
                QCOMPARE(int(sim.scene().outputs[i].delay), 100);
        QVERIFY(sim.protocolErrors().isEmpty());
        // The dialog is deleted inside the scope, before the window.
        delete m_dlg.data();
    }
    setHidAccess(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Destroyed while shown, the dialog hides; the box, losing the focus then,
// commits the typed text after the dialog is gone.
void TestDelayDlg::destroyedWhileTyping()
{
    // Outputs 2 and 3 are linked, and every output is at 100.
    DelayDlg *dlg = openWithLinkedPair();
    QSignalSpy changed(dlg, &DelayDlg::UpdateDelay);
    NumSpin *box = dlg->seatSpin(15, false); // output 2
    box->setFocus();
    TRY_VERIFY(box->hasFocus());
    box->selectAll();
    // 5.000 ms would be 240 steps.
    QTest::keyClicks(box, QStringLiteral("5.000"));
    // The delete also clears m_dlg, so cleanup's delete does nothing.
    delete dlg;
    QVERIFY(!m_dlg);
    // No UpdateDelay reaches the spy, and every output, linked output 3 included, keeps 100 steps.
    QVERIFY(changed.isEmpty());
    for (int i = 0; i < kOutputCount; ++i)
        QCOMPARE(int(g_currentScene.outputs[i].delay), 100);
}

QTEST_MAIN(TestDelayDlg)
#include "tst_delaydlg.moc"
