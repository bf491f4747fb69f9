// The language service: announcements, the compiled English translation and a
// translation that cannot be loaded.

#include "SetLanguage.h"
#include "SontrixResources.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One message of the translation source: the context it appears under, its Chinese source text and
// the English text it must translate to.
struct Message {
    QString context;
    QString source;
    QString english;
};

// Every message of the translation source, to check what lrelease compiled.
QVector<Message> readTsFile(const QString &path)
{
    QVector<Message> out;
    QFile f(path);
    // A missing or unreadable file gives an empty list, which everyMessageIsCompiled then rejects.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&f);
    // Holds the text of the latest name element, so each message takes the context it is listed
    // under.
    QString context;
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Only start elements are examined; readElementText reads through the matching end
        // element, so the loop resumes after it.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            m = {context, QString(), QString()};
        else if (xml.name() == QLatin1String("source"))
            m.source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            // A message is added only once its translation element is read. A translation with
            // empty text is still added, and the test then fails on it.
            m.english = xml.readElementText();
            out.append(m);
        }
    }
    // Any XML error throws away the partial list and returns an empty one, so a damaged file
    // cannot pass with only some of its messages.
    return xml.hasError() ? QVector<Message>() : out;
}

QString translated(const char *context, const QString &source)
{
    // translate takes the source as UTF-8 bytes; the temporary array lives until the call returns.
    return QCoreApplication::translate(context, source.toUtf8().constData());
}

} // namespace

class LanguageTest : public QObject
{
    Q_OBJECT
private slots:
    void chineseFirstAnnouncesWithoutTranslation();
    void announcesOncePerChange();
    void translations_data();
    void translations();
    void everyMessageIsCompiled();
    void missingTranslationChangesNothing();
};

void LanguageTest::chineseFirstAnnouncesWithoutTranslation()
{
    // Runs first: English was never installed.
    SetLanguage *lang = SetLanguage::instance();
    // Every call returns the same object, so the signal spies below watch the service that the
    // other tests change.
    QCOMPARE(lang, SetLanguage::instance());
    QCOMPARE(lang->currentLanguage(), 0);
    QSignalSpy spy(lang, &SetLanguage::LanguageChaned);
    lang->setLanguage(2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lang->currentLanguage(), 2);
    // With code 2 and no translation installed, the lookup returns the source text unchanged.
    QCOMPARE(translated("QMsgBox", QString::fromUtf8("提示")), QString::fromUtf8("提示"));
}

void LanguageTest::announcesOncePerChange()
{
    SetLanguage *lang = SetLanguage::instance();
    // Sets code 2 before the spy is made, so the counts start from a known language whatever ran
    // before.
    lang->setLanguage(2);
    QSignalSpy spy(lang, &SetLanguage::LanguageChaned);
    lang->setLanguage(2);
    // Setting the code already in use emits nothing; only a real change counts.
    QCOMPARE(spy.count(), 0);
    lang->setLanguage(1);
    QCOMPARE(spy.count(), 1);
    lang->setLanguage(1);
    QCOMPARE(spy.count(), 1);
    lang->setLanguage(2);
    QCOMPARE(spy.count(), 2);
    // 0 (follow the system) is applied as "no translation", and announced.
    lang->setLanguage(0);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(lang->currentLanguage(), 0);
    QCOMPARE(translated("QMsgBox", QString::fromUtf8("错误")), QString::fromUtf8("错误"));
    // Goes back to code 2, the state the other tests start from.
    lang->setLanguage(2);
}

void LanguageTest::translations_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::newRow("tips") << "QMsgBox" << QString::fromUtf8("提示") << "Tips";
    QTest::newRow("link lost") << "QMsgBox" << QString::fromUtf8("USB连接已断开") << "USB disconnected! ";
    QTest::newRow("upgrade") << "QMsgBox" << QString::fromUtf8("固件更新成功") << "Firmware update completed";
    QTest::newRow("yes") << "QMsgBox" << QString::fromUtf8("是") << "Yes";
    QTest::newRow("clear") << "QMsgBox" << QString::fromUtf8("清空") << "Clear";
}

void LanguageTest::translations()
{
    QFETCH(QString, context);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    const QByteArray ctx = context.toUtf8();
    SetLanguage::instance()->setLanguage(1);
    // Code 1 installs the English translation, so the Chinese source maps to the row's English
    // text.
    QCOMPARE(translated(ctx.constData(), chinese), english);
    SetLanguage::instance()->setLanguage(2);
    // Switching back to code 2 must remove the English translation, not leave it installed.
    QCOMPARE(translated(ctx.constData(), chinese), chinese);
    // Another context does not pick up the message.
    SetLanguage::instance()->setLanguage(1);
    QCOMPARE(translated("NoSuchClass", chinese), chinese);
    SetLanguage::instance()->setLanguage(2);
}

void LanguageTest::everyMessageIsCompiled()
{
    // The source file is read from disk and checked against what the resource build compiled.
    const QVector<Message> messages = readTsFile(QStringLiteral(SONTRIX_TS_FILE));
    QVERIFY(!messages.isEmpty());
    SetLanguage::instance()->setLanguage(1);
    for (const Message &m : messages) {
        // The message's context and source text name the failing entry.
        QVERIFY2(!m.english.isEmpty(), qPrintable(m.context + QLatin1Char('/') + m.source));
        QCOMPARE(translated(m.context.toUtf8().constData(), m.source), m.english);
    }
    SetLanguage::instance()->setLanguage(2);
}

void LanguageTest::missingTranslationChangesNothing()
{
    SetLanguage *lang = SetLanguage::instance();
    lang->setLanguage(2);
    QSignalSpy spy(lang, &SetLanguage::LanguageChaned);
    // Unregisters the compiled resources, so the English file disappears from the resource system.
    Q_CLEANUP_RESOURCE(sontrix_language);
    QVERIFY(!QFile::exists(QStringLiteral(":/Language/QT_English.qm")));
    lang->setLanguage(1);
    // A translation that fails to load emits no signal and keeps code 2 with untranslated text.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(lang->currentLanguage(), 2);
    QCOMPARE(translated("QMsgBox", QString::fromUtf8("提示")), QString::fromUtf8("提示"));

    // Registering the resources again makes the same call succeed, and it is announced exactly
    // once.
    initSontrixResources();
    lang->setLanguage(1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(translated("QMsgBox", QString::fromUtf8("提示")), QStringLiteral("Tips"));
    lang->setLanguage(2);
}

QTEST_MAIN(LanguageTest)
#include "tst_language.moc"
