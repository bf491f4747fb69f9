// The X error filter takes exactly the error of Qt's pointer walk over a
// window manager's frame that went (BadWindow of TranslateCoords, for a window
// of another client), and lets every other error through to Qt, which prints
// it: one about a window of the program's own, alive or already destroyed, is
// a fault to see. First the decision on error packets, then real errors on a
// real X connection: a program of the test's own on an X server of its own.

#include "XSession.h"
#include "XcbErrorFilter.h"

#include <QGuiApplication>
#include <QProcess>
#include <QWindow>
#include <QtTest>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>

#include <cstdio>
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

// The range of a client, as the X server hands it out (Xvfb and Xorg: 21 bits).
constexpr XcbErrorFilter::ResourceRange kOwnRange{0x400000, 0x1fffff};
constexpr uint32_t kOwn = 0x400006;
constexpr uint32_t kOwnGone = 0x4001a3; // never among the windows the program has now
constexpr uint32_t kFrame = 0x2002af;

constexpr int kProgramMs = 60000;
constexpr uint8_t kGetGeometry = 14;
constexpr uint8_t kTranslateCoordinates = 40;

// The program the test starts on the X server: `--provoke own` or `--provoke
// foreign`. It installs the filter as the start-up does, asks the server to
// translate coordinates in a window that is gone, then the geometry of the same
// window, which no filter takes, and ends once Qt has printed that second error.
int provoke(int argc, char **argv, bool own)
{
    QGuiApplication app(argc, argv);
    XcbErrorFilter::install();
    auto *connection = static_cast<xcb_connection_t *>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("connection"));
    if (!connection)
        return 3;
    xcb_window_t gone = 0;
    xcb_connection_t *other = nullptr;
    if (own) {
        // One of the program's own windows, destroyed: the usual lifetime fault.
        auto *window = new QWindow;
        window->create();
        gone = xcb_window_t(window->winId());
        delete window;
    } else {
        // A window of another client that has gone, as a window manager's frame.
        other = xcb_connect(nullptr, nullptr);
        gone = xcb_generate_id(other);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
        xcb_create_window(other, XCB_COPY_FROM_PARENT, gone, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_destroy_window(other, gone);
        free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // Unchecked, as Qt's walk asks: the errors come with the events.
    xcb_translate_coordinates_unchecked(connection, gone, screen->root, 0, 0);
    xcb_get_geometry_unchecked(connection, gone);
    xcb_flush(connection);
    static bool seen = false;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        if (text.contains(QStringLiteral("major code: %1 ").arg(kGetGeometry)))
            seen = true;
    });
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(kProgramMs);
    while (!seen && limit.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (other)
        xcb_disconnect(other);
    return seen ? 0 : 4;
}

} // namespace

class TestXcbErrorFilter : public QObject
{
    Q_OBJECT
private slots:
    void takesOnlyTheWalksError_data();
    void takesOnlyTheWalksError();
    void realErrors_data();
    void realErrors();
};

void TestXcbErrorFilter::takesOnlyTheWalksError_data()
{
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<bool>("taken");
    QTest::newRow("BadWindow, TranslateCoords, a frame") << packet(0, 3, kFrame, 40) << true;
    QTest::newRow("BadWindow, TranslateCoords, our window") << packet(0, 3, kOwn, 40) << false;
    QTest::newRow("BadWindow, TranslateCoords, our window already destroyed") << packet(0, 3, kOwnGone, 40) << false;
    QTest::newRow("BadWindow, GetGeometry, a frame") << packet(0, 3, kFrame, 14) << false;
    QTest::newRow("BadMatch, TranslateCoords, a frame") << packet(0, 8, kFrame, 40) << false;
    QTest::newRow("not an error (a ConfigureNotify)") << packet(22, 3, kFrame, 40) << false;
}

void TestXcbErrorFilter::takesOnlyTheWalksError()
{
    QFETCH(QByteArray, event);
    QFETCH(bool, taken);
    QCOMPARE(XcbErrorFilter::isForeignTranslateError(event.constData(), kOwnRange), taken);
    XcbErrorFilter filter(kOwnRange);
    QCOMPARE(filter.nativeEventFilter("xcb_generic_event_t", event.data(), nullptr), taken);
    // Another platform's events are never looked into.
    QVERIFY(!filter.nativeEventFilter("windows_generic_MSG", event.data(), nullptr));
}

void TestXcbErrorFilter::realErrors_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("printed"); // the TranslateCoords error on stderr
    QTest::newRow("our own window, already destroyed") << true << true;
    QTest::newRow("another client's window, gone") << false << false;
}

// Both errors come back on the program's connection; Qt prints what the
// filter leaves, in the order the server sent them.
void TestXcbErrorFilter::realErrors()
{
    QFETCH(bool, own);
    QFETCH(bool, printed);
    XSession x(XSession::ServerOnly);
    QVERIFY2(x.error().isEmpty(), qPrintable(x.error()));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--provoke"), own ? QStringLiteral("own") : QStringLiteral("foreign")});
    QVERIFY(p.waitForFinished(kProgramMs));
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, err.constData());
    const QByteArray translate = "major code: " + QByteArray::number(kTranslateCoordinates) + " ";
    QVERIFY2(err.contains("major code: " + QByteArray::number(kGetGeometry) + " "), err.constData());
    QVERIFY2(err.contains(translate) == printed, err.constData());
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--provoke") == 0)
        return provoke(argc, argv, std::strcmp(argv[2], "own") == 0);
    QGuiApplication app(argc, argv);
    TestXcbErrorFilter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xcberrorfilter.moc"
