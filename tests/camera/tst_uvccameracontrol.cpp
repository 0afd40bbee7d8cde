/*
 * Tests UVCCameraControl against RYFakeControlTransport, which records every UVCRequest sent and
 * answers GETs from a table of min, max and current values keyed by (unit, selector). Camera fills
 * the fake's descriptors and table, keeps a raw pointer to it and hands ownership to the control.
 * Each test calls the control's setters or getters. It then checks either the recorded requests,
 * printed by describe(), or the values returned. Every control takes a UVCDefaultStore, and
 * defaultsKeptFromFirstQuery shows that defaults persist in it across controls.
 */
#include "linux/ryfakecontroltransport.h"
#include "uvccameracontrol.h"

#include <QtTest>

#include <memory>

namespace {

constexpr quint8 kHeader = 0x01;
constexpr quint8 kCsEndpoint = 0x25;

// A class-specific descriptor of the given type and subtype with the id in
// byte 3, padded to a plausible length.
QByteArray descriptor(quint8 subtype, quint8 id, quint8 type = 0x24, int length = 8)
{
    QByteArray bytes(length, '\0');
    bytes[0] = char(length);
    bytes[1] = char(type);
    bytes[2] = char(subtype);
    bytes[3] = char(id);
    return bytes;
}

QByteArray terminal(quint8 id)
{
    return descriptor(UVCDescriptor::kInputTerminal, id);
}
QByteArray processingUnit(quint8 id)
{
    return descriptor(UVCDescriptor::kProcessingUnit, id);
}

struct Camera {
    // Points into the object that control owns, so it is valid only while control exists.
    RYFakeControlTransport* transport = nullptr;
    std::unique_ptr<UVCCameraControl> control;

    Camera(const QByteArray& descriptors, UVCDefaultStore& defaults,
        std::map<std::pair<int, int>, RYFakeControlTransport::Control> controls = {})
    {
        auto fake = std::make_unique<RYFakeControlTransport>();
        fake->descriptors = descriptors;
        fake->controls = std::move(controls);
        transport = fake.get();
        control = std::make_unique<UVCCameraControl>(std::move(fake), defaults);
    }
};

// Prints every header field in fixed-width hex and the data in unpadded hex, so each expected
// string in setRequests_data is compared as one line.
QString describe(const UVCRequest& r)
{
    return QStringLiteral("type %1 request %2 value %3 index %4 length %5 data %6")
        .arg(r.bmRequestType, 2, 16, QLatin1Char('0'))
        .arg(r.bRequest, 2, 16, QLatin1Char('0'))
        .arg(r.wValue, 4, 16, QLatin1Char('0'))
        .arg(r.wIndex, 4, 16, QLatin1Char('0'))
        .arg(r.wLength)
        .arg(r.data, 0, 16);
}

} // namespace

class TestUVCCameraControl : public QObject
{
    Q_OBJECT

private slots:
    void unitIds_data();
    void unitIds();
    void unitMapBounds();
    void setRequests_data();
    void setRequests();
    void ranges_data();
    void ranges();
    void autoStates_data();
    void autoStates();
    void defaultsKeptFromFirstQuery();
    void failedRequestsReadZero();
};

void TestUVCCameraControl::unitIds_data()
{
    QTest::addColumn<QByteArray>("descriptors");
    QTest::addColumn<quint16>("hueIndex");
    QTest::addColumn<quint16>("exposureIndex");

    // Hue goes to the processing unit and exposure to the terminal, falling back to units 2 and 1
    // when no descriptor names them. Only the first of each subtype counts, and descriptors of
    // another type are skipped. A descriptor whose length byte runs past the data ends the walk.
    // The cut processing unit 3 is therefore never seen, and hue falls back to 2 while the
    // terminal gives exposure 2.
    const QByteArray header = descriptor(kHeader, 0, 0x24, 13);
    QTest::newRow("processing unit 3")
        << header + terminal(1) + processingUnit(3) << quint16(0x0300) << quint16(0x0100);
    QTest::newRow("no processing unit")
        << header + terminal(4) << quint16(0x0200) << quint16(0x0400);
    QTest::newRow("no descriptors") << QByteArray() << quint16(0x0200) << quint16(0x0100);
    QTest::newRow("first of each wins")
        << header + processingUnit(5) + terminal(6) + processingUnit(7) + terminal(8)
        << quint16(0x0500) << quint16(0x0600);
    QTest::newRow("not class-specific interface descriptors")
        << descriptor(UVCDescriptor::kProcessingUnit, 9, kCsEndpoint) + processingUnit(3)
        << quint16(0x0300) << quint16(0x0100);
    QTest::newRow("a cut descriptor ends the walk")
        << terminal(2) + processingUnit(3).left(6) << quint16(0x0200) << quint16(0x0200);
}

void TestUVCCameraControl::unitIds()
{
    QFETCH(QByteArray, descriptors);
    QFETCH(quint16, hueIndex);
    QFETCH(quint16, exposureIndex);

    UVCDefaultStore defaults;
    Camera camera(descriptors, defaults);
    camera.control->setHue(1);
    camera.control->setExposure(3);
    // Each setter sends exactly one request, in call order, with the unit id in the high byte of
    // wIndex.
    QCOMPARE(camera.transport->requests.size(), 2);
    QCOMPARE(camera.transport->requests[0].wIndex, hueIndex);
    QCOMPARE(camera.transport->requests[1].wIndex, exposureIndex);
}

void TestUVCCameraControl::unitMapBounds()
{
    UVCDefaultStore defaults;
    Camera camera(processingUnit(3), defaults);
    // Slot 2 holds the processing unit found in the descriptors, 3. An untouched slot such as 7
    // returns its own number, and indices 8 and -1 return 0.
    QCOMPARE(camera.control->unitID(2), 3);
    QCOMPARE(camera.control->unitID(7), 7);
    QCOMPARE(camera.control->unitID(8), 0);
    QCOMPARE(camera.control->unitID(-1), 0);
}

void TestUVCCameraControl::setRequests_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<long>("value");
    QTest::addColumn<QString>("expected");

    // Exposure is given as a step n and sent as 2 to the power n in four bytes, so 12 gives
    // 0x1000. Steps are held to 0 through 31, so -3 sends 1 and 40 sends 0x80000000. Automatic
    // exposure sends 8 when on and 1 when off, and automatic white balance sends 1 or 0. Without
    // descriptors, hue, gamma and white balance go to unit 2 and exposure to unit 1.
    QTest::newRow("hue, negative")
        << "hue" << -5L << "type 21 request 01 value 0600 index 0200 length 2 data fffb";
    QTest::newRow("gamma") << "gamma" << 0x44L
                           << "type 21 request 01 value 0900 index 0200 length 2 data 44";
    QTest::newRow("white balance")
        << "whiteBalance" << 6500L << "type 21 request 01 value 0a00 index 0200 length 2 data 1964";
    QTest::newRow("exposure step 12")
        << "exposure" << 12L << "type 21 request 01 value 0400 index 0100 length 4 data 1000";
    QTest::newRow("exposure step 0")
        << "exposure" << 0L << "type 21 request 01 value 0400 index 0100 length 4 data 1";
    QTest::newRow("exposure step below 0")
        << "exposure" << -3L << "type 21 request 01 value 0400 index 0100 length 4 data 1";
    QTest::newRow("exposure step past four bytes")
        << "exposure" << 40L << "type 21 request 01 value 0400 index 0100 length 4 data 80000000";
    QTest::newRow("auto exposure on")
        << "autoExposure" << 1L << "type 21 request 01 value 0200 index 0100 length 1 data 8";
    QTest::newRow("auto exposure off")
        << "autoExposure" << 0L << "type 21 request 01 value 0200 index 0100 length 1 data 1";
    QTest::newRow("auto white balance on")
        << "autoWhiteBalance" << 1L << "type 21 request 01 value 0b00 index 0200 length 1 data 1";
    QTest::newRow("auto white balance off")
        << "autoWhiteBalance" << 0L << "type 21 request 01 value 0b00 index 0200 length 1 data 0";
}

void TestUVCCameraControl::setRequests()
{
    QFETCH(QString, operation);
    QFETCH(long, value);
    QFETCH(QString, expected);

    UVCDefaultStore defaults;
    Camera camera(QByteArray(), defaults);
    UVCCameraControl& c = *camera.control;
    // at() throws for a name that is not listed, so a mistyped row fails instead of sending
    // nothing.
    const std::map<QString, std::function<void()>> operations = {
        {"hue", [&] { c.setHue(value); }},
        {"gamma", [&] { c.setGamma(value); }},
        {"whiteBalance", [&] { c.setWhiteBalance(value); }},
        {"exposure", [&] { c.setExposure(value); }},
        {"autoExposure", [&] { c.setAutoExposure(value != 0); }},
        {"autoWhiteBalance", [&] { c.setAutoWhiteBalance(value != 0); }},
    };
    operations.at(operation)();
    QCOMPARE(camera.transport->requests.size(), 1);
    QCOMPARE(describe(camera.transport->requests[0]), expected);
}

void TestUVCCameraControl::ranges_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<qint64>("deviceMin");
    QTest::addColumn<qint64>("deviceMax");
    QTest::addColumn<qint64>("deviceCur");
    QTest::addColumn<long>("min");
    QTest::addColumn<long>("max");
    QTest::addColumn<long>("def");

    // Signed controls read two-byte device values as signed, and unsigned ones read them as they
    // are. Exposure is turned back into a step as the floor of log2. For example, 5000 gives 12,
    // 156 gives 7, 3 gives 1, both 0xffffffff and 0x80000000 give 31, and 1 and 0 give 0.
    QTest::newRow("hue is signed")
        << "hue" << qint64(-180) << qint64(180) << qint64(-20) << -180L << 180L << -20L;
    QTest::newRow("brightness is signed")
        << "brightness" << qint64(-32768) << qint64(32767) << qint64(0) << -32768L << 32767L << 0L;
    QTest::newRow("gain is unsigned")
        << "gain" << qint64(0) << qint64(0xffff) << qint64(0x8000) << 0L << 65535L << 32768L;
    QTest::newRow("gamma is unsigned")
        << "gamma" << qint64(100) << qint64(500) << qint64(300) << 100L << 500L << 300L;
    QTest::newRow("exposure in steps")
        << "exposure" << qint64(1) << qint64(5000) << qint64(156) << 0L << 12L << 7L;
    QTest::newRow("exposure of 0 is step 0")
        << "exposure" << qint64(0) << qint64(0) << qint64(0) << 0L << 0L << 0L;
    QTest::newRow("exposure of four bytes")
        << "exposure" << qint64(3) << qint64(0xffffffff) << qint64(0x80000000) << 1L << 31L << 31L;
}

void TestUVCCameraControl::ranges()
{
    QFETCH(QString, control);
    QFETCH(qint64, deviceMin);
    QFETCH(qint64, deviceMax);
    QFETCH(qint64, deviceCur);
    QFETCH(long, min);
    QFETCH(long, max);
    QFETCH(long, def);

    const std::map<QString,
        std::pair<UVCCameraControl::Control, void (UVCCameraControl::*)(long*, long*, long*)>>
        queries = {
            {"hue", {uvc_controls.hue, &UVCCameraControl::getHue}},
            {"brightness", {uvc_controls.brightness, &UVCCameraControl::getBrightness}},
            {"gain", {uvc_controls.gain, &UVCCameraControl::getGain}},
            {"gamma", {uvc_controls.gamma, &UVCCameraControl::getGamma}},
            {"exposure", {uvc_controls.exposureTime, &UVCCameraControl::getExposure}},
        };
    const auto& [which, query] = queries.at(control);
    UVCDefaultStore defaults;
    Camera camera(QByteArray(), defaults,
        {{{which.unit, which.selector}, {deviceMin, deviceMax, deviceCur}}});
    // -1 marks an output the getter did not write.
    long got[3] = {-1, -1, -1};
    (camera.control.get()->*query)(&got[0], &got[1], &got[2]);
    QCOMPARE(got[1], min);
    QCOMPARE(got[2], max);
    QCOMPARE(got[0], def);

    QStringList codes;
    for (const UVCRequest& request : camera.transport->requests) {
        QCOMPARE(request.bmRequestType, quint8(0xA1));
        QCOMPARE(request.wLength, which.length);
        codes << QString::number(request.bRequest, 16);
    }
    // Each getter asks for the minimum, then the maximum, then the current value, each time with
    // the control's own length.
    QCOMPARE(codes, (QStringList{"82", "83", "81"}));
}

void TestUVCCameraControl::autoStates_data()
{
    QTest::addColumn<bool>("whiteBalance");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<bool>("on");

    // Automatic exposure counts as on only for exactly 8, so 2 and 1 both read as off. Automatic
    // white balance is on for any non-zero value.
    QTest::newRow("exposure: aperture priority") << false << qint64(8) << true;
    QTest::newRow("exposure: auto mode bit is not it") << false << qint64(2) << false;
    QTest::newRow("exposure: manual") << false << qint64(1) << false;
    QTest::newRow("white balance on") << true << qint64(1) << true;
    QTest::newRow("white balance any non-zero") << true << qint64(0x80) << true;
    QTest::newRow("white balance off") << true << qint64(0) << false;
}

void TestUVCCameraControl::autoStates()
{
    QFETCH(bool, whiteBalance);
    QFETCH(qint64, current);
    QFETCH(bool, on);

    const UVCCameraControl::Control& which
        = whiteBalance ? uvc_controls.autoWhiteBalance : uvc_controls.autoExposure;
    UVCDefaultStore defaults;
    Camera camera(QByteArray(), defaults, {{{which.unit, which.selector}, {0, 0, current}}});
    QCOMPARE(
        whiteBalance ? camera.control->getAutoWhiteBalance() : camera.control->getAutoExposure(),
        on);
}

void TestUVCCameraControl::defaultsKeptFromFirstQuery()
{
    // These keys use unit 2 because the cameras have no descriptors, so the processing unit falls
    // back to 2.
    const auto hue = std::make_pair(2, int(uvc_controls.hue.selector));
    const auto gamma = std::make_pair(2, int(uvc_controls.gamma.selector));
    UVCDefaultStore defaults;
    long def = 0, min = 0, max = 0;
    {
        Camera first(QByteArray(), defaults, {{hue, {-180, 180, 10}}, {gamma, {1, 500, 100}}});
        first.control->getHue(&def, &min, &max);
        QCOMPARE(def, 10L);
        // A device value that changes after the first query leaves the reported default at the
        // first value.
        first.transport->controls[hue].cur = 30;
        first.control->getHue(&def, &min, &max);
        QCOMPARE(def, 10L);
    }
    // Another camera, and the same one opened again, report the first value
    // without being asked for theirs; their ranges are still their own.
    Camera second(QByteArray(), defaults, {{hue, {-90, 90, -40}}, {gamma, {1, 300, 200}}});
    second.control->getHue(&def, &min, &max);
    QCOMPARE(def, 10L);
    QCOMPARE(min, -90L);
    QCOMPARE(max, 90L);
    for (const UVCRequest& request : second.transport->requests)
        QVERIFY(request.bRequest != UVCRequestCode::kGetCur);
    // A control first queried here takes this camera's value.
    second.control->getGamma(&def, &min, &max);
    QCOMPARE(def, 200L);
}

void TestUVCCameraControl::failedRequestsReadZero()
{
    UVCDefaultStore defaults;
    long got[3] = {-1, -1, -1};

    // With no transport, every set fails, automatic states read as off, and getters write 0 to all
    // three outputs.
    UVCCameraControl absent(nullptr, defaults);
    QVERIFY(!absent.setHue(5));
    QVERIFY(!absent.getAutoExposure());
    absent.getHue(&got[0], &got[1], &got[2]);
    QCOMPARE(QList<long>({got[0], got[1], got[2]}), QList<long>({0, 0, 0}));

    // The camera answers nothing for exposure: no logarithm of 0.
    UVCDefaultStore fresh;
    Camera camera(QByteArray(), fresh);
    // The fake has no entry for exposure, so the set fails and the range queries give nothing,
    // which the getter reports as 0 for default, minimum and maximum.
    QVERIFY(!camera.control->setExposure(4));
    camera.control->getExposure(&got[0], &got[1], &got[2]);
    QCOMPARE(QList<long>({got[0], got[1], got[2]}), QList<long>({0, 0, 0}));
}

QTEST_APPLESS_MAIN(TestUVCCameraControl)
#include "tst_uvccameracontrol.moc"
