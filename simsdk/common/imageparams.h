#pragma once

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
};
