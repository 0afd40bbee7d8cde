#include "mainwindow.h"

#include "boundedformat.h"
#include "maintabwidget.h"
#include "rycamlistpanel.h"
#include "ryscmos.h"
#include "videoview.h"

#include <QGraphicsView>
#include <QTimer>

#include <algorithm>

namespace {

// Room for any language's message with a node's path.
constexpr int kUvcMessageBytes = 1024;

}  // namespace

void MainWindow::AddUvcLines()
{
    m_uvcDevices = m_uvcCameras->enumSCMOSDevice();
    for (int i = 0; i < m_uvcDevices.size(); ++i)
        m_camListPanel->addCam(m_uvcDevices.at(i).name, CAMTYPE_UVC, i);
    // One walk of the hot-plug watcher reports a growing list many times
    // over; only the list it ends with tells whether the open camera is gone.
    if (!m_uvcListCheckPending) {
        m_uvcListCheckPending = true;
        QTimer::singleShot(0, this, &MainWindow::OnUvcListSettled);
    }
}

bool MainWindow::UvcCameraListed() const
{
    const QString& id = m_openCamera.uvcId;
    return std::any_of(m_uvcDevices.begin(), m_uvcDevices.end(),
                       [&id](const RYSCMOSDeviceName& device) { return device.id == id; });
}

void MainWindow::OnUvcListSettled()
{
    m_uvcListCheckPending = false;
    if (m_uvcCamera && m_uvcCamera->opened && !UvcCameraListed())
        OnEventCameraDisConnected();
}

void MainWindow::OnUvcStreamFailed()
{
    if (!m_uvcCamera || !m_uvcCamera->opened)
        return;
    if (UvcCameraListed())
        OnEventUsbError();
    else
        OnEventCameraDisConnected();
}

bool MainWindow::OpenUvc()
{
    if (m_uvcIndex < 0 || m_uvcIndex >= m_uvcDevices.size())
        return false;
    m_openCamera = OpenCamera{};
    m_openCamera.name = m_uvcDevices.at(m_uvcIndex).name;
    m_openCamera.uvcId = m_uvcDevices.at(m_uvcIndex).id;

    // The platform draws the picture into the view: no frame reaches it.
    const bool added = TakeLiveTab();
    QString id = m_openCamera.uvcId;
    m_uvcCamera = m_uvcCameras->createSCMOSCamera(this, m_liveView->GetGraphicsView(), id);
    // A camera that did not open stays the current one, with its tab, until
    // its tab is closed or the list is clicked again.
    if (!m_uvcCamera || !m_uvcCamera->opened) {
        ShowUvcOpenFailure();
        return false;
    }
    // Queued also where the camera answers from inside its own call, since
    // the answer may close it, or run a message box whose events do.
    const quint64 closings = m_uvcClosings;
    const auto whileOpen = [this, closings](void (MainWindow::*handle)()) {
        return [this, closings, handle] {
            if (closings == m_uvcClosings)
                (this->*handle)();
        };
    };
    connect(
        m_uvcCamera, &RYSCMOS::grabImageState, this,
        [this, closings](QImage image) {
            if (closings == m_uvcClosings)
                OnUvcStill(image);
        },
        Qt::QueuedConnection);
    connect(m_uvcCamera, &RYSCMOS::cameraLost, this, whileOpen(&MainWindow::OnEventCameraDisConnected),
            Qt::QueuedConnection);
    connect(m_uvcCamera, &RYSCMOS::streamFailed, this, whileOpen(&MainWindow::OnUvcStreamFailed),
            Qt::QueuedConnection);
    // A recording's answer names its file, also once the camera is closed.
    connect(
        m_uvcCamera, &RYSCMOS::recordingFinished, this,
        [this](const QString& path) { OnUvcRecordingEnded(path, true); }, Qt::QueuedConnection);
    connect(
        m_uvcCamera, &RYSCMOS::recordingFailed, this,
        [this](const QString& path) { OnUvcRecordingEnded(path, false); }, Qt::QueuedConnection);
    // The camera opens at its first size; the lists filled below must not
    // restart it at the size of the camera open before.
    m_previewIndex = 0;
    m_stillIndex = 0;

    EnablePanel(true);
    if (!m_uvcCamera->startSCMOSCamera()) {
        EnablePanel(false);
        StartFailed();
        return false;
    }
    ConnectSignals();
    ReSetParamRange(CAMTYPE_UVC);
    if (added) {
        FitWindow();
        update();
    }
    return true;
}

void MainWindow::ShowUvcOpenFailure()
{
    if (m_uvcCamera && m_uvcCamera->busy) {
        m_ui->Critical(this, m_lang.value(QStringLiteral("ids_error")),
                       m_lang.value(QStringLiteral("ids_error_uvc_busy")));
        return;
    }
    if (!m_uvcCamera || m_uvcCamera->deniedNode.isEmpty()) {
        m_ui->Critical(this, QString(), QStringLiteral("Please re-plug the camera!"));
        return;
    }
    m_ui->Critical(this, m_lang.value(QStringLiteral("ids_error")),
                   BoundedFormat::Fill(m_lang.value(QStringLiteral("ids_error_uvc_access")), {QStringLiteral("%s")},
                                       {m_uvcCamera->deniedNode}, kUvcMessageBytes));
}

void MainWindow::CloseUvc()
{
    if (!m_uvcCamera)
        return;
    // Stopping drops the stills still pending, so no grab outlives the object.
    m_uvcCamera->stopSCMOSCamera();
    delete m_uvcCamera;
    m_uvcCamera = nullptr;
    m_uvcStillRequests.clear();
    ++m_uvcClosings;
}

void MainWindow::RequestUvcStill(bool quickSave)
{
    if (!m_uvcCamera->opened)
        return;
    m_uvcStillRequests.enqueue(quickSave);
    // The picture comes with grabImageState; the answer here is always empty.
    m_uvcCamera->grabImage(m_quickSavePath);
}

void MainWindow::OnUvcStill(const QImage& image)
{
    if (m_uvcStillRequests.isEmpty())
        return;
    const bool quickSave = m_uvcStillRequests.dequeue();
    // The failed still ends its own request; the next answer is the next request's.
    if (image.isNull()) {
        m_ui->Critical(this, m_lang.value(QStringLiteral("ids_error")),
                       m_lang.value(QStringLiteral("ids_error_snap_failed")));
        return;
    }
    if (quickSave)
        OnQuickSaveImage(image);
    else
        emit imageCaptured(image);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_uvcCamera)
        m_uvcCamera->resizeWindow();
}
