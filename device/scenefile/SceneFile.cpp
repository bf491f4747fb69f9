/*
 * Saves and loads the scene model as a scrambled JSON file. A "single" file holds the current
 * scene; a "complete" file holds the system area, the current scene and every preset. Saving
 * builds the JSON from the companyInfo, clientInfo and dataInfo members and from the global scene
 * model, writes it compactly, XORs it block by block and replaces the file through QSaveFile.
 * Loading reverses the XOR, parses the text, checks the headers and reads everything into a
 * Staging copy that starts as the current model. Only when every step passes does commit copy that
 * copy back into the globals and members; a failing step leaves its reason in the thread-local
 * t_rejection, which decode returns as the error text.
 */
#include "SceneFile.h"

#include "Constants.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <memory>

static_assert(SceneFile::blockSize % 256 == 0, "the scramble relies on whole 256-byte cycles per block");

// Diagnostics name the step that failed, never the path or anything the file
// holds: output 7's name bytes carry the user's lock password.
Q_LOGGING_CATEGORY(lcSceneFile, "sontrix.scenefile", QtWarningMsg)

namespace {

const QString kTypeSingle = QStringLiteral("single");
const QString kTypeComplete = QStringLiteral("complete");
const QString kKeyClient = QStringLiteral("client");
const QString kKeyData = QStringLiteral("data");
const QString kKeyDataInfo = QStringLiteral("data_info");
const QString kKeyFileType = QStringLiteral("fileType");
const QString kKeyRvx = QStringLiteral("rvx");
const QString kKeySystem = QStringLiteral("system");
const QString kKeyGroupName = QStringLiteral("group_name");
const QString kKeyMusic = QStringLiteral("music");
const QString kKeyOutput = QStringLiteral("output");
const QString kKeyMachineType = QStringLiteral("data_machine_type");
const QString kKeyBrand = QStringLiteral("company_brand");
const QString kUploadTimeFormat = QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz ddd");

// Bytes of the scene name written as group_name. A complete file's data array holds the current
// scene first, then each preset.
constexpr int kSceneNameBytes = 16;
constexpr int kSceneObjects = 1 + kPresetCount;

struct CompanyField {
    const char *key;
    QString SceneCompanyInfo::*field;
};
// Each table pairs a JSON key with the member it fills, so writing and reading walk the same list
// of keys.
const CompanyField kCompanyFields[] = {
    {"company_brand", &SceneCompanyInfo::company_brand},
    {"company_briefing_en", &SceneCompanyInfo::company_briefing_en},
    {"company_briefing_zh", &SceneCompanyInfo::company_briefing_zh},
    {"company_contacts", &SceneCompanyInfo::company_contacts},
    {"company_name", &SceneCompanyInfo::company_name},
    {"company_qq", &SceneCompanyInfo::company_qq},
    {"company_tel", &SceneCompanyInfo::company_tel},
    {"company_web", &SceneCompanyInfo::company_web},
    {"company_weixin", &SceneCompanyInfo::company_weixin},
};

struct DataTextField {
    const char *key;
    QString SceneDataInfo::*field;
};
const DataTextField kDataTextFields[] = {
    {"data_android_version", &SceneDataInfo::data_android_version},
    {"data_car_brand", &SceneDataInfo::data_car_brand},
    {"data_car_type", &SceneDataInfo::data_car_type},
    {"data_eff_briefing", &SceneDataInfo::data_eff_briefing},
    {"data_encryption_bool", &SceneDataInfo::data_encryption_bool},
    {"data_group_name", &SceneDataInfo::data_group_name},
    {"data_ios_version", &SceneDataInfo::data_ios_version},
    {"data_json_version", &SceneDataInfo::data_json_version},
    {"data_machine_type", &SceneDataInfo::data_machine_type},
    {"data_mcu_version", &SceneDataInfo::data_mcu_version},
    {"data_pc_version", &SceneDataInfo::data_pc_version},
    {"data_upload_time", &SceneDataInfo::data_upload_time},
    {"data_user_info", &SceneDataInfo::data_user_info},
    {"data_user_mailbox", &SceneDataInfo::data_user_mailbox},
    {"data_user_name", &SceneDataInfo::data_user_name},
    {"data_user_tel", &SceneDataInfo::data_user_tel},
};

struct DataNumberField {
    const char *key;
    int32_t SceneDataInfo::*field;
};
// Numbers are written as int and read back through int32Value.
const DataNumberField kDataNumberFields[] = {
    {"data_encryption_byte", &SceneDataInfo::data_encryption_byte},
    {"data_group_num", &SceneDataInfo::data_group_num},
    {"data_head_data", &SceneDataInfo::data_head_data},
};

// Reading values: a wrong type reads as empty or 0; stored integers keep the
// low bits of the value read.
QString textMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    return v.isString() ? v.toString() : QString();
}

QJsonObject objectMember(const QJsonObject &object, const QString &key)
{
    return object.value(key).toObject();
}

QJsonArray arrayMember(const QJsonObject &object, const QString &key)
{
    return object.value(key).toArray();
}

int64_t integerValue(const QJsonValue &v)
{
    // Every JSON number reports isDouble; strings, booleans, null, arrays and objects read as 0.
    if (!v.isDouble())
        return 0;
    // Integers that the parser kept exact come back as a 64-bit integer.
    const QVariant exact = v.toVariant();
    if (exact.userType() == QMetaType::LongLong)
        return exact.toLongLong();
    const double d = v.toDouble();
    // A double that is not a whole number within the signed 64-bit range, such as 3.5 or 1e300,
    // reads as 0 rather than being clamped.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9223372036854775808.0)
        return 0;
    return static_cast<int64_t>(d);
}

uint8_t byteValue(const QJsonValue &v)
{
    // Keeps the low eight bits, so 300 becomes 44 and -1 becomes 255.
    return static_cast<uint8_t>(static_cast<uint64_t>(integerValue(v)) & 0xFFu);
}

int32_t int32Value(const QJsonValue &v)
{
    // Keeps the low 32 bits, reinterpreted as signed, so 4294967297 becomes 1 and 4294967295
    // becomes -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(integerValue(v))));
}

// Writes the raw memory of the area, one array element per byte, in the record's own layout.
QJsonArray bytesToJson(const void *area, int size)
{
    const auto *bytes = static_cast<const uint8_t *>(area);
    QJsonArray array;
    for (int i = 0; i < size; ++i)
        array.append(int(bytes[i]));
    return array;
}

// Elements beyond the area are ignored.
void storeBytes(const QJsonArray &array, void *area, int size)
{
    auto *bytes = static_cast<uint8_t *>(area);
    // A shorter array leaves the remaining bytes as they were, which on load means the values
    // staged from the model.
    const int n = qMin(array.size(), size);
    for (int i = 0; i < n; ++i)
        bytes[i] = byteValue(array.at(i));
}

// Writes a record array as {key: [[bytes of record 0], ...]}, a one-member object whose key
// repeats the outer key.
template<typename Record, int Count>
QJsonObject recordsToJson(const QString &key, const Record (&records)[Count])
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(bytesToJson(&record, int(sizeof record)));
    return QJsonObject{{key, array}};
}

template<typename Record, int Count>
void storeRecords(const QJsonArray &array, Record (&records)[Count])
{
    // Extra records in the file are ignored, and an element that is not an array stores nothing.
    const int n = qMin(array.size(), Count);
    for (int c = 0; c < n; ++c)
        storeBytes(array.at(c).toArray(), &records[c], int(sizeof(Record)));
}

QJsonObject sceneObject(const SceneBlock &scene)
{
    return QJsonObject{
        {kKeyGroupName, bytesToJson(scene.system.name, kSceneNameBytes)},
        {kKeyMusic, recordsToJson(kKeyMusic, scene.inputs)},
        {kKeyOutput, recordsToJson(kKeyOutput, scene.outputs)},
    };
}

// A scene needs a non-empty group_name and non-empty music and output objects. All three are
// checked before anything is stored, so a rejected scene leaves `into` unchanged, while the record
// arrays inside may be short or missing.
bool readScene(const QJsonObject &scene, SceneBlock &into)
{
    const QJsonArray name = arrayMember(scene, kKeyGroupName);
    if (name.isEmpty())
        return false;
    const QJsonObject music = objectMember(scene, kKeyMusic);
    const QJsonObject output = objectMember(scene, kKeyOutput);
    if (music.isEmpty() || output.isEmpty())
        return false;
    storeBytes(name, into.system.name, kSceneNameBytes);
    storeRecords(arrayMember(music, kKeyMusic), into.inputs);
    storeRecords(arrayMember(output, kKeyOutput), into.outputs);
    return true;
}

QJsonObject companyObject(const SceneCompanyInfo &info)
{
    QJsonObject object;
    for (const CompanyField &f : kCompanyFields)
        object.insert(QLatin1String(f.key), info.*f.field);
    return object;
}

const QString &modelName(bool eight)
{
    return eight ? kModelNameEight : kModelNameSix;
}

// A nonzero g_modelIsTarvos selects the eight-output model name and tags.
bool modelIsEight()
{
    return g_modelIsTarvos.load() != 0;
}

// Why the last decode in this thread was rejected; the codec runs in one thread.
thread_local const char *t_rejection = nullptr;

bool reject(const char *why)
{
    qCDebug(lcSceneFile, "load rejected: %s", why);
    t_rejection = why;
    return false;
}

bool readFileBytes(const QString &path, QByteArray &out)
{
    const QFileInfo info(path);
    if (!info.exists())
        return reject("does not exist");
    if (!info.isFile())
        return reject("not a regular file");
    if (info.size() > SceneFile::kMaxFileSize)
        return reject("file too large");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return reject("cannot open");
    // Checked again on the open file, since the file may have changed after QFileInfo looked at
    // it.
    const qint64 size = file.size();
    if (size < 0 || size > SceneFile::kMaxFileSize)
        return reject("file too large");
    QByteArray bytes(int(size), Qt::Uninitialized);
    if (size > 0 && file.read(bytes.data(), size) != size)
        return reject("short read");
    // A successful one-byte read past the expected size means the file grew after its size was
    // taken.
    char more;
    if (file.read(&more, 1) != 0)
        return reject("file changed while read");
    // out is written only on success.
    out = bytes;
    return true;
}

bool parseRoot(const QByteArray &text, QJsonObject &root)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // Example of the repair: {"data":[1,2]}\nrest fails to parse. Cutting at ]}\n leaves
    // {"data":[1,2, and appending ]} gives {"data":[1,2]}.
    if (error.error != QJsonParseError::NoError) {
        // One repair: the text before its first zero byte, cut before the
        // first "]}\n", closed with "]}".
        const int zero = text.indexOf('\0');
        QString repaired = QString::fromUtf8(zero < 0 ? text : text.left(zero));
        const int cut = repaired.indexOf(QLatin1String("]}\n"));
        if (cut >= 0)
            repaired.truncate(cut);
        repaired += QLatin1String("]}");
        doc = QJsonDocument::fromJson(repaired.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            return reject("not JSON");
    }
    // Valid JSON whose root is an array is rejected here.
    if (!doc.isObject())
        return reject("root is not an object");
    root = doc.object();
    return true;
}

} // namespace

// Defaults written by a save until a load replaces them. The client brand kClientCode is also the
// one value checkHeader demands of every file loaded.
SceneFile::SceneFile()
{
    // The process locale codec stays UTF-8 (file paths depend on it); record
    // text goes through the explicit GBK codec of the text helpers.
    companyInfo.company_brand = QStringLiteral("RVX");
    companyInfo.company_briefing_en = QStringLiteral("Vorlane Electronics designs and builds digital sound processors for car audio.");
    companyInfo.company_briefing_zh = QString::fromUtf8("沃兰电子设计并制造汽车音响数字音频处理器。");
    companyInfo.company_contacts = QStringLiteral("Mr Tolvan");
    companyInfo.company_name = QStringLiteral("Vorlane Electronics");
    companyInfo.company_qq = QStringLiteral("000000000");
    companyInfo.company_tel = QStringLiteral("+86-755-0000-0000");
    companyInfo.company_web = QStringLiteral("www.vorlane.example");
    companyInfo.company_weixin = QStringLiteral("RVXAUDIO");

    const QString telPlaceholder = QStringLiteral("TEL");
    clientInfo.company_brand = kClientCode;
    clientInfo.company_briefing_en = kBrand;
    clientInfo.company_briefing_zh = kBrand;
    clientInfo.company_contacts = telPlaceholder;
    clientInfo.company_name = kBrand;
    clientInfo.company_qq = QStringLiteral("QQ");
    clientInfo.company_tel = telPlaceholder;
    clientInfo.company_web = kOrganisationDomain;
    clientInfo.company_weixin = QStringLiteral("WEIXIN");

    dataInfo.data_android_version = QStringLiteral("(Beta V1.02)");
    dataInfo.data_car_brand = QStringLiteral("2016-02-30");
    dataInfo.data_car_type = QStringLiteral("Zorbel GT");
    dataInfo.data_eff_briefing = QString::fromUtf8("木吉他");
    dataInfo.data_encryption_bool = QStringLiteral("0");
    dataInfo.data_encryption_byte = 0;
    dataInfo.data_group_name = QStringLiteral("Share");
    dataInfo.data_group_num = 0;
    dataInfo.data_head_data = 94;
    dataInfo.data_ios_version = QStringLiteral("IOS-HL-");
    dataInfo.data_json_version = QStringLiteral("JsonV1.00");
    dataInfo.data_machine_type = kModelNameEight;
    dataInfo.data_mcu_version = kDeviceTagEight;
    dataInfo.data_pc_version = kSoftwareTagEight;
    dataInfo.data_user_info = QStringLiteral("MC");
    dataInfo.data_user_name = QStringLiteral("Brenn");
    dataInfo.data_user_tel = QStringLiteral("+86-000-0000-0000");

    fileType = kTypeSingle;
}

// XORs each byte with its offset inside its block, cut to eight bits, so offset 300 of a block is
// XORed with 44. Applying it twice restores the bytes, so save and decode call the same function.
void SceneFile::scramble(QByteArray &bytes)
{
    char *p = bytes.data();
    const int n = bytes.size();
    for (int block = 0; block < n; block += blockSize) {
        const int end = qMin(n, block + blockSize);
        for (int k = block; k < end; ++k)
            p[k] = char(uint8_t(p[k]) ^ uint8_t(k - block));
    }
}

QJsonObject SceneFile::companyToJson() const
{
    return companyObject(companyInfo);
}

QJsonObject SceneFile::clientToJson() const
{
    return companyObject(clientInfo);
}

// Not const: before writing, it sets the machine type and both version tags in dataInfo from
// modelIsEight(). So a save carries the current model's values rather than those of the file last
// loaded.
QJsonObject SceneFile::dataInfoToJson()
{
    const bool eight = modelIsEight();
    dataInfo.data_machine_type = modelName(eight);
    dataInfo.data_mcu_version = eight ? kDeviceTagEight : kDeviceTagSix;
    dataInfo.data_pc_version = eight ? kSoftwareTagEight : kSoftwareTagSix;

    QJsonObject object;
    for (const DataTextField &f : kDataTextFields)
        object.insert(QLatin1String(f.key), dataInfo.*f.field);
    for (const DataNumberField &f : kDataNumberFields)
        object.insert(QLatin1String(f.key), int(dataInfo.*f.field));
    // The record keeps the upload time it was loaded with.
    object.insert(QStringLiteral("data_upload_time"),
                  QLocale::system().toString(QDateTime::currentDateTime(), kUploadTimeFormat));
    return object;
}

QJsonObject SceneFile::sceneToJson() const
{
    return sceneObject(g_currentScene);
}

// 0 is the current scene and 1..kPresetCount a preset; any other n gives an empty object.
QJsonObject SceneFile::groupToJson(int n) const
{
    if (n == 0)
        return sceneToJson();
    if (n < 1 || n > kPresetCount)
        return QJsonObject();
    return sceneObject(g_presetScenes[n - 1]);
}

QJsonObject SceneFile::singleToJson()
{
    return QJsonObject{
        {kKeyRvx, companyToJson()},
        {kKeyClient, clientToJson()},
        {kKeyDataInfo, dataInfoToJson()},
        {kKeyData, sceneToJson()},
        {kKeyFileType, kTypeSingle},
    };
}

// The data array holds kSceneObjects scenes in groupToJson order, so each index is the n that
// groupFromJson takes on load.
QJsonObject SceneFile::completeToJson()
{
    QJsonArray scenes;
    for (int n = 0; n < kSceneObjects; ++n)
        scenes.append(groupToJson(n));
    return QJsonObject{
        {kKeyFileType, kTypeComplete},
        {kKeyRvx, companyToJson()},
        {kKeyClient, clientToJson()},
        {kKeyDataInfo, dataInfoToJson()},
        {kKeySystem, bytesToJson(&g_systemArea, kSystemAreaSize)},
        {kKeyData, scenes},
    };
}

// single picks the one-scene layout. The file must be loaded with the same flag, since checkHeader
// compares fileType.
bool SceneFile::save(const QString &path, bool single)
{
    // QJsonObject keeps its keys sorted and the compact writer emits integers
    // in plain decimal and non-ASCII text as raw UTF-8: the file format.
    QByteArray bytes = QJsonDocument(single ? singleToJson() : completeToJson()).toJson(QJsonDocument::Compact);
    scramble(bytes);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCDebug(lcSceneFile, "save failed: cannot create (error %d)", int(file.error()));
        return false;
    }
    // Without a commit the temporary file is discarded and the old file stays.
    if (file.write(bytes) != bytes.size()) {
        qCDebug(lcSceneFile, "save failed: write (error %d)", int(file.error()));
        return false;
    }
    if (!file.commit()) {
        qCDebug(lcSceneFile, "save failed: commit (error %d)", int(file.error()));
        return false;
    }
    return true;
}

// Missing keys and non-string values read as empty text.
SceneCompanyInfo SceneFile::companyFromJson(const QJsonObject &object)
{
    SceneCompanyInfo info;
    for (const CompanyField &f : kCompanyFields)
        info.*f.field = textMember(object, QLatin1String(f.key));
    return info;
}

SceneCompanyInfo SceneFile::clientFromJson(const QJsonObject &object)
{
    return companyFromJson(object);
}

// Text keys read as empty when missing; number keys go through int32Value, so missing ones read as
// 0.
SceneDataInfo SceneFile::dataInfoFromJson(const QJsonObject &object)
{
    SceneDataInfo info;
    for (const DataTextField &f : kDataTextFields)
        info.*f.field = textMember(object, QLatin1String(f.key));
    for (const DataNumberField &f : kDataNumberFields)
        info.*f.field = int32Value(object.value(QLatin1String(f.key)));
    return info;
}

// The checks run in a fixed order and the first failing one names the rejection: data_info,
// client, fileType, machine type, client brand, then rvx. Nothing goes into stage until all of
// them pass.
bool SceneFile::checkHeader(const QJsonObject &root, const QString &expectedType, bool eightOutputs, Staging &stage)
{
    const QJsonObject info = objectMember(root, kKeyDataInfo);
    if (info.isEmpty())
        return reject("no data_info");
    const QJsonObject client = objectMember(root, kKeyClient);
    if (client.isEmpty())
        return reject("no client");
    // fileType takes the file's value before the comparison, so a rejected file still changes this
    // member.
    fileType = textMember(root, kKeyFileType);
    if (fileType != expectedType)
        return reject("file type");
    // eightOutputs picks which model name the file must carry; load passes modelIsEight().
    if (textMember(info, kKeyMachineType) != modelName(eightOutputs))
        return reject("machine type");
    if (textMember(client, kKeyBrand) != kClientCode)
        return reject("client code");
    const QJsonObject rvx = objectMember(root, kKeyRvx);
    if (rvx.isEmpty())
        return reject("no rvx");
    stage.companyInfo = companyFromJson(rvx);
    stage.clientInfo = clientFromJson(client);
    stage.dataInfo = dataInfoFromJson(info);
    return true;
}

bool SceneFile::sceneFromJson(const QJsonObject &scene, Staging &stage)
{
    return readScene(scene, stage.current);
}

bool SceneFile::groupFromJson(const QJsonObject &scene, int n, Staging &stage)
{
    if (n == 0)
        return sceneFromJson(scene, stage);
    if (n < 1 || n > kPresetCount)
        return false;
    return readScene(scene, stage.presets[n - 1]);
}

bool SceneFile::singleFromJson(const QJsonObject &root, bool eightOutputs, Staging &stage)
{
    if (!checkHeader(root, kTypeSingle, eightOutputs, stage))
        return false;
    // A missing data object reads as empty, which readScene rejects.
    if (!sceneFromJson(objectMember(root, kKeyData), stage))
        return reject("scene");
    return true;
}

bool SceneFile::completeFromJson(const QJsonObject &root, bool eightOutputs, Staging &stage)
{
    if (!checkHeader(root, kTypeComplete, eightOutputs, stage))
        return false;
    const QJsonArray system = arrayMember(root, kKeySystem);
    if (system.isEmpty())
        return reject("no system");
    storeBytes(system, &stage.system, kSystemAreaSize);
    const QJsonArray scenes = arrayMember(root, kKeyData);
    if (scenes.isEmpty())
        return reject("no data");
    // A file with fewer scenes than kSceneObjects leaves the later presets as staged from the
    // model, and extra scenes are ignored. One bad scene rejects the whole file.
    const int n = qMin(scenes.size(), kSceneObjects);
    for (int j = 0; j < n; ++j)
        if (!groupFromJson(scenes.at(j).toObject(), j, stage))
            return reject("scene");
    return true;
}

void SceneFile::stageFromModel(Staging &stage) const
{
    // Staging starts as a copy of the model, so anything the file leaves out keeps its current
    // value.
    stage.current = g_currentScene;
    std::memcpy(stage.presets, g_presetScenes, sizeof stage.presets);
    stage.system = g_systemArea;
    stage.companyInfo = companyInfo;
    stage.clientInfo = clientInfo;
    stage.dataInfo = dataInfo;
}

void SceneFile::commit(const Staging &stage, bool single)
{
    g_currentScene = stage.current;
    g_sentScene = stage.current;
    // A single file touches only the current scene and the headers. The presets, the system area
    // and their sent copies stay as they are.
    if (!single) {
        std::memcpy(g_presetScenes, stage.presets, sizeof g_presetScenes);
        g_systemArea = stage.system;
        std::memcpy(g_sentSystemItems, stage.system.items, sizeof g_sentSystemItems);
    }
    companyInfo = stage.companyInfo;
    clientInfo = stage.clientInfo;
    dataInfo = stage.dataInfo;
}

bool SceneFile::decode(const QString &path, bool single, bool eightOutputs, Staging &stage, QString *error)
{
    // Cleared so that a reason left by an earlier decode in this thread is not reported again.
    t_rejection = nullptr;
    QByteArray text;
    bool ok = readFileBytes(path, text);
    if (ok) {
        // Unscrambling is the same XOR as scrambling.
        scramble(text);
        QJsonObject root;
        ok = parseRoot(text, root)
             && (single ? singleFromJson(root, eightOutputs, stage) : completeFromJson(root, eightOutputs, stage));
    }
    if (!ok && error)
        *error = QString::fromLatin1(t_rejection ? t_rejection : "rejected");
    return ok;
}

bool SceneFile::load(const QString &path, bool single)
{
    // Model globals and members change only through commit, after decode has succeeded; on failure
    // the staged copy is simply dropped.
    auto stage = std::make_unique<Staging>();
    stageFromModel(*stage);
    if (!decode(path, single, modelIsEight(), *stage))
        return false;
    commit(*stage, single);
    return true;
}
