/*
 * Drives a simulated camera library, loaded at run time, through its exported entry points while
 * SimSdkControl sets up the scenario, steps frames and injects faults. The tests check
 * enumeration, callback threads, the layout of pulled and still frames, parameter ranges and their
 * visible effects, size changes, step mode, faults, histograms, auto exposure and the call log.
 * init loads the scenario again and clears the shared Events before each row, and cleanup closes
 * whatever handle m_h still holds. A typical test calls openStreaming first, then stepAndPull.
 * Frames only arrive after pull mode has started and the simulator is stepped.
 */
#include "camerasdk.h"
#include "patience.h"
#include "simsdkcontrol.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Step mode is on, so frames appear only when a test steps a camera. The simulator indices follow
// the list order: 0 is "multi", 1 is "tiny" and 2 is "second". The third camera starts unplugged,
// so enumeration sees two cameras until it is plugged in.
const char* const Scenario = R"({
  "step": true,
  "zizozud": [
    {"name": "Multi", "id": "multi", "model": "Z-Multi"},
    {"name": "Tiny", "id": "tiny", "model": "Z-Tiny"},
    {"name": "Multi", "id": "second", "model": "Z-Multi", "plugged": false}
  ],
  "kestnam": []
})";

// Gives the bytes per row of a 24-bit image, rounded up to a multiple of 4. Width 5 gives (120 +
// 31) / 32 = 4 words, so 16 bytes. Width 1366 gives 4100 bytes: 4098 bytes of pixels plus 2 bytes
// of padding.
int stride(int width)
{
    return ((24 * width + 31) / 32) * 4;
}

// Events as the library delivers them, with the threads they came on.
struct Events {
    // Guards codes and threads, because the callback runs on library threads while the test reads
    // from its own thread.
    std::mutex mutex;
    std::vector<unsigned> codes;
    std::vector<std::thread::id> threads;
    // The test sets this once Stop or Close has returned. From then on, each further callback
    // counts in afterClose.
    std::atomic<bool> closed{false};
    std::atomic<int> afterClose{0};

    // The afterClose count is updated before the lock is taken, so a late event is counted even
    // while the test holds the mutex.
    static void callback(unsigned event, void* ctx)
    {
        auto* self = static_cast<Events*>(ctx);
        if (self->closed)
            ++self->afterClose;
        std::lock_guard<std::mutex> lock(self->mutex);
        self->codes.push_back(event);
        self->threads.push_back(std::this_thread::get_id());
    }
    int count(unsigned code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(std::count(codes.begin(), codes.end(), code));
    }
    // Returns false when nothing was recorded. A test that never received an event therefore
    // cannot pass this check.
    bool allOff(std::thread::id caller)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return !threads.empty() && std::find(threads.begin(), threads.end(), caller) == threads.end();
    }
};

// Holds a pulled frame with padded rows of stride(width) bytes. Pixels are 3 bytes each, in the
// byte order the camera was set to.
struct Frame {
    std::vector<uchar> data;
    unsigned width = 0, height = 0;
    // Finds the address of a pixel from the row stride and 3 bytes per pixel. For example, (10, 2)
    // at width 5 is data + 2*16 + 30.
    const uchar* px(int x, int y) const { return data.data() + size_t(y) * stride(int(width)) + 3 * x; }
    // Averages one channel over every column, leaving out the top and bottom eighth of the rows.
    // At height 480 that is rows 60..419, divided by width*360. At height 2 only row 0 is used.
    double mean(int channel) const
    {
        double sum = 0;
        for (unsigned y = height / 8; y < height * 7 / 8; ++y)
            for (unsigned x = 0; x < width; ++x)
                sum += px(int(x), int(y))[channel];
        return sum / (double(width) * (height * 7 / 8 - height / 8));
    }
};

}  // namespace

class TstSimZizozud : public QObject
{
    Q_OBJECT

private:
    // Controls the simulator: the scenario, stepping, plugging, faults and the call log.
    SimSdkControl m_sim;
    QLibrary m_lib;

    // Resolves a library entry point by name and casts it to the function type F.
    template <typename F>
    F fn(const char* name)
    {
        return ResolveEntry<F>(m_lib, name);
    }

    // Holds the handle of the currently open camera. Tests that close it themselves must set it to
    // null, so that cleanup does not close it a second time.
    ZizozudT* m_h = nullptr;
    Events m_events;

    // Returns null if any step fails. m_h may still hold an opened handle in that case, and
    // cleanup then closes it.
    ZizozudT* openStreaming(const char* id, unsigned size = 0, bool rgb = false);
    // Steps the open camera and pulls the latest frame. It returns an empty Frame if stepping or
    // pulling fails.
    Frame stepAndPull(int frames = 1);
    void closeCamera();

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enumListsPluggedCamerasWithTheirModels();
    void callbacksComeFromTheLibraryThreadAndStopWithTheCall_data();
    void callbacksComeFromTheLibraryThreadAndStopWithTheCall();
    void pulledFramesHaveTheReportedSizeZeroPaddingAndMarks_data();
    void pulledFramesHaveTheReportedSizeZeroPaddingAndMarks();
    void byteOrderOptionSwapsChannels();
    void stillHasTheStillSizeAndItsOwnMarker();
    void parametersVisiblyChangeTheFrame_data();
    void parametersVisiblyChangeTheFrame();
    void outOfRangePutsFailAndKeepTheValue_data();
    void outOfRangePutsFailAndKeepTheValue();
    void sizeCannotChangeWhileStreaming();
    void resizeKeepsTheLastFrameOnlyWhenAsked_data();
    void resizeKeepsTheLastFrameOnlyWhenAsked();
    void sizeChangeSetsBothRectanglesAnew_data();
    void sizeChangeSetsBothRectanglesAnew();
    void stepModeDeliversExactlyTheFramesAskedFor();
    void stepAndDeliverLetsTheEventLoopSeeEachFrame();
    void faultsAreInjected_data();
    void faultsAreInjected();
    void unpluggedCameraFailsWithoutTouchingOutValues();
    void histogramAndAutoLevelsFollowTheFrame();
    void onePushReportsItsResultFromTheLibraryThread();
    void autoExposureMovesTowardTheTarget();
    void lensCapGivesDarkFramesWithHotPixels();
    void callLogRecordsEntriesArgumentsAndResults();
};

void TstSimZizozud::initTestCase()
{
    QVERIFY2(m_sim.isValid(), qPrintable(m_sim.errorString()));
    // No suffix is given here, so QLibrary adds the platform's library suffix when it loads the
    // file.
    m_lib.setFileName(QCoreApplication::applicationDirPath() + "/darirido");
    QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
}

void TstSimZizozud::init()
{
    // Loading the scenario again resets cameras, plug states and faults that earlier rows changed.
    QVERIFY(m_sim.configure(Scenario));
    m_sim.clearCallLog();
    // m_events is a member and lives across rows, so its records and flags are cleared here under
    // its own mutex.
    std::lock_guard<std::mutex> lock(m_events.mutex);
    m_events.codes.clear();
    m_events.threads.clear();
    m_events.closed = false;
    m_events.afterClose = 0;
}

void TstSimZizozud::cleanup()
{
    closeCamera();
}

void TstSimZizozud::closeCamera()
{
    // Only an open handle is closed. Setting m_h to null afterwards makes a repeated call
    // harmless.
    if (m_h)
        fn<Zizozud_Close_t>("Zizozud_Close")(m_h);
    m_h = nullptr;
}

ZizozudT* TstSimZizozud::openStreaming(const char* id, unsigned size, bool rgb)
{
    // Setup happens in this order: size first, then byte order, then start. The size can no longer
    // be changed once streaming has begun.
    m_h = fn<Zizozud_Open_t>("Zizozud_Open")(id);
    if (!m_h)
        return nullptr;
    if (fn<Zizozud_put_eSize_t>("Zizozud_put_eSize")(m_h, size) != 0)
        return nullptr;
    // Value 1 asks for R,G,B order and 0 keeps B,G,R. The result is not checked here.
    fn<Zizozud_put_Option_t>("Zizozud_put_Option")(m_h, ZIZOZUD_OPTION_BYTEORDER, rgb ? 1 : 0);
    if (fn<Zizozud_StartPullModeWithCallback_t>("Zizozud_StartPullModeWithCallback")(m_h, &Events::callback,
                                                                                        &m_events) != 0)
        return nullptr;
    return m_h;
}

Frame TstSimZizozud::stepAndPull(int frames)
{
    Frame f;
    // This assumes the scenario order: index 1 is "tiny". If that camera is not open, camera 0
    // ("multi") is stepped.
    const int camera = m_sim.isOpen(SimSdkControl::Zizozud, 1) ? 1 : 0;
    if (!m_sim.step(SimSdkControl::Zizozud, camera, frames))
        return f;
    auto pull = fn<Zizozud_PullImage_t>("Zizozud_PullImage");
    // The first call passes a null buffer and only learns the width and height, which are needed
    // to size the buffer.
    if (pull(m_h, nullptr, 24, &f.width, &f.height) != 0)
        return Frame();
    // The buffer is filled with 0xAA, so any zero padding found later must have been written by
    // the library.
    f.data.assign(size_t(stride(int(f.width))) * f.height, 0xAA);
    if (pull(m_h, f.data.data(), 24, &f.width, &f.height) != 0)
        return Frame();
    return f;
}

void TstSimZizozud::enumListsPluggedCamerasWithTheirModels()
{
    UsbCameraRecord records[ZIZOZUD_MAX_CAMERAS];
    // Only two records come back, because "second" starts unplugged.
    QCOMPARE(fn<Zizozud_Enum_t>("Zizozud_Enum")(records), 2u);
    QCOMPARE(QByteArray(records[0].displayName), QByteArray("Multi"));
    QCOMPARE(QByteArray(records[0].id), QByteArray("multi"));
    QCOMPARE(records[0].model->previewCount, 4u);
    QCOMPARE(records[0].model->stillCount, 2u);
    // For this size, 3*width is not a multiple of 4, so its rows need padding. For example, 3*1366
    // = 4098, which leaves a remainder of 2.
    QVERIFY((3 * records[0].model->res[2].width) % 4 != 0);
    QCOMPARE(records[1].model->res[0].width, 5u);
    QCOMPARE(records[1].model->res[0].height, 4u);

    // Plugging in index 2 makes "second" the third record.
    QVERIFY(m_sim.plug(SimSdkControl::Zizozud, 2, true));
    QCOMPARE(fn<Zizozud_Enum_t>("Zizozud_Enum")(records), 3u);
    QCOMPARE(QByteArray(records[2].displayName), QByteArray("Multi"));
    QCOMPARE(QByteArray(records[2].id), QByteArray("second"));
}

void TstSimZizozud::callbacksComeFromTheLibraryThreadAndStopWithTheCall_data()
{
    QTest::addColumn<bool>("stopFirst");
    QTest::newRow("close") << false;
    QTest::newRow("stop, then close") << true;
}

void TstSimZizozud::callbacksComeFromTheLibraryThreadAndStopWithTheCall()
{
    QFETCH(bool, stopFirst);
    // With step mode off, the library thread produces frames freely. That lets the test wait for
    // them and then check which thread they came from.
    QVERIFY(m_sim.setStepMode(false));
    QVERIFY(openStreaming("tiny"));
    QTRY_VERIFY_WITH_TIMEOUT(m_events.count(ZIZOZUD_EVENT_IMAGE) >= 5, kPatienceMs);
    QVERIFY(m_events.allOff(std::this_thread::get_id()));
    if (stopFirst) {
        // Once Stop has returned, the image count must stay where it was. The closed flag and the
        // count are taken straight away and compared afterwards.
        QCOMPARE(fn<Zizozud_Stop_t>("Zizozud_Stop")(m_h), 0);
        m_events.closed = true;
        const int seen = m_events.count(ZIZOZUD_EVENT_IMAGE);
        QCOMPARE(m_sim.isStreaming(SimSdkControl::Zizozud, 1), false);
        QCOMPARE(m_events.count(ZIZOZUD_EVENT_IMAGE), seen);
    }
    // Calls Close directly and clears m_h, so that cleanup does not close the handle again.
    fn<Zizozud_Close_t>("Zizozud_Close")(m_h);
    m_h = nullptr;
    m_events.closed = true;
    QCOMPARE(m_sim.isOpen(SimSdkControl::Zizozud, 1), false);
    // afterClose counts events that arrived after Close had returned. This count must be zero.
    QCOMPARE(m_events.afterClose.load(), 0);
}

void TstSimZizozud::pulledFramesHaveTheReportedSizeZeroPaddingAndMarks_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<unsigned>("size");
    QTest::addColumn<bool>("rgb");
    // The size indices give: for "multi", 0 is 2048x1536 and 2 is 1366x768; for "tiny", 0 is 5x4,
    // 1 is 7x3 and 2 is 2x2. The row names show these sizes.
    QTest::newRow("2048x1536") << QByteArray("multi") << 0u << false;
    QTest::newRow("1366x768, padded rows") << QByteArray("multi") << 2u << false;
    QTest::newRow("1366x768, R,G,B") << QByteArray("multi") << 2u << true;
    QTest::newRow("5x4") << QByteArray("tiny") << 0u << false;
    QTest::newRow("7x3") << QByteArray("tiny") << 1u << true;
    QTest::newRow("2x2") << QByteArray("tiny") << 2u << false;
}

void TstSimZizozud::pulledFramesHaveTheReportedSizeZeroPaddingAndMarks()
{
    QFETCH(QByteArray, id);
    QFETCH(unsigned, size);
    QFETCH(bool, rgb);
    QVERIFY(openStreaming(id.constData(), size, rgb));
    int w = 0, h = 0;
    QCOMPARE(fn<Zizozud_get_Size_t>("Zizozud_get_Size")(m_h, &w, &h), 0);

    // One step and then two more: the second pull sees the latest frame, which is sequence 3, and
    // three image events in all.
    Frame first = stepAndPull(1);
    Frame f = stepAndPull(2);
    QCOMPARE(int(f.width), w);
    QCOMPARE(int(f.height), h);
    QCOMPARE(f.data.size(), size_t(stride(w)) * h);
    // Every byte from 3*w up to the stride must be 0. For example, at width 7 the row is 24 bytes
    // and bytes 21..23 are padding.
    for (int y = 0; y < h; ++y)
        for (int b = 3 * w; b < stride(w); ++b)
            QCOMPARE(int(f.data[size_t(y) * stride(w) + b]), 0);
    QVERIFY(SimSdkControl::hasMarker(f.data.data(), rgb, false));
    // The sequence number is read only when the frame is at least 5 pixels wide, so the 2x2 row
    // skips this check.
    if (w >= 5) {
        QCOMPARE(SimSdkControl::sequenceOf(first.data.data()), 1u);
        QCOMPARE(SimSdkControl::sequenceOf(f.data.data()), 3u);
    }
    QCOMPARE(m_events.count(ZIZOZUD_EVENT_IMAGE), 3);
    if (w >= 36) {
        // The block-coded sequence is only decoded for the two "multi" sizes. The QImage format
        // follows the byte order the camera was set to.
        QImage image(f.data.data(), w, h, stride(w), rgb ? QImage::Format_RGB888 : QImage::Format_BGR888);
        QCOMPARE(SimSdkControl::sequenceFromBlocks(image), 3);
    }
}

void TstSimZizozud::byteOrderOptionSwapsChannels()
{
    // Size 3 is 640x480. The first frame is taken in B,G,R order before the option is switched.
    QVERIFY(openStreaming("multi", 3, false));
    const Frame bgr = stepAndPull();
    QCOMPARE(fn<Zizozud_put_Option_t>("Zizozud_put_Option")(m_h, ZIZOZUD_OPTION_BYTEORDER, 1), 0);
    int order = -1;
    QCOMPARE(fn<Zizozud_get_Option_t>("Zizozud_get_Option")(m_h, ZIZOZUD_OPTION_BYTEORDER, &order), 0);
    QCOMPARE(order, 1);
    // The frame already rendered is handed out in the new order too.
    Frame same;
    same.data.resize(bgr.data.size());
    // Pulls again without stepping, so this is the same rendered frame, now handed out in R,G,B
    // order.
    QCOMPARE(fn<Zizozud_PullImage_t>("Zizozud_PullImage")(m_h, same.data.data(), 24, &same.width, &same.height), 0);
    same.width = bgr.width;
    same.height = bgr.height;
    QVERIFY(SimSdkControl::hasMarker(same.data.data(), true, false));
    // Samples a grid inside 640x480: y runs 20..464 and x runs 10..619. At each point, channels 0
    // and 2 must have swapped places.
    for (int y = 20; y < 470; y += 37)
        for (int x = 10; x < 630; x += 29) {
            QCOMPARE(same.px(x, y)[0], bgr.px(x, y)[2]);
            QCOMPARE(same.px(x, y)[2], bgr.px(x, y)[0]);
        }
    // Unless the two channels differ on average, the swap comparison above could pass even if
    // nothing had been swapped.
    QVERIFY(bgr.mean(0) != bgr.mean(2));
}

void TstSimZizozud::stillHasTheStillSizeAndItsOwnMarker()
{
    QVERIFY(openStreaming("multi", 2, true));
    auto snap = fn<Zizozud_Snap_t>("Zizozud_Snap");
    auto pullStill = fn<Zizozud_PullStillImage_t>("Zizozud_PullStillImage");
    unsigned w = 0, h = 0;
    QVERIFY(pullStill(m_h, nullptr, 24, &w, &h) != 0);  // none taken yet
    // Index 3 (640x480) is neither one of the two still sizes nor the size being streamed, so the
    // snap is refused.
    QVERIFY(snap(m_h, 3) != 0);  // neither a still size nor the preview size
    QCOMPARE(snap(m_h, 0), 0);
    // The still arrives through a STILLIMAGE event on a library thread, not inside the Snap call.
    QTRY_COMPARE_WITH_TIMEOUT(m_events.count(ZIZOZUD_EVENT_STILLIMAGE), 1, kPatienceMs);
    QVERIFY(m_events.allOff(std::this_thread::get_id()));
    QCOMPARE(pullStill(m_h, nullptr, 24, &w, &h), 0);
    QCOMPARE(w, 2048u);
    QCOMPARE(h, 1536u);
    std::vector<uchar> still(size_t(stride(int(w))) * h);
    // The output width and height may be null once the size is already known.
    QCOMPARE(pullStill(m_h, still.data(), 24, nullptr, nullptr), 0);
    QVERIFY(SimSdkControl::hasMarker(still.data(), true, true));
    // Stills carry their own sequence: 1 here and 2 after the next snap, separate from the preview
    // frames.
    QCOMPARE(SimSdkControl::sequenceOf(still.data()), 1u);

    QCOMPARE(snap(m_h, 2), 0);  // the preview size is always allowed
    QTRY_COMPARE_WITH_TIMEOUT(m_events.count(ZIZOZUD_EVENT_STILLIMAGE), 2, kPatienceMs);
    QCOMPARE(pullStill(m_h, nullptr, 24, &w, &h), 0);
    QCOMPARE(w, 1366u);
    QCOMPARE(h, 768u);
    std::vector<uchar> second(size_t(stride(int(w))) * h);
    QCOMPARE(pullStill(m_h, second.data(), 24, nullptr, nullptr), 0);
    QCOMPARE(SimSdkControl::sequenceOf(second.data()), 2u);
}

namespace {

// Pairs a parameter change with a test on the frames taken before and after it. change returns the
// library's result code.
struct ParamCase {
    const char* name;
    std::function<int(QLibrary&, ZizozudT*)> change;
    std::function<bool(const Frame& before, const Frame& after)> visible;
};

// Does the same job as the class member fn, for free functions that have no class to call it on.
template <typename F>
F entry(QLibrary& lib, const char* name)
{
    return reinterpret_cast<F>(lib.resolve(name));
}

int putInt(QLibrary& lib, const char* name, ZizozudT* h, int v)
{
    return entry<Zizozud_put_Int_t>(lib, name)(h, v);
}

// A weighted mean of channels 0, 1 and 2 over the rows that mean uses. It only serves to compare
// two frames.
double luma(const Frame& f)
{
    return 0.3 * f.mean(0) + 0.6 * f.mean(1) + 0.1 * f.mean(2);
}

// The average of |c0 - c1| + |c1 - c2| over a sparse grid: every 7th row from 20 to height-41 and
// every 5th column. It is 0 for a grey frame.
double spread(const Frame& f)
{
    double sum = 0;
    int n = 0;
    for (unsigned y = 20; y < f.height - 40; y += 7)
        for (unsigned x = 0; x < f.width; x += 5, ++n) {
            const uchar* p = f.px(int(x), int(y));
            sum += std::abs(p[0] - p[1]) + std::abs(p[1] - p[2]);
        }
    return sum / n;
}

// The standard deviation of channel 1 over the same grid, found as sqrt(E[v²] - E[v]²).
double contrastOf(const Frame& f)
{
    double sum = 0, sq = 0;
    int n = 0;
    for (unsigned y = 20; y < f.height - 40; y += 7)
        for (unsigned x = 0; x < f.width; x += 5, ++n) {
            const double v = f.px(int(x), int(y))[1];
            sum += v;
            sq += v * v;
        }
    return std::sqrt(sq / n - (sum / n) * (sum / n));
}

// Compares the top half of a with b mirrored. Horizontally, x maps to width-1-x, so 0 maps to 639
// at width 640. Vertically, y maps to height-1-y.
bool mirrored(const Frame& a, const Frame& b, bool horizontal)
{
    // Away from the moving disc (it sits at 66 % of the height) and the marks.
    for (unsigned y = 10; y < a.height / 2; y += 13)
        for (unsigned x = 0; x < a.width; x += 11) {
            const int mx = horizontal ? int(a.width - 1 - x) : int(x), my = horizontal ? int(y) : int(a.height - 1 - y);
            if (std::memcmp(a.px(int(x), int(y)), b.px(mx, my), 3) != 0)
                return false;
        }
    return true;
}

// The first three cases use typed entry points; the rest go through putInt. The thresholds are
// sized for a 640x480 frame.
const ParamCase ParamCases[] = {
    {"longer exposure brightens", [](QLibrary& l, ZizozudT* h) { return entry<Zizozud_put_ExpoTime_t>(l, "Zizozud_put_ExpoTime")(h, 25000); },
     [](const Frame& a, const Frame& b) { return luma(b) > luma(a) + 20; }},
    {"gain brightens", [](QLibrary& l, ZizozudT* h) { return entry<Zizozud_put_ExpoAGain_t>(l, "Zizozud_put_ExpoAGain")(h, 200); },
     [](const Frame& a, const Frame& b) { return luma(b) > luma(a) + 20; }},
    {"low temperature turns blue", [](QLibrary& l, ZizozudT* h) { return entry<Zizozud_put_TempTint_t>(l, "Zizozud_put_TempTint")(h, 3000, 1000); },
     [](const Frame& a, const Frame& b) { return b.mean(2) - b.mean(0) > a.mean(2) - a.mean(0) + 15; }},
    {"tint moves green against magenta", [](QLibrary& l, ZizozudT* h) { return entry<Zizozud_put_TempTint_t>(l, "Zizozud_put_TempTint")(h, 6503, 300); },
     [](const Frame& a, const Frame& b) { return std::abs((b.mean(1) - b.mean(0)) - (a.mean(1) - a.mean(0))) > 10; }},
    {"hue rotates colours", [](QLibrary& l, ZizozudT* h) { return putInt(l, "Zizozud_put_Hue", h, 120); },
     [](const Frame& a, const Frame& b) { return std::abs(b.mean(0) - a.mean(0)) + std::abs(b.mean(2) - a.mean(2)) > 3 && !mirrored(a, b, false); }},
    {"no saturation is grey", [](QLibrary& l, ZizozudT* h) { return putInt(l, "Zizozud_put_Saturation", h, 0); },
     [](const Frame& a, const Frame& b) { return spread(b) < 1.5 && spread(a) > 10; }},
    {"brightness lifts", [](QLibrary& l, ZizozudT* h) { return putInt(l, "Zizozud_put_Brightness", h, 50); },
     [](const Frame& a, const Frame& b) { return luma(b) > luma(a) + 30; }},
    {"contrast down flattens", [](QLibrary& l, ZizozudT* h) { return putInt(l, "Zizozud_put_Contrast", h, -80); },
     [](const Frame& a, const Frame& b) { return contrastOf(b) < contrastOf(a) * 0.5; }},
    {"gamma lifts mid-tones", [](QLibrary& l, ZizozudT* h) { return putInt(l, "Zizozud_put_Gamma", h, 180); },
     [](const Frame& a, const Frame& b) { return luma(b) > luma(a) + 15; }},
    {"grey mode", [](QLibrary& l, ZizozudT* h) { return putInt(l, "Zizozud_put_Chrome", h, 1); },
     [](const Frame& a, const Frame& b) { return spread(b) < 1.0 && spread(a) > 10; }},
    {"horizontal flip", [](QLibrary& l, ZizozudT* h) { return putInt(l, "Zizozud_put_HFlip", h, 1); },
     [](const Frame& a, const Frame& b) { return mirrored(a, b, true); }},
    {"vertical flip", [](QLibrary& l, ZizozudT* h) { return putInt(l, "Zizozud_put_VFlip", h, 1); },
     [](const Frame& a, const Frame& b) { return !mirrored(a, b, true) && a.data != b.data; }},
    {"skipping instead of binning", [](QLibrary& l, ZizozudT* h) { return putInt(l, "Zizozud_put_Mode", h, 1); },
     [](const Frame& a, const Frame& b) { return contrastOf(b) > contrastOf(a) + 2; }},
};

}  // namespace

void TstSimZizozud::parametersVisiblyChangeTheFrame_data()
{
    QTest::addColumn<int>("index");
    // Each row stores an index into ParamCases, named after that case.
    for (size_t i = 0; i < sizeof ParamCases / sizeof ParamCases[0]; ++i)
        QTest::newRow(ParamCases[i].name) << int(i);
}

void TstSimZizozud::parametersVisiblyChangeTheFrame()
{
    QFETCH(int, index);
    const ParamCase& c = ParamCases[index];
    QVERIFY(openStreaming("multi", 3, true));  // 640x480, binned from 2048x1536
    // A parameter change shows up in the next frame rendered after the put.
    const Frame before = stepAndPull();
    QCOMPARE(c.change(m_lib, m_h), 0);
    const Frame after = stepAndPull();
    // Empty frames mean stepping or pulling failed. They are rejected here before the tests read
    // pixels.
    QVERIFY(!before.data.empty() && !after.data.empty());
    QVERIFY(c.visible(before, after));
}

void TstSimZizozud::outOfRangePutsFailAndKeepTheValue_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("bad");
    QTest::addColumn<int>("good");
    // Each good value sits at a limit and each bad value just past one. For example, for hue, 181
    // fails and -180 is kept.
    QTest::newRow("hue") << QByteArray("Hue") << 181 << -180;
    QTest::newRow("saturation") << QByteArray("Saturation") << -1 << 255;
    QTest::newRow("brightness") << QByteArray("Brightness") << 65 << -64;
    QTest::newRow("contrast") << QByteArray("Contrast") << -101 << 100;
    QTest::newRow("gamma") << QByteArray("Gamma") << 19 << 180;
    QTest::newRow("chrome") << QByteArray("Chrome") << 2 << 1;
    QTest::newRow("mains") << QByteArray("HZ") << 3 << 0;
}

void TstSimZizozud::outOfRangePutsFailAndKeepTheValue()
{
    QFETCH(QByteArray, name);
    QFETCH(int, bad);
    QFETCH(int, good);
    // The camera is opened without streaming, since puts and gets work on an idle camera too.
    m_h = fn<Zizozud_Open_t>("Zizozud_Open")("multi");
    // The entry point names are built from the row name, for example "Zizozud_put_Hue" and
    // "Zizozud_get_Hue".
    auto put = fn<Zizozud_put_Int_t>(("Zizozud_put_" + name).constData());
    auto get = fn<Zizozud_get_Int_t>(("Zizozud_get_" + name).constData());
    QCOMPARE(put(m_h, good), 0);
    // A rejected put must leave the value that the good put stored, as the get confirms below.
    QVERIFY(put(m_h, bad) != 0);
    int v = 12345;
    QCOMPARE(get(m_h, &v), 0);
    QCOMPARE(v, good);

    unsigned short target = 0;
    QVERIFY(fn<Zizozud_put_AutoExpoTarget_t>("Zizozud_put_AutoExpoTarget")(m_h, 15) != 0);
    QCOMPARE(fn<Zizozud_get_AutoExpoTarget_t>("Zizozud_get_AutoExpoTarget")(m_h, &target), 0);
    // The refused target of 15 leaves 120, the value the camera had after opening.
    QCOMPARE(target, (unsigned short)120);
    unsigned min = 0, max = 0, def = 0, t = 0;
    QCOMPARE(fn<Zizozud_get_ExpTimeRange_t>("Zizozud_get_ExpTimeRange")(m_h, &min, &max, &def), 0);
    QCOMPARE(min, 100u);
    QCOMPARE(max, 1000100u);
    // max+1 = 1000101 is refused, and the exposure time stays at the default from the range call.
    QVERIFY(fn<Zizozud_put_ExpoTime_t>("Zizozud_put_ExpoTime")(m_h, max + 1) != 0);
    QCOMPARE(fn<Zizozud_get_ExpoTime_t>("Zizozud_get_ExpoTime")(m_h, &t), 0);
    QCOMPARE(t, def);
    int temp = 0, tint = 0;
    // Temperature 1999 and tint 2501 are each refused, and both values stay at 6503 and 1000.
    QVERIFY(fn<Zizozud_put_TempTint_t>("Zizozud_put_TempTint")(m_h, 1999, 1000) != 0);
    QVERIFY(fn<Zizozud_put_TempTint_t>("Zizozud_put_TempTint")(m_h, 6000, 2501) != 0);
    QCOMPARE(fn<Zizozud_get_TempTint_t>("Zizozud_get_TempTint")(m_h, &temp, &tint), 0);
    QCOMPARE(temp, 6503);
    QCOMPARE(tint, 1000);
    const int maxSpeed = fn<Zizozud_get_Max_t>("Zizozud_get_MaxSpeed")(m_h);
    QCOMPARE(maxSpeed, 3);
    QVERIFY(fn<Zizozud_put_Speed_t>("Zizozud_put_Speed")(m_h, 4) != 0);
    QCOMPARE(fn<Zizozud_get_Max_t>("Zizozud_get_MaxBitDepth")(m_h), 12);
}

void TstSimZizozud::sizeCannotChangeWhileStreaming()
{
    QVERIFY(openStreaming("multi", 1));
    auto putSize = fn<Zizozud_put_eSize_t>("Zizozud_put_eSize");
    // While streaming, the size index stays at 1 even though the put returned an error.
    QVERIFY(putSize(m_h, 2) != 0);
    unsigned index = 9;
    QCOMPARE(fn<Zizozud_get_eSize_t>("Zizozud_get_eSize")(m_h, &index), 0);
    QCOMPARE(index, 1u);
    QCOMPARE(fn<Zizozud_Stop_t>("Zizozud_Stop")(m_h), 0);
    QCOMPARE(putSize(m_h, 2), 0);
    // "multi" has four preview sizes (0..3), so index 4 is refused even when the camera is
    // stopped.
    QVERIFY(putSize(m_h, 4) != 0);
    int w = 0, h = 0;
    QCOMPARE(fn<Zizozud_get_Size_t>("Zizozud_get_Size")(m_h, &w, &h), 0);
    QCOMPARE(w, 1366);
    QCOMPARE(h, 768);
}

void TstSimZizozud::resizeKeepsTheLastFrameOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("dropped") << false;
    QTest::newRow("kept") << true;
}

void TstSimZizozud::resizeKeepsTheLastFrameOnlyWhenAsked()
{
    QFETCH(bool, keep);
    // Camera 0 keeps or drops its last frame on resize, depending on the row.
    QVERIFY(m_sim.setKeepFrameOnResize(0, keep));
    QVERIFY(openStreaming("multi", 0));
    QCOMPARE(stepAndPull().width, 2048u);
    QCOMPARE(fn<Zizozud_Stop_t>("Zizozud_Stop")(m_h), 0);
    QCOMPARE(fn<Zizozud_put_eSize_t>("Zizozud_put_eSize")(m_h, 3), 0);

    unsigned w = 0, h = 0;
    // After the resize, this pull gets the old 2048x1536 frame only in the row that keeps it. The
    // other row's pull fails.
    const int pulled = fn<Zizozud_PullImage_t>("Zizozud_PullImage")(m_h, nullptr, 24, &w, &h);
    QCOMPARE(pulled == 0, keep);
    if (keep)
        QCOMPARE(QSize(int(w), int(h)), QSize(2048, 1536));
    QCOMPARE(fn<Zizozud_StartPullModeWithCallback_t>("Zizozud_StartPullModeWithCallback")(m_h, &Events::callback,
                                                                                         &m_events),
             0);
    // After a restart, the next frame has the new size 640x480.
    const Frame next = stepAndPull();
    QCOMPARE(QSize(int(next.width), int(next.height)), QSize(640, 480));
}

void TstSimZizozud::sizeChangeSetsBothRectanglesAnew_data()
{
    QTest::addColumn<unsigned>("from");
    QTest::addColumn<unsigned>("to");
    QTest::addColumn<QSize>("size");
    QTest::newRow("shrinks") << 0u << 3u << QSize(640, 480);
    QTest::newRow("grows") << 3u << 0u << QSize(2048, 1536);
    QTest::newRow("odd width") << 1u << 2u << QSize(1366, 768);
}

void TstSimZizozud::sizeChangeSetsBothRectanglesAnew()
{
    QFETCH(unsigned, from);
    QFETCH(unsigned, to);
    QFETCH(QSize, size);
    m_h = fn<Zizozud_Open_t>("Zizozud_Open")("multi");
    QVERIFY(m_h);
    auto putSize = fn<Zizozud_put_eSize_t>("Zizozud_put_eSize");
    QCOMPARE(putSize(m_h, from), 0);
    // This rectangle only fits the largest size. The test checks that a size change replaces it
    // rather than scaling it or keeping it.
    const ZizozudRect far{1900, 1400, 2040, 1530};
    QCOMPARE(fn<Zizozud_put_AuxRect_t>("Zizozud_put_AEAuxRect")(m_h, &far), 0);
    QCOMPARE(fn<Zizozud_put_AuxRect_t>("Zizozud_put_AWBAuxRect")(m_h, &far), 0);
    QCOMPARE(putSize(m_h, to), 0);

    // The library's right and bottom edges are exclusive, so 1 is subtracted to build an inclusive
    // QRect. The get result is not checked.
    const auto get = [this](const char* entry) {
        ZizozudRect r{0, 0, 0, 0};
        fn<Zizozud_get_AuxRect_t>(entry)(m_h, &r);
        return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    };
    const int w = size.width(), h = size.height();
    const QRect exposure = get("Zizozud_get_AEAuxRect");
    const QRect whiteBalance = get("Zizozud_get_AWBAuxRect");
    // At 640x480, exposure is (160, 120, 320, 240) and white balance is (400, 300, 160, 120). At
    // width 1366, 1366*5/8 rounds down to 853.
    QCOMPARE(exposure, QRect(w / 4, h / 4, w / 2, h / 2));
    QCOMPARE(whiteBalance, QRect(w * 5 / 8, h * 5 / 8, w / 4, h / 4));
}

void TstSimZizozud::stepModeDeliversExactlyTheFramesAskedFor()
{
    QVERIFY(openStreaming("tiny"));
    // In step mode, pull mode alone delivers nothing.
    QCOMPARE(m_sim.framesDelivered(SimSdkControl::Zizozud, 1), 0);
    QCOMPARE(m_events.count(ZIZOZUD_EVENT_IMAGE), 0);
    QVERIFY(m_sim.step(SimSdkControl::Zizozud, 1, 3));
    // step returns after the events for its frames have been delivered, so the counts can be read
    // straight away.
    QCOMPARE(m_events.count(ZIZOZUD_EVENT_IMAGE), 3);
    QVERIFY(m_sim.step(SimSdkControl::Zizozud, 1, 2));
    QCOMPARE(m_events.count(ZIZOZUD_EVENT_IMAGE), 5);
    QCOMPARE(m_sim.framesDelivered(SimSdkControl::Zizozud, 1), 5);
    QVERIFY(m_events.allOff(std::this_thread::get_id()));
    // Camera 0 was never opened in this test, so stepping it fails.
    QVERIFY(!m_sim.step(SimSdkControl::Zizozud, 0, 1));  // not open
}

void TstSimZizozud::stepAndDeliverLetsTheEventLoopSeeEachFrame()
{
    // As the program does: the callback only queues; the GUI thread pulls.
    struct Receiver {
        TstSimZizozud* test = nullptr;
        QObject object;
        std::vector<quint32> sequences;
    } receiver;
    receiver.test = this;
    // The callback pulls nothing itself. It queues a lambda to the receiver's QObject, which lives
    // on the test thread.
    auto callback = [](unsigned event, void* ctx) {
        auto* r = static_cast<Receiver*>(ctx);
        if (event != ZIZOZUD_EVENT_IMAGE)
            return;
        QMetaObject::invokeMethod(&r->object, [r] {
            // Pulls straight into a 64-byte stack buffer, which is exactly 5x4 at 16 bytes per
            // row.
            uchar frame[64];  // 5x4: rows of 16 bytes
            unsigned w, h;
            if (r->test->fn<Zizozud_PullImage_t>("Zizozud_PullImage")(r->test->m_h, frame, 24, &w, &h) == 0)
                r->sequences.push_back(SimSdkControl::sequenceOf(frame));
        });
    };
    m_h = fn<Zizozud_Open_t>("Zizozud_Open")("tiny");
    QCOMPARE(fn<Zizozud_StartPullModeWithCallback_t>("Zizozud_StartPullModeWithCallback")(m_h, callback, &receiver), 0);
    // The sequences can only come out as {1, 2, 3} if each queued pull ran before the next frame
    // was rendered.
    QVERIFY(m_sim.stepAndDeliver(SimSdkControl::Zizozud, 1, 3));
    QCOMPARE(receiver.sequences, (std::vector<quint32>{1, 2, 3}));
    // Closed here, while receiver still exists, because the library holds a pointer to it as the
    // callback context.
    closeCamera();
}

void TstSimZizozud::faultsAreInjected_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("open fails") << "openFails";
    QTest::newRow("start fails") << "startFails";
    QTest::newRow("next put_eSize fails") << "Zizozud_put_eSize";
    QTest::newRow("pull fails") << "pullFails";
    QTest::newRow("error after 2 frames") << "errorAfter";
    QTest::newRow("removal after 2 frames") << "removalAfter";
    QTest::newRow("unplugged while streaming") << "unplug";
    QTest::newRow("event inside the start call") << "eventInStart";
    QTest::newRow("event inside the close call") << "eventInClose";
}

void TstSimZizozud::faultsAreInjected()
{
    QFETCH(QString, fault);
    const auto Z = SimSdkControl::Zizozud;
    auto open = fn<Zizozud_Open_t>("Zizozud_Open");
    auto enumerate = fn<Zizozud_Enum_t>("Zizozud_Enum");
    UsbCameraRecord records[ZIZOZUD_MAX_CAMERAS];
    std::atomic<int> plugNotes{0};
    // Counts hot-plug notes. The callback is unregistered with null at the end of the test.
    fn<Zizozud_HotPlug_t>("Zizozud_HotPlug")([](void* ctx) { ++*static_cast<std::atomic<int>*>(ctx); }, &plugNotes);

    if (fault == "openFails") {
        // The value 1 arms the fault and 0 disarms it, so the second open succeeds.
        QVERIFY(m_sim.setFault(Z, 0, fault, 1));
        QVERIFY(!open("multi"));
        QVERIFY(m_sim.setFault(Z, 0, fault, 0));
        QVERIFY((m_h = open("multi")));
    } else if (fault == "startFails") {
        QVERIFY(m_sim.setFault(Z, 0, fault, 1));
        QVERIFY(!openStreaming("multi"));
        QCOMPARE(m_sim.isStreaming(Z, 0), false);
    } else if (fault.startsWith("Zizozud_")) {
        // Only the next call to this entry fails. The repeated put_eSize then succeeds.
        QVERIFY(m_sim.failNext(fault));
        m_h = open("multi");
        QVERIFY(fn<Zizozud_put_eSize_t>("Zizozud_put_eSize")(m_h, 1) != 0);
        QCOMPARE(fn<Zizozud_put_eSize_t>("Zizozud_put_eSize")(m_h, 1), 0);
    } else if (fault == "pullFails") {
        QVERIFY(m_sim.setFault(Z, 0, fault, 1));
        QVERIFY(openStreaming("multi", 3));
        QVERIFY(stepAndPull().data.empty());
    } else if (fault == "errorAfter" || fault == "removalAfter") {
        QVERIFY(openStreaming("multi", 3));
        // The fault fires after 2 frames. Both frames come through before the error or removal
        // event, which is the last recorded.
        QVERIFY(m_sim.setFault(Z, 0, fault, 2));
        QVERIFY(m_sim.step(Z, 0, 2));
        const unsigned code = fault == "errorAfter" ? ZIZOZUD_EVENT_ERROR : ZIZOZUD_EVENT_DISCONNECTED;
        QCOMPARE(m_events.count(code), 1);
        QCOMPARE(m_events.codes.back(), code);
        QVERIFY(!m_sim.step(Z, 0, 1, 200));  // the stream is dead
        QCOMPARE(m_events.count(ZIZOZUD_EVENT_IMAGE), 2);
        if (code == ZIZOZUD_EVENT_DISCONNECTED) {
            // The removed camera leaves enumeration, so only "tiny" remains, and the old handle's
            // get_Size fails.
            QCOMPARE(enumerate(records), 1u);
            QTRY_COMPARE_WITH_TIMEOUT(plugNotes.load(), 1, kPatienceMs);
            int w = 0, h = 0;
            QVERIFY(fn<Zizozud_get_Size_t>("Zizozud_get_Size")(m_h, &w, &h) != 0);
        }
    } else if (fault == "eventInStart") {
        QVERIFY(m_sim.setEventInStart(Z, 0, ZIZOZUD_EVENT_DISCONNECTED));
        QVERIFY(openStreaming("multi", 3));
        // Already there when the start returned, from the caller's own thread.
        QCOMPARE(m_events.codes, std::vector<unsigned>{ZIZOZUD_EVENT_DISCONNECTED});
        QCOMPARE(m_events.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
        QVERIFY(m_sim.step(Z, 0, 1));
        QCOMPARE(m_events.count(ZIZOZUD_EVENT_IMAGE), 1);
    } else if (fault == "eventInClose") {
        QVERIFY(m_sim.setEventInClose(Z, 0, true));
        QVERIFY(openStreaming("multi", 3));
        QVERIFY(m_sim.step(Z, 0, 2));
        closeCamera();
        // One frame event more, the last, from the closing caller's own thread.
        QCOMPARE(m_events.count(ZIZOZUD_EVENT_IMAGE), 3);
        QCOMPARE(m_events.codes.back(), unsigned(ZIZOZUD_EVENT_IMAGE));
        QCOMPARE(m_events.threads.back(), std::this_thread::get_id());
    } else if (fault == "unplug") {
        QVERIFY(openStreaming("multi", 3));
        QVERIFY(m_sim.plug(Z, 0, false));
        QTRY_COMPARE_WITH_TIMEOUT(m_events.count(ZIZOZUD_EVENT_DISCONNECTED), 1, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(plugNotes.load(), 1, kPatienceMs);
        QCOMPARE(enumerate(records), 1u);
        // After unplugging, puts and Stop on the handle fail, but Close is still called.
        QVERIFY(fn<Zizozud_put_Int_t>("Zizozud_put_Hue")(m_h, 10) != 0);
        QVERIFY(fn<Zizozud_Stop_t>("Zizozud_Stop")(m_h) != 0);
        closeCamera();
        // Plugging back in brings a second note and two cameras again, and "multi" can then be
        // opened again.
        QVERIFY(m_sim.plug(Z, 0, true));
        QTRY_COMPARE_WITH_TIMEOUT(plugNotes.load(), 2, kPatienceMs);
        QCOMPARE(enumerate(records), 2u);
        QVERIFY((m_h = open("multi")));
    }
    fn<Zizozud_HotPlug_t>("Zizozud_HotPlug")(nullptr, nullptr);
}

void TstSimZizozud::unpluggedCameraFailsWithoutTouchingOutValues()
{
    m_h = fn<Zizozud_Open_t>("Zizozud_Open")("multi");
    QVERIFY(m_h);
    QVERIFY(m_sim.plug(SimSdkControl::Zizozud, 0, false));
    // The value is preset so the test can prove a failed get leaves its output untouched.
    int hue = -77;
    QVERIFY(fn<Zizozud_get_Int_t>("Zizozud_get_Hue")(m_h, &hue) != 0);
    QCOMPARE(hue, -77);
    ZizozudRect r{1, 2, 3, 4};
    QVERIFY(fn<Zizozud_get_AuxRect_t>("Zizozud_get_AEAuxRect")(m_h, &r) != 0);
    QCOMPARE(r.right, 3);
    QVERIFY(fn<Zizozud_StartPullModeWithCallback_t>("Zizozud_StartPullModeWithCallback")(m_h, &Events::callback,
                                                                                          &m_events) != 0);
    // An unplugged id cannot be opened again either.
    QVERIFY(!fn<Zizozud_Open_t>("Zizozud_Open")("multi"));
}

void TstSimZizozud::histogramAndAutoLevelsFollowTheFrame()
{
    struct Histograms {
        std::mutex mutex;
        int calls = 0;
        float grey[256], blue[256], green[256], red[256];
        std::thread::id thread;
    } hist;
    // The callback receives four 256-bin arrays and copies them under the lock, because it runs on
    // a library thread.
    auto callback = [](const float* g, const float* b, const float* gr, const float* r, void* ctx) {
        auto* self = static_cast<Histograms*>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->calls;
        std::copy(g, g + 256, self->grey);
        std::copy(b, b + 256, self->blue);
        std::copy(gr, gr + 256, self->green);
        std::copy(r, r + 256, self->red);
        self->thread = std::this_thread::get_id();
    };
    QVERIFY(openStreaming("multi", 3, true));
    auto getHistogram = fn<Zizozud_GetHistogram_t>("Zizozud_GetHistogram");
    QCOMPARE(getHistogram(m_h, callback, &hist), 0);
    QVERIFY(m_sim.setLensCap(SimSdkControl::Zizozud, 0, true));
    QVERIFY(m_sim.step(SimSdkControl::Zizozud, 0, 1));
    {
        std::lock_guard<std::mutex> lock(hist.mutex);
        QCOMPARE(hist.calls, 1);
        QVERIFY(hist.thread != std::this_thread::get_id());
        double total = 0, dark = 0;
        for (int v = 0; v < 256; ++v) {
            total += hist.grey[v];
            if (v < 8)
                dark += hist.red[v];
        }
        // Grey bins add up to one count per pixel: 640*480 = 307200.
        QCOMPARE(total, 640.0 * 480.0);
        QVERIFY(dark > 0.99 * total);  // a capped lens: red is dark almost everywhere
    }
    QCOMPARE(fn<Zizozud_LevelRangeAuto_t>("Zizozud_LevelRangeAuto")(m_h), 0);
    unsigned short low[4] = {}, high[4] = {};
    QCOMPARE(fn<Zizozud_get_LevelRange_t>("Zizozud_get_LevelRange")(m_h, low, high), 0);
    // On a dark frame, the automatic levels must stay below 16 for each of the four channels.
    for (int c = 0; c < 4; ++c)
        QVERIFY2(high[c] < 16 && low[c] < high[c], qPrintable(QString("channel %1: %2..%3").arg(c).arg(low[c]).arg(high[c])));

    QVERIFY(m_sim.setLensCap(SimSdkControl::Zizozud, 0, false));
    // After a call with a null callback, further frames bring no more histogram calls.
    QCOMPARE(getHistogram(m_h, nullptr, nullptr), 0);
    QVERIFY(m_sim.step(SimSdkControl::Zizozud, 0, 2));
    std::lock_guard<std::mutex> lock(hist.mutex);
    QCOMPARE(hist.calls, 1);
}

void TstSimZizozud::onePushReportsItsResultFromTheLibraryThread()
{
    struct Result {
        std::atomic<int> temperature{0}, tint{0};
        std::thread::id thread;
    } result;
    auto callback = [](int temperature, int tint, void* ctx) {
        auto* r = static_cast<Result*>(ctx);
        r->thread = std::this_thread::get_id();
        r->tint = tint;
        r->temperature = temperature;
    };
    m_h = fn<Zizozud_Open_t>("Zizozud_Open")("multi");
    // One-push white balance is refused while the camera is not streaming.
    QVERIFY(fn<Zizozud_AwbOnePush_t>("Zizozud_AwbOnePush")(m_h, callback, &result) != 0);  // not streaming
    // Closed directly because openStreaming overwrites m_h with the new handle.
    fn<Zizozud_Close_t>("Zizozud_Close")(m_h);
    QVERIFY(openStreaming("multi", 3));
    QCOMPARE(fn<Zizozud_AwbOnePush_t>("Zizozud_AwbOnePush")(m_h, callback, &result), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_events.count(ZIZOZUD_EVENT_TEMPTINT), 1, kPatienceMs);
    QVERIFY(result.thread != std::this_thread::get_id());
    // The scene is lit at 5500 K: the camera finds about that.
    QVERIFY2(std::abs(result.temperature - 5500) < 700, qPrintable(QString::number(result.temperature)));
    int temp = 0, tint = 0;
    QCOMPARE(fn<Zizozud_get_TempTint_t>("Zizozud_get_TempTint")(m_h, &temp, &tint), 0);
    // The one-push result is also stored as the camera's temperature and tint.
    QCOMPARE(temp, result.temperature.load());
    QCOMPARE(tint, result.tint.load());
}

void TstSimZizozud::autoExposureMovesTowardTheTarget()
{
    QVERIFY(openStreaming("multi", 3));
    unsigned before = 0, after = 0;
    fn<Zizozud_get_ExpoTime_t>("Zizozud_get_ExpoTime")(m_h, &before);
    // The target of 200 is above the 120 the camera starts with, so exposure must rise.
    QCOMPARE(fn<Zizozud_put_AutoExpoTarget_t>("Zizozud_put_AutoExpoTarget")(m_h, 200), 0);
    QCOMPARE(fn<Zizozud_put_AutoExpoEnable_t>("Zizozud_put_AutoExpoEnable")(m_h, 1), 0);
    QVERIFY(m_sim.step(SimSdkControl::Zizozud, 0, 3));
    QVERIFY(m_events.count(ZIZOZUD_EVENT_EXPOSURE) >= 1);
    fn<Zizozud_get_ExpoTime_t>("Zizozud_get_ExpoTime")(m_h, &after);
    QVERIFY(after > before);
    // It settles: after a while the frames come without exposure events.
    QVERIFY(m_sim.step(SimSdkControl::Zizozud, 0, 40));
    const int settled = m_events.count(ZIZOZUD_EVENT_EXPOSURE);
    QVERIFY(m_sim.step(SimSdkControl::Zizozud, 0, 5));
    QCOMPARE(m_events.count(ZIZOZUD_EVENT_EXPOSURE), settled);
}

void TstSimZizozud::lensCapGivesDarkFramesWithHotPixels()
{
    // A one-camera scenario makes "d" index 0, with a capped lens and two hot pixels at (100, 50)
    // and (320, 240) in the 640x480 frame.
    QVERIFY(m_sim.configure(R"({"step": true, "zizozud": [{"id": "d", "model": "Z-Multi", "lensCap": true,
                               "hotPixels": [[100, 50], [320, 240]]}]})"));
    QVERIFY(openStreaming("d", 3));
    const Frame f = stepAndPull();
    int bright = 0;
    // Counting starts at row 1, so anything drawn in row 0 is not counted.
    for (unsigned y = 1; y < f.height; ++y)
        for (unsigned x = 0; x < f.width; ++x)
            if (f.px(int(x), int(y))[1] > 16)
                ++bright;
    QCOMPARE(bright, 2);
    QCOMPARE(int(f.px(100, 50)[0]), 255);
    QCOMPARE(int(f.px(320, 240)[2]), 255);
}

void TstSimZizozud::callLogRecordsEntriesArgumentsAndResults()
{
    // Open and two puts give three log entries. The put of 999 is out of range and logs -1.
    m_h = fn<Zizozud_Open_t>("Zizozud_Open")("multi");
    fn<Zizozud_put_Int_t>("Zizozud_put_Hue")(m_h, -20);
    fn<Zizozud_put_Int_t>("Zizozud_put_Hue")(m_h, 999);
    QCOMPARE(m_sim.calls("Zizozud_Open"), QStringList{"\"multi\""});
    const QStringList hue = m_sim.calls("Zizozud_put_Hue");
    QCOMPARE(hue.size(), 2);
    // The handle is the first argument, so the hue value ends the argument string.
    QVERIFY(hue[0].endsWith(", -20"));
    const auto log = m_sim.callLog(SimSdkControl::Zizozud);
    QCOMPARE(log.size(), 3);
    QCOMPARE(log[1].result, 0);
    QCOMPARE(log[2].result, -1);
    m_sim.clearCallLog();
    QVERIFY(m_sim.callLog(SimSdkControl::Zizozud).isEmpty());
}

// A GUI-less QCoreApplication is enough, and it provides the event loop for the queued calls in
// stepAndDeliver.
QTEST_GUILESS_MAIN(TstSimZizozud)
#include "tst_simzizozud.moc"
