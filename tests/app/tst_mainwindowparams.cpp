/*
 * Drives the main window against a simulated camera SDK, through `MainWindowHarness`, to test
 * settings in both directions. One direction is a panel move that must reach the camera as a
 * logged SDK write. The other is a camera report that must move the panel without being written
 * back. A last test checks that the rendered picture changes as the setting says. The
 * anonymous-namespace helpers support these checks: they deliver queued camera events at once,
 * reduce the SDK call log to settings writes, model the exposure slider's square law both ways,
 * and measure brightness, colour and mirroring in frames. Each test builds its own harness, so no
 * state is shared between test functions.
 */
#include "camerakinds.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "panelactions.h"
#include "paneltesthelpers.h"
#include "panelprobe.h"
#include "patience.h"
#include "rybitdepthpanel.h"
#include "rychromapanel.h"
#include "rycolorpanel.h"
#include "ryexppanel.h"
#include "ryflippanel.h"
#include "ryframepanel.h"
#include "ryhistpanel.h"
#include "rypowerpanel.h"
#include "rysamplepanel.h"
#include "rywbpanel.h"
#include "videoitem.h"
#include "videoview.h"
#include "viewmouse.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QtTest>

#include <cmath>

namespace {

// Short names for the two simulated libraries. The tests use them to pick a call log, a device to
// step, or a device to plug.
const SimSdkControl::Library Z = SimSdkControl::Zizozud;
const SimSdkControl::Library K = SimSdkControl::Kestnam;

// Camera events reach the window queued, as they do from the SDK's thread.
void Report(MainWindow* window, uint flag)
{
    // The emit only queues the slot call. Sending the posted `MetaCall` events runs it now, so the
    // caller can check the panel on the next line without spinning an event loop.
    emit window->eventOccurred(flag);
    QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
}

// Same as the single-argument form. It serves reports that name a parameter, such as a Kestnam
// parameter id.
void Report(MainWindow* window, uint flag, uint param)
{
    emit window->eventOccurred(flag, param);
    QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
}

// What reached the cameras as settings, "entry(arguments)" without the handle.
QStringList Writes(SimSdkControl& sdk)
{
    // Calls are listed library by library: every Zizozud write comes before any Kestnam write,
    // whatever their real order. Comparisons are exact only because a test uses one library at a
    // time.
    QStringList writes;
    for (SimSdkControl::Library lib : {Z, K}) {
        for (const SimSdkControl::Call& call : sdk.callLog(lib)) {
            // Besides every `_put_` entry, two Zizozud commands count as writes because they
            // change camera settings without a `put` name.
            const bool write = call.entry.contains(QLatin1String("_put_"))
                               || call.entry == QLatin1String("Zizozud_AwbOnePush")
                               || call.entry == QLatin1String("Zizozud_LevelRangeAuto");
            if (!write)
                continue;
            // Everything up to the first ", " is dropped. For example, args "h, 45" on
            // `Zizozud_put_Hue` give "Zizozud_put_Hue(45)", and a call with only one argument
            // gives empty parentheses, as in "Zizozud_LevelRangeAuto()".
            const int comma = call.args.indexOf(QLatin1String(", "));
            writes << call.entry + QLatin1Char('(') + (comma < 0 ? QString() : call.args.mid(comma + 2))
                          + QLatin1Char(')');
        }
    }
    return writes;
}

// The square law of the exposure slider, as the user reads it off the label.
unsigned SliderTime(int position, unsigned min, unsigned max)
{
    // The time is min + (max - min) * (position/1000)², floored. Example with min 100 and max
    // 1000100: position 500 gives 100 + 1000000 * 0.25 = 250100 us, shown as "250.10ms". Position
    // 0 gives min, and position 1000 gives max.
    return unsigned(std::floor(min + double(max - min) * (double(position) * position / 1e6)));
}

// The last slider position whose time does not exceed time.
int SliderPosition(unsigned time, unsigned min, unsigned max)
{
    int position = 0;
    // This is a linear search over positions 0 to 1000, so the result is 0 when time is below the
    // position-1 time, and 1000 when time is at or above max. Example with min 100 and max 1000100
    // for 10000 us: position 99 gives 9901 and position 100 gives 10100, so the result is 99.
    while (position < 1000 && SliderTime(position + 1, min, max) <= time)
        ++position;
    return position;
}

// Every slider position and check state of the dock, to see what moved.
QStringList ControlStates(MainWindow* window)
{
    QStringList states;
    // The order is `findChildren` order, so two lists compare equal only while the window's
    // children are unchanged between the calls.
    for (QSlider* slider : window->findChildren<QSlider*>())
        states << QString::number(slider->value());
    // Unchecked-only buttons carry no state and are left out. Only checkable buttons add their 0
    // or 1.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->isCheckable())
            states << QString::number(button->isChecked());
    }
    return states;
}

// Averages one channel (0 red, 1 green, 2 blue) over rows 1 up to three quarters of the height.
// Example: a 480-row frame averages rows 1 to 359.
double Mean(const QImage& image, int channel)
{
    // Converting to `RGB888` makes each pixel three bytes in R, G, B order, so `3 * x + channel`
    // indexes one sample.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    // Row 0 carries the frame marks, the bottom rows the sequence blocks.
    const int rows = rgb.height() * 3 / 4;
    for (int y = 1; y < rows; ++y)
        for (int x = 0; x < rgb.width(); ++x)
            sum += rgb.constScanLine(y)[3 * x + channel];
    // The divisor counts rows 1 to rows-1 times the width, which matches the samples summed above.
    return sum / (double(rows - 1) * rgb.width());
}

// Weighs the three channel means with the BT.601 luma coefficients, giving one brightness figure
// on a 0 to 255 scale.
double Luma(const QImage& image)
{
    return 0.299 * Mean(image, 0) + 0.587 * Mean(image, 1) + 0.114 * Mean(image, 2);
}

// The mean spread between the channels of a pixel: 0 for a grey picture.
double ColourSpread(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    const int rows = rgb.height() * 3 / 4;
    for (int y = 1; y < rows; ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = line[3 * x], g = line[3 * x + 1], b = line[3 * x + 2];
            // Per pixel, the largest channel minus the smallest. A grey pixel adds 0, and a pure
            // red one adds 255.
            sum += std::max({r, g, b}) - std::min({r, g, b});
        }
    }
    return sum / (double(rows - 1) * rgb.width());
}

// How far apart two pictures are, pixel by pixel, over the rows between the marks.
double Distance(const QImage& a, const QImage& b)
{
    // Both images are read with the first one's size, so the second must be at least as large.
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    const int rows = x.height() * 3 / 4;
    // The rows run from one eighth to three quarters of the height, which skips the marks at the
    // top and the sequence blocks at the bottom.
    for (int row = x.height() / 8; row < rows; ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < 3 * x.width(); ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    // The sum is not normalised. It is only compared with another distance over the same rows.
    return sum;
}

}  // namespace

// Qt Test runs each private slot as a test, and each `_data` slot supplies the rows of its
// partner. Every test builds a fresh harness and opens the camera kind it needs.
class TestMainWindowParams : public QObject
{
    Q_OBJECT

private slots:
    // Panel to camera
    void slotReachesTheCamera_data();
    void slotReachesTheCamera();
    void autoExposureSwitchesTheSliders_data();
    void autoExposureSwitchesTheSliders();
    void defaultsButtonsRestoreTheDefaults_data();
    void defaultsButtonsRestoreTheDefaults();

    // Camera to panel
    void zizozudAutoExposureMovesTheSliders();
    void onePushResultReachesThePanelOnTheGuiThread();
    void zizozudWhiteBalanceReportMovesThePanel_data();
    void zizozudWhiteBalanceReportMovesThePanel();
    void kestnamParameterReports_data();
    void kestnamParameterReports();
    void kestnamReportsWaitWhileTheExposureSliderIsHeld();
    void aSliderHeldWhileItsCameraGoesHoldsNoLaterCameraBack();
    void kestnamAutoWhiteBalanceSwitchesOnAgain();
    void kestnamAutoWhiteBalanceIsShownAndAMoveEndsIt_data();
    void kestnamAutoWhiteBalanceIsShownAndAMoveEndsIt();
    void kestnamExposureEchoDoesNotCreep_data();
    void kestnamExposureEchoDoesNotCreep();

    // The picture follows
    void pictureFollowsTheChange_data();
    void pictureFollowsTheChange();
};

// Each row names a camera kind, extra camera settings, the panel family, an action on a control
// with a value, the exact writes expected, and the label text expected after the action. An empty
// label skips the label check.
void TestMainWindowParams::slotReachesTheCamera_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("label");
    // An SDK entry whose next call fails.
    QTest::addColumn<QString>("failing");

    // An empty extra string opens the camera with no added settings.
    const QString none;
    // The camera balances itself from the start.
    const QString awbOn = QStringLiteral(R"("caps": {"12": [0, 0, 1, 1]})");
    // The lambda fills every column but the last with an empty string, so no SDK entry is set to
    // fail in these rows.
    auto row = [&](const char* name, const char* kind, const QString& extra, const char* family,
                   const char* action, const char* control, int value, const QStringList& writes,
                   const char* label) {
        QTest::newRow(name) << kind << extra << family << action << control << value << writes << label
                            << QString();
    };

    // In the colour rows, the Zizozud writes carry the slider value under a named entry. The
    // Kestnam writes pass a parameter id first, for example 7 for hue.
    row("Z hue", "Z", none, "color", "slider", "hue", 45, {"Zizozud_put_Hue(45)"}, "45");
    row("Z saturation", "Z", none, "color", "slider", "saturation", 200, {"Zizozud_put_Saturation(200)"}, "200");
    row("Z brightness", "Z", none, "color", "slider", "brightness", -20, {"Zizozud_put_Brightness(-20)"}, "-20");
    row("Z contrast", "Z", none, "color", "slider", "constrast", 30, {"Zizozud_put_Contrast(30)"}, "30");
    row("Z gamma", "Z", none, "color", "slider", "gamma", 150, {"Zizozud_put_Gamma(150)"}, "150");
    row("KI hue", "KI", none, "color", "slider", "hue", -45, {"Kestnam_put_Para(7, -45)"}, "-45");
    row("KI saturation", "KI", none, "color", "slider", "saturation", 60, {"Kestnam_put_Para(8, 60)"}, "60");
    row("KI brightness", "KI", none, "color", "slider", "brightness", 10, {"Kestnam_put_Para(9, 10)"}, "10");
    row("KI contrast", "KI", none, "color", "slider", "constrast", -30, {"Kestnam_put_Para(6, -30)"}, "-30");
    row("KI gamma", "KI", none, "color", "slider", "gamma", 60, {"Kestnam_put_Para(10, 60)"}, "60");

    row("Z target", "Z", none, "exp", "slider", "target", 150, {"Zizozud_put_AutoExpoTarget(150)"}, "150");
    row("KI target", "KI", none, "exp", "slider", "target", 150, {"Kestnam_put_Para(3, 150)"}, "150");
    // The time rows follow `SliderTime` on the range 100 to 1000100 us. Position 1000 gives
    // 1000100 us, and position 0 on the K! row gives the minimum of 100 us, shown as "0.10ms".
    row("Z time 500", "Z", none, "exp", "slider", "exposuretime", 500, {"Zizozud_put_ExpoTime(250100)"},
        "250.10ms");
    row("Z time 1000", "Z", none, "exp", "slider", "exposuretime", 1000, {"Zizozud_put_ExpoTime(1000100)"},
        "1000.10ms");
    row("KI time 500", "KI", none, "exp", "slider", "exposuretime", 500, {"Kestnam_put_Para(1, 250100)"},
        "250.10ms");
    row("K! time 0", "K!", none, "exp", "slider", "exposuretime", 0, {"Kestnam_put_Para(1, 100)"}, "0.10ms");
    row("Z gain", "Z", none, "exp", "slider", "gain", 250, {"Zizozud_put_ExpoAGain(250)"}, "2.5");
    row("K! gain", "K!", none, "exp", "slider", "gain", 300, {"Kestnam_put_Para(2, 300)"}, "300.0");
    // In these check rows, a value of 2 writes 1 and a value of 0 writes 0. Rows with a value of 1
    // expect no write at all.
    row("Z auto exposure on", "Z", none, "exp", "check", "autoexposure", 2, {"Zizozud_put_AutoExpoEnable(1)"}, "");
    row("Z auto exposure state 1", "Z", none, "exp", "check", "autoexposure", 1, {}, "");
    row("KI auto exposure on", "KI", none, "exp", "check", "autoexposure", 2, {"Kestnam_put_Para(11, 1)"}, "");
    row("K! low light off", "K!", none, "exp", "check", "ll", 0, {"Kestnam_put_Para(17, 0)"}, "");
    row("K! low light state 1", "K!", none, "exp", "check", "ll", 1, {}, "");
    // Rows that act by a signal name with an empty control expect no write. They check that those
    // panel signals do not reach the camera.
    row("Z low light reported", "Z", none, "exp", "stateLLCChanged", "", 2, {}, "");

    row("Z temperature", "Z", none, "wb", "slider", "temperature", 5000, {"Zizozud_put_TempTint(5000, 1000)"},
        "5000");
    row("Z tint", "Z", none, "wb", "slider", "tint", 1500, {"Zizozud_put_TempTint(6503, 1500)"}, "1500");
    row("KX temperature", "KX", none, "wb", "slider", "temperature", 5000, {"Kestnam_put_Para(4, 5000)"}, "5000");
    row("KX tint", "KX", none, "wb", "slider", "tint", 1500, {"Kestnam_put_Para(5, 1500)"}, "1500");
    // With automatic white balance already on from `awbOn`, the temperature slider moves and
    // updates its label but sends nothing.
    row("K! temperature while automatic", "K!", awbOn, "wb", "slider", "temperature", 5000, {}, "5000");
    row("K! automatic off", "K!", awbOn, "wb", "check", "auto", 0, {"Kestnam_put_Para(12, 0)"}, "");
    row("K! automatic on", "K!", none, "wb", "check", "auto", 2, {"Kestnam_put_Para(12, 1)"}, "");
    row("K! automatic state 1", "K!", none, "wb", "check", "auto", 1, {}, "");
    row("KI red", "KI", none, "wb", "slider", "ids_kestview_camerapane_red", 100, {"Kestnam_put_Para(19, 100)"},
        "100");
    row("KI green", "KI", none, "wb", "slider", "ids_kestview_camerapane_green", 90, {"Kestnam_put_Para(20, 90)"},
        "90");
    row("KI blue", "KI", none, "wb", "slider", "ids_kestview_camerapane_blue", 110, {"Kestnam_put_Para(21, 110)"},
        "110");
    row("Z red reported", "Z", none, "wb", "valueWBRChanged", "", 100, {}, "");
    // The Zizozud one push is its own SDK command, called with two pointer arguments that the log
    // shows as "&". The KX one push instead switches parameter 12 to 1.
    row("Z one push", "Z", none, "wb", "click", "white", 0, {"Zizozud_AwbOnePush(&, &)"}, "");
    row("KX one push", "KX", none, "wb", "click", "white", 0, {"Kestnam_put_Para(12, 1)"}, "");

    row("Z horizontal flip", "Z", none, "flip", "click", "horiz", 0, {"Zizozud_put_HFlip(1)"}, "");
    row("Z vertical flip", "Z", none, "flip", "click", "vert", 0, {"Zizozud_put_VFlip(1)"}, "");
    row("KI horizontal flip", "KI", none, "flip", "click", "horiz", 0, {"Kestnam_put_Para(130, 1)"}, "");
    row("KI vertical flip", "KI", none, "flip", "click", "vert", 0, {"Kestnam_put_Para(129, 1)"}, "");
    row("Z grey", "Z", none, "chroma", "click", "gray", 0, {"Zizozud_put_Chrome(1)"}, "");
    row("KI grey", "KI", none, "chroma", "click", "gray", 0, {"Kestnam_put_Para(128, 1)"}, "");
    row("Z negative", "Z", none, "chroma", "clickedColorMode", "", 2, {}, "");
    row("KI negative", "KI", none, "chroma", "clickedColorMode", "", 2, {}, "");
    row("Z 60 Hz", "Z", none, "power", "click", "ac60", 0, {"Zizozud_put_HZ(0)"}, "");
    row("Z 50 Hz", "Z", none, "power", "click", "ac50", 0, {"Zizozud_put_HZ(1)"}, "");
    row("Z DC", "Z", none, "power", "click", "dc", 0, {"Zizozud_put_HZ(2)"}, "");
    row("KI 60 Hz", "KI", none, "power", "click", "ac60", 0, {"Kestnam_put_Para(14, 0)"}, "");
    row("Z skipping", "Z", none, "sample", "click", "skip", 0, {"Zizozud_put_Mode(1)"}, "");
    row("KI skipping", "KI", none, "sample", "click", "skip", 0, {"Kestnam_put_Para(13, 1)"}, "");
    // For "nth radio" the value picks a radio button by index. Index 1 here ends in
    // `Zizozud_put_Option(6, 1)`.
    row("Z high bit depth", "Z", none, "bitdepth", "nth radio", "", 1, {"Zizozud_put_Option(6, 1)"}, "");
    row("KI bit depth reported", "KI", none, "bitdepth", "clickedBitdepth", "", 0, {}, "");
    row("Z frame speed", "Z", none, "frame", "only slider", "", 1, {"Zizozud_put_Speed(1)"}, "");
    row("KI frame speed reported", "KI", none, "frame", "valueFrameSpeedChanged", "", 1, {}, "");
    // The level defaults send the four channel ranges in one call, each shown as "0..255".
    row("Z level defaults", "Z", none, "hist", "click", "ids_defaults", 0,
        {"Zizozud_put_LevelRange(0..255, 0..255, 0..255, 0..255)"}, "");
    row("Z automatic levels", "Z", none, "hist", "click", "ids_auto", 0, {"Zizozud_LevelRangeAuto()"}, "");
    row("KI level defaults reported", "KI", none, "hist", "clickedHisDft", "", 0, {}, "");

    // A getter that fails leaves its preset 0.
    QTest::newRow("Z temperature, tint unread")
        << "Z" << none << "wb" << "slider" << "temperature" << 5000
        << QStringList{"Zizozud_put_TempTint(5000, 0)"} << "5000" << "Zizozud_get_TempTint";
    // The temperature and tint go out in one call, so the value not being moved comes from
    // `Zizozud_get_TempTint`. When that read fails, the expected write carries 0 in its place.
    QTest::newRow("Z tint, temperature unread")
        << "Z" << none << "wb" << "slider" << "tint" << 1500 << QStringList{"Zizozud_put_TempTint(0, 1500)"}
        << "1500" << "Zizozud_get_TempTint";
}

// Opens the kind, acts once on the shown panel, and compares the full write list and the label
// text.
void TestMainWindowParams::slotReachesTheCamera()
{
    QFETCH(QString, kind);
    QFETCH(QString, extra);
    QFETCH(QString, family);
    QFETCH(QString, action);
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QStringList, writes);
    QFETCH(QString, label);
    QFETCH(QString, failing);

    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    QVERIFY(OpenKind(h, kind, extra));
    QWidget* panel = ShownPanel(h.window(), family);
    QVERIFY(panel);
    // Clearing after opening drops the writes made while the camera was being opened, so only the
    // action's writes are compared.
    h.sdk().clearCallLog();
    // The failure is armed after the log is cleared and just before the action, so only the getter
    // the action triggers fails.
    if (!failing.isEmpty())
        QVERIFY(h.sdk().failNext(failing));

    // `ActOnPanel` returns false when it cannot find or drive the control. The control's name then
    // becomes the failure message.
    QVERIFY2(ActOnPanel(panel, action, control, value), qPrintable(control));
    QCOMPARE(Writes(h.sdk()), writes);
    // The value label is found under the same name id as the control.
    if (!label.isEmpty())
        QCOMPARE(PanelValueLabel(panel, control.toLatin1().constData())->text(), label);
}

// Each row gives the camera kind, whether its exposure panel has a low-light box to check, and
// whether the exposure rectangle follows the box.
void TestMainWindowParams::autoExposureSwitchesTheSliders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("lowLight");
    // The exposure rectangle of a Zizozud camera shows where it meters.
    QTest::addColumn<bool>("meters");
    QTest::newRow("Zizozud") << "Z" << false << true;
    QTest::newRow("Kestnam I") << "KI" << false << false;
    QTest::newRow("Kestnam !") << "K!" << true << false;
}

// Switches automatic exposure on, then off, and checks the controls after each switch, so both
// transitions are covered.
void TestMainWindowParams::autoExposureSwitchesTheSliders()
{
    QFETCH(QString, kind);
    QFETCH(bool, lowLight);
    QFETCH(bool, meters);

    MainWindowHarness h;
    QVERIFY(OpenKind(h, kind));
    QWidget* panel = ShownPanel(h.window(), QStringLiteral("exp"));
    auto* box = qobject_cast<QCheckBox*>(PanelButton(panel, "autoexposure"));
    QVERIFY(box);
    VideoItem* item = FrameItemOf(h.view(0));
    // Cameras that do not meter keep this starting state of the rectangle whatever the box shows.
    const bool hiddenAtStart = item->isExpRectHidden();

    // In automatic mode, exposure time and gain are disabled and the target slider is enabled, and
    // the low-light box follows the target. In manual mode each of these is reversed.
    for (bool on : {true, false}) {
        box->setChecked(on);
        QCOMPARE(PanelSlider(panel, "exposuretime")->isEnabled(), !on);
        QCOMPARE(PanelSlider(panel, "gain")->isEnabled(), !on);
        if (QSlider* target = PanelSlider(panel, "target"))
            QCOMPARE(target->isEnabled(), on);
        if (lowLight)
            QCOMPARE(PanelButton(panel, "ll")->isEnabled(), on);
        // For a metering camera the rectangle is shown exactly while automatic exposure is on.
        QCOMPARE(item->isExpRectHidden(), meters ? !on : hiddenAtStart);
    }
}

// Each row moves every listed slider to its value in `moved`, clicks the defaults button, and
// expects the values in `defaults` and the listed writes.
void TestMainWindowParams::defaultsButtonsRestoreTheDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("family");
    // The sliders by their name ids, moved to the first value, then the defaults.
    QTest::addColumn<QStringList>("sliders");
    QTest::addColumn<QList<int>>("moved");
    QTest::addColumn<QList<int>>("defaults");
    QTest::addColumn<QStringList>("writes");

    const QStringList colour{"hue", "saturation", "brightness", "constrast", "gamma"};
    const QStringList rgb{"ids_kestview_camerapane_red", "ids_kestview_camerapane_green",
                          "ids_kestview_camerapane_blue"};
    const QStringList exposure{"target", "exposuretime", "gain"};
    // Each cap lists four numbers for a Kestnam parameter id. The expected Kestnam defaults below
    // are the last number of each list, for example 20 for hue (id 7), 150 for gain (id 2) and 99
    // for target (id 3).
    const QString kestnamDefaults = QStringLiteral(
        R"("caps": {"7": [0, -180, 180, 20], "8": [0, 0, 255, 100], "9": [0, -64, 64, -5], "6": [0, -100, 100, 7],
                    "10": [0, 20, 180, 90], "19": [0, 0, 255, 120], "20": [0, 0, 255, 130], "21": [0, 0, 255, 140],
                    "3": [0, 16, 235, 99], "2": [0, 100, 1600, 150]})");

    // The Zizozud defaults are fixed values of the panel, since no caps are given.
    QTest::newRow("Zizozud colour") << "Z" << QString() << "color" << colour << QList<int>{50, 50, 50, 50, 50}
                                    << QList<int>{0, 128, 0, 0, 100}
                                    << QStringList{"Zizozud_put_Hue(0)", "Zizozud_put_Saturation(128)",
                                                   "Zizozud_put_Brightness(0)", "Zizozud_put_Contrast(0)",
                                                   "Zizozud_put_Gamma(100)"};
    QTest::newRow("Kestnam colour") << "KI" << kestnamDefaults << "color" << colour
                                    << QList<int>{50, 50, 50, 50, 50} << QList<int>{20, 100, -5, 7, 90}
                                    << QStringList{"Kestnam_put_Para(7, 20)", "Kestnam_put_Para(8, 100)",
                                                   "Kestnam_put_Para(9, -5)", "Kestnam_put_Para(6, 7)",
                                                   "Kestnam_put_Para(10, 90)"};
    QTest::newRow("Zizozud white balance")
        << "Z" << QString() << "wb" << QStringList{"temperature", "tint"} << QList<int>{4000, 1500}
        << QList<int>{6503, 1000} << QStringList{"Zizozud_put_TempTint(6503, 1000)"};
    // The Kestnam white balance defaults end by switching automatic white balance back on with
    // parameter 12.
    QTest::newRow("Kestnam white balance")
        << "KI" << kestnamDefaults << "wb" << rgb << QList<int>{10, 10, 10} << QList<int>{120, 130, 140}
        << QStringList{"Kestnam_put_Para(19, 120)", "Kestnam_put_Para(20, 130)", "Kestnam_put_Para(21, 140)",
                       "Kestnam_put_Para(12, 1)"};
    // Exposure 10 000 us lies between the positions 99 and 100 of the range:
    // the slider stops below it, the camera gets the default itself.
    QTest::newRow("Zizozud exposure") << "Z" << QString() << "exp" << exposure << QList<int>{200, 700, 400}
                                      << QList<int>{120, 99, 100}
                                      << QStringList{"Zizozud_put_AutoExpoTarget(120)",
                                                     "Zizozud_put_ExpoTime(10000)", "Zizozud_put_ExpoAGain(100)"};
    // The time default of 10000 us lands on position 99 again, because `SliderTime(99)` is 9901
    // and `SliderTime(100)` is 10100.
    QTest::newRow("Kestnam exposure") << "KI" << kestnamDefaults << "exp" << exposure
                                      << QList<int>{200, 700, 400} << QList<int>{99, 99, 150}
                                      << QStringList{"Kestnam_put_Para(3, 99)", "Kestnam_put_Para(1, 10000)",
                                                     "Kestnam_put_Para(2, 150)"};
}

// The sliders are moved with their signals live, so the camera holds the moved values before the
// defaults are restored.
void TestMainWindowParams::defaultsButtonsRestoreTheDefaults()
{
    QFETCH(QString, kind);
    QFETCH(QString, extra);
    QFETCH(QString, family);
    QFETCH(QStringList, sliders);
    QFETCH(QList<int>, moved);
    QFETCH(QList<int>, defaults);
    QFETCH(QStringList, writes);

    MainWindowHarness h;
    QVERIFY(OpenKind(h, kind, extra));
    QWidget* panel = ShownPanel(h.window(), family);
    // Slider names are Latin-1 ids, as the panel lookup helpers take a `const char*`.
    for (int i = 0; i < sliders.size(); ++i)
        PanelSlider(panel, sliders.at(i).toLatin1().constData())->setValue(moved.at(i));
    // The log is cleared after the moves, so only writes caused by the click are checked.
    h.sdk().clearCallLog();

    // A single click must move every slider and send every listed default.
    PanelButton(panel, "ids_defaults")->click();

    for (int i = 0; i < sliders.size(); ++i) {
        const QByteArray id = sliders.at(i).toLatin1();
        QCOMPARE(PanelSlider(panel, id.constData())->value(), defaults.at(i));
    }
    // Writes may include more than the listed defaults, so each listed write is only required to
    // appear. The last write is then pinned separately.
    const QStringList seen = Writes(h.sdk());
    for (const QString& write : writes)
        QVERIFY2(seen.contains(write), qPrintable(write + " not in " + seen.join(QLatin1Char(' '))));
    // The last word is the default: nothing else came after it.
    QCOMPARE(seen.last(), writes.last());
}

// Covers three things: automatic exposure reports moving the sliders, the time written back
// matching the slider, and reports being ignored in manual mode.
void TestMainWindowParams::zizozudAutoExposureMovesTheSliders()
{
    MainWindowHarness h;
    QVERIFY(OpenKind(h, QStringLiteral("Z")));
    QWidget* panel = ShownPanel(h.window(), QStringLiteral("exp"));
    QSlider* time = PanelSlider(panel, "exposuretime");
    QSlider* gain = PanelSlider(panel, "gain");
    // The starting position is taken before automatic mode is switched on, so the comparison below
    // shows the reports moved the slider.
    const int startTime = time->value();
    qobject_cast<QCheckBox*>(PanelButton(panel, "autoexposure"))->setChecked(true);

    // A dark picture: the camera's exposure opens up, and each report moves the sliders.
    QVERIFY(h.sdk().setLensCap(Z, 0, true));
    // Stepping frames lets the exposure events reach the window through the harness.
    QVERIFY(h.stepFrames(Z, 0, 20));
    QVERIFY(time->value() > startTime);
    const QStringList times = h.sdk().calls(QStringLiteral("Zizozud_put_ExpoTime"));
    QVERIFY(!times.isEmpty());
    // The time written back is the time the slider stands for, and the label says so.
    const unsigned shown = SliderTime(time->value(), 100, 1000100);
    // `section(", ", 1)` drops the handle and leaves the written time.
    QCOMPARE(times.last().section(QLatin1String(", "), 1), QString::number(shown));
    QCOMPARE(PanelValueLabel(panel, "exposuretime")->text(),
             QString::asprintf("%.2fms", shown / 1000.0));
    QVERIFY(gain->value() >= 100);

    // A report that repeats the last time writes nothing.
    h.sdk().clearCallLog();
    // The camera's time has not changed since the last write, so the window reads it and finds
    // nothing new to send.
    Report(h.window(), ZIZOZUD_EVENT_EXPOSURE);
    QCOMPARE(Writes(h.sdk()), QStringList());

    // Without automatic exposure the reports leave the sliders alone.
    qobject_cast<QCheckBox*>(PanelButton(panel, "autoexposure"))->setChecked(false);
    // Position after switching automatic exposure off, to show that the next report leaves the
    // slider where it is.
    const int manual = time->value();
    h.sdk().clearCallLog();
    Report(h.window(), ZIZOZUD_EVENT_EXPOSURE);
    QCOMPARE(time->value(), manual);
    // In manual mode the report is not even read back from the camera.
    QVERIFY(h.sdk().calls(QStringLiteral("Zizozud_get_ExpoTime")).isEmpty());
}

// Checks that the one-push white balance result, computed on the camera's side, moves the sliders
// only from the GUI thread.
void TestMainWindowParams::onePushResultReachesThePanelOnTheGuiThread()
{
    MainWindowHarness h;
    // The scene settings give the one push a balance that differs from the 6503/1000 start, so a
    // change can be seen.
    QVERIFY(OpenKind(h, QStringLiteral("Z"), QStringLiteral(R"("sceneTemperature": 3200, "sceneTint": 1300)")));
    QWidget* panel = ShownPanel(h.window(), QStringLiteral("wb"));
    QSlider* temperature = PanelSlider(panel, "temperature");
    QSlider* tint = PanelSlider(panel, "tint");
    QVERIFY(h.stepFrames(Z, 0, 1));
    // Each `valueChanged` of the temperature slider records the thread it ran on. The direct
    // connection runs the lambda in the emitting thread.
    QList<QThread*> threads;
    // The lambda captures `threads` by reference, and the list outlives every emission within this
    // test.
    connect(temperature, &QSlider::valueChanged, this, [&] { threads << QThread::currentThread(); },
            Qt::DirectConnection);

    // Clicking starts the one push. Its result must come back queued, not be applied from the
    // SDK's callback.
    PanelButton(panel, "white")->click();
    // A frame is rendered only after the camera's queued one-push work, so its
    // callback has returned; the window has not yet run its event loop.
    QVERIFY(h.sdk().step(Z, 0, 1));
    // The result has not yet been delivered, so the slider still shows its start value.
    QCOMPARE(temperature->value(), 6503);

    // `QTRY_VERIFY` spins the event loop, which lets the queued result arrive and move the slider.
    QTRY_VERIFY_WITH_TIMEOUT(temperature->value() != 6503, kPatienceMs);
    QVERIFY(tint->value() != 1000);
    // Every slider change ran on the test's own thread, which is the GUI thread.
    for (QThread* thread : threads)
        QCOMPARE(thread, QThread::currentThread());
    QCOMPARE(PanelValueLabel(panel, "temperature")->text(), QString::number(temperature->value()));
    QCOMPARE(PanelValueLabel(panel, "tint")->text(), QString::number(tint->value()));
    // The one push ends with the panel's values written to the camera. The last `TempTint` put
    // matches both sliders.
    const QStringList put = h.sdk().calls(QStringLiteral("Zizozud_put_TempTint"));
    QVERIFY(!put.isEmpty());
    QCOMPARE(put.last().section(QLatin1String(", "), 1),
             QString::number(temperature->value()) + ", " + QString::number(tint->value()));
}

// When the read fails, the panel falls back to the preset of 6503 and 1000 rather than keeping the
// values it showed.
void TestMainWindowParams::zizozudWhiteBalanceReportMovesThePanel_data()
{
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("tint");
    QTest::newRow("read") << false << 5000 << 1500;
    QTest::newRow("unread: the neutral preset") << true << 6503 << 1000;
}

// The camera is given 5000/1500, and the panel alone is then moved away. A temperature/tint report
// must then bring the panel back to what the camera reads.
void TestMainWindowParams::zizozudWhiteBalanceReportMovesThePanel()
{
    QFETCH(bool, readFails);
    QFETCH(int, temperature);
    QFETCH(int, tint);

    MainWindowHarness h;
    QVERIFY(OpenKind(h, QStringLiteral("Z")));
    QWidget* panel = ShownPanel(h.window(), QStringLiteral("wb"));
    // These moves reach the camera, so its stored temperature and tint become 5000 and 1500.
    PanelSlider(panel, "temperature")->setValue(5000);
    PanelSlider(panel, "tint")->setValue(1500);
    {
        // With the panel's signals blocked, the next moves change the sliders but are not passed
        // on toward the camera.
        const QSignalBlocker quiet(panel);
        PanelSlider(panel, "temperature")->setValue(9000);
        PanelSlider(panel, "tint")->setValue(400);
    }
    // The failure is armed for the read that the report triggers.
    if (readFails)
        QVERIFY(h.sdk().failNext(QStringLiteral("Zizozud_get_TempTint")));

    // The report leads the window to read temperature and tint, then set both sliders and their
    // labels.
    Report(h.window(), ZIZOZUD_EVENT_TEMPTINT);
    QCOMPARE(PanelSlider(panel, "temperature")->value(), temperature);
    QCOMPARE(PanelSlider(panel, "tint")->value(), tint);
    QCOMPARE(PanelValueLabel(panel, "temperature")->text(), QString::number(temperature));
    QCOMPARE(PanelValueLabel(panel, "tint")->text(), QString::number(tint));
}

// Each row sets a control to `cameraValue` with the camera told, then moves the panel to
// `otherValue` (or `otherControl`) with the camera not told. A `KESTNAM_EVENT_PARA` report for
// `id` must then bring back the camera's value.
void TestMainWindowParams::kestnamParameterReports_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("type");  // "slider", "box", "radio" or "none"
    QTest::addColumn<QString>("control");
    // The camera's value through the panel, then the panel alone to another.
    QTest::addColumn<int>("cameraValue");
    QTest::addColumn<int>("otherValue");
    QTest::addColumn<QString>("otherControl");
    QTest::addColumn<QString>("label");

    // Slider rows use no extra settings and an empty `otherControl`. Their label is the text
    // expected after the report.
    auto slider = [](const char* name, const char* kind, uint id, const char* family, const char* control,
                     int camera, int other, const char* label) {
        QTest::newRow(name) << kind << QString() << id << family << "slider" << control << camera << other
                            << QString() << label;
    };
    slider("1 exposure", "KI", 1, "exp", "exposuretime", 500, 300, "250.10ms");
    slider("2 gain", "KI", 2, "exp", "gain", 400, 200, "4.0");
    slider("3 target", "KI", 3, "exp", "target", 150, 100, "150");
    slider("4 temperature", "KX", 4, "wb", "temperature", 5000, 7000, "5000");
    slider("5 tint", "KX", 5, "wb", "tint", 1500, 900, "1500");
    slider("6 contrast", "KI", 6, "color", "constrast", 40, -40, "40");
    slider("7 hue", "KI", 7, "color", "hue", 90, -90, "90");
    slider("8 saturation", "KI", 8, "color", "saturation", 30, 200, "30");
    slider("9 brightness", "KI", 9, "color", "brightness", 12, -12, "12");
    slider("10 gamma", "KI", 10, "color", "gamma", 140, 40, "140");
    slider("19 red", "KI", 19, "wb", "ids_kestview_camerapane_red", 90, 200, "90");
    slider("20 green", "KI", 20, "wb", "ids_kestview_camerapane_green", 91, 201, "91");
    slider("21 blue", "KI", 21, "wb", "ids_kestview_camerapane_blue", 92, 202, "92");
    // For the box rows the values are check states, where any non-zero value means checked.
    QTest::newRow("11 automatic exposure") << "KI" << QString() << 11u << "exp" << "box" << "autoexposure" << 1
                                           << 0 << QString() << QString();
    QTest::newRow("17 low light") << "K!" << QString() << 17u << "exp" << "box" << "ll" << 0 << 1 << QString()
                                  << QString();
    // The "awb" type also checks the box's enabled state and the temperature slider, for automatic
    // white balance both on and off.
    QTest::newRow("12 automatic white balance")
        << "K!" << QString() << 12u << "wb" << "awb" << "auto" << 1 << 0 << QString() << QString();
    QTest::newRow("12 automatic white balance off")
        << "K!" << QString() << 12u << "wb" << "awb" << "auto" << 0 << 1 << QString() << QString();
    // Radio rows pick a button by clicking it: the camera gets "skip" and the panel alone then
    // shows "bin".
    QTest::newRow("13 sampling") << "KI" << QString() << 13u << "sample" << "radio" << "skip" << 0 << 0
                                 << QString("bin") << QString();
    QTest::newRow("14 mains frequency") << "KI" << QString() << 14u << "power" << "radio" << "ac60" << 0 << 0
                                        << QString("dc") << QString();
    // For these ids the window still reads the parameter but no dock control may change. `addRow`
    // formats the id into the row name.
    for (uint id : {0u, 15u, 16u, 18u, 22u, 0x80u})
        QTest::addRow("%u nothing", id) << "KI" << QString() << id << "exp" << "none" << QString() << 0 << 0
                                        << QString() << QString();
}

// Sets up the split between camera and panel by type, sends one report, and checks that the window
// read the right id, wrote nothing back, and showed the camera's value.
void TestMainWindowParams::kestnamParameterReports()
{
    QFETCH(QString, kind);
    QFETCH(QString, extra);
    QFETCH(uint, id);
    QFETCH(QString, family);
    QFETCH(QString, type);
    QFETCH(QString, control);
    QFETCH(int, cameraValue);
    QFETCH(int, otherValue);
    QFETCH(QString, otherControl);
    QFETCH(QString, label);

    MainWindowHarness h;
    QVERIFY(OpenKind(h, kind, extra));
    QWidget* panel = ShownPanel(h.window(), family);
    const QByteArray name = control.toLatin1();
    const QByteArray otherName = otherControl.toLatin1();

    // The camera takes the value from the panel; then the panel alone shows another.
    if (type == QLatin1String("slider")) {
        // This move reaches the camera. The blocked move that follows changes only what the panel
        // shows.
        PanelSlider(panel, name.constData())->setValue(cameraValue);
        // The blocker lasts to the end of this branch, so only the second move is hidden from the
        // window.
        const QSignalBlocker quiet(panel);
        PanelSlider(panel, name.constData())->setValue(otherValue);
    } else if (type == QLatin1String("box") || type == QLatin1String("awb")) {
        // The box is changed with `setChecked`, which emits `toggled` but not `clicked`.
        auto* box = qobject_cast<QCheckBox*>(PanelButton(panel, name.constData()));
        box->setChecked(cameraValue != 0);
        const QSignalBlocker quiet(panel);
        box->setChecked(otherValue != 0);
        // The call is made with signals still blocked. The end of the test expects the temperature
        // slider enabled exactly when the camera's value is 0.
        if (type == QLatin1String("awb"))
            qobject_cast<RyWBPanel*>(panel)->EnableTemp(cameraValue != 0);
    } else if (type == QLatin1String("radio")) {
        // `click` checks the radio button and emits its signals, so the camera gets this choice.
        // The blocked click after it only moves the panel.
        PanelButton(panel, name.constData())->click();
        const QSignalBlocker quiet(panel);
        PanelButton(panel, otherName.constData())->click();
    }
    // The snapshot taken here lets the "none" rows prove that the report changed no slider or
    // checkable button.
    const QStringList before = ControlStates(h.window());
    // The log is cleared, so the read and write checks below see only what the report caused.
    h.sdk().clearCallLog();

    // The parameter id travels as the report's second argument.
    Report(h.window(), KESTNAM_EVENT_PARA, id);

    // This takes the second argument of the first `get_Para` call, which is the id. Every row,
    // including the "nothing" rows, therefore expects the window to read the reported parameter.
    QCOMPARE(h.sdk().calls(QStringLiteral("Kestnam_get_Para")).value(0).section(QLatin1String(", "), 1, 1),
             QString::number(id));
    // The report is shown, not sent back.
    QCOMPARE(Writes(h.sdk()), QStringList());
    // The branches mirror the setup above: every row ends by checking that the camera's value, not
    // the panel's, is shown.
    if (type == QLatin1String("none")) {
        QCOMPARE(ControlStates(h.window()), before);
    } else if (type == QLatin1String("slider")) {
        QCOMPARE(PanelSlider(panel, name.constData())->value(), cameraValue);
        QCOMPARE(PanelValueLabel(panel, name.constData())->text(), label);
    } else if (type == QLatin1String("box")) {
        QCOMPARE(PanelButton(panel, name.constData())->isChecked(), cameraValue != 0);
    } else if (type == QLatin1String("awb")) {
        // The box shows the camera's state and stays usable either way.
        QVERIFY(PanelButton(panel, name.constData())->isEnabled());
        // The box must match the camera whether automatic white balance is on or off.
        QCOMPARE(PanelButton(panel, name.constData())->isChecked(), cameraValue != 0);
        // The temperature slider is usable only while the camera does not balance itself.
        QCOMPARE(PanelSlider(panel, "temperature")->isEnabled(), cameraValue == 0);
    } else {
        // Radio rows: the camera's button is checked again and the panel's other choice is
        // cleared.
        QVERIFY(PanelButton(panel, name.constData())->isChecked());
        QVERIFY(!PanelButton(panel, otherName.constData())->isChecked());
    }
}

// While the exposure time slider is held down, a gain report must not move the gain slider. After
// release, the next report must move it.
void TestMainWindowParams::kestnamReportsWaitWhileTheExposureSliderIsHeld()
{
    MainWindowHarness h;
    QVERIFY(OpenKind(h, QStringLiteral("KI")));
    QWidget* panel = ShownPanel(h.window(), QStringLiteral("exp"));
    QSlider* gain = PanelSlider(panel, "gain");
    QSlider* time = PanelSlider(panel, "exposuretime");
    // The camera gets gain 400, then the blocked move leaves the panel showing 200.
    gain->setValue(400);
    {
        const QSignalBlocker quiet(panel);
        gain->setValue(200);
    }

    // Pressing on the handle's centre puts the slider down, as the `isSliderDown` check confirms.
    QTest::mousePress(time, Qt::LeftButton, Qt::NoModifier, SliderHandleCentre(time));
    QVERIFY(time->isSliderDown());
    // This report comes while the slider is held, so the gain stays at the panel's 200.
    Report(h.window(), KESTNAM_EVENT_PARA, uint(KESTNAM_PARA_AGAIN));
    QCOMPARE(gain->value(), 200);

    // The release is at the same point, so the handle does not move and no time is written.
    QTest::mouseRelease(time, Qt::LeftButton, Qt::NoModifier, SliderHandleCentre(time));
    // With nothing held, the same report now brings the gain back to the camera's 400.
    Report(h.window(), KESTNAM_EVENT_PARA, uint(KESTNAM_PARA_AGAIN));
    QCOMPARE(gain->value(), 400);
}

// A slider still held when its camera goes away must not make reports from the camera that comes
// back later wait.
void TestMainWindowParams::aSliderHeldWhileItsCameraGoesHoldsNoLaterCameraBack()
{
    MainWindowHarness h;
    QVERIFY(OpenKind(h, QStringLiteral("KI")));
    QWidget* panel = ShownPanel(h.window(), QStringLiteral("exp"));
    QSlider* time = PanelSlider(panel, "exposuretime");
    // The press starts a hold on the first camera's time slider.
    QTest::mousePress(time, Qt::LeftButton, Qt::NoModifier, SliderHandleCentre(time));
    // Unplugging the simulated device makes the window close it. The wait ends once the SDK
    // reports the device closed.
    QVERIFY(h.sdk().plug(K, 0, false));
    // `QTRY` keeps the event loop running, so the window can handle the unplug.
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(K, 0), kPatienceMs);
    // The release comes after the camera's panels were cut off.
    QTest::mouseRelease(time, Qt::LeftButton, Qt::NoModifier, SliderHandleCentre(time));

    // Plugging the device back in lets it appear again in the camera list, under a line that
    // contains "Kes".
    QVERIFY(h.sdk().plug(K, 0, true));
    // The wait ends once the window lists the camera again, so the click below can find it.
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains(QStringLiteral("Kes")), kPatienceMs);
    h.clickCamera(QStringLiteral("Kes"));
    QVERIFY(h.sdk().isStreaming(K, 0));
    // The same panel widget is used again for the reopened camera.
    QSlider* gain = PanelSlider(panel, "gain");
    gain->setValue(400);
    {
        const QSignalBlocker quiet(panel);
        gain->setValue(200);
    }
    // The gain report reaches the panel at once, which shows that the earlier press left no hold
    // behind.
    Report(h.window(), KESTNAM_EVENT_PARA, uint(KESTNAM_PARA_AGAIN));
    QCOMPARE(gain->value(), 400);
}

// With the camera echoing its settings back, switching automatic white balance on, off and on
// again must each send one write and end with the box and temperature slider matching.
void TestMainWindowParams::kestnamAutoWhiteBalanceSwitchesOnAgain()
{
    MainWindowHarness h;
    // `"echo": true` makes the simulated camera report back the parameters it is given. The
    // reports arrive with later frames.
    QVERIFY(OpenKind(h, QStringLiteral("K!"), QStringLiteral(R"("echo": true)")));
    QWidget* panel = ShownPanel(h.window(), QStringLiteral("wb"));
    QAbstractButton* box = PanelButton(panel, "auto");
    QSlider* temperature = PanelSlider(panel, "temperature");

    // The loop assumes the box starts unchecked, so the clicks run on, off, then on.
    for (bool on : {true, false, true}) {
        h.sdk().clearCallLog();
        // The click both toggles the box and sends parameter 12. The echo of that write must not
        // be written again.
        box->click();
        // The echo comes with the next frame.
        QVERIFY(h.stepFrames(K, 0, 2));
        // `callArgs` shows arguments without the handle. Exactly one `put_Para` per click shows
        // the echo caused no second write.
        QCOMPARE(h.sdk().callArgs(QStringLiteral("Kestnam_put_Para")),
                 QStringList{QStringLiteral("12, %1").arg(on ? 1 : 0)});
        QVERIFY(box->isEnabled());
        QCOMPARE(box->isChecked(), on);
        QCOMPARE(temperature->isEnabled(), !on);
    }
}

// Each row gives the button that starts automatic white balance, then a slider, its parameter id
// and a value to move it to. That move must switch the balance off and hold.
void TestMainWindowParams::kestnamAutoWhiteBalanceIsShownAndAMoveEndsIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    // The slider the user moves afterwards, far from where the camera would
    // balance it, with its parameter id.
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("value");

    QTest::newRow("I, white balance") << "KI" << "white" << "ids_kestview_camerapane_red" << 19 << 40;
    QTest::newRow("I, defaults") << "KI" << "ids_defaults" << "ids_kestview_camerapane_blue" << 21 << 230;
    QTest::newRow("other kind, white balance") << "KX" << "white" << "tint" << 5 << 2400;
    QTest::newRow("!, defaults") << "K!" << "ids_defaults" << "temperature" << 4 << 2500;
}

// Automatic white balance started by a button must show in the panel. A later manual move must end
// it, with one write of "12, 0" before the move's own write.
void TestMainWindowParams::kestnamAutoWhiteBalanceIsShownAndAMoveEndsIt()
{
    QFETCH(QString, kind);
    QFETCH(QString, button);
    QFETCH(QString, slider);
    QFETCH(int, id);
    QFETCH(int, value);

    MainWindowHarness h;
    // A warm scene, which the camera's own balance works against.
    QVERIFY(OpenKind(h, kind, QStringLiteral(R"("sceneTemperature": 3000)")));
    QWidget* panel = ShownPanel(h.window(), QStringLiteral("wb"));
    // Keeps only the `put_Para` calls for parameter 12, the automatic white balance switch.
    const auto automatic = [&h] {
        return h.sdk().callArgs(QStringLiteral("Kestnam_put_Para")).filter(QRegularExpression(QStringLiteral("^12, ")));
    };
    h.sdk().clearCallLog();
    // The button's name comes from the row as Latin-1 for the panel lookup.
    PanelButton(panel, button.toLatin1().constData())->click();
    // The camera balances, and its reports do not end it.
    QVERIFY(h.stepFrames(K, 0, 3));
    // Three frames of camera reports still leave just the one "12, 1", so the reports did not
    // switch the balance off.
    QCOMPARE(automatic(), QStringList{QStringLiteral("12, 1")});

    h.sdk().clearCallLog();
    // Panels with an "auto" box must show it checked and lock the temperature. Clicking the box
    // then ends the balance and writes "12, 0".
    if (QAbstractButton* box = PanelButton(panel, "auto")) {
        // The box says so, and the temperature is the camera's.
        QVERIFY(box->isChecked());
        QVERIFY(!PanelSlider(panel, "temperature")->isEnabled());
        // After this click the log holds "12, 0", so the slider move below must not write 12
        // again.
        box->click();
    }
    // Whether or not the box was clicked, the move must be allowed. The expected writes are "12,
    // 0" then the move.
    QSlider* moved = PanelSlider(panel, slider.toLatin1().constData());
    QVERIFY(moved->isEnabled());
    // On panels without the box, this move itself must first write "12, 0" and then its own value.
    moved->setValue(value);
    // The order matters: the balance is switched off before the new value is sent.
    QCOMPARE(h.sdk().callArgs(QStringLiteral("Kestnam_put_Para")),
             QStringList({QStringLiteral("12, 0"), QStringLiteral("%1, %2").arg(id).arg(value)}));

    // The move holds: the camera balances no more.
    QVERIFY(h.stepFrames(K, 0, 10));
    QCOMPARE(moved->value(), value);
    QCOMPARE(automatic(), QStringList{QStringLiteral("12, 0")});
}

// Each row gives a time range, the step at which the camera keeps its time, and slider positions
// to move to in turn.
void TestMainWindowParams::kestnamExposureEchoDoesNotCreep_data()
{
    QTest::addColumn<unsigned>("min");
    QTest::addColumn<unsigned>("max");
    // The camera keeps its time in steps of this many microseconds (0: any time).
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("positions");

    // With a range of 1000000 us, each position has its own time, because the square law gives
    // distinct floors.
    QTest::newRow("a square for every position") << 100u << 1000100u << 0 << QList<int>{500, 333, 7};
    // Many positions share one time: the way back lands on the last of them.
    QTest::newRow("fewer times than positions") << 100u << 1100u << 0 << QList<int>{10, 420, 999};
    // An odd range with a time step of 0 still gives each position back unchanged, because the
    // kept time equals the asked one.
    QTest::newRow("an odd range") << 37u << 999983u << 0 << QList<int>{1, 641, 998};
    // With 1000 us steps, position 501 asks for 251101 us, and the camera keeps 251000.
    // `SliderPosition(251000)` is 500, because 501 would need 251101, so the slider settles on
    // 500.
    QTest::newRow("steps of 1000 us") << 100u << 1000100u << 1000 << QList<int>{500, 501, 333, 7};
    // A step of 997 does not divide the range, so kept times fall between slider times and the
    // slider lands on the last position below.
    QTest::newRow("steps of 997 us") << 100u << 1000100u << 997 << QList<int>{500, 501, 640, 20};
}

// Each move must give exactly one write, and the camera's echoes must then move the slider only to
// the position of the time it kept. They must never write again, so the time cannot drift with
// each echo.
void TestMainWindowParams::kestnamExposureEchoDoesNotCreep()
{
    QFETCH(unsigned, min);
    QFETCH(unsigned, max);
    QFETCH(int, step);
    QFETCH(QList<int>, positions);

    MainWindowHarness h;
    // `arg` fills the lowest placeholder first: `min` goes to both %1, `max` to %2 and the step to
    // %3. Cap 1 is the exposure time with its range, and its default is the minimum.
    const QString range = QStringLiteral(R"("echo": true, "exposureStep": %3, "caps": {"1": [0, %1, %2, %1]})")
                              .arg(min)
                              .arg(max)
                              .arg(step);
    QVERIFY(OpenKind(h, QStringLiteral("KI"), range));
    QWidget* panel = ShownPanel(h.window(), QStringLiteral("exp"));
    QSlider* time = PanelSlider(panel, "exposuretime");

    // Each position is a separate drag, and the log is cleared before each, so its writes are
    // counted alone.
    for (int position : positions) {
        h.sdk().clearCallLog();
        // The press, the value change and the release imitate a drag. Released at the handle's
        // position, the slider sends one write.
        QTest::mousePress(time, Qt::LeftButton, Qt::NoModifier, SliderHandleCentre(time));
        time->setValue(position);
        QTest::mouseRelease(time, Qt::LeftButton, Qt::NoModifier, SliderHandleCentre(time));
        // One move, one write: the time the slider stands for.
        const QStringList set = h.sdk().calls(QStringLiteral("Kestnam_put_Para"));
        // One write for the move. The failure message lists every call seen.
        QVERIFY2(set.size() == 1, qPrintable(set.join(" / ")));
        QCOMPARE(set.last().section(QLatin1String(", "), 1),
                 QStringLiteral("1, %1").arg(SliderTime(position, min, max)));
        // Each frame lets the echoes of the last one reach the window.
        QVERIFY(h.stepFrames(K, 0, 5));
        // After five frames of echoes, the `put_Para` log is unchanged, so no echo was written
        // back.
        QCOMPARE(h.sdk().calls(QStringLiteral("Kestnam_put_Para")), set);
        // The panel shows the time the camera kept.
        const unsigned asked = SliderTime(position, min, max);
        // The camera floors the asked time to its step, but never below min. For example, at
        // position 7 with step 1000, 149 us floors to 0 and is raised to 100.
        const unsigned kept = step == 0 ? asked : std::max(min, asked / unsigned(step) * unsigned(step));
        // An echo that matches the asked time leaves the slider where the user put it. Otherwise
        // the slider moves to the last position whose time fits the kept one.
        QCOMPARE(time->value(), kept == asked ? position : SliderPosition(kept, min, max));
        QCOMPARE(PanelValueLabel(panel, "exposuretime")->text(), QString::asprintf("%.2fms", kept / 1000.0));
    }
    // A later report of the kept time moves and writes nothing.
    const QStringList states = ControlStates(h.window());
    h.sdk().clearCallLog();
    // A report of the time already shown must leave every control in place and send nothing.
    Report(h.window(), KESTNAM_EVENT_PARA, uint(KESTNAM_PARA_EXPOTIME));
    // `ControlStates` covers the whole window, so no other control may move either.
    QCOMPARE(ControlStates(h.window()), states);
    QCOMPARE(Writes(h.sdk()), QStringList());
}

// Each row changes one setting and names what the next frame must show: brighter, warmer, grey,
// mirrored or flipped.
void TestMainWindowParams::pictureFollowsTheChange_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("effect");

    QTest::newRow("Z longer exposure") << "Z" << "exp" << "slider" << "exposuretime" << 200 << "brighter";
    QTest::newRow("Z more gain") << "Z" << "exp" << "slider" << "gain" << 300 << "brighter";
    QTest::newRow("Z higher temperature") << "Z" << "wb" << "slider" << "temperature" << 9000 << "warmer";
    QTest::newRow("Z no saturation") << "Z" << "color" << "slider" << "saturation" << 0 << "grey";
    QTest::newRow("Z grey mode") << "Z" << "chroma" << "click" << "gray" << 0 << "grey";
    QTest::newRow("Z horizontal flip") << "Z" << "flip" << "click" << "horiz" << 0 << "mirrored";
    QTest::newRow("Z vertical flip") << "Z" << "flip" << "click" << "vert" << 0 << "flipped";
    QTest::newRow("KI longer exposure") << "KI" << "exp" << "slider" << "exposuretime" << 200 << "brighter";
    QTest::newRow("KI more gain") << "KI" << "exp" << "slider" << "gain" << 300 << "brighter";
    QTest::newRow("KI more red") << "KI" << "wb" << "slider" << "ids_kestview_camerapane_red" << 200 << "warmer";
    QTest::newRow("KX higher temperature") << "KX" << "wb" << "slider" << "temperature" << 9000 << "warmer";
    QTest::newRow("KI no saturation") << "KI" << "color" << "slider" << "saturation" << 0 << "grey";
    QTest::newRow("KI grey mode") << "KI" << "chroma" << "click" << "gray" << 0 << "grey";
    QTest::newRow("KI horizontal flip") << "KI" << "flip" << "click" << "horiz" << 0 << "mirrored";
    QTest::newRow("KI vertical flip") << "KI" << "flip" << "click" << "vert" << 0 << "flipped";
}

// Compares the frame shown before and after one panel action, using the measures from the helpers.
void TestMainWindowParams::pictureFollowsTheChange()
{
    QFETCH(QString, kind);
    QFETCH(QString, family);
    QFETCH(QString, action);
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QString, effect);

    MainWindowHarness h;
    QVERIFY(OpenKind(h, kind));
    // The kind decides which simulated library is stepped for frames.
    const SimSdkControl::Library lib = KindLibrary(kind);
    QVERIFY(h.stepFrames(lib, 0, 1));
    const QImage before = h.shownImage(0);
    QVERIFY(!before.isNull());

    // The action is applied before stepping a frame, so the frame after it is rendered with the
    // new setting.
    QVERIFY(ActOnPanel(ShownPanel(h.window(), family), action, control, value));
    QVERIFY(h.stepFrames(lib, 0, 1));
    const QImage after = h.shownImage(0);

    // The check requires a luma rise of more than 10 on the 0 to 255 scale. The failure message
    // gives the measured rise.
    if (effect == QLatin1String("brighter")) {
        QVERIFY2(Luma(after) > Luma(before) + 10, qPrintable(QString::number(Luma(after) - Luma(before))));
    } else if (effect == QLatin1String("warmer")) {
        // Warmth is the ratio of the red mean to the blue mean, which must rise by more than ten
        // percent.
        const double was = Mean(before, 0) / Mean(before, 2), is = Mean(after, 0) / Mean(after, 2);
        QVERIFY2(is > was * 1.1, qPrintable(QStringLiteral("%1 -> %2").arg(was).arg(is)));
    } else if (effect == QLatin1String("grey")) {
        // The starting frame must be coloured, with a spread over 10, so that a spread under 1
        // afterwards shows the picture really turned grey.
        QVERIFY(ColourSpread(before) > 10);
        QVERIFY2(ColourSpread(after) < 1, qPrintable(QString::number(ColourSpread(after))));
    } else {
        // "mirrored" flips left to right. Anything else reaching here, namely "flipped", flips top
        // to bottom.
        const bool horizontal = effect == QLatin1String("mirrored");
        const QImage turned = before.mirrored(horizontal, !horizontal);
        // The new frame must be at least four times closer to the turned old frame than to the old
        // frame itself.
        QVERIFY(Distance(after, turned) * 4 < Distance(after, before));
    }
}

// Creates the application object that the widgets need and runs every test slot of the class.
QTEST_MAIN(TestMainWindowParams)
#include "tst_mainwindowparams.moc"
