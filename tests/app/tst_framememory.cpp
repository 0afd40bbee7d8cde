#include "frameformat.h"
#include "framememory.h"

#include <QtTest>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

// Bytes the allocator holds in mappings of their own.
size_t MappedBytes()
{
    return mallinfo2().hblkhd;
}

class Block
{
public:
    explicit Block(size_t bytes) : m_data(static_cast<unsigned char*>(std::malloc(bytes)))
    {
        if (m_data)
            std::memset(m_data, 0x5a, bytes);
    }
    ~Block() { std::free(m_data); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    bool isValid() const { return m_data; }

private:
    unsigned char* m_data;
};

}  // namespace

class TestFrameMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void framesGoBackToTheSystemAfterLargerOnes();
};

void TestFrameMemory::initTestCase()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the sanitizer's allocator takes no allocator options");
#endif
    QVERIFY(FrameMemory::MapLargeBlocks());
}

// The soak's path: a large camera's frames are freed, then a smaller
// camera opens. Its frames must come from mappings too, not from a heap that
// keeps them once they are freed.
void TestFrameMemory::framesGoBackToTheSystemAfterLargerOnes()
{
    const size_t large = size_t(FrameFormat::FrameBytes(2048, 1536));
    const size_t small = size_t(FrameFormat::FrameBytes(640, 480));
    {
        Block first(large);
        QVERIFY(first.isValid());
    }
    const size_t before = MappedBytes();
    {
        Block frame(small);
        QVERIFY(frame.isValid());
        QVERIFY2(MappedBytes() >= before + small, "the frame came from the heap");
    }
    QCOMPARE(MappedBytes(), before);
}

QTEST_GUILESS_MAIN(TestFrameMemory)
#include "tst_framememory.moc"
