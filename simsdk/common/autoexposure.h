#pragma once

#include <cstdint>

// One step of the simulated automatic exposure: moves exposure time first,
// then gain, a damped part of the way toward the target brightness, and
// stays put once the picture is close enough.
class AutoExposure
{
public:
    struct Limits {
        uint32_t minTime, maxTime;
        int minGain, maxGain;
    };

    // True when time or gain changed.
    static bool step(double mean, int target, const Limits& limits, uint32_t* time, int* gain);
};
