// The window on the Linux camera object and capture session over a fake
// V4L2 node, listed by the real hot-plug watcher from a device table that the
// test changes: stills that fail, a camera pulled out while it records, and
// sizes the camera cannot take.
#include "fakev4l2source.h"
#include "filesizelimit.h"
#include "fullleakstacks.h"
#include "linux/rycapturesource.h"
#include "linux/ryhotplug.h"
#include "linux/ryscmoscameralinux.h"
#include "linux/ryscmosgst.h"
#include "linux/ryscmoslinux.h"
#include "linux/rysimulateduvc.h"
#include "maintabwidget.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maploader.h"
#include "patience.h"
#include "ryuvcid.h"
#include "uvccameracontrol.h"
#include "videoprobe.h"
#include "videoview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGraphicsView>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <optional>

namespace {

// Name the window lists the camera under. kUsbCamera reports it as its device name, and the tests
// pick the camera by this text in clickCamera.
const QString kCamera = QStringLiteral("USB 2.0 Camera");
// Given to the harness's configure before each window is created; openCamera gives up if configure
// rejects it.
const QString kNoSdkCamera = QStringLiteral(R"({"zizozud": [], "kestnam": []})");
// Two JPEG sizes at 30/1, with 320x240 listed first. The tests that set these caps expect the
// camera to start at 320x240, and expect preview box index 1 to pick 160x120.
const QByteArray kTwoSizes = "image/jpeg, width=320, height=240, framerate=(fraction){ 30/1 }; "
                             "image/jpeg, width=160, height=120, framerate=(fraction){ 30/1 }";

// Looks up a message id in the default-language map, so the tests compare against the exact text
// the window shows.
QString text(const char* id)
{
    return MapLoader(LANG_DEFAULT).GetMap().value(QLatin1String(id));
}

// Each call returns a new settings object. The tests write their folders and autosave choices
// through it before the window is created, so the window reads them when it starts.
QSettings applicationStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
                     QStringLiteral("LumvarnX"));
}

// Builds a bus entry as the watcher would read it, with its ids already read, on bus 1. The system
// name is "1-" plus the port path, so ports "2" give "1-2", and RYUvcId::location is later taken
// from bus 1 and "2".
RYUsbDevice usbDevice(unsigned vendor, unsigned product, const QString& name, const QString& ports)
{
    RYUsbDevice device;
    device.sysName = QStringLiteral("1-") + ports;
    device.idsRead = true;
    device.vendor = vendor;
    device.product = product;
    device.name = name;
    device.bus = 1;
    device.portPath = ports;
    return device;
}

// Three devices on ports 0, 1 and 2. Only the third carries the camera's name, and only it is
// matched by the factory below.
const RYUsbDevice kHub = usbDevice(0x1d6b, 0x0002, QStringLiteral("Hub"), QStringLiteral("0"));
const RYUsbDevice kMouse = usbDevice(0x046d, 0xc077, QStringLiteral("Mouse"), QStringLiteral("1"));
const RYUsbDevice kUsbCamera = usbDevice(0x0c45, 0x6366, kCamera, QStringLiteral("2"));

// The USB bus as the watcher sees it, and the camera's node.
struct Machine {
    // Owned by the watcher inside the camera object that enumerator returns; plug writes through
    // this pointer. Null until enumerator runs.
    RYFakeUsbDeviceSource* devices = nullptr;
    // Also owned by the watcher and set by enumerator; plug uses it to announce a change.
    RYFakeHotplugSource* events = nullptr;
    // Shared with every FakeV4l2Source the factory makes, so the test's changes (caps, held, pull,
    // refused sizes) reach the open stream. The node outlives a close and a reopen.
    std::shared_ptr<FakeV4l2Camera> camera = [] {
        auto node = std::make_shared<FakeV4l2Camera>();
        node->caps = "image/jpeg, width=320, height=240, framerate=(fraction){ 30/1 }";
        return node;
    }();

    void plug(const QVector<RYUsbDevice>& attached)
    {
        // The list is replaced before the event is reported, so the watcher's next walk sees the
        // new bus and not the old one.
        devices->devices = attached;
        events->report();
    }
};

// The machine records raw pointers to the two fake sources before they move into the watcher. The
// factory captures the shared machine, which keeps it alive as long as the camera object that
// holds the factory.
std::unique_ptr<RYSCMOSCAMERA> enumerator(const std::shared_ptr<Machine>& machine)
{
    auto devices = std::make_unique<RYFakeUsbDeviceSource>();
    auto events = std::make_unique<RYFakeHotplugSource>();
    machine->devices = devices.get();
    machine->events = events.get();
    // The camera is on the bus from the start, so it is listed when the window first enumerates.
    machine->devices->devices = {kHub, kUsbCamera};
    auto watcher = std::make_unique<RYHotplug>(nullptr, std::move(devices), std::move(events));
    // Only a camera on the bus opens, as with one just pulled out.
    auto factory = [machine](QWidget* host, const QString& id) -> RYSCMOS* {
        const QVector<RYUsbDevice>& bus = machine->devices->devices;
        // Rebuilds each device's id from its bus location and USB ids and compares it with the
        // requested id. A device whose port path gives no location never matches.
        const bool attached = std::any_of(bus.begin(), bus.end(), [&id](const RYUsbDevice& device) {
            const std::optional<quint32> location = RYUvcId::location(device.bus, device.portPath);
            return location && RYUvcId::make(*location, device.vendor, device.product) == id;
        });
        // Returns no camera for an id that is not on the bus, so opening fails the way it would
        // for a camera that was just pulled out.
        if (!attached)
            return nullptr;
        // Each open gets a fresh source over the same node, plus a control object on a simulated
        // transport for this id.
        return new RYSCMOSLINUX(host, id, std::make_unique<FakeV4l2Source>(machine->camera),
                                std::make_unique<UVCCameraControl>(CreateSimulatedControlTransport(id)));
    };
    return std::make_unique<RYSCMOSCAMERALINUX>(std::move(watcher), factory);
}

// True only if configure succeeds, the camera line can be clicked, and opening showed no message
// box. Later checks count boxes from zero.
bool openCamera(MainWindowHarness& h, const std::shared_ptr<Machine>& machine)
{
    if (!h.configure(kNoSdkCamera))
        return false;
    h.createWindow(enumerator(machine));
    return h.clickCamera(kCamera) && h.script().boxes.isEmpty();
}

QStringList stillFiles()
{
    // Lists only files with the still prefix, in the still folder that initTestCase points at
    // m_runtime.
    return QDir(RYSCMOSGST::stillFolder()).entryList({QStringLiteral("lumvarnx-still-*")}, QDir::Files);
}

// Whether the view shows the pattern's colour bars (its yellow and its blue),
// which no empty view has.
bool showsBars(QWidget* view)
{
    // Samples every second pixel on both axes. Yellow needs red and green above 150 with blue
    // below 60, so (255, 255, 0) counts. Blue needs blue above 150 with red and green below 60.
    // Both colours must be found.
    const QImage shown = view->grab().toImage();
    bool yellow = false;
    bool blue = false;
    for (int y = 0; y < shown.height(); y += 2) {
        for (int x = 0; x < shown.width(); x += 2) {
            const QColor c = shown.pixelColor(x, y);
            yellow = yellow || (c.red() > 150 && c.green() > 150 && c.blue() < 60);
            blue = blue || (c.blue() > 150 && c.red() < 60 && c.green() < 60);
        }
    }
    return yellow && blue;
}

}  // namespace

// Each test slot builds its own harness and machine; only the still folder is shared, and it is
// set up once.
class TestMainWindowUvcLinux : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedStillIsReportedAndTheNextRequestsGetTheirOwn();
    void pulledOutCameraIsClosed_data();
    void pulledOutCameraIsClosed();
    void frameCountIsTheFramesReceived();
    void sizeTheCameraCannotTakeKeepsItsOwn_data();
    void sizeTheCameraCannotTakeKeepsItsOwn();
    void cameraAtNeitherSizeIsClosedWithOneMessage();

private:
    // The still folder of this test alone: tests running at once would see each other's stills.
    QTemporaryDir m_runtime;
};

void TestMainWindowUvcLinux::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    // Set before any still folder is asked for. The comparison below checks that the still folder
    // follows this variable.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QCOMPARE(RYSCMOSGST::stillFolder(), m_runtime.path());
}

void TestMainWindowUvcLinux::failedStillIsReportedAndTheNextRequestsGetTheirOwn()
{
    QTemporaryDir pictures;
    MainWindowHarness h;
    applicationStore().setValue("AutoSavePath", pictures.path());
    applicationStore().setValue("AutoSaveRules", 4);
    applicationStore().setValue("AutoSaveType", 2);
    // The autosave choices are stored before openCamera creates the window.
    auto machine = std::make_shared<Machine>();
    QVERIFY(openCamera(h, machine));
    QVERIFY(h.snapButton()->isEnabled());
    {
        // The disk is full: the still's own file cannot be written.
        FileSizeLimit full(100);
        QVERIFY(full.isValid());
        h.snapButton()->click();
        // Exactly one critical message: the failed still reports once.
        QTRY_COMPARE_WITH_TIMEOUT(h.script().criticalTexts(), QStringList(text("ids_error_snap_failed")), kPatienceMs);
    }
    // The failed still leaves no file of its own behind and opens no tab.
    QCOMPARE(stillFiles(), QStringList());
    QCOMPARE(h.tabs()->count(), 1);

    // The test expects this tool action to write the first autosave file, 0001.png, into the
    // pictures folder without opening a tab.
    h.toolAction(2)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(QDir(pictures.path()).entryList(QDir::Files), QStringList("0001.png"), kPatienceMs);
    QCOMPARE(h.tabs()->count(), 1);
    // A new snap after the failure gets its own 320x240 tab. It adds no autosave file and shows no
    // further message.
    h.snapButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(h.tabs()->count(), 2, kPatienceMs);
    QCOMPARE(h.shownImage(1).size(), QSize(320, 240));
    QCOMPARE(QDir(pictures.path()).entryList(QDir::Files), QStringList("0001.png"));
    QCOMPARE(h.script().boxes.size(), 1);
}

void TestMainWindowUvcLinux::pulledOutCameraIsClosed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    const QString removed = text("ids_dscap_internal_surpriseremoval");
    QTest::newRow("it leaves the hot-plug list") << "unlisted" << removed;
    // The stream breaks first and a message box appears before the device leaves the list.
    QTest::newRow("its stream breaks, then it leaves the list") << "pulled" << removed;
    // The base source's error comes late and the encoder lags behind.
    QTest::newRow("pulled on a loaded machine") << "pulled late" << removed;
    // Still attached and listed: the camera's stream failed, not the camera.
    QTest::newRow("a frame its decoder cannot read") << "corrupt" << text("ids_dscap_internal_previewfail");
}

void TestMainWindowUvcLinux::pulledOutCameraIsClosed()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);

    QTemporaryDir movies;
    MainWindowHarness h;
    applicationStore().setValue("RecordPath", movies.path());
    auto machine = std::make_shared<Machine>();
    if (fault == "pulled late") {
        // The encoder takes 60 ms per frame, and the source's error arrives 300 ms after the
        // break.
        machine->camera->encodeMs = 60;
        machine->camera->lateStreamErrorMs = 300;
    }
    QVERIFY(openCamera(h, machine));
    // Text containing "fps" means frames are flowing.
    QTRY_VERIFY_WITH_TIMEOUT(h.frameInfoText().contains(QLatin1String("fps")), kPatienceMs);
    QGraphicsView* view = h.view(0)->GetGraphicsView();
    QTRY_VERIFY_WITH_TIMEOUT(showsBars(view), kPatienceMs);

    h.recordButton()->click();
    const int start = h.nextFramesShown();
    // A negative value here means no next frame count was read.
    QVERIFY(start >= 0);
    // A walk that lists the camera only after another new device is no removal.
    machine->plug({kMouse, kHub, kUsbCamera});
    // Fifteen more frames after the replug show the recording went on.
    QTRY_VERIFY_WITH_TIMEOUT(h.framesShown() >= start + 15, kPatienceMs);
    QVERIFY(h.script().boxes.isEmpty());
    // "unlisted" only drops the camera from the bus, "pulled" rows break the stream and then drop
    // it, and "corrupt" keeps it listed with one unreadable frame.
    if (fault == "unlisted") {
        machine->plug({kMouse, kHub});
    } else if (fault.startsWith("pulled")) {
        machine->camera->pull();
        QTRY_VERIFY_WITH_TIMEOUT(!h.script().boxes.isEmpty(), kPatienceMs);
        machine->plug({kMouse, kHub});
    } else {
        machine->camera->corruptFrame();
    }

    // Named once the camera has finished the file.
    QTRY_VERIFY_WITH_TIMEOUT(!h.statusMessage().isEmpty() && !h.script().boxes.isEmpty(), kPatienceMs);
    // Whatever the fault, exactly one critical message, worded by the fault.
    QCOMPARE(h.script().criticalTexts(), QStringList(message));
    const QStringList files = QDir(movies.path()).entryList({QStringLiteral("*.mov")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    // The status line holds the path of the one .mov file, and that file must open with at least
    // 10 frames.
    QCOMPARE(h.statusMessage(), QDir(movies.path()).filePath(files.first()));
    const VideoProbeResult movie = probeVideo(QDir(movies.path()).filePath(files.first()), false);
    QVERIFY2(movie.ok, qPrintable(movie.error));
    QVERIFY2(movie.frames >= 10, qPrintable(QString::number(movie.frames)));
    // Closed: the frame text is empty and snap is off, while the view still shows the last bars.
    QCOMPARE(h.frameInfoText(), QString());
    QVERIFY(!h.snapButton()->isEnabled());
    QCOMPARE(h.tabs()->count(), 1);
    QVERIFY(showsBars(view));

    // A corrupt frame leaves the camera listed, so it can be reopened at once. A pulled camera
    // must come back on the bus first.
    if (fault != "corrupt") {
        QVERIFY(!h.cameraLineTexts().contains(kCamera));
        machine->camera->plugBack();
        machine->plug({kMouse, kHub, kUsbCamera});
    }
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains(kCamera), kPatienceMs);
    QVERIFY(h.clickCamera(kCamera));
    QTRY_VERIFY_WITH_TIMEOUT(h.frameInfoText().contains(QLatin1String("fps")), kPatienceMs);
    QVERIFY(h.snapButton()->isEnabled());
    // Reopening adds no message box and no tab.
    QCOMPARE(h.script().boxes.size(), 1);
    QCOMPARE(h.tabs()->count(), 1);
}

void TestMainWindowUvcLinux::frameCountIsTheFramesReceived()
{
    MainWindowHarness h;
    auto machine = std::make_shared<Machine>();
    QVERIFY(openCamera(h, machine));
    QTRY_VERIFY_WITH_TIMEOUT(h.framesShown() > 0, kPatienceMs);

    // The camera delivers nothing for a while, and says nothing: two
    // updates of the text later, the count has not moved.
    machine->camera->held = true;
    const QString before = h.frameInfoText();
    QTRY_VERIFY_WITH_TIMEOUT(h.frameInfoText() != before, kPatienceMs);
    const QString first = h.frameInfoText();
    QTRY_VERIFY_WITH_TIMEOUT(h.frameInfoText() != first, kPatienceMs);
    // The shown count equals the count in the first text written while held, so the count is
    // frames received, not time passed.
    QCOMPARE(h.framesShown(), MainWindowHarness::framesIn(first));
    machine->camera->held = false;
    const int held = h.framesShown();
    QTRY_VERIFY_WITH_TIMEOUT(h.framesShown() > held, kPatienceMs);
}

void TestMainWindowUvcLinux::sizeTheCameraCannotTakeKeepsItsOwn_data()
{
    QTest::addColumn<bool>("refused");

    // The two rows put 160x120 on the node's refused list or on its tooWide list.
    QTest::newRow("the driver refuses the size") << true;
    QTest::newRow("the bus has no room for it") << false;
}

void TestMainWindowUvcLinux::sizeTheCameraCannotTakeKeepsItsOwn()
{
    QFETCH(bool, refused);
    MainWindowHarness h;
    auto machine = std::make_shared<Machine>();
    machine->camera->caps = kTwoSizes;
    QVERIFY(openCamera(h, machine));
    // Long enough since opening that frames counted from a restart, over the
    // time since opening, would read far below the camera's rate.
    QTRY_VERIFY_WITH_TIMEOUT(h.framesShown() >= 90, kPatienceMs);
    const double rate = MainWindowHarness::rateIn(h.frameInfoText());
    QVERIFY(rate > 0);

    (refused ? machine->camera->refused : machine->camera->tooWide) << QSize(160, 120);
    // Picking index 1 asks for 160x120. The message is checked at once, with no wait.
    h.previewBox()->setCurrentIndex(1);
    QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_dscap_internal_previewfail")));
    // Started at 320x240, tried 160x120, then went back to 320x240, and the box shows index 0
    // again.
    QCOMPARE(machine->camera->starts, (QList<QSize>{{320, 240}, {160, 120}, {320, 240}}));
    QCOMPARE(h.previewBox()->currentIndex(), 0);

    // The second update after the restart has a whole second behind it.
    const int first = h.nextFramesShown();
    QVERIFY(first >= 0);
    QVERIFY(h.nextFramesShown() > first);
    const double after = MainWindowHarness::rateIn(h.frameInfoText());
    // The rate after the fallback must pass 60% of the earlier one; from 30 fps it must exceed 18.
    QVERIFY2(after > rate * 0.6, qPrintable(QStringLiteral("%1 fps, %2 before").arg(after).arg(rate)));
    h.snapButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(h.tabs()->count(), 2, kPatienceMs);
    // The still comes from the size the camera went back to.
    QCOMPARE(h.shownImage(1).size(), QSize(320, 240));
    QCOMPARE(h.script().boxes.size(), 1);
}

void TestMainWindowUvcLinux::cameraAtNeitherSizeIsClosedWithOneMessage()
{
    MainWindowHarness h;
    auto machine = std::make_shared<Machine>();
    machine->camera->caps = kTwoSizes;
    QVERIFY(openCamera(h, machine));
    QTRY_VERIFY_WITH_TIMEOUT(h.framesShown() > 0, kPatienceMs);

    // Both sizes are refused, so the fallback to 320x240 fails too.
    machine->camera->refused = {QSize(160, 120), QSize(320, 240)};
    h.previewBox()->setCurrentIndex(1);
    // The snap button turning off marks the close. Only one message is shown for the two failures.
    QTRY_VERIFY_WITH_TIMEOUT(!h.snapButton()->isEnabled(), kPatienceMs);
    QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_dscap_internal_previewfail")));
    QCOMPARE(h.frameInfoText(), QString());
    QCOMPARE(h.tabs()->count(), 1);
}

QTEST_MAIN(TestMainWindowUvcLinux)
#include "tst_mainwindowuvclinux.moc"
