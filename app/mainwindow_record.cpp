#include "mainwindow.h"

#include "rycapturepanel.h"
#include "ryframepanel.h"
#include "rylibloader.h"
#include "ryscmos.h"

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

namespace {

constexpr int kLargeFrameSide = 4095;
constexpr int kLargeFrameRate = 3;
constexpr int kFrameRate = 25;
constexpr int kBitRate = 2000000;
// The stopedRecordVideo flag of a recording that a failed write ended.
constexpr int kWriteFailed = -2;

}  // namespace

QString MainWindow::RecordFilePath() const
{
    // The typed name gets the quick-save prefix's treatment, so the file
    // stays inside the recording folder.
    const QString stem = m_recordName.isEmpty() ? m_ui->Now().toString(QStringLiteral("yyyyMMddhhmmss"))
                                                : SafeFileNameText(m_recordName);
    QString extension;
    if (m_kestnam) {
        uint32_t fourcc = 0;
        sdkCall(m_loader->Kestnam_get_FourCC, -1, m_kestnam, &fourcc);
        extension = fourcc == KESTNAM_FOURCC_H264 ? QStringLiteral(".mp4") : QStringLiteral(".avi");
    } else if (m_zizozud) {
        extension = QStringLiteral(".mp4");
    } else if (m_uvcCamera) {
        extension = QStringLiteral(".mov");
    }
    return FreeFilePath(m_recordPath, stem, extension);
}

void MainWindow::OnClickedRecordVideo(bool)
{
    if (m_recording) {
        emit stopRecordVideo();
        m_recording = false;
        return;
    }
    const QString path = RecordFilePath();
    emit startRecordVideo(path);
    m_lastRecordPath = path;
}

void MainWindow::OnStartRecordVideo(const QString& filename)
{
    // The default movies folder need not exist on a new account.
    if (m_zizozud || m_kestnam || m_uvcCamera)
        QDir().mkpath(QFileInfo(filename).absolutePath());
    if (m_zizozud) {
        OpenVideoWriter(filename);
    } else if (m_kestnam) {
        const int result =
            sdkCall(m_loader->Kestnam_Record, -1, m_kestnam, filename.toUtf8().constData());
        if (result < 0) {
            emit startedRecordVideo(-1);
            return;
        }
        StartedRecording();
    } else if (m_uvcCamera) {
        if (!m_uvcCamera->captureVideo(filename)) {
            emit startedRecordVideo(-1);
            return;
        }
        StartedRecording();
    }
}

void MainWindow::OpenVideoWriter(const QString& filename)
{
    int width = 0;
    int height = 0;
    sdkCall(m_loader->Zizozud_get_Size, -1, m_zizozud, &width, &height);
    const int frameRate = width > kLargeFrameSide || height > kLargeFrameSide ? kLargeFrameRate : kFrameRate;
    m_videoWriter = sdkCall(m_loader->Kestnam_OpenVideo, nullptr, width, height, frameRate, kBitRate,
                            filename.toUtf8().constData());
    if (!m_videoWriter) {
        emit startedRecordVideo(-1);
        return;
    }
    // Made once: a second connection would write every frame twice.
    connect(this, &MainWindow::writeFrameToVideo, this, &MainWindow::OnReceiveFrame,
            Qt::UniqueConnection);
    StartedRecording();
}

void MainWindow::StartedRecording()
{
    emit startedRecordVideo(0);
    m_recordClock = m_ui->Now().time();
    m_recording = true;
}

void MainWindow::OnReceiveFrame(unsigned char* frame)
{
    if (!m_videoWriter || sdkCall(m_loader->Kestnam_WriteVideo, -1, m_videoWriter, frame) == 0)
        return;
    // A full disk does not mend itself: the frames written so far are kept
    // as a finished file rather than lost with the rest.
    m_recording = false;
    const int closed = sdkCall(m_loader->Kestnam_CloseVideo, -1, m_videoWriter);
    m_videoWriter = nullptr;
    emit stopedRecordVideo(closed == 0 ? kWriteFailed : -1);
}

void MainWindow::OnUvcRecordingFailed()
{
    // The camera keeps what it wrote; the live picture goes on without it.
    m_uvcRecordFailed = true;
    m_recording = false;
    emit stopedRecordVideo(kWriteFailed);
}

void MainWindow::OnStopRecordVideo()
{
    // Whoever asks, no frame may reach a writer that is being closed.
    m_recording = false;
    if (m_zizozud || m_videoWriter) {
        int result = 0;
        if (m_videoWriter) {
            result = sdkCall(m_loader->Kestnam_CloseVideo, -1, m_videoWriter);
            m_videoWriter = nullptr;
        }
        // A file that could not be finished is reported, not passed off as recorded.
        emit stopedRecordVideo(result == 0 ? 0 : -1);
    } else if (m_kestnam) {
        const int result = sdkCall(m_loader->Kestnam_Record, -1, m_kestnam, nullptr);
        emit stopedRecordVideo(result < 0 ? -1 : 0);
    } else if (m_uvcCamera) {
        m_uvcRecordFailed = false;
        m_uvcCamera->stopCap();
        // A file that could not be finished has been reported already.
        if (!m_uvcRecordFailed)
            emit stopedRecordVideo(0);
    }
}

void MainWindow::OnStartedRecordVideo(int flag)
{
    if (flag == -1) {
        m_ui->Critical(this, m_lang.value(QStringLiteral("ids_error")),
                       m_lang.value(QStringLiteral("ids_error_startrecord_failed")));
    } else if (flag == 0) {
        m_activeCapturePanel->SetRecordState(false);
        m_activeCapturePanel->EnableUI(2, false);
        m_framePanel->EnableFrameSpeed(false);
    }
}

void MainWindow::OnStopedRecordVideo(int flag)
{
    m_activeCapturePanel->SetRecordState(true);
    if (m_zizozud)
        m_framePanel->EnableFrameSpeed(true);
    m_activeCapturePanel->EnableUI(2, true);
    if (flag == 0) {
        statusBar()->showMessage(m_lastRecordPath);
    } else if (flag == -1 || flag == kWriteFailed) {
        const char* textId = flag == -1 ? "ids_error_record_failed" : "ids_error_recordwrite_failed";
        m_ui->Critical(this, m_lang.value(QStringLiteral("ids_error")),
                       m_lang.value(QLatin1String(textId)) + QLatin1Char('\n') + m_lastRecordPath);
    }
}
