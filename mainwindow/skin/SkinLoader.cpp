/*
 * Holds the skin's global image prefixes and applies a skin: it looks the skin number up in
 * g_skinTable, installs that folder's MainStyle.qss as the application style sheet and rebuilds
 * every prefix from kThemeRoot and the folder.
 */
#include "SkinLoader.h"

#include "Constants.h"
#include "SontrixResources.h"

#include <QApplication>
#include <QFile>

int g_skinIndex = 0;
// Spelled out rather than taken from kThemeRoot: globals of other files may
// not be constructed yet.
QString g_themePath = QStringLiteral(":/Theme/");
QString g_publicPath;
QString g_outputPath;
QString g_inputMusicPath;
QString g_buttonPath;

void loadSkin(int skinNumber)
{
    initSontrixResources();

    // A later matching row wins.
    QString folder;
    for (const SkinEntry &row : g_skinTable) {
        // The number column is text; a row whose text is not a decimal integer never matches, so
        // that row's skin number 0 cannot be selected by accident.
        bool ok = false;
        if (row.number.toInt(&ok, 10) == skinNumber && ok)
            folder = row.folder;
    }
    if (folder.isEmpty())
        return;

    QFile sheet(QStringLiteral(":/Theme/%1/MainStyle.qss").arg(folder));
    if (sheet.open(QIODevice::ReadOnly)) {
        QByteArray bytes = sheet.readAll();
        // The sheet text ends at the first NUL byte, so anything stored after one is dropped
        // before the UTF-8 decode.
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        qApp->setStyleSheet(QString::fromUtf8(bytes));
        sheet.close();
    }

    // The prefixes are rebuilt even when the sheet could not be opened, as long as the table
    // listed the number.
    g_themePath = kThemeRoot + folder + QLatin1Char('/');
    g_publicPath = g_themePath + QStringLiteral("Public/");
    g_outputPath = g_themePath + QStringLiteral("Output/");
    g_inputMusicPath = g_themePath + QStringLiteral("InputMusic/");
    g_buttonPath = g_themePath + QStringLiteral("Button/");
}
