/*
 * Turns a colour temperature and tint into red, green and blue gains, and searches for the setting
 * that makes a measured colour neutral. lightColour gives the colour of a light from a curve fit
 * of temperature, with tint scaling green only. channelFactors compares three such colours (scene,
 * neutral, assumed) and rescales the result to unit luma. solve runs two bisections over
 * channelFactors: first temperature, then tint at the temperature found.
 */
#include "whitebalance.h"

#include <algorithm>
#include <cmath>

namespace {
// With the scene and the correction both at this reference, each factor is scene over itself, so
// all three gains come out as 1.
const int NeutralTemp = 6503;
const int NeutralTint = 1000;

// A single gain can at most quarter or quadruple a channel.
double clampGain(double g)
{
    return std::clamp(g, 0.25, 4.0);
}
}  // namespace

void WhiteBalance::lightColour(int temp, int tint, double rgb[3])
{
    // A smooth fit of the black-body colour, good enough to look right.
    const double t = temp / 100.0;
    double r = t <= 66 ? 255 : 329.698727446 * std::pow(t - 60, -0.1332047592);
    double g = t <= 66 ? 99.4708025861 * std::log(t) - 161.1195681661
                       : 288.1221695283 * std::pow(t - 60, -0.0755148492);
    double b = t >= 66 ? 255 : (t <= 19 ? 0 : 138.5177312231 * std::log(t - 10) - 305.0447927307);
    // The floor of 8 keeps later divisions by these colours away from zero.
    rgb[0] = std::clamp(r, 8.0, 255.0);
    // Green scales by sqrt(1000 / tint): tint 250 doubles it and 4000 halves it, while max(tint,
    // 1) avoids dividing by zero or a negative tint.
    rgb[1] = std::clamp(g, 8.0, 255.0) * std::sqrt(double(NeutralTint) / std::max(tint, 1));
    rgb[2] = std::clamp(b, 8.0, 255.0);
}

void WhiteBalance::channelFactors(int sceneTemp, int sceneTint, int temp, int tint, double out[3])
{
    double scene[3], neutral[3], assumed[3];
    lightColour(sceneTemp, sceneTint, scene);
    lightColour(NeutralTemp, NeutralTint, neutral);
    lightColour(temp, tint, assumed);
    double f[3];
    // The neutral colour cancels, so each factor is scene over assumed before the luma rescaling.
    for (int c = 0; c < 3; ++c)
        f[c] = (scene[c] / neutral[c]) * (neutral[c] / assumed[c]);
    // Keep the brightness: only the balance between the channels moves.
    const double luma = 0.299 * f[0] + 0.587 * f[1] + 0.114 * f[2];
    // The rescaling makes the luma of the gains 1, but a gain clamped afterwards can break that.
    for (int c = 0; c < 3; ++c)
        out[c] = clampGain(f[c] / luma);
}

void WhiteBalance::solve(const double mean[3], int* temp, int* tint)
{
    // The scene is taken as neutral, since mean was measured under the neutral correction.
    auto factors = [](int t, int n, double f[3]) { channelFactors(NeutralTemp, NeutralTint, t, n, f); };
    double f[3];
    // Blue against red falls as the assumed temperature rises.
    int lo = MinTemperature, hi = MaxTemperature;
    // Bisection over 2000..15000 takes about 14 steps and relies on blue-versus-red falling
    // steadily; while corrected blue still beats red, the answer lies above mid.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        factors(mid, NeutralTint, f);
        if (mean[2] * f[2] > mean[0] * f[0])
            lo = mid;
        else
            hi = mid;
    }
    // The result always lies within 2000..14999: it stays at 2000 if blue never wins and reaches
    // 14999 if blue always does.
    const int t = lo;
    int nlo = MinTint, nhi = MaxTint;
    // Green above the red-blue average means the assumed tint is too high, so the upper bound
    // drops; the result lies within 200..2499.
    while (nhi - nlo > 1) {
        const int mid = (nlo + nhi) / 2;
        factors(t, mid, f);
        if (mean[1] * f[1] > (mean[0] * f[0] + mean[2] * f[2]) / 2)
            nhi = mid;
        else
            nlo = mid;
    }
    *temp = t;
    *tint = nlo;
}
