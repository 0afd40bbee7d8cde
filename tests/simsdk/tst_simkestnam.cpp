/*
 * Drives the camera library loaded from vevovadu at run time through its named entry points, while
 * SimSdkControl sets the scenario, steps frames, plugs cameras in and out and sets failures. Each
 * test starts from Scenario with cleared event records (init) and ends with the open handle closed
 * and Kestnam_Fini called (cleanup). Events gathers what the library's callbacks report from
 * whichever thread calls them, and openStreaming and stepAndPull are the shared path for opening a
 * camera by id, stepping it and pulling one 24-bit frame. Recordings and the video writer are
 * checked by decoding their files with probeVideo.
 */
#include "camerasdk.h"
#include "fullleakstacks.h"
#include "patience.h"
#include "simsdkcontrol.h"
#include "videoprobe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

const char* const Scenario = R"({
  "step": true,
  "zizozud": [],
  "kestnam": [
    {"name": "Kest I", "id": "ki", "kind": "I", "width": 320, "height": 240},
    {"name": "Kest Bang", "id": "kb", "kind": "!", "width": 322, "height": 242, "fourcc": "MJPG",
     "caps": {"13": [1, 0, 1, 0]}, "plugged": false}
  ]
})";

// Bytes per row of 24-bit pixels, rounded up to a multiple of 4: 322 pixels take 966 bytes and
// round to 968, while 320 take exactly 960.
int stride(int width)
{
    return ((24 * width + 31) / 32) * 4;
}

// Records callback traffic: codes and threads are guarded by mutex, and the counters are atomics
// the test thread reads without it. Once a test sets finished, each callback still arriving adds
// to afterFinish.
struct Events {
    std::mutex mutex;
    std::vector<std::pair<unsigned, unsigned>> codes;
    std::vector<std::thread::id> threads;
    std::atomic<int> enumCalls{0};
    std::atomic<bool> finished{false};
    std::atomic<int> afterFinish{0};

    // Event callback given to StartPullModeWithCallback with this Events as ctx; stores each
    // (event, param) pair with the id of the thread that delivered it.
    static void callback(unsigned event, unsigned param, void* ctx)
    {
        auto* self = static_cast<Events*>(ctx);
        if (self->finished)
            ++self->afterFinish;
        std::lock_guard<std::mutex> lock(self->mutex);
        self->codes.emplace_back(event, param);
        self->threads.push_back(std::this_thread::get_id());
    }
    // Enumeration callback given to Kestnam_Init; the thread id is stored before enumCalls grows,
    // so a test that sees the new count also finds that thread recorded.
    static void enumerated(void* ctx)
    {
        auto* self = static_cast<Events*>(ctx);
        if (self->finished)
            ++self->afterFinish;
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->threads.push_back(std::this_thread::get_id());
        }
        ++self->enumCalls;
    }
    // The default ~0u matches any param, so count(E) sums every param of event E while count(E, P)
    // needs both to match.
    int count(unsigned event, unsigned param = ~0u)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const auto& c : codes)
            n += c.first == event && (param == ~0u || c.second == param);
        return n;
    }
    // True only when at least one callback has come and none came on caller, so a test where
    // nothing was delivered fails rather than passing.
    bool allOff(std::thread::id caller)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return !threads.empty() && std::find(threads.begin(), threads.end(), caller) == threads.end();
    }
};

}  // namespace

class TstSimKestnam : public QObject
{
    Q_OBJECT

private:
    SimSdkControl m_sim;
    QLibrary m_lib;
    Events m_events;
    // Closed by cleanup when set; a test that closes it itself and then leaves it open no more
    // resets it to nullptr first.
    KestnamHandle m_h = nullptr;

    template <typename F>
    F fn(const char* name)
    {
        return ResolveEntry<F>(m_lib, name);
    }
    KestnamHandle openStreaming(const char* id);
    std::vector<uchar> stepAndPull(int frames, unsigned* width, unsigned* height);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enumerationWatcherReportsFromItsOwnThread();
    void finiJoinsAndCanBeCalledTwice();
    void framesAreBgrWithTheReportedSize();
    void capsFollowTheKindAndTheScenario_data();
    void capsFollowTheKindAndTheScenario();
    void parametersAreCheckedAndEchoed();
    void exposureKeepsItsSteps_data();
    void exposureKeepsItsSteps();
    void colourGainsChangeTheFrame();
    void autoModesReportTheirChanges();
    void fourCCIsConfigured();
    void errorsAndUnplugFailCalls();
    void recordingDecodesToTheFramesWritten_data();
    void recordingDecodesToTheFramesWritten();
    void recordingEndsEarly_data();
    void recordingEndsEarly();
    void videoWriterWorksWithoutInitOrCamera();
    void videoWriterPlacesFramesByTheirCount_data();
    void videoWriterPlacesFramesByTheirCount();
};

// Every call in the tests goes through fn on m_lib, so the library must load before anything runs.
void TstSimKestnam::initTestCase()
{
    QVERIFY2(m_sim.isValid(), qPrintable(m_sim.errorString()));
    m_lib.setFileName(QCoreApplication::applicationDirPath() + "/vevovadu");
    QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
}

// Each test reconfigures from Scenario, then clears the records under the same mutex the callbacks
// take.
void TstSimKestnam::init()
{
    QVERIFY(m_sim.configure(Scenario));
    m_sim.clearCallLog();
    std::lock_guard<std::mutex> lock(m_events.mutex);
    m_events.codes.clear();
    m_events.threads.clear();
    m_events.enumCalls = 0;
    m_events.finished = false;
    m_events.afterFinish = 0;
}

// Runs after each test, failed ones too: the open camera is closed first, then Fini ends the
// library.
void TstSimKestnam::cleanup()
{
    if (m_h)
        fn<Kestnam_Close_t>("Kestnam_Close")(m_h);
    m_h = nullptr;
    fn<Kestnam_Fini_t>("Kestnam_Fini")();
}

// The record is zeroed and strncpy copies at most size - 1 bytes, so the id stays terminated. m_h
// is set by the open even when starting pull mode fails, so cleanup still closes that handle while
// the caller gets nullptr.
KestnamHandle TstSimKestnam::openStreaming(const char* id)
{
    KestnamRecord record = {};
    std::strncpy(record.id, id, sizeof record.id - 1);
    m_h = fn<Kestnam_Open_t>("Kestnam_Open")(&record);
    if (!m_h || fn<Kestnam_StartPullModeWithCallback_t>("Kestnam_StartPullModeWithCallback")(m_h, &Events::callback,
                                                                                              &m_events) != 0)
        return nullptr;
    return m_h;
}

// Returns empty when the step or the pull fails. The buffer is sized from Kestnam_get_Size plus 16
// guard bytes, all 0xAA, so a write past the frame leaves a mark.
std::vector<uchar> TstSimKestnam::stepAndPull(int frames, unsigned* width, unsigned* height)
{
    // Slot 0 is ki; when only kb was opened, slot 1 is the one to step.
    const int camera = m_sim.isOpen(SimSdkControl::Kestnam, 0) ? 0 : 1;
    if (!m_sim.step(SimSdkControl::Kestnam, camera, frames))
        return {};
    int w = 0, h = 0;
    fn<Kestnam_get_Size_t>("Kestnam_get_Size")(m_h, &w, &h);
    // For 322x242: 968 * 242 = 234256 bytes of frame, and index 234256 is the first guard byte.
    std::vector<uchar> data(size_t(stride(w)) * h + 16, 0xAA);
    if (fn<Kestnam_PullImage_t>("Kestnam_PullImage")(m_h, data.data(), 24, width, height) != 0)
        return {};
    return data;
}

void TstSimKestnam::enumerationWatcherReportsFromItsOwnThread()
{
    KestnamRecord record;
    // Before Kestnam_Init, Enum already works and finds only ki, since kb starts unplugged.
    QCOMPARE(fn<Kestnam_Enum_t>("Kestnam_Enum")(&record), 1);
    QCOMPARE(QByteArray(record.displayName), QByteArray("Kest I"));
    QCOMPARE(record.kind, int('I'));
    QCOMPARE(fn<Kestnam_Init_t>("Kestnam_Init")(&Events::enumerated, &m_events), 0);
    // Init's first report comes from another thread, so it is waited for; allOff then checks that
    // none came on this one.
    QTRY_COMPARE_WITH_TIMEOUT(m_events.enumCalls.load(), 1, kPatienceMs);
    QVERIFY(m_events.allOff(std::this_thread::get_id()));

    QVERIFY(m_sim.plug(SimSdkControl::Kestnam, 1, true));
    QCOMPARE(m_events.enumCalls.load(), 2);  // delivered before the plug returned
    QCOMPARE(fn<Kestnam_Enum_t>("Kestnam_Enum")(&record), 2);
    QVERIFY(m_sim.plug(SimSdkControl::Kestnam, 0, false));
    QCOMPARE(m_events.enumCalls.load(), 3);
    // With ki unplugged, the one entry left is kb.
    QCOMPARE(fn<Kestnam_Enum_t>("Kestnam_Enum")(&record), 1);
    QCOMPARE(QByteArray(record.displayName), QByteArray("Kest Bang"));
    QCOMPARE(record.kind, int('!'));
}

void TstSimKestnam::finiJoinsAndCanBeCalledTwice()
{
    QCOMPARE(fn<Kestnam_Init_t>("Kestnam_Init")(&Events::enumerated, &m_events), 0);
    // Frames now run freely, so image events arrive without the test stepping them.
    QVERIFY(m_sim.setStepMode(false));
    QVERIFY(openStreaming("ki"));
    QTRY_VERIFY_WITH_TIMEOUT(m_events.count(KESTNAM_EVENT_IMAGE) >= 3, kPatienceMs);
    fn<Kestnam_Fini_t>("Kestnam_Fini")();
    // Set only after Fini has returned: a callback that runs later shows up in afterFinish, which
    // must stay 0.
    m_events.finished = true;
    QVERIFY(!m_sim.isStreaming(SimSdkControl::Kestnam, 0));
    // With the library finished, this plug must reach no enumeration callback.
    QVERIFY(m_sim.plug(SimSdkControl::Kestnam, 1, true));  // no watcher any more
    // A second Fini must return, and Close must still take the handle afterwards.
    fn<Kestnam_Fini_t>("Kestnam_Fini")();
    fn<Kestnam_Close_t>("Kestnam_Close")(m_h);
    m_h = nullptr;
    QCOMPARE(m_events.afterFinish.load(), 0);
}

void TstSimKestnam::framesAreBgrWithTheReportedSize()
{
    // kb is unplugged in Scenario, so it must be plugged in before it can be opened.
    QVERIFY(m_sim.plug(SimSdkControl::Kestnam, 1, true));
    QVERIFY(openStreaming("kb"));
    unsigned w = 0, h = 0;
    // Three stepped frames, so the frame pulled is the third.
    std::vector<uchar> f = stepAndPull(3, &w, &h);
    QCOMPARE(w, 322u);
    QCOMPARE(h, 242u);
    QCOMPARE(int(f[size_t(stride(322)) * 242]), 0xAA);  // nothing written past the frame
    // Row padding: 322 pixels fill 966 bytes of a 968-byte stride, so bytes 966 and 967 of every
    // row must be zero.
    for (unsigned y = 0; y < h; ++y)
        for (int b = 3 * 322; b < stride(322); ++b)
            QCOMPARE(int(f[size_t(y) * stride(322) + b]), 0);
    QVERIFY(SimSdkControl::hasMarker(f.data(), false, false));
    QCOMPARE(SimSdkControl::sequenceOf(f.data()), 3u);
    // One image event per step, each with param 0.
    QCOMPARE(m_events.count(KESTNAM_EVENT_IMAGE, 0), 3);
    QVERIFY(m_events.allOff(std::this_thread::get_id()));
    // Reads the same bytes as B,G,R rows of that stride to decode the frame number from its
    // blocks.
    QImage image(f.data(), int(w), int(h), stride(int(w)), QImage::Format_BGR888);
    QCOMPARE(SimSdkControl::sequenceFromBlocks(image), 3);
}

void TstSimKestnam::capsFollowTheKindAndTheScenario_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("para");
    QTest::addColumn<bool>("available");
    // Each row names a camera, a parameter and whether that camera offers it; kb's answers come
    // from its kind and its caps entries in Scenario.
    QTest::newRow("I: red gain") << QByteArray("ki") << int(KESTNAM_PARA_WBR) << true;
    QTest::newRow("I: no low-light") << QByteArray("ki") << int(KESTNAM_PARA_LLC) << false;
    QTest::newRow("I: bin or skip") << QByteArray("ki") << int(KESTNAM_PARA_BINSKIP) << true;
    QTest::newRow("!: no blue gain") << QByteArray("kb") << int(KESTNAM_PARA_WBB) << false;
    QTest::newRow("!: low-light") << QByteArray("kb") << int(KESTNAM_PARA_LLC) << true;
    QTest::newRow("!: bin or skip taken away") << QByteArray("kb") << int(KESTNAM_PARA_BINSKIP) << false;
}

void TstSimKestnam::capsFollowTheKindAndTheScenario()
{
    QFETCH(QByteArray, id);
    QFETCH(int, para);
    QFETCH(bool, available);
    // Both ids appear in the rows, so kb is plugged in for all of them.
    QVERIFY(m_sim.plug(SimSdkControl::Kestnam, 1, true));
    QVERIFY(openStreaming(id.constData()));
    KestnamCaps caps;
    QCOMPARE(fn<Kestnam_get_Inst_t>("Kestnam_get_Inst")(&caps, m_h), 0);
    // unavailable is 0 exactly for offered parameters.
    QCOMPARE(caps.para[para].unavailable == 0, available);
    QCOMPARE(caps.para[KESTNAM_PARA_TEMP].min, 2000);
    QCOMPARE(caps.para[KESTNAM_PARA_TEMP].def, 6503);
    QCOMPARE(caps.para[KESTNAM_PARA_EXPOTIME].max, 1000100);
    // A marker value: a refused get must leave it unchanged.
    int value = -5;
    QCOMPARE(fn<Kestnam_get_Para_t>("Kestnam_get_Para")(m_h, unsigned(para), &value) == 0, available);
    // Puts the parameter's own maximum, so success depends only on whether the parameter is
    // offered, not on the value.
    QCOMPARE(fn<Kestnam_put_Para_t>("Kestnam_put_Para")(m_h, unsigned(para), caps.para[para].max) == 0, available);
    if (!available)
        QCOMPARE(value, -5);
}

void TstSimKestnam::parametersAreCheckedAndEchoed()
{
    QVERIFY(openStreaming("ki"));
    auto put = fn<Kestnam_put_Para_t>("Kestnam_put_Para");
    auto get = fn<Kestnam_get_Para_t>("Kestnam_get_Para");
    // Hue 181, parameter code 15 and flip 2 are refused, while hue -30 and flip 1 are taken and
    // read back.
    QVERIFY(put(m_h, KESTNAM_PARA_HUE, 181) != 0);
    QVERIFY(put(m_h, 15, 0) != 0);
    QCOMPARE(put(m_h, KESTNAM_PARA_HUE, -30), 0);
    int v = 0;
    QCOMPARE(get(m_h, KESTNAM_PARA_HUE, &v), 0);
    QCOMPARE(v, -30);
    QCOMPARE(put(m_h, KESTNAM_PARA_HFLIP, 1), 0);
    QVERIFY(put(m_h, KESTNAM_PARA_HFLIP, 2) != 0);
    QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 1));
    // Accepted puts raise no parameter event while echo is off, even across a frame.
    QCOMPARE(m_events.count(KESTNAM_EVENT_PARA), 0);  // echo is off

    // Echo on for camera 0: the accepted saturation is reported back with the parameter as param,
    // and the refused 256 adds nothing, so the count settles at 1.
    QVERIFY(m_sim.setEcho(0, true));
    QCOMPARE(put(m_h, KESTNAM_PARA_SATURATION, 0), 0);
    QVERIFY(put(m_h, KESTNAM_PARA_SATURATION, 256) != 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_events.count(KESTNAM_EVENT_PARA, KESTNAM_PARA_SATURATION), 1, kPatienceMs);
    unsigned w, h;
    const std::vector<uchar> grey = stepAndPull(1, &w, &h);
    // Saturation 0 must give grey: in sampled pixels every 9 rows and 7 columns, no two channels
    // differ by more than 1.
    for (unsigned y = 10; y < h - 20; y += 9)
        for (unsigned x = 0; x < w; x += 7) {
            const uchar* p = grey.data() + y * stride(int(w)) + 3 * x;
            QVERIFY(std::abs(p[0] - p[1]) <= 1 && std::abs(p[1] - p[2]) <= 1);
        }
    QVERIFY(m_events.allOff(std::this_thread::get_id()));
}

void TstSimKestnam::exposureKeepsItsSteps_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("kept");
    // The stored time is the request rounded down to whole steps: 250100 / 997 is 250 steps,
    // 249250; 250100 / 1000 gives 250000. A request of 900 comes back as 100, which the row names
    // the minimum.
    QTest::newRow("any time without steps") << 0 << 250100 << 250100;
    QTest::newRow("steps of 1000 us") << 1000 << 250100 << 250000;
    QTest::newRow("steps of 997 us") << 997 << 250100 << 249250;
    QTest::newRow("a whole step") << 997 << 249250 << 249250;
    QTest::newRow("never below the minimum") << 1000 << 900 << 100;
}

void TstSimKestnam::exposureKeepsItsSteps()
{
    QFETCH(int, step);
    QFETCH(int, asked);
    QFETCH(int, kept);
    // Each row replaces init's scenario with one single camera that has the row's exposureStep.
    QVERIFY(m_sim.configure(QStringLiteral(R"({"step": true, "kestnam": [{"name": "Kest I", "id": "ki",
                                               "exposureStep": %1}]})").arg(step)));
    QVERIFY(openStreaming("ki"));
    auto get = fn<Kestnam_get_Para_t>("Kestnam_get_Para");
    int value = 0;
    QCOMPARE(get(m_h, KESTNAM_PARA_EXPOTIME, &value), 0);
    QVERIFY(step == 0 || value % step == 0);  // the default time is kept in steps too

    QCOMPARE(fn<Kestnam_put_Para_t>("Kestnam_put_Para")(m_h, KESTNAM_PARA_EXPOTIME, asked), 0);
    QCOMPARE(get(m_h, KESTNAM_PARA_EXPOTIME, &value), 0);
    QCOMPARE(value, kept);
}

void TstSimKestnam::colourGainsChangeTheFrame()
{
    QVERIFY(openStreaming("ki"));
    // Mean of one channel over rows 30 to 199 and all 320 columns, that is 170 * 320 samples.
    auto meanOf = [](const std::vector<uchar>& f, int channel) {
        double sum = 0;
        for (int y = 30; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                sum += f[size_t(y) * stride(320) + 3 * x + channel];
        return sum / (170.0 * 320);
    };
    unsigned w, h;
    const std::vector<uchar> before = stepAndPull(1, &w, &h);
    // Red gain up and blue gain down: red must rise and blue fall by more than 20 on average,
    // while green stays within 2.
    QCOMPARE(fn<Kestnam_put_Para_t>("Kestnam_put_Para")(m_h, KESTNAM_PARA_WBR, 230), 0);
    QCOMPARE(fn<Kestnam_put_Para_t>("Kestnam_put_Para")(m_h, KESTNAM_PARA_WBB, 60), 0);
    const std::vector<uchar> after = stepAndPull(1, &w, &h);
    // B,G,R in memory: red is the third byte.
    QVERIFY(meanOf(after, 2) > meanOf(before, 2) + 20);
    QVERIFY(meanOf(after, 0) < meanOf(before, 0) - 20);
    QVERIFY(std::abs(meanOf(after, 1) - meanOf(before, 1)) < 2);
}

void TstSimKestnam::autoModesReportTheirChanges()
{
    QVERIFY(openStreaming("ki"));
    auto put = fn<Kestnam_put_Para_t>("Kestnam_put_Para");
    auto get = fn<Kestnam_get_Para_t>("Kestnam_get_Para");
    int before = 0, after = 0;
    QCOMPARE(get(m_h, KESTNAM_PARA_EXPOTIME, &before), 0);
    // Sets a target of 200 with auto exposure and auto white balance on; three frames later
    // exposure must have been reported and be longer than before.
    QCOMPARE(put(m_h, KESTNAM_PARA_AETARGET, 200), 0);
    QCOMPARE(put(m_h, KESTNAM_PARA_AEXPO, 1), 0);
    QCOMPARE(put(m_h, KESTNAM_PARA_AWB, 1), 0);
    QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 3));
    QVERIFY(m_events.count(KESTNAM_EVENT_PARA, KESTNAM_PARA_EXPOTIME) >= 1);
    QCOMPARE(get(m_h, KESTNAM_PARA_EXPOTIME, &after), 0);
    QVERIFY(after > before);
    // Kind 'I' balances with its red, green and blue gains.
    QVERIFY(m_events.count(KESTNAM_EVENT_PARA, KESTNAM_PARA_WBB) >= 1);
    QCOMPARE(m_events.count(KESTNAM_EVENT_PARA, KESTNAM_PARA_TEMP), 0);
    // After 40 more frames the auto modes must have settled: five further frames add no parameter
    // event.
    QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 40));
    const int settled = m_events.count(KESTNAM_EVENT_PARA);
    QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 5));
    QCOMPARE(m_events.count(KESTNAM_EVENT_PARA), settled);
}

void TstSimKestnam::fourCCIsConfigured()
{
    auto fourcc = fn<Kestnam_get_FourCC_t>("Kestnam_get_FourCC");
    QVERIFY(m_sim.plug(SimSdkControl::Kestnam, 1, true));
    QVERIFY(openStreaming("ki"));
    uint32_t code = 0;
    QCOMPARE(fourcc(m_h, &code), 0);
    // ki names no fourcc in Scenario and reports H264.
    QCOMPARE(code, uint32_t(KESTNAM_FOURCC_H264));
    fn<Kestnam_Close_t>("Kestnam_Close")(m_h);
    QVERIFY(openStreaming("kb"));
    QCOMPARE(fourcc(m_h, &code), 0);
    // kb's "MJPG" packed with its first letter in the lowest byte.
    QCOMPARE(code, uint32_t('M' | 'J' << 8 | 'P' << 16 | 'G' << 24));
    fn<Kestnam_Close_t>("Kestnam_Close")(m_h);
    m_h = nullptr;
    // A camera configured with "fail" as its fourcc makes the query fail, and the output must keep
    // its 7.
    QVERIFY(m_sim.configure(R"({"kestnam": [{"id": "f", "fourcc": "fail"}]})"));
    QVERIFY(openStreaming("f"));
    code = 7;
    QVERIFY(fourcc(m_h, &code) != 0);
    QCOMPARE(code, 7u);
}

void TstSimKestnam::errorsAndUnplugFailCalls()
{
    QVERIFY(openStreaming("ki"));
    // With errorAfter set to 2, two frames bring exactly one error event, and the next step fails.
    QVERIFY(m_sim.setFault(SimSdkControl::Kestnam, 0, "errorAfter", 2));
    QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 2));
    QCOMPARE(m_events.count(KESTNAM_EVENT_ERROR), 1);
    QVERIFY(!m_sim.step(SimSdkControl::Kestnam, 0, 1, 200));
    fn<Kestnam_Close_t>("Kestnam_Close")(m_h);
    m_h = nullptr;

    QVERIFY(openStreaming("ki"));
    // Unplugging the open camera reports a second error before plug returns; then size leaves its
    // outputs alone, Record fails and Enum finds no camera.
    QVERIFY(m_sim.plug(SimSdkControl::Kestnam, 0, false));
    QCOMPARE(m_events.count(KESTNAM_EVENT_ERROR), 2);  // reported before the plug returned
    int w = -1, h = -1;
    QVERIFY(fn<Kestnam_get_Size_t>("Kestnam_get_Size")(m_h, &w, &h) != 0);
    QCOMPARE(w, -1);
    QVERIFY(fn<Kestnam_Record_t>("Kestnam_Record")(m_h, "/tmp/never.mp4") < 0);
    KestnamRecord record;
    QCOMPARE(fn<Kestnam_Enum_t>("Kestnam_Enum")(&record), 0);

    // With openFails set, the camera is plugged back in, but a new open must fail.
    QVERIFY(m_sim.setFault(SimSdkControl::Kestnam, 0, "openFails", 1));
    QVERIFY(m_sim.plug(SimSdkControl::Kestnam, 0, true));
    fn<Kestnam_Close_t>("Kestnam_Close")(m_h);
    m_h = nullptr;
    QVERIFY(!openStreaming("ki"));
}

void TstSimKestnam::recordingDecodesToTheFramesWritten_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("mp4") << "rec.mp4";
    QTest::newRow("avi") << "rec.avi";
}

void TstSimKestnam::recordingDecodesToTheFramesWritten()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(file).toUtf8();
    QVERIFY(openStreaming("ki"));
    QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 2));  // before the recording
    auto record = fn<Kestnam_Record_t>("Kestnam_Record");
    // A path in a directory that does not exist is refused at once and does not stop the next
    // Record.
    QVERIFY(record(m_h, dir.filePath("missing/x.mp4").toUtf8().constData()) < 0);
    QCOMPARE(record(m_h, path.constData()), 0);
    QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 12));
    QCOMPARE(record(m_h, nullptr), 0);
    QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 2));  // after it

    const VideoProbeResult probe = probeVideo(QString::fromUtf8(path), true);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.frames, 12);
    QCOMPARE(probe.width, 320);
    QCOMPARE(probe.height, 240);
    // Frames 1 and 2 came before the recording, so decoded image i must carry number 3 + i, from 3
    // up to 14.
    for (int i = 0; i < probe.images.size(); ++i)
        QCOMPARE(SimSdkControl::sequenceFromBlocks(probe.images[i]), 3 + i);
}

void TstSimKestnam::recordingEndsEarly_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stopSucceeds");
    // The file keeps what came before the lost frame, but the stop says it is short.
    QTest::newRow("write fault") << "fault" << false;
    // The file is on the computer: a camera pulled out can still finish it.
    QTest::newRow("camera pulled out") << "unplug" << true;
}

void TstSimKestnam::recordingEndsEarly()
{
    QFETCH(QString, how);
    QFETCH(bool, stopSucceeds);
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("rec.mp4").toUtf8();
    QVERIFY(openStreaming("ki"));
    auto record = fn<Kestnam_Record_t>("Kestnam_Record");
    QCOMPARE(record(m_h, path.constData()), 0);
    // Four frames are written before the recording is cut; the probe below must find exactly
    // these.
    QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 4));
    if (how == QLatin1String("fault")) {
        // Three frames fail to write, then two more are stepped with the failure off; the file
        // must still end at frame 4.
        QVERIFY(m_sim.setFault(SimSdkControl::Kestnam, 0, "recordWriteFails", 1));
        QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 3));
        QVERIFY(m_sim.setFault(SimSdkControl::Kestnam, 0, "recordWriteFails", 0));
        QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 2));
    } else {
        QVERIFY(m_sim.plug(SimSdkControl::Kestnam, 0, false));
    }
    // Stop returns non-zero after the write failure and 0 after the unplug, as the rows say.
    QCOMPARE(record(m_h, nullptr) == 0, stopSucceeds);

    const VideoProbeResult probe = probeVideo(QString::fromUtf8(path), true);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.frames, 4);
    QCOMPARE(SimSdkControl::sequenceFromBlocks(probe.images.last()), 4);
    // The failure was reported once; the next recording starts clean.
    if (how == QLatin1String("fault")) {
        QCOMPARE(record(m_h, path.constData()), 0);
        QVERIFY(m_sim.step(SimSdkControl::Kestnam, 0, 1));
        QCOMPARE(record(m_h, nullptr), 0);
    }
}

void TstSimKestnam::videoWriterWorksWithoutInitOrCamera()
{
    QVERIFY(m_sim.configure(R"({"kestnam": []})"));
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("z.mp4").toUtf8();
    // Width 366 takes 1098 bytes of pixels in a 1100-byte stride, so every row carries 2 padding
    // bytes.
    const int w = 366, h = 200;
    auto open = fn<Kestnam_OpenVideo_t>("Kestnam_OpenVideo");
    KestnamVideo video = open(w, h, 25, 2000000, path.constData());
    QVERIFY(video);
    std::vector<uchar> frame(size_t(stride(w)) * h, 0);
    for (int i = 0; i < 6; ++i) {
        // Left half red, right half blue, in R,G,B order as the program hands them over.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uchar* p = frame.data() + size_t(y) * stride(w) + 3 * x;
                p[0] = x < w / 2 ? 220 : 20;
                p[1] = uchar(i * 20);
                p[2] = x < w / 2 ? 20 : 220;
            }
        QCOMPARE(fn<Kestnam_WriteVideo_t>("Kestnam_WriteVideo")(video, frame.data()), 0);
    }
    QCOMPARE(fn<Kestnam_CloseVideo_t>("Kestnam_CloseVideo")(video), 0);
    // A handle already closed is refused.
    QVERIFY(fn<Kestnam_CloseVideo_t>("Kestnam_CloseVideo")(video) != 0);  // already gone
    // Opening in a missing directory gives no handle.
    QVERIFY(!open(w, h, 25, 2000000, dir.filePath("nowhere/z.mp4").toUtf8().constData()));

    const VideoProbeResult probe = probeVideo(QString::fromUtf8(path), true);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.frames, 6);
    QCOMPARE(probe.width, w);
    // Frame 3 sampled at a quarter and three quarters of the width, mid-height; the thresholds
    // allow for what encoding changes.
    const QColor left = probe.images[3].pixelColor(w / 4, h / 2), right = probe.images[3].pixelColor(3 * w / 4, h / 2);
    QVERIFY(left.red() > 150 && left.blue() < 80);
    QVERIFY(right.blue() > 150 && right.red() < 80);
}

void TstSimKestnam::videoWriterPlacesFramesByTheirCount_data()
{
    QTest::addColumn<int>("videoWriteMs");
    QTest::addColumn<int>("lateFrame");  // its call comes 300 ms late; -1 none
    QTest::newRow("one call late") << 0 << 3;
    // Each write is expected to take at least videoWriteMs, which the elapsed time below checks.
    QTest::newRow("a slow writer") << 150 << -1;
}

void TstSimKestnam::videoWriterPlacesFramesByTheirCount()
{
    QFETCH(int, videoWriteMs);
    QFETCH(int, lateFrame);
    QVERIFY(m_sim.configure(QStringLiteral(R"({"kestnam": [], "videoWriteMs": %1})").arg(videoWriteMs)));
    QTemporaryDir dir;
    const QString path = dir.filePath("z.mp4");
    const int w = 160, h = 120, rate = 25, frames = 6;
    KestnamVideo video =
        fn<Kestnam_OpenVideo_t>("Kestnam_OpenVideo")(w, h, rate, 2000000, path.toUtf8().constData());
    QVERIFY(video);
    std::vector<uchar> frame(size_t(stride(w)) * h);
    QElapsedTimer writing;
    writing.start();
    for (int k = 0; k < frames; ++k) {
        if (k == lateFrame)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::fill(frame.begin(), frame.end(), uchar(40 * k));
        QCOMPARE(fn<Kestnam_WriteVideo_t>("Kestnam_WriteVideo")(video, frame.data()), 0);
    }
    // With 150 ms, six writes take at least 900 ms; with 0 the check always holds.
    QVERIFY(writing.elapsed() >= frames * videoWriteMs);
    QCOMPARE(fn<Kestnam_CloseVideo_t>("Kestnam_CloseVideo")(video), 0);

    // However late the calls came, frame k sits at k / rate, as with a fixed-rate writer.
    const VideoProbeResult probe = probeVideo(path, false);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.frames, frames);
    for (int k = 0; k < frames; ++k) {
        // At rate 25 frame k belongs at k * 40 ms, such as frame 3 at 120000000 ns even though its
        // call came 300 ms late; 1 ms of error is allowed.
        const qint64 expectedNs = qint64(k) * 1000000000 / rate;
        QVERIFY2(qAbs(probe.timestampsNs.at(k) - expectedNs) < 1000000,
                 qPrintable(QStringLiteral("frame %1 at %2 ns").arg(k).arg(probe.timestampsNs.at(k))));
    }
}

QTEST_GUILESS_MAIN(TstSimKestnam)
#include "tst_simkestnam.moc"
