/*
 * Checks the frame-speed panel built from a text table. Controls finds the panel's group box and
 * reads the grid cells where the low and high labels, the slider and the note must sit. Each test
 * then drives the panel by key presses, mouse clicks or setter calls while QSignalSpy records
 * valueFrameSpeedChanged and framespeedPanelHideStatusChanged. SpyInts turns those recordings into
 * the int lists that are compared. Every test builds a fresh panel, so slider state never carries
 * over from one test to the next.
 */
#include "ryframepanel.h"
#include "paneltesthelpers.h"
#include "rytoolbutton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QtTest>

#include <climits>

namespace {

// Text keys the panel looks up; missingTextsLeaveEmptyLabels passes only the title key to show
// what missing keys yield.
const QMap<QString, QString> kTable{
    {"ids_kestview_camerapane_framerate", "Frame Speed"},
    {"low", "Low"},
    {"high", "High"},
    {"comment_speed", "Lower it if frames are lost."},
};

struct Controls
{
    // Widgets are found by grid cell rather than by name, so a widget placed in another cell
    // leaves its pointer null and makes valid() fail before any text is compared.
    explicit Controls(RyFramePanel& panel)
    {
        body = panel.findChild<QGroupBox*>();
        grid = qobject_cast<QGridLayout*>(body->layout());
        // Without a grid the widget pointers stay null, and valid() reports false.
        if (!grid)
            return;
        lowLabel = qobject_cast<QLabel*>(widgetAt(0, 0));
        highLabel = qobject_cast<QLabel*>(widgetAt(0, 7));
        slider = qobject_cast<QSlider*>(widgetAt(1, 0));
        note = qobject_cast<QLabel*>(widgetAt(2, 0));
    }

    // Returns null when the cell is empty or holds a layout instead of a widget.
    QWidget* widgetAt(int row, int column) const
    {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    }

    bool valid() const { return body && grid && lowLabel && highLabel && slider && note; }

    QGroupBox* body = nullptr;
    QGridLayout* grid = nullptr;
    QLabel* lowLabel = nullptr;
    QLabel* highLabel = nullptr;
    QSlider* slider = nullptr;
    QLabel* note = nullptr;
};

}  // namespace

class TestRyFramePanel : public QObject
{
    Q_OBJECT

private slots:
    void builtLook();
    void missingTextsLeaveEmptyLabels();
    void userMoveEmits();
    void disabledSliderIgnoresTheUser();

    void setValue_data();
    void setValue();
};

void TestRyFramePanel::builtLook()
{
    QWidget window;
    RyFramePanel panel(kTable, &window);
    Controls c(panel);
    QVERIFY(c.valid());

    auto* title = panel.findChild<RyToolButton*>();
    QCOMPARE(title->text(), QString("Frame Speed"));
    QCOMPARE(title->icon().pixmap(16, 16).toImage(), QIcon(":/images/speed.png").pixmap(16, 16).toImage());

    QCOMPARE(c.lowLabel->text(), QString("Low"));
    QCOMPARE(c.highLabel->text(), QString("High"));
    QCOMPARE(c.note->text(), QString("Lower it if frames are lost."));
    QVERIFY(c.note->wordWrap());
    QCOMPARE(c.grid->itemAtPosition(0, 0)->alignment(), Qt::AlignLeft);
    QCOMPARE(c.grid->itemAtPosition(0, 7)->alignment(), Qt::AlignRight);
    // The slider must span row 1 across all eight columns and the note rows 2 to 5, so the end
    // labels at columns 0 and 7 frame the slider.
    int row, column, rowSpan, columnSpan;
    c.grid->getItemPosition(c.grid->indexOf(c.slider), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QVector<int>({row, column, rowSpan, columnSpan}), QVector<int>({1, 0, 1, 8}));
    c.grid->getItemPosition(c.grid->indexOf(c.note), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QVector<int>({row, column, rowSpan, columnSpan}), QVector<int>({2, 0, 4, 8}));

    QCOMPARE(c.slider->orientation(), Qt::Horizontal);
    QCOMPARE(c.slider->minimum(), 0);
    QCOMPARE(c.slider->maximum(), 3);
    QCOMPARE(c.slider->value(), 0);
    QCOMPARE(panel.GetFrameSpeedSliderPos(), 0);
    QCOMPARE(c.slider->tickInterval(), 1);
    QCOMPARE(c.slider->tickPosition(), QSlider::TicksAbove);
    QCOMPARE(c.slider->maximumHeight(), QWIDGETSIZE_MAX);
    QVERIFY(c.slider->isEnabled());

    // Each toggle emits 4, whether it hides or shows the panel; the second call leaves the panel
    // shown again.
    QSignalSpy hideSpy(&panel, &RyFramePanel::framespeedPanelHideStatusChanged);
    panel.ChangePanelStatus();
    QVERIFY(panel.isPanelHidden());
    panel.ChangePanelStatus();
    QCOMPARE(SpyInts(hideSpy), QList<int>({4, 4}));
}

void TestRyFramePanel::missingTextsLeaveEmptyLabels()
{
    RyFramePanel panel({{"ids_kestview_camerapane_framerate", "Frame Speed"}}, nullptr);
    Controls c(panel);
    QVERIFY(c.valid());
    QVERIFY(c.lowLabel->text().isEmpty());
    QVERIFY(c.highLabel->text().isEmpty());
    QVERIFY(c.note->text().isEmpty());
    QCOMPARE(c.slider->maximum(), 3);
    QCOMPARE(c.slider->value(), 0);
}

void TestRyFramePanel::userMoveEmits()
{
    RyFramePanel panel(kTable, nullptr);
    Controls c(panel);
    QVERIFY(c.valid());
    QSignalSpy valueSpy(&panel, &RyFramePanel::valueFrameSpeedChanged);

    QTest::keyClick(c.slider, Qt::Key_Right);
    // The second End press finds the slider already at 3, so no second 3 is recorded.
    QTest::keyClick(c.slider, Qt::Key_End);
    QTest::keyClick(c.slider, Qt::Key_End);

    QCOMPARE(SpyInts(valueSpy), QList<int>({1, 3}));
    QCOMPARE(panel.GetFrameSpeedSliderPos(), 3);
}

void TestRyFramePanel::disabledSliderIgnoresTheUser()
{
    RyFramePanel panel(kTable, nullptr);
    Controls c(panel);
    QVERIFY(c.valid());
    QSignalSpy valueSpy(&panel, &RyFramePanel::valueFrameSpeedChanged);
    QSignalSpy hideSpy(&panel, &RyFramePanel::framespeedPanelHideStatusChanged);

    panel.EnableFrameSpeed(false);
    QVERIFY(!c.slider->isEnabled());
    QTest::keyClick(c.slider, Qt::Key_Right);
    QCOMPARE(valueSpy.count(), 0);

    // The title bar stays usable, and the main window can still move it.
    auto* bar = panel.findChild<RyToolButton*>()->parentWidget();
    QVERIFY(bar->isEnabled());
    // Clicking the title bar reports a hide-status change even while the slider is disabled.
    QTest::mouseClick(bar, Qt::LeftButton);
    QCOMPARE(hideSpy.count(), 1);
    // The setter still moves a disabled slider and emits, so {2} is recorded; after re-enabling,
    // Right goes from 2 to 3.
    panel.SetFrameSpeedValue(2, 0, 0);
    QCOMPARE(SpyInts(valueSpy), QList<int>({2}));

    panel.EnableFrameSpeed(true);
    QTest::keyClick(c.slider, Qt::Key_Right);
    QCOMPARE(SpyInts(valueSpy), QList<int>({2, 3}));
}

void TestRyFramePanel::setValue_data()
{
    // The input columns are unsigned, so values above INT_MAX can reach the setter.
    QTest::addColumn<unsigned>("earlierMax");
    QTest::addColumn<unsigned>("value");
    QTest::addColumn<unsigned>("min");
    QTest::addColumn<unsigned>("max");
    QTest::addColumn<int>("wantMin");
    QTest::addColumn<int>("wantMax");
    QTest::addColumn<QList<int>>("emitted");

    // earlierMax 0: the range as built.
    QTest::newRow("(2,0,0) keeps the built range") << 0u << 2u << 0u << 0u << 0 << 3 << QList<int>{2};
    QTest::newRow("(5,0,3) ends at the top") << 0u << 5u << 0u << 3u << 0 << 3 << QList<int>{3};
    QTest::newRow("(5,0,0) ends at the top") << 0u << 5u << 0u << 0u << 0 << 3 << QList<int>{3};
    // An unchanged value, 0 on a fresh slider, emits nothing.
    QTest::newRow("(0,0,0) unchanged, silent") << 0u << 0u << 0u << 0u << 0 << 3 << QList<int>{};
    QTest::newRow("(6,0,7) widens") << 0u << 6u << 0u << 7u << 0 << 7 << QList<int>{6};
    // A minimum of 2 lifts the value from 0 to 2, which is emitted.
    QTest::newRow("(0,2,5) range pushes it up") << 0u << 0u << 2u << 5u << 2 << 5 << QList<int>{2};
    // earlierMax 7 first widens the range to 0..7; max 0 then keeps that range, so 6 fits without
    // clamping.
    QTest::newRow("(6,0,0) keeps an earlier range") << 7u << 6u << 0u << 0u << 0 << 7 << QList<int>{6};
    QTest::newRow("(1,0,1) narrows an earlier range")
        << 7u << 1u << 0u << 1u << 0 << 1 << QList<int>{1};
    // UINT_MAX must not wrap to a negative int and clamp to 0; the slider has to end at its
    // maximum, 3.
    QTest::newRow("huge value ends at the top, not the bottom")
        << 0u << UINT_MAX << 0u << 0u << 0 << 3 << QList<int>{3};
    // A max above INT_MAX is capped at INT_MAX, and the value follows it to the top.
    QTest::newRow("huge range stays at the top")
        << 0u << UINT_MAX << 0u << UINT_MAX << 0 << INT_MAX << QList<int>{INT_MAX};
}

void TestRyFramePanel::setValue()
{
    QFETCH(unsigned, earlierMax);
    QFETCH(unsigned, value);
    QFETCH(unsigned, min);
    QFETCH(unsigned, max);
    QFETCH(int, wantMin);
    QFETCH(int, wantMax);
    QFETCH(QList<int>, emitted);
    RyFramePanel panel(kTable, nullptr);
    Controls c(panel);
    QVERIFY(c.valid());
    // The earlier range is set before the spy exists, so that call is not recorded; value 0 on a
    // fresh slider would emit nothing anyway.
    if (earlierMax != 0)
        panel.SetFrameSpeedValue(0, 0, earlierMax);
    QSignalSpy valueSpy(&panel, &RyFramePanel::valueFrameSpeedChanged);

    panel.SetFrameSpeedValue(value, min, max);

    QCOMPARE(c.slider->minimum(), wantMin);
    QCOMPARE(c.slider->maximum(), wantMax);
    QCOMPARE(SpyInts(valueSpy), emitted);
    // The getter must report the last emitted value, or 0 when nothing was emitted.
    QCOMPARE(panel.GetFrameSpeedSliderPos(), emitted.isEmpty() ? 0 : emitted.last());
}

QTEST_MAIN(TestRyFramePanel)
#include "tst_ryframepanel.moc"
