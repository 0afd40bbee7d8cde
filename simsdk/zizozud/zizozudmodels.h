#pragma once

#include "camerasdk.h"

#include <string>

// The camera models the stand-in knows. Records point at `model`, so these
// live for the whole run. The first resolution is the sensor's full size.
struct ZizozudModelInfo {
    UsbCameraModel model;
    int maxSpeed;
    int maxBitDepth;
    unsigned short gainMin;
    unsigned short gainMax;
    unsigned short gainDef;
    double maxFps;
};

class ZizozudModels
{
public:
    // Null for an unknown name.
    static const ZizozudModelInfo* find(const std::string& name);
};
