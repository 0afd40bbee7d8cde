/*
 * Tests the video file writer by encoding synthetic frames that each paint their own index as
 * coloured blocks, then reading the file back and decoding each frame to its index and timestamp.
 * makeFrame builds a buffer in the writer's row layout, record drives one writer through open,
 * write and finish, and verifyFrames checks count, size, order and timing with probeVideo. The
 * other slots check lifecycle rules: a destroyed writer still completes its file, finish can be
 * repeated, an empty recording leaves no file, write errors on a full device are reported,
 * unusable arguments are refused, and large frames work. All files go into one temporary directory
 * owned by the test object.
 */
#include "common/videofilewriter.h"
#include "fullleakstacks.h"
#include "videoprobe.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <vector>

using PixelOrder = VideoFileWriter::PixelOrder;
// Registering PixelOrder lets it serve as a data column through QTest::addColumn and QFETCH in
// roundTrip.
Q_DECLARE_METATYPE(PixelOrder)

namespace {

// Each frame shows its index as 8 large blocks (4 across, 2 down): blue for a
// set bit, red for a clear one. Swapped channels or a wrong row stride read
// back as another index or as no index at all.
constexpr int kColumns = 4;
constexpr int kRows = 2;
// The whole buffer is prefilled with this value and makeFrame writes only 3 * width bytes per row,
// so bytes past each row's pixels stay grey; read as a block they have red equal to blue, which
// indexShown rejects.
constexpr unsigned char kPadding = 0x7f;
constexpr int kBitrate = 2000000;

struct Rgb
{
    unsigned char r, g, b;
};
// Set bits have blue 190 above red and clear bits red 190 above blue, well past the 100 margin
// indexShown needs, which leaves room for encoding loss.
constexpr Rgb kSetBit{30, 40, 220};
constexpr Rgb kClearBit{220, 40, 30};

// The row band (0 or 1) times kColumns plus the column (0..3) gives a block in 0..7; e.g. width
// 161, height 120, x 80, y 70: band 140/120 = 1, column 320/161 = 1, block 5.
int blockOf(int x, int y, int width, int height)
{
    return (y * kRows / height) * kColumns + x * kColumns / width;
}

std::vector<unsigned char> makeFrame(int index, int width, int height, PixelOrder order)
{
    // Stride and total size come from the writer so the buffer has exactly the layout write()
    // reads.
    const int stride = VideoFileWriter::strideFor(width);
    std::vector<unsigned char> frame(VideoFileWriter::frameBytesFor(width, height), kPadding);
    for (int y = 0; y < height; ++y) {
        unsigned char* pixel = frame.data() + static_cast<size_t>(y) * stride;
        // Block depends only on the column and the row band, so a row in the same band as the one
        // above is identical and is copied whole, padding included.
        if (y > 0 && blockOf(0, y, width, height) == blockOf(0, y - 1, width, height)) {
            memcpy(pixel, pixel - stride, static_cast<size_t>(stride));
            continue;
        }
        for (int x = 0; x < width; ++x, pixel += 3) {
            // Bit b of index colours block b; e.g. index 5 (binary 101) makes blocks 0 and 2 blue
            // and the rest red.
            const Rgb c = (index >> blockOf(x, y, width, height)) & 1 ? kSetBit : kClearBit;
            // BGR puts blue in the first byte and red in the third, RGB the reverse; green stays
            // in the middle either way.
            pixel[0] = order == PixelOrder::BGR ? c.b : c.r;
            pixel[1] = c.g;
            pixel[2] = order == PixelOrder::BGR ? c.r : c.b;
        }
    }
    return frame;
}

// The index a decoded frame shows, or -1 when a block is neither colour.
int indexShown(const QImage& image)
{
    int index = 0;
    for (int block = 0; block < kColumns * kRows; ++block) {
        // Each block is sampled at its centre, away from edges that encoding blurs; e.g. block 5
        // in a 160 x 120 image: x = 3 * 160 / 8 = 60, y = 3 * 120 / 4 = 90.
        const int x = (block % kColumns * 2 + 1) * image.width() / (kColumns * 2);
        const int y = (block / kColumns * 2 + 1) * image.height() / (kRows * 2);
        const QColor c = image.pixelColor(x, y);
        // A block counts as set when blue leads by more than 100, as clear when red does; anything
        // in between ends the decode with -1.
        if (c.blue() - c.red() > 100)
            index |= 1 << block;
        else if (c.red() - c.blue() <= 100)
            return -1;
    }
    return index;
}

// Carries the same parameters to record and verifyFrames so a file is checked against what was
// written.
struct Recording
{
    QString path;
    int width;
    int height;
    int fps;
    PixelOrder order;
};

// Fails at the first refused open or write, and also unless the writer counted exactly count
// frames; finish runs only after that count matches.
bool record(const Recording& r, int firstIndex, int count)
{
    // QFile::encodeName gives the path in the local file system encoding the std::string interface
    // takes.
    auto writer = VideoFileWriter::open(QFile::encodeName(r.path).toStdString(), r.width, r.height,
                                        r.fps, kBitrate, r.order);
    if (!writer)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!writer->write(makeFrame(firstIndex + i, r.width, r.height, r.order).data()))
            return false;
    }
    return writer->framesWritten() == count && writer->finish();
}

void verifyFrames(const Recording& r, int firstIndex, int count)
{
    // The true argument is passed where the decoded images are compared; callers that only check
    // counts and sizes pass false.
    const VideoProbeResult probe = probeVideo(r.path, true);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.frames, count);
    QCOMPARE(probe.width, r.width);
    QCOMPARE(probe.height, r.height);
    for (int k = 0; k < count; ++k) {
        QCOMPARE(indexShown(probe.images.at(k)), firstIndex + k);
        // The cast comes before the multiply because k * 1e9 overflows int from k = 3; e.g. fps 3,
        // k 2 gives 666666666 ns, and each frame must lie within 1 ms of that.
        const qint64 expectedNs = qint64(k) * 1000000000 / r.fps;
        QVERIFY2(qAbs(probe.timestampsNs.at(k) - expectedNs) < 1000000,
                 qPrintable(QStringLiteral("frame %1 at %2 ns").arg(k).arg(probe.timestampsNs.at(k))));
    }
}

}  // namespace

// Each private slot is one test; a slot ending in _data supplies the rows its namesake runs once
// per row.
class TestVideoFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void twoFilesInARow();
    void droppedWriterCompletesTheFile();
    void finishTwiceIsHarmless();
    void fileWithoutFramesIsNotCompleted();
    void fullDiskIsReported();
    void unusableArgumentsGiveNoWriter_data();
    void unusableArgumentsGiveNoWriter();
    void largeFramesAtRecordingRates_data();
    void largeFramesAtRecordingRates();

private:
    QString pathFor(const QString& name) const { return m_dir.filePath(name); }

    // Shared by every test and row, so each test picks its own file names unless it means to reuse
    // one.
    QTemporaryDir m_dir;
};

void TestVideoFileWriter::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fps");
    QTest::addColumn<PixelOrder>("order");

    // Rows cover three containers, odd and even sizes, both pixel orders, a 3 fps rate, the
    // smallest accepted sizes and an upper-case extension.
    QTest::newRow("mp4, odd width") << "odd.mp4" << 161 << 120 << 25 << PixelOrder::BGR;
    QTest::newRow("mp4, even size") << "even.mp4" << 160 << 120 << 25 << PixelOrder::BGR;
    QTest::newRow("mp4, slow rate") << "slow.mp4" << 160 << 120 << 3 << PixelOrder::BGR;
    QTest::newRow("avi, odd size") << "odd.avi" << 161 << 121 << 25 << PixelOrder::BGR;
    QTest::newRow("mov, rgb") << "rgb.mov" << 162 << 90 << 25 << PixelOrder::RGB;
    QTest::newRow("mp4, smallest size") << "small.mp4" << 16 << 16 << 25 << PixelOrder::BGR;
    QTest::newRow("avi, smallest odd size") << "small.avi" << 17 << 17 << 25 << PixelOrder::BGR;
    QTest::newRow("upper-case extension") << "UPPER.MP4" << 161 << 120 << 25 << PixelOrder::RGB;
}

void TestVideoFileWriter::roundTrip()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fps);
    QFETCH(PixelOrder, order);
    const Recording r{pathFor(name), width, height, fps, order};

    QVERIFY(record(r, 0, 40));
    verifyFrames(r, 0, 40);
}

void TestVideoFileWriter::twoFilesInARow()
{
    const Recording first{pathFor("first.mp4"), 161, 120, 25, PixelOrder::BGR};
    const Recording second{pathFor("second.avi"), 161, 120, 25, PixelOrder::BGR};

    // The second file starts at index 100 so frames from the first cannot pass for its own.
    QVERIFY(record(first, 0, 30));
    QVERIFY(record(second, 100, 25));
    verifyFrames(first, 0, 30);
    // QCOMPARE and QVERIFY return only from verifyFrames, so the second check is skipped here to
    // report just the first failure.
    if (!QTest::currentTestFailed())
        verifyFrames(second, 100, 25);
}

void TestVideoFileWriter::droppedWriterCompletesTheFile()
{
    const Recording r{pathFor("dropped.mp4"), 160, 120, 25, PixelOrder::BGR};
    auto writer = VideoFileWriter::open(QFile::encodeName(r.path).toStdString(), r.width, r.height,
                                        r.fps, kBitrate, r.order);
    QVERIFY(writer);
    for (int i = 0; i < 10; ++i)
        QVERIFY(writer->write(makeFrame(i, r.width, r.height, r.order).data()));
    // The writer is destroyed without finish; the file must still hold all 10 frames.
    writer.reset();

    verifyFrames(r, 0, 10);
}

void TestVideoFileWriter::finishTwiceIsHarmless()
{
    auto writer = VideoFileWriter::open(QFile::encodeName(pathFor("twice.avi")).toStdString(), 160,
                                        120, 25, kBitrate, PixelOrder::BGR);
    QVERIFY(writer);
    const std::vector<unsigned char> frame = makeFrame(5, 160, 120, PixelOrder::BGR);
    QVERIFY(writer->write(frame.data()));

    QVERIFY(writer->finish());
    // A second finish also succeeds, a write after finish is refused, and the frame count and the
    // file stay at one frame.
    QVERIFY(writer->finish());
    QVERIFY(!writer->write(frame.data()));
    QCOMPARE(writer->framesWritten(), 1);
    QCOMPARE(probeVideo(pathFor("twice.avi"), false).frames, 1);
}

void TestVideoFileWriter::fileWithoutFramesIsNotCompleted()
{
    auto writer = VideoFileWriter::open(QFile::encodeName(pathFor("empty.mp4")).toStdString(), 160,
                                        120, 25, kBitrate, PixelOrder::BGR);
    QVERIFY(writer);
    // With no frame written finish fails, and the file must be gone rather than left behind.
    QVERIFY(!writer->finish());
    // A file without a frame would pass for a recording.
    QVERIFY(!QFileInfo::exists(pathFor("empty.mp4")));
}

void TestVideoFileWriter::fullDiskIsReported()
{
    const QString path = pathFor("full.avi");
    // A link to /dev/full makes every write to the file fail for lack of space.
    QVERIFY(QFile::link("/dev/full", path));
    auto writer = VideoFileWriter::open(QFile::encodeName(path).toStdString(), 640, 480, 25, kBitrate,
                                        PixelOrder::BGR);
    QVERIFY(writer);
    // The test also fails unless the writer logs a matching warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("writing .*full.avi failed"));

    int written = 0;
    // Writes may succeed while data is still buffered, so the loop stops at the first refused
    // write or after 100 frames; either way finish must report failure.
    while (written < 100 && writer->write(makeFrame(written, 640, 480, PixelOrder::BGR).data()))
        ++written;
    QVERIFY(!writer->finish());
}

void TestVideoFileWriter::unusableArgumentsGiveNoWriter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("bitrate");

    const QString good = pathFor("video.mp4");
    QTest::newRow("unknown extension") << pathFor("video.xyz") << 160 << 120 << 25 << kBitrate;
    QTest::newRow("no extension") << pathFor("video") << 160 << 120 << 25 << kBitrate;
    QTest::newRow("missing folder") << pathFor("nowhere/video.mp4") << 160 << 120 << 25 << kBitrate;
    // This path exists as a directory, made by the test slot before each row.
    QTest::newRow("a folder") << pathFor("folder.mp4") << 160 << 120 << 25 << kBitrate;
    QTest::newRow("zero width") << good << 0 << 120 << 25 << kBitrate;
    QTest::newRow("zero height") << good << 160 << 0 << 25 << kBitrate;
    QTest::newRow("negative width") << good << -160 << 120 << 25 << kBitrate;
    // A height of 1 << 20 = 1048576 must be refused.
    QTest::newRow("huge height") << good << 160 << (1 << 20) << 25 << kBitrate;
    QTest::newRow("zero rate") << good << 160 << 120 << 0 << kBitrate;
    QTest::newRow("zero bit rate") << good << 160 << 120 << 25 << 0;
    // Smaller than the containers take, or wider than AVI takes.
    QTest::newRow("mp4, 5 x 4") << good << 5 << 4 << 25 << kBitrate;
    QTest::newRow("mp4, 6 x 4") << good << 6 << 4 << 25 << kBitrate;
    QTest::newRow("mov, 160 x 8") << pathFor("video.mov") << 160 << 8 << 25 << kBitrate;
    QTest::newRow("avi, 8 x 8") << pathFor("video.avi") << 8 << 8 << 25 << kBitrate;
    QTest::newRow("avi, 4100 x 16") << pathFor("video.avi") << 4100 << 16 << 25 << kBitrate;
}

void TestVideoFileWriter::unusableArgumentsGiveNoWriter()
{
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fps);
    QFETCH(int, bitrate);
    // mkpath also succeeds when the directory is already there, so this holds for every row.
    QVERIFY(QDir(m_dir.path()).mkpath("folder.mp4"));

    QVERIFY(!VideoFileWriter::open(QFile::encodeName(path).toStdString(), width, height, fps, bitrate,
                                   PixelOrder::BGR));
    // isFile is false both when nothing was created and for the directory row.
    QVERIFY(!QFileInfo(path).isFile());
}

void TestVideoFileWriter::largeFramesAtRecordingRates_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fps");

    QTest::newRow("1920x1080 at 25") << 1920 << 1080 << 25;
    QTest::newRow("4096x3000 at 3") << 4096 << 3000 << 3;
}

void TestVideoFileWriter::largeFramesAtRecordingRates()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fps);
    const Recording r{pathFor("large.mp4"), width, height, fps, PixelOrder::BGR};
    // Two seconds of video: 50 frames at 25 fps, 6 at 3 fps; both rows write large.mp4, the second
    // replacing the first.
    const int frames = 2 * fps;
    QVERIFY(record(r, 0, frames));

    const VideoProbeResult probe = probeVideo(r.path, false);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.frames, frames);
    QCOMPARE(probe.width, width);
    QCOMPARE(probe.height, height);
}

QTEST_GUILESS_MAIN(TestVideoFileWriter)
#include "tst_videofilewriter.moc"
