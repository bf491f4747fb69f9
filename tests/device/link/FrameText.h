#pragma once
// A frame as short text for comparisons in tests: "W(type,ch,id,group)",
// "W*(type,ch,group)" for a whole-record write, "R(type,ch,id,group)", with
// the whole-record data id shown as w.

#include "FrameFields.h"
#include "Model.h"

#include <QByteArray>
#include <QString>

inline QString describeFrame(const QByteArray &frame)
{
    FrameFields f;
    if (!decodeFrame(frame, &f, nullptr))
        return QStringLiteral("bad frame");
    const QString id = f.dataId == kWholeRecordId ? QStringLiteral("w") : QString::number(f.dataId);
    if (f.operation == kOpRead)
        return QStringLiteral("R(%1,%2,%3,%4)").arg(f.type).arg(f.channel).arg(id).arg(f.group);
    const bool whole = (f.type == kFrameTypeOutput && f.length == sizeof(OutputChannel))
        || (f.type == kFrameTypeInput && f.length == sizeof(MusicChannel));
    if (whole)
        return QStringLiteral("W*(%1,%2,%3)").arg(f.type).arg(f.channel).arg(f.group);
    return QStringLiteral("W(%1,%2,%3,%4)").arg(f.type).arg(f.channel).arg(id).arg(f.group);
}
