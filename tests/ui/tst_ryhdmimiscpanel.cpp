/*
 * Checks the HDMI miscellaneous panel. Body walks from the panel's group box through a vertical
 * layout holding a grid and a defaults button, then takes the name label, value label and slider
 * for the sharpness and denoise rows from fixed grid cells. The Row enum and the sliderOf,
 * valueLabelOf, spyOf and setRowValue helpers let one data-driven test run against either row. In
 * those tests, 1 - row names the other row, so each test can also check that the other row stayed
 * untouched. init gives every test function a fresh panel parented to a fresh window, and cleanup
 * tears both down.
 */
#include "ryhdmimiscpanel.h"
#include "paneltesthelpers.h"
#include "rytoolbutton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

const QMap<QString, QString> kTable{
    {"ids_kestview_preferences_misc", "Miscellaneous"},
    {"ids_defaults", "Defaults"},
    {"sharpness", "Sharpness"},
    {"de", "Denoise"},
};

struct Body
{
    explicit Body(RyHDMIMiscPanel& panel)
    {
        box = panel.findChild<QGroupBox*>();
        column = box ? qobject_cast<QVBoxLayout*>(box->layout()) : nullptr;
        // Leaves the pointers null when the group box lacks a two-item vertical layout, so valid()
        // fails instead of a later dereference.
        if (!column || column->count() != 2)
            return;
        // The grid layout must come first and the button second; if the order is swapped, both
        // casts yield null.
        grid = qobject_cast<QGridLayout*>(column->itemAt(0)->layout());
        defaults = qobject_cast<QPushButton*>(column->itemAt(1)->widget());
        if (!grid)
            return;
        sharpName = qobject_cast<QLabel*>(widgetAt(1, 0));
        sharpValue = qobject_cast<QLabel*>(widgetAt(1, 7));
        sharp = qobject_cast<QSlider*>(widgetAt(2, 0));
        denoiseName = qobject_cast<QLabel*>(widgetAt(3, 0));
        denoiseValue = qobject_cast<QLabel*>(widgetAt(3, 7));
        denoise = qobject_cast<QSlider*>(widgetAt(4, 0));
    }

    QWidget* widgetAt(int row, int column) const
    {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    }

    // box and column are not tested directly, because grid and defaults are only set once both
    // exist.
    bool valid() const
    {
        return defaults && grid && sharpName && sharpValue && sharp && denoiseName && denoiseValue
               && denoise;
    }

    QGroupBox* box = nullptr;
    QVBoxLayout* column = nullptr;
    QGridLayout* grid = nullptr;
    QPushButton* defaults = nullptr;
    QLabel* sharpName = nullptr;
    QLabel* sharpValue = nullptr;
    QSlider* sharp = nullptr;
    QLabel* denoiseName = nullptr;
    QLabel* denoiseValue = nullptr;
    QSlider* denoise = nullptr;
};

// The two rows behave alike; the data rows pick one by number.
enum Row { kSharpness = 0, kDenoise = 1 };

// Any row other than kSharpness is treated as denoise.
QSlider* sliderOf(const Body& body, int row)
{
    return row == kSharpness ? body.sharp : body.denoise;
}

QLabel* valueLabelOf(const Body& body, int row)
{
    return row == kSharpness ? body.sharpValue : body.denoiseValue;
}

// Returns a heap-allocated spy the caller owns; every caller holds it in a unique_ptr.
QSignalSpy* spyOf(RyHDMIMiscPanel& panel, int row)
{
    if (row == kSharpness)
        return new QSignalSpy(&panel, &RyHDMIMiscPanel::valueSharpnessChanged);
    return new QSignalSpy(&panel, &RyHDMIMiscPanel::valueDenoiseChanged);
}

void setRowValue(RyHDMIMiscPanel& panel, int row, int value, int min, int max)
{
    if (row == kSharpness)
        panel.SetSharpnessValue(value, min, max);
    else
        panel.SetDenoiseValue(value, min, max);
}

}  // namespace

class TestRyHDMIMiscPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtLook();
    void missingTextsLeaveEmptyNames();
    void collapseEmitsNothing();
    void defaultsClickReported();

    // These _data slots share bothRows, so each of these tests runs once per row.
    void userMoveEmitsAndKeepsTheLabel_data() { bothRows(); }
    void userMoveEmitsAndKeepsTheLabel();
    void labelShowsTheMainWindowsNumber_data() { bothRows(); }
    void labelShowsTheMainWindowsNumber();
    void enableTouchesOneSlider_data() { bothRows(); }
    void enableTouchesOneSlider();
    void setValue_data();
    void setValue();

private:
    static void bothRows();

    // Held as members rather than stack objects so init and cleanup can rebuild them around every
    // test function.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<RyHDMIMiscPanel> panel;
};

void TestRyHDMIMiscPanel::init()
{
    window = std::make_unique<QWidget>();
    panel = std::make_unique<RyHDMIMiscPanel>(kTable, window.get());
}

void TestRyHDMIMiscPanel::cleanup()
{
    // The panel is reset first because it is a child of window: resetting window first would
    // delete the panel through Qt parent ownership, and panel would then delete it a second time.
    panel.reset();
    window.reset();
}

void TestRyHDMIMiscPanel::builtLook()
{
    Body body(*panel);
    QVERIFY(body.valid());
    auto* title = panel->findChild<RyToolButton*>();
    QCOMPARE(title->text(), QString("Miscellaneous"));
    QCOMPARE(title->icon().pixmap(16, 16).toImage(), QIcon(":/images/misc.png").pixmap(16, 16).toImage());
    // The group box has no title of its own; the name appears only on the title button.
    QVERIFY(body.box->title().isEmpty());

    QCOMPARE(body.defaults->text(), QString("Defaults"));
    QCOMPARE(body.sharpName->text(), QString("Sharpness"));
    QCOMPARE(body.denoiseName->text(), QString("Denoise"));
    QCOMPARE(body.grid->itemAtPosition(1, 0)->alignment(), Qt::AlignLeft);
    QCOMPARE(body.grid->itemAtPosition(1, 7)->alignment(), Qt::AlignRight);
    QCOMPARE(body.grid->itemAtPosition(3, 0)->alignment(), Qt::AlignLeft);
    QCOMPARE(body.grid->itemAtPosition(3, 7)->alignment(), Qt::AlignRight);
    // Row 0 of the grid stays empty, and the first name and value labels start at row 1.
    QVERIFY(!body.grid->itemAtPosition(0, 0));
    for (QSlider* slider : {body.sharp, body.denoise}) {
        int row, column, rowSpan, columnSpan;
        body.grid->getItemPosition(body.grid->indexOf(slider), &row, &column, &rowSpan, &columnSpan);
        // Only the column and spans are compared, since the two sliders sit on different rows.
        QCOMPARE(QVector<int>({column, rowSpan, columnSpan}), QVector<int>({0, 1, 8}));
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 99);
        QCOMPARE(slider->value(), 0);
        QCOMPARE(slider->maximumHeight(), QWIDGETSIZE_MAX);
        QVERIFY(slider->isEnabled());
    }
    // Both value labels start as "0", matching the sliders' starting value.
    QCOMPARE(body.sharpValue->text(), QString("0"));
    QCOMPARE(body.denoiseValue->text(), QString("0"));
    QCOMPARE(panel->GetSharpnessSliderPos(), 0);
    QCOMPARE(panel->GetDenoiseSliderPos(), 0);
}

void TestRyHDMIMiscPanel::missingTextsLeaveEmptyNames()
{
    QMap<QString, QString> table = kTable;
    table.remove("de");
    table.remove("ids_defaults");
    // Built on the stack under the shared window, so it is destroyed at scope end and removed from
    // window's children before cleanup runs.
    RyHDMIMiscPanel bare(table, window.get());
    Body body(bare);
    QVERIFY(body.valid());
    QVERIFY(body.denoiseName->text().isEmpty());
    QVERIFY(body.defaults->text().isEmpty());
    QCOMPARE(body.sharpName->text(), QString("Sharpness"));
}

void TestRyHDMIMiscPanel::collapseEmitsNothing()
{
    // Any signal the panel declares beyond its three value signals would be
    // a hide-status report.
    const QMetaObject* meta = panel->metaObject();
    QStringList declared;
    // Starting at methodOffset skips base-class methods, so only signals declared by
    // RyHDMIMiscPanel itself are listed.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            declared << meta->method(i).name();
    }
    QCOMPARE(declared, QStringList({"valueSharpnessChanged", "valueDenoiseChanged", "hdmiMiscDefault"}));

    QSignalSpy sharp(panel.get(), &RyHDMIMiscPanel::valueSharpnessChanged);
    QSignalSpy denoise(panel.get(), &RyHDMIMiscPanel::valueDenoiseChanged);
    QSignalSpy defaults(panel.get(), &RyHDMIMiscPanel::hdmiMiscDefault);
    auto* bar = panel->findChild<RyToolButton*>()->parentWidget();
    // Clicking the title bar hides the panel and its group box; ChangePanelStatus then shows it
    // again, and neither direction fires any of the three signals.
    QTest::mouseClick(bar, Qt::LeftButton);
    QVERIFY(panel->isPanelHidden());
    QVERIFY(Body(*panel).box->isHidden());
    panel->ChangePanelStatus();
    QVERIFY(!panel->isPanelHidden());
    QCOMPARE(sharp.count() + denoise.count() + defaults.count(), 0);
}

void TestRyHDMIMiscPanel::defaultsClickReported()
{
    Body body(*panel);
    QVERIFY(body.valid());
    QSignalSpy defaults(panel.get(), &RyHDMIMiscPanel::hdmiMiscDefault);
    // Space clicks the button and emits hdmiMiscDefault once; the click alone does not move the
    // sharpness slider.
    QTest::keyClick(body.defaults, Qt::Key_Space);
    QCOMPARE(defaults.count(), 1);
    QCOMPARE(panel->GetSharpnessSliderPos(), 0);
}

void TestRyHDMIMiscPanel::bothRows()
{
    QTest::addColumn<int>("row");
    QTest::newRow("sharpness") << int(kSharpness);
    QTest::newRow("denoise") << int(kDenoise);
}

void TestRyHDMIMiscPanel::userMoveEmitsAndKeepsTheLabel()
{
    QFETCH(int, row);
    Body body(*panel);
    QVERIFY(body.valid());
    std::unique_ptr<QSignalSpy> mine(spyOf(*panel, row));
    std::unique_ptr<QSignalSpy> other(spyOf(*panel, 1 - row));

    // Right moves the slider from 0 to 1 and End moves it to 99; only this row's signal fires.
    QTest::keyClick(sliderOf(body, row), Qt::Key_Right);
    QTest::keyClick(sliderOf(body, row), Qt::Key_End);

    QCOMPARE(SpyInts(*mine), QList<int>({1, 99}));
    QCOMPARE(other->count(), 0);
    // Moving the slider leaves the value label at "0"; only SetSharpnessLabel or SetDenoiseLabel
    // rewrite it.
    QCOMPARE(valueLabelOf(body, row)->text(), QString("0"));
}

void TestRyHDMIMiscPanel::labelShowsTheMainWindowsNumber()
{
    QFETCH(int, row);
    Body body(*panel);
    QVERIFY(body.valid());
    if (row == kSharpness)
        panel->SetSharpnessLabel(-7);
    else
        panel->SetDenoiseLabel(-7);
    // The label shows the given number as is, even -7 outside the slider's range, without moving
    // the slider or changing the other row's label.
    QCOMPARE(valueLabelOf(body, row)->text(), QString("-7"));
    QCOMPARE(valueLabelOf(body, 1 - row)->text(), QString("0"));
    QCOMPARE(sliderOf(body, row)->value(), 0);
}

void TestRyHDMIMiscPanel::enableTouchesOneSlider()
{
    QFETCH(int, row);
    Body body(*panel);
    QVERIFY(body.valid());
    std::unique_ptr<QSignalSpy> mine(spyOf(*panel, row));
    auto enable = [&](bool on) {
        if (row == kSharpness)
            panel->EnableSharpness(on);
        else
            panel->EnableDenoise(on);
    };

    enable(false);
    QVERIFY(!sliderOf(body, row)->isEnabled());
    // Disabling one row leaves the other slider enabled.
    QVERIFY(sliderOf(body, 1 - row)->isEnabled());
    QTest::keyClick(sliderOf(body, row), Qt::Key_Right);
    QCOMPARE(mine->count(), 0);

    enable(true);
    // Once re-enabled, the slider accepts Right, which moves it from 0 to 1 and is recorded.
    QTest::keyClick(sliderOf(body, row), Qt::Key_Right);
    QCOMPARE(SpyInts(*mine), QList<int>({1}));
}

void TestRyHDMIMiscPanel::setValue_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("wantMin");
    QTest::addColumn<int>("wantMax");
    QTest::addColumn<QList<int>>("emitted");

    struct Case
    {
        const char* name;
        int value, min, max, wantMin, wantMax;
        QList<int> emitted;
    };
    // Min and max both 0 keep the built 0..99 range. Values outside the range are clamped: 12 on
    // 0..7 emits 7, while -4 clamps to 0, the current value, and emits nothing. A range lying
    // wholly above the value lifts it to the minimum. Each case runs for both rows, giving
    // fourteen data rows named like "denoise: negative range".
    const Case cases[] = {
        {"device range and default", 3, 0, 7, 0, 7, {3}},
        {"(5,0,0) keeps the built range", 5, 0, 0, 0, 99, {5}},
        {"unchanged value is silent", 0, 0, 0, 0, 99, {}},
        {"above the range ends at the top", 12, 0, 7, 0, 7, {7}},
        {"below the range ends at the bottom", -4, 0, 7, 0, 7, {}},
        {"range above pushes it up", 0, 2, 5, 2, 5, {2}},
        {"negative range", -3, -5, 0, -5, 0, {-3}},
    };
    for (int row : {int(kSharpness), int(kDenoise)}) {
        for (const Case& c : cases) {
            QTest::addRow("%s: %s", row == kSharpness ? "sharpness" : "denoise", c.name)
                << row << c.value << c.min << c.max << c.wantMin << c.wantMax << c.emitted;
        }
    }
}

void TestRyHDMIMiscPanel::setValue()
{
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, wantMin);
    QFETCH(int, wantMax);
    QFETCH(QList<int>, emitted);
    Body body(*panel);
    QVERIFY(body.valid());
    std::unique_ptr<QSignalSpy> mine(spyOf(*panel, row));
    // The other row's spy proves that a setter call for one row never emits for the other.
    std::unique_ptr<QSignalSpy> other(spyOf(*panel, 1 - row));

    setRowValue(*panel, row, value, min, max);

    QSlider* slider = sliderOf(body, row);
    QCOMPARE(slider->minimum(), wantMin);
    QCOMPARE(slider->maximum(), wantMax);
    QCOMPARE(SpyInts(*mine), emitted);
    QCOMPARE(other->count(), 0);
    const int pos = row == kSharpness ? panel->GetSharpnessSliderPos() : panel->GetDenoiseSliderPos();
    // The position getter must agree with both the slider and the last emitted value, or 0 when
    // none was emitted.
    QCOMPARE(pos, slider->value());
    QCOMPARE(pos, emitted.isEmpty() ? 0 : emitted.last());
    // Setting the value never rewrites the value label.
    QCOMPARE(valueLabelOf(body, row)->text(), QString("0"));
}

QTEST_MAIN(TestRyHDMIMiscPanel)
#include "tst_ryhdmimiscpanel.moc"
