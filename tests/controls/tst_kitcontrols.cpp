// The further kit controls: each one's value-to-drawing mapping as one table run
// on the painted widget, the zero guards, and their input and timer behaviour.

#include "Waits.h"
#include "BlinkCycle.h"
#include "CHGainSpin.h"
#include "ChannelAnimationFrame.h"
#include "CustomSlider.h"
#include "IconHelper.h"
#include "RTA_ProgressBar.h"
#include "RadiusProgressBar.h"
#include "SignalWidget.h"
#include "SkinLoader.h"
#include "SontrixResources.h"
#include "WindowSystemInput.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {

// The three flat colours of the generated slider images, picked far apart so near() can tell
// groove, fill and handle pixels apart after a render.
const QColor kGroove(255, 0, 0), kFill(0, 255, 0), kHandle(0, 0, 255);

// What the widget's own paint event draws, on a transparent ground (no
// background, no children such as a spin box's line edit).
QImage shot(QWidget &w)
{
    // ARGB32 with a transparent fill, so any pixel the paint event leaves untouched reads alpha 0;
    // the meter and lamp tests rely on that to check that nothing was drawn.
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Empty RenderFlags leave out both DrawWindowBackground and DrawChildren, so only the widget's
    // own paintEvent reaches the image.
    w.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

bool near(const QColor &a, const QColor &b, int tolerance = 10)
{
    // Compares the colour channels only and ignores alpha, so a half-transparent pixel can still
    // match; callers that care about alpha check it separately.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

void wheel(QWidget *w, int delta)
{
    // The event is placed at the widget's centre, in local and then global coordinates, so it
    // lands inside the control whatever its size.
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // Only angleDelta carries the turn (0, delta); 120 is one standard notch. sendEvent delivers
    // it straight to the widget, so whether it is taken depends on the widget's own focus
    // handling, not on where the pointer is.
    QWheelEvent e(at, QPointF(w->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

QList<int> blinkSequence(std::function<void()> frame, std::function<int()> step, int frames)
{
    // Records the starting step before any frame, so the list holds frames + 1 values; 36 frames
    // give 37, which is the start plus two 18-frame cycles.
    QList<int> seen{step()};
    for (int i = 0; i < frames; ++i) {
        frame();
        seen << step();
    }
    return seen;
}

} // namespace

class KitControlsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void sliderDrawing_data();
    void sliderDrawing();
    void sliderImagesFixTheSize();
    void sliderPressFocus_data();
    void sliderPressFocus();
    void sliderWheelOnlyWithFocus();

    void radiusDrawing_data();
    void radiusDrawing();

    void iconHelperWithoutTheFont();

    void gainText_data();
    void gainText();
    void gainValidation_data();
    void gainValidation();
    void gainRing_data();
    void gainRing();
    void gainScaleZeroRefused();
    void gainSteps();
    void gainFocusWheelAndRightClick();
    void gainDrawsNoField_data();
    void gainDrawsNoField();
    void wheelStepsOncePerNotch_data();
    void wheelStepsOncePerNotch();

    void meterLevel_data();
    void meterLevel();
    void meterDrawing_data();
    void meterDrawing();
    void meterFallsAndRises();

    void blinkSequence_data();
    void blinkSequence();
    void blinkDrawing_data();
    void blinkDrawing();
    void blinkTimers_data();
    void blinkTimers();

private:
    QString solid(const char *name, const QColor &colour, QSize size);
    QTemporaryDir m_dir;
};

// Writes a solid PNG into the temporary directory and returns its path; the tests later pass the
// same path without the suffix to the slider's image setters.
QString KitControlsTest::solid(const char *name, const QColor &colour, QSize size)
{
    // RGB32 has no alpha channel, so the saved image is fully opaque and every rendered pixel
    // takes exactly the fill colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = m_dir.filePath(QLatin1String(name) + QStringLiteral(".png"));
    image.save(path);
    return path;
}

void KitControlsTest::initTestCase()
{
    // Every slider test reads its images from this directory, so an invalid one stops the whole
    // run here.
    QVERIFY(m_dir.isValid());
    initSontrixResources();
    // The skin is loaded first so that g_themePath points at the themed images the progress bar
    // test reads.
    loadSkin(0);
    solid("groove", kGroove, QSize(100, 10));
    solid("fill", kFill, QSize(100, 10));
    // The handle is 6 pixels wide; sliderDrawing uses that width to find the groove just past it
    // at fill + 6.
    solid("handle", kHandle, QSize(6, 10));
}

// --- CustomSlider ----------------------------------------------------------

void KitControlsTest::sliderDrawing_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    // fillWidth maps the value linearly onto the 100-pixel groove and truncates: (value - minimum)
    // * 100 / (maximum - minimum).
    QTest::addColumn<int>("fill"); // pixels of fill; the handle starts there
    QTest::newRow("minimum") << 0 << 100 << 0 << 0;
    QTest::newRow("30 of 0..100") << 0 << 100 << 30 << 30;
    // 1 * 100 / 3 = 33.3, truncated to 33.
    QTest::newRow("truncated: 1 of 0..3") << 0 << 3 << 1 << 33;
    // (25 - 20) * 100 / (60 - 20) = 12.5, truncated to 12.
    QTest::newRow("offset range: 25 of 20..60") << 20 << 60 << 25 << 12;
    // (0 - -10) * 100 / 20 = 50: the offset is taken from the minimum, so negative ranges map the
    // same way.
    QTest::newRow("negative range: 0 of -10..10") << -10 << 10 << 0 << 50;
    QTest::newRow("maximum") << 0 << 100 << 100 << 100;
    // A range of width zero would divide by zero; the expected 0 pixels means the empty range is
    // caught before that.
    QTest::newRow("empty range guarded") << 5 << 5 << 5 << 0;
}

void KitControlsTest::sliderDrawing()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, fill);
    // The pure mapping is checked first, then the same number is checked on the painted widget
    // below.
    QCOMPARE(CustomSlider::fillWidth(value, minimum, maximum, 100), fill);

    CustomSlider s;
    s.setOrientation(Qt::Horizontal);
    s.setGrooveImages(m_dir.filePath("groove"), m_dir.filePath("fill"));
    s.setHandleImages(m_dir.filePath("handle"), m_dir.filePath("handle"));
    s.setRange(minimum, maximum);
    s.setValue(value);
    const QImage img = shot(s);
    // The slider takes its size from the 100 x 10 groove image, so pixel columns match fill pixels
    // one to one.
    QCOMPARE(img.size(), QSize(100, 10));
    const int y = 5;
    // The last fill column sits just left of the handle; the guards skip probes that would fall
    // outside the 100-pixel image.
    if (fill > 0)
        QVERIFY(near(img.pixelColor(fill - 1, y), kFill));
    if (fill < 100)
        QVERIFY(near(img.pixelColor(fill, y), kHandle));
    // Past the 6-pixel handle the groove image shows again.
    if (fill + 6 < 100)
        QVERIFY(near(img.pixelColor(fill + 6, y), kGroove));
}

void KitControlsTest::sliderImagesFixTheSize()
{
    CustomSlider s;
    s.resize(300, 40);
    s.setGrooveImages(m_dir.filePath("groove"), m_dir.filePath("fill"));
    // Setting groove images fixes the widget at the image size and overrides the earlier 300 x 40
    // resize, as the minimum and maximum sizes show.
    QCOMPARE(s.size(), QSize(100, 10));
    QCOMPARE(s.minimumSize(), QSize(100, 10));
    QCOMPARE(s.maximumSize(), QSize(100, 10));
    s.setRange(0, 10);
    s.setValue(4);
    s.stepUp();
    QCOMPARE(s.value(), 5);
    s.stepDown();
    s.stepDown();
    QCOMPARE(s.value(), 3);
    s.setValue(10);
    s.stepUp();
    // Stepping up at the maximum of 10 leaves the value clamped at 10.
    QCOMPARE(s.value(), 10);
}

void KitControlsTest::sliderPressFocus_data()
{
    QTest::addColumn<bool>("useBuddy");
    QTest::newRow("buddy") << true;
    QTest::newRow("no buddy") << false;
}

void KitControlsTest::sliderPressFocus()
{
    QFETCH(bool, useBuddy);
    QWidget host;
    auto *s = new CustomSlider(&host);
    s->setOrientation(Qt::Horizontal);
    s->setGrooveImages(m_dir.filePath("groove"), m_dir.filePath("fill"));
    auto *buddy = new QLineEdit(&host);
    buddy->move(0, 20);
    auto *other = new QLineEdit(&host);
    other->move(0, 50);
    // The second argument decides whether a left press moves focus to the buddy line edit or keeps
    // it on the slider.
    s->setBuddy(buddy, useBuddy);
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // Focus starts on a third widget so the press has to move it for hasFocus() to pass.
    other->setFocus();
    QSignalSpy clicked(s, &CustomSlider::sliderClicked);
    QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    QCOMPARE(clicked.count(), 1);
    // Focus changes can arrive after the click returns, so the check is retried.
    TRY_VERIFY((useBuddy ? static_cast<QWidget *>(buddy) : s)->hasFocus());
    // A right press is no click.
    QTest::mousePress(s, Qt::RightButton, Qt::NoModifier, QPoint(50, 5));
    QCOMPARE(clicked.count(), 1);
}

void KitControlsTest::sliderWheelOnlyWithFocus()
{
    QWidget host;
    auto *s = new CustomSlider(&host);
    s->setOrientation(Qt::Horizontal);
    s->setGrooveImages(m_dir.filePath("groove"), m_dir.filePath("fill"));
    auto *other = new QLineEdit(&host);
    other->move(0, 30);
    s->setRange(0, 100);
    s->setValue(50);
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    other->setFocus();
    // Without focus the slider ignores the notch and stays at 50.
    wheel(s, 120);
    QCOMPARE(s->value(), 50);
    s->setFocus();
    TRY_VERIFY(s->hasFocus());
    wheel(s, 120);
    QVERIFY(s->value() != 50);
}

// --- RadiusProgressBar -----------------------------------------------------

void KitControlsTest::radiusDrawing_data()
{
    QTest::addColumn<int>("maximum"); // -1: setMaximum never called
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fill"); // of 500 pixels
    QTest::newRow("37 of 100") << 100 << 37 << "37.00%" << 185;
    // Without a call to setMaximum the result equals the 100 row, so the constructor's maximum
    // behaves as 100 here.
    QTest::newRow("constructor's maximum") << -1 << 37 << "37.00%" << 185;
    // 375 * 500 / 1000 = 187.5 pixels, truncated to 187; the text keeps two decimals, 37.50%.
    QTest::newRow("two decimals") << 1000 << 375 << "37.50%" << 187;
    // 1 * 500 / 3 = 166.7, truncated to 166.
    QTest::newRow("one third") << 3 << 1 << "33.33%" << 166;
    QTest::newRow("full") << 40 << 40 << "100.00%" << 500;
    // The text shows 150.00%, but the fill stops at the 500-pixel edge.
    QTest::newRow("above the maximum: fill ends at the edge") << 100 << 150 << "150.00%" << 500;
    QTest::newRow("below zero: no fill") << 100 << -5 << "-5.00%" << 0;
    // A maximum of 0 gives 0.00% and no fill in place of a division by zero.
    QTest::newRow("maximum 0 guarded") << 0 << 10 << "0.00%" << 0;
}

void KitControlsTest::radiusDrawing()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(int, fill);
    RadiusProgressBar bar;
    bar.resize(500, 20);
    if (maximum >= 0)
        bar.setMaximum(maximum);
    bar.setValue(value);
    // The spy is attached after setValue, so the one emission it counts comes from painting in
    // shot(), not from the setters.
    QSignalSpy pos(&bar, &RadiusProgressBar::showCurPos);
    const QImage img = shot(bar);
    QCOMPARE(pos.count(), 1);
    QCOMPARE(pos.first().first().toString(), text);

    const QImage back = QImage(g_themePath + "Processbar/radius_back").convertToFormat(QImage::Format_ARGB32);
    const QImage front = QImage(g_themePath + "Processbar/radius_front").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(back.size(), QSize(500, 20));
    QCOMPARE(front.size(), QSize(500, 20));
    const int y = 10;
    // The front and back images must differ in the middle, or the pixel probes below could not
    // tell fill from back.
    QVERIFY(!near(back.pixelColor(250, y), front.pixelColor(250, y)));
    // Probes both ends and both sides of the fill edge; -1 when the fill is 0 and 500 when it is
    // full fall outside and are skipped.
    for (int x : {0, fill - 1, fill, 499}) {
        if (x < 0 || x >= 500)
            continue;
        // Left of the fill edge the rendered pixel must match the front image, from the edge on it
        // must match the back image.
        const QImage &from = x < fill ? front : back;
        QVERIFY2(near(img.pixelColor(x, y), from.pixelColor(x, y), 3), qPrintable(QString::number(x)));
    }
}

// --- IconHelper --------------------------------------------------------------

void KitControlsTest::iconHelperWithoutTheFont()
{
    // The icon font is absent from the resources, so every check below covers the fallback to the
    // default font family.
    QVERIFY(!QFile::exists(QStringLiteral(":/Theme/fontawesome-webfont.ttf")));
    auto *helper = new IconHelper(nullptr);
    // Given no parent, the helper makes the application its parent.
    QCOMPARE(helper->parent(), qApp);
    QCOMPARE(helper->font().family(), QFont().family());

    QLabel label;
    helper->setIcon(&label, QChar(0xf015), 20);
    QCOMPARE(label.text(), QString(QChar(0xf015)));
    QCOMPARE(label.font().pointSize(), 20);
    QCOMPARE(label.font().family(), QFont().family());

    QPushButton button;
    helper->setIcon(&button, QChar(0xf00d), 14);
    QCOMPARE(button.text(), QString(QChar(0xf00d)));
    QCOMPARE(button.font().pointSize(), 14);
    // A size of 0 keeps the last size instead of an invalid font.
    helper->setIcon(&button, QChar('x'), 0);
    QCOMPARE(button.text(), QStringLiteral("x"));
    QCOMPARE(button.font().pointSize(), 14);
}

// --- CHGainSpin ----------------------------------------------------------------

void KitControlsTest::gainText_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("read");
    // The shown text is value / scale - offset with integer division, and typed text reads back as
    // (number + offset) * scale: 125 / 10 = 12, and 12 * 10 = 120.
    QTest::newRow("scale 10: 125 shows 12, 12 reads 120") << 10 << 0 << 125 << "12" << "12" << 120;
    // Integer division truncates towards zero: -125 / 10 = -12, not -13.
    QTest::newRow("scale 10: integer division of a negative") << 10 << 0 << -125 << "-12" << "-12" << -120;
    // With scale 1: 5 - 20 = -15 shown, and (-15 + 20) * 1 = 5 read back.
    QTest::newRow("offset 20: 5 shows -15") << 1 << 20 << 5 << "-15" << "-15" << 5;
    // 600 / 10 - 60 = 0 shown; typed 6 reads (6 + 60) * 10 = 660.
    QTest::newRow("scale 10, offset 60") << 10 << 60 << 600 << "0" << "6" << 660;
    // A lone sign parses as 0, so it reads (0 + 3) * 10 = 30; value 0 shows 0 / 10 - 3 = -3.
    QTest::newRow("not a number reads as 0") << 10 << 3 << 0 << "-3" << "-" << 30;
}

void KitControlsTest::gainText()
{
    QFETCH(int, scale);
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(int, read);
    CHGainSpin box;
    // The range is set wide first so no row's value is clamped before the text is compared.
    box.setRange(-1000, 1000);
    box.setScale(scale);
    box.setOffset(offset);
    box.setValue(value);
    QCOMPARE(box.value(), value);
    QCOMPARE(box.text(), shown);
    QCOMPARE(box.valueFromText(typed), read);
}

void KitControlsTest::gainValidation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::newRow("two digits") << "12" << int(QValidator::Acceptable);
    QTest::newRow("negative") << "-9" << int(QValidator::Acceptable);
    // A lone sign can still become a number, so it is Intermediate rather than Invalid.
    QTest::newRow("sign alone") << "-" << int(QValidator::Intermediate);
    // The validator accepts at most two digits after an optional sign, so three digits are
    // Invalid.
    QTest::newRow("three digits") << "123" << int(QValidator::Invalid);
    QTest::newRow("letters") << "1a" << int(QValidator::Invalid);
}

void KitControlsTest::gainValidation()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    CHGainSpin box;
    int pos = text.size();
    QCOMPARE(int(box.validate(text, pos)), state);
}

void KitControlsTest::gainRing_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("angle");
    QTest::newRow("empty") << 100 << 0 << 0;
    QTest::newRow("half") << 100 << 50 << 180;
    QTest::newRow("quarter of 600") << 600 << 150 << 90;
    // ringAngle is value * 360 / maximum with integer division: 360 / 7 = 51.4, truncated to 51.
    QTest::newRow("integer division") << 7 << 1 << 51;
    QTest::newRow("full") << 100 << 100 << 360;
    // A full scale of 0 yields angle 0 in place of a division by zero.
    QTest::newRow("full scale 0 guarded") << 0 << 0 << 0;
}

void KitControlsTest::gainRing()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, angle);
    QCOMPARE(CHGainSpin::ringAngle(value, maximum), angle);

    CHGainSpin box;
    // The extra 40 columns to the right keep the ring's 61-pixel square whole; its centre is at
    // 30.5.
    box.resize(101, 61); // the ring lives in the 61-pixel square at the left
    box.setRange(0, maximum);
    box.setValue(value);
    QCOMPARE(box.fullScale(), maximum);
    const QImage img = shot(box);
    // The arc runs counter-clockwise from 260 - angle to 260 degrees.
    const double r = 29.7, c = 30.5;
    const auto ringAt = [&](double degrees) {
        const double a = degrees * M_PI / 180.0;
        return img.pixelColor(int(c + r * std::cos(a)), int(c - r * std::sin(a)));
    };
    // Probes at 5, 15, ... 355 degrees never land on an arc end that is a multiple of 10, and for
    // 51 degrees the probes at 45 and 55 fall either side of it.
    for (int probe = 5; probe < 360; probe += 10) {
        // Position of the probe measured backwards from 260 degrees.
        const bool inArc = probe < angle;
        const QColor px = ringAt(260 - probe);
        QVERIFY2(inArc ? px.blue() > 100 : px.blue() < 80,
                 qPrintable(QStringLiteral("%1 degrees before 260: blue %2").arg(probe).arg(px.blue())));
    }
    // The middle is the inner disc: no text is drawn.
    QVERIFY(near(img.pixelColor(30, 30), QColor(26, 33, 39), 2));
    QVERIFY(near(img.pixelColor(20, 30), QColor(26, 33, 39), 2));
}

void KitControlsTest::gainScaleZeroRefused()
{
    CHGainSpin box;
    box.setRange(0, 600);
    box.setScale(10);
    // A scale of 0 is refused and the previous 10 is kept, since the text divides by the scale:
    // 250 / 10 shows 25.
    box.setScale(0);
    QCOMPARE(box.scale(), 10);
    box.setValue(250);
    QCOMPARE(box.text(), QStringLiteral("25"));
}

void KitControlsTest::gainSteps()
{
    CHGainSpin box;
    box.setRange(0, 600);
    box.setScale(10);
    box.setValue(125);
    box.stepUp();
    // Each step is one scale unit, 10, so 125 becomes 135 and then 115 after two steps down.
    QCOMPARE(box.value(), 135);
    box.stepDown();
    box.stepDown();
    QCOMPARE(box.value(), 115);
    box.setValue(595);
    box.stepUp();
    // 595 + 10 would pass 600, so the step stops at the maximum.
    QCOMPARE(box.value(), 600);
}

void KitControlsTest::gainFocusWheelAndRightClick()
{
    QWidget host;
    auto *box = new CHGainSpin(&host);
    box->setRange(0, 600);
    box->setScale(10);
    box->setValue(300);
    auto *other = new QLineEdit(&host);
    other->move(0, 40);
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    other->setFocus();
    QSignalSpy clicked(box, &CHGainSpin::spinClicked);

    // Before it has focus the box ignores the wheel and emits no click.
    wheel(box, 120);
    QCOMPARE(box->value(), 300);
    QCOMPARE(clicked.count(), 0);

    // A focus change with the mouse reason is what raises spinClicked, which is why the count is
    // awaited afterwards.
    box->setFocus(Qt::MouseFocusReason);
    TRY_COMPARE(clicked.count(), 1);
    wheel(box, 120);
    // One notch is one step of 10 at scale 10.
    QCOMPARE(box->value(), 310);

    box->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy right(box, &CHGainSpin::rightButtonClicked);
    // The box forwards the context-menu request as rightButtonClicked and maps the local point (3,
    // 4) to global coordinates.
    emit box->customContextMenuRequested(QPoint(3, 4));
    QCOMPARE(right.count(), 1);
    QCOMPARE(right.first().first().toPoint(), box->mapToGlobal(QPoint(3, 4)));
}

void KitControlsTest::gainDrawsNoField_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("focused");
    QTest::newRow("empty ring") << 0 << true << false;
    QTest::newRow("half ring") << 300 << true << false;
    QTest::newRow("full ring, disabled") << 600 << false << false;
    QTest::newRow("with focus, where a caret would show") << 150 << true << true;
}

// Rendered with its children, as a window shows it, the box is the ring alone:
// no field, number or caret of its line edit over it.
void KitControlsTest::gainDrawsNoField()
{
    QFETCH(int, value);
    QFETCH(bool, enabled);
    QFETCH(bool, focused);
    QWidget host;
    auto *box = new CHGainSpin(&host);
    box->setGeometry(10, 10, 61, 61);
    box->setRange(0, 600);
    box->setScale(10);
    box->setValue(value);
    box->setEnabled(enabled);
    auto *other = new QLineEdit(&host);
    other->move(0, 80);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    if (focused) {
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        box->setFocus(Qt::MouseFocusReason);
        TRY_VERIFY(box->hasFocus());
    }

    // grab() paints the children as well, while render() with only DrawWindowBackground leaves
    // them out; equal images mean the line edit adds no pixel.
    const QImage all = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QImage own(all.size(), QImage::Format_ARGB32);
    own.fill(Qt::transparent);
    box->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // The inner disc fills the middle, where the field and its text would sit.
    for (const QPoint &p : {QPoint(30, 30), QPoint(15, 30), QPoint(45, 30), QPoint(30, 20), QPoint(30, 40)})
        QVERIFY2(near(all.pixelColor(p), QColor(26, 33, 39), 2),
                 qPrintable(QStringLiteral("(%1, %2) is %3").arg(p.x()).arg(p.y()).arg(all.pixelColor(p).name())));
    // This covers the focused row too, so no caret is drawn over the ring.
    QCOMPARE(all, own);
    // Without a field to show, typed numbers still reach the box.
    if (focused) {
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("12"));
        QTest::keyClick(box, Qt::Key_Return);
        // Typed "12" at scale 10 reads as 120 through valueFromText.
        QCOMPARE(box->value(), 120);
    }
}

// --- the wheel through both kit controls ------------------------------------

void KitControlsTest::wheelStepsOncePerNotch_data()
{
    QTest::addColumn<bool>("slider"); // else the gain box (scale 10: a step is 10)
    QTest::addColumn<QVector<QPoint>>("turns");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QList<int>>("values"); // after each turn, from 50 (slider) or 300 (box)
    const QVector<QPoint> notch{{0, 120}};
    for (const bool slider : {true, false}) {
        // The slider steps by 1 from 50, the gain box by its scale of 10 from 300.
        const int s = slider ? 1 : 10;
        const int v = slider ? 50 : 300;
        const char *c = slider ? "slider" : "gain box";
        QTest::addRow("%s, one notch up", c) << slider << notch << false << false << QList<int>{v + s};
        // -240 is two notches in one event, so the value moves two steps at once.
        QTest::addRow("%s, two notches down in one event", c)
            << slider << QVector<QPoint>{{0, -240}} << false << false << QList<int>{v - 2 * s};
        QTest::addRow("%s, Ctrl and a notch", c) << slider << notch << true << false << QList<int>{v + s};
        QTest::addRow("%s, a notch up, inverted", c) << slider << notch << false << true << QList<int>{v - s};
        // Eight events of 15 add up to one notch of 120, so only the eighth event moves the value.
        QTest::addRow("%s, eight events of 15", c)
            << slider << QVector<QPoint>(8, QPoint(0, 15)) << false << false
            << QList<int>{v, v, v, v, v, v, v, v + s};
        // Horizontal deltas only, so neither control moves.
        QTest::addRow("%s, a sideways swipe", c)
            << slider << QVector<QPoint>{{120, 0}, {-120, 0}} << false << false << QList<int>{v, v};
    }
}

// The focused slider and gain box take the wheel as every control does: one
// step per gathered notch, whatever the keys held, the other way when the
// system inverted the turn.
void KitControlsTest::wheelStepsOncePerNotch()
{
    QFETCH(bool, slider);
    QFETCH(QVector<QPoint>, turns);
    QFETCH(bool, ctrl);
    QFETCH(bool, inverted);
    QFETCH(QList<int>, values);
    QWidget host;
    // Only one of control and box is set; the value is read through whichever is non-null.
    QAbstractSlider *control = nullptr;
    QSpinBox *box = nullptr;
    QWidget *target = nullptr;
    if (slider) {
        auto *s = new CustomSlider(&host);
        s->setOrientation(Qt::Horizontal);
        s->setGrooveImages(m_dir.filePath("groove"), m_dir.filePath("fill"));
        s->setRange(0, 100);
        s->setValue(50);
        control = s;
        target = s;
    } else {
        auto *b = new CHGainSpin(&host);
        b->setGeometry(0, 0, 40, 40);
        b->setRange(0, 600);
        b->setScale(10);
        b->setValue(300);
        box = b;
        target = b;
    }
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    target->setFocus(Qt::MouseFocusReason);
    TRY_VERIFY(target->hasFocus());
    QList<int> seen;
    for (const QPoint &turn : turns) {
        // The turn goes through WindowSystemInput with the modifier and the inverted flag, and the
        // value is read after each turn.
        WindowSystemInput::turnWheel(target, target->rect().center(), turn,
                                     ctrl ? Qt::ControlModifier : Qt::NoModifier, inverted);
        seen << (control ? control->value() : box->value());
    }
    QCOMPARE(seen, values);
}

// --- RTA_ProgressBar -----------------------------------------------------------

void KitControlsTest::meterLevel_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("shown"); // level, bar and peak
    QTest::newRow("inside") << 0 << 60 << 40 << 40;
    // Levels are clamped to the range before being stored, so level, bar and peak all show 60.
    QTest::newRow("above the maximum shows the maximum") << 0 << 60 << 90 << 60;
    QTest::newRow("below the minimum") << 10 << 60 << 3 << 10;
    // At 0 nothing has to fall, so both timers stay stopped; any shown level above 0 starts them.
    QTest::newRow("zero starts no fall") << 0 << 60 << 0 << 0;
}

void KitControlsTest::meterLevel()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, level);
    QFETCH(int, shown);
    RTA_ProgressBar m;
    m.setRange(minimum, maximum);
    m.setLevel(level);
    QCOMPARE(m.level(), shown);
    QCOMPARE(m.bar(), shown);
    QCOMPARE(m.peak(), shown);
    const QList<QTimer *> timers = m.findChildren<QTimer *>();
    // Exactly two timers are expected, the ones the bar and the peak fall by.
    QCOMPARE(timers.size(), 2);
    for (QTimer *t : timers)
        QCOMPARE(t->isActive(), shown > 0);
}

void KitControlsTest::meterDrawing_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("rows"); // filled rows from the bottom
    // rowsFor is level * height / maximum with integer division: 40 * 120 / 60 = 80.
    QTest::newRow("40 of 60 in 120 rows") << 120 << 60 << 40 << 80;
    // 10 * 100 / 60 = 16.7, truncated to 16.
    QTest::newRow("truncated: 10 of 60 in 100 rows") << 100 << 60 << 10 << 16;
    QTest::newRow("full") << 120 << 60 << 60 << 120;
    // A maximum of 0 yields 0 rows in place of a division by zero.
    QTest::newRow("maximum 0 guarded") << 120 << 0 << 0 << 0;
}

void KitControlsTest::meterDrawing()
{
    QFETCH(int, height);
    QFETCH(int, maximum);
    QFETCH(int, level);
    QFETCH(int, rows);
    QCOMPARE(RTA_ProgressBar::rowsFor(level, maximum, height), rows);

    RTA_ProgressBar m;
    m.resize(10, height);
    m.setRange(0, maximum);
    m.setLevel(level);
    const QImage img = shot(m);
    // The bar fills from the bottom, so its top row is height - rows.
    const int top = height - rows;
    if (rows == 0) {
        // With no rows, every seventh row is checked and must stay fully transparent.
        for (int y = 0; y < height; y += 7)
            QCOMPARE(img.pixelColor(5, y).alpha(), 0);
        return;
    }
    // Nothing above the bar; the white peak line (two rows) on its top; below
    // it the gradient, green towards the bottom.
    if (top > 0)
        QCOMPARE(img.pixelColor(5, top - 1).alpha(), 0);
    // The peak line is two white rows on top of the bar.
    QVERIFY(near(img.pixelColor(5, top), Qt::white, 2));
    QVERIFY(near(img.pixelColor(5, top + 1), Qt::white, 2));
    const QColor bottom = img.pixelColor(5, height - 1);
    QVERIFY(bottom.green() > 200 && bottom.red() < 40);
    // Only a bar taller than the peak line and a few rows has gradient right under it, so shorter
    // bars skip this probe.
    if (rows > 4)
        QVERIFY(!near(img.pixelColor(5, top + 2), Qt::white, 30));
}

void KitControlsTest::meterFallsAndRises()
{
    RTA_ProgressBar m;
    // Levels low in the range: the peak falls one unit every 100 ms, so its
    // way back to 0 takes a tenth of a second for each.
    m.setLevel(12);
    // Both fall back to 0 by themselves and their timers stop.
    TRY_VERIFY_WITH_TIMEOUT(m.bar() < 12, 5000);
    // While both fall, the peak must never be below the bar.
    QVERIFY(m.peak() >= m.bar());
    // A new level above the falling values raises both at once; a lower one
    // lowers neither.
    m.setLevel(15);
    // 15 is above both falling values, so bar and peak jump to it at once.
    QCOMPARE(m.bar(), 15);
    QCOMPARE(m.peak(), 15);
    m.setLevel(5);
    QCOMPARE(m.level(), 5);
    // A lower level is stored, but neither falling value is pulled down.
    QCOMPARE(m.bar(), 15);
    QCOMPARE(m.peak(), 15);
    // Long timeouts leave room for the fall from 15 back to 0, the peak falling more slowly than
    // the bar.
    TRY_COMPARE_WITH_TIMEOUT(m.bar(), 0, 20000);
    TRY_COMPARE_WITH_TIMEOUT(m.peak(), 0, 30000);
    for (QTimer *t : m.findChildren<QTimer *>())
        QVERIFY(!t->isActive());
}

// --- ChannelAnimationFrame and SignalWidget --------------------------------------

void KitControlsTest::blinkSequence_data()
{
    QTest::addColumn<QString>("widget");
    QTest::newRow("BlinkCycle") << "BlinkCycle";
    QTest::newRow("ChannelAnimationFrame") << "ChannelAnimationFrame";
    QTest::newRow("SignalWidget") << "SignalWidget";
}

void KitControlsTest::blinkSequence()
{
    QFETCH(QString, widget);
    // The start, then two whole cycles of 18 frames.
    QList<int> cycle{10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // All three expect the same triangle: 10 down to 2, 2 held for two frames, back up to 10.
    const QList<int> expected = QList<int>{10} + cycle + cycle;
    QList<int> seen;
    BlinkCycle bare;
    ChannelAnimationFrame frame;
    SignalWidget lamp;
    if (widget == "BlinkCycle")
        seen = ::blinkSequence([&] { bare.next(); }, [&] { return bare.step(); }, 36);
    else if (widget == "ChannelAnimationFrame")
        seen = ::blinkSequence([&] { frame.nextAnimationFrame(); }, [&] { return frame.opacityStep(); }, 36);
    else
        seen = ::blinkSequence([&] { lamp.nextAnimationFrame(); }, [&] { return lamp.opacityStep(); }, 36);
    QCOMPARE(seen, expected);
}

void KitControlsTest::blinkDrawing_data()
{
    QTest::addColumn<int>("frames");
    // Alpha is the opacity step times 25.5: step 2, reached after 9 frames, gives 51.
    QTest::addColumn<int>("alpha"); // step x 0.1 of 255
    QTest::newRow("step 10") << 0 << 255;
    QTest::newRow("step 6") << 5 << 153;
    QTest::newRow("step 2") << 9 << 51;
}

void KitControlsTest::blinkDrawing()
{
    QFETCH(int, frames);
    QFETCH(int, alpha);
    ChannelAnimationFrame frame;
    frame.resize(40, 20);
    SignalWidget lamp;
    lamp.resize(20, 20);
    for (int i = 0; i < frames; ++i) {
        frame.nextAnimationFrame();
        lamp.nextAnimationFrame();
    }
    const QImage f = shot(frame);
    for (const QPoint &p : {QPoint(0, 0), QPoint(20, 10), QPoint(39, 19)}) {
        const QColor c = f.pixelColor(p);
        QVERIFY(qAbs(c.alpha() - alpha) <= 3);
        // Alpha is set aside, so the frame's colour is compared alone after taking out alpha.
        QVERIFY(near(QColor(c.red(), c.green(), c.blue()), QColor(0x05, 0x31, 0x54), 6));
    }
    const QImage l = shot(lamp);
    const QColor centre = l.pixelColor(10, 10);
    QVERIFY(qAbs(centre.alpha() - alpha) <= 3);
    QVERIFY(near(QColor(centre.red(), centre.green(), centre.blue()), QColor(0x05, 0xff, 0x01), 6));
    // The lamp is round: its corners stay clear.
    QCOMPARE(l.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(l.pixelColor(19, 19).alpha(), 0);
}

void KitControlsTest::blinkTimers_data()
{
    QTest::addColumn<bool>("lamp");
    QTest::addColumn<int>("interval");
    QTest::newRow("ChannelAnimationFrame") << false << 120;
    QTest::newRow("SignalWidget") << true << 160;
}

void KitControlsTest::blinkTimers()
{
    QFETCH(bool, lamp);
    QFETCH(int, interval);
    ChannelAnimationFrame frame;
    SignalWidget signal;
    QWidget *w = lamp ? static_cast<QWidget *>(&signal) : &frame;
    const auto step = [&] { return lamp ? signal.opacityStep() : frame.opacityStep(); };
    QTimer *timer = w->findChild<QTimer *>();
    QVERIFY(timer);
    // The timer exists from construction but runs only after setAnimated(true).
    QVERIFY(!timer->isActive());
    lamp ? signal.setAnimated(true) : frame.setAnimated(true);
    QVERIFY(timer->isActive());
    // Each widget has its own frame interval: 120 ms for the frame, 160 ms for the lamp.
    QCOMPARE(timer->interval(), interval);
    // A step below 10 proves the timer itself advanced the animation.
    TRY_VERIFY_WITH_TIMEOUT(step() < 10, 10000);
    lamp ? signal.setAnimated(false) : frame.setAnimated(false);
    // Stopping the animation stops the timer as well.
    QVERIFY(!timer->isActive());
}

QTEST_MAIN(KitControlsTest)
#include "tst_kitcontrols.moc"
