/*
 * Tests RyNExpPanel and RyLLExpPanel through their shared base RyExpPanel. Variant picks one and
 * MakePanel builds it, so data-driven tests run the same checks on both. Controls finds the check
 * boxes, sliders and value labels by grid position, and AllSignals spies on every base signal so a
 * test can show that an action emits nothing. The tests cover the built look, which user input and
 * setters emit, and calls for controls a variant lacks, which must do nothing. They also cover how
 * the exposure-time and gain labels format numbers by default, with rawUnits and with
 * SetSCmosMode.
 */
#include "ryllexppanel.h"
#include "paneltesthelpers.h"
#include "patience.h"
#include "rynexppanel.h"
#include "rytoolbutton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>

#include <climits>
#include <memory>

namespace {

// Texts the panels are built with; the built-look tests expect them on the title, check boxes,
// Defaults button and row names.
const QMap<QString, QString> kTable{
    {"ids_kestview_camerapane_exposureandgain", "Exposure & Gain"},
    {"autoexposure", "Auto Exposure"},
    {"ll", "Low-Light Compensation"},
    {"ids_defaults", "Defaults"},
    {"target", "Target Brightness"},
    {"exposuretime", "Exposure Time"},
    {"gain", "Gain"},
};

// kN makes MakePanel build RyNExpPanel, and kLL makes it build RyLLExpPanel.
enum Variant { kN, kLL };

// Returns the panel through the base type. A given window becomes the panel's parent while the
// unique_ptr still deletes it, so the window must outlive the pointer, as in titleAndHideStatus
// where the window is declared first.
std::unique_ptr<RyExpPanel> MakePanel(Variant variant, QWidget* window = nullptr)
{
    if (variant == kN)
        return std::make_unique<RyNExpPanel>(kTable, window);
    return std::make_unique<RyLLExpPanel>(kTable, window);
}

// The panel's controls, found where the layout puts them.
struct Controls
{
    // Expects the group box's vertical layout to hold the grid, then the Defaults button. The grid
    // has auto exposure at (0, 0), low light at (1, 0) in the low-light variant only, and the
    // target, exposure-time and gain sliders on rows 3, 5 and 7, each under its name row; a
    // control that is missing stays null.
    explicit Controls(RyExpPanel& panel)
    {
        auto* body = panel.findChild<QGroupBox*>();
        auto* column = body ? qobject_cast<QVBoxLayout*>(body->layout()) : nullptr;
        if (!column || column->count() != 2)
            return;
        grid = qobject_cast<QGridLayout*>(column->itemAt(0)->layout());
        defaults = qobject_cast<QPushButton*>(column->itemAt(1)->widget());
        if (!grid)
            return;
        autoExp = qobject_cast<QCheckBox*>(widgetAt(0, 0));
        lowLight = qobject_cast<QCheckBox*>(widgetAt(1, 0));
        target = slider(3);
        expTime = slider(5);
        gain = slider(7);
    }

    QWidget* widgetAt(int row, int column) const
    {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    }
    // Null where no slider sits, as on row 3 in the low-light variant.
    QSlider* slider(int row) const { return qobject_cast<QSlider*>(widgetAt(row, 0)); }
    QLabel* label(int row, int column) const { return qobject_cast<QLabel*>(widgetAt(row, column)); }
    // The value label sits in column 7 of the row above the slider; valueText(5), for example,
    // reads cell (4, 7), the exposure time.
    QString valueText(int sliderRow) const { return label(sliderRow - 1, 7)->text(); }

    // lowLight and target are left out because each belongs to one variant only.
    bool valid() const { return grid && defaults && autoExp && expTime && gain; }

    QGridLayout* grid = nullptr;
    QPushButton* defaults = nullptr;
    QCheckBox* autoExp = nullptr;
    QCheckBox* lowLight = nullptr;
    QSlider* target = nullptr;
    QSlider* expTime = nullptr;
    QSlider* gain = nullptr;
};

// Every signal of the interface, to show that an action emits nothing.
struct AllSignals
{
    // QSignalSpy cannot be copied, so the vector holds the spies by unique_ptr.
    explicit AllSignals(RyExpPanel* panel)
    {
        spies.emplace_back(new QSignalSpy(panel, &RyExpPanel::sliderPressed));
        spies.emplace_back(new QSignalSpy(panel, &RyExpPanel::sliderReleased));
        spies.emplace_back(new QSignalSpy(panel, &RyExpPanel::stateAEChanged));
        spies.emplace_back(new QSignalSpy(panel, &RyExpPanel::stateLLCChanged));
        spies.emplace_back(new QSignalSpy(panel, &RyExpPanel::clickedExpDft));
        spies.emplace_back(new QSignalSpy(panel, &RyExpPanel::valueAETgtChanged));
        spies.emplace_back(new QSignalSpy(panel, &RyExpPanel::valueExpTimeChanged));
        spies.emplace_back(new QSignalSpy(panel, &RyExpPanel::valueExpGainChanged));
        spies.emplace_back(new QSignalSpy(panel, &RyExpPanel::expPanelHideStatusChanged));
    }
    // Sums the emissions of all nine signals since the spies were made.
    int total() const
    {
        int sum = 0;
        for (const auto& spy : spies)
            sum += spy->count();
        return sum;
    }
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

}  // namespace

// Lets Variant travel in a QTest data column and through QFETCH.
Q_DECLARE_METATYPE(Variant)

class TestRyExpPanels : public QObject
{
    Q_OBJECT

private slots:
    void nBuiltLook();
    void llBuiltLook();
    void titleAndHideStatus_data();
    void titleAndHideStatus();

    void userActions_data();
    void userActions();
    void lowLightBoxByUser();
    void setBoxesEmitOnChangeOnly_data();
    void setBoxesEmitOnChangeOnly();
    void enablingIsSilent_data();
    void enablingIsSilent();
    void missingControlsDoNothing();

    void setValue_data();
    void setValue();

    void expTimeLabel_data();
    void expTimeLabel();
    void rawUnitsLabels();
    void sCmosExpTimeLabel_data();
    void sCmosExpTimeLabel();
    void sCmosHugeExponentsStayInRange();
    void gainLabel_data();
    void gainLabel();
    void labelsChangeOnlyWhenWritten();
};

void TestRyExpPanels::nBuiltLook()
{
    RyNExpPanel panel(kTable, nullptr);
    Controls c(panel);
    QVERIFY(c.valid());
    // rawUnits is a public flag, off by default; rawUnitsLabels shows what it changes.
    QVERIFY(!panel.rawUnits);

    QCOMPARE(c.autoExp->text(), QString("Auto Exposure"));
    QCOMPARE(c.grid->itemAtPosition(0, 0)->alignment(), Qt::AlignLeft);
    int row, column, rowSpan, columnSpan;
    c.grid->getItemPosition(c.grid->indexOf(c.autoExp), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QVector<int>({row, column, rowSpan, columnSpan}), QVector<int>({0, 0, 1, 8}));
    // Row 1 is empty here, because the low-light box exists only in the other variant.
    QVERIFY(!c.grid->itemAtPosition(1, 0));
    QCOMPARE(c.defaults->text(), QString("Defaults"));
    QVERIFY(!c.defaults->isCheckable());

    const QStringList names{"Target Brightness", "Exposure Time", "Gain"};
    // These starting texts come from construction: 10ms is not the form SetExpTimeLabel writes,
    // which gives 10.00ms for 10000.
    const QStringList values{"120", "10ms", "1.00"};
    for (int i = 0; i < 3; ++i) {
        // Name rows are 2, 4 and 6, with the sliders on 3, 5 and 7.
        const int nameRow = 2 + 2 * i;
        QCOMPARE(c.label(nameRow, 0)->text(), names[i]);
        QCOMPARE(c.grid->itemAtPosition(nameRow, 0)->alignment(), Qt::AlignLeft);
        QCOMPARE(c.label(nameRow, 7)->text(), values[i]);
        QCOMPARE(c.grid->itemAtPosition(nameRow, 7)->alignment(), Qt::AlignRight);
        QSlider* slider = c.slider(nameRow + 1);
        QVERIFY(slider);
        c.grid->getItemPosition(c.grid->indexOf(slider), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QVector<int>({column, rowSpan, columnSpan}), QVector<int>({0, 1, 8}));
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->maximumHeight(), 16);
        // Tracking is on, so every move is reported during a drag.
        QVERIFY(slider->hasTracking());
        QVERIFY(slider->isEnabled());
    }
    QCOMPARE(c.target->minimum(), 16);
    QCOMPARE(c.target->maximum(), 220);
    QCOMPARE(c.target->value(), 120);
    QCOMPARE(c.expTime->minimum(), 0);
    QCOMPARE(c.expTime->maximum(), 99);
    QCOMPARE(c.gain->maximum(), 99);
    // The positions read through the panel match the sliders' starting 0.
    QCOMPARE(panel.GetExpSliderPos(), 0);
    QCOMPARE(panel.GetGainSliderPos(), 0);
    QVERIFY(c.autoExp->isEnabled());
    QVERIFY(c.defaults->isEnabled());
    QVERIFY(!panel.IsAutoExp());
}

void TestRyExpPanels::llBuiltLook()
{
    RyLLExpPanel panel(kTable, nullptr);
    Controls c(panel);
    QVERIFY(c.valid());
    QVERIFY(c.lowLight);
    QCOMPARE(c.autoExp->text(), QString("Auto Exposure"));
    QCOMPARE(c.lowLight->text(), QString("Low-Light Compensation"));
    QCOMPARE(c.grid->itemAtPosition(1, 0)->alignment(), Qt::AlignLeft);
    // The low-light box starts disabled until EnableLLC(true).
    QVERIFY(!c.lowLight->isEnabled());
    QVERIFY(c.autoExp->isEnabled());
    QVERIFY(c.defaults->isEnabled());
    // There is no target row: rows 2 and 3 are empty, and only two sliders exist at all.
    QVERIFY(!c.grid->itemAtPosition(2, 0));
    QVERIFY(!c.grid->itemAtPosition(3, 0));

    QCOMPARE(c.label(4, 0)->text(), QString("Exposure Time"));
    QCOMPARE(c.valueText(5), QString("10ms"));
    QCOMPARE(c.label(6, 0)->text(), QString("Gain"));
    QCOMPARE(c.valueText(7), QString("1.00"));
    for (QSlider* slider : {c.expTime, c.gain}) {
        QCOMPARE(slider->maximumHeight(), 16);
        QCOMPARE(slider->maximum(), 99);
        QVERIFY(slider->isEnabled());
    }
    QCOMPARE(panel.findChildren<QSlider*>().size(), 2);
}

void TestRyExpPanels::titleAndHideStatus_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::newRow("normal") << kN;
    QTest::newRow("low light") << kLL;
}

void TestRyExpPanels::titleAndHideStatus()
{
    QFETCH(Variant, variant);
    QWidget window;
    auto panel = MakePanel(variant, &window);
    auto* title = panel->findChild<RyToolButton*>();
    QVERIFY(title);
    QCOMPARE(title->text(), QString("Exposure & Gain"));
    QCOMPARE(title->icon().pixmap(16, 16).toImage(), QIcon(":/images/exposure.png").pixmap(16, 16).toImage());

    QSignalSpy hideSpy(panel.get(), &RyExpPanel::expPanelHideStatusChanged);
    // A click on the title's parent widget hides the panel just as ChangePanelStatus does, and
    // both directions report 1.
    QTest::mouseClick(title->parentWidget(), Qt::LeftButton);
    QVERIFY(panel->isPanelHidden());
    panel->ChangePanelStatus();
    QVERIFY(!panel->isPanelHidden());
    QCOMPARE(SpyInts(hideSpy), QList<int>({1, 1}));
}

void TestRyExpPanels::userActions_data()
{
    titleAndHideStatus_data();
}

void TestRyExpPanels::userActions()
{
    QFETCH(Variant, variant);
    // Declared first so that the panel, its child, goes first.
    QWidget window;
    auto panel = MakePanel(variant);
    Controls c(*panel);
    QVERIFY(c.valid());
    QSignalSpy aeSpy(panel.get(), &RyExpPanel::stateAEChanged);
    QSignalSpy dftSpy(panel.get(), &RyExpPanel::clickedExpDft);
    QSignalSpy expSpy(panel.get(), &RyExpPanel::valueExpTimeChanged);
    QSignalSpy gainSpy(panel.get(), &RyExpPanel::valueExpGainChanged);
    QSignalSpy targetSpy(panel.get(), &RyExpPanel::valueAETgtChanged);
    QSignalSpy pressSpy(panel.get(), &RyExpPanel::sliderPressed);
    QSignalSpy releaseSpy(panel.get(), &RyExpPanel::sliderReleased);
    QSignalSpy llSpy(panel.get(), &RyExpPanel::stateLLCChanged);

    // Space toggles the box; stateAEChanged carries Qt::CheckState values, 2 for Checked and 0 for
    // Unchecked.
    QTest::keyClick(c.autoExp, Qt::Key_Space);
    QVERIFY(panel->IsAutoExp());
    QTest::keyClick(c.autoExp, Qt::Key_Space);
    QCOMPARE(SpyInts(aeSpy), QList<int>({2, 0}));
    QVERIFY(!panel->IsAutoExp());

    QTest::mouseClick(c.defaults, Qt::LeftButton);
    QCOMPARE(dftSpy.count(), 1);
    QCOMPARE(dftSpy.at(0).at(0).toBool(), false);

    // Right moves one step, from 0 to 1, and End moves to the maximum 99; each move is reported.
    QTest::keyClick(c.expTime, Qt::Key_Right);
    QTest::keyClick(c.expTime, Qt::Key_End);
    QCOMPARE(SpyInts(expSpy), QList<int>({1, 99}));
    QCOMPARE(panel->GetExpSliderPos(), 99);
    QTest::keyClick(c.gain, Qt::Key_Right);
    QCOMPARE(SpyInts(gainSpy), QList<int>({1}));
    QCOMPARE(panel->GetGainSliderPos(), 1);

    QList<QSlider*> sliders{c.expTime, c.gain};
    if (variant == kN) {
        // Left moves the target from its start of 120 to 119; only the normal variant has this
        // slider.
        QTest::keyClick(c.target, Qt::Key_Left);
        QCOMPARE(SpyInts(targetSpy), QList<int>({119}));
        sliders << c.target;
    }

    // A press needs a laid-out slider to find its handle.
    window.setLayout(new QVBoxLayout);
    // The panel, built without a parent, becomes the window's child through the layout.
    window.layout()->addWidget(panel.get());
    window.resize(400, 300);
    window.show();
    // Waits until the window is on screen, so the sliders have geometry and handles to press.
    QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
    for (QSlider* slider : sliders) {
        const QPoint handle = SliderHandleCentre(slider);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle);
    }
    // Each slider reports exactly one press and one release.
    QCOMPARE(pressSpy.count(), sliders.size());
    QCOMPARE(releaseSpy.count(), sliders.size());
    // Nothing here touches the low-light box, so it reports nothing.
    QCOMPARE(llSpy.count(), 0);
}

void TestRyExpPanels::lowLightBoxByUser()
{
    RyLLExpPanel panel(kTable, nullptr);
    Controls c(panel);
    QVERIFY(c.valid() && c.lowLight);
    QSignalSpy llSpy(&panel, &RyExpPanel::stateLLCChanged);
    QSignalSpy aeSpy(&panel, &RyExpPanel::stateAEChanged);

    // The box has been disabled since construction, so it ignores the key.
    QTest::keyClick(c.lowLight, Qt::Key_Space);
    QCOMPARE(llSpy.count(), 0);

    panel.EnableLLC(true);
    QTest::keyClick(c.lowLight, Qt::Key_Space);
    QTest::keyClick(c.lowLight, Qt::Key_Space);
    // Each toggle reports its state, 2 then 0, and never an auto-exposure change.
    QCOMPARE(SpyInts(llSpy), QList<int>({2, 0}));
    QCOMPARE(aeSpy.count(), 0);
}

void TestRyExpPanels::setBoxesEmitOnChangeOnly_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<bool>("lowLight");
    QTest::newRow("normal, auto exposure") << kN << false;
    QTest::newRow("low light, auto exposure") << kLL << false;
    QTest::newRow("low light, compensation") << kLL << true;
}

void TestRyExpPanels::setBoxesEmitOnChangeOnly()
{
    QFETCH(Variant, variant);
    QFETCH(bool, lowLight);
    auto panel = MakePanel(variant);
    Controls c(*panel);
    QVERIFY(c.valid());
    QCheckBox* box = lowLight ? c.lowLight : c.autoExp;
    // Pointers to the base's signal and setter let one body test either box.
    auto signal = lowLight ? &RyExpPanel::stateLLCChanged : &RyExpPanel::stateAEChanged;
    auto set = lowLight ? &RyExpPanel::SetLLC : &RyExpPanel::SetAutoExp;
    QSignalSpy spy(panel.get(), signal);

    (panel.get()->*set)(true);
    (panel.get()->*set)(true);
    QVERIFY(box->isChecked());
    // IsAutoExp follows the auto-exposure box only, so it stays false when the low-light box is
    // the one set.
    QCOMPARE(panel->IsAutoExp(), !lowLight);
    (panel.get()->*set)(false);
    (panel.get()->*set)(false);
    // A second call with the same state emits nothing, so four calls report only 2 and 0.
    QCOMPARE(SpyInts(spy), QList<int>({2, 0}));
}

void TestRyExpPanels::enablingIsSilent_data()
{
    titleAndHideStatus_data();
}

void TestRyExpPanels::enablingIsSilent()
{
    QFETCH(Variant, variant);
    auto panel = MakePanel(variant);
    Controls c(*panel);
    QVERIFY(c.valid());
    AllSignals all(panel.get());

    panel->EnableAE(false);
    panel->EnableExpTime(false);
    panel->EnableGain(false);
    panel->EnableDefBtn(false);
    panel->EnableTarget(false);
    // Enables the low-light box in its own variant; in the normal variant the call has no box to
    // act on.
    panel->EnableLLC(variant == kLL);
    QVERIFY(!c.autoExp->isEnabled());
    QVERIFY(!c.expTime->isEnabled());
    QVERIFY(!c.gain->isEnabled());
    QVERIFY(!c.defaults->isEnabled());
    if (variant == kN)
        QVERIFY(!c.target->isEnabled());
    else
        QVERIFY(c.lowLight->isEnabled());

    // Input to disabled controls emits nothing.
    QTest::keyClick(c.autoExp, Qt::Key_Space);
    QTest::mouseClick(c.defaults, Qt::LeftButton);
    QTest::keyClick(c.expTime, Qt::Key_Right);
    QTest::keyClick(c.gain, Qt::Key_Right);
    QCOMPARE(all.total(), 0);

    panel->EnableAE(true);
    panel->EnableExpTime(true);
    panel->EnableGain(true);
    panel->EnableDefBtn(true);
    QVERIFY(c.autoExp->isEnabled() && c.expTime->isEnabled() && c.gain->isEnabled() && c.defaults->isEnabled());
    // Enabling the controls again emits nothing either.
    QCOMPARE(all.total(), 0);
}

void TestRyExpPanels::missingControlsDoNothing()
{
    RyLLExpPanel ll(kTable, nullptr);
    Controls llControls(ll);
    RyExpPanel* lowLight = &ll;
    AllSignals llSignals(lowLight);
    // The low-light variant has no target slider. These calls must emit nothing and must leave the
    // exposure-time and gain sliders and labels as built.
    lowLight->SetTargetValue(200, 16, 220);
    lowLight->SetTargetLabel(77);
    lowLight->EnableTarget(false);
    QCOMPARE(llSignals.total(), 0);
    QCOMPARE(llControls.expTime->value(), 0);
    QCOMPARE(llControls.gain->value(), 0);
    QCOMPARE(llControls.valueText(5), QString("10ms"));
    QCOMPARE(llControls.valueText(7), QString("1.00"));
    // No label anywhere may show the 77 written to the missing target label.
    for (auto* label : ll.findChildren<QLabel*>())
        QVERIFY(label->text() != "77");

    RyNExpPanel n(kTable, nullptr);
    Controls nControls(n);
    RyExpPanel* normal = &n;
    AllSignals nSignals(normal);
    // The normal variant has no low-light box. SetLLC must not reach the auto-exposure box, which
    // stays unchecked and enabled, and the panel owns only one check box.
    normal->SetLLC(true);
    normal->EnableLLC(false);
    normal->SetSCmosMode(true);
    QCOMPARE(nSignals.total(), 0);
    QVERIFY(!normal->IsAutoExp());
    QVERIFY(nControls.autoExp->isEnabled());
    QCOMPARE(n.findChildren<QCheckBox*>().size(), 1);
    // Still microseconds: sCMOS mode belongs to the other variant.
    normal->SetExpTimeLabel(0);
    QCOMPARE(nControls.valueText(5), QString("0.00ms"));
}

// All three setters follow the same rule. Min and max both 0 keep the current range; otherwise the
// range is replaced and the value clamped into it, and a value equal to the current one emits
// nothing. In "above ends at top", 150 against the kept 0..99 ends at 99. In "range pushes up",
// the range 10..20 lifts 0 to 10 and reports it once.
void TestRyExpPanels::setValue_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("wantMin");
    QTest::addColumn<int>("wantMax");
    QTest::addColumn<QList<int>>("emitted");

    for (Variant variant : {kN, kLL}) {
        const char* name = variant == kN ? "normal" : "low light";
        // Exposure time and gain follow the same rules in both variants, so each pair gets the
        // same six rows.
        for (const QString which : {"exp", "gain"}) {
            const QByteArray tag = QByteArray(name) + ' ' + which.toLatin1();
            QTest::newRow(tag + " keeps range") << variant << which << 40 << 0 << 0 << 0 << 99 << QList<int>{40};
            QTest::newRow(tag + " new range") << variant << which << 500 << 0 << 1000 << 0 << 1000 << QList<int>{500};
            QTest::newRow(tag + " unchanged, silent") << variant << which << 0 << 0 << 0 << 0 << 99 << QList<int>{};
            QTest::newRow(tag + " above ends at top") << variant << which << 150 << 0 << 0 << 0 << 99 << QList<int>{99};
            QTest::newRow(tag + " range pushes up") << variant << which << 0 << 10 << 20 << 10 << 20 << QList<int>{10};
            QTest::newRow(tag + " negative range") << variant << which << -3 << -5 << 0 << -5 << 0 << QList<int>{-3};
        }
    }
    // The target starts at 120 in 16..220: 200 fits, 0 is raised to 16, and 120 itself is silent.
    QTest::newRow("normal target keeps range") << kN << "target" << 200 << 0 << 0 << 16 << 220 << QList<int>{200};
    QTest::newRow("normal target below ends at bottom") << kN << "target" << 0 << 0 << 0 << 16 << 220 << QList<int>{16};
    QTest::newRow("normal target unchanged, silent") << kN << "target" << 120 << 16 << 220 << 16 << 220 << QList<int>{};
    // The narrowing clamps nothing on the way: only the end is reported.
    QTest::newRow("normal target narrowed, moved once")
        << kN << "target" << 30 << 1 << 50 << 1 << 50 << QList<int>{30};
}

void TestRyExpPanels::setValue()
{
    QFETCH(Variant, variant);
    QFETCH(QString, which);
    QFETCH(int, value);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, wantMin);
    QFETCH(int, wantMax);
    QFETCH(QList<int>, emitted);
    auto panel = MakePanel(variant);
    Controls c(*panel);
    QVERIFY(c.valid());

    // Picks the slider, signal and setter named by which; anything other than exp or gain means
    // the target.
    QSlider* slider = which == "exp" ? c.expTime : which == "gain" ? c.gain : c.target;
    auto signal = which == "exp"    ? &RyExpPanel::valueExpTimeChanged
                  : which == "gain" ? &RyExpPanel::valueExpGainChanged
                                    : &RyExpPanel::valueAETgtChanged;
    auto set = which == "exp"    ? &RyExpPanel::SetExpTimeValue
               : which == "gain" ? &RyExpPanel::SetGainValue
                                 : &RyExpPanel::SetTargetValue;
    QSignalSpy spy(panel.get(), signal);

    (panel.get()->*set)(value, min, max);

    QCOMPARE(slider->minimum(), wantMin);
    QCOMPARE(slider->maximum(), wantMax);
    QCOMPARE(SpyInts(spy), emitted);
    // Only exposure time and gain have position getters to compare.
    if (which == "exp")
        QCOMPARE(panel->GetExpSliderPos(), slider->value());
    if (which == "gain")
        QCOMPARE(panel->GetGainSliderPos(), slider->value());
}

// Below one minute, microseconds are shown as milliseconds with two decimals. From one minute on,
// two-digit minutes and seconds come first, and from one hour on, two-digit hours as well, with
// the rest still in milliseconds. Rounding never carries up: 59999999 is 59999.999ms, shown as
// 60000.00ms, and 3599999999 leaves 999.999ms after 59m59s, shown as 1000.00ms. 3723456789 splits
// into 1h, 2m, 3s and 456.789ms, rounded to 456.79.
void TestRyExpPanels::expTimeLabel_data()
{
    QTest::addColumn<uint>("microseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0u << "0.00ms";
    QTest::newRow("rounds up") << 999u << "1.00ms";
    QTest::newRow("ten ms") << 10000u << "10.00ms";
    QTest::newRow("just below a minute") << 59999999u << "60000.00ms";
    QTest::newRow("one minute") << 60000000u << "01m00s0.00ms";
    QTest::newRow("minute and more") << 61234567u << "01m01s234.57ms";
    QTest::newRow("just below an hour") << 3599999999u << "59m59s1000.00ms";
    QTest::newRow("one hour") << 3600000000u << "01h00m00s0.00ms";
    QTest::newRow("hour and more") << 3723456789u << "01h02m03s456.79ms";
}

void TestRyExpPanels::expTimeLabel()
{
    QFETCH(uint, microseconds);
    QFETCH(QString, text);
    // Both variants must format the label the same way.
    for (Variant variant : {kN, kLL}) {
        auto panel = MakePanel(variant);
        Controls c(*panel);
        QVERIFY(c.valid());
        panel->SetExpTimeLabel(microseconds);
        QCOMPARE(c.valueText(5), text);
    }
}

void TestRyExpPanels::rawUnitsLabels()
{
    RyNExpPanel panel(kTable, nullptr);
    Controls c(panel);
    QVERIFY(c.valid());
    // With rawUnits set, exposure is read as milliseconds and gain is shown as given: 9 gives
    // 9.00ms, 60000 gives one minute. Without it, 9 microseconds round to 0.01ms, and gain 63 is
    // divided by 100, so 0.63 is shown as 0.6.
    panel.rawUnits = true;
    panel.SetExpTimeLabel(9);
    QCOMPARE(c.valueText(5), QString("9.00ms"));
    panel.SetExpTimeLabel(60000);
    QCOMPARE(c.valueText(5), QString("01m00s0.00ms"));
    panel.SetGainLabel(63);
    QCOMPARE(c.valueText(7), QString("63.0"));

    panel.rawUnits = false;
    panel.SetExpTimeLabel(9);
    QCOMPARE(c.valueText(5), QString("0.01ms"));
    panel.SetGainLabel(63);
    QCOMPARE(c.valueText(7), QString("0.6"));
}

void TestRyExpPanels::sCmosExpTimeLabel_data()
{
    // In this mode the label takes an exponent, and the data rise about twofold per step: 0 gives
    // 0.12ms, -1 gives 0.06ms, 3 gives 0.98ms and 10 gives 125.06ms. The uint casts carry negative
    // exponents as bit patterns.
    QTest::addColumn<uint>("exponent");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0u << "0.12ms";
    QTest::newRow("3") << 3u << "0.98ms";
    QTest::newRow("10") << 10u << "125.06ms";
    QTest::newRow("20") << 20u << "02m08s62.53ms";
    QTest::newRow("-1") << uint(-1) << "0.06ms";
    QTest::newRow("very negative") << uint(-2000) << "0.00ms";
}

void TestRyExpPanels::sCmosExpTimeLabel()
{
    QFETCH(uint, exponent);
    QFETCH(QString, text);
    RyLLExpPanel panel(kTable, nullptr);
    Controls c(panel);
    QVERIFY(c.valid());
    panel.SetSCmosMode(true);
    panel.SetExpTimeLabel(exponent);
    QCOMPARE(c.valueText(5), text);

    // With the mode off, the argument is read as microseconds again.
    panel.SetSCmosMode(false);
    panel.SetExpTimeLabel(10000);
    QCOMPARE(c.valueText(5), QString("10.00ms"));
}

void TestRyExpPanels::sCmosHugeExponentsStayInRange()
{
    RyLLExpPanel panel(kTable, nullptr);
    Controls c(panel);
    QVERIFY(c.valid());
    // In the default mode, UINT_MAX microseconds gives the longest time text.
    panel.SetExpTimeLabel(UINT_MAX);
    const QString longest = c.valueText(5);

    panel.SetSCmosMode(true);
    panel.SetExpTimeLabel(25);
    QVERIFY(c.valueText(5) != longest);
    // From 26 upward, every exponent, even 2000, must give that same text, while 25 must not.
    for (uint exponent : {26u, 31u, 40u, 2000u}) {
        panel.SetExpTimeLabel(exponent);
        QCOMPARE(c.valueText(5), longest);
    }
}

void TestRyExpPanels::gainLabel_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<int>("gain");
    QTest::addColumn<QString>("text");
    // The normal variant divides gain by 100 and keeps one decimal, so 1234 gives 12.3; the
    // low-light variant shows the value as given.
    QTest::newRow("normal 250") << kN << 250 << "2.5";
    QTest::newRow("normal 100") << kN << 100 << "1.0";
    QTest::newRow("normal 0") << kN << 0 << "0.0";
    QTest::newRow("normal 1234") << kN << 1234 << "12.3";
    QTest::newRow("normal -150") << kN << -150 << "-1.5";
    QTest::newRow("low light 5") << kLL << 5 << "5.0";
    QTest::newRow("low light 250") << kLL << 250 << "250.0";
}

void TestRyExpPanels::gainLabel()
{
    QFETCH(Variant, variant);
    QFETCH(int, gain);
    QFETCH(QString, text);
    auto panel = MakePanel(variant);
    Controls c(*panel);
    QVERIFY(c.valid());
    panel->SetGainLabel(gain);
    QCOMPARE(c.valueText(7), text);
}

void TestRyExpPanels::labelsChangeOnlyWhenWritten()
{
    RyNExpPanel panel(kTable, nullptr);
    Controls c(panel);
    QVERIFY(c.valid());
    // Value setters move only the sliders; the labels keep their built texts.
    panel.SetTargetValue(200, 0, 0);
    panel.SetExpTimeValue(50, 0, 1000);
    panel.SetGainValue(7, 0, 0);
    QCOMPARE(c.valueText(3), QString("120"));
    QCOMPARE(c.valueText(5), QString("10ms"));
    QCOMPARE(c.valueText(7), QString("1.00"));

    // Writing the target label changes that label alone.
    panel.SetTargetLabel(200);
    QCOMPARE(c.valueText(3), QString("200"));
    QCOMPARE(c.valueText(5), QString("10ms"));
}

QTEST_MAIN(TestRyExpPanels)
#include "tst_ryexppanels.moc"
