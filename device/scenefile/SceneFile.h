#pragma once
// Scene files on the PC: one scene (".kssh", file type "single") or the whole
// device (".ksah", file type "complete": system area, current scene and the
// six preset groups). A file is compact UTF-8 JSON with keys in ascending
// order, every byte XORed with the low 8 bits of its offset.
//
// Loading is all or nothing: the file is decoded into a staging copy of the
// model and committed (model, last-sent copies and header texts) only when
// the whole file was accepted. Saving replaces the file atomically.

#include "Model.h"
#include "SceneCompanyInfo.h"
#include "SceneDataInfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class SceneFile
{
public:
    // The scramble works in blocks of this length; a multiple of 256, so it
    // equals XOR with the low 8 bits of the file offset.
    static constexpr int blockSize = 32768;
    // Real files are well under 200 KB; anything larger is not a scene file.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    // What a load decodes into. It starts as a copy of the current state, so
    // arrays shorter than their area overwrite only their leading bytes.
    struct Staging {
        SceneBlock current;
        SceneBlock presets[kPresetCount];
        SystemArea system;
        SceneCompanyInfo companyInfo;
        SceneCompanyInfo clientInfo;
        SceneDataInfo dataInfo;
    };

    SceneFile();

    // Writes the current scene (single) or the whole device to `path`. False
    // when the file could not be written completely; an existing file is then
    // left as it was.
    bool save(const QString &path, bool single);
    // Reads a file of the given kind into the model and sets g_sentScene (and
    // for a whole-device file g_sentSystemItems) to what it loaded. False when
    // the file is unreadable or rejected; the model is then unchanged.
    bool load(const QString &path, bool single);
    // The decoder under load(), for a caller that keeps scenes of its own: reads
    // a file of the given kind, checked against the eight-output (true) or
    // six-output model, into `stage`, which the caller seeds (shorter arrays
    // overwrite only leading bytes). Writes neither the model nor this record's
    // header texts, only `fileType`. On false, `error` (when given) names the
    // step that rejected the file.
    bool decode(const QString &path, bool single, bool eightOutputs, Staging &stage, QString *error = nullptr);

    // Building blocks of a save.
    QJsonObject companyToJson() const;
    QJsonObject clientToJson() const;
    QJsonObject dataInfoToJson(); // sets machine type and tags from g_modelIsTarvos
    QJsonObject sceneToJson() const;
    QJsonObject groupToJson(int n) const; // 0: current scene, 1..6: preset group n
    QJsonObject singleToJson();
    QJsonObject completeToJson();

    // Building blocks of a load; they write only into `stage`.
    static SceneCompanyInfo companyFromJson(const QJsonObject &object);
    static SceneCompanyInfo clientFromJson(const QJsonObject &object);
    static SceneDataInfo dataInfoFromJson(const QJsonObject &object);
    // Sets `fileType` from the root even when the check then fails. The file's
    // machine type must be the eight-output model's name when eightOutputs is
    // set, the six-output model's otherwise.
    bool checkHeader(const QJsonObject &root, const QString &expectedType, bool eightOutputs, Staging &stage);
    static bool sceneFromJson(const QJsonObject &scene, Staging &stage);
    static bool groupFromJson(const QJsonObject &scene, int n, Staging &stage);
    bool singleFromJson(const QJsonObject &root, bool eightOutputs, Staging &stage);
    bool completeFromJson(const QJsonObject &root, bool eightOutputs, Staging &stage);

    // XOR of every byte with the low 8 bits of its offset; its own inverse.
    static void scramble(QByteArray &bytes);

    SceneCompanyInfo companyInfo;
    SceneCompanyInfo clientInfo;
    SceneDataInfo dataInfo;
    QString fileType; // of the last load attempt

private:
    void stageFromModel(Staging &stage) const;
    void commit(const Staging &stage, bool single);
};
