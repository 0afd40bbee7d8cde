/*
 * Exercises RyHistPanel with Qt Test, giving each test a fresh panel inside a parent window from
 * init and tearing both down in cleanup. Body finds the histogram control, channel combo box and
 * the two buttons by their grid cells and fixes the histogram's width, so mouse positions map to
 * known level values. draggedArrays uses that to read which channel the histogram shows: it resets
 * the levels, drags the low marker from the left edge to the middle, and sees which of the four
 * low values a LevelRecorder captured moved. Tests pair this probe with signal spies to check what
 * the panel reports and what it only hands to the histogram.
 */
#include "histogramcontrol.h"
#include "paneltesthelpers.h"
#include "ryhistpanel.h"
#include "rytoolbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include <array>
#include <memory>
#include <vector>

namespace {

// Strings handed to the panel's constructor; tests compare the built title, combo items and button
// texts against these values.
const QMap<QString, QString> kTable{
    {"ids_kestview_camerapane_histogram", "Histogram"},
    {"ids_kestview_camerapane_red", "Red"},
    {"ids_kestview_camerapane_green", "Green"},
    {"ids_kestview_camerapane_blue", "Blue"},
    {"ids_kestview_camerapane_rgb", "RGB"},
    {"ids_kestview_camerapane_gray", "Gray"},
    {"ids_defaults", "Defaults"},
    {"ids_auto", "Auto"},
};

// Histogram width forced by Body, so a level v sits at x = v * 300 / 255: level 60 is at about
// 70.6, and x 150 gives 150 * 255 / 300 = 127.5, which the panel reports as 127.
constexpr int kWidth = 300;
const QStringList kColourItems{"Red", "Green", "Blue", "RGB"};

// Fallback table installed through SetEnglishSource; its title differs from kTable's so a test can
// tell which source supplied it.
RyPanel::LangTable englishTable()
{
    return {{"ids_kestview_camerapane_histogram", "English Histogram"}};
}

using Levels = std::array<int, 8>;  // lows then highs: red, green, blue, grey

struct Body
{
    // If the group box or its grid layout is missing, every pointer stays null, valid() is false,
    // and each test stops at its QVERIFY instead of dereferencing. The cells read below match
    // layoutPlaces: histogram (0,0), combo (7,0), Defaults (7,2), Auto (7,5).
    explicit Body(RyHistPanel& panel)
    {
        box = panel.findChild<QGroupBox*>();
        grid = box ? qobject_cast<QGridLayout*>(box->layout()) : nullptr;
        if (!grid)
            return;
        histogram = qobject_cast<HistogramControl*>(widgetAt(0, 0));
        channels = qobject_cast<QComboBox*>(widgetAt(7, 0));
        defaults = qobject_cast<QPushButton*>(widgetAt(7, 2));
        automatic = qobject_cast<QPushButton*>(widgetAt(7, 5));
        // Without a fixed width, the same drag coordinates would land on different level values
        // depending on the default size.
        if (histogram)
            histogram->resize(kWidth, histogram->height());
    }

    // Requires grid to be non-null; an empty cell gives nullptr.
    QWidget* widgetAt(int row, int column) const
    {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    }

    bool valid() const { return histogram && channels && defaults && automatic; }

    QGroupBox* box = nullptr;
    QGridLayout* grid = nullptr;
    HistogramControl* histogram = nullptr;
    QComboBox* channels = nullptr;
    QPushButton* defaults = nullptr;
    QPushButton* automatic = nullptr;
};

// The panel's level arrays die with the emission, so they are copied here.
struct LevelRecorder
{
    // Only emissions after construction are recorded, so create it after any setup calls whose
    // level reports should not count.
    explicit LevelRecorder(RyHistPanel& panel)
    {
        QObject::connect(&panel, &RyHistPanel::levelChanged, [this](ushort* low, ushort* high) {
            reports.push_back({low[0], low[1], low[2], low[3], high[0], high[1], high[2], high[3]});
        });
    }

    std::vector<Levels> reports;
};

// y is fixed at 10 and only x places the marker; button is the one changing state and held is what
// stays down after the event.
void sendMouse(QWidget* widget, QEvent::Type type, double x, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(x, 10), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Drags the marker at fromX to toX with the left button.
void drag(HistogramControl* histogram, double fromX, double toX)
{
    sendMouse(histogram, QEvent::MouseButtonPress, fromX, Qt::LeftButton, Qt::LeftButton);
    sendMouse(histogram, QEvent::MouseMove, toX, Qt::NoButton, Qt::LeftButton);
    sendMouse(histogram, QEvent::MouseButtonRelease, toX, Qt::LeftButton, Qt::NoButton);
}

// Both arrays are in red, green, blue, grey order, matching the two halves of Levels.
void setLevels(RyHistPanel& panel, std::array<ushort, 4> low, std::array<ushort, 4> high)
{
    panel.SetLevel(low.data(), high.data());
}

// Which arrays a drag of the low marker moves tells the histogram's channel.
QVector<bool> draggedArrays(RyHistPanel& panel, const Body& body)
{
    // Spreading the levels to 0 and 255 puts every low marker at x 0, so the drag picks up
    // whichever low marker the shown channel uses and moves it to about 127.
    setLevels(panel, {0, 0, 0, 0}, {255, 255, 255, 255});
    LevelRecorder recorder(panel);
    drag(body.histogram, 0, kWidth / 2);
    // Any count other than one report gives an empty vector, which fails every comparison against
    // a four-entry expectation.
    if (recorder.reports.size() != 1)
        return {};
    const Levels& report = recorder.reports.front();
    return {report[0] != 0, report[1] != 0, report[2] != 0, report[3] != 0};
}

QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

}  // namespace

class TestRyHistPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtLook();
    void layoutPlaces_data();
    void layoutPlaces();
    void titleFallsBackToEnglish();
    void startsOnRgb();
    void userChoiceAndButtonsReported();
    void levelDragReported();
    void passesThroughToTheHistogram();
    void setHistMode_data();
    void setHistMode();
    void enableHistLeavesTheTitleBar();
    void collapseReportsId9();

private:
    std::unique_ptr<QWidget> window;
    std::unique_ptr<RyHistPanel> panel;
};

// Runs before every test: a new parent window and a panel built from kTable, so no state carries
// from one test to the next.
void TestRyHistPanel::init()
{
    window = std::make_unique<QWidget>();
    panel = std::make_unique<RyHistPanel>(kTable, window.get());
}

void TestRyHistPanel::cleanup()
{
    // The panel goes first: deleting it detaches it from window, whereas deleting window first
    // would delete the panel and leave the unique_ptr to delete it a second time.
    panel.reset();
    window.reset();
    // Clears the fallback installed by titleFallsBackToEnglish, so later tests run with no English
    // source.
    RyPanel::SetEnglishSource(nullptr);
}

void TestRyHistPanel::builtLook()
{
    Body body(*panel);
    QVERIFY(body.valid());
    auto* title = panel->findChild<RyToolButton*>();
    QCOMPARE(title->text(), QString("Histogram"));
    QCOMPARE(title->icon().pixmap(16, 16).toImage(),
             QIcon(":/images/histogram.png").pixmap(16, 16).toImage());
    QVERIFY(body.box->title().isEmpty());

    // The histogram has a fixed height of 120, and the combo starts on index 3, RGB.
    QCOMPARE(body.histogram->minimumHeight(), 120);
    QCOMPARE(body.histogram->maximumHeight(), 120);
    QCOMPARE(items(body.channels), kColourItems);
    QCOMPARE(body.channels->currentIndex(), 3);
    QCOMPARE(body.defaults->text(), QString("Defaults"));
    QCOMPARE(body.automatic->text(), QString("Auto"));
}

void TestRyHistPanel::layoutPlaces_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVector<int>>("place");  // row, column, row span, column span

    QTest::newRow("histogram") << 0 << 0 << QVector<int>{0, 0, 7, 8};
    QTest::newRow("channel box") << 7 << 0 << QVector<int>{7, 0, 1, 2};
    QTest::newRow("defaults") << 7 << 2 << QVector<int>{7, 2, 1, 3};
    QTest::newRow("auto") << 7 << 5 << QVector<int>{7, 5, 1, 3};
}

void TestRyHistPanel::layoutPlaces()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVector<int>, place);
    Body body(*panel);
    QVERIFY(body.grid);
    // Exactly four widgets: the histogram spans rows 0 to 6 across all eight columns, and row 7
    // splits its eight columns as 2 + 3 + 3 between the combo and the two buttons.
    QCOMPARE(body.grid->count(), 4);
    int r = -1, c = -1, rs = -1, cs = -1;
    body.grid->getItemPosition(body.grid->indexOf(body.widgetAt(row, column)), &r, &c, &rs, &cs);
    QCOMPARE(QVector<int>({r, c, rs, cs}), place);
}

void TestRyHistPanel::titleFallsBackToEnglish()
{
    RyPanel::SetEnglishSource(englishTable);
    QMap<QString, QString> table = kTable;
    // An empty title string makes the panel take its title from the English source.
    table["ids_kestview_camerapane_histogram"] = QString();
    RyHistPanel untitled(table, window.get());
    QCOMPARE(untitled.findChild<RyToolButton*>()->text(), QString("English Histogram"));
}

void TestRyHistPanel::startsOnRgb()
{
    Body body(*panel);
    QVERIFY(body.valid());
    QCOMPARE(draggedArrays(*panel, body), QVector<bool>({true, true, true, false}));
}

void TestRyHistPanel::userChoiceAndButtonsReported()
{
    Body body(*panel);
    QVERIFY(body.valid());
    QSignalSpy index(panel.get(), &RyHistPanel::currentIndexChanged);
    QSignalSpy defaults(panel.get(), &RyHistPanel::clickedHisDft);
    QSignalSpy automatic(panel.get(), &RyHistPanel::clickedHisAuto);

    // From RGB at index 3, Up moves to 2 and Home to 0, so the spy sees 2 then 0.
    QTest::keyClick(body.channels, Qt::Key_Up);
    QTest::keyClick(body.channels, Qt::Key_Home);
    QCOMPARE(SpyInts(index), QList<int>({2, 0}));
    // The choice reaches the main window only; it sets the channel itself.
    QCOMPARE(draggedArrays(*panel, body), QVector<bool>({true, true, true, false}));

    // Space clicks each button; Defaults reports one argument, false, and Auto is clicked twice to
    // show every click is reported.
    QTest::keyClick(body.defaults, Qt::Key_Space);
    QTest::keyClick(body.automatic, Qt::Key_Space);
    QTest::keyClick(body.automatic, Qt::Key_Space);
    QCOMPARE(defaults.count(), 1);
    QCOMPARE(defaults.at(0).at(0).toBool(), false);
    QCOMPARE(automatic.count(), 2);
}

void TestRyHistPanel::levelDragReported()
{
    Body body(*panel);
    QVERIFY(body.valid());
    setLevels(*panel, {10, 20, 60, 7}, {200, 250, 160, 77});
    LevelRecorder recorder(*panel);

    // At 60 * 300 / 255 the drag grabs the blue low marker; moving it to 150 sets all three colour
    // lows to 127 and their highs to blue's 160, while grey's 7 and 77 stay.
    drag(body.histogram, 60 * kWidth / 255.0, 150);  // the blue low marker on RGB
    QCOMPARE(recorder.reports.size(), size_t(1));
    QCOMPARE(recorder.reports[0], Levels({127, 127, 127, 7, 160, 160, 160, 77}));
}

void TestRyHistPanel::passesThroughToTheHistogram()
{
    Body body(*panel);
    QVERIFY(body.valid());
    LevelRecorder recorder(*panel);
    // Channel 3 yields exactly one level report; channel 4 makes drags move only the grey array.
    panel->SetHistogramChannel(3);
    QCOMPARE(recorder.reports.size(), size_t(1));
    panel->SetHistogramChannel(4);
    QCOMPARE(draggedArrays(*panel, body), QVector<bool>({false, false, false, true}));

    // Only row 3 is filled, with 0.2 in all 256 bins; the render is then sampled at mid-width two
    // pixels from the top, expecting a non-white pixel with equal red and blue parts.
    float histogram[4][256] = {};
    for (int i = 0; i < 256; ++i)
        histogram[3][i] = 0.2f;
    panel->SetHistogram(histogram);
    QImage image(body.histogram->size(), QImage::Format_ARGB32);
    body.histogram->render(&image);
    const QColor top = image.pixelColor(kWidth / 2, 2);
    QVERIFY2(top != QColor(Qt::white) && top.red() == top.blue(), qPrintable(top.name()));
}

void TestRyHistPanel::setHistMode_data()
{
    QTest::addColumn<int>("earlierMode");  // -1: none
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("wantItems");
    QTest::addColumn<int>("wantIndex");
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("levelReports");
    QTest::addColumn<QVector<bool>>("dragged");

    const QVector<bool> colour{true, true, true, false};
    const QVector<bool> grey{false, false, false, true};
    // Mode 0 fills the four colour items: the spy sees -1 as the box empties, 0 when the first
    // item arrives and 3 when RGB is selected, with one level report. Mode 1 gives only Gray. Any
    // other mode leaves the box empty and the histogram on its former channel; if an earlier
    // unknown mode already emptied the box, no -1 is emitted.
    QTest::newRow("colour") << -1 << 0 << kColourItems << 3 << QList<int>{-1, 0, 3} << 1 << colour;
    QTest::newRow("grey") << -1 << 1 << QStringList{"Gray"} << 0 << QList<int>{-1, 0} << 0 << grey;
    QTest::newRow("unknown keeps RGB") << -1 << 2 << QStringList{} << -1 << QList<int>{-1} << 0
                                       << colour;
    QTest::newRow("unknown keeps grey") << 1 << -3 << QStringList{} << -1 << QList<int>{-1} << 0
                                        << grey;
    QTest::newRow("colour after grey") << 1 << 0 << kColourItems << 3 << QList<int>{-1, 0, 3} << 1
                                       << colour;
    QTest::newRow("unknown then colour") << 5 << 0 << kColourItems << 3 << QList<int>{0, 3} << 1
                                         << colour;
}

void TestRyHistPanel::setHistMode()
{
    QFETCH(int, earlierMode);
    QFETCH(int, mode);
    QFETCH(QStringList, wantItems);
    QFETCH(int, wantIndex);
    QFETCH(QList<int>, emitted);
    QFETCH(int, levelReports);
    QFETCH(QVector<bool>, dragged);
    Body body(*panel);
    QVERIFY(body.valid());
    // The earlier mode is applied before the spy and recorder exist, so only the call under test
    // is counted.
    if (earlierMode != -1)
        panel->SetHistMode(earlierMode);
    QSignalSpy index(panel.get(), &RyHistPanel::currentIndexChanged);
    LevelRecorder recorder(*panel);

    panel->SetHistMode(mode);

    QCOMPARE(items(body.channels), wantItems);
    QCOMPARE(body.channels->currentIndex(), wantIndex);
    QCOMPARE(SpyInts(index), emitted);
    QCOMPARE(int(recorder.reports.size()), levelReports);
    QCOMPARE(draggedArrays(*panel, body), dragged);
}

void TestRyHistPanel::enableHistLeavesTheTitleBar()
{
    Body body(*panel);
    QVERIFY(body.valid());
    QSignalSpy hidden(panel.get(), &RyHistPanel::histPanelHideStatusChanged);
    QSignalSpy defaults(panel.get(), &RyHistPanel::clickedHisDft);

    // Disabling covers the four body controls, and a key press on the disabled Defaults button
    // emits nothing.
    panel->EnableHist(false);
    const QList<QWidget*> controls{body.histogram, body.channels, body.defaults, body.automatic};
    for (QWidget* control : controls)
        QVERIFY(!control->isEnabled());
    QTest::keyClick(body.defaults, Qt::Key_Space);
    QCOMPARE(defaults.count(), 0);

    // The title button's parent is the bar; it stays enabled, and clicking it still collapses the
    // panel and reports id 9.
    auto* bar = panel->findChild<RyToolButton*>()->parentWidget();
    QVERIFY(bar->isEnabled());
    QTest::mouseClick(bar, Qt::LeftButton);
    QVERIFY(panel->isPanelHidden());
    QCOMPARE(SpyInts(hidden), QList<int>({9}));

    panel->EnableHist(true);
    for (QWidget* control : controls)
        QVERIFY(control->isEnabled());
}

void TestRyHistPanel::collapseReportsId9()
{
    QSignalSpy hidden(panel.get(), &RyHistPanel::histPanelHideStatusChanged);
    // Each call toggles the collapsed state and reports 9; the first hides the group box and the
    // second shows it again.
    panel->ChangePanelStatus();
    QVERIFY(panel->findChild<QGroupBox*>()->isHidden());
    panel->ChangePanelStatus();
    QVERIFY(!panel->isPanelHidden());
    QCOMPARE(SpyInts(hidden), QList<int>({9, 9}));
}

// The test class is declared in this .cpp, so its moc output is included on the next line.
QTEST_MAIN(TestRyHistPanel)
#include "tst_ryhistpanel.moc"
