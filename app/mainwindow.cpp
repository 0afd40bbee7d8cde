#include "mainwindow.h"

#include "linux/rysimulateduvc.h"
#include "maintabwidget.h"
#include "rycapturepanel.h"
#include "rylibloader.h"
#include "setdialog.h"
#include "videoview.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>

namespace {

const char* const kZoomTexts[] = {
    QT_TRANSLATE_NOOP("MainWindow", "10%"),  QT_TRANSLATE_NOOP("MainWindow", "20%"),
    QT_TRANSLATE_NOOP("MainWindow", "25%"),  QT_TRANSLATE_NOOP("MainWindow", "33%"),
    QT_TRANSLATE_NOOP("MainWindow", "50%"),  QT_TRANSLATE_NOOP("MainWindow", "67%"),
    QT_TRANSLATE_NOOP("MainWindow", "75%"),  QT_TRANSLATE_NOOP("MainWindow", "100%"),
    QT_TRANSLATE_NOOP("MainWindow", "150%"), QT_TRANSLATE_NOOP("MainWindow", "200%"),
    QT_TRANSLATE_NOOP("MainWindow", "300%"), QT_TRANSLATE_NOOP("MainWindow", "400%"),
};
constexpr int kZoomStepCount = VideoView::kScaleStepCount;
static_assert(sizeof kZoomTexts / sizeof kZoomTexts[0] == kZoomStepCount, "one text per zoom step");
constexpr int kZoomIndex100 = 7;

QAction* AddToolAction(QToolBar* bar, const char* icon, QObject* owner)
{
    auto* action = new QAction(QIcon(QString::fromLatin1(icon)), QString(), owner);
    bar->addAction(action);
    return action;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : MainWindow(CreateUvcEnumerator(), parent)
{
}

MainWindow::MainWindow(std::unique_ptr<RYSCMOSCAMERA> uvcCameras, QWidget* parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<UiServices>())
    , m_uvcCameras(std::move(uvcCameras))
{
    LoadSettingParam();

    m_mapLoader = std::make_unique<MapLoader>(m_uiLang);
    // A language file that gives no text at all would leave a window without words.
    if (m_mapLoader->GetMap().isEmpty())
        m_mapLoader = std::make_unique<MapLoader>(LANG_ENGLISH);
    m_lang = m_mapLoader->GetMap();

    std::fill(std::begin(m_zizozudRecords), std::end(m_zizozudRecords), UsbCameraRecord{});
    m_kestnamRecord = KestnamRecord{};
    m_frameHeader = BitmapInfoHeader{};
    m_frameHeader.headerSize = sizeof(BitmapInfoHeader);
    m_frameHeader.planes = 1;
    m_frameHeader.bitCount = 24;

    CreateStatusBar();
    m_setDialog = std::make_unique<SetDialog>(m_lang, this);
    // Its sample names follow the same clock as the quick saves.
    m_setDialog->SetClock([this] { return m_ui->Now(); });
    CreateToolBarAction();
    CreateControlPanel();
    CreateDisplayPanel();
    EnablePanel(false);

    m_loader.reset(new RYLibLoader{});
    m_loader->InitLoader();

    connect(m_uvcCameras.get(), &RYSCMOSCAMERA::UVCCamPlug, this, &MainWindow::OnEventHotPlug);
    EnumCamList(true);
    connect(this, &MainWindow::eventHotPlug, this, &MainWindow::OnEventHotPlug);
    connect(this, &MainWindow::enumeventOccurred, this, &MainWindow::OnEnumEventCome);

    sdkCall(m_loader->Kestnam_Init, -1, &MainWindow::KestNamEnumCallback, this);
    sdkCall(m_loader->Kestnam_PriFlag, -1, 0u, 1u);
}

MainWindow::~MainWindow()
{
    // A window destroyed without a close event must not leave the camera
    // streaming into it; the views outlive this body, so their reports to
    // the window are cut first. A running recording is finished before its
    // camera closes.
    if (m_recording) {
        emit stopRecordVideo();
        m_recording = false;
    }
    CloseDevice();
    disconnect(m_tabWidget, nullptr, this, nullptr);
    for (int i = 0; i < m_tabWidget->count(); ++i)
        disconnect(m_tabWidget->widget(i), nullptr, this, nullptr);
    WaitForRecordings();
    sdkCall(m_loader->Kestnam_Fini);
    m_uvcCameras.reset();
    // Deleting a library handle leaves its library loaded.
    delete m_loader->dariridoLib;
    delete m_loader->vevovaduLib;
}

QSize MainWindow::sizeHint() const
{
    return QSize(1000, 800);
}

void MainWindow::CreateStatusBar()
{
    m_frameInfoLabel = new QLabel;
    statusBar()->addPermanentWidget(m_frameInfoLabel, 0);
    auto* margin = new QLabel;
    margin->setMinimumWidth(10);
    statusBar()->addPermanentWidget(margin);
    statusBar()->setStyleSheet(QStringLiteral("QStatusBar::item{border: 0px}"));
}

void MainWindow::CreateToolBarAction()
{
    QToolBar* bar = addToolBar(QString());

    m_openAction = AddToolAction(bar, ":/images/open.png", this);
    m_openAction->setShortcuts(QKeySequence::Open);
    connect(m_openAction, &QAction::triggered, this, &MainWindow::OnOpenImage);

    m_saveAction = AddToolAction(bar, ":/images/save.png", this);
    m_saveAction->setShortcut(QKeySequence::Save);
    m_saveAction->setEnabled(false);
    connect(m_saveAction, &QAction::triggered, this, &MainWindow::OnSaveImage);

    m_quickSaveAction = AddToolAction(bar, ":/images/qsave.png", this);
    m_quickSaveAction->setEnabled(false);
    connect(m_quickSaveAction, &QAction::triggered, this, QOverload<>::of(&MainWindow::OnQuickSaveImage));

    m_zoomBox = new QComboBox;
    for (const char* text : kZoomTexts)
        m_zoomBox->addItem(tr(text));
    // Chosen before it is connected, so that building the box zooms nothing.
    m_zoomBox->setCurrentIndex(kZoomIndex100);
    connect(m_zoomBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::OnCurrentIndexChangedZoomScale);
    bar->addWidget(m_zoomBox);

    m_settingAction = AddToolAction(bar, ":images/set.png", this);
    connect(m_settingAction, &QAction::triggered, this, &MainWindow::OnSetting);

    const QString manual = QCoreApplication::applicationDirPath() + QStringLiteral("/help/")
                           + (m_uiLang == LANG_GERMAN ? QStringLiteral("ger.pdf") : QStringLiteral("en.pdf"));
    if (QFile::exists(manual)) {
        m_helpAction = AddToolAction(bar, ":/images/help.png", this);
        connect(m_helpAction, &QAction::triggered, this, &MainWindow::OnHelp);
    }

    m_aboutAction = AddToolAction(bar, ":/images/about.png", this);
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::OnOpenAbout);
}

void MainWindow::CreateDisplayPanel()
{
    m_tabWidget = new MainTabWidget(nullptr);
    m_tabWidget->setTabsClosable(true);
    m_tabWidget->SetCloseCheck([this](QWidget* page) { return MayCloseTab(page); });
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &MainWindow::OnCurrentChangedTabWidget);
    setCentralWidget(m_tabWidget);
}

void MainWindow::KestNamEnumCallback(void* ctx)
{
    emit static_cast<MainWindow*>(ctx)->enumeventOccurred();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!MayCloseAllTabs()) {
        event->ignore();
        return;
    }
    // Each view reports its closing from its destructor.
    while (m_tabWidget->count() > 0) {
        QWidget* page = m_tabWidget->widget(0);
        m_tabWidget->removeTab(0);
        delete page;
    }
    event->accept();
    WaitForRecordings();
    sdkCall(m_loader->Kestnam_Fini);
    WritePanelCfg();
}

int MainWindow::FitZoomIndex(const QSize& view, const QSize& frame)
{
    if (frame.width() == 0 || frame.height() == 0)
        return -1;
    const float fit = std::min(float(view.width()) / float(frame.width()),
                               float(view.height()) / float(frame.height()));
    const int percent = int(fit * 100.0f);
    int nearest = 0;
    while (nearest + 1 < kZoomStepCount
           && std::abs(VideoView::ScaleStep(nearest + 1) - percent)
                  < std::abs(VideoView::ScaleStep(nearest) - percent))
        ++nearest;
    // One step below the nearest leaves room around the frame.
    return std::max(nearest - 1, 0);
}

void MainWindow::FitWindow()
{
    VideoView* const view = m_liveView;
    // The platform draws a UVC camera's picture to the view's size; the frame
    // size of a camera before says nothing of it.
    if (!view || m_uvcCamera)
        return;
    const int index = FitZoomIndex(m_tabWidget->GetPageSize(),
                                   QSize(m_frameHeader.width, m_frameHeader.height));
    if (index < 0)
        return;
    // The camera's tab may wait behind another; the zoom box speaks for the tab in front.
    view->OnScale(VideoView::ScaleStep(index));
    if (m_tabWidget->currentWidget() == view)
        m_zoomBox->setCurrentIndex(index);
}

void MainWindow::SetFrameSize(int width, int height)
{
    m_frameHeader.width = width;
    m_frameHeader.height = height;
    const qint64 rowBytes = (24 * qint64(width) + 31) / 32 * 4;
    m_frameHeader.imageSize = uint32_t(rowBytes * height);
}

void MainWindow::SetUiServices(std::unique_ptr<UiServices> services)
{
    m_ui = std::move(services);
}

void MainWindow::OnCurrentIndexChangedZoomScale(int index)
{
    // An index outside the steps (an emptied box reports -1) gives no step,
    // which the view ignores.
    if (auto* view = qobject_cast<VideoView*>(m_tabWidget->currentWidget()))
        view->OnScale(VideoView::ScaleStep(index));
}

void MainWindow::OnCurrentChangedTabWidget(int index)
{
    auto* view = qobject_cast<VideoView*>(m_tabWidget->widget(index));
    if (!view) {
        ShowNoTab();
        return;
    }
    m_zoomBox->setCurrentIndex(view->GetScaleIndex());
    if (view->IsVideo())
        ShowVideoTab();
    else
        ShowImageTab(view->GetImageInfo());
    // A UVC camera's picture is drawn by the platform over the view, which
    // cannot be zoomed.
    m_zoomBox->setEnabled(!(view->IsVideo() && m_camType == CAMTYPE_UVC));
}

void MainWindow::ShowVideoTab()
{
    m_tabKind = TAB_VIDEO;
    EnableDock(true);
    // A tab left from an earlier camera has nothing to capture or record.
    m_activeCapturePanel->EnableUI(0, IsCameraOpen());
    m_saveAction->setEnabled(false);
    EnableQuickSave();
    OnShowFrameInfo();
}

void MainWindow::EnableQuickSave()
{
    m_quickSaveAction->setEnabled(IsCameraOpen() && m_liveView && m_tabWidget->currentWidget() == m_liveView);
}

void MainWindow::ShowImageTab(const QString& imageInfo)
{
    m_tabKind = TAB_IMAGE;
    EnableDock(false);
    m_activeCapturePanel->EnableUI(0, false);
    m_saveAction->setEnabled(true);
    m_quickSaveAction->setEnabled(false);
    emit showFrameInfo(imageInfo);
    EnumCamList(false);
}

void MainWindow::ShowNoTab()
{
    m_tabKind = TAB_NONE;
    emit showFrameInfo(QString());
    EnablePanel(false);
}
