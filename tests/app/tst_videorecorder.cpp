#include "videorecorder.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

constexpr size_t kFrameBytes = 64;

// A writer that holds every write until it is let go, as an encoder that
// has fallen behind does.
struct HeldWriter {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    int failAt = -1;  // the write number that fails, or -1
    std::vector<unsigned char> firstBytes;
    std::atomic<int> failures{0};

    VideoRecorder::Write write()
    {
        return [this](const unsigned char* frame) {
            std::unique_lock<std::mutex> lock(mutex);
            released.wait(lock, [this] { return open; });
            const bool ok = int(firstBytes.size()) != failAt;
            firstBytes.push_back(frame[0]);
            return ok;
        };
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        released.notify_all();
    }
};

std::vector<unsigned char> frameOf(unsigned char mark)
{
    return std::vector<unsigned char>(kFrameBytes, mark);
}

}  // namespace

class TestVideoRecorder : public QObject
{
    Q_OBJECT

private slots:
    void aWriterThatFallsBehindCostsFramesNotTime()
    {
        HeldWriter writer;
        VideoRecorder recorder(kFrameBytes, writer.write(), [] {});
        QVERIFY(recorder.isReady());
        QElapsedTimer offering;
        offering.start();
        std::vector<unsigned char> kept;
        for (unsigned char mark = 1; mark <= 40; ++mark) {
            if (recorder.offer(frameOf(mark).data()))
                kept.push_back(mark);
        }
        // No offer waited for the held writer.
        QVERIFY(offering.elapsed() < 5000);
        QVERIFY(!kept.empty());
        QVERIFY(kept.size() < 40);
        QCOMPARE(recorder.framesDropped(), 40 - (long long)kept.size());

        writer.release();
        QVERIFY(recorder.finish());
        // Every frame taken is written once, in the order given.
        QCOMPARE(writer.firstBytes, kept);
        QCOMPARE(recorder.framesWritten(), (long long)kept.size());
        QVERIFY(!recorder.offer(frameOf(99).data()));
    }

    void framesGivenOneByOneAreAllWritten()
    {
        HeldWriter writer;
        writer.release();
        VideoRecorder recorder(kFrameBytes, writer.write(), [] {});
        std::vector<unsigned char> given;
        for (unsigned char mark = 1; mark <= 30; ++mark) {
            QVERIFY(QTest::qWaitFor([&] { return recorder.framesWritten() == mark - 1; }));
            QVERIFY(recorder.offer(frameOf(mark).data()));
            given.push_back(mark);
        }
        QVERIFY(recorder.finish());
        QCOMPARE(writer.firstBytes, given);
    }

    void aFailedWriteEndsTheWritingAndIsToldOnce()
    {
        HeldWriter writer;
        writer.failAt = 1;
        VideoRecorder recorder(kFrameBytes, writer.write(), [&] { ++writer.failures; });
        for (unsigned char mark = 1; mark <= 3; ++mark)
            QVERIFY(recorder.offer(frameOf(mark).data()));
        writer.release();
        QTRY_VERIFY(recorder.hasFailed());
        QVERIFY(!recorder.offer(frameOf(4).data()));
        QVERIFY(!recorder.finish());
        QVERIFY(!recorder.finish());
        QCOMPARE(writer.failures.load(), 1);
        // Nothing reached the writer after the failed frame.
        QCOMPARE(writer.firstBytes, std::vector<unsigned char>({1, 2}));
    }
};

QTEST_GUILESS_MAIN(TestVideoRecorder)
#include "tst_videorecorder.moc"
