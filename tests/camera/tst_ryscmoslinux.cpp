/*
 * Drives RYSCMOSLINUX against a scripted FakeControl and a test capture source, checking which
 * control requests each RYSCMOS call makes and what it answers. openCamera builds one camera per
 * row and keeps a non-owning pointer to the fake, so each test can compare the recorded "name
 * value" strings afterwards. The operations rows name an action from a lookup table and give the
 * expected request list; special-device rows expect pairs built by reg, where the register number
 * goes out through setGamma and its value through setHue. The ranges rows call a default getter
 * through a member pointer and compare the (min, max, default) it writes, including model defaults
 * that replace the device's own.
 */
#include "fullleakstacks.h"
#include "linux/rycapturesource.h"
#include "linux/ryscmoslinux.h"
#include "uvcparametercontrol.h"

#include <QtTest>

#include <array>
#include <functional>

namespace {

// The rows below treat this id as an ordinary camera whose model has its own defaults, so requests
// go to the matching named control.
const QString kOrdinary = QStringLiteral("0x014000000c456366");
// The rows expect this id to be handled as the special device: many settings become register
// writes, and some settings and ranges make no request at all.
const QString kSpecial = QStringLiteral("0x0140000050010547");
// The final digits form a model with no defaults row, so range queries keep the device's own
// default.
const QString kNoModel = QStringLiteral("0x0140000012345678");

// Records every request as "name value" and answers ranges from a table.
class FakeControl : public UVCParameterControl
{
public:
    // Every request in order; tests compare the list whole, so an extra or reordered call fails a
    // row.
    QStringList calls;
    // What getAutoExposure answers; setAutoExposure only records and never changes it, so a
    // support check sees this value whatever was sent.
    bool autoExposureOn = true;
    bool autoWhiteBalanceOn = false;
    // When false, setGamma still records its call but reports failure, which lets a test see
    // whether the register value write is withheld after a failed register select.
    bool registerSelectWorks = true;
    // default, minimum, maximum
    QMap<QString, std::array<long, 3>> ranges {
        {"getExposure", {3, 0, 12}},
        {"getGain", {10, 0, 100}},
        {"getWhiteBalance", {4600, 2800, 6500}},
        {"getHue", {5, -180, 180}},
        {"getBrightness", {7, -64, 64}},
        {"getContrast", {30, 0, 95}},
        {"getSaturation", {40, 0, 100}},
        {"getSharpness", {2, 0, 7}},
        {"getGamma", {110, 72, 500}},
    };

    // Bool arguments convert to long, so they are recorded as 1 or 0, as in "setAutoExposure 1".
    bool setAutoExposure(bool on) override { return set("setAutoExposure", on); }
    bool getAutoExposure() override { return get("getAutoExposure", autoExposureOn); }
    bool setAutoWhiteBalance(bool on) override { return set("setAutoWhiteBalance", on); }
    bool getAutoWhiteBalance() override { return get("getAutoWhiteBalance", autoWhiteBalanceOn); }
    bool setExposure(long step) override { return set("setExposure", step); }
    bool setGain(long value) override { return set("setGain", value); }
    bool setWhiteBalance(long value) override { return set("setWhiteBalance", value); }
    bool setHue(long value) override { return set("setHue", value); }
    bool setBrightness(long value) override { return set("setBrightness", value); }
    bool setContrast(long value) override { return set("setContrast", value); }
    bool setSaturation(long value) override { return set("setSaturation", value); }
    bool setSharpness(long value) override { return set("setSharpness", value); }
    // The call is recorded before the flag is checked, so a failed register select still shows up
    // in calls.
    bool setGamma(long value) override { return set("setGamma", value) && registerSelectWorks; }

    // These fill the pointers in default, minimum, maximum order from the table, while the RYSCMOS
    // getters here are called with minimum, maximum, default; exposure {3, 0, 12} therefore comes
    // back as {0, 12, 3}.
    void getExposure(long* d, long* lo, long* hi) override { range("getExposure", d, lo, hi); }
    void getGain(long* d, long* lo, long* hi) override { range("getGain", d, lo, hi); }
    void getWhiteBalance(long* d, long* lo, long* hi) override { range("getWhiteBalance", d, lo, hi); }
    void getHue(long* d, long* lo, long* hi) override { range("getHue", d, lo, hi); }
    void getBrightness(long* d, long* lo, long* hi) override { range("getBrightness", d, lo, hi); }
    void getContrast(long* d, long* lo, long* hi) override { range("getContrast", d, lo, hi); }
    void getSaturation(long* d, long* lo, long* hi) override { range("getSaturation", d, lo, hi); }
    void getSharpness(long* d, long* lo, long* hi) override { range("getSharpness", d, lo, hi); }
    void getGamma(long* d, long* lo, long* hi) override { range("getGamma", d, lo, hi); }

private:
    bool set(const char* name, long value)
    {
        // Numbers print in decimal, so reg(0x44, 5) expects "setGamma 68".
        calls << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(value);
        return true;
    }
    // Records only the name, since reads carry no argument, and answers with the field passed in.
    bool get(const char* name, bool answer)
    {
        calls << QLatin1String(name);
        return answer;
    }
    void range(const char* name, long* def, long* min, long* max)
    {
        calls << QLatin1String(name);
        // A name missing from the table would get a value-initialised array, all zeros; every
        // getter here has a row.
        const std::array<long, 3> r = ranges.value(QLatin1String(name));
        *def = r[0];
        *min = r[1];
        *max = r[2];
    }
};

struct Camera {
    // Non-owning; points at the fake handed to object and is only meaningful while object exists.
    FakeControl* control;
    std::unique_ptr<RYSCMOSLINUX> object;
};

Camera openCamera(const QString& id)
{
    auto control = std::make_unique<FakeControl>();
    // Taken before the move, since control is null once moved into the constructor call.
    FakeControl* seen = control.get();
    // A small fixed raw-video caps string, so opening needs no real device; the tests check opened
    // before acting.
    auto source = std::make_unique<RYTestCaptureSource>("video/x-raw, format=I420, width=64, height=48, framerate=(fraction){ 30/1 }");
    return {seen, std::make_unique<RYSCMOSLINUX>(nullptr, id, std::move(source), std::move(control))};
}

// Register writes as the special device receives them: the register through gamma, the value through hue.
QStringList reg(long number, long value)
{
    // A write is these two calls in this order; a list with the hue call first would not match.
    return {QStringLiteral("setGamma %1").arg(number), QStringLiteral("setHue %1").arg(value)};
}

using Action = std::function<QVariant(RYSCMOS&)>;

// Null QVariant for actions that return nothing, so operations can compare every answer the same
// way.
QVariant done()
{
    return QVariant();
}

// Each setter action uses the comma operator: the setter runs, its result, if any, is discarded,
// and done() is returned. Keys must match the action column of operations_data exactly.
const QMap<QString, Action>& actions()
{
    static const QMap<QString, Action> table {
        {"isAutoExposureSupport", [](RYSCMOS& c) { return QVariant(c.isAutoExposureSupport()); }},
        {"setAutoExposure off", [](RYSCMOS& c) { return c.setAutoExposure(false), done(); }},
        {"isBacklightCompensationSupport", [](RYSCMOS& c) { return QVariant(c.isBacklightCompensationSupport()); }},
        {"setBacklightCompensation", [](RYSCMOS& c) { return c.setBacklightCompensation(), done(); }},
        {"setTarget 5", [](RYSCMOS& c) { return c.setTarget(5), done(); }},
        {"setExposureTime 7", [](RYSCMOS& c) { return c.setExposureTime(7), done(); }},
        {"setGain 3", [](RYSCMOS& c) { return c.setGain(3), done(); }},
        {"setWBMode global", [](RYSCMOS& c) { return c.setWBMode(kWBGlobal), done(); }},
        {"setWBRed 30", [](RYSCMOS& c) { return c.setWBRed(30), done(); }},
        {"setWBBlue 31", [](RYSCMOS& c) { return c.setWBBlue(31), done(); }},
        {"isAutoWhiteBalanceSupport", [](RYSCMOS& c) { return QVariant(c.isAutoWhiteBalanceSupport()); }},
        {"setAutoWhiteBalance on", [](RYSCMOS& c) { return c.setAutoWhiteBalance(true), done(); }},
        {"setColorTempture 5000", [](RYSCMOS& c) { return c.setColorTempture(5000), done(); }},
        {"setROI", [](RYSCMOS& c) { return c.setROI(QRectF(10.7, 20.2, 100.5, 50.9)), done(); }},
        {"setHue -20", [](RYSCMOS& c) { return c.setHue(-20), done(); }},
        {"setBrightness -3", [](RYSCMOS& c) { return c.setBrightness(-3), done(); }},
        {"setSaturation 9", [](RYSCMOS& c) { return c.setSaturation(9), done(); }},
        {"setContrast 11", [](RYSCMOS& c) { return c.setContrast(11), done(); }},
        {"setGamma 12", [](RYSCMOS& c) { return c.setGamma(12), done(); }},
        {"setPowerFrequency 60 Hz", [](RYSCMOS& c) { return c.setPowerFrequency(kPower60Hz), done(); }},
        {"setColorMode negative", [](RYSCMOS& c) { return c.setColorMode(kColorModeNegative), done(); }},
        {"setFlipMode horizontal on", [](RYSCMOS& c) { return c.setFlipMode(kFlipHorizontal, 1), done(); }},
        {"setFlipMode vertical off", [](RYSCMOS& c) { return c.setFlipMode(kFlipVertical, 0), done(); }},
        {"setSharpness 4", [](RYSCMOS& c) { return c.setSharpness(4), done(); }},
        {"setDenoise 6", [](RYSCMOS& c) { return c.setDenoise(6), done(); }},
    };
    // Static, so the table is built once on first use and shared by every row.
    return table;
}

using RangeQuery = void (RYSCMOS::*)(long*, long*, long*);

// Keys must match the query column of ranges_data; each getter is called with (min, max, default)
// pointers.
const QMap<QString, RangeQuery>& rangeQueries()
{
    static const QMap<QString, RangeQuery> table {
        {"target", &RYSCMOS::getDefaultTarget},
        {"exposure", &RYSCMOS::getDefaultExposureTime},
        {"gain", &RYSCMOS::getDefaultGain},
        {"red", &RYSCMOS::getDefaultWBRed},
        {"blue", &RYSCMOS::getDefaultWBBlue},
        {"temperature", &RYSCMOS::getDefaultColorTempture},
        {"hue", &RYSCMOS::getDefaultHue},
        {"saturation", &RYSCMOS::getDefaultSaturation},
        {"brightness", &RYSCMOS::getDefaultBrightness},
        {"contrast", &RYSCMOS::getDefaultContrast},
        {"gamma", &RYSCMOS::getDefaultGamma},
        {"sharpness", &RYSCMOS::getDefaultSharpness},
        {"denoise", &RYSCMOS::getDefaultDenoise},
    };
    return table;
}

using Triple = QVector<long>;  // minimum, maximum, default

} // namespace

class TestRYSCMOSLINUX : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void ranges_data();
    void ranges();
    void registerValueWaitsForItsRegister();
};

void TestRYSCMOSLINUX::operations_data()
{
    // Columns: camera id, action key, expected request list in order, and the action's return
    // value.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QVariant>("answer");

    const QVariant none;
    const QVariant yes(true);
    const QVariant no(false);
    auto row = [](const char* name, const QString& id, const char* action, const QStringList& calls,
                   const QVariant& answer) { QTest::newRow(name) << id << action << calls << answer; };

    // Asking switches the automatic mode on, then reads it back.
    row("ordinary: auto exposure support", kOrdinary, "isAutoExposureSupport",
        {"setAutoExposure 1", "getAutoExposure"}, yes);
    // This id and the next answer no support without sending any request, unlike the ordinary id
    // which switches the mode on and reads it back.
    row("0ac83450: no auto exposure, no request", "0x014000000ac83450", "isAutoExposureSupport", {}, no);
    row("0ac83420: no auto exposure, no request", "0x014000000ac83420", "isAutoExposureSupport", {}, no);
    // For the special device the support check is a register write alone, answered true with no
    // read-back.
    row("special: auto exposure support", kSpecial, "isAutoExposureSupport", reg(0x07, 1), yes);
    row("ordinary: auto exposure off", kOrdinary, "setAutoExposure off", {"setAutoExposure 0"}, none);
    row("special: auto exposure off", kSpecial, "setAutoExposure off", reg(0x07, 0), none);
    // Answers false without asking the device.
    row("no backlight compensation", kOrdinary, "isBacklightCompensationSupport", {}, no);
    row("backlight compensation sends nothing", kSpecial, "setBacklightCompensation", {}, none);
    row("ordinary: exposure", kOrdinary, "setExposureTime 7", {"setExposure 7"}, none);
    row("special: exposure", kSpecial, "setExposureTime 7", reg(0x0C, 7), none);
    row("ordinary: gain", kOrdinary, "setGain 3", {"setGain 3"}, none);
    row("special: gain", kSpecial, "setGain 3", reg(0x0E, 3), none);
    // The answer follows the read-back: the fake reports auto white balance off, so support is
    // false even though the switch-on request was sent.
    row("ordinary: auto white balance support", kOrdinary, "isAutoWhiteBalanceSupport",
        {"setAutoWhiteBalance 1", "getAutoWhiteBalance"}, no);
    row("special: auto white balance support", kSpecial, "isAutoWhiteBalanceSupport", reg(0x08, 1), yes);
    row("ordinary: auto white balance", kOrdinary, "setAutoWhiteBalance on", {"setAutoWhiteBalance 1"}, none);
    row("special: auto white balance", kSpecial, "setAutoWhiteBalance on", reg(0x08, 1), none);
    // Colour temperature bypasses the registers on the special device and goes to the named
    // control.
    row("special: colour temperature through its control", kSpecial, "setColorTempture 5000",
        {"setWhiteBalance 5000"}, none);
    row("ordinary: hue", kOrdinary, "setHue -20", {"setHue -20"}, none);
    // Hue and brightness make no request at all on the special device.
    row("special: hue sends nothing", kSpecial, "setHue -20", {}, none);
    row("ordinary: brightness", kOrdinary, "setBrightness -3", {"setBrightness -3"}, none);
    row("special: brightness sends nothing", kSpecial, "setBrightness -3", {}, none);
    row("ordinary: saturation", kOrdinary, "setSaturation 9", {"setSaturation 9"}, none);
    row("special: saturation", kSpecial, "setSaturation 9", reg(0x42, 9), none);
    row("ordinary: contrast", kOrdinary, "setContrast 11", {"setContrast 11"}, none);
    row("special: contrast", kSpecial, "setContrast 11", reg(0x43, 11), none);
    row("ordinary: gamma", kOrdinary, "setGamma 12", {"setGamma 12"}, none);
    row("special: gamma", kSpecial, "setGamma 12", reg(0x48, 12), none);

    // Register-only settings write registers whatever the camera is.
    row("target", kOrdinary, "setTarget 5", reg(0x44, 5), none);
    // The global mode is expected as value 1.
    row("white-balance mode", kSpecial, "setWBMode global", reg(0x08, 1), none);
    row("red gain", kSpecial, "setWBRed 30", reg(0x45, 30), none);
    row("blue gain", kSpecial, "setWBBlue 31", reg(0x47, 31), none);
    // The rectangle is sent as left, right, top, bottom with fractions dropped: left 10.7 gives
    // 10, right 10.7 + 100.5 = 111.2 gives 111, top 20.2 gives 20, bottom 20.2 + 50.9 = 71.1 gives
    // 71.
    row("region in order, truncated", kSpecial, "setROI",
        reg(0x71, 10) + reg(0x72, 111) + reg(0x73, 20) + reg(0x74, 71), none);
    row("power frequency", kSpecial, "setPowerFrequency 60 Hz", reg(0x06, 1), none);
    // The negative colour mode is expected as value 2.
    row("colour mode", kSpecial, "setColorMode negative", reg(0x01, 2), none);
    row("horizontal flip", kSpecial, "setFlipMode horizontal on", reg(0x03, 1), none);
    row("vertical flip", kSpecial, "setFlipMode vertical off", reg(0x04, 0), none);
    row("sharpness", kSpecial, "setSharpness 4", reg(0x41, 4), none);
    row("denoise", kSpecial, "setDenoise 6", reg(0x49, 6), none);
}

void TestRYSCMOSLINUX::operations()
{
    QFETCH(QString, id);
    QFETCH(QString, action);
    QFETCH(QStringList, calls);
    QFETCH(QVariant, answer);
    // Guards against a misspelt key: value() would give an empty std::function, and calling it
    // throws std::bad_function_call.
    QVERIFY(actions().contains(action));
    Camera camera = openCamera(id);
    // A row is only meaningful if construction with the test source and fake succeeded.
    QVERIFY(camera.object->opened);

    QCOMPARE(actions().value(action)(*camera.object), answer);
    // The whole list is compared, so any request made while opening the camera would also fail the
    // row; the expected lists hold only the action's own requests.
    QCOMPARE(camera.control->calls, calls);
}

void TestRYSCMOSLINUX::ranges_data()
{
    // Columns: camera id, getter key, expected (min, max, default), and the requests the getter
    // should make.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Triple>("expected");
    QTest::addColumn<QStringList>("calls");

    auto row = [](const char* name, const QString& id, const char* query, const Triple& expected,
                   const QStringList& calls) { QTest::newRow(name) << id << query << expected << calls; };
    // Matches the sentinel that ranges preloads, so this expectation means the getter wrote
    // nothing.
    const Triple untouched {-1, -1, -1};

    // The device's range with the model's default in place of the device's own.
    row("0c456366 hue", kOrdinary, "hue", {-180, 180, 0}, {"getHue"});
    // The device default 40 is replaced by the model's 64, while the range 0..100 stays the
    // device's.
    row("0c456366 saturation", kOrdinary, "saturation", {0, 100, 64}, {"getSaturation"});
    row("0c456366 brightness", kOrdinary, "brightness", {-64, 64, 0}, {"getBrightness"});
    row("0c456366 contrast", kOrdinary, "contrast", {0, 95, 32}, {"getContrast"});
    row("0c456366 gamma", kOrdinary, "gamma", {72, 500, 100}, {"getGamma"});
    row("1e4e0568 hue", "0x014000001e4e0568", "hue", {-180, 180, 50}, {"getHue"});
    row("1e4e0568 brightness", "0x014000001e4e0568", "brightness", {-64, 64, 30}, {"getBrightness"});
    row("0ac83610 gamma", "0x014000000ac83610", "gamma", {72, 500, 75}, {"getGamma"});
    // The model is the vendor and product at the id's end; location digits name none.
    row("location digits that spell a model", "0x0c4563661e4e0568", "saturation", {0, 100, 55},
        {"getSaturation"});
    // With no defaults row, hue keeps the fake's default of 5.
    row("model without a row keeps the device's default", kNoModel, "hue", {-180, 180, 5}, {"getHue"});
    row("model without a row, gamma", kNoModel, "gamma", {72, 500, 110}, {"getGamma"});

    // Exposure, gain and temperature pass the device's triple through reordered, e.g. exposure {3,
    // 0, 12} becomes {0, 12, 3}.
    row("ordinary: exposure steps", kOrdinary, "exposure", {0, 12, 3}, {"getExposure"});
    row("ordinary: gain", kOrdinary, "gain", {0, 100, 10}, {"getGain"});
    row("ordinary: temperature", kOrdinary, "temperature", {2800, 6500, 4600}, {"getWhiteBalance"});
    // These answer fixed ranges without any request to the device.
    row("ordinary: target", kOrdinary, "target", {0, 19, 9}, {});
    row("ordinary: red", kOrdinary, "red", {0, 63, 18}, {});
    row("ordinary: blue", kOrdinary, "blue", {0, 63, 20}, {});
    row("ordinary: sharpness", kOrdinary, "sharpness", {0, 7, 3}, {});
    row("ordinary: denoise", kOrdinary, "denoise", {0, 7, 5}, {});

    // The getter returns without writing, leaving the -1 sentinels in place.
    row("special: hue leaves the caller's values", kSpecial, "hue", untouched, {});
    row("special: brightness leaves the caller's values", kSpecial, "brightness", untouched, {});
    // The special device answers fixed ranges without requests, except colour temperature, which
    // asks the named control.
    row("special: exposure", kSpecial, "exposure", {1, 999, 9}, {});
    row("special: gain", kSpecial, "gain", {0, 63, 0}, {});
    row("special: saturation", kSpecial, "saturation", {0, 15, 8}, {});
    row("special: contrast", kSpecial, "contrast", {0, 15, 8}, {});
    row("special: gamma", kSpecial, "gamma", {0, 63, 32}, {});
    row("special: temperature through its control", kSpecial, "temperature", {2800, 6500, 4600},
        {"getWhiteBalance"});
    row("special: target", kSpecial, "target", {0, 19, 9}, {});
    row("special: sharpness", kSpecial, "sharpness", {0, 7, 3}, {});
}

void TestRYSCMOSLINUX::ranges()
{
    QFETCH(QString, id);
    QFETCH(QString, query);
    QFETCH(Triple, expected);
    QFETCH(QStringList, calls);
    QVERIFY(rangeQueries().contains(query));
    Camera camera = openCamera(id);
    QVERIFY(camera.object->opened);

    // Sentinels of -1 reveal getters that leave their outputs unwritten; the untouched rows rely
    // on this value.
    long min = -1;
    long max = -1;
    long def = -1;
    (camera.object.get()->*rangeQueries().value(query))(&min, &max, &def);
    // The extra parentheses keep the brace list's commas from splitting the QCOMPARE macro
    // arguments.
    QCOMPARE((Triple {min, max, def}), expected);
    QCOMPARE(camera.control->calls, calls);
}

// Sends one register write while register selection fails, then the same write while it works.
void TestRYSCMOSLINUX::registerValueWaitsForItsRegister()
{
    Camera camera = openCamera(kSpecial);
    camera.control->registerSelectWorks = false;

    // With setGamma failing, ZarnicParaSet must report failure and stop before the value write.
    QVERIFY(!camera.object->ZarnicParaSet(0x44, 5));
    // A value sent anyway would land in whichever register was selected last.
    QCOMPARE(camera.control->calls, QStringList {"setGamma 68"});

    camera.control->registerSelectWorks = true;
    camera.control->calls.clear();
    // Once selection works, both calls are recorded in order and success is returned.
    QVERIFY(camera.object->ZarnicParaSet(0x44, 5));
    QCOMPARE(camera.control->calls, reg(0x44, 5));
}

QTEST_MAIN(TestRYSCMOSLINUX)
#include "tst_ryscmoslinux.moc"
