#include "mainwindow.h"

#include "filewrite.h"
#include "frameformat.h"
#include "rycapturepanel.h"
#include "ryframepanel.h"
#include "rylibloader.h"
#include "ryscmos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kLargeFrameSide = 4095;
constexpr int kLargeFrameRate = 3;
constexpr int kFrameRate = 25;
// A rate measured over less than this, or over fewer frames, says little.
constexpr qint64 kRateMeasureMs = 1000;
constexpr quint64 kRateMeasureFrames = 2;
// The camera's rate is that of its last three to six seconds: long enough
// that frames a held-up driver delivers late do not count twice, short
// enough that slow first frames are soon left out.
constexpr qint64 kRateSpanMs = 3000;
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
    // The name is claimed here, before any writer gets it: another program
    // recording into the folder in the same second takes the next one.
    QDir().mkpath(m_recordPath);
    return ClaimFreeFilePath(m_recordPath, stem, extension);
}

void MainWindow::OnClickedRecordVideo(bool)
{
    // The stop tells whether the camera still records.
    if (m_recording) {
        emit stopRecordVideo();
        return;
    }
    const QString path = RecordFilePath();
    emit startRecordVideo(path);
    m_lastRecordPath = path;
    // A recording that did not start gives its claimed name back.
    if (!m_recording)
        ReleaseFileName(path);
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
    // The recording's time starts at the click: frames that come while the
    // writer opens are the first frame's slots.
    m_recordStartEvents = m_frameEvents;
    m_sinceRecordStart.start();
    int width = 0;
    int height = 0;
    sdkCall(m_loader->Zizozud_get_Size, -1, m_zizozud, &width, &height);
    const int rate = RecordFrameRate(width, height);
    // A camera faster than the writer is sampled by the clock; any other
    // gives each of its frame events a slot.
    m_recordSlotsPerSecond = std::lround(MeasuredFrameRate()) > rate ? rate : 0;
    const KestnamVideo writer = sdkCall(m_loader->Kestnam_OpenVideo, nullptr, width, height, rate, kBitRate,
                                        filename.toUtf8().constData());
    if (!writer) {
        emit startedRecordVideo(-1);
        return;
    }
    // The pointers and the handle are copied: the writing thread reads no member.
    const Kestnam_WriteVideo_t write = m_loader->Kestnam_WriteVideo;
    const Kestnam_CloseVideo_t close = m_loader->Kestnam_CloseVideo;
    const quint64 serial = ++m_recordingSerial;
    m_videoRecorder = std::make_unique<VideoRecorder>(
        size_t(FrameFormat::FrameBytes(width, height)),
        [write, writer](const unsigned char* frame) { return sdkCall(write, -1, writer, frame) == 0; },
        [close, writer] { return sdkCall(close, -1, writer) == 0; },
        [this, serial] {
            QMetaObject::invokeMethod(
                this, [this, serial] { OnVideoRecordingEnded(serial); }, Qt::QueuedConnection);
        });
    // Made once: a second connection would offer every frame twice.
    connect(this, &MainWindow::writeFrameToVideo, this, &MainWindow::OnReceiveFrame,
            Qt::UniqueConnection);
    StartedRecording();
}

int MainWindow::RecordFrameRate(int width, int height) const
{
    // The rates such cameras usually deliver are the most their writer is
    // given: a faster camera is sampled at them.
    const int most = width > kLargeFrameSide || height > kLargeFrameSide ? kLargeFrameRate : kFrameRate;
    const double measured = MeasuredFrameRate();
    if (measured <= 0)
        return most;
    return std::clamp(int(std::lround(measured)), 1, most);
}

double MainWindow::MeasuredFrameRate() const
{
    // A stream that has not yet shown a frame has no rate.
    if (m_frameCounter == 0)
        return 0;
    const qint64 elapsed = m_rateFrom.since.elapsed();
    const quint64 events = m_frameEvents - m_rateFrom.events;
    if (elapsed < kRateMeasureMs || events < kRateMeasureFrames)
        return 0;
    return double(events) * 1000.0 / double(elapsed);
}

void MainWindow::CountFrameEvent()
{
    ++m_frameEvents;
}

void MainWindow::CountFrame()
{
    const bool first = m_frameCounter++ == 0;
    if (!first && m_rateNext.since.elapsed() < kRateSpanMs)
        return;
    m_rateFrom = m_rateNext;
    m_rateNext.since.start();
    m_rateNext.events = m_frameEvents;
    if (first)
        m_rateFrom = m_rateNext;
}

long long MainWindow::RecordedSlots(bool atEnd) const
{
    if (m_recordSlotsPerSecond > 0) {
        const double passed = double(m_sinceRecordStart.elapsed()) * m_recordSlotsPerSecond / 1000.0;
        return atEnd ? std::llround(passed) : static_cast<long long>(passed);
    }
    const auto events = static_cast<long long>(m_frameEvents - m_recordStartEvents);
    return atEnd ? events : std::max(0LL, events - 1);
}

void MainWindow::StartedRecording()
{
    emit startedRecordVideo(0);
    m_recordClock = m_ui->Now().time();
    m_recording = true;
}

void MainWindow::OnReceiveFrame(const QImage& frame)
{
    // A frame the writer has no room for is dropped: its slot gets the one before.
    if (m_videoRecorder)
        m_videoRecorder->offer(frame, RecordedSlots(false));
}

void MainWindow::OnVideoRecordingEnded(quint64 serial)
{
    if (m_videoRecorder && serial == m_recordingSerial) {
        // A write failed: a full disk does not mend itself, and the frames
        // written so far are kept as a finished file rather than lost.
        m_recording = false;
        m_endingRecordings.push_back({serial, m_lastRecordPath, std::move(m_videoRecorder)});
        ShowRecordState();
    }
    EndRecording(serial);
}

void MainWindow::EndRecording(quint64 serial)
{
    const auto ending = std::find_if(m_endingRecordings.begin(), m_endingRecordings.end(),
                                     [serial](const EndingRecording& e) { return e.serial == serial; });
    // Already told by WaitForRecordings.
    if (ending == m_endingRecordings.end())
        return;
    const VideoRecorder::Result result = ending->recorder->waitForEnd();
    const QString path = ending->path;
    m_endingRecordings.erase(ending);
    // A file that could not be finished is reported, not passed off as recorded.
    OnRecordingEnded(path, !result.closed ? -1 : result.written ? 0 : kWriteFailed);
}

void MainWindow::WaitForRecordings()
{
    while (!m_endingRecordings.empty())
        EndRecording(m_endingRecordings.front().serial);
}

void MainWindow::OnRecordingEnded(QString path, int flag)
{
    // The file answered is named, also when another recording has been asked
    // for since, and also once the camera has closed.
    const QString asked = std::exchange(m_lastRecordPath, path);
    emit stopedRecordVideo(flag);
    m_lastRecordPath = asked;
    // A closed camera offers no size to choose.
    if (!IsCameraOpen())
        m_activeCapturePanel->EnableUI(1, false);
}

void MainWindow::OnUvcRecordingEnded(const QString& path, bool whole)
{
    // A recording whose file failed while it ran has ended; the camera keeps
    // what it wrote, and the live picture goes on without it.
    if (m_recording && path == m_lastRecordPath)
        m_recording = false;
    OnRecordingEnded(path, whole ? 0 : kWriteFailed);
}

void MainWindow::OnStopRecordVideo()
{
    // Whoever asks, no frame may reach a writer that is being closed.
    m_recording = false;
    if (m_videoRecorder) {
        // The frames still held go into the file on the recorder's thread;
        // the file is named once it is finished.
        m_videoRecorder->finish(RecordedSlots(true));
        m_endingRecordings.push_back({m_recordingSerial, m_lastRecordPath, std::move(m_videoRecorder)});
        ShowRecordState();
    } else if (m_kestnam) {
        emit stopedRecordVideo(StopKestnamRecording());
    } else if (m_uvcCamera) {
        // The camera answers once the file is finished.
        m_uvcCamera->stopCap();
    }
}

int MainWindow::StopKestnamRecording()
{
    const int result = sdkCall(m_loader->Kestnam_Record, -1, m_kestnam, nullptr);
    if (result >= 0)
        return 0;
    // A failed stop may have left the camera recording; a second one that
    // succeeds ends it, but the first failure still says the file may be cut.
    m_recording = sdkCall(m_loader->Kestnam_Record, -1, m_kestnam, nullptr) < 0;
    return -1;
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

bool MainWindow::LastRecordingKept()
{
    const QFileInfo file(m_lastRecordPath);
    // The name was free when the recording began: an empty file there is
    // what a writer that got no frame to the disk left, and no recording.
    // A camera that could not be stopped still writes it.
    if (!m_recording && file.isFile() && !file.isSymLink() && file.size() == 0)
        QFile::remove(m_lastRecordPath);
    return QFileInfo::exists(m_lastRecordPath);
}

void MainWindow::ShowRecordState()
{
    // A camera that could not be stopped still records, and the panel says so.
    m_activeCapturePanel->SetRecordState(!m_recording);
    if (m_zizozud)
        m_framePanel->EnableFrameSpeed(!m_recording);
    m_activeCapturePanel->EnableUI(2, !m_recording);
}

void MainWindow::OnStopedRecordVideo(int flag)
{
    ShowRecordState();
    if (flag != 0 && flag != -1 && flag != kWriteFailed)
        return;
    // Only a file that is there is named.
    const bool kept = LastRecordingKept();
    if (flag == 0 && kept) {
        statusBar()->showMessage(m_lastRecordPath);
        return;
    }
    QString text = m_lang.value(QLatin1String(flag == kWriteFailed && kept ? "ids_error_recordwrite_failed"
                                                                             : "ids_error_record_failed"));
    if (kept)
        text += QLatin1Char('\n') + m_lastRecordPath;
    m_ui->Critical(this, m_lang.value(QStringLiteral("ids_error")), text);
}
