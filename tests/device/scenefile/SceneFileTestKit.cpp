/*
 * Gives the scene-file tests their own file encoding and file access, independent of the codec,
 * plus tools to put the model globals into a varied known state and to detect any change.
 * xorByOffset both encodes and decodes, because XOR with the same key twice restores each byte;
 * the text and root readers and writers layer JSON on top of it. fillModel writes seeded random
 * bytes into exactly the five areas ModelSnapshot copies. A test typically fills the model, takes
 * a snapshot, runs a save or load, takes another snapshot and calls differences.
 */
#include "SceneFileTestKit.h"

#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStringList>

#include <cstring>

namespace SceneFileTestKit {

// Byte k is XORed with k & 0xFF, so the key repeats every 256 bytes and bytes 0, 256, 512 and so
// on are stored unchanged. For example, '"' (0x22) at offset 1 becomes 0x23.
QByteArray xorByOffset(QByteArray bytes)
{
    char *p = bytes.data();
    for (int k = 0; k < bytes.size(); ++k)
        p[k] = char(p[k] ^ char(k & 0xFF));
    return bytes;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // qFatal ends the whole test process, so an unreadable file stops the run rather than failing
    // one row.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("test file cannot be read");
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Failing to open and a short write both count as failure. Truncate removes any older contents
    // first.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("test file cannot be written");
}

QByteArray readText(const QString &path)
{
    return xorByOffset(readFile(path));
}

void writeText(const QString &path, const QByteArray &text)
{
    writeFile(path, xorByOffset(text));
}

QJsonObject readRoot(const QString &path)
{
    return QJsonDocument::fromJson(readText(path)).object();
}

QByteArray compact(const QJsonObject &root)
{
    // Compact output of a QJsonObject has its keys in sorted order and no white space, which is
    // the form the saved files are compared against.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void writeRoot(const QString &path, const QJsonObject &root)
{
    writeText(path, compact(root));
}

namespace {
void fillBytes(QRandomGenerator &rng, void *area, size_t size)
{
    auto *p = static_cast<uint8_t *>(area);
    // bounded(256) gives 0 to 255 per byte. One generator fills all five areas in a fixed order,
    // so a given seed always produces the same model, and two different seeds make the bytes a
    // load writes visible.
    for (size_t i = 0; i < size; ++i)
        p[i] = uint8_t(rng.bounded(256));
}
} // namespace

void fillModel(quint32 seed)
{
    QRandomGenerator rng(seed);
    fillBytes(rng, &g_currentScene, sizeof g_currentScene);
    fillBytes(rng, &g_sentScene, sizeof g_sentScene);
    fillBytes(rng, g_presetScenes, sizeof g_presetScenes);
    fillBytes(rng, &g_systemArea, sizeof g_systemArea);
    fillBytes(rng, g_sentSystemItems, sizeof g_sentSystemItems);
}

ModelSnapshot ModelSnapshot::take()
{
    ModelSnapshot s;
    // Scene blocks and the system area are copied by assignment; the arrays need memcpy.
    s.current = g_currentScene;
    s.sent = g_sentScene;
    std::memcpy(s.presets, g_presetScenes, sizeof s.presets);
    s.system = g_systemArea;
    std::memcpy(s.sentItems, g_sentSystemItems, sizeof s.sentItems);
    return s;
}

void ModelSnapshot::restore() const
{
    // Writes the same five areas back, making restore the inverse of take.
    g_currentScene = current;
    g_sentScene = sent;
    std::memcpy(g_presetScenes, presets, sizeof presets);
    g_systemArea = system;
    std::memcpy(g_sentSystemItems, sentItems, sizeof sentItems);
}

QString ModelSnapshot::differences(const ModelSnapshot &o) const
{
    QStringList d;
    if (std::memcmp(&current, &o.current, sizeof current))
        d << QStringLiteral("current scene");
    if (std::memcmp(&sent, &o.sent, sizeof sent))
        d << QStringLiteral("last-sent scene");
    // Each preset group is named by its 1-based number, so a failure message shows which group
    // changed.
    for (int i = 0; i < kPresetCount; ++i)
        if (std::memcmp(&presets[i], &o.presets[i], sizeof presets[i]))
            d << QStringLiteral("preset group %1").arg(i + 1);
    if (std::memcmp(&system, &o.system, sizeof system))
        d << QStringLiteral("system area");
    if (std::memcmp(sentItems, o.sentItems, sizeof sentItems))
        d << QStringLiteral("last-sent system items");
    // An empty result means all five areas match; the tests compare it against QString().
    return d.join(QStringLiteral(", "));
}

bool sameCompany(const SceneCompanyInfo &a, const SceneCompanyInfo &b)
{
    // The structs hold QString fields, so they are compared by value, field by field.
    return a.company_brand == b.company_brand && a.company_briefing_en == b.company_briefing_en
        && a.company_briefing_zh == b.company_briefing_zh && a.company_contacts == b.company_contacts
        && a.company_name == b.company_name && a.company_qq == b.company_qq && a.company_tel == b.company_tel
        && a.company_web == b.company_web && a.company_weixin == b.company_weixin;
}

bool sameDataInfo(const SceneDataInfo &a, const SceneDataInfo &b)
{
    return a.data_android_version == b.data_android_version && a.data_car_brand == b.data_car_brand
        && a.data_car_type == b.data_car_type && a.data_eff_briefing == b.data_eff_briefing
        && a.data_encryption_bool == b.data_encryption_bool && a.data_encryption_byte == b.data_encryption_byte
        && a.data_group_name == b.data_group_name && a.data_group_num == b.data_group_num
        && a.data_head_data == b.data_head_data && a.data_ios_version == b.data_ios_version
        && a.data_json_version == b.data_json_version && a.data_machine_type == b.data_machine_type
        && a.data_mcu_version == b.data_mcu_version && a.data_pc_version == b.data_pc_version
        && a.data_upload_time == b.data_upload_time && a.data_user_info == b.data_user_info
        && a.data_user_mailbox == b.data_user_mailbox && a.data_user_name == b.data_user_name
        && a.data_user_tel == b.data_user_tel;
}

} // namespace SceneFileTestKit
