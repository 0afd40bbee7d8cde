#pragma once

// Colour temperature and tint as channel gains, and the inverse: which setting
// makes a measured colour neutral. Per frame or per call only, never per pixel.
class WhiteBalance
{
public:
    enum { MinTemperature = 2000, MaxTemperature = 15000, MinTint = 200, MaxTint = 2500 };

    // Red, green and blue factors that a scene lit with (sceneTemp, sceneTint)
    // gets from a camera correcting for (temp, tint); all 1 when they agree
    // and the light is the neutral 6503/1000.
    static void channelFactors(int sceneTemp, int sceneTint, int temp, int tint, double out[3]);

    // The setting that turns the mean colour `mean` (red, green, blue, seen
    // under the neutral correction) grey.
    static void solve(const double mean[3], int* temp, int* tint);

private:
    static void lightColour(int temp, int tint, double rgb[3]);
};
