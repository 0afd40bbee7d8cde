#include "linux/rycapturesource.h"
#include "linux/rypreviewcarrier.h"
#include "linux/ryscmosgst.h"
#include "linux/ryscmoslinux.h"
#include "filesizelimit.h"
#include "processfigures.h"
#include "videoprobe.h"

#include <QtTest>

#include <QTemporaryDir>
#include <QWidget>

#if defined(__SANITIZE_ADDRESS__)
// GLib abandons its first quark table once GStreamer has registered many; the
// suppression names the loader's frame, which only the slow unwinder reaches
// through GLib's own frames.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif

namespace {

const QString kOrdinaryId = QStringLiteral("0x014000001b176689");
constexpr int kRecordedFrames = 20;

RYCaptureFormat format(int width, int height, const char* pixels = "I420", int rateNum = 30, int rateDen = 1,
    const char* media = "video/x-raw")
{
    return {QSize(width, height), media, pixels, rateNum, rateDen};
}

std::unique_ptr<RYCaptureSource> pattern(QVector<RYCaptureFormat> formats)
{
    return std::make_unique<RYTestCaptureSource>(std::move(formats));
}

// A camera object over a test pattern, without controls.
std::unique_ptr<RYSCMOSLINUX> patternCamera(QVector<RYCaptureFormat> formats, QWidget* host = nullptr)
{
    return std::make_unique<RYSCMOSLINUX>(host, kOrdinaryId, pattern(std::move(formats)), nullptr);
}

QImage grabOne(RYSCMOS& camera)
{
    QSignalSpy stills(&camera, &RYSCMOS::grabImageState);
    camera.grabImage(QString());
    if (!stills.wait(10000) && stills.isEmpty())
        return QImage();
    return stills.first().first().value<QImage>();
}

// The still files in the still folder, which only lives while a still is read back.
QStringList stillFiles()
{
    return QDir(RYSCMOSGST::stillFolder()).entryList({QStringLiteral("lumvarnx-still-*")}, QDir::Files);
}

void waitForFrames(const RYSCMOSGST& session, quint64 more)
{
    const quint64 wanted = session.framesSeen() + more;
    QTRY_VERIFY_WITH_TIMEOUT(session.framesSeen() >= wanted, 30000);
}

} // namespace

class TestRYSCMOSGST : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resolutionsFromCaps_data();
    void resolutionsFromCaps();
    void frameRate_data();
    void frameRate();
    void cameraThatDeliversNoPictureIsNotOpened_data();
    void cameraThatDeliversNoPictureIsNotOpened();
    void pictureStaysInTheHostUntilTheNextCamera();
    void stillsDecodeToTheFrameSize();
    void stillThatCannotBeWrittenIsAnsweredEmpty();
    void stopDropsPendingStills();
    void recordingPlaysWithItsLength_data();
    void recordingPlaysWithItsLength();
    void recordingThatCannotStart_data();
    void recordingThatCannotStart();
    void resolutionChange_data();
    void resolutionChange();
    void sessionsGiveBackTheirDescriptors();

private:
    // The still folder of this test alone: tests running at once would see each other's stills.
    QTemporaryDir m_runtime;
};

void TestRYSCMOSGST::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QCOMPARE(RYSCMOSGST::stillFolder(), m_runtime.path());
}

void TestRYSCMOSGST::resolutionsFromCaps_data()
{
    QTest::addColumn<QString>("caps");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("firstRate");

    QTest::newRow("one size in two pixel formats")
        << "video/x-raw,format=YUY2,width=640,height=480,framerate={15/1,30/1};"
           "image/jpeg,width=640,height=480,framerate=30/1;"
           "video/x-raw,format=YUY2,width=1280,height=720,framerate=10/1"
        << QList<QSize> {{640, 480}, {1280, 720}} << 30;
    QTest::newRow("order of first appearance")
        << "image/jpeg,width=1280,height=720,framerate=(fraction)[1/1,60/1];"
           "video/x-raw,format=YUY2,width=640,height=480;"
           "video/x-raw,format=YUY2,width=1280,height=720"
        << QList<QSize> {{1280, 720}, {640, 480}} << 60;
    QTest::newRow("sizes given as ranges are no resolution")
        << "video/x-raw,format=YUY2,width=[1,4096],height=[1,4096];"
           "video/x-raw,format=GRAY8,width=320,height=240,framerate=0/1"
        << QList<QSize> {{320, 240}} << 0;
}

void TestRYSCMOSGST::resolutionsFromCaps()
{
    QFETCH(QString, caps);
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, firstRate);
    QVERIFY(ryGstReady());

    GstCaps* parsed = gst_caps_from_string(caps.toUtf8().constData());
    QVERIFY(parsed);
    const QVector<RYCaptureFormat> formats = ryCaptureFormats(parsed);
    gst_caps_unref(parsed);

    QCOMPARE(ryDistinctSizes(formats), sizes);
    QCOMPARE(ryFrameRate(formats.first().rateNum, formats.first().rateDen), double(firstRate));
}

void TestRYSCMOSGST::frameRate_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("den");
    QTest::addColumn<double>("rate");

    QTest::newRow("1/30 s") << 30 << 1 << 30.0;
    QTest::newRow("2/15 s") << 15 << 2 << 7.5;
    QTest::newRow("variable rate") << 0 << 1 << 0.0;
    QTest::newRow("zero duration") << 30 << 0 << 0.0;
}

void TestRYSCMOSGST::frameRate()
{
    QFETCH(int, num);
    QFETCH(int, den);
    QFETCH(double, rate);
    QCOMPARE(ryFrameRate(num, den), rate);
}

void TestRYSCMOSGST::cameraThatDeliversNoPictureIsNotOpened_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QByteArray>("media");

    QTest::newRow("node that does not exist") << "/nonexistent/video0" << QByteArray();
    // Stands for a node that opens but will not stream, as when another program holds it.
    QTest::newRow("source that negotiates no picture") << QString() << QByteArray("image/png");
}

void TestRYSCMOSGST::cameraThatDeliversNoPictureIsNotOpened()
{
    QFETCH(QString, node);
    QFETCH(QByteArray, media);

    std::unique_ptr<RYCaptureSource> source;
    if (!node.isEmpty())
        source = std::make_unique<RYV4l2CaptureSource>(node);
    else
        source = pattern({format(320, 240, "", 30, 1, media.constData())});
    QWidget host;
    RYSCMOSLINUX camera(&host, kOrdinaryId, std::move(source), nullptr);

    QVERIFY(!camera.opened);
    QVERIFY(!camera.startSCMOSCamera());
    QVERIFY(camera.getSupportResolution().isEmpty());
    QVERIFY(!camera.captureVideo(QDir::temp().filePath("never.mov")));
    QVERIFY(!camera.ZarnicParaSet(0x44, 1));
    QCOMPARE(camera.getFramerate(), 0.0);
    QVERIFY(!host.findChild<RYPreviewCarrier*>());
}

void TestRYSCMOSGST::pictureStaysInTheHostUntilTheNextCamera()
{
    QWidget host;
    host.resize(200, 150);
    host.show();
    auto camera = patternCamera({format(320, 240)}, &host);
    QVERIFY(camera->opened);
    QVERIFY(camera->startSCMOSCamera());
    QCOMPARE(camera->getFramerate(), 30.0);

    RYPreviewCarrier* carrier = host.findChild<RYPreviewCarrier*>();
    QVERIFY(carrier);
    QCOMPARE(carrier->geometry(), QRect(0, 0, 200, 150));
    // The pattern's first bar is a light grey; the carrier starts black.
    QTRY_VERIFY_WITH_TIMEOUT(qGray(host.grab().toImage().pixel(5, 5)) > 150, 10000);

    host.resize(300, 220);
    QCOMPARE(carrier->size(), QSize(200, 150));
    camera->resizeWindow();
    QCOMPARE(carrier->size(), QSize(300, 220));

    camera->stopSCMOSCamera();
    QVERIFY(!camera->startSCMOSCamera());
    QVERIFY(camera->getSupportResolution().isEmpty());
    // The last picture stays, as a closed camera's tab keeps it.
    camera.reset();
    const QPointer<RYPreviewCarrier> last = carrier;
    QCOMPARE(host.findChildren<RYPreviewCarrier*>().size(), 1);
    QVERIFY(qGray(host.grab().toImage().pixel(5, 5)) > 150);

    auto next = patternCamera({format(320, 240)}, &host);
    QVERIFY(next->opened);
    QCOMPARE(host.findChildren<RYPreviewCarrier*>().size(), 1);
    QVERIFY(last.isNull());
}

void TestRYSCMOSGST::stillsDecodeToTheFrameSize()
{
    auto camera = patternCamera({format(320, 240)});
    QVERIFY(camera->opened);
    QSignalSpy stills(camera.get(), &RYSCMOS::grabImageState);

    QVERIFY(camera->grabImage(QString()).isNull());
    camera->grabImage(QString());
    QTRY_COMPARE_WITH_TIMEOUT(stills.size(), 2, 10000);
    for (const QList<QVariant>& still : stills) {
        const QImage image = still.first().value<QImage>();
        QCOMPARE(image.size(), QSize(320, 240));
        QVERIFY(qGray(image.pixel(5, 5)) > 150);
    }
    QCOMPARE(stillFiles(), QStringList());
    // Deleting right after the last still must not race the streaming thread.
    camera.reset();
}

void TestRYSCMOSGST::stillThatCannotBeWrittenIsAnsweredEmpty()
{
    auto camera = patternCamera({format(320, 240)});
    QVERIFY(camera->opened);
    QSignalSpy stills(camera.get(), &RYSCMOS::grabImageState);
    {
        // A full disk: the still's file stops short of its picture.
        FileSizeLimit full(100);
        QVERIFY(full.isValid());
        camera->grabImage(QString());
        QTRY_COMPARE_WITH_TIMEOUT(stills.size(), 1, 10000);
    }
    QVERIFY(stills.first().first().value<QImage>().isNull());
    QCOMPARE(stillFiles(), QStringList());

    // The next request gets its own picture.
    camera->grabImage(QString());
    QTRY_COMPARE_WITH_TIMEOUT(stills.size(), 2, 10000);
    QCOMPARE(stills.last().first().value<QImage>().size(), QSize(320, 240));
}

void TestRYSCMOSGST::stopDropsPendingStills()
{
    // One frame every ten seconds: the first opens the camera, the second
    // would serve the still.
    auto camera = patternCamera({format(160, 120, "I420", 1, 10)});
    QVERIFY(camera->opened);
    QSignalSpy stills(camera.get(), &RYSCMOS::grabImageState);

    camera->grabImage(QString());
    camera->stopSCMOSCamera();
    QCOMPARE(stills.size(), 0);
    // A stopped camera takes no still, and says so at once.
    camera->grabImage(QString());
    QCOMPARE(stills.size(), 1);
    QVERIFY(stills.first().first().value<QImage>().isNull());
    camera.reset();
    QCoreApplication::processEvents();
    QCOMPARE(stills.size(), 1);
}

void TestRYSCMOSGST::recordingPlaysWithItsLength_data()
{
    QTest::addColumn<QString>("end");

    QTest::newRow("stopped") << "stopCapture";
    QTest::newRow("camera stopped while recording") << "stopCamera";
    QTest::newRow("resolution changed while recording") << "setPreviewRes";
}

void TestRYSCMOSGST::recordingPlaysWithItsLength()
{
    QFETCH(QString, end);
    QTemporaryDir folder;
    const QString path = folder.filePath("movie.mov");
    auto session = RYSCMOSGST::create(nullptr, pattern({format(320, 240), format(160, 120)}), nullptr);
    QVERIFY(session);

    QVERIFY(session->captureVideo(path));
    QVERIFY(session->isCapture());
    QVERIFY(!session->captureVideo(folder.filePath("second.mov")));
    waitForFrames(*session, kRecordedFrames);
    if (end == "stopCapture")
        session->stopCapture();
    else if (end == "stopCamera")
        session->stopCamera();
    else
        session->setPreviewRes(1);
    QVERIFY(!session->isCapture());
    if (end != "stopCamera")
        waitForFrames(*session, 3);

    const VideoProbeResult movie = probeVideo(path, false);
    QVERIFY2(movie.ok, qPrintable(movie.error));
    QCOMPARE(QSize(movie.width, movie.height), QSize(320, 240));
    QVERIFY(movie.frames >= kRecordedFrames);
    // 30 frames per second from the start of the file.
    const double frameNs = 1e9 / 30;
    QVERIFY(movie.timestampsNs.first() < 3 * frameNs);
    const double spanNs = double(movie.timestampsNs.last() - movie.timestampsNs.first());
    QVERIFY2(qAbs(spanNs - (movie.frames - 1) * frameNs) < 2 * frameNs,
        qPrintable(QStringLiteral("%1 frames over %2 ms").arg(movie.frames).arg(spanNs / 1e6)));
}

void TestRYSCMOSGST::recordingThatCannotStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existing");

    QTest::newRow("folder that does not exist") << "missing/movie.mov" << false;
    QTest::newRow("file that exists") << "kept.mov" << true;
}

void TestRYSCMOSGST::recordingThatCannotStart()
{
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    const QByteArray kept("the user's own file");
    if (existing) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kept);
    }
    auto session = RYSCMOSGST::create(nullptr, pattern({format(320, 240)}), nullptr);
    QVERIFY(session);

    QVERIFY(!session->captureVideo(path));
    QVERIFY(!session->isCapture());
    QVERIFY(session->isCameraRunning());
    waitForFrames(*session, 3);
    if (existing) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kept);
    } else {
        QVERIFY(!QFile::exists(path));
    }
}

void TestRYSCMOSGST::resolutionChange_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("rate");

    QTest::newRow("second size, first of its formats") << 1 << QSize(640, 480) << 15.0;
    QTest::newRow("last size") << 2 << QSize(160, 120) << 10.0;
    QTest::newRow("index past the list is ignored") << 3 << QSize(320, 240) << 30.0;
    QTest::newRow("negative index is ignored") << -1 << QSize(320, 240) << 30.0;
}

void TestRYSCMOSGST::resolutionChange()
{
    QFETCH(int, index);
    QFETCH(QSize, size);
    QFETCH(double, rate);
    auto camera = patternCamera({format(320, 240), format(640, 480, "YUY2", 15), format(640, 480, "I420", 5),
        format(160, 120, "I420", 10)});
    QVERIFY(camera->opened);
    QCOMPARE(camera->getSupportResolution(), (QList<QSize> {{320, 240}, {640, 480}, {160, 120}}));

    camera->setPreviewResolution(index);
    QCOMPARE(camera->getFramerate(), rate);
    QCOMPARE(grabOne(*camera).size(), size);
}

void TestRYSCMOSGST::sessionsGiveBackTheirDescriptors()
{
    QTemporaryDir folder;
    auto cycle = [&folder](int n) {
        auto session = RYSCMOSGST::create(nullptr, pattern({format(160, 120), format(320, 240)}), nullptr);
        QVERIFY(session);
        QVERIFY(session->captureVideo(folder.filePath(QStringLiteral("%1.mov").arg(n))));
        waitForFrames(*session, 3);
        session->setPreviewRes(1);
        waitForFrames(*session, 1);
    };
    // The first run loads the plug-ins, which keep what they open.
    cycle(0);
    const int before = ProcessFigures::now().descriptors;
    QVERIFY(before > 0);
    for (int n = 1; n <= 8; ++n)
        cycle(n);
    QCOMPARE(ProcessFigures::now().descriptors, before);
}

QTEST_MAIN(TestRYSCMOSGST)
#include "tst_ryscmosgst.moc"
