/*
 * Exercises RYV4l2ControlTransport, which turns UVC control requests into V4L2 ioctls, by handing
 * it FakeNode in place of the ioctl call. Each test builds requests with request(), sends them,
 * and then checks two things: the answer written back into the request, and the calls FakeNode
 * recorded, in order. Unit ids are resolved from class-specific descriptors made by
 * unitDescriptor() and cameraUnits(), so which path a request takes depends on the unit kind those
 * descriptors give. Log checks go through logged(), which only sees messages because
 * initTestCase() opened the system log with copying to standard error.
 */
#include "linux/ryv4l2controltransport.h"
#include "uvccameracontrol.h"

#include <QTemporaryFile>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>

#include <linux/uvcvideo.h>
#include <linux/videodev2.h>
#include <syslog.h>
#include <unistd.h>

namespace {

using Kind = RYV4l2ControlTransport::UnitKind;

constexpr int kTerminalId = 4;
constexpr int kProcessingId = 3;
constexpr int kExtensionId = 6;

// Builds an eight-byte class-specific interface descriptor: length, type, subtype, and the unit id
// in byte 3, which is where the unit-kind tests expect it. The rest is zero.
QByteArray unitDescriptor(quint8 subtype, quint8 id)
{
    QByteArray bytes(8, '\0');
    bytes[0] = 8;
    bytes[1] = char(UVCDescriptor::kClassInterface);
    bytes[2] = char(subtype);
    bytes[3] = char(id);
    return bytes;
}

// These ids differ from the no-descriptor fallbacks 1 and 2, so a passing translation test shows
// that the descriptors were read.
QByteArray cameraUnits()
{
    return unitDescriptor(UVCDescriptor::kInputTerminal, kTerminalId)
        + unitDescriptor(UVCDescriptor::kProcessingUnit, kProcessingId)
        + unitDescriptor(UVCDescriptor::kExtensionUnit, kExtensionId);
}

// Prepends the type and then the length, so the length counts itself, the type and the body. For
// example, a seven-byte body becomes a nine-byte descriptor starting 9, type.
QByteArray standardDescriptor(quint8 type, QByteArray body)
{
    body.prepend(char(type));
    body.prepend(char(body.size() + 1));
    return body;
}

QByteArray interfaceDescriptor(quint8 number, quint8 subclass)
{
    // Number, alternate setting, endpoints, class (video), subclass,
    // protocol, name.
    const char body[] = {char(number), 0, 1, 0x0E, char(subclass), 0, 0};
    return standardDescriptor(UVCDescriptor::kInterface, QByteArray(body, sizeof body));
}

// A V4L2 node as the driver answers it: controls clamp what is written.
struct FakeNode {
    struct Control {
        // The defaults span all of qint32, so a control added with {} never clamps a write.
        qint32 min = INT32_MIN;
        qint32 max = INT32_MAX;
        qint32 def = 0;
        qint32 step = 1;
        qint32 value = 0;
    };
    std::map<quint32, Control> controls;
    QStringList calls;
    // Copied out for any extension-unit query other than SET_CUR, up to the smaller of the request
    // size and its own size.
    QByteArray extensionAnswer;
    QByteArray extensionWritten;
    // When non-zero, every request fails with this errno before anything is recorded, so calls
    // stays empty.
    int failWith = 0;

    // Dispatches on the ioctl request number and ignores the descriptor argument. Each call is
    // logged as a short string that the tests compare in order: "XU unit selector query size" with
    // the query in hex, "Q id", "S id value" and "G id", with ids in hex.
    int operator()(int, unsigned long request, void* arg)
    {
        if (failWith) {
            errno = failWith;
            return -1;
        }
        if (request == UVCIOC_CTRL_QUERY) {
            auto* query = static_cast<uvc_xu_control_query*>(arg);
            calls << QStringLiteral("XU %1 %2 %3 %4")
                         .arg(query->unit)
                         .arg(query->selector)
                         .arg(query->query, 0, 16)
                         .arg(query->size);
            // A SET_CUR keeps the written bytes. Every other query code is answered from
            // extensionAnswer.
            if (query->query == UVCRequestCode::kSetCur)
                extensionWritten = QByteArray(reinterpret_cast<char*>(query->data), query->size);
            else
                memcpy(query->data, extensionAnswer.constData(),
                    qMin<int>(query->size, extensionAnswer.size()));
            return 0;
        }
        if (request == VIDIOC_QUERYCTRL) {
            auto* query = static_cast<v4l2_queryctrl*>(arg);
            calls << QStringLiteral("Q %1").arg(query->id, 0, 16);
            const auto found = controls.find(query->id);
            if (found == controls.end())
                return errno = EINVAL, -1;
            query->minimum = found->second.min;
            query->maximum = found->second.max;
            query->default_value = found->second.def;
            query->step = found->second.step;
            return 0;
        }
        auto* control = static_cast<v4l2_control*>(arg);
        const auto found = controls.find(control->id);
        if (request == VIDIOC_S_CTRL) {
            calls << QStringLiteral("S %1 %2").arg(control->id, 0, 16).arg(control->value);
            if (found == controls.end())
                return errno = EINVAL, -1;
            // Writes are clamped into the control's range, so a read-back after a write can differ
            // from what was written. clampedWriteIsLogged relies on this.
            found->second.value = qBound(found->second.min, control->value, found->second.max);
            return 0;
        }
        if (request == VIDIOC_G_CTRL) {
            calls << QStringLiteral("G %1").arg(control->id, 0, 16);
            if (found == controls.end())
                return errno = EINVAL, -1;
            control->value = found->second.value;
            return 0;
        }
        // Any other ioctl is recorded and refused with ENOTTY.
        calls << QStringLiteral("other %1").arg(request, 0, 16);
        return errno = ENOTTY, -1;
    }
};

struct Fixture {
    FakeNode node;
    // std::ref makes the transport call this very node, so what it records is visible through
    // f.node. A copied FakeNode would record into its own copy instead.
    RYV4l2ControlTransport transport{RYFd(), cameraUnits(), std::ref(node)};
};

// Uses 0x21 as the first byte for SET_CUR and 0xA1 for any GET. The selector goes in the high byte
// of wValue and the unit id in the high byte of wIndex. For example, unit 3 with selector 6 gives
// wValue 0x0600 and wIndex 0x0300.
UVCRequest request(int unit, quint8 selector, quint8 code, quint16 length, quint64 data = 0)
{
    UVCRequest r;
    r.bmRequestType = code == UVCRequestCode::kSetCur ? 0x21 : 0xA1;
    r.bRequest = code;
    r.wValue = quint16(selector << 8);
    r.wIndex = quint16(unit << 8);
    r.wLength = length;
    r.data = data;
    return r;
}

QString hex(quint32 id)
{
    return QString::number(id, 16);
}

// What the system log got while the function ran: the log is opened to
// copy every message to the standard error stream, which is caught here.
QByteArray logged(const std::function<void()>& run)
{
    QTemporaryFile file;
    // If no temporary file opens, the function is not run, and the returned text makes the
    // caller's check fail.
    if (!file.open())
        return "cannot catch the log";
    // Flushing here keeps earlier buffered output out of the file. The flush after run() makes
    // sure the function's own output lands in the file before standard error is restored.
    std::fflush(stderr);
    // The original standard error is duplicated first so it can be put back and its copy closed
    // afterwards.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The file was written through the shared descriptor, so it is rewound before it is read.
    file.seek(0);
    return file.readAll();
}

} // namespace

class TestRYV4l2ControlTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void translation_data();
    void translation();
    void rangeQueries();
    void whiteBalanceComponent();
    void registerWritesApartAndInOrder();
    void clampedWriteIsLogged();
    void refusedRequestsFail();
    void unitKinds_data();
    void unitKinds();
    void extensionUnitGoesRaw();
    void interfaceDescriptors();
    void nodeThatIsNoCamera();
};

void TestRYV4l2ControlTransport::initTestCase()
{
    // LOG_PERROR copies each syslog message to standard error, which is what logged() captures.
    // This runs once, before any test.
    openlog("tst_ryv4l2controltransport", LOG_PERROR, LOG_USER);
}

void TestRYV4l2ControlTransport::translation_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("length");
    // The request's data for a SET, what the request reads for a GET.
    QTest::addColumn<quint64>("data");
    QTest::addColumn<quint32>("id");
    // The value written for a SET, the value the node holds for a GET.
    QTest::addColumn<qint32>("value");

    const int set = UVCRequestCode::kSetCur;
    const int cur = UVCRequestCode::kGetCur;
    const int pu = kProcessingId;
    const int ct = kTerminalId;
    QTest::newRow("hue negative") << pu << 0x06 << set << 2 << quint64(0xfffb)
                                  << quint32(V4L2_CID_HUE) << -5;
    QTest::newRow("hue read negative")
        << pu << 0x06 << cur << 2 << quint64(0xff4c) << quint32(V4L2_CID_HUE) << -180;
    QTest::newRow("brightness lowest")
        << pu << 0x02 << set << 2 << quint64(0x8000) << quint32(V4L2_CID_BRIGHTNESS) << -32768;
    QTest::newRow("contrast top of two bytes")
        << pu << 0x03 << set << 2 << quint64(0xffff) << quint32(V4L2_CID_CONTRAST) << 65535;
    QTest::newRow("gain") << pu << 0x04 << set << 2 << quint64(16) << quint32(V4L2_CID_GAIN) << 16;
    QTest::newRow("saturation") << pu << 0x07 << set << 2 << quint64(64)
                                << quint32(V4L2_CID_SATURATION) << 64;
    QTest::newRow("sharpness") << pu << 0x08 << set << 2 << quint64(3)
                               << quint32(V4L2_CID_SHARPNESS) << 3;
    QTest::newRow("gamma") << pu << 0x09 << set << 2 << quint64(0x44) << quint32(V4L2_CID_GAMMA)
                           << 0x44;
    QTest::newRow("gamma read") << pu << 0x09 << cur << 2 << quint64(300) << quint32(V4L2_CID_GAMMA)
                                << 300;
    QTest::newRow("white-balance temperature")
        << pu << 0x0A << set << 2 << quint64(6500) << quint32(V4L2_CID_WHITE_BALANCE_TEMPERATURE)
        << 6500;
    QTest::newRow("automatic white balance")
        << pu << 0x0B << set << 1 << quint64(1) << quint32(V4L2_CID_AUTO_WHITE_BALANCE) << 1;
    QTest::newRow("automatic white-balance component")
        << pu << 0x0D << set << 1 << quint64(0) << quint32(V4L2_CID_AUTO_WHITE_BALANCE) << 0;
    QTest::newRow("backlight compensation")
        << pu << 0x01 << set << 2 << quint64(2) << quint32(V4L2_CID_BACKLIGHT_COMPENSATION) << 2;
    QTest::newRow("power line 60 Hz")
        << pu << 0x05 << set << 1 << quint64(2) << quint32(V4L2_CID_POWER_LINE_FREQUENCY) << 2;
    QTest::newRow("exposure time")
        << ct << 0x04 << set << 4 << quint64(4096) << quint32(V4L2_CID_EXPOSURE_ABSOLUTE) << 4096;
    QTest::newRow("exposure time read")
        << ct << 0x04 << cur << 4 << quint64(5000) << quint32(V4L2_CID_EXPOSURE_ABSOLUTE) << 5000;
    QTest::newRow("exposure priority")
        << ct << 0x03 << set << 1 << quint64(1) << quint32(V4L2_CID_EXPOSURE_AUTO_PRIORITY) << 1;
    QTest::newRow("mode auto") << ct << 0x02 << set << 1 << quint64(2)
                               << quint32(V4L2_CID_EXPOSURE_AUTO) << 0;
    QTest::newRow("mode manual") << ct << 0x02 << set << 1 << quint64(1)
                                 << quint32(V4L2_CID_EXPOSURE_AUTO) << 1;
    QTest::newRow("mode shutter priority")
        << ct << 0x02 << set << 1 << quint64(4) << quint32(V4L2_CID_EXPOSURE_AUTO) << 2;
    QTest::newRow("mode aperture priority")
        << ct << 0x02 << set << 1 << quint64(8) << quint32(V4L2_CID_EXPOSURE_AUTO) << 3;
    QTest::newRow("mode read aperture priority")
        << ct << 0x02 << cur << 1 << quint64(8) << quint32(V4L2_CID_EXPOSURE_AUTO) << 3;
    QTest::newRow("mode read manual")
        << ct << 0x02 << cur << 1 << quint64(1) << quint32(V4L2_CID_EXPOSURE_AUTO) << 1;
}

void TestRYV4l2ControlTransport::translation()
{
    QFETCH(int, unit);
    QFETCH(int, selector);
    QFETCH(int, code);
    QFETCH(int, length);
    QFETCH(quint64, data);
    QFETCH(quint32, id);
    QFETCH(qint32, value);

    Fixture f;
    // For a SET the node starts at 0x5a5a, a value no row writes, so the final comparison proves
    // the write replaced it. For a GET the node already holds the row's value.
    f.node.controls[id].value = code == UVCRequestCode::kSetCur ? 0x5a5a : value;
    UVCRequest r = request(unit, quint8(selector), quint8(code), quint16(length),
        code == UVCRequestCode::kSetCur ? data : 0);
    QVERIFY(f.transport.send(r));
    // A SET is a write followed by a read-back of the same control. A GET is a single read whose
    // result is stored in r.data.
    if (code == UVCRequestCode::kSetCur) {
        QCOMPARE(f.node.calls,
            (QStringList{"S " + hex(id) + ' ' + QString::number(value), "G " + hex(id)}));
        QCOMPARE(f.node.controls[id].value, value);
    } else {
        QCOMPARE(f.node.calls, QStringList{"G " + hex(id)});
        QCOMPARE(r.data, data);
    }
}

void TestRYV4l2ControlTransport::rangeQueries()
{
    Fixture f;
    // The fields are min, max, default, step and current. The four GET codes return the first four
    // of these, with -180 coming back in its two-byte form 0xff4c.
    f.node.controls[V4L2_CID_HUE] = {-180, 180, 10, 5, 0};
    const std::pair<quint8, quint64> codes[] = {
        {UVCRequestCode::kGetMin, 0xff4c},
        {UVCRequestCode::kGetMax, 180},
        {UVCRequestCode::kGetDef, 10},
        {UVCRequestCode::kGetRes, 5},
    };
    for (const auto& [code, expected] : codes) {
        UVCRequest r = request(kProcessingId, 0x06, code, 2);
        QVERIFY(f.transport.send(r));
        QCOMPARE(r.data, expected);
    }
    // Code 0x85 is none of the four range codes, GET_CUR or SET_CUR, so the transport refuses it.
    UVCRequest length = request(kProcessingId, 0x06, 0x85, 2);
    QVERIFY(!f.transport.send(length));
}

void TestRYV4l2ControlTransport::whiteBalanceComponent()
{
    Fixture f;
    f.node.controls[V4L2_CID_BLUE_BALANCE] = {};
    f.node.controls[V4L2_CID_RED_BALANCE] = {};
    // Selector 0x0C carries two two-byte values in four bytes. The low half, 0x0064 (100), goes to
    // blue and the high half, 0x00c8 (200), goes to red. Each is written and read back, blue
    // first, and the GET packs them back the same way.
    UVCRequest set = request(kProcessingId, 0x0C, UVCRequestCode::kSetCur, 4, 0x00c80064);
    QVERIFY(f.transport.send(set));
    const QString blue = hex(V4L2_CID_BLUE_BALANCE);
    const QString red = hex(V4L2_CID_RED_BALANCE);
    QCOMPARE(f.node.calls,
        (QStringList{"S " + blue + " 100", "G " + blue, "S " + red + " 200", "G " + red}));

    UVCRequest get = request(kProcessingId, 0x0C, UVCRequestCode::kGetCur, 4);
    QVERIFY(f.transport.send(get));
    QCOMPARE(get.data, quint64(0x00c80064));
}

void TestRYV4l2ControlTransport::registerWritesApartAndInOrder()
{
    // The special device takes a register write as gamma := register, then
    // hue := value; a batch could reach the camera in the other order.
    FakeNode node;
    // Both controls have unbounded ranges, so neither write is clamped. The recorded numbers are
    // the decimal forms of the arguments: 0x44 is 68 and 0x7ff0 is 32752.
    node.controls[V4L2_CID_GAMMA] = {};
    node.controls[V4L2_CID_HUE] = {};
    // The lambda forwards through a pointer, so the transport owned by control drives this local
    // node. node is declared first and so outlives control.
    FakeNode* seen = &node;
    UVCCameraControl control(std::make_unique<RYV4l2ControlTransport>(RYFd(), cameraUnits(),
        [seen](int fd, unsigned long r, void* a) { return (*seen)(fd, r, a); }));
    QVERIFY(control.setGamma(0x44));
    QVERIFY(control.setHue(0x7ff0));
    const QString gamma = hex(V4L2_CID_GAMMA);
    const QString hue = hex(V4L2_CID_HUE);
    QCOMPARE(node.calls,
        (QStringList{"S " + gamma + " 68", "G " + gamma, "S " + hue + " 32752", "G " + hue}));
}

void TestRYV4l2ControlTransport::clampedWriteIsLogged()
{
    Fixture f;
    // Gamma ranges from 100 to 500 and starts at 100.
    f.node.controls[V4L2_CID_GAMMA] = {100, 500, 100, 1, 100};
    UVCRequest inRange = request(kProcessingId, 0x09, UVCRequestCode::kSetCur, 2, 300);
    // A write inside the range reads back unchanged and must log nothing at all.
    QCOMPARE(logged([&] { QVERIFY(f.transport.send(inRange)); }), QByteArray());

    UVCRequest clamped = request(kProcessingId, 0x09, UVCRequestCode::kSetCur, 2, 0x44);
    // 0x44 (68) is clamped to 100. The read-back differs from the written value, and the mismatch
    // is logged with both numbers.
    const QByteArray log = logged([&] { QVERIFY(f.transport.send(clamped)); });
    QVERIFY2(log.contains("was set to 68 and holds 100"), log.constData());
}

void TestRYV4l2ControlTransport::refusedRequestsFail()
{
    FakeNode node;
    // Every ioctl fails with EIO, so both the write path and the read path hit an error and each
    // logs its own message.
    node.failWith = EIO;
    FakeNode* seen = &node;
    UVCCameraControl control(std::make_unique<RYV4l2ControlTransport>(RYFd(), cameraUnits(),
        [seen](int fd, unsigned long r, void* a) { return (*seen)(fd, r, a); }));
    UVCDefaultStore defaults;
    const QByteArray log = logged([&] {
        QVERIFY(!control.setGamma(5));
        // A read that fails reports 0.
        QCOMPARE(control.getValueForControl(uvc_controls.gamma), 0L);
    });
    QVERIFY2(log.contains("setting V4L2 control"), log.constData());
    QVERIFY2(log.contains("reading V4L2 control"), log.constData());

    // Without a transport, the control fails before any ioctl and logs that it has no interface to
    // send to.
    UVCCameraControl absent(nullptr, defaults);
    QVERIFY(logged([&] {
        absent.setHue(1);
    }).contains("CameraControl Error: No interface to send request"));
}

void TestRYV4l2ControlTransport::unitKinds_data()
{
    QTest::addColumn<QByteArray>("descriptors");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("kind");

    // Described ids take their kind from the descriptor subtype. With no descriptors at all, 1
    // falls back to the terminal and 2 to the processing unit. A descriptor that gives id 1
    // another subtype overrides that fallback and makes it Unknown.
    QTest::newRow("described terminal")
        << cameraUnits() << kTerminalId << int(Kind::CameraTerminal);
    QTest::newRow("described processing unit")
        << cameraUnits() << kProcessingId << int(Kind::ProcessingUnit);
    QTest::newRow("described extension unit")
        << cameraUnits() << kExtensionId << int(Kind::ExtensionUnit);
    QTest::newRow("undescribed id") << cameraUnits() << 9 << int(Kind::Unknown);
    QTest::newRow("without descriptors, 1 is the terminal")
        << QByteArray() << 1 << int(Kind::CameraTerminal);
    QTest::newRow("without descriptors, 2 is the processing unit")
        << QByteArray() << 2 << int(Kind::ProcessingUnit);
    QTest::newRow("id 1 described as an output terminal")
        << unitDescriptor(0x03, 1) << 1 << int(Kind::Unknown);
}

void TestRYV4l2ControlTransport::unitKinds()
{
    QFETCH(QByteArray, descriptors);
    QFETCH(int, unit);
    QFETCH(int, kind);

    FakeNode node;
    RYV4l2ControlTransport transport(RYFd(), descriptors, std::ref(node));
    QCOMPARE(int(transport.kindOf(unit)), kind);
    // A request to an Unknown unit is refused before it reaches the node, so no call is recorded.
    if (kind == int(Kind::Unknown)) {
        UVCRequest r = request(unit, 0x06, UVCRequestCode::kSetCur, 2, 1);
        QVERIFY(!transport.send(r));
        QVERIFY(node.calls.isEmpty());
    }
}

void TestRYV4l2ControlTransport::extensionUnitGoesRaw()
{
    Fixture f;
    // Extension-unit data passes through UVCIOC_CTRL_QUERY as raw bytes, least significant first.
    // The answer 34 12 reads as 0x1234, and writing 0xbeef sends ef be. No V4L2 control ioctl is
    // made.
    f.node.extensionAnswer = QByteArray::fromHex("3412");
    UVCRequest get = request(kExtensionId, 0x01, UVCRequestCode::kGetCur, 2);
    QVERIFY(f.transport.send(get));
    QCOMPARE(get.data, quint64(0x1234));
    UVCRequest set = request(kExtensionId, 0x02, UVCRequestCode::kSetCur, 2, 0xbeef);
    QVERIFY(f.transport.send(set));
    QCOMPARE(f.node.extensionWritten, QByteArray::fromHex("efbe"));
    // The calls show unit 6, selectors 1 and 2, query codes 0x81 and 0x01, and a size of 2 each
    // time.
    QCOMPARE(f.node.calls, (QStringList{"XU 6 1 81 2", "XU 6 2 1 2"}));
}

void TestRYV4l2ControlTransport::interfaceDescriptors()
{
    // A configuration blob in descriptor order: device, configuration and association, then
    // interface 0 with its units and endpoints, then interface 1 with its own descriptors and an
    // endpoint.
    const QByteArray config = standardDescriptor(0x02, QByteArray(7, '\0'));
    const QByteArray association = standardDescriptor(0x0B, QByteArray(6, '\0'));
    const QByteArray endpoint = standardDescriptor(0x05, QByteArray(5, '\0'));
    const QByteArray csEndpoint = standardDescriptor(0x25, QByteArray(3, '\0'));
    const QByteArray vcUnits = unitDescriptor(0x01, 0) + cameraUnits();
    const QByteArray raw = standardDescriptor(0x01, QByteArray(16, '\0')) + config + association
        + interfaceDescriptor(0, 0x01) + vcUnits + endpoint + csEndpoint
        + interfaceDescriptor(1, 0x02) + unitDescriptor(0x01, 0) + endpoint;

    // For interface 0, everything between its interface descriptor and the next one is returned.
    // Interface 1, built with the other subclass, yields nothing even though descriptors follow
    // it. Interface 2 is absent and also yields nothing.
    QCOMPARE(RYV4l2ControlTransport::interfaceDescriptors(raw, 0), vcUnits + endpoint + csEndpoint);
    QCOMPARE(RYV4l2ControlTransport::interfaceDescriptors(raw, 1), QByteArray());
    QCOMPARE(RYV4l2ControlTransport::interfaceDescriptors(raw, 2), QByteArray());
}

void TestRYV4l2ControlTransport::nodeThatIsNoCamera()
{
    // open fails only for a path that cannot be opened. Whether the node is a camera only shows
    // once requests are sent.
    QVERIFY(!RYV4l2ControlTransport::open(QStringLiteral("/nonexistent/video0")));
    // A character device without controls: the real ioctls refuse.
    const auto transport = RYV4l2ControlTransport::open(QStringLiteral("/dev/null"));
    QVERIFY(transport);
    QVERIFY(transport->controlDescriptors().isEmpty());
    // With no descriptors, unit 2 is the processing unit, so this GET reaches the real G_CTRL
    // ioctl, and the device refuses it.
    UVCRequest r = request(2, 0x06, UVCRequestCode::kGetCur, 2);
    QVERIFY(!transport->send(r));
}

QTEST_APPLESS_MAIN(TestRYV4l2ControlTransport)
#include "tst_ryv4l2controltransport.moc"
