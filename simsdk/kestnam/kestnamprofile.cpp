/*
 * Builds the parameter-group table a Kestnam camera reports, in three layers. Every group starts
 * unavailable. A fixed set of groups then gets built-in ranges, and the configured kind hides or
 * shows the low-light and per-channel gain groups. Finally, entries from the config's caps map
 * replace whole groups.
 */
#include "kestnamprofile.h"

#include <cstring>

KestnamCaps KestnamProfile::build(const SimKestnamConfig& config)
{
    KestnamCaps caps;
    std::memset(&caps, 0, sizeof caps);
    // Each group is {unavailable, min, max, default}; groups left unset below keep unavailable = 1
    // and zero limits.
    for (KestnamParaCaps& g : caps.para)
        g = {1, 0, 0, 0};
    const bool rgb = config.kind == KESTNAM_KIND_I;
    const bool llc = config.kind == KESTNAM_KIND_BANG;
    auto set = [&](int id, int unavailable, int min, int max, int def) { caps.para[id] = {unavailable, min, max, def}; };
    set(KESTNAM_PARA_EXPOTIME, 0, int(config.exposure.min), int(config.exposure.max), int(config.exposure.def));
    set(KESTNAM_PARA_AGAIN, 0, 100, 1600, 100);
    set(KESTNAM_PARA_AETARGET, 0, 16, 235, 120);
    set(KESTNAM_PARA_TEMP, 0, 2000, 15000, 6503);
    set(KESTNAM_PARA_TINT, 0, 200, 2500, 1000);
    set(KESTNAM_PARA_CONTRAST, 0, -100, 100, 0);
    set(KESTNAM_PARA_HUE, 0, -180, 180, 0);
    set(KESTNAM_PARA_SATURATION, 0, 0, 255, 128);
    set(KESTNAM_PARA_BRIGHTNESS, 0, -64, 64, 0);
    set(KESTNAM_PARA_GAMMA, 0, 20, 180, 100);
    set(KESTNAM_PARA_AEXPO, 0, 0, 1, 0);
    set(KESTNAM_PARA_AWB, 0, 0, 1, 0);
    set(KESTNAM_PARA_BINSKIP, 0, 0, 1, 0);
    set(KESTNAM_PARA_HZ, 0, 0, 2, 1);
    set(KESTNAM_PARA_LLC, llc ? 0 : 1, 0, 1, 0);
    for (int id : {KESTNAM_PARA_WBR, KESTNAM_PARA_WBG, KESTNAM_PARA_WBB})
        set(id, rgb ? 0 : 1, 0, 255, 128);
    // Overrides come last, so they beat both the defaults and the kind rules; ids outside
    // 0..KESTNAM_CAPS_GROUPS-1 are skipped rather than written past the array.
    for (const auto& [id, g] : config.caps)
        if (id >= 0 && id < KESTNAM_CAPS_GROUPS)
            set(id, g[0], g[1], g[2], g[3]);
    return caps;
}
