#include "rysimulateduvc.h"

#include "rycapturesource.h"
#include "ryhotplug.h"
#include "ryscmoscameralinux.h"
#include "ryscmoslinux.h"
#include "ryuvcid.h"
#include "uvccameracontrol.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace {

// Unit ids as a camera numbers them; the processing unit need not be 2.
constexpr char kCameraTerminalId = 1;
constexpr char kProcessingUnitId = 3;
// Pixels a frame; a picture that moves shows that the camera is live.
constexpr int kScroll = 4;

// The video-control interface, its header, the camera terminal, the
// processing unit and the output terminal.
QByteArray controlDescriptors()
{
    static const char raw[] = {
        9, 0x04, 0, 0, 1, 0x0E, 0x01, 0x00, 0,
        13, 0x24, 0x01, 0x00, 0x01, 0x33, 0x00, 0x00, 0x6C, 0x30, 0x02, 0x01, 0x01,
        18, 0x24, 0x02, kCameraTerminalId, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x0A, 0x00, 0x00,
        11, 0x24, 0x05, kProcessingUnitId, kCameraTerminalId, 0, 0, 0x02, 0x7F, 0x12, 0,
        9, 0x24, 0x03, 0x04, 0x01, 0x01, 0, kProcessingUnitId, 0,
    };
    return QByteArray(raw, sizeof raw);
}

struct Answer {
    UVCCameraControl::Control UVCControls::*control;
    RYFakeControlTransport::Control values;
};

// An ordinary USB 2.0 camera: exposure in units of 100 microseconds, hue and
// brightness signed, automatic exposure and white balance on.
const Answer kOrdinaryControls[] = {
    {&UVCControls::autoExposure, {1, 8, 8}},
    {&UVCControls::exposureTime, {3, 2047, 250}},
    {&UVCControls::brightness, {-64, 64, 0}},
    {&UVCControls::contrast, {0, 64, 32}},
    {&UVCControls::gain, {0, 100, 0}},
    {&UVCControls::hue, {-40, 40, 0}},
    {&UVCControls::saturation, {0, 128, 64}},
    {&UVCControls::sharpness, {0, 6, 3}},
    {&UVCControls::gamma, {72, 500, 100}},
    {&UVCControls::whiteBalanceTemperature, {2800, 6500, 4600}},
    {&UVCControls::autoWhiteBalance, {0, 1, 1}},
};

// The special device: gamma selects a register, hue carries its value and
// gain selects the register to read; the white-balance temperature is its own.
const Answer kSpecialControls[] = {
    {&UVCControls::gamma, {0, 0xFF, 0}},
    {&UVCControls::hue, {-0x8000, 0x7FFF, 0}},
    {&UVCControls::gain, {0, 0xFF, 0}},
    {&UVCControls::whiteBalanceTemperature, {2800, 6500, 4600}},
};

// A simulated camera answers for the whole run, and nobody reads the fake's
// record of its requests, which would only grow.
class SimulatedControlTransport : public RYFakeControlTransport
{
public:
    bool send(UVCRequest& request) override
    {
        const bool answered = RYFakeControlTransport::send(request);
        requests.clear();
        return answered;
    }
};

// A USB 2.0 camera as v4l2src reports it: raw formats first, which the bus
// carries at full rate only at the smallest size, then motion JPEG at full
// rate at every size; within a format the sizes from the largest down.
const char kOfferedCaps[]
    = "video/x-raw, format=YUY2, width=1920, height=1080, framerate=(fraction){ 5/1 }; "
      "video/x-raw, format=YUY2, width=1280, height=720, framerate=(fraction){ 10/1, 5/1 }; "
      "video/x-raw, format=YUY2, width=640, height=480, framerate=(fraction){ 30/1, 20/1, 15/1, 10/1, 5/1 }; "
      "image/jpeg, width=1920, height=1080, framerate=(fraction){ 30/1, 25/1, 20/1, 15/1, 10/1, 5/1 }; "
      "image/jpeg, width=1280, height=720, framerate=(fraction){ 30/1, 25/1, 20/1, 15/1, 10/1, 5/1 }; "
      "image/jpeg, width=640, height=480, framerate=(fraction){ 30/1, 25/1, 20/1, 15/1, 10/1, 5/1 }";

// A vendor or product id: a number, or hexadecimal text with or without "0x".
std::optional<unsigned> usbId(const QJsonValue& value)
{
    int number = -1;
    if (value.isString()) {
        QString text = value.toString();
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            text.remove(0, 2);
        bool ok = false;
        number = int(text.toUShort(&ok, 16));
        if (!ok)
            number = -1;
    } else {
        number = value.toInt(-1);
    }
    if (number < 0 || number > 0xFFFF)
        return std::nullopt;
    return unsigned(number);
}

// A chain that is not whole numbers, or empty (the root hub itself), gives
// one that no location can hold, which leaves the camera out.
QString portPath(const QJsonValue& ports, int index)
{
    if (ports.isUndefined())
        return QString::number(index + 1);
    const QJsonArray chain = ports.isArray() ? ports.toArray() : QJsonArray {ports};
    QStringList numbers;
    for (const QJsonValue& port : chain)
        numbers << QString::number(port.toInt(-1));
    return numbers.isEmpty() ? QStringLiteral("-1") : numbers.join(QLatin1Char('.'));
}

std::optional<RYUsbDevice> readDevice(const QJsonObject& entry, int index)
{
    const std::optional<unsigned> vendor = usbId(entry.value(QLatin1String("vendor")));
    const std::optional<unsigned> product = usbId(entry.value(QLatin1String("product")));
    if (!vendor || !product)
        return std::nullopt;
    RYUsbDevice device;
    device.idsRead = true;
    device.vendor = *vendor;
    device.product = *product;
    device.name = entry.value(QLatin1String("name")).toString(QStringLiteral("USB Camera"));
    device.bus = entry.value(QLatin1String("bus")).toInt(1);
    device.portPath = portPath(entry.value(QLatin1String("ports")), index);
    device.sysName = QStringLiteral("%1-%2").arg(device.bus).arg(device.portPath);
    return device;
}

// The "uvc" list of the scenario file; none when the file has none, or
// cannot be read.
std::optional<QVector<RYUsbDevice>> scenarioCameras()
{
    const QString path = qEnvironmentVariable("LUMVARN_SIM_SCENARIO");
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("UVC cameras: cannot read the scenario %s; listing this machine's own", qPrintable(path));
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument scenario = QJsonDocument::fromJson(file.readAll(), &error);
    if (!scenario.isObject()) {
        qWarning("UVC cameras: scenario %s unusable (%s); listing this machine's own", qPrintable(path),
            qPrintable(error.errorString()));
        return std::nullopt;
    }
    const QJsonValue list = scenario.object().value(QLatin1String("uvc"));
    if (list.isUndefined())
        return std::nullopt;
    if (!list.isArray()) {
        qWarning("UVC cameras: \"uvc\" of scenario %s is not a list; listing this machine's own",
            qPrintable(path));
        return std::nullopt;
    }
    QVector<RYUsbDevice> devices;
    const QJsonArray entries = list.toArray();
    for (int i = 0; i < entries.size(); ++i) {
        if (const std::optional<RYUsbDevice> device = readDevice(entries.at(i).toObject(), i))
            devices.append(*device);
        else
            qWarning("UVC cameras: entry %d of scenario %s has no usable vendor and product id", i + 1,
                qPrintable(path));
    }
    return devices;
}

QStringList idsOf(const QVector<RYUsbDevice>& devices)
{
    QStringList ids;
    for (const RYUsbDevice& device : devices) {
        if (const std::optional<quint32> location = RYUvcId::location(device.bus, device.portPath))
            ids << RYUvcId::make(*location, device.vendor, device.product);
    }
    return ids;
}

std::unique_ptr<RYSCMOSCAMERA> simulatedEnumerator(const QVector<RYUsbDevice>& cameras)
{
    auto devices = std::make_unique<RYFakeUsbDeviceSource>();
    devices->devices = cameras;
    auto watcher = std::make_unique<RYHotplug>(
        nullptr, std::move(devices), std::make_unique<RYFakeHotplugSource>());
    const QStringList attached = idsOf(cameras);
    // An id that is not attached opens nothing, as with a camera just pulled out.
    auto factory = [attached](QWidget* host, const QString& id) -> RYSCMOS* {
        if (!attached.contains(id))
            return nullptr;
        return new RYSCMOSLINUX(host, id, std::make_unique<RYTestCaptureSource>(kOfferedCaps, kScroll),
            std::make_unique<UVCCameraControl>(CreateSimulatedControlTransport(id)));
    };
    return std::make_unique<RYSCMOSCAMERALINUX>(std::move(watcher), factory);
}

} // namespace

std::unique_ptr<RYSCMOSCAMERA> CreateUvcEnumerator()
{
    if (const std::optional<QVector<RYUsbDevice>> cameras = scenarioCameras())
        return simulatedEnumerator(*cameras);
    return std::make_unique<RYSCMOSCAMERALINUX>();
}

std::unique_ptr<RYFakeControlTransport> CreateSimulatedControlTransport(const QString& id)
{
    auto transport = std::make_unique<SimulatedControlTransport>();
    transport->descriptors = controlDescriptors();
    const auto fill = [&transport](const auto& answers) {
        for (const Answer& answer : answers) {
            const UVCCameraControl::Control& control = uvc_controls.*answer.control;
            const int unit = control.unit == 1 ? kCameraTerminalId : kProcessingUnitId;
            transport->controls[{unit, control.selector}] = answer.values;
        }
    };
    if (RYUvcId::isSpecialDevice(id))
        fill(kSpecialControls);
    else
        fill(kOrdinaryControls);
    return transport;
}
