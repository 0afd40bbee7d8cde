/*
 * Tests the dark-field panel. A capture averages a chosen number of frames from an open Zizozud
 * camera and shows "n / N" progress while it runs. Once the capture ends, checking the enable box
 * subtracts that average from later frames, floored at zero. DfcControls finds the panel's button,
 * enable box, frame spin box and labels. FrameLog copies every frame the window sends to its
 * views, so pixel values can be compared before and after correction. The cases cover stopping
 * early, closing or unplugging the camera during a capture, changing to a camera of another size,
 * and Kestnam cameras, which get no capture.
 */
#include "maintabwidget.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maploader.h"
#include "patience.h"
#include "rydfcpanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

#include <vector>

namespace {

const SimSdkControl::Library Z = SimSdkControl::Zizozud;
const SimSdkControl::Library K = SimSdkControl::Kestnam;

// A covered lens on a 5 x 4 sensor with one hot pixel inside the frame.
const QString kScenario = QStringLiteral(
    R"({"zizozud": [{"name": "Tiny", "model": "Z-Tiny", "lensCap": true, "hotPixels": [[2, 1]]},
                    {"name": "Zed", "model": "Z-HD"}],
        "kestnam": [{"name": "Kes", "width": 5, "height": 4}]})");
// Matches "hotPixels": [[2, 1]] of the Tiny camera.
const int kHotX = 2, kHotY = 1;
// Row length in bytes of the 5-pixel frames. At the three bytes per pixel that pixel() reads, a
// row is 15 bytes, and QImage pads each row to a multiple of 4, giving 16.
const int kStride = 16;

QString text(const char* id)
{
    // Looks the UI string up in the default-language map, so the button checks compare against the
    // same text the panel shows.
    return MapLoader(LANG_DEFAULT).GetMap().value(QLatin1String(id));
}

struct DfcControls {
    QPushButton* button = nullptr;
    QCheckBox* enable = nullptr;
    QSpinBox* frames = nullptr;
    QList<QLabel*> labels;

    explicit DfcControls(MainWindow* window)
    {
        auto* panel = window->findChild<RyDfcPanel*>();
        // Keeps the last push button with non-empty text; buttons without text are skipped. The
        // check box and spin box are the first of their kind found in the panel.
        for (QPushButton* candidate : panel->findChildren<QPushButton*>()) {
            if (!candidate->text().isEmpty())
                button = candidate;
        }
        enable = panel->findChild<QCheckBox*>();
        frames = panel->findChild<QSpinBox*>();
        labels = panel->findChildren<QLabel*>();
    }

    // "n / N" while a capture runs, " " once it has ended, empty before.
    QString progress() const
    {
        // Matches text like "4 / 10" or a single space. An empty label matches neither, so
        // progress() returns an empty string before any capture.
        const QRegularExpression shape(QStringLiteral("^(\\d+ / \\d+| )$"));
        for (QLabel* label : labels) {
            if (shape.match(label->text()).hasMatch())
                return label->text();
        }
        return QString();
    }
};

// Every frame handed to the views, as handed.
struct FrameLog {
    std::vector<std::vector<unsigned char>> frames;

    explicit FrameLog(MainWindow* window)
    {
        QObject::connect(window, &MainWindow::sendBmpToDisplay, window,
                         [this](const QImage& frame) {
                             // The bytes are copied at emission, so later changes to the image's
                             // buffer cannot alter a frame already logged.
                             frames.emplace_back(frame.constBits(), frame.constBits() + frame.sizeInBytes());
                         });
    }
    int pixel(size_t frame, int x, int y, int channel) const
    {
        // For the hot pixel's green channel, the offset is 1 * 16 + 2 * 3 + 1 = 23.
        return frames.at(frame)[size_t(y) * kStride + size_t(x) * 3 + size_t(channel)];
    }
};

bool openCamera(MainWindowHarness& h, const QString& camera)
{
    if (!QTest::qWaitFor([&] { return h.cameraLineTexts().contains(camera); }, kPatienceMs))
        return false;
    // Requires a tab to be open after the click; whether the camera streams is not checked here.
    return h.clickCamera(camera) && h.tabs()->count() > 0;
}

}  // namespace

class TestMainWindowDfc : public QObject
{
    Q_OBJECT

private slots:
    void captureShowsProgressThenCorrects();
    void secondClickEndsWithTheAverageSoFar();
    void aCameraOfAnotherSizeDropsTheDarkField();
    void captureEndsWithItsCamera_data();
    void captureEndsWithItsCamera();
    void kestnamCameraOffersNoCapture();
};

void TestMainWindowDfc::captureShowsProgressThenCorrects()
{
    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    h.createWindow();
    QVERIFY(openCamera(h, "Tiny"));
    DfcControls dfc(h.window());
    QVERIFY(!dfc.enable->isEnabled());
    FrameLog log(h.window());

    // Each of the first nine frames adds one to the progress and leaves the button on stop. The
    // tenth ends the capture. Log entries 0 to 9 are the collected frames, 10 is the first
    // corrected frame and 11 the frame after unchecking.
    dfc.frames->setValue(10);
    dfc.button->click();
    QCOMPARE(dfc.button->text(), text("ids_stop"));
    for (int i = 1; i <= 9; ++i) {
        QVERIFY(h.stepFrames(Z, 0, 1));
        QCOMPARE(dfc.progress(), QStringLiteral("%1 / 10").arg(i));
        QCOMPARE(dfc.button->text(), text("ids_stop"));
    }
    QVERIFY(h.stepFrames(Z, 0, 1));
    QCOMPARE(dfc.progress(), QStringLiteral(" "));
    QCOMPARE(dfc.button->text(), text("ids_capture"));
    QVERIFY(dfc.enable->isEnabled());
    // Frames being collected are shown as they come, hot pixel and all.
    QCOMPARE(log.frames.size(), size_t(10));
    for (size_t i = 0; i < log.frames.size(); ++i)
        QVERIFY(log.pixel(i, kHotX, kHotY, 1) > 200);

    dfc.enable->setChecked(true);
    QVERIFY(h.stepFrames(Z, 0, 1));
    for (int channel = 0; channel < 3; ++channel)
        QVERIFY2(log.pixel(10, kHotX, kHotY, channel) < 16, "the hot pixel is repaired");

    dfc.enable->setChecked(false);
    QVERIFY(h.stepFrames(Z, 0, 1));
    QVERIFY(log.pixel(11, kHotX, kHotY, 1) > 200);
}

void TestMainWindowDfc::secondClickEndsWithTheAverageSoFar()
{
    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    h.createWindow();
    QVERIFY(openCamera(h, "Tiny"));
    DfcControls dfc(h.window());
    FrameLog log(h.window());

    dfc.frames->setValue(10);
    dfc.button->click();
    QVERIFY(h.stepFrames(Z, 0, 4));
    QCOMPARE(dfc.progress(), QStringLiteral("4 / 10"));
    dfc.button->click();
    QCOMPARE(dfc.progress(), QStringLiteral(" "));
    QCOMPARE(dfc.button->text(), text("ids_capture"));
    QVERIFY(dfc.enable->isEnabled());

    // The camera hands out its last frame again: the fourth, now corrected.
    dfc.enable->setChecked(true);
    // The window fetches the camera's last frame again, the same one as log entry 3. With the box
    // checked, entry 4 must equal entry 3 minus the integer mean of entries 0 to 3, per channel
    // and floored at 0. For example, 40, 44, 42 and 46 give a mean of 43, so the result is 3.
    emit h.window()->eventOccurred(ZIZOZUD_EVENT_IMAGE);
    QTRY_COMPARE_WITH_TIMEOUT(log.frames.size(), size_t(5), kPatienceMs);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            // The hot pixel is left out; its repair is checked in
            // captureShowsProgressThenCorrects.
            if (x == kHotX && y == kHotY)
                continue;
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (size_t f = 0; f < 4; ++f)
                    sum += log.pixel(f, x, y, c);
                const int expected = qMax(0, log.pixel(3, x, y, c) - sum / 4);
                QCOMPARE(log.pixel(4, x, y, c), expected);
            }
        }
    }
}

void TestMainWindowDfc::aCameraOfAnotherSizeDropsTheDarkField()
{
    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    h.createWindow();
    QVERIFY(openCamera(h, "Tiny"));
    DfcControls dfc(h.window());
    dfc.frames->setValue(2);
    dfc.button->click();
    QVERIFY(h.stepFrames(Z, 0, 2));
    dfc.enable->setChecked(true);

    // The same camera again keeps its dark field.
    QVERIFY(h.closeTab(0));
    QVERIFY(openCamera(h, "Tiny"));
    QVERIFY(dfc.enable->isEnabled());
    QVERIFY(dfc.enable->isChecked());

    QVERIFY(h.closeTab(0));
    // Zed is 1920 x 1080, unlike Tiny's 5 x 4, so the box is unchecked and disabled, and the frame
    // is shown at full size.
    QVERIFY(openCamera(h, "Zed"));
    QVERIFY(h.sdk().isStreaming(Z, 1));
    QVERIFY(!dfc.enable->isChecked());
    QVERIFY(!dfc.enable->isEnabled());
    // Its frames reach the view untouched by an engine of the old size.
    QVERIFY(h.stepFrames(Z, 1, 1));
    QCOMPARE(h.shownImage(0).size(), QSize(1920, 1080));
}

void TestMainWindowDfc::captureEndsWithItsCamera_data()
{
    // The columns are the camera, whether a finished dark field exists before the second capture,
    // the frames stepped before that capture ends, how it ends, and whether a dark field remains
    // afterwards. Closing the tab after 3 frames keeps the average of those three. Stopping or
    // removal before any frame leaves only the earlier dark field, if there was one.
    QTest::addColumn<QString>("camera");
    QTest::addColumn<bool>("earlierDarkField");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("darkFieldLeft");

    QTest::newRow("Zizozud stopped before its first frame") << "Tiny" << false << 0 << "stop" << false;
    QTest::newRow("Zizozud stopped before its first frame, earlier dark field")
        << "Tiny" << true << 0 << "stop" << true;
    QTest::newRow("Zizozud tab closed during the capture") << "Tiny" << false << 3 << "close tab" << true;
    QTest::newRow("Zizozud removed before its first frame") << "Tiny" << false << 0 << "removal" << false;
    QTest::newRow("Zizozud removed, then a camera of another size")
        << "Tiny" << true << 3 << "other size" << false;
}

void TestMainWindowDfc::captureEndsWithItsCamera()
{
    QFETCH(QString, camera);
    QFETCH(bool, earlierDarkField);
    QFETCH(int, frames);
    QFETCH(QString, ending);
    QFETCH(bool, darkFieldLeft);
    const SimSdkControl::Library lib = camera == "Kes" ? K : Z;

    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    h.createWindow();
    QVERIFY(openCamera(h, camera));
    DfcControls dfc(h.window());
    if (earlierDarkField) {
        dfc.frames->setValue(2);
        dfc.button->click();
        QVERIFY(h.stepFrames(lib, 0, 2));
        QVERIFY(dfc.enable->isEnabled());
        dfc.enable->setChecked(true);
    }
    dfc.frames->setValue(10);
    dfc.button->click();
    QCOMPARE(dfc.button->text(), text("ids_stop"));
    QVERIFY(h.stepFrames(lib, 0, frames));

    if (ending == "stop") {
        dfc.button->click();
    } else if (ending == "close tab") {
        QVERIFY(h.closeTab(0));
    } else {
        QVERIFY(h.sdk().plug(lib, 0, false));
        QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(lib, 0), kPatienceMs);
    }
    // Button, progress, enable box: the look of an ended capture.
    auto look = [&] {
        return QStringList{dfc.button->text(), dfc.progress(), dfc.enable->isEnabled() ? "enabled" : "disabled",
                           dfc.enable->isChecked() ? "checked" : "unchecked"};
    };
    // The box stays checked only if a dark field remains and the earlier one had been checked. A
    // dark field left by the ended capture itself starts unchecked.
    const QStringList ended{text("ids_capture"), " ", darkFieldLeft ? "enabled" : "disabled",
                            darkFieldLeft && earlierDarkField ? "checked" : "unchecked"};

    int index = 0;
    if (ending == "other size") {
        QVERIFY(openCamera(h, "Zed"));
        // For "other size", the camera that is stepped later is Zed at index 1.
        index = 1;
    } else {
        QCOMPARE(look(), ended);
        if (ending != "stop") {
            // The next session of the same camera adds nothing to the ended capture.
            QVERIFY(h.sdk().plug(lib, 0, true));
            emit h.window()->eventHotPlug();
            QVERIFY(openCamera(h, camera));
        }
    }
    // The look must hold after reopening and after three more frames. New frames neither resume
    // nor extend the ended capture.
    QCOMPARE(look(), ended);
    QVERIFY(h.stepFrames(lib, index, 3));
    QCOMPARE(look(), ended);
}

void TestMainWindowDfc::kestnamCameraOffersNoCapture()
{
    // Its frames never reach the engine: a capture there could never end.
    MainWindowHarness h;
    QVERIFY(h.configure(kScenario));
    h.createWindow();
    DfcControls dfc(h.window());
    const QString initial = dfc.button->text();
    // The button and spin box are disabled only while Kes is open, and are enabled again for Tiny.
    // The button text ends as it began, so no capture was started.
    for (const char* camera : {"Tiny", "Kes", "Tiny"}) {
        QVERIFY(openCamera(h, camera));
        const bool kestnam = QLatin1String(camera) == QLatin1String("Kes");
        QCOMPARE(dfc.button->isEnabled(), !kestnam);
        QCOMPARE(dfc.frames->isEnabled(), !kestnam);
        QVERIFY(h.closeTab(0));
    }
    QCOMPARE(dfc.button->text(), initial);
}

QTEST_MAIN(TestMainWindowDfc)
#include "tst_mainwindowdfc.moc"
