/*
 * Makes one damped exposure correction: a ratio from mean and target scales the product of time
 * and gain, and that product is then split between time and gain within the limits.
 */
#include "autoexposure.h"

#include <algorithm>
#include <cmath>

bool AutoExposure::step(double mean, int target, const Limits& limits, uint32_t* time, int* gain)
{
    // With target 100, any mean from 92 to 108 changes nothing.
    if (std::abs(mean - target) <= 3 + target * 0.05)
        return false;
    // Mean 50 toward target 100 gives 2^0.8 ≈ 1.74. A mean of 0 counts as 1, and no single step
    // more than doubles or halves the product.
    const double ratio = std::clamp(std::pow(target / std::max(mean, 1.0), 0.8), 0.5, 2.0);
    const double wanted = double(*time) * *gain * ratio;
    const int oldGain = *gain;
    const uint32_t oldTime = *time;
    int g = std::clamp(*gain, limits.minGain, limits.maxGain);
    // Brighter: longer time before more gain; darker: less gain before shorter time.
    if (ratio < 1 && g > limits.minGain)
        g = std::clamp(int(wanted / std::max<double>(*time, 1)), limits.minGain, g);
    double t = wanted / g;
    t = std::clamp(t, double(limits.minTime), double(limits.maxTime));
    if (ratio > 1 && uint32_t(t) >= limits.maxTime)
        g = std::clamp(int(wanted / t), g, limits.maxGain);
    *time = uint32_t(t);
    *gain = g;
    return *time != oldTime || *gain != oldGain;
}
