/*
 * Checks four mode panels (colour mode, flip, mains frequency and sampling) through their shared
 * RyPanel surface and their own setters, getters and signals. Helpers read a panel's group-box
 * body as the buttons its layout holds, in screen order, so a test can name a control by position,
 * click it with a Space key press and read which one is checked. builtLook runs one table over all
 * four panel types using a factory and a string-based signal spy, since each type names its hide
 * signal differently. The other tests assert that setters change checked and enabled state without
 * emitting, while user clicks emit.
 */
#include "rychromapanel.h"
#include "ryflippanel.h"
#include "rypowerpanel.h"
#include "rysamplepanel.h"
#include "rytoolbutton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Strings for the panels' titles and controls; builtLook compares the built text against them, and
// negativeRadio finds its radio by the "Negative" value.
const QMap<QString, QString> kTable{
    {"ids_kestview_camerapane_color", "Colour Mode"},
    {"ids_kestview_camerapane_flip", "Flip"},
    {"ids_kestview_camerapane_power", "Mains"},
    {"ids_kestview_camerapane_sampling", "Sampling"},
    {"color", "Colour"},
    {"gray", "Grey"},
    {"neg", "Negative"},
    {"horiz", "Horizontal"},
    {"vert", "Vertical"},
    {"ac50", "50 Hz"},
    {"ac60", "60 Hz"},
    {"dc", "DC"},
    {"bin", "Binning"},
    {"skip", "Skipping"},
};

using PanelFactory = std::function<RyPanel*()>;

// One call of a two-argument setter: code is passed first and on second, applied in order by the
// power and sampling data tests.
struct Step
{
    int code;
    bool on;
};

// The first QGroupBox child, which these panels use as the body under the title bar; nullptr if
// there is none.
QGroupBox* body(RyPanel& panel)
{
    return panel.findChild<QGroupBox*>();
}

// The controls of the body in the order they are laid out, top to bottom.
QList<QAbstractButton*> laidOut(RyPanel& panel)
{
    QList<QAbstractButton*> buttons;
    // Requires the body and its layout to exist. Items without a button widget are skipped, and
    // widgets not placed in the layout never appear in the list.
    QLayout* layout = body(panel)->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (auto* button = qobject_cast<QAbstractButton*>(layout->itemAt(i)->widget()))
            buttons << button;
    }
    return buttons;
}

QStringList texts(const QList<QAbstractButton*>& buttons)
{
    QStringList seen;
    for (QAbstractButton* button : buttons)
        seen << button->text();
    return seen;
}

// On-screen position of the one checked control, -1 when none is.
int checkedAt(const QList<QAbstractButton*>& buttons)
{
    int found = -1;
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked()) {
            // A second checked control returns -2, which no expected position matches, so a group
            // that failed to stay exclusive fails the comparison.
            if (found != -1)
                return -2;
            found = i;
        }
    }
    return found;
}

// First argument of each recorded emission, in order; each signal spied this way carries an int or
// bool first.
template <typename T>
QList<T> args(const QSignalSpy& spy)
{
    QList<T> seen;
    for (const QList<QVariant>& arguments : spy)
        seen << arguments.at(0).value<T>();
    return seen;
}

// A user's click, by keyboard, so that no window geometry is needed.
void click(QAbstractButton* button)
{
    // A disabled button ignores the key press, which the enable tests rely on.
    QTest::keyClick(button, Qt::Key_Space);
}

QRadioButton* negativeRadio(RyChromaPanel& panel)
{
    // Searches every child radio, not only the laid-out ones, so it also finds the Negative radio
    // that a panel built without the flag keeps out of view; nullptr if no radio carries the text.
    for (QRadioButton* radio : panel.findChildren<QRadioButton*>()) {
        if (radio->text() == "Negative")
            return radio;
    }
    return nullptr;
}

}  // namespace

// Registers the factory and step types so they can be stored in QTest data columns and read back
// with QFETCH.
Q_DECLARE_METATYPE(PanelFactory)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QList<Step>)

class TestRyModePanels : public QObject
{
    Q_OBJECT

private slots:
    void builtLook_data();
    void builtLook();

    void chromaClicks_data();
    void chromaClicks();
    void chromaSetColorMode_data();
    void chromaSetColorMode();
    void chromaColorModeChecked();
    void chromaNegativeNeverShownWithoutFlag();
    void chromaEnable();

    void flipClicks();
    void flipAccessors();

    void powerSetChecked_data();
    void powerSetChecked();
    void powerClicks();
    void powerEnable();

    void sampleSetMode_data();
    void sampleSetMode();
    void sampleUnknownModeDisablesUntilEnabled();
    void sampleClicks();
};

void TestRyModePanels::builtLook_data()
{
    // Columns: a factory building the panel with no parent, the icon resource, the title, control
    // texts in layout order, the position initially checked (-1 for none), the hide signal in
    // SIGNAL() form and the id it reports.
    QTest::addColumn<PanelFactory>("make");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<int>("checkedOnScreen");
    QTest::addColumn<QByteArray>("hideSignal");
    QTest::addColumn<int>("hideId");

    // Only the colour-mode panel starts with a control checked, Colour at position 0. The hide ids
    // run 5 for chroma, 6 for flip, 7 for power and 8 for sample.
    QTest::newRow("chroma with negative")
        << PanelFactory([] { return new RyChromaPanel(kTable, nullptr, true); }) << ":/images/mode.png"
        << "Colour Mode" << QStringList{"Colour", "Grey", "Negative"} << 0
        << QByteArray(SIGNAL(chromaPanelHideStatusChanged(int))) << 5;
    QTest::newRow("chroma without negative")
        << PanelFactory([] { return new RyChromaPanel(kTable, nullptr, false); }) << ":/images/mode.png"
        << "Colour Mode" << QStringList{"Colour", "Grey"} << 0
        << QByteArray(SIGNAL(chromaPanelHideStatusChanged(int))) << 5;
    QTest::newRow("flip") << PanelFactory([] { return new RyFlipPanel(kTable, nullptr); })
                          << ":/images/flip.png" << "Flip" << QStringList{"Horizontal", "Vertical"}
                          << -1 << QByteArray(SIGNAL(flipPanelHideStatusChanged(int))) << 6;
    QTest::newRow("power") << PanelFactory([] { return new RyPowerPanel(kTable, nullptr); })
                           << ":/images/light.png" << "Mains" << QStringList{"50 Hz", "60 Hz", "DC"}
                           << -1 << QByteArray(SIGNAL(powerPanelHideStatusChanged(int))) << 7;
    QTest::newRow("sample") << PanelFactory([] { return new RySamplePanel(kTable, nullptr); })
                            << ":/images/sample.png" << "Sampling"
                            << QStringList{"Binning", "Skipping"} << -1
                            << QByteArray(SIGNAL(samplePanelHideStatusChanged(int))) << 8;
}

void TestRyModePanels::builtLook()
{
    QFETCH(PanelFactory, make);
    QFETCH(QString, image);
    QFETCH(QString, title);
    QFETCH(QStringList, controls);
    QFETCH(int, checkedOnScreen);
    QFETCH(QByteArray, hideSignal);
    QFETCH(int, hideId);

    // The factory builds without a parent, so the unique_ptr deletes the panel at the end of each
    // row.
    std::unique_ptr<RyPanel> panel(make());
    auto* titleButton = panel->findChild<RyToolButton*>();
    QVERIFY(titleButton);
    QCOMPARE(titleButton->text(), title);
    // Icons are compared as rendered 16x16 images rather than as QIcon objects.
    QCOMPARE(titleButton->icon().pixmap(16, 16).toImage(), QIcon(image).pixmap(16, 16).toImage());

    QGroupBox* box = body(*panel);
    QVERIFY(box);
    QVERIFY(box->title().isEmpty());
    // The body uses a vertical layout, and every control starts enabled.
    QVERIFY(qobject_cast<QVBoxLayout*>(box->layout()));
    const QList<QAbstractButton*> buttons = laidOut(*panel);
    QCOMPARE(texts(buttons), controls);
    QCOMPARE(checkedAt(buttons), checkedOnScreen);
    for (QAbstractButton* button : buttons)
        QVERIFY(button->isEnabled());

    // A string-based spy lets one test body watch the differently named hide signal of each panel
    // type.
    QSignalSpy hideSpy(panel.get(), hideSignal.constData());
    // Hiding and then showing must each report the panel's id, giving it twice.
    panel->ChangePanelStatus();
    QVERIFY(panel->isPanelHidden());
    panel->ChangePanelStatus();
    QVERIFY(!panel->isPanelHidden());
    QCOMPARE(args<int>(hideSpy), QList<int>({hideId, hideId}));
}

void TestRyModePanels::chromaClicks_data()
{
    QTest::addColumn<bool>("negShown");
    QTest::addColumn<QList<int>>("clickedOnScreen");
    QTest::addColumn<QList<int>>("emitted");

    // Positions index laidOut, and in these rows the emitted value equals the clicked position;
    // clicking an already-checked radio still emits.
    QTest::newRow("grey then colour") << true << QList<int>{1, 0} << QList<int>{1, 0};
    QTest::newRow("negative") << true << QList<int>{2} << QList<int>{2};
    QTest::newRow("already selected colour again") << true << QList<int>{0, 0} << QList<int>{0, 0};
    QTest::newRow("two radios, grey twice") << false << QList<int>{1, 1} << QList<int>{1, 1};
}

void TestRyModePanels::chromaClicks()
{
    QFETCH(bool, negShown);
    QFETCH(QList<int>, clickedOnScreen);
    QFETCH(QList<int>, emitted);
    RyChromaPanel panel(kTable, nullptr, negShown);
    const QList<QAbstractButton*> buttons = laidOut(panel);
    QSignalSpy spy(&panel, &RyChromaPanel::clickedColorMode);

    for (int position : clickedOnScreen)
        click(buttons.at(position));

    QCOMPARE(args<int>(spy), emitted);
    QCOMPARE(checkedAt(buttons), clickedOnScreen.last());
    // IsPolyMode holds only when Colour, position 0, was the last click.
    QCOMPARE(panel.IsPolyMode(), clickedOnScreen.last() == 0);
}

void TestRyModePanels::chromaSetColorMode_data()
{
    QTest::addColumn<bool>("negShown");
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("checkedOnScreen");

    // earlier is applied before the spy exists. Modes other than 1 and 2, here 7 and -1, select
    // Colour. On a panel built without negative, mode 2 checks the radio outside the layout, so
    // none of the laid-out controls is checked.
    QTest::newRow("grey") << true << 0 << 1 << 1;
    QTest::newRow("negative") << true << 1 << 2 << 2;
    QTest::newRow("colour from negative") << true << 2 << 0 << 0;
    QTest::newRow("unknown mode is colour") << true << 1 << 7 << 0;
    QTest::newRow("negative mode -1 is colour") << true << 2 << -1 << 0;
    QTest::newRow("negative on a panel without it") << false << 1 << 2 << -1;
    QTest::newRow("grey on a panel without negative") << false << 0 << 1 << 1;
}

void TestRyModePanels::chromaSetColorMode()
{
    QFETCH(bool, negShown);
    QFETCH(int, earlier);
    QFETCH(int, mode);
    QFETCH(int, checkedOnScreen);
    RyChromaPanel panel(kTable, nullptr, negShown);
    panel.SetColorMode(earlier);
    QSignalSpy spy(&panel, &RyChromaPanel::clickedColorMode);

    panel.SetColorMode(mode);

    QCOMPARE(checkedAt(laidOut(panel)), checkedOnScreen);
    QCOMPARE(panel.IsPolyMode(), checkedOnScreen == 0);
    // The Negative radio exists on both kinds of panel, so this also holds when negShown is false.
    QCOMPARE(negativeRadio(panel)->isChecked(), mode == 2);
    // Programmatic mode changes never emit clickedColorMode.
    QCOMPARE(spy.count(), 0);
}

void TestRyModePanels::chromaColorModeChecked()
{
    RyChromaPanel panel(kTable, nullptr, true);
    const QList<QAbstractButton*> buttons = laidOut(panel);
    QSignalSpy spy(&panel, &RyChromaPanel::clickedColorMode);

    // false selects Grey and true selects Colour, even right after Negative was chosen; neither
    // call emits.
    panel.SetColorModeChecked(false);
    QCOMPARE(checkedAt(buttons), 1);
    QVERIFY(!panel.IsPolyMode());
    panel.SetColorMode(2);
    panel.SetColorModeChecked(true);
    QCOMPARE(checkedAt(buttons), 0);
    QVERIFY(panel.IsPolyMode());
    QCOMPARE(spy.count(), 0);
}

void TestRyModePanels::chromaNegativeNeverShownWithoutFlag()
{
    // A shown window makes isVisibleTo meaningful, and it owns the panel through the parent
    // argument, so the panel needs no separate delete.
    QWidget window;
    auto* panel = new RyChromaPanel(kTable, &window, false);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(panel);
    window.show();

    QRadioButton* negative = negativeRadio(*panel);
    QVERIFY(negative);
    QVERIFY(!negative->isVisibleTo(&window));
    QVERIFY(panel->isAncestorOf(negative));
    // Collapsing and expanding the panel must not bring the hidden radio back, while the first
    // laid-out control does return.
    panel->ChangePanelStatus();
    panel->ChangePanelStatus();
    QVERIFY(!negative->isVisibleTo(&window));
    QVERIFY(laidOut(*panel).at(0)->isVisibleTo(&window));

    // It still belongs to the group: selecting it clears the visible two.
    panel->SetColorMode(2);
    QCOMPARE(checkedAt(laidOut(*panel)), -1);
    QVERIFY(negative->isChecked());
}

void TestRyModePanels::chromaEnable()
{
    RyChromaPanel panel(kTable, nullptr, true);
    const QList<QAbstractButton*> buttons = laidOut(panel);
    QSignalSpy spy(&panel, &RyChromaPanel::clickedColorMode);

    // While disabled, a key press neither emits nor changes the selection, so Colour stays
    // checked.
    panel.EnableChroma(false);
    for (QAbstractButton* button : buttons)
        QVERIFY(!button->isEnabled());
    click(buttons.at(1));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(checkedAt(buttons), 0);

    panel.EnableChroma(true);
    for (QAbstractButton* button : buttons)
        QVERIFY(button->isEnabled());
    click(buttons.at(1));
    QCOMPARE(args<int>(spy), QList<int>({1}));
}

void TestRyModePanels::flipClicks()
{
    RyFlipPanel panel(kTable, nullptr);
    const QList<QAbstractButton*> boxes = laidOut(panel);
    // The flip controls are check boxes, so each click toggles and the signal carries the new
    // state: true then false for horizontal, true for vertical.
    QVERIFY(qobject_cast<QCheckBox*>(boxes.at(0)));
    QSignalSpy hSpy(&panel, &RyFlipPanel::clickedHFlip);
    QSignalSpy vSpy(&panel, &RyFlipPanel::clickedVFlip);

    click(boxes.at(0));
    QVERIFY(panel.IsHFlipChecked());
    click(boxes.at(0));
    QVERIFY(!panel.IsHFlipChecked());
    click(boxes.at(1));

    QCOMPARE(args<bool>(hSpy), QList<bool>({true, false}));
    QCOMPARE(args<bool>(vSpy), QList<bool>({true}));
    QVERIFY(panel.IsVFlipChecked());
}

void TestRyModePanels::flipAccessors()
{
    RyFlipPanel panel(kTable, nullptr);
    const QList<QAbstractButton*> boxes = laidOut(panel);
    QSignalSpy hSpy(&panel, &RyFlipPanel::clickedHFlip);
    QSignalSpy vSpy(&panel, &RyFlipPanel::clickedVFlip);

    // Setters change the boxes without emitting either signal.
    panel.SetHFlipChecked(true);
    QVERIFY(boxes.at(0)->isChecked());
    QVERIFY(panel.IsHFlipChecked());
    QVERIFY(!panel.IsVFlipChecked());
    panel.SetVFlipChecked(true);
    panel.SetHFlipChecked(false);
    QVERIFY(!panel.IsHFlipChecked());
    QVERIFY(boxes.at(1)->isChecked());
    QCOMPARE(hSpy.count() + vSpy.count(), 0);

    // Each Enabled call touches only its own box; a click on the disabled horizontal box emits
    // nothing, and once re-enabled the same click emits true.
    panel.EnabledHFlip(false);
    QVERIFY(!boxes.at(0)->isEnabled());
    QVERIFY(boxes.at(1)->isEnabled());
    click(boxes.at(0));
    QCOMPARE(hSpy.count(), 0);
    panel.EnabledVFlip(false);
    QVERIFY(!boxes.at(1)->isEnabled());
    panel.EnabledHFlip(true);
    click(boxes.at(0));
    QCOMPARE(args<bool>(hSpy), QList<bool>({true}));
}

void TestRyModePanels::powerSetChecked_data()
{
    // steps feed SetChecked in order; index is what GetCheckedIndex should return and
    // checkedOnScreen the laid-out position that should be checked.
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("checkedOnScreen");

    QTest::newRow("fresh") << QList<Step>{} << -1 << -1;
    // Codes and screen order differ: code 0 is 60 Hz at position 1, code 1 is 50 Hz at position 0,
    // code 2 is DC at position 2. A code outside 0 to 2, and any call with false, leave the
    // current choice, including none on a fresh panel.
    QTest::newRow("0 is 60 Hz") << QList<Step>{{0, true}} << 0 << 1;
    QTest::newRow("1 is 50 Hz") << QList<Step>{{1, true}} << 1 << 0;
    QTest::newRow("2 is DC") << QList<Step>{{2, true}} << 2 << 2;
    QTest::newRow("3 changes nothing") << QList<Step>{{3, true}} << -1 << -1;
    QTest::newRow("-1 changes nothing") << QList<Step>{{2, true}, {-1, true}} << 2 << 2;
    QTest::newRow("3 keeps an earlier choice") << QList<Step>{{1, true}, {3, true}} << 1 << 0;
    QTest::newRow("a later choice replaces") << QList<Step>{{1, true}, {2, true}} << 2 << 2;
    QTest::newRow("false does not clear") << QList<Step>{{0, true}, {0, false}} << 0 << 1;
    QTest::newRow("false on a fresh panel") << QList<Step>{{1, false}} << -1 << -1;
    QTest::newRow("false on another radio") << QList<Step>{{0, true}, {2, false}} << 0 << 1;
}

void TestRyModePanels::powerSetChecked()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, index);
    QFETCH(int, checkedOnScreen);
    RyPowerPanel panel(kTable, nullptr);
    QSignalSpy spy(&panel, &RyPowerPanel::clickedLightFrequency);

    for (const Step& step : steps)
        panel.SetChecked(step.code, step.on);

    // GetCheckedIndex reports the code, not the on-screen position.
    QCOMPARE(panel.GetCheckedIndex(), index);
    QCOMPARE(checkedAt(laidOut(panel)), checkedOnScreen);
    QCOMPARE(spy.count(), 0);
}

void TestRyModePanels::powerClicks()
{
    RyPowerPanel panel(kTable, nullptr);
    const QList<QAbstractButton*> radios = laidOut(panel);
    QSignalSpy spy(&panel, &RyPowerPanel::clickedLightFrequency);
    // -3 marks a slot that never ran. Reading the index inside the emission shows it is already
    // updated when the signal fires: position 1 (60 Hz) reads 0, position 0 (50 Hz) reads 1 and
    // position 2 (DC) reads 2.
    int indexSeen = -3;
    connect(&panel, &RyPowerPanel::clickedLightFrequency, &panel,
            [&] { indexSeen = panel.GetCheckedIndex(); });

    click(radios.at(1));
    QCOMPARE(indexSeen, 0);
    click(radios.at(0));
    QCOMPARE(indexSeen, 1);
    click(radios.at(0));
    QCOMPARE(indexSeen, 1);
    click(radios.at(2));
    QCOMPARE(indexSeen, 2);

    // Every click emits true, including the repeat click on the already-checked 50 Hz radio.
    QCOMPARE(args<bool>(spy), QList<bool>({true, true, true, true}));
    QCOMPARE(checkedAt(radios), 2);
}

void TestRyModePanels::powerEnable()
{
    RyPowerPanel panel(kTable, nullptr);
    const QList<QAbstractButton*> radios = laidOut(panel);
    QSignalSpy spy(&panel, &RyPowerPanel::clickedLightFrequency);

    // While disabled, a click emits nothing and leaves the index at -1; after re-enabling, the
    // same click emits once.
    panel.EnableRadios(false);
    for (QAbstractButton* radio : radios)
        QVERIFY(!radio->isEnabled());
    click(radios.at(0));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(panel.GetCheckedIndex(), -1);

    panel.EnableRadios(true);
    for (QAbstractButton* radio : radios)
        QVERIFY(radio->isEnabled());
    click(radios.at(0));
    QCOMPARE(spy.count(), 1);
}

void TestRyModePanels::sampleSetMode_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("mode");

    // mode is what GetSubSampleMode returns and also the checked laid-out position: Binning 0,
    // Skipping 1. For code 0 or 1, true selects that code and false selects the other one; an
    // unknown code keeps the current choice.
    QTest::newRow("fresh") << QList<Step>{} << -1;
    QTest::newRow("(0,true) bins") << QList<Step>{{0, true}} << 0;
    QTest::newRow("(0,false) skips") << QList<Step>{{0, false}} << 1;
    QTest::newRow("(1,true) skips") << QList<Step>{{1, true}} << 1;
    QTest::newRow("(1,false) bins") << QList<Step>{{1, false}} << 0;
    QTest::newRow("(0,false) after binning skips") << QList<Step>{{0, true}, {0, false}} << 1;
    QTest::newRow("(1,false) after skipping bins") << QList<Step>{{1, true}, {1, false}} << 0;
    QTest::newRow("(0,true) after skipping bins") << QList<Step>{{1, true}, {0, true}} << 0;
    QTest::newRow("unknown mode keeps the choice") << QList<Step>{{1, true}, {5, true}} << 1;
}

void TestRyModePanels::sampleSetMode()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, mode);
    RySamplePanel panel(kTable, nullptr);
    QSignalSpy spy(&panel, &RySamplePanel::clickedSubSample);

    for (const Step& step : steps)
        panel.SetSubSampleMode(step.code, step.on);

    // Setter calls never emit clickedSubSample.
    QCOMPARE(panel.GetSubSampleMode(), mode);
    QCOMPARE(checkedAt(laidOut(panel)), mode);
    QCOMPARE(spy.count(), 0);
}

void TestRyModePanels::sampleUnknownModeDisablesUntilEnabled()
{
    RySamplePanel panel(kTable, nullptr);
    const QList<QAbstractButton*> radios = laidOut(panel);
    QSignalSpy spy(&panel, &RySamplePanel::clickedSubSample);

    // Mode 5 disables the body group box as well as each radio.
    panel.SetSubSampleMode(5, true);
    QVERIFY(!body(panel)->isEnabled());
    for (QAbstractButton* radio : radios)
        QVERIFY(!radio->isEnabled());

    // A known mode afterwards selects but does not re-enable.
    panel.SetSubSampleMode(0, true);
    QVERIFY(!body(panel)->isEnabled());
    QVERIFY(!radios.at(1)->isEnabled());
    // The disabled Skipping radio ignores the click, so the mode stays 0 and nothing is emitted.
    click(radios.at(1));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(panel.GetSubSampleMode(), 0);

    // Only EnableSubSample restores the body and radios, and it can disable them again.
    panel.EnableSubSample(true);
    QVERIFY(body(panel)->isEnabled());
    for (QAbstractButton* radio : radios)
        QVERIFY(radio->isEnabled());

    panel.EnableSubSample(false);
    QVERIFY(!body(panel)->isEnabled());
    QVERIFY(!radios.at(0)->isEnabled());
}

void TestRyModePanels::sampleClicks()
{
    RySamplePanel panel(kTable, nullptr);
    const QList<QAbstractButton*> radios = laidOut(panel);
    QSignalSpy spy(&panel, &RySamplePanel::clickedSubSample);
    // -3 marks a slot that never ran; the mode is read during the emission, so it already reflects
    // the click, and clicking the checked Skipping radio again still emits true.
    int modeSeen = -3;
    connect(&panel, &RySamplePanel::clickedSubSample, &panel,
            [&] { modeSeen = panel.GetSubSampleMode(); });

    click(radios.at(1));
    QCOMPARE(modeSeen, 1);
    click(radios.at(1));
    QCOMPARE(modeSeen, 1);
    click(radios.at(0));
    QCOMPARE(modeSeen, 0);

    QCOMPARE(args<bool>(spy), QList<bool>({true, true, true}));
    QCOMPARE(checkedAt(radios), 0);
}

// TestRyModePanels is declared in this .cpp, so its moc output is included on the next line.
QTEST_MAIN(TestRyModePanels)
#include "tst_rymodepanels.moc"
