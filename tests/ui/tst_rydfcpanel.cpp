/*
 * Tests RyDfcPanel: the texts, ranges and grid places of the controls in its group box, its title
 * and icon, and which setter or click emits which signal. init builds a fresh window and panel
 * before every test. cleanup destroys them and clears the English source, so no state passes
 * between tests. bodyOf finds each control only where the layouts must put it, so a moved control
 * shows up as a null pointer. The panel reports 3 for collapsing and for expanding alike.
 */
#include "rydfcpanel.h"
#include "rynavbar.h"
#include "rytoolbutton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Texts the panel is built with; startState and titleAndImage expect these values on the check
// box, caption, tip, capture button and title.
const QMap<QString, QString> kTable{
    {"en", "Enable Correction"},
    {"qu", "Frames:"},
    {"tip", "Cover the lens."},
    {"ids_kestview_preferences_capture", "Capture"},
    {"ids_kestview_camerapane_dfc", "Dark Field"},
};

// Given to RyPanel::SetEnglishSource, so the panel can fall back to it for a title missing from
// its own table.
QMap<QString, QString> englishTable()
{
    return {{"ids_kestview_camerapane_dfc", "English Dark Field"}};
}

// The controls found where the body's layouts must put them.
struct Body {
    QGridLayout* grid = nullptr;
    QCheckBox* enableBox = nullptr;
    QLabel* progress = nullptr;
    QPushButton* capture = nullptr;
    // The nested row at grid cell (1, 5) that holds the caption and the spin box.
    QHBoxLayout* countRow = nullptr;
    QLabel* caption = nullptr;
    QSpinBox* count = nullptr;
    QLabel* tip = nullptr;
};

// Null for a null item, an item holding a layout, or a widget of another type.
template <typename T>
T* widgetAt(QLayoutItem* item)
{
    return item ? qobject_cast<T*>(item->widget()) : nullptr;
}

// Expects the group box's layout to be a vertical box of exactly two items, the grid and then the
// tip label. In the grid it expects the check box at (0, 0), progress at (0, 7), the capture
// button at (1, 0) and the count row at (1, 5) with caption, then spin box. Any mismatch leaves
// the rest null, and startState checks all six widgets before using them.
Body bodyOf(RyDfcPanel& panel)
{
    Body body;
    auto* box = panel.findChild<QGroupBox*>();
    auto* column = box ? qobject_cast<QVBoxLayout*>(box->layout()) : nullptr;
    if (!column || column->count() != 2)
        return body;
    body.grid = qobject_cast<QGridLayout*>(column->itemAt(0)->layout());
    body.tip = widgetAt<QLabel>(column->itemAt(1));
    if (!body.grid)
        return body;
    body.enableBox = widgetAt<QCheckBox>(body.grid->itemAtPosition(0, 0));
    body.progress = widgetAt<QLabel>(body.grid->itemAtPosition(0, 7));
    body.capture = widgetAt<QPushButton>(body.grid->itemAtPosition(1, 0));
    QLayoutItem* row = body.grid->itemAtPosition(1, 5);
    body.countRow = row ? qobject_cast<QHBoxLayout*>(row->layout()) : nullptr;
    if (body.countRow && body.countRow->count() == 2) {
        body.caption = widgetAt<QLabel>(body.countRow->itemAt(0));
        body.count = widgetAt<QSpinBox>(body.countRow->itemAt(1));
    }
    return body;
}

// QIcon has no equality, so icons are compared as 16 by 16 images.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

}  // namespace

class TestRyDfcPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startState();
    void layoutPlaces_data();
    void layoutPlaces();
    void titleAndImage();
    void titleFallsBackToEnglish();
    void captureClickReported();
    void checkBoxReportsChanges_data();
    void checkBoxReportsChanges();
    void userToggleReported();
    void frameCountStaysInRange_data();
    void frameCountStaysInRange();
    void enableDfcLeavesCheckBox();
    void textsWrittenBack();
    void collapseReportsId3();

private:
    // panel is a child of window; members are destroyed in reverse order, so panel already goes
    // first at class teardown.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<RyDfcPanel> panel;
};

void TestRyDfcPanel::init()
{
    window = std::make_unique<QWidget>();
    panel = std::make_unique<RyDfcPanel>(kTable, window.get());
}

void TestRyDfcPanel::cleanup()
{
    // The panel goes first: deleting the window first would delete its child panel while the
    // unique_ptr still holds it.
    panel.reset();
    window.reset();
    // Clears the English fallback so that titleFallsBackToEnglish does not carry it into later
    // tests.
    RyPanel::SetEnglishSource(nullptr);
}

void TestRyDfcPanel::startState()
{
    const Body body = bodyOf(*panel);
    QVERIFY(body.enableBox && body.progress && body.capture && body.count && body.caption
            && body.tip);
    QCOMPARE(body.enableBox->text(), QString("Enable Correction"));
    // The box starts unchecked and disabled; only SetCheckBoxEnabled turns it on.
    QVERIFY(!body.enableBox->isChecked());
    QVERIFY(!body.enableBox->isEnabled());
    QVERIFY(body.progress->text().isEmpty());
    QCOMPARE(body.capture->text(), QString("Capture"));
    QVERIFY(body.capture->isEnabled());
    QCOMPARE(body.caption->text(), QString("Frames:"));
    // The spin box runs 1..99 and starts at 10, and GetCurrentNums reads the same number.
    QCOMPARE(body.count->minimum(), 1);
    QCOMPARE(body.count->maximum(), 99);
    QCOMPARE(body.count->value(), 10);
    QVERIFY(body.count->isEnabled());
    QCOMPARE(panel->GetCurrentNums(), 10);
    QCOMPARE(body.tip->text(), QString("Cover the lens."));
    QVERIFY(body.tip->wordWrap());
    // The title is on the tool button, not on the group box.
    QVERIFY(panel->findChild<QGroupBox*>()->title().isEmpty());
    QVERIFY(!panel->isPanelHidden());
}

void TestRyDfcPanel::layoutPlaces_data()
{
    // index is the item's place in the grid in the order items were added. alignment is stored as
    // an int so that a plain data column can hold the flags.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rowSpan");
    QTest::addColumn<int>("columnSpan");
    QTest::addColumn<int>("alignment");

    // Row 0 puts the check box over columns 0..6 and progress in column 7. Row 1 puts the button
    // over columns 0..3 and the count row over four columns from column 5.
    QTest::newRow("enable box") << 0 << 0 << 0 << 1 << 7 << int(Qt::AlignLeft);
    QTest::newRow("progress") << 1 << 0 << 7 << 1 << 1 << int(Qt::AlignRight);
    QTest::newRow("capture button") << 2 << 1 << 0 << 1 << 4 << int(Qt::AlignLeft);
    QTest::newRow("frame count") << 3 << 1 << 5 << 1 << 4 << int(Qt::AlignRight);
}

void TestRyDfcPanel::layoutPlaces()
{
    QFETCH(int, index);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, rowSpan);
    QFETCH(int, columnSpan);
    QFETCH(int, alignment);
    const Body body = bodyOf(*panel);
    QVERIFY(body.grid);
    QCOMPARE(body.grid->count(), 4);

    // Starting at -1 makes an index the grid does not hold show up as a mismatch.
    int r = -1, c = -1, rs = -1, cs = -1;
    body.grid->getItemPosition(index, &r, &c, &rs, &cs);
    QCOMPARE(QVector<int>({r, c, rs, cs}), QVector<int>({row, column, rowSpan, columnSpan}));
    QCOMPARE(int(body.grid->itemAt(index)->alignment()), alignment);
}

void TestRyDfcPanel::titleAndImage()
{
    auto* title = panel->findChild<RyToolButton*>();
    QVERIFY(title);
    QCOMPARE(title->text(), QString("Dark Field"));
    QCOMPARE(iconImage(title->icon()), iconImage(QIcon(":/images/dfc.png")));
    // A disabled-mode pixmap must exist as well.
    QVERIFY(!title->icon().pixmap(16, 16, QIcon::Disabled).isNull());
    QCOMPARE(panel->findChild<RyNavBar*>()->parentWidget(), panel.get());
}

void TestRyDfcPanel::titleFallsBackToEnglish()
{
    RyPanel::SetEnglishSource(englishTable);
    QMap<QString, QString> table = kTable;
    table.remove("ids_kestview_camerapane_dfc");
    // Built after the source is set, from a table without the title key, so its title comes from
    // englishTable.
    RyDfcPanel untitled(table, window.get());
    QCOMPARE(untitled.findChild<RyToolButton*>()->text(), QString("English Dark Field"));
}

void TestRyDfcPanel::captureClickReported()
{
    QSignalSpy clicked(panel.get(), &RyDfcPanel::clickedDfcCapture);
    QPushButton* capture = bodyOf(*panel).capture;
    capture->click();
    QCOMPARE(clicked.count(), 1);

    panel->EnableDfc(false);
    // EnableDfc(false) disables the button, and click() does nothing on a disabled button.
    capture->click();
    QCOMPARE(clicked.count(), 1);
}

void TestRyDfcPanel::checkBoxReportsChanges_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::addColumn<QList<bool>>("reported");

    QTest::newRow("check") << false << true << QList<bool>{true};
    QTest::newRow("uncheck") << true << false << QList<bool>{false};
    QTest::newRow("uncheck unchecked") << false << false << QList<bool>{};
    QTest::newRow("check checked") << true << true << QList<bool>{};
}

void TestRyDfcPanel::checkBoxReportsChanges()
{
    QFETCH(bool, before);
    QFETCH(bool, after);
    QFETCH(QList<bool>, reported);
    // Sets the starting state before the spy exists, so that change is not counted. enableDfc then
    // comes only for a real change and carries the new state.
    panel->SetCheckBoxChecked(before);
    QSignalSpy enabled(panel.get(), &RyDfcPanel::enableDfc);

    panel->SetCheckBoxChecked(after);
    QList<bool> got;
    for (const QList<QVariant>& args : enabled)
        got << args.at(0).toBool();
    QCOMPARE(got, reported);
    QCOMPARE(bodyOf(*panel).enableBox->isChecked(), after);
}

void TestRyDfcPanel::userToggleReported()
{
    QCheckBox* box = bodyOf(*panel).enableBox;
    QSignalSpy enabled(panel.get(), &RyDfcPanel::enableDfc);
    // The box starts disabled, so the click neither toggles it nor emits.
    box->click();
    QCOMPARE(enabled.count(), 0);

    panel->SetCheckBoxEnabled(true);
    QVERIFY(box->isEnabled());
    box->click();
    box->click();
    // Each enabled click toggles the box and reports its new state: true, then false.
    QCOMPARE(enabled.count(), 2);
    QCOMPARE(enabled.at(0).at(0).toBool(), true);
    QCOMPARE(enabled.at(1).at(0).toBool(), false);

    panel->SetCheckBoxEnabled(false);
    QVERIFY(!box->isEnabled());
}

void TestRyDfcPanel::frameCountStaysInRange_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("read");

    QTest::newRow("lowest") << 1 << 1;
    QTest::newRow("highest") << 99 << 99;
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("negative") << -5 << 1;
    QTest::newRow("above") << 100 << 99;
}

void TestRyDfcPanel::frameCountStaysInRange()
{
    QFETCH(int, set);
    QFETCH(int, read);
    // The spin box clamps to 1..99: 0 and -5 read back as 1, and 100 as 99.
    bodyOf(*panel).count->setValue(set);
    QCOMPARE(panel->GetCurrentNums(), read);
}

void TestRyDfcPanel::enableDfcLeavesCheckBox()
{
    const Body body = bodyOf(*panel);
    panel->SetCheckBoxEnabled(true);

    // EnableDfc covers the capture button and the spin box but never the check box, which follows
    // SetCheckBoxEnabled alone.
    panel->EnableDfc(false);
    QVERIFY(!body.capture->isEnabled());
    QVERIFY(!body.count->isEnabled());
    QVERIFY(body.enableBox->isEnabled());

    panel->SetCheckBoxEnabled(false);
    panel->EnableDfc(true);
    QVERIFY(body.capture->isEnabled());
    QVERIFY(body.count->isEnabled());
    QVERIFY(!body.enableBox->isEnabled());
}

void TestRyDfcPanel::textsWrittenBack()
{
    const Body body = bodyOf(*panel);
    panel->SetProgressInfo("3 / 10");
    panel->SetBtnText("Stop");
    QCOMPARE(body.progress->text(), QString("3 / 10"));
    QCOMPARE(body.capture->text(), QString("Stop"));

    // Texts are written as given, even a single space.
    panel->SetProgressInfo(" ");
    QCOMPARE(body.progress->text(), QString(" "));
}

void TestRyDfcPanel::collapseReportsId3()
{
    QSignalSpy hidden(panel.get(), &RyDfcPanel::dfcPanelHideStatusChanged);
    // The nav bar's collapse button hides the group box just as ChangePanelStatus does, and both
    // directions report 3.
    panel->findChild<RyNavBar*>()->collapseButton->click();
    QVERIFY(panel->isPanelHidden());
    QVERIFY(panel->findChild<QGroupBox*>()->isHidden());
    panel->ChangePanelStatus();
    QVERIFY(!panel->isPanelHidden());

    QCOMPARE(hidden.count(), 2);
    QCOMPARE(hidden.at(0).at(0).toInt(), 3);
    QCOMPARE(hidden.at(1).at(0).toInt(), 3);
}

QTEST_MAIN(TestRyDfcPanel)
#include "tst_rydfcpanel.moc"
