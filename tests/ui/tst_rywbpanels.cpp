/*
 * Tests the white balance panels, RyTWBPanel, RyAWBPanel, and RyRGBWBPanel in full and reduced
 * form, through their common RyWBPanel interface. makePanel builds each variant from kTable with
 * no parent. SignalLog spies on every signal the interface declares, by name. Body walks the group
 * box's layout to reach the grid cells and the button row. snapshot records what a user could see,
 * so calls meant for absent controls can be shown to change nothing. The tests drive user input
 * with QTest and compare the resulting signals, layout positions, ranges and labels.
 */
#include "ryawbpanel.h"
#include "ryrgbwbpanel.h"
#include "rytoolbutton.h"
#include "rytwbpanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

// Text for every id the panels look up; the tests compare widgets against these English strings.
const QMap<QString, QString> kTable{
    {"white", "White Balance"},
    {"ids_defaults", "Defaults"},
    {"temperature", "Temperature"},
    {"tint", "Tint"},
    {"comment_awb", "Point the camera at something white."},
    {"auto", "Auto"},
    {"ids_kestview_camerapane_red", "Red"},
    {"ids_kestview_camerapane_green", "Green"},
    {"ids_kestview_camerapane_blue", "Blue"},
    {"gl", "Global"},
    {"m", "Manual"},
    {"roi", "Region"},
};

// The order matters: the values index the per-variant slider counts in
// pressAndReleaseOfEverySlider, and addVariantRows stores them as int.
enum Variant { Tint, Auto, Rgb, RgbReduced };

// The last argument of RyRGBWBPanel selects the reduced layout; any variant past Rgb builds that
// reduced form.
std::unique_ptr<RyWBPanel> makePanel(int variant)
{
    switch (variant) {
    case Tint:
        return std::make_unique<RyTWBPanel>(kTable, nullptr);
    case Auto:
        return std::make_unique<RyAWBPanel>(kTable, nullptr);
    case Rgb:
        return std::make_unique<RyRGBWBPanel>(kTable, nullptr, false);
    default:
        return std::make_unique<RyRGBWBPanel>(kTable, nullptr, true);
    }
}

// One spy on every signal of the interface, by name.
class SignalLog
{
public:
    // Starting at RyWBPanel's methodOffset spies only on the interface's own signals, never
    // QObject's. Spies are keyed by signal name, and shared_ptr is used because QMap copies its
    // values while QSignalSpy cannot be copied.
    explicit SignalLog(RyWBPanel* panel)
    {
        const QMetaObject& meta = RyWBPanel::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() == QMetaMethod::Signal)
                spies[QString(method.name())] = std::make_shared<QSignalSpy>(panel, method);
        }
    }

    // QMap iterates in key order, so names come out sorted, e.g. clickedWB, clickedWBDft,
    // valueWBTempChanged. Expected lists are written in that order.
    QStringList fired() const
    {
        QStringList names;
        for (auto it = spies.cbegin(); it != spies.cend(); ++it)
            if (it.value()->count() > 0)
                names << it.key();
        return names;
    }

    // First argument of each emission of the named signal, or a null QVariant for an emission
    // without arguments. The name must be one of the spied signals.
    QVariantList args(const QString& name) const
    {
        QVariantList seen;
        for (const QList<QVariant>& arguments : *spies.value(name))
            seen << (arguments.isEmpty() ? QVariant() : arguments.at(0));
        return seen;
    }

    // Same as args, converted to int.
    QList<int> ints(const QString& name) const
    {
        QList<int> seen;
        for (const QVariant& value : args(name))
            seen << value.toInt();
        return seen;
    }

    // Resets every count so that a later fired() sees only what follows.
    void clear()
    {
        for (auto& spy : spies)
            spy->clear();
    }

private:
    QMap<QString, std::shared_ptr<QSignalSpy>> spies;
};

// The body as laid out: the grid, then the row of buttons.
struct Body
{
    // Expects the group box's layout to be a vertical one holding the grid, then the button row,
    // then, optionally, a comment label. If the box, that layout or its first two items are
    // missing, the pointers stay null, which the tests check before use.
    explicit Body(RyWBPanel& panel)
    {
        box = panel.findChild<QGroupBox*>();
        auto* column = box ? qobject_cast<QVBoxLayout*>(box->layout()) : nullptr;
        if (!column || column->count() < 2)
            return;
        grid = qobject_cast<QGridLayout*>(column->itemAt(0)->layout());
        buttons = qobject_cast<QHBoxLayout*>(column->itemAt(1)->layout());
        if (column->count() > 2)
            comment = qobject_cast<QLabel*>(column->itemAt(2)->widget());
    }

    // Widget in a grid cell, cast to T; null for an empty cell, a missing grid or a different
    // type.
    template <typename T>
    T* at(int row, int column) const
    {
        QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
        return item ? qobject_cast<T*>(item->widget()) : nullptr;
    }

    // A channel's name label sits in column 0 of its row and its value label in column 7, while
    // its slider fills the row below. For temperature, name(1) is at row 1 and slider(1) at row 2.
    QSlider* slider(int nameRow) const { return at<QSlider>(nameRow + 1, 0); }
    QLabel* name(int nameRow) const { return at<QLabel>(nameRow, 0); }
    QLabel* value(int nameRow) const { return at<QLabel>(nameRow, 7); }

    // Push button at a position in the button row; null past the end or when there is no row.
    QPushButton* button(int index) const
    {
        return buttons && index < buttons->count() ? qobject_cast<QPushButton*>(buttons->itemAt(index)->widget())
                                                    : nullptr;
    }

    // Sliders found in column 0 of each grid row, from top to bottom; sliders kept outside the
    // grid are not counted.
    QList<QSlider*> sliders() const
    {
        QList<QSlider*> found;
        for (int row = 0; grid && row < grid->rowCount(); ++row)
            if (QSlider* s = at<QSlider>(row, 0))
                found << s;
        return found;
    }

    QGroupBox* box = nullptr;
    QGridLayout* grid = nullptr;
    QHBoxLayout* buttons = nullptr;
    QLabel* comment = nullptr;
};

// Row, column, row span and column span of the widget in the grid.
QVector<int> span(QGridLayout* grid, QWidget* widget)
{
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    return {row, column, rowSpan, columnSpan};
}

// Everything a user could see of the panel's controls.
QStringList snapshot(RyWBPanel& panel)
{
    // One line per descendant widget: class and enabled state, plus range and value for sliders,
    // text for labels, and text and checked state for buttons. Comparing two snapshots of one
    // panel shows whether a call changed anything visible.
    QStringList state;
    for (QWidget* w : panel.findChildren<QWidget*>()) {
        QString line = QString("%1 %2").arg(w->metaObject()->className()).arg(w->isEnabled());
        if (auto* s = qobject_cast<QAbstractSlider*>(w))
            line += QString(" %1..%2@%3").arg(s->minimum()).arg(s->maximum()).arg(s->value());
        if (auto* l = qobject_cast<QLabel*>(w))
            line += " " + l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            line += QString(" %1 %2").arg(b->text()).arg(b->isChecked());
        state << line;
    }
    return state;
}

// Converts to the setters' unsigned parameter type. Negative values wrap, and the RGB panels still
// read them back as negative: red set with bits(-20) reports -20.
unsigned bits(int value)
{
    return static_cast<unsigned>(value);
}

// One row per variant, shared by the tests that run on all four panels.
void addVariantRows()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("temperature and tint") << int(Tint);
    QTest::newRow("automatic") << int(Auto);
    QTest::newRow("rgb") << int(Rgb);
    QTest::newRow("rgb reduced") << int(RgbReduced);
}

}  // namespace

class TestRyWBPanels : public QObject
{
    Q_OBJECT

private slots:
    void titleAndHideStatus_data();
    void titleAndHideStatus();
    void pressAndReleaseOfEverySlider_data();
    void pressAndReleaseOfEverySlider();
    void missingControlsIgnoreOperations_data();
    void missingControlsIgnoreOperations();

    void tintBuiltLook();
    void tintUserActions();
    void tintEnabling();

    void autoBuiltLook();
    void autoBoxFollowsEnableAndSet();

    void rgbArrangement_data();
    void rgbArrangement();
    void rgbModes_data();
    void rgbModes();
    void rgbButtonsAndSliders();

    void setValue_data();
    void setValue();
    void labelsChangeOnlyWhenWritten_data();
    void labelsChangeOnlyWhenWritten();
};

void TestRyWBPanels::titleAndHideStatus_data()
{
    addVariantRows();
}

void TestRyWBPanels::titleAndHideStatus()
{
    QFETCH(int, variant);
    // Every variant shows the same title text and icon.
    auto panel = makePanel(variant);
    auto* title = panel->findChild<RyToolButton*>();
    QVERIFY(title);
    QCOMPARE(title->text(), QString("White Balance"));
    QCOMPARE(title->icon().pixmap(16, 16).toImage(), QIcon(":/images/wb.png").pixmap(16, 16).toImage());

    SignalLog log(panel.get());
    // A click on the title bar collapses the panel and ChangePanelStatus expands it again. Only
    // the hide signal fires, once per change, each time with 2.
    QTest::mouseClick(title->parentWidget(), Qt::LeftButton);
    QVERIFY(panel->isPanelHidden());
    panel->ChangePanelStatus();
    QVERIFY(!panel->isPanelHidden());
    QCOMPARE(log.fired(), QStringList{"wbPanelHideStatusChanged"});
    QCOMPARE(log.ints("wbPanelHideStatusChanged"), QList<int>({2, 2}));
}

void TestRyWBPanels::pressAndReleaseOfEverySlider_data()
{
    addVariantRows();
}

void TestRyWBPanels::pressAndReleaseOfEverySlider()
{
    QFETCH(int, variant);
    // Slider counts per variant: temperature and tint 2, automatic 1, rgb 3, rgb reduced 2 (the
    // hidden green row is not in the grid).
    auto panel = makePanel(variant);
    Body body(*panel);
    const QList<QSlider*> sliders = body.sliders();
    QCOMPARE(sliders.size(), QVector<int>({2, 1, 3, 2}).at(variant));
    SignalLog log(panel.get());

    for (QSlider* slider : sliders) {
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->maximumHeight(), 16);
        QVERIFY(slider->hasTracking());
        // Pressing and releasing each slider must come out as exactly one sliderPressed and one
        // sliderReleased per slider on the panel.
        slider->setSliderDown(true);
        slider->setSliderDown(false);
    }

    QCOMPARE(log.fired(), QStringList({"sliderPressed", "sliderReleased"}));
    QCOMPARE(log.args("sliderPressed").size(), sliders.size());
    QCOMPARE(log.args("sliderReleased").size(), sliders.size());
}

void TestRyWBPanels::missingControlsIgnoreOperations_data()
{
    addVariantRows();
}

void TestRyWBPanels::missingControlsIgnoreOperations()
{
    QFETCH(int, variant);
    // Each variant receives the calls for controls it lacks. Afterwards the getters report 0 or
    // their defaults, the snapshot is unchanged, and no signal has fired.
    auto panel = makePanel(variant);
    const QStringList before = snapshot(*panel);
    SignalLog log(panel.get());

    // Only the temperature-and-tint and automatic panels have a temperature row; only the first
    // has a tint row.
    if (variant != Tint && variant != Auto) {
        panel->EnableTemp(false);
        panel->SetTempValue(3000, 2000, 4000);
        panel->SetTempLabel(3000);
        QCOMPARE(panel->GetTempSliderPos(), 0);
    }
    if (variant != Tint) {
        panel->EnableTint(false);
        panel->SetTintValue(300, 200, 400);
        panel->SetTintLabel(300);
        QCOMPARE(panel->GetTintSliderPos(), 0);
    }
    // Only the automatic panel has the auto box; elsewhere IsAutoWB stays false even after
    // enabling and setting it.
    if (variant != Auto) {
        panel->EnableAWB(true);
        panel->SetAutoWB(true);
        QVERIFY(!panel->IsAutoWB());
    }
    // Only the rgb panels have colour rows, separate push and default buttons, and mode radios;
    // elsewhere IsManual stays true.
    if (variant != Rgb && variant != RgbReduced) {
        panel->EnableBtnPush(false);
        panel->EnableBtnDft(false);
        panel->EnableWBR(false);
        panel->EnableWBG(false);
        panel->EnableWBB(false);
        panel->EnableWBMode(false);
        panel->SetWBRValue(5, 0, 10);
        panel->SetWBGValue(5, 0, 10);
        panel->SetWBBValue(5, 0, 10);
        panel->SetWBRLabel(5);
        panel->SetWBGLabel(5);
        panel->SetWBBLabel(5);
        panel->SetWBMode(2);
        QVERIFY(panel->IsManual());
        QCOMPARE(panel->GetWBRSliderPos(), 0);
        QCOMPARE(panel->GetWBGSliderPos(), 0);
        QCOMPARE(panel->GetWBBSliderPos(), 0);
    }

    QCOMPARE(snapshot(*panel), before);
    QCOMPARE(log.fired(), QStringList());
}

void TestRyWBPanels::tintBuiltLook()
{
    // Built layout: grid row 0 is empty. Temperature has its name at row 1, its value "6503"
    // right-aligned in column 7, and its slider at row 2 across 8 columns, set to 6503 in
    // 2000..15000. Tint has its name at row 3 and its slider at 1000 in 200..2500.
    RyTWBPanel panel(kTable, nullptr);
    Body body(panel);
    QVERIFY(body.grid && body.buttons && body.comment);
    QCOMPARE(body.grid->contentsMargins(), QMargins());
    QVERIFY(!body.grid->itemAtPosition(0, 0));

    QCOMPARE(body.name(1)->text(), QString("Temperature"));
    QCOMPARE(body.value(1)->text(), QString("6503"));
    QCOMPARE(body.grid->itemAtPosition(1, 7)->alignment(), Qt::AlignRight);
    QCOMPARE(span(body.grid, body.slider(1)), QVector<int>({2, 0, 1, 8}));
    QCOMPARE(body.slider(1)->minimum(), 2000);
    QCOMPARE(body.slider(1)->maximum(), 15000);
    QCOMPARE(panel.GetTempSliderPos(), 6503);

    QCOMPARE(body.name(3)->text(), QString("Tint"));
    QCOMPARE(body.value(3)->text(), QString("1000"));
    QCOMPARE(body.slider(3)->minimum(), 200);
    QCOMPARE(body.slider(3)->maximum(), 2500);
    QCOMPARE(panel.GetTintSliderPos(), 1000);

    // Two buttons, the first not checkable, and a word-wrapped comment below them.
    QCOMPARE(body.buttons->count(), 2);
    QCOMPARE(body.button(0)->text(), QString("White Balance"));
    QCOMPARE(body.button(1)->text(), QString("Defaults"));
    QVERIFY(!body.button(0)->isCheckable());
    QCOMPARE(body.comment->text(), QString("Point the camera at something white."));
    QVERIFY(body.comment->wordWrap());

    // Everything starts enabled except the title button.
    for (QWidget* w : panel.findChildren<QWidget*>())
        QVERIFY2(w->isEnabled() || qobject_cast<RyToolButton*>(w), w->metaObject()->className());
    QVERIFY(!panel.IsAutoWB());
    QVERIFY(panel.IsManual());
}

void TestRyWBPanels::tintUserActions()
{
    // Right moves temperature from 6503 to 6504. Left moves tint from 1000 to 999, and Home sends
    // it to its minimum, 200. Both button clicks report false.
    RyTWBPanel panel(kTable, nullptr);
    Body body(panel);
    QVERIFY(body.grid && body.buttons);
    SignalLog log(&panel);

    QTest::keyClick(body.slider(1), Qt::Key_Right);
    QTest::keyClick(body.slider(3), Qt::Key_Left);
    QTest::keyClick(body.slider(3), Qt::Key_Home);
    QTest::mouseClick(body.button(0), Qt::LeftButton);
    QTest::mouseClick(body.button(1), Qt::LeftButton);

    QCOMPARE(log.fired(), QStringList({"clickedWB", "clickedWBDft", "valueWBTempChanged", "valueWBTintChanged"}));
    QCOMPARE(log.ints("valueWBTempChanged"), QList<int>({6504}));
    QCOMPARE(log.ints("valueWBTintChanged"), QList<int>({999, 200}));
    QCOMPARE(log.args("clickedWB"), QVariantList({false}));
    QCOMPARE(log.args("clickedWBDft"), QVariantList({false}));
}

void TestRyWBPanels::tintEnabling()
{
    // Each Enable call affects only its own controls. Disabled controls ignore keys and clicks,
    // and re-enabling emits nothing.
    RyTWBPanel panel(kTable, nullptr);
    Body body(panel);
    QVERIFY(body.grid && body.buttons);
    SignalLog log(&panel);

    panel.EnableTemp(false);
    QVERIFY(!body.slider(1)->isEnabled());
    QVERIFY(body.slider(3)->isEnabled());
    panel.EnableTint(false);
    QVERIFY(!body.slider(3)->isEnabled());
    panel.EnableBtns(false);
    QVERIFY(!body.button(0)->isEnabled());
    QVERIFY(!body.button(1)->isEnabled());

    QTest::keyClick(body.slider(1), Qt::Key_Right);
    QTest::mouseClick(body.button(0), Qt::LeftButton);
    QCOMPARE(log.fired(), QStringList());

    panel.EnableTemp(true);
    panel.EnableTint(true);
    panel.EnableBtns(true);
    QVERIFY(body.slider(1)->isEnabled() && body.slider(3)->isEnabled());
    QVERIFY(body.button(0)->isEnabled() && body.button(1)->isEnabled());
    QCOMPARE(log.fired(), QStringList());
}

void TestRyWBPanels::autoBuiltLook()
{
    // The automatic panel has no comment. Its "Auto" check box fills grid row 0 across 8 columns,
    // left-aligned, and starts disabled and unchecked. Its temperature row is built as in the tint
    // panel.
    RyAWBPanel panel(kTable, nullptr);
    Body body(panel);
    QVERIFY(body.grid && body.buttons);
    QVERIFY(!body.comment);
    QCOMPARE(body.grid->contentsMargins(), QMargins());

    auto* box = body.at<QCheckBox>(0, 0);
    QVERIFY(box);
    QCOMPARE(box->text(), QString("Auto"));
    QCOMPARE(span(body.grid, box), QVector<int>({0, 0, 1, 8}));
    QCOMPARE(body.grid->itemAtPosition(0, 0)->alignment(), Qt::AlignLeft);
    QVERIFY(!box->isEnabled());
    QVERIFY(!box->isChecked());

    QCOMPARE(body.name(1)->text(), QString("Temperature"));
    QCOMPARE(body.value(1)->text(), QString("6503"));
    QCOMPARE(body.slider(1)->minimum(), 2000);
    QCOMPARE(body.slider(1)->maximum(), 15000);
    QCOMPARE(panel.GetTempSliderPos(), 6503);
    QVERIFY(body.slider(1)->isEnabled());

    // The only push button in the body is Defaults.
    QCOMPARE(body.buttons->count(), 1);
    QCOMPARE(body.button(0)->text(), QString("Defaults"));
    QCOMPARE(body.box->findChildren<QPushButton*>().size(), 1);

    SignalLog log(&panel);
    // PageDown steps temperature down by the slider's page step, 6503 to 6493. The second click,
    // on the disabled button, adds nothing, so clickedWBDft appears once.
    QTest::keyClick(body.slider(1), Qt::Key_PageDown);
    QTest::mouseClick(body.button(0), Qt::LeftButton);
    panel.EnableTemp(false);
    panel.EnableBtns(false);
    QVERIFY(!body.slider(1)->isEnabled());
    QVERIFY(!body.button(0)->isEnabled());
    QTest::mouseClick(body.button(0), Qt::LeftButton);
    QCOMPARE(log.fired(), QStringList({"clickedWBDft", "valueWBTempChanged"}));
    QCOMPARE(log.args("clickedWBDft"), QVariantList({false}));
    QCOMPARE(log.ints("valueWBTempChanged"), QList<int>({6493}));
    QVERIFY(panel.IsManual());
}

void TestRyWBPanels::autoBoxFollowsEnableAndSet()
{
    // The values 2 and 0 are Qt::Checked and Qt::Unchecked.
    RyAWBPanel panel(kTable, nullptr);
    Body body(panel);
    auto* box = body.at<QCheckBox>(0, 0);
    QVERIFY(box);
    SignalLog log(&panel);

    // The box starts disabled, so Space neither checks it nor emits.
    QTest::keyClick(box, Qt::Key_Space);
    QVERIFY(!box->isChecked());
    QCOMPARE(log.fired(), QStringList());

    // The camera's own report checks it even while the user may not.
    panel.SetAutoWB(true);
    // The second SetAutoWB(true) changes nothing, so only one 2 is reported.
    panel.SetAutoWB(true);
    QVERIFY(panel.IsAutoWB());
    QCOMPARE(log.ints("stateAutoWBChanged"), QList<int>({2}));

    // Once enabled, Space toggles the box (0, then 2), and SetAutoWB(false) unchecks it (0). Each
    // change is reported once.
    panel.EnableAWB(true);
    QVERIFY(box->isEnabled());
    QTest::keyClick(box, Qt::Key_Space);
    QVERIFY(!panel.IsAutoWB());
    QTest::keyClick(box, Qt::Key_Space);
    panel.SetAutoWB(false);
    QCOMPARE(log.ints("stateAutoWBChanged"), QList<int>({2, 0, 2, 0}));
    QCOMPARE(log.fired(), QStringList{"stateAutoWBChanged"});
}

void TestRyWBPanels::rgbArrangement_data()
{
    QTest::addColumn<bool>("reduced");
    QTest::newRow("full") << false;
    QTest::newRow("reduced") << true;
}

void TestRyWBPanels::rgbArrangement()
{
    // Full layout puts red, green and blue names at rows 1, 3 and 5. Reduced puts the Global and
    // Manual radios at rows 1 and 2, moves red to row 3, keeps blue at 5 and leaves green out of
    // the grid. All rows use -128..128, starting at -101, -112 and -95.
    QFETCH(bool, reduced);
    RyRGBWBPanel panel(kTable, nullptr, reduced);
    Body body(panel);
    QVERIFY(body.grid && body.buttons);
    QVERIFY(!body.comment);
    QCOMPARE(body.grid->contentsMargins(), QMargins());
    QVERIFY(!body.grid->itemAtPosition(0, 0));

    // Where a colour row's name sits, with the texts and position it must show.
    struct Row
    {
        int nameRow;
        const char* name;
        const char* value;
        int position;
    };
    const Row red{reduced ? 3 : 1, "Red", "-101", -101};
    const Row green{3, "Green", "-112", -112};
    const Row blue{5, "Blue", "-95", -95};
    QList<Row> shown{red, blue};
    if (!reduced)
        shown.insert(1, green);
    for (const Row& row : shown) {
        QCOMPARE(body.name(row.nameRow)->text(), QString(row.name));
        QCOMPARE(body.value(row.nameRow)->text(), QString(row.value));
        QCOMPARE(body.slider(row.nameRow)->minimum(), -128);
        QCOMPARE(body.slider(row.nameRow)->maximum(), 128);
        QCOMPARE(body.slider(row.nameRow)->value(), row.position);
    }
    QCOMPARE(body.sliders().size(), shown.size());
    QCOMPARE(panel.GetWBRSliderPos(), -101);
    QCOMPARE(panel.GetWBGSliderPos(), -112);
    QCOMPARE(panel.GetWBBSliderPos(), -95);

    QCOMPARE(body.buttons->count(), 2);
    QCOMPARE(body.button(0)->text(), QString("White Balance"));
    QCOMPARE(body.button(1)->text(), QString("Defaults"));

    QMap<QString, QRadioButton*> radios;
    for (QRadioButton* radio : panel.findChildren<QRadioButton*>())
        radios[radio->text()] = radio;
    // The three mode radios always exist. Region is never shown, and Global and Manual are shown
    // only in the reduced layout.
    QCOMPARE(radios.keys(), QStringList({"Global", "Manual", "Region"}));
    QVERIFY(!radios["Region"]->isVisibleTo(&panel));
    QCOMPARE(radios["Global"]->isVisibleTo(&panel), reduced);
    QCOMPARE(radios["Manual"]->isVisibleTo(&panel), reduced);
    if (reduced) {
        QCOMPARE(body.at<QRadioButton>(1, 0), radios["Global"]);
        QCOMPARE(body.at<QRadioButton>(2, 0), radios["Manual"]);
        QCOMPARE(body.grid->itemAtPosition(1, 0)->alignment(), Qt::AlignLeft);
        QCOMPARE(span(body.grid, radios["Manual"]), QVector<int>({2, 0, 1, 1}));
    }
    // The panel starts in mode Global, so IsManual is false.
    QVERIFY(radios["Global"]->isChecked());
    QVERIFY(!panel.IsManual());
    for (QWidget* w : panel.findChildren<QWidget*>())
        QVERIFY2(w->isEnabled() || qobject_cast<RyToolButton*>(w), w->metaObject()->className());

    // The green row is kept working even where it is not shown.
    SignalLog log(&panel);
    // The green row responds even when reduced: the value moves to 7 and is reported. Disabling
    // the row emits nothing.
    panel.SetWBGValue(bits(7), 0, 0);
    panel.EnableWBG(false);
    QCOMPARE(panel.GetWBGSliderPos(), 7);
    QCOMPARE(log.ints("valueWBGChanged"), QList<int>({7}));
    QCOMPARE(log.fired(), QStringList{"valueWBGChanged"});

    // What the arrangement leaves out belongs to the panel, so that no show()
    // can open it as a window of its own.
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(widget == &panel || widget->parentWidget(), widget->metaObject()->className());
    // Once shown, the Green label is visible only in the full layout.
    panel.show();
    for (QLabel* label : panel.findChildren<QLabel*>()) {
        if (label->text() == "Green")
            QCOMPARE(label->isVisible(), !reduced);
    }
}

void TestRyWBPanels::rgbModes_data()
{
    rgbArrangement_data();
}

void TestRyWBPanels::rgbModes()
{
    // Space on Manual reports mode 1 and makes the panel manual. Space on the already-checked
    // Manual reports 1 again, then Global reports 0.
    QFETCH(bool, reduced);
    RyRGBWBPanel panel(kTable, nullptr, reduced);
    QMap<QString, QRadioButton*> radios;
    for (QRadioButton* radio : panel.findChildren<QRadioButton*>())
        radios[radio->text()] = radio;
    QCOMPARE(radios.size(), 3);
    SignalLog log(&panel);

    QTest::keyClick(radios["Manual"], Qt::Key_Space);
    QVERIFY(panel.IsManual());
    QTest::keyClick(radios["Manual"], Qt::Key_Space);
    QTest::keyClick(radios["Global"], Qt::Key_Space);
    QVERIFY(!panel.IsManual());
    QCOMPARE(log.ints("WBMode"), QList<int>({1, 1, 0}));

    log.clear();
    // SetWBMode checks the matching radio without emitting: 2 checks Region and 1 checks Manual.
    // Out-of-range 3 and -1 leave Manual checked, and 0 checks Global. Only mode 1 counts as
    // manual.
    panel.SetWBMode(2);
    QVERIFY(radios["Region"]->isChecked());
    QVERIFY(!panel.IsManual());
    panel.SetWBMode(1);
    QVERIFY(panel.IsManual());
    panel.SetWBMode(3);
    panel.SetWBMode(-1);
    QVERIFY(radios["Manual"]->isChecked());
    QVERIFY(!radios["Global"]->isChecked() && !radios["Region"]->isChecked());
    panel.SetWBMode(0);
    QVERIFY(radios["Global"]->isChecked());
    QCOMPARE(log.fired(), QStringList());

    // Disabled radios ignore keys; after re-enabling, Region reports 2.
    panel.EnableWBMode(false);
    for (QRadioButton* radio : radios)
        QVERIFY(!radio->isEnabled());
    QTest::keyClick(radios["Manual"], Qt::Key_Space);
    QVERIFY(!panel.IsManual());
    QCOMPARE(log.fired(), QStringList());
    panel.EnableWBMode(true);
    QTest::keyClick(radios["Region"], Qt::Key_Space);
    QCOMPARE(log.ints("WBMode"), QList<int>({2}));
}

void TestRyWBPanels::rgbButtonsAndSliders()
{
    // Right moves red from -101 to -100, End sends green to its maximum of 128, and Left moves
    // blue from -95 to -96. Both buttons report false.
    RyRGBWBPanel panel(kTable, nullptr, false);
    Body body(panel);
    QVERIFY(body.grid && body.buttons);
    QPushButton* onePush = body.button(0);
    QPushButton* defaults = body.button(1);
    SignalLog log(&panel);

    QTest::keyClick(body.slider(1), Qt::Key_Right);
    QTest::keyClick(body.slider(3), Qt::Key_End);
    QTest::keyClick(body.slider(5), Qt::Key_Left);
    QTest::mouseClick(onePush, Qt::LeftButton);
    QTest::mouseClick(defaults, Qt::LeftButton);
    QCOMPARE(log.ints("valueWBRChanged"), QList<int>({-100}));
    QCOMPARE(log.ints("valueWBGChanged"), QList<int>({128}));
    QCOMPARE(log.ints("valueWBBChanged"), QList<int>({-96}));
    QCOMPARE(log.args("clickedWB"), QVariantList({false}));
    QCOMPARE(log.args("clickedWBDft"), QVariantList({false}));

    // Push and default buttons can be enabled separately, while EnableBtns sets both together.
    panel.EnableBtnPush(false);
    QVERIFY(!onePush->isEnabled() && defaults->isEnabled());
    panel.EnableBtnDft(false);
    QVERIFY(!defaults->isEnabled());
    panel.EnableBtns(true);
    QVERIFY(onePush->isEnabled() && defaults->isEnabled());
    panel.EnableBtns(false);
    QVERIFY(!onePush->isEnabled() && !defaults->isEnabled());

    // Each colour's Enable call affects only its own slider.
    panel.EnableWBR(false);
    QVERIFY(!body.slider(1)->isEnabled() && body.slider(3)->isEnabled() && body.slider(5)->isEnabled());
    panel.EnableWBG(false);
    panel.EnableWBB(false);
    QVERIFY(!body.slider(3)->isEnabled() && !body.slider(5)->isEnabled());

    // With the push button and red slider disabled, neither a click nor a key emits anything.
    log.clear();
    QTest::mouseClick(onePush, Qt::LeftButton);
    QTest::keyClick(body.slider(1), Qt::Key_Right);
    QCOMPARE(log.fired(), QStringList());
}

void TestRyWBPanels::setValue_data()
{
    // emitted lists the values reported for the channel; its last entry, or the starting value
    // when it is empty, is what the getter must return.
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("wantMin");
    QTest::addColumn<int>("wantMax");
    QTest::addColumn<QList<int>>("emitted");

    QTest::newRow("temp keeps its range") << int(Tint) << "Temp" << 5000 << 0 << 0 << 2000 << 15000
                                          << QList<int>{5000};
    QTest::newRow("temp new range") << int(Tint) << "Temp" << 3000 << 2500 << 9000 << 2500 << 9000
                                    << QList<int>{3000};
    QTest::newRow("temp unchanged is silent") << int(Tint) << "Temp" << 6503 << 0 << 0 << 2000 << 15000
                                              << QList<int>{};
    QTest::newRow("temp above ends at top") << int(Tint) << "Temp" << 20000 << 0 << 0 << 2000 << 15000
                                            << QList<int>{15000};
    QTest::newRow("tint below ends at bottom") << int(Tint) << "Tint" << 10 << 0 << 0 << 200 << 2500
                                               << QList<int>{200};
    QTest::newRow("tint new range") << int(Tint) << "Tint" << 1200 << 1100 << 1300 << 1100 << 1300
                                    << QList<int>{1200};
    QTest::newRow("auto temp new range") << int(Auto) << "Temp" << 4000 << 2800 << 6500 << 2800 << 6500
                                         << QList<int>{4000};
    QTest::newRow("auto temp keeps its range") << int(Auto) << "Temp" << 2000 << 0 << 0 << 2000 << 15000
                                               << QList<int>{2000};
    QTest::newRow("red negative through unsigned") << int(Rgb) << "WBR" << -20 << -128 << 128 << -128 << 128
                                                   << QList<int>{-20};
    // The range 0..64 first pushes red from -101 up to 0, emitting 0. Setting -101 then clamps at
    // 0 again, so nothing more is reported.
    QTest::newRow("red range pushes it in") << int(Rgb) << "WBR" << -101 << 0 << 64 << 0 << 64
                                            << QList<int>{0};
    // -112 already lies in -256..-1, so the range moves nothing; -300 then clamps to -256,
    // reported once.
    QTest::newRow("green negative range") << int(Rgb) << "WBG" << -300 << -256 << -1 << -256 << -1
                                          << QList<int>{-256};
    QTest::newRow("blue keeps its range") << int(Rgb) << "WBB" << 127 << 0 << 0 << -128 << 128
                                          << QList<int>{127};
    QTest::newRow("reduced red") << int(RgbReduced) << "WBR" << -1 << 0 << 0 << -128 << 128 << QList<int>{-1};
    // -95 is blue's starting value, so the call is silent.
    QTest::newRow("reduced blue unchanged") << int(RgbReduced) << "WBB" << -95 << 0 << 0 << -128 << 128
                                            << QList<int>{};
}

void TestRyWBPanels::setValue()
{
    QFETCH(int, variant);
    QFETCH(QString, channel);
    QFETCH(int, value);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, wantMin);
    QFETCH(int, wantMax);
    QFETCH(QList<int>, emitted);
    auto panel = makePanel(variant);
    SignalLog log(panel.get());

    using Setter = void (RyWBPanel::*)(unsigned, unsigned, unsigned);
    using Getter = int (RyWBPanel::*)();
    // Maps each channel name to its interface setter and getter, so one test body can drive any
    // channel.
    const QMap<QString, QPair<Setter, Getter>> accessors{
        {"Temp", {&RyWBPanel::SetTempValue, &RyWBPanel::GetTempSliderPos}},
        {"Tint", {&RyWBPanel::SetTintValue, &RyWBPanel::GetTintSliderPos}},
        {"WBR", {&RyWBPanel::SetWBRValue, &RyWBPanel::GetWBRSliderPos}},
        {"WBG", {&RyWBPanel::SetWBGValue, &RyWBPanel::GetWBGSliderPos}},
        {"WBB", {&RyWBPanel::SetWBBValue, &RyWBPanel::GetWBBSliderPos}},
    };
    const auto accessor = accessors.value(channel);
    const int before = (panel.get()->*accessor.second)();

    (panel.get()->*accessor.first)(bits(value), bits(min), bits(max));

    // The signal name is derived from the channel: Temp becomes valueWBTempChanged, WBR becomes
    // valueWBRChanged.
    const QString signal = "value" + QString(channel).replace("Temp", "WBTemp").replace("Tint", "WBTint") + "Changed";
    QCOMPARE(log.ints(signal), emitted);
    QCOMPARE(log.fired(), emitted.isEmpty() ? QStringList() : QStringList{signal});
    QCOMPARE((panel.get()->*accessor.second)(), emitted.isEmpty() ? before : emitted.last());

    // The range shows on the slider that the getter reads.
    int matched = 0;
    // Sliders are matched by the getter's value. At least one must match, and every slider that
    // matches must show the expected range.
    for (QSlider* slider : panel->findChildren<QSlider*>()) {
        if (slider->value() != (panel.get()->*accessor.second)())
            continue;
        QCOMPARE(slider->minimum(), wantMin);
        QCOMPARE(slider->maximum(), wantMax);
        ++matched;
    }
    QVERIFY(matched > 0);
}

void TestRyWBPanels::labelsChangeOnlyWhenWritten_data()
{
    // initial is the value label's text from construction, which no slider movement may change.
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("nameRow");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("initial");

    QTest::newRow("temp") << int(Tint) << 1 << "Temp" << "6503";
    QTest::newRow("tint") << int(Tint) << 3 << "Tint" << "1000";
    QTest::newRow("auto temp") << int(Auto) << 1 << "Temp" << "6503";
    QTest::newRow("red") << int(Rgb) << 1 << "WBR" << "-101";
    QTest::newRow("green") << int(Rgb) << 3 << "WBG" << "-112";
    QTest::newRow("blue") << int(Rgb) << 5 << "WBB" << "-95";
    QTest::newRow("reduced red") << int(RgbReduced) << 3 << "WBR" << "-101";
    QTest::newRow("reduced blue") << int(RgbReduced) << 5 << "WBB" << "-95";
}

void TestRyWBPanels::labelsChangeOnlyWhenWritten()
{
    QFETCH(int, variant);
    QFETCH(int, nameRow);
    QFETCH(QString, channel);
    QFETCH(QString, initial);
    auto panel = makePanel(variant);
    Body body(*panel);
    QVERIFY(body.value(nameRow));

    // Home moves the slider to its minimum, but the value label keeps its initial text.
    QTest::keyClick(body.slider(nameRow), Qt::Key_Home);
    QCOMPARE(body.value(nameRow)->text(), initial);

    using LabelSetter = void (RyWBPanel::*)(int);
    // Only the label setter writes the text; it shows any int, such as -42 or 15000, without a
    // range check.
    const QMap<QString, LabelSetter> setters{
        {"Temp", &RyWBPanel::SetTempLabel}, {"Tint", &RyWBPanel::SetTintLabel}, {"WBR", &RyWBPanel::SetWBRLabel},
        {"WBG", &RyWBPanel::SetWBGLabel},   {"WBB", &RyWBPanel::SetWBBLabel},
    };
    (panel.get()->*setters.value(channel))(-42);
    QCOMPARE(body.value(nameRow)->text(), QString("-42"));
    (panel.get()->*setters.value(channel))(15000);
    QCOMPARE(body.value(nameRow)->text(), QString("15000"));
}

QTEST_MAIN(TestRyWBPanels)
#include "tst_rywbpanels.moc"
