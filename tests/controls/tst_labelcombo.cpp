// The clickable label and the pop-up combo box.

#include "Waits.h"
#include "ComBoxBtn.h"
#include "NumLabel.h"
#include "WindowSystemInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a mouse event at the widget's centre and sends it straight to the widget with
// QApplication::sendEvent. A release reports no buttons held. Any other type reports the given
// button as held, as a real press would.
void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button)
{
    const QPoint at = w->rect().center();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The events of a real double click.
void doubleClick(QWidget *w)
{
    sendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton);
}

// Logs each clicked and doubleClicked emission of the label as a string, in the order they fire,
// so a test can compare the whole sequence. The list lives on the heap and is deleted when the
// label is destroyed. Callers must not delete it or read it after the label is gone.
QStringList *logOf(NumLabel *label)
{
    auto *log = new QStringList;
    // The label is the context object, so these lambdas stop being called once the label is
    // destroyed.
    QObject::connect(label, &NumLabel::clicked, label, [log] { log->append(QStringLiteral("clicked")); });
    QObject::connect(label, &NumLabel::doubleClicked, label,
                     [log](int i) { log->append(QStringLiteral("doubleClicked(%1)").arg(i)); });
    QObject::connect(label, &QObject::destroyed, [log] { delete log; });
    return log;
}

// Treats the popup as open only when the combo's view is visible and the application also has an
// active popup widget.
bool popupOpen(ComBoxBtn *combo)
{
    return combo->view()->isVisible() && QApplication::activePopupWidget() != nullptr;
}

} // namespace

class LabelComboTest : public QObject
{
    Q_OBJECT
private slots:
    void labelSignals_data();
    void labelSignals();
    void labelHighlight();

    void comboOpensOnClick_data();
    void comboOpensOnClick();
    void comboFaceSelectsNothing();
    void comboWheelOnlyWithFocus();
    void comboWheelByNotches_data();
    void comboWheelByNotches();
};

// Each row sets clickability, an index (-1 means setIndex is not called), a gesture and the
// expected log. With an index set, a click logs doubleClicked(4) instead of clicked. A clickable
// double click logs three entries, clicked, doubleClicked(-1), clicked. A non-clickable one logs
// only doubleClicked(-1). A right click logs nothing.
void LabelComboTest::labelSignals_data()
{
    QTest::addColumn<bool>("clickable");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("click") << true << -1 << "click" << QStringList{"clicked"};
    QTest::newRow("click with index") << true << 4 << "click" << QStringList{"doubleClicked(4)"};
    QTest::newRow("click, not clickable") << false << -1 << "click" << QStringList{};
    QTest::newRow("right click") << true << -1 << "right" << QStringList{};
    QTest::newRow("double click") << true << -1 << "double"
                                  << QStringList{"clicked", "doubleClicked(-1)", "clicked"};
    QTest::newRow("double click, not clickable") << false << -1 << "double" << QStringList{"doubleClicked(-1)"};
    QTest::newRow("double click with index") << true << 2 << "double"
                                             << QStringList{"doubleClicked(2)", "doubleClicked(2)", "doubleClicked(2)"};
}

void LabelComboTest::labelSignals()
{
    QFETCH(bool, clickable);
    QFETCH(int, index);
    QFETCH(QString, gesture);
    QFETCH(QStringList, expected);
    NumLabel label;
    label.setText(QStringLiteral("12"));
    label.resize(40, 20);
    label.setClickable(clickable);
    if (index != -1)
        label.setIndex(index);
    // The cursor shape must follow clickability: a pointing hand when clickable, an arrow when
    // not.
    QCOMPARE(label.cursor().shape(), clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The label owns the log, which is freed when the label leaves scope at the end of this
    // function.
    const QStringList *log = logOf(&label);
    if (gesture == QLatin1String("click")) {
        QTest::mouseClick(&label, Qt::LeftButton);
    } else if (gesture == QLatin1String("right")) {
        QTest::mouseClick(&label, Qt::RightButton);
    } else {
        doubleClick(&label);
    }
    QCOMPARE(*log, expected);
}

// highlight must turn the text colour to #F00 and show it in the palette. unhighlight must restore
// 0x666666. A later font size change must keep bold set.
void LabelComboTest::labelHighlight()
{
    QWidget window;
    auto *label = new NumLabel(&window);
    label->setText(QStringLiteral("3"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    label->highlight();
    QCOMPARE(label->textColor(), QStringLiteral("#F00"));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    label->unhighlight();
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x66, 0x66, 0x66));
    label->setTextColor(QStringLiteral("#123456"));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
    label->setBold(true);
    QVERIFY(label->font().bold());
    label->setFontSize(17);
    QCOMPARE(label->font().pointSize(), 17);
    QVERIFY(label->font().bold());
}

// Each row gives the number of items and a click position as a fraction of the face's width. The
// list should open only with two or more items. For example, 0.98 clicks near the right edge of
// the face, so the whole face, not just part of it, must open the list.
void LabelComboTest::comboOpensOnClick_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<double>("where"); // fraction of the face's width
    QTest::addColumn<bool>("opens");
    QTest::newRow("2 items, left edge") << 2 << 0.02 << true;
    QTest::newRow("2 items, centre") << 2 << 0.5 << true;
    QTest::newRow("2 items, right edge") << 2 << 0.98 << true;
    QTest::newRow("3 items") << 3 << 0.5 << true;
    QTest::newRow("1 item") << 1 << 0.5 << false;
    QTest::newRow("no items") << 0 << 0.5 << false;
}

void LabelComboTest::comboOpensOnClick()
{
    QFETCH(int, items);
    QFETCH(double, where);
    QFETCH(bool, opens);
    QWidget window;
    auto *combo = new ComBoxBtn(&window);
    // A fixed size keeps the fractional click positions the same on every run.
    combo->setGeometry(10, 10, 91, 22);
    for (int i = 0; i < items; ++i)
        combo->addItem(QStringLiteral("item %1").arg(i));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLineEdit *face = combo->lineEdit();
    QVERIFY(face);
    // The face must be a read-only line edit with centred text, and the list must show up to 20
    // items.
    QVERIFY(face->isReadOnly());
    QCOMPARE(face->alignment(), Qt::AlignCenter);
    QCOMPARE(combo->maxVisibleItems(), 20);

    QTest::mouseClick(face, Qt::LeftButton, Qt::NoModifier, QPoint(int(face->width() * where), face->height() / 2));
    QCOMPARE(popupOpen(combo), opens);
    // The popup is closed and checked shut before the right-click part, so that part starts from a
    // closed list.
    combo->hidePopup();
    TRY_VERIFY(!popupOpen(combo));
    // Any button of the mouse asks for the list.
    if (opens) {
        QTest::mouseClick(face, Qt::RightButton);
        QVERIFY(popupOpen(combo));
        combo->hidePopup();
    }
}

// A double click on the read-only face must neither select its text nor change it.
void LabelComboTest::comboFaceSelectsNothing()
{
    QWidget window;
    auto *combo = new ComBoxBtn(&window);
    combo->setGeometry(10, 10, 150, 22);
    combo->addItem(QStringLiteral("Analog input"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLineEdit *face = combo->lineEdit();
    QCOMPARE(face->text(), QStringLiteral("Analog input"));
    QTest::mouseDClick(face, Qt::LeftButton, Qt::NoModifier, QPoint(face->width() / 2, face->height() / 2));
    QVERIFY(!face->hasSelectedText());
    QCOMPARE(face->text(), QStringLiteral("Analog input"));
}

void LabelComboTest::comboWheelOnlyWithFocus()
{
    QWidget window;
    auto *combo = new ComBoxBtn(&window);
    auto *elsewhere = new QLineEdit(&window);
    combo->setGeometry(10, 10, 91, 22);
    elsewhere->setGeometry(10, 50, 91, 22);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    combo->setCurrentIndex(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus();
    // Focus is moved to the other line edit so the combo starts unfocused.
    TRY_VERIFY(elsewhere->hasFocus());
    // Focus by click only: neither the wheel nor Tab gives it (the face draws no focus mark).
    QCOMPARE(combo->focusPolicy(), Qt::ClickFocus);

    // Sends a wheel event straight to the combo's centre, with only a vertical angle delta and no
    // scroll phase.
    const auto wheel = [combo](int delta) {
        const QPointF at(combo->width() / 2.0, combo->height() / 2.0);
        QWheelEvent e(at, combo->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &e);
    };
    // -120 is one notch down. Without focus the index must stay at 1.
    wheel(-120);
    QCOMPARE(combo->currentIndex(), 1);

    combo->setFocus();
    // Either the combo or its line edit may end up holding focus, so both are accepted.
    TRY_VERIFY(combo->hasFocus() || combo->lineEdit()->hasFocus());
    wheel(-120);
    // With focus, the same notch moves the index from 1 to 2.
    QCOMPARE(combo->currentIndex(), 2);
}

// Each row lists the angle deltas and the index after each event, starting at entry 1 of four.
// Eight events of 15 reach 120 only on the eighth, so the index stays 1 seven times and then
// becomes 0. A single -240 moves two entries, from 1 to 3. Horizontal deltas leave it at 1.
void LabelComboTest::comboWheelByNotches_data()
{
    QTest::addColumn<QVector<QPoint>>("turns"); // angle deltas, one event each
    QTest::addColumn<QList<int>>("indexes");  // after each turn, from entry 1
    QTest::newRow("one notch down") << QVector<QPoint>{{0, -120}} << QList<int>{2};
    QTest::newRow("eight events of 15 up") << QVector<QPoint>(8, QPoint(0, 15)) << QList<int>{1, 1, 1, 1, 1, 1, 1, 0};
    QTest::newRow("two notches down in one event") << QVector<QPoint>{{0, -240}} << QList<int>{3};
    QTest::newRow("a horizontal swipe") << QVector<QPoint>{{-120, 0}, {120, 0}} << QList<int>{1, 1};
}

// With focus, one entry per gathered notch (a choice each, as a pick from
// the list); nothing for a turn with no vertical part.
void LabelComboTest::comboWheelByNotches()
{
    QFETCH(QVector<QPoint>, turns);
    QFETCH(QList<int>, indexes);
    QWidget window;
    auto *combo = new ComBoxBtn(&window);
    combo->setGeometry(10, 10, 91, 22);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    combo->setCurrentIndex(1);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    combo->setFocus();
    TRY_VERIFY(combo->hasFocus() || combo->lineEdit()->hasFocus());
    // Counts the activated emissions caused by the wheel turns.
    QSignalSpy chosen(combo, QOverload<int>::of(&QComboBox::activated));
    QList<int> seen;
    for (const QPoint &turn : turns) {
        // Delivers each turn through WindowSystemInput::turnWheel rather than
        // QApplication::sendEvent, and records the index after every event.
        WindowSystemInput::turnWheel(combo, combo->rect().center(), turn);
        seen << combo->currentIndex();
    }
    QCOMPARE(seen, indexes);
    // The expected number of activations is the distance moved from entry 1. For example, -240
    // ends at 3 and gives 2, while the horizontal swipe gives 0. Wheel turns must also leave the
    // popup closed.
    QCOMPARE(chosen.size(), std::abs(indexes.last() - 1));
    QVERIFY(!popupOpen(combo));
}

QTEST_MAIN(LabelComboTest)
#include "tst_labelcombo.moc"
