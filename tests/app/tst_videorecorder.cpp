/*
 * Tests VideoRecorder against HeldWriter, whose write callback blocks until release() opens it, so
 * a test can pick whether the encoder keeps up or falls behind. Each test builds a recorder from
 * the writer's write, close and ended callbacks, offers grayscale frames for numbered slots, calls
 * finish with an end slot and then waitForEnd. The first byte of each written frame comes back
 * through marks(), which shows which offered frame filled each slot. HeldWriter's mutex guards all
 * of its non-atomic fields, and its one condition variable wakes both held writes and
 * waitForFirstWrite.
 */
#include "videorecorder.h"

#include "patience.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// Frames are 64-pixel by one-row Grayscale8 images, so a frame is exactly this many bytes, the
// same size the recorder is given.
constexpr size_t kFrameBytes = 64;

using Marks = std::vector<int>;

// A writer that holds every write until it is let go, as an encoder that
// has fallen behind does; it keeps the first byte of each frame written.
struct HeldWriter {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int entered = 0;
    // Compared with written.size() before the push, so failAt = 1 fails the second write; the
    // failing frame is still added to written.
    int failAt = -1;  // the write number that fails, or -1
    bool closes = true;
    Marks written;
    std::atomic<int> closeCalls{0};
    std::atomic<int> endings{0};

    VideoRecorder::Write write()
    {
        // The entry is counted and announced before the wait, so waitForFirstWrite wakes while
        // this write is still held.
        return [this](const unsigned char* frame) {
            std::unique_lock<std::mutex> lock(mutex);
            ++entered;
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
            const bool ok = int(written.size()) != failAt;
            written.push_back(frame[0]);
            return ok;
        };
    }
    VideoRecorder::Close close()
    {
        return [this] {
            ++closeCalls;
            return closes;
        };
    }
    std::function<void()> ended()
    {
        return [this] { ++endings; };
    }
    // Once open, the writer never closes again, so every later write passes straight through.
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    bool waitForFirstWrite()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Returns false if no write has begun within a minute.
        return changed.wait_for(lock, std::chrono::seconds(60), [this] { return entered > 0; });
    }
    Marks marks()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return written;
    }
};

// Every byte is set to mark, so frame[0] in the writer reads the mark back; marks up to 99 fit in
// a byte.
QImage frameOf(int mark, size_t bytes = kFrameBytes)
{
    QImage frame(int(bytes), 1, QImage::Format_Grayscale8);
    frame.fill(uint(mark));
    return frame;
}

}  // namespace

// Needed so Marks can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(Marks)

class TestVideoRecorder : public QObject
{
    Q_OBJECT

private slots:
    void everySlotHasAFrame_data()
    {
        QTest::addColumn<Marks>("offered");
        QTest::addColumn<int>("endSlot");
        QTest::addColumn<Marks>("written");
        // Frame i + 1 is offered for the i-th slot listed.
        QTest::newRow("one frame per slot") << Marks{0, 1, 2} << 3 << Marks{1, 2, 3};
        // Slots 0, 2 and 3 get frames 1, 2 and 3; slot 1 has none and repeats frame 1, giving {1,
        // 1, 2, 3} up to end slot 4.
        QTest::newRow("a dropped frame's slot gets the frame before") << Marks{0, 2, 3} << 4 << Marks{1, 1, 2, 3};
        QTest::newRow("a late first frame stands for the slots before it") << Marks{2, 3} << 4 << Marks{1, 1, 1, 2};
        QTest::newRow("the time after the last frame") << Marks{0, 1} << 5 << Marks{1, 2, 2, 2, 2};
        // The end slot lies before slots already offered, yet every offered frame is still
        // written.
        QTest::newRow("an end before the last frame offered") << Marks{0, 1, 2} << 1 << Marks{1, 2, 3};
        // Frame 2 is a second offer for slot 0 and is dropped, so slot 1 gets frame 3.
        QTest::newRow("a second frame for a slot is dropped") << Marks{0, 0, 1} << 2 << Marks{1, 3};
        QTest::newRow("nothing offered") << Marks{} << 3 << Marks{};
    }

    void everySlotHasAFrame()
    {
        QFETCH(Marks, offered);
        QFETCH(int, endSlot);
        QFETCH(Marks, written);
        HeldWriter writer;
        // Opened first so that no write blocks and only the filling of slots is tested.
        writer.release();
        VideoRecorder recorder(kFrameBytes, writer.write(), writer.close(), writer.ended());
        for (size_t i = 0; i < offered.size(); ++i)
            recorder.offer(frameOf(int(i) + 1), offered[i]);
        recorder.finish(endSlot);
        const VideoRecorder::Result result = recorder.waitForEnd();
        QVERIFY(result.written);
        QVERIFY(result.closed);
        QCOMPARE(writer.marks(), written);
        QCOMPARE(recorder.framesWritten(), (long long)written.size());
        QCOMPARE(writer.closeCalls.load(), 1);
        QCOMPARE(writer.endings.load(), 1);
    }

    void aWriterThatFallsBehindCostsFramesNotTime()
    {
        HeldWriter writer;
        VideoRecorder recorder(kFrameBytes, writer.write(), writer.close(), writer.ended());
        // Every offer returns while the writer holds its first frame.
        int kept = 0;
        // The writer stays shut, so its first write blocks; kept counts the offers that returned
        // true.
        for (int slot = 0; slot < 40; ++slot)
            kept += recorder.offer(frameOf(slot + 1), slot);
        QVERIFY(kept > 0);
        QVERIFY(kept < 40);
        QCOMPARE(recorder.framesDropped(), 40LL - kept);
        writer.release();
        recorder.finish(40);
        QVERIFY(recorder.waitForEnd().written);
        // The file still has every slot, in order.
        const Marks marks = writer.marks();
        QCOMPARE(int(marks.size()), 40);
        QVERIFY(std::is_sorted(marks.begin(), marks.end()));
        // Once the recording has ended, an offer is refused.
        QVERIFY(!recorder.offer(frameOf(99), 40));
    }

    void heldFramesAreBoundedByTheirBytes_data()
    {
        QTest::addColumn<qlonglong>("frameBytes");
        QTest::addColumn<int>("held");
        // held is how many frames wait behind the one the writer holds; the test offers one more
        // than that, and the extra one must be refused.
        QTest::newRow("small frames") << qlonglong(kFrameBytes) << 16;
        QTest::newRow("8 MiB frames") << qlonglong(8 << 20) << 5;
        QTest::newRow("4096 x 3000 frames") << qlonglong(4096LL * 3000 * 3) << 1;
    }

    void heldFramesAreBoundedByTheirBytes()
    {
        QFETCH(qlonglong, frameBytes);
        QFETCH(int, held);
        HeldWriter writer;
        VideoRecorder recorder(size_t(frameBytes), writer.write(), writer.close(), writer.ended());
        const QImage frame = frameOf(1, size_t(frameBytes));
        QVERIFY(recorder.offer(frame, 0));
        // Waiting here makes sure the first frame is inside the writer before the waiting ones are
        // counted.
        QVERIFY(writer.waitForFirstWrite());
        // The writer has the first; the rest wait for it.
        int kept = 0;
        for (int slot = 1; slot <= held + 1; ++slot)
            kept += recorder.offer(frame, slot);
        QCOMPARE(kept, held);
        writer.release();
        // An end slot before the offered ones still lets the held frames drain.
        recorder.finish(0);
        QVERIFY(recorder.waitForEnd().written);
    }

    void aFailedWriteEndsTheRecordingAndIsToldOnce()
    {
        HeldWriter writer;
        writer.failAt = 1;
        VideoRecorder recorder(kFrameBytes, writer.write(), writer.close(), writer.ended());
        for (int slot = 0; slot < 3; ++slot)
            QVERIFY(recorder.offer(frameOf(slot + 1), slot));
        writer.release();
        // The ended callback fires as soon as the write fails, before finish is called.
        QTRY_COMPARE_WITH_TIMEOUT(writer.endings.load(), 1, kPatienceMs);
        QVERIFY(!recorder.offer(frameOf(4), 3));
        recorder.finish(10);
        const VideoRecorder::Result result = recorder.waitForEnd();
        QVERIFY(!result.written);
        // What was written before the failure stays a finished file.
        QVERIFY(result.closed);
        QCOMPARE(writer.closeCalls.load(), 1);
        QCOMPARE(writer.endings.load(), 1);
        // Frame 2 was the failing write, and it is still recorded.
        QCOMPARE(writer.marks(), Marks({1, 2}));
    }

    void theEndTellsWhatFailedAfterTheStop_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        // With end slot 6, failAt 2 fails frame 3 as the held frames drain, and failAt 3 fails
        // slot 3, which repeats frame 3.
        QTest::newRow("a held frame fails as it drains") << 2 << true << false;
        QTest::newRow("a slot after the last frame fails") << 3 << true << false;
        QTest::newRow("the writer cannot finish the file") << -1 << false << true;
    }

    void theEndTellsWhatFailedAfterTheStop()
    {
        QFETCH(int, failAt);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        HeldWriter writer;
        writer.failAt = failAt;
        writer.closes = closes;
        VideoRecorder recorder(kFrameBytes, writer.write(), writer.close(), writer.ended());
        for (int slot = 0; slot < 3; ++slot)
            QVERIFY(recorder.offer(frameOf(slot + 1), slot));
        // Stopped before the writer took anything but the first.
        recorder.finish(6);
        // Released only after finish, so every write after the first happens after the stop.
        writer.release();
        const VideoRecorder::Result result = recorder.waitForEnd();
        QCOMPARE(result.written, written);
        QCOMPARE(result.closed, closes);
        QCOMPARE(writer.endings.load(), 1);
    }
};

// The recorder needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestVideoRecorder)
#include "tst_videorecorder.moc"
