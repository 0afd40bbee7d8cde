/*
 * Tests RyCamListPanel, a collapsible panel that lists cameras as clickable labels inside a group
 * box, with sunken horizontal lines between them. The helpers read the body's layout in order, so
 * hasListShape checks the exact sequence: a leading separator, then a label and a separator for
 * each entry. The tests cover the title text, taken from the table or, when empty, from the
 * English map. They also cover entry order and duplicates, which mouse releases emit camClicked,
 * the inert no-device line and hover styling. Clearing is covered too, including clearing from
 * inside a click handler: old labels must be hidden at once and deleted only through deferred
 * deletion.
 */
#include "maploader.h"
#include "rycamlistpanel.h"
#include "rylabel.h"
#include "rytoolbutton.h"

#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QTimer>
#include <QtTest>

namespace {

// The widgets of the list, top to bottom, as the body lays them out.
QList<QWidget*> lines(RyCamListPanel& panel)
{
    QList<QWidget*> widgets;
    // Expects exactly one group box with a layout; a layout item that is not a widget shows up as
    // null.
    QLayout* layout = panel.findChild<QGroupBox*>()->layout();
    for (int i = 0; i < layout->count(); ++i)
        widgets << layout->itemAt(i)->widget();
    return widgets;
}

QList<RyLabel*> labels(RyCamListPanel& panel)
{
    QList<RyLabel*> found;
    for (QWidget* widget : lines(panel)) {
        if (auto* label = qobject_cast<RyLabel*>(widget))
            found << label;
    }
    return found;
}

bool isSeparator(QWidget* widget)
{
    auto* frame = qobject_cast<QFrame*>(widget);
    // QLabel derives from QFrame, so labels are excluded before the shape and shadow of a
    // separator line are checked.
    return frame && !qobject_cast<QLabel*>(widget) && frame->frameShape() == QFrame::HLine
        && frame->frameShadow() == QFrame::Sunken;
}

// Separator, then label and separator per entry.
bool hasListShape(RyCamListPanel& panel, const QStringList& texts)
{
    const QList<QWidget*> widgets = lines(panel);
    // n entries need 1 + 2n widgets: two entries give separator, label, separator, label,
    // separator.
    if (widgets.size() != 1 + 2 * texts.size() || !isSeparator(widgets.at(0)))
        return false;
    for (int i = 0; i < texts.size(); ++i) {
        auto* label = qobject_cast<RyLabel*>(widgets.at(1 + 2 * i));
        if (!label || label->text() != texts.at(i) || !isSeparator(widgets.at(2 + 2 * i)))
            return false;
    }
    return true;
}

void flushDeletes()
{
    // Objects passed to deleteLater are destroyed only when their DeferredDelete events are
    // dispatched. Sending them here lets a test see that deletion without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void sendPointer(QWidget* widget, QEvent::Type type)
{
    // Enter and Leave are sent directly, so the hover handlers run without a real pointer.
    QEvent event(type);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

// QCOMPARE of entries and of lists of entries needs equality; it compares type, name and index.
bool operator==(const RYCamList& a, const RYCamList& b)
{
    return a.type == b.type && a.name == b.name && a.index == b.index;
}

class TestRyCamListPanel : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void titleFromEnglishFile();
    void addKeepsOrderAndDuplicates();
    void clickButtons_data();
    void clickButtons();
    void clickReportsOwnEntry();
    void noDeviceLineIsInert();
    void cameraLinePointerLook();
    void clearLeavesOneSeparator();
    void clearInsideClickHandler();
    void clearInsideNestedLoopOfClick();
};

void TestRyCamListPanel::startsEmpty()
{
    RyCamListPanel panel({{"ids_kestview_camerapane_cameralist", "Cameras"}}, nullptr);
    QVERIFY(panel.getCurrentCamList().isEmpty());
    QVERIFY(hasListShape(panel, {}));
    QCOMPARE(panel.findChild<RyToolButton*>()->text(), QString("Cameras"));

    QSignalSpy hideSpy(&panel, &RyCamListPanel::camListPanelHideStatusChanged);
    panel.ChangePanelStatus();
    QCOMPARE(hideSpy.count(), 1);
    // Each toggle emits camListPanelHideStatusChanged with 10.
    QCOMPARE(hideSpy.at(0).at(0).toInt(), 10);
}

void TestRyCamListPanel::titleFromEnglishFile()
{
    const QString english
        = MapLoader(LANG_ENGLISH).GetMap().value("ids_kestview_camerapane_cameralist");
    QVERIFY(!english.isEmpty());
    // An empty text for the title key makes the panel fall back to the English map's text.
    RyCamListPanel panel({{"ids_kestview_camerapane_cameralist", ""}}, nullptr);
    QCOMPARE(panel.findChild<RyToolButton*>()->text(), english);
}

void TestRyCamListPanel::addKeepsOrderAndDuplicates()
{
    RyCamListPanel panel({}, nullptr);
    panel.addCam("B cam", CAMTYPE_USB, 1);
    panel.addCam("A cam", CAMTYPE_UVC, 0);
    panel.addCam("B cam", CAMTYPE_USB, 1);
    // Entries keep call order, and duplicates stay as separate entries and lines.
    const QList<RYCamList> expected{{CAMTYPE_USB, "B cam", 1}, {CAMTYPE_UVC, "A cam", 0},
                                    {CAMTYPE_USB, "B cam", 1}};
    QCOMPARE(panel.getCurrentCamList(), expected);
    QVERIFY(hasListShape(panel, {"B cam", "A cam", "B cam"}));
}

void TestRyCamListPanel::clickButtons_data()
{
    QTest::addColumn<int>("buttonValue");
    QTest::addColumn<bool>("emits");
    QTest::newRow("left") << int(Qt::LeftButton) << true;
    QTest::newRow("right") << int(Qt::RightButton) << false;
    QTest::newRow("middle") << int(Qt::MiddleButton) << false;
}

void TestRyCamListPanel::clickButtons()
{
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    QFETCH(bool, emits);
    RyCamListPanel panel({}, nullptr);
    panel.addCam("Kestnam", CAMTYPE_KESTNAM, 0);
    QSignalSpy clickSpy(&panel, &RyCamListPanel::camClicked);

    // Only the release counts, wherever the press was.
    QTest::mouseRelease(labels(panel).at(0), button, Qt::NoModifier, QPoint(-50, -50));

    // Only the left button emits, and the entry it carries is the one the label was made for.
    QCOMPARE(clickSpy.count(), emits ? 1 : 0);
    if (emits)
        QCOMPARE(clickSpy.at(0).at(0).value<RYCamList>(), (RYCamList{CAMTYPE_KESTNAM, "Kestnam", 0}));
}

void TestRyCamListPanel::clickReportsOwnEntry()
{
    RyCamListPanel panel({}, nullptr);
    panel.addCam("Same", CAMTYPE_USB, 4);
    panel.addCam("Same", CAMTYPE_USB, 9);
    QSignalSpy clickSpy(&panel, &RyCamListPanel::camClicked);

    // The two entries differ only in index, so each label must report its own entry rather than
    // the first one that matches by name.
    QTest::mouseClick(labels(panel).at(1), Qt::LeftButton);
    QTest::mouseClick(labels(panel).at(0), Qt::LeftButton);

    QCOMPARE(clickSpy.count(), 2);
    QCOMPARE(clickSpy.at(0).at(0).value<RYCamList>().index, 9);
    QCOMPARE(clickSpy.at(1).at(0).value<RYCamList>().index, 4);
}

void TestRyCamListPanel::noDeviceLineIsInert()
{
    RyCamListPanel panel({}, nullptr);
    panel.addCam("No device", CAMTYPE_NODEVICE, 0);
    QSignalSpy clickSpy(&panel, &RyCamListPanel::camClicked);
    RyLabel* line = labels(panel).at(0);

    // A no-device line keeps the arrow cursor, gets no hover style and emits nothing when clicked.
    QCOMPARE(line->cursor().shape(), Qt::ArrowCursor);
    sendPointer(line, QEvent::Enter);
    QVERIFY(line->styleSheet().isEmpty());
    QTest::mouseClick(line, Qt::LeftButton);
    sendPointer(line, QEvent::Leave);
    QVERIFY(line->styleSheet().isEmpty());
    QCOMPARE(clickSpy.count(), 0);
}

void TestRyCamListPanel::cameraLinePointerLook()
{
    RyCamListPanel panel({}, nullptr);
    panel.addCam("<b>cam</b>", CAMTYPE_UVC, 2);
    RyLabel* line = labels(panel).at(0);

    QCOMPARE(line->cursor().shape(), Qt::PointingHandCursor);
    // Plain text format shows the markup in the name literally.
    QCOMPARE(line->textFormat(), Qt::PlainText);
    sendPointer(line, QEvent::Enter);
    // Hovering underlines the line in blue; leaving sets black rather than clearing the style
    // sheet.
    QCOMPARE(line->styleSheet(), QString("QLabel{color:blue;text-decoration: underline}"));
    sendPointer(line, QEvent::Leave);
    QCOMPARE(line->styleSheet(), QString("QLabel{color:black}"));
}

void TestRyCamListPanel::clearLeavesOneSeparator()
{
    RyCamListPanel panel({}, nullptr);
    panel.addCam("one", CAMTYPE_USB, 0);
    panel.addCam("two", CAMTYPE_USB, 1);
    QPointer<RyLabel> old = labels(panel).at(0);

    panel.clearCamList();
    QVERIFY(panel.getCurrentCamList().isEmpty());
    QVERIFY(hasListShape(panel, {}));
    // Cleared labels are hidden at once but stay alive until deferred deletion runs.
    QVERIFY(old && old->isHidden());
    flushDeletes();
    QVERIFY(!old);
    // QLabel is a QFrame too, so one frame left means no labels remain, only the leading
    // separator.
    QCOMPARE(panel.findChild<QGroupBox*>()->findChildren<QFrame*>().size(), 1);

    panel.addCam("three", CAMTYPE_UVC, 5);
    QVERIFY(hasListShape(panel, {"three"}));
    QSignalSpy clickSpy(&panel, &RyCamListPanel::camClicked);
    QTest::mouseClick(labels(panel).at(0), Qt::LeftButton);
    QCOMPARE(clickSpy.count(), 1);
    QCOMPARE(clickSpy.at(0).at(0).value<RYCamList>(), (RYCamList{CAMTYPE_UVC, "three", 5}));
}

void TestRyCamListPanel::clearInsideClickHandler()
{
    RyCamListPanel panel({}, nullptr);
    panel.addCam("first", CAMTYPE_USB, 0);
    panel.addCam("second", CAMTYPE_USB, 1);
    QPointer<RyLabel> clicked = labels(panel).at(1);
    // The handler clears and rebuilds the list while the clicked label's release handling is still
    // on the stack.
    connect(&panel, &RyCamListPanel::camClicked, &panel, [&] {
        panel.clearCamList();
        panel.addCam("rebuilt", CAMTYPE_USB, 0);
    });

    QTest::mouseClick(clicked, Qt::LeftButton);
    flushDeletes();

    // The label is gone only after the flush that follows the click's return.
    QVERIFY(!clicked);
    QVERIFY(hasListShape(panel, {"rebuilt"}));
    QCOMPARE(panel.getCurrentCamList().size(), 1);
}

// A rebuild while the click's handler waits in a nested loop (a modal box)
// must not delete the clicked line before its release handler has returned.
void TestRyCamListPanel::clearInsideNestedLoopOfClick()
{
    RyCamListPanel panel({}, nullptr);
    panel.addCam("cam", CAMTYPE_USB, 0);
    QPointer<RyLabel> clicked = labels(panel).at(0);
    bool aliveDuringClick = false;
    connect(&panel, &RyCamListPanel::camClicked, &panel, [&] {
        QEventLoop modal;
        // This timer fires inside the nested loop and rebuilds the list. A second timer then
        // flushes deferred deletes while the click's handler still waits, and records whether the
        // label survived.
        QTimer::singleShot(0, &panel, [&] {
            panel.clearCamList();
            panel.addCam("cam again", CAMTYPE_USB, 0);
            QTimer::singleShot(0, &modal, [&] {
                flushDeletes();
                aliveDuringClick = !clicked.isNull();
                modal.quit();
            });
        });
        modal.exec();
    });
    QSignalSpy clickSpy(&panel, &RyCamListPanel::camClicked);

    QTest::mouseClick(clicked, Qt::LeftButton);
    QCOMPARE(clickSpy.count(), 1);
    QVERIFY(aliveDuringClick);
    // After the click returns, the old label still exists, hidden, until deferred deletion is
    // flushed at the top level.
    QVERIFY(clicked->isHidden());

    flushDeletes();
    QVERIFY(!clicked);
    QVERIFY(hasListShape(panel, {"cam again"}));
}

QTEST_MAIN(TestRyCamListPanel)
#include "tst_rycamlistpanel.moc"
