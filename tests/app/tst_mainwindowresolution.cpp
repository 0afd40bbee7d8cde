/*
 * Checks, through MainWindowHarness, how the main window reacts when a camera's live size changes,
 * and how its histogram panel works. Each test configures a JSON list of cameras, builds the
 * window and opens camera "Zed" as index 0. It then drives combo boxes, buttons and real mouse
 * events while stepping frames through h.sdk(). Results come from the SDK call log, which tests
 * clear just before the action so it holds only that action's calls, and from the image shown in
 * each tab. Histogram checks paint a fresh HistogramControl fed with counts computed here from the
 * shown frame, and compare the two paintings pixel for pixel.
 */
#include "histogramcontrol.h"
#include "maintabwidget.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maploader.h"
#include "panelprobe.h"
#include "patience.h"
#include "rycapturepanel.h"
#include "rydfcpanel.h"
#include "ryexppanel.h"
#include "ryhistpanel.h"
#include "rynavbar.h"
#include "rypanel.h"
#include "videoitem.h"
#include "videoview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Library selector passed to every stepping, streaming and call-log query in this file.
const SimSdkControl::Library Z = SimSdkControl::Zizozud;

// The live sizes of the stand-in's models, in list order.
const QMap<QString, QVector<QSize>> kSizes{
    {"Z-Multi", {{2048, 1536}, {1920, 1080}, {1366, 768}, {640, 480}}},
    {"Z-HD", {{1920, 1080}, {1280, 720}, {640, 480}}},
    {"Z-Large", {{4096, 3000}, {2048, 1500}, {1024, 750}}},
    {"Z-Tiny", {{5, 4}, {7, 3}, {2, 2}}},
};

// Builds the configure() JSON: camera "Zed" of the given model comes first, so it is camera 0,
// then "Hd" of model Z-HD as camera 1, with an empty list for the other library; %1 takes the
// model name.
QString Scenario(const QString& model)
{
    return QStringLiteral(R"({"zizozud": [{"name": "Zed", "id": "zed-1", "model": "%1"},
                                          {"name": "Hd", "id": "hd-1", "model": "Z-HD"}],
                              "kestnam": []})")
        .arg(model);
}

// Looks the id up in the default-language text map; an id the map lacks gives an empty QString.
QString Text(const char* id)
{
    return MapLoader(LANG_DEFAULT).GetMap().value(QLatin1String(id));
}

// Waits up to kPatienceMs for the camera list to show the line, and returns false on timeout
// without clicking; after the click the camera must be streaming and one frame must step.
bool OpenLine(MainWindowHarness& h, const QString& line, int camera)
{
    if (!QTest::qWaitFor([&] { return h.cameraLineTexts().contains(line); }, kPatienceMs))
        return false;
    h.clickCamera(line);
    // The short-circuit keeps stepFrames from running on a camera that did not start.
    return h.sdk().isStreaming(Z, camera) && h.stepFrames(Z, camera, 1);
}

// Opens the model as camera "Zed" and shows its first frame.
bool Open(MainWindowHarness& h, const QString& model)
{
    // The scenario has to be in place before createWindow(); a failed configure returns before any
    // window exists.
    if (!h.configure(Scenario(model)))
        return false;
    h.createWindow();
    return OpenLine(h, QStringLiteral("Zed"), 0);
}

// The Zizozud entries called since the log was last cleared, in order.
QStringList Entries(SimSdkControl& sdk)
{
    QStringList entries;
    for (const SimSdkControl::Call& call : sdk.callLog(Z))
        entries << call.entry;
    return entries;
}

// Which items of a list a user can choose.
QVector<bool> Offered(QComboBox* box)
{
    QVector<bool> offered;
    for (int i = 0; i < box->count(); ++i)
        offered << bool(box->model()->flags(box->model()->index(i, 0)) & Qt::ItemIsEnabled);
    return offered;
}

// True only for a non-null RGB888 image whose every row begins with width * 3 bytes of 0xFF; row
// padding past those bytes is not compared, so a 640 x 480 frame compares 1920 bytes on each of
// its 480 rows.
bool AllWhite(const QImage& image)
{
    const int bytes = image.width() * 3;
    QByteArray white(bytes, char(0xFF));
    for (int y = 0; y < image.height(); ++y) {
        if (std::memcmp(image.constScanLine(y), white.constData(), size_t(bytes)) != 0)
            return false;
    }
    return image.format() == QImage::Format_RGB888 && !image.isNull();
}

VideoItem* ItemOf(VideoView* view)
{
    // Returns the first VideoItem in the scene of the view's inner QGraphicsView, or nullptr when
    // the scene holds none.
    for (QGraphicsItem* item : view->findChild<QGraphicsView*>()->scene()->items()) {
        if (auto* videoItem = dynamic_cast<VideoItem*>(item))
            return videoItem;
    }
    return nullptr;
}

template <typename Panel>
Panel* Shown(MainWindow* window)
{
    // Returns the first panel of this type that was not hidden itself, or nullptr; isHidden() does
    // not depend on whether the window is on screen.
    for (Panel* panel : window->findChildren<Panel*>()) {
        if (!panel->isHidden())
            return panel;
    }
    return nullptr;
}

void Collapse(RyPanel* panel)
{
    // The button toggles, so a second click expands the panel again, as
    // collapsedHistogramGetsNoSets relies on.
    panel->findChild<RyNavBar*>()->collapseButton->click();
}

// Takes a still of the open camera and waits for its tab.
bool Snap(MainWindowHarness& h)
{
    // Tab count before the click; the still counts as taken once exactly one more tab exists.
    const int tabs = h.tabs()->count();
    h.snapButton()->click();
    return QTest::qWaitFor(
        [&] {
            // Each poll steps camera 0 by one frame, so the wait never depends on frames arriving
            // by themselves.
            h.stepFrames(Z, 0, 1);
            return h.tabs()->count() == tabs + 1;
        },
        kPatienceMs);
}

using Histogram = std::array<std::array<float, 256>, 4>;

// The histogram of a shown frame as the histogram widget keeps it: red,
// green, blue, grey (the camera's luma).
Histogram HistogramOf(const QImage& frame)
{
    // Value-initialised so every bin starts at 0; rows 0..2 count red, green and blue, and row 3
    // counts the grey value.
    Histogram histogram{};
    for (int y = 0; y < frame.height(); ++y) {
        // Reads 3 bytes per pixel as R, G, B, so the frame must be RGB888.
        const uchar* p = frame.constScanLine(y);
        for (int x = 0; x < frame.width(); ++x, p += 3) {
            ++histogram[0][p[0]];
            ++histogram[1][p[1]];
            ++histogram[2][p[2]];
            // The weights sum to 256, so the shifted grey stays within 0..255: white gives 255 *
            // 256 >> 8 = 255, and (100, 50, 0) gives 15200 >> 8 = 59.
            ++histogram[3][(77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8];
        }
    }
    return histogram;
}

QImage Painted(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    // The black fill gives unpainted pixels the same value in both paintings, so two Painted()
    // images are equal only when the widgets drew the same.
    image.fill(Qt::black);
    widget->render(&image);
    return image;
}

// What the histogram widget would show for this histogram on this channel.
QImage Expected(HistogramControl* shown, const Histogram& histogram, int channel)
{
    // A fresh control with the shown one's font and size paints the same layout, so any pixel
    // difference comes from the data or the channel.
    HistogramControl reference;
    reference.setFont(shown->font());
    reference.resize(shown->size());
    // The cast passes the four 256-float arrays as the rows of float[256] that SetHistogram takes.
    reference.SetHistogram(reinterpret_cast<const float(*)[256]>(histogram.data()));
    reference.SetHistogramChannel(uchar(channel));
    return Painted(&reference);
}

// Real mouse events into the window where the histogram is shown.
struct HistogramMouse {
    HistogramControl* control;
    QWindow* window;

    // The window must have a native handle, since events go to that QWindow; scrolling the control
    // into view makes points mapped from it land on it.
    explicit HistogramMouse(MainWindow* w)
        : control(Shown<RyHistPanel>(w)->findChild<HistogramControl*>()), window(w->windowHandle())
    {
        w->findChild<QScrollArea*>()->ensureWidgetVisible(control);
    }
    // Maps a level 0..255 to a point a third of the way down the control, in the coordinates of
    // the top-level window that receives the events.
    QPoint at(int level) const
    {
        // The last pixel column reaches the marker at the right edge.
        const int x = std::min(qRound(level * control->width() / 255.0), control->width() - 1);
        return control->mapTo(control->window(), QPoint(x, control->height() / 3));
    }
    // Press, a move to the midpoint, a move to the target and a release, so the control sees
    // motion between press and release; a drag from 255 to 190 passes through 222.
    void drag(int from, int to) const
    {
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(from));
        QTest::mouseMove(window, at((from + to) / 2));
        QTest::mouseMove(window, at(to));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(to));
    }
    // The level a pointer at this level's place gives.
    int levelAt(int level) const { return qRound(level * control->width() / 255.0) * 255 / control->width(); }
};

// Formats the four arrays as "lo..hi" pairs joined by ", ", e.g. "99..255, 99..255, 99..255,
// 0..255", the form compared with everything after the first ", " of a put_LevelRange log entry.
QString Levels(const std::array<int, 4>& low, const std::array<int, 4>& high)
{
    QStringList pairs;
    for (int i = 0; i < 4; ++i)
        pairs << QStringLiteral("%1..%2").arg(low[size_t(i)]).arg(high[size_t(i)]);
    return pairs.join(QStringLiteral(", "));
}

}  // namespace

// QtTest runs these slots in declaration order, and each slot builds its own harness, so no test
// uses another test's window.
class TestMainWindowResolution : public QObject
{
    Q_OBJECT

private slots:
    void stillListOffersTheSizesOfTheLiveSize_data();
    void stillListOffersTheSizesOfTheLiveSize();
    void aChosenStillSizeIsTaken();
    void previewChangeRestartsTheCameraAtTheNewSize();
    void previewChangeDropsTheDarkField();
    void eachFailingStepShowsOneMessage_data();
    void eachFailingStepShowsOneMessage();
    void liveViewIsResizedWhileAnImageTabIsInFront();
    void lateFrameOfTheOldSizeIsDropped();
    void liveSizeOfTheLastCameraDoesNotCarryOver();
    void histogramShowsTheCamerasArrays_data();
    void histogramShowsTheCamerasArrays();
    void collapsedHistogramGetsNoSets();
    void draggedMarkersReachTheCamera_data();
    void draggedMarkersReachTheCamera();
    void shownPictureFollowsTheLevels();
    void reopenedCameraShowsItsOwnLevels();
};

void TestMainWindowResolution::stillListOffersTheSizesOfTheLiveSize_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("preview");
    QTest::addColumn<QVector<bool>>("offered");
    QTest::addColumn<int>("still");

    // Columns are the model, the live-size index chosen after opening (0 keeps the opened size),
    // the enabled still-list entries and the still index expected to be selected. In every row the
    // enabled entries are the model's still sizes plus the current live size; Z-Multi at live
    // index 2 enables the 2048, 1920 and 1366 wide sizes but not 640.
    QTest::newRow("two stills, third live size") << "Z-Multi" << 2 << QVector<bool>{true, true, true, false} << 0;
    QTest::newRow("two stills, opened") << "Z-Multi" << 0 << QVector<bool>{true, true, false, false} << 0;
    QTest::newRow("no stills, last live size") << "Z-HD" << 2 << QVector<bool>{false, false, true} << 2;
    QTest::newRow("no stills, opened") << "Z-HD" << 0 << QVector<bool>{true, false, false} << 0;
    QTest::newRow("a still per live size") << "Z-Large" << 1 << QVector<bool>{true, true, true} << 0;
}

void TestMainWindowResolution::stillListOffersTheSizesOfTheLiveSize()
{
    QFETCH(QString, model);
    QFETCH(int, preview);
    QFETCH(QVector<bool>, offered);
    QFETCH(int, still);

    MainWindowHarness h;
    QVERIFY(Open(h, model));
    // Index 0 is the opened size, so only the other rows change it and step one frame at the new
    // size.
    if (preview != 0) {
        h.previewBox()->setCurrentIndex(preview);
        QVERIFY(h.stepFrames(Z, 0, 1));
    }
    QCOMPARE(Offered(h.snapBox()), offered);
    QCOMPARE(h.snapBox()->currentIndex(), still);
    QVERIFY(Snap(h));
    // The still in tab 1 must have the selected still size; Z-HD at live index 2 gives kSizes row
    // 2, which is 640 x 480.
    QCOMPARE(h.shownImage(1).size(), kSizes[model].at(still));
}

void TestMainWindowResolution::aChosenStillSizeIsTaken()
{
    MainWindowHarness h;
    QVERIFY(Open(h, "Z-Multi"));
    h.snapBox()->setCurrentIndex(1);
    // Cleared after choosing the size, so the first Snap entry logged belongs to this snap.
    h.sdk().clearCallLog();
    QVERIFY(Snap(h));
    // The last argument of the Snap entry is the chosen still index; index 1 of Z-Multi is 1920 x
    // 1080.
    QVERIFY(h.sdk().calls("Zizozud_Snap").value(0).endsWith(", 1"));
    QCOMPARE(h.shownImage(1).size(), QSize(1920, 1080));
}

void TestMainWindowResolution::previewChangeRestartsTheCameraAtTheNewSize()
{
    MainWindowHarness h;
    QVERIFY(Open(h, "Z-Multi"));
    // Turning on auto exposure shows the exposure rectangle on the live item, and the checks below
    // test whether it survives the restart.
    qobject_cast<QCheckBox*>(PanelButton(Shown<RyExpPanel>(h.window()), "autoexposure"))->setChecked(true);
    VideoItem* item = ItemOf(h.view(0));
    QVERIFY(!item->isExpRectHidden());
    h.sdk().clearCallLog();

    h.previewBox()->setCurrentIndex(3);
    // The restart order is: stop, set the size index, read the size, start streaming and register
    // the histogram, then read back the index, both auxiliary rectangles and the exposure time
    // range. Only this prefix is compared, so later calls may follow.
    const QStringList expected{"Zizozud_Stop",           "Zizozud_put_eSize",     "Zizozud_get_Size",
                               "Zizozud_StartPullModeWithCallback", "Zizozud_GetHistogram",
                               "Zizozud_get_eSize",      "Zizozud_get_AEAuxRect", "Zizozud_get_AWBAuxRect",
                               "Zizozud_get_ExpTimeRange"};
    QCOMPARE(Entries(h.sdk()).mid(0, expected.size()), expected);
    // The argument is the list index 3, which is 640 x 480 for Z-Multi.
    QVERIFY(h.sdk().calls("Zizozud_put_eSize").value(0).endsWith(", 3"));
    // A successful change shows no message box.
    QVERIFY(h.script().boxes.isEmpty());

    // A white picture of the new size until the first frame comes.
    QCOMPARE(h.shownImage(0).size(), QSize(640, 480));
    QVERIFY(AllWhite(h.shownImage(0)));
    // The rectangles stay shown, on the new frame.
    QVERIFY(!item->isExpRectHidden());
    QVERIFY(!item->isWBRectHidden());
    // The rectangles must fit inside the new 640 x 480 frame, not the 2048 x 1536 one from before.
    QVERIFY(QRect(0, 0, 640, 480).contains(item->GetExpAuxRect()));
    QVERIFY(QRect(0, 0, 640, 480).contains(item->GetWBAuxRect()));

    QVERIFY(h.stepFrames(Z, 0, 1));
    const QImage frame = h.shownImage(0);
    QCOMPARE(frame.size(), QSize(640, 480));
    QVERIFY(SimSdkControl::hasMarker(frame.constBits(), true, false));
    QVERIFY(!item->isExpRectHidden());
    QVERIFY(!item->isWBRectHidden());
}

void TestMainWindowResolution::previewChangeDropsTheDarkField()
{
    MainWindowHarness h;
    // Z-Tiny frames are only a few pixels, 5 x 4 at index 0.
    QVERIFY(Open(h, "Z-Tiny"));
    auto* dfc = h.window()->findChild<RyDfcPanel*>();
    auto* enable = dfc->findChild<QCheckBox*>();
    // The loop keeps the last push button that has text, which the test treats as the capture
    // button.
    QPushButton* capture = nullptr;
    for (QPushButton* button : dfc->findChildren<QPushButton*>()) {
        if (!button->text().isEmpty())
            capture = button;
    }
    // Sets the panel's spin box to 2, captures, steps two frames and reports whether the enable
    // box became usable, which signals that a dark field was taken.
    const auto takeDarkField = [&] {
        dfc->findChild<QSpinBox*>()->setValue(2);
        capture->click();
        return h.stepFrames(Z, 0, 2) && enable->isEnabled();
    };
    QVERIFY(takeDarkField());
    enable->setChecked(true);

    // Index 1 of Z-Tiny is 7 x 3, which does not match the 5 x 4 dark field.
    h.previewBox()->setCurrentIndex(1);
    QVERIFY(!enable->isChecked());
    QVERIFY(!enable->isEnabled());
    // Even after three frames at the new size, the enable box stays off until a new capture.
    QVERIFY(h.stepFrames(Z, 0, 3));
    QVERIFY(!enable->isEnabled());
    // A capture at the new size works again.
    QVERIFY(takeDarkField());
}

void TestMainWindowResolution::eachFailingStepShowsOneMessage_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("histogramRegistered");

    // Columns are the entry made to fail once and whether the histogram call still appears in the
    // log. For the first three rows the failing entry is the last one logged; after a failed
    // stream start, a histogram call follows it.
    QTest::newRow("stop") << "Zizozud_Stop" << false;
    QTest::newRow("size index") << "Zizozud_put_eSize" << false;
    QTest::newRow("size") << "Zizozud_get_Size" << false;
    QTest::newRow("stream start") << "Zizozud_StartPullModeWithCallback" << true;
}

void TestMainWindowResolution::eachFailingStepShowsOneMessage()
{
    QFETCH(QString, entry);
    QFETCH(bool, histogramRegistered);

    MainWindowHarness h;
    QVERIFY(Open(h, "Z-Multi"));
    h.sdk().clearCallLog();
    // Only the next call of that entry fails.
    QVERIFY(h.sdk().failNext(entry));
    // Index 2 differs from the opened index 0, so the window attempts a full restart.
    h.previewBox()->setCurrentIndex(2);

    // Whichever step fails, exactly one critical box appears, with the error title and the
    // preview-failure text.
    QCOMPARE(h.script().boxes.size(), 1);
    QCOMPARE(h.script().boxes[0].kind, QStringLiteral("critical"));
    QCOMPARE(h.script().boxes[0].title, Text("ids_error"));
    QCOMPARE(h.script().boxes[0].text, Text("ids_dscap_internal_previewfail"));
    const QStringList entries = Entries(h.sdk());
    QCOMPARE(entries.last() == entry, !histogramRegistered);
    QCOMPARE(entries.contains("Zizozud_GetHistogram"), histogramRegistered);
    // get_eSize follows only a successful start in the restart order, so its absence shows the
    // sequence stopped at the failure.
    QVERIFY(!entries.contains("Zizozud_get_eSize"));
}

void TestMainWindowResolution::liveViewIsResizedWhileAnImageTabIsInFront()
{
    MainWindowHarness h;
    QVERIFY(Open(h, "Z-Multi"));
    QVERIFY(Snap(h));
    // With the still tab in front the live tab is not current, yet the size change must still
    // reach it.
    h.tabs()->setCurrentIndex(1);
    const QImage still = h.shownImage(1);

    h.previewBox()->setCurrentIndex(3);
    QVERIFY(h.script().boxes.isEmpty());
    QCOMPARE(h.shownImage(0).size(), QSize(640, 480));
    QVERIFY(AllWhite(h.shownImage(0)));
    // The still keeps its pixels and its 2048 x 1536 scene, the live size when it was taken.
    QCOMPARE(h.shownImage(1), still);
    QCOMPARE(h.view(1)->findChild<QGraphicsView*>()->sceneRect(), QRectF(0, 0, 2048, 1536));
}

void TestMainWindowResolution::lateFrameOfTheOldSizeIsDropped()
{
    MainWindowHarness h;
    QVERIFY(Open(h, "Z-Multi"));
    QVERIFY(h.sdk().setKeepFrameOnResize(0, true));
    // A frame of 2048 x 1536 whose event waits while the size changes.
    QVERIFY(h.sdk().step(Z, 0, 1));
    h.sdk().clearCallLog();
    h.previewBox()->setCurrentIndex(3);
    // Nothing has been pulled while the size changes.
    QVERIFY(h.sdk().calls("Zizozud_PullImage").isEmpty());

    // The waiting event causes exactly one pull, yet the picture stays a white 640 x 480, so the
    // 2048 x 1536 frame is never drawn.
    QTRY_COMPARE_WITH_TIMEOUT(h.sdk().calls("Zizozud_PullImage").size(), 1, kPatienceMs);
    QCOMPARE(h.shownImage(0).size(), QSize(640, 480));
    QVERIFY(AllWhite(h.shownImage(0)));

    QVERIFY(h.stepFrames(Z, 0, 1));
    QCOMPARE(h.shownImage(0).size(), QSize(640, 480));
    QVERIFY(SimSdkControl::hasMarker(h.shownImage(0).constBits(), true, false));
}

void TestMainWindowResolution::liveSizeOfTheLastCameraDoesNotCarryOver()
{
    MainWindowHarness h;
    QVERIFY(Open(h, "Z-Multi"));
    // Zed is left at 640 x 480 before its tab closes.
    h.previewBox()->setCurrentIndex(3);
    QVERIFY(h.closeTab(0));
    // Closing its tab closes camera 0.
    QVERIFY(!h.sdk().isOpen(Z, 0));
    h.sdk().clearCallLog();

    // The other camera opens at its own stored live size, which it never had changed.
    QVERIFY(OpenLine(h, "Hd", 1));
    // The index sent for Hd is 0 rather than Zed's 3, and its live picture, again in tab 0, has
    // Z-HD's first size.
    QCOMPARE(h.sdk().calls("Zizozud_put_eSize").value(0).section(", ", 1), QStringLiteral("0"));
    QCOMPARE(h.shownImage(0).size(), QSize(1920, 1080));
    // Both lists show the new camera's indexes, not Zed's.
    QCOMPARE(h.previewBox()->currentIndex(), 0);
    QCOMPARE(h.snapBox()->currentIndex(), 0);
}

void TestMainWindowResolution::histogramShowsTheCamerasArrays_data()
{
    // The panel's channel list: 0 red, 1 green, 2 blue, and 3 the merged view drawn from the grey
    // array.
    QTest::addColumn<int>("channel");
    QTest::newRow("red") << 0;
    QTest::newRow("green") << 1;
    QTest::newRow("blue") << 2;
    QTest::newRow("rgb") << 3;
}

void TestMainWindowResolution::histogramShowsTheCamerasArrays()
{
    QFETCH(int, channel);
    MainWindowHarness h;
    QVERIFY(Open(h, "Z-HD"));
    // Small enough for the camera to count every pixel; the change also
    // starts the histogram delivery.
    h.previewBox()->setCurrentIndex(2);
    auto* panel = Shown<RyHistPanel>(h.window());
    panel->findChild<QComboBox*>()->setCurrentIndex(channel);
    QVERIFY(h.stepFrames(Z, 0, 1));

    auto* shown = panel->findChild<HistogramControl*>();
    // Equal paintings mean the widget shows exactly the counts of the shown frame for this
    // channel.
    QCOMPARE(Painted(shown), Expected(shown, HistogramOf(h.shownImage(0)), channel));
}

void TestMainWindowResolution::collapsedHistogramGetsNoSets()
{
    MainWindowHarness h;
    QVERIFY(Open(h, "Z-HD"));
    h.previewBox()->setCurrentIndex(2);
    QVERIFY(h.stepFrames(Z, 0, 1));
    auto* panel = Shown<RyHistPanel>(h.window());
    auto* shown = panel->findChild<HistogramControl*>();
    const QImage before = Painted(shown);

    // Cleared so that the count covers only the collapse, the frames and the expand.
    h.sdk().clearCallLog();
    Collapse(panel);
    // The lens cap changes the frames, so the later histogram differs from the one painted before.
    QVERIFY(h.sdk().setLensCap(Z, 0, true));
    QVERIFY(h.stepFrames(Z, 0, 2));
    Collapse(panel);
    QCOMPARE(h.sdk().calls("Zizozud_GetHistogram").size(), 2);
    // Collapsing sends two nulls and expanding sends real arrays, with no other histogram call
    // between them; frames taken while collapsed leave the painting unchanged.
    QVERIFY(h.sdk().calls("Zizozud_GetHistogram").at(0).endsWith("null, null"));
    QVERIFY(!h.sdk().calls("Zizozud_GetHistogram").at(1).contains("null"));
    QCOMPARE(Painted(shown), before);

    QVERIFY(h.stepFrames(Z, 0, 1));
    const QImage after = Painted(shown);
    QVERIFY(after != before);
    // The next frame draws again in channel 3, the channel the panel is on without being set.
    QCOMPARE(after, Expected(shown, HistogramOf(h.shownImage(0)), 3));
}

void TestMainWindowResolution::draggedMarkersReachTheCamera_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("low");
    QTest::addColumn<int>("to");
    QTest::addColumn<QVector<int>>("arrays");  // whose pair the drag moves

    // Columns are the channel, whether the low marker is dragged from 0 or the high one from 255,
    // the target level, and the arrays whose pair moves; channel 3 moves red, green and blue but
    // leaves the grey pair at 0..255.
    QTest::newRow("rgb low") << 3 << true << 100 << QVector<int>{0, 1, 2};
    QTest::newRow("rgb high") << 3 << false << 190 << QVector<int>{0, 1, 2};
    QTest::newRow("red low") << 0 << true << 60 << QVector<int>{0};
    QTest::newRow("green high") << 1 << false << 140 << QVector<int>{1};
    QTest::newRow("blue low") << 2 << true << 30 << QVector<int>{2};
}

void TestMainWindowResolution::draggedMarkersReachTheCamera()
{
    QFETCH(int, channel);
    QFETCH(bool, low);
    QFETCH(int, to);
    QFETCH(QVector<int>, arrays);

    MainWindowHarness h;
    QVERIFY(Open(h, "Z-HD"));
    Shown<RyHistPanel>(h.window())->findChild<QComboBox*>()->setCurrentIndex(channel);
    HistogramMouse mouse(h.window());
    // Cleared after choosing the channel, so the puts checked come from the drag.
    h.sdk().clearCallLog();
    mouse.drag(low ? 0 : 255, to);

    std::array<int, 4> lows{0, 0, 0, 0}, highs{255, 255, 255, 255};
    // The expected level is the one the control reads back from the pixel, not the target: a
    // 200-pixel-wide control maps 100 to column 78, and back to 78 * 255 / 200 = 99.
    for (int array : arrays)
        (low ? lows : highs)[size_t(array)] = mouse.levelAt(to);
    const QStringList puts = h.sdk().calls("Zizozud_put_LevelRange");
    QVERIFY(!puts.isEmpty());
    // The last put must carry the final levels; earlier puts in the log are not checked.
    QCOMPARE(puts.last().section(", ", 1), Levels(lows, highs));
}

void TestMainWindowResolution::shownPictureFollowsTheLevels()
{
    MainWindowHarness h;
    QVERIFY(Open(h, "Z-HD"));
    // Index 2 of Z-HD is 640 x 480.
    h.previewBox()->setCurrentIndex(2);
    QVERIFY(h.stepFrames(Z, 0, 1));
    // Two frames are taken before the levels change; pixels equal in both count as still.
    const QImage first = h.shownImage(0);
    QVERIFY(h.stepFrames(Z, 0, 1));
    const QImage second = h.shownImage(0);

    HistogramMouse mouse(h.window());
    mouse.drag(0, 100);
    // The low level actually set, e.g. 99 for target 100 on a 200-pixel-wide control.
    const int lo = mouse.levelAt(100);
    QVERIFY(h.stepFrames(Z, 0, 1));
    const QImage levelled = h.shownImage(0);

    // Where the scene stood still, every value is stretched from lo..255.
    int still = 0, follows = 0;
    for (int y = 1; y < first.height() - 40; ++y) {
        const uchar* a = first.constScanLine(y);
        const uchar* b = second.constScanLine(y);
        const uchar* c = levelled.constScanLine(y);
        // Steps by three bytes per pixel across RGB888 rows; pixels that changed between the first
        // two frames are skipped.
        for (int i = 0; i < first.width() * 3; i += 3) {
            if (std::memcmp(a + i, b + i, 3) != 0)
                continue;
            ++still;
            bool same = true;
            for (int k = 0; k < 3; ++k)
                same = same && c[i + k] == std::clamp((a[i + k] - lo) * 255 / (255 - lo), 0, 255);
            follows += same ? 1 : 0;
        }
    }
    // More than half the pixels must be still, and more than 95 percent of those must match
    // exactly; the message reports both counts.
    QVERIFY(still > first.width() * first.height() / 2);
    QVERIFY2(follows > still * 95 / 100, qPrintable(QStringLiteral("%1 of %2").arg(follows).arg(still)));
}

void TestMainWindowResolution::reopenedCameraShowsItsOwnLevels()
{
    MainWindowHarness h;
    QVERIFY(Open(h, "Z-HD"));
    HistogramMouse mouse(h.window());
    // The panel is on its default channel 3, so both drags move all three colour pairs.
    mouse.drag(0, 60);
    mouse.drag(255, 200);
    QVERIFY(h.sdk().calls("Zizozud_put_LevelRange").last().contains(
        QStringLiteral("%1..%2").arg(mouse.levelAt(60)).arg(mouse.levelAt(200))));

    QVERIFY(h.closeTab(0));
    h.sdk().clearCallLog();
    // Reopens the same camera line, index 0.
    QVERIFY(OpenLine(h, QStringLiteral("Zed"), 0));
    // A camera opened again runs at its own levels, and the panel shows them.
    QVERIFY(h.sdk().calls("Zizozud_put_LevelRange").isEmpty());
    // Choosing the merged channel again sends what the panel holds.
    auto* channel = Shown<RyHistPanel>(h.window())->findChild<QComboBox*>();
    // Leaving channel 3 and choosing it again makes the panel send the levels it holds; all four
    // pairs at 0..255 show that the reopened panel keeps none of the 60 and 200 dragged before
    // closing.
    channel->setCurrentIndex(0);
    channel->setCurrentIndex(3);
    const QStringList puts = h.sdk().calls("Zizozud_put_LevelRange");
    QVERIFY(!puts.isEmpty());
    QCOMPARE(puts.last().section(", ", 1), Levels({0, 0, 0, 0}, {255, 255, 255, 255}));
}

// QTEST_MAIN builds the application object and runs the slots; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMainWindowResolution)
#include "tst_mainwindowresolution.moc"
