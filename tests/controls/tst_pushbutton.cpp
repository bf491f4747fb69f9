// The image push button: size from its images, state only by its owner,
// signals, and which image and text colour it draws in each state.

#include "myPushButton.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each colour differs from every other by far more than the tolerance of near() in at least one
// channel, so no pixel can match two of them.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0), kGrey(128, 128, 128),
    kMagenta(255, 0, 255), kWhite(255, 255, 255);

// Matches each channel within the tolerance, which absorbs the blended colours of antialiased
// text; only fully opaque pixels match, so transparent areas never count.
bool near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && a.alpha() == 255;
}

// Counts matching pixels over the whole image, which lets the text tests check both that a colour
// appears and that others are absent.
int pixelsNear(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += near(image.pixelColor(x, y), colour) ? 1 : 0;
    return n;
}

// Enter and Leave are sent straight to the widget, so hover is driven without a shown window or a
// real cursor.
void sendEnter(QWidget *w)
{
    QEvent e(QEvent::Enter);
    QApplication::sendEvent(w, &e);
}

void sendLeave(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

} // namespace

class PushButtonTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void imagesFixTheSize_data();
    void imagesFixTheSize();
    void clickNeverToggles();
    void setStateNotifies();
    void rightClick();
    void doubleClick();
    void enterAndLeave();

    void drawsTheStateImage_data();
    void drawsTheStateImage();
    void textColours_data();
    void textColours();
    void disabledImageHidesText();
    void withoutImagesFillsTheTextRect();
    void transparentDrawsNoImage();

private:
    // Writes a solid image and returns its name without extension.
    QString solid(const char *name, const QColor &colour, QSize size = QSize(60, 30));

    // Holds every generated image; the directory and its files go away with the test object.
    QTemporaryDir m_dir;
    // Full paths without the extension, the form the button takes its image names in.
    QString m_red, m_green, m_blue, m_yellow, m_grey, m_magenta, m_white;
};

// Saves as .png but returns the name without it. The save result is unchecked; a failed write
// shows later as wrong sizes or colours.
QString PushButtonTest::solid(const char *name, const QColor &colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString base = m_dir.filePath(QLatin1String(name));
    image.save(base + QStringLiteral(".png"));
    return base;
}

void PushButtonTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_red = solid("red", kRed);
    m_green = solid("green", kGreen);
    m_blue = solid("blue", kBlue);
    m_yellow = solid("yellow", kYellow);
    m_grey = solid("grey", kGrey);
    m_magenta = solid("magenta", kMagenta);
    m_white = solid("white", kWhite, QSize(160, 48));
    // The small and wide images are used only by name in imagesFixTheSize, so their paths are not
    // kept.
    solid("small", kRed, QSize(21, 21));
    solid("wide", kGrey, QSize(75, 23));
}

void PushButtonTest::imagesFixTheSize_data()
{
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<bool>("disabledCall");
    QTest::addColumn<QSize>("size");
    // The normal image fixes the size: 21 by 21 here despite the 200 by 100 resize. Without a
    // usable normal image the size is 0 by 0, even with a disabled one, and a later
    // setDisabledImages makes the 75 by 23 disabled image decide.
    QTest::newRow("normal image") << "small" << "wide" << false << QSize(21, 21);
    QTest::newRow("no normal image") << "" << "wide" << false << QSize(0, 0);
    QTest::newRow("missing file") << "nosuchimage" << "" << false << QSize(0, 0);
    QTest::newRow("disabled images") << "small" << "wide" << true << QSize(75, 23);
}

void PushButtonTest::imagesFixTheSize()
{
    QFETCH(QString, normal);
    QFETCH(QString, disabled);
    QFETCH(bool, disabledCall);
    QFETCH(QSize, size);
    // Empty names stay empty, since filePath of an empty name would give the directory itself and
    // not an absent image.
    const auto path = [this](const QString &n) { return n.isEmpty() ? n : m_dir.filePath(n); };
    myPushButton b;
    b.resize(200, 100);
    // The six images are, in order: off, off hovered, on, on hovered, disabled, disabled on, as
    // drawsTheStateImage shows.
    b.setImages(path(normal), path(normal), path(normal), QString(), path(disabled), QString());
    if (disabledCall)
        b.setDisabledImages(path(disabled), QString());
    // Size, minimum and maximum all equal, so the button cannot be resized.
    QCOMPARE(b.size(), size);
    QCOMPARE(b.minimumSize(), size);
    QCOMPARE(b.maximumSize(), size);
}

void PushButtonTest::clickNeverToggles()
{
    myPushButton b;
    b.setImages(m_red, m_green, m_blue, QString(), QString(), QString());
    b.show();
    QSignalSpy clicked(&b, &QPushButton::clicked);
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // A click emits clicked but leaves the state alone; only setState changes it, and the button
    // is never checked.
    QVERIFY(!b.state());
    b.setState(true, false);
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QVERIFY(b.state());
    QVERIFY(!b.isChecked());
}

void PushButtonTest::setStateNotifies()
{
    myPushButton b;
    QSignalSpy entered(&b, &myPushButton::mouseEntered);
    b.setState(true, false);
    QCOMPARE(entered.count(), 0);
    // The second argument announces the state through mouseEntered, even when the state does not
    // change; with false nothing is emitted.
    b.setState(true, true); // no change, still announced
    QCOMPARE(entered.count(), 1);
    b.setState(false, true);
    QCOMPARE(entered.count(), 2);
    QVERIFY(!b.state());
}

void PushButtonTest::rightClick()
{
    myPushButton b;
    b.setImages(m_red, m_green, m_blue, QString(), QString(), QString());
    // Moved off the origin so the global and local positions differ and the mapToGlobal check
    // means something.
    b.move(30, 40);
    b.show();
    // Waiting for exposure makes mapToGlobal reflect where the window really is.
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QSignalSpy right(&b, &myPushButton::rightButtonClicked);
    QSignalSpy clicked(&b, &QPushButton::clicked);
    const QPoint at(7, 9);
    QTest::mouseClick(&b, Qt::RightButton, Qt::NoModifier, at);
    QCOMPARE(right.count(), 1);
    // The signal carries the click position in global coordinates.
    QCOMPARE(right.at(0).at(0).toPoint(), b.mapToGlobal(at));
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, at);
    // A left click does not count as a right click.
    QCOMPARE(right.count(), 1);
}

void PushButtonTest::doubleClick()
{
    myPushButton b;
    b.setImages(m_red, m_green, m_blue, QString(), QString(), QString());
    b.show();
    QSignalSpy dbl(&b, &myPushButton::doubleClicked);
    QTest::mouseDClick(&b, Qt::LeftButton);
    QCOMPARE(dbl.count(), 1);
    QTest::mouseRelease(&b, Qt::LeftButton);
    // A right double click emits nothing, and no double click changes the state.
    QTest::mouseDClick(&b, Qt::RightButton);
    QCOMPARE(dbl.count(), 1);
    QVERIFY(!b.state());
}

void PushButtonTest::enterAndLeave()
{
    myPushButton b;
    QSignalSpy entered(&b, &myPushButton::mouseEntered);
    QSignalSpy left(&b, &myPushButton::mouseLeaved);
    sendEnter(&b);
    sendLeave(&b);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(left.count(), 1);
    b.setEnabled(false);
    sendEnter(&b);
    // A disabled button still announces entering by default; setQuietWhenDisabled silences
    // entering only, as leaving is still announced.
    QCOMPARE(entered.count(), 2);
    b.setQuietWhenDisabled(true);
    sendEnter(&b);
    QCOMPARE(entered.count(), 2);
    sendLeave(&b);
    QCOMPARE(left.count(), 2);
}

void PushButtonTest::drawsTheStateImage_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("onHoverImage");
    // disabledImages 1 passes only the disabled image; 2 passes the disabled-on image as well.
    QTest::addColumn<int>("disabledImages"); // 0 none, 1 disabled only, 2 both
    QTest::addColumn<QColor>("expected");
    QTest::newRow("off") << false << false << true << true << 2 << kRed;
    QTest::newRow("off hover") << false << true << true << true << 2 << kGreen;
    QTest::newRow("on") << true << false << true << true << 2 << kBlue;
    QTest::newRow("on hover") << true << true << true << true << 2 << kYellow;
    // Without an on-hovered image, the on image is drawn while hovered.
    QTest::newRow("on hover, on image reused") << true << true << true << false << 2 << kBlue;
    QTest::newRow("disabled off") << false << false << false << true << 2 << kGrey;
    QTest::newRow("disabled on") << true << false << false << true << 2 << kMagenta;
    QTest::newRow("disabled on, disabled image reused") << true << false << false << true << 1 << kGrey;
    // Without disabled images, a disabled button draws the image of its enabled state.
    QTest::newRow("disabled without disabled image") << false << false << false << true << 0 << kRed;
    QTest::newRow("disabled on without disabled image") << true << false << false << true << 0 << kBlue;
}

void PushButtonTest::drawsTheStateImage()
{
    QFETCH(bool, on);
    QFETCH(bool, hover);
    QFETCH(bool, enabled);
    QFETCH(bool, onHoverImage);
    QFETCH(int, disabledImages);
    QFETCH(QColor, expected);
    myPushButton b;
    b.setImages(m_red, m_green, m_blue, onHoverImage ? m_yellow : QString(), disabledImages >= 1 ? m_grey : QString(),
                disabledImages == 2 ? m_magenta : QString());
    // State, hover and enabled are all set before the grab, so the picture reflects their
    // combination.
    b.setState(on, false);
    if (hover)
        sendEnter(&b);
    b.setEnabled(enabled);
    const QImage shot = b.grab().toImage();
    // The 60 by 30 size comes from the images; corner, centre and far corner samples check that
    // the image covers the whole button.
    QCOMPARE(shot.size(), QSize(60, 30));
    QCOMPARE(shot.pixelColor(1, 1), expected);
    QCOMPARE(shot.pixelColor(30, 15), expected);
    QCOMPARE(shot.pixelColor(58, 28), expected);
}

void PushButtonTest::textColours_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("fourthColour");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("off") << false << false << true << true << kRed;
    QTest::newRow("off hover") << false << true << true << true << kGreen;
    QTest::newRow("on, off text reused") << true << false << true << true << kBlue;
    QTest::newRow("on hover") << true << true << true << true << kMagenta;
    QTest::newRow("on hover, hover colour reused") << true << true << true << false << kGreen;
    // Disabled text takes this fixed colour, not any of the four given ones.
    QTest::newRow("disabled") << false << false << false << true << QColor(0x43, 0x4d, 0x57);
}

void PushButtonTest::textColours()
{
    QFETCH(bool, on);
    QFETCH(bool, hover);
    QFETCH(bool, enabled);
    QFETCH(bool, fourthColour);
    QFETCH(QColor, expected);
    myPushButton b;
    // White images give a background none of the text colours match, and room for the 20-point
    // text.
    b.setImages(m_white, m_white, m_white, QString(), QString(), QString());
    // An invalid fourth colour makes the on-hovered text reuse the hover colour, green.
    b.setTextColors(kRed, kGreen, kBlue, fourthColour ? kMagenta : QColor());
    // The empty second text makes the on state draw the first text as well.
    b.setStateTexts(QStringLiteral("MMMM"), QString());
    b.setFontSize(20);
    b.setState(on, false);
    if (hover)
        sendEnter(&b);
    b.setEnabled(enabled);
    const QImage shot = b.grab().toImage();
    // More than 10 pixels allows for antialiasing, and every other text colour must be absent, so
    // exactly one colour was used.
    QVERIFY2(pixelsNear(shot, expected) > 10, qPrintable(QTest::currentDataTag()));
    for (const QColor &other : {kRed, kGreen, kBlue, kMagenta}) {
        if (other != expected)
            QCOMPARE(pixelsNear(shot, other), 0);
    }
}

void PushButtonTest::disabledImageHidesText()
{
    myPushButton b;
    b.setImages(m_white, m_white, m_white, QString(), m_grey, QString());
    b.setStateTexts(QStringLiteral("MMMM"), QString());
    b.setFontSize(20);
    b.setEnabled(false);
    const QImage shot = b.grab().toImage();
    QCOMPARE(shot.size(), QSize(160, 48));
    // The grey image is smaller than the white normal one and centred on it.
    QCOMPARE(pixelsNear(shot, kGrey), 60 * 30);
    QCOMPARE(pixelsNear(shot, QColor(0x43, 0x4d, 0x57)), 0);
    QCOMPARE(pixelsNear(shot, kWhite), 0);
}

void PushButtonTest::withoutImagesFillsTheTextRect()
{
    // Drawn on a black parent, so the fill shows against it.
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette black = parent.palette();
    black.setColor(QPalette::Window, Qt::black);
    parent.setPalette(black);
    parent.resize(60, 30);
    auto *b = new myPushButton(&parent);
    // Its own style sheet makes the window brush transparent; without it the
    // fill shows in the palette's window colour.
    b->setStyleSheet(QString());
    QPalette pal = b->palette();
    pal.setColor(QPalette::Window, kMagenta);
    b->setPalette(pal);
    b->setGeometry(0, 0, 60, 30);
    // Offset 20 and bottom 20 bound the filled rectangle: (40, 10) lies inside it, (5, 10) left of
    // the offset and (40, 25) below the bottom.
    b->setTextOffsetX(20);
    b->setTextBottom(20);
    // The parent is grabbed so the black background lies under the button.
    const QImage shot = parent.grab().toImage();
    QCOMPARE(shot.pixelColor(40, 10), kMagenta);
    QCOMPARE(shot.pixelColor(5, 10), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(40, 25), QColor(Qt::black));
}

void PushButtonTest::transparentDrawsNoImage()
{
    myPushButton b;
    b.setImages(m_red, m_green, m_blue, QString(), QString(), QString());
    b.setTransparent(true);
    QVERIFY(b.isTransparent());
    // Being transparent also disables the button, and it draws no image; clearing it enables the
    // button and draws the off image again.
    QVERIFY(!b.isEnabled());
    QCOMPARE(pixelsNear(b.grab().toImage(), kRed), 0);
    b.setTransparent(false);
    QVERIFY(b.isEnabled());
    QCOMPARE(b.grab().toImage().pixelColor(1, 1), kRed);
}

QTEST_MAIN(PushButtonTest)
#include "tst_pushbutton.moc"
