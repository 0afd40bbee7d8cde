/*
 * Tests RyBitdepthPanel, a collapsible panel with a title button and a group box holding two radio
 * buttons: 8-bit first, then a higher depth. init() builds a fresh panel under a parent window
 * before each test, and cleanup() destroys both in a fixed order. Body finds the radio buttons by
 * their place in the group box's layout rather than by name. The tests drive the panel through
 * SetBitdepthMode, ClearBitdepthMode, EnableBitdepth, ChangePanelStatus and simulated key presses.
 * They check labels, enabled state, the mode reported by GetBitdepthMode, and the clickedBitdepth
 * and hide-status signals.
 */
#include "rybitdepthpanel.h"
#include "rytoolbutton.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Texts the panel looks up by key. With the "%d-bit" pattern the first button reads "8-bit" and,
// before any mode call, the second reads "16-bit", as builtLook expects.
const QMap<QString, QString> kTable{
    {"ids_kestview_camerapane_bitdepth", "Bit Depth"},
    {"ids_bits", "%d-bit"},
};

// Finds the group box and its two radio buttons by their place in the body's vertical layout,
// first the 8-bit button, then the higher depth.
struct Body
{
    explicit Body(RyBitdepthPanel& panel)
    {
        box = panel.findChild<QGroupBox*>();
        column = box ? qobject_cast<QVBoxLayout*>(box->layout()) : nullptr;
        // Any other layout shape leaves the buttons null, so valid() fails and each test stops at
        // its QVERIFY before dereferencing them.
        if (!column || column->count() != 2)
            return;
        eight = qobject_cast<QRadioButton*>(column->itemAt(0)->widget());
        high = qobject_cast<QRadioButton*>(column->itemAt(1)->widget());
    }

    bool valid() const { return box && column && eight && high; }

    QGroupBox* box = nullptr;
    QVBoxLayout* column = nullptr;
    QRadioButton* eight = nullptr;
    QRadioButton* high = nullptr;
};

// A press of the space bar is a click of a focused button.
void press(QRadioButton* button)
{
    QTest::keyClick(button, Qt::Key_Space);
}

// Turns each recorded emission into its first argument as a bool, in emission order, so a whole
// run of clicks compares against one list.
QList<bool> flags(const QSignalSpy& spy)
{
    QList<bool> seen;
    for (const QList<QVariant>& arguments : spy)
        seen << arguments.at(0).toBool();
    return seen;
}

}  // namespace

class TestRyBitdepthPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtLook();
    void labels_data();
    void labels();
    void setMode_data();
    void setMode();
    void clicksReportTheCheckedState();
    void clearedChoiceStaysExclusive_data();
    void clearedChoiceStaysExclusive();
    void disabledBodyIgnoresClicks();
    void enableRestoresWhatAModeDisabled();
    void collapseReportsId8();

private:
    std::unique_ptr<QWidget> window;
    std::unique_ptr<RyBitdepthPanel> panel;
};

void TestRyBitdepthPanel::init()
{
    window = std::make_unique<QWidget>();
    // The panel has the window as its Qt parent while the unique_ptr also owns it, which is why
    // cleanup releases them in a fixed order.
    panel = std::make_unique<RyBitdepthPanel>(kTable, window.get());
}

void TestRyBitdepthPanel::cleanup()
{
    // Deleting the panel first detaches it from the window. Resetting the window first would
    // delete the panel as a child and leave this pointer to delete it again.
    panel.reset();
    window.reset();
}

void TestRyBitdepthPanel::builtLook()
{
    Body body(*panel);
    QVERIFY(body.valid());
    auto* title = panel->findChild<RyToolButton*>();
    QCOMPARE(title->text(), QString("Bit Depth"));
    // QIcon has no equality, so both icons are rendered at 16 by 16 and their images compared.
    QCOMPARE(title->icon().pixmap(16, 16).toImage(),
             QIcon(":/images/bitdepth.png").pixmap(16, 16).toImage());
    // The visible title comes from the tool button, so the group box itself carries none.
    QVERIFY(body.box->title().isEmpty());

    QCOMPARE(body.eight->text(), QString("8-bit"));
    QCOMPARE(body.high->text(), QString("16-bit"));
    QVERIFY(!body.eight->isChecked());
    QVERIFY(!body.high->isChecked());
    QVERIFY(body.eight->isEnabled());
    QVERIFY(body.high->isEnabled());
    // -1 is reported while neither button is checked.
    QCOMPARE(panel->GetBitdepthMode(), -1);
}

void TestRyBitdepthPanel::labels_data()
{
    QTest::addColumn<bool>("hasPattern");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("eightLabel");
    QTest::addColumn<QString>("twelveLabel");

    // Seventy characters, longer than the 63-byte limit the labels are cut to.
    const QString longTail(70, QLatin1Char('x'));
    // Without an "ids_bits" entry both labels are empty, the same as with an empty pattern.
    QTest::newRow("missing text") << false << QString() << QString() << QString();
    QTest::newRow("empty text") << true << QString() << QString() << QString();
    QTest::newRow("no placeholder") << true << "Bits" << "Bits" << "Bits";
    QTest::newRow("placeholder inside") << true << "Mode %d bit" << "Mode 8 bit" << "Mode 12 bit";
    // Only %d is replaced; the other conversions pass through as literal text.
    QTest::newRow("other conversions stay text")
        << true << "%s %n %x %d" << "%s %n %x 8" << "%s %n %x 12";
    QTest::newRow("only the first placeholder") << true << "%d/%d" << "8/%d" << "12/%d";
    // %% comes out as one percent sign.
    QTest::newRow("percent sign") << true << "%d%% depth" << "8% depth" << "12% depth";
    // "%d" plus 70 x's gives 71 bytes for 8 and 72 for 12. Cutting to 63 leaves "8" plus 62 x's
    // and "12" plus 61 x's.
    QTest::newRow("long result cut to 63 bytes")
        << true << "%d" + longTail << "8" + longTail.left(62) << "12" + longTail.left(61);
    // Here the 70 x's come first, so the cut at 63 bytes falls before %d and both labels read the
    // same 63 x's.
    QTest::newRow("long pattern cut before the number")
        << true << longTail + "%d" << longTail.left(63) << longTail.left(63);
    // Two-byte characters: 31 of them fill 62 bytes, half of one is dropped.
    QTest::newRow("cut never splits a character")
        << true << QString(40, QChar(0xe9)) + "%d" << QString(31, QChar(0xe9))
        << QString(31, QChar(0xe9));
}

void TestRyBitdepthPanel::labels()
{
    QFETCH(bool, hasPattern);
    QFETCH(QString, pattern);
    QFETCH(QString, eightLabel);
    QFETCH(QString, twelveLabel);
    // Removing the key, then inserting it only when hasPattern is set, lets one row test a missing
    // entry and another an empty one.
    QMap<QString, QString> table = kTable;
    table.remove("ids_bits");
    if (hasPattern)
        table.insert("ids_bits", pattern);
    RyBitdepthPanel patterned(table, window.get());
    Body body(patterned);
    QVERIFY(body.valid());

    QCOMPARE(body.eight->text(), eightLabel);
    // A 12-bit mode relabels only the second button from the pattern; the first label stays as
    // built.
    patterned.SetBitdepthMode(12, 1, true);
    QCOMPARE(body.eight->text(), eightLabel);
    QCOMPARE(body.high->text(), twelveLabel);
    // The limit is in UTF-8 bytes, not characters, which matters for the two-byte row.
    QVERIFY(body.high->text().toUtf8().size() <= 63);
}

void TestRyBitdepthPanel::setMode_data()
{
    QTest::addColumn<int>("priorMaxBits");  // 0: no earlier call
    QTest::addColumn<int>("priorMode");
    QTest::addColumn<int>("maxBits");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("highLabel");
    QTest::addColumn<bool>("eightEnabled");
    QTest::addColumn<bool>("highEnabled");
    QTest::addColumn<int>("wantMode");

    // Per these rows, a depth of 8 disables the second button and leaves it reading "16-bit", and
    // 10 to 16 relabel it and enable both. Depths 0, 9 and 32 keep the previous label and enabled
    // state, while the checked button still follows mode and on. With on false the other button is
    // checked, so mode 1 off gives 0.
    QTest::newRow("8-bit camera") << 0 << 0 << 8 << 0 << true << "16-bit" << true << false << 0;
    QTest::newRow("12-bit camera, high") << 0 << 0 << 12 << 1 << true << "12-bit" << true << true << 1;
    QTest::newRow("10-bit camera, high off") << 0 << 0 << 10 << 1 << false << "10-bit" << true << true
                                            << 0;
    QTest::newRow("14-bit camera, 8-bit off") << 0 << 0 << 14 << 0 << false << "14-bit" << true
                                             << true << 1;
    QTest::newRow("16 after 12") << 12 << 1 << 16 << 0 << true << "16-bit" << true << true << 0;
    QTest::newRow("high off after high on") << 12 << 1 << 12 << 1 << false << "12-bit" << true << true
                                           << 0;
    QTest::newRow("8-bit camera after 12") << 12 << 1 << 8 << 0 << true << "16-bit" << true << false
                                          << 0;
    QTest::newRow("depth 9 changes no state") << 8 << 0 << 9 << 1 << true << "16-bit" << true << false
                                             << 1;
    QTest::newRow("depth 0 changes no state") << 12 << 0 << 0 << 1 << true << "12-bit" << true << true
                                             << 1;
    QTest::newRow("depth 32 changes no state") << 0 << 0 << 32 << 0 << true << "16-bit" << true
                                              << true << 0;
    // A mode outside 0 and 1 disables the whole body. The label still follows maxBits, and an
    // earlier choice, if any, stays checked.
    QTest::newRow("bad mode disables, checks nothing")
        << 0 << 0 << 12 << -1 << true << "12-bit" << false << false << -1;
    QTest::newRow("bad mode keeps the choice")
        << 12 << 1 << 14 << 2 << true << "14-bit" << false << false << 1;
}

void TestRyBitdepthPanel::setMode()
{
    QFETCH(int, priorMaxBits);
    QFETCH(int, priorMode);
    QFETCH(int, maxBits);
    QFETCH(int, mode);
    QFETCH(bool, on);
    QFETCH(QString, highLabel);
    QFETCH(bool, eightEnabled);
    QFETCH(bool, highEnabled);
    QFETCH(int, wantMode);
    Body body(*panel);
    QVERIFY(body.valid());
    // The earlier call, when there is one, sets the label and choice the row starts from.
    if (priorMaxBits != 0)
        panel->SetBitdepthMode(priorMaxBits, priorMode, true);
    // The spy starts after the earlier call, so only the call under test is counted. Setting a
    // mode in code is expected never to emit clickedBitdepth.
    QSignalSpy clicked(panel.get(), &RyBitdepthPanel::clickedBitdepth);

    panel->SetBitdepthMode(maxBits, mode, on);

    QCOMPARE(body.eight->text(), QString("8-bit"));
    QCOMPARE(body.high->text(), highLabel);
    QCOMPARE(body.eight->isEnabled(), eightEnabled);
    QCOMPARE(body.high->isEnabled(), highEnabled);
    // The group box itself is enabled exactly when the mode is 0 or 1.
    QCOMPARE(body.box->isEnabled(), mode == 0 || mode == 1);
    QCOMPARE(panel->GetBitdepthMode(), wantMode);
    QCOMPARE(clicked.count(), 0);
}

void TestRyBitdepthPanel::clicksReportTheCheckedState()
{
    Body body(*panel);
    QVERIFY(body.valid());
    QSignalSpy clicked(panel.get(), &RyBitdepthPanel::clickedBitdepth);

    press(body.eight);
    QCOMPARE(panel->GetBitdepthMode(), 0);
    // Pressing the checked 8-bit button again keeps it checked, as exclusive radio buttons do, and
    // still emits.
    press(body.eight);
    QCOMPARE(panel->GetBitdepthMode(), 0);
    press(body.high);
    QCOMPARE(panel->GetBitdepthMode(), 1);
    QVERIFY(!body.eight->isChecked());

    // Each press reports the checked state of the pressed button: true all three times, the repeat
    // press included.
    QCOMPARE(flags(clicked), QList<bool>({true, true, true}));
}

void TestRyBitdepthPanel::clearedChoiceStaysExclusive_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("after 8-bit") << 0;
    QTest::newRow("after the high depth") << 1;
}

void TestRyBitdepthPanel::clearedChoiceStaysExclusive()
{
    QFETCH(int, mode);
    Body body(*panel);
    QVERIFY(body.valid());
    panel->SetBitdepthMode(12, mode, true);
    QSignalSpy clicked(panel.get(), &RyBitdepthPanel::clickedBitdepth);

    // Clearing unchecks both buttons without emitting a click.
    panel->ClearBitdepthMode();
    QCOMPARE(panel->GetBitdepthMode(), -1);
    QVERIFY(!body.eight->isChecked());
    QVERIFY(!body.high->isChecked());
    QVERIFY(clicked.isEmpty());

    // The choices still exclude one another.
    press(body.high);
    press(body.eight);
    QCOMPARE(panel->GetBitdepthMode(), 0);
    QVERIFY(!body.high->isChecked());
    // A checked radio button stays checked when pressed again only while the buttons are
    // exclusive, so this shows that clearing kept the exclusivity.
    press(body.eight);
    QVERIFY(body.eight->isChecked());
}

void TestRyBitdepthPanel::disabledBodyIgnoresClicks()
{
    Body body(*panel);
    QVERIFY(body.valid());
    QSignalSpy clicked(panel.get(), &RyBitdepthPanel::clickedBitdepth);

    // Disabling reaches the group box and both buttons, and a press on a disabled button neither
    // checks it nor emits.
    panel->EnableBitdepth(false);
    QVERIFY(!body.box->isEnabled());
    QVERIFY(!body.eight->isEnabled());
    QVERIFY(!body.high->isEnabled());
    press(body.high);
    QCOMPARE(panel->GetBitdepthMode(), -1);

    // The title bar stays usable.
    auto* bar = panel->findChild<RyToolButton*>()->parentWidget();
    QTest::mouseClick(bar, Qt::LeftButton);
    QVERIFY(panel->isPanelHidden());

    panel->EnableBitdepth(true);
    press(body.high);
    // Only the press made after re-enabling is recorded.
    QCOMPARE(flags(clicked), QList<bool>({true}));
}

void TestRyBitdepthPanel::enableRestoresWhatAModeDisabled()
{
    Body body(*panel);
    QVERIFY(body.valid());

    panel->SetBitdepthMode(8, 0, true);
    // An 8-bit camera disables the second button, and EnableBitdepth(true) turns it back on.
    QVERIFY(!body.high->isEnabled());
    panel->EnableBitdepth(true);
    QVERIFY(body.high->isEnabled());

    // After a bad mode the body stays off until it is enabled again.
    panel->SetBitdepthMode(12, 5, true);
    panel->SetBitdepthMode(12, 1, true);
    // A valid mode after a bad one does not re-enable the body. The second button stays disabled,
    // and the press on the 8-bit button below changes nothing.
    QVERIFY(!body.high->isEnabled());
    press(body.eight);
    QCOMPARE(panel->GetBitdepthMode(), 1);
    panel->EnableBitdepth(true);
    press(body.eight);
    // Once EnableBitdepth(true) has run, the same press takes effect.
    QCOMPARE(panel->GetBitdepthMode(), 0);
}

void TestRyBitdepthPanel::collapseReportsId8()
{
    QSignalSpy hidden(panel.get(), &RyBitdepthPanel::bitdepthPanelHideStatusChanged);
    panel->ChangePanelStatus();
    QVERIFY(panel->isPanelHidden());
    QVERIFY(panel->findChild<QGroupBox*>()->isHidden());
    panel->ChangePanelStatus();
    QVERIFY(!panel->isPanelHidden());
    QCOMPARE(hidden.count(), 2);
    // The signal carries 8 on both collapse and expand, so the new state has to be read from
    // isPanelHidden().
    QCOMPARE(hidden.at(0).at(0).toInt(), 8);
    QCOMPARE(hidden.at(1).at(0).toInt(), 8);
}

QTEST_MAIN(TestRyBitdepthPanel)
#include "tst_rybitdepthpanel.moc"
