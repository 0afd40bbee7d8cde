/*
 * Tests RyCapturePanel, a collapsible panel whose body holds a grid with the live and still
 * resolution lists and their labels, plus snap and record push buttons. Controls finds these by
 * grid position and by button text, not by object name. recordIndexSignals captures both lists'
 * index signals in arrival order, so list operations and user key presses can be compared against
 * expected sequences. The tests cover the built look for both constructor flags, button clicks and
 * EnableUI's selector values. They also cover appended items, the per-item marks that grey out
 * still resolutions, and the record button's two looks.
 */
#include "rycapturepanel.h"
#include "rytoolbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// Texts keyed as the panel looks them up: the title, the button texts, the stop text used while
// recording and the two list labels.
const QMap<QString, QString> kTable{
    {"ids_kestview_camerapane_resolution", "Capture"},
    {"snap", "Snap"},
    {"record", "Record"},
    {"ids_stop", "Stop"},
    {"live", "Live:"},
    {"snap2", "Still:"},
};

// Mark values for still items. The tests expect 33 to leave an item choosable and 0 to grey it
// out, and read marks back under role 255.
constexpr int kOffered = 33;
constexpr int kGreyed = 0;
constexpr int kFlagsRole = 255;

// The body's controls, found by their place in the body rather than by name.
struct Controls
{
    explicit Controls(RyCapturePanel& panel)
    {
        body = panel.findChild<QGroupBox*>();
        // The grid sits inside the body's top layout, so it is found as a child of that layout.
        grid = body->layout()->findChild<QGridLayout*>();
        // Row 0 holds the live list and row 1 the still list; column 0 holds their labels, column
        // 1 the lists.
        previewBox = qobject_cast<QComboBox*>(grid->itemAtPosition(0, 1)->widget());
        snapBox = qobject_cast<QComboBox*>(grid->itemAtPosition(1, 1)->widget());
        liveLabel = qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget());
        stillLabel = qobject_cast<QLabel*>(grid->itemAtPosition(1, 0)->widget());
        const QList<QPushButton*> buttons = body->findChildren<QPushButton*>();
        for (QPushButton* button : buttons) {
            // The button reading the snap text is taken as the snap button and any other as
            // record, which relies on the texts from kTable.
            if (button->text() == kTable.value("snap"))
                snapButton = button;
            else
                recordButton = button;
        }
    }

    bool valid() const
    {
        // Requiring distinct buttons rejects a body where no button reads the snap text.
        return body && grid && previewBox && snapBox && liveLabel && stillLabel && snapButton
            && recordButton && snapButton != recordButton;
    }

    QGroupBox* body = nullptr;
    QGridLayout* grid = nullptr;
    QComboBox* previewBox = nullptr;
    QComboBox* snapBox = nullptr;
    QLabel* liveLabel = nullptr;
    QLabel* stillLabel = nullptr;
    QPushButton* snapButton = nullptr;
    QPushButton* recordButton = nullptr;
};

QImage iconImage(const QIcon& icon)
{
    // Icons are compared by rendering at 45 by 45, the buttons' icon size, since QIcon has no
    // equality.
    return icon.pixmap(45, 45).toImage();
}

QImage resourceImage(const char* path)
{
    return iconImage(QIcon(path));
}

void fill(RyCapturePanel& panel, int previewItems, int snapItems)
{
    for (int i = 0; i < previewItems; ++i)
        panel.AppendPreviewRes(QString("%1 x %2").arg(640 * (i + 1)).arg(480 * (i + 1)));
    for (int i = 0; i < snapItems; ++i)
        panel.AppendSnapRes(QString("%1 x %2").arg(640 * (i + 1)).arg(480 * (i + 1)));
}

// Both lists' index signals in the order they arrive.
QStringList recordIndexSignals(RyCapturePanel& panel, const std::function<void()>& act)
{
    QStringList seen;
    // guard is the context of both connections. Its destruction at return disconnects the lambdas
    // before seen goes out of scope.
    QObject guard;
    QObject::connect(&panel, &RyCapturePanel::currentPreviewIndexChanged, &guard,
                     [&](int index) { seen << QString("preview %1").arg(index); });
    QObject::connect(&panel, &RyCapturePanel::currentSnapIndexChanged, &guard,
                     [&](int index) { seen << QString("snap %1").arg(index); });
    act();
    return seen;
}

}  // namespace

class TestRyCapturePanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void builtLook_data();
    void builtLook();
    void bothVariantsBehaveAlike();
    void missingTextsStayEmpty();

    void buttonClicks_data();
    void buttonClicks();
    void userChoicesReachSignals();

    void appendAddsPlainItemsAtTheEnd();
    void listOperationsEmitAsUserChoices();

    void enableUI_data();
    void enableUI();

    void snapMarks();
    void greyedItemCannotBeChosen();

    void recordStateLooks();
};

void TestRyCapturePanel::initTestCase()
{
    for (const char* path : {":/images/res.png", ":/images/capture.png", ":/images/record_start.png",
                             ":/images/record_stop.png"})
        QVERIFY2(QFile::exists(path), path);
    // The record-state checks tell the two looks apart by image, so the start and stop images must
    // differ.
    QVERIFY(resourceImage(":/images/record_start.png") != resourceImage(":/images/record_stop.png"));
}

void TestRyCapturePanel::builtLook_data()
{
    QTest::addColumn<bool>("variant");
    QTest::newRow("first variant") << false;
    QTest::newRow("second variant") << true;
}

void TestRyCapturePanel::builtLook()
{
    QFETCH(bool, variant);
    QWidget window;
    RyCapturePanel panel(kTable, &window, variant);
    Controls c(panel);
    QVERIFY(c.valid());

    QCOMPARE(panel.findChild<RyToolButton*>()->text(), QString("Capture"));
    QCOMPARE(iconImage(panel.findChild<RyToolButton*>()->icon()), resourceImage(":/images/res.png"));

    // The buttons start as children of the window and end in the body.
    QCOMPARE(c.snapButton->parentWidget(), c.body);
    QCOMPARE(c.recordButton->parentWidget(), c.body);
    QCOMPARE(c.snapButton->text(), QString("Snap"));
    QCOMPARE(c.recordButton->text(), QString("Record"));
    QCOMPARE(iconImage(c.snapButton->icon()), resourceImage(":/images/capture.png"));
    QCOMPARE(iconImage(c.recordButton->icon()), resourceImage(":/images/record_start.png"));
    for (QPushButton* button : {c.snapButton, c.recordButton}) {
        // Both buttons start disabled and not checkable, at a fixed height of 60 with 45 by 45
        // icons.
        QVERIFY(!button->isEnabled());
        QVERIFY(!button->isCheckable());
        QCOMPARE(button->minimumHeight(), 60);
        QCOMPARE(button->maximumHeight(), 60);
        QCOMPARE(button->iconSize(), QSize(45, 45));
    }

    QCOMPARE(c.liveLabel->text(), QString("Live:"));
    QCOMPARE(c.stillLabel->text(), QString("Still:"));
    int row, column, rowSpan, columnSpan;
    c.grid->getItemPosition(c.grid->indexOf(c.snapBox), &row, &column, &rowSpan, &columnSpan);
    // The still list spans five columns from row 1, column 1.
    QCOMPARE(QVector<int>({row, column, rowSpan, columnSpan}), QVector<int>({1, 1, 1, 5}));
    for (QComboBox* box : {c.previewBox, c.snapBox}) {
        // Both lists start empty but enabled.
        QCOMPARE(box->count(), 0);
        QVERIFY(box->isEnabled());
    }

    QSignalSpy hideSpy(&panel, &RyCapturePanel::capturePanelHideStatusChanged);
    panel.ChangePanelStatus();
    panel.ChangePanelStatus();
    QCOMPARE(hideSpy.count(), 2);
    // The hide signal carries 0 on both collapse and expand; two toggles leave the panel shown.
    QCOMPARE(hideSpy.at(0).at(0).toInt(), 0);
    QCOMPARE(hideSpy.at(1).at(0).toInt(), 0);
    QVERIFY(!panel.isPanelHidden());
}

// The flag picks the device the main window shows the panel for; the panel
// itself is the same either way.
void TestRyCapturePanel::bothVariantsBehaveAlike()
{
    RyCapturePanel first(kTable, nullptr, false);
    RyCapturePanel second(kTable, nullptr, true);
    // The same calls are made on each panel, and the recorded index signals must match, as must
    // the resulting look.
    QStringList seen[2];
    int index = 0;
    for (RyCapturePanel* panel : {&first, &second}) {
        seen[index++] = recordIndexSignals(*panel, [&] {
            fill(*panel, 2, 1);
            panel->EnableUI(1, true);
            panel->EnableUI(0, true);
            panel->SetRecordState(false);
            panel->ClearComBox();
        });
    }
    QCOMPARE(seen[0], seen[1]);
    Controls a(first), b(second);
    QVERIFY(a.valid() && b.valid());
    QCOMPARE(a.recordButton->text(), b.recordButton->text());
    QCOMPARE(a.snapButton->isEnabled(), b.snapButton->isEnabled());
    QCOMPARE(a.previewBox->isEnabled(), b.previewBox->isEnabled());
    QCOMPARE(a.snapBox->isEnabled(), b.snapBox->isEnabled());
}

void TestRyCapturePanel::missingTextsStayEmpty()
{
    RyCapturePanel panel({{"ids_kestview_camerapane_resolution", "Capture"}}, nullptr, false);
    Controls c(panel);
    // Without a snap text Controls cannot tell the buttons apart, so only the labels are read
    // through it and the buttons are found directly.
    QVERIFY(c.liveLabel && c.stillLabel);
    QVERIFY(c.liveLabel->text().isEmpty());
    QVERIFY(c.stillLabel->text().isEmpty());
    const QList<QPushButton*> buttons = c.body->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 2);
    // SetRecordState(false) switches the record button to the stop text, which is missing here
    // too.
    panel.SetRecordState(false);
    for (QPushButton* button : buttons)
        QVERIFY(button->text().isEmpty());
}

void TestRyCapturePanel::buttonClicks_data()
{
    QTest::addColumn<bool>("record");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("snap, enabled") << false << true;
    QTest::newRow("snap, disabled") << false << false;
    QTest::newRow("record, enabled") << true << true;
    QTest::newRow("record, disabled") << true << false;
}

void TestRyCapturePanel::buttonClicks()
{
    QFETCH(bool, record);
    QFETCH(bool, enabled);
    RyCapturePanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());
    // Selector 0 switches only the two buttons.
    panel.EnableUI(0, enabled);
    QSignalSpy snapSpy(&panel, &RyCapturePanel::clickedBtnCapture);
    QSignalSpy recordSpy(&panel, &RyCapturePanel::clickedBtnRecord);

    QTest::mouseClick(record ? c.recordButton : c.snapButton, Qt::LeftButton);

    QSignalSpy& clicked = record ? recordSpy : snapSpy;
    QSignalSpy& other = record ? snapSpy : recordSpy;
    QCOMPARE(other.count(), 0);
    QCOMPARE(clicked.count(), enabled ? 1 : 0);
    if (enabled)
        QCOMPARE(clicked.at(0).at(0).toBool(), false);
}

void TestRyCapturePanel::userChoicesReachSignals()
{
    RyCapturePanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());
    // After fill both lists sit at index 0; those signals arrive before recording starts.
    fill(panel, 3, 3);

    const QStringList seen = recordIndexSignals(panel, [&] {
        // Down moves the live list to 1, End moves the still list to its last item, 2, and Up
        // brings the live list back to 0. Each change is reported in that order.
        QTest::keyClick(c.previewBox, Qt::Key_Down);
        QTest::keyClick(c.snapBox, Qt::Key_End);
        QTest::keyClick(c.previewBox, Qt::Key_Up);
    });

    QCOMPARE(seen, QStringList({"preview 1", "snap 2", "preview 0"}));
}

void TestRyCapturePanel::appendAddsPlainItemsAtTheEnd()
{
    RyCapturePanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());

    panel.AppendPreviewRes("1920 x 1080");
    panel.AppendPreviewRes("640 x 480");
    panel.AppendSnapRes("1920x1080");

    QCOMPARE(c.previewBox->count(), 2);
    QCOMPARE(c.previewBox->itemText(0), QString("1920 x 1080"));
    QCOMPARE(c.previewBox->itemText(1), QString("640 x 480"));
    QCOMPARE(c.snapBox->count(), 1);
    QCOMPARE(c.snapBox->itemText(0), QString("1920x1080"));
    for (QComboBox* box : {c.previewBox, c.snapBox}) {
        for (int i = 0; i < box->count(); ++i) {
            // Appended items carry -1 under Qt::UserRole and no icon.
            QCOMPARE(box->itemData(i, Qt::UserRole), QVariant(-1));
            QVERIFY(box->itemIcon(i).isNull());
        }
    }
}

void TestRyCapturePanel::listOperationsEmitAsUserChoices()
{
    RyCapturePanel panel(kTable, nullptr, false);

    // The first item added to an empty list becomes current, so each list reports index 0 once,
    // and later appends report nothing.
    QCOMPARE(recordIndexSignals(panel, [&] { fill(panel, 3, 2); }),
             QStringList({"preview 0", "snap 0"}));
    QCOMPARE(recordIndexSignals(panel,
                                [&] {
                                    panel.SetPreviewBoxIndex(2);
                                    panel.SetSnapBoxIndex(1);
                                    // Setting the same index again reports nothing.
                                    panel.SetSnapBoxIndex(1);
                                }),
             QStringList({"preview 2", "snap 1"}));
    // Clearing reports -1 for each list, and clearing lists that are already empty reports
    // nothing.
    QCOMPARE(recordIndexSignals(panel, [&] { panel.ClearComBox(); }),
             QStringList({"preview -1", "snap -1"}));
    QCOMPARE(recordIndexSignals(panel, [&] { panel.ClearComBox(); }), QStringList());
}

void TestRyCapturePanel::enableUI_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("previewItems");
    QTest::addColumn<int>("snapItems");
    QTest::addColumn<bool>("startOn");
    QTest::addColumn<bool>("buttonsOn");
    QTest::addColumn<bool>("previewOn");
    QTest::addColumn<bool>("snapOn");

    // These rows expect the following. 0 sets both buttons, 1 on enables each list only if it has
    // items, and 1 off disables both lists. 2 sets the live list alone, even when it is empty, and
    // 3 and -1 change nothing. Controls a selector does not touch keep startOn.
    QTest::newRow("0 on: buttons only") << 0 << true << 2 << 2 << false << true << false << false;
    QTest::newRow("0 off: buttons only") << 0 << false << 2 << 2 << true << false << true << true;
    QTest::newRow("1 on, both filled") << 1 << true << 2 << 2 << false << false << true << true;
    QTest::newRow("1 on, snap list empty") << 1 << true << 2 << 0 << false << false << true << false;
    QTest::newRow("1 on, live list empty") << 1 << true << 0 << 1 << false << false << false << true;
    QTest::newRow("1 on disables empty lists") << 1 << true << 0 << 0 << true << true << false << false;
    QTest::newRow("1 off, both filled") << 1 << false << 2 << 2 << true << true << false << false;
    QTest::newRow("2 on: live list only") << 2 << true << 0 << 2 << false << false << true << false;
    QTest::newRow("2 off: live list only") << 2 << false << 2 << 2 << true << true << false << true;
    QTest::newRow("3 on: nothing") << 3 << true << 2 << 2 << false << false << false << false;
    QTest::newRow("3 off: nothing") << 3 << false << 2 << 2 << true << true << true << true;
    QTest::newRow("-1 off: nothing") << -1 << false << 2 << 2 << true << true << true << true;
}

void TestRyCapturePanel::enableUI()
{
    QFETCH(int, what);
    QFETCH(bool, on);
    QFETCH(int, previewItems);
    QFETCH(int, snapItems);
    QFETCH(bool, startOn);
    QFETCH(bool, buttonsOn);
    QFETCH(bool, previewOn);
    QFETCH(bool, snapOn);
    RyCapturePanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());
    fill(panel, previewItems, snapItems);
    // Every control starts from startOn, so a row shows both what EnableUI changed and what it
    // left alone.
    for (QWidget* control : QList<QWidget*>{c.snapButton, c.recordButton, c.previewBox, c.snapBox})
        control->setEnabled(startOn);

    panel.EnableUI(what, on);

    QCOMPARE(c.snapButton->isEnabled(), buttonsOn);
    QCOMPARE(c.recordButton->isEnabled(), buttonsOn);
    QCOMPARE(c.previewBox->isEnabled(), previewOn);
    QCOMPARE(c.snapBox->isEnabled(), snapOn);
}

void TestRyCapturePanel::snapMarks()
{
    RyCapturePanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());
    fill(panel, 4, 4);

    // An item the main window has not marked yet reads as not offered.
    QVERIFY(!panel.GetSnapBoxItem(0).toBool());

    panel.SetSnapBoxItem(0, kOffered);
    panel.SetSnapBoxItem(1, kGreyed);
    panel.SetSnapBoxItem(2, kOffered);
    // Marks read back as stored: the greyed mark converts to false, the offered one to true.
    QCOMPARE(panel.GetSnapBoxItem(0).toInt(), kOffered);
    QVERIFY(panel.GetSnapBoxItem(0).toBool());
    QCOMPARE(panel.GetSnapBoxItem(1).toInt(), kGreyed);
    QVERIFY(!panel.GetSnapBoxItem(1).toBool());
    QCOMPARE(c.snapBox->itemData(2, kFlagsRole).toInt(), kOffered);

    const QAbstractItemModel* model = c.snapBox->model();
    // An offered item has exactly the selectable and enabled flags, a greyed one neither.
    QCOMPARE(int(model->flags(model->index(0, 0))), int(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    QVERIFY(!(model->flags(model->index(1, 0)) & Qt::ItemIsEnabled));
    QVERIFY(!(model->flags(model->index(1, 0)) & Qt::ItemIsSelectable));

    // The live list carries no marks.
    QVERIFY(!c.previewBox->itemData(1, kFlagsRole).isValid());

    // Outside the list: nothing to set, nothing to read.
    panel.SetSnapBoxItem(9, kOffered);
    // Out-of-range indexes read as an invalid variant, and setting index 9 added no item.
    QVERIFY(!panel.GetSnapBoxItem(9).isValid());
    QVERIFY(!panel.GetSnapBoxItem(-1).isValid());
    QCOMPARE(c.snapBox->count(), 4);
}

void TestRyCapturePanel::greyedItemCannotBeChosen()
{
    RyCapturePanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());
    fill(panel, 0, 4);
    // Items 1 and 3 are greyed, 0 and 2 offered.
    for (int i = 0; i < 4; ++i)
        panel.SetSnapBoxItem(i, i == 1 || i == 3 ? kGreyed : kOffered);
    QSignalSpy snapSpy(&panel, &RyCapturePanel::currentSnapIndexChanged);

    // Down from 0 skips greyed item 1 and lands on 2. Down and End from 2 find no offered item
    // after it and stay, and Up skips 1 back to 0.
    QTest::keyClick(c.snapBox, Qt::Key_Down);
    QCOMPARE(c.snapBox->currentIndex(), 2);
    QTest::keyClick(c.snapBox, Qt::Key_Down);
    QCOMPARE(c.snapBox->currentIndex(), 2);
    QTest::keyClick(c.snapBox, Qt::Key_End);
    QCOMPARE(c.snapBox->currentIndex(), 2);
    QTest::keyClick(c.snapBox, Qt::Key_Up);
    QCOMPARE(c.snapBox->currentIndex(), 0);
    // Only the two real moves are reported, 2 then 0.
    QCOMPARE(snapSpy.count(), 2);
    QCOMPARE(snapSpy.at(0).at(0).toInt(), 2);
    QCOMPARE(snapSpy.at(1).at(0).toInt(), 0);

    // Offered again, the item can be chosen again.
    panel.SetSnapBoxItem(1, kOffered);
    QTest::keyClick(c.snapBox, Qt::Key_Down);
    // With item 1 offered again, Down from 0 stops on it.
    QCOMPARE(c.snapBox->currentIndex(), 1);
}

void TestRyCapturePanel::recordStateLooks()
{
    RyCapturePanel panel(kTable, nullptr, false);
    Controls c(panel);
    QVERIFY(c.valid());
    panel.EnableUI(0, true);
    const QImage start = resourceImage(":/images/record_start.png");
    const QImage stop = resourceImage(":/images/record_stop.png");

    // false shows the stop look and a repeat call keeps it; true restores the record text and
    // start icon.
    panel.SetRecordState(false);
    QCOMPARE(c.recordButton->text(), QString("Stop"));
    QCOMPARE(iconImage(c.recordButton->icon()), stop);
    panel.SetRecordState(false);
    QCOMPARE(c.recordButton->text(), QString("Stop"));

    panel.SetRecordState(true);
    QCOMPARE(c.recordButton->text(), QString("Record"));
    QCOMPARE(iconImage(c.recordButton->icon()), start);

    // The look alone changes: the buttons stay usable and the snap button
    // keeps its own.
    QVERIFY(c.recordButton->isEnabled());
    QCOMPARE(c.snapButton->text(), QString("Snap"));
    QCOMPARE(iconImage(c.snapButton->icon()), resourceImage(":/images/capture.png"));
}

QTEST_MAIN(TestRyCapturePanel)
#include "tst_rycapturepanel.moc"
