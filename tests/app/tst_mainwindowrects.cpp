// The exposure and white-balance rectangles on the live view of a Zizozud
// camera: where they show, what reaches the camera through the flips, and
// that they keep their place and size over openings, flips and closings.
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maintabwidget.h"
#include "paneltesthelpers.h"
#include "panelprobe.h"
#include "patience.h"
#include "ryexppanel.h"
#include "ryflippanel.h"
#include "rywbpanel.h"
#include "videoitem.h"
#include "videoview.h"
#include "viewmouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QToolBar>
#include <QtTest>

namespace {

// Drives the main window through a harness over a simulated camera SDK. Before a camera opens,
// each test writes that camera's settings to QSettings. It then checks the exposure and
// white-balance rectangles the video item shows, and the rectangle records sent through the SDK's
// AE and AWB entries. Helpers write and read the four sides of a rectangle, find the panel that is
// shown, open a camera by clicking its line and stepping a frame, and click or drag on the view at
// frame coordinates. Store has to run before OpenZed, and the call log has to be cleared before
// the action whose sends are counted.
const SimSdkControl::Library Z = SimSdkControl::Zizozud;

// Z-HD at its second size, 1280 x 720.
const char kScenario[] = R"({"zizozud": [{"name": "Zed", "id": "zed-1", "model": "Z-HD"}]})";
// Mirroring uses these sizes: a frame x goes to kWidth - 1 - x, which is the 1280 x 720 preview
// that kPreview1280 selects.
const int kWidth = 1280;
const int kHeight = 720;

using Values = QMap<QString, qint64>;

// Writes every value as a quint64, so -1 becomes a large unsigned number; StoredRect reads it back
// with toULongLong and casts it to qint64. The writes reach the store when the QSettings object is
// destroyed at the end of the function.
void Store(const QString& group, const Values& values)
{
    QSettings store;
    store.beginGroup(group);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.setValue(it.key(), quint64(it.value()));
}

// Reads only the Zed group, keyed prefix plus side, so the result compares directly with
// RectValues(prefix, ...). A missing key reads as 0.
Values StoredRect(const QString& prefix)
{
    QSettings store;
    store.beginGroup(QStringLiteral("Zed"));
    Values values;
    for (const char* side : {"Left", "Top", "Right", "Bottom"}) {
        const QString key = prefix + QLatin1String(side);
        values[key] = qint64(store.value(key).toULongLong());
    }
    return values;
}

// The keys follow the stored layout, so prefix ExpRect gives ExpRectLeft, ExpRectTop, ExpRectRight
// and ExpRectBottom.
Values RectValues(const QString& prefix, qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    return {{prefix + "Left", left}, {prefix + "Top", top}, {prefix + "Right", right}, {prefix + "Bottom", bottom}};
}

// Keys in more overwrite those in values. values is taken by copy, so the caller's map stays
// unchanged.
Values Merged(Values values, const Values& more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        values[it.key()] = it.value();
    return values;
}

// The rectangle records the camera was sent, "left, top, right, bottom".
QStringList Sent(MainWindowHarness& h, const char* entry)
{
    // Returns each argument string recorded for that entry, in call order; tests clear the log
    // first when they want only one action's sends.
    return h.sdk().callArgs(QLatin1String(entry));
}

QString LastSent(MainWindowHarness& h, const char* entry)
{
    const QStringList all = Sent(h, entry);
    // Returns an empty string when nothing was sent, so a later comparison fails instead of
    // calling last() on an empty list.
    return all.isEmpty() ? QString() : all.last();
}

// Returns the first panel of this type that is not hidden, which is the one belonging to the
// current tab, or nullptr when none is shown.
template <typename Panel>
Panel* Shown(MainWindow* window)
{
    for (Panel* panel : window->findChildren<Panel*>()) {
        if (!panel->isHidden())
            return panel;
    }
    return nullptr;
}

QCheckBox* FlipBox(MainWindow* window, const char* textId)
{
    // The cast gives null if the flip panel's button for this id is not a QCheckBox.
    return qobject_cast<QCheckBox*>(PanelButton(Shown<RyFlipPanel>(window), textId));
}

// Opens the camera with these stored values and shows its first frame.
bool OpenZed(MainWindowHarness& h, bool configure = true)
{
    // Passing configure = false keeps a scenario that is already set, for a reopening or a second
    // camera.
    if (configure && !h.configure(QLatin1String(kScenario)))
        return false;
    // The window is created once and kept across reopenings.
    if (!h.window())
        h.createWindow();
    // Waits up to kPatienceMs for the Zed line to appear before clicking it.
    if (!QTest::qWaitFor([&] { return h.cameraLineTexts().contains(QStringLiteral("Zed")); }, kPatienceMs))
        return false;
    h.clickCamera(QStringLiteral("Zed"));
    // Success needs camera 0 streaming and one frame stepped, so the caller finds a video item
    // sized to the frame.
    return h.sdk().isStreaming(Z, 0) && h.stepFrames(Z, 0);
}

// A press and release in the middle of the rectangle, nothing moved.
void ClickInside(VideoView* view, const QRect& rect)
{
    // The rectangle's centre in frame coordinates is mapped to the viewport. A drag that ends
    // where it starts acts as a click that moves nothing.
    const QPoint at = ViewportPointOf(view, QRectF(rect).center());
    DragOnView(view, at, at);
}

// The same in the quarter of the rectangle farthest from the other one,
// which the view would grab first where they overlap.
void ClickInsideAwayFrom(VideoView* view, const QRect& rect, const QRect& other)
{
    QPointF away;
    // Starts below any real distance, so the first candidate is taken.
    qreal farthest = -1;
    // Tries the four quarter centres. For a rect at (0,0) of size 100 x 100, with the other centre
    // at (0,0), the candidate (75,75) wins.
    for (const qreal fx : {0.25, 0.75}) {
        for (const qreal fy : {0.25, 0.75}) {
            const QPointF at(rect.left() + fx * rect.width(), rect.top() + fy * rect.height());
            const qreal distance = QLineF(at, QRectF(other).center()).length();
            if (distance > farthest) {
                farthest = distance;
                away = at;
            }
        }
    }
    const QPoint at = ViewportPointOf(view, away);
    DragOnView(view, at, at);
}

// The stand-in's own rectangles for a frame of this size, as it reports them.
QString CameraExpRect(const QSize& frame)
{
    // Integer division: 640 x 480 gives 160, 120, 480, 360, and 1280 x 720 gives 320, 180, 960,
    // 540.
    const int w = frame.width(), h = frame.height();
    return QStringLiteral("%1, %2, %3, %4").arg(w / 4).arg(h / 4).arg(w / 4 + w / 2).arg(h / 4 + h / 2);
}

QString CameraWBRect(const QSize& frame)
{
    const int w = frame.width(), h = frame.height();
    // Starts at five eighths: 1280 x 720 gives 800, 450, 1120, 630.
    return QStringLiteral("%1, %2, %3, %4").arg(w * 5 / 8).arg(h * 5 / 8).arg(w * 5 / 8 + w / 4).arg(h * 5 / 8 + h / 4);
}

QCheckBox* AutoExposureBox(MainWindow* window)
{
    return qobject_cast<QCheckBox*>(PanelButton(Shown<RyExpPanel>(window), "autoexposure"));
}

// Opens Zed and then Zod, whose tab comes second: Zed was pulled out and
// left its tab in the first place.
bool OpenZodBehindAStaleTab(MainWindowHarness& h)
{
    // With two cameras, Zed is SDK index 0 and Zod is index 1.
    if (!h.configure(QStringLiteral(R"({"zizozud": [{"name": "Zed", "id": "zed-1", "model": "Z-HD"},
                                                    {"name": "Zod", "id": "zod-1", "model": "Z-HD"}]})")))
        return false;
    // The scenario was just configured, so OpenZed skips it. Unplugging index 0 and waiting until
    // it closes leaves Zed's tab first; Zod is clicked after that.
    if (!OpenZed(h, false) || !h.sdk().plug(Z, 0, false)
        || !QTest::qWaitFor([&] { return !h.sdk().isOpen(Z, 0); }, kPatienceMs)
        || !h.clickCamera(QStringLiteral("Zod")))
        return false;
    // Zod's view is tab 1, so view(0) is the stale tab in every caller.
    return h.sdk().isStreaming(Z, 1) && h.stepFrames(Z, 1) && h.view(1) && h.view(1)->IsVideo();
}

// Preview index 1 is the 1280 x 720 size. Auto exposure is on so that the exposure rectangle
// shows.
const Values kPreview1280{{"PreviewResolution", 1}, {"AutoExposureEnable", 1}};

}  // namespace

// Each slot is a Qt Test function, and a slot ending in _data supplies the rows that its namesake
// reads with QFETCH.
class TestMainWindowRects : public QObject
{
    Q_OBJECT

private slots:
    void flipConversion_data();
    void flipConversion();
    void mirroringTwiceIsIdentity();
    void visibility_data();
    void visibility();
    void placeAndSizeKeptOverCycles();
    void dragAtZoomReachesTheCameraInFramePixels();
    void reusedTabSendsOnce();
    void flipMovesTheRectanglesOfTheOpenCamerasTab();
    void autoExposureShowsTheRectangleOfTheOpenCamerasTab_data();
    void autoExposureShowsTheRectangleOfTheOpenCamerasTab();
    void rectanglesKeepTheirPlaceOverASizeChange_data();
    void rectanglesKeepTheirPlaceOverASizeChange();
    void storedRectanglesOffTheFrameAreBroughtOnIt_data();
    void storedRectanglesOffTheFrameAreBroughtOnIt();
    void aStaleTabsRectanglesReachNoCamera();
};

void TestMainWindowRects::flipConversion_data()
{
    QTest::addColumn<int>("hflip");
    QTest::addColumn<int>("vflip");
    QTest::addColumn<QString>("record");

    // The frame shows (100, 50)-(299, 149) in each row; the camera keeps it
    // mirrored by its flips, x to 1279 - x and y to 719 - y.
    QTest::newRow("no flip") << 0 << 0 << "100, 50, 300, 150";
    // Records keep right and bottom exclusive, so mirroring gives left = 1280 - 300 = 980 and
    // right = 1280 - 100 = 1180.
    QTest::newRow("horizontal") << 1 << 0 << "980, 50, 1180, 150";
    // Vertically, 720 - 150 = 570 and 720 - 50 = 670.
    QTest::newRow("vertical") << 0 << 1 << "100, 570, 300, 670";
    QTest::newRow("both") << 1 << 1 << "980, 570, 1180, 670";
}

void TestMainWindowRects::flipConversion()
{
    QFETCH(int, hflip);
    QFETCH(int, vflip);
    QFETCH(QString, record);
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    // The stored exposure sides are the record itself in camera pixels, so the view has to undo
    // the flips to show (100, 50)-(299, 149).
    const QStringList r = record.split(QLatin1String(", "));
    // In every row the white-balance record sent on opening equals these stored sides, whatever
    // the flips are.
    const QStringList wb = {"10", "20", "650", "380"};
    Store("Zed", Merged(Merged(kPreview1280, {{"HFlip", hflip}, {"VFlip", vflip}}),
                        Merged(RectValues("ExpRect", r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()),
                               RectValues("WBRect", wb[0].toInt(), wb[1].toInt(), wb[2].toInt(), wb[3].toInt()))));
    QVERIFY(OpenZed(h));
    VideoItem* item = FrameItemOf(h.view(0));
    QVERIFY(item);
    // A QRect built from two points is inclusive, so its width of 200 matches the exclusive record
    // 100..300.
    const QRect shown(QPoint(100, 50), QPoint(299, 149));
    QCOMPARE(item->GetExpAuxRect(), shown);
    // The opening hands each camera its own rectangle back.
    QCOMPARE(Sent(h, "Zizozud_put_AEAuxRect"), QStringList{record});
    QCOMPARE(Sent(h, "Zizozud_put_AWBAuxRect"), QStringList{wb.join(QLatin1String(", "))});

    // From here on the log holds only what the click sends.
    h.sdk().clearCallLog();
    ClickInside(h.view(0), shown);
    QCOMPARE(Sent(h, "Zizozud_put_AEAuxRect"), QStringList{record});
    // A click inside the exposure rectangle sends no white-balance record.
    QVERIFY(Sent(h, "Zizozud_put_AWBAuxRect").isEmpty());
}

void TestMainWindowRects::mirroringTwiceIsIdentity()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    Store("Zed", kPreview1280);
    QVERIFY(OpenZed(h));
    VideoView* view = h.view(0);
    VideoItem* item = FrameItemOf(view);
    // Without stored rectangles the camera's own, its centre half, are taken.
    const QString camera = LastSent(h, "Zizozud_put_AEAuxRect");
    // 1280/4 = 320, 720/4 = 180, 320 + 640 = 960, 180 + 360 = 540.
    QCOMPARE(camera, QStringLiteral("320, 180, 960, 540"));
    const QRect original = item->GetExpAuxRect();
    const QRect originalWB = item->GetWBAuxRect();

    // Each step names the box to click and the flip state after the click: horizontal on, vertical
    // on, horizontal off, vertical off.
    struct Step {
        const char* box;
        bool h, v;
    };
    for (const Step& step : {Step{"horiz", true, false}, Step{"vert", true, true}, Step{"horiz", false, true},
                             Step{"vert", false, false}}) {
        QCheckBox* box = FlipBox(h.window(), step.box);
        QVERIFY(box);
        box->click();
        // Mirrored left is kWidth - 1 - right. For the centred (320,180)-(959,539), 1279 - 959 =
        // 320 and 719 - 539 = 180, so every expected rectangle equals the original.
        const QRect expected = QRect(QPoint(step.h ? kWidth - 1 - original.right() : original.left(),
                                            step.v ? kHeight - 1 - original.bottom() : original.top()),
                                     original.size());
        QCOMPARE(item->GetExpAuxRect(), expected);
        QCOMPARE(item->GetWBAuxRect().size(), originalWB.size());
        ClickInside(view, expected);
        // In every flip state the record sent stays the camera's own, because the view converts
        // back through the flips.
        QCOMPARE(LastSent(h, "Zizozud_put_AEAuxRect"), camera);
    }
    // After the four clicks both flips are off again.
    QCOMPARE(item->GetExpAuxRect(), original);
    QCOMPARE(item->GetWBAuxRect(), originalWB);
}

void TestMainWindowRects::visibility_data()
{
    QTest::addColumn<bool>("expCollapsed");
    QTest::addColumn<bool>("autoExp");
    QTest::addColumn<bool>("wbCollapsed");

    QTest::newRow("all shown") << false << true << false;
    // Manual exposure hides the exposure rectangle even with its panel open.
    QTest::newRow("manual exposure") << false << false << false;
    QTest::newRow("exposure panel collapsed") << true << true << false;
    QTest::newRow("white-balance panel collapsed") << false << true << true;
}

void TestMainWindowRects::visibility()
{
    QFETCH(bool, expCollapsed);
    QFETCH(bool, autoExp);
    QFETCH(bool, wbCollapsed);
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    // Each panel's collapsed state is stored as 0 or 1 under these keys, as spelled.
    Store("PanelStatus", {{"PanelExposutre", expCollapsed}, {"PanelWb", wbCollapsed}});
    Store("Zed", {{"AutoExposureEnable", autoExp}});
    QVERIFY(OpenZed(h));
    VideoItem* item = FrameItemOf(h.view(0));
    // The exposure rectangle is hidden when its panel is collapsed or auto exposure is off; the
    // white-balance rectangle follows only its panel.
    const auto check = [&](bool exp, bool wb) {
        return item->isExpRectHidden() == (exp || !autoExp) && item->isWBRectHidden() == wb;
    };
    QVERIFY(check(expCollapsed, wbCollapsed));
    // A flip must leave visibility unchanged.
    FlipBox(h.window(), "horiz")->click();
    QVERIFY(check(expCollapsed, wbCollapsed));
    // ChangePanelStatus toggles the collapse, so the expected states invert one panel at a time.
    Shown<RyExpPanel>(h.window())->ChangePanelStatus();
    QVERIFY(check(!expCollapsed, wbCollapsed));
    Shown<RyWBPanel>(h.window())->ChangePanelStatus();
    QVERIFY(check(!expCollapsed, !wbCollapsed));
}

void TestMainWindowRects::placeAndSizeKeptOverCycles()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    const Values exp = RectValues("ExpRect", 100, 50, 300, 150);
    const Values wb = RectValues("WBRect", 400, 200, 700, 400);
    Store("Zed", Merged(kPreview1280, Merged(exp, wb)));
    // Configured once; each cycle reopens the same camera with configure = false.
    QVERIFY(h.configure(QLatin1String(kScenario)));
    for (int cycle = 0; cycle < 3; ++cycle) {
        QVERIFY(OpenZed(h, false));
        VideoItem* item = FrameItemOf(h.view(0));
        QVERIFY(item);
        // Each cycle toggles the horizontal flip, and the flip persists: on after cycle 0, off
        // after cycle 1, on after cycle 2.
        FlipBox(h.window(), "horiz")->click();
        ClickInside(h.view(0), item->GetExpAuxRect());
        ClickInside(h.view(0), item->GetWBAuxRect());
        // Whatever the flip, clicking without moving sends back the stored camera rectangles.
        QCOMPARE(LastSent(h, "Zizozud_put_AEAuxRect"), QStringLiteral("100, 50, 300, 150"));
        QCOMPARE(LastSent(h, "Zizozud_put_AWBAuxRect"), QStringLiteral("400, 200, 700, 400"));
        QVERIFY(h.closeTab(0));
        // The settings are checked only once the camera has closed.
        QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 0), kPatienceMs);
        QCOMPARE(StoredRect("ExpRect"), exp);
        QCOMPARE(StoredRect("WBRect"), wb);
        // The flip starts at 0 and toggles once per cycle, so even cycles end at 1.
        QCOMPARE(QSettings().value("Zed/HFlip").toULongLong(), quint64(cycle % 2 == 0 ? 1 : 0));
    }
}

void TestMainWindowRects::dragAtZoomReachesTheCameraInFramePixels()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    Store("Zed", Merged(Merged(kPreview1280, {{"HFlip", 1}}), RectValues("ExpRect", 980, 50, 1180, 150)));
    QVERIFY(OpenZed(h));
    // The widget behind tool action 3 is cast to a combo box, and the QVERIFY catches any other
    // widget.
    auto* zoom = qobject_cast<QComboBox*>(h.window()->findChild<QToolBar*>()->widgetForAction(h.toolAction(3)));
    QVERIFY(zoom);
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("50%")));
    VideoView* view = h.view(0);
    QCOMPARE(view->GetScale(), 50);
    VideoItem* item = FrameItemOf(view);
    // Stored 980..1180 under a horizontal flip shows at 1280 - 1180 = 100 through 1279 - 980 =
    // 299.
    QCOMPARE(item->GetExpAuxRect(), QRect(QPoint(100, 50), QPoint(299, 149)));

    // 20 by 15 screen pixels at half size move it 40 by 30 frame pixels.
    const QPoint from = ViewportPointOf(view, QPointF(200, 100));
    DragOnView(view, from, from + QPoint(20, 15));
    // The drag moves it by 40, 30 frame pixels, to (140, 80)-(339, 179).
    QCOMPARE(item->GetExpAuxRect(), QRect(QPoint(140, 80), QPoint(339, 179)));
    // Mirrored back with exclusive sides: 1280 - 340 = 940 and 1280 - 140 = 1140, and the bottom
    // is 179 + 1 = 180.
    QCOMPARE(LastSent(h, "Zizozud_put_AEAuxRect"), QStringLiteral("940, 80, 1140, 180"));
}

void TestMainWindowRects::reusedTabSendsOnce()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    Store("Zed", kPreview1280);
    QVERIFY(OpenZed(h));
    // Pulled out and back in: the opening finds the tab still there.
    QVERIFY(h.sdk().plug(Z, 0, false));
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 0), kPatienceMs);
    QVERIFY(h.sdk().plug(Z, 0, true));
    // The hot-plug signal is emitted by hand after replugging, before the camera is reopened.
    emit h.window()->eventHotPlug();
    QVERIFY(OpenZed(h, false));
    // A single tab shows the old tab was reused rather than a second one added.
    QCOMPARE(h.tabs()->count(), 1);
    h.sdk().clearCallLog();
    ClickInside(h.view(0), FrameItemOf(h.view(0))->GetExpAuxRect());
    // One click on the reused tab must give exactly one record.
    QCOMPARE(Sent(h, "Zizozud_put_AEAuxRect").size(), 1);
}

void TestMainWindowRects::flipMovesTheRectanglesOfTheOpenCamerasTab()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    Store("Zod", Merged(kPreview1280, RectValues("ExpRect", 100, 50, 300, 150)));
    QVERIFY(OpenZodBehindAStaleTab(h));
    VideoView* live = h.view(1);
    // The stale tab's rectangle is kept so the test can show the flip leaves it alone.
    const QRect stale = FrameItemOf(h.view(0))->GetExpAuxRect();

    FlipBox(h.window(), "horiz")->click();
    // Mirrored inclusively: 1279 - 299 = 980 and 1279 - 100 = 1179.
    QCOMPARE(FrameItemOf(live)->GetExpAuxRect(), QRect(QPoint(980, 50), QPoint(1179, 149)));
    QCOMPARE(FrameItemOf(h.view(0))->GetExpAuxRect(), stale);
    ClickInside(live, FrameItemOf(live)->GetExpAuxRect());
    // The record stays the stored camera rectangle.
    QCOMPARE(LastSent(h, "Zizozud_put_AEAuxRect"), QStringLiteral("100, 50, 300, 150"));
}

void TestMainWindowRects::autoExposureShowsTheRectangleOfTheOpenCamerasTab_data()
{
    QTest::addColumn<bool>("autoExp");
    // Each row names the change the click makes, so a stored off is switched on.
    QTest::newRow("switched on") << false;
    QTest::newRow("switched off") << true;
}

void TestMainWindowRects::autoExposureShowsTheRectangleOfTheOpenCamerasTab()
{
    QFETCH(bool, autoExp);
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    Store("Zod", Merged(kPreview1280, {{"AutoExposureEnable", autoExp}}));
    QVERIFY(OpenZodBehindAStaleTab(h));
    VideoItem* stale = FrameItemOf(h.view(0));
    VideoItem* live = FrameItemOf(h.view(1));
    const bool staleHidden = stale->isExpRectHidden();
    QCOMPARE(live->isExpRectHidden(), !autoExp);

    AutoExposureBox(h.window())->click();
    // Only the live tab's rectangle follows the box; the stale one keeps its earlier state.
    QCOMPARE(live->isExpRectHidden(), autoExp);
    QCOMPARE(stale->isExpRectHidden(), staleHidden);
}

void TestMainWindowRects::rectanglesKeepTheirPlaceOverASizeChange_data()
{
    QTest::addColumn<int>("hflip");
    QTest::addColumn<int>("vflip");
    QTest::addColumn<int>("sizeIndex");
    QTest::addColumn<QSize>("frame");

    const struct {
        const char* name;
        int h, v;
    } flips[] = {{"no flip", 0, 0}, {"horizontal", 1, 0}, {"vertical", 0, 1}, {"both", 1, 1}};
    for (const auto& flip : flips) {
        // Preview index 2 is 640 x 480 and index 0 is 1920 x 1080.
        QTest::addRow("%s, shrinks", flip.name) << flip.h << flip.v << 2 << QSize(640, 480);
        QTest::addRow("%s, grows", flip.name) << flip.h << flip.v << 0 << QSize(1920, 1080);
    }
}

void TestMainWindowRects::rectanglesKeepTheirPlaceOverASizeChange()
{
    QFETCH(int, hflip);
    QFETCH(int, vflip);
    QFETCH(int, sizeIndex);
    QFETCH(QSize, frame);
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    // Near the lower right corner of 1280 x 720, far off a frame of 640 x 480.
    Store("Zed", Merged(Merged(kPreview1280, {{"HFlip", hflip}, {"VFlip", vflip}}),
                        Merged(RectValues("ExpRect", 1000, 600, 1200, 700), RectValues("WBRect", 900, 500, 1100, 650))));
    QVERIFY(OpenZed(h));
    // After the size change the script must hold no boxes, and then a frame at the new size is
    // stepped.
    h.previewBox()->setCurrentIndex(sizeIndex);
    QVERIFY(h.script().boxes.isEmpty());
    QVERIFY(h.stepFrames(Z, 0));
    QCOMPARE(h.shownImage(0).size(), frame);

    VideoItem* item = FrameItemOf(h.view(0));
    const QRect exp = item->GetExpAuxRect();
    const QRect wb = item->GetWBAuxRect();
    const QRect picture(QPoint(0, 0), frame);
    // Both rectangles must lie inside the new frame, not at their stored places.
    QVERIFY(picture.contains(exp));
    QVERIFY(picture.contains(wb));
    // A click that moves nothing hands each camera its own rectangle back.
    h.sdk().clearCallLog();
    ClickInside(h.view(0), exp);
    // The white-balance click avoids the exposure rectangle where the two overlap, so it reaches
    // the right one.
    ClickInsideAwayFrom(h.view(0), wb, exp);
    // The records are the camera's own for the new size, for example 160, 120, 480, 360 at 640 x
    // 480.
    QCOMPARE(Sent(h, "Zizozud_put_AEAuxRect"), QStringList{CameraExpRect(frame)});
    QCOMPARE(Sent(h, "Zizozud_put_AWBAuxRect"), QStringList{CameraWBRect(frame)});

    QVERIFY(h.closeTab(0));
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 0), kPatienceMs);
    const QStringList expSides = CameraExpRect(frame).split(QLatin1String(", "));
    // After closing, the stored exposure sides are the camera's rectangle for the new size.
    QCOMPARE(StoredRect("ExpRect"), RectValues("ExpRect", expSides[0].toInt(), expSides[1].toInt(),
                                               expSides[2].toInt(), expSides[3].toInt()));
}

void TestMainWindowRects::storedRectanglesOffTheFrameAreBroughtOnIt_data()
{
    QTest::addColumn<int>("hflip");
    QTest::addColumn<int>("vflip");
    QTest::addColumn<QVector<qint64>>("stored");
    QTest::addColumn<QRect>("shown");

    // The camera opens at 640 x 480; its own exposure rectangle is its centre half.
    const QRect cameras(QPoint(160, 120), QPoint(479, 359));
    // A rectangle 400 wide and 100 high is pushed in to end at the frame's edges: 640 - 400 = 240
    // and 480 - 100 = 380.
    QTest::newRow("beyond right and bottom") << 0 << 0 << QVector<qint64>{1500, 900, 1900, 1000}
                                             << QRect(QPoint(240, 380), QPoint(639, 479));
    // Mirrored, the same rectangle lands against the left edge, 0..399.
    QTest::newRow("beyond left once mirrored") << 1 << 0 << QVector<qint64>{1500, 900, 1900, 1000}
                                               << QRect(QPoint(0, 380), QPoint(399, 479));
    // Mirroring through 640 x 480 gives -60..440 and -20..280, which are shifted to start at 0.
    QTest::newRow("beyond left and top once mirrored") << 1 << 1 << QVector<qint64>{200, 200, 700, 500}
                                                       << QRect(QPoint(0, 0), QPoint(499, 299));
    // At 600 high it is taller than 480, so it spans the full height.
    QTest::newRow("beyond top once mirrored") << 0 << 1 << QVector<qint64>{100, 300, 300, 900}
                                              << QRect(QPoint(100, 0), QPoint(299, 479));
    QTest::newRow("larger than the frame") << 0 << 0 << QVector<qint64>{0, 0, 5000, 5000}
                                           << QRect(QPoint(0, 0), QPoint(639, 479));
    QTest::newRow("larger than the frame, both flips") << 1 << 1 << QVector<qint64>{0, 0, 5000, 5000}
                                                       << QRect(QPoint(0, 0), QPoint(639, 479));
    // A right side beyond int range leaves the full width, 0..639.
    QTest::newRow("right beyond int") << 0 << 0 << QVector<qint64>{100, 50, 2147483648LL, 150}
                                      << QRect(QPoint(0, 50), QPoint(639, 149));
    // These rows show the camera's own centre half.
    QTest::newRow("left beyond int") << 0 << 0 << QVector<qint64>{2147483648LL, 50, 300, 150} << cameras;
    QTest::newRow("top far beyond int") << 0 << 0 << QVector<qint64>{100, 1LL << 40, 300, 150} << cameras;
    QTest::newRow("bottom negative") << 0 << 0 << QVector<qint64>{100, 50, 300, -1} << cameras;
}

void TestMainWindowRects::storedRectanglesOffTheFrameAreBroughtOnIt()
{
    QFETCH(int, hflip);
    QFETCH(int, vflip);
    QFETCH(QVector<qint64>, stored);
    QFETCH(QRect, shown);
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    // Preview index 2 opens the camera at 640 x 480.
    Store("Zed", Merged({{"PreviewResolution", 2}, {"AutoExposureEnable", 1}, {"HFlip", hflip}, {"VFlip", vflip}},
                        RectValues("ExpRect", stored[0], stored[1], stored[2], stored[3])));
    QVERIFY(OpenZed(h));
    VideoItem* item = FrameItemOf(h.view(0));
    QCOMPARE(item->GetExpAuxRect(), shown);
    QVERIFY(!item->isExpRectHidden());
    // The camera got the rectangle the view shows, as a click sends it, and
    // under the flips too it lies on the camera's 640 x 480 pixels.
    const QString sent = LastSent(h, "Zizozud_put_AEAuxRect");
    const QStringList sides = sent.split(QLatin1String(", "));
    QCOMPARE(sides.size(), 4);
    // Records have exclusive right and bottom, so 640 and 480 are allowed.
    QVERIFY2(sides[0].toInt() >= 0 && sides[1].toInt() >= 0 && sides[2].toInt() <= 640 && sides[3].toInt() <= 480,
             qPrintable(sent));
    // Subtracting one turns the exclusive record into an inclusive QRect, so its size compares
    // with shown.
    QCOMPARE(QRect(QPoint(sides[0].toInt(), sides[1].toInt()), QPoint(sides[2].toInt() - 1, sides[3].toInt() - 1)).size(),
             shown.size());
    h.sdk().clearCallLog();
    ClickInside(h.view(0), shown);
    // A click sends the same record as the opening did.
    QCOMPARE(Sent(h, "Zizozud_put_AEAuxRect"), QStringList{sent});
}

void TestMainWindowRects::aStaleTabsRectanglesReachNoCamera()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    Store("Zed", kPreview1280);
    QVERIFY(OpenZodBehindAStaleTab(h));
    VideoView* stale = h.view(0);
    VideoItem* live = FrameItemOf(h.view(1));
    const QRect liveExp = live->GetExpAuxRect();
    const QRect liveWB = live->GetWBAuxRect();
    const QRect staleWB = FrameItemOf(stale)->GetWBAuxRect();
    // The stale tab still holds a white-balance rectangle, and both of its rectangles are hidden.
    QVERIFY(!staleWB.isEmpty());
    QVERIFY(FrameItemOf(stale)->isWBRectHidden());
    QVERIFY(FrameItemOf(stale)->isExpRectHidden());
    h.sdk().clearCallLog();

    // A drag where Zed's rectangle was, and the tab's own report of one.
    h.tabs()->setCurrentIndex(0);
    const QPoint at = ViewportPointOf(stale, QRectF(staleWB).center());
    DragOnView(stale, at, at + QPoint(30, 20));
    // Emits the view's own signals by hand to check that these, too, reach no camera.
    emit stale->WBAuxRectChanged(staleWB);
    emit stale->ExpAuxRectChanged(staleWB);

    QVERIFY(Sent(h, "Zizozud_put_AWBAuxRect").isEmpty());
    QVERIFY(Sent(h, "Zizozud_put_AEAuxRect").isEmpty());
    // The drag left the stale rectangle unchanged, and the live tab's rectangles stay as they
    // were.
    QCOMPARE(FrameItemOf(stale)->GetWBAuxRect(), staleWB);
    QCOMPARE(live->GetExpAuxRect(), liveExp);
    QCOMPARE(live->GetWBAuxRect(), liveWB);
}

QTEST_MAIN(TestMainWindowRects)
#include "tst_mainwindowrects.moc"
