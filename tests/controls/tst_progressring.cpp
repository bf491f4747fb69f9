// The progress ring: the filled sector follows value / maximum clockwise from
// twelve o'clock, the full ring at the maximum empties 50 ms later, and a
// maximum of 0 or less draws an empty ring.

#include "Waits.h"
#include "QCustomProgressbar.h"
#include "SkinLoader.h"

#include <QDir>
#include <QImage>
#include <QtMath>
#include <QtTest>

namespace {

// Solid colours of the two skin images; a pixel counts as filled or empty only by exact equality
// with one of them, so sampled directions must keep off antialiased sector edges.
const QColor kBack(20, 40, 200);
const QColor kFront(220, 30, 30);

// The colour at `degrees` clockwise from twelve o'clock, 100 pixels from the centre.
QColor colourAt(const QImage &img, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    // The ring is 260 by 260, so its centre is (130, 130), and y grows downward, hence the minus.
    // Example: 90 degrees gives (230, 130), right of the centre; 180 gives (130, 230), below it.
    const QPoint p(int(130 + 100 * std::sin(a)), int(130 - 100 * std::cos(a)));
    return QColor(img.pixel(p));
}

} // namespace

class ProgressRingTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sector_data();
    void sector();
    void fullRingEmptiesAtMaximum();
    void belowMaximumStays();

private:
    // Renders the ring off screen, so no window has to be shown.
    QImage paint(QCustomProgressbar &ring) { return ring.grab().toImage(); }

    QTemporaryDir m_skin;
    QString m_savedThemePath;
};

void ProgressRingTest::initTestCase()
{
    // Solid skin images, named as the ring loads them (no extension).
    QVERIFY(m_skin.isValid());
    QVERIFY(QDir(m_skin.path()).mkpath(QStringLiteral("Processbar")));
    // Each image is saved with the format named explicitly, because the file has no extension to
    // infer it from.
    for (const auto &[name, colour] : {std::pair{"progress_back", kBack}, std::pair{"progress_front", kFront}}) {
        QImage img(260, 260, QImage::Format_RGB32);
        img.fill(colour);
        QVERIFY(img.save(m_skin.filePath(QStringLiteral("Processbar/") + QLatin1String(name)), "PNG"));
    }
    // The global is saved so cleanupTestCase can restore it, and it is redirected here, before any
    // test builds a ring.
    m_savedThemePath = g_themePath;
    g_themePath = m_skin.path() + QLatin1Char('/');
}

void ProgressRingTest::cleanupTestCase()
{
    g_themePath = m_savedThemePath;
}

void ProgressRingTest::sector_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<double>>("filled"); // directions, degrees clockwise from the top
    QTest::addColumn<QList<double>>("empty");

    // Directions stay clear of sector edges. Example: one of 26 fills 360 / 26 ≈ 13.8 degrees, so
    // 5 is inside and 30 outside; a quarter fills 0 to 90, so 80 and 100 fall on either side.
    QTest::newRow("empty") << 100 << 0 << QList<double>{} << QList<double>{10, 90, 180, 270, 350};
    QTest::newRow("quarter") << 100 << 25 << QList<double>{10, 45, 80} << QList<double>{100, 180, 270, 350};
    QTest::newRow("half") << 100 << 50 << QList<double>{10, 90, 170} << QList<double>{190, 270, 350};
    QTest::newRow("read-back half") << 26 << 13 << QList<double>{10, 90, 170} << QList<double>{190, 270, 350};
    QTest::newRow("one of 26") << 26 << 1 << QList<double>{5} << QList<double>{30, 180, 350};
    QTest::newRow("full") << 100 << 100 << QList<double>{10, 90, 180, 270, 350} << QList<double>{};
    // Values past the maximum fill the whole ring and negative values fill none; a maximum of 0 or
    // below leaves it empty whatever the value.
    QTest::newRow("beyond maximum") << 100 << 150 << QList<double>{10, 180, 350} << QList<double>{};
    QTest::newRow("negative") << 100 << -20 << QList<double>{} << QList<double>{10, 180, 340};
    QTest::newRow("maximum 0") << 0 << 0 << QList<double>{} << QList<double>{10, 90, 180, 270, 350};
    QTest::newRow("maximum 0 value 5") << 0 << 5 << QList<double>{} << QList<double>{10, 180, 350};
    QTest::newRow("negative maximum") << -3 << 2 << QList<double>{} << QList<double>{10, 180, 350};
}

void ProgressRingTest::sector()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QList<double>, filled);
    QFETCH(QList<double>, empty);
    QCustomProgressbar ring;
    ring.resize(260, 260);
    ring.setMaxRange(maximum);
    ring.setPersent(value);
    const QImage img = paint(ring);
    for (double d : filled)
        QVERIFY2(colourAt(img, d) == kFront, qPrintable(QString::number(d)));
    for (double d : empty)
        QVERIFY2(colourAt(img, d) == kBack, qPrintable(QString::number(d)));
}

void ProgressRingTest::fullRingEmptiesAtMaximum()
{
    QCustomProgressbar ring;
    ring.resize(260, 260);
    // No setMaxRange here, so 100 must be the default maximum for the ring to be drawn full.
    ring.setPersent(100);
    QCOMPARE(ring.value(), 100);
    // Grabbed at once, before the 50 ms emptying can happen.
    const QImage full = paint(ring);
    for (double d : {10.0, 100.0, 190.0, 280.0, 350.0})
        QCOMPARE(colourAt(full, d), kFront);

    // The 5000 ms limit is far above the 50 ms delay, so a loaded machine does not fail the test.
    TRY_COMPARE_WITH_TIMEOUT(ring.value(), 0, 5000);
    const QImage empty = paint(ring);
    for (double d : {10.0, 100.0, 190.0, 280.0, 350.0})
        QCOMPARE(colourAt(empty, d), kBack);
}

void ProgressRingTest::belowMaximumStays()
{
    QCustomProgressbar ring;
    ring.setMaxRange(26);
    ring.setPersent(25);
    // 300 ms is well past the 50 ms delay, so an emptying wrongly started below the maximum would
    // leave 0 here.
    QTest::qWait(300);
    QCOMPARE(ring.value(), 25);

    // The next transfer's first report, before the reset of the last one.
    ring.setPersent(26);
    ring.setMaxRange(40);
    // Reaching 26 starts the delayed emptying; the maximum is raised and a new value set straight
    // after, and the 1 must survive the wait.
    ring.setPersent(1);
    QTest::qWait(300);
    QCOMPARE(ring.value(), 1);
}

QTEST_MAIN(ProgressRingTest)
#include "tst_progressring.moc"
