#include "mainwindow.h"

#include "frameformat.h"
#include "maintabwidget.h"
#include "rycapturepanel.h"
#include "rylibloader.h"
#include "ryscmos.h"
#include "videoview.h"

#include <QTimer>

#include <algorithm>

void MainWindow::OnOpenCamera(int type)
{
    CloseDevice();
    m_frameCounter = 0;
    m_secondTimer = new QTimer(this);
    m_secondTimer->setInterval(1000);
    connect(m_secondTimer, &QTimer::timeout, this, &MainWindow::OnShowFrameInfo);

    bool opened = false;
    if (type == CAMTYPE_USB)
        opened = OpenZizozud();
    else if (type == CAMTYPE_KESTNAM)
        opened = OpenKestnam();
    else if (type == CAMTYPE_UVC)
        opened = OpenUvc();
    if (!opened) {
        ShowNoCamera();
        return;
    }

    m_elapsedTimer.start();
    m_secondTimer->start(1000);
    EnableQuickSave();
}

bool MainWindow::OpenZizozud()
{
    if (m_zizozudIndex < 0 || m_zizozudIndex >= m_zizozudCount)
        return false;
    const UsbCameraRecord& record = m_zizozudRecords[m_zizozudIndex];
    m_openCamera = OpenCamera{};
    m_openCamera.name = QString::fromUtf8(SdkField(record.displayName, sizeof record.displayName));
    m_openCamera.id = SdkField(record.id, sizeof record.id);
    m_openCamera.group = SdkField(record.displayName, sizeof record.displayName);
    if (record.model)
        m_openCamera.model = *record.model;
    // The name lives in the library; the counts are bounded by the record.
    m_openCamera.model.name = nullptr;
    m_openCamera.model.previewCount = std::min<uint32_t>(m_openCamera.model.previewCount, ZIZOZUD_MAX_RESOLUTIONS);
    m_openCamera.model.stillCount = std::min(m_openCamera.model.stillCount, m_openCamera.model.previewCount);

    m_zizozud = sdkCall(m_loader->Zizozud_Open, nullptr, m_openCamera.id.constData());
    if (!m_zizozud) {
        ShowOpenRefused();
        return false;
    }
    // A stored live size the camera no longer offers.
    if (m_openCamera.model.previewCount > 0)
        m_previewIndex = std::clamp(m_previewIndex, 0, int(m_openCamera.model.previewCount) - 1);
    const bool sized = sdkCall(m_loader->Zizozud_put_eSize, -1, m_zizozud, unsigned(m_previewIndex)) == 0;
    sdkCall(m_loader->Zizozud_put_Option, -1, m_zizozud, unsigned(ZIZOZUD_OPTION_BYTEORDER), 1);
    int width = 0, height = 0;
    sdkCall(m_loader->Zizozud_get_Size, -1, m_zizozud, &width, &height);
    // A camera that refuses the stored size runs on at its own.
    if (!sized)
        m_previewIndex = PreviewIndexOfSize(width, height);
    // Queued also when the SDK reports from inside the start call: the
    // opening finishes before any event is handled.
    if (!StartStream(width, height, [this] {
            connect(this, QOverload<uint>::of(&MainWindow::eventOccurred), this,
                    QOverload<uint>::of(&MainWindow::OnEventCome), Qt::QueuedConnection);
            return sdkCall(m_loader->Zizozud_StartPullModeWithCallback, -1, m_zizozud,
                           &MainWindow::ZizoZudCallback, static_cast<void*>(this));
        }))
        return false;
    ReSetParamRange(CAMTYPE_USB);
    ShowLiveTab();
    InitAuxRect(m_liveView);
    return true;
}

bool MainWindow::OpenKestnam()
{
    m_openCamera = OpenCamera{};
    m_openCamera.kestnam = m_kestnamRecord;
    m_openCamera.name =
        QString::fromUtf8(SdkField(m_kestnamRecord.displayName, sizeof m_kestnamRecord.displayName));

    m_kestnam = sdkCall(m_loader->Kestnam_Open, nullptr, &m_openCamera.kestnam);
    if (!m_kestnam) {
        ShowOpenRefused();
        return false;
    }
    int width = 0, height = 0;
    sdkCall(m_loader->Kestnam_get_Size, -1, m_kestnam, &width, &height);
    if (!StartStream(width, height, [this] {
            connect(this, QOverload<uint, uint>::of(&MainWindow::eventOccurred), this,
                    QOverload<uint, uint>::of(&MainWindow::OnEventCome), Qt::QueuedConnection);
            return sdkCall(m_loader->Kestnam_StartPullModeWithCallback, -1, m_kestnam,
                           &MainWindow::KestNamCallback, static_cast<void*>(this));
        }))
        return false;
    ReSetParamRange(CAMTYPE_KESTNAM);
    ShowLiveTab();
    return true;
}

bool MainWindow::StartStream(int width, int height, const std::function<int()>& start)
{
    // A frame event of the last camera may have been dropped unhandled.
    m_framePending = false;
    // The event connection is made by start, before the first event can come.
    if (!AllocateFrameBuffer(width, height) || start() != 0) {
        StartFailed();
        return false;
    }
    EnablePanel(true);
    UpdateSnapMenu();
    ConnectSignals();
    return true;
}

bool MainWindow::AllocateFrameBuffer(int width, int height)
{
    SetFrameSize(width, height);
    DropDfcOfOtherSize(width, height);
    return NewFrameBuffer(width, height);
}

bool MainWindow::NewFrameBuffer(int width, int height)
{
    const qint64 bytes = FrameBufferBytes(width, height);
    if (bytes < 0) {
        qWarning("MainWindow: the camera reports a frame of %d x %d, refused", width, height);
        return false;
    }
    m_framePool.reset(width, height, size_t(bytes));
    // The first image is made now, so that a camera there is no memory for is refused at once.
    const QImage first = m_framePool.take();
    if (first.isNull()) {
        qWarning("MainWindow: no memory for a frame of %d x %d", width, height);
        return false;
    }
    m_framePool.keep(first);
    return true;
}

qint64 MainWindow::FrameBufferBytes(int width, int height) const
{
    qint64 bytes = FrameFormat::FrameBytes(width, height);
    if (bytes < 0 || !m_zizozud)
        return bytes;
    const UsbCameraModel& model = m_openCamera.model;
    for (unsigned i = 0; i < model.previewCount; ++i)
        bytes = std::max(bytes, FrameFormat::FrameBytes(model.res[i].width, model.res[i].height));
    return bytes;
}

void MainWindow::ShowPreviewFailure()
{
    m_ui->Critical(this, m_lang.value(QStringLiteral("ids_error")),
                   m_lang.value(QStringLiteral("ids_dscap_internal_previewfail")));
}

void MainWindow::StartFailed()
{
    ShowPreviewFailure();
    CloseDevice();
}

QString MainWindow::VideoTitle() const
{
    return m_lang.value(QStringLiteral("ids_video")) + QLatin1Char('[') + m_openCamera.name
           + QLatin1Char(']');
}

VideoView* MainWindow::FindVideoTab(const QString& title) const
{
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        auto* view = qobject_cast<VideoView*>(m_tabWidget->widget(i));
        if (view && view->IsVideo() && m_tabWidget->tabText(i) == title)
            return view;
    }
    return nullptr;
}

bool MainWindow::TakeLiveTab()
{
    const QString title = VideoTitle();
    VideoView* view = FindVideoTab(title);
    const bool added = !view;
    if (added) {
        view = new VideoView(m_lang, true, false, nullptr);
        connect(view, &VideoView::Close, this, &MainWindow::OnTabClose);
        m_tabWidget->addTab(view, title);
    }
    m_liveView = view;
    // Opened while an image tab is current, the camera's tab waits behind it.
    if (m_tabWidget->currentWidget() == view)
        m_tabKind = TAB_VIDEO;
    return added;
}

void MainWindow::ShowLiveTab()
{
    const bool added = TakeLiveTab();
    VideoView* view = m_liveView;
    if (m_kestnam)
        connect(view, &VideoView::ImageCaptured, this, &MainWindow::OnImageCaptured, Qt::UniqueConnection);
    connect(this, &MainWindow::sendBmpToDisplay, view, &VideoView::OnReceiveImage, Qt::UniqueConnection);
    if (added)
        FitWindow();
}

bool MainWindow::IsCameraOpen() const
{
    return m_zizozud || m_kestnam || (m_uvcCamera && m_uvcCamera->opened);
}

void MainWindow::CloseDevice()
{
    const bool open = m_zizozud || m_kestnam || m_uvcCamera;
    DisConnectSignals();
    EndDfcCapture();
    // The tab keeps its last picture; the next camera's frames are not its.
    if (m_liveView) {
        disconnect(this, &MainWindow::sendBmpToDisplay, m_liveView, &VideoView::OnReceiveImage);
        ReleaseAuxRects(m_liveView);
    }
    m_liveView = nullptr;
    if (m_zizozud) {
        // The copy taken at opening: the list may have been rebuilt since.
        if (m_openCamera.settingsApplied)
            WriteConfig(m_zizozud, m_openCamera.group.constData());
        sdkCall(m_loader->Zizozud_Close, m_zizozud);
        m_zizozud = nullptr;
    }
    if (m_kestnam) {
        sdkCall(m_loader->Kestnam_Close, m_kestnam);
        m_kestnam = nullptr;
    }
    CloseUvc();
    m_framePool.clear();
    m_frameCounter = 0;
    // A request belongs to the camera it was made for, not to the next one.
    m_quickSave = false;
    m_grab = false;
    // The release of a slider held now no longer reaches the window.
    m_sliderPressed = false;
    m_kestnamAutoWB = false;
    // Also the timer of an opening that failed before it was started.
    delete m_secondTimer;
    m_secondTimer = nullptr;
    if (open)
        ShowNoCamera();
}

void MainWindow::ShowNoCamera()
{
    // Sizes to choose, a frame rate and a frame to save belong to a camera that streams.
    m_activeCapturePanel->ClearComBox();
    m_activeCapturePanel->EnableUI(1, false);
    EnableQuickSave();
    OnShowFrameInfo();
}
