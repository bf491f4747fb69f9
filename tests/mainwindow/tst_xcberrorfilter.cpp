// The X error filter takes exactly the error of Qt's pointer walk over a
// window manager's frame that went (BadWindow of TranslateCoords, for a window
// that is not the program's), and lets every other error through to Qt, which
// prints it: one about a window of the program's own is a fault to see.

#include "XcbErrorFilter.h"

#include <QtTest>

#include <cstring>

namespace {

// An X protocol error packet: 32 bytes, little-endian as the server sends it
// to a client on this machine.
QByteArray packet(uint8_t responseType, uint8_t code, uint32_t resource, uint8_t major)
{
    QByteArray p(32, '\0');
    p[0] = char(responseType);
    p[1] = char(code);
    std::memcpy(p.data() + 4, &resource, 4);
    p[10] = char(major);
    return p;
}

constexpr uint32_t kOwn = 0x400006;
constexpr uint32_t kFrame = 0x2002af;

} // namespace

class TestXcbErrorFilter : public QObject
{
    Q_OBJECT
private slots:
    void takesOnlyTheWalksError_data();
    void takesOnlyTheWalksError();
};

void TestXcbErrorFilter::takesOnlyTheWalksError_data()
{
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<bool>("taken");
    QTest::newRow("BadWindow, TranslateCoords, a frame") << packet(0, 3, kFrame, 40) << true;
    QTest::newRow("BadWindow, TranslateCoords, our window") << packet(0, 3, kOwn, 40) << false;
    QTest::newRow("BadWindow, GetGeometry, a frame") << packet(0, 3, kFrame, 14) << false;
    QTest::newRow("BadMatch, TranslateCoords, a frame") << packet(0, 8, kFrame, 40) << false;
    QTest::newRow("not an error (a ConfigureNotify)") << packet(22, 3, kFrame, 40) << false;
}

void TestXcbErrorFilter::takesOnlyTheWalksError()
{
    QFETCH(QByteArray, event);
    QFETCH(bool, taken);
    QCOMPARE(XcbErrorFilter::isForeignTranslateError(event.constData(), {kOwn}), taken);
    // Another platform's events are never looked into.
    XcbErrorFilter filter;
    QVERIFY(!filter.nativeEventFilter("windows_generic_MSG", event.data(), nullptr));
}

QTEST_MAIN(TestXcbErrorFilter)
#include "tst_xcberrorfilter.moc"
