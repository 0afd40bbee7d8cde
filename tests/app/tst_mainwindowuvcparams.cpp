/*
 * Drives the main window through a fake UVC camera script and checks what the parameter dock shows
 * and which setters reach the camera. Each test fills the harness's script with devices, ranges
 * and unsupported features, opens one camera, then either reads widgets back through Seen() or
 * acts on a panel and reads the script's call log. The log is cleared after opening wherever only
 * the calls caused by one action count. Data slots name cameras by tags that CameraId() and
 * CameraName() turn into the id and the list name the window uses.
 */
#include "camerakinds.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "panelactions.h"
#include "panelprobe.h"
#include "ryuvcid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QToolBar>
#include <QtTest>

#include <climits>

namespace {

// The cameras of the tables: "ordinary" a UVC camera of no listed model,
// "inner" one whose location spells a model's tail, "special" the
// register-driven device, or the vendor and product tail of a model with
// rules of its own.
QString CameraId(const QString& camera)
{
    // By default the tag itself is the eight hex digits of vendor and product, e.g. "0ac83420"
    // gives 0x0ac8 and 0x3420.
    QString tail = camera;
    // Every tag except "inner" keeps this location, so only the vendor and product tail tells
    // those models apart.
    quint32 location = 0x01100000;
    if (camera == QLatin1String("ordinary")) {
        tail = QStringLiteral("12345678");
    } else if (camera == QLatin1String("inner")) {
        tail = QStringLiteral("12345678");
        location = 0x0ac83450;
    } else if (camera == QLatin1String("special")) {
        tail = QString::fromLatin1(RYUvcId::kSpecialDevice);
    }
    // The first four characters are parsed as hex for the vendor and the last four for the
    // product. "12345678" gives 0x1234 and 0x5678.
    return RYUvcId::make(location, tail.left(4).toUInt(nullptr, 16), tail.mid(4).toUInt(nullptr, 16));
}

// This is the label under which clickCamera() finds the camera in the list. The tag is appended,
// so each tag gets its own name.
QString CameraName(const QString& camera)
{
    return QStringLiteral("LUMVARN ") + camera;
}

// The special device answers with the fixed ranges of its registers.
const QMap<QString, FakeUvcScript::Range> kSpecialRanges{
    {"Target", {0, 19, 9}},    {"ExposureTime", {1, 999, 9}}, {"Gain", {0, 63, 0}},
    {"WBRed", {0, 63, 18}},    {"WBBlue", {0, 63, 20}},       {"Saturation", {0, 15, 8}},
    {"Contrast", {0, 15, 8}},  {"Gamma", {0, 63, 32}},        {"Sharpness", {0, 7, 3}},
    {"Denoise", {0, 7, 5}},
};

// "Name=min,max,def" sets a range, "Name=off" answers a support query with
// false; entries are separated by ';'.
void ApplySetup(FakeUvcScript& script, const QString& setup)
{
    // Empty pieces are skipped, so an empty setup or a trailing ';' adds nothing. Each entry
    // splits at its first '=' into name and value.
    for (const QString& entry : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QString value = entry.section(QLatin1Char('='), 1);
        // "off" only marks the feature unsupported and leaves any range for that name untouched.
        if (value == QLatin1String("off")) {
            script.supports[name] = false;
            continue;
        }
        const QStringList parts = value.split(QLatin1Char(','));
        // Missing fields read as empty strings and parse as 0, so "Gain=5" gives the range {5, 0,
        // 0}. A later entry for the same name replaces an earlier one.
        script.ranges[name] = {parts.value(0).toLong(), parts.value(1).toLong(), parts.value(2).toLong()};
    }
}

// Returns true only if configuring, building the window and clicking the camera all succeed, and
// the camera was then started exactly once. A second start would fail the check, as would none.
bool OpenUvc(MainWindowHarness& h, const QString& camera, const QString& setup = QString())
{
    // The script is filled before configure() is called, and the special device also gets its
    // fixed register ranges. A setup string is applied after those ranges, so it can override or
    // switch them off.
    h.uvc().devices = {{CameraId(camera), CameraName(camera)}};
    if (camera == QLatin1String("special"))
        h.uvc().ranges = kSpecialRanges;
    ApplySetup(h.uvc(), setup);
    if (!h.configure())
        return false;
    h.createWindow();
    if (!h.clickCamera(CameraName(camera)))
        return false;
    return h.uvc().camera && h.uvc().callCount(QStringLiteral("startSCMOSCamera")) == 1;
}

// Gives the "on"/"off" words used in every expected string of the tables.
QString Enabled(const QWidget* widget)
{
    return widget->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
}

// What a user sees of one thing in the dock:
// "variant <family>": the shown panel's class and which instance of it
//   (1 the first built, 2 the second), or "hidden";
// "slider <family> <name id>": "min..max @pos on|off 'label'", or "none";
// "button <family> <text id>": "[checked|unchecked ]on|off", or "none";
// "list preview" or "list snap": the items of the shown capture panel's box.
QString Seen(MainWindowHarness& h, const QString& what)
{
    // The first word picks the probe kind, the second the panel family, and the third the widget
    // id inside the panel.
    const QStringList words = what.split(QLatin1Char(' '));
    const QString kind = words.value(0);
    if (kind == QLatin1String("list")) {
        // Any second word other than "preview" reads the still-capture box.
        QComboBox* box = words.value(1) == QLatin1String("preview") ? h.previewBox() : h.snapBox();
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items.join(QLatin1Char(','));
    }
    // A null panel means that family has nothing visible in the dock.
    QWidget* panel = ShownPanel(h.window(), words.value(1));
    if (kind == QLatin1String("variant")) {
        if (!panel)
            return QStringLiteral("hidden");
        // Counts siblings of the same class up to and including the panel, so the number is the
        // panel's position among its class's instances under one parent. For example, the special
        // device's white balance panel counts 2 when one of its class was built before it.
        int instance = 0;
        for (QObject* sibling : panel->parent()->children()) {
            if (sibling->metaObject() == panel->metaObject())
                ++instance;
            if (sibling == panel)
                break;
        }
        return QString::fromLatin1(panel->metaObject()->className()) + QLatin1Char(' ')
               + QString::number(instance);
    }
    // Slider and button probes on a hidden family return this instead of "none", so a missing
    // panel and a missing control stay distinguishable.
    if (!panel)
        return QStringLiteral("no panel");
    // The id is kept as a byte array so its constData() pointer stays valid for both the slider
    // lookup and the label lookup.
    const QByteArray id = words.value(2).toLatin1();
    if (kind == QLatin1String("slider")) {
        QSlider* slider = PanelSlider(panel, id.constData());
        if (!slider)
            return QStringLiteral("none");
        // Example: an exposure slider at 0..12 set to 9, disabled, reads "0..12 @9 off '62.53ms'".
        // The value label is read through the same id, so a slider is expected to come with its
        // label.
        return QStringLiteral("%1..%2 @%3 %4 '%5'")
            .arg(slider->minimum())
            .arg(slider->maximum())
            .arg(slider->value())
            .arg(Enabled(slider), PanelValueLabel(panel, id.constData())->text());
    }
    QAbstractButton* button = PanelButton(panel, id.constData());
    if (!button)
        return QStringLiteral("none");
    // Buttons that are not checkable, such as the defaults button, report only "on" or "off".
    const QString check = button->isCheckable()
                              ? (button->isChecked() ? QStringLiteral("checked ") : QStringLiteral("unchecked "))
                              : QString();
    return check + Enabled(button);
}

// The setters the camera object was asked for since the log was cleared.
QStringList Settings(const FakeUvcScript& script)
{
    // Keeps only entries beginning with "set". Queries like isAutoExposureSupport and the start
    // call do not count, so an empty list means no parameter was written.
    QStringList settings;
    for (const QString& call : script.calls) {
        if (call.startsWith(QLatin1String("set")))
            settings << call;
    }
    return settings;
}

}  // namespace

// Each private slot is one test, and each _data slot feeds rows to the slot of the same name
// without the suffix.
class TestMainWindowUvcParams : public QObject
{
    Q_OBJECT

private slots:
    // One row per probe: each row opens a fresh window and checks a single widget state or camera
    // call left by opening.
    void panelsAfterOpening_data();
    void panelsAfterOpening();
    // Acts once on one panel control and expects exactly the listed setters, in order, plus the
    // label text when one is given.
    void slotReachesTheCamera_data();
    void slotReachesTheCamera();
    // Moves sliders away, presses the panel's defaults button, and checks that each slider, its
    // label and its camera setter return to the default.
    void defaultsButtons_data();
    void defaultsButtons();
    // Sets the exposure slider directly and checks the setter argument and the formatted duration
    // label.
    void sCmosExposureLabel_data();
    void sCmosExposureLabel();
    // Checks that, after the special device is closed and an ordinary camera is open, the special
    // panels' signals write nothing.
    void registerWritesStayWithTheSpecialDevice_data();
    void registerWritesStayWithTheSpecialDevice();
    // Opens an SDK camera of a given kind, closes it, opens a UVC camera, and checks that nothing
    // of the first camera's state carries over.
    void nothingOfAnSdkCameraBefore_data();
    void nothingOfAnSdkCameraBefore();
    // Checks that moving the sharpness and denoise sliders produces no log messages.
    void sharpnessAndDenoisePrintNothing();
};

void TestMainWindowUvcParams::panelsAfterOpening_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("setup");
    // A Seen() probe, or "calls <operation>": the arguments of the last call
    // of the operation during the opening; "never" when none.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");

    // The exposure range is given for most ordinary rows so the exposure slider has a known 0..12
    // range with default 9.
    const QString exposure = QStringLiteral("ExposureTime=0,12,9");
    // Small helper that adds one named row with its five columns.
    auto row = [](const char* name, const char* camera, const QString& setup, const char* what,
                  const char* expected) {
        QTest::newRow(name) << camera << setup << what << expected;
    };

    // Variants of an ordinary camera and of the special device.
    row("ordinary exposure variant", "ordinary", exposure, "variant exp", "RyLLExpPanel 1");
    row("ordinary white-balance variant", "ordinary", exposure, "variant wb", "RyAWBPanel 1");
    row("ordinary capture variant", "ordinary", exposure, "variant capture", "RyCapturePanel 1");
    row("ordinary colour variant", "ordinary", exposure, "variant color", "RyColorPanel 1");
    row("ordinary chroma hidden", "ordinary", exposure, "variant chroma", "hidden");
    row("ordinary flip hidden", "ordinary", exposure, "variant flip", "hidden");
    row("ordinary sharpness hidden", "ordinary", exposure, "variant hdmi", "hidden");
    row("special exposure variant", "special", "", "variant exp", "RyNExpPanel 1");
    row("special white-balance variant", "special", "", "variant wb", "RyRGBWBPanel 2");
    row("special capture variant", "special", "", "variant capture", "RyCapturePanel 2");
    row("special colour variant", "special", "", "variant color", "RyColorPanel 2");
    row("special chroma variant", "special", "", "variant chroma", "RyChromaPanel 2");
    row("special sharpness shown", "special", "", "variant hdmi", "RyHDMIMiscPanel 1");
    row("special sampling hidden", "special", "", "variant sample", "hidden");

    // Resolutions in the camera's order, the same in both lists.
    row("preview sizes", "ordinary", exposure, "list preview", "1920 x 1080,1280 x 720,640 x 480");
    row("still sizes", "ordinary", exposure, "list snap", "1920 x 1080,1280 x 720,640 x 480");

    // An ordinary camera with automatic exposure and white balance: the
    // automatic boxes ticked, the sliders they drive disabled.
    row("auto exposure", "ordinary", exposure, "button exp autoexposure", "checked on");
    // With automatic exposure on, the slider is disabled. Position 9 is labelled 2^9 * 1000 /
    // 8.188 = 62530 microseconds, shown as 62.53ms.
    row("exposure time", "ordinary", exposure, "slider exp exposuretime", "0..12 @9 off '62.53ms'");
    row("gain", "ordinary", exposure + ";Gain=1,64,16", "slider exp gain", "1..64 @16 off '16.0'");
    row("exposure defaults", "ordinary", exposure, "button exp ids_defaults", "on");
    row("low light offered", "ordinary", exposure, "button exp ll", "unchecked on");
    row("low light not offered", "ordinary", exposure + ";BacklightCompensation=off", "button exp ll",
        "unchecked off");
    row("auto white balance", "ordinary", exposure, "button wb auto", "checked on");
    row("temperature", "ordinary", exposure + ";ColorTempture=2800,6500,4600", "slider wb temperature",
        "2800..6500 @4600 off '4600'");
    row("white-balance defaults", "ordinary", exposure, "button wb ids_defaults", "on");
    row("hue", "ordinary", exposure + ";Hue=-40,40,-5", "slider color hue", "-40..40 @-5 on '-5'");
    row("saturation", "ordinary", exposure + ";Saturation=0,128,64", "slider color saturation",
        "0..128 @64 on '64'");
    row("brightness", "ordinary", exposure + ";Brightness=-64,64,3", "slider color brightness",
        "-64..64 @3 on '3'");
    row("contrast", "ordinary", exposure + ";Contrast=0,95,32", "slider color constrast", "0..95 @32 on '32'");
    row("gamma", "ordinary", exposure + ";Gamma=100,500,300", "slider color gamma", "100..500 @300 on '300'");
    // "calls" rows compare the arguments of the last call of that operation made during opening.
    row("automatic exposure switched on", "ordinary", exposure, "calls setAutoExposure", "true");
    row("automatic white balance switched on", "ordinary", exposure, "calls setAutoWhiteBalance", "true");

    // What the camera lacks.
    row("no automatic exposure", "ordinary", exposure + ";AutoExposure=off", "slider exp exposuretime",
        "0..12 @9 on '62.53ms'");
    row("no automatic exposure, box", "ordinary", exposure + ";AutoExposure=off", "button exp autoexposure",
        "unchecked off");
    // With gain unsupported, the slider keeps a 0..99 range at 0, is disabled, and shows "1.00"
    // rather than a gain taken from the camera.
    row("no gain", "ordinary", exposure + ";Gain=off;AutoExposure=off", "slider exp gain", "0..99 @0 off '1.00'");
    row("no automatic white balance", "ordinary", exposure + ";AutoWhiteBalance=off;ColorTempture=2800,6500,4600",
        "slider wb temperature", "2800..6500 @4600 on '4600'");
    row("no automatic white balance, camera", "ordinary", exposure + ";AutoWhiteBalance=off",
        "calls setAutoWhiteBalance", "false");
    // The temperature support is switched off under the name Tempture, while its range is given as
    // ColorTempture. These expected rows pin the slider to 0..100 at 0 and disable it.
    row("no temperature", "ordinary", exposure + ";Tempture=off", "slider wb temperature", "0..100 @0 off '0'");
    row("no temperature, defaults", "ordinary", exposure + ";Tempture=off", "button wb ids_defaults", "off");
    // A default beyond its range: the slider stops at the bound, and the
    // label and the camera follow the slider.
    row("exposure default beyond its range", "ordinary", "ExposureTime=0,12,20;AutoExposure=off",
        "slider exp exposuretime", "0..12 @12 on '500.24ms'");
    row("exposure default beyond its range, camera", "ordinary", "ExposureTime=0,12,20;AutoExposure=off",
        "calls setExposureTime", "12");
    // Bounds outside int are clamped to the int limits on the slider, while the default 9 fits and
    // is kept.
    row("range beyond the slider", "ordinary", "ExposureTime=-9000000000,9000000000,9;AutoExposure=off",
        "slider exp exposuretime", "-2147483648..2147483647 @9 on '62.53ms'");

    // The models with rules of their own.
    row("0ac83420 auto exposure", "0ac83420", exposure, "button exp autoexposure", "unchecked off");
    row("0ac83420 exposure time at its default", "0ac83420", exposure, "slider exp exposuretime",
        "0..12 @9 on '62.53ms'");
    row("0ac83420 not asked for automatic exposure", "0ac83420", exposure, "calls isAutoExposureSupport", "never");
    row("0ac83420 automatic exposure untouched", "0ac83420", exposure, "calls setAutoExposure", "never");
    row("0ac83450 not asked for automatic white balance", "0ac83450", exposure,
        "calls isAutoWhiteBalanceSupport", "never");
    row("0ac83450 automatic white balance off", "0ac83450", exposure, "calls setAutoWhiteBalance", "false");
    row("0ac83450 exposure defaults", "0ac83450", exposure, "button exp ids_defaults", "off");
    // An empty expected string means the query was made with no arguments. This differs from
    // "never", which means no call was recorded.
    row("0ac83610 asked for automatic exposure", "0ac83610", exposure, "calls isAutoExposureSupport", "");
    row("0ac83610 auto exposure", "0ac83610", exposure, "button exp autoexposure", "checked off");
    row("0ac83610 exposure defaults", "0ac83610", exposure, "button exp ids_defaults", "off");
    row("0ac83610 auto white balance", "0ac83610", exposure, "button wb auto", "checked off");
    row("0ac83610 white-balance defaults", "0ac83610", exposure, "button wb ids_defaults", "off");
    row("0ac80568 auto exposure", "0ac80568", exposure, "button exp autoexposure", "checked off");
    row("0ac80568 exposure defaults", "0ac80568", exposure, "button exp ids_defaults", "off");
    row("0ac80568 auto white balance", "0ac80568", exposure, "button wb auto", "checked on");
    row("0ac80568 white-balance defaults", "0ac80568", exposure, "button wb ids_defaults", "on");
    // Uses the same vendor and product as an ordinary camera with a different location, and
    // expects the ordinary enabled defaults button.
    row("model tail inside the id", "inner", exposure, "button exp ids_defaults", "on");

    // The special device: automatic exposure on, global white balance,
    // 50 Hz, the device's own units on the labels.
    row("special auto exposure", "special", "", "button exp autoexposure", "checked on");
    row("special target", "special", "", "slider exp target", "0..19 @9 on '9'");
    // The special device labels exposure directly in milliseconds: position 9 reads 9.00ms, not
    // the exponent formula the ordinary camera uses.
    row("special exposure time", "special", "", "slider exp exposuretime", "1..999 @9 off '9.00ms'");
    row("special gain", "special", "", "slider exp gain", "0..63 @0 off '0.0'");
    row("special red", "special", "", "slider wb ids_kestview_camerapane_red", "0..63 @18 off '18'");
    row("special blue", "special", "", "slider wb ids_kestview_camerapane_blue", "0..63 @20 off '20'");
    row("special green not shown", "special", "", "slider wb ids_kestview_camerapane_green", "none");
    row("special global mode", "special", "", "button wb gl", "checked on");
    row("special white-balance defaults", "special", "", "button wb ids_defaults", "off");
    row("special one push", "special", "", "button wb white", "off");
    row("special saturation", "special", "", "slider color saturation", "0..15 @8 on '8'");
    row("special contrast", "special", "", "slider color constrast", "0..15 @8 on '8'");
    row("special gamma", "special", "", "slider color gamma", "0..63 @32 on '32'");
    row("special no hue", "special", "", "slider color hue", "none");
    row("special sharpness", "special", "", "slider hdmi sharpness", "0..7 @3 on '3'");
    row("special denoise", "special", "", "slider hdmi de", "0..7 @5 on '5'");
    row("special colour mode", "special", "", "button chroma color", "checked on");
    row("special negative mode", "special", "", "button chroma neg", "unchecked on");
    row("special 50 Hz", "special", "", "button power ac50", "checked on");
    row("special horizontal flip", "special", "", "button flip horiz", "unchecked on");
    row("special vertical flip", "special", "", "button flip vert", "unchecked on");
    // Opening the special device writes the mains frequency and white-balance mode values that the
    // 50 Hz and global mode buttons show.
    row("special mains frequency", "special", "", "calls setPowerFrequency", "0");
    row("special white-balance mode", "special", "", "calls setWBMode", "1");
}

void TestMainWindowUvcParams::panelsAfterOpening()
{
    QFETCH(QString, camera);
    QFETCH(QString, setup);
    QFETCH(QString, what);
    QFETCH(QString, expected);

    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    QVERIFY(OpenUvc(h, camera, setup));

    // The six characters of "calls " are stripped to get the operation name, and an empty argument
    // list compares as "never".
    if (what.startsWith(QLatin1String("calls "))) {
        const QStringList args = h.uvc().callArgs(what.mid(6));
        QCOMPARE(args.isEmpty() ? QStringLiteral("never") : args.last(), expected);
    } else {
        QCOMPARE(Seen(h, what), expected);
    }
}

void TestMainWindowUvcParams::slotReachesTheCamera_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("settings");
    // The value label of the control's row afterwards; empty: not looked at.
    QTest::addColumn<QString>("label");

    // One setup string gives every ordinary slider a known range and default, so a single value
    // per row is enough.
    const QString exposure = QStringLiteral(
        "ExposureTime=0,12,9;Gain=1,64,16;Hue=-40,40,-5;Saturation=0,128,64;Brightness=-64,64,3;Contrast=0,95,32;"
        "Gamma=100,500,300;ColorTempture=2800,6500,4600");
    auto row = [](const char* name, const char* camera, const QString& setup, const char* family,
                  const char* action, const char* control, int value, const QStringList& settings,
                  const char* label) {
        QTest::newRow(name) << camera << setup << family << action << control << value << settings << label;
    };

    row("hue", "ordinary", exposure, "color", "slider", "hue", 12, {"setHue(12)"}, "12");
    row("saturation", "ordinary", exposure, "color", "slider", "saturation", 70, {"setSaturation(70)"}, "70");
    row("brightness", "ordinary", exposure, "color", "slider", "brightness", -7, {"setBrightness(-7)"}, "-7");
    row("contrast", "ordinary", exposure, "color", "slider", "constrast", 40, {"setContrast(40)"}, "40");
    row("gamma", "ordinary", exposure, "color", "slider", "gamma", 180, {"setGamma(180)"}, "180");
    row("special saturation", "special", "", "color", "slider", "saturation", 3, {"setSaturation(3)"}, "3");
    row("special contrast", "special", "", "color", "slider", "constrast", 11, {"setContrast(11)"}, "11");
    row("special gamma", "special", "", "color", "slider", "gamma", 40, {"setGamma(40)"}, "40");

    row("exposure time", "ordinary", exposure, "exp", "slider", "exposuretime", 3, {"setExposureTime(3)"},
        "0.98ms");
    row("special exposure time", "special", "", "exp", "slider", "exposuretime", 120, {"setExposureTime(120)"},
        "120.00ms");
    row("gain", "ordinary", exposure, "exp", "slider", "gain", 30, {"setGain(30)"}, "30.0");
    row("special gain", "special", "", "exp", "slider", "gain", 40, {"setGain(40)"}, "40.0");
    row("special target", "special", "", "exp", "slider", "target", 12, {"setTarget(12)"}, "12");
    // Named actions with no control emit that panel signal directly with the value. An empty
    // settings list means an ordinary camera must ignore it.
    row("target of an ordinary camera", "ordinary", exposure, "exp", "valueAETgtChanged", "", 12, {}, "");
    // Check values 0 and 2 match Qt::Unchecked and Qt::Checked.
    row("automatic exposure off", "ordinary", exposure, "exp", "check", "autoexposure", 0,
        {"setAutoExposure(false)"}, "");
    row("automatic exposure on", "ordinary", exposure + ";AutoExposure=off", "exp", "check", "autoexposure", 2,
        {"setAutoExposure(true)"}, "");
    // Turning automatic exposure off on the special device also pushes the current slider values,
    // here the defaults 9 and 0 from its register ranges.
    row("special automatic exposure off", "special", "", "exp", "check", "autoexposure", 0,
        {"setAutoExposure(false)", "setExposureTime(9)", "setGain(0)"}, "");
    row("0ac83420 automatic exposure on", "0ac83420", exposure, "exp", "check", "autoexposure", 2, {}, "");
    row("automatic exposure state 1", "ordinary", exposure, "exp", "stateAEChanged", "", 1, {}, "");
    row("low light", "ordinary", exposure, "exp", "check", "ll", 2, {}, "");

    row("temperature", "ordinary", exposure, "wb", "slider", "temperature", 5000, {"setColorTempture(5000)"},
        "5000");
    // Turning automatic white balance off pushes the temperature slider's current value, 4600. The
    // next row shows no such write when temperature is unsupported.
    row("automatic white balance off", "ordinary", exposure, "wb", "check",
        "auto", 0, {"setAutoWhiteBalance(false)", "setColorTempture(4600)"}, "");
    row("automatic white balance off without temperature", "ordinary", exposure + ";Tempture=off", "wb",
        "check", "auto", 0, {"setAutoWhiteBalance(false)"}, "");
    row("automatic white balance on", "ordinary", exposure + ";AutoWhiteBalance=off", "wb", "check", "auto", 2,
        {"setAutoWhiteBalance(true)"}, "");
    row("tint", "ordinary", exposure, "wb", "valueWBTintChanged", "", 900, {}, "");
    row("red of an ordinary camera", "ordinary", exposure, "wb", "valueWBRChanged", "", 10, {}, "");
    row("special red", "special", "", "wb", "slider", "ids_kestview_camerapane_red", 30, {"setWBRed(30)"}, "30");
    row("special blue", "special", "", "wb", "slider", "ids_kestview_camerapane_blue", 31, {"setWBBlue(31)"},
        "31");
    row("special green", "special", "", "wb", "valueWBGChanged", "", 10, {}, "");
    row("special one push", "special", "", "wb", "click", "white", 0, {}, "");
    // Manual mode writes the mode and then re-sends blue and red at their defaults, 20 and 18, in
    // that order.
    row("special manual mode", "special", "", "wb", "click", "m", 0,
        {"setWBMode(0)", "setWBBlue(20)", "setWBRed(18)"}, "");
    row("special global mode", "special", "", "wb", "click", "gl", 0, {"setWBMode(1)"}, "");
    row("special region mode", "special", "", "wb", "WBMode", "", 2, {"setWBMode(2)"}, "");
    // Mode 3 and colour mode 7 lie outside the values the buttons send, and are expected to write
    // nothing.
    row("special unknown mode", "special", "", "wb", "WBMode", "", 3, {}, "");
    row("mode of an ordinary camera", "ordinary", exposure, "wb", "WBMode", "", 1, {}, "");

    row("special 60 Hz", "special", "", "power", "click", "ac60", 0, {"setPowerFrequency(1)"}, "");
    row("special 50 Hz", "special", "", "power", "click", "ac50", 0, {"setPowerFrequency(0)"}, "");
    row("special DC", "special", "", "power", "click", "dc", 0, {"setPowerFrequency(2)"}, "");
    // The flip setter's first argument selects horizontal (0) or vertical (1), and the second is
    // the new state.
    row("special horizontal flip", "special", "", "flip", "click", "horiz", 0, {"setFlipMode(0, 1)"}, "");
    row("special vertical flip", "special", "", "flip", "click", "vert", 0, {"setFlipMode(1, 1)"}, "");
    row("special grey", "special", "", "chroma", "click", "gray", 0, {"setColorMode(1)"}, "");
    row("special negative", "special", "", "chroma", "click", "neg", 0, {"setColorMode(2)"}, "");
    row("special colour", "special", "", "chroma", "click", "color", 0, {"setColorMode(0)"}, "");
    row("special unknown colour mode", "special", "", "chroma", "clickedColorMode", "", 7, {}, "");
    row("special sharpness", "special", "", "hdmi", "slider", "sharpness", 6, {"setSharpness(6)"}, "6");
    row("special denoise", "special", "", "hdmi", "slider", "de", 1, {"setDenoise(1)"}, "1");
}

void TestMainWindowUvcParams::slotReachesTheCamera()
{
    QFETCH(QString, camera);
    QFETCH(QString, setup);
    QFETCH(QString, family);
    QFETCH(QString, action);
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QStringList, settings);
    QFETCH(QString, label);

    // A fresh harness per row keeps the script and the window from leaking between rows.
    MainWindowHarness h;
    QVERIFY(OpenUvc(h, camera, setup));
    QWidget* panel = ShownPanel(h.window(), family);
    QVERIFY2(panel, qPrintable(family));
    // Clearing after opening leaves only the calls caused by the single action below.
    h.uvc().calls.clear();

    QVERIFY2(ActOnPanel(panel, action, control, value), qPrintable(control));
    QCOMPARE(Settings(h.uvc()), settings);
    // The label is read by the control id, so rows that emit a bare signal pass an empty label and
    // skip this check.
    if (!label.isEmpty())
        QCOMPARE(PanelValueLabel(panel, control.toLatin1().constData())->text(), label);
}

void TestMainWindowUvcParams::defaultsButtons_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("family");
    // The sliders by their name ids, moved away first.
    QTest::addColumn<QStringList>("sliders");
    QTest::addColumn<QList<int>>("defaults");
    QTest::addColumn<QStringList>("labels");
    // The last setting of each slider's parameter, in slider order.
    QTest::addColumn<QStringList>("settings");

    // AutoExposure is off so the exposure sliders are enabled and can be moved before the reset.
    const QString ordinary = QStringLiteral(
        "ExposureTime=0,12,9;Gain=1,64,16;Hue=-40,40,-5;Saturation=0,128,64;Brightness=-64,64,3;Contrast=0,95,32;"
        "Gamma=100,500,300;ColorTempture=2800,6500,4600;AutoExposure=off");
    QTest::newRow("colour") << "ordinary" << ordinary << "color"
                            << QStringList{"hue", "saturation", "brightness", "constrast", "gamma"}
                            << QList<int>{-5, 64, 3, 32, 300} << QStringList{"-5", "64", "3", "32", "300"}
                            << QStringList{"setHue(-5)", "setSaturation(64)", "setBrightness(3)", "setContrast(32)",
                                           "setGamma(300)"};
    QTest::newRow("special colour") << "special" << QString() << "color"
                                    << QStringList{"saturation", "constrast", "gamma"} << QList<int>{8, 8, 32}
                                    << QStringList{"8", "8", "32"}
                                    << QStringList{"setSaturation(8)", "setContrast(8)", "setGamma(32)"};
    QTest::newRow("exposure") << "ordinary" << ordinary << "exp" << QStringList{"exposuretime", "gain"}
                              << QList<int>{9, 16} << QStringList{"62.53ms", "16.0"}
                              << QStringList{"setExposureTime(9)", "setGain(16)"};
    QTest::newRow("special exposure") << "special" << QString() << "exp"
                                      << QStringList{"target", "exposuretime", "gain"} << QList<int>{9, 9, 0}
                                      << QStringList{"9", "9.00ms", "0.0"}
                                      << QStringList{"setTarget(9)", "setExposureTime(9)", "setGain(0)"};
    QTest::newRow("temperature") << "ordinary" << ordinary << "wb" << QStringList{"temperature"}
                                 << QList<int>{4600} << QStringList{"4600"}
                                 << QStringList{"setColorTempture(4600)"};
    QTest::newRow("special red and blue")
        << "special" << QString() << "wb"
        << QStringList{"ids_kestview_camerapane_red", "ids_kestview_camerapane_blue"} << QList<int>{18, 20}
        << QStringList{"18", "20"} << QStringList{"setWBRed(18)", "setWBBlue(20)"};
    QTest::newRow("sharpness and denoise") << "special" << QString() << "hdmi" << QStringList{"sharpness", "de"}
                                           << QList<int>{3, 5} << QStringList{"3", "5"}
                                           << QStringList{"setSharpness(3)", "setDenoise(5)"};
}

void TestMainWindowUvcParams::defaultsButtons()
{
    QFETCH(QString, camera);
    QFETCH(QString, setup);
    QFETCH(QString, family);
    QFETCH(QStringList, sliders);
    QFETCH(QList<int>, defaults);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, settings);

    MainWindowHarness h;
    QVERIFY(OpenUvc(h, camera, setup));
    QWidget* panel = ShownPanel(h.window(), family);
    QVERIFY(panel);
    // The special device's red and blue sliders take moves in manual mode.
    if (family == QLatin1String("wb") && camera == QLatin1String("special"))
        PanelButton(panel, "m")->click();
    for (const QString& name : sliders) {
        QSlider* slider = PanelSlider(panel, name.toLatin1().constData());
        // Moving to minimum+1 puts each slider off its default in every row. For example, the
        // special gain at 0..63 with default 0 goes to 1, so a reset back to 0 is visible.
        slider->setValue(slider->minimum() + 1);
    }
    // Only calls made after the moves are kept, so the setter checked below must come from the
    // defaults button.
    h.uvc().calls.clear();

    PanelButton(panel, "ids_defaults")->click();

    for (int i = 0; i < sliders.size(); ++i) {
        const QByteArray id = sliders.at(i).toLatin1();
        QCOMPARE(PanelSlider(panel, id.constData())->value(), defaults.at(i));
        QCOMPARE(PanelValueLabel(panel, id.constData())->text(), labels.at(i));
        const QString setting = settings.at(i);
        // The setter name is the text before '(', e.g. "setGain" from "setGain(16)". Only its last
        // recorded argument is compared with the text between the parentheses, "16".
        const QStringList args = h.uvc().callArgs(setting.left(setting.indexOf(QLatin1Char('('))));
        QVERIFY2(!args.isEmpty(), qPrintable(setting));
        QCOMPARE(args.last(), setting.section(QLatin1Char('('), 1).chopped(1));
    }
}

void TestMainWindowUvcParams::sCmosExposureLabel_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("label");

    // An exponent t of two lasts 2^t * 1000 / 8.188 microseconds.
    QTest::newRow("low end") << "0,12,9" << 0 << "0.12ms";
    QTest::newRow("high end") << "0,12,9" << 12 << "500.24ms";
    QTest::newRow("negative exponent") << "-3,26,9" << -3 << "0.01ms";
    // At position 25 the formula gives 2^25 * 1000 / 8.188, about 4098 seconds, which reads as
    // 01h08m18s plus the millisecond part.
    QTest::newRow("longest that fits") << "-3,26,9" << 25 << "01h08m18s0.98ms";
    // Position 26 expects the same label as INT_MAX below, so every position from 26 up reads this
    // one longest label.
    QTest::newRow("beyond the label") << "-3,26,9" << 26 << "01h11m34s967.29ms";
    QTest::newRow("top of a huge range") << "-9000000000,9000000000,9" << INT_MAX << "01h11m34s967.29ms";
    QTest::newRow("bottom of a huge range") << "-9000000000,9000000000,9" << INT_MIN << "0.00ms";
}

void TestMainWindowUvcParams::sCmosExposureLabel()
{
    QFETCH(QString, range);
    QFETCH(int, position);
    QFETCH(QString, label);

    MainWindowHarness h;
    // AutoExposure is switched off so the slider is enabled. The range is appended last, after the
    // ExposureTime name.
    QVERIFY(OpenUvc(h, QStringLiteral("ordinary"), QStringLiteral("AutoExposure=off;ExposureTime=") + range));
    QWidget* panel = ShownPanel(h.window(), QStringLiteral("exp"));
    QSlider* slider = PanelSlider(panel, "exposuretime");
    h.uvc().calls.clear();

    // A programmatic setValue still goes through the slider's value signal, which is what reaches
    // the camera and the label.
    slider->setValue(position);

    // The slider keeps the position, including INT_MIN and INT_MAX, because the huge range was
    // clamped to the full int range.
    QCOMPARE(slider->value(), position);
    // Exactly one setter call with the position is expected. A repeat or a second write would fail
    // the comparison.
    QCOMPARE(h.uvc().callArgs(QStringLiteral("setExposureTime")), QStringList{QString::number(position)});
    QCOMPARE(PanelValueLabel(panel, "exposuretime")->text(), label);
}

void TestMainWindowUvcParams::registerWritesStayWithTheSpecialDevice_data()
{
    // The panels the special device shows stay wired, hidden, while the
    // next camera is open; what they report must not reach that camera.
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("value");
    QTest::newRow("mains frequency") << "RyPowerPanel" << "clickedLightFrequency" << 0;
    QTest::newRow("horizontal flip") << "RyFlipPanel" << "clickedHFlip" << 0;
    QTest::newRow("vertical flip") << "RyFlipPanel" << "clickedVFlip" << 0;
    QTest::newRow("negative") << "RyChromaPanel" << "clickedColorMode" << 2;
    QTest::newRow("sharpness") << "RyHDMIMiscPanel" << "valueSharpnessChanged" << 4;
    QTest::newRow("denoise") << "RyHDMIMiscPanel" << "valueDenoiseChanged" << 4;
    QTest::newRow("sharpness defaults") << "RyHDMIMiscPanel" << "hdmiMiscDefault" << 0;
    QTest::newRow("white-balance mode") << "RyAWBPanel" << "WBMode" << 1;
    QTest::newRow("red") << "RyAWBPanel" << "valueWBRChanged" << 10;
    QTest::newRow("target") << "RyLLExpPanel" << "valueAETgtChanged" << 10;
}

void TestMainWindowUvcParams::registerWritesStayWithTheSpecialDevice()
{
    QFETCH(QString, panel);
    QFETCH(QString, signal);
    QFETCH(int, value);

    MainWindowHarness h;
    // Both devices are listed in one script so the second can be opened after the first closes
    // without reconfiguring.
    h.uvc().devices = {{CameraId(QStringLiteral("special")), CameraName(QStringLiteral("special"))},
                       {CameraId(QStringLiteral("ordinary")), CameraName(QStringLiteral("ordinary"))}};
    h.uvc().ranges = kSpecialRanges;
    QVERIFY(h.configure());
    h.createWindow();
    QVERIFY(h.clickCamera(CameraName(QStringLiteral("special"))));
    // The newest tab is closed, which is taken to be the special device's tab.
    QVERIFY(h.closeTab(h.tabTitles().size() - 1));
    QVERIFY(h.clickCamera(CameraName(QStringLiteral("ordinary"))));
    QVERIFY(h.uvc().camera && h.uvc().camera->id() == CameraId(QStringLiteral("ordinary")));
    QWidget* sender = nullptr;
    // findChildren searches the whole widget tree. The first widget whose class name matches is
    // used, including panels that are now hidden.
    for (QWidget* widget : h.window()->findChildren<QWidget*>()) {
        if (QLatin1String(widget->metaObject()->className()) == panel) {
            sender = widget;
            break;
        }
    }
    QVERIFY(sender);
    h.uvc().calls.clear();

    // The control is empty, so ActOnPanel emits the named signal on the chosen panel with the
    // value.
    QVERIFY(ActOnPanel(sender, signal, QString(), value));
    QCOMPARE(Settings(h.uvc()), QStringList());
}

void TestMainWindowUvcParams::nothingOfAnSdkCameraBefore_data()
{
    QTest::addColumn<QString>("kind");
    // Both flip boxes ticked on the SDK camera.
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QString>("camera");
    // A Seen() probe, "all <operation>": the arguments of every call of it
    // while the UVC camera opened, or "zoom": the zoom box.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");

    // "Z" and "K!" are passed to OpenKind() as given. Only their effects are probed here.
    QTest::newRow("horizontal flip") << "Z" << true << "special" << "button flip horiz" << "unchecked on";
    QTest::newRow("vertical flip") << "Z" << true << "special" << "button flip vert" << "unchecked on";
    // Both axes are written as unflipped when the UVC camera opens: horizontal with "0, 0" and
    // vertical with "1, 0".
    QTest::newRow("the camera unflipped") << "Z" << true << "special" << "all setFlipMode" << "0, 0 | 1, 0";
    QTest::newRow("low-light box") << "K!" << false << "ordinary" << "button exp ll" << "unchecked on";
    // The platform draws the picture; it is not zoomed.
    QTest::newRow("zoom, special device") << "Z" << false << "special" << "zoom" << "100% off";
    QTest::newRow("zoom, ordinary camera") << "Z" << false << "ordinary" << "zoom" << "100% off";
}

void TestMainWindowUvcParams::nothingOfAnSdkCameraBefore()
{
    QFETCH(QString, kind);
    QFETCH(bool, flipped);
    QFETCH(QString, camera);
    QFETCH(QString, what);
    QFETCH(QString, expected);

    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    h.uvc().devices = {{CameraId(camera), CameraName(camera)}};
    if (camera == QLatin1String("special"))
        h.uvc().ranges = kSpecialRanges;
    QVERIFY(OpenKind(h, kind));
    // Clicking both flip boxes leaves the SDK camera flipped, which the UVC rows must not inherit.
    if (flipped) {
        for (const char* box : {"horiz", "vert"})
            PanelButton(ShownPanel(h.window(), QStringLiteral("flip")), box)->click();
    }
    // Tab 0 is the SDK camera's tab. Closing it before the UVC click means the UVC camera opens
    // after the SDK camera is gone.
    QVERIFY(h.closeTab(0));
    QVERIFY(h.clickCamera(CameraName(camera)));
    QVERIFY(h.uvc().camera && h.uvc().callCount(QStringLiteral("startSCMOSCamera")) == 1);

    if (what == QLatin1String("zoom")) {
        // The zoom box is the widget of the fourth toolbar action of the first toolbar found.
        auto* zoom = qobject_cast<QComboBox*>(h.window()->findChild<QToolBar*>()->widgetForAction(h.toolAction(3)));
        QCOMPARE(zoom->currentText() + QLatin1Char(' ') + Enabled(zoom), expected);
    } else if (what.startsWith(QLatin1String("all "))) {
        // Every call of the operation is joined with " | ", so both the count and the order of the
        // calls are compared.
        QCOMPARE(h.uvc().callArgs(what.mid(4)).join(QLatin1String(" | ")), expected);
    } else {
        QCOMPARE(Seen(h, what), expected);
    }
}

namespace {

// Collects every message delivered while KeepMessage is installed. It is cleared by the test
// before use.
QStringList g_messages;

// Ignores type and context and appends only the message text.
void KeepMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages << message;
}

}  // namespace

void TestMainWindowUvcParams::sharpnessAndDenoisePrintNothing()
{
    MainWindowHarness h;
    QVERIFY(OpenUvc(h, QStringLiteral("special")));
    QWidget* panel = ShownPanel(h.window(), QStringLiteral("hdmi"));
    // Clearing here drops anything logged while opening, so only messages from the two slider
    // moves are counted.
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepMessage);
    // The && skips the denoise move if the sharpness move fails. Both results are held so the
    // handler can be restored first.
    const bool moved = ActOnPanel(panel, QStringLiteral("slider"), QStringLiteral("sharpness"), 6)
                       && ActOnPanel(panel, QStringLiteral("slider"), QStringLiteral("de"), 2);
    // The previous handler is restored before any QVERIFY, because a failing verification returns
    // at once and would otherwise leave KeepMessage installed.
    qInstallMessageHandler(previous);
    QVERIFY(moved);
    // Confirms the sharpness move reached the camera, so an empty message list is not simply the
    // result of no work being done.
    QCOMPARE(h.uvc().callArgs(QStringLiteral("setSharpness")).last(), QStringLiteral("6"));
    QCOMPARE(g_messages, QStringList());
}

// Creates the application, runs every private slot of the class in declaration order, and returns
// the test result as the exit code.
QTEST_MAIN(TestMainWindowUvcParams)
#include "tst_mainwindowuvcparams.moc"
