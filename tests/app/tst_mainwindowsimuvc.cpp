// The window on a simulated UVC camera: the real camera object and capture
// session over GStreamer's test source, as scripts/run shows it. What the user
// sees: the live tab, a still tab, a quick-saved file and a .mov that plays.
#include "filesizelimit.h"
#include "fullleakstacks.h"
#include "linux/rypreviewcarrier.h"
#include "mainwindowharness.h"
#include "linux/rysimulateduvc.h"
#include "maintabwidget.h"
#include "mainwindow.h"
#include "maploader.h"
#include "patience.h"
#include "videoprobe.h"
#include "videoview.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsView>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Must match the uvc name that init writes into the scenario, because the camera list shows that
// name and clickCamera finds the camera by that text.
const char kCamera[] = "USB 2.0 Camera";

// Looks up the wording for an id in the default language map, so expected messages follow whatever
// that map holds.
QString text(const char* id)
{
    return MapLoader(LANG_DEFAULT).GetMap().value(QLatin1String(id));
}

// The live tab as the user sees it, the camera's picture over the view.
QImage livePicture(MainWindowHarness& h)
{
    return h.view(0)->GetGraphicsView()->grab().toImage();
}

// The live picture changes after this look at it.
bool pictureMoves(MainWindowHarness& h)
{
    // Takes one grab, then polls for up to kPatienceMs until a later grab differs; returns false
    // if the picture stays the same that long.
    const QImage before = livePicture(h);
    return QTest::qWaitFor([&h, &before] { return livePicture(h) != before; }, kPatienceMs);
}

// Each call opens a new QSettings object on the same user-scope store, the one whose AutoSavePath
// and RecordPath the window uses.
QSettings applicationStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
                     QStringLiteral("LumvarnX"));
}

}  // namespace

class TestMainWindowSimUvc : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void liveStillQuickSaveAndRecording();
    void livePictureMoves();
    void pictureFillsItsViewOpenedBehindAnotherTab();
    void recordingThatFillsTheDisk();

private:
    // Records into the folder of that name.
    bool openCamera(MainWindowHarness& h, const QString& movies = QStringLiteral("movies"));

    // One temporary folder for the whole test object: init rewrites scenario.json in it before
    // each test, and the pictures, movies and full folders of different tests all sit inside it.
    QTemporaryDir m_dir;
    // The scenario variable as it was before init changed it; cleanup puts it back.
    QByteArray m_oldScenario;
};

void TestMainWindowSimUvc::init()
{
    QVERIFY(m_dir.isValid());
    const QString scenario = m_dir.filePath(QStringLiteral("scenario.json"));
    QFile file(scenario);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The scenario has one UVC camera and empty zizozud and kestnam lists, so kCamera is the only
    // camera listed; init runs before each test, so the variable is set before any window exists.
    file.write(R"({"zizozud": [], "kestnam": [],
                   "uvc": [{"name": "USB 2.0 Camera", "vendor": "0x0c45", "product": "0x6366",
                            "bus": 1, "ports": [2]}]})");
    file.close();
    m_oldScenario = qgetenv("LUMVARN_SIM_SCENARIO");
    qputenv("LUMVARN_SIM_SCENARIO", scenario.toLocal8Bit());
}

void TestMainWindowSimUvc::cleanup()
{
    qputenv("LUMVARN_SIM_SCENARIO", m_oldScenario);
}

void TestMainWindowSimUvc::liveStillQuickSaveAndRecording()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    QVERIFY(h.configure(QStringLiteral(R"({"zizozud": [], "kestnam": []})")));
    const QString pictures = m_dir.filePath(QStringLiteral("pictures"));
    const QString movies = m_dir.filePath(QStringLiteral("movies"));
    QVERIFY(QDir().mkpath(pictures));
    // Both paths are stored before createWindow, so the new window starts with them.
    applicationStore().setValue("AutoSavePath", pictures);
    applicationStore().setValue("RecordPath", movies);
    h.createWindow(CreateUvcEnumerator());

    // The camera may show up in the list only after a while, so the test waits for it before
    // clicking.
    QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains(QLatin1String(kCamera)), kPatienceMs);
    QVERIFY(h.clickCamera(QLatin1String(kCamera)));
    QCOMPARE(h.script().criticalTexts(), QStringList());
    QCOMPARE(h.tabs()->count(), 1);
    // An fps figure in the frame info means frames are arriving before the still is requested.
    QTRY_VERIFY_WITH_TIMEOUT(h.frameInfoText().contains(QLatin1String("fps")), kPatienceMs);

    // The still opens as a second tab at the test source's full 1920 x 1080; tab 0 is brought back
    // to front so the quick save acts on the live camera.
    h.snapButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(h.tabs()->count(), 2, kPatienceMs);
    QCOMPARE(h.shownImage(1).size(), QSize(1920, 1080));
    h.tabs()->setCurrentIndex(0);

    // Tool action 2 is the quick save, and the first file in an empty folder is 0001.png. The size
    // is polled as well as the name, because the file can exist before it holds a whole image.
    h.toolAction(2)->trigger();
    const QString saved = QDir(pictures).filePath(QStringLiteral("0001.png"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), kPatienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(QImageReader(saved).size(), QSize(1920, 1080), kPatienceMs);

    h.recordButton()->click();
    // Recording runs until 15 frames have been shown after the count nextFramesShown returns.
    const int start = h.nextFramesShown();
    QVERIFY(start >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(h.framesShown() >= start + 15, kPatienceMs);
    h.recordButton()->click();
    // Named once the camera has finished the file.
    QTRY_VERIFY_WITH_TIMEOUT(!h.statusMessage().isEmpty(), kPatienceMs);
    const QStringList files = QDir(movies).entryList({QStringLiteral("*.mov")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(h.statusMessage(), QDir(movies).filePath(files.first()));
    // The movie is probed on its own: its size must match, and at least 10 of the 15 or more shown
    // frames must be in it.
    const VideoProbeResult movie = probeVideo(QDir(movies).filePath(files.first()), false);
    QVERIFY2(movie.ok, qPrintable(movie.error));
    QCOMPARE(QSize(movie.width, movie.height), QSize(1920, 1080));
    QVERIFY2(movie.frames >= 10, qPrintable(QString::number(movie.frames)));
    QCOMPARE(h.script().criticalTexts(), QStringList());
}

// Stops at the first step that fails: an invalid harness, a rejected configuration, a camera that
// cannot be clicked, or any critical message after opening.
bool TestMainWindowSimUvc::openCamera(MainWindowHarness& h, const QString& movies)
{
    if (!h.isValid() || !h.configure(QStringLiteral(R"({"zizozud": [], "kestnam": []})")))
        return false;
    applicationStore().setValue("RecordPath", m_dir.filePath(movies));
    h.createWindow(CreateUvcEnumerator());
    return h.clickCamera(QLatin1String(kCamera)) && h.script().criticalTexts().isEmpty();
}

void TestMainWindowSimUvc::livePictureMoves()
{
    MainWindowHarness h;
    QVERIFY(openCamera(h));
    // From the first frame on.
    QVERIFY(pictureMoves(h));
    // Three changes in a row show the picture keeps updating, not just a first frame arriving.
    QVERIFY(pictureMoves(h));
    QVERIFY(pictureMoves(h));
}

void TestMainWindowSimUvc::pictureFillsItsViewOpenedBehindAnotherTab()
{
    const QString image = m_dir.filePath(QStringLiteral("image.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(image));
    MainWindowHarness h;
    QVERIFY(h.isValid());
    QVERIFY(h.configure(QStringLiteral(R"({"zizozud": [], "kestnam": []})")));
    h.createWindow(CreateUvcEnumerator());
    // Tool action 0 opens a file; the queued name answers its dialog, so the red picture becomes
    // tab 0.
    h.script().openFileNames.enqueue(image);
    h.toolAction(0)->trigger();
    QCOMPARE(h.tabs()->count(), 1);

    // The camera opens at index 1 while tab 0 stays current, so the camera page is built without
    // ever being shown.
    QVERIFY(h.clickCamera(QLatin1String(kCamera)));
    QCOMPARE(h.tabs()->count(), 2);
    QCOMPARE(h.tabs()->currentIndex(), 0);
    h.tabs()->setCurrentIndex(1);
    QGraphicsView* host = h.view(1)->GetGraphicsView();
    RYPreviewCarrier* carrier = host->findChild<RYPreviewCarrier*>();
    QVERIFY(carrier);
    // The size a page that was never shown has.
    QVERIFY(host->size() != QSize(640, 480));
    // Once its page is shown, the preview carrier found among the graphics view's children must
    // grow to the view's whole rect.
    QTRY_COMPARE_WITH_TIMEOUT(carrier->geometry(), host->rect(), kPatienceMs);
}

void TestMainWindowSimUvc::recordingThatFillsTheDisk()
{
    MainWindowHarness h;
    // The recording goes to its own full subfolder, so movies from other tests in m_dir are not
    // counted.
    const QDir movies(m_dir.filePath(QStringLiteral("full")));
    QVERIFY(openCamera(h, QStringLiteral("full")));
    QTRY_VERIFY_WITH_TIMEOUT(h.frameInfoText().contains(QLatin1String("fps")), kPatienceMs);
    {
        // FileSizeLimit exists only inside this block; the recording must run into it and raise a
        // critical message before the block ends.
        FileSizeLimit full(256 * 1024);
        QVERIFY(full.isValid());
        h.recordButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!h.script().criticalTexts().isEmpty(), kPatienceMs);
    }
    // The cut file stays and is named in the critical message, but the status bar does not report
    // it as a finished recording.
    const QStringList files = movies.entryList({QStringLiteral("*.mov")});
    QCOMPARE(files.size(), 1);
    const QString path = movies.filePath(files.first());
    QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_error_recordwrite_failed") + "\n" + path));
    QVERIFY(!h.statusMessage().contains(path));
    // The picture is live again, and a click records anew; the restart is slow under the sanitizer.
    QVERIFY(pictureMoves(h));
    QVERIFY(h.previewBox()->isEnabled());
    // A second recording of 5 frames ends normally: still only one critical message, two files
    // now, and the file the status bar names probes as a valid movie.
    h.recordButton()->click();
    const int start = h.nextFramesShown();
    QVERIFY(start >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(h.framesShown() >= start + 5, kPatienceMs);
    h.recordButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!h.statusMessage().isEmpty(), kPatienceMs);
    QCOMPARE(h.script().criticalTexts().size(), 1);
    const QStringList both = movies.entryList({QStringLiteral("*.mov")});
    QCOMPARE(both.size(), 2);
    const VideoProbeResult second = probeVideo(h.statusMessage(), false);
    QVERIFY2(second.ok, qPrintable(second.error));
}

QTEST_MAIN(TestMainWindowSimUvc)
#include "tst_mainwindowsimuvc.moc"
