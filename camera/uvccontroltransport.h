// One USB Video Class control request and what carries it to a camera.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace UVCRequestCode {
inline constexpr quint8 kSetCur = 0x01;
inline constexpr quint8 kGetCur = 0x81;
inline constexpr quint8 kGetMin = 0x82;
inline constexpr quint8 kGetMax = 0x83;
inline constexpr quint8 kGetRes = 0x84;
inline constexpr quint8 kGetDef = 0x87;
} // namespace UVCRequestCode

// The class-specific setup packet, with its data as a little-endian integer
// of wLength bytes.
struct UVCRequest {
    quint8 bmRequestType = 0;
    quint8 bRequest = 0;
    quint16 wValue = 0;
    quint16 wIndex = 0;
    quint16 wLength = 0;
    quint64 data = 0;

    bool isSet() const { return bRequest == UVCRequestCode::kSetCur; }
    quint8 selector() const { return quint8(wValue >> 8); }
    quint8 unit() const { return quint8(wIndex >> 8); }
};

// The first length bytes of a little-endian value.
inline quint64 uvcLowBytes(quint64 value, int length)
{
    return length >= 8 ? value : value & ((quint64(1) << (8 * length)) - 1);
}

class UVCControlTransport
{
public:
    virtual ~UVCControlTransport() = default;
    // Every descriptor that belongs to the camera's video-control interface,
    // in the device's order.
    virtual QByteArray controlDescriptors() const = 0;
    // A GET stores what the camera answered in request.data.
    virtual bool send(UVCRequest& request) = 0;
};

namespace UVCDescriptor {
inline constexpr quint8 kInterface = 0x04;
inline constexpr quint8 kClassInterface = 0x24;
inline constexpr quint8 kInputTerminal = 0x02;
inline constexpr quint8 kProcessingUnit = 0x05;
inline constexpr quint8 kExtensionUnit = 0x06;

// Calls visit(descriptor) for each descriptor of a raw run (each starts
// with its length and type); a descriptor that claims more bytes than are
// left ends the walk.
template <typename Visit> void forEach(const QByteArray& raw, Visit visit)
{
    int at = 0;
    while (at + 2 <= raw.size()) {
        const int length = quint8(raw[at]);
        if (length < 2 || at + length > raw.size())
            return;
        visit(raw.mid(at, length));
        at += length;
    }
}

// The unit or terminal id of a class-specific unit or terminal descriptor.
inline int unitId(const QByteArray& descriptor)
{
    return descriptor.size() > 3 ? quint8(descriptor[3]) : 0;
}
} // namespace UVCDescriptor
