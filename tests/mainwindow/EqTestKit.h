#pragma once
// Shared by the EQ maths and graph tests: outputs set up band by band.

#include "Model.h"

namespace EqTestKit {

// Output `ch` with every band at 0 dB (and bandwidth index `bandwidth` unless
// it is -1) and both passes off.
inline void flatOutput(int ch, int bandwidth = -1)
{
    OutputChannel &o = g_currentScene.outputs[ch];
    for (EqBand &b : o.eq) {
        b.gain = 600;
        if (bandwidth >= 0)
            b.bandwidth = uint16_t(bandwidth);
    }
    o.hpFreq = 20;
    o.lpFreq = 20000;
}

inline void setBand(int ch, int band, int freq, int gain, int bw)
{
    EqBand &b = g_currentScene.outputs[ch].eq[band];
    b.freq = uint16_t(freq);
    b.gain = uint16_t(gain);
    b.bandwidth = uint16_t(bw);
}

inline void setPass(int ch, bool high, int freq, int type, int slope)
{
    OutputChannel &o = g_currentScene.outputs[ch];
    (high ? o.hpFreq : o.lpFreq) = uint16_t(freq);
    (high ? o.hpType : o.lpType) = uint8_t(type);
    (high ? o.hpSlope : o.lpSlope) = uint8_t(slope);
}

} // namespace EqTestKit
