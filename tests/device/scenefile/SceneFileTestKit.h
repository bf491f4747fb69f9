#pragma once
// Helpers shared by the scene-file tests: file bytes written and read without
// the codec, a snapshot of every model area a load may touch, and a way to
// fill those areas with values that differ from the defaults.

#include "Model.h"
#include "SceneCompanyInfo.h"
#include "SceneDataInfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace SceneFileTestKit {

// XOR with the low 8 bits of the offset, written out independently of the codec.
QByteArray xorByOffset(QByteArray bytes);
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
// The JSON text of a scene file, and a file made from a text.
QByteArray readText(const QString &path);
void writeText(const QString &path, const QByteArray &text);
QJsonObject readRoot(const QString &path);
void writeRoot(const QString &path, const QJsonObject &root);
QByteArray compact(const QJsonObject &root);

// Pseudo-random bytes in every area a load may write (current, last-sent,
// preset groups, system area, last-sent items), from a seed.
void fillModel(quint32 seed);

struct ModelSnapshot {
    SceneBlock current;
    SceneBlock sent;
    SceneBlock presets[kPresetCount];
    SystemArea system;
    uint8_t sentItems[kSystemItemCount][kSystemItemSize];

    static ModelSnapshot take();
    void restore() const;
    // Names of the areas that differ, empty when all are equal.
    QString differences(const ModelSnapshot &other) const;
};

bool sameCompany(const SceneCompanyInfo &a, const SceneCompanyInfo &b);
bool sameDataInfo(const SceneDataInfo &a, const SceneDataInfo &b);

} // namespace SceneFileTestKit
