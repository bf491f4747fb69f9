#pragma once
// The frames a link starts with, as the simulated processor logs them: the
// identification read, then the read-back in its order (items, the current
// scene's and the six slots' names, every input and output record).

#include "Model.h"

#include <QString>
#include <QStringList>

inline QStringList identificationAndReadBack()
{
    QStringList frames{"R(9,4,0,0)", "R(9,2,0,0)", "R(9,5,0,0)", "R(9,6,0,0)", "R(9,52,0,0)", "R(9,8,0,0)"};
    for (int g = 0; g <= kPresetCount; ++g)
        frames << QStringLiteral("R(9,0,0,%1)").arg(g);
    for (int ch = 0; ch < kInputCount; ++ch)
        frames << QStringLiteral("R(3,%1,w,0)").arg(ch);
    for (int ch = 0; ch < kOutputCount; ++ch)
        frames << QStringLiteral("R(4,%1,w,0)").arg(ch);
    return frames;
}
