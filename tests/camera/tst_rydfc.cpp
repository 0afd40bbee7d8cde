/*
 * Tests RyDfc, which averages a run of captured frames into a dark frame, reports progress and the
 * result through a callback, subtracts the dark frame from later frames, lists bright interior
 * pixels of the dark frame and replaces them by their neighbours. Frame builds padded rows of 3
 * bytes per pixel, and Record logs every callback into a Recorder, copying the result's bytes
 * during the call. A capture runs initDfc, then dfcRender once per frame, and a second initDfc
 * during a capture stops it early. Correction with dfc needs both a dark frame and
 * enableDfc(true), and setDfcData hands a malloc'd dark frame back to the engine.
 */
#include "rydfc.h"

#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The unallocatable-size case needs a failing allocation to answer null
// instead of ending the run.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace {

constexpr unsigned char kPadding = 0xEE;

// A frame as the main window holds it: 3 bytes per pixel, rows padded to a
// multiple of four bytes, the padding set to a marker.
class Frame
{
public:
    // Example: width 7 gives 21 pixel bytes and a stride of (21 + 3) / 4 * 4 = 24, so 3 padding
    // bytes per row; width 5 gives 15 and 16; width 4 gives 12 and 12, with no padding.
    Frame(long width, long height, unsigned char fill = 0)
        : width(width)
        , height(height)
        , stride((3 * width + 3) / 4 * 4)
        , bytes(static_cast<size_t>(stride * height), kPadding)
    {
        // The whole buffer starts as kPadding, and only the 3 * width pixel bytes of each row are
        // overwritten, so the bytes left at the row ends are the marker that paddingIntact checks.
        for (long y = 0; y < height; ++y)
            std::memset(row(y), fill, static_cast<size_t>(3 * width));
    }

    unsigned char* data() { return bytes.data(); }
    unsigned char* row(long y) { return bytes.data() + y * stride; }
    // Channel c (0 to 2) of pixel x in row y, addressed through the stride so the padding is
    // skipped.
    unsigned char& at(long x, long y, int c) { return row(y)[3 * x + c]; }

    void setPixel(long x, long y, unsigned char value)
    {
        for (int c = 0; c < 3; ++c)
            at(x, y, c) = value;
    }

    // Packed bytes, without the row padding.
    std::vector<unsigned char> packed() const
    {
        // Notice copies and the expected vectors hold width * height * 3 bytes with no padding, so
        // frames are compared in this form.
        std::vector<unsigned char> out;
        for (long y = 0; y < height; ++y) {
            const unsigned char* begin = bytes.data() + y * stride;
            out.insert(out.end(), begin, begin + 3 * width);
        }
        return out;
    }

    // True while no byte after the pixel data of any row has changed, which shows the engine wrote
    // only within 3 * width bytes per row.
    bool paddingIntact() const
    {
        for (long y = 0; y < height; ++y) {
            for (long i = 3 * width; i < stride; ++i) {
                if (bytes[static_cast<size_t>(y * stride + i)] != kPadding)
                    return false;
            }
        }
        return true;
    }

    const long width;
    const long height;
    const long stride;

private:
    std::vector<unsigned char> bytes;
};

// One callback as Record received it; copy holds the a * b * 3 bytes behind data, taken during the
// call, and stays empty when data is null.
struct Notice {
    int a;
    int b;
    const void* data;
    std::vector<unsigned char> copy;
};

// Returns a malloc'd copy of the bytes; the tests pass these buffers to setDfcData and never free
// them themselves.
unsigned char* mallocCopy(const std::vector<unsigned char>& bytes)
{
    auto* copy = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

// Collects every notice in arrival order; the tests read back() for the latest one.
struct Recorder {
    std::vector<Notice> notices;
    // Given, the end notice hands a copy back at once, as the main window does.
    RyDfc* handBackTo = nullptr;
};

// Callback given to initDfc with a Recorder as context. The tests expect progress notices with
// null data and one end notice whose data holds the dark frame, so bytes are copied only when data
// is set.
void Record(void* context, int a, int b, void* data)
{
    auto* recorder = static_cast<Recorder*>(context);
    Notice notice{a, b, data, {}};
    if (data) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Multiplied in size_t so that a large a * b does not overflow int; for a 7 x 5 end notice
        // this copies 105 bytes.
        notice.copy.assign(bytes, bytes + static_cast<size_t>(a) * static_cast<size_t>(b) * 3);
    }
    recorder->notices.push_back(notice);
    // The copy comes from the stored notice, and setDfcData runs before Record returns, so tests
    // can check a hand-back made inside the engine's own end notice.
    if (data && recorder->handBackTo)
        recorder->handBackTo->setDfcData(mallocCopy(recorder->notices.back().copy), a, b);
}

// A one-frame capture makes the frame itself the dark frame.
void captureOne(RyDfc& engine, Frame& frame, Recorder& recorder)
{
    // initDfc and dfcRender return false when they accept. Here a capture of one frame starts, and
    // its only frame ends it with the end notice.
    QVERIFY(!engine.initDfc(frame.width, frame.height, 1, Record, &recorder));
    QVERIFY(!engine.dfcRender(frame.data(), frame.width, frame.height));
}

// The smallest green byte whose luminance is the given one: green alone
// reaches every luminance from 0 to 149.
unsigned char greenOfLuma(int luma)
{
    // Luminance is taken as the truncated g * 0.587, with red and blue at zero. Example: for luma
    // 60, 102 * 0.587 = 59.87 truncates to 59 and 103 * 0.587 = 60.46 to 60, so 103 is returned.
    for (int g = 0; g < 256; ++g) {
        if (static_cast<int>(g * 0.587) == luma)
            return static_cast<unsigned char>(g);
    }
    // Reached only for a luma above 149, since 255 * 0.587 = 149.68.
    return 0;
}

// Red and blue are zeroed, so green alone sets the pixel's luminance.
void setLuma(Frame& frame, long x, long y, int luma)
{
    frame.at(x, y, 0) = 0;
    frame.at(x, y, 1) = greenOfLuma(luma);
    frame.at(x, y, 2) = 0;
}

// deadPixels holds flat x, y pairs, in the same layout as the expected lists; each long is
// narrowed to int for the comparison.
QVector<int> listOf(const RyDfc& engine)
{
    QVector<int> out;
    for (long value : engine.deadPixels())
        out << static_cast<int>(value);
    return out;
}

// Neighbours of (3, 2) and (4, 2) with distinct values; every other pixel 10.
// Channel c carries value + c, so the bytes are told apart.
Frame repairFrame()
{
    // The dark frames used with it are 0 except at the dead pixels, so after subtraction only the
    // listed pixels differ from these values.
    Frame frame(7, 5, 10);
    const struct {
        long x, y;
        int value;
    } spots[] = {{3, 1, 40}, {3, 3, 80}, {2, 2, 120}, {3, 2, 250},
                 {4, 1, 20}, {4, 3, 60}, {5, 2, 100}, {4, 2, 230}};
    for (const auto& spot : spots) {
        for (int c = 0; c < 3; ++c)
            frame.at(spot.x, spot.y, c) = static_cast<unsigned char>(spot.value + c);
    }
    return frame;
}

}  // namespace

// Each slot with a _data partner runs once per row added there and reads that row through QFETCH.
class TestRyDfc : public QObject
{
    Q_OBJECT

private slots:
    void captureNotifies_data();
    void captureNotifies();
    void averageOfFrames_data();
    void averageOfFrames();
    void stopBeforeFirstFrame();
    void stopReportsEarlierDarkFrame();
    void correction_data();
    void correction();
    void correctionNeedsDarkFrameAndSwitch();
    void deadPixelSearch_data();
    void deadPixelSearch();
    void brightLargeDarkFrameFindsNothing();
    void listRenewedByCaptureDoubledByHandBack();
    void ownBufferHandBackIsNoOp();
    void handBackInsideEndNotice();
    void repairByNeighbours_data();
    void repairByNeighbours();
    void wrongSizeIgnored_data();
    void wrongSizeIgnored();
    void sizeNotUsable_data();
    void sizeNotUsable();
};

void TestRyDfc::captureNotifies_data()
{
    // wanted goes to initDfc; taken is the number of frames the engine accepts before it refuses
    // one.
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("taken");

    QTest::newRow("ten frames") << 10 << 10;
    QTest::newRow("one frame") << 1 << 1;
    QTest::newRow("none wanted ends after one") << 0 << 1;
    // 257 frames of 255 sum to 65535, the largest 16-bit value; 300 frames would need 76500, so
    // the count is held at 257.
    QTest::newRow("16-bit sums hold 257 frames") << 257 << 257;
    QTest::newRow("more clamped to 257") << 300 << 257;
}

void TestRyDfc::captureNotifies()
{
    QFETCH(int, wanted);
    QFETCH(int, taken);
    RyDfc engine;
    Recorder recorder;
    Frame frame(7, 5, 255);

    QVERIFY(!engine.initDfc(7, 5, wanted, Record, &recorder));
    // Each accepted frame returns false; k names the frame in a failure message.
    for (int k = 1; k <= taken; ++k)
        QVERIFY2(!engine.dfcRender(frame.data(), 7, 5), qPrintable(QString::number(k)));
    // The frame after the last one is refused because the capture has ended.
    QVERIFY(engine.dfcRender(frame.data(), 7, 5));

    QCOMPARE(recorder.notices.size(), size_t(taken));
    // The first taken - 1 notices are progress notices that give the frame number and the total,
    // with no data; the last frame produces the end notice instead.
    for (int k = 1; k < taken; ++k) {
        const Notice& notice = recorder.notices.at(size_t(k - 1));
        QCOMPARE(notice.a, k);
        QCOMPARE(notice.b, taken);
        QVERIFY(!notice.data);
    }
    const Notice& end = recorder.notices.back();
    // The end notice carries the width and height, and its bytes average identical frames, so they
    // are all 255.
    QCOMPARE(end.a, 7);
    QCOMPARE(end.b, 5);
    QVERIFY(end.data);
    QCOMPARE(end.copy, std::vector<unsigned char>(7 * 5 * 3, 255));
    QVERIFY(engine.isDfcReady());
}

void TestRyDfc::averageOfFrames_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("given");

    QTest::newRow("7x5 padded, 3 frames") << 7 << 5 << 3 << 3;
    QTest::newRow("5x3 padded, 4 frames") << 5 << 3 << 4 << 4;
    QTest::newRow("4x3 unpadded, 7 frames") << 4 << 3 << 7 << 7;
    QTest::newRow("1x1, 2 frames") << 1 << 1 << 2 << 2;
    QTest::newRow("stopped after 4 of 10") << 7 << 5 << 10 << 4;
}

void TestRyDfc::averageOfFrames()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, wanted);
    QFETCH(int, given);
    RyDfc engine;
    Recorder recorder;
    // Packed byte count, without the padding that the frames passed in carry.
    const size_t bytes = size_t(width * height * 3);
    std::vector<unsigned> sums(bytes, 0);

    QVERIFY(!engine.initDfc(width, height, wanted, Record, &recorder));
    for (int k = 0; k < given; ++k) {
        Frame frame(width, height);
        for (long y = 0; y < height; ++y) {
            for (long i = 0; i < 3 * width; ++i) {
                // Varies by frame and by byte so the averaging shows. In the 1 x 1 row, byte 0 is
                // 7 and then 60, which averages to (7 + 60) / 2 = 33; byte 1 is 36 and then 89,
                // which gives 62.
                const unsigned value = unsigned(k * 53 + (y * 3 * width + i) * 29 + 7) % 256;
                frame.row(y)[i] = static_cast<unsigned char>(value);
                // Indexed by packed position, to match the end notice's copy.
                sums[size_t(y * 3 * width + i)] += value;
            }
        }
        QVERIFY(!engine.dfcRender(frame.data(), width, height));
    }
    // With fewer frames than wanted, a second initDfc during the capture returns true and ends it,
    // so only the given frames are averaged.
    if (given < wanted)
        QVERIFY(engine.initDfc(width, height, wanted, Record, &recorder));

    std::vector<unsigned char> expected(bytes);
    for (size_t i = 0; i < bytes; ++i)
        expected[i] = static_cast<unsigned char>(sums[i] / unsigned(given));
    QVERIFY(recorder.notices.back().data);
    QCOMPARE(recorder.notices.back().copy, expected);
    // After the end, a further frame is refused.
    QVERIFY(engine.dfcRender(Frame(width, height).data(), width, height));
}

void TestRyDfc::stopBeforeFirstFrame()
{
    RyDfc engine;
    Recorder recorder;
    Frame first(7, 5, 30);

    QVERIFY(!engine.initDfc(7, 5, 10, Record, &recorder));
    QVERIFY(engine.isCapturing());
    // A second call during a capture stops it and returns true; no frame was taken, so nothing is
    // reported.
    QVERIFY(engine.initDfc(7, 5, 10, Record, &recorder));
    QVERIFY(!engine.isCapturing());
    QVERIFY(recorder.notices.empty());

    // The next frame is not taken: no dark field of one frame.
    QVERIFY(engine.dfcRender(first.data(), 7, 5));
    QVERIFY(recorder.notices.empty());
    // The stopped capture leaves no dark frame.
    QVERIFY(!engine.isDfcReady());
}

void TestRyDfc::stopReportsEarlierDarkFrame()
{
    RyDfc engine;
    Recorder recorder;
    Frame frame(7, 5, 30);
    captureOne(engine, frame, recorder);
    // The engine's buffer from the first capture, as its end notice reported it.
    const void* dark = recorder.notices.back().data;

    QVERIFY(!engine.initDfc(7, 5, 10, Record, &recorder));
    // Stopping the second capture before any frame sends a second end notice that points at the
    // same earlier buffer with the same bytes, so the earlier dark frame is kept.
    QVERIFY(engine.initDfc(7, 5, 10, Record, &recorder));
    QCOMPARE(recorder.notices.size(), size_t(2));
    QCOMPARE(recorder.notices.back().data, dark);
    QCOMPARE(recorder.notices.back().copy, frame.packed());
}

void TestRyDfc::correction_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("dark");
    QTest::addColumn<int>("expected");

    // expected is value - dark, held at 0 when dark is the larger.
    QTest::newRow("below dark clamps to 0") << 5 << 9 << 0;
    QTest::newRow("above dark") << 9 << 5 << 4;
    QTest::newRow("equal") << 77 << 77 << 0;
    QTest::newRow("black dark") << 200 << 0 << 200;
    QTest::newRow("white dark") << 255 << 255 << 0;
    QTest::newRow("white frame") << 255 << 1 << 254;
    QTest::newRow("black frame") << 0 << 200 << 0;
}

void TestRyDfc::correction()
{
    QFETCH(int, value);
    QFETCH(int, dark);
    QFETCH(int, expected);
    // 21 x 3: rows of 63 bytes cross a 16-byte block with a remainder.
    for (long width : {5L, 21L}) {
        RyDfc engine;
        Recorder recorder;
        Frame darkFrame(width, 3, static_cast<unsigned char>(dark));
        captureOne(engine, darkFrame, recorder);
        engine.enableDfc(true);

        Frame frame(width, 3, static_cast<unsigned char>(value));
        // dfc works in place on the padded buffer; the packed bytes and the padding are both
        // checked afterwards.
        engine.dfc(frame.data(), width, 3);
        QCOMPARE(frame.packed(),
                 std::vector<unsigned char>(size_t(width * 9), static_cast<unsigned char>(expected)));
        QVERIFY(frame.paddingIntact());
    }
}

void TestRyDfc::correctionNeedsDarkFrameAndSwitch()
{
    RyDfc engine;
    Recorder recorder;
    Frame frame(7, 5, 100);
    const std::vector<unsigned char> untouched = frame.packed();

    engine.enableDfc(true);
    // Enabled without a dark frame, so the frame is left alone.
    engine.dfc(frame.data(), 7, 5);
    QCOMPARE(frame.packed(), untouched);

    engine.enableDfc(false);
    Frame dark(7, 5, 30);
    captureOne(engine, dark, recorder);
    // A dark frame exists but correction is off, so nothing changes either.
    engine.dfc(frame.data(), 7, 5);
    QCOMPARE(frame.packed(), untouched);

    engine.enableDfc(true);
    engine.dfc(frame.data(), 7, 5);
    // Both are set: 100 - 30 = 70 in every byte.
    QCOMPARE(frame.packed(), std::vector<unsigned char>(7 * 5 * 3, 70));
}

void TestRyDfc::deadPixelSearch_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // edge fills the whole frame, then base sets the luminance of every interior pixel, so only
    // the border keeps edge.
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("base");
    // (x, y, luminance) triples.
    QTest::addColumn<QVector<int>>("spots");
    QTest::addColumn<QVector<int>>("expected");

    // 40 x 40: 1444 interior pixels of 1600; bright edges only enlarge the divisor.
    QTest::newRow("mean 64: 81 dead, 80 not")
        << 40 << 40 << 255 << 71 << QVector<int>{5, 7, 81, 9, 3, 80} << QVector<int>{5, 7};
    // In the row above, 1444 * 71 + 10 + 9 = 102543 and 102543 / 1600 = 64, so the threshold is 80
    // and only 81 exceeds it. Here 1444 * 73 + 76 = 105488 gives a mean of 65, and even a spot of
    // 149 is not listed.
    QTest::newRow("mean 65: no search")
        << 40 << 40 << 255 << 73 << QVector<int>{5, 7, 149} << QVector<int>{};
    // With base 0 the mean is 4 * 17 / 1600 = 0, so 17 passes the threshold of 16. (38, 38) is the
    // last interior pixel of a 40-wide frame, and the list comes out in row order while the 255
    // border is skipped.
    QTest::newRow("row order, edges never listed")
        << 40 << 40 << 255 << 0 << QVector<int>{38, 38, 17, 1, 1, 17, 30, 2, 17, 3, 5, 17}
        << QVector<int>{1, 1, 30, 2, 3, 5, 38, 38};
    // A luminance equal to mean + 16 is not listed, so the comparison is strictly greater.
    QTest::newRow("threshold is mean + 16")
        << 40 << 40 << 255 << 0 << QVector<int>{5, 5, 16} << QVector<int>{};
    // (5, 3) is the last interior pixel of a 7 x 5 frame and sits next to the 3 padding bytes of
    // each 24-byte row.
    QTest::newRow("7x5 padded") << 7 << 5 << 0 << 0 << QVector<int>{5, 3, 40}
                                << QVector<int>{5, 3};
    QTest::newRow("3x3 centre") << 3 << 3 << 0 << 0 << QVector<int>{1, 1, 100}
                                << QVector<int>{1, 1};
    // With no interior, nothing is listed whatever the border holds.
    QTest::newRow("1x1 has no interior") << 1 << 1 << 255 << 0 << QVector<int>{}
                                         << QVector<int>{};
    QTest::newRow("2x2 has no interior") << 2 << 2 << 255 << 0 << QVector<int>{}
                                         << QVector<int>{};
}

void TestRyDfc::deadPixelSearch()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, edge);
    QFETCH(int, base);
    QFETCH(QVector<int>, spots);
    QFETCH(QVector<int>, expected);
    Frame dark(width, height, static_cast<unsigned char>(edge));
    for (long y = 1; y < height - 1; ++y) {
        for (long x = 1; x < width - 1; ++x)
            setLuma(dark, x, y, base);
    }
    // Spots overwrite the base and are read as consecutive triples.
    for (int i = 0; i + 2 < spots.size(); i += 3)
        setLuma(dark, spots.at(i), spots.at(i + 1), spots.at(i + 2));

    RyDfc engine;
    Recorder recorder;
    captureOne(engine, dark, recorder);
    QCOMPARE(listOf(engine), expected);
}

void TestRyDfc::brightLargeDarkFrameFindsNothing()
{
    // Over 17 million interior pixels of luminance 254: beyond 32 bits.
    const long width = 4160;
    const long height = 4100;
    RyDfc engine;
    Recorder recorder;
    // 4160 * 3 = 12480 is a multiple of 4, so the rows have no padding. The 4158 * 4098 =
    // 17,039,484 interior pixels at 254 sum to 4,328,028,936, above 2^32. Wrapped to 32 bits that
    // sum would be 33,061,640, a mean of 1 over 17,056,000 pixels, and every interior pixel would
    // pass the threshold; an empty list is expected instead.
    Frame dark(width, height, 255);
    captureOne(engine, dark, recorder);
    QVERIFY(engine.isDfcReady());
    QVERIFY(engine.deadPixels().empty());
}

void TestRyDfc::listRenewedByCaptureDoubledByHandBack()
{
    RyDfc engine;
    Recorder recorder;
    Frame hot(7, 5, 0);
    setLuma(hot, 2, 1, 60);
    setLuma(hot, 4, 3, 60);
    // Black except for two spots of luma 60: the mean is 120 / 35 = 3 and the threshold is 19, so
    // both spots are listed.
    captureOne(engine, hot, recorder);
    const QVector<int> once{2, 1, 4, 3};
    QCOMPARE(listOf(engine), once);

    // The hand-back of a copy, as the main window does at a capture's end.
    unsigned char* handed = mallocCopy(recorder.notices.back().copy);
    // Handing back a copy runs the search again and appends to the list instead of replacing it.
    engine.setDfcData(handed, 7, 5);
    QCOMPARE(listOf(engine), once + once);

    // A new capture reuses the storage and forgets the old pixels.
    Frame clean(7, 5, 3);
    // The capture's end notice points at the handed-back buffer, which now holds the new frame.
    captureOne(engine, clean, recorder);
    QVERIFY(engine.deadPixels().empty());
    QCOMPARE(recorder.notices.back().data, static_cast<const void*>(handed));
    QCOMPARE(recorder.notices.back().copy, clean.packed());
}

void TestRyDfc::ownBufferHandBackIsNoOp()
{
    RyDfc engine;
    Recorder recorder;
    Frame dark(7, 5, 20);
    setLuma(dark, 3, 2, 90);
    captureOne(engine, dark, recorder);
    // The pointer that the engine reported as its own dark frame.
    auto* own = static_cast<unsigned char*>(const_cast<void*>(recorder.notices.back().data));

    // Handing back that same buffer leaves the list single and the dark frame ready.
    engine.setDfcData(own, 7, 5);
    QCOMPARE(listOf(engine), (QVector<int>{3, 2}));
    QVERIFY(engine.isDfcReady());

    // The buffer is still the engine's and still in use.
    engine.enableDfc(true);
    Frame frame(7, 5, 25);
    engine.dfc(frame.data(), 7, 5);
    // 25 - 20 = 5 shows the dark frame still applies, and own[0] still holds 20.
    QCOMPARE(frame.at(0, 0, 1), static_cast<unsigned char>(5));
    QCOMPARE(own[0], static_cast<unsigned char>(20));
}

void TestRyDfc::handBackInsideEndNotice()
{
    RyDfc engine;
    Recorder recorder;
    // Record now calls setDfcData from inside the end notice.
    recorder.handBackTo = &engine;
    Frame dark(7, 5, 0);
    setLuma(dark, 3, 2, 60);

    QVERIFY(!engine.initDfc(7, 5, 2, Record, &recorder));
    QVERIFY(!engine.dfcRender(dark.data(), 7, 5));
    QVERIFY(!engine.dfcRender(dark.data(), 7, 5));
    // One entry comes from the capture and one from the hand-back made inside its end notice.
    QCOMPARE(listOf(engine), (QVector<int>{3, 2, 3, 2}));

    // A stop before any frame reports the copy now held, and hands it back again.
    QVERIFY(!engine.initDfc(7, 5, 2, Record, &recorder));
    QVERIFY(engine.initDfc(7, 5, 2, Record, &recorder));
    QCOMPARE(recorder.notices.size(), size_t(3));
    // Notice 1 was the capture's end and pointed at the engine's buffer. The stop reports the
    // handed-back copy instead, with the same bytes, and Record hands that back once more, which
    // adds a third entry.
    QVERIFY(recorder.notices.back().data != recorder.notices.at(1).data);
    QCOMPARE(recorder.notices.back().copy, dark.packed());
    QCOMPARE(listOf(engine), (QVector<int>{3, 2, 3, 2, 3, 2}));

    engine.enableDfc(true);
    Frame frame(7, 5, 9);
    engine.dfc(frame.data(), 7, 5);
    // The dark frame is 0 except at (3, 2), whose green of 103 would take that channel to 0. As a
    // dead pixel it is repaired to its neighbours' 9, so every byte stays 9.
    QCOMPARE(frame.packed(), std::vector<unsigned char>(7 * 5 * 3, 9));
}

void TestRyDfc::repairByNeighbours_data()
{
    // dead lists the x, y pairs that get a dark value of 30; handedBack repeats the list once more
    // through setDfcData.
    QTest::addColumn<QVector<int>>("dead");
    QTest::addColumn<bool>("handedBack");
    // Channel-0 values expected at (3, 2) and (4, 2).
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");

    // (40 + 80 + 120 + 230) / 4 = 117; (4, 2) is not dead and keeps 230.
    QTest::newRow("single") << QVector<int>{3, 2} << false << 117 << 230;
    // Repeating (3, 2) changes nothing, since its neighbours do not change between the two
    // repairs.
    QTest::newRow("single repaired twice") << QVector<int>{3, 2} << true << 117 << 230;
    // (4, 2) loses its dark 30: (40 + 80 + 120 + 200) / 4 = 110, then
    // (20 + 60 + 110 + 100) / 4 = 72.
    QTest::newRow("adjacent") << QVector<int>{3, 2, 4, 2} << false << 110 << 72;
    // Again with the repaired neighbours: 312 / 4 = 78, 258 / 4 = 64.
    QTest::newRow("adjacent repaired twice") << QVector<int>{3, 2, 4, 2} << true << 78 << 64;
}

void TestRyDfc::repairByNeighbours()
{
    QFETCH(QVector<int>, dead);
    QFETCH(bool, handedBack);
    QFETCH(int, left);
    QFETCH(int, right);
    RyDfc engine;
    Recorder recorder;
    Frame dark(7, 5, 0);
    // Each dead pixel gets 30 in every channel and the rest of the dark frame is 0, so the search
    // is expected to list exactly these pixels.
    for (int i = 0; i + 1 < dead.size(); i += 2)
        dark.setPixel(dead.at(i), dead.at(i + 1), 30);
    captureOne(engine, dark, recorder);
    QCOMPARE(listOf(engine), dead);
    if (handedBack)
        engine.setDfcData(mallocCopy(recorder.notices.back().copy), 7, 5);

    Frame frame = repairFrame();
    engine.enableDfc(true);
    engine.dfc(frame.data(), 7, 5);
    for (int c = 0; c < 3; ++c) {
        // Repair works per channel. Channel c of every spot is value + c, so left + c is expected;
        // for the single row, (470 + 4c) / 4 truncates to 117 + c.
        QCOMPARE(int(frame.at(3, 2, c)), left + c);
        QCOMPARE(int(frame.at(4, 2, c)), right + c);
        // A neighbour is read but not changed, and an untouched pixel keeps 10 - 0.
        QCOMPARE(int(frame.at(3, 1, c)), 40 + c);
        QCOMPARE(int(frame.at(0, 0, c)), 10);
    }
    QVERIFY(frame.paddingIntact());
}

void TestRyDfc::wrongSizeIgnored_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // Each row differs from the 7 x 5 dark frame in width, height or both.
    QTest::newRow("wider") << 8 << 5;
    QTest::newRow("narrower") << 6 << 5;
    QTest::newRow("taller") << 7 << 6;
    QTest::newRow("shorter") << 7 << 4;
    QTest::newRow("transposed") << 5 << 7;
}

void TestRyDfc::wrongSizeIgnored()
{
    QFETCH(int, width);
    QFETCH(int, height);
    RyDfc engine;
    Recorder recorder;
    Frame dark(7, 5, 30);
    setLuma(dark, 3, 2, 90);
    captureOne(engine, dark, recorder);
    engine.enableDfc(true);
    Frame other(width, height, 100);
    const std::vector<unsigned char> untouched = other.packed();

    // A frame of another size passes through dfc unchanged.
    engine.dfc(other.data(), width, height);
    QCOMPARE(other.packed(), untouched);

    // Another size neither starts a capture nor drops the dark frame.
    QVERIFY(engine.initDfc(width, height, 3, Record, &recorder));
    QVERIFY(engine.dfcRender(other.data(), width, height));
    QVERIFY(engine.dfcRender(dark.data(), 7, 5));

    auto* foreign = static_cast<unsigned char*>(std::malloc(size_t(width * height * 3)));
    std::memset(foreign, 0, size_t(width * height * 3));
    // setDfcData with another size logs a warning starting 'RyDfc: dropped' and keeps the dark
    // frame and its list.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^RyDfc: dropped"));
    engine.setDfcData(foreign, width, height);
    QCOMPARE(listOf(engine), (QVector<int>{3, 2}));

    // A running capture takes no frame of another size.
    recorder.notices.clear();
    // A real capture at 7 x 5: the wrong-sized frame is refused without a notice, and the right
    // one is counted as frame 1.
    QVERIFY(!engine.initDfc(7, 5, 2, Record, &recorder));
    QVERIFY(engine.dfcRender(other.data(), width, height));
    QVERIFY(recorder.notices.empty());
    Frame frame(7, 5, 50);
    QVERIFY(!engine.dfcRender(frame.data(), 7, 5));
    QCOMPARE(recorder.notices.size(), size_t(1));
    QCOMPARE(recorder.notices.back().a, 1);
    QVERIFY(!engine.dfcRender(frame.data(), 7, 5));
    // Both frames were 50, so the new dark frame is all 50.
    QCOMPARE(recorder.notices.back().copy, frame.packed());

    engine.dfc(frame.data(), 7, 5);
    // The new dark frame is in use: 50 - 50 = 0.
    QCOMPARE(frame.at(0, 0, 0), static_cast<unsigned char>(0));
}

void TestRyDfc::sizeNotUsable_data()
{
    // Sizes are qlonglong so that values beyond int can be given; outOfMemory marks the row where
    // the allocation itself fails.
    QTest::addColumn<qlonglong>("width");
    QTest::addColumn<qlonglong>("height");
    QTest::addColumn<bool>("outOfMemory");

    QTest::newRow("zero") << 0LL << 0LL << false;
    QTest::newRow("zero width") << 0LL << 5LL << false;
    QTest::newRow("zero height") << 7LL << 0LL << false;
    QTest::newRow("negative") << -7LL << 5LL << false;
    QTest::newRow("sums cannot be allocated")
        << (qlonglong(1) << 23) << (qlonglong(1) << 23) << true;
    QTest::newRow("byte count overflows") << qlonglong(INT_MAX) << qlonglong(INT_MAX) << false;
    QTest::newRow("wider than an int") << qlonglong(INT_MAX) + 1 << 1LL << false;
}

void TestRyDfc::sizeNotUsable()
{
    QFETCH(qlonglong, width);
    QFETCH(qlonglong, height);
    QFETCH(bool, outOfMemory);
    RyDfc engine;
    Recorder recorder;
    unsigned char byte = 0;
    // Both initDfc calls are expected to warn with 'RyDfc: no memory' for the size that cannot be
    // allocated.
    if (outOfMemory) {
        for (int i = 0; i < 2; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^RyDfc: no memory"));
    }

    // Refused, so the later call is a refusal too rather than a stop, and a render of a single
    // byte is refused with no notice.
    QVERIFY(engine.initDfc(long(width), long(height), 10, Record, &recorder));
    QVERIFY(engine.dfcRender(&byte, long(width), long(height)));
    QVERIFY(engine.initDfc(long(width), long(height), 10, Record, &recorder));
    QVERIFY(recorder.notices.empty());

    // An engine without a size refuses a dark frame and searches nothing.
    auto* dark = static_cast<unsigned char*>(std::malloc(3));
    std::memset(dark, 200, 3);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^RyDfc: dropped"));
    // A zero size is dropped with a warning.
    engine.setDfcData(dark, 0, 0);
    QVERIFY(!engine.isDfcReady());
    QVERIFY(engine.deadPixels().empty());

    // It still works for a usable size afterwards.
    Frame frame(7, 5, 30);
    captureOne(engine, frame, recorder);
    QVERIFY(engine.isDfcReady());
}

// Runs without a GUI application object; the moc include supplies the Q_OBJECT code.
QTEST_GUILESS_MAIN(TestRyDfc)
#include "tst_rydfc.moc"
