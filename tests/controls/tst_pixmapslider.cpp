// The image slider: value and handle position both ways, a click beside the
// handle steps once toward it, drags stop at both ends, setValue with and
// without notification, painting of groove, overlay and handle, and the guards
// for an empty range, a groove no longer than its handle and a missing image.

#include "Waits.h"
#include "PixmapSlider.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Four distinct colours, one per image, so that a sampled pixel shows which image was painted at
// that point.
const QColor kGroove(10, 20, 30);
const QColor kOverlay(200, 40, 40);
const QColor kHandle(40, 200, 40);
const QColor kHandleFocused(40, 40, 200);

// Margins in pixels, passed to setMargins in left, top, right, bottom order. Along the axis they
// shorten the handle's travel. Across it, the test data expect the handle, but not the overlay, to
// be offset by the leading margin.
struct Geometry {
    bool vertical;
    int left, top, right, bottom;
};

} // namespace

// Lets Geometry be a QTest data column and be fetched with QFETCH; initTestCase also registers it
// at run time.
Q_DECLARE_METATYPE(Geometry)

class PixmapSliderTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void positions_data();
    void positions();
    void shownHandleFollowsOrientation_data();
    void shownHandleFollowsOrientation();
    void clickBesideStepsOnce_data();
    void clickBesideStepsOnce();
    void pressOnHandleDoesNotMove_data();
    void pressOnHandleDoesNotMove();
    void dragToBothEnds_data();
    void dragToBothEnds();
    void setValueNotification();
    void paintsGrooveOverlayHandle_data();
    void paintsGrooveOverlayHandle();
    void buddyTakesFocus();
    void blockedInputIgnoresPresses();
    void degenerateGeometry_data();
    void degenerateGeometry();

private:
    QString image(const QString &name, int w, int h, const QColor &colour);
    // Groove 110 x 20 (or 20 x 110), handle 10 x 20 (or 20 x 10), range 0..100:
    // without margins a travel of 100 pixels, one per value.
    void build(const Geometry &g);
    // Maps a coordinate along the slider's axis to a widget point. The cross coordinate 10 is the
    // middle of the 20-pixel-wide groove.
    QPoint along(int pos) const
    {
        return m_slider->isVertical() ? QPoint(10, pos) : QPoint(pos, 10);
    }

    // A move with the left button held (QTest's move carries no buttons).
    void dragTo(int pos)
    {
        const QPoint p = along(pos);
        // sendEvent delivers the move synchronously, so the slider's value can be checked as soon
        // as this returns.
        QMouseEvent ev(QEvent::MouseMove, p, m_slider->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_slider, &ev);
    }

    // Lives as long as the test object, so images written in one test are still on disk for the
    // later ones.
    QTemporaryDir m_dir;
    QWidget *m_window = nullptr;
    PixmapSlider *m_slider = nullptr;
};

void PixmapSliderTest::initTestCase()
{
    qRegisterMetaType<Geometry>();
    // Every image path comes from this directory, so nothing else can run without it.
    QVERIFY(m_dir.isValid());
}

// Writes the file only when it is missing. A name that is reused keeps the size and colour of its
// first call: "dh" is requested twice in one call and written once.
QString PixmapSliderTest::image(const QString &name, int w, int h, const QColor &colour)
{
    const QString path = m_dir.filePath(name + QStringLiteral(".png"));
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    if (!QFile::exists(path))
        img.save(path);
    return path;
}

void PixmapSliderTest::init()
{
    m_window = new QWidget;
    m_window->resize(300, 300);
    // Parented to the window, so deleting the window in cleanup also deletes the slider; init
    // builds a fresh pair for each test row.
    m_slider = new PixmapSlider(m_window);
    m_slider->move(20, 20);
    m_slider->setRange(0, 100);
    m_window->show();
    // The window must be active for the focus checks (hasFocus, isFocusedLook, the buddy) to hold.
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void PixmapSliderTest::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

// Orientation is never set directly. Each row expects isVertical and the widget size to follow
// from the groove image that was loaded.
void PixmapSliderTest::build(const Geometry &g)
{
    if (g.vertical) {
        m_slider->setGrooveImages(image(QStringLiteral("vgroove"), 20, 110, kGroove),
                                  image(QStringLiteral("voverlay"), 20, 110, kOverlay));
        m_slider->setHandleImages(image(QStringLiteral("vhandle"), 20, 10, kHandle),
                                  image(QStringLiteral("vhandlef"), 20, 10, kHandleFocused));
    } else {
        m_slider->setGrooveImages(image(QStringLiteral("hgroove"), 110, 20, kGroove),
                                  image(QStringLiteral("hoverlay"), 110, 20, kOverlay));
        m_slider->setHandleImages(image(QStringLiteral("hhandle"), 10, 20, kHandle),
                                  image(QStringLiteral("hhandlef"), 10, 20, kHandleFocused));
    }
    m_slider->setMargins(g.left, g.top, g.right, g.bottom);
    QCOMPARE(m_slider->isVertical(), g.vertical);
    QCOMPARE(m_slider->size(), g.vertical ? QSize(20, 110) : QSize(110, 20));
}

void PixmapSliderTest::positions_data()
{
    QTest::addColumn<Geometry>("geometry");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("pos");

    const Geometry h{false, 0, 0, 0, 0};
    // With no margins the handle centre sits half a handle (5 pixels) in from the edge, so pos =
    // value + 5: 0 → 5, 50 → 55, 100 → 105.
    QTest::newRow("h min") << h << 0 << 5;
    QTest::newRow("h mid") << h << 50 << 55;
    QTest::newRow("h max") << h << 100 << 105;
    // Margins left 10, right 40: travel 50, half a pixel per value.
    const Geometry hm{false, 10, 0, 40, 0};
    // Travel = 110 − 10 − 40 − 10 = 50. The minimum centre is at 10 + 5 = 15, and value 50 lands
    // at 15 + 25 = 40.
    QTest::newRow("h margins min") << hm << 0 << 15;
    QTest::newRow("h margins mid") << hm << 50 << 40;
    QTest::newRow("h margins max") << hm << 100 << 65;
    const Geometry v{true, 0, 0, 0, 0};
    QTest::newRow("v min") << v << 0 << 5;
    // valueToPos is not mirrored for a vertical slider: 30 → 35, the same as horizontally. The
    // mirroring appears only in where the handle is shown.
    QTest::newRow("v mid") << v << 30 << 35;
    QTest::newRow("v max") << v << 100 << 105;
    const Geometry vm{true, 0, 6, 0, 4};
    // Travel 90: 50 is at 45 pixels; 45 at 40 pixels, which reads back as 44.
    QTest::newRow("v margins") << vm << 50 << 6 + 5 + 45;
}

void PixmapSliderTest::positions()
{
    QFETCH(Geometry, geometry);
    QFETCH(int, value);
    QFETCH(int, pos);
    build(geometry);
    // Both directions are checked, so each row must round-trip exactly; the "v margins" comment
    // shows a value that would not.
    QCOMPARE(m_slider->valueToPos(value), pos);
    QCOMPARE(m_slider->posToValue(pos), value);
}

void PixmapSliderTest::shownHandleFollowsOrientation_data()
{
    QTest::addColumn<Geometry>("geometry");
    QTest::addColumn<int>("value");
    QTest::addColumn<QRect>("handle");
    QTest::addColumn<QRect>("overlay");

    const Geometry h{false, 0, 2, 0, 0};
    // The handle rect moves down by the top margin of 2, while the overlay stays at y 0. The
    // overlay reaches from the origin to the handle centre, giving a width of 5 at value 0.
    QTest::newRow("h min at left") << h << 0 << QRect(0, 2, 10, 20) << QRect(0, 0, 5, 20);
    QTest::newRow("h max at right") << h << 100 << QRect(100, 2, 10, 20) << QRect(0, 0, 105, 20);
    const Geometry v{true, 3, 0, 0, 0};
    // Vertical rows are mirrored: value 100 draws its handle at the top (top 0, centre 5) and
    // value 0 at the bottom (top 100). The overlay always runs from y 0 down to the handle centre.
    QTest::newRow("v max at top") << v << 100 << QRect(3, 0, 20, 10) << QRect(0, 0, 20, 5);
    QTest::newRow("v min at bottom") << v << 0 << QRect(3, 100, 20, 10) << QRect(0, 0, 20, 105);
    // 70 is shown where valueToPos(30) = 35 puts it. The handle top is 35 − 5 = 30 and the overlay
    // height is 35.
    QTest::newRow("v 70") << v << 70 << QRect(3, 30, 20, 10) << QRect(0, 0, 20, 35);
}

void PixmapSliderTest::shownHandleFollowsOrientation()
{
    QFETCH(Geometry, geometry);
    QFETCH(int, value);
    QFETCH(QRect, handle);
    QFETCH(QRect, overlay);
    build(geometry);
    m_slider->setValue(value, false);
    QCOMPARE(m_slider->handleRect(), handle);
    QCOMPARE(m_slider->overlayRect(), overlay);
}

void PixmapSliderTest::clickBesideStepsOnce_data()
{
    QTest::addColumn<Geometry>("geometry");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("click");  // along the axis
    QTest::addColumn<QList<int>>("values"); // after each of the presses

    const Geometry h{false, 0, 0, 0, 0};
    // Value 50 has its centre at 55.
    QTest::newRow("h right") << h << 1 << 90 << QList<int>{51, 52, 53};
    // A press is beside the handle when it falls outside the handle's 50..59 span, measured from
    // the centre at 55. Each press moves the value one step toward the click, never all the way to
    // it.
    QTest::newRow("h left") << h << 1 << 20 << QList<int>{49, 48, 47};
    // After the first step the handle centre is at 60, and 100 still lies beyond it, so the second
    // press steps again to 60.
    QTest::newRow("h step 5") << h << 5 << 100 << QList<int>{55, 60};
    // Only one press here. It shows that a click past the last travel position still moves by a
    // single step.
    QTest::newRow("h beyond end") << h << 1 << 109 << QList<int>{51};
    const Geometry v{true, 0, 0, 0, 0};
    // Value 50 is shown at 55 too; above it is more.
    QTest::newRow("v above") << v << 1 << 20 << QList<int>{51, 52};
    QTest::newRow("v below") << v << 1 << 90 << QList<int>{49, 48};
    // Below the mirrored handle means less: 50 → 40 → 30.
    QTest::newRow("v step 10 below") << v << 10 << 100 << QList<int>{40, 30};
}

void PixmapSliderTest::clickBesideStepsOnce()
{
    QFETCH(Geometry, geometry);
    QFETCH(int, step);
    QFETCH(int, click);
    QFETCH(QList<int>, values);
    build(geometry);
    m_slider->setStep(step);
    m_slider->setValue(50, false);
    QSignalSpy changed(m_slider, &PixmapSlider::valueChanged);
    QSignalSpy clicked(m_slider, &PixmapSlider::sliderClicked);
    for (int i = 0; i < values.size(); ++i) {
        // The value is checked after the press and again after the release. The step happens on
        // the press, and the release must not add a second one.
        QTest::mousePress(m_slider, Qt::LeftButton, Qt::NoModifier, along(click));
        QCOMPARE(m_slider->value(), values.at(i));
        QTest::mouseRelease(m_slider, Qt::LeftButton, Qt::NoModifier, along(click));
        QCOMPARE(m_slider->value(), values.at(i));
    }
    // Each press emits valueChanged and sliderClicked exactly once.
    QCOMPARE(changed.size(), values.size());
    QCOMPARE(changed.last().at(0).toInt(), values.last());
    QCOMPARE(clicked.size(), values.size());
}

void PixmapSliderTest::pressOnHandleDoesNotMove_data()
{
    QTest::addColumn<Geometry>("geometry");
    QTest::addColumn<int>("offset"); // from the handle centre
    QTest::newRow("h centre") << Geometry{false, 0, 0, 0, 0} << 0;
    // −4 from centre 35 is 31, still inside the handle's 30..39 span, so the press lands on the
    // handle rather than beside it.
    QTest::newRow("h edge") << Geometry{false, 0, 0, 0, 0} << -4;
    QTest::newRow("v centre") << Geometry{true, 0, 0, 0, 0} << 0;
    QTest::newRow("v edge") << Geometry{true, 0, 0, 0, 0} << 4;
}

void PixmapSliderTest::pressOnHandleDoesNotMove()
{
    QFETCH(Geometry, geometry);
    QFETCH(int, offset);
    build(geometry);
    m_slider->setValue(30, false);
    // On a vertical slider, value 30 is shown at the mirrored position valueToPos(70) = 75, so the
    // press has to go there to hit the handle.
    const int centre = m_slider->isVertical() ? m_slider->valueToPos(70) : m_slider->valueToPos(30);
    QSignalSpy changed(m_slider, &PixmapSlider::valueChanged);
    QTest::mousePress(m_slider, Qt::LeftButton, Qt::NoModifier, along(centre + offset));
    QCOMPARE(m_slider->value(), 30);
    QVERIFY(changed.isEmpty());
    // A press on the handle changes no value but still takes focus and switches to the focused
    // handle image.
    QVERIFY(m_slider->hasFocus());
    QVERIFY(m_slider->isFocusedLook());
    QTest::mouseRelease(m_slider, Qt::LeftButton, Qt::NoModifier, along(centre + offset));
}

void PixmapSliderTest::dragToBothEnds_data()
{
    QTest::addColumn<Geometry>("geometry");
    QTest::newRow("horizontal") << Geometry{false, 0, 0, 0, 0};
    QTest::newRow("horizontal margins") << Geometry{false, 6, 0, 5, 0};
    QTest::newRow("vertical") << Geometry{true, 0, 0, 0, 0};
    QTest::newRow("vertical margins") << Geometry{true, 0, 3, 0, 7};
}

// Drag past the far end, then past the near end, with the grab kept off-centre.
void PixmapSliderTest::dragToBothEnds()
{
    QFETCH(Geometry, geometry);
    build(geometry);
    m_slider->setValue(50, false);
    const bool vertical = m_slider->isVertical();
    const int centre = m_slider->valueToPos(50); // 50 is its own mirror
    // The grab point is 2 pixels off the handle centre. Ending exactly at each edge therefore
    // shows that the drag keeps the grab offset instead of snapping the centre to the pointer.
    const int grab = centre + 2;
    QSignalSpy changed(m_slider, &PixmapSlider::valueChanged);
    QTest::mousePress(m_slider, Qt::LeftButton, Qt::NoModifier, along(grab));
    QCOMPARE(m_slider->value(), 50);

    // Toward the maximum: right on a horizontal slider, up on a vertical one.
    const int towardMax = vertical ? -1 : 1;
    // The drag runs in 10-pixel steps up to 200 pixels past the grab point, far beyond the
    // 110-pixel groove. The value must stop at 100 instead of running on.
    for (int d = 10; d <= 200; d += 10)
        dragTo(grab + towardMax * d);
    QCOMPARE(m_slider->value(), 100);
    const QRect atMax = m_slider->handleRect();
    // At the maximum the handle touches the margin-adjusted far edge. QRect::right is inclusive,
    // hence 110 − 1 − margin on a horizontal slider; a vertical slider stops at the top margin.
    if (vertical)
        QCOMPARE(atMax.top(), geometry.top);
    else
        QCOMPARE(atMax.right(), 110 - 1 - geometry.right);

    // One continuous sweep back, without a release, through the start and 200 pixels past the
    // other side, so the same grab must reach both ends.
    for (int d = 200; d >= -200; d -= 10)
        dragTo(grab + towardMax * d);
    QCOMPARE(m_slider->value(), 0);
    const QRect atMin = m_slider->handleRect();
    if (vertical)
        QCOMPARE(atMin.bottom(), 110 - 1 - geometry.bottom);
    else
        QCOMPARE(atMin.left(), geometry.left);
    // Released at the same point as the last move, so the release itself implies no new position.
    QTest::mouseRelease(m_slider, Qt::LeftButton, Qt::NoModifier, along(grab - towardMax * 200));

    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toInt(), 0);
    bool sawMax = false;
    // The last signal only proves the end at 0. This scan proves that 100 was also emitted on the
    // way.
    for (const auto &args : changed)
        sawMax = sawMax || args.at(0).toInt() == 100;
    QVERIFY(sawMax);

    // After the release a move changes nothing.
    const int before = changed.size();
    // The event claims the left button is held, but no press is active after the release, so the
    // value must stay put.
    dragTo(centre);
    QCOMPARE(m_slider->value(), 0);
    QCOMPARE(changed.size(), before);
}

void PixmapSliderTest::setValueNotification()
{
    build(Geometry{false, 0, 0, 0, 0});
    QSignalSpy changed(m_slider, &PixmapSlider::valueChanged);
    m_slider->setValue(40, false);
    QCOMPARE(m_slider->value(), 40);
    QVERIFY(changed.isEmpty());
    // Value 40 puts the handle centre at 45, and with a 10-pixel handle its left edge is at 40.
    QCOMPARE(m_slider->handleRect().left(), 40);

    // The value is already 40, yet notification is requested, so exactly one signal comes out even
    // though nothing changed.
    m_slider->setValue(40, true);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 40);

    // 500 is clamped to the maximum without a signal.
    m_slider->setValue(500, false);
    QCOMPARE(m_slider->value(), 100);
    // stepUp at the maximum leaves the value at 100 but still emits it: the second signal carries
    // 100.
    m_slider->stepUp();
    QCOMPARE(m_slider->value(), 100);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toInt(), 100);

    m_slider->setValue(-7, false);
    QCOMPARE(m_slider->value(), 0);
    // From 0, with a step of 3, the calls go up to 3, up to 6 and back down to 3.
    m_slider->setStep(3);
    m_slider->stepUp();
    m_slider->stepUp();
    m_slider->stepDown();
    QCOMPARE(m_slider->value(), 3);
    QCOMPARE(changed.last().at(0).toInt(), 3);
}

void PixmapSliderTest::paintsGrooveOverlayHandle_data()
{
    QTest::addColumn<Geometry>("geometry");
    QTest::newRow("horizontal") << Geometry{false, 0, 0, 0, 0};
    QTest::newRow("vertical") << Geometry{true, 0, 0, 0, 0};
}

void PixmapSliderTest::paintsGrooveOverlayHandle()
{
    QFETCH(Geometry, geometry);
    build(geometry);
    // Horizontal 40 and vertical 60 both put the handle centre at 45, because the vertical
    // position is mirrored (100 − 60 = 40). The same samples then fit both rows.
    m_slider->setValue(geometry.vertical ? 60 : 40, false);
    // Handle centre at 45 on both: overlay before it, groove after the handle.
    auto pixel = [this](int along) {
        // The widget is grabbed again on every sample, so each one reflects the current focus
        // state.
        const QImage img = m_slider->grab().toImage();
        const QPoint p = m_slider->isVertical() ? QPoint(10, along) : QPoint(along, 10);
        return QColor(img.pixel(p));
    };
    QCOMPARE(pixel(20), kOverlay);
    QCOMPARE(pixel(45), kHandle);
    QCOMPARE(pixel(80), kGroove);

    // A press on the handle gives focus and the focused look, and painting then uses the second
    // handle image.
    QTest::mousePress(m_slider, Qt::LeftButton, Qt::NoModifier, along(45));
    QTest::mouseRelease(m_slider, Qt::LeftButton, Qt::NoModifier, along(45));
    QCOMPARE(pixel(45), kHandleFocused);
    QLineEdit other(m_window);
    other.show();
    // Moving focus to another widget must clear the focused look and bring back the plain handle
    // image.
    other.setFocus();
    TRY_VERIFY(!m_slider->isFocusedLook());
    QCOMPARE(pixel(45), kHandle);
}

void PixmapSliderTest::buddyTakesFocus()
{
    build(Geometry{false, 0, 0, 0, 0});
    QLineEdit buddy(m_window);
    buddy.show();
    // With a buddy set this way, a click moves focus to the buddy, and the slider does not keep
    // it.
    m_slider->setBuddy(&buddy, true);
    // 90 lies beside the handle at value 0 (centre 5), so the click still takes one step, to 1.
    QTest::mousePress(m_slider, Qt::LeftButton, Qt::NoModifier, along(90));
    QTest::mouseRelease(m_slider, Qt::LeftButton, Qt::NoModifier, along(90));
    TRY_VERIFY(buddy.hasFocus());
    QVERIFY(!m_slider->hasFocus());
    QCOMPARE(m_slider->value(), 1);
}

void PixmapSliderTest::blockedInputIgnoresPresses()
{
    build(Geometry{false, 0, 0, 0, 0});
    m_slider->setValue(50, false);
    // While input is blocked, presses, drags and releases change nothing: no value, no
    // sliderClicked signal and no focused look.
    m_slider->setInputBlocked(true);
    QSignalSpy clicked(m_slider, &PixmapSlider::sliderClicked);
    QTest::mousePress(m_slider, Qt::LeftButton, Qt::NoModifier, along(100));
    dragTo(10);
    QTest::mouseRelease(m_slider, Qt::LeftButton, Qt::NoModifier, along(10));
    QCOMPARE(m_slider->value(), 50);
    QVERIFY(clicked.isEmpty());
    QVERIFY(!m_slider->isFocusedLook());

    m_slider->setInputBlocked(false);
    // After unblocking, the same press beside the handle steps from 50 to 51 at once.
    QTest::mousePress(m_slider, Qt::LeftButton, Qt::NoModifier, along(100));
    QCOMPARE(m_slider->value(), 51);
}

void PixmapSliderTest::degenerateGeometry_data()
{
    QTest::addColumn<QString>("groove"); // name of the image, "" for a missing one
    QTest::addColumn<QSize>("grooveSize");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("vertical");

    // An empty range (5..5) and an inverted one (10..5) give the handle no value span to move
    // over.
    QTest::newRow("empty range") << "g1" << QSize(110, 20) << 5 << 5 << false;
    QTest::newRow("inverted range") << "g1" << QSize(110, 20) << 10 << 5 << false;
    // A groove 10 pixels long equals the handle's length, so the travel is 0. A 6-pixel groove
    // would give a negative travel.
    QTest::newRow("groove as long as handle") << "g2" << QSize(10, 8) << 0 << 100 << false;
    QTest::newRow("groove shorter than handle") << "g3" << QSize(6, 4) << 0 << 100 << false;
    // The 20×20 groove is expected to count as vertical. The handle is 20 pixels tall, so again
    // there is no travel.
    QTest::newRow("vertical groove too short") << "g4" << QSize(20, 20) << 0 << 100 << true;
    QTest::newRow("missing groove image") << "" << QSize(0, 0) << 0 << 100 << false;
}

void PixmapSliderTest::degenerateGeometry()
{
    QFETCH(QString, groove);
    QFETCH(QSize, grooveSize);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(bool, vertical);
    // The missing-image row points at a path that was never written. Under these expectations it
    // counts as horizontal.
    const QString path = groove.isEmpty() ? m_dir.filePath(QStringLiteral("no-such-image"))
                                          : image(groove, grooveSize.width(), grooveSize.height(), kGroove);
    m_slider->setGrooveImages(path, path);
    m_slider->setHandleImages(image(QStringLiteral("dh"), 10, 20, kHandle), image(QStringLiteral("dh"), 10, 20, kHandle));
    m_slider->setRange(minimum, maximum);
    QCOMPARE(m_slider->isVertical(), vertical);

    m_slider->setValue(minimum, false);
    // With no travel or no range, every position maps back to the minimum, and both ends of the
    // range share one position.
    QCOMPARE(m_slider->posToValue(m_slider->valueToPos(minimum) + 50), minimum);
    QCOMPARE(m_slider->valueToPos(maximum), m_slider->valueToPos(minimum));
    // Presses and drags anywhere keep the value inside what the range allows.
    m_slider->resize(120, 120);
    for (int x : {0, 3, 60, 119}) {
        QTest::mousePress(m_slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, x));
        // A press at one corner followed by a drag to the opposite corner covers both directions.
        // The global position is left empty, so only the local point can steer the slider.
        QMouseEvent move(QEvent::MouseMove, QPoint(119 - x, 119 - x), QPoint(), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(m_slider, &move);
        QTest::mouseRelease(m_slider, Qt::LeftButton, Qt::NoModifier, QPoint(119 - x, 119 - x));
    }
    // The bounds use min/max because the inverted row has a minimum above its maximum.
    QVERIFY(m_slider->value() >= std::min(minimum, maximum));
    QVERIFY(m_slider->value() <= std::max(minimum, maximum));
    // Paints once with these inputs. The test only needs the grab to return.
    m_slider->grab();
}

QTEST_MAIN(PixmapSliderTest)
#include "tst_pixmapslider.moc"
