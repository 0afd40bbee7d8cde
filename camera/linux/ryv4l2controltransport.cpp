/*
 * Carries UVC control requests to a V4L2 video node. open goes from the node through udev to its
 * USB device, reads the device's sysfs descriptors and keeps the video-control interface's block.
 * The constructor turns that block into a map from unit id to unit kind. send asks kindOf for the
 * request's unit. Extension-unit requests go to the driver whole through UVCIOC_CTRL_QUERY.
 * Terminal and processing-unit requests are looked up in kRows and become V4L2 control reads,
 * range queries or writes, with toV4l2 and fromV4l2 converting values. Every ioctl passes through
 * the stored ioctlCall.
 */
#include "ryv4l2controltransport.h"

#include "rysyslog.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

using Kind = RYV4l2ControlTransport::UnitKind;
using Form = RYV4l2ControlTransport::Form;
using Mapping = RYV4l2ControlTransport::Mapping;

// Standard USB descriptor type codes, and the class and subclass codes that interfaceDescriptors
// matches an interface against.
constexpr quint8 kInterfaceAssociation = 0x0B;
constexpr quint8 kConfiguration = 0x02;
constexpr quint8 kVideoClass = 0x0E;
constexpr quint8 kVideoControlSubclass = 0x01;

// A unit kind and UVC selector, with the V4L2 control or controls that carry that selector.
struct Row {
    Kind kind;
    quint8 selector;
    Mapping mapping;
};

// Searched by mappingFor. send refuses any selector missing here. Selectors 0x0B and 0x0D both
// lead to the same auto white balance control.
const Row kRows[] = {
    {Kind::CameraTerminal, 0x02, {V4L2_CID_EXPOSURE_AUTO, 0, Form::ExposureMode}},
    {Kind::CameraTerminal, 0x03, {V4L2_CID_EXPOSURE_AUTO_PRIORITY, 0, Form::Unsigned}},
    {Kind::CameraTerminal, 0x04, {V4L2_CID_EXPOSURE_ABSOLUTE, 0, Form::Unsigned}},
    {Kind::ProcessingUnit, 0x01, {V4L2_CID_BACKLIGHT_COMPENSATION, 0, Form::Unsigned}},
    {Kind::ProcessingUnit, 0x02, {V4L2_CID_BRIGHTNESS, 0, Form::Signed}},
    {Kind::ProcessingUnit, 0x03, {V4L2_CID_CONTRAST, 0, Form::Unsigned}},
    {Kind::ProcessingUnit, 0x04, {V4L2_CID_GAIN, 0, Form::Unsigned}},
    {Kind::ProcessingUnit, 0x05, {V4L2_CID_POWER_LINE_FREQUENCY, 0, Form::Unsigned}},
    {Kind::ProcessingUnit, 0x06, {V4L2_CID_HUE, 0, Form::Signed}},
    {Kind::ProcessingUnit, 0x07, {V4L2_CID_SATURATION, 0, Form::Unsigned}},
    {Kind::ProcessingUnit, 0x08, {V4L2_CID_SHARPNESS, 0, Form::Unsigned}},
    {Kind::ProcessingUnit, 0x09, {V4L2_CID_GAMMA, 0, Form::Unsigned}},
    {Kind::ProcessingUnit, 0x0A, {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 0, Form::Unsigned}},
    {Kind::ProcessingUnit, 0x0B, {V4L2_CID_AUTO_WHITE_BALANCE, 0, Form::Unsigned}},
    {Kind::ProcessingUnit, 0x0C, {V4L2_CID_BLUE_BALANCE, V4L2_CID_RED_BALANCE, Form::Pair}},
    {Kind::ProcessingUnit, 0x0D, {V4L2_CID_AUTO_WHITE_BALANCE, 0, Form::Unsigned}},
};

// The V4L2 exposure menu, index by index.
const quint64 kExposureModeBits[] = {2, 1, 4, 8};

qint64 signExtended(quint64 value, int length)
{
    if (length <= 0 || length >= 8)
        return qint64(value);
    const int unused = 64 - 8 * length;
    return qint64(value << unused) >> unused;
}

// Makes the V4L2 value for a UVC set. Fails only for an exposure mode that matches none of the
// four bits, such as 0 or 3 (1|2).
bool toV4l2(Form form, quint64 data, int length, qint32* value)
{
    switch (form) {
    case Form::Signed:
        *value = qint32(signExtended(uvcLowBytes(data, length), length));
        return true;
    case Form::ExposureMode:
        for (int index = 0; index < 4; ++index) {
            if (kExposureModeBits[index] == uvcLowBytes(data, length)) {
                *value = index;
                return true;
            }
        }
        return false;
    case Form::Unsigned:
    case Form::Pair:
        break;
    }
    *value = qint32(uvcLowBytes(data, qMin(length, 4)));
    return true;
}

// Turns a V4L2 read into UVC form. Menu index 1 gives bit 1, index 3 gives 8, and an index outside
// 0..3 gives 0. Other forms are widened with their sign and then cut to length.
quint64 fromV4l2(Form form, qint32 value, int length)
{
    if (form == Form::ExposureMode)
        return value >= 0 && value < 4 ? kExposureModeBits[value] : 0;
    return uvcLowBytes(quint64(qint64(value)), length);
}

// Reads errno as it stands, so it must be called before anything else can change it.
QString errorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

std::unique_ptr<RYV4l2ControlTransport> RYV4l2ControlTransport::open(const QString& node)
{
    // O_CLOEXEC keeps the descriptor out of child processes. RYFd closes it on the early return.
    RYFd fd(::open(QFile::encodeName(node).constData(), O_RDWR | O_CLOEXEC));
    if (!fd.isValid()) {
        rySysLog(LOG_ERR,
            QStringLiteral("CameraControl Error: cannot open %1: %2").arg(node, errorText()));
        return nullptr;
    }
    QByteArray descriptors;
    struct stat info = {};
    RYUdev context(udev_new());
    // The device number from fstat finds the character device in udev. From it come the USB
    // interface, for its number, and the USB device, for its descriptors file.
    if (context && ::fstat(fd.get(), &info) == 0) {
        RYUdevDevice video(udev_device_new_from_devnum(context.get(), 'c', info.st_rdev));
        // Parents belong to the child and are not released on their own.
        udev_device* interface = video
            ? udev_device_get_parent_with_subsystem_devtype(video.get(), "usb", "usb_interface")
            : nullptr;
        udev_device* usb = video
            ? udev_device_get_parent_with_subsystem_devtype(video.get(), "usb", "usb_device")
            : nullptr;
        const char* number
            = interface ? udev_device_get_sysattr_value(interface, "bInterfaceNumber") : nullptr;
        if (usb && number) {
            QFile file(
                QString::fromUtf8(udev_device_get_syspath(usb)) + QStringLiteral("/descriptors"));
            if (file.open(QIODevice::ReadOnly))
                descriptors = interfaceDescriptors(
                    file.readAll(), QByteArray(number).trimmed().toInt(nullptr, 16));
        }
    }
    // An empty block leaves units empty. kindOf then uses ids 1 and 2, and every other unit,
    // extension units included, is Unknown and refused.
    if (descriptors.isEmpty())
        rySysLog(LOG_WARNING,
            QStringLiteral("CameraControl: no unit descriptors for %1; "
                           "taking unit 1 and 2 as terminal and processing unit")
                .arg(node));
    return std::make_unique<RYV4l2ControlTransport>(std::move(fd), descriptors);
}

RYV4l2ControlTransport::RYV4l2ControlTransport(RYFd fd, QByteArray descriptors, Ioctl ioctl)
    : fd(std::move(fd))
    , descriptors(std::move(descriptors))
    , ioctlCall(std::move(ioctl))
{
    // std::map::emplace keeps the first kind if a unit id appears twice.
    UVCDescriptor::forEach(this->descriptors, [this](const QByteArray& descriptor) {
        // Descriptors shorter than four bytes, or that are not class-specific, carry no unit id to
        // read.
        if (descriptor.size() < 4 || quint8(descriptor[1]) != UVCDescriptor::kClassInterface)
            return;
        const quint8 subtype = quint8(descriptor[2]);
        // Header (1) and the descriptors past the encoding unit (7) name no unit.
        if (subtype < UVCDescriptor::kInputTerminal || subtype > 0x07)
            return;
        // Any other subtype in the accepted range is stored as Unknown, and send refuses requests
        // to it.
        const Kind kind = subtype == UVCDescriptor::kInputTerminal ? Kind::CameraTerminal
            : subtype == UVCDescriptor::kProcessingUnit            ? Kind::ProcessingUnit
            : subtype == UVCDescriptor::kExtensionUnit             ? Kind::ExtensionUnit
                                                                   : Kind::Unknown;
        units.emplace(UVCDescriptor::unitId(descriptor), kind);
    });
}

RYV4l2ControlTransport::Ioctl RYV4l2ControlTransport::systemIoctl()
{
    // The constructor's default. Passing a different Ioctl lets the driver calls be replaced.
    return [](int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); };
}

const Mapping* RYV4l2ControlTransport::mappingFor(UnitKind kind, quint8 selector)
{
    // Linear search where the first match wins. The pointer is into a static table, so it stays
    // valid.
    for (const Row& row : kRows) {
        if (row.kind == kind && row.selector == selector)
            return &row.mapping;
    }
    return nullptr;
}

QByteArray RYV4l2ControlTransport::interfaceDescriptors(const QByteArray& raw, int interfaceNumber)
{
    QByteArray found;
    bool inside = false;
    bool done = false;
    // An interface, association or configuration descriptor ends the block being collected and
    // decides whether a new one starts. For config, interface 0 (video control), class
    // descriptors, interface 1, only the class descriptors are kept. The boundary after them sets
    // done, so later interfaces with the same number are skipped.
    UVCDescriptor::forEach(raw, [&](const QByteArray& descriptor) {
        if (done)
            return;
        const quint8 type = quint8(descriptor[1]);
        if (type == UVCDescriptor::kInterface || type == kInterfaceAssociation
            || type == kConfiguration) {
            done = inside;
            // Offsets 2, 5 and 6 of an interface descriptor hold its number, class and subclass.
            // The size check keeps these reads inside the descriptor.
            inside = type == UVCDescriptor::kInterface && descriptor.size() >= 9
                && quint8(descriptor[2]) == interfaceNumber && quint8(descriptor[5]) == kVideoClass
                && quint8(descriptor[6]) == kVideoControlSubclass;
            return;
        }
        if (inside)
            found += descriptor;
    });
    return found;
}

RYV4l2ControlTransport::UnitKind RYV4l2ControlTransport::kindOf(int unitId) const
{
    const auto found = units.find(unitId);
    if (found != units.end())
        return found->second;
    // The ids that the control layer falls back on without descriptors.
    return unitId == 1 ? Kind::CameraTerminal : unitId == 2 ? Kind::ProcessingUnit : Kind::Unknown;
}

QByteArray RYV4l2ControlTransport::controlDescriptors() const
{
    return descriptors;
}

bool RYV4l2ControlTransport::send(UVCRequest& request)
{
    // Only descriptors can mark a unit as an extension unit, because the fallback never yields
    // ExtensionUnit.
    const Kind kind = kindOf(request.unit());
    if (kind == Kind::ExtensionUnit)
        return sendExtension(request);
    const Mapping* mapping = mappingFor(kind, request.selector());
    if (!mapping) {
        rySysLog(LOG_ERR,
            QStringLiteral("CameraControl Error: no V4L2 control for unit %1 selector 0x%2")
                .arg(request.unit())
                .arg(request.selector(), 2, 16, QLatin1Char('0')));
        return false;
    }
    return sendControl(*mapping, request);
}

bool RYV4l2ControlTransport::sendControl(const Mapping& mapping, UVCRequest& request)
{
    // wLength is the UVC value size. It limits what toV4l2 reads and what the get paths return.
    const int length = request.wLength;
    // If the first control holds 4000 and the second 6000, a get returns 6000<<16 | 4000 =
    // 0x17700FA0. A set splits the value the same way and writes the low half first. If that write
    // fails, the second is not attempted.
    if (mapping.form == Form::Pair) {
        if (request.isSet()) {
            return writeControl(mapping.id, qint32(request.data & 0xffff))
                && writeControl(mapping.second, qint32((request.data >> 16) & 0xffff));
        }
        qint32 low = 0;
        qint32 high = 0;
        // Both controls must answer. A min or max request queries each control's own range.
        if (!queryControl(mapping.id, request.bRequest, &low)
            || !queryControl(mapping.second, request.bRequest, &high))
            return false;
        request.data = uvcLowBytes(quint64(high & 0xffff) << 16 | quint64(low & 0xffff), length);
        return true;
    }
    if (request.isSet()) {
        qint32 value = 0;
        if (!toV4l2(mapping.form, request.data, length, &value)) {
            rySysLog(LOG_ERR,
                QStringLiteral("CameraControl Error: V4L2 control 0x%1 has no value for %2")
                    .arg(mapping.id, 0, 16)
                    .arg(request.data));
            return false;
        }
        return writeControl(mapping.id, value);
    }
    qint32 value = 0;
    if (!queryControl(mapping.id, request.bRequest, &value))
        return false;
    request.data = fromV4l2(mapping.form, value, length);
    return true;
}

bool RYV4l2ControlTransport::sendExtension(UVCRequest& request)
{
    // request.data holds eight bytes, so longer extension payloads are refused without a log line.
    if (request.wLength > sizeof(request.data))
        return false;
    quint8 bytes[sizeof(request.data)] = {};
    // Packs the bytes little-endian: data 0x1234 with wLength 2 sends 0x34 and then 0x12.
    for (int i = 0; i < request.wLength; ++i)
        bytes[i] = quint8(request.data >> (8 * i));
    uvc_xu_control_query query = {};
    query.unit = request.unit();
    query.selector = request.selector();
    query.query = request.bRequest;
    query.size = request.wLength;
    query.data = bytes;
    if (ioctlCall(fd.get(), UVCIOC_CTRL_QUERY, &query) < 0) {
        rySysLog(LOG_ERR,
            QStringLiteral("CameraControl Error: extension unit %1 selector 0x%2: %3")
                .arg(request.unit())
                .arg(request.selector(), 2, 16, QLatin1Char('0'))
                .arg(errorText()));
        return false;
    }
    // Only get requests copy the driver's bytes back. A set leaves data as it was given.
    if (!request.isSet()) {
        request.data = 0;
        for (int i = 0; i < request.wLength; ++i)
            request.data |= quint64(bytes[i]) << (8 * i);
    }
    return true;
}

bool RYV4l2ControlTransport::queryControl(quint32 id, quint8 code, qint32* value)
{
    // GET_CUR reads the live value. Every other code is answered from the control's range, one
    // ioctl either way.
    if (code == UVCRequestCode::kGetCur) {
        v4l2_control control = {};
        control.id = id;
        if (ioctlCall(fd.get(), VIDIOC_G_CTRL, &control) < 0) {
            rySysLog(LOG_ERR,
                QStringLiteral("CameraControl Error: reading V4L2 control 0x%1: %2")
                    .arg(id, 0, 16)
                    .arg(errorText()));
            return false;
        }
        *value = control.value;
        return true;
    }
    v4l2_queryctrl range = {};
    range.id = id;
    if (ioctlCall(fd.get(), VIDIOC_QUERYCTRL, &range) < 0
        || (range.flags & V4L2_CTRL_FLAG_DISABLED)) {
        rySysLog(LOG_ERR,
            QStringLiteral("CameraControl Error: the camera has no V4L2 control 0x%1")
                .arg(id, 0, 16));
        return false;
    }
    switch (code) {
    case UVCRequestCode::kGetMin:
        *value = range.minimum;
        return true;
    case UVCRequestCode::kGetMax:
        *value = range.maximum;
        return true;
    case UVCRequestCode::kGetDef:
        *value = range.default_value;
        return true;
    case UVCRequestCode::kGetRes:
        *value = range.step;
        return true;
    // Any other request code fails here without a log line, after the range query has already run.
    default:
        return false;
    }
}

bool RYV4l2ControlTransport::writeControl(quint32 id, qint32 value)
{
    v4l2_control control = {};
    control.id = id;
    control.value = value;
    if (ioctlCall(fd.get(), VIDIOC_S_CTRL, &control) < 0) {
        rySysLog(LOG_ERR,
            QStringLiteral("CameraControl Error: setting V4L2 control 0x%1 to %2: %3")
                .arg(id, 0, 16)
                .arg(value)
                .arg(errorText()));
        return false;
    }
    // The read-back only warns and the write still counts as done. If the driver clamps 150 to a
    // maximum of 100, both numbers are logged. A failed read-back is ignored.
    v4l2_control held = {};
    held.id = id;
    if (ioctlCall(fd.get(), VIDIOC_G_CTRL, &held) == 0 && held.value != value)
        rySysLog(LOG_WARNING,
            QStringLiteral("CameraControl: V4L2 control 0x%1 was set to %2 "
                           "and holds %3")
                .arg(id, 0, 16)
                .arg(value)
                .arg(held.value));
    return true;
}
