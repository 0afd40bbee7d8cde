#pragma once

#include <algorithm>
#include <cstdint>

// Everything that shapes a generated frame, copied once per frame so the
// worker never reads a value half-written by an API call.
struct ImageParams {
    uint32_t exposureMicros = 10000;
    int gainPercent = 100;       // 100 = unity
    int temperature = 6503;      // colour temperature the camera corrects for
    int tint = 1000;
    int rgbGain[3] = {128, 128, 128};  // red, green, blue; 128 = unity
    int hue = 0;                 // degrees
    int saturation = 128;        // 128 = unchanged
    int brightness = 0;          // -64..64
    int contrast = 0;            // -100..100
    int gamma = 100;             // 100 = linear response
    bool grey = false;
    bool hflip = false;
    bool vflip = false;
    bool skip = false;           // false: binned (averaged) sampling
    bool lensCap = false;
    bool rgbOrder = false;       // false: B,G,R in memory
    unsigned short levelLow[4] = {0, 0, 0, 0};       // red, green, blue, grey
    unsigned short levelHigh[4] = {255, 255, 255, 255};
    int sceneTemperature = 6503;  // light falling on the scene
    int sceneTint = 1000;

    bool operator==(const ImageParams& o) const
    {
        return exposureMicros == o.exposureMicros && gainPercent == o.gainPercent && temperature == o.temperature
            && tint == o.tint && std::equal(rgbGain, rgbGain + 3, o.rgbGain) && hue == o.hue
            && saturation == o.saturation && brightness == o.brightness && contrast == o.contrast
            && gamma == o.gamma && grey == o.grey && hflip == o.hflip && vflip == o.vflip && skip == o.skip
            && lensCap == o.lensCap && rgbOrder == o.rgbOrder && std::equal(levelLow, levelLow + 4, o.levelLow)
            && std::equal(levelHigh, levelHigh + 4, o.levelHigh) && sceneTemperature == o.sceneTemperature
            && sceneTint == o.sceneTint;
    }
    bool operator!=(const ImageParams& o) const { return !(*this == o); }
};
