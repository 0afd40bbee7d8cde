/*
 * Tests the main window's recording against simulated Zizozud and Kestnam cameras. Each test
 * builds a MainWindowHarness, configures cameras from a JSON scenario, opens a camera, clicks the
 * record button, steps frames and stops. It then checks the files left in a temporary movies
 * folder, the writer calls in the simulated SDK's call log, the error boxes the harness script
 * collected, and the button and panel states. Frames carry sequence numbers that sequencesIn reads
 * back from a file, so tests can prove exactly which frames were recorded. The folder outlives
 * single tests; init empties it, and open writes its path as RecordPath before the window exists.
 */
#include "filesizelimit.h"
#include "fullleakstacks.h"
#include "maintabwidget.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maploader.h"
#include "patience.h"
#include "rycapturepanel.h"
#include "ryframepanel.h"
#include "videoprobe.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <numeric>

namespace {

// Short names for the two simulated libraries, passed to the harness's stepFrames, setFault, plug
// and isOpen calls.
const SimSdkControl::Library Z = SimSdkControl::Zizozud;
const SimSdkControl::Library K = SimSdkControl::Kestnam;

// The fourcc is inserted verbatim into the JSON, so callers pass it with its quotes, as
// "\"MJPG\"". The Zizozud list order gives Zed index 0, Large 1 and Tiny 2, which libOf relies on.
// The Kestnam size fills %2 and %3.
QString scenario(const QString& fourcc = QStringLiteral("\"H264\""), int kestnamWidth = 320, int kestnamHeight = 240)
{
    return QStringLiteral(R"({"zizozud": [{"name": "Zed", "model": "Z-Multi"}, {"name": "Large", "model": "Z-Large"},
                                          {"name": "Tiny", "model": "Z-Tiny"}],
                              "kestnam": [{"name": "Kes", "width": %2, "height": %3, "fourcc": %1}]})")
        .arg(fourcc)
        .arg(kestnamWidth)
        .arg(kestnamHeight);
}

// Looks up a message id in the default-language map, so tests compare against the strings the
// window shows; an id missing from the map gives an empty string.
QString text(const char* id)
{
    return MapLoader(LANG_DEFAULT).GetMap().value(QLatin1String(id));
}

// The application's native settings store; tests write RecordPath here so recordings land in the
// temporary folder.
QSettings applicationStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
                     QStringLiteral("LumvarnX"));
}

// The sequence numbers of every frame of a video file, in file order.
QVector<int> sequencesIn(const QString& path)
{
    // Passing true returns decoded frame images; other tests pass false and read only the frame
    // count.
    const VideoProbeResult probe = probeVideo(path, true);
    QVector<int> sequences;
    // A failed probe only warns, so the caller's comparison with range() then fails and shows
    // whatever list was read.
    if (!probe.ok)
        qWarning("%s: %s", qPrintable(path), qPrintable(probe.error));
    for (const QImage& frame : probe.images)
        sequences << SimSdkControl::sequenceFromBlocks(frame);
    return sequences;
}

// Consecutive integers from first, as range(2, 4) giving 2, 3, 4, 5; a count of zero gives an
// empty vector.
QVector<int> range(int first, int count)
{
    QVector<int> values(count);
    std::iota(values.begin(), values.end(), first);
    return values;
}

}  // namespace

class TestMainWindowRecord : public QObject
{
    Q_OBJECT

private:
    // Created once per test object, so every test function shares it; init removes its files, and
    // some tests remove or replace the folder itself and must restore it.
    QTemporaryDir m_movies;

    // The library a camera belongs to and its index within that library's list in the scenario.
    struct Lib {
        SimSdkControl::Library lib;
        int index;
    };

    // Kes is the only Kestnam camera, at index 0. Large maps to 1 and Tiny to 2, and any other
    // name, Zed included, maps to Zizozud index 0, as in scenario().
    static Lib libOf(const QString& camera)
    {
        if (camera == QLatin1String("Kes"))
            return {K, 0};
        return {Z, camera == QLatin1String("Large") ? 1 : camera == QLatin1String("Tiny") ? 2 : 0};
    }

    // RecordPath must be stored before the window is created. Each step returns false on failure
    // so the caller's QVERIFY reports it. The final single frame is why most recordings start at
    // sequence 2: frame 1 is used up while opening.
    bool open(MainWindowHarness& h, const QString& camera, const QString& json = scenario())
    {
        applicationStore().setValue("RecordPath", m_movies.path());
        if (!h.configure(json))
            return false;
        h.createWindow();
        // Camera lines appear asynchronously; qWaitFor polls until the name shows up or its
        // default timeout passes.
        if (!QTest::qWaitFor([&] { return h.cameraLineTexts().contains(camera); }))
            return false;
        h.clickCamera(camera);
        const Lib l = libOf(camera);
        return h.sdk().isStreaming(l.lib, l.index) && h.stepFrames(l.lib, l.index, 1);
    }

    // Delivers the given number of frames from the named camera through libOf's mapping; the
    // result is false if stepping fails.
    bool step(MainWindowHarness& h, const QString& camera, int frames)
    {
        const Lib l = libOf(camera);
        return h.stepFrames(l.lib, l.index, frames);
    }

    // Installs a one-shot dialog handler in the harness script. It fills the recordName field and
    // clicks every accept-role button. Triggering the tool action at index 4 opens that dialog.
    // The handler is cleared afterwards so later dialogs are not answered by it.
    static void setRecordName(MainWindowHarness& h, const QString& name)
    {
        h.script().runDialog = [name](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("recordName"))->setText(name);
            auto* box = dialog->findChild<QDialogButtonBox*>();
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->click();
            }
            // The handler returns the dialog's result after the accept click, which the harness
            // takes as the dialog's outcome.
            return dialog->result();
        };
        h.toolAction(4)->trigger();
        h.script().runDialog = nullptr;
    }

    // The idle state: the button reads "record", and while recording it reads ids_stop.
    static bool isRecordLook(MainWindowHarness& h)
    {
        return h.recordButton()->text() == text("record");
    }

    // The first slider inside the frame panel, which the tests treat as the frame speed control.
    static QSlider* speedSlider(MainWindowHarness& h)
    {
        return h.window()->findChild<RyFramePanel*>()->findChild<QSlider*>();
    }

    // Only the visible capture panel belongs to the current camera; returns its first combo box,
    // or nullptr when every panel is hidden.
    static QComboBox* previewBox(MainWindowHarness& h)
    {
        for (RyCapturePanel* panel : h.window()->findChildren<RyCapturePanel*>()) {
            if (!panel->isHidden())
                return panel->findChildren<QComboBox*>().value(0);
        }
        return nullptr;
    }

private slots:
    // Runs before each test function and each data row, and removes only files, since tests
    // compare entryList(QDir::Files).
    void init()
    {
        for (const QString& file : QDir(m_movies.path()).entryList(QDir::Files))
            QFile::remove(m_movies.filePath(file));
    }

    void recordingPaths_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("fourcc");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");

        // An empty name skips the dialog, and the file is named from the pinned clock: 2024-03-05
        // 14:07:09 gives 20240305140709.
        QTest::newRow("zizozud, by time") << "Zed" << "\"H264\"" << "" << "20240305140709.mp4";
        QTest::newRow("zizozud, named") << "Zed" << "\"H264\"" << "run" << "run.mp4";
        // The dialog refuses a name that would leave the folder.
        QTest::newRow("name leaving the folder") << "Zed" << "\"H264\"" << "../x/run" << "20240305140709.mp4";
        // A Kestnam H264 stream becomes .mp4, while any other fourcc becomes .avi, including an
        // unknown one.
        QTest::newRow("kestnam h264") << "Kes" << "\"H264\"" << "" << "20240305140709.mp4";
        QTest::newRow("kestnam other stream") << "Kes" << "\"MJPG\"" << "" << "20240305140709.avi";
        // An unrecognised fourcc still records, under the chosen name with the .avi suffix.
        QTest::newRow("kestnam fourcc unknown") << "Kes" << "\"fail\"" << "named" << "named.avi";
    }

    void recordingPaths()
    {
        QFETCH(QString, camera);
        QFETCH(QString, fourcc);
        QFETCH(QString, name);
        QFETCH(QString, file);

        MainWindowHarness h;
        // Pins the harness clock so the time-based file name is predictable.
        h.script().now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        QVERIFY(open(h, camera, scenario(fourcc)));
        if (!name.isEmpty())
            setRecordName(h, name);
        // Starts recording; three frames are then recorded and the recording is stopped through
        // the harness.
        h.recordButton()->click();
        QVERIFY(step(h, camera, 3));
        QVERIFY(h.stopRecording());

        const QString path = m_movies.filePath(file);
        // No message box was raised at any step.
        QVERIFY(h.script().boxes.isEmpty());
        // A finished recording shows its full path in the status bar.
        QCOMPARE(h.statusMessage(), path);
        // Exactly one file, with the expected name and suffix.
        QCOMPARE(QDir(m_movies.path()).entryList(QDir::Files), QStringList(file));
        QVERIFY(probeVideo(path, false).frames > 0);
    }

    void missingFolderIsCreated()
    {
        // Deletes the movies folder, so the recording must create it again before writing.
        QVERIFY(m_movies.remove());
        MainWindowHarness h;
        QVERIFY(open(h, "Zed"));
        h.recordButton()->click();
        QVERIFY(step(h, "Zed", 3));
        QVERIFY(h.stopRecording());
        QVERIFY(h.script().boxes.isEmpty());
        // No clock is pinned here, so the path comes from the status bar; exactly the three
        // stepped frames reached the file.
        QCOMPARE(probeVideo(h.statusMessage(), false).frames, 3);
    }

    void sameNameKeepsEveryRecording_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::newRow("zizozud") << "Zed";
        QTest::newRow("kestnam") << "Kes";
    }

    // Three recordings under one name keep three files. Opening used frame 1, so the first
    // recording holds 2 to 5, the second 6 and 7, and the third 8 to 10.
    void sameNameKeepsEveryRecording()
    {
        QFETCH(QString, camera);
        MainWindowHarness h;
        QVERIFY(open(h, camera));
        setRecordName(h, "run");
        QStringList shown;
        for (int frames : {4, 2, 3}) {
            h.recordButton()->click();
            QVERIFY(step(h, camera, frames));
            QVERIFY(h.stopRecording());
            shown << h.statusMessage();
        }
        // Later recordings get -2 and -3 rather than overwriting the first.
        const QStringList files = {"run.mp4", "run-2.mp4", "run-3.mp4"};
        QCOMPARE(shown, QStringList({m_movies.filePath(files[0]), m_movies.filePath(files[1]),
                                     m_movies.filePath(files[2])}));
        // QDir sorts by name, and '-' sorts before '.', so run-2 and run-3 come before run.mp4.
        QCOMPARE(QDir(m_movies.path()).entryList(QDir::Files), QStringList({files[1], files[2], files[0]}));
        QCOMPARE(sequencesIn(m_movies.filePath(files[0])), range(2, 4));
        QCOMPARE(sequencesIn(m_movies.filePath(files[1])), range(6, 2));
        QCOMPARE(sequencesIn(m_movies.filePath(files[2])), range(8, 3));
    }

    // Without a pinned clock the harness time gives 20260102030405 for both runs, so the second
    // file gets -2. The first holds frames 2 and 3, the second 4 and 5.
    void recordingsInOneSecondKeepEveryFile()
    {
        MainWindowHarness h;
        QVERIFY(open(h, "Zed"));
        for (int run = 0; run < 2; ++run) {
            h.recordButton()->click();
            QVERIFY(step(h, "Zed", 2));
            QVERIFY(h.stopRecording());
        }
        QCOMPARE(QDir(m_movies.path()).entryList(QDir::Files),
                 QStringList({"20260102030405-2.mp4", "20260102030405.mp4"}));
        QCOMPARE(sequencesIn(m_movies.filePath("20260102030405.mp4")), range(2, 2));
        QCOMPARE(sequencesIn(m_movies.filePath("20260102030405-2.mp4")), range(4, 2));
    }

    void writerArguments_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("frameRate");
        // Zed records at 2048 x 1536 and 25 fps; Large at 4096 x 3000 and 3 fps.
        QTest::newRow("2048 x 1536") << "Zed" << "2048, 1536" << 25;
        QTest::newRow("4096 x 3000") << "Large" << "4096, 3000" << 3;
    }

    // Zizozud recordings go through the writer entries Kestnam_OpenVideo, Kestnam_WriteVideo and
    // Kestnam_CloseVideo. This checks their logged arguments: width, height, frame rate, bit rate
    // 2000000 and the quoted path.
    void writerArguments()
    {
        QFETCH(QString, camera);
        QFETCH(QString, size);
        QFETCH(int, frameRate);
        MainWindowHarness h;
        QVERIFY(open(h, camera));
        // Drops the calls made while opening, so only this recording's calls are counted.
        h.sdk().clearCallLog();
        h.recordButton()->click();
        QVERIFY(step(h, camera, 1));
        QVERIFY(h.stopRecording());

        const QString path = m_movies.filePath("20260102030405.mp4");
        QCOMPARE(h.sdk().calls("Kestnam_OpenVideo"),
                 QStringList(QStringLiteral("%1, %2, 2000000, \"%3\"").arg(size).arg(frameRate).arg(path)));
        // One recorded frame gives exactly one write and one close.
        QCOMPARE(h.sdk().calls("Kestnam_WriteVideo").size(), 1);
        QCOMPARE(h.sdk().calls("Kestnam_CloseVideo").size(), 1);
        QCOMPARE(h.statusMessage(), path);
    }

    // Three recordings in a row, each followed by two frames while idle. Run 0 holds 2 to 5 and
    // idle 6 and 7; run 1 holds 8 to 12 and idle 13 and 14; run 2 holds 15 to 20.
    void recordingsInARowHoldEveryFrameOnce()
    {
        MainWindowHarness h;
        QVERIFY(open(h, "Zed"));
        QStringList files;
        int next = 2;
        for (int run = 0; run < 3; ++run) {
            // Seconds 0, 1 and 2 give each run its own time-based name.
            h.script().now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, run));
            h.recordButton()->click();
            QVERIFY(step(h, "Zed", 4 + run));
            QVERIFY(h.stopRecording());
            files << h.statusMessage();
            // Frames between recordings go nowhere.
            QVERIFY(step(h, "Zed", 2));
            // Checked after the idle frames, so it also proves none of them were appended to the
            // finished file.
            QCOMPARE(sequencesIn(files.last()), range(next, 4 + run));
            // Skips the recorded frames plus the two idle ones: 2 + 4 + 2 gives 8 for the next
            // run.
            next += 4 + run + 2;
        }
        QCOMPARE(files.size(), 3);
        // One file per run and no leftovers.
        QCOMPARE(QDir(m_movies.path()).entryList(QDir::Files).size(), 3);
        QVERIFY(h.script().boxes.isEmpty());
    }

    // A Kestnam camera records by itself. Kestnam_Record is called once to start with the quoted
    // path and once to stop with null, and the frame writer is never opened.
    void kestnamFramesNeverReachTheZizozudWriter()
    {
        MainWindowHarness h;
        QVERIFY(open(h, "Kes"));
        h.sdk().clearCallLog();
        h.recordButton()->click();
        QVERIFY(step(h, "Kes", 5));
        QVERIFY(h.stopRecording());

        const QString path = m_movies.filePath("20260102030405.mp4");
        const QStringList records = h.sdk().calls("Kestnam_Record");
        QCOMPARE(records.size(), 2);
        QVERIFY(records.at(0).endsWith(", \"" + path + '"'));
        QVERIFY(records.at(1).endsWith(", null"));
        QVERIFY(h.sdk().calls("Kestnam_OpenVideo").isEmpty());
        QVERIFY(h.sdk().calls("Kestnam_WriteVideo").isEmpty());
        QCOMPARE(h.statusMessage(), path);
        QVERIFY(probeVideo(path, false).frames > 0);
    }

    void startFailure_data()
    {
        QTest::addColumn<QString>("camera");
        // An empty entry selects the folder case; otherwise failNext makes the named SDK entry
        // fail once.
        QTest::addColumn<QString>("failing");  // an entry, or a folder that cannot be made when empty
        QTest::newRow("zizozud writer") << "Zed" << "Kestnam_OpenVideo";
        QTest::newRow("zizozud folder cannot be made") << "Zed" << "";
        QTest::newRow("kestnam") << "Kes" << "Kestnam_Record";
    }

    // A failed start shows one error box, keeps the idle look and the preview combo's state, and
    // writes nothing. The next click must start a working recording.
    void startFailure()
    {
        QFETCH(QString, camera);
        QFETCH(QString, failing);
        MainWindowHarness h;
        QVERIFY(open(h, camera));
        // A Kestnam camera's single resolution is never offered for choice.
        const bool previewChoice = previewBox(h)->isEnabled();
        if (failing.isEmpty()) {
            // A plain file put where the folder was makes creating the folder fail.
            QVERIFY(m_movies.remove());
            QFile blocker(m_movies.path());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(h.sdk().failNext(failing));
        }
        h.recordButton()->click();
        QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_error_startrecord_failed")));
        QCOMPARE(h.script().boxes.first().title, text("ids_error"));
        QVERIFY(isRecordLook(h));
        QCOMPARE(previewBox(h)->isEnabled(), previewChoice);
        // Frames after a failed start must not be written.
        QVERIFY(step(h, camera, 2));
        QVERIFY(h.sdk().calls("Kestnam_WriteVideo").isEmpty());
        // Replaces the blocking file with the folder again so the retry can record.
        if (failing.isEmpty())
            QVERIFY(QFile::remove(m_movies.path()) && QDir().mkpath(m_movies.path()));

        // Not recording: the next click starts again.
        h.sdk().clearCallLog();
        h.recordButton()->click();
        QVERIFY(!isRecordLook(h));
        QVERIFY(step(h, camera, 1));
        QVERIFY(h.stopRecording());
        QVERIFY(isRecordLook(h));
        // The successful retry raises no further box.
        QCOMPARE(h.script().criticalTexts().size(), 1);
    }

    // Frames smaller than the containers take are refused at the start, not
    // at the stop, and leave no file behind.
    void tinyFramesAreRefusedAtTheStart_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("json");
        QTest::newRow("zizozud 5 x 4") << "Tiny" << scenario();
        QTest::newRow("kestnam 6 x 4, mp4") << "Kes" << scenario("\"H264\"", 6, 4);
        QTest::newRow("kestnam 8 x 8, avi") << "Kes" << scenario("\"MJPG\"", 8, 8);
    }

    // A second click after the refusal is checked to be a new start attempt that fails again, with
    // a second error and still no file.
    void tinyFramesAreRefusedAtTheStart()
    {
        QFETCH(QString, camera);
        QFETCH(QString, json);
        MainWindowHarness h;
        QVERIFY(open(h, camera, json));
        h.recordButton()->click();
        QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_error_startrecord_failed")));
        QVERIFY(isRecordLook(h));
        // Frames arriving after the refusal produce no writes.
        QVERIFY(step(h, camera, 3));
        QVERIFY(h.sdk().calls("Kestnam_WriteVideo").isEmpty());
        QCOMPARE(QDir(m_movies.path()).entryList(QDir::Files), QStringList());

        // The next click tries again rather than stopping a recording.
        h.recordButton()->click();
        QCOMPARE(h.script().criticalTexts().size(), 2);
        QVERIFY(isRecordLook(h));
        QCOMPARE(QDir(m_movies.path()).entryList(QDir::Files), QStringList());
    }

    void stopFailure_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("failing");
        QTest::newRow("zizozud file not finished") << "Zed" << "Kestnam_CloseVideo";
        QTest::newRow("kestnam") << "Kes" << "Kestnam_Record";
    }

    // A failing close or Kestnam stop reports record_failed, returns to the idle look, and names
    // no finished recording in the status bar.
    void stopFailure()
    {
        QFETCH(QString, camera);
        QFETCH(QString, failing);
        MainWindowHarness h;
        QVERIFY(open(h, camera));
        h.recordButton()->click();
        QVERIFY(step(h, camera, 2));
        QVERIFY(h.sdk().failNext(failing));
        QVERIFY(h.stopRecording());
        // The file is named while it is there; the encoder may not have
        // written a byte of it yet, and an empty file is removed.
        const QString path = m_movies.filePath("20260102030405.mp4");
        // The expected text ends with a newline and the path only if the file exists when checked.
        const QString named = QFile::exists(path) ? '\n' + path : QString();
        QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_error_record_failed") + named));
        QCOMPARE(h.script().boxes.first().title, text("ids_error"));
        QVERIFY(isRecordLook(h));
        // A failed stop is no finished recording.
        QCOMPARE(h.statusMessage(), QString());
    }

    // The camera's stop fails once or twice: a second try ends the
    // recording, and a camera that still records keeps the stop look.
    void kestnamStopThatFailsIsTriedOnce_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("stillRecording");
        QTest::newRow("second try stops") << 1 << false;
        QTest::newRow("camera records on") << 2 << true;
    }

    // Kestnam_Record is called three times: start, the failed stop and one retry. With one failure
    // the retry ends the recording; with two the camera still records and the button keeps the
    // stop look.
    void kestnamStopThatFailsIsTriedOnce()
    {
        QFETCH(int, failures);
        QFETCH(bool, stillRecording);
        MainWindowHarness h;
        QVERIFY(open(h, "Kes"));
        h.recordButton()->click();
        QVERIFY(step(h, "Kes", 3));
        QVERIFY(h.sdk().setFault(K, 0, "recordStopFails", failures));
        QVERIFY(h.stopRecording());

        const QString path = m_movies.filePath("20260102030405.mp4");
        QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_error_record_failed") + '\n' + path));
        QCOMPARE(isRecordLook(h), !stillRecording);
        // One retry only, whatever the number of failures set.
        QCOMPARE(h.sdk().calls("Kestnam_Record").size(), 3);
        QVERIFY(step(h, "Kes", 2));
        if (stillRecording) {
            QVERIFY(h.stopRecording());
            QVERIFY(isRecordLook(h));
            QCOMPARE(h.statusMessage(), path);
        }
        // If the camera recorded on, the two later frames landed too: 3 + 2 frames give 2 to 6;
        // otherwise 2 to 4.
        QCOMPARE(sequencesIn(path), range(2, stillRecording ? 5 : 3));
    }

    // A free-running camera recorded for three seconds of its frames: the
    // file lasts as long and moves at the camera's speed, also when frames
    // are dropped on the way.
    void recordingLastsAsLongAsItWasRecorded_data()
    {
        QTest::addColumn<int>("cameraRate");
        QTest::addColumn<int>("writeMs");  // each write of the writer takes this long
        QTest::addColumn<int>("busyMs");   // the window is busy this long every 400 ms
        QTest::newRow("frames as they come") << 10 << 0 << 0;
        QTest::newRow("a busy window drops frames") << 10 << 0 << 250;
        QTest::newRow("a writer slower than the camera") << 10 << 150 << 0;
        QTest::newRow("a camera faster than the writer's most") << 30 << 0 << 0;
    }

    // The camera runs freely rather than frame by frame. The window must pick a writer rate near
    // the delivered rate, at most writerMost. The file's length and pace must match the wall-clock
    // time recorded, within 10%.
    void recordingLastsAsLongAsItWasRecorded()
    {
        QFETCH(int, cameraRate);
        QFETCH(int, writeMs);
        QFETCH(int, busyMs);
        // The most a writer of frames this size is given.
        const int writerMost = 25;
        MainWindowHarness h;
        applicationStore().setValue("RecordPath", m_movies.path());
        QVERIFY(h.configure(QStringLiteral(R"({"frameRate": %1, "videoWriteMs": %2,
                                               "zizozud": [{"name": "Zed", "model": "Z-HD"}], "kestnam": []})")
                                .arg(cameraRate)
                                .arg(writeMs)));
        // Frames now arrive on their own timing instead of through stepFrames.
        QVERIFY(h.sdk().setStepMode(false));
        h.createWindow();
        QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains("Zed"), kPatienceMs);
        QVERIFY(h.clickCamera("Zed"));
        // A small size, which the stand-in renders at its rate also beside a busy machine's other work.
        h.previewBox()->setCurrentIndex(2);
        QTRY_COMPARE_WITH_TIMEOUT(h.shownImage(0).size(), QSize(640, 480), kPatienceMs);
        const qint64 opened = h.sdk().framesDelivered(Z, 0);
        // Long enough for the window to know the camera's rate well.
        QTRY_VERIFY_WITH_TIMEOUT(h.sdk().framesDelivered(Z, 0) >= opened + 4 * cameraRate, kPatienceMs);
        QTimer busy;
        // Each timeout blocks the GUI thread for busyMs, so the window misses frames meanwhile.
        QObject::connect(&busy, &QTimer::timeout, [busyMs] { QThread::msleep(ulong(busyMs)); });
        if (busyMs > 0)
            busy.start(400);
        h.sdk().clearCallLog();
        const qint64 before = h.sdk().framesDelivered(Z, 0);
        // The recording starts at the click, however long the click takes.
        QElapsedTimer recording;
        recording.start();
        h.recordButton()->click();
        // Waits for three seconds' worth of frames at the nominal rate.
        QTRY_VERIFY_WITH_TIMEOUT(h.sdk().framesDelivered(Z, 0) >= before + 3 * cameraRate, kPatienceMs);
        const double recordedSeconds = double(recording.elapsed()) / 1000.0;
        // A loaded machine may slow the camera below its nominal rate.
        const double deliveredRate = double(h.sdk().framesDelivered(Z, 0) - before) / recordedSeconds;
        QVERIFY(h.stopRecording());
        busy.stop();

        const QString path = m_movies.filePath("20260102030405.mp4");
        QCOMPARE(h.statusMessage(), path);
        const QStringList writers = h.sdk().calls("Kestnam_OpenVideo");
        QCOMPARE(writers.size(), 1);
        // Field 2 of "width, height, rate, bitrate, path" split on ", " is the rate.
        const int rate = writers.first().section(", ", 2, 2).toInt();
        // A camera at 30 fps expects min(25, 30) = 25; one at 10 fps expects 10. The rate may
        // differ by 2 either way.
        const int expectedRate = qMin(writerMost, int(std::lround(deliveredRate)));
        QVERIFY2(rate <= writerMost && qAbs(rate - expectedRate) <= 2,
                 qPrintable(QStringLiteral("%1 for a camera at %2 fps").arg(writers.first()).arg(deliveredRate)));
        const QVector<int> sequences = sequencesIn(path);
        QVERIFY(sequences.size() >= 2);
        // A fixed-rate writer: frame n is at n / rate.
        const double fileSeconds = double(sequences.size()) / rate;
        QVERIFY2(qAbs(fileSeconds - recordedSeconds) <= 0.1 * recordedSeconds,
                 qPrintable(QStringLiteral("%1 s of video for %2 s recorded").arg(fileSeconds).arg(recordedSeconds)));
        // Sorted, but repeats are allowed, where one frame fills time for frames the window did
        // not take.
        QVERIFY(std::is_sorted(sequences.begin(), sequences.end()));
        // The frames at either end may stand longer for those a busy window
        // did not take: the pace is that between the first and the last.
        const int first = int(sequences.lastIndexOf(sequences.first()));
        const int last = int(sequences.indexOf(sequences.last()));
        // The camera time the span covers, set against how long the same span plays at the
        // writer's rate.
        const double cameraSeconds = double(sequences.at(last) - sequences.at(first)) / deliveredRate;
        const double shownSeconds = double(last - first) / rate;
        QVERIFY2(qAbs(cameraSeconds - shownSeconds) <= 0.1 * recordedSeconds,
                 qPrintable(QStringLiteral("%1 s of the camera's time shown in %2 s").arg(cameraSeconds).arg(shownSeconds)));
    }

    // A recording that got no frame to the disk leaves no file, and no
    // message names one: neither the writer's nor the next try's "-2".
    void recordingWithoutAFileIsNotNamed_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<bool>("fullDisk");  // else stopped before the first frame
        QTest::newRow("zizozud, no frame") << "Zed" << false;
        QTest::newRow("zizozud, full disk") << "Zed" << true;
        QTest::newRow("kestnam, no frame") << "Kes" << false;
        QTest::newRow("kestnam, full disk") << "Kes" << true;
    }

    // Two failed recordings under "run" leave no file and no name. The next successful one must
    // still be run.mp4, not run-3.mp4.
    void recordingWithoutAFileIsNotNamed()
    {
        QFETCH(QString, camera);
        QFETCH(bool, fullDisk);
        MainWindowHarness h;
        QVERIFY(open(h, camera));
        setRecordName(h, "run");
        {
            // Lives only in this block, so the limit is gone before the final recording.
            std::unique_ptr<FileSizeLimit> full;
            if (fullDisk) {
                full = std::make_unique<FileSizeLimit>(0);
                QVERIFY(full->isValid());
            }
            // Two attempts, so the second would show run-2 if a failed attempt had used up the
            // name.
            for (int attempt = 1; attempt <= 2; ++attempt) {
                h.recordButton()->click();
                // In the no-frame case nothing is stepped, so the recording stops before its first
                // frame.
                if (fullDisk)
                    QVERIFY(step(h, camera, 3));
                // A writer that has seen its disk fail may have ended the recording itself.
                if (!isRecordLook(h))
                    QVERIFY(h.stopRecording());
                QVERIFY(isRecordLook(h));
                // The error may come later from the writing side, so the box count is polled.
                QTRY_COMPARE_WITH_TIMEOUT(h.script().criticalTexts().size(), attempt, kPatienceMs);
                QCOMPARE(h.script().criticalTexts().last(), text("ids_error_record_failed"));
                QCOMPARE(h.statusMessage(), QString());
                QCOMPARE(QDir(m_movies.path()).entryList(QDir::Files), QStringList());
            }
        }
        // With room again, the first free name is the one that failed.
        h.recordButton()->click();
        QVERIFY(step(h, camera, 2));
        QVERIFY(h.stopRecording());
        QCOMPARE(h.statusMessage(), m_movies.filePath("run.mp4"));
        QVERIFY(probeVideo(h.statusMessage(), false).frames > 0);
    }

    void writeFaultKeepsTheFramesBefore_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("message");
        // Each Zizozud frame goes through the program, which sees the failure at once.
        QTest::newRow("zizozud writer") << "Zed" << text("ids_error_recordwrite_failed");
        // A Kestnam camera records by itself; its stop tells of the lost frame.
        QTest::newRow("kestnam recording") << "Kes" << text("ids_error_record_failed");
    }

    // A write failure after three frames keeps those frames in a file that is finished and named
    // in the error box. The idle look returns, and the status bar stays empty.
    void writeFaultKeepsTheFramesBefore()
    {
        QFETCH(QString, camera);
        QFETCH(QString, message);
        const bool zizozud = camera == QLatin1String("Zed");
        MainWindowHarness h;
        QVERIFY(open(h, camera));
        h.recordButton()->click();
        QVERIFY(step(h, camera, 3));
        if (zizozud) {
            // The writing thread has the three frames on the disk before the next write fails.
            QTRY_COMPARE_WITH_TIMEOUT(h.sdk().calls("Kestnam_WriteVideo").size(), 3, kPatienceMs);
            QVERIFY(h.sdk().failNext("Kestnam_WriteVideo"));
        } else {
            QVERIFY(h.sdk().setFault(K, 0, "recordWriteFails", 1));
        }
        // Zizozud hands the first of these frames to the failing fourth write and must not hand
        // over the second.
        QVERIFY(step(h, camera, 2));
        // Kestnam shows nothing until the stop reports the lost frame.
        if (!zizozud) {
            QVERIFY(h.script().boxes.isEmpty());
            QVERIFY(h.stopRecording());
        }

        const QString path = m_movies.filePath("20260102030405.mp4");
        // The frames are written on a thread of their own, which reports the failure.
        QTRY_COMPARE_WITH_TIMEOUT(h.script().criticalTexts(), QStringList(message + '\n' + path), kPatienceMs);
        QCOMPARE(h.script().boxes.first().title, text("ids_error"));
        QVERIFY(isRecordLook(h));
        QVERIFY(previewBox(h)->isEnabled());
        QCOMPARE(h.statusMessage(), QString());
        if (zizozud) {
            // Nothing more is handed to the closed writer.
            QCOMPARE(h.sdk().calls("Kestnam_WriteVideo").size(), 4);
            QCOMPARE(h.sdk().calls("Kestnam_CloseVideo").size(), 1);
        }
        // Only the three frames before the fault, 2 to 4, are kept.
        QCOMPARE(sequencesIn(path), range(2, 3));
    }

    void panelStates_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<bool>("speedAfter");
        QTest::newRow("zizozud") << "Zed" << true;
        QTest::newRow("kestnam") << "Kes" << false;
    }

    // While recording, the preview combo and the speed slider are disabled and the snap button
    // stays enabled. After the stop, the combo returns and the slider returns only for Zizozud.
    void panelStates()
    {
        QFETCH(QString, camera);
        QFETCH(bool, speedAfter);
        MainWindowHarness h;
        QVERIFY(open(h, camera));
        QVERIFY(isRecordLook(h));
        // A Kestnam camera has no frame speed.
        QCOMPARE(speedSlider(h)->isEnabled(), speedAfter);

        h.recordButton()->click();
        QVERIFY(!isRecordLook(h));
        QCOMPARE(h.recordButton()->text(), text("ids_stop"));
        QVERIFY(!previewBox(h)->isEnabled());
        QVERIFY(!speedSlider(h)->isEnabled());
        QVERIFY(h.snapButton()->isEnabled());

        QVERIFY(step(h, camera, 2));
        QVERIFY(h.stopRecording());
        QVERIFY(isRecordLook(h));
        QVERIFY(previewBox(h)->isEnabled());
        QCOMPARE(speedSlider(h)->isEnabled(), speedAfter);
    }

    void cameraFailureFinishesTheFile_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString removal = text("ids_dscap_internal_surpriseremoval");
        const QString error = text("ids_dscap_internal_previewfail");
        QTest::newRow("zizozud removal") << "Zed" << "removal" << removal;
        QTest::newRow("zizozud error") << "Zed" << "errorAfter" << error;
        // A Kestnam camera reports its removal as an error.
        QTest::newRow("kestnam removal") << "Kes" << "removal" << error;
        QTest::newRow("kestnam error") << "Kes" << "errorAfter" << error;
    }

    // A camera lost while recording shows one error, closes the camera, and still finishes the
    // file under its name. The file holds an unbroken run of at least three frames from 2.
    void cameraFailureFinishesTheFile()
    {
        QFETCH(QString, camera);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        const Lib l = libOf(camera);
        MainWindowHarness h;
        QVERIFY(open(h, camera));
        h.recordButton()->click();
        if (fault == QLatin1String("removal")) {
            QVERIFY(step(h, camera, 4));
            // Unplugged after four recorded frames.
            QVERIFY(h.sdk().plug(l.lib, l.index, false));
        } else {
            // The fault is set to strike after four frames, and those four are then stepped.
            QVERIFY(h.sdk().setFault(l.lib, l.index, fault, 4));
            QVERIFY(step(h, camera, 4));
        }
        QTRY_VERIFY_WITH_TIMEOUT(h.script().criticalTexts().contains(message), kPatienceMs);
        QVERIFY(!h.sdk().isOpen(l.lib, l.index));

        const QString path = m_movies.filePath("20260102030405.mp4");
        // The file is named once it is finished.
        QTRY_COMPARE_WITH_TIMEOUT(h.statusMessage(), path, kPatienceMs);
        QCOMPARE(h.script().criticalTexts(), QStringList(message));
        const QVector<int> sequences = sequencesIn(path);
        // The exact count depends on when the failure is handled, so only a lower bound and a
        // gap-free run are checked.
        QVERIFY(sequences.size() >= 3);
        QCOMPARE(sequences, range(2, sequences.size()));
        QVERIFY(isRecordLook(h));
    }

    void closingWhileRecordingFinishesTheFile_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("how");
        // Two cameras times three ways of closing give six rows.
        for (const char* camera : {"Zed", "Kes"}) {
            QTest::addRow("%s, the video tab", camera) << camera << "tab";
            QTest::addRow("%s, the window", camera) << camera << "window";
            QTest::addRow("%s, destroyed without closing", camera) << camera << "destroyed";
        }
    }

    // Closing the tab or the window, or destroying the window without closing, closes the camera
    // and leaves the three recorded frames, 2 to 4, in the file with no error box.
    void closingWhileRecordingFinishesTheFile()
    {
        QFETCH(QString, camera);
        QFETCH(QString, how);
        const Lib l = libOf(camera);
        MainWindowHarness h;
        QVERIFY(open(h, camera));
        h.recordButton()->click();
        QVERIFY(step(h, camera, 3));
        if (how == QLatin1String("window")) {
            h.window()->close();
        } else if (how == QLatin1String("destroyed")) {
            h.destroyWindow();
        } else {
            QVERIFY(h.closeTab(0));
        }
        QVERIFY(!h.sdk().isOpen(l.lib, l.index));
        const QString path = m_movies.filePath("20260102030405.mp4");
        // A closed window finished the file before it went; a closed tab names it once it is finished.
        if (how == QLatin1String("tab"))
            QTRY_COMPARE_WITH_TIMEOUT(h.statusMessage(), path, kPatienceMs);
        QCOMPARE(sequencesIn(path), range(2, 3));
        QVERIFY(h.script().boxes.isEmpty());
    }

    // Old is Zizozud index 0 and New index 1; open() is not used, so indexes are given directly.
    void tabOfARemovedCameraLeavesTheNextOneAlone()
    {
        MainWindowHarness h;
        applicationStore().setValue("RecordPath", m_movies.path());
        QVERIFY(h.configure(R"({"zizozud": [{"name": "Old", "model": "Z-HD"}, {"name": "New", "model": "Z-Multi"}],
                                "kestnam": []})"));
        h.createWindow();
        QVERIFY(h.clickCamera("Old"));
        QVERIFY(h.stepFrames(Z, 0, 2));
        // Old is unplugged after two frames; its tab stays.
        QVERIFY(h.sdk().plug(Z, 0, false));
        QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 0), kPatienceMs);
        // A deep copy keeps the pixels as shown now, for comparing after the other camera records.
        const QImage last = h.shownImage(0).copy();

        QVERIFY(h.clickCamera("New"));
        QVERIFY(h.sdk().isStreaming(Z, 1));
        h.recordButton()->click();
        QVERIFY(h.stepFrames(Z, 1, 3));
        QCOMPARE(h.tabTitles().size(), 2);
        // The removed camera's tab keeps showing its last frame.
        QCOMPARE(h.shownImage(0), last);
        QCOMPARE(h.shownImage(1).size(), QSize(2048, 1536));

        // Closing the removed camera's tab must not stop the other tab's recording.
        QVERIFY(h.closeTab(0));
        QVERIFY(h.sdk().isStreaming(Z, 1));
        QCOMPARE(h.recordButton()->text(), text("ids_stop"));
        QVERIFY(h.stepFrames(Z, 1, 2));
        QVERIFY(h.stopRecording());
        QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_dscap_internal_surpriseremoval")));
        // New got no frame before the click, so its five recorded frames, three and then two, are
        // 1 to 5. The only error is the earlier removal.
        QCOMPARE(sequencesIn(h.statusMessage()), range(1, 5));
    }
};

QTEST_MAIN(TestMainWindowRecord)
#include "tst_mainwindowrecord.moc"
