// A long run of the real window against the stand-in's built-in cameras,
// streaming in real time: open each camera in turn, take a still, quick-save
// a frame, record a second of video, close every tab, and again, for the
// given number of seconds (60 without an argument). Prints the open
// descriptors, the resident size and the threads at the start, once every
// camera has had its first cycle, every ten seconds and at the end, then the
// resident size once the allocator has given back its free memory; a leak
// shows as figures that keep growing after the first cycles.
#include "framememory.h"
#include "mainwindowharness.h"
#include "processfigures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <malloc.h>

#include <cstdio>

namespace {

void print(const char* when, double seconds, const ProcessFigures& f)
{
    std::printf("%-7s %6.1f s  descriptors %4d  resident %7lld KiB  threads %3d\n", when, seconds, f.descriptors,
                f.residentKiB, f.threads);
    std::fflush(stdout);
}

struct Counts
{
    int openings = 0;
    int stills = 0;
    int quickSaves = 0;
    int recordings = 0;
};

class Soak
{
public:
    Soak(MainWindowHarness& harness, const QString& pictures, const QString& movies)
        : m_h(harness), m_pictures(pictures), m_movies(movies)
    {
    }

    // One camera through a still, a quick save and a recording, then every
    // tab closed. False when the camera does not show a picture.
    bool cycle(int line)
    {
        const int tabsBefore = m_h.tabTitles().size();
        if (!m_h.clickLine(line) || !QTest::qWaitFor([&] { return !m_h.shownImage(0).isNull(); }, 10000))
            return false;
        ++m_counts.openings;
        QTest::qWait(300);

        m_h.snapButton()->click();
        if (QTest::qWaitFor([&] { return m_h.tabTitles().size() > tabsBefore + 1; }, 5000))
            ++m_counts.stills;
        m_h.toolAction(2)->trigger();
        if (QTest::qWaitFor([&] { return !QDir(m_pictures).isEmpty(QDir::Files); }, 5000))
            ++m_counts.quickSaves;

        m_h.recordButton()->click();
        QTest::qWait(1000);
        if (m_h.stopRecording() && !QDir(m_movies).isEmpty(QDir::Files))
            ++m_counts.recordings;

        for (int tab = m_h.tabTitles().size() - 1; tab >= 0; --tab)
            m_h.closeTab(tab);
        // Only the run's own files, so the disk stays as it was.
        for (const QString& folder : {m_pictures, m_movies}) {
            for (const QString& file : QDir(folder).entryList(QDir::Files))
                QFile::remove(folder + QLatin1Char('/') + file);
        }
        return true;
    }

    const Counts& counts() const { return m_counts; }

private:
    MainWindowHarness& m_h;
    const QString m_pictures;
    const QString m_movies;
    Counts m_counts;
};

}  // namespace

int main(int argc, char** argv)
{
    // As the program starts.
    FrameMemory::MapLargeBlocks();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double runSeconds = argc > 1 ? QByteArray(argv[1]).toDouble() : 60.0;
    if (runSeconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds]\n", argv[0]);
        return 2;
    }

    QTemporaryDir pictures;
    QTemporaryDir movies;
    MainWindowHarness harness;
    if (!pictures.isValid() || !movies.isValid() || !harness.configure() || !harness.sdk().setStepMode(false)) {
        std::fprintf(stderr, "soak: %s\n", qPrintable(harness.errorString()));
        return 1;
    }
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
                        QStringLiteral("LumvarnX"));
        store.setValue(QStringLiteral("AutoSavePath"), pictures.path());
        store.setValue(QStringLiteral("RecordPath"), movies.path());
    }
    harness.createWindow();
    if (!QTest::qWaitFor([&] { return harness.cameraLineTexts().size() >= 2; }, 10000)) {
        std::fprintf(stderr, "soak: the camera list holds %s\n", qPrintable(harness.cameraLineTexts().join(", ")));
        return 1;
    }
    const int lines = harness.cameraLineTexts().size();

    QElapsedTimer clock;
    clock.start();
    const ProcessFigures start = ProcessFigures::now();
    print("start", 0, start);
    Soak soak(harness, pictures.path(), movies.path());
    qint64 nextReport = 10000;
    ProcessFigures first;
    for (int line = 0, cycles = 0; clock.elapsed() < qint64(runSeconds * 1000); line = (line + 1) % lines) {
        if (!soak.cycle(line)) {
            std::fprintf(stderr, "soak: %s showed no picture\n", qPrintable(harness.cameraLineTexts().value(line)));
            return 1;
        }
        // Every camera has been through its first cycle: what follows should stay put.
        if (++cycles == lines) {
            first = ProcessFigures::now();
            print("first", double(clock.elapsed()) / 1000, first);
        }
        if (clock.elapsed() >= nextReport) {
            print("run", double(clock.elapsed()) / 1000, ProcessFigures::now());
            nextReport += 10000;
        }
    }
    const ProcessFigures end = ProcessFigures::now();
    print("end", double(clock.elapsed()) / 1000, end);
    // Memory the allocator keeps for reuse is no leak; this shows what is left without it.
    malloc_trim(0);
    print("trimmed", double(clock.elapsed()) / 1000, ProcessFigures::now());

    const Counts& c = soak.counts();
    const QStringList messages = harness.script().criticalTexts();
    std::printf("openings %d  stills %d  quick saves %d  recordings %d  error messages %d\n", c.openings, c.stills,
                c.quickSaves, c.recordings, int(messages.size()));
    for (const QString& message : messages)
        std::printf("  message: %s\n", qPrintable(message));
    std::printf("growth: descriptors %+d  resident %+lld KiB  threads %+d\n", end.descriptors - start.descriptors,
                end.residentKiB - start.residentKiB, end.threads - start.threads);
    std::printf("growth after the first cycles: resident %+lld KiB\n", end.residentKiB - first.residentKiB);
    harness.destroyWindow();
    return 0;
}
