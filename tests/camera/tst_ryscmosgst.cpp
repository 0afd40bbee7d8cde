/*
 * Tests the GStreamer camera layer: choosing formats from caps, frame-rate arithmetic, opening,
 * the live picture inside a host widget, stills, recordings, and streams that fail. Cameras are
 * built either over a test pattern source or over FakeV4l2Source, which shares a FakeV4l2Camera
 * the test can tell to refuse sizes, hold frames, pull out or corrupt a frame. RYSCMOSLINUX wraps
 * the source, and some tests drive an RYSCMOSGST session directly. Results are read from signal
 * spies, frame counters, the Answers list and probeVideo on the written files. initTestCase must
 * run first, and main doubles as the recording child when LX_RECORD_UNTIL_KILLED is set.
 */
#include "fakev4l2source.h"
#include "filesizelimit.h"
#include "fullleakstacks.h"
#include "linux/rycapturesource.h"
#include "linux/rypreviewcarrier.h"
#include "linux/ryscmosgst.h"
#include "linux/ryscmoslinux.h"
#include "patience.h"
#include "processfigures.h"
#include "videoprobe.h"

#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <thread>

namespace {

// The camera id given to every camera object these tests build.
const QString kOrdinaryId = QStringLiteral("0x014000001b176689");
// The number of frames a recording must reach before a test ends it, and the least the written
// file must hold.
constexpr int kRecordedFrames = 20;
// Frames on their way to the picture when a recording starts, which the
// recording does not get.
constexpr int kHeldByThePicture = 3;
// At the pattern's 30 frames a second, 4000 ms gives kKilledAfterFrames = 4000 * 30 / 1000 = 120.
constexpr int kKilledAfterMs = 4000;
// As many frames of the pattern's 30 a second.
constexpr quint64 kKilledAfterFrames = kKilledAfterMs * 30 / 1000;

// One raw format of one size at one rate, as v4l2src writes it.
QByteArray raw(int width, int height, const char* rate = "30/1", const char* pixels = "I420")
{
    // raw(320, 240) gives "video/x-raw, format=I420, width=320, height=240, framerate=(fraction){
    // 30/1 }"; callers join several with ";" to offer several formats.
    return QStringLiteral("video/x-raw, format=%1, width=%2, height=%3, framerate=(fraction){ %4 }")
        .arg(QLatin1String(pixels))
        .arg(width)
        .arg(height)
        .arg(QLatin1String(rate))
        .toUtf8();
}

std::unique_ptr<RYCaptureSource> pattern(const QByteArray& caps)
{
    // A pattern source whose offered formats are the given caps.
    return std::make_unique<RYTestCaptureSource>(caps);
}

// A camera object over a test pattern, without controls.
std::unique_ptr<RYSCMOSLINUX> patternCamera(const QByteArray& caps, QWidget* host = nullptr)
{
    // Passes a null last argument, which is why this camera has no controls.
    return std::make_unique<RYSCMOSLINUX>(host, kOrdinaryId, pattern(caps), nullptr);
}

// The spy exists before the request, so an answer emitted inside grabImage is still caught; wait
// then returns false, which is why an empty spy is also checked before giving a null image.
QImage grabOne(RYSCMOS& camera)
{
    QSignalSpy stills(&camera, &RYSCMOS::grabImageState);
    camera.grabImage(QString());
    if (!stills.wait(kPatienceMs) && stills.isEmpty())
        return QImage();
    return stills.first().first().value<QImage>();
}

// The still files in the still folder, which only lives while a still is read back.
QStringList stillFiles()
{
    // Lists only files with the still prefix, so an empty result shows that every still file was
    // removed after being read.
    return QDir(RYSCMOSGST::stillFolder()).entryList({QStringLiteral("lumvarnx-still-*")}, QDir::Files);
}

void waitForFrames(const RYSCMOSGST& session, quint64 more)
{
    // The target is relative to the count at the call, so frames seen earlier cannot satisfy it.
    const quint64 wanted = session.framesSeen() + more;
    QTRY_VERIFY_WITH_TIMEOUT(session.framesSeen() >= wanted, kPatienceMs);
}

// A camera on a fake V4L2 node, which fails as v4l2src does.
std::shared_ptr<FakeV4l2Camera> fakeNode(const QByteArray& caps)
{
    // Shared with the source, so a test can change the node's behaviour after the camera holds it.
    auto camera = std::make_shared<FakeV4l2Camera>();
    camera->caps = caps;
    return camera;
}

std::unique_ptr<RYSCMOSLINUX> cameraOn(const std::shared_ptr<FakeV4l2Camera>& camera)
{
    // The camera reaches the node only through FakeV4l2Source, so the node's faults look like
    // driver failures.
    return std::make_unique<RYSCMOSLINUX>(nullptr, kOrdinaryId, std::make_unique<FakeV4l2Source>(camera), nullptr);
}

// The camera's answers to its recordings, as "finished path" or "failed path".
struct Answers {
    QStringList seen;
    explicit Answers(RYSCMOS& camera)
    {
        // The camera is the connection context, so these lambdas stop being called once the camera
        // is destroyed.
        QObject::connect(&camera, &RYSCMOS::recordingFinished, &camera,
            [this](const QString& path) { seen << QStringLiteral("finished ") + path; });
        QObject::connect(&camera, &RYSCMOS::recordingFailed, &camera,
            [this](const QString& path) { seen << QStringLiteral("failed ") + path; });
    }
};

// A camera on a fake node, told what it is like before it opens, with a
// file to record to in a folder of its own.
struct Recorder {
    // Declared before path, whose initialiser calls folder.filePath, so this member order must be
    // kept.
    QTemporaryDir folder;
    const QString path = folder.filePath("movie.mov");
    std::shared_ptr<FakeV4l2Camera> node;
    std::unique_ptr<RYSCMOSLINUX> camera;
    std::unique_ptr<Answers> answers;

    // tell runs before the camera is built, so settings such as firstFrameMs already apply when it
    // opens; Answers is connected straight afterwards, so no answer is missed.
    explicit Recorder(const QByteArray& caps, const std::function<void(FakeV4l2Camera&)>& tell = {})
        : node(fakeNode(caps))
    {
        if (tell)
            tell(*node);
        camera = cameraOn(node);
        answers = std::make_unique<Answers>(*camera);
    }
};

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
    void cameraOpensInAFormatThePictureShows();
    void pictureStaysInTheHostUntilTheNextCamera();
    void pictureFillsAHostShownLater();
    void stillsDecodeToTheFrameSize();
    void stillThatCannotBeWrittenIsAnsweredEmpty_data();
    void stillThatCannotBeWrittenIsAnsweredEmpty();
    void stopDropsPendingStills();
    void recordingPlaysWithItsLength_data();
    void recordingPlaysWithItsLength();
    void recordingLeavesTheStreamAlone();
    void recordingWithoutAFrame();
    void recordingWhoseFileFillsTheDisk();
    void killedRecordingPlays();
    void recordingStart_data();
    void recordingStart();
    void resolutionChange_data();
    void resolutionChange();
    void sizeThatFailsKeepsTheCamera_data();
    void sizeThatFailsKeepsTheCamera();
    void streamThatBreaks_data();
    void streamThatBreaks();
    void pulledCameraFinishesItsRecording();
    void sessionsGiveBackTheirDescriptors();

private:
    // The still folder of this test alone: tests running at once would see each other's stills.
    QTemporaryDir m_runtime;
};

// The USB 2.0 camera as v4l2src lists it: YUYV at 5, 10 and 30 fps from the
// largest size down, then motion JPEG at 30 fps at every size.
const char kUsb2Camera[] = "video/x-raw, format=YUY2, width=1920, height=1080, framerate=(fraction){ 5/1 };"
                           "video/x-raw, format=YUY2, width=1280, height=720, framerate=(fraction){ 10/1, 5/1 };"
                           "video/x-raw, format=YUY2, width=640, height=480, framerate=(fraction){ 30/1, 15/1 };"
                           "image/jpeg, width=1920, height=1080, framerate=(fraction){ 30/1, 15/1 };"
                           "image/jpeg, width=1280, height=720, framerate=(fraction){ 30/1, 15/1 };"
                           "image/jpeg, width=640, height=480, framerate=(fraction){ 30/1, 15/1 }";

// XDG_RUNTIME_DIR is set before anything asks for stillFolder, and the comparison proves the still
// folder follows it.
void TestRYSCMOSGST::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QCOMPARE(RYSCMOSGST::stillFolder(), m_runtime.path());
}

void TestRYSCMOSGST::resolutionsFromCaps_data()
{
    QTest::addColumn<QString>("caps");
    // Per size in the order offered: "WxH media rate".
    QTest::addColumn<QStringList>("chosen");

    // 1920x1080: raw at 5 loses to JPEG at 30; 1280x720: raw at 10 loses to JPEG at 30; 640x480:
    // raw and JPEG both reach 30, and raw wins the tie.
    QTest::newRow("USB 2.0 camera: JPEG where raw is slower, raw where as fast")
        << kUsb2Camera
        << QStringList {"1920x1080 image/jpeg 30", "1280x720 image/jpeg 30", "640x480 video/x-raw 30"};
    // The raw range tops out at 10 and the JPEG range at 60, so JPEG at 60 is chosen.
    QTest::newRow("rate ranges count by their top")
        << "video/x-raw,format=YUY2,width=1280,height=720,framerate=(fraction)[1/1,10/1];"
           "image/jpeg,width=1280,height=720,framerate=(fraction)[1/1,60/1]"
        << QStringList {"1280x720 image/jpeg 60"};
    QTest::newRow("raw wins a tie even listed later")
        << "image/jpeg,width=640,height=480,framerate=(fraction){30/1};"
           "video/x-raw,format=YUY2,width=640,height=480,framerate=(fraction){30/1}"
        << QStringList {"640x480 video/x-raw 30"};
    // H.264, H.265 and Bayer are dropped before the per-size choice, so 2592x1944 disappears
    // entirely and 1920x1080 falls back to raw at 5.
    QTest::newRow("only formats the picture shows, though others are faster")
        << "video/x-h264,width=1920,height=1080,framerate=(fraction){60/1};"
           "video/x-raw,format=YUY2,width=1920,height=1080,framerate=(fraction){5/1};"
           "video/x-bayer,format=bggr,width=2592,height=1944,framerate=(fraction){15/1};"
           "image/jpeg,width=1280,height=720,framerate=(fraction){30/1};"
           "video/x-h265,width=1280,height=720,framerate=(fraction){60/1}"
        << QStringList {"1920x1080 video/x-raw 5", "1280x720 image/jpeg 30"};
    // The ranged-size structure gives no entry, while the fixed 320x240 one is kept with a rate of
    // 0.
    QTest::newRow("sizes given as ranges are no resolution")
        << "video/x-raw,format=YUY2,width=[1,4096],height=[1,4096];"
           "video/x-raw,format=GRAY8,width=320,height=240,framerate=0/1"
        << QStringList {"320x240 video/x-raw 0"};
}

void TestRYSCMOSGST::resolutionsFromCaps()
{
    QFETCH(QString, caps);
    QFETCH(QStringList, chosen);
    // GStreamer must be ready before gst_caps_from_string is used.
    QVERIFY(ryGstReady());

    GstCaps* parsed = gst_caps_from_string(caps.toUtf8().constData());
    QVERIFY(parsed);
    // ryCaptureFormats lists every structure, ryShowableFormats keeps the ones the picture can
    // show, and ryFastestPerSize keeps one format per size in the offered order.
    const QVector<RYCaptureFormat> formats = ryFastestPerSize(ryShowableFormats(ryCaptureFormats(parsed)));
    gst_caps_unref(parsed);

    QStringList seen;
    for (const RYCaptureFormat& format : formats)
        seen << QStringLiteral("%1x%2 %3 %4")
                    .arg(format.size.width())
                    .arg(format.size.height())
                    .arg(QString::fromLatin1(format.media))
                    .arg(ryFrameRate(format.rateNum, format.rateDen));
    QCOMPARE(seen, chosen);
}

void TestRYSCMOSGST::frameRate_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("den");
    QTest::addColumn<double>("rate");

    // num/den is read as frames per second: 30/1 gives 30, 15/2 gives 7.5, and a zero numerator or
    // denominator gives 0 rather than a division by zero.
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
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("busy");

    QTest::newRow("node that does not exist") << "/nonexistent/video0" << QString() << false;
    QTest::newRow("only a format the picture cannot show") << QString() << "png" << false;
    QTest::newRow("another program streams from it") << QString() << "busy" << true;
    QTest::newRow("its first size refused") << QString() << "refused" << false;
}

void TestRYSCMOSGST::cameraThatDeliversNoPictureIsNotOpened()
{
    QFETCH(QString, node);
    QFETCH(QString, fault);
    QFETCH(bool, busy);

    std::unique_ptr<RYCaptureSource> source;
    if (!node.isEmpty()) {
        // A real V4L2 source on a path that does not exist.
        source = std::make_unique<RYV4l2CaptureSource>(node);
    } else {
        // PNG is not a format the picture shows; the other faults start from a plain raw 320x240
        // node.
        auto camera = fakeNode(fault == "png" ? "image/png, width=320, height=240, framerate=(fraction){ 30/1 }"
                                            : raw(320, 240));
        camera->busy = fault == "busy";
        if (fault == "refused")
            camera->refused << QSize(320, 240);
        source = std::make_unique<FakeV4l2Source>(camera);
    }
    QWidget host;
    RYSCMOSLINUX camera(&host, kOrdinaryId, std::move(source), nullptr);

    // Whatever the fault, the camera stays unopened, every call is refused, no preview carrier is
    // added to the host, and busy is set only for the busy node.
    QVERIFY(!camera.opened);
    QCOMPARE(camera.busy, busy);
    QVERIFY(!camera.startSCMOSCamera());
    QVERIFY(camera.getSupportResolution().isEmpty());
    QVERIFY(!camera.captureVideo(QDir::temp().filePath("never.mov")));
    QVERIFY(!camera.ZarnicParaSet(0x44, 1));
    QCOMPARE(camera.getFramerate(), 0.0);
    QVERIFY(!host.findChild<RYPreviewCarrier*>());
}

void TestRYSCMOSGST::cameraOpensInAFormatThePictureShows()
{
    // Its fastest format at the first size is one the live picture cannot decode.
    auto camera = patternCamera("video/x-h264, width=640, height=480, framerate=(fraction){ 60/1 };"
                                "video/x-bayer, format=rggb, width=1280, height=960, framerate=(fraction){ 30/1 };"
                                + raw(640, 480, "15/1"));
    QVERIFY(camera->opened);
    QCOMPARE(camera->getSupportResolution(), QList<QSize> {QSize(640, 480)});
    QCOMPARE(camera->getFramerate(), 15.0);
    QCOMPARE(grabOne(*camera).size(), QSize(640, 480));
}

void TestRYSCMOSGST::pictureStaysInTheHostUntilTheNextCamera()
{
    QWidget host;
    host.resize(200, 150);
    // The host is shown so the carrier gets a geometry and host.grab() renders the picture.
    host.show();
    auto camera = patternCamera(raw(320, 240), &host);
    QVERIFY(camera->opened);
    QVERIFY(camera->startSCMOSCamera());
    QCOMPARE(camera->getFramerate(), 30.0);

    RYPreviewCarrier* carrier = host.findChild<RYPreviewCarrier*>();
    QVERIFY(carrier);
    QCOMPARE(carrier->geometry(), QRect(0, 0, 200, 150));
    // The pattern's first bar is a light grey; the carrier starts black.
    QTRY_VERIFY_WITH_TIMEOUT(qGray(host.grab().toImage().pixel(5, 5)) > 150, kPatienceMs);

    host.resize(300, 220);
    // The carrier follows the host's resize by itself, and resizeWindow keeps that size.
    QCOMPARE(carrier->size(), QSize(300, 220));
    camera->resizeWindow();
    QCOMPARE(carrier->size(), QSize(300, 220));

    camera->stopSCMOSCamera();
    // A stopped camera cannot be started again.
    QVERIFY(!camera->startSCMOSCamera());
    QVERIFY(camera->getSupportResolution().isEmpty());
    // The last picture stays, as a closed camera's tab keeps it.
    camera.reset();
    const QPointer<RYPreviewCarrier> last = carrier;
    QCOMPARE(host.findChildren<RYPreviewCarrier*>().size(), 1);
    QVERIFY(qGray(host.grab().toImage().pixel(5, 5)) > 150);

    // Opening the next camera replaces the old carrier: one carrier remains and the QPointer to
    // the old one becomes null.
    auto next = patternCamera(raw(320, 240), &host);
    QVERIFY(next->opened);
    QCOMPARE(host.findChildren<RYPreviewCarrier*>().size(), 1);
    QVERIFY(last.isNull());
}

void TestRYSCMOSGST::pictureFillsAHostShownLater()
{
    // A page behind another tab: laid out only when it comes to the front.
    QWidget page;
    // The host is resized before its page is first shown; the carrier must still fill the host
    // once the page appears.
    auto* host = new QWidget(&page);
    auto camera = patternCamera(raw(320, 240), host);
    QVERIFY(camera->opened);
    RYPreviewCarrier* carrier = host->findChild<RYPreviewCarrier*>();
    QVERIFY(carrier);

    host->resize(900, 600);
    page.show();
    QCOMPARE(carrier->geometry(), QRect(0, 0, 900, 600));
}

void TestRYSCMOSGST::stillsDecodeToTheFrameSize()
{
    auto camera = patternCamera(raw(320, 240));
    QVERIFY(camera->opened);
    QSignalSpy stills(camera.get(), &RYSCMOS::grabImageState);

    // grabImage returns a null image at once; the picture arrives later through grabImageState.
    QVERIFY(camera->grabImage(QString()).isNull());
    camera->grabImage(QString());
    QTRY_COMPARE_WITH_TIMEOUT(stills.size(), 2, kPatienceMs);
    for (const QList<QVariant>& still : stills) {
        const QImage image = still.first().value<QImage>();
        QCOMPARE(image.size(), QSize(320, 240));
        QVERIFY(qGray(image.pixel(5, 5)) > 150);
    }
    QCOMPARE(stillFiles(), QStringList());
    // Deleting right after the last still must not race the streaming thread.
    camera.reset();
}

void TestRYSCMOSGST::stillThatCannotBeWrittenIsAnsweredEmpty_data()
{
    QTest::addColumn<int>("room");

    QTest::newRow("not even the header") << 100;
    // A cut JPEG still decodes to a picture with a grey end.
    QTest::newRow("part of the picture") << 4000;
}

void TestRYSCMOSGST::stillThatCannotBeWrittenIsAnsweredEmpty()
{
    QFETCH(int, room);
    auto camera = patternCamera(raw(320, 240));
    QVERIFY(camera->opened);
    QSignalSpy stills(camera.get(), &RYSCMOS::grabImageState);
    {
        // A full disk: the still's file stops short of its picture.
        FileSizeLimit full{rlim_t(room)};
        QVERIFY(full.isValid());
        camera->grabImage(QString());
        QTRY_COMPARE_WITH_TIMEOUT(stills.size(), 1, kPatienceMs);
    }
    // A cut still is answered with a null image even when part of it would decode.
    QVERIFY(stills.first().first().value<QImage>().isNull());
    QCOMPARE(stillFiles(), QStringList());

    // The next request gets its own picture.
    camera->grabImage(QString());
    QTRY_COMPARE_WITH_TIMEOUT(stills.size(), 2, kPatienceMs);
    QCOMPARE(stills.last().first().value<QImage>().size(), QSize(320, 240));
}

void TestRYSCMOSGST::stopDropsPendingStills()
{
    // One frame every ten seconds: the first opens the camera, the second
    // would serve the still.
    auto camera = patternCamera(raw(160, 120, "1/10"));
    QVERIFY(camera->opened);
    QSignalSpy stills(camera.get(), &RYSCMOS::grabImageState);

    camera->grabImage(QString());
    // Stopping drops the pending still without answering it.
    camera->stopSCMOSCamera();
    QCOMPARE(stills.size(), 0);
    // A stopped camera takes no still, and says so at once.
    camera->grabImage(QString());
    QCOMPARE(stills.size(), 1);
    QVERIFY(stills.first().first().value<QImage>().isNull());
    // Destroying the camera and running queued events emits no late answer.
    camera.reset();
    QCoreApplication::processEvents();
    QCOMPARE(stills.size(), 1);
}

void TestRYSCMOSGST::recordingPlaysWithItsLength_data()
{
    QTest::addColumn<QString>("end");

    // Three ways to end a recording; each must give one whole file that keeps its starting size.
    QTest::newRow("stopped") << "stopCapture";
    QTest::newRow("camera stopped while recording") << "stopCamera";
    QTest::newRow("resolution changed while recording") << "setPreviewRes";
}

void TestRYSCMOSGST::recordingPlaysWithItsLength()
{
    QFETCH(QString, end);
    QTemporaryDir folder;
    const QString path = folder.filePath("movie.mov");
    // The session offers two sizes, so setPreviewRes(1) switches to 160x120 while recording.
    auto session = RYSCMOSGST::create(nullptr, pattern(raw(320, 240) + ";" + raw(160, 120)), nullptr);
    QVERIFY(session);

    QVERIFY(session->captureVideo(path));
    QVERIFY(session->isCapture());
    // Only one recording at a time: a second start is refused while the first runs.
    QVERIFY(!session->captureVideo(folder.filePath("second.mov")));
    waitForFrames(*session, kRecordedFrames);
    QVector<RYSCMOSGST::Recording> ended;
    if (end == "stopCapture")
        session->stopCapture();
    else if (end == "stopCamera")
        session->stopCamera();
    else
        session->setPreviewRes(1);
    QVERIFY(!session->isCapture());
    // takeEndedRecordings empties its list, so results are gathered across polls until one
    // arrives.
    QTRY_VERIFY_WITH_TIMEOUT(!(ended += session->takeEndedRecordings()).isEmpty(), kPatienceMs);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().path, path);
    QVERIFY(ended.first().whole);
    // After stopCamera no frames come, so waiting for more is done only when the stream goes on.
    if (end != "stopCamera")
        waitForFrames(*session, 3);

    const VideoProbeResult movie = probeVideo(path, false);
    QVERIFY2(movie.ok, qPrintable(movie.error));
    // Recorded at 320x240 even when the size changed to end the recording.
    QCOMPARE(QSize(movie.width, movie.height), QSize(320, 240));
    QVERIFY(movie.frames >= kRecordedFrames);
    // 30 frames per second from the start of the file.
    const double frameNs = 1e9 / 30;
    // The first timestamp must fall within three frames of zero. For 20 frames the span should be
    // 19 * 33.3 = 633 ms, give or take 66.7 ms.
    QVERIFY(movie.timestampsNs.first() < 3 * frameNs);
    const double spanNs = double(movie.timestampsNs.last() - movie.timestampsNs.first());
    QVERIFY2(qAbs(spanNs - (movie.frames - 1) * frameNs) < 2 * frameNs,
        qPrintable(QStringLiteral("%1 frames over %2 ms").arg(movie.frames).arg(spanNs / 1e6)));
}

void TestRYSCMOSGST::recordingLeavesTheStreamAlone()
{
    // A camera slow to give its first frame after a start.
    Recorder r(raw(320, 240), [](FakeV4l2Camera& node) { node.firstFrameMs = 700; });
    QVERIFY(r.camera->opened);
    QSignalSpy failures(r.camera.get(), &RYSCMOS::streamFailed);

    QVERIFY(r.camera->captureVideo(r.path));
    QVERIFY(r.camera->isCap());
    // The picture goes on from the frame it had: nothing restarts. Its
    // queue still holds a few frames from before the recording.
    const quint64 before = r.camera->framesReceived();
    // The kHeldByThePicture frames already queued for the picture are received but not recorded,
    // so they are added to the target.
    QTRY_VERIFY_WITH_TIMEOUT(r.camera->framesReceived() >= before + kRecordedFrames + kHeldByThePicture, kPatienceMs);
    r.camera->stopCap();
    QVERIFY(!r.camera->isCap());
    QTRY_COMPARE_WITH_TIMEOUT(r.answers->seen, QStringList("finished " + r.path), kPatienceMs);
    const quint64 after = r.camera->framesReceived();
    QTRY_VERIFY_WITH_TIMEOUT(r.camera->framesReceived() > after, kPatienceMs);
    // The node was started once, so the recording did not restart the stream.
    QCOMPARE(r.node->starts, QList<QSize> {QSize(320, 240)});
    QVERIFY(failures.isEmpty());

    const VideoProbeResult movie = probeVideo(r.path, false);
    QVERIFY2(movie.ok, qPrintable(movie.error));
    QVERIFY2(movie.frames >= kRecordedFrames, qPrintable(QString::number(movie.frames)));
}

void TestRYSCMOSGST::recordingWithoutAFrame()
{
    Recorder r(raw(320, 240));
    QVERIFY(r.camera->opened);
    // With frames held, the recording gets none; stopping it is answered as failed and leaves no
    // file.
    r.node->held = true;
    QVERIFY(r.camera->captureVideo(r.path));
    r.camera->stopCap();
    QTRY_COMPARE_WITH_TIMEOUT(r.answers->seen, QStringList("failed " + r.path), kPatienceMs);
    QVERIFY(!QFile::exists(r.path));
}

void TestRYSCMOSGST::recordingWhoseFileFillsTheDisk()
{
    Recorder r(raw(640, 480), [](FakeV4l2Camera& node) { node.scroll = 8; });
    QVERIFY(r.camera->opened);
    {
        // A 64 KiB file limit: the recording fails on its own, and its file stays within the
        // limit.
        FileSizeLimit full(64 * 1024);
        QVERIFY(full.isValid());
        QVERIFY(r.camera->captureVideo(r.path));
        QTRY_COMPARE_WITH_TIMEOUT(r.answers->seen, QStringList("failed " + r.path), kPatienceMs);
    }
    QVERIFY(!r.camera->isCap());
    QVERIFY(QFileInfo(r.path).size() <= 64 * 1024);

    // The live picture goes on, without the recording and without a restart.
    QVERIFY(r.camera->startSCMOSCamera());
    QCOMPARE(grabOne(*r.camera).size(), QSize(640, 480));
    // The failed recording did not restart the node.
    QCOMPARE(r.node->starts.size(), 1);
    // stopCap after a recording that already failed adds no second answer.
    r.camera->stopCap();
    QCoreApplication::processEvents();
    QCOMPARE(r.answers->seen.size(), 1);
    // The next recording works.
    const QString next = r.folder.filePath("next.mov");
    QVERIFY(r.camera->captureVideo(next));
    const quint64 frames = r.camera->framesReceived();
    QTRY_VERIFY_WITH_TIMEOUT(r.camera->framesReceived() >= frames + 5, kPatienceMs);
    r.camera->stopCap();
    QTRY_COMPARE_WITH_TIMEOUT(r.answers->seen.size(), 2, kPatienceMs);
    QCOMPARE(r.answers->seen.last(), "finished " + next);
    QVERIFY(probeVideo(next, false).ok);
}

void TestRYSCMOSGST::killedRecordingPlays()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("cut.mov");
    QProcess recorder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes the child run recordUntilKilled on this path instead of the tests.
    environment.insert(QStringLiteral("LX_RECORD_UNTIL_KILLED"), path);
    recorder.setProcessEnvironment(environment);
    recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    recorder.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(recorder.waitForStarted());
    QByteArray said;
    // Reads the child's output until it says "recorded" or a read times out.
    while (!said.contains("recorded") && recorder.waitForReadyRead(kPatienceMs))
        said += recorder.readAllStandardOutput();
    QVERIFY2(said.contains("recorded"), said.constData());
    // QProcess::kill sends SIGKILL on Unix, so the child cannot close the file.
    recorder.kill();
    QVERIFY(recorder.waitForFinished(kPatienceMs));

    const VideoProbeResult movie = probeVideo(path, false);
    QVERIFY2(movie.frames > 0, qPrintable(movie.error));
    const double playsMs = double(movie.timestampsNs.last()) / 1e6;
    qInfo("killed after %d ms of recording, the file plays %.0f ms (%d frames, %s)", kKilledAfterMs, playsMs,
        movie.frames, movie.ok ? "to its end" : qPrintable(movie.error));
    // At most the fragment being written is lost.
    QVERIFY2(playsMs > kKilledAfterMs - 2500, qPrintable(QString::number(playsMs)));
}

void TestRYSCMOSGST::recordingStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<bool>("starts");

    QTest::newRow("folder that does not exist") << "missing/movie.mov" << QByteArray() << false;
    // A non-empty file is kept untouched and refused, while an empty one counts as claimed and is
    // recorded over.
    QTest::newRow("file that exists") << "kept.mov" << QByteArray("the user's own file") << false;
    // The window claims the name before it hands it over.
    QTest::newRow("empty file claimed for it") << "claimed.mov" << QByteArray("") << true;
}

void TestRYSCMOSGST::recordingStart()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, existing);
    QFETCH(bool, starts);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    // A null array means no file is made; QByteArray("") is empty but not null, so the claimed row
    // creates an empty file.
    if (!existing.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(existing);
    }
    auto session = RYSCMOSGST::create(nullptr, pattern(raw(320, 240)), nullptr);
    QVERIFY(session);

    QCOMPARE(session->captureVideo(path), starts);
    QCOMPARE(session->isCapture(), starts);
    // The camera runs whether or not the recording started.
    QVERIFY(session->isCameraRunning());
    waitForFrames(*session, 3);
    if (starts) {
        session->stopCamera();
        // Stopping the camera ends the recording before it returns.
        QCOMPARE(session->takeEndedRecordings().size(), 1);
        QVERIFY(probeVideo(path, false).ok);
    } else if (!existing.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), existing);
    } else {
        QVERIFY(!QFile::exists(path));
    }
}

void TestRYSCMOSGST::resolutionChange_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QSize>("size");

    QTest::newRow("first size again") << 0 << true << QSize(1920, 1080);
    QTest::newRow("JPEG size") << 1 << true << QSize(1280, 720);
    QTest::newRow("raw size") << 2 << true << QSize(640, 480);
    // An index outside the list is refused, and the camera stays at its first size.
    QTest::newRow("index past the list") << 3 << false << QSize(1920, 1080);
    QTest::newRow("negative index") << -1 << false << QSize(1920, 1080);
}

void TestRYSCMOSGST::resolutionChange()
{
    QFETCH(int, index);
    QFETCH(bool, taken);
    QFETCH(QSize, size);
    auto camera = patternCamera(kUsb2Camera);
    QVERIFY(camera->opened);
    QCOMPARE(camera->getSupportResolution(), (QList<QSize> {{1920, 1080}, {1280, 720}, {640, 480}}));
    // It opens at the first size at its best rate, not raw at 5 fps.
    QCOMPARE(camera->getFramerate(), 30.0);

    QCOMPARE(camera->setPreviewResolution(index), taken);
    // Every listed size has a 30 fps choice, so the rate stays 30 after any change.
    QCOMPARE(camera->getFramerate(), 30.0);
    QCOMPARE(grabOne(*camera).size(), size);
}

void TestRYSCMOSGST::sizeThatFailsKeepsTheCamera_data()
{
    QTest::addColumn<bool>("refused");

    QTest::newRow("the driver refuses the size") << true;
    QTest::newRow("the bus has no room for it") << false;
}

void TestRYSCMOSGST::sizeThatFailsKeepsTheCamera()
{
    QFETCH(bool, refused);
    auto node = fakeNode(raw(320, 240) + ";" + raw(160, 120));
    (refused ? node->refused : node->tooWide) << QSize(160, 120);
    auto camera = cameraOn(node);
    QVERIFY(camera->opened);
    QSignalSpy lost(camera.get(), &RYSCMOS::cameraLost);
    QSignalSpy failed(camera.get(), &RYSCMOS::streamFailed);

    QVERIFY(!camera->setPreviewResolution(1));
    QVERIFY(camera->startSCMOSCamera());
    QCOMPARE(grabOne(*camera).size(), QSize(320, 240));
    // The failed size is asked once, then the camera is back at its own.
    QCOMPARE(node->starts, (QList<QSize> {{320, 240}, {160, 120}, {320, 240}}));
    QCoreApplication::processEvents();
    QVERIFY(lost.isEmpty());
    QVERIFY(failed.isEmpty());

    // With both faults cleared, the same index now works.
    node->refused.clear();
    node->tooWide.clear();
    QVERIFY(camera->setPreviewResolution(1));
    QCOMPARE(grabOne(*camera).size(), QSize(160, 120));
}

void TestRYSCMOSGST::streamThatBreaks_data()
{
    QTest::addColumn<bool>("pulled");
    QTest::addColumn<int>("goneAfterMs");

    QTest::newRow("a frame the decoder cannot read") << false << 0;
    QTest::newRow("the camera pulled out") << true << 0;
    // As a real node does: the camera is looked for again meanwhile.
    QTest::newRow("pulled out, its node gone a moment later") << true << 200;
}

void TestRYSCMOSGST::streamThatBreaks()
{
    QFETCH(bool, pulled);
    QFETCH(int, goneAfterMs);
    auto node = fakeNode("image/jpeg, width=320, height=240, framerate=(fraction){ 30/1 }");
    node->goneAfterMs = goneAfterMs;
    auto camera = cameraOn(node);
    QVERIFY(camera->opened);
    QSignalSpy stills(camera.get(), &RYSCMOS::grabImageState);
    QSignalSpy lost(camera.get(), &RYSCMOS::cameraLost);
    QSignalSpy failed(camera.get(), &RYSCMOS::streamFailed);
    // Stills wait for frames that will not come. Those already on their way
    // to the picture, at most one in each stage behind the camera, serve the
    // first of them.
    constexpr int kAsked = 6;
    // Frames are held so the six requests queue up before the fault, then released so the ones
    // already on their way can arrive.
    node->held = true;
    for (int i = 0; i < kAsked; ++i)
        camera->grabImage(QString());
    if (pulled)
        node->pull();
    else
        node->corruptFrame();
    node->held = false;

    // A pull must raise cameraLost only, and a corrupt frame streamFailed only.
    QSignalSpy& told = pulled ? lost : failed;
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, kPatienceMs);
    QCOMPARE((pulled ? failed : lost).size(), 0);
    // All six requests are answered, and the last with a null image.
    QCOMPARE(stills.size(), kAsked);
    QVERIFY(stills.last().first().value<QImage>().isNull());
    // The counts stop with the frames.
    const quint64 frames = camera->framesReceived();
    // After the break, start is refused, a new still is answered at once, and the frame count no
    // longer moves.
    QVERIFY(!camera->startSCMOSCamera());
    camera->grabImage(QString());
    QCOMPARE(stills.size(), kAsked + 1);
    QCOMPARE(camera->framesReceived(), frames);
    // Running queued events brings no second failure signal.
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 1);
}

// The camera is pulled out while it records, on a loaded machine: the base
// source's error comes late, and the encoder lags behind the camera.
void TestRYSCMOSGST::pulledCameraFinishesItsRecording()
{
    // A 60 ms encode against 33 ms frames lets the encoder lag, and the stream error arrives 300
    // ms after the pull.
    Recorder r(raw(320, 240), [](FakeV4l2Camera& node) {
        node.encodeMs = 60;
        node.lateStreamErrorMs = 300;
    });
    QVERIFY(r.camera->opened);
    QSignalSpy lost(r.camera.get(), &RYSCMOS::cameraLost);
    QVERIFY(r.camera->captureVideo(r.path));
    const quint64 start = r.camera->framesReceived();
    QTRY_VERIFY_WITH_TIMEOUT(r.camera->framesReceived() >= start + kRecordedFrames, kPatienceMs);

    r.node->pull();
    // What the window does when it hears of it.
    QVERIFY(lost.wait(kPatienceMs));
    // The frames received while recording, up to the pull.
    const quint64 recorded = r.camera->framesReceived() - start;
    r.camera->stopCap();
    r.camera->stopSCMOSCamera();
    // Compared without waiting: once stopCap and stopSCMOSCamera return, the recording has already
    // been answered as finished.
    QCOMPARE(r.answers->seen, QStringList("finished " + r.path));

    const VideoProbeResult movie = probeVideo(r.path, false);
    QVERIFY2(movie.ok, qPrintable(movie.error));
    // Every frame up to the pull.
    QVERIFY2(movie.frames + kHeldByThePicture >= int(recorded),
        qPrintable(QStringLiteral("%1 of %2").arg(movie.frames).arg(recorded)));
}

void TestRYSCMOSGST::sessionsGiveBackTheirDescriptors()
{
    QTemporaryDir folder;
    // Each cycle records, ends the recording by a size change, and destroys the session.
    auto cycle = [&folder](int n) {
        auto session = RYSCMOSGST::create(nullptr, pattern(raw(320, 240) + ";" + raw(160, 120)), nullptr);
        QVERIFY(session);
        QVERIFY(session->captureVideo(folder.filePath(QStringLiteral("%1.mov").arg(n))));
        waitForFrames(*session, 3);
        session->setPreviewRes(1);
        QCOMPARE(session->takeEndedRecordings().size(), 1);
        waitForFrames(*session, 1);
    };
    // The first run loads the plug-ins, which keep what they open.
    cycle(0);
    const int before = ProcessFigures::now().descriptors;
    QVERIFY(before > 0);
    for (int n = 1; n <= 8; ++n)
        cycle(n);
    // Eight more cycles must leave the open descriptor count where it was.
    QCOMPARE(ProcessFigures::now().descriptors, before);
}

// The child of killedRecordingPlays: records a pattern until it is killed,
// and says when the camera has given the recording kKilledAfterMs of frames.
int recordUntilKilled(int argc, char** argv, const QString& path)
{
    // A QCoreApplication is enough, since this child builds no widgets.
    QCoreApplication app(argc, argv);
    auto session = RYSCMOSGST::create(nullptr, pattern(raw(320, 240)), nullptr);
    if (!session || !session->captureVideo(path))
        return 1;
    const quint64 start = session->framesSeen();
    // Polls every 10 ms until 120 more frames have been seen.
    while (session->framesSeen() < start + kKilledAfterFrames)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::puts("recorded");
    std::fflush(stdout);
    // Sleeps forever, so the parent's kill is the only way this child ends.
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

int main(int argc, char** argv)
{
    // The child branch runs before any QApplication or test object is made.
    const QString recordTo = qEnvironmentVariable("LX_RECORD_UNTIL_KILLED");
    if (!recordTo.isEmpty())
        return recordUntilKilled(argc, argv, recordTo);
    // A QApplication, because several tests build widgets.
    QApplication app(argc, argv);
    TestRYSCMOSGST test;
    // Needed here because main is written by hand instead of using QTEST_MAIN.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ryscmosgst.moc"
