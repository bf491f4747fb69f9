// The EQ button: which curve it draws for which channel, kind and fill flag,
// the flat line while locked, the disabled colour, out-of-range channels, the
// bypass of its own channel and the right-click signal.

#include "EQButton.h"
#include "EQFilter.h"
#include "Model.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int kW = 120, kH = 60;
// The colours at half opacity over the black face the tests give the button.
const QColor kCurveOnBlack(0x35 / 2, 0x99 / 2, 0xff / 2);
const QColor kDisabledOnBlack(0x55 / 2, 0x64 / 2, 0x72 / 2);

QImage shot(EQButton &b)
{
    return b.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// The curve colour at some coverage between the fill's and fill plus stroke.
bool curveHue(const QColor &c)
{
    return c.blue() >= 110 && c.blue() <= 200 && qAbs(double(c.green()) / c.blue() - 0.6) < 0.06
        && c.red() * 3 < c.blue();
}

bool black(const QColor &c)
{
    return c.red() < 8 && c.green() < 8 && c.blue() < 8;
}

// A point inside the curve's area as the filter lays out a kW x kH plot: at
// the outline point farthest from the 0 dB line (within the plot), halfway
// between the line and the curve.
QPoint probe(bool crossover, int channel, int kind)
{
    EQFilter f;
    f.setPlotRect(QRect(0, 0, kW, kH), channel, kind);
    const auto &o = crossover ? f.crossoverOutline() : f.eqOutline();
    const double y0 = o[0].y();
    int best = 1;
    for (int j = 1; j + 1 < int(o.size()); ++j) {
        const double y = qBound(0.0, o[j].y(), double(kH - 1));
        if (qAbs(y - y0) > qAbs(qBound(0.0, o[best].y(), double(kH - 1)) - y0))
            best = j;
    }
    const double y = qBound(0.0, o[best].y(), double(kH - 1));
    return QPoint(qRound(o[best].x()), qRound((y + y0) / 2));
}

} // namespace

class EQButtonTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { g_configLocked = 0; }

    void drawing_data();
    void drawing();
    void outOfRangeChannels_data();
    void outOfRangeChannels();
    void bypassActsOnItsChannel();
    void rightClick();
};

void EQButtonTest::init()
{
    initDeviceData();
    g_configLocked = 0;
    // Output 2: +12 dB at band 17 (1 kHz); a high-pass at 2 kHz, steep.
    g_currentScene.outputs[2].eq[17].gain = 720;
    g_currentScene.outputs[2].hpFreq = 2000;
    g_currentScene.outputs[2].hpType = 1;
    g_currentScene.outputs[2].hpSlope = 7;
    g_currentScene.outputs[2].lpFreq = 20000;
    // Input 3 (the button's default channel, kind 0): +12 dB at band 5 (1 kHz).
    g_currentScene.inputs[3].eq[5].gain = 720;
}

void EQButtonTest::drawing_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("crossoverProbe"); // probe the crossover curve, else the EQ curve
    QTest::addColumn<int>("probeChannel");
    QTest::addColumn<int>("probeKind");
    QTest::addColumn<int>("expected"); // 0 nothing, 1 curve colour, 2 disabled colour

    QTest::newRow("output 2 EQ") << 2 << 4 << false << false << true << false << 2 << 4 << 1;
    QTest::newRow("output 2 EQ, disabled") << 2 << 4 << false << false << false << false << 2 << 4 << 2;
    QTest::newRow("output 2 crossover (fill)") << 2 << 4 << true << false << true << true << 2 << 4 << 1;
    QTest::newRow("fill: no EQ curve drawn") << 2 << 4 << true << false << true << false << 2 << 4 << 0;
    QTest::newRow("no fill: no crossover drawn") << 2 << 4 << false << false << true << true << 2 << 4 << 0;
    QTest::newRow("output 5: flat, nothing at output 2's peak") << 5 << 4 << false << false << true << false << 2 << 4
                                                               << 0;
    QTest::newRow("input 3 EQ (the defaults' channel)") << 3 << 0 << false << false << true << false << 3 << 0 << 1;
    QTest::newRow("locked: only the flat line") << 2 << 4 << false << true << true << false << 2 << 4 << 0;
    QTest::newRow("locked with fill") << 2 << 4 << true << true << true << true << 2 << 4 << 0;
}

void EQButtonTest::drawing()
{
    QFETCH(int, index);
    QFETCH(int, kind);
    QFETCH(bool, fill);
    QFETCH(bool, locked);
    QFETCH(bool, enabled);
    QFETCH(bool, crossoverProbe);
    QFETCH(int, probeChannel);
    QFETCH(int, probeKind);
    QFETCH(int, expected);

    g_configLocked = locked ? 1 : 0;
    EQButton b;
    b.setStyleSheet(QStringLiteral("QPushButton{background:black;border:none;}"));
    b.resize(kW, kH);
    b.setChannel(index, kind, fill);
    b.setEnabled(enabled);
    const QImage img = shot(b);

    const QPoint at = probe(crossoverProbe, probeChannel, probeKind);
    QVERIFY2(qAbs(at.y() - kH / 2) > 3 || expected == 0, "probe too close to the middle line");
    const QColor px = img.pixelColor(at);
    switch (expected) {
    case 0:
        QVERIFY2(black(px), qPrintable(QStringLiteral("(%1,%2) is %3").arg(at.x()).arg(at.y()).arg(px.name())));
        break;
    case 1:
        // The fill, or the fill under the outline's stroke on a steep edge.
        QVERIFY2(near(px, kCurveOnBlack) || curveHue(px), qPrintable(px.name()));
        break;
    default:
        QVERIFY2(near(px, kDisabledOnBlack), qPrintable(px.name()));
        break;
    }

    // Locked: one line across the middle, nothing else.
    if (locked) {
        for (int x : {2, kW / 2, kW - 3}) {
            const QColor a = img.pixelColor(x, kH / 2 - 1), b = img.pixelColor(x, kH / 2);
            const QColor line = black(b) ? a : b;
            QVERIFY2(!black(line) && line.blue() > 2 * line.red(), qPrintable(line.name()));
        }
        for (int y : {kH / 4, 3 * kH / 4})
            for (int x = 0; x < kW; x += 5)
                QVERIFY(black(img.pixelColor(x, y)));
    }
}

void EQButtonTest::outOfRangeChannels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("drawnAs"); // the channel whose curve appears
    QTest::newRow("output 99 as output 7") << 99 << 4 << 7;
    QTest::newRow("output -1 as output 0") << -1 << 4 << 0;
    QTest::newRow("input 6 as input 5") << 6 << 0 << 5;
}

void EQButtonTest::outOfRangeChannels()
{
    QFETCH(int, index);
    QFETCH(int, kind);
    QFETCH(int, drawnAs);
    if (kind == 4)
        g_currentScene.outputs[drawnAs].eq[17].gain = 720;
    else
        g_currentScene.inputs[drawnAs].eq[5].gain = 720;
    EQButton b;
    b.setStyleSheet(QStringLiteral("QPushButton{background:black;border:none;}"));
    b.resize(kW, kH);
    b.setChannel(index, kind, false);
    const QImage img = shot(b);
    QVERIFY(near(img.pixelColor(probe(false, drawnAs, kind)), kCurveOnBlack));
}

void EQButtonTest::bypassActsOnItsChannel()
{
    EQButton b;
    b.setChannel(2, 4, false);
    // Before any paint: the bypass must reach output 2, not the filter's start channel.
    b.bypassAll(false);
    QCOMPARE(int(g_currentScene.outputs[2].eq[17].gain), 600);
    QCOMPARE(int(g_eqBypassScene.outputs[2].eq[17].gain), 720);
    QCOMPARE(int(g_currentScene.inputs[3].eq[5].gain), 720);
    b.bypassAll(true);
    QCOMPARE(int(g_currentScene.outputs[2].eq[17].gain), 720);
}

void EQButtonTest::rightClick()
{
    EQButton b;
    b.resize(kW, kH);
    b.setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy right(&b, &EQButton::rightButtonClicked);
    emit b.customContextMenuRequested(QPoint(7, 9));
    QCOMPARE(right.count(), 1);
    QCOMPARE(right.first().first().toPoint(), b.mapToGlobal(QPoint(7, 9)));
    QVERIFY(b.isFlat());
    QCOMPARE(b.cursor().shape(), Qt::PointingHandCursor);
}

QTEST_MAIN(EQButtonTest)
#include "tst_eqbutton.moc"
