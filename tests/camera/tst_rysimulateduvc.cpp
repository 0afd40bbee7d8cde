/*
 * Checks the simulated UVC backend, which lists and opens cameras described by a JSON scenario
 * named in LUMVARN_SIM_SCENARIO. Each test either writes a scenario into a temporary folder or
 * points at the checked-in run scenario, then builds an enumerator with CreateUvcEnumerator, so
 * the variable is set before that call; cleanup clears it after every row. The tests cover how
 * scenario entries become ids and names, what happens when the scenario is absent or malformed,
 * that opened cameras stream frames at the listed resolutions, that range getters answer sane
 * triples, and that values written through the simulated control transport are read back.
 */
#include "fullleakstacks.h"
#include "linux/rysimulateduvc.h"
#include "patience.h"
#include "ryscmos.h"
#include "ryuvcid.h"
#include "scenario.h"
#include "uvccameracontrol.h"

#include <QtTest>

#include <QTemporaryDir>

#include <memory>

namespace {

// LX_SOURCE_DIR is pasted in at compile time, so the file is read from the source tree.
const QString kRunScenario = QStringLiteral(LX_SOURCE_DIR "/scripts/scenario-run.json");
// From the two-camera scenario below, the ordinary entry at ports [2] yields kOrdinaryId and the
// special entry at ports [3, 1] yields kSpecialId.
const QString kOrdinaryId = QStringLiteral("0x012000000c456366");
const QString kSpecialId = QStringLiteral("0x0131000050010547");

// The second entry's own name is not kept: the expected listing names it LUMVARN.
const QByteArray kTwoCameras = R"([
    {"name": "USB 2.0 Camera", "vendor": "0x0c45", "product": "0x6366", "bus": 1, "ports": [2]},
    {"name": "Measuring Camera", "vendor": "0x5001", "product": "0x0547", "bus": 1, "ports": [3, 1]}])";

// Joins each entry as "id=name", so one comparison checks ids, names and order together.
QStringList listed(RYSCMOSCAMERA& enumerator)
{
    QStringList entries;
    for (const RYSCMOSDeviceName& camera : enumerator.enumSCMOSDevice())
        entries << camera.id + QLatin1Char('=') + camera.name;
    return entries;
}

QStringList ids(RYSCMOSCAMERA& enumerator)
{
    QStringList all;
    for (const RYSCMOSDeviceName& camera : enumerator.enumSCMOSDevice())
        all << camera.id;
    return all;
}

// Waits for one grabImageState emission and returns its first argument as an image, or a null
// QImage if none came within kPatienceMs.
QImage grabOne(RYSCMOS& camera)
{
    QSignalSpy stills(&camera, &RYSCMOS::grabImageState);
    camera.grabImage(QString());
    // The emptiness check also accepts a signal emitted before the wait began, for instance during
    // grabImage itself.
    if (!stills.wait(kPatienceMs) && stills.isEmpty())
        return QImage();
    return stills.first().first().value<QImage>();
}

using RangeQuery = void (RYSCMOS::*)(long*, long*, long*);
using Setting = UVCCameraControl::Control UVCControls::*;

} // namespace

// Needed so these member-pointer types can be stored in QTest data columns.
Q_DECLARE_METATYPE(RangeQuery)
Q_DECLARE_METATYPE(Setting)

class TestRYSimulatedUvc : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void listsTheScenariosCameras_data();
    void listsTheScenariosCameras();
    void withoutAListOnlyTheMachinesCameras_data();
    void withoutAListOnlyTheMachinesCameras();
    void runScenario();
    void camerasStream_data();
    void camerasStream();
    void camerasAnswerTheirRanges_data();
    void camerasAnswerTheirRanges();
    void setValuesAreReadBack_data();
    void setValuesAreReadBack();

private:
    void useScenario(const QByteArray& json);
    void useRunScenario();

    // Lives as long as the test object, so each useScenario call overwrites the same
    // scenario.json.
    QTemporaryDir folder;
};

void TestRYSimulatedUvc::useScenario(const QByteArray& json)
{
    const QString path = folder.filePath(QStringLiteral("scenario.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
    // The QFile closes when useScenario returns, before any enumerator reads the path.
    qputenv("LUMVARN_SIM_SCENARIO", QFile::encodeName(path));
}

void TestRYSimulatedUvc::useRunScenario()
{
    qputenv("LUMVARN_SIM_SCENARIO", QFile::encodeName(kRunScenario));
}

void TestRYSimulatedUvc::cleanup()
{
    // Runs after every row, so a row that sets no scenario really has none.
    qunsetenv("LUMVARN_SIM_SCENARIO");
}

void TestRYSimulatedUvc::listsTheScenariosCameras_data()
{
    QTest::addColumn<QByteArray>("uvc");
    QTest::addColumn<QStringList>("expected");

    // Vendor 0x0c45 and product 0x6366 end the ordinary id.
    QTest::newRow("ordinary and special device")
        << kTwoCameras
        << QStringList {kOrdinaryId + "=USB 2.0 Camera", kSpecialId + "=LUMVARN"};
    // The numeric vendor 3141 is 0x0c45, hex text without the prefix is still read as hex, and a
    // single number serves as a one-port list, so this lands on kOrdinaryId.
    QTest::newRow("ids and port as numbers, text without 0x")
        << QByteArray(R"([{"name": "Cam", "vendor": 3141, "product": "6366", "ports": 2}])")
        << QStringList {kOrdinaryId + "=Cam"};
    // With no name the entry is listed as "USB Camera"; with no bus or ports the two entries still
    // get distinct ids.
    QTest::newRow("bus, ports and name left out")
        << QByteArray(R"([{"vendor": "0x0ac8", "product": "0x3450"}, {"vendor": "0x0ac8", "product": "0x3420"}])")
        << QStringList {"0x011000000ac83450=USB Camera", "0x012000000ac83420=USB Camera"};
    // A product the backend does not support is dropped while the next entry is still listed.
    QTest::newRow("unsupported product left out")
        << QByteArray(R"([{"vendor": "0x046d", "product": "0xc31c"}, {"vendor": "0x0ac8", "product": "0x3450", "ports": [4]}])")
        << QStringList {"0x014000000ac83450=USB Camera"};
    // A missing product, a vendor above 16 bits, non-hex text and a fractional number each drop
    // their entry; only the last entry is listed.
    QTest::newRow("entries without usable ids skipped")
        << QByteArray(R"([{"vendor": "0x0c45"}, {"vendor": "0x10000", "product": "0x6366"},
                          {"vendor": "web", "product": "0x6366"}, {"vendor": 12.5, "product": "0x6366"},
                          {"vendor": "0x0c45", "product": "0x6366", "ports": [2]}])")
        << QStringList {kOrdinaryId + "=USB Camera"};
    // A port of 16, a port given as text and an empty port list each leave their entry out.
    QTest::newRow("port no location can hold")
        << QByteArray(R"([{"vendor": "0x0c45", "product": "0x6366", "ports": [16]},
                          {"vendor": "0x0c45", "product": "0x6366", "ports": ["2"]},
                          {"vendor": "0x0c45", "product": "0x6366", "ports": []}])")
        << QStringList {};
    QTest::newRow("empty list") << QByteArray("[]") << QStringList {};
}

void TestRYSimulatedUvc::listsTheScenariosCameras()
{
    QFETCH(QByteArray, uvc);
    QFETCH(QStringList, expected);
    // The list is wrapped in a scenario object beside an empty zizozud list.
    useScenario(R"({"zizozud": [], "uvc": )" + uvc + "}");

    const std::unique_ptr<RYSCMOSCAMERA> enumerator = CreateUvcEnumerator();

    QCOMPARE(listed(*enumerator), expected);
}

void TestRYSimulatedUvc::withoutAListOnlyTheMachinesCameras_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<bool>("missingFile");

    // Rows with an empty scenario and missingFile false leave the variable unset.
    QTest::newRow("no scenario") << QByteArray() << false;
    QTest::newRow("scenario without uvc") << QByteArray(R"({"frameRate": 25})") << false;
    QTest::newRow("uvc not a list") << QByteArray(R"({"uvc": {"vendor": "0x0c45"}})") << false;
    QTest::newRow("not JSON") << QByteArray(R"({"uvc": [)") << false;
    QTest::newRow("missing file") << QByteArray() << true;
}

void TestRYSimulatedUvc::withoutAListOnlyTheMachinesCameras()
{
    QFETCH(QByteArray, scenario);
    QFETCH(bool, missingFile);
    // Points at a path in the folder that is never written.
    if (missingFile)
        qputenv("LUMVARN_SIM_SCENARIO", QFile::encodeName(folder.filePath(QStringLiteral("none.json"))));
    else if (!scenario.isEmpty())
        useScenario(scenario);

    const std::unique_ptr<RYSCMOSCAMERA> enumerator = CreateUvcEnumerator();

    QVERIFY(!ids(*enumerator).contains(kOrdinaryId));
    QVERIFY(!ids(*enumerator).contains(kSpecialId));
    QString id = kOrdinaryId;
    // Opening by a simulated id must fail too, not only listing.
    const std::unique_ptr<RYSCMOS> camera(enumerator->createSCMOSCamera(nullptr, nullptr, id));
    QVERIFY(!camera);
}

// The checked-in run scenario must parse, match the built-in scenario field by field, and yield
// two UVC cameras.
void TestRYSimulatedUvc::runScenario()
{
    QFile file(kRunScenario);
    QVERIFY(file.open(QIODevice::ReadOnly));
    Scenario read;
    std::string error;
    QVERIFY(Scenario::fromJson(file.readAll().toStdString(), &read, &error));
    const Scenario standard = Scenario::builtIn();
    QCOMPARE(read.frameRate, standard.frameRate);
    QCOMPARE(read.stepMode, standard.stepMode);
    QCOMPARE(read.zizozud.size(), standard.zizozud.size());
    // Sizes were compared first and QCOMPARE returns on mismatch, so indexing standard by read's
    // positions stays in range.
    for (size_t i = 0; i < read.zizozud.size(); ++i) {
        QCOMPARE(read.zizozud[i].name, standard.zizozud[i].name);
        QCOMPARE(read.zizozud[i].id, standard.zizozud[i].id);
        QCOMPARE(read.zizozud[i].model, standard.zizozud[i].model);
    }
    QCOMPARE(read.kestnam.size(), standard.kestnam.size());
    for (size_t i = 0; i < read.kestnam.size(); ++i) {
        QCOMPARE(read.kestnam[i].name, standard.kestnam[i].name);
        QCOMPARE(read.kestnam[i].id, standard.kestnam[i].id);
        QCOMPARE(read.kestnam[i].kind, standard.kestnam[i].kind);
        QCOMPARE(read.kestnam[i].width, standard.kestnam[i].width);
        QCOMPARE(read.kestnam[i].height, standard.kestnam[i].height);
    }

    useRunScenario();
    const std::unique_ptr<RYSCMOSCAMERA> enumerator = CreateUvcEnumerator();
    const QStringList uvc = ids(*enumerator);
    // Order matters: the first id is an ordinary camera with model defaults, the second the
    // special device.
    QCOMPARE(uvc.size(), 2);
    QVERIFY(!RYUvcId::isSpecialDevice(uvc[0]));
    QVERIFY(RYUvcId::modelDefaults(uvc[0]));
    QVERIFY(RYUvcId::isSpecialDevice(uvc[1]));
}

void TestRYSimulatedUvc::camerasStream_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("ordinary") << kOrdinaryId;
    QTest::newRow("special device") << kSpecialId;
}

void TestRYSimulatedUvc::camerasStream()
{
    QFETCH(QString, id);
    useRunScenario();
    const std::unique_ptr<RYSCMOSCAMERA> enumerator = CreateUvcEnumerator();

    const std::unique_ptr<RYSCMOS> camera(enumerator->createSCMOSCamera(nullptr, nullptr, id));

    QVERIFY(camera);
    QVERIFY(camera->opened);
    QVERIFY(camera->startSCMOSCamera());
    // The index into this list is what setPreviewResolution takes below: 1 gives 1280x720, 2 gives
    // 640x480.
    QCOMPARE(camera->getSupportResolution(), (QList<QSize> {{1920, 1080}, {1280, 720}, {640, 480}}));
    QCOMPARE(camera->getFramerate(), 30.0);
    const QImage first = grabOne(*camera);
    QCOMPARE(first.size(), QSize(1920, 1080));
    // The picture moves, as a live one does, not only the pattern's noise in its lower corner.
    const QRect bars(0, 0, 1920, 540);
    QVERIFY(grabOne(*camera).copy(bars) != first.copy(bars));
    // Motion JPEG where the raw format is slower, raw where it is as fast.
    QVERIFY(camera->setPreviewResolution(1));
    QCOMPARE(camera->getFramerate(), 30.0);
    QCOMPARE(grabOne(*camera).size(), QSize(1280, 720));
    QVERIFY(camera->setPreviewResolution(2));
    QCOMPARE(camera->getFramerate(), 30.0);
    QCOMPARE(grabOne(*camera).size(), QSize(640, 480));

    // The same model at a port where nothing is attached.
    QString elsewhere = QStringLiteral("0x015000000c456366");
    // Same model as kOrdinaryId but different leading digits, and no scenario entry there, so
    // opening fails.
    QVERIFY(!std::unique_ptr<RYSCMOS>(enumerator->createSCMOSCamera(nullptr, nullptr, elsewhere)));
}

void TestRYSimulatedUvc::camerasAnswerTheirRanges_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<RangeQuery>("query");
    QTest::addColumn<bool>("signedRange");

    QTest::newRow("exposure") << kOrdinaryId << &RYSCMOS::getDefaultExposureTime << false;
    QTest::newRow("gain") << kOrdinaryId << &RYSCMOS::getDefaultGain << false;
    QTest::newRow("colour temperature") << kOrdinaryId << &RYSCMOS::getDefaultColorTempture << false;
    QTest::newRow("hue") << kOrdinaryId << &RYSCMOS::getDefaultHue << true;
    QTest::newRow("saturation") << kOrdinaryId << &RYSCMOS::getDefaultSaturation << false;
    QTest::newRow("brightness") << kOrdinaryId << &RYSCMOS::getDefaultBrightness << true;
    QTest::newRow("contrast") << kOrdinaryId << &RYSCMOS::getDefaultContrast << false;
    QTest::newRow("gamma") << kOrdinaryId << &RYSCMOS::getDefaultGamma << false;
    QTest::newRow("special device colour temperature")
        << kSpecialId << &RYSCMOS::getDefaultColorTempture << false;
}

void TestRYSimulatedUvc::camerasAnswerTheirRanges()
{
    QFETCH(QString, id);
    QFETCH(RangeQuery, query);
    QFETCH(bool, signedRange);
    useRunScenario();
    const std::unique_ptr<RYSCMOSCAMERA> enumerator = CreateUvcEnumerator();
    const std::unique_ptr<RYSCMOS> camera(enumerator->createSCMOSCamera(nullptr, nullptr, id));
    QVERIFY(camera && camera->opened);

    // Sentinel below any real range, so an unwritten output fails the ordering or containment
    // checks.
    long min = -1000000;
    long max = -1000000;
    long def = -1000000;
    ((*camera).*query)(&min, &max, &def);

    QVERIFY2(min < max, qPrintable(QStringLiteral("%1..%2").arg(min).arg(max)));
    // Sliders start at the default, which may be the model's rather than the camera's.
    QVERIFY2(min <= def && def <= max, qPrintable(QStringLiteral("%1 in %2..%3").arg(def).arg(min).arg(max)));
    // Hue and brightness rows expect a negative minimum; the others a minimum of zero or more.
    QCOMPARE(min < 0, signedRange);
    // The special device skips these checks; ordinary cameras must report both automatic modes.
    if (!RYUvcId::isSpecialDevice(id)) {
        QVERIFY(camera->isAutoExposureSupport());
        QVERIFY(camera->isAutoWhiteBalanceSupport());
    }
}

void TestRYSimulatedUvc::setValuesAreReadBack_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<long>("value");

    // Each row names a UVCControls member; the special rows use gamma and hue, which reg in the
    // other test shows carrying the register number and its value.
    QTest::newRow("gain") << kOrdinaryId << &UVCControls::gain << 42L;
    QTest::newRow("hue below zero") << kOrdinaryId << &UVCControls::hue << -25L;
    QTest::newRow("exposure time") << kOrdinaryId << &UVCControls::exposureTime << 512L;
    QTest::newRow("colour temperature") << kOrdinaryId << &UVCControls::whiteBalanceTemperature << 5100L;
    QTest::newRow("automatic exposure off") << kOrdinaryId << &UVCControls::autoExposure << 1L;
    QTest::newRow("special device register") << kSpecialId << &UVCControls::gamma << 0x45L;
    QTest::newRow("special device register value") << kSpecialId << &UVCControls::hue << 999L;
}

void TestRYSimulatedUvc::setValuesAreReadBack()
{
    QFETCH(QString, id);
    QFETCH(Setting, setting);
    QFETCH(long, value);
    // Built on the simulated transport alone, with no enumerator, so this test needs no scenario.
    UVCDefaultStore defaults;
    UVCCameraControl camera(CreateSimulatedControlTransport(id), defaults);
    // Picks the control description from the global uvc_controls table through the row's member
    // pointer.
    const UVCCameraControl::Control& control = uvc_controls.*setting;

    QVERIFY(camera.setValueForControl(value, control));

    // The read-back is compared with the value cut to control.length bytes, so a negative value
    // such as -25 matches its truncated two's-complement form.
    QCOMPARE(quint64(camera.getValueForControl(control)), uvcLowBytes(quint64(value), control.length));
}

QTEST_MAIN(TestRYSimulatedUvc)
#include "tst_rysimulateduvc.moc"
