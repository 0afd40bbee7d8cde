/*
 * Qt Test checks for the RyPanel base class and its RySliderRow helper, built around TestPanel, a
 * minimal subclass whose hooks create a title bar and a single slider row. initTestCase installs
 * englishTable as the English source for every test, and cleanupTestCase removes it again. The
 * tests cover several things: collapsing and expanding through each route; title lookup with its
 * English fallback; title bar geometry under larger fonts; the slider row's value, range, label
 * and enable rules; and bare RyExpPanel and RyWBPanel subclasses, whose default calls must emit
 * nothing and change no getter.
 */
#include "patience.h"
#include "ryexppanel.h"
#include "rynavbar.h"
#include "rypanel.h"
#include "rysliderrow.h"
#include "rytoolbutton.h"
#include "rywbpanel.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Id of the title text: englishTable holds English text for it, it is TestPanel's default title
// id, and the title rows look it up.
const char* const kTitleId = "ids_test_title";
// Value that TestPanel attaches to every hide-status signal, so toggles can tell that emission
// came through the override.
constexpr int kTestPanelId = 7;

// English fallback table, installed in initTestCase; title_data expects its text whenever the
// chosen table lacks an id or holds an empty string for it.
RyPanel::LangTable englishTable()
{
    return {{kTitleId, "English title"}, {"only_english", "Only English"}};
}

// The smallest panel that follows the conventions: one slider row.
class TestPanel : public RyPanel
{
    Q_OBJECT
public:
    // InitMap runs before InitPanel so that the texts the hooks look up, the title and "hue", come
    // from the given table. The panel gets no Qt parent, and mainWindow is only handed to
    // MakeNavBar.
    TestPanel(QMap<QString, QString> table, QWidget* mainWindow, QString titleId = kTitleId)
        : RyPanel(nullptr)
        , mainWindow(mainWindow)
        , titleId(titleId)
    {
        InitMap(table);
        InitPanel();
    }

    // Thin forwards to the row. With min and max both 0 the row keeps its current range instead of
    // setting a 0..0 one (see setValue_data).
    void SetHueValue(int value, int min, int max) { hueRow->SetValue(value, min, max); }
    void SetHueLabel(int value) { hueRow->SetLabel(value); }
    int GetHueSliderPos() const { return hueRow->SliderPos(); }
    void EnableHue(bool on) { hueRow->Enable(on); }

    // Public so tests can reach the row's slider and labels; stays null until InitGroupBox runs.
    RySliderRow* hueRow = nullptr;

signals:
    // Re-emitted by OnValueChangedHue for each value change the row reports, whether from the user
    // or from SetValue.
    void valueHueChanged(int);
    // Emitted from HideStatusChanged with kTestPanelId on each collapse and each expand.
    void testPanelHideStatusChanged(int);

protected:
    // Gives the bar an icon, the title id and the main window; the title test expects a disabled
    // title button that still shows text and icon.
    void InitNavBar() override { MakeNavBar(":/images/color.png", titleId, mainWindow); }

    // Builds the body: the row starts with the value label "init" and the slider at 50 in the
    // toolkit's default 0..99, since min and max are both 0. setValue_data relies on that start.
    // The group box assigned to groupBox is the body that toggles finds and expects to hide.
    void InitGroupBox() override
    {
        hueRow = new RySliderRow(Text("hue"), "init", this);
        hueRow->SetValue(50, 0, 0);
        hueRow->Connect(this, &TestPanel::OnValueChangedHue);
        auto* grid = new QGridLayout;
        hueRow->Place(grid, 0, 16);
        groupBox = new QGroupBox;
        groupBox->setLayout(grid);
    }

    // Hook for collapse and expand; the panel id it sends is what toggles checks.
    void HideStatusChanged() override { emit testPanelHideStatusChanged(kTestPanelId); }

private slots:
    // Forwards the row's value changes to the panel's own signal, which the tests spy on.
    void OnValueChangedHue(int value) { emit valueHueChanged(value); }

private:
    // Main window passed through to MakeNavBar; may be null, as in most tests.
    QWidget* mainWindow;
    // Id for the title text, looked up when the bar is built.
    QString titleId;
};

// The interfaces with nothing overridden.
class BareExpPanel : public RyExpPanel
{
};

// Default-constructed in wbInterfaceDefaults to check the interface's defaults; BareExpPanel does
// the same for RyExpPanel.
class BareWBPanel : public RyWBPanel
{
};

// Renders an icon at 16x16 so that two icons can be compared pixel by pixel.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

// Loads a resource path as an icon and renders it the same way, for comparison with a button's
// icon.
QImage resourceImage(const char* path)
{
    return iconImage(QIcon(path));
}

// One spy on every signal the class itself declares.
std::vector<std::unique_ptr<QSignalSpy>> spyOnOwnSignals(QObject* object, const QMetaObject& meta)
{
    // Starting at methodOffset skips methods inherited from base classes, so only signals the
    // given class declares are spied. unique_ptr is used because QSignalSpy cannot be copied into
    // the vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal)
            spies.push_back(std::make_unique<QSignalSpy>(object, method));
    }
    return spies;
}

// Sum of all spies' counts; 0 means none of the class's signals fired.
int emissions(const std::vector<std::unique_ptr<QSignalSpy>>& spies)
{
    int total = 0;
    for (const auto& spy : spies)
        total += spy->count();
    return total;
}

}  // namespace

class TestRyPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void toggles_data();
    void toggles();
    void title_data();
    void title();
    void titleBarHoldsItsChildren_data();
    void titleBarHoldsItsChildren();

    void setValue_data();
    void setValue();
    void userMoveAndLabel();
    void enableTouchesOnlyTheSlider();
    void unplacedRowDiesWithOwner();

    void expInterfaceDefaults();
    void wbInterfaceDefaults();
};

// Installs the English source and checks that both collapse icons exist and differ. Without that
// check, the icon comparisons in toggles could pass while proving nothing.
void TestRyPanel::initTestCase()
{
    RyPanel::SetEnglishSource(englishTable);
    QVERIFY(QFile::exists(":/images/collapse.png"));
    QVERIFY(QFile::exists(":/images/expansion.png"));
    QVERIFY(resourceImage(":/images/collapse.png") != resourceImage(":/images/expansion.png"));
}

void TestRyPanel::cleanupTestCase()
{
    // Removes the English source so that no later code sees the test table.
    RyPanel::SetEnglishSource(nullptr);
}

// How a row toggles the panel; Q_DECLARE_METATYPE lets it serve as a QTest column type.
enum class Toggle { Bar, TitleButton, CollapseButton, Call };
Q_DECLARE_METATYPE(Toggle)

void TestRyPanel::toggles_data()
{
    // Every button clicked on the bar, a click on the title button, and clicks on the collapse
    // button all toggle the panel. The Call row clicks nothing, so its button is NoButton. Buttons
    // are carried as int and cast back in toggles.
    QTest::addColumn<Toggle>("how");
    QTest::addColumn<int>("buttonValue");
    QTest::newRow("left click on the bar") << Toggle::Bar << int(Qt::LeftButton);
    QTest::newRow("right click on the bar") << Toggle::Bar << int(Qt::RightButton);
    QTest::newRow("middle click on the bar") << Toggle::Bar << int(Qt::MiddleButton);
    QTest::newRow("click on the title") << Toggle::TitleButton << int(Qt::LeftButton);
    QTest::newRow("click on the collapse button") << Toggle::CollapseButton << int(Qt::LeftButton);
    QTest::newRow("right click on the collapse button") << Toggle::CollapseButton << int(Qt::RightButton);
    QTest::newRow("ChangePanelStatus") << Toggle::Call << int(Qt::NoButton);
}

void TestRyPanel::toggles()
{
    // Each route is applied twice. After the first the body is hidden and the icon shows
    // expansion; after the second both are restored. Each time exactly one hide signal carries
    // kTestPanelId.
    QFETCH(Toggle, how);
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    // Serves only as the main window handed to the bar; the panel has no parent and shows as its
    // own window.
    QWidget window;
    TestPanel panel({}, &window);
    panel.show();
    auto* bar = panel.findChild<RyNavBar*>();
    auto* body = panel.findChild<QGroupBox*>();
    QVERIFY(bar && body);
    // The bar must be a direct child of the panel, not of the body it hides.
    QCOMPARE(bar->parentWidget(), &panel);
    QSignalSpy hideSpy(&panel, &TestPanel::testPanelHideStatusChanged);

    // The same action collapses and then expands, so one lambda serves both steps.
    auto act = [&] {
        switch (how) {
        case Toggle::Bar:
            QTest::mouseClick(bar, button);
            break;
        case Toggle::TitleButton:
            QTest::mouseClick(bar->findChild<RyToolButton*>(), button);
            break;
        case Toggle::CollapseButton:
            QTest::mouseClick(bar->collapseButton, button);
            break;
        case Toggle::Call:
            panel.ChangePanelStatus();
            break;
        }
    };

    QVERIFY(!panel.isPanelHidden());
    // Before any action the panel is open and the collapse icon is shown.
    QCOMPARE(iconImage(bar->collapseButton->icon()), resourceImage(":/images/collapse.png"));

    act();
    QVERIFY(panel.isPanelHidden());
    QVERIFY(body->isHidden());
    QCOMPARE(iconImage(bar->collapseButton->icon()), resourceImage(":/images/expansion.png"));
    QCOMPARE(hideSpy.count(), 1);
    QCOMPARE(hideSpy.at(0).at(0).toInt(), kTestPanelId);

    act();
    QVERIFY(!panel.isPanelHidden());
    QVERIFY(!body->isHidden());
    QCOMPARE(iconImage(bar->collapseButton->icon()), resourceImage(":/images/collapse.png"));
    QCOMPARE(hideSpy.count(), 2);
    QCOMPARE(hideSpy.at(1).at(0).toInt(), kTestPanelId);

    // Hiding the whole panel is not a collapse.
    panel.hide();
    QVERIFY(!panel.isPanelHidden());
    // No further hide signal: plain hide() does not go through the collapse path.
    QCOMPARE(hideSpy.count(), 2);
}

// Row traces: the chosen table wins ("Titre"). A missing id or empty text falls back to
// englishTable ("English title"). An id found only in English uses it. An id in neither table
// gives an empty title.
void TestRyPanel::title_data()
{
    QTest::addColumn<RyPanel::LangTable>("chosen");
    QTest::addColumn<QString>("titleId");
    QTest::addColumn<QString>("expected");
    QTest::newRow("chosen table") << RyPanel::LangTable{{kTitleId, "Titre"}} << kTitleId << "Titre";
    QTest::newRow("id missing") << RyPanel::LangTable{} << kTitleId << "English title";
    QTest::newRow("text empty") << RyPanel::LangTable{{kTitleId, ""}} << kTitleId << "English title";
    QTest::newRow("only in English") << RyPanel::LangTable{} << "only_english" << "Only English";
    QTest::newRow("in neither") << RyPanel::LangTable{{"other", "x"}} << "absent_everywhere" << "";
}

void TestRyPanel::title()
{
    QFETCH(RyPanel::LangTable, chosen);
    QFETCH(QString, titleId);
    QFETCH(QString, expected);
    // No main window is passed here, so the bar is built with a null one.
    TestPanel panel(chosen, nullptr, titleId);
    auto* titleButton = panel.findChild<RyToolButton*>();
    QVERIFY(titleButton);
    QCOMPARE(titleButton->text(), expected);
    // The title button is disabled, yet must still carry its text and an icon.
    QVERIFY(!titleButton->isEnabled());
    QVERIFY(!titleButton->icon().isNull());
}

void TestRyPanel::titleBarHoldsItsChildren_data()
{
    // Font sizes as multiples of the application's point size.
    QTest::addColumn<qreal>("fontScale");
    QTest::newRow("default font") << 1.0;
    QTest::newRow("font at 150 %") << 1.5;
    QTest::newRow("font at 250 %") << 2.5;
}

void TestRyPanel::titleBarHoldsItsChildren()
{
    QFETCH(qreal, fontScale);
    // The enlarged font is set before the panel is built, so layout uses it. It is restored before
    // the QVERIFY, because a failing QVERIFY returns at once and would otherwise leave later rows
    // with the large font.
    const QFont appFont = QApplication::font();
    QFont font = appFont;
    font.setPointSizeF(appFont.pointSizeF() * fontScale);
    QApplication::setFont(font);
    // Descenders and a long title: what a bar too low or too narrow cuts.
    TestPanel panel({{kTitleId, "Auflösung und Verstärkung (gjpqy)"}}, nullptr);
    panel.show();
    // kPatienceMs is the shared wait limit from patience.h.
    const bool exposed = QTest::qWaitForWindowExposed(&panel, kPatienceMs);
    QApplication::setFont(appFont);
    QVERIFY(exposed);

    auto* bar = panel.findChild<RyNavBar*>();
    auto* titleButton = bar->findChild<RyToolButton*>();
    // Each child visible within the bar, mapped into bar coordinates, must lie wholly inside the
    // bar's rect; hidden children are skipped.
    for (QWidget* child : bar->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(bar))
            continue;
        const QRect inBar(child->mapTo(bar, QPoint(0, 0)), child->size());
        QVERIFY2(bar->rect().contains(inBar),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 reaches outside the bar of %6x%7")
                                .arg(QLatin1String(child->metaObject()->className()))
                                .arg(inBar.x()).arg(inBar.y()).arg(inBar.width()).arg(inBar.height())
                                .arg(bar->width()).arg(bar->height())));
    }
    // Floor sizes for the title button, independent of the font.
    QVERIFY(titleButton->width() >= 300);
    QVERIFY(titleButton->height() >= 32);
    QVERIFY2(titleButton->width() >= titleButton->sizeHint().width()
                 && titleButton->height() >= titleButton->sizeHint().height(),
             "the title button is smaller than its icon and text");
    // At least one text line of the button's font must fit in its height, or the descenders are
    // cut.
    QVERIFY(titleButton->fontMetrics().height() <= titleButton->height());
}

void TestRyPanel::setValue_data()
{
    // emitted lists every value valueHueChanged carried, in order; an empty list means the call
    // must stay silent.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expectedMin");
    QTest::addColumn<int>("expectedMax");
    QTest::addColumn<int>("expectedPos");
    QTest::addColumn<QList<int>>("emitted");
    // The row starts at 50 within the toolkit's default 0..99.
    QTest::newRow("range and value") << 120 << 16 << 220 << 16 << 220 << 120 << QList<int>{120};
    // Only min and max both 0 keep the range; "only min 0" shows that a min of 0 with a non-zero
    // max does set 0..10.
    QTest::newRow("both 0 keeps the range") << 30 << 0 << 0 << 0 << 99 << 30 << QList<int>{30};
    QTest::newRow("only min 0 sets it") << 8 << 0 << 10 << 0 << 10 << 8 << QList<int>{8};
    // The range clamps nothing on the way: only where the slider ends is reported.
    QTest::newRow("range moving up past it") << 150 << 120 << 255 << 120 << 255 << 150 << QList<int>{150};
    QTest::newRow("range moving down past it") << 10 << -128 << 20 << -128 << 20 << 10 << QList<int>{10};
    QTest::newRow("negative range") << -20 << -128 << 128 << -128 << 128 << -20 << QList<int>{-20};
    // 500 in 0..99 clamps to 99, which is both the position and the only value reported.
    QTest::newRow("above range") << 500 << 0 << 0 << 0 << 99 << 99 << QList<int>{99};
    QTest::newRow("below range") << -5 << 0 << 0 << 0 << 99 << 0 << QList<int>{0};
    // 50 is the starting position, so nothing changes and nothing is emitted.
    QTest::newRow("unchanged") << 50 << 0 << 0 << 0 << 99 << 50 << QList<int>{};
    // The new range 60..80 first pushes the slider from 50 up to 60, emitting 60. Setting 5 then
    // clamps to 60 again, so no second emission follows.
    QTest::newRow("new range moves it first") << 5 << 60 << 80 << 60 << 80 << 60 << QList<int>{60};
}

void TestRyPanel::setValue()
{
    QFETCH(int, value);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, expectedMin);
    QFETCH(int, expectedMax);
    QFETCH(int, expectedPos);
    QFETCH(QList<int>, emitted);
    TestPanel panel({}, nullptr);
    QSignalSpy valueSpy(&panel, &TestPanel::valueHueChanged);

    panel.SetHueValue(value, min, max);

    QCOMPARE(panel.hueRow->Slider()->minimum(), expectedMin);
    QCOMPARE(panel.hueRow->Slider()->maximum(), expectedMax);
    QCOMPARE(panel.GetHueSliderPos(), expectedPos);
    QList<int> got;
    // A spy is a list of argument lists; qAsConst avoids detaching it while iterating.
    for (const QList<QVariant>& args : qAsConst(valueSpy))
        got << args.at(0).toInt();
    QCOMPARE(got, emitted);
    // SetValue never writes the value label; it keeps "init" from construction.
    QCOMPARE(panel.hueRow->ValueLabel()->text(), QString("init"));
}

void TestRyPanel::userMoveAndLabel()
{
    // The name label takes its text from the panel's table entry for "hue".
    TestPanel panel({{"hue", "Hue"}}, nullptr);
    QSignalSpy valueSpy(&panel, &TestPanel::valueHueChanged);
    QCOMPARE(panel.hueRow->NameLabel()->text(), QString("Hue"));

    // One Right key steps the slider from 50 to 51 and is reported once; the value label still
    // stays "init".
    QTest::keyClick(panel.hueRow->Slider(), Qt::Key_Right);
    QCOMPARE(valueSpy.count(), 1);
    QCOMPARE(valueSpy.at(0).at(0).toInt(), 51);
    QCOMPARE(panel.hueRow->ValueLabel()->text(), QString("init"));

    // The label is written only on request; writing it emits no value signal.
    panel.SetHueLabel(-42);
    QCOMPARE(panel.hueRow->ValueLabel()->text(), QString("-42"));
    QCOMPARE(valueSpy.count(), 1);
}

void TestRyPanel::enableTouchesOnlyTheSlider()
{
    // Disabling the row affects the slider only; both labels stay enabled, and toggling emits
    // nothing.
    TestPanel panel({}, nullptr);
    QSignalSpy valueSpy(&panel, &TestPanel::valueHueChanged);
    panel.EnableHue(false);
    QVERIFY(!panel.hueRow->Slider()->isEnabled());
    QVERIFY(panel.hueRow->NameLabel()->isEnabled());
    QVERIFY(panel.hueRow->ValueLabel()->isEnabled());
    panel.EnableHue(true);
    QVERIFY(panel.hueRow->Slider()->isEnabled());
    QCOMPARE(valueSpy.count(), 0);
}

void TestRyPanel::unplacedRowDiesWithOwner()
{
    // The owner is a plain QObject and the row is never placed in a layout. Destroying the owner
    // must still take the slider and value label with it, which the QPointers observe by turning
    // null.
    auto owner = std::make_unique<QObject>();
    auto* row = new RySliderRow("green", "-112", owner.get());
    QPointer<QSlider> slider = row->Slider();
    QPointer<QLabel> value = row->ValueLabel();
    owner.reset();
    QVERIFY(!slider);
    QVERIFY(!value);
}

void TestRyPanel::expInterfaceDefaults()
{
    // A subclass that overrides nothing shows RyExpPanel's defaults: no raw units, no auto
    // exposure, and both slider positions at 0.
    BareExpPanel panel;
    QVERIFY(!panel.rawUnits);
    QVERIFY(!panel.IsAutoExp());
    QCOMPARE(panel.GetExpSliderPos(), 0);
    QCOMPARE(panel.GetGainSliderPos(), 0);

    auto spies = spyOnOwnSignals(&panel, RyExpPanel::staticMetaObject);
    // 9 is the number of signals RyExpPanel itself declares; adding or removing one changes this
    // count.
    QCOMPARE(int(spies.size()), 9);
    // Each enable and set call is made with both true and false. None may fire a signal or change
    // what the getters report.
    for (bool on : {true, false}) {
        panel.EnableTarget(on);
        panel.EnableExpTime(on);
        panel.EnableGain(on);
        panel.EnableLLC(on);
        panel.EnableAE(on);
        panel.EnableDefBtn(on);
        panel.SetAutoExp(on);
        panel.SetLLC(on);
        panel.SetSCmosMode(on);
    }
    panel.SetTargetValue(100, 16, 220);
    panel.SetGainValue(100, 100, 500);
    panel.SetExpTimeValue(10, 0, 1000);
    panel.SetTargetLabel(100);
    panel.SetExpTimeLabel(10000);
    panel.SetGainLabel(100);
    QVERIFY(!panel.IsAutoExp());
    QCOMPARE(panel.GetExpSliderPos(), 0);
    QCOMPARE(emissions(spies), 0);

    // The hide hook alone still reports, with 1 as its argument.
    QSignalSpy hideSpy(&panel, &RyExpPanel::expPanelHideStatusChanged);
    panel.HideGroupBox();
    QCOMPARE(hideSpy.count(), 1);
    QCOMPARE(hideSpy.at(0).at(0).toInt(), 1);
}

void TestRyPanel::wbInterfaceDefaults()
{
    // Bare RyWBPanel defaults: not auto, manual mode, and every slider position 0.
    BareWBPanel panel;
    QVERIFY(!panel.IsAutoWB());
    QVERIFY(panel.IsManual());
    QCOMPARE(panel.GetTempSliderPos(), 0);
    QCOMPARE(panel.GetTintSliderPos(), 0);
    QCOMPARE(panel.GetWBRSliderPos(), 0);
    QCOMPARE(panel.GetWBGSliderPos(), 0);
    QCOMPARE(panel.GetWBBSliderPos(), 0);

    auto spies = spyOnOwnSignals(&panel, RyWBPanel::staticMetaObject);
    // 12 is the number of signals RyWBPanel itself declares.
    QCOMPARE(int(spies.size()), 12);
    for (bool on : {true, false}) {
        panel.EnableTemp(on);
        panel.EnableTint(on);
        panel.EnableAWB(on);
        panel.EnableBtns(on);
        panel.EnableBtnPush(on);
        panel.EnableBtnDft(on);
        panel.EnableWBR(on);
        panel.EnableWBG(on);
        panel.EnableWBB(on);
        panel.EnableWBMode(on);
        panel.SetAutoWB(on);
    }
    panel.SetTempValue(6503, 2000, 15000);
    panel.SetTintValue(1000, 200, 2500);
    // The WB value setters take unsigned arguments, so negative values are passed through unsigned
    // casts.
    panel.SetWBRValue(unsigned(-20), unsigned(-128), 128);
    panel.SetWBGValue(1, 0, 0);
    panel.SetWBBValue(1, 0, 0);
    panel.SetWBMode(1);
    panel.SetTempLabel(6503);
    panel.SetTintLabel(1000);
    panel.SetWBRLabel(-101);
    panel.SetWBGLabel(-112);
    panel.SetWBBLabel(-95);
    QVERIFY(!panel.IsAutoWB());
    QVERIFY(panel.IsManual());
    QCOMPARE(panel.GetWBRSliderPos(), 0);
    QCOMPARE(emissions(spies), 0);

    // Like the exposure interface, the hide hook emits its own signal, here with 2.
    QSignalSpy hideSpy(&panel, &RyWBPanel::wbPanelHideStatusChanged);
    panel.HideGroupBox();
    QCOMPARE(hideSpy.count(), 1);
    QCOMPARE(hideSpy.at(0).at(0).toInt(), 2);
}

QTEST_MAIN(TestRyPanel)
#include "tst_rypanel.moc"
