// Per-camera settings of Zizozud cameras: stored when the camera closes,
// applied when it opens again, through restarts, clamped on the way in.
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maintabwidget.h"
#include "panelprobe.h"
#include "patience.h"
#include "rycapturepanel.h"
#include "rycolorpanel.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

const SimSdkControl::Library Z = SimSdkControl::Zizozud;

// Builds a simulated-SDK scenario with `cameras` Zizozud cameras that all share the name "Zed" but
// carry distinct ids zed-1, zed-2 and so on. Each has the exposure range 100..1000100 with default
// 10000. The shared name is what camerasOfOneNameShareAGroup depends on, and the maximum 1000100
// is the limit expected in the "exposure beyond the camera" row.
QString Scenario(int cameras = 1)
{
    QStringList list;
    for (int i = 1; i <= cameras; ++i)
        list << QStringLiteral(R"({"name": "Zed", "id": "zed-%1", "model": "Z-Multi",
                                   "exposure": {"min": 100, "max": 1000100, "def": 10000}})")
                    .arg(i);
    return QStringLiteral(R"({"zizozud": [%1]})").arg(list.join(QLatin1String(", ")));
}

using Values = QMap<QString, qint64>;

// Seeds the "Zed" group before the window opens, so the opening finds these values. Each value is
// stored as quint64, so -20 is kept as its two's-complement unsigned form; the checks below
// compare through toULongLong() against the same cast. The QSettings object writes its file when
// it goes out of scope at the end of this function.
void Store(const Values& values)
{
    QSettings store;
    store.beginGroup(QStringLiteral("Zed"));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.setValue(it.key(), quint64(it.value()));
}

// The puts with which the opening applies the stored values, "entry(args)"
// without the handle: the sixteen that follow the frame-speed query.
QStringList Applied(MainWindowHarness& h)
{
    QStringList applied;
    bool started = false;
    // Puts made before the Zizozud_get_MaxSpeed query are ignored, and only the first sixteen
    // after it are kept, which is the length of kDefaults. Puts from later user changes therefore
    // stay out of the comparison. section(", ", 1) drops the first argument, the handle: "h, 6503,
    // 1000" becomes "6503, 1000".
    for (const SimSdkControl::Call& call : h.sdk().callLog(Z)) {
        if (call.entry == QLatin1String("Zizozud_get_MaxSpeed"))
            started = true;
        else if (started && call.entry.contains(QLatin1String("_put_")) && applied.size() < 16)
            applied << call.entry + QLatin1Char('(') + call.args.section(QLatin1String(", "), 1) + QLatin1Char(')');
    }
    return applied;
}

// Gives one string per recorded call to `entry`. The checks here expect a single call, so a list
// such as {"0"} or {"512, 384, 1536, 1152"} is compared whole.
QStringList Sent(MainWindowHarness& h, const char* entry)
{
    return h.sdk().callArgs(QLatin1String(entry));
}

// The sixteen puts of an opening that finds no stored values, in the order they are issued.
// TempTint carries temperature and tint together, 6503 and 1000.
const QStringList kDefaults = {
    "Zizozud_put_AutoExpoEnable(0)", "Zizozud_put_AutoExpoTarget(120)", "Zizozud_put_ExpoTime(10000)",
    "Zizozud_put_ExpoAGain(100)",    "Zizozud_put_TempTint(6503, 1000)", "Zizozud_put_Hue(0)",
    "Zizozud_put_Saturation(128)",   "Zizozud_put_Brightness(0)",        "Zizozud_put_Contrast(0)",
    "Zizozud_put_Gamma(100)",        "Zizozud_put_Chrome(0)",            "Zizozud_put_Speed(3)",
    "Zizozud_put_HZ(2)",             "Zizozud_put_HFlip(0)",             "Zizozud_put_VFlip(0)",
    "Zizozud_put_Mode(0)",
};

// Creates the window only if none exists, so the call after destroyWindow builds a fresh one. It
// waits up to kPatienceMs for camera line `line`, clicks it, and reports whether that camera
// streams. False therefore covers both a line that never appeared and a start that failed, and
// failedStartKeepsTheStoredValues relies on the second case.
bool Open(MainWindowHarness& h, int line = 0)
{
    if (!h.window())
        h.createWindow();
    if (!QTest::qWaitFor([&] { return h.cameraLines().size() > line; }, kPatienceMs))
        return false;
    h.clickLine(line);
    return h.sdk().isStreaming(Z, line);
}

// Returns the hue slider of the first RyColorPanel that is not hidden, or nullptr if every one is
// hidden.
QSlider* HueSlider(MainWindow* window)
{
    for (RyColorPanel* panel : window->findChildren<RyColorPanel*>()) {
        if (!panel->isHidden())
            return PanelSlider(panel, "hue");
    }
    return nullptr;
}

// Counts the times a file of a folder is put in place anew: the settings
// store writes a temporary file beside it and renames that over it. The
// temporary names differ, so the kernel merges none of these events.
class Rewrites
{
public:
    // Watches `folder` only for IN_MOVED_FROM, which reports the old name of each rename, here the
    // temporary file. If either inotify call fails, m_watch stays -1 and isValid() is false.
    // IN_NONBLOCK lets of() stop once the queue is drained instead of waiting for more events.
    explicit Rewrites(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_FROM);
    }
    ~Rewrites()
    {
        // Closing the inotify descriptor also releases its watch.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_watch >= 0; }

    // Rewrites of `name` since the last call.
    int of(const QString& name)
    {
        // Reads until read() returns -1, which happens once the queue is empty because the
        // descriptor is non-blocking. A rename counts when its old name is `name` plus a dot plus
        // anything. For name "s.conf", "s.conf.x1" counts, while "s.conf" itself and "t.conf.x1"
        // do not.
        int count = 0;
        // Aligned for inotify_event so that the cast below reads a properly aligned header. One
        // read may return several records, and the outer loop reads again until none are left.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events on the watched folder itself have len 0 and no name; they are skipped
                // here, but are still stepped over below.
                if (event->len > 0 && QFile::decodeName(event->name).startsWith(name + QLatin1Char('.')))
                    ++count;
                // A record is the fixed header followed by `len` bytes of name, padding included,
                // so this moves to the next header.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    // The inotify descriptor; it is negative if inotify_init1 failed, and the destructor then
    // closes nothing.
    int m_fd;
    int m_watch = -1;
};

}  // namespace

// Each slot builds its own harness and seeds the "Zed" group before configure(), so the opening
// reads exactly what the slot stored.
class TestMainWindowCamSettings : public QObject
{
    Q_OBJECT

private slots:
    void firstOpeningTakesTheDefaults();
    void storedValuesAreClamped_data();
    void storedValuesAreClamped();
    void previewIndexBeyondTheModelIsClamped();
    void refusedStoredPreviewShowsTheRunningSize();
    void cameraWithoutStillSizesSnapsAtTheRestoredPreview();
    void everyKeySurvivesCloseRestartAndReopen();
    void camerasOfOneNameShareAGroup();
    void failedStartKeepsTheStoredValues();
    void removedCameraKeepsTheStoredValues();
    void closingWritesTheFileOnce();
};

void TestMainWindowCamSettings::firstOpeningTakesTheDefaults()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    QVERIFY(h.configure(Scenario()));
    QVERIFY(Open(h));
    QCOMPARE(Applied(h), kDefaults);
    QCOMPARE(Sent(h, "Zizozud_put_eSize"), QStringList{"0"});
    // The camera's own rectangles on 2048 x 1536 go back to it: the centre
    // half for the exposure, a quarter lower right of it for the white balance.
    QCOMPARE(Sent(h, "Zizozud_put_AEAuxRect"), QStringList{"512, 384, 1536, 1152"});
    // The exposure rectangle is 1024 x 768, half of each side of 2048 x 1536. The white-balance
    // rectangle is 512 x 384, a quarter of each side, starting at 1280, 960.
    QCOMPARE(Sent(h, "Zizozud_put_AWBAuxRect"), QStringList{"1280, 960, 1792, 1344"});
}

// Each row stores one key and names the one put expected in its place. The auto-exposure target
// becomes 16 from 10 and 220 from 300. An enable of 5 becomes 1. Gain 1 rises to 100. A
// temperature of 100 rises to 2000 while the tint keeps 1000, and a tint of 9000 falls to 2500
// while the temperature keeps 6503. Hue -20 passes unchanged, showing that a negative value
// survives storage as quint64.
void TestMainWindowCamSettings::storedValuesAreClamped_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QString>("applied");

    QTest::newRow("target below") << "AutoExposureTarget" << qint64(10) << "Zizozud_put_AutoExpoTarget(16)";
    QTest::newRow("target above") << "AutoExposureTarget" << qint64(300) << "Zizozud_put_AutoExpoTarget(220)";
    QTest::newRow("auto exposure") << "AutoExposureEnable" << qint64(5) << "Zizozud_put_AutoExpoEnable(1)";
    QTest::newRow("exposure beyond the camera") << "ExposureTime" << qint64(5000000) << "Zizozud_put_ExpoTime(1000100)";
    QTest::newRow("gain below the camera") << "ExposureAGain" << qint64(1) << "Zizozud_put_ExpoAGain(100)";
    QTest::newRow("temperature") << "WhiteBalanceTemp" << qint64(100) << "Zizozud_put_TempTint(2000, 1000)";
    QTest::newRow("tint") << "WhiteBalanceTint" << qint64(9000) << "Zizozud_put_TempTint(6503, 2500)";
    QTest::newRow("negative hue") << "Hue" << qint64(-20) << "Zizozud_put_Hue(-20)";
    // A mains frequency of 7 becomes 2, a frame speed of 9 becomes 3, and a BinSkip of 4 becomes
    // Mode 1.
    QTest::newRow("mains frequency") << "PowerFrequency" << qint64(7) << "Zizozud_put_HZ(2)";
    QTest::newRow("frame speed above the highest") << "FrameSpeed" << qint64(9) << "Zizozud_put_Speed(3)";
    QTest::newRow("sampling") << "BinSkip" << qint64(4) << "Zizozud_put_Mode(1)";
}

void TestMainWindowCamSettings::storedValuesAreClamped()
{
    QFETCH(QString, key);
    QFETCH(qint64, stored);
    QFETCH(QString, applied);
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    Store({{key, stored}});
    QVERIFY(h.configure(Scenario()));
    QVERIFY(Open(h));
    QStringList expected = kDefaults;
    // `entry` is the text before '(', for example "Zizozud_put_TempTint". Matching on entry plus
    // '(' replaces only the put of exactly that name. Because the whole list must match, the clamp
    // may change no other put.
    const QString entry = applied.section(QLatin1Char('('), 0, 0);
    for (QString& line : expected) {
        if (line.startsWith(entry + QLatin1Char('(')))
            line = applied;
    }
    QCOMPARE(Applied(h), expected);
}

void TestMainWindowCamSettings::previewIndexBeyondTheModelIsClamped()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    // Index 9 is beyond the model's preview list. The opening sends 3, and the capture panel's
    // combo box shows "640 x 480".
    Store({{"PreviewResolution", 9}});
    QVERIFY(h.configure(Scenario()));
    QVERIFY(Open(h));
    QCOMPARE(Sent(h, "Zizozud_put_eSize"), QStringList{"3"});
    auto* preview = h.window()->findChildren<RyCapturePanel*>().first()->findChild<QComboBox*>();
    QCOMPARE(preview->currentText(), QStringLiteral("640 x 480"));
}

void TestMainWindowCamSettings::refusedStoredPreviewShowsTheRunningSize()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    Store({{"PreviewResolution", 2}});
    QVERIFY(h.configure(Scenario()));
    // The next eSize put fails, so the stored index 2 is refused. After one frame, both the image
    // and the combo box show the size the camera is really running.
    QVERIFY(h.sdk().failNext(QStringLiteral("Zizozud_put_eSize")));
    QVERIFY(Open(h));
    QVERIFY(h.stepFrames(Z, 0));
    const QSize shown = h.shownImage(0).size();
    QCOMPARE(shown, QSize(2048, 1536));
    QCOMPARE(h.previewBox()->currentText(), QStringLiteral("2048 x 1536"));
    // So the stored size can be chosen again.
    h.sdk().clearCallLog();
    // The box must not already sit on 2. Otherwise setCurrentIndex would emit no change, and no
    // eSize put would be sent.
    h.previewBox()->setCurrentIndex(2);
    QCOMPARE(Sent(h, "Zizozud_put_eSize"), QStringList{"2"});
}

void TestMainWindowCamSettings::cameraWithoutStillSizesSnapsAtTheRestoredPreview()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    Store({{"PreviewResolution", 2}});
    // This Z-HD scenario gives no exposure range. Snap is sent with the restored preview index 2,
    // and the snapped picture comes out at 640 x 480.
    QVERIFY(h.configure(QStringLiteral(R"({"zizozud": [{"name": "Zed", "id": "zed-1", "model": "Z-HD"}]})")));
    QVERIFY(Open(h));
    QVERIFY(h.stepFrames(Z, 0));
    h.snapButton()->click();
    QCOMPARE(Sent(h, "Zizozud_Snap"), QStringList{"2"});
    // The snapped picture arrives through frames, so each poll steps the camera once more until a
    // second tab has opened.
    QVERIFY(QTest::qWaitFor(
        [&] {
            h.stepFrames(Z, 0);
            return h.tabs()->count() == 2;
        },
        kPatienceMs));
    QCOMPARE(h.shownImage(1).size(), QSize(640, 480));
}

void TestMainWindowCamSettings::everyKeySurvivesCloseRestartAndReopen()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    // All 26 keys, each set away from its default, so each one can be traced to its own put,
    // rectangle or combo text after the reopening.
    Values values{
        {"AutoExposureEnable", 1}, {"AutoExposureTarget", 150}, {"ExposureTime", 40100}, {"ExposureAGain", 250},
        {"WhiteBalanceTemp", 5000}, {"WhiteBalanceTint", 1200}, {"Hue", 30},          {"Saturation", 90},
        {"Brightness", 10},        {"Contrast", -30},          {"Gamma", 120},        {"MonochromeEnable", 1},
        {"FrameSpeed", 1},         {"PowerFrequency", 1},      {"VFlip", 1},          {"HFlip", 1},
        {"BinSkip", 1},            {"WBRectLeft", 200},        {"WBRectTop", 100},    {"WBRectRight", 400},
        {"WBRectBottom", 300},     {"ExpRectLeft", 300},       {"ExpRectTop", 150},   {"ExpRectRight", 700},
        {"ExpRectBottom", 450},    {"PreviewResolution", 2},
    };
    Store(values);
    QVERIFY(h.configure(Scenario()));
    QVERIFY(Open(h));

    // The user moves one value; the closing must read the camera, and it
    // writes the group anew.
    QSlider* hue = HueSlider(h.window());
    QVERIFY(hue);
    hue->setValue(-20);
    values["Hue"] = -20;
    // The group is deleted before the close, so any key found afterwards was written by the
    // closing. The count check then proves that the closing writes all 26 keys and no others.
    QSettings().remove(QStringLiteral("Zed"));
    QVERIFY(h.closeTab(0));
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 0), kPatienceMs);
    {
        QSettings store;
        store.beginGroup(QStringLiteral("Zed"));
        QCOMPARE(store.childKeys().size(), values.size());
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            QVERIFY2(store.value(it.key()).toULongLong() == quint64(it.value()), qPrintable(it.key()));
    }

    // Destroying the window stands for the restart. Clearing the log leaves Applied with only the
    // puts of the second opening.
    h.destroyWindow();
    h.sdk().clearCallLog();
    QVERIFY(Open(h));
    // MonochromeEnable comes back as Chrome, PowerFrequency as HZ and BinSkip as Mode. Temperature
    // and tint again travel in one TempTint put.
    QCOMPARE(Applied(h), QStringList({
                             "Zizozud_put_AutoExpoEnable(1)", "Zizozud_put_AutoExpoTarget(150)",
                             "Zizozud_put_ExpoTime(40100)", "Zizozud_put_ExpoAGain(250)",
                             "Zizozud_put_TempTint(5000, 1200)", "Zizozud_put_Hue(-20)",
                             "Zizozud_put_Saturation(90)", "Zizozud_put_Brightness(10)",
                             "Zizozud_put_Contrast(-30)", "Zizozud_put_Gamma(120)", "Zizozud_put_Chrome(1)",
                             "Zizozud_put_Speed(1)", "Zizozud_put_HZ(1)", "Zizozud_put_HFlip(1)",
                             "Zizozud_put_VFlip(1)", "Zizozud_put_Mode(1)",
                         }));
    QCOMPARE(Sent(h, "Zizozud_put_eSize"), QStringList{"2"});
    QCOMPARE(Sent(h, "Zizozud_put_AWBAuxRect"), QStringList{"200, 100, 400, 300"});
    QCOMPARE(Sent(h, "Zizozud_put_AEAuxRect"), QStringList{"300, 150, 700, 450"});
    auto* preview = h.window()->findChildren<RyCapturePanel*>().first()->findChild<QComboBox*>();
    QVERIFY(preview);
    // For the Z-Multi model, index 2 reads "1366 x 768".
    QCOMPARE(preview->currentText(), QStringLiteral("1366 x 768"));
}

void TestMainWindowCamSettings::camerasOfOneNameShareAGroup()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    // Two cameras share the name "Zed" but have different ids. A hue set on the first comes back
    // when the second opens, and only one "Zed" group exists, so the stored values follow the
    // name, not the id.
    QVERIFY(h.configure(Scenario(2)));
    QVERIFY(Open(h, 0));
    HueSlider(h.window())->setValue(-20);
    QVERIFY(h.closeTab(0));
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 0), kPatienceMs);

    h.sdk().clearCallLog();
    QVERIFY(Open(h, 1));
    QVERIFY(Applied(h).contains(QStringLiteral("Zizozud_put_Hue(-20)")));
    QCOMPARE(QSettings().childGroups().count(QStringLiteral("Zed")), 1);
}

void TestMainWindowCamSettings::failedStartKeepsTheStoredValues()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    Store({{"Hue", -20}});
    QVERIFY(h.configure(Scenario()));
    // With the startFails fault set, Open returns false. The harness script records exactly one
    // box, and the group still holds only the seeded Hue. A failed start therefore writes no other
    // key.
    QVERIFY(h.sdk().setFault(Z, 0, QStringLiteral("startFails"), 1));
    QVERIFY(!Open(h));
    QCOMPARE(h.script().boxes.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 0), kPatienceMs);
    QSettings store;
    store.beginGroup(QStringLiteral("Zed"));
    QCOMPARE(store.childKeys(), QStringList{"Hue"});
    QCOMPARE(store.value(QStringLiteral("Hue")).toULongLong(), quint64(qint64(-20)));
}

void TestMainWindowCamSettings::removedCameraKeepsTheStoredValues()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    const Values values{{"Saturation", 90},  {"Hue", -20},         {"FrameSpeed", 1},
                        {"ExpRectLeft", 300}, {"ExpRectTop", 150}, {"ExpRectRight", 700},
                        {"ExpRectBottom", 450}, {"PreviewResolution", 2}};
    Store(values);
    QVERIFY(h.configure(Scenario()));
    QVERIFY(Open(h));
    // Unplugging a streaming camera closes it and records one box. Every seeded key keeps its
    // value afterwards.
    QVERIFY(h.sdk().plug(Z, 0, false));
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 0), kPatienceMs);
    QCOMPARE(h.script().boxes.size(), 1);
    QSettings store;
    store.beginGroup(QStringLiteral("Zed"));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QVERIFY2(store.value(it.key()).toULongLong() == quint64(it.value()), qPrintable(it.key()));
}

void TestMainWindowCamSettings::closingWritesTheFileOnce()
{
    MainWindowHarness h;
    QVERIFY2(h.isValid(), qPrintable(h.errorString()));
    Store({{"Hue", -20}});
    // The file exists already because Store's QSettings wrote it on leaving scope. The watch
    // starts after Open, so writes made by the opening are not counted.
    const QFileInfo file(QSettings().fileName());
    QVERIFY(file.isFile());
    QVERIFY(h.configure(Scenario()));
    QVERIFY(Open(h));
    Rewrites rewrites(file.path());
    QVERIFY(rewrites.isValid());

    QVERIFY(h.closeTab(0));
    QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(Z, 0), kPatienceMs);
    // of() counts only the rewrites since its previous call, so the check below counts the window
    // close alone.
    QCOMPARE(rewrites.of(file.fileName()), 1);
    // The panel states as well, when the window closes.
    QVERIFY(h.window()->close());
    QCOMPARE(rewrites.of(file.fileName()), 1);
    QSettings store;
    QCOMPARE(store.value(QStringLiteral("Zed/Hue")).toULongLong(), quint64(qint64(-20)));
    // PreviewResolution was never seeded; the closing stored the running index 0.
    QCOMPARE(store.value(QStringLiteral("Zed/PreviewResolution")).toULongLong(), quint64(0));
    QVERIFY(store.contains(QStringLiteral("PanelStatus/PanelHist")));
}

QTEST_MAIN(TestMainWindowCamSettings)
#include "tst_mainwindowcamsettings.moc"
