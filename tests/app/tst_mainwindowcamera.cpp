/*
 * Drives MainWindow through a harness backed by a simulated camera SDK, checking how cameras are
 * listed, opened, streamed into tabs, closed on failure, and summarised in the frame-information
 * text. Each test builds a MainWindowHarness and configures a JSON scenario of Zizozud and Kestnam
 * cameras before createWindow. It then clicks list lines, steps frames or injects faults and plug
 * changes through sdk(), and inspects the SDK call log, tabs, panels and scripted message boxes.
 * The anonymous-namespace helpers record emitted frames, find the active one-second timer, locate
 * dock widgets and open a small picture in a tab of its own.
 */
#include "maintabwidget.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maploader.h"
#include "patience.h"
#include "rycamlistpanel.h"
#include "rycapturepanel.h"
#include "rydfcpanel.h"
#include "ryframepanel.h"
#include "videoview.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <mutex>
#include <vector>

namespace {

// Short aliases for the two simulated libraries, used both as test-data values (cast to int) and
// as the library argument of SDK queries.
const SimSdkControl::Library Z = SimSdkControl::Zizozud;
const SimSdkControl::Library K = SimSdkControl::Kestnam;

// The tests treat Zed as Zizozud index 0, Tiny as Zizozud index 1 and Kes as Kestnam index 0.
// Tiny's frames are checked at 5 x 4 and Kes's at 5 x 3.
const QString kScenario = QStringLiteral(
    R"({"zizozud": [{"name": "Zed", "id": "zed-1", "model": "Z-HD"},
                    {"name": "Tiny", "id": "tiny-1", "model": "Z-Tiny"}],
        "kestnam": [{"name": "Kes", "kind": "I", "width": 5, "height": 3}]})");

// Keeps the window's thread from handling any event until the condition holds
// or the patience has passed; true when it holds.
bool busyUntil(const std::function<bool()>& condition)
{
    // Sleeps instead of processing events, so anything posted to this thread waits in its queue
    // until the function returns. Returns false once kPatienceMs has passed without the condition
    // holding.
    const QDeadlineTimer deadline(kPatienceMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Looks the id up in the default-language map; an unknown id gives an empty string, so a misspelt
// id makes the comparisons fail rather than crash.
QString text(const char* id)
{
    return MapLoader(LANG_DEFAULT).GetMap().value(QLatin1String(id));
}

QString videoTitle(const QString& camera)
{
    // Builds the title a camera's video tab carries, e.g. the "ids_video" text followed by
    // "[Tiny]".
    return text("ids_video") + "[" + camera + "]";
}

// Frames as the window hands them to the views, padded rows and all.
struct FrameTap {
    // Raw bytes of the most recent frame, stride() bytes per row for height rows.
    std::vector<unsigned char> last;
    int width = 0;
    int height = 0;
    // Number of frames seen since the tap was connected, so tests can count emissions from a
    // baseline.
    int count = 0;

    // The window is the receiver context, so the lambda runs on the window's thread, and only from
    // connection time onward.
    explicit FrameTap(MainWindow* window)
    {
        QObject::connect(window, &MainWindow::sendBmpToDisplay, window,
                         [this](const QImage& frame) {
                             width = frame.width();
                             height = frame.height();
                             // Copies stride() * height bytes, so the frame's bytes per line are
                             // taken to be the 4-byte-padded 24-bit row width.
                             last.assign(frame.constBits(), frame.constBits() + size_t(stride()) * height);
                             ++count;
                         });
    }
    // Bits per row rounded up to a 32-bit boundary, in bytes: for width 5, (120 + 31) / 32 * 4 =
    // 16; for width 320, 960.
    int stride() const { return (24 * width + 31) / 32 * 4; }
};

// Returns false if the scenario is rejected or the camera is not listed within the patience.
// Otherwise success means only that the SDK reports the camera streaming after the click, since
// the click's own result is not checked.
bool openCamera(MainWindowHarness& h, const QString& camera, SimSdkControl::Library lib, int index,
                const QString& scenario = kScenario)
{
    if (!h.configure(scenario))
        return false;
    h.createWindow();
    // The list may fill after createWindow returns, so the camera's line is polled for.
    if (!QTest::qWaitFor([&] { return h.cameraLineTexts().contains(camera); }, kPatienceMs))
        return false;
    h.clickCamera(camera);
    return h.sdk().isStreaming(lib, index);
}

double meanChannel(const QImage& image, int channel)
{
    // Converting to RGB888 fixes the byte order, so channel 0 is red, 1 green and 2 blue whatever
    // format the view holds.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            sum += rgb.constScanLine(y)[3 * x + channel];
    // Mean over every pixel of the chosen channel, on a 0 to 255 scale.
    return sum / (rgb.width() * rgb.height());
}

// The sequence number of the frame the tab shows; -1 without one.
qint64 shownSequence(const MainWindowHarness& h, int tab)
{
    // A null image stays null after conversion, which is what selects the -1 result.
    const QImage image = h.shownImage(tab).convertToFormat(QImage::Format_RGB888);
    // The sequence is read from the start of the first scan line of the shown picture.
    return image.isNull() ? -1 : qint64(SimSdkControl::sequenceOf(image.constScanLine(0)));
}

QTimer* secondTimer(MainWindow* window)
{
    // Only direct children are searched, and only an active timer with a 1000 ms interval counts.
    // After a test sets a found timer's interval to 1, this helper no longer finds it.
    for (QTimer* timer : window->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (timer->interval() == 1000 && timer->isActive())
            return timer;
    }
    return nullptr;
}

// The capture button: the panel's one button with a text.
QPushButton* dfcButton(MainWindow* window)
{
    // The first panel button with a non-empty text is taken; the panel itself must exist, as
    // findChild is dereferenced unchecked.
    for (QPushButton* button : window->findChild<RyDfcPanel*>()->findChildren<QPushButton*>()) {
        if (!button->text().isEmpty())
            return button;
    }
    return nullptr;
}

int dfcFrames(MainWindow* window)
{
    // Used as the total N when the progress text "n / N" is compared.
    return window->findChild<RyDfcPanel*>()->GetCurrentNums();
}

// The panel's progress text: "n / N" while a capture runs.
QString dfcProgress(MainWindow* window)
{
    // Anchored at both ends, so only a label whose whole text is "digits / digits" matches; an
    // empty string means no capture is running.
    const QRegularExpression progress(QStringLiteral("^\\d+ / \\d+$"));
    for (QLabel* label : window->findChild<RyDfcPanel*>()->findChildren<QLabel*>()) {
        if (progress.match(label->text()).hasMatch())
            return label->text();
    }
    return QString();
}

QComboBox* zoomBox(MainWindowHarness& h)
{
    // The zoom box is the widget behind the first toolbar's fourth action; qobject_cast yields
    // null if that widget is not a combo box.
    return qobject_cast<QComboBox*>(h.window()->findChild<QToolBar*>()->widgetForAction(h.toolAction(3)));
}

// Opens a picture of 3 x 2 pixels in a tab of its own.
bool openImageTab(MainWindowHarness& h, const QTemporaryDir& folder)
{
    // The file lives in the given temporary folder, so it is removed when the folder goes out of
    // scope.
    const QString file = folder.filePath("still.png");
    // The pixels are left uninitialised; only the 3 x 2 size matters to the tests.
    if (!QImage(3, 2, QImage::Format_RGB888).save(file))
        return false;
    // The scripted file dialog hands out queued names, so the open action picks this file without
    // user input.
    h.script().openFileNames.enqueue(file);
    h.toolAction(0)->trigger();
    // Success is judged by the tab count being exactly one, so this must be called while no tab is
    // open.
    return h.tabs()->count() == 1;
}

}  // namespace

// QtTest runs each private slot as a test case, and each _data slot as the row table of the slot
// of the same name. Every case builds its own harness and window.
class TestMainWindowCamera : public QObject
{
    Q_OBJECT

private slots:
    // Camera list and dock
    void startUpListsZizozudCamerasThenTheKestnamReport();
    void noDeviceLineIsInertAndGivesWayToACamera();
    void eachPresentCameraIsListedOnce();
    void namesReadAsUtf8InListAndTitle_data();
    void namesReadAsUtf8InListAndTitle();
    void dockStatesWithoutALiveTab_data();
    void dockStatesWithoutALiveTab();
    void panelsForEachCameraKind_data();
    void panelsForEachCameraKind();
    void clicksWhileACameraIsOpenChangeNothing();
    void connectionsStayUniqueOverOpenCloseCycles();

    // Opening and the frame road
    void openingZizozudCallsTheSdkInOrder();
    void zizozudFramesReachTheViewUnchanged();
    void colourOrderIsRgbForBothKinds_data();
    void colourOrderIsRgbForBothKinds();
    void reopeningZizozudReusesItsTab();
    void kestnamReopenedReusesItsTabWithSwappedFrames();
    void failedOpenLeavesNoTabAndTheListUsable_data();
    void failedOpenLeavesNoTabAndTheListUsable();
    void failedStartOrRefusedSizeShowsTheMessage_data();
    void failedStartOrRefusedSizeShowsTheMessage();
    void removalAndErrorCloseAndKeepTheTab_data();
    void removalAndErrorCloseAndKeepTheTab();
    void unpluggedKestnamStaysListedUntilTheListIsBuilt_data();
    void unpluggedKestnamStaysListedUntilTheListIsBuilt();
    void eventsQueuedBeforeClosingAreDropped();
    void frameEventInsideTheCloseCallLeavesTheNextStreamShown_data();
    void frameEventInsideTheCloseCallLeavesTheNextStreamShown();
    void framesWaitingForABusyWindowAreMerged_data();
    void framesWaitingForABusyWindowAreMerged();
    void eventFiredInsideTheStartCallWaitsForTheOpening_data();
    void eventFiredInsideTheStartCallWaitsForTheOpening();
    void destroyingTheWindowClosesTheCamera();
    void fitZoomsTheCamerasOwnTab_data();
    void fitZoomsTheCamerasOwnTab();
    void closedCameraLeavesNoSizesNorRate_data();
    void closedCameraLeavesNoSizesNorRate();

    // Frame information
    void frameInfoText_data();
    void frameInfoText();
    void frameInfoOnlyWhileAVideoTabIsCurrent();
};

// At start-up every present camera is listed, Zizozud cameras before the Kestnam one, and listing
// alone opens nothing.
void TestMainWindowCamera::startUpListsZizozudCamerasThenTheKestnamReport()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    QVERIFY(h.configure(kScenario));
    h.createWindow();
    QTRY_COMPARE_WITH_TIMEOUT(h.cameraLineTexts(), QStringList({"Zed", "Tiny", "Kes"}), kPatienceMs);
    // An empty Open log shows that building the list never opened a camera.
    QVERIFY(h.sdk().calls("Zizozud_Open").isEmpty());
}

// With only an unplugged Kestnam camera, the list shows the no-device text, which opens nothing
// when clicked; plugging the camera in replaces it with the camera's name.
void TestMainWindowCamera::noDeviceLineIsInertAndGivesWayToACamera()
{
    MainWindowHarness h;
    QVERIFY(h.configure(R"({"kestnam": [{"name": "Kes", "plugged": false}]})"));
    h.createWindow();
    // Compared at once, not polled: the placeholder line is expected as soon as createWindow
    // returns.
    QCOMPARE(h.cameraLineTexts(), QStringList({text("ids_kestview_nodevice")}));
    // Clicked by position, since the line carries no camera name.
    QVERIFY(h.clickLine(0));
    QVERIFY(h.sdk().calls("Kestnam_Open").isEmpty());
    QVERIFY(h.sdk().calls("Zizozud_Open").isEmpty());

    QVERIFY(h.sdk().plug(K, 0, true));
    QTRY_COMPARE_WITH_TIMEOUT(h.cameraLineTexts(), QStringList({"Kes"}), kPatienceMs);
}

// Repeated reports and a plug-out and plug-in cycle must not duplicate lines, and a hot-plug
// rebuild drops cameras that are gone.
void TestMainWindowCamera::eachPresentCameraIsListedOnce()
{
    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    h.createWindow();
    QTRY_COMPARE_WITH_TIMEOUT(h.cameraLineTexts(), QStringList({"Zed", "Tiny", "Kes"}), kPatienceMs);

    // Two direct emissions of the enumeration signal stand for repeated reports from the library.
    emit h.window()->enumeventOccurred();
    emit h.window()->enumeventOccurred();
    QCOMPARE(h.cameraLineTexts(), QStringList({"Zed", "Tiny", "Kes"}));

    // Plugged out and back in, the camera is reported again.
    QVERIFY(h.sdk().plug(K, 0, false));
    QVERIFY(h.sdk().plug(K, 0, true));
    // Lets the window handle the reports the plug changes posted before the list is compared.
    QCoreApplication::processEvents();
    QCOMPARE(h.cameraLineTexts(), QStringList({"Zed", "Tiny", "Kes"}));
    QVERIFY(h.clickCamera("Kes"));
    QVERIFY(h.sdk().isStreaming(K, 0));

    // A rebuild after a camera went away lists only what is there.
    QVERIFY(h.sdk().plug(Z, 0, false));
    // Emitted directly so the list is rebuilt at once, without waiting for a real USB
    // notification.
    emit h.window()->eventHotPlug();
    QCOMPARE(h.cameraLineTexts(), QStringList({"Tiny", "Kes"}));
}

void TestMainWindowCamera::namesReadAsUtf8InListAndTitle_data()
{
    QTest::addColumn<int>("lib");
    QTest::newRow("Zizozud") << int(Z);
    QTest::newRow("Kestnam") << int(K);
}

// A name with non-ASCII characters must read the same in the camera list and in the tab title for
// either library.
void TestMainWindowCamera::namesReadAsUtf8InListAndTitle()
{
    QFETCH(int, lib);
    const QString name = QStringLiteral("Caf\u00e9 \u6e2c");
    // Only the chosen library gets the camera; the other array is filled with an empty string and
    // so ends up as [].
    const QString scenario = QStringLiteral(R"({"zizozud": [%1], "kestnam": [%2]})")
                                 .arg(lib == Z ? QStringLiteral(R"({"name": "%1", "model": "Z-Tiny"})").arg(name)
                                               : QString(),
                                      lib == K ? QStringLiteral(R"({"name": "%1", "width": 5, "height": 3})").arg(name)
                                               : QString());
    MainWindowHarness h;
    // Index 0 because the scenario holds a single camera.
    QVERIFY(openCamera(h, name, SimSdkControl::Library(lib), 0, scenario));
    QCOMPARE(h.cameraLineTexts(), QStringList(name));
    QCOMPARE(h.tabTitles(), QStringList(videoTitle(name)));
}

void TestMainWindowCamera::dockStatesWithoutALiveTab_data()
{
    QTest::addColumn<bool>("imageTab");
    QTest::newRow("only an image tab") << true;
    QTest::newRow("a video tab left from a removed camera") << false;
}

// When no tab shows a live camera, the camera list stays enabled while snap, record, the frame
// slider and the dark-field button are disabled. A Kestnam camera opened then takes a new tab.
void TestMainWindowCamera::dockStatesWithoutALiveTab()
{
    QFETCH(bool, imageTab);
    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    h.createWindow();
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains("Kes"), kPatienceMs);
    QTemporaryDir folder;
    if (imageTab) {
        QVERIFY(openImageTab(h, folder));
    } else {
        // The removed camera's tab is current when the second camera's tab closes.
        QVERIFY(h.clickCamera("Zed"));
        QVERIFY(h.sdk().plug(Z, 0, false));
        QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 0), kPatienceMs);
        // Tiny opens in a second tab while Zed's tab stays behind without a camera.
        QVERIFY(h.clickCamera("Tiny"));
        QVERIFY(h.sdk().isStreaming(Z, 1));
        QCOMPARE(h.tabs()->count(), 2);
        h.tabs()->setCurrentIndex(1);
        // Closing Tiny's tab closes Tiny itself, as the isOpen check below confirms.
        QVERIFY(h.closeTab(1));
        QCOMPARE(h.tabTitles(), QStringList({videoTitle("Zed")}));
        QVERIFY(!h.sdk().isOpen(Z, 1));
    }

    auto* camList = h.window()->findChild<RyCamListPanel*>();
    QVERIFY(camList->isEnabled());
    QVERIFY(!h.snapButton()->isEnabled());
    QVERIFY(!h.recordButton()->isEnabled());
    QVERIFY(!h.window()->findChild<RyFramePanel*>()->findChild<QSlider*>()->isEnabled());
    QVERIFY(!dfcButton(h.window())->isEnabled());

    // The Kestnam camera is opened with one tab already there, so its view is tab 1.
    QVERIFY(h.clickCamera("Kes"));
    QVERIFY(h.sdk().isStreaming(K, 0));
    QVERIFY(h.stepFrames(K, 0, 1));
    QCOMPARE(h.tabs()->count(), 2);
    QCOMPARE(h.shownImage(1).size(), QSize(5, 3));
    if (imageTab) {
        // The image tab stays current and keeps its size in the status bar.
        QTimer* timer = secondTimer(h.window());
        QVERIFY(timer);
        // Shortening the interval makes the per-second refresh fire at once, so its effect on the
        // status text can be checked without waiting a second.
        timer->setInterval(1);
        QSignalSpy ticks(timer, &QTimer::timeout);
        QVERIFY(ticks.wait(kPatienceMs));
        QCOMPARE(h.frameInfoText(), QStringLiteral("3 x 2"));
    }
}

// Each row gives a scenario with one camera named Cam and the resolutions both of its capture
// combo boxes must list. A Zizozud model with none yields an empty list, and every Kestnam kind
// lists 1280 x 960.
void TestMainWindowCamera::panelsForEachCameraKind_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<int>("lib");
    QTest::addColumn<QStringList>("resolutions");

    const QStringList multi{"2048 x 1536", "1920 x 1080", "1366 x 768", "640 x 480"};
    QTest::newRow("Zizozud") << R"({"zizozud": [{"name": "Cam", "model": "Z-Multi"}], "kestnam": []})"
                             << "Cam" << int(Z) << multi;
    QTest::newRow("Zizozud without resolutions")
        << R"({"zizozud": [{"name": "Cam", "model": "Z-Bare"}], "kestnam": []})" << "Cam" << int(Z)
        << QStringList();
    // addRow takes a printf-style format, so each Kestnam kind gets its own row name.
    for (const char* kind : {"I", "!", "x"}) {
        QTest::addRow("Kestnam kind %s", kind)
            << QStringLiteral(R"({"zizozud": [], "kestnam": [{"name": "Cam", "kind": "%1"}]})").arg(kind)
            << "Cam" << int(K) << QStringList({"1280 x 960"});
    }
}

// Whatever the camera kind, the window reports no wiring faults and shows the first capture panel,
// the frame panel and the dark-field panel, while the second capture panel stays hidden.
void TestMainWindowCamera::panelsForEachCameraKind()
{
    QFETCH(QString, scenario);
    QFETCH(QString, camera);
    QFETCH(int, lib);
    QFETCH(QStringList, resolutions);

    MainWindowHarness h;
    const auto library = SimSdkControl::Library(lib);
    // openCamera would fail here, since it demands streaming, so the camera is created and clicked
    // directly.
    if (resolutions.isEmpty() && library == Z) {
        // A model without resolutions cannot stream; the panels are still chosen.
        QVERIFY(h.configure(scenario));
        h.createWindow();
        QVERIFY(h.clickCamera(camera));
    } else {
        QVERIFY(openCamera(h, camera, library, 0, scenario));
    }

    QCOMPARE(h.window()->WiringFaults(), QStringList());
    const QList<RyCapturePanel*> captures = h.window()->findChildren<RyCapturePanel*>();
    QCOMPARE(captures.size(), 2);
    QVERIFY(!captures.at(0)->isHidden());
    QVERIFY(captures.at(1)->isHidden());
    QVERIFY(!h.window()->findChild<RyFramePanel*>()->isHidden());
    QVERIFY(!h.window()->findChild<RyDfcPanel*>()->isHidden());

    const QList<QComboBox*> boxes = captures.at(0)->findChildren<QComboBox*>();
    // The visible capture panel holds two combo boxes, and both must list exactly the expected
    // resolutions.
    QCOMPARE(boxes.size(), 2);
    for (QComboBox* box : boxes) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, resolutions);
        // The enabled state is checked only for Zizozud, where an empty list must leave the box
        // disabled.
        if (library == Z)
            QCOMPARE(box->isEnabled(), !resolutions.isEmpty());
    }
}

// While one camera is open, clicks on other lines neither open another camera nor add a tab.
void TestMainWindowCamera::clicksWhileACameraIsOpenChangeNothing()
{
    MainWindowHarness h;
    QVERIFY(openCamera(h, "Zed", Z, 0));
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains("Kes"), kPatienceMs);
    QVERIFY(h.clickCamera("Tiny"));
    QVERIFY(h.clickCamera("Kes"));
    // The call log records the Open argument as a quoted id string, and only Zed's id appears.
    QCOMPARE(h.sdk().calls("Zizozud_Open"), QStringList({"\"zed-1\""}));
    QVERIFY(h.sdk().calls("Kestnam_Open").isEmpty());
    QCOMPARE(h.tabs()->count(), 1);
}

// Three unplug, replug and reopen cycles must leave each signal connected once. This is checked by
// effects that would repeat if a slot were connected several times: one still gives one tab, one
// dark-field click starts one capture, and one click on a failing camera calls Open once.
void TestMainWindowCamera::connectionsStayUniqueOverOpenCloseCycles()
{
    MainWindowHarness h;
    QVERIFY(openCamera(h, "Zed", Z, 0));
    for (int cycle = 0; cycle < 3; ++cycle) {
        QVERIFY(h.sdk().plug(Z, 0, false));
        QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 0), kPatienceMs);
        QVERIFY(h.sdk().plug(Z, 0, true));
        // Emitted directly so the list is rebuilt before the camera's line is clicked.
        emit h.window()->eventHotPlug();
        QVERIFY(h.clickCamera("Zed"));
        QVERIFY(h.sdk().isStreaming(Z, 0));
    }
    QCOMPARE(h.tabs()->count(), 1);

    // One still reaches the still slot once: one image tab.
    emit h.window()->imageCaptured(QImage(4, 4, QImage::Format_RGB888));
    QCOMPARE(h.tabs()->count(), 2);

    // One click reaches the dark-field slot once: a capture starts and runs.
    QVERIFY(h.stepFrames(Z, 0, 1));
    dfcButton(h.window())->click();
    // One frame after the click must move the progress to 1 of the panel's frame count, and the
    // button must offer stopping.
    QVERIFY(h.stepFrames(Z, 0, 1));
    QCOMPARE(dfcProgress(h.window()), QStringLiteral("1 / %1").arg(dfcFrames(h.window())));
    QCOMPARE(dfcButton(h.window())->text(), text("ids_stop"));

    // Closed, a failing camera is asked to open exactly once per click.
    QVERIFY(h.closeTab(1));
    QVERIFY(h.closeTab(0));
    QVERIFY(!h.sdk().isOpen(Z, 0));
    // The fault makes Tiny's next open fail once; the call log is cleared so only this click's
    // Open calls are counted.
    QVERIFY(h.sdk().setFault(Z, 1, "openFails", 1));
    h.sdk().clearCallLog();
    QVERIFY(h.clickCamera("Tiny"));
    QCOMPARE(h.sdk().calls("Zizozud_Open").size(), 1);

    // The frame-information label stays connected once a camera is closed.
    emit h.window()->showFrameInfo("7 x 7");
    QCOMPARE(h.frameInfoText(), QStringLiteral("7 x 7"));
}

// Opening a Zizozud camera runs Open, the size and option setters, the size query and the stream
// start in that order. The stream start runs with Tiny's id, and the new tab becomes current.
void TestMainWindowCamera::openingZizozudCallsTheSdkInOrder()
{
    MainWindowHarness h;
    QVERIFY(openCamera(h, "Tiny", Z, 1));
    QStringList calls;
    // Enumeration calls are left out so that only the opening sequence is compared.
    for (const SimSdkControl::Call& call : h.sdk().callLog(Z)) {
        if (call.entry != "Zizozud_Enum")
            calls << call.entry;
    }
    // The panels follow the camera once it streams.
    QCOMPARE(calls.mid(0, 5), QStringList({"Zizozud_Open", "Zizozud_put_eSize", "Zizozud_put_Option",
                                           "Zizozud_get_Size", "Zizozud_StartPullModeWithCallback"}));
    QCOMPARE(h.sdk().calls("Zizozud_Open"), QStringList({"\"tiny-1\""}));
    // Only the tail of the first option call's argument text is pinned.
    QVERIFY(h.sdk().calls("Zizozud_put_Option").value(0).endsWith("5, 1"));
    QCOMPARE(h.tabTitles(), QStringList({videoTitle("Tiny")}));
    QCOMPARE(h.tabs()->currentIndex(), 0);
}

// Frames from the Zizozud SDK reach the view byte for byte: three steps give three emissions, and
// the last one is 5 x 4 and carries sequence 3.
void TestMainWindowCamera::zizozudFramesReachTheViewUnchanged()
{
    MainWindowHarness h;
    QVERIFY(openCamera(h, "Tiny", Z, 1));
    FrameTap tap(h.window());
    QVERIFY(h.stepFrames(Z, 1, 3));
    QCOMPARE(tap.count, 3);

    const QImage shown = h.shownImage(0);
    QCOMPARE(shown.size(), QSize(5, 4));
    QVERIFY(SimSdkControl::hasMarker(tap.last.data(), true, false));
    QCOMPARE(SimSdkControl::sequenceOf(tap.last.data()), 3u);
    const QImage rgb = shown.convertToFormat(QImage::Format_RGB888);
    // Each row compares 15 bytes, five pixels of three bytes, so the padding up to the 16-byte
    // stride is left out; row y of the tap starts at y * 16.
    for (int y = 0; y < 4; ++y)
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(rgb.constScanLine(y)), 15),
                 QByteArray(reinterpret_cast<const char*>(tap.last.data() + y * tap.stride()), 15));
}

void TestMainWindowCamera::colourOrderIsRgbForBothKinds_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<int>("lib");
    QTest::newRow("Zizozud") << "Warm Z" << int(Z);
    QTest::newRow("Kestnam") << "Warm K" << int(K);
}

// With a 2000 K scene, the mean red of the shown frame must exceed the mean blue by more than 20
// for both libraries. Red and blue swapped anywhere on the way would fail this.
void TestMainWindowCamera::colourOrderIsRgbForBothKinds()
{
    QFETCH(QString, camera);
    QFETCH(int, lib);
    // Candle light: far more red than blue in the picture.
    const QString scenario = QStringLiteral(
        R"({"zizozud": [{"name": "Warm Z", "model": "Z-HD", "sceneTemperature": 2000}],
            "kestnam": [{"name": "Warm K", "kind": "x", "width": 320, "height": 240,
                         "sensorWidth": 320, "sensorHeight": 240, "sceneTemperature": 2000}]})");
    MainWindowHarness h;
    QVERIFY(openCamera(h, camera, SimSdkControl::Library(lib), 0, scenario));
    QVERIFY(h.stepFrames(SimSdkControl::Library(lib), 0, 1));
    const QImage shown = h.shownImage(0);
    // The message carries both means so a failure shows by how much the channels differ.
    QVERIFY2(meanChannel(shown, 0) > meanChannel(shown, 2) + 20,
             qPrintable(QStringLiteral("red %1 blue %2").arg(meanChannel(shown, 0)).arg(meanChannel(shown, 2))));
}

// After Tiny is removed, reported and listed again, reopening it reuses its old tab. That tab then
// shows the new stream's first frame, and each frame is emitted once.
void TestMainWindowCamera::reopeningZizozudReusesItsTab()
{
    MainWindowHarness h;
    QVERIFY(openCamera(h, "Tiny", Z, 1));
    QVERIFY(h.stepFrames(Z, 1, 2));
    QVERIFY(h.sdk().plug(Z, 1, false));
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 1), kPatienceMs);
    // The removal is reported with exactly one critical message.
    QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_dscap_internal_surpriseremoval")));
    // The camera that left is no longer offered, though its tab stays.
    QCOMPARE(h.cameraLineTexts(), QStringList({"Zed", "Kes"}));
    QVERIFY(h.sdk().plug(Z, 1, true));
    // The USB watcher hears every device arrive.
    h.uvcEnumerator()->replug({});
    // The list was rebuilt by the replug above, so Tiny's line is there to click.
    QVERIFY(h.clickCamera("Tiny"));
    QVERIFY(h.sdk().isStreaming(Z, 1));

    QCOMPARE(h.tabTitles(), QStringList({videoTitle("Tiny")}));
    FrameTap tap(h.window());
    QVERIFY(h.stepFrames(Z, 1, 1));
    // The old tab shows the new stream, and each frame once.
    QCOMPARE(tap.count, 1);
    // Sequence 1 shows the tab holds the new stream's first frame, not the old stream's second.
    QCOMPARE(SimSdkControl::sequenceOf(h.shownImage(0).convertToFormat(QImage::Format_RGB888).constScanLine(0)),
             1u);
}

// Kestnam frames keep each row's fill byte, and a reopened Kestnam camera reuses its tab even when
// a still tab sits beside it.
void TestMainWindowCamera::kestnamReopenedReusesItsTabWithSwappedFrames()
{
    MainWindowHarness h;
    QVERIFY(openCamera(h, "Kes", K, 0));
    FrameTap tap(h.window());
    QVERIFY(h.stepFrames(K, 0, 1));
    // At width 5 the tap's stride is (120 + 31) / 32 * 4 = 16, so byte 15 of each row is the fill
    // byte.
    QCOMPARE(tap.width, 5);
    // Five pixels and one fill byte per row; the fill byte stays as the SDK left it.
    QCOMPARE(tap.stride(), 16);
    for (int y = 0; y < 3; ++y)
        QCOMPARE(tap.last[size_t(y) * 16 + 15], 0);
    QVERIFY(SimSdkControl::hasMarker(tap.last.data(), true, false));

    // Closing the tab and clicking again opens the camera in a fresh tab 0.
    QVERIFY(h.closeTab(0));
    QVERIFY(h.clickCamera("Kes"));
    QVERIFY(h.sdk().isStreaming(K, 0));
    // A still emitted directly adds a second tab, titled "1".
    emit h.window()->imageCaptured(QImage(2, 2, QImage::Format_RGB888));
    QVERIFY(h.sdk().plug(K, 0, false));
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(K, 0), kPatienceMs);
    QVERIFY(h.sdk().plug(K, 0, true));
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains("Kes"), kPatienceMs);
    QVERIFY(h.clickCamera("Kes"));
    QVERIFY(h.sdk().isStreaming(K, 0));
    // Still only two tabs after the unplug and reopen, so the camera went back into its own tab,
    // not a third one.
    QCOMPARE(h.tabTitles(), QStringList({videoTitle("Kes"), "1"}));

    // The reused tab shows the new stream, each frame once.
    FrameTap again(h.window());
    QVERIFY(h.stepFrames(K, 0, 1));
    QCOMPARE(again.count, 1);
    QCOMPARE(SimSdkControl::sequenceOf(h.shownImage(0).convertToFormat(QImage::Format_RGB888).constScanLine(0)),
             1u);
}

// Each row gives whether Tiny is unplugged after listing instead of failing to open, the message
// id the click must raise and the list expected afterwards.
void TestMainWindowCamera::failedOpenLeavesNoTabAndTheListUsable_data()
{
    QTest::addColumn<bool>("unplugged");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("open fails") << false << "ids_dscap_internal_previewfail" << QStringList({"Zed", "Tiny", "Kes"});
    // Listed, then pulled out before any USB event rebuilt the list.
    QTest::newRow("camera gone since it was listed")
        << true << "ids_dscap_internal_surpriseremoval" << QStringList({"Zed", "Kes"});
}

// A click that cannot open Tiny adds no tab, starts no one-second timer and says why. Another
// camera can still be opened afterwards.
void TestMainWindowCamera::failedOpenLeavesNoTabAndTheListUsable()
{
    QFETCH(bool, unplugged);
    QFETCH(QString, message);
    QFETCH(QStringList, lines);
    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    // The fault is set before the window exists, so the first open attempt already fails.
    if (!unplugged)
        QVERIFY(h.sdk().setFault(Z, 1, "openFails", 1));
    h.createWindow();
    QTRY_COMPARE_WITH_TIMEOUT(h.cameraLineTexts(), QStringList({"Zed", "Tiny", "Kes"}), kPatienceMs);
    if (unplugged)
        QVERIFY(h.sdk().plug(Z, 1, false));
    QVERIFY(h.clickCamera("Tiny"));
    QCOMPARE(h.tabs()->count(), 0);
    // The click says why nothing opens.
    QCOMPARE(h.script().criticalTexts(), QStringList(text(message.toLatin1().constData())));
    // A plain open failure keeps Tiny listed; a camera found gone is dropped from the list.
    QCOMPARE(h.cameraLineTexts(), lines);
    QVERIFY(!secondTimer(h.window()));

    QVERIFY(h.clickCamera("Zed"));
    QVERIFY(h.sdk().isStreaming(Z, 0));
    QCOMPARE(h.tabTitles(), QStringList({videoTitle("Zed")}));
}

void TestMainWindowCamera::failedStartOrRefusedSizeShowsTheMessage_data()
{
    QTest::addColumn<QString>("failingEntry");
    QTest::newRow("stream start fails") << "Zizozud_StartPullModeWithCallback";
    QTest::newRow("size unknown") << "Zizozud_get_Size";
}

// When the stream start or the size query fails, the window shows one error box and closes the
// camera with one Close call. No tab is left, and a second click opens the camera normally.
void TestMainWindowCamera::failedStartOrRefusedSizeShowsTheMessage()
{
    QFETCH(QString, failingEntry);
    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    h.createWindow();
    // Only the next call to the named entry fails, which is why the later click succeeds.
    QVERIFY(h.sdk().failNext(failingEntry));
    QVERIFY(h.clickCamera("Zed"));

    QCOMPARE(h.script().boxes.size(), 1);
    QCOMPARE(h.script().boxes.first().title, text("ids_error"));
    QCOMPARE(h.script().boxes.first().text, text("ids_dscap_internal_previewfail"));
    QVERIFY(!h.sdk().isOpen(Z, 0));
    QVERIFY(h.sdk().calls("Zizozud_Close").size() == 1);
    QCOMPARE(h.tabs()->count(), 0);
    QVERIFY(h.clickCamera("Zed"));
    QVERIFY(h.sdk().isStreaming(Z, 0));
}

// Each row gives the library, the camera, the SDK fault to inject, the expected message id and
// whether the camera stays listed. A Zizozud removal is the only row that drops the line.
void TestMainWindowCamera::removalAndErrorCloseAndKeepTheTab_data()
{
    QTest::addColumn<int>("lib");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("textId");
    QTest::addColumn<bool>("listed");
    QTest::newRow("Zizozud removed") << int(Z) << "Tiny" << "removalAfter" << "ids_dscap_internal_surpriseremoval"
                                     << false;
    QTest::newRow("Zizozud error") << int(Z) << "Tiny" << "errorAfter" << "ids_dscap_internal_previewfail" << true;
    // The Kestnam library reports a removal as an error.
    QTest::newRow("Kestnam removed") << int(K) << "Kes" << "removalAfter" << "ids_dscap_internal_previewfail"
                                     << true;
    QTest::newRow("Kestnam error") << int(K) << "Kes" << "errorAfter" << "ids_dscap_internal_previewfail" << true;
}

// A removal or an error while streaming closes the camera, reports the message and stops the
// one-second timer. It also disables the dark-field button, the frame slider and quick save, while
// the tab keeps its last frame.
void TestMainWindowCamera::removalAndErrorCloseAndKeepTheTab()
{
    QFETCH(int, lib);
    QFETCH(QString, camera);
    QFETCH(QString, fault);
    QFETCH(QString, textId);
    QFETCH(bool, listed);
    const auto library = SimSdkControl::Library(lib);
    // Tiny is Zizozud index 1 and Kes is Kestnam index 0.
    const int index = library == Z ? 1 : 0;

    MainWindowHarness h;
    QVERIFY(openCamera(h, camera, library, index));
    QVERIFY(h.stepFrames(library, index, 2));
    QAction* quickSave = h.toolAction(2);
    // Quick save is the toolbar's third action; with frames shown it starts out enabled.
    QVERIFY(quickSave->isEnabled());
    QVERIFY(h.sdk().setFault(library, index, fault, 1));
    // One more step lets the SDK deliver the fault set above.
    h.sdk().step(library, index, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(library, index), kPatienceMs);

    QCOMPARE(h.script().criticalTexts(), QStringList({text(qPrintable(textId))}));
    QCOMPARE(h.script().boxes.first().title, text("ids_error"));
    QVERIFY(!dfcButton(h.window())->isEnabled());
    QVERIFY(!h.window()->findChild<RyFramePanel*>()->findChild<QSlider*>()->isEnabled());
    QCOMPARE(h.tabs()->count(), 1);
    QVERIFY(!h.shownImage(0).isNull());
    QVERIFY(!secondTimer(h.window()));
    // The tab's camera is gone: there is no frame to save.
    QVERIFY(!quickSave->isEnabled());
    QCOMPARE(h.cameraLineTexts().contains(camera), listed);
}

void TestMainWindowCamera::unpluggedKestnamStaysListedUntilTheListIsBuilt_data()
{
    QTest::addColumn<QString>("rebuild");
    QTest::newRow("a USB device plugged in") << "usb";
    QTest::newRow("the last tab closed") << "close";
    QTest::newRow("an image tab in front") << "image";
    QTest::newRow("its line clicked") << "click";
}

// A Kestnam camera unplugged while open stays listed after its library reports the change. Each of
// the four events in the data rows then rebuilds the list without it.
void TestMainWindowCamera::unpluggedKestnamStaysListedUntilTheListIsBuilt()
{
    QFETCH(QString, rebuild);
    MainWindowHarness h;
    QVERIFY(openCamera(h, "Kes", K, 0));
    QVERIFY(h.stepFrames(K, 0, 1));
    // Counted on the window's thread, after the window has handled the report.
    int reports = 0;
    QObject::connect(h.window(), &MainWindow::enumeventOccurred, h.window(), [&reports] { ++reports; });
    QVERIFY(h.sdk().plug(K, 0, false));
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(K, 0), kPatienceMs);
    // Its library's report that the camera went changes nothing.
    QTRY_VERIFY_WITH_TIMEOUT(reports > 0, kPatienceMs);
    // Compared after reports > 0, so the window has already handled the report and kept the line.
    QCOMPARE(h.cameraLineTexts(), QStringList({"Zed", "Tiny", "Kes"}));

    QTemporaryDir folder;
    const QString picture = folder.filePath("still.png");
    if (rebuild == "usb") {
        // An empty replug stands for any USB device arriving.
        h.uvcEnumerator()->replug({});
    } else if (rebuild == "close") {
        QVERIFY(h.closeTab(0));
    } else if (rebuild == "image") {
        QVERIFY(QImage(3, 2, QImage::Format_RGB888).save(picture));
        h.script().openFileNames.enqueue(picture);
        h.toolAction(0)->trigger();
        // The opened picture's tab becomes current at index 1.
        QCOMPARE(h.tabs()->currentIndex(), 1);
    } else {
        QVERIFY(h.clickCamera("Kes"));
        // The second Open call is this click's; it fails because the camera is gone.
        QCOMPARE(h.sdk().calls("Kestnam_Open").size(), 2);
        // The first critical text came from the unplug, so this click's message is the second.
        QCOMPARE(h.script().criticalTexts().value(1), text("ids_dscap_internal_surpriseremoval"));
    }
    QCOMPARE(h.cameraLineTexts(), QStringList({"Zed", "Tiny"}));
}

// A frame event queued before the camera's tab closes must not pull an image once it is handled.
void TestMainWindowCamera::eventsQueuedBeforeClosingAreDropped()
{
    MainWindowHarness h;
    QVERIFY(openCamera(h, "Tiny", Z, 1));
    QVERIFY(h.stepFrames(Z, 1, 1));
    // The count of pulls so far is the baseline the queued event must leave unchanged.
    const int pulls = h.sdk().calls("Zizozud_PullImage").size();
    // The event waits in the queue while the tab, and with it the camera, closes.
    QVERIFY(h.sdk().step(Z, 1, 1));
    QVERIFY(h.closeTab(0));
    // Handles the queued event after the close; no new pull may follow.
    QCoreApplication::processEvents();
    QCOMPARE(h.sdk().calls("Zizozud_PullImage").size(), pulls);
}

void TestMainWindowCamera::frameEventInsideTheCloseCallLeavesTheNextStreamShown_data()
{
    QTest::addColumn<int>("lib");
    QTest::addColumn<QString>("camera");
    QTest::newRow("Zizozud") << int(Z) << "Tiny";
    QTest::newRow("Kestnam") << int(K) << "Kes";
}

// When the SDK fires a frame event inside the close call, the next stream opened on the same
// camera must still reach the tab.
void TestMainWindowCamera::frameEventInsideTheCloseCallLeavesTheNextStreamShown()
{
    QFETCH(int, lib);
    QFETCH(QString, camera);
    const auto library = SimSdkControl::Library(lib);
    const int index = library == Z ? 1 : 0;
    MainWindowHarness h;
    QVERIFY(openCamera(h, camera, library, index));
    QVERIFY(h.stepFrames(library, index, 2));
    // The camera's last frame event comes once the window no longer listens,
    // so no handling of it will make room for the next camera's frames.
    QVERIFY(h.sdk().setEventInClose(library, index, true));
    QVERIFY(h.closeTab(0));
    QVERIFY(!h.sdk().isOpen(library, index));
    QVERIFY(h.sdk().setEventInClose(library, index, false));

    QVERIFY(h.clickCamera(camera));
    QVERIFY(h.sdk().isStreaming(library, index));
    QVERIFY(h.stepFrames(library, index, 1));
    // Polled, since the frame may reach the view only after the window handles its queue.
    QTRY_COMPARE_WITH_TIMEOUT(shownSequence(h, 0), qint64(1), kPatienceMs);
}

// Each row gives the camera, the flag of its frame event, the flag of the event that ends it and
// the message id that ending raises.
void TestMainWindowCamera::framesWaitingForABusyWindowAreMerged_data()
{
    QTest::addColumn<int>("lib");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<uint>("frameEvent");
    QTest::addColumn<uint>("lossEvent");
    QTest::addColumn<QString>("textId");
    QTest::newRow("Zizozud") << int(Z) << "Zed" << uint(ZIZOZUD_EVENT_IMAGE) << uint(ZIZOZUD_EVENT_DISCONNECTED)
                             << "ids_dscap_internal_surpriseremoval";
    QTest::newRow("Kestnam") << int(K) << "Kes" << uint(KESTNAM_EVENT_IMAGE) << uint(KESTNAM_EVENT_ERROR)
                             << "ids_dscap_internal_previewfail";
}

// With the SDK running on its own, frames posted while the window is busy must collapse into at
// most one pending frame event. The loss event must still arrive exactly once and be reported.
void TestMainWindowCamera::framesWaitingForABusyWindowAreMerged()
{
    QFETCH(int, lib);
    QFETCH(QString, camera);
    QFETCH(uint, frameEvent);
    QFETCH(uint, lossEvent);
    QFETCH(QString, textId);
    const auto library = SimSdkControl::Library(lib);
    MainWindowHarness h;
    QVERIFY(h.configure(R"({"frameRate": 50, "zizozud": [{"name": "Zed", "model": "Z-HD"}],
                            "kestnam": [{"name": "Kes", "width": 320, "height": 240}]})"));
    // Step mode off lets the simulated cameras deliver frames by themselves instead of on step().
    QVERIFY(h.sdk().setStepMode(false));
    h.createWindow();
    FrameTap tap(h.window());
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains(camera), kPatienceMs);
    QVERIFY(h.clickCamera(camera));
    QTRY_VERIFY_WITH_TIMEOUT(tap.count > 0, kPatienceMs);

    // The events as the camera's threads post them, in their order.
    std::mutex mutex;
    QVector<uint> posted;
    const auto record = [&](uint flag) {
        std::lock_guard<std::mutex> lock(mutex);
        posted << flag;
    };
    // Both overloads are recorded so that either library's posts are seen; a direct connection
    // runs the lambda in the posting thread even while the window thread sleeps.
    QObject::connect(h.window(), QOverload<uint>::of(&MainWindow::eventOccurred), h.window(), record,
                     Qt::DirectConnection);
    QObject::connect(h.window(), QOverload<uint, uint>::of(&MainWindow::eventOccurred), h.window(),
                     [&](uint flag, uint) { record(flag); }, Qt::DirectConnection);
    // Baselines for frames delivered by the SDK and frames shown so far.
    const qint64 before = h.sdk().framesDelivered(library, 0);
    const int shownBefore = tap.count;
    // The window is busy while the camera delivers frames and then goes away.
    QVERIFY(busyUntil([&] { return h.sdk().framesDelivered(library, 0) - before >= 5; }));
    QVERIFY(h.sdk().plug(library, 0, false));
    // Still blocked, waits until the loss event has been posted behind the frames.
    QVERIFY(busyUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return posted.contains(lossEvent);
    }));
    // Polling processes events, so here the window finally drains its queue.
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(library, 0), kPatienceMs);

    QVector<uint> seen;
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen = posted;
    }
    // The loss is neither merged nor lost; before it, at most the one frame
    // event that found none waiting.
    QCOMPARE(seen.count(lossEvent), 1);
    // The posts before the loss; indexOf is valid here because the count check above found exactly
    // one loss.
    const QVector<uint> whileBusy = seen.mid(0, seen.indexOf(lossEvent));
    QVERIFY2(whileBusy.count(frameEvent) <= 1, qPrintable(QString::number(whileBusy.count(frameEvent))));
    // Draining the queue may show at most two frames, however many arrived while the window was
    // busy.
    QVERIFY(tap.count - shownBefore <= 2);
    QCOMPARE(h.script().criticalTexts(), QStringList({text(qPrintable(textId))}));
}

// Each row gives the camera, the event the SDK fires inside the stream-start call and the message
// id that event must raise.
void TestMainWindowCamera::eventFiredInsideTheStartCallWaitsForTheOpening_data()
{
    QTest::addColumn<int>("lib");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<uint>("event");
    QTest::addColumn<QString>("textId");
    QTest::newRow("Zizozud removed") << int(Z) << "Tiny" << uint(ZIZOZUD_EVENT_DISCONNECTED)
                                     << "ids_dscap_internal_surpriseremoval";
    QTest::newRow("Zizozud error") << int(Z) << "Tiny" << uint(ZIZOZUD_EVENT_ERROR) << "ids_dscap_internal_previewfail";
    QTest::newRow("Kestnam error") << int(K) << "Kes" << uint(KESTNAM_EVENT_ERROR) << "ids_dscap_internal_previewfail";
}

// An event fired inside the start call is handled only after the opening is complete. Until then,
// no message is shown, the camera streams, its tab exists and the one-second timer runs; handling
// the event then closes the camera and keeps the tab.
void TestMainWindowCamera::eventFiredInsideTheStartCallWaitsForTheOpening()
{
    QFETCH(int, lib);
    QFETCH(QString, camera);
    QFETCH(uint, event);
    QFETCH(QString, textId);
    const auto library = SimSdkControl::Library(lib);
    const int index = library == Z ? 1 : 0;

    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    // The event is armed before the window exists and applies to the start call of this camera.
    QVERIFY(h.sdk().setEventInStart(library, index, event));
    h.createWindow();
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains(camera), kPatienceMs);
    QSignalSpy fired(h.window(), QOverload<uint>::of(&MainWindow::eventOccurred));
    QSignalSpy firedKestnam(h.window(), QOverload<uint, uint>::of(&MainWindow::eventOccurred));
    // Straight to the window, so that nothing handles queued events before the checks.
    const RYCamList line{library == Z ? CAMTYPE_USB : CAMTYPE_KESTNAM, camera, index};
    // Emitting the panel's signal directly means no event loop runs between the click and the
    // checks below.
    emit h.window()->findChild<RyCamListPanel*>()->camClicked(line);

    // The opening is whole before the event is handled.
    QCOMPARE(fired.size() + firedKestnam.size(), 1);
    QVERIFY(h.script().boxes.isEmpty());
    QVERIFY(h.sdk().isStreaming(library, index));
    QCOMPARE(h.tabTitles(), QStringList(videoTitle(camera)));
    QVERIFY(secondTimer(h.window()));

    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(library, index), kPatienceMs);
    QCOMPARE(h.script().criticalTexts(), QStringList({text(qPrintable(textId))}));
    QVERIFY(!secondTimer(h.window()));
    QCOMPARE(h.tabs()->count(), 1);

    // Disarming with 0 lets the next opening start normally and show a frame.
    QVERIFY(h.sdk().setEventInStart(library, index, 0));
    QVERIFY(h.clickCamera(camera));
    QVERIFY(h.sdk().isStreaming(library, index));
    QVERIFY(h.stepFrames(library, index, 1));
    QVERIFY(!h.shownImage(0).isNull());
}

// Destroying the window closes its open camera, with exactly one Close call.
void TestMainWindowCamera::destroyingTheWindowClosesTheCamera()
{
    MainWindowHarness h;
    QVERIFY(openCamera(h, "Zed", Z, 0));
    QVERIFY(h.stepFrames(Z, 0, 1));
    h.destroyWindow();
    QVERIFY(!h.sdk().isOpen(Z, 0));
    QCOMPARE(h.sdk().calls("Zizozud_Close").size(), 1);
}

// Each row gives whether a picture tab is opened first, the preview size index to choose (-1 keeps
// the default) and the frame size the camera then delivers.
void TestMainWindowCamera::fitZoomsTheCamerasOwnTab_data()
{
    QTest::addColumn<bool>("imageInFront");
    QTest::addColumn<int>("sizeIndex");
    QTest::addColumn<QSize>("frame");
    QTest::newRow("opened alone") << false << -1 << QSize(1920, 1080);
    QTest::newRow("opened behind an image") << true << -1 << QSize(1920, 1080);
    QTest::newRow("resized in front") << false << 2 << QSize(640, 480);
    QTest::newRow("resized behind an image") << true << 2 << QSize(640, 480);
}

// Fit zoom is applied to the camera's own view even when another tab is in front. The zoom box
// always shows the zoom of the current tab.
void TestMainWindowCamera::fitZoomsTheCamerasOwnTab()
{
    QFETCH(bool, imageInFront);
    QFETCH(int, sizeIndex);
    QFETCH(QSize, frame);
    // The zoom-box index the test expects for a picture tab shown at scale 100.
    const int zoom100 = 7;
    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    h.createWindow();
    QTemporaryDir folder;
    if (imageInFront)
        QVERIFY(openImageTab(h, folder));
    QVERIFY(h.clickCamera("Zed"));
    QVERIFY(h.sdk().isStreaming(Z, 0));
    // Changing the preview size restarts the frames at the new size, after which the fit is
    // checked again.
    if (sizeIndex >= 0)
        h.previewBox()->setCurrentIndex(sizeIndex);
    QVERIFY(h.script().boxes.isEmpty());

    // The fit index must differ from zoom100, or the test could not tell fitting from the default.
    const int fit = MainWindow::FitZoomIndex(h.tabs()->GetPageSize(), frame);
    QVERIFY(fit >= 0 && fit != zoom100);
    // With a picture opened first, the camera's view is in tab 1.
    VideoView* live = h.view(imageInFront ? 1 : 0);
    QCOMPARE(live->GetScaleIndex(), fit);
    QComboBox* zoom = zoomBox(h);
    // With the picture in front, the box shows the picture's zoom, not the camera view's fit.
    QCOMPARE(zoom->currentIndex(), imageInFront ? zoom100 : fit);
    if (imageInFront) {
        QCOMPARE(h.view(0)->GetScale(), 100);
        // Switching tabs moves the box to each tab's own zoom, while the live view keeps its fit.
        h.tabs()->setCurrentIndex(1);
        QCOMPARE(zoom->currentIndex(), fit);
        h.tabs()->setCurrentIndex(0);
        QCOMPARE(zoom->currentIndex(), zoom100);
        QCOMPARE(live->GetScaleIndex(), fit);
    }
}

// Each row gives the camera and the fault that closes it, either before it starts streaming or
// after.
void TestMainWindowCamera::closedCameraLeavesNoSizesNorRate_data()
{
    QTest::addColumn<int>("lib");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("fault");
    QTest::newRow("Zizozud does not open") << int(Z) << "Zed" << "openFails";
    QTest::newRow("Zizozud does not start") << int(Z) << "Zed" << "startFails";
    QTest::newRow("Zizozud removed") << int(Z) << "Zed" << "removalAfter";
    QTest::newRow("Zizozud error") << int(Z) << "Zed" << "errorAfter";
    QTest::newRow("Kestnam error") << int(K) << "Kes" << "errorAfter";
}

// However the camera ends up closed, the preview and snap boxes are left disabled and empty, and
// the frame information is blank.
void TestMainWindowCamera::closedCameraLeavesNoSizesNorRate()
{
    QFETCH(int, lib);
    QFETCH(QString, camera);
    QFETCH(QString, fault);
    const auto library = SimSdkControl::Library(lib);
    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    h.createWindow();
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains(camera), kPatienceMs);
    // Open and start faults are set before the click; the others are delivered by a step after
    // streaming has begun.
    if (fault == "openFails" || fault == "startFails") {
        QVERIFY(h.sdk().setFault(library, 0, fault, 1));
        QVERIFY(h.clickCamera(camera));
    } else {
        QVERIFY(h.clickCamera(camera));
        QVERIFY(h.stepFrames(library, 0, 2));
        QTimer* timer = secondTimer(h.window());
        QVERIFY(timer);
        // A 1 ms interval forces a refresh so the rate text can be checked before the fault.
        timer->setInterval(1);
        QSignalSpy ticks(timer, &QTimer::timeout);
        QVERIFY(ticks.wait(kPatienceMs));
        QVERIFY(h.frameInfoText().endsWith(QStringLiteral("fps, 2 frames")));
        QVERIFY(h.sdk().setFault(library, 0, fault, 1));
        h.sdk().step(library, 0, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(library, 0), kPatienceMs);
        QCOMPARE(h.tabs()->count(), 1);
    }
    QVERIFY(!h.sdk().isOpen(library, 0));
    for (QComboBox* box : {h.previewBox(), h.snapBox()}) {
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->count(), 0);
    }
    QCOMPARE(h.frameInfoText(), QString());
}

// Each row gives the pattern, the frame count, the elapsed milliseconds, the recording seconds (-1
// for none) and the expected text.
void TestMainWindowCamera::frameInfoText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<quint64>("frames");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<qint64>("recordSeconds");
    QTest::addColumn<QString>("result");

    const QString english = text("ids_kestview_video_framerate");
    // 100 frames in 4000 ms is 25.0 fps.
    QTest::newRow("100 frames in 4 s") << english << quint64(100) << qint64(4000) << qint64(-1)
                                      << "25.0 fps, 100 frames";
    // A recording prefixes hh:mm:ss and two spaces: 65 s is 00:01:05.
    QTest::newRow("recording for 65 s") << english << quint64(100) << qint64(4000) << qint64(65)
                                        << "00:01:05  25.0 fps, 100 frames";
    // 3723 s is 3600 + 120 + 3, so 01:02:03; hours are not capped at 59 minutes' worth.
    QTest::newRow("recording for over an hour") << english << quint64(1) << qint64(1000) << qint64(3723)
                                                << "01:02:03  1.0 fps, 1 frames";
    // Zero elapsed time gives 0.0 fps rather than a division by zero.
    QTest::newRow("no time has passed") << english << quint64(5) << qint64(0) << qint64(-1)
                                        << "0.0 fps, 5 frames";
    // An elapsed time of -1 is also shown as 0.0 fps.
    QTest::newRow("clock not running") << english << quint64(0) << qint64(-1) << qint64(-1)
                                       << "0.0 fps, 0 frames";
    // 2 frames in 3000 ms is 0.666... fps, shown to one decimal as 0.7.
    QTest::newRow("rounded to a tenth") << english << quint64(2) << qint64(3000) << qint64(-1)
                                        << "0.7 fps, 2 frames";
    // Only the first two %s are filled, with the rate 3.0 and the count 3; the third %s and the %n
    // and %d are copied unchanged.
    QTest::newRow("foreign conversions are copied") << "%n%d %s|%s|%s" << quint64(3) << qint64(1000)
                                                    << qint64(-1) << "%n%d 3.0|3|%s";
}

void TestMainWindowCamera::frameInfoText()
{
    QFETCH(QString, pattern);
    QFETCH(quint64, frames);
    QFETCH(qint64, elapsedMs);
    QFETCH(qint64, recordSeconds);
    QFETCH(QString, result);
    // A static function, so the formatting is tested without any window.
    QCOMPARE(MainWindow::FrameInfoText(pattern, frames, elapsedMs, recordSeconds), result);
}

// The status text shows the picture size while a still tab is current and is not overwritten by
// the timer; back on the video tab, the rate appears at once.
void TestMainWindowCamera::frameInfoOnlyWhileAVideoTabIsCurrent()
{
    MainWindowHarness h;
    QVERIFY(openCamera(h, "Tiny", Z, 1));
    QVERIFY(h.stepFrames(Z, 1, 2));
    QTimer* timer = secondTimer(h.window());
    QVERIFY(timer);

    // A still emitted directly opens tab 1, which then becomes current.
    emit h.window()->imageCaptured(QImage(6, 2, QImage::Format_RGB888));
    h.tabs()->setCurrentIndex(1);
    QCOMPARE(h.frameInfoText(), QStringLiteral("6 x 2"));
    timer->setInterval(1);
    QSignalSpy ticks(timer, &QTimer::timeout);
    QVERIFY(ticks.wait(kPatienceMs));
    // After a forced tick the picture size still stands, so the refresh leaves non-video tabs
    // alone.
    QCOMPARE(h.frameInfoText(), QStringLiteral("6 x 2"));

    // Back on the video tab the text is there at once.
    h.tabs()->setCurrentIndex(0);
    // Checked without waiting for a tick, so switching tabs itself restores the rate text.
    QVERIFY(h.frameInfoText().endsWith(QStringLiteral("fps, 2 frames")));
}

// Generates main() for this test class; the moc include below is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_MAIN(TestMainWindowCamera)
#include "tst_mainwindowcamera.moc"
