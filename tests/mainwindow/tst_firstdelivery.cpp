// The application filter's record of deliveries: one action per key press,
// wheel turn and mouse press or release, however many widgets Qt hands the
// event (or, for the mouse, its copies) to on the way up.

#include "FirstDelivery.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

namespace {

// Counts, per event type, how often a filter built on FirstDelivery acts.
class CountingFilter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool counted = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::KeyPress || type == QEvent::Wheel;
        if (type == QEvent::KeyRelease)
            m_delivery.isFirst(watched, event);
        if (counted && m_delivery.isFirst(watched, event)) {
            ++acts[type];
            firstReceivers << m_delivery.firstReceiver();
        }
        return false;
    }
    QHash<int, int> acts;
    QList<QWidget *> firstReceivers;

private:
    FirstDelivery m_delivery;
};

} // namespace

class FirstDeliveryTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneActionPerUserEvent_data();
    void oneActionPerUserEvent();

private:
    QWidget *m_window = nullptr;
    QLabel *m_label = nullptr;     // deep inside two parents; takes nothing
    QPushButton *m_button = nullptr; // takes presses itself
    CountingFilter m_filter;
};

void FirstDeliveryTest::init()
{
    m_window = new QWidget;
    m_window->resize(300, 200);
    auto *frame = new QFrame(m_window);
    auto *inner = new QWidget(frame);
    m_label = new QLabel(QStringLiteral("label"), inner);
    m_label->setGeometry(10, 10, 100, 30);
    inner->setGeometry(10, 10, 150, 60);
    frame->setGeometry(10, 10, 200, 80);
    m_button = new QPushButton(QStringLiteral("button"), m_window);
    m_button->setGeometry(10, 120, 100, 30);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_filter.acts.clear();
    m_filter.firstReceivers.clear();
    qApp->installEventFilter(&m_filter);
}

void FirstDeliveryTest::cleanup()
{
    qApp->removeEventFilter(&m_filter);
    delete m_window;
    m_window = nullptr;
}

void FirstDeliveryTest::oneActionPerUserEvent_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("count"); // user events of that kind, one after another
    QTest::newRow("a press on a label, handed to two parents") << "press" << "label" << 1;
    QTest::newRow("a release on a label") << "release" << "label" << 1;
    QTest::newRow("a click on a label") << "click" << "label" << 1;
    QTest::newRow("two clicks on a label") << "click" << "label" << 2;
    QTest::newRow("a click on a button that takes it") << "click" << "button" << 1;
    QTest::newRow("a press on the window itself") << "press" << "window" << 1;
    QTest::newRow("a wheel turn over a label") << "wheel" << "label" << 1;
    QTest::newRow("three wheel turns over a label") << "wheel" << "label" << 3;
    QTest::newRow("a key at a label") << "key" << "label" << 1;
    QTest::newRow("two keys at a label") << "key" << "label" << 2;
}

// Driven as the window system delivers input, to the widget under the
// pointer: the filter acts once per user event, there, and never for the
// parents Qt hands it on to.
void FirstDeliveryTest::oneActionPerUserEvent()
{
    QFETCH(QString, input);
    QFETCH(QString, target);
    QFETCH(int, count);
    QWidget *w = target == QLatin1String("label") ? static_cast<QWidget *>(m_label)
        : target == QLatin1String("button")        ? static_cast<QWidget *>(m_button)
                                                   : m_window;
    const QPoint at = target == QLatin1String("window") ? QPoint(250, 180) : w->mapTo(m_window, w->rect().center());
    QCOMPARE(m_window->childAt(at), target == QLatin1String("window") ? nullptr : w);
    QWindow *handle = m_window->windowHandle();
    int type = QEvent::MouseButtonPress;
    for (int n = 0; n < count; ++n) {
        if (input == QLatin1String("press")) {
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
        } else if (input == QLatin1String("release")) {
            type = QEvent::MouseButtonRelease;
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
        } else if (input == QLatin1String("click")) {
            QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at, 30);
        } else if (input == QLatin1String("wheel")) {
            type = QEvent::Wheel;
            QWheelEvent e(QPointF(at), QPointF(m_window->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            e.setTimestamp(ulong(1000 + n)); // a millisecond apart
            QSpontaneKeyEvent::setSpontaneous(&e);
            qApp->notify(handle, &e);
        } else {
            type = QEvent::KeyPress;
            w->setFocus();
            QTest::keyClick(w, Qt::Key_X);
        }
    }
    QCOMPARE(m_filter.acts.value(type), count);
    if (type != QEvent::KeyPress)
        for (QWidget *first : m_filter.firstReceivers)
            QCOMPARE(first, w);
}

QTEST_MAIN(FirstDeliveryTest)
#include "tst_firstdelivery.moc"
