#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The simulated world: which cameras exist, how they look and how they fail.
// Read from the JSON file named by LUMVARN_SIM_SCENARIO, or replaced by a test
// through the control API; the format is described in simcontrol.h.

struct SimExposureRange {
    uint32_t min = 100;
    uint32_t max = 1000100;
    uint32_t def = 10000;
};

struct SimFaults {
    bool openFails = false;
    bool startFails = false;
    bool pullFails = false;
    int errorAfter = 0;    // frames after each start; 0 never
    int removalAfter = 0;  // likewise
    // Fired on the caller's thread inside every stream start, before any
    // frame; 0 never. Some SDKs report an early failure this way.
    unsigned eventInStart = 0;
    // Fired on the caller's thread inside the close of a streaming camera,
    // after its last frame: one image event more, as a real SDK's worker may
    // still deliver while it stops.
    bool eventInClose = false;
};

struct SimCameraConfig {
    std::string name;
    std::string id;
    bool plugged = true;
    double frameRate = 0;  // 0: the scenario's rate
    SimExposureRange exposure;
    bool lensCap = false;
    bool keepFrameOnResize = false;  // a resize leaves the last frame to pull
    std::vector<std::pair<int, int>> hotPixels;  // empty: three default interior ones
    int sceneTemperature = 5500;
    int sceneTint = 1000;
    SimFaults faults;
};

struct SimZizozudConfig : SimCameraConfig {
    std::string model = "Z-Multi";
};

struct SimKestnamConfig : SimCameraConfig {
    int kind = 'I';
    int width = 1280;
    int height = 960;
    int sensorWidth = 2560;
    int sensorHeight = 1920;
    uint32_t fourcc = 0x34363248u;
    bool fourccFails = false;
    bool echo = false;
    // The camera keeps its exposure in whole steps of this many microseconds
    // (0: any time in range).
    int exposureStep = 0;
    std::map<int, std::vector<int>> caps;  // id -> unavailable, min, max, default
};

class Scenario
{
public:
    double frameRate = 25;
    bool stepMode = false;
    int videoWriteMs = 0;  // slept by every Kestnam_WriteVideo before it writes
    std::vector<SimZizozudConfig> zizozud;
    std::vector<SimKestnamConfig> kestnam;

    static Scenario builtIn();
    // Empty text gives the built-in scenario.
    static bool fromJson(const std::string& json, Scenario* out, std::string* error);
    // LUMVARN_SIM_SCENARIO's file, or the built-in scenario when it is unset
    // or unusable (with a warning).
    static Scenario fromEnvironment();
};
