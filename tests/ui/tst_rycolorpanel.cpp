/*
 * Tests RyColorPanel from outside. The Controls helper finds the row labels, sliders and Defaults
 * button by where the panel's layout puts them, and kRows reaches each row's setters, getter and
 * signal through one table, so data-driven tests pick a row by its Row index. Each test builds its
 * own panel from kTable. It then checks the built texts, ranges and placement, the signals that
 * user input and setters emit, and that value labels change only when a Set...Label call writes
 * them. The reduced panel must lay out three rows, while its left-out Hue and Brightness controls
 * stay hidden but still answer calls.
 */
#include "rycolorpanel.h"
#include "paneltesthelpers.h"
#include "rytoolbutton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QtTest>

#include <climits>

namespace {

// Texts the panel is built with; builtLook expects the title, the Defaults button and every row
// name to show exactly these values.
const QMap<QString, QString> kTable{
    {"ids_kestview_camerapane_coloradjust", "Colour Adjustment"},
    {"ids_defaults", "Defaults"},
    {"hue", "Hue"},
    {"saturation", "Saturation"},
    {"brightness", "Brightness"},
    {"constrast", "Contrast"},
    {"gamma", "Gamma"},
};

// Index of a row in kRows and, for the full panel only, in Controls::rows, whose order matches;
// the reduced panel lays out only Saturation, Contrast and Gamma, so these indexes do not fit its
// rows.
enum Row { kHue, kSat, kBri, kCon, kGam };

// Everything a test needs to reach one row through the panel's public face.
struct RowApi
{
    // Row name, used as the data-row tag in pressAndReleaseOnce_data.
    const char* name;
    // Old-style SIGNAL() text, so a QSignalSpy can be built from the table without a typed member
    // pointer.
    const char* valueSignal;
    // Passes value, minimum and maximum as unsigned, the way the panel's Set...Value methods take
    // them; setValue casts its int data to fit, so negative numbers travel as their bit patterns.
    void (*setValue)(RyColorPanel&, unsigned int, unsigned int, unsigned int);
    // Writes only the row's value label; setLabel checks that the slider and other labels stay as
    // they were.
    void (*setLabel)(RyColorPanel&, int);
    // Reads the position the panel reports, which setValue compares with the slider's own value.
    int (*sliderPos)(const RyColorPanel&);
    // Enables or disables the row's slider; enableOneControl checks that no other control follows.
    void (*enable)(RyColorPanel&, bool);
};

// One row's accessors, spelled out by the name part they share.
#define LX_ROW_API(name, signal, X)                                                  \
    {                                                                                \
        name, SIGNAL(signal(int)),                                                   \
            [](RyColorPanel& p, unsigned v, unsigned lo, unsigned hi) {              \
                p.Set##X##Value(v, lo, hi);                                          \
            },                                                                       \
            [](RyColorPanel& p, int v) { p.Set##X##Label(v); },                      \
            [](const RyColorPanel& p) { return p.Get##X##SliderPos(); },             \
            [](RyColorPanel& p, bool on) { p.Enable##X(on); }                        \
    }

// Each entry pastes its third argument into Set...Value, Set...Label, Get...SliderPos and
// Enable..., so that part must match the panel's method names (Cont, Gamma) even where the signal
// uses another short form (valueConChanged, valueGamChanged). The order must stay that of Row,
// because tests index this array with it. The lambdas capture nothing, so they convert to the
// plain function pointers RowApi holds.
const RowApi kRows[] = {
    LX_ROW_API("Hue", valueHueChanged, Hue),
    LX_ROW_API("Saturation", valueSatChanged, Sat),
    LX_ROW_API("Brightness", valueBriChanged, Bri),
    LX_ROW_API("Contrast", valueConChanged, Cont),
    LX_ROW_API("Gamma", valueGamChanged, Gamma),
};
#undef LX_ROW_API

// One laid-out row: the name label in column 0 and the value label in column 7 of an odd grid row,
// with the slider on the grid row below.
struct LaidOutRow
{
    QLabel* name = nullptr;
    QLabel* value = nullptr;
    QSlider* slider = nullptr;
};

struct Controls
{
    // Expects the group box's layout to hold exactly two items, the grid first and the Defaults
    // button second. Any other shape returns early with the members left null, so valid() fails
    // instead of a test crashing on a null pointer.
    explicit Controls(RyColorPanel& panel)
    {
        body = panel.findChild<QGroupBox*>();
        QLayout* outer = body ? body->layout() : nullptr;
        if (!outer || outer->count() != 2)
            return;
        // layout() gives null when the item is a widget, and the cast gives null for another
        // layout type, so both cases end as a null grid.
        grid = qobject_cast<QGridLayout*>(outer->itemAt(0)->layout());
        defaults = qobject_cast<QPushButton*>(outer->itemAt(1)->widget());
        if (!grid)
            return;
        // Rows sit on grid rows 1, 3, 5 and so on, each slider under its labels. The walk stops at
        // the first odd row with nothing in column 0, so rows holds only laid-out rows: five for
        // the full panel, three for the reduced one.
        for (int gridRow = 1; widgetAt(gridRow, 0); gridRow += 2) {
            rows << LaidOutRow{qobject_cast<QLabel*>(widgetAt(gridRow, 0)),
                               qobject_cast<QLabel*>(widgetAt(gridRow, 7)),
                               qobject_cast<QSlider*>(widgetAt(gridRow + 1, 0))};
        }
    }

    // Null for an empty cell or a cell holding a layout; it is only called once grid is known to
    // be non-null.
    QWidget* widgetAt(int row, int column) const
    {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    }

    // Requires at least one row and all three widgets of each row, so tests that call it first can
    // index rows and dereference their members.
    bool valid() const
    {
        if (!body || !grid || !defaults || rows.isEmpty())
            return false;
        for (const LaidOutRow& row : rows) {
            if (!row.name || !row.value || !row.slider)
                return false;
        }
        return true;
    }

    QGroupBox* body = nullptr;
    QGridLayout* grid = nullptr;
    QPushButton* defaults = nullptr;
    QList<LaidOutRow> rows;
};

}  // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows its
// namesake fetches.
class TestRyColorPanel : public QObject
{
    Q_OBJECT

private slots:
    void builtLook_data();
    void builtLook();
    void userMoveLeavesLabel();
    void pressAndReleaseOnce_data();
    void pressAndReleaseOnce();
    void defaultsClick();

    void setValue_data();
    void setValue();
    void setLabel_data();
    void setLabel();
    void enableOneControl_data();
    void enableOneControl();
    void reducedLayoutKeepsHiddenRowsWorking();
};

// ranges is flattened, three ints per row in layout order: minimum, maximum, then start value.
// labels holds each row's starting value text. The reduced case keeps the Saturation, Contrast and
// Gamma triples of the full one.
void TestRyColorPanel::builtLook_data()
{
    QTest::addColumn<bool>("reduced");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("ranges");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("full") << false
                          << QStringList{"Hue", "Saturation", "Brightness", "Contrast", "Gamma"}
                          << QList<int>{-180, 180, 0, 0, 255, 128, -64, 64, 0, -100, 100, 0, 20, 180, 100}
                          << QStringList{"0", "128", "0", "0", "100"};
    QTest::newRow("reduced") << true << QStringList{"Saturation", "Contrast", "Gamma"}
                             << QList<int>{0, 255, 128, -100, 100, 0, 20, 180, 100}
                             << QStringList{"128", "0", "100"};
}

void TestRyColorPanel::builtLook()
{
    QFETCH(bool, reduced);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, ranges);
    QFETCH(QStringList, labels);
    QWidget window;
    // The panel is a child of window, so it is not a top-level widget of its own.
    RyColorPanel panel(kTable, &window, reduced);
    Controls c(panel);
    QVERIFY(c.valid());

    // Assumes the title tool button is the panel's only RyToolButton.
    auto* title = panel.findChild<RyToolButton*>();
    QCOMPARE(title->text(), QString("Colour Adjustment"));
    // QIcon has no equality, so both icons are rendered at 16 by 16 and the images compared.
    QCOMPARE(title->icon().pixmap(16, 16).toImage(),
             QIcon(":/images/color.png").pixmap(16, 16).toImage());
    QVERIFY(c.body->title().isEmpty());
    QCOMPARE(c.defaults->text(), QString("Defaults"));
    QVERIFY(c.defaults->isEnabled());
    // Grid row 0 stays empty in all eight columns; the rows begin at 1.
    for (int column = 0; column < 8; ++column)
        QVERIFY(!c.widgetAt(0, column));

    QCOMPARE(c.rows.size(), names.size());
    int shownSliders = 0;
    // isVisibleTo works on a panel that was never shown. Counting every slider child this way
    // checks that any slider the reduced panel owns beyond its laid-out rows stays hidden.
    for (QSlider* slider : panel.findChildren<QSlider*>())
        shownSliders += slider->isVisibleTo(&panel) ? 1 : 0;
    QCOMPARE(shownSliders, names.size());
    for (int i = 0; i < c.rows.size(); ++i) {
        const LaidOutRow& row = c.rows[i];
        // Row i's labels sit on grid row 1 + 2i; for example Brightness, i = 2, is on grid row 5
        // with its slider on row 6.
        const int gridRow = 1 + 2 * i;
        QCOMPARE(row.name->text(), names[i]);
        QCOMPARE(row.value->text(), labels[i]);
        QCOMPARE(c.grid->itemAtPosition(gridRow, 0)->alignment(), Qt::AlignLeft);
        QCOMPARE(c.grid->itemAtPosition(gridRow, 7)->alignment(), Qt::AlignRight);
        int r, column, rowSpan, columnSpan;
        c.grid->getItemPosition(c.grid->indexOf(row.slider), &r, &column, &rowSpan, &columnSpan);
        // The slider spans all eight columns of the grid row under its labels.
        QCOMPARE(QVector<int>({r, column, rowSpan, columnSpan}), QVector<int>({gridRow + 1, 0, 1, 8}));
        QCOMPARE(row.slider->orientation(), Qt::Horizontal);
        QCOMPARE(row.slider->maximumHeight(), 16);
        // mid(3 * i, 3) picks row i's triple; for Saturation in the full panel, i = 1, that is {0,
        // 255, 128}.
        QCOMPARE(QList<int>({row.slider->minimum(), row.slider->maximum(), row.slider->value()}),
                 ranges.mid(3 * i, 3));
        QVERIFY(row.slider->isEnabled());
    }

    // ChangePanelStatus hides the panel, then shows it. Both calls are expected to report 3, so
    // the value does not tell the two directions apart.
    QSignalSpy hideSpy(&panel, &RyColorPanel::colorPanelHideStatusChanged);
    panel.ChangePanelStatus();
    panel.ChangePanelStatus();
    QCOMPARE(SpyInts(hideSpy), QList<int>({3, 3}));
}

// A drag and a key press must be relayed through the row signals, while the value labels keep
// their text until SetHueLabel writes one.
void TestRyColorPanel::userMoveLeavesLabel()
{
    RyColorPanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());
    QSignalSpy hueSpy(&panel, &RyColorPanel::valueHueChanged);
    QSignalSpy gamSpy(&panel, &RyColorPanel::valueGamChanged);

    // What a drag of the handle does to the slider.
    QSlider* hue = c.rows[kHue].slider;
    // Holding the slider down around setSliderPosition mirrors a drag; with tracking on, the
    // position change becomes a value change.
    hue->setSliderDown(true);
    hue->setSliderPosition(-45);
    hue->setSliderDown(false);
    // End moves Gamma to its maximum, 180, of the 20..180 range that builtLook expects.
    QTest::keyClick(c.rows[kGam].slider, Qt::Key_End);

    QCOMPARE(SpyInts(hueSpy), QList<int>({-45}));
    QCOMPARE(SpyInts(gamSpy), QList<int>({180}));
    QCOMPARE(panel.GetHueSliderPos(), -45);
    QCOMPARE(c.rows[kHue].value->text(), QString("0"));
    QCOMPARE(c.rows[kGam].value->text(), QString("100"));

    panel.SetHueLabel(-45);
    QCOMPARE(c.rows[kHue].value->text(), QString("-45"));
}

// One data row per slider, tagged with its name; enableOneControl_data reuses it.
void TestRyColorPanel::pressAndReleaseOnce_data()
{
    QTest::addColumn<int>("row");
    for (int row = kHue; row <= kGam; ++row)
        QTest::newRow(kRows[row].name) << row;
}

void TestRyColorPanel::pressAndReleaseOnce()
{
    QFETCH(int, row);
    QWidget window;
    // The window owns the panel and deletes it; the layout and the shown window give each slider a
    // size and a handle for the mouse to hit.
    auto* panel = new RyColorPanel(kTable, &window, false);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(panel);
    window.resize(320, 600);
    window.show();
    Controls c(*panel);
    QVERIFY(c.valid());
    QSlider* slider = c.rows[row].slider;
    QSignalSpy pressSpy(panel, &RyColorPanel::sliderPressed);
    QSignalSpy releaseSpy(panel, &RyColorPanel::sliderReleased);

    // SliderHandleCentre comes from paneltesthelpers; both press and release land on the handle.
    const QPoint handle = SliderHandleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
    // A press alone reports one press and no release; the release then adds exactly one release
    // without a second press.
    QCOMPARE(pressSpy.count(), 1);
    QCOMPARE(releaseSpy.count(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle);
    QCOMPARE(pressSpy.count(), 1);
    QCOMPARE(releaseSpy.count(), 1);
}

void TestRyColorPanel::defaultsClick()
{
    RyColorPanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());
    QSignalSpy spy(&panel, &RyColorPanel::clickedColorDft);

    QTest::mouseClick(c.defaults, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);

    panel.EnableDefBtn(false);
    QVERIFY(!c.defaults->isEnabled());
    // A disabled button takes no mouse click, so the count stays at 1.
    QTest::mouseClick(c.defaults, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    panel.EnableDefBtn(true);
    QVERIFY(c.defaults->isEnabled());
}

// Min and max both 0 keep the current range, as the gamma (150,0,0) row shows; any other pair is
// applied as the new range and the value is clamped into it. emitted is what the row's value
// signal carries, empty when the slider does not move, as for saturation 128, its starting value.
// For bri (0,1,0) the range 1..0 ends as 1..1, so the value 0 becomes 1. Negative int data survive
// the unsigned cast as bit patterns, so -1 arrives as -1 in contrast's -100..100 range.
void TestRyColorPanel::setValue_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("wantMin");
    QTest::addColumn<int>("wantMax");
    QTest::addColumn<QList<int>>("emitted");

    QTest::newRow("gamma (150,0,0) keeps 20..180") << int(kGam) << 150 << 0 << 0 << 20 << 180
                                                   << QList<int>{150};
    QTest::newRow("gamma (10,0,0) ends at 20") << int(kGam) << 10 << 0 << 0 << 20 << 180
                                               << QList<int>{20};
    QTest::newRow("sat above the range ends at the top") << int(kSat) << 300 << 0 << 0 << 0 << 255
                                                         << QList<int>{255};
    QTest::newRow("sat below a new range ends at its bottom") << int(kSat) << 5 << 10 << 200 << 10
                                                              << 200 << QList<int>{10};
    QTest::newRow("sat unchanged is silent") << int(kSat) << 128 << 0 << 0 << 0 << 255 << QList<int>{};
    QTest::newRow("hue negative bounds travel as bits") << int(kHue) << -90 << -180 << 180 << -180
                                                        << 180 << QList<int>{-90};
    QTest::newRow("hue narrowed") << int(kHue) << 20 << -10 << 10 << -10 << 10 << QList<int>{10};
    QTest::newRow("bri to its low end") << int(kBri) << -64 << 0 << 0 << -64 << 64 << QList<int>{-64};
    QTest::newRow("bri (0,1,0): a bare min collapses the range")
        << int(kBri) << 0 << 1 << 0 << 1 << 1 << QList<int>{1};
    QTest::newRow("contrast new range") << int(kCon) << 40 << -50 << 50 << -50 << 50 << QList<int>{40};
    QTest::newRow("contrast huge unsigned is negative")
        << int(kCon) << -1 << 0 << 0 << -100 << 100 << QList<int>{-1};
    QTest::newRow("gamma extreme range") << int(kGam) << INT_MAX << INT_MIN << INT_MAX << INT_MIN
                                         << INT_MAX << QList<int>{INT_MAX};
}

void TestRyColorPanel::setValue()
{
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, wantMin);
    QFETCH(int, wantMax);
    QFETCH(QList<int>, emitted);
    RyColorPanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());
    const QString before = c.rows[row].value->text();
    // The string constructor of QSignalSpy takes the SIGNAL() text from kRows.
    QSignalSpy spy(&panel, kRows[row].valueSignal);

    kRows[row].setValue(panel, static_cast<unsigned>(value), static_cast<unsigned>(min),
                                 static_cast<unsigned>(max));

    QSlider* slider = c.rows[row].slider;
    QCOMPARE(slider->minimum(), wantMin);
    QCOMPARE(slider->maximum(), wantMax);
    QCOMPARE(SpyInts(spy), emitted);
    // The position the panel reports must match the slider, whether or not it moved.
    QCOMPARE(kRows[row].sliderPos(panel), slider->value());
    if (!emitted.isEmpty())
        QCOMPARE(slider->value(), emitted.last());
    // Setting a value never rewrites the value label; only Set...Label does.
    QCOMPARE(c.rows[row].value->text(), before);
}

// INT_MAX and INT_MIN check that labels print the full signed int range in plain decimal.
void TestRyColorPanel::setLabel_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("bri -12") << int(kBri) << -12 << "-12";
    QTest::newRow("hue -180") << int(kHue) << -180 << "-180";
    QTest::newRow("sat 0") << int(kSat) << 0 << "0";
    QTest::newRow("contrast int max") << int(kCon) << INT_MAX << "2147483647";
    QTest::newRow("gamma int min") << int(kGam) << INT_MIN << "-2147483648";
}

void TestRyColorPanel::setLabel()
{
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(QString, text);
    RyColorPanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());
    const int position = c.rows[row].slider->value();
    // The expected texts are all labels as they were, with only the written row replaced.
    QStringList others;
    for (const LaidOutRow& laidOut : c.rows)
        others << laidOut.value->text();
    others[row] = text;
    QSignalSpy spy(&panel, kRows[row].valueSignal);

    kRows[row].setLabel(panel, value);

    QStringList after;
    for (const LaidOutRow& laidOut : c.rows)
        after << laidOut.value->text();
    QCOMPARE(after, others);
    // Writing a label moves no slider and emits no value signal.
    QCOMPARE(c.rows[row].slider->value(), position);
    QCOMPARE(spy.count(), 0);
}

void TestRyColorPanel::enableOneControl_data()
{
    pressAndReleaseOnce_data();
}

void TestRyColorPanel::enableOneControl()
{
    QFETCH(int, row);
    RyColorPanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());
    QSignalSpy spy(&panel, kRows[row].valueSignal);

    kRows[row].enable(panel, false);
    // Disabling one row leaves every other slider enabled, and the Defaults button too.
    for (int other = kHue; other <= kGam; ++other)
        QCOMPARE(c.rows[other].slider->isEnabled(), other != row);
    QVERIFY(c.defaults->isEnabled());
    // A disabled slider takes no key press, so no value is reported.
    QTest::keyClick(c.rows[row].slider, Qt::Key_End);
    QCOMPARE(spy.count(), 0);

    kRows[row].enable(panel, true);
    QVERIFY(c.rows[row].slider->isEnabled());
    QTest::keyClick(c.rows[row].slider, Qt::Key_End);
    // Once enabled again, End moves the slider to its maximum and that value is reported.
    QCOMPARE(SpyInts(spy), QList<int>({c.rows[row].slider->maximum()}));
}

// The reduced panel leaves Hue and Brightness out of its layout, yet their setters, getters and
// signals still work as in the full panel.
void TestRyColorPanel::reducedLayoutKeepsHiddenRowsWorking()
{
    RyColorPanel panel(kTable, nullptr, true);
    QSignalSpy hueSpy(&panel, &RyColorPanel::valueHueChanged);
    QSignalSpy briSpy(&panel, &RyColorPanel::valueBriChanged);

    // Min and max 0 keep Hue's -180..180 range, so -45, passed as its unsigned bit pattern,
    // stands; Brightness keeps -64..64, so 100 is clamped to 64.
    panel.SetHueValue(static_cast<unsigned>(-45), 0, 0);
    panel.SetBriValue(100, 0, 0);
    QCOMPARE(panel.GetHueSliderPos(), -45);
    QCOMPARE(panel.GetBriSliderPos(), 64);
    QCOMPARE(SpyInts(hueSpy), QList<int>({-45}));
    QCOMPARE(SpyInts(briSpy), QList<int>({64}));

    // The range 0..5 clamps 10 to 5.
    panel.SetHueValue(10, 0, 5);
    QCOMPARE(panel.GetHueSliderPos(), 5);
    panel.SetHueLabel(5);
    panel.SetBriLabel(-3);
    panel.EnableHue(false);
    panel.EnableBri(false);
    // Brightness is disabled here, yet a value set from code is still reported.
    panel.SetBriValue(0, 0, 0);
    QCOMPARE(SpyInts(briSpy), QList<int>({64, 0}));
    // The left-out rows belong to the panel and stay hidden when it is shown,
    // so none of them can come up as a window of its own.
    panel.show();
    // Finds the two left-out name labels by their text; each must be hidden and must not be a
    // window.
    int leftOut = 0;
    for (QLabel* label : panel.findChildren<QLabel*>()) {
        if (label->text() != "Hue" && label->text() != "Brightness")
            continue;
        ++leftOut;
        QVERIFY(!label->isVisible());
        QVERIFY(!label->isWindow());
    }
    QCOMPARE(leftOut, 2);
    // Every top-level widget left must be the panel or have a parent widget; the message names the
    // class of one that fails.
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(widget == &panel || widget->parentWidget(), widget->metaObject()->className());
}

// QTEST_MAIN creates the application object and runs every slot; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRyColorPanel)
#include "tst_rycolorpanel.moc"
