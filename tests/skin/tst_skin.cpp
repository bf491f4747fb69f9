// The skin loader, the skin image table and the style sheets' image references.

#include "ImageTable.h"
#include "SkinLoader.h"
#include "SontrixResources.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Returns the whole file as UTF-8 text, or an empty string if it cannot be opened.
QString resourceText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Back to the state before any skin was applied.
void resetSkin()
{
    // The root theme path with empty sub-paths and no application style sheet is what a skin that
    // is not loaded must leave behind.
    g_themePath = QStringLiteral(":/Theme/");
    g_publicPath.clear();
    g_outputPath.clear();
    g_inputMusicPath.clear();
    g_buttonPath.clear();
    qApp->setStyleSheet(QString());
}

} // namespace

class SkinTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before every test function and every data row, so each one starts
    // unskinned.
    void init() { resetSkin(); }

    void unknownNumberChangesNothing_data();
    void unknownNumberChangesNothing();
    void defaultSkin();
    void unknownNumberKeepsLoadedSkin();
    void secondSkin();
    void styleSheetReachesWidgets();

    void everyTableImageLoadsWithItsSize_data();
    void everyTableImageLoadsWithItsSize();
    void noTableImageIsOneFlatColour_data();
    void noTableImageIsOneFlatColour();
    void styleSheetImagesExist_data();
    void styleSheetImagesExist();
};

void SkinTest::unknownNumberChangesNothing_data()
{
    QTest::addColumn<int>("number");
    // None of these is a skin the other tests load (only 0 and 1), so each must leave the reset
    // state untouched.
    QTest::newRow("2") << 2;
    QTest::newRow("-1") << -1;
    QTest::newRow("1000") << 1000;
}

void SkinTest::unknownNumberChangesNothing()
{
    QFETCH(int, number);
    loadSkin(number);
    QCOMPARE(g_themePath, QStringLiteral(":/Theme/"));
    QVERIFY(g_publicPath.isEmpty());
    QVERIFY(g_outputPath.isEmpty());
    QVERIFY(g_inputMusicPath.isEmpty());
    QVERIFY(g_buttonPath.isEmpty());
    QVERIFY(qApp->styleSheet().isEmpty());
}

void SkinTest::defaultSkin()
{
    // The stored skin index starts at 0, and loading it gives the default skin.
    QCOMPARE(g_skinIndex, 0);
    loadSkin(g_skinIndex);
    QCOMPARE(g_themePath, QStringLiteral(":/Theme/Default/"));
    QCOMPARE(g_publicPath, QStringLiteral(":/Theme/Default/Public/"));
    QCOMPARE(g_outputPath, QStringLiteral(":/Theme/Default/Output/"));
    QCOMPARE(g_inputMusicPath, QStringLiteral(":/Theme/Default/InputMusic/"));
    QCOMPARE(g_buttonPath, QStringLiteral(":/Theme/Default/Button/"));

    const QString sheet = qApp->styleSheet();
    // The sheet is applied exactly as the resource holds it; the two checks below also catch an
    // empty or wrongly decoded file.
    QCOMPARE(sheet, resourceText(QStringLiteral(":/Theme/Default/MainStyle.qss")));
    QVERIFY(sheet.startsWith(QStringLiteral("QWidget:focus{outline: none;}")));
    QVERIFY(sheet.contains(QString::fromUtf8("font-family:\"宋体\",\"Arial\";font-size:12px;")));
}

void SkinTest::unknownNumberKeepsLoadedSkin()
{
    loadSkin(0);
    const QString sheet = qApp->styleSheet();
    // An unknown code after a real skin keeps that skin's paths and sheet.
    loadSkin(5);
    QCOMPARE(g_themePath, QStringLiteral(":/Theme/Default/"));
    QCOMPARE(g_buttonPath, QStringLiteral(":/Theme/Default/Button/"));
    QCOMPARE(qApp->styleSheet(), sheet);
}

void SkinTest::secondSkin()
{
    loadSkin(1);
    QCOMPARE(g_themePath, QStringLiteral(":/Theme/OB/"));
    QCOMPARE(g_buttonPath, QStringLiteral(":/Theme/OB/Button/"));
    QCOMPARE(qApp->styleSheet(), resourceText(QStringLiteral(":/Theme/OB/MainStyle.qss")));
    // Without this check, a missing file would read as empty and the comparison above would still
    // pass.
    QVERIFY(!qApp->styleSheet().isEmpty());
}

void SkinTest::styleSheetReachesWidgets()
{
    loadSkin(0);
    QDialog box;
    box.setObjectName(QStringLiteral("QMsgBox"));
    // The box is the label's parent and deletes it.
    auto *content = new QLabel(QStringLiteral("x"), &box);
    content->setObjectName(QStringLiteral("QMSG_content"));
    // Polishing applies the application style sheet without showing the dialog, so the palette
    // shows whether the sheet's rule for this object name inside the named box reached the label.
    box.ensurePolished();
    content->ensurePolished();
    QCOMPARE(content->palette().color(QPalette::WindowText), QColor(Qt::white));
}

void SkinTest::everyTableImageLoadsWithItsSize_data()
{
    // Resources are registered here because each data function runs before its test function.
    initSontrixResources();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // One row for each table entry, named by its path.
    for (const SkinImage &s : kSkinImages)
        QTest::newRow(s.path) << QStringLiteral(":/") + QString::fromUtf8(s.path) << QSize(s.width, s.height);
}

void SkinTest::everyTableImageLoadsWithItsSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    // Looked up the way every window does: by name, without extension.
    const QPixmap image(name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    // The loaded size must match the table's width and height exactly.
    QCOMPARE(image.size(), size);
}

void SkinTest::noTableImageIsOneFlatColour_data()
{
    initSontrixResources();
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    for (const SkinImage &s : kSkinImages)
        QTest::newRow(s.path) << QStringLiteral(":/") + QString::fromUtf8(s.path) << s.plain;
}

// An image of one colour (or nothing at all) stands for a picture that was
// never drawn; only a background the table marks plain may be one colour.
void SkinTest::noTableImageIsOneFlatColour()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    // Converting to ARGB32 makes every scan line an array of QRgb values that can be compared
    // directly. A file that fails to load stays null.
    const QImage image = QImage(name).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!image.isNull(), qPrintable(name));
    // An image the table marks plain only has to load.
    if (plain)
        return;
    const QRgb first = image.pixel(0, 0);
    bool varies = false;
    // Both loops stop at the first pixel that differs from the top-left one. A single-pixel image
    // never varies, so it fails.
    for (int y = 0; y < image.height() && !varies; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width() && !varies; ++x)
            varies = line[x] != first;
    }
    QVERIFY2(varies, qPrintable(name + QStringLiteral(" is one flat colour")));
}

void SkinTest::styleSheetImagesExist_data()
{
    initSontrixResources();
    QTest::addColumn<QString>("image");
    // Captures the text between "url(" and the first ")"; trimming turns "url( :/a.png )" into
    // ":/a.png".
    const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    // Walks the theme directory on disk, including subdirectories, and reads every .qss file.
    QDirIterator it(QStringLiteral(SONTRIX_THEME_DIR), {QStringLiteral("*.qss")}, QDir::Files, QDirIterator::Subdirectories);
    int sheets = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++sheets;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        auto m = url.globalMatch(text);
        while (m.hasNext()) {
            const QString image = m.next().captured(1).trimmed();
            // The row name joins the sheet's folder and the image path, for example "OB
            // :/Theme/OB/x.png", so duplicates in different skins stay apart.
            QTest::newRow(qPrintable(QFileInfo(path).dir().dirName() + QLatin1Char(' ') + image)) << image;
        }
    }
    // At least two sheets must be found, so a wrong or empty directory fails instead of giving no
    // rows.
    QVERIFY(sheets >= 2);
}

void SkinTest::styleSheetImagesExist()
{
    QFETCH(QString, image);
    // Each referenced path must load as a pixmap from the resources registered in the data
    // function.
    QVERIFY2(!QPixmap(image).isNull(), qPrintable(image));
}

QTEST_MAIN(SkinTest)
#include "tst_skin.moc"
