// Carries control requests to a camera on a second descriptor of its video
// node.
//
// The driver passes raw requests to extension units only, so a request to
// the camera terminal or the processing unit becomes the matching V4L2
// control. Each write is its own ioctl, in the order made (a batch may
// reorder), and is read back: the driver clamps out-of-range values
// silently, which the system log then records.
#pragma once

#include "ryudev.h"
#include "uvccontroltransport.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class RYV4l2ControlTransport : public UVCControlTransport
{
public:
    using Ioctl = std::function<int(int fd, unsigned long request, void* arg)>;

    enum class UnitKind { Unknown, CameraTerminal, ProcessingUnit, ExtensionUnit };

    // How a UVC value stands in V4L2.
    enum class Form {
        Unsigned,
        Signed,
        // V4L2 menu index 0..3 for the UVC mode bits 2, 1, 4, 8.
        ExposureMode,
        // One UVC value of two V4L2 controls: the first in the low 16 bits,
        // the second in the high 16 bits.
        Pair,
    };

    struct Mapping {
        quint32 id;
        quint32 second;
        Form form;
    };

    // A transport on its own descriptor of the node, or null when the node
    // cannot be opened.
    static std::unique_ptr<RYV4l2ControlTransport> open(const QString& node);

    // The descriptors are those of the video-control interface; they tell
    // which unit id is which kind of unit.
    RYV4l2ControlTransport(RYFd fd, QByteArray descriptors, Ioctl ioctl = systemIoctl());

    static Ioctl systemIoctl();
    // The V4L2 control of a selector, or null when there is none.
    static const Mapping* mappingFor(UnitKind kind, quint8 selector);
    // The descriptors after the interface's own, up to the next interface.
    static QByteArray interfaceDescriptors(const QByteArray& raw, int interfaceNumber);

    UnitKind kindOf(int unitId) const;

    QByteArray controlDescriptors() const override;
    bool send(UVCRequest& request) override;

private:
    bool sendControl(const Mapping& mapping, UVCRequest& request);
    bool sendExtension(UVCRequest& request);
    bool queryControl(quint32 id, quint8 code, qint32* value);
    bool writeControl(quint32 id, qint32 value);

    RYFd fd;
    QByteArray descriptors;
    Ioctl ioctlCall;
    std::map<int, UnitKind> units;
};
