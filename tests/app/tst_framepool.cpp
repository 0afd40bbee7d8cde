/*
 * Tests FramePool: frames are cut from the memory given to reset, a kept frame is reused only once
 * nobody else holds it, and a new size drops frames of the old one.
 */
#include "framepool.h"
#include "frameformat.h"

#include <QtTest>

namespace {

// 33 × 3 = 99 bytes per row, padded to 100.
constexpr int kWidth = 33;  // rows padded to a multiple of four bytes
constexpr int kHeight = 5;

std::size_t Capacity()
{
    // Sized for double each side: 66 wide gives 198 bytes, padded to 200, times 10 rows is 2000
    // bytes.
    return std::size_t(FrameFormat::FrameBytes(kWidth * 2, kHeight * 2));
}

}  // namespace

class TestFramePool : public QObject
{
    Q_OBJECT

private slots:
    void aTakenFrameIsWrittenInPlace()
    {
        FramePool pool;
        pool.reset(kWidth, kHeight, Capacity());
        QImage frame = pool.take();
        QCOMPARE(frame.size(), QSize(kWidth, kHeight));
        QCOMPARE(qint64(frame.bytesPerLine()), FrameFormat::RowBytes(kWidth));
        const uchar* memory = frame.constBits();
        // Writing into a frame only the caller holds copies nothing.
        QCOMPARE(static_cast<const uchar*>(frame.bits()), memory);
        pool.keep(frame);
        // Dropping the local copy leaves the pool as the frame's only holder.
        frame = QImage();
        QCOMPARE(pool.take().constBits(), memory);
    }

    void aFrameHeldElsewhereIsNotHandedOut()
    {
        FramePool pool;
        pool.reset(kWidth, kHeight, Capacity());
        QImage shown = pool.take();
        pool.keep(shown);
        const uchar* memory = shown.constBits();
        QImage next = pool.take();
        QVERIFY(!next.isNull());
        QVERIFY(next.constBits() != memory);
        pool.keep(next);
        next = QImage();
        // Let go by the view, it comes back.
        shown = QImage();
        QSet<const uchar*> handed;
        // Two takes are made because the pool's order of hand-out is not fixed.
        handed << pool.take().constBits() << pool.take().constBits();
        QVERIFY(handed.contains(memory));
    }

    void aNewSizeDropsTheFramesOfTheOld()
    {
        FramePool pool;
        pool.reset(kWidth, kHeight, Capacity());
        const QImage old = pool.take();
        pool.reset(kWidth * 2, kHeight * 2, Capacity());
        // An old-size frame kept after a reset must not come back.
        pool.keep(old);
        QCOMPARE(pool.take().size(), QSize(kWidth * 2, kHeight * 2));
        pool.reset(kWidth * 4, kHeight * 4, Capacity());
        // No frame larger than the memory it was given.
        QVERIFY(pool.take().isNull());
        pool.clear();
        QVERIFY(pool.take().isNull());
    }
};

QTEST_GUILESS_MAIN(TestFramePool)
#include "tst_framepool.moc"
