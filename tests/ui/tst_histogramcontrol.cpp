/*
 * Drives a HistogramControl through its public setters and synthetic mouse events, and checks what
 * it paints and which levels it reports. init gives each test a fresh 300x150 control. Histograms
 * are four 256-bin float arrays for red, green, blue and grey; channels 0 to 4 select red, green,
 * blue, all colours and grey; levels are four lows then four highs. LevelRecorder copies each
 * LevelChanged report so a test can check the sequence afterwards.
 */
#include "histogramcontrol.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QtTest>

#include <array>
#include <vector>

namespace {

// With a width of 300, level v stands at x = v*300/255, and a pointer at x maps to x*255/300 with
// the fraction dropped: 150 gives 127.5 and is reported as 127.
constexpr int kWidth = 300;
constexpr int kHeight = 150;

using Histogram = std::array<std::array<float, 256>, 4>;
// One report: lows then highs, red, green, blue, grey.
using Levels = std::array<ushort, 8>;

Levels levels(std::array<ushort, 4> low, std::array<ushort, 4> high)
{
    // Packs the pairs in report order: red, green, blue and grey lows, then the highs in the same
    // order.
    return {low[0], low[1], low[2], low[3], high[0], high[1], high[2], high[3]};
}

// The arrays of LevelChanged die with the emission, so they are copied here.
struct LevelRecorder
{
    explicit LevelRecorder(HistogramControl& control)
    {
        QObject::connect(&control, &HistogramControl::LevelChanged, [this](ushort* low, ushort* high) {
            reports.push_back(levels({low[0], low[1], low[2], low[3]}, {high[0], high[1], high[2], high[3]}));
        });
    }

    std::vector<Levels> reports;
};

void setLevels(HistogramControl& control, std::array<ushort, 4> low, std::array<ushort, 4> high)
{
    control.SetLevel(low.data(), high.data());
}

void setHistogram(HistogramControl& control, const Histogram& histogram)
{
    // The four inner arrays are passed as a pointer to float[256] rows, the form SetHistogram
    // takes.
    control.SetHistogram(reinterpret_cast<const float(*)[256]>(histogram.data()));
}

void send(HistogramControl& control, QEvent::Type type, double x, Qt::MouseButton button,
          Qt::MouseButtons held)
{
    // Every event is sent at mid height, so only x decides what the control does.
    QMouseEvent event(type, QPointF(x, kHeight / 2), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &event);
}

void press(HistogramControl& control, double x, Qt::MouseButton button = Qt::LeftButton)
{
    // The pressed button is also the one held.
    send(control, QEvent::MouseButtonPress, x, button, button);
}

void move(HistogramControl& control, double x, Qt::MouseButtons held = Qt::LeftButton)
{
    send(control, QEvent::MouseMove, x, Qt::NoButton, held);
}

void release(HistogramControl& control, double x, Qt::MouseButton button = Qt::LeftButton)
{
    // After a release no button is held.
    send(control, QEvent::MouseButtonRelease, x, button, Qt::NoButton);
}

QImage painted(HistogramControl& control)
{
    // Rendering over black means that only what the control fills or paints shows as white or
    // coloured.
    QImage image(control.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    control.render(&image);
    return image;
}

// The pixel where a level's marker line stands, near the top.
QColor markerPixel(const QImage& image, int level)
{
    // Level 255 would map to x = 300, one past the last column, so it is clamped to 299. Level 100
    // lands at 30000/255 = 117.
    return image.pixelColor(qMin(level * image.width() / 255, image.width() - 1), 3);
}

bool isMagenta(const QColor& c)
{
    // Loose thresholds accept antialiased marker edges.
    return c.red() > 200 && c.green() < 120 && c.blue() > 200;
}

bool isCyan(const QColor& c)
{
    return c.red() < 120 && c.green() > 200 && c.blue() > 200;
}

}  // namespace

class TestHistogramControl : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void startsEmptyWithFullLevels();
    void colourCurvesScaleTogetherGreyAlone();
    void channelChoosesTheCurves_data();
    void channelChoosesTheCurves();
    void emptyHistogramStaysEmpty();
    void nullHistogramIsIgnored();

    void rgbMergesTheColourPairs();
    void setLevelReportsNothing();
    void markersShowTheChannelsPair_data();
    void markersShowTheChannelsPair();

    void dragMapsThePointer_data();
    void dragMapsThePointer();
    void dragOnRgbCopiesToAllColours();
    void crossingExchangesTheMarkers();
    void lowWinsWhenBothAreNear();
    void onlyTheLeftButtonDrags();
    void movesWithoutButtonOnlySetTheCursor();
    void pointerOutsideIsIgnored();
    void unknownChannelHasNoMarkers();
    void zeroWidthIgnoresMoves();

private:
    std::unique_ptr<HistogramControl> control;
};

void TestHistogramControl::init()
{
    // Created without a parent; the unique_ptr from the previous test's init is replaced, which
    // destroys the old control.
    control = std::make_unique<HistogramControl>(nullptr);
    control->resize(kWidth, kHeight);
}

void TestHistogramControl::startsEmptyWithFullLevels()
{
    // Mouse tracking is what lets button-less moves change the cursor, which
    // movesWithoutButtonOnlySetTheCursor relies on.
    QVERIFY(control->testAttribute(Qt::WA_MouseTracking));
    QVERIFY(control->autoFillBackground());
    const QImage image = painted(*control);
    QCOMPARE(image.pixelColor(kWidth / 2, 10), QColor(Qt::white));
    // Before any SetLevel the low marker stands at 0 and the high marker at 255.
    QVERIFY(isMagenta(markerPixel(image, 0)));
    QVERIFY(isCyan(markerPixel(image, 255)));

    // The default levels are what a first drag reports.
    LevelRecorder recorder(*control);
    // A press at x = 1 lies next to the low marker at 0; the move to 150 maps to 127, and the
    // report shows that the default channel is red.
    press(*control, 1);
    move(*control, 150);
    QCOMPARE(recorder.reports.size(), size_t(1));
    QCOMPARE(recorder.reports[0], levels({127, 0, 0, 0}, {255, 255, 255, 255}));
}

void TestHistogramControl::colourCurvesScaleTogetherGreyAlone()
{
    Histogram histogram{};
    for (int i = 100; i <= 160; ++i) {
        histogram[0][i] = 0.5f;   // red: the tallest colour bin
        histogram[1][i] = 0.25f;  // green: half as tall
        histogram[3][i] = 0.01f;  // grey, far smaller, scaled alone
    }
    setHistogram(*control, histogram);
    // Bin 130 sits at x = 130*300/255 = 152, inside the filled bins 100 to 160.
    const int x = 130 * kWidth / 255;
    // Curves stand on a baseline one font height above the bottom edge.
    const int baseline = kHeight - QFontMetrics(control->font()).height();

    QImage image = painted(*control);
    const QColor top = image.pixelColor(x, 2);
    // Red holds the tallest colour bin, so its curve reaches the top row.
    QVERIFY2(top.red() == 255 && top.green() < 200 && top.green() == top.blue(),
             qPrintable(top.name()));
    QCOMPARE(image.pixelColor(10, 2), QColor(Qt::white));

    control->SetHistogramChannel(1);
    image = painted(*control);
    // Green is scaled by red's maximum of 0.5, so its 0.25 reaches only half way: white a quarter
    // down, green three quarters down.
    QCOMPARE(image.pixelColor(x, baseline / 4), QColor(Qt::white));
    const QColor lower = image.pixelColor(x, baseline * 3 / 4);
    QVERIFY2(lower.green() == 255 && lower.red() < 200, qPrintable(lower.name()));

    control->SetHistogramChannel(4);
    image = painted(*control);
    const QColor grey = image.pixelColor(x, 2);
    // Grey is scaled by its own maximum, so 0.01 still reaches the top row, in a shade short of
    // white.
    QVERIFY2(grey.red() < 250 && grey.red() == grey.green() && grey.green() == grey.blue(),
             qPrintable(grey.name()));
}

void TestHistogramControl::channelChoosesTheCurves_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QVector<bool>>("drawn");  // red, green, blue, grey region coloured

    QTest::newRow("red") << 0 << QVector<bool>{true, false, false, false};
    QTest::newRow("green") << 1 << QVector<bool>{false, true, false, false};
    QTest::newRow("blue") << 2 << QVector<bool>{false, false, true, false};
    QTest::newRow("rgb") << 3 << QVector<bool>{true, true, true, false};
    QTest::newRow("grey") << 4 << QVector<bool>{false, false, false, true};
    QTest::newRow("unknown") << 7 << QVector<bool>{false, false, false, false};
}

void TestHistogramControl::channelChoosesTheCurves()
{
    QFETCH(int, channel);
    QFETCH(QVector<bool>, drawn);
    // Each array fills its own band of bins.
    Histogram histogram{};
    // Array a fills bins 20+55a to 59+55a, so the bands do not overlap; grey (a = 3) fills 185 to
    // 224.
    for (int array = 0; array < 4; ++array) {
        for (int i = 20 + 55 * array; i < 60 + 55 * array; ++i)
            histogram[array][i] = 1.0f;
    }
    setHistogram(*control, histogram);
    control->SetHistogramChannel(uchar(channel));

    const QImage image = painted(*control);
    for (int array = 0; array < 4; ++array) {
        // Each band is sampled at its middle bin 40+55a, e.g. x = 40*300/255 = 47 for red.
        const int x = (40 + 55 * array) * kWidth / 255;
        const bool coloured = image.pixelColor(x, kHeight / 3) != QColor(Qt::white);
        QVERIFY2(coloured == drawn[array], qPrintable(QString("array %1").arg(array)));
    }
}

void TestHistogramControl::emptyHistogramStaysEmpty()
{
    Histogram histogram{};
    // A single subnormal value must not be scaled up into a full-height bar; the row three pixels
    // above the baseline stays white across the width.
    histogram[0][5] = 1e-39f;  // below the smallest normal float
    setHistogram(*control, histogram);
    control->SetHistogramChannel(3);
    const QImage image = painted(*control);
    const int baseline = kHeight - QFontMetrics(control->font()).height();
    for (int x = 10; x < kWidth - 10; x += 10)
        QCOMPARE(image.pixelColor(x, baseline - 3), QColor(Qt::white));
}

void TestHistogramControl::nullHistogramIsIgnored()
{
    Histogram histogram{};
    for (int i = 100; i <= 160; ++i)
        histogram[0][i] = 1.0f;
    setHistogram(*control, histogram);
    const QImage before = painted(*control);
    // A null histogram keeps the earlier data, so the painting does not change.
    control->SetHistogram(nullptr);
    QCOMPARE(painted(*control), before);
}

void TestHistogramControl::rgbMergesTheColourPairs()
{
    setLevels(*control, {10, 20, 5, 30}, {200, 250, 180, 90});
    LevelRecorder recorder(*control);
    // Switching to all colours merges the colour pairs and reports once: lows take the least
    // colour low, min(10, 20, 5) = 5, highs the greatest, max(200, 250, 180) = 250, and grey keeps
    // 30 and 90.
    control->SetHistogramChannel(3);
    QCOMPARE(recorder.reports.size(), size_t(1));
    QCOMPARE(recorder.reports[0], levels({5, 5, 5, 30}, {250, 250, 250, 90}));

    // Other channels merge nothing.
    control->SetHistogramChannel(0);
    control->SetHistogramChannel(4);
    QCOMPARE(recorder.reports.size(), size_t(1));
}

void TestHistogramControl::setLevelReportsNothing()
{
    LevelRecorder recorder(*control);
    setLevels(*control, {1, 2, 3, 4}, {5, 6, 7, 8});
    // SetLevel is silent; only a drag or a switch to channel 3 emits LevelChanged.
    QVERIFY(recorder.reports.empty());
}

void TestHistogramControl::markersShowTheChannelsPair_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");

    QTest::newRow("red") << 0 << 20 << 120;
    QTest::newRow("green") << 1 << 40 << 140;
    QTest::newRow("blue") << 2 << 60 << 160;
    QTest::newRow("rgb shows blue") << 3 << 60 << 160;
    QTest::newRow("grey") << 4 << 80 << 180;
}

void TestHistogramControl::markersShowTheChannelsPair()
{
    QFETCH(int, channel);
    QFETCH(int, low);
    QFETCH(int, high);
    control->SetHistogramChannel(uchar(channel));
    setLevels(*control, {20, 40, 60, 80}, {120, 140, 160, 180});

    const QImage image = painted(*control);
    QVERIFY(isMagenta(markerPixel(image, low)));
    QVERIFY(isCyan(markerPixel(image, high)));
    // Lows other than the channel's own leave no marker; 80 is also checked for the grey row,
    // where it is the shown low.
    for (int other : {20, 40, 60, 80}) {
        if (other != low)
            QCOMPARE(markerPixel(image, other), QColor(Qt::white));
    }
}

void TestHistogramControl::dragMapsThePointer_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("pressX");
    QTest::addColumn<double>("moveX");
    QTest::addColumn<QVector<int>>("report");  // lows then highs

    QTest::newRow("low to the middle") << 0 << 0.0 << 150.0
                                       << QVector<int>{127, 0, 0, 0, 255, 255, 255, 255};
    QTest::newRow("low to the end") << 0 << 2.0 << 300.0
                                    << QVector<int>{255, 0, 0, 0, 255, 255, 255, 255};
    QTest::newRow("high to the start") << 0 << 298.0 << 0.0
                                       << QVector<int>{0, 0, 0, 0, 0, 255, 255, 255};
    // A press at 299 grabs green's high at 255; 149.6 maps to 127.
    QTest::newRow("pointer rounded") << 1 << 299.0 << 149.6
                                     << QVector<int>{0, 0, 0, 0, 255, 127, 255, 255};
    // A press at 0.6 grabs grey's low; 30 maps to 25.5, reported as 25.
    QTest::newRow("grey pair on grey") << 4 << 0.6 << 30.0
                                       << QVector<int>{0, 0, 0, 25, 255, 255, 255, 255};
    // A press at 297.6 grabs blue's high; 200 maps to exactly 170.
    QTest::newRow("blue pair on blue") << 2 << 297.6 << 200.0
                                       << QVector<int>{0, 0, 0, 0, 255, 255, 170, 255};
}

void TestHistogramControl::dragMapsThePointer()
{
    QFETCH(int, channel);
    QFETCH(double, pressX);
    QFETCH(double, moveX);
    QFETCH(QVector<int>, report);
    control->SetHistogramChannel(uchar(channel));
    LevelRecorder recorder(*control);

    press(*control, pressX);
    move(*control, moveX);
    release(*control, moveX);
    // A move after the release must not report, so exactly one report is expected.
    move(*control, 100);

    QCOMPARE(recorder.reports.size(), size_t(1));
    QVector<int> got;
    for (ushort value : recorder.reports[0])
        got << value;
    QCOMPARE(got, report);
}

void TestHistogramControl::dragOnRgbCopiesToAllColours()
{
    control->SetHistogramChannel(3);
    setLevels(*control, {10, 20, 60, 7}, {200, 250, 160, 77});
    LevelRecorder recorder(*control);

    // Blue's high of 160 stands at x = 188.2; 200 maps to 170.
    press(*control, 160 * kWidth / 255.0);  // the blue high marker
    move(*control, 200);
    QCOMPARE(recorder.reports.size(), size_t(1));
    // A drag on all colours copies blue's pair to red and green, so the lows become 60 as well,
    // while grey keeps 7 and 77.
    QCOMPARE(recorder.reports[0], levels({60, 60, 60, 7}, {170, 170, 170, 77}));
}

void TestHistogramControl::crossingExchangesTheMarkers()
{
    setLevels(*control, {100, 0, 0, 0}, {150, 255, 255, 255});
    LevelRecorder recorder(*control);

    // The press grabs the low marker; the move to 204 passes the high at 150.
    press(*control, 118);  // low marker at 117.6
    move(*control, 240);   // 204, past the high marker
    // The crossing produces two reports, both with the exchanged pair: low 150, high 204.
    QCOMPARE(recorder.reports.size(), size_t(2));
    QCOMPARE(recorder.reports[0], levels({150, 0, 0, 0}, {204, 255, 255, 255}));
    QCOMPARE(recorder.reports[1], recorder.reports[0]);

    // The drag goes on with the high marker, and back across it again.
    move(*control, 270);
    QCOMPARE(recorder.reports.back(), levels({150, 0, 0, 0}, {229, 255, 255, 255}));
    move(*control, 60);
    QCOMPARE(recorder.reports.back(), levels({51, 0, 0, 0}, {150, 255, 255, 255}));
    move(*control, 90);
    QCOMPARE(recorder.reports.back(), levels({76, 0, 0, 0}, {150, 255, 255, 255}));
}

void TestHistogramControl::lowWinsWhenBothAreNear()
{
    setLevels(*control, {100, 0, 0, 0}, {101, 255, 255, 255});
    LevelRecorder recorder(*control);
    // Lows at 100 and highs at 101 both lie near x = 118; the press grabs the low, so the move to
    // 50 leaves the high at 101.
    press(*control, 118);
    move(*control, 59);  // 50
    QCOMPARE(recorder.reports.size(), size_t(1));
    QCOMPARE(recorder.reports[0], levels({50, 0, 0, 0}, {101, 255, 255, 255}));
}

void TestHistogramControl::onlyTheLeftButtonDrags()
{
    LevelRecorder recorder(*control);
    // Right-button presses and moves do not drag.
    press(*control, 0, Qt::RightButton);
    move(*control, 100, Qt::RightButton);
    // x = 150 maps to level 127, far from the markers at 0 and 255, so a left press there starts
    // nothing.
    press(*control, 150);  // far from both markers
    move(*control, 100);
    QVERIFY(recorder.reports.empty());

    // Only a left release ends a drag.
    press(*control, 0);
    // A right release during a left drag does not end it; the move to 30 still reports.
    release(*control, 0, Qt::RightButton);
    move(*control, 30);
    QCOMPARE(recorder.reports.size(), size_t(1));
    release(*control, 30);
    move(*control, 60);
    QCOMPARE(recorder.reports.size(), size_t(1));
}

void TestHistogramControl::movesWithoutButtonOnlySetTheCursor()
{
    LevelRecorder recorder(*control);
    // x = 299 is next to the high marker at 255 and x = 2 next to the low at 0, which gives the
    // resize cursor; x = 150 gives the arrow.
    move(*control, 299, Qt::NoButton);
    QCOMPARE(control->cursor().shape(), Qt::SizeHorCursor);
    move(*control, 150, Qt::NoButton);
    QCOMPARE(control->cursor().shape(), Qt::ArrowCursor);
    move(*control, 2, Qt::NoButton);
    QCOMPARE(control->cursor().shape(), Qt::SizeHorCursor);
    QVERIFY(recorder.reports.empty());
}

void TestHistogramControl::pointerOutsideIsIgnored()
{
    LevelRecorder recorder(*control);
    move(*control, 2, Qt::NoButton);
    press(*control, 2);
    // Moves beyond either edge are ignored and keep the cursor from the press at x = 2.
    move(*control, -1);
    move(*control, kWidth + 1);
    QVERIFY(recorder.reports.empty());
    QCOMPARE(control->cursor().shape(), Qt::SizeHorCursor);

    // The drag is still held for the pointer's return.
    move(*control, 150);
    QCOMPARE(recorder.reports.size(), size_t(1));
    QCOMPARE(control->cursor().shape(), Qt::ArrowCursor);
}

void TestHistogramControl::unknownChannelHasNoMarkers()
{
    // Channel 5 has no level pair, so no marker is drawn and a press at level 80's x grabs
    // nothing.
    control->SetHistogramChannel(5);
    setLevels(*control, {20, 40, 60, 80}, {120, 140, 160, 180});
    const QImage image = painted(*control);
    for (int level : {20, 40, 60, 80, 120, 140, 160, 180})
        QCOMPARE(markerPixel(image, level), QColor(Qt::white));

    LevelRecorder recorder(*control);
    press(*control, 80 * kWidth / 255.0);
    move(*control, 200);
    QVERIFY(recorder.reports.empty());
}

void TestHistogramControl::zeroWidthIgnoresMoves()
{
    // With no width, a press and move report nothing.
    control->resize(0, kHeight);
    LevelRecorder recorder(*control);
    press(*control, 0);
    move(*control, 0);
    QVERIFY(recorder.reports.empty());
}

// QTEST_MAIN creates a QApplication, which the widget and its rendering need, unlike the GUI-less
// mains of the other tests.
QTEST_MAIN(TestHistogramControl)
#include "tst_histogramcontrol.moc"
