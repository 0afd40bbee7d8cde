// The id of a UVC camera and the per-model rules read from it.
//
// An id is "0x" + location + vendor + product. The model tests look at the
// vendor and product at the id's end only: a test for "contains" would also
// match digits of the location and pick the rules of another model.
#pragma once

#include <QString>

#include <optional>

namespace RYUvcId {

// The tail of the special device's id, driven through its registers.
inline constexpr char kSpecialDevice[] = "50010547";

struct ModelDefaults {
    const char* tail;
    long hue;
    long saturation;
    long brightness;
    long contrast;
    long gamma;
};

// Lower-case hexadecimal, with one "0" in front of exactly three digits.
QString hexText(unsigned number);
// Bus in the top byte, then one nibble per port level from the root hub
// down; none when the chain does not fit (bus above 255, a port above 15 or
// more than six levels), since a cut location could name another device.
std::optional<quint32> location(int bus, const QString& portPath);
QString make(quint32 location, unsigned vendor, unsigned product);

bool hasModel(const QString& id, const char* tail);
bool isSpecialDevice(const QString& id);
// The row of the camera's model, or null for a model without one.
const ModelDefaults* modelDefaults(const QString& id);

} // namespace RYUvcId
