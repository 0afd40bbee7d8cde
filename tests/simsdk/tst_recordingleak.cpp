// Two hundred recordings in one process. Whatever a finished recording keeps
// (its bus's descriptors, its elements, its buffers) shows up here as a
// growing descriptor count or resident size, long before a user's session
// runs out of descriptors.
#include "camerasdk.h"
#include "fullleakstacks.h"
#include "patience.h"
#include "processfigures.h"
#include "simsdkcontrol.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

#include <malloc.h>

#include <cstring>
#include <functional>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's quarantine grows the resident size by design; its own leak
// check covers memory there. Its full stacks make a recording some fifty
// times slower, and fifty of them still show a descriptor kept by each.
constexpr bool kMeasuresMemory = false;
constexpr int kWarmUp = 5;
constexpr int kRecordings = 50;
#else
constexpr bool kMeasuresMemory = true;
constexpr int kWarmUp = 20;
constexpr int kRecordings = 200;
#endif

namespace {

constexpr int kFramesPerFile = 3;
constexpr int kWidth = 32;
constexpr int kHeight = 24;
// Room for allocator noise only (a few hundred KiB here): a recording that
// keeps its pipeline costs about 90 KiB, 18 MiB over the run.
constexpr qint64 kResidentSlackKiB = 1536;

const char* const Scenario = R"({
  "step": true,
  "zizozud": [],
  "kestnam": [{"name": "Kes", "id": "k", "width": 32, "height": 24, "fourcc": %1}]
})";

int openDescriptors()
{
    return ProcessFigures::now().descriptors;
}

// What the process holds, not what the allocator keeps free for later.
qint64 residentKiB()
{
    malloc_trim(0);
    return ProcessFigures::now().residentKiB;
}

int stride(int width)
{
    return ((24 * width + 31) / 32) * 4;
}

}  // namespace

class TstRecordingLeak : public QObject
{
    Q_OBJECT

private:
    SimSdkControl m_sim;
    QLibrary m_lib;
    QTemporaryDir m_dir;
    KestnamHandle m_camera = nullptr;

    template <typename F>
    F fn(const char* name)
    {
        return ResolveEntry<F>(m_lib, name);
    }

    bool writeWithTheZizozudWriter(const QByteArray& path);
    bool recordTheKestnamCamera(const QByteArray& path);

private slots:
    void initTestCase();
    void cleanup();
    void recordingsLeaveNothingBehind_data();
    void recordingsLeaveNothingBehind();
};

void TstRecordingLeak::initTestCase()
{
    // Every encoder thread may otherwise open a malloc arena of its own,
    // which shows as a step of megabytes that no recording keeps.
    mallopt(M_ARENA_MAX, 1);
    QVERIFY2(m_sim.isValid(), qPrintable(m_sim.errorString()));
    QVERIFY(m_dir.isValid());
    m_lib.setFileName(QCoreApplication::applicationDirPath() + "/vevovadu");
    QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
}

bool TstRecordingLeak::writeWithTheZizozudWriter(const QByteArray& path)
{
    KestnamVideo video =
        fn<Kestnam_OpenVideo_t>("Kestnam_OpenVideo")(kWidth, kHeight, 25, 2000000, path.constData());
    if (!video)
        return false;
    std::vector<uchar> frame(size_t(stride(kWidth)) * kHeight);
    bool written = true;
    for (int i = 0; i < kFramesPerFile; ++i) {
        std::memset(frame.data(), 40 * i, frame.size());
        written = fn<Kestnam_WriteVideo_t>("Kestnam_WriteVideo")(video, frame.data()) == 0 && written;
    }
    return fn<Kestnam_CloseVideo_t>("Kestnam_CloseVideo")(video) == 0 && written;
}

void TstRecordingLeak::cleanup()
{
    if (m_camera)
        fn<Kestnam_Close_t>("Kestnam_Close")(m_camera);
    m_camera = nullptr;
    fn<Kestnam_Fini_t>("Kestnam_Fini")();
}

bool TstRecordingLeak::recordTheKestnamCamera(const QByteArray& path)
{
    auto record = fn<Kestnam_Record_t>("Kestnam_Record");
    if (record(m_camera, path.constData()) != 0)
        return false;
    const bool stepped = m_sim.step(SimSdkControl::Kestnam, 0, kFramesPerFile);
    return record(m_camera, nullptr) == 0 && stepped;
}

void TstRecordingLeak::recordingsLeaveNothingBehind_data()
{
    QTest::addColumn<bool>("kestnam");
    QTest::addColumn<QString>("file");
    QTest::newRow("zizozud writer") << false << "z.mp4";
    QTest::newRow("kestnam recording, h264") << true << "k.mp4";
    QTest::newRow("kestnam recording, mjpeg") << true << "k.avi";
}

void TstRecordingLeak::recordingsLeaveNothingBehind()
{
    QFETCH(bool, kestnam);
    QFETCH(QString, file);
    const QByteArray path = QFile::encodeName(m_dir.filePath(file));
    const QString fourcc = file.endsWith(QLatin1String(".mp4")) ? "\"H264\"" : "\"MJPG\"";
    QVERIFY(m_sim.configure(QString::fromLatin1(Scenario).arg(fourcc)));

    if (kestnam) {
        KestnamRecord record = {};
        std::strncpy(record.id, "k", sizeof record.id - 1);
        m_camera = fn<Kestnam_Open_t>("Kestnam_Open")(&record);
        QVERIFY(m_camera);
        QCOMPARE(fn<Kestnam_StartPullModeWithCallback_t>("Kestnam_StartPullModeWithCallback")(
                     m_camera, [](unsigned, unsigned, void*) {}, nullptr),
                 0);
    }
    const std::function<bool()> recordOnce = [&] {
        return kestnam ? recordTheKestnamCamera(path) : writeWithTheZizozudWriter(path);
    };

    for (int i = 0; i < kWarmUp; ++i)
        QVERIFY(recordOnce());
    const int descriptorsBefore = openDescriptors();
    const qint64 residentBefore = residentKiB();
    for (int i = 0; i < kRecordings; ++i)
        QVERIFY2(recordOnce(), qPrintable(QStringLiteral("recording %1").arg(i)));
    const qint64 residentAfter = residentKiB();
    // A streaming thread may still be closing a descriptor of its own.
    QTRY_VERIFY2_WITH_TIMEOUT(openDescriptors() <= descriptorsBefore,
                              qPrintable(QStringLiteral("%1 descriptors, %2 before")
                                             .arg(openDescriptors())
                                             .arg(descriptorsBefore)),
                              kPatienceMs);
    if (kMeasuresMemory) {
        QVERIFY(residentBefore > 0);
        QVERIFY2(residentAfter - residentBefore <= kResidentSlackKiB,
                 qPrintable(QStringLiteral("resident size grew from %1 to %2 KiB")
                                .arg(residentBefore)
                                .arg(residentAfter)));
    }
}

QTEST_GUILESS_MAIN(TstRecordingLeak)
#include "tst_recordingleak.moc"
