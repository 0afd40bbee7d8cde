/*
 * Drives the real main window through MainWindowHarness, with a scripted UVC backend, to check how
 * UVC cameras are listed, opened, closed, rebuilt on replug, and used for stills, quick saves,
 * recordings and resolution changes. Each test builds its own harness and sets the fake camera's
 * script fields (device list, failure flags, still mode). start() then applies an SDK scenario and
 * creates the window, and clicks on camera lines do the rest. Checks read the fake's call log and
 * counters, the scripted message boxes, tab titles and shown images. Save and record folders reach
 * the window through the native settings store that applicationStore() opens.
 */
#include "fakeuvccamera.h"
#include "maintabwidget.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maploader.h"
#include "patience.h"
#include "ryawbpanel.h"
#include "rycapturepanel.h"
#include "ryflippanel.h"
#include "ryframepanel.h"
#include "ryhdmimiscpanel.h"
#include "ryllexppanel.h"
#include "rynexppanel.h"
#include "ryrgbwbpanel.h"
#include "ryuvcid.h"
#include "videoview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

// SDK scenarios: the first lists one SDK camera ahead of the UVC lines, and the second lists none,
// so only UVC lines (or the no-device text) appear; kReplug is the text expected when the camera
// object is missing or not opened.
const QString kOneZizozud = QStringLiteral(R"({"zizozud": [{"name": "Zed", "model": "Z-Tiny"}], "kestnam": []})");
const QString kNoSdkCamera = QStringLiteral(R"({"zizozud": [], "kestnam": []})");
const QString kReplug = QStringLiteral("Please re-plug the camera!");

// Looks up a UI string by id in a freshly loaded default-language map, so expected texts follow
// the same map the window uses.
QString text(const char* id)
{
    return MapLoader(LANG_DEFAULT).GetMap().value(QLatin1String(id));
}

// Expected title of a live camera's tab: the video string followed by the camera's display name in
// square brackets.
QString videoTitle(const QString& camera)
{
    return text("ids_video") + "[" + camera + "]";
}

// Opens the user-scope native settings store; tests write AutoSave and Record keys here before
// opening a camera so the window picks up the temporary folders.
QSettings applicationStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
                     QStringLiteral("LumvarnX"));
}

// An ordinary camera, the special device, and one whose location holds the
// special device's digits although its vendor and product are another's.
RYSCMOSDeviceName device(const QString& kind)
{
    // Only the vendor and product pair set here marks the special device; panelVariants expects it
    // to get the special panel set.
    if (kind == QLatin1String("special"))
        return {RYUvcId::make(0x01100000, 0x5001, 0x0547), QStringLiteral("LUMVARN Special")};
    // The location packs the special pair (0x5001 and 0x0547 side by side) while vendor and
    // product differ, so panelVariants expects ordinary panels: detection must not search the
    // location's digits.
    if (kind == QLatin1String("lookalike"))
        return {RYUvcId::make(0x50010547, 0x1234, 0x5678), QStringLiteral("LUMVARN Lookalike")};
    // Every other kind is built from the same location, vendor and product; only the display name
    // varies, as the shared prefix plus the kind.
    return {RYUvcId::make(0x01200000, 0x0c45, 0x6366), QStringLiteral("LUMVARN ") + kind};
}

QVector<RYSCMOSDeviceName> devices(const QStringList& kinds)
{
    // Keeps the order of kinds, which listed() expects the window to keep as well.
    QVector<RYSCMOSDeviceName> list;
    for (const QString& kind : kinds)
        list << device(kind);
    return list;
}

// Fills the fake enumerator before configuring, and returns false without creating a window if the
// scenario is rejected, so QVERIFY(start(...)) stops a test before any window call.
bool start(MainWindowHarness& h, const QStringList& kinds, const QString& scenario = kNoSdkCamera)
{
    h.uvc().devices = devices(kinds);
    if (!h.configure(scenario))
        return false;
    h.createWindow();
    return true;
}

// True only when the click reached a created fake camera that got exactly one start call, so the
// callers can assume a running camera in the first tab; the default scenario leaves this camera as
// the only line.
bool openUvc(MainWindowHarness& h, const QString& kind = QStringLiteral("Cam"))
{
    return start(h, {kind}) && h.clickCamera(device(kind).name) && h.uvc().camera
           && h.uvc().callCount(QStringLiteral("startSCMOSCamera")) == 1;
}

template <typename Panel>
bool shown(MainWindow* window, int instance = 0)
{
    // findChildren returns panels in child order; instance 1 selects the second panel of that
    // type. Too few panels yield false, not a failure, and isHidden looks only at the panel's own
    // flag, not its parents'.
    const QList<Panel*> panels = window->findChildren<Panel*>();
    return instance < panels.size() && !panels.at(instance)->isHidden();
}

QComboBox* zoomBox(MainWindowHarness& h)
{
    // Zoom combo sits on the window's first toolbar beside action 3; qobject_cast gives null if
    // that widget is not a QComboBox.
    return qobject_cast<QComboBox*>(h.window()->findChild<QToolBar*>()->widgetForAction(h.toolAction(3)));
}

}  // namespace

// QtTest runs these private slots in order, feeding each *_data slot's rows to the slot of the
// same name; every test builds a fresh harness, so no window or camera state carries over.
class TestMainWindowUvc : public QObject
{
    Q_OBJECT

private slots:
    void listed_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("uvc");
        QTest::addColumn<QStringList>("lines");

        // With no camera at all the list shows a single no-device line; SDK cameras come first and
        // UVC ones keep the enumerator's order, so B stays ahead of A.
        QTest::newRow("no camera at all") << kNoSdkCamera << QStringList() << QStringList(text("ids_kestview_nodevice"));
        QTest::newRow("one UVC camera") << kNoSdkCamera << QStringList("Cam") << QStringList("LUMVARN Cam");
        QTest::newRow("after the Zizozud cameras, in the enumerator's order")
            << kOneZizozud << QStringList{"B", "special", "A"}
            << QStringList{"Zed", "LUMVARN B", "LUMVARN Special", "LUMVARN A"};
    }

    void listed()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, uvc);
        QFETCH(QStringList, lines);

        MainWindowHarness h;
        QVERIFY2(h.isValid(), qPrintable(h.errorString()));
        QVERIFY(start(h, uvc, scenario));
        QCOMPARE(h.cameraLineTexts(), lines);
    }

    void replugRebuildsTheList()
    {
        MainWindowHarness h;
        QVERIFY(start(h, {"A"}, kOneZizozud));

        // The watcher reports after each device of its walk: the last report wins, no line is repeated.
        h.uvcEnumerator()->replug(devices({"A", "B", "C"}));
        // Each replug replaces the UVC lines wholesale, while the SDK line stays first.
        QCOMPARE(h.cameraLineTexts(), (QStringList{"Zed", "LUMVARN A", "LUMVARN B", "LUMVARN C"}));
        h.uvcEnumerator()->replug(devices({"C"}));
        QCOMPARE(h.cameraLineTexts(), (QStringList{"Zed", "LUMVARN C"}));
        // An empty walk leaves just the SDK line; the no-device text does not appear while an SDK
        // camera is listed.
        h.uvcEnumerator()->replug({});
        QCOMPARE(h.cameraLineTexts(), QStringList("Zed"));

        // A line of the rebuilt list opens the camera it shows.
        h.uvcEnumerator()->replug(devices({"B", "C"}));
        QVERIFY(h.clickCamera("LUMVARN C"));
        // A single created id shows that no replug created a camera by itself.
        QCOMPARE(h.uvc().createdIds, QStringList(device("C").id));
    }

    void replugWhileOpenKeepsTheOpenCamera()
    {
        MainWindowHarness h;
        QVERIFY(openUvc(h, "A"));
        // Kept to show the same object survives the replug, not a reopened one.
        FakeUvcCamera* camera = h.uvc().camera;

        h.uvcEnumerator()->replug(devices({"B"}));
        QCOMPARE(h.cameraLineTexts(), QStringList("LUMVARN B"));
        // The list is rebuilt, but a click still opens nothing while A is open.
        QVERIFY(h.clickCamera("LUMVARN B"));
        // Still one creation: a click on another line is ignored while a camera is open.
        QCOMPARE(h.uvc().createdIds.size(), 1);
        QCOMPARE(h.uvc().camera.data(), camera);
        QCOMPARE(h.tabTitles(), QStringList(videoTitle("LUMVARN A")));

        // Closing the only tab brings the live count to zero, which frees the list to open B.
        QVERIFY(h.closeTab(0));
        QCOMPARE(h.uvc().liveCameras, 0);
        QVERIFY(h.clickCamera("LUMVARN B"));
        QCOMPARE(h.uvc().createdIds.last(), device("B").id);
    }

    void panelVariants_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("special");

        QTest::newRow("ordinary") << "Cam" << false;
        QTest::newRow("special device") << "special" << true;
        QTest::newRow("special digits only inside the location") << "lookalike" << false;
    }

    void panelVariants()
    {
        QFETCH(QString, kind);
        QFETCH(bool, special);

        MainWindowHarness h;
        QVERIFY(openUvc(h, kind));
        MainWindow* w = h.window();
        // No wiring faults reported: every panel's connections were made.
        QCOMPARE(w->WiringFaults(), QStringList());
        // Ordinary cameras get the LL exposure, AWB and first capture panels; the special device
        // swaps these for N exposure, the second RGB WB panel, the second capture panel, flip and
        // HDMI misc; the frame panel stays hidden either way.
        QCOMPARE(shown<RyLLExpPanel>(w), !special);
        QCOMPARE(shown<RyNExpPanel>(w), special);
        QCOMPARE(shown<RyAWBPanel>(w), !special);
        QCOMPARE(shown<RyRGBWBPanel>(w, 1), special);
        QCOMPARE(shown<RyCapturePanel>(w, 0), !special);
        QCOMPARE(shown<RyCapturePanel>(w, 1), special);
        QCOMPARE(shown<RyFlipPanel>(w), special);
        QCOMPARE(shown<RyHDMIMiscPanel>(w), special);
        QVERIFY(!shown<RyFramePanel>(w));
    }

    void specialThenZizozudGetsTheOrdinaryPanels()
    {
        MainWindowHarness h;
        QVERIFY(start(h, {"special"}, kOneZizozud));
        QVERIFY(h.clickCamera("LUMVARN Special"));
        QVERIFY(h.closeTab(0));
        QVERIFY(h.clickCamera("Zed"));
        // The SDK camera must really stream before its panels are checked, so the special device's
        // set is known to have been replaced.
        QVERIFY(h.sdk().isStreaming(SimSdkControl::Zizozud, 0));

        MainWindow* w = h.window();
        // After the special device closes, the SDK camera shows N exposure, first capture, flip
        // and frame panels, and no second capture or HDMI misc panel.
        QVERIFY(shown<RyNExpPanel>(w));
        QVERIFY(shown<RyCapturePanel>(w, 0));
        QVERIFY(!shown<RyCapturePanel>(w, 1));
        QVERIFY(shown<RyFlipPanel>(w));
        QVERIFY(shown<RyFramePanel>(w));
        QVERIFY(!shown<RyHDMIMiscPanel>(w));
    }

    void opening()
    {
        MainWindowHarness h;
        QVERIFY(start(h, {"A", "B"}, kOneZizozud));
        QVERIFY(h.clickCamera("LUMVARN B"));

        // Only B was created and started once; no message box was raised.
        QCOMPARE(h.uvc().createdIds, QStringList(device("B").id));
        QCOMPARE(h.uvc().callCount("startSCMOSCamera"), 1);
        QVERIFY(h.script().boxes.isEmpty());
        QCOMPARE(h.tabTitles(), QStringList(videoTitle("LUMVARN B")));
        // The camera draws into the tab's own view, which cannot be zoomed.
        QVERIFY(h.uvc().lastHost);
        // The fake's host widget is a QGraphicsView child of the first tab's view; with the camera
        // drawing there, the zoom combo stays disabled while still capture is enabled.
        QCOMPARE(h.uvc().lastHost->parentWidget(), static_cast<QWidget*>(h.view(0)));
        QVERIFY(qobject_cast<QGraphicsView*>(h.uvc().lastHost.data()));
        QVERIFY(!zoomBox(h)->isEnabled());
        QVERIFY(h.snapButton()->isEnabled());

        // One camera at a time.
        QVERIFY(h.clickCamera("Zed"));
        QVERIFY(h.clickCamera("LUMVARN A"));
        QCOMPARE(h.uvc().createdIds.size(), 1);
        QVERIFY(!h.sdk().isOpen(SimSdkControl::Zizozud, 0));

        // The platform preview follows the window's size.
        const int resizes = h.uvc().callCount("resizeWindow");
        h.window()->resize(900, 700);
        QTRY_VERIFY_WITH_TIMEOUT(h.uvc().callCount("resizeWindow") > resizes, kPatienceMs);

        // The status bar counts the frames the camera received, whatever its nominal rate.
        h.uvc().framesReceived = 7;
        QTRY_VERIFY_WITH_TIMEOUT(h.frameInfoText().endsWith(" fps, 7 frames"), kPatienceMs);
    }

    void closingTheTabStopsAndDeletesTheCamera()
    {
        MainWindowHarness h;
        QVERIFY(openUvc(h));
        QCOMPARE(h.uvc().liveCameras, 1);

        QVERIFY(h.closeTab(0));
        // The destructor must be logged right after stop, with nothing in between: the camera is
        // stopped, then deleted.
        const int stop = h.uvc().indexOf("stopSCMOSCamera");
        QVERIFY(stop >= 0);
        QCOMPARE(h.uvc().indexOf("~FakeUvcCamera"), stop + 1);
        QCOMPARE(h.uvc().liveCameras, 0);

        // The list takes the next click again.
        QVERIFY(h.clickCamera("LUMVARN Cam"));
        QCOMPARE(h.uvc().createdIds.size(), 2);
        QCOMPARE(h.uvc().liveCameras, 1);
    }

    void closingDropsAStillOnItsWay()
    {
        MainWindowHarness h;
        // Held stills wait in the fake until deliverStills() releases them.
        h.uvc().stillMode = FakeUvcScript::StillHeld;
        QVERIFY(openUvc(h));
        h.snapButton()->click();
        QCOMPARE(h.uvc().callCount("grabImage"), 1);

        QVERIFY(h.closeTab(0));
        QCOMPARE(h.uvc().liveCameras, 0);
        // Closing dropped the waiting grab, so nothing is delivered; after pending events run, no
        // still tab appears for the closed camera.
        QVERIFY(!h.uvc().deliverStills());
        QCoreApplication::processEvents();
        QCOMPARE(h.tabs()->count(), 0);
    }

    void stillOfAClosedCameraServesNoRequestOfTheNext()
    {
        MainWindowHarness h;
        QVERIFY(start(h, {"A", "B"}));
        QVERIFY(h.clickCamera("LUMVARN A"));
        // A's picture is on its way while A closes and B opens and asks for one.
        h.snapButton()->click();
        QVERIFY(h.closeTab(0));
        // Only B's grabs are held, and B's 200x100 size tells its still apart from anything A
        // sends.
        h.uvc().stillMode = FakeUvcScript::StillHeld;
        h.uvc().resolutions = {QSize(200, 100)};
        QVERIFY(h.clickCamera("LUMVARN B"));
        h.snapButton()->click();

        // Counts tabs showing an image of B's size; each should come from B's own request.
        const auto stillsOfB = [&h] {
            int count = 0;
            for (int i = 0; i < h.tabs()->count(); ++i)
                count += h.shownImage(i).size() == QSize(200, 100);
            return count;
        };
        QCoreApplication::processEvents();
        // Before release, no tab holds B's still: A's picture was not taken as B's answer.
        QCOMPARE(stillsOfB(), 0);
        QVERIFY(h.uvc().deliverStills());
        // Exactly one tab shows B's still once released.
        QTRY_COMPARE_WITH_TIMEOUT(stillsOfB(), 1, kPatienceMs);
    }

    void cameraThatCannotOpen_data()
    {
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("deniedNode");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        // Unopened or missing objects get the re-plug text with an empty title; a denied node puts
        // its path in place of %s; a busy device gets the busy text, both under the error title.
        QTest::newRow("object not opened") << true << QString() << false << QString() << kReplug;
        QTest::newRow("no object at all") << false << QString() << false << QString() << kReplug;
        QTest::newRow("node without rights")
            << true << "/dev/video2" << false << text("ids_error")
            << text("ids_error_uvc_access").replace(QLatin1String("%s"), QLatin1String("/dev/video2"));
        QTest::newRow("held by another program") << true << QString() << true << text("ids_error")
                                                 << text("ids_error_uvc_busy");
    }

    void cameraThatCannotOpen()
    {
        QFETCH(bool, created);
        QFETCH(QString, deniedNode);
        QFETCH(bool, busy);
        QFETCH(QString, title);
        QFETCH(QString, message);

        MainWindowHarness h;
        // Every row also leaves the object unopened, so the access and busy rows fail after
        // creation.
        h.uvc().opened = false;
        h.uvc().createFails = !created;
        h.uvc().deniedNode = deniedNode;
        h.uvc().busy = busy;
        QVERIFY(start(h, {"A", "B"}));
        QVERIFY(h.clickCamera("LUMVARN A"));

        QCOMPARE(h.script().boxes.size(), 1);
        QCOMPARE(h.script().boxes.first().kind, QStringLiteral("critical"));
        QCOMPARE(h.script().boxes.first().title, title);
        QCOMPARE(h.script().boxes.first().text, message);
        // The node path appears in the message exactly when a node was denied.
        QVERIFY(message.contains(QLatin1String("/dev/video2")) == !deniedNode.isEmpty());
        QCOMPARE(h.uvc().callCount("startSCMOSCamera"), 0);
        // The tab is made even though opening fails, and still capture stays disabled.
        QCOMPARE(h.tabTitles(), QStringList(videoTitle("LUMVARN A")));
        QVERIFY(!h.snapButton()->isEnabled());

        // Each click tries again and says why it fails; once the cause is
        // gone (rights granted, the other program closed), it opens in the
        // tab left by the first try.
        QVERIFY(h.clickCamera("LUMVARN A"));
        QCOMPARE(h.uvc().createdIds.size(), 2);
        QCOMPARE(h.script().boxes.size(), 2);
        QCOMPARE(h.script().boxes.last().text, message);
        // A created but unopened object still counts as live, and after two failed tries at most
        // one remains.
        QCOMPARE(h.uvc().liveCameras, created ? 1 : 0);
        h.uvc().opened = true;
        h.uvc().createFails = false;
        h.uvc().deniedNode.clear();
        h.uvc().busy = false;
        QVERIFY(h.clickCamera("LUMVARN A"));
        // Three creations of A's id: every click builds a new object, and the third opens in the
        // first try's tab without a further box.
        QCOMPARE(h.uvc().createdIds, QStringList({device("A").id, device("A").id, device("A").id}));
        QCOMPARE(h.uvc().liveCameras, 1);
        QCOMPARE(h.uvc().callCount("startSCMOSCamera"), 1);
        QCOMPARE(h.script().boxes.size(), 2);
        QCOMPARE(h.tabTitles(), QStringList(videoTitle("LUMVARN A")));
        QVERIFY(h.snapButton()->isEnabled());
    }

    void startFailureClosesTheCamera()
    {
        MainWindowHarness h;
        h.uvc().startResult = false;
        QVERIFY(start(h, {"Cam"}));
        QVERIFY(h.clickCamera("LUMVARN Cam"));

        // A refused start raises the preview-failure box, and the camera is stopped after its
        // start call and deleted.
        QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_dscap_internal_previewfail")));
        QCOMPARE(h.uvc().liveCameras, 0);
        QVERIFY(!h.snapButton()->isEnabled());
        QVERIFY(h.uvc().indexOf("stopSCMOSCamera") > h.uvc().indexOf("startSCMOSCamera"));
        h.uvc().startResult = true;
        QVERIFY(h.clickCamera("LUMVARN Cam"));
        QCOMPARE(h.uvc().liveCameras, 1);
        // The tab left by the failed start is the camera's tab again.
        QCOMPARE(h.tabTitles(), QStringList(videoTitle("LUMVARN Cam")));
    }

    // s: the still button, q: quick save. Each request gets its own picture, in order.
    void stillsAndQuickSaves_data()
    {
        QTest::addColumn<QString>("requests");
        // Held rows keep both grabs pending until deliverStills(), so answers must match requests
        // by order, not by arrival.
        QTest::addColumn<bool>("held");

        QTest::newRow("still") << "s" << false;
        QTest::newRow("quick save") << "q" << false;
        QTest::newRow("two quick saves") << "qq" << false;
        QTest::newRow("still and quick save, both pending") << "sq" << true;
        QTest::newRow("two stills, both pending") << "ss" << true;
    }

    void stillsAndQuickSaves()
    {
        QFETCH(QString, requests);
        QFETCH(bool, held);

        QTemporaryDir folder;
        MainWindowHarness h;
        // Settings are written before opening; the expected names below use a four-digit counter
        // starting at 1 and a .png suffix.
        applicationStore().setValue("AutoSavePath", folder.path());
        applicationStore().setValue("AutoSaveRules", 4);
        applicationStore().setValue("AutoSaveType", 2);
        if (held)
            h.uvc().stillMode = FakeUvcScript::StillHeld;
        QVERIFY(openUvc(h));

        for (const QChar request : requests) {
            if (request == 's')
                h.snapButton()->click();
            else
                h.toolAction(2)->trigger();
        }
        // Each request, still or quick save, calls grabImage once.
        QCOMPARE(h.uvc().callCount("grabImage"), requests.size());
        if (held)
            QVERIFY(h.uvc().deliverStills());

        QStringList files;
        QStringList tabs{videoTitle("LUMVARN Cam")};
        // Builds the expected results: for "sq" the tabs become the video tab plus "1", and the
        // files become 0001.png.
        for (int i = 0; i < requests.size(); ++i) {
            if (requests.at(i) == 's')
                tabs << QString::number(tabs.size());
            else
                files << QStringLiteral("%1.png").arg(files.size() + 1, 4, 10, QLatin1Char('0'));
        }
        QTRY_COMPARE_WITH_TIMEOUT(h.tabTitles(), tabs, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files), files, kPatienceMs);

        int tab = 1;
        int file = 0;
        for (int i = 0; i < requests.size(); ++i) {
            // The fake's nth grab yields stillImage(n), so for "sq" tab 1 must hold picture 1 and
            // 0001.png picture 2; the pixel at (10,10) tells them apart.
            const QImage expected = FakeUvcCamera::stillImage(QSize(1920, 1080), i + 1);
            const QImage got = requests.at(i) == 's' ? h.shownImage(tab++) : QImage(folder.filePath(files.at(file++)));
            QCOMPARE(got.size(), expected.size());
            QCOMPARE(got.pixelColor(10, 10), expected.pixelColor(10, 10));
        }
    }

    void failedStillIsReportedAndEndsItsRequest()
    {
        QTemporaryDir folder;
        MainWindowHarness h;
        applicationStore().setValue("AutoSavePath", folder.path());
        // Empty stills make both the still and the quick save fail, each with its own snap-failed
        // box under the error title, with no tab or file.
        h.uvc().stillMode = FakeUvcScript::StillEmpty;
        QVERIFY(openUvc(h));
        h.snapButton()->click();
        h.toolAction(2)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(
            h.script().criticalTexts(),
            QStringList(QStringList{text("ids_error_snap_failed"), text("ids_error_snap_failed")}), kPatienceMs);
        QCOMPARE(h.script().boxes.first().title, text("ids_error"));
        QCOMPARE(h.tabs()->count(), 1);
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());

        // The next still is the next request's, not an empty one's.
        h.uvc().stillMode = FakeUvcScript::StillAtOnce;
        // Failed requests do not advance the tab counter: the first good still is titled 1, and no
        // file appears because this is a still, not a quick save.
        h.snapButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(h.tabTitles(), (QStringList{videoTitle("LUMVARN Cam"), "1"}), kPatienceMs);
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }

    void recording_data()
    {
        QTest::addColumn<bool>("starts");

        QTest::newRow("started") << true;
        QTest::newRow("refused") << false;
    }

    void recording()
    {
        QFETCH(bool, starts);

        QTemporaryDir movies;
        MainWindowHarness h;
        // The record folder does not exist yet; the window must create it before calling
        // captureVideo.
        applicationStore().setValue("RecordPath", movies.filePath("sub"));
        h.uvc().captureVideoResult = starts;
        h.script().now = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9));
        QVERIFY(openUvc(h));

        h.recordButton()->click();
        // The file name is the scripted clock's time as digits from year to second, followed by
        // .mov.
        const QString path = movies.filePath("sub/20260506070809.mov");
        QCOMPARE(h.uvc().callArgs("captureVideo"), QStringList(path));
        QVERIFY(QDir(movies.filePath("sub")).exists());
        if (starts) {
            QVERIFY(h.script().boxes.isEmpty());
            // The preview size is locked while recording and released once the camera reports the
            // finished file, whose path the status bar then shows.
            QVERIFY(!h.previewBox()->isEnabled());
            h.recordButton()->click();
            QCOMPARE(h.uvc().callCount("stopCap"), 1);
            // Named once the camera has finished the file.
            QTRY_COMPARE_WITH_TIMEOUT(h.statusMessage(), path, kPatienceMs);
            QVERIFY(h.previewBox()->isEnabled());
        } else {
            QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_error_startrecord_failed")));
            // Nothing records, so the next click starts again rather than stopping.
            h.recordButton()->click();
            QCOMPARE(h.uvc().callCount("captureVideo"), 2);
            QCOMPARE(h.uvc().callCount("stopCap"), 0);
        }
    }

    void recordingWhoseFileFails_data()
    {
        QTest::addColumn<bool>("whileRecording");

        QTest::newRow("while recording") << true;
        QTest::newRow("at the stop") << false;
    }

    void recordingWhoseFileFails()
    {
        QFETCH(bool, whileRecording);

        QTemporaryDir movies;
        MainWindowHarness h;
        applicationStore().setValue("RecordPath", movies.path());
        // Either the fake fails mid-recording through failRecording, or it fails when finishing at
        // the stop click.
        h.uvc().finishFails = !whileRecording;
        QVERIFY(openUvc(h));
        h.recordButton()->click();
        const QString path = h.uvc().callArgs("captureVideo").value(0);
        QVERIFY(!path.isEmpty());

        if (whileRecording)
            h.uvc().camera->failRecording();
        else
            h.recordButton()->click();
        // The write failure names the file on a second line, clears the status message and unlocks
        // the preview size.
        QTRY_COMPARE_WITH_TIMEOUT(h.script().criticalTexts(),
                                  QStringList(text("ids_error_recordwrite_failed") + "\n" + path), kPatienceMs);
        QVERIFY(h.statusMessage().isEmpty());
        QVERIFY(h.previewBox()->isEnabled());
        // Nothing records now: the next click starts a new recording.
        h.uvc().finishFails = false;
        // One second later gives the next recording a different file name.
        h.script().now = h.script().now.addSecs(1);
        h.recordButton()->click();
        QCOMPARE(h.uvc().callCount("captureVideo"), 2);
        // A mid-recording failure already ended the recording, so no stopCap was sent for it.
        QCOMPARE(h.uvc().callCount("stopCap"), whileRecording ? 0 : 1);
        // The failure was that recording's alone: the next one is named when it ends.
        const QString next = h.uvc().callArgs("captureVideo").value(1);
        QVERIFY(next != path);
        h.recordButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(h.statusMessage(), next, kPatienceMs);
        // The second recording ends normally: its path is shown, and the box count stays at one.
        QCOMPARE(h.script().criticalTexts().size(), 1);
    }

    void streamThatBreaks_data()
    {
        QTest::addColumn<bool>("gone");
        QTest::addColumn<QString>("message");

        // A pulled camera reports surprise removal; a broken stream with the camera present
        // reports preview failure.
        QTest::newRow("camera pulled out") << true << text("ids_dscap_internal_surpriseremoval");
        QTest::newRow("camera still there") << false << text("ids_dscap_internal_previewfail");
    }

    // The user is told, the still that waited is answered, and the list
    // opens the camera again.
    void streamThatBreaks()
    {
        QFETCH(bool, gone);
        QFETCH(QString, message);

        MainWindowHarness h;
        h.uvc().stillMode = FakeUvcScript::StillHeld;
        QVERIFY(openUvc(h));
        h.snapButton()->click();
        // Breaking the stream while a still is held must first fail that still, then report the
        // break.
        h.uvc().camera->failStream(gone);

        QTRY_COMPARE_WITH_TIMEOUT(h.script().criticalTexts(), QStringList({text("ids_error_snap_failed"), message}),
                                  kPatienceMs);
        QCOMPARE(h.uvc().liveCameras, 0);
        QVERIFY(!h.snapButton()->isEnabled());
        // Frame info clears and the tab stays; the next click reopens the camera in that same tab.
        QCOMPARE(h.frameInfoText(), QString());
        QCOMPARE(h.tabs()->count(), 1);
        QVERIFY(h.clickCamera("LUMVARN Cam"));
        QCOMPARE(h.uvc().liveCameras, 1);
        QCOMPARE(h.tabs()->count(), 1);
    }

    // A message box runs events: a camera pulled out while one is open is
    // closed then, and no camera is deleted inside one of its own calls.
    void cameraPulledWhileAFailedRecordingIsTold()
    {
        QTemporaryDir movies;
        MainWindowHarness h;
        applicationStore().setValue("RecordPath", movies.path());
        QVERIFY(openUvc(h));
        h.recordButton()->click();
        const QString path = h.uvc().callArgs("captureVideo").value(0);
        const QString writeFailed = text("ids_error_recordwrite_failed") + "\n" + path;
        // Runs while a critical box is open; only for the write-failed box, and only while a
        // camera exists, it pulls the camera and waits inside the box until the window deletes it.
        h.script().whileCriticalOpen = [&h, writeFailed](const UiScript::Box& box) {
            if (box.text != writeFailed || !h.uvc().camera)
                return;
            h.uvc().camera->failStream(true);
            QVERIFY(QTest::qWaitFor([&h] { return h.uvc().liveCameras == 0; }, kPatienceMs));
        };
        h.uvc().camera->failRecording();

        QTRY_COMPARE_WITH_TIMEOUT(h.script().criticalTexts(),
                                  QStringList({writeFailed, text("ids_dscap_internal_surpriseremoval")}), kPatienceMs);
        QCOMPARE(h.uvc().liveCameras, 0);
        // No camera was deleted from within one of its own calls.
        QCOMPARE(h.uvc().deletedInOwnCall, 0);
    }

    void closingTheTabStopsARecording()
    {
        QTemporaryDir movies;
        MainWindowHarness h;
        applicationStore().setValue("RecordPath", movies.path());
        QVERIFY(openUvc(h));
        h.recordButton()->click();
        QVERIFY(h.closeTab(0));
        const int stopCap = h.uvc().indexOf("stopCap");
        QVERIFY(stopCap >= 0);
        // The recording is stopped before the camera itself.
        QVERIFY(stopCap < h.uvc().indexOf("stopSCMOSCamera"));
        // The camera has gone when its answer comes: the file is named all the same.
        QTRY_COMPARE_WITH_TIMEOUT(h.statusMessage(), h.uvc().callArgs("captureVideo").value(0), kPatienceMs);
        // No error box, the preview size stays locked with no camera, and the record button text
        // returns to its idle string.
        QVERIFY(h.script().boxes.isEmpty());
        QVERIFY(!h.previewBox()->isEnabled());
        QVERIFY(h.recordButton()->text() == text("record"));
    }

    void resolutionChange()
    {
        MainWindowHarness h;
        QVERIFY(openUvc(h));
        QComboBox* preview = h.previewBox();
        // Three sizes by default; the tests expect index 0 at 1920x1080, 1 at 1280x720 and 2 at
        // 640x480.
        QCOMPARE(preview->count(), 3);

        preview->setCurrentIndex(2);
        // The chosen index is passed as its number, and the still-size combo follows it.
        QCOMPARE(h.uvc().callArgs("setPreviewResolution").last(), QStringLiteral("2"));
        QCOMPARE(h.snapBox()->currentIndex(), 2);

        h.snapButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(h.tabs()->count(), 2, kPatienceMs);
        QCOMPARE(h.shownImage(1).size(), QSize(640, 480));
    }

    void resolutionThatFails()
    {
        MainWindowHarness h;
        // The fake refuses size index 2 only.
        h.uvc().refusedResolutions = {2};
        QVERIFY(openUvc(h));

        h.previewBox()->setCurrentIndex(2);
        QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_dscap_internal_previewfail")));
        // A refused size puts both combos back to index 0 with a single box.
        QCOMPARE(h.previewBox()->currentIndex(), 0);
        QCOMPARE(h.snapBox()->currentIndex(), 0);

        h.previewBox()->setCurrentIndex(1);
        // The call log holds only "2" and "1": moving back to 0 after the refusal sent no
        // resolution call.
        QCOMPARE(h.uvc().callArgs("setPreviewResolution"), (QStringList{"2", "1"}));
        QCOMPARE(h.script().criticalTexts().size(), 1);
        QCOMPARE(h.snapBox()->currentIndex(), 1);
        h.snapButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(h.tabs()->count(), 2, kPatienceMs);
        QCOMPARE(h.shownImage(1).size(), QSize(1280, 720));
    }

    void openingRestartsNothing_data()
    {
        QTest::addColumn<QString>("before");

        QTest::newRow("reopened after a size change") << "uvc";
        QTest::newRow("after a Zizozud camera at its second size") << "zizozud";
    }

    // The camera runs at its first size once opened; filling the size lists
    // must not start it again.
    void openingRestartsNothing()
    {
        QFETCH(QString, before);

        MainWindowHarness h;
        QVERIFY(start(h, {"Cam"}, kOneZizozud));
        // The first camera opened is either this UVC camera or the SDK camera; either way, a size
        // change is made at index 1 before its tab closes.
        const QString first = before == "uvc" ? device("Cam").name : QStringLiteral("Zed");
        QVERIFY(h.clickCamera(first));
        h.previewBox()->setCurrentIndex(1);
        QVERIFY(h.closeTab(0));
        const int earlier = h.uvc().callCount("setPreviewResolution");

        QVERIFY(h.clickCamera(device("Cam").name));
        QVERIFY(h.uvc().camera);
        // Reopening sends no resolution call and shows both combos at the first size.
        QCOMPARE(h.uvc().callCount("setPreviewResolution"), earlier);
        QCOMPARE(h.previewBox()->currentIndex(), 0);
        QCOMPARE(h.snapBox()->currentIndex(), 0);
    }
};

// QTEST_MAIN builds main() to run this test object; the moc include follows because the Q_OBJECT
// class lives in this .cpp.
QTEST_MAIN(TestMainWindowUvc)
#include "tst_mainwindowuvc.moc"
