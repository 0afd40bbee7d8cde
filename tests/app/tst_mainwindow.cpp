/*
 * Tests of the main window. They cover its start beside two shared libraries and its calls into a
 * simulated camera SDK. They check the toolbar, zoom box and status bar it builds, and how
 * switching, closing and double-clicking tabs drive those parts. They also cover the fit-zoom step
 * choice and teardown with and without a close event. Each test builds a ShownWindow, which owns
 * the window and looks up the tab widget, zoom box and toolbar once the window is shown. Views
 * come from videoTab and imageTab with no parent and are handed to the tab widget with addTab.
 * initTestCase points the settings store at a temporary directory before any window exists.
 */
#include "maintabwidget.h"
#include "mainwindow.h"
#include "patience.h"
#include "simsdkcontrol.h"
#include "videoview.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QStringList>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// The empty text map given to each view the helpers below build.
const QMap<QString, QString> kNoTexts;

// A main window on screen, with handles on the parts the tests look at.
struct ShownWindow {
    // Owned here, so resetting a ShownWindow destroys the window without a close event, which two
    // tests rely on.
    std::unique_ptr<MainWindow> window;
    // The handles below stay null if the window has no child of that type;
    // startsWithTheLibrariesBesideIt checks tabs.
    MainTabWidget* tabs = nullptr;
    QComboBox* zoom = nullptr;
    QToolBar* toolBar = nullptr;

    // Tests that need no particular size take 800 x 600.
    explicit ShownWindow(const QSize& size = QSize(800, 600))
        : window(new MainWindow)
    {
        window->resize(size);
        window->show();
        // The cast gives null unless the central widget is a MainTabWidget.
        tabs = qobject_cast<MainTabWidget*>(window->centralWidget());
        // findChild takes the first combo box under the window, which the tests treat as the zoom
        // box.
        zoom = window->findChild<QComboBox*>();
        toolBar = window->findChild<QToolBar*>();
    }

    // value() gives null for a position past the end, so a missing action fails a QVERIFY instead
    // of crashing; position 3 holds the zoom box, not a plain action.
    QAction* action(int position) const { return toolBar->actions().value(position); }
};

// The view the tests treat as a video tab: no camera streams into it, so it never has a frame to
// save.
VideoView* videoTab()
{
    // No parent: the tab widget takes the view when it is added, and closing or deleting it
    // removes the tab.
    return new VideoView(kNoTexts, true, false, nullptr);
}

// An image view showing a solid picture of `size`; the status bar's info label then reads that
// size, as "64 x 48".
VideoView* imageTab(const QSize& size)
{
    auto* view = new VideoView(kNoTexts, false, true, nullptr);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    view->PresentImage(picture);
    return view;
}

// QIcon has no equality, so icons are compared by the pixels they render at 32 x 32.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(QSize(32, 32)).toImage();
}

// The close button sits on the side the style chooses; null if that side has no button or it is
// not a QAbstractButton.
QAbstractButton* closeButton(QTabBar* bar, int index)
{
    const auto side = QTabBar::ButtonPosition(
        bar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar));
    return qobject_cast<QAbstractButton*>(bar->tabButton(index, side));
}

// Sent by hand rather than through QTest so that sendEvent's result, whether the bar's handling
// accepted the event, reaches the caller.
void sendDoubleClick(QTabBar* bar, const QPoint& pos, bool* consumed)
{
    QMouseEvent event(QEvent::MouseButtonDblClick, pos, bar->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    *consumed = QApplication::sendEvent(bar, &event);
}

}  // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    // The window reads and writes its settings; keep them out of the user's store.
    QTemporaryDir m_settings;

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // Both formats are redirected, so QSettings objects made later in user scope, native or
        // INI, read and write inside the temporary directory.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    }

    void startsWithTheLibrariesBesideIt();
    void initialisesAndShutsDownTheSecondSdk();
    void enumerationReportReachesTheWindow();
    void toolBarEntries_data();
    void toolBarEntries();
    void zoomBoxOffersTwelveStepsAt100();
    void statusBarLabels();

    void switchingTabsSetsActionsZoomAndInfo();
    void zoomBoxScalesTheCurrentViewOnly();
    void closeButtonClosesTabBeforeViewReports();
    void doubleClickOnTabClosesIt();
    void doubleClickBesideTabsIsConsumed();

    void fitZoomIndex_data();
    void fitZoomIndex();
    void fitWindowMeasuresTheAreaPagesAreShownIn();
    void fitWindowWithoutTabOrFrameSizeChangesNothing();

    void closingDeletesEveryView();
    void destroyingWithoutCloseEventIsClean();
};

void TestMainWindow::startsWithTheLibrariesBesideIt()
{
    // The directory of the test binary, where the window expects the two libraries.
    const QString bin = QCoreApplication::applicationDirPath();
    QVERIFY(QFile::exists(bin + QStringLiteral("/libdarirido.so")));
    QVERIFY(QFile::exists(bin + QStringLiteral("/libvevovadu.so")));

    ShownWindow shown;
    QVERIFY(shown.tabs);
    QCOMPARE(shown.window->sizeHint(), QSize(1000, 800));
    QVERIFY(shown.window->close());
}

void TestMainWindow::initialisesAndShutsDownTheSecondSdk()
{
    // Made before the window so its log holds the window's start-up calls; clearCallLog drops
    // those of the control's own setup.
    SimSdkControl sdk;
    QVERIFY2(sdk.isValid(), qPrintable(sdk.errorString()));
    sdk.clearCallLog();

    auto shown = std::make_unique<ShownWindow>();
    QStringList started;
    for (const SimSdkControl::Call& call : sdk.callLog(SimSdkControl::Kestnam))
        started << call.entry + "(" + call.args + ")";
    QCOMPARE(started, QStringList({"Kestnam_Init(&, &)", "Kestnam_PriFlag(0, 1)"}));

    QVERIFY(shown->window->close());
    // Close shuts the SDK down once and destroying the window does so a second time; the test pins
    // both counts.
    QCOMPARE(sdk.calls("Kestnam_Fini").size(), 1);
    shown.reset();
    QCOMPARE(sdk.calls("Kestnam_Fini").size(), 2);
}

void TestMainWindow::enumerationReportReachesTheWindow()
{
    SimSdkControl sdk;
    QVERIFY2(sdk.isValid(), qPrintable(sdk.errorString()));
    ShownWindow shown;
    int reports = 0;
    // The library reports from its own thread, so the count is queued to this thread, where QTRY
    // processes events while it waits.
    connect(shown.window.get(), &MainWindow::enumeventOccurred, this, [&] { ++reports; },
            Qt::QueuedConnection);

    // The library reports from its own thread when a camera comes or goes.
    QVERIFY(sdk.plug(SimSdkControl::Kestnam, 0, false));
    QVERIFY(sdk.plug(SimSdkControl::Kestnam, 0, true));
    // Two plug calls, so at least two reports.
    QTRY_VERIFY_WITH_TIMEOUT(reports >= 2, kPatienceMs);
}

void TestMainWindow::toolBarEntries_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QList<QKeySequence>>("shortcuts");
    QTest::addColumn<bool>("enabled");

    // Open takes the whole platform key list, Save a single sequence; save and quick save are
    // disabled while no tab is open.
    QTest::newRow("open") << 0 << ":/images/open.png" << QKeySequence::keyBindings(QKeySequence::Open)
                          << true;
    QTest::newRow("save") << 1 << ":/images/save.png"
                          << QList<QKeySequence>{QKeySequence(QKeySequence::Save)} << false;
    QTest::newRow("quick save") << 2 << ":/images/qsave.png" << QList<QKeySequence>() << false;
    // Position 3 is skipped here: it holds the zoom box, checked below.
    QTest::newRow("settings") << 4 << ":/images/set.png" << QList<QKeySequence>() << true;
}

void TestMainWindow::toolBarEntries()
{
    QFETCH(int, position);
    QFETCH(QString, icon);
    QFETCH(QList<QKeySequence>, shortcuts);
    QFETCH(bool, enabled);

    ShownWindow shown;
    QAction* action = shown.action(position);
    QVERIFY(action);
    // Toolbar actions show only their icons.
    QVERIFY(action->text().isEmpty());
    QVERIFY(!action->icon().isNull());
    QCOMPARE(iconImage(action->icon()), iconImage(QIcon(icon)));
    QCOMPARE(action->shortcuts(), shortcuts);
    QCOMPARE(action->isEnabled(), enabled);
    QCOMPARE(action->parent(), shown.window.get());
    QCOMPARE(shown.toolBar->widgetForAction(shown.action(3)), shown.zoom);
}

void TestMainWindow::zoomBoxOffersTwelveStepsAt100()
{
    ShownWindow shown;
    QStringList texts;
    for (int i = 0; i < shown.zoom->count(); ++i)
        texts << shown.zoom->itemText(i);
    QCOMPARE(texts, QStringList({"10%", "20%", "25%", "33%", "50%", "67%", "75%", "100%", "150%",
                                 "200%", "300%", "400%"}));
    // Index 7 is "100%", the step a window without a view starts on.
    QCOMPARE(shown.zoom->currentIndex(), 7);
    QVERIFY(shown.zoom->isEnabled());
}

void TestMainWindow::statusBarLabels()
{
    ShownWindow shown;
    QStatusBar* bar = shown.window->statusBar();
    const QList<QLabel*> labels = bar->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 2);
    QVERIFY(labels.at(0)->text().isEmpty());
    QVERIFY(labels.at(1)->text().isEmpty());
    // The second label is a 10 px margin at the bar's right edge; the first carries frame
    // information.
    QCOMPARE(labels.at(1)->minimumWidth(), 10);
    // The frame-info label stands left of the margin at the right edge.
    QTRY_VERIFY_WITH_TIMEOUT(labels.at(0)->geometry().right() < labels.at(1)->geometry().left(), kPatienceMs);
    QCOMPARE(bar->styleSheet(), QStringLiteral("QStatusBar::item{border: 0px}"));

    // The signal is emitted from outside to show it writes straight into the first label.
    emit shown.window->showFrameInfo(QStringLiteral("25.0 fps"));
    QCOMPARE(labels.at(0)->text(), QStringLiteral("25.0 fps"));
}

void TestMainWindow::switchingTabsSetsActionsZoomAndInfo()
{
    ShownWindow shown;
    QLabel* info = shown.window->statusBar()->findChildren<QLabel*>().value(0);
    QAction* save = shown.action(1);
    QAction* quickSave = shown.action(2);

    VideoView* video = videoTab();
    VideoView* image = imageTab(QSize(64, 48));
    // Set before the tab is added, so switching to it must bring the box to this view's 200 %,
    // index 9.
    image->OnScale(200);
    shown.tabs->addTab(video, QStringLiteral("video"));
    shown.tabs->addTab(image, QStringLiteral("image"));

    QCOMPARE(shown.tabs->currentWidget(), video);
    QVERIFY(!save->isEnabled());
    // No camera streams into the video tab: there is no frame to save.
    QVERIFY(!quickSave->isEnabled());
    // A video tab without frames shows 100 %.
    QCOMPARE(shown.zoom->currentIndex(), 7);

    shown.tabs->setCurrentWidget(image);
    QVERIFY(save->isEnabled());
    QVERIFY(!quickSave->isEnabled());
    QCOMPARE(shown.zoom->currentIndex(), 9);
    QVERIFY(shown.zoom->isEnabled());
    QCOMPARE(info->text(), QStringLiteral("64 x 48"));
    // Following the box to the view's own step leaves its zoom alone.
    QCOMPARE(image->GetScale(), 200);

    shown.tabs->setCurrentWidget(video);
    QVERIFY(!save->isEnabled());
    QVERIFY(!quickSave->isEnabled());
    QCOMPARE(shown.zoom->currentIndex(), 7);
    QVERIFY(shown.zoom->isEnabled());

    // Deleting the views removes their tabs, and with no tab left the info label is cleared.
    delete video;
    delete image;
    QCOMPARE(shown.tabs->count(), 0);
    QVERIFY(info->text().isEmpty());
}

void TestMainWindow::zoomBoxScalesTheCurrentViewOnly()
{
    ShownWindow shown;
    shown.zoom->setCurrentIndex(2);  // without a view nothing happens

    VideoView* first = imageTab(QSize(8, 8));
    VideoView* second = imageTab(QSize(8, 8));
    shown.tabs->addTab(first, QStringLiteral("1"));
    shown.tabs->addTab(second, QStringLiteral("2"));
    shown.tabs->setCurrentWidget(second);

    // Index 10 is "300%"; only the current view, the second, follows it.
    shown.zoom->setCurrentIndex(10);
    QCOMPARE(second->GetScale(), 300);
    QCOMPARE(first->GetScale(), 100);

    // An emptied box reports -1; the view keeps its zoom.
    shown.zoom->setCurrentIndex(-1);
    QCOMPARE(second->GetScale(), 300);

    shown.tabs->setCurrentWidget(first);
    QCOMPARE(shown.zoom->currentIndex(), 7);
    // Index 0 is "10%", applied to first, now current; second keeps its 300 %.
    shown.zoom->setCurrentIndex(0);
    QCOMPARE(first->GetScale(), 10);
    QCOMPARE(second->GetScale(), 300);
}

void TestMainWindow::closeButtonClosesTabBeforeViewReports()
{
    ShownWindow shown;
    // QPointer turns null when the view is deleted, which shows the tab's view was destroyed and
    // not only removed.
    QPointer<VideoView> video = videoTab();
    VideoView* image = imageTab(QSize(10, 20));
    shown.tabs->addTab(video, QStringLiteral("video"));
    shown.tabs->addTab(image, QStringLiteral("image"));

    QStringList order;
    // Connected after both tabs are added, so only the switch caused by the close is recorded.
    connect(shown.tabs, &QTabWidget::currentChanged, this, [&](int) { order << "current"; });
    connect(video, &VideoView::Close, this, [&](bool isVideo, bool, QImage&) {
        order << (isVideo ? "close video" : "close image");
    });

    QAbstractButton* button = closeButton(shown.tabs->tabBar(), 0);
    QVERIFY(button);
    button->click();

    QVERIFY(video.isNull());
    QCOMPARE(shown.tabs->count(), 1);
    QCOMPARE(shown.tabs->currentWidget(), image);
    // The switch to the image tab is seen before the closing view reports Close.
    QCOMPARE(order, QStringList({"current", "close video"}));
    // The window has already switched to the remaining image tab.
    QVERIFY(shown.action(1)->isEnabled());
}

void TestMainWindow::doubleClickOnTabClosesIt()
{
    ShownWindow shown;
    VideoView* first = imageTab(QSize(8, 8));
    QPointer<VideoView> second = imageTab(QSize(8, 8));
    shown.tabs->addTab(first, QStringLiteral("first"));
    shown.tabs->addTab(second, QStringLiteral("second"));
    QTabBar* bar = shown.tabs->tabBar();
    QSignalSpy barDoubleClicks(bar, &QTabBar::tabBarDoubleClicked);
    int closes = 0;
    connect(second, &VideoView::Close, this, [&](bool, bool, QImage&) { ++closes; });

    // A double-click on the second tab closes it; the bar's own tabBarDoubleClicked signal is
    // never emitted for it.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());

    QVERIFY(second.isNull());
    QCOMPARE(closes, 1);
    QCOMPARE(shown.tabs->count(), 1);
    QCOMPARE(shown.tabs->widget(0), first);
    QCOMPARE(barDoubleClicks.count(), 0);
}

void TestMainWindow::doubleClickBesideTabsIsConsumed()
{
    ShownWindow shown;
    shown.tabs->addTab(imageTab(QSize(8, 8)), QStringLiteral("only"));
    QTabBar* bar = shown.tabs->tabBar();
    QSignalSpy barDoubleClicks(bar, &QTabBar::tabBarDoubleClicked);

    // 20 px past the right end of the only tab, on the tabs' middle line, where tabAt finds no
    // tab.
    const QPoint beside(bar->tabRect(0).right() + 20, bar->tabRect(0).center().y());
    QCOMPARE(bar->tabAt(beside), -1);
    bool consumed = false;
    sendDoubleClick(bar, beside, &consumed);

    // Consumed: the event is handled and neither closes a tab nor reaches tabBarDoubleClicked.
    QVERIFY(consumed);
    QCOMPARE(shown.tabs->count(), 1);
    QCOMPARE(barDoubleClicks.count(), 0);
}

void TestMainWindow::fitZoomIndex_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("index");

    // The cases pin the rule: take the smaller of the width and height ratios, pick the nearest
    // step, ties going to the smaller, then go one step lower, never below index 0. For example
    // 800/1600 gives 50 %, index 4, so index 3. 3/10 gives 30 %, nearest 33 %, index 3, so index
    // 2. A zero frame width or height gives -1.
    QTest::newRow("half size: 50% nearest, 33% chosen") << QSize(800, 600) << QSize(1600, 1200) << 3;
    QTest::newRow("30 is nearer 33 than 25") << QSize(3, 100) << QSize(10, 10) << 2;
    QTest::newRow("height limits the fit") << QSize(1000, 300) << QSize(1000, 1000) << 2;
    QTest::newRow("15 ties 10 and 20: the smaller wins") << QSize(15, 100) << QSize(100, 100) << 0;
    QTest::newRow("125 ties 100 and 150: the smaller wins") << QSize(125, 1000) << QSize(100, 100) << 6;
    QTest::newRow("exact step 100%") << QSize(640, 480) << QSize(640, 480) << 6;
    QTest::newRow("1000 stops at 400%, 300% chosen") << QSize(1000, 1000) << QSize(100, 100) << 10;
    QTest::newRow("empty view") << QSize(0, 0) << QSize(100, 100) << 0;
    QTest::newRow("no frame width") << QSize(800, 600) << QSize(0, 1200) << -1;
    QTest::newRow("no frame height") << QSize(800, 600) << QSize(1600, 0) << -1;
}

void TestMainWindow::fitZoomIndex()
{
    QFETCH(QSize, view);
    QFETCH(QSize, frame);
    QFETCH(int, index);
    QCOMPARE(MainWindow::FitZoomIndex(view, frame), index);
}

void TestMainWindow::fitWindowMeasuresTheAreaPagesAreShownIn()
{
    ShownWindow shown;
    VideoView* first = videoTab();
    shown.tabs->addTab(first, QStringLiteral("first"));
    VideoView* second = imageTab(QSize(8, 8));
    shown.tabs->addTab(second, QStringLiteral("second"));
    shown.tabs->setCurrentWidget(second);

    // Only the current page follows the window; the first keeps its old size.
    const QSize before = second->size();
    // Resizing the window grows only the current page; the first page is not laid out again while
    // hidden.
    shown.window->resize(1600, 1200);
    QTRY_VERIFY_WITH_TIMEOUT(second->width() > 2 * before.width(), kPatienceMs);
    const QSize area = second->size();
    // GetPageSize reports the area the current page is shown in.
    QCOMPARE(shown.tabs->GetPageSize(), area);
    QVERIFY(first->size() != area);

    // A tab just added is not laid out yet either; the fit of its frame is
    // taken from the area it will be shown in.
    VideoView* third = videoTab();
    shown.tabs->addTab(third, QStringLiteral("third"));
    QVERIFY(third->size() != area);
    // A just-added tab still has another size, yet GetPageSize reports the shown area.
    QCOMPARE(shown.tabs->GetPageSize(), area);
    // A frame twice the area is a 50 % fit, index 4, one step lower gives index 3.
    QCOMPARE(MainWindow::FitZoomIndex(shown.tabs->GetPageSize(), 2 * area), 3);
}

void TestMainWindow::fitWindowWithoutTabOrFrameSizeChangesNothing()
{
    ShownWindow shown;
    shown.zoom->setCurrentIndex(5);
    // No tab: a frame size alone leaves the zoom box on index 5.
    shown.window->SetFrameSize(1600, 1200);
    shown.window->FitWindow();
    QCOMPARE(shown.zoom->currentIndex(), 5);

    shown.tabs->addTab(videoTab(), QStringLiteral("video"));
    shown.zoom->setCurrentIndex(5);
    // With a tab but a frame size of zero, FitWindow again changes nothing.
    shown.window->SetFrameSize(0, 0);
    shown.window->FitWindow();
    QCOMPARE(shown.zoom->currentIndex(), 5);
}

void TestMainWindow::closingDeletesEveryView()
{
    ShownWindow shown;
    QList<QPointer<VideoView>> views{videoTab(), imageTab(QSize(4, 4)), imageTab(QSize(6, 6))};
    int closes = 0;
    for (const QPointer<VideoView>& view : views) {
        connect(view, &VideoView::Close, this, [&](bool, bool, QImage&) { ++closes; });
        shown.tabs->addTab(view, QStringLiteral("tab"));
    }

    // Closing the window sends Close from each view, deletes each one and empties the tab widget.
    QVERIFY(shown.window->close());

    QCOMPARE(closes, 3);
    for (const QPointer<VideoView>& view : views)
        QVERIFY(view.isNull());
    QCOMPARE(shown.tabs->count(), 0);
    QVERIFY(!shown.window->isVisible());
}

void TestMainWindow::destroyingWithoutCloseEventIsClean()
{
    auto shown = std::make_unique<ShownWindow>();
    QList<QPointer<VideoView>> views{videoTab(), imageTab(QSize(4, 4))};
    int closes = 0;
    for (const QPointer<VideoView>& view : views) {
        connect(view, &VideoView::Close, this, [&](bool, bool, QImage&) { ++closes; });
        shown->tabs->addTab(view, QStringLiteral("tab"));
    }

    // Destroyed without a close event, the window still has each view report Close and be deleted.
    shown.reset();

    QCOMPARE(closes, 2);
    for (const QPointer<VideoView>& view : views)
        QVERIFY(view.isNull());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
