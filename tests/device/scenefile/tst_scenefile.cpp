// Scene files: exact bytes, round trips, rejections that change nothing, the
// one repair step, value reading, failed saves and quiet diagnostics.

#include "SceneFileTestKit.h"

#include "Constants.h"
#include "Model.h"
#include "SceneFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SceneFileTestKit;

namespace {

// An independent writer of the format: keys spelt out in ascending order.
QByteArray jText(const QString &s)
{
    // Escapes only the quote and the backslash and passes the UTF-8 bytes of every other character
    // through. The expected text therefore holds non-ASCII characters literally, as the saver
    // writes them.
    QByteArray out = "\"";
    for (const char c : s.toUtf8()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// Writes n bytes of the area as a comma-separated decimal array with no spaces.
QByteArray jBytes(const void *area, int n)
{
    const auto *p = static_cast<const uint8_t *>(area);
    QByteArray out = "[";
    for (int i = 0; i < n; ++i) {
        if (i)
            out += ',';
        out += QByteArray::number(p[i]);
    }
    return out + ']';
}

// Keys are spelt in ascending order (group_name, music, output), matching the sorted order of Qt's
// compact writer. Only the first 16 name bytes and the channel records go out: 112 bytes per input
// and 296 per output.
QByteArray jScene(const SceneBlock &s)
{
    QByteArray music, output;
    for (int c = 0; c < kInputCount; ++c)
        music += (c ? "," : "") + jBytes(&s.inputs[c], 112);
    for (int c = 0; c < kOutputCount; ++c)
        output += (c ? "," : "") + jBytes(&s.outputs[c], 296);
    return "{\"group_name\":" + jBytes(s.system.name, 16) + ",\"music\":{\"music\":[" + music
        + "]},\"output\":{\"output\":[" + output + "]}}";
}

QByteArray jCompany(const SceneCompanyInfo &c)
{
    return "{\"company_brand\":" + jText(c.company_brand) + ",\"company_briefing_en\":" + jText(c.company_briefing_en)
        + ",\"company_briefing_zh\":" + jText(c.company_briefing_zh) + ",\"company_contacts\":" + jText(c.company_contacts)
        + ",\"company_name\":" + jText(c.company_name) + ",\"company_qq\":" + jText(c.company_qq)
        + ",\"company_tel\":" + jText(c.company_tel) + ",\"company_web\":" + jText(c.company_web)
        + ",\"company_weixin\":" + jText(c.company_weixin) + "}";
}

// The upload time is passed in separately because the saver writes the current time; exactBytes
// takes it from the saved text.
QByteArray jDataInfo(const SceneDataInfo &d, const QString &upload)
{
    return "{\"data_android_version\":" + jText(d.data_android_version) + ",\"data_car_brand\":" + jText(d.data_car_brand)
        + ",\"data_car_type\":" + jText(d.data_car_type) + ",\"data_eff_briefing\":" + jText(d.data_eff_briefing)
        + ",\"data_encryption_bool\":" + jText(d.data_encryption_bool)
        + ",\"data_encryption_byte\":" + QByteArray::number(d.data_encryption_byte)
        + ",\"data_group_name\":" + jText(d.data_group_name) + ",\"data_group_num\":" + QByteArray::number(d.data_group_num)
        + ",\"data_head_data\":" + QByteArray::number(d.data_head_data) + ",\"data_ios_version\":" + jText(d.data_ios_version)
        + ",\"data_json_version\":" + jText(d.data_json_version) + ",\"data_machine_type\":" + jText(d.data_machine_type)
        + ",\"data_mcu_version\":" + jText(d.data_mcu_version) + ",\"data_pc_version\":" + jText(d.data_pc_version)
        + ",\"data_upload_time\":" + jText(upload) + ",\"data_user_info\":" + jText(d.data_user_info)
        + ",\"data_user_mailbox\":" + jText(d.data_user_mailbox) + ",\"data_user_name\":" + jText(d.data_user_name)
        + ",\"data_user_tel\":" + jText(d.data_user_tel) + "}";
}

// The single-scene root holds client, data as one scene object, data_info, fileType "single" and
// rvx. The whole-device root holds data as an array of the current scene followed by every preset
// group, fileType "complete", and after rvx a system array of the whole system area.
QByteArray expectedText(const SceneFile &sf, bool single, const QString &upload)
{
    const QByteArray head = "{\"client\":" + jCompany(sf.clientInfo) + ",\"data\":";
    const QByteArray info = ",\"data_info\":" + jDataInfo(sf.dataInfo, upload);
    const QByteArray rvx = ",\"rvx\":" + jCompany(sf.companyInfo);
    if (single)
        return head + jScene(g_currentScene) + info + ",\"fileType\":\"single\"" + rvx + "}";
    QByteArray scenes = jScene(g_currentScene);
    for (const SceneBlock &p : g_presetScenes)
        scenes += ',' + jScene(p);
    return head + '[' + scenes + ']' + info + ",\"fileType\":\"complete\"" + rvx + ",\"system\":"
        + jBytes(&g_systemArea, kSystemAreaSize) + "}";
}

QString uploadTimeOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object().value("data_info").toObject().value("data_upload_time").toString();
}

// Removes every occurrence of the upload-time text, so two saves made at different moments can be
// compared.
QByteArray withoutUploadTime(const QByteArray &text)
{
    QByteArray t = text;
    return t.replace(uploadTimeOf(text).toUtf8(), "");
}

// The scene as a load from a file saved from `saved` leaves it, starting from
// `before`: name bytes 0..15 and the channels from the file, the rest kept.
SceneBlock loadedScene(const SceneBlock &before, const SceneBlock &saved)
{
    // Starts from before, so bytes 16 and on of the system record keep their old values.
    SceneBlock s = before;
    std::memcpy(s.system.name, saved.system.name, sizeof s.system.name);
    std::memcpy(s.inputs, saved.inputs, sizeof s.inputs);
    std::memcpy(s.outputs, saved.outputs, sizeof s.outputs);
    return s;
}

bool sameBlock(const SceneBlock &a, const SceneBlock &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QJsonArray bytesArray(std::initializer_list<int> values)
{
    QJsonArray a;
    for (int v : values)
        a.append(v);
    return a;
}

QJsonArray filledArray(int n, int value)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(value);
    return a;
}

// Sets root[path...] = value, creating nothing: every step must exist.
void setAt(QJsonObject &root, const QStringList &path, const QJsonValue &value)
{
    // At the last path step the value is written into the object itself.
    if (path.size() == 1) {
        root.insert(path.first(), value);
        return;
    }
    // QJsonObject values are copies, so each level is edited as a local copy and inserted back on
    // the way up.
    QJsonObject child = root.value(path.first()).toObject();
    setAt(child, path.mid(1), value);
    root.insert(path.first(), child);
}

void removeAt(QJsonObject &root, const QStringList &path)
{
    if (path.size() == 1) {
        root.remove(path.first());
        return;
    }
    // Uses the same copy, recurse and put-back steps as setAt, because a nested object cannot be
    // edited in place.
    QJsonObject child = root.value(path.first()).toObject();
    removeAt(child, path.mid(1));
    root.insert(path.first(), child);
}

// Edits scene object j of a whole-device root.
void editScene(QJsonObject &root, int j, const std::function<void(QJsonObject &)> &edit)
{
    // The scene array and the chosen scene are copied out, edited and written back in that order,
    // since JSON values are copies.
    QJsonArray scenes = root.value("data").toArray();
    QJsonObject scene = scenes.at(j).toObject();
    edit(scene);
    scenes.replace(j, scene);
    root.insert("data", scenes);
}

// Describes one rejected load. Each case writes a broken or mismatched file, and the test checks
// that loading it returns false and leaves the model and the record as they were.
struct RejectCase {
    const char *name;
    bool fileSingle;   // kind of the valid file the case starts from
    bool loadSingle;   // kind asked for on load
    int loadModelFlag; // g_modelIsTarvos while loading
    // The expected value shows how far a load got before it was rejected. nullptr cases fail
    // before fileType is read; "" marks a fileType that is missing or not a text; any other value
    // is the file's own kind.
    const char *fileTypeAfter; // nullptr: the record's fileType is not touched
    // Writes the case's file at `path` from the valid root / text.
    std::function<void(const QString &path, QJsonObject root, const QByteArray &text)> write;
};

using RootEdit = std::function<void(QJsonObject &)>;
// The root is taken by value, so each case edits its own copy of the valid root.
std::function<void(const QString &, QJsonObject, const QByteArray &)> rootCase(RootEdit edit)
{
    return [edit](const QString &path, QJsonObject root, const QByteArray &) {
        edit(root);
        writeRoot(path, root);
    };
}
// Writes a fixed text and ignores the valid file, for cases not built from a root.
std::function<void(const QString &, QJsonObject, const QByteArray &)> textCase(QByteArray text)
{
    return [text](const QString &path, QJsonObject, const QByteArray &) { writeText(path, text); };
}

const QVector<RejectCase> &rejectCases()
{
    static const QVector<RejectCase> cases = {
        {"missing file", true, true, 1, nullptr, [](const QString &, QJsonObject, const QByteArray &) {}},
        {"path is a folder", true, true, 1, nullptr, [](const QString &p, QJsonObject, const QByteArray &) { QDir().mkdir(p); }},
        {"path is a fifo", true, true, 1, nullptr,
         [](const QString &p, QJsonObject, const QByteArray &) { QVERIFY(::mkfifo(QFile::encodeName(p).constData(), 0600) == 0); }},
        {"above 16 MiB", true, true, 1, nullptr,
         [](const QString &p, QJsonObject, const QByteArray &text) {
             // Valid JSON apart from its size: trailing white space parses.
             writeText(p, text + QByteArray(int(SceneFile::kMaxFileSize) + 1 - text.size(), ' '));
         }},
        {"empty file", true, true, 1, nullptr, textCase(QByteArray())},
        {"not JSON", true, true, 1, nullptr, textCase("hello")},
        {"root is an array", true, true, 1, nullptr, textCase("[1,2,3]")},
        {"whole-device file as single", false, true, 1, "complete", rootCase([](QJsonObject &) {})},
        {"single file as whole-device", true, false, 1, "single", rootCase([](QJsonObject &) {})},
        {"no data_info", true, true, 1, nullptr, rootCase([](QJsonObject &r) { r.remove("data_info"); })},
        {"data_info empty", true, true, 1, nullptr, rootCase([](QJsonObject &r) { r.insert("data_info", QJsonObject()); })},
        {"data_info a text", true, true, 1, nullptr, rootCase([](QJsonObject &r) { r.insert("data_info", "x"); })},
        {"no client", true, true, 1, nullptr, rootCase([](QJsonObject &r) { r.remove("client"); })},
        {"client empty", false, false, 1, nullptr, rootCase([](QJsonObject &r) { r.insert("client", QJsonObject()); })},
        {"no fileType", true, true, 1, "", rootCase([](QJsonObject &r) { r.remove("fileType"); })},
        {"fileType a number", true, true, 1, "", rootCase([](QJsonObject &r) { r.insert("fileType", 1); })},
        {"six-output file, eight-output model", true, true, 1, "single",
         rootCase([](QJsonObject &r) { setAt(r, {"data_info", "data_machine_type"}, kModelNameSix); })},
        {"eight-output file, six-output model", false, false, 0, "complete", rootCase([](QJsonObject &) {})},
        {"no machine type", true, true, 1, "single", rootCase([](QJsonObject &r) { removeAt(r, {"data_info", "data_machine_type"}); })},
        {"other client code", true, true, 1, "single",
         rootCase([](QJsonObject &r) { setAt(r, {"client", "company_brand"}, kClientCode + "0"); })},
        {"client code as a number", false, false, 1, "complete",
         rootCase([](QJsonObject &r) { setAt(r, {"client", "company_brand"}, kClientCode.toInt()); })},
        {"no rvx", true, true, 1, "single", rootCase([](QJsonObject &r) { r.remove("rvx"); })},
        {"rvx empty", false, false, 1, "complete", rootCase([](QJsonObject &r) { r.insert("rvx", QJsonObject()); })},
        {"no data", true, true, 1, "single", rootCase([](QJsonObject &r) { r.remove("data"); })},
        {"data an array", true, true, 1, "single", rootCase([](QJsonObject &r) { r.insert("data", QJsonArray{1}); })},
        {"no group_name", true, true, 1, "single", rootCase([](QJsonObject &r) { removeAt(r, {"data", "group_name"}); })},
        {"group_name empty", true, true, 1, "single", rootCase([](QJsonObject &r) { setAt(r, {"data", "group_name"}, QJsonArray()); })},
        {"group_name a number", true, true, 1, "single", rootCase([](QJsonObject &r) { setAt(r, {"data", "group_name"}, 5); })},
        {"no music", true, true, 1, "single", rootCase([](QJsonObject &r) { removeAt(r, {"data", "music"}); })},
        {"music empty", true, true, 1, "single", rootCase([](QJsonObject &r) { setAt(r, {"data", "music"}, QJsonObject()); })},
        {"no output", true, true, 1, "single", rootCase([](QJsonObject &r) { removeAt(r, {"data", "output"}); })},
        {"output an array", true, true, 1, "single", rootCase([](QJsonObject &r) { setAt(r, {"data", "output"}, QJsonArray{1}); })},
        {"no system", false, false, 1, "complete", rootCase([](QJsonObject &r) { r.remove("system"); })},
        {"system empty", false, false, 1, "complete", rootCase([](QJsonObject &r) { r.insert("system", QJsonArray()); })},
        {"system an object", false, false, 1, "complete", rootCase([](QJsonObject &r) { r.insert("system", QJsonObject{{"a", 1}}); })},
        {"no scenes", false, false, 1, "complete", rootCase([](QJsonObject &r) { r.remove("data"); })},
        {"scenes empty", false, false, 1, "complete", rootCase([](QJsonObject &r) { r.insert("data", QJsonArray()); })},
        {"scenes an object", false, false, 1, "complete",
         rootCase([](QJsonObject &r) { r.insert("data", r.value("data").toArray().at(0).toObject()); })},
        {"scene 3 not an object", false, false, 1, "complete",
         rootCase([](QJsonObject &r) {
             // The scene array is copied, entry 3 is replaced by a number, and the array is put
             // back.
             QJsonArray scenes = r.value("data").toArray();
             scenes.replace(3, 7);
             r.insert("data", scenes);
         })},
        {"scene 6 without group_name", false, false, 1, "complete",
         rootCase([](QJsonObject &r) { editScene(r, 6, [](QJsonObject &s) { s.remove("group_name"); }); })},
        {"scene 0 without output", false, false, 1, "complete",
         rootCase([](QJsonObject &r) { editScene(r, 0, [](QJsonObject &s) { s.remove("output"); }); })},
    };
    // The table is built once, so the data function and the test function index the same entries.
    return cases;
}

// Adds one bool column with a row per file kind; true means single-scene.
void addFileKinds()
{
    QTest::addColumn<bool>("single");
    QTest::newRow("single scene") << true;
    QTest::newRow("whole device") << false;
}

class MessageCapture
{
public:
    // Clears lines left over from an earlier capture before installing the handler.
    MessageCapture()
    {
        s_lines.clear();
        // Keeps the previous handler so the destructor can restore it. Captured messages are not
        // passed on to it.
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    // Prefixes each message with its category name, or with nothing when there is no category, so
    // checks can search the category and the text together.
    static void handle(QtMsgType, const QMessageLogContext &ctx, const QString &msg)
    {
        s_lines << QString::fromLatin1(ctx.category ? ctx.category : "") + QLatin1Char(' ') + msg;
    }
    // Static because qInstallMessageHandler takes a plain function pointer, which cannot reach an
    // instance.
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
QStringList MessageCapture::s_lines;

} // namespace

class TestSceneFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exactBytes_data();
    void exactBytes();
    void goldenValues();
    void roundTrip_data();
    void roundTrip();
    void rejectionsChangeNothing_data();
    void rejectionsChangeNothing();
    void repair_data();
    void repair();
    void valueWrap_data();
    void valueWrap();
    void headerValueTypes();
    void shortArraysOverwriteLeadingBytes();
    void longArraysStopAtTheirArea();
    void headersCarriedIntoLaterSaves();
    void foreignLayoutLoads();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void noSecretsInDebugOutput();

private:
    // Every file lives in a folder made fresh for each test function.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestSceneFile::init()
{
    // Each test starts from start-up defaults with the model flag set to 1, the eight-output
    // model.
    initDeviceData();
    g_modelIsTarvos = 1;
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestSceneFile::cleanup()
{
    // Resets the model flag that some tests change. Resetting the QTemporaryDir deletes the folder
    // and every file in it.
    g_modelIsTarvos = 1;
    m_dir.reset();
}

void TestSceneFile::exactBytes_data()
{
    addFileKinds();
}

void TestSceneFile::exactBytes()
{
    QFETCH(bool, single);
    SceneFile sf;
    const QString p = path("a.file");
    QVERIFY(sf.save(p, single));

    const QByteArray raw = readFile(p);
    // A size above 512 makes the loop below check at least offsets 0, 256 and 512.
    QVERIFY(raw.size() > 512);
    // "{"c..." is stored as 7B 23 61; every 256th byte is stored as it is.
    QCOMPARE(uint8_t(raw[0]), uint8_t(0x7B));
    QCOMPARE(uint8_t(raw[1]), uint8_t(0x23));
    QCOMPARE(uint8_t(raw[2]), uint8_t(0x61));
    const QByteArray text = xorByOffset(raw);
    // The key is k & 0xFF, which is zero at every multiple of 256, so stored and decoded bytes
    // must agree there.
    for (int k = 0; k < raw.size(); k += 256)
        QCOMPARE(raw[k], text[k]);

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(doc.isObject());
    // The saved text must equal Qt's compact form of its own parse, which means the saver writes
    // sorted keys and no white space.
    QCOMPARE(compact(doc.object()), text);

    const QString upload = uploadTimeOf(text);
    // The upload time must be a date with dots, a time with milliseconds, and one word after a
    // space.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\S+$")).match(upload).hasMatch(),
             qPrintable(upload));
    const QByteArray expected = expectedText(sf, single, upload);
    QCOMPARE(text, expected);
    QVERIFY(text.contains(QString::fromUtf8("\"data_eff_briefing\":\"木吉他\"").toUtf8()));

    // The independent writer's text loads as well.
    writeText(p, expected);
    const auto before = ModelSnapshot::take();
    QVERIFY(sf.load(p, single));
    const auto after = ModelSnapshot::take();
    // The file was made from the current scene, so loading it leaves the current scene the same,
    // and the last-sent scene is set equal to it.
    QVERIFY(sameBlock(after.current, before.current));
    QVERIFY(sameBlock(after.sent, before.current));
}

void TestSceneFile::goldenValues()
{
    SceneFile sf;
    const QString p = path("golden.kssh");
    QVERIFY(sf.save(p, true));
    const QJsonObject root = readRoot(p);

    const QStringList singleKeys = {"client", "data", "data_info", "fileType", "rvx"};
    // keys() returns sorted order. A single-scene file holds exactly these five keys and no system
    // key.
    QCOMPARE(root.keys(), singleKeys);
    QCOMPARE(root.value("fileType").toString(), QStringLiteral("single"));

    const QJsonObject data = root.value("data").toObject();
    QCOMPARE(data.keys(), (QStringList{"group_name", "music", "output"}));
    // 16 name bytes, 6 inputs of 112 bytes and 8 outputs of 296 bytes.
    QCOMPARE(data.value("group_name").toArray().size(), 16);
    const QJsonArray music = data.value("music").toObject().value("music").toArray();
    const QJsonArray output = data.value("output").toObject().value("output").toArray();
    QCOMPARE(music.size(), 6);
    QCOMPARE(output.size(), 8);
    for (const QJsonValue &c : music)
        QCOMPARE(c.toArray().size(), 112);
    for (const QJsonValue &c : output)
        QCOMPARE(c.toArray().size(), 296);
    for (const QJsonArray &channels : {music, output})
        for (const QJsonValue &c : channels)
            for (const QJsonValue &b : c.toArray())
                QVERIFY(b.isDouble() && b.toInt(-1) >= 0 && b.toInt(-1) <= 255);

    // Returns -1 for a missing or non-integer entry, a value that no check expects.
    auto at = [](const QJsonArray &channels, int c, int b) { return channels.at(c).toArray().at(b).toInt(-1); };
    // Output 0's gain word 600, output 4's low-pass 150 Hz, input 0's level 400, input 1's 600.
    QCOMPARE(at(output, 0, 250), 88);
    QCOMPARE(at(output, 0, 251), 2);
    QCOMPARE(at(output, 4, 260), 150);
    QCOMPARE(at(output, 4, 261), 0);
    QCOMPARE(at(music, 0, 82), 144);
    QCOMPARE(at(music, 0, 83), 1);
    QCOMPARE(at(music, 1, 82), 88);
    QCOMPARE(at(music, 1, 83), 2);
    // Output 0 band 0: 20 Hz, gain 600, bandwidth index 70.
    QCOMPARE(at(output, 0, 0), 20);
    QCOMPARE(at(output, 0, 2), 88);
    QCOMPARE(at(output, 0, 4), 70);

    const QJsonObject client = root.value("client").toObject();
    // client and rvx each hold exactly nine keys; data_info holds nineteen.
    QCOMPARE(client.size(), 9);
    QCOMPARE(client.value("company_brand").toString(), kClientCode);
    QCOMPARE(client.value("company_name").toString(), kBrand);
    QCOMPARE(client.value("company_web").toString(), kOrganisationDomain);
    QCOMPARE(client.value("company_weixin").toString(), QStringLiteral("WEIXIN"));
    // In the client header, the tel value equals the contacts value.
    QCOMPARE(client.value("company_tel"), client.value("company_contacts"));
    const QJsonObject rvx = root.value("rvx").toObject();
    QCOMPARE(rvx.size(), 9);
    QCOMPARE(rvx.value("company_brand").toString(), QStringLiteral("RVX"));
    QCOMPARE(rvx.value("company_contacts").toString(), QStringLiteral("Mr Tolvan"));
    QCOMPARE(rvx.value("company_name").toString(), QStringLiteral("Vorlane Electronics"));
    QCOMPARE(rvx.value("company_weixin").toString(), QStringLiteral("RVXAUDIO"));

    const QJsonObject info = root.value("data_info").toObject();
    QCOMPARE(info.size(), 19);
    QCOMPARE(info.value("data_head_data"), QJsonValue(94));
    QCOMPARE(info.value("data_group_num"), QJsonValue(0));
    QCOMPARE(info.value("data_encryption_byte"), QJsonValue(0));
    // data_encryption_bool is written as the text "0", while the other three values are numbers.
    QCOMPARE(info.value("data_encryption_bool"), QJsonValue("0"));
    QCOMPARE(info.value("data_machine_type").toString(), kModelNameEight);
    QCOMPARE(info.value("data_mcu_version").toString(), kDeviceTagEight);
    QCOMPARE(info.value("data_pc_version").toString(), kSoftwareTagEight);
    QCOMPARE(info.value("data_user_mailbox"), QJsonValue(""));

    // The six-output model writes its own name and tags.
    g_modelIsTarvos = 0;
    QVERIFY(sf.save(p, true));
    const QJsonObject six = readRoot(p).value("data_info").toObject();
    QCOMPARE(six.value("data_machine_type").toString(), kModelNameSix);
    QCOMPARE(six.value("data_mcu_version").toString(), kDeviceTagSix);
    QCOMPARE(six.value("data_pc_version").toString(), kSoftwareTagSix);
}

void TestSceneFile::roundTrip_data()
{
    addFileKinds();
}

void TestSceneFile::roundTrip()
{
    QFETCH(bool, single);
    SceneFile sf;
    const QString p = path("trip.file");
    fillModel(1);
    const auto saved = ModelSnapshot::take();
    QVERIFY(sf.save(p, single));
    const QByteArray firstText = readText(p);

    if (!single) {
        // The "system" array is the 40 item bytes and then the 40 reserve bytes.
        const QJsonArray system = QJsonDocument::fromJson(firstText).object().value("system").toArray();
        // Value i of the first 40 is byte i % kSystemItemSize of item slot i / kSystemItemSize;
        // with 8-byte items, value 13 is slot 1, byte 5. The reserve follows from value 40.
        QCOMPARE(system.size(), kSystemAreaSize);
        for (int i = 0; i < kSystemItemCount * kSystemItemSize; ++i)
            QCOMPARE(system.at(i).toInt(-1), int(g_systemItems[i / kSystemItemSize][i % kSystemItemSize]));
        for (int i = 0; i < kSystemReserveSize; ++i)
            QCOMPARE(system.at(40 + i).toInt(-1), int(g_systemReserve[i]));
        // Seven scene objects: the current scene and then the preset groups.
        QCOMPARE(QJsonDocument::fromJson(firstText).object().value("data").toArray().size(), 7);
    }

    // A second seed makes the model differ from the file, so every byte the load writes is seen.
    fillModel(2);
    const auto before = ModelSnapshot::take();
    QVERIFY(sf.load(p, single));
    const auto after = ModelSnapshot::take();

    const SceneBlock expected = loadedScene(before.current, saved.current);
    QVERIFY(sameBlock(after.current, expected));
    // A load also copies its result into the last-sent scene.
    QVERIFY(sameBlock(after.sent, expected));
    if (single) {
        // A single-scene load writes only the current and last-sent scenes, leaving the presets,
        // system area and last-sent items as they were.
        QVERIFY(!std::memcmp(after.presets, before.presets, sizeof after.presets));
        QVERIFY(!std::memcmp(&after.system, &before.system, sizeof after.system));
        QVERIFY(!std::memcmp(after.sentItems, before.sentItems, sizeof after.sentItems));
    } else {
        for (int i = 0; i < kPresetCount; ++i)
            QVERIFY(sameBlock(after.presets[i], loadedScene(before.presets[i], saved.presets[i])));
        // A whole-device load replaces the system area, reserve included, and sets the last-sent
        // system items to the loaded item bytes.
        QVERIFY(!std::memcmp(&after.system, &saved.system, sizeof after.system));
        QVERIFY(!std::memcmp(after.sentItems, saved.system.items, sizeof after.sentItems));
    }
    // The record's fileType takes the kind found in the file.
    QCOMPARE(sf.fileType, single ? QStringLiteral("single") : QStringLiteral("complete"));

    // Saving what was loaded gives the same file apart from the upload time.
    QVERIFY(sf.save(p, single));
    // The headers loaded into sf are written again unchanged, so only the upload time differs
    // between the two files.
    QCOMPARE(withoutUploadTime(readText(p)), withoutUploadTime(firstText));
}

void TestSceneFile::rejectionsChangeNothing_data()
{
    QTest::addColumn<int>("index");
    const auto &cases = rejectCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i;
}

void TestSceneFile::rejectionsChangeNothing()
{
    QFETCH(int, index);
    const RejectCase &c = rejectCases().at(index);

    SceneFile sf;
    const QString valid = path("valid.file");
    // Seed 10 builds the valid file and seed 20 the model before the load, so a partial load would
    // change bytes.
    fillModel(10);
    QVERIFY(sf.save(valid, c.fileSingle));
    QJsonObject root = readRoot(valid);
    // A header value the record does not hold, so a header read would show.
    setAt(root, {"rvx", "company_tel"}, QStringLiteral("+00 changed"));
    const QString p = path("case.file");
    c.write(p, root, compact(root));
    // A QVERIFY inside a case's write function returns only from that lambda, so the test must
    // check for the failure itself and stop.
    if (QTest::currentTestFailed())
        return;

    fillModel(20);
    // Each case sets the model flag, so a model mismatch can be tested in both directions.
    g_modelIsTarvos = uint8_t(c.loadModelFlag);
    // A sentinel fileType that no file holds, so any write to the field shows.
    sf.fileType = QStringLiteral("before");
    const SceneCompanyInfo company = sf.companyInfo, client = sf.clientInfo;
    const SceneDataInfo info = sf.dataInfo;
    const auto before = ModelSnapshot::take();

    QVERIFY(!sf.load(p, c.loadSingle));

    // An empty difference means no area was touched, the last-sent copies included.
    QCOMPARE(ModelSnapshot::take().differences(before), QString());
    QVERIFY(sameCompany(sf.companyInfo, company));
    QVERIFY(sameCompany(sf.clientInfo, client));
    QVERIFY(sameDataInfo(sf.dataInfo, info));
    QCOMPARE(sf.fileType, c.fileTypeAfter ? QString::fromUtf8(c.fileTypeAfter) : QStringLiteral("before"));
}

void TestSceneFile::repair_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QByteArray>("tail"); // replaces the text's last two bytes
    QTest::addColumn<bool>("loads");
    // According to these rows, a whole-device text is repaired when it is cut at the end or
    // followed by junk after "]}\n", but not when junk follows "]}" directly. A single-scene text
    // is never repaired.
    QTest::newRow("whole device, junk after ]}\\n") << false << QByteArray("]}\n,junk{[") << true;
    QTest::newRow("whole device, final ]} cut off") << false << QByteArray() << true;
    // Built with an explicit length of four bytes, because a literal alone would end at the first
    // NUL.
    QTest::newRow("whole device, cut and zero padding") << false << QByteArray("\0\0\0x", 4) << true;
    QTest::newRow("whole device, junk right after ]}") << false << QByteArray("]}junk") << false;
    QTest::newRow("single, junk after }}\\n") << true << QByteArray("}}\njunk") << false;
    QTest::newRow("single, final }} cut off") << true << QByteArray() << false;
}

void TestSceneFile::repair()
{
    QFETCH(bool, single);
    QFETCH(QByteArray, tail);
    QFETCH(bool, loads);

    SceneFile sf;
    const QString p = path("repair.file");
    fillModel(3);
    const auto saved = ModelSnapshot::take();
    QVERIFY(sf.save(p, single));
    QByteArray text = readText(p);
    // A single-scene text ends with the rvx object and the root closing; a whole-device text ends
    // with the system array and the root closing.
    QVERIFY(text.endsWith(single ? "}}" : "]}"));
    // Drops those two bytes, so an empty tail leaves the text cut short.
    text.chop(2);
    writeText(p, text + tail);

    fillModel(4);
    const auto before = ModelSnapshot::take();
    QCOMPARE(sf.load(p, single), loads);
    const auto after = ModelSnapshot::take();
    // A rejected repair must leave the model unchanged, like any other rejection.
    if (!loads) {
        QCOMPARE(after.differences(before), QString());
        return;
    }
    // After a repaired load, the current scene and the system area match what was saved.
    QVERIFY(sameBlock(after.current, loadedScene(before.current, saved.current)));
    QVERIFY(!std::memcmp(&after.system, &saved.system, sizeof after.system));
}

void TestSceneFile::valueWrap_data()
{
    QTest::addColumn<QByteArray>("literal");
    QTest::addColumn<int>("stored");
    // The stored byte is the literal's integer value modulo 256: 300 − 256 = 44, −1 + 256 = 255,
    // −257 + 512 = 255, and 1000 − 3 × 256 = 232. A non-integer, a non-number or a value beyond 64
    // bits stores 0.
    QTest::newRow("300") << QByteArray("300") << 44;
    QTest::newRow("-1") << QByteArray("-1") << 255;
    QTest::newRow("1.5") << QByteArray("1.5") << 0;
    QTest::newRow("256") << QByteArray("256") << 0;
    QTest::newRow("-257") << QByteArray("-257") << 255;
    QTest::newRow("1.0") << QByteArray("1.0") << 1;
    QTest::newRow("1e3") << QByteArray("1e3") << 232;
    // 2^53 + 1 has no exact double. The expected 1 is its exact low byte, whereas the nearest
    // double, 2^53, would give 0.
    QTest::newRow("2^53 + 1") << QByteArray("9007199254740993") << 1;
    QTest::newRow("beyond 64 bits") << QByteArray("1e30") << 0;
    QTest::newRow("text") << QByteArray("\"7\"") << 0;
    QTest::newRow("true") << QByteArray("true") << 0;
    QTest::newRow("null") << QByteArray("null") << 0;
    QTest::newRow("array") << QByteArray("[7]") << 0;
}

void TestSceneFile::valueWrap()
{
    QFETCH(QByteArray, literal);
    QFETCH(int, stored);
    SceneFile sf;
    const QString p = path("wrap.kssh");
    QVERIFY(sf.save(p, true));
    QJsonObject root = readRoot(p);
    // A unique placeholder, replaced in the text so the literal stays as written.
    QJsonObject data = root.value("data").toObject();
    QJsonObject output = data.value("output").toObject();
    QJsonArray channels = output.value("output").toArray();
    QJsonArray channel = channels.at(2).toArray();
    // Output 2, byte 5 gets a number that appears nowhere else in the text.
    channel.replace(5, 987654321);
    channels.replace(2, channel);
    output.insert("output", channels);
    data.insert("output", output);
    root.insert("data", data);
    QByteArray text = compact(root);
    // The placeholder must occur exactly once, so the replace edits only that byte.
    QCOMPARE(text.count("987654321"), 1);
    // Spliced in as text so each literal keeps its written form, such as 1.0 or 1e3, rather than
    // the form Qt's writer would give it.
    writeText(p, text.replace("987654321", literal));

    // A non-zero start value, so rows that expect 0 prove the byte was written.
    reinterpret_cast<uint8_t *>(&g_currentScene.outputs[2])[5] = 0x5A;
    QVERIFY(sf.load(p, true));
    QCOMPARE(int(reinterpret_cast<const uint8_t *>(&g_currentScene.outputs[2])[5]), stored);
    // The last-sent scene gets the same byte.
    QCOMPARE(int(reinterpret_cast<const uint8_t *>(&g_sentScene.outputs[2])[5]), stored);
}

void TestSceneFile::headerValueTypes()
{
    SceneFile sf;
    const QString p = path("types.kssh");
    QVERIFY(sf.save(p, true));
    QJsonObject root = readRoot(p);
    // Each header field is read by its type. A number where text is expected, a missing key or an
    // array gives an empty string. 1.5 or the text "94" where an integer is expected gives 0. -1
    // is kept. Quotes and non-ASCII text survive.
    setAt(root, {"rvx", "company_qq"}, 12345);
    removeAt(root, {"client", "company_web"});
    setAt(root, {"data_info", "data_group_num"}, 1.5);
    setAt(root, {"data_info", "data_head_data"}, "94");
    setAt(root, {"data_info", "data_encryption_byte"}, -1);
    setAt(root, {"data_info", "data_user_name"}, QJsonArray{1});
    setAt(root, {"data_info", "data_car_type"}, QString::fromUtf8("Zorbel \"GT\" 车"));
    writeRoot(p, root);

    QVERIFY(sf.load(p, true));
    QCOMPARE(sf.companyInfo.company_qq, QString());
    QCOMPARE(sf.clientInfo.company_web, QString());
    QCOMPARE(sf.dataInfo.data_group_num, 0);
    QCOMPARE(sf.dataInfo.data_head_data, 0);
    QCOMPARE(sf.dataInfo.data_encryption_byte, -1);
    QCOMPARE(sf.dataInfo.data_user_name, QString());
    QCOMPARE(sf.dataInfo.data_car_type, QString::fromUtf8("Zorbel \"GT\" 车"));
    // A field the file leaves untouched keeps the value that was saved.
    QCOMPARE(sf.companyInfo.company_contacts, QStringLiteral("Mr Tolvan"));
}

void TestSceneFile::shortArraysOverwriteLeadingBytes()
{
    SceneFile sf;
    const QString p = path("short.ksah");
    QVERIFY(sf.save(p, false));
    QJsonObject root = readRoot(p);
    // A three-byte name, music entries of two bytes, a bare number and one byte, and an empty
    // output list.
    const QJsonObject shortScene{
        {"group_name", bytesArray({65, 66, 67})},
        {"music", QJsonObject{{"music", QJsonArray{bytesArray({1, 2}), 9, bytesArray({3})}}}},
        {"output", QJsonObject{{"output", QJsonArray()}}},
    };
    // Only two scenes, which land in the current scene and preset group 0.
    root.insert("data", QJsonArray{shortScene, shortScene});
    // Two system values, far fewer than the area holds.
    root.insert("system", bytesArray({9, 9}));
    writeRoot(p, root);

    fillModel(5);
    const auto before = ModelSnapshot::take();
    QVERIFY(sf.load(p, false));
    const auto after = ModelSnapshot::take();

    // Each short array writes only its leading bytes. Music entry 1 is a number, so input 1 is
    // skipped while input 2 still gets entry 2's byte, and the empty output list leaves every
    // output as it was.
    for (const auto &[was, now] : {std::pair{before.current, after.current}, std::pair{before.presets[0], after.presets[0]}}) {
        SceneBlock expected = was;
        expected.system.name[0] = 'A';
        expected.system.name[1] = 'B';
        expected.system.name[2] = 'C';
        reinterpret_cast<uint8_t *>(&expected.inputs[0])[0] = 1;
        reinterpret_cast<uint8_t *>(&expected.inputs[0])[1] = 2;
        reinterpret_cast<uint8_t *>(&expected.inputs[2])[0] = 3;
        QVERIFY(sameBlock(now, expected));
    }
    // The last-sent scene equals the current scene after the load.
    QVERIFY(sameBlock(after.sent, after.current));
    // Preset groups with no scene in the file keep their bytes.
    for (int i = 1; i < kPresetCount; ++i)
        QVERIFY(sameBlock(after.presets[i], before.presets[i]));
    SystemArea system = before.system;
    // The two system values land in bytes 0 and 1 of item slot 0, and the last-sent items follow
    // the new items.
    system.items[0][0] = system.items[0][1] = 9;
    QVERIFY(!std::memcmp(&after.system, &system, sizeof system));
    QVERIFY(!std::memcmp(after.sentItems, system.items, sizeof after.sentItems));
}

void TestSceneFile::longArraysStopAtTheirArea()
{
    SceneFile sf;
    const QString p = path("long.ksah");
    QVERIFY(sf.save(p, false));
    QJsonObject root = readRoot(p);
    QJsonArray inputs, outputs;
    // Each list is longer than its area: 7 inputs of 120 values, 9 outputs of 300, a 20-value
    // name, nine scene entries and 90 system values. The load must stop at 6 × 112, 8 × 296, 16
    // name bytes, seven scenes and the size of the system area.
    for (int c = 0; c < 7; ++c)
        inputs.append(filledArray(120, 7));
    for (int c = 0; c < 9; ++c)
        outputs.append(filledArray(300, 8));
    const QJsonObject longScene{
        {"group_name", filledArray(20, 6)},
        {"music", QJsonObject{{"music", inputs}}},
        {"output", QJsonObject{{"output", outputs}}},
    };
    QJsonArray scenes;
    for (int j = 0; j < 7; ++j)
        scenes.append(longScene);
    // Scene entries after the first seven are ignored, even when they are not objects.
    scenes.append(QStringLiteral("beyond the six preset groups"));
    scenes.append(QJsonObject());
    root.insert("data", scenes);
    root.insert("system", filledArray(90, 5));
    writeRoot(p, root);

    fillModel(6);
    const auto before = ModelSnapshot::take();
    QVERIFY(sf.load(p, false));
    const auto after = ModelSnapshot::take();

    auto expectedFrom = [](SceneBlock s) {
        std::memset(s.system.name, 6, sizeof s.system.name); // bytes 16.. of the record stay
        std::memset(s.inputs, 7, sizeof s.inputs);
        std::memset(s.outputs, 8, sizeof s.outputs);
        return s;
    };
    QVERIFY(sameBlock(after.current, expectedFrom(before.current)));
    for (int i = 0; i < kPresetCount; ++i)
        QVERIFY(sameBlock(after.presets[i], expectedFrom(before.presets[i])));
    SystemArea system;
    // Every byte of the system area, the reserve included, becomes 5.
    std::memset(&system, 5, sizeof system);
    QVERIFY(!std::memcmp(&after.system, &system, sizeof system));
}

void TestSceneFile::headersCarriedIntoLaterSaves()
{
    const QString p = path("headers.kssh");
    {
        // A separate writer with the six-output flag makes a file whose machine type differs from
        // the model used later.
        SceneFile writer;
        g_modelIsTarvos = 0;
        QVERIFY(writer.save(p, true));
    }
    QJsonObject root = readRoot(p);
    setAt(root, {"rvx", "company_contacts"}, QString::fromUtf8("Ms Ärger \"quoted\""));
    setAt(root, {"client", "company_qq"}, QStringLiteral("12345"));
    setAt(root, {"data_info", "data_user_name"}, QString::fromUtf8("林 Lin"));
    setAt(root, {"data_info", "data_group_num"}, 3);
    // A fixed old upload time, so a later save can be seen writing a fresh one.
    setAt(root, {"data_info", "data_upload_time"}, QStringLiteral("2001.01.01 00:00:00.000 Mon"));
    writeRoot(p, root);

    SceneFile sf;
    // The model flag is still 0 here, so the six-output file matches the model and loads.
    QVERIFY(sf.load(p, true));
    QCOMPARE(sf.dataInfo.data_upload_time, QStringLiteral("2001.01.01 00:00:00.000 Mon"));
    QCOMPARE(sf.dataInfo.data_machine_type, kModelNameSix);

    // Switches to the eight-output model before saving.
    g_modelIsTarvos = 1;
    for (int round = 0; round < 2; ++round) {
        // Two saves in a row show that the edited headers survive saving, not only loading.
        QVERIFY(sf.save(p, true));
        const QJsonObject again = readRoot(p);
        QCOMPARE(again.value("rvx").toObject().value("company_contacts").toString(), QString::fromUtf8("Ms Ärger \"quoted\""));
        QCOMPARE(again.value("client").toObject().value("company_qq").toString(), QStringLiteral("12345"));
        const QJsonObject info = again.value("data_info").toObject();
        QCOMPARE(info.value("data_user_name").toString(), QString::fromUtf8("林 Lin"));
        QCOMPARE(info.value("data_group_num"), QJsonValue(3));
        // The machine type and both tags are rewritten for the current model, while the edited
        // header fields are kept.
        QCOMPARE(info.value("data_machine_type").toString(), kModelNameEight);
        QCOMPARE(info.value("data_mcu_version").toString(), kDeviceTagEight);
        QCOMPARE(info.value("data_pc_version").toString(), kSoftwareTagEight);
        QVERIFY(info.value("data_upload_time").toString() != QStringLiteral("2001.01.01 00:00:00.000 Mon"));
        // A save writes a fresh upload time into the file but leaves the one in sf.dataInfo as it
        // was loaded.
        QCOMPARE(sf.dataInfo.data_upload_time, QStringLiteral("2001.01.01 00:00:00.000 Mon"));
    }
}

void TestSceneFile::foreignLayoutLoads()
{
    // Another writer's white space, escapes and member order read the same.
    SceneFile sf;
    const QString p = path("foreign.ksah");
    fillModel(7);
    const auto saved = ModelSnapshot::take();
    QVERIFY(sf.save(p, false));
    // Re-emits the saved root in indented form.
    QByteArray text = QJsonDocument(readRoot(p)).toJson(QJsonDocument::Indented);
    text.replace(QString::fromUtf8("木吉他").toUtf8(), "\\u6728\\u5409\\u4ed6");
    // Inserts a second fileType key as the first member, giving a duplicate key and a member order
    // the saver would not produce. The count check proves the insert matched.
    text.replace("{\n    \"client\"", "{\n    \"fileType\": \"complete\",\n    \"client\"");
    QVERIFY(text.count("\"fileType\"") == 2);
    writeText(p, text);

    fillModel(8);
    const auto before = ModelSnapshot::take();
    SceneFile reader;
    // A fresh SceneFile takes its headers only from the file, so the briefing check tests that the
    // escapes are read.
    QVERIFY(reader.load(p, false));
    QVERIFY(sameBlock(g_currentScene, loadedScene(before.current, saved.current)));
    QVERIFY(!std::memcmp(&g_systemArea, &saved.system, sizeof g_systemArea));
    QCOMPARE(reader.dataInfo.data_eff_briefing, QString::fromUtf8("木吉他"));
}

void TestSceneFile::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder does not exist") << "missing folder";
    QTest::newRow("target is a folder") << "folder";
    QTest::newRow("folder not writable") << "read-only folder";
    QTest::newRow("write fails midway") << "size limit";
}

void TestSceneFile::failedSaveKeepsOldFile()
{
    QFETCH(QString, kind);
    const QString folder = path("out");
    QVERIFY(QDir().mkdir(folder));
    const QString target = folder + "/scene.ksah";
    const QByteArray old = "the old file";
    SceneFile sf;
    bool saved = true;

    // Saving into a folder that does not exist must fail without creating the folder.
    if (kind == "missing folder") {
        saved = sf.save(path("missing/scene.ksah"), false);
        QVERIFY(!QFileInfo::exists(path("missing")));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(target));
        saved = sf.save(target, false);
        QVERIFY(QFileInfo(target).isDir());
        QVERIFY(QDir(target).isEmpty());
    } else if (kind == "read-only folder") {
        // Permission bits do not stop root, so the case is skipped for root.
        if (::geteuid() == 0)
            QSKIP("permissions do not bind root");
        writeFile(target, old);
        // With read and execute only, no new file can be created in the folder. Write permission
        // is restored right after the save, so cleanup can delete the folder.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        saved = sf.save(target, false);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        // A file-size limit makes the write itself fail, for root as well.
        writeFile(target, old);
        // The limit is 4096 bytes, and a whole-device save is larger, so the write fails partway
        // through.
        rlimit previous{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &previous) == 0);
        // Writing past the limit raises SIGXFSZ, which would end the process. With the signal
        // ignored, the write returns an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 4096;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        saved = sf.save(target, false);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);
    }

    // All four cases must report failure.
    QVERIFY(!saved);
    // Where a target file exists, it must still hold the old contents.
    if (QFileInfo(target).isFile())
        QCOMPARE(readFile(target), old);
    // No temporary file is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
             QFileInfo::exists(target) ? 1 : 0);
}

void TestSceneFile::noSecretsInDebugOutput()
{
    // Enables every category under this prefix, so debug messages are produced and captured.
    QLoggingCategory::setFilterRules(QStringLiteral("sontrix.*=true"));
    // The folder name is a marker that the checks search for in the output.
    const QString folder = path("SECRETPATH-4711");
    QVERIFY(QDir().mkdir(folder));
    // The lock password lives in bytes 1..6 of output 7's name.
    std::memcpy(g_currentScene.outputs[7].name, "!Pw9Xq2", 7);

    QStringList lines;
    {
        MessageCapture capture;
        SceneFile sf;
        // Covers successful and failed saves and loads of both kinds: a kind mismatch, a missing
        // folder, a missing file and text that is not JSON.
        QVERIFY(sf.save(folder + "/a.kssh", true));
        QVERIFY(sf.load(folder + "/a.kssh", true));
        QVERIFY(sf.save(folder + "/a.ksah", false));
        QVERIFY(sf.load(folder + "/a.ksah", false));
        QVERIFY(!sf.load(folder + "/a.ksah", true));
        QVERIFY(!sf.save(folder + "/missing/a.kssh", true));
        QVERIFY(!sf.load(folder + "/missing.kssh", true));
        writeText(folder + "/bad.kssh", "CONTENTMARK not json");
        QVERIFY(!sf.load(folder + "/bad.kssh", true));
        // The lines are copied before the capture is destroyed and the previous handler returns.
        lines = MessageCapture::lines();
    }
    QLoggingCategory::setFilterRules(QString());
    // At least one message must appear, so the checks below cannot pass on silence.
    QVERIFY2(!lines.isEmpty(), "the rejections are reported");
    // No message may contain the folder marker, the password bytes from the name, or the marker
    // from the file contents.
    for (const QString &line : lines) {
        QVERIFY2(!line.contains("SECRETPATH"), qPrintable(line));
        QVERIFY2(!line.contains("Pw9Xq2"), qPrintable(line));
        QVERIFY2(!line.contains("CONTENTMARK"), qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(TestSceneFile)
#include "tst_scenefile.moc"
