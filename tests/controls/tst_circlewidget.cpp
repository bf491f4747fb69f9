// The selected-band marker: the halo's frame sequence, what repaints and what
// does not, the animation clock, and what a frame looks like.

#include "Waits.h"
#include "Circlewidget.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QtTest>

namespace {

// Notes the paint events a widget gets.
struct PaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

class CirclewidgetTest : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void haloCycle_data();
    void haloCycle();
    void textWaitsForTheNextRepaint();
    void neverPlacedStopsAtTheFirstFrame();
    void placedKeepsAnimatingUntilStopped();
    void paintsDiscTextAndHalo();
};

void CirclewidgetTest::defaults()
{
    Circlewidget w;
    QCOMPARE(w.haloRadius(), 5);
    QCOMPARE(w.haloOpacityStep(), 7);
    QCOMPARE(w.color(), QColor("#22e5d2"));
    QCOMPARE(w.textColor(), QColor("#031a17"));
    QVERIFY(w.text().isEmpty());
    QVERIFY(!w.isAnimated());
}

void CirclewidgetTest::haloCycle_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<int>>("radii");
    QTest::addColumn<QVector<int>>("steps");

    // Eleven frames a cycle at 30 pixels, then it starts over.
    QTest::newRow("30 wide") << 30 << QVector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 5, 6}
                             << QVector<int>{7, 7, 7, 6, 5, 4, 3, 2, 1, 0, 7, 7};
    // The graph's 41 x 41 marker (half 20): the fade runs below zero.
    QTest::newRow("41 wide") << 41
                             << QVector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 5}
                             << QVector<int>{7, 7, 7, 7, 7, 7, 7, 7, 6, 5, 4, 3, 2, 1, 0, 7};
    // Too small for the halo to come back: it fades on, also past a restart.
    QTest::newRow("16 wide") << 16 << QVector<int>{6, 7, 8, 5, 6} << QVector<int>{6, 5, 4, 3, 2};
}

void CirclewidgetTest::haloCycle()
{
    QFETCH(int, width);
    QFETCH(QVector<int>, radii);
    QFETCH(QVector<int>, steps);

    Circlewidget w;
    w.setGeometry(10, 10, width, width);
    for (int i = 0; i < radii.size(); ++i) {
        w.nextAnimationFrame();
        QCOMPARE(w.haloRadius(), radii[i]);
        QCOMPARE(w.haloOpacityStep(), steps[i]);
    }
}

void CirclewidgetTest::textWaitsForTheNextRepaint()
{
    QWidget top;
    top.resize(100, 100);
    auto *w = new Circlewidget(&top);
    w->setGeometry(10, 10, 41, 41);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    PaintWatch watch;
    w->installEventFilter(&watch);
    QCoreApplication::processEvents();
    watch.painted = false;

    w->setText(QStringLiteral("7"));
    w->setTextColor(Qt::red);
    QCoreApplication::processEvents();
    QVERIFY(!watch.painted);

    w->setColor(QColor("#ffc1a3"));
    TRY_VERIFY(watch.painted);
    QCOMPARE(w->text(), QStringLiteral("7"));
    QCOMPARE(w->color(), QColor("#ffc1a3"));
}

void CirclewidgetTest::neverPlacedStopsAtTheFirstFrame()
{
    // The graph empties the marker's geometry when nothing is selected.
    QWidget top;
    auto *w = new Circlewidget(&top);
    w->setGeometry(QRect());
    w->setAnimated(true);
    QVERIFY(w->isAnimated());
    w->nextAnimationFrame();
    QVERIFY(!w->isAnimated());
    // Placed again, it animates again; a size alone at the origin is not null.
    w->setGeometry(0, 0, 41, 41);
    w->setAnimated(true);
    w->nextAnimationFrame();
    QVERIFY(w->isAnimated());
}

void CirclewidgetTest::placedKeepsAnimatingUntilStopped()
{
    QWidget top;
    auto *w = new Circlewidget(&top);
    w->setGeometry(5, 5, 41, 41);
    top.show();
    w->setAnimated(true);
    // The clock moves the halo on by itself.
    TRY_VERIFY_WITH_TIMEOUT(w->haloRadius() >= 8, 5000);
    w->setAnimated(false);
    const int stopped = w->haloRadius();
    QTest::qWait(3 * Circlewidget::kFrameMs);
    QCOMPARE(w->haloRadius(), stopped);
    // Restarting keeps one clock.
    w->setAnimated(true);
    w->setAnimated(true);
    QVERIFY(w->isAnimated());
}

void CirclewidgetTest::paintsDiscTextAndHalo()
{
    Circlewidget w;
    w.setGeometry(0, 0, 41, 41);
    w.setColor(QColor(0, 0, 255));
    w.setTextColor(QColor(255, 0, 0));
    for (int i = 0; i < 7; ++i) // radius 12, opacity 0.7
        w.nextAnimationFrame();
    QCOMPARE(w.haloRadius(), 12);
    QCOMPARE(w.haloOpacityStep(), 7);

    QImage bare(41, 41, QImage::Format_ARGB32_Premultiplied);
    bare.fill(Qt::transparent);
    w.render(&bare, QPoint(), QRegion(), QWidget::RenderFlags());
    // Solid disc around the centre (20, 20), halo at 70 % just outside it,
    // nothing beyond the halo.
    QCOMPARE(bare.pixelColor(20, 20), QColor(0, 0, 255));
    QCOMPARE(bare.pixelColor(20, 15), QColor(0, 0, 255));
    const QColor halo = bare.pixelColor(20 + 10, 20);
    QVERIFY2(std::abs(halo.alpha() - 178) <= 3, qPrintable(QString::number(halo.alpha())));
    QCOMPARE(bare.pixelColor(20 + 13, 20).alpha(), 0);

    w.setText(QStringLiteral("8"));
    QImage withText(41, 41, QImage::Format_ARGB32_Premultiplied);
    withText.fill(Qt::transparent);
    w.render(&withText, QPoint(), QRegion(), QWidget::RenderFlags());
    bool red = false;
    for (int y = 12; y < 28; ++y)
        for (int x = 12; x < 28; ++x)
            red = red || withText.pixelColor(x, y).red() > 128;
    QVERIFY(red);
}

QTEST_MAIN(CirclewidgetTest)
#include "tst_circlewidget.moc"
