/*
 * Tests FrameFormat's byte counting for 24-bit frames, whose rows are padded to four bytes, and
 * checks that its red–blue swap touches neither green nor the padding.
 */
#include "frameformat.h"

#include <QtTest>

#include <vector>

class TestFrameFormat : public QObject
{
    Q_OBJECT

private slots:
    void frameBytes_data();
    void frameBytes();
    void swapExchangesRedAndBlueOnly_data();
    void swapExchangesRedAndBlueOnly();
};

void TestFrameFormat::frameBytes_data()
{
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<qint64>("bytes");

    // A width of 5 gives 15 bytes, padded to 16, and times 3 rows that makes 48.
    QTest::newRow("rows padded to four bytes") << qint64(5) << qint64(3) << qint64(16 * 3);
    QTest::newRow("no padding") << qint64(4) << qint64(2) << qint64(24);
    // 4096 × 3 = 12288 bytes needs no padding, and the product is carried in qint64.
    QTest::newRow("large sensor in 64 bits") << qint64(4096) << qint64(3000) << qint64(4096 * 3 * 3000);
    // Invalid sizes yield -1 instead of a byte count.
    QTest::newRow("zero width") << qint64(0) << qint64(10) << qint64(-1);
    QTest::newRow("negative height") << qint64(10) << qint64(-1) << qint64(-1);
    QTest::newRow("wider than a view can take") << qint64(65536) << qint64(1) << qint64(-1);
    // Each side passes on its own, but 65535 × 65535 × 3 bytes is still refused.
    QTest::newRow("more than the byte limit") << qint64(65535) << qint64(65535) << qint64(-1);
}

void TestFrameFormat::frameBytes()
{
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(qint64, bytes);
    QCOMPARE(FrameFormat::FrameBytes(width, height), bytes);
}

void TestFrameFormat::swapExchangesRedAndBlueOnly_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Only 16 and 32 give rows that are a multiple of four bytes; every other width leaves padding
    // to check.
    for (int width : {1, 2, 5, 7, 15, 16, 17, 31, 32, 33, 37})
        QTest::addRow("%d x 3", width) << width << 3;
}

void TestFrameFormat::swapExchangesRedAndBlueOnly()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const int stride = int(FrameFormat::RowBytes(width));
    std::vector<unsigned char> frame(size_t(stride) * height);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<unsigned char>(i * 7 + 1);
    const std::vector<unsigned char> before = frame;

    FrameFormat::SwapRedBlue(frame.data(), width, height);

    for (int y = 0; y < height; ++y) {
        const unsigned char* was = before.data() + y * stride;
        const unsigned char* now = frame.data() + y * stride;
        for (int x = 0; x < width; ++x) {
            QCOMPARE(now[3 * x], was[3 * x + 2]);
            QCOMPARE(now[3 * x + 1], was[3 * x + 1]);
            QCOMPARE(now[3 * x + 2], was[3 * x]);
        }
        // The padding after the last pixel of each row must come through unchanged.
        for (int pad = 3 * width; pad < stride; ++pad)
            QCOMPARE(now[pad], was[pad]);
    }
}

QTEST_GUILESS_MAIN(TestFrameFormat)
#include "tst_frameformat.moc"
