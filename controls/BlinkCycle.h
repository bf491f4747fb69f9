#pragma once
// The opacity step of a blinking fill: 10, 10, 9 ... 2, 2, 3 ... 10, repeating
// every 18 frames. The step stays for the frame at which the direction turns.

class BlinkCycle
{
public:
    int step() const { return m_step; }
    bool falling() const { return m_falling; }
    // Advances one frame and returns the new step.
    int next()
    {
        if (m_falling) {
            if (m_step <= kLowest)
                m_falling = false;
            else
                --m_step;
        } else {
            if (m_step >= kHighest)
                m_falling = true;
            else
                ++m_step;
        }
        return m_step;
    }
    // Painter opacity of the current step.
    double opacity() const { return m_step * 0.1; }

private:
    static constexpr int kLowest = 2;
    static constexpr int kHighest = 10;
    int m_step = kHighest;
    bool m_falling = false;
};
