#include "mainwindow.h"

#include "boundedformat.h"
#include "frameformat.h"
#include "rylibloader.h"
#include "ryscmos.h"

#include <memory>
#include <new>

namespace {

// Room for any translation of the frame-rate text with its two numbers.
constexpr int kFrameInfoBytes = 512;
constexpr qint64 kSecondsPerDay = 24 * 3600;

// Pulls the camera's newest frame into an image of the pool; a null image
// when the pull fails or the frame is not of the header's size, such as a
// frame of the previous size queued before a resolution change (the pool's
// images hold every size the camera offers, so such a frame cannot overrun
// them).
template <typename Pull, typename Handle>
QImage PullLiveFrame(Pull pull, Handle handle, FramePool& pool, const BitmapInfoHeader& header)
{
    QImage frame = pool.take();
    unsigned width = 0, height = 0;
    // The pool's image is the caller's alone, so its bits are written in place.
    if (frame.isNull() || sdkCall(pull, -1, handle, static_cast<void*>(frame.bits()), 24, &width, &height) != 0
        || width != unsigned(header.width) || height != unsigned(header.height)) {
        pool.keep(frame);
        return QImage();
    }
    return frame;
}

}  // namespace

void MainWindow::ZizoZudCallback(unsigned flag, void* ctx)
{
    auto* window = static_cast<MainWindow*>(ctx);
    if (flag == ZIZOZUD_EVENT_IMAGE)
        window->CountFrameEvent();
    // A camera faster than the window would otherwise queue frames without end.
    if (flag == ZIZOZUD_EVENT_IMAGE && window->m_framePending.exchange(true))
        return;
    emit window->eventOccurred(flag);
}

void MainWindow::KestNamCallback(unsigned flag, unsigned param, void* ctx)
{
    auto* window = static_cast<MainWindow*>(ctx);
    if (flag == KESTNAM_EVENT_IMAGE)
        window->CountFrameEvent();
    if (flag == KESTNAM_EVENT_IMAGE && window->m_framePending.exchange(true))
        return;
    emit window->eventOccurred(flag, param);
}

void MainWindow::OnEventCome(uint flag)
{
    // Cleared before the pull: a frame that comes during it posts a new event.
    if (flag == ZIZOZUD_EVENT_IMAGE)
        m_framePending = false;
    // An event queued before its camera closed finds no handle.
    if (!m_zizozud)
        return;
    switch (flag) {
    case ZIZOZUD_EVENT_EXPOSURE:
        OnEventExpo();
        break;
    case ZIZOZUD_EVENT_TEMPTINT:
        OnEventTempTint();
        break;
    case ZIZOZUD_EVENT_IMAGE:
        OnZizozudFrame();
        break;
    case ZIZOZUD_EVENT_STILLIMAGE:
        OnZizozudStill();
        break;
    case ZIZOZUD_EVENT_ERROR:
        OnEventUsbError();
        break;
    case ZIZOZUD_EVENT_DISCONNECTED:
        OnEventCameraDisConnected();
        break;
    default:
        break;
    }
}

void MainWindow::OnEventCome(uint flag, uint parm)
{
    if (flag == KESTNAM_EVENT_IMAGE)
        m_framePending = false;
    if (!m_kestnam)
        return;
    switch (flag) {
    case KESTNAM_EVENT_PARA:
        OnEventPara(parm);
        break;
    case KESTNAM_EVENT_IMAGE:
        OnKestnamFrame();
        break;
    case KESTNAM_EVENT_ERROR:
        OnEventUsbError();
        break;
    default:
        break;
    }
}

void MainWindow::OnZizozudFrame()
{
    QImage frame = PullLiveFrame(m_loader->Zizozud_PullImage, m_zizozud, m_framePool, m_frameHeader);
    if (frame.isNull())
        return;
    CountFrame();
    CorrectDarkField(frame.bits(), frame.width(), frame.height());
    emit sendBmpToDisplay(frame);
    if (m_recording)
        emit writeFrameToVideo(frame);
    if (m_quickSave) {
        m_quickSave = false;
        emit writeFrameToImage(frame.constBits(), uint(frame.width()), uint(frame.height()));
    }
    m_framePool.keep(frame);
}

void MainWindow::OnZizozudStill()
{
    unsigned width = 0, height = 0;
    if (sdkCall(m_loader->Zizozud_PullStillImage, -1, m_zizozud, nullptr, 24, &width, &height) != 0)
        return;
    const qint64 bytes = FrameFormat::FrameBytes(width, height);
    if (bytes < 0)
        return;
    std::unique_ptr<unsigned char[]> still(new (std::nothrow) unsigned char[size_t(bytes)]);
    if (!still
        || sdkCall(m_loader->Zizozud_PullStillImage, -1, m_zizozud, static_cast<void*>(still.get()), 24,
                   nullptr, nullptr)
               != 0)
        return;
    // The engine knows only frames of the live size.
    if (width == unsigned(m_frameHeader.width) && height == unsigned(m_frameHeader.height))
        CorrectDarkField(still.get(), long(width), long(height));
    emit imageCaptured(FrameImage(still.get(), width, height));
}

void MainWindow::OnKestnamFrame()
{
    QImage frame = PullLiveFrame(m_loader->Kestnam_PullImage, m_kestnam, m_framePool, m_frameHeader);
    if (frame.isNull())
        return;
    CountFrame();
    const auto width = unsigned(frame.width());
    const auto height = unsigned(frame.height());
    FrameFormat::SwapRedBlue(frame.bits(), int(width), int(height));
    if (m_grab) {
        m_grab = false;
        emit imageCaptured(FrameImage(frame.constBits(), width, height));
    }
    if (m_quickSave) {
        m_quickSave = false;
        emit writeFrameToImage(frame.constBits(), width, height);
    }
    emit sendBmpToDisplay(frame);
    m_framePool.keep(frame);
}

QImage MainWindow::FrameImage(const unsigned char* frame, unsigned width, unsigned height) const
{
    return QImage(frame, int(width), int(height), int(FrameFormat::RowBytes(width)), QImage::Format_RGB888)
        .copy();
}

void MainWindow::OnEventCameraDisConnected()
{
    OnCameraFailure("ids_dscap_internal_surpriseremoval");
    // The camera that left is listed no more.
    EnumCamList(false);
}

void MainWindow::OnEventUsbError()
{
    OnCameraFailure("ids_dscap_internal_previewfail");
}

void MainWindow::OnCameraFailure(const char* textId)
{
    // The video file is finished while the camera can still be asked.
    if (m_recording) {
        emit stopRecordVideo();
        m_recording = false;
    }
    CloseDevice();
    // A closed camera has no frame rate.
    if (m_tabKind == TAB_VIDEO)
        emit showFrameInfo(QString());
    m_ui->Critical(this, m_lang.value(QStringLiteral("ids_error")), m_lang.value(QLatin1String(textId)));
    EnablePanel(false);
}

QString MainWindow::FrameInfoText(const QString& pattern, quint64 frames, qint64 elapsedMs,
                                  qint64 recordSeconds)
{
    // A stream that has only just started has no rate yet.
    const double rate = elapsedMs > 0 ? double(frames) * 1000.0 / double(elapsedMs) : 0.0;
    return FrameInfoTextAtRate(pattern, rate, frames, recordSeconds);
}

QString MainWindow::FrameInfoTextAtRate(const QString& pattern, double rate, quint64 frames,
                                        qint64 recordSeconds)
{
    QString text = BoundedFormat::Fill(pattern, {QStringLiteral("%s")},
                                       {QString::number(rate, 'f', 1), QString::number(frames)},
                                       kFrameInfoBytes);
    if (recordSeconds >= 0) {
        const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
        text.prepend(two(recordSeconds / 3600) + QLatin1Char(':') + two(recordSeconds % 3600 / 60)
                     + QLatin1Char(':') + two(recordSeconds % 60) + QStringLiteral("  "));
    }
    return text;
}

void MainWindow::OnShowFrameInfo()
{
    if (m_tabKind != TAB_VIDEO)
        return;
    // A tab left from a closed camera shows no rate.
    if (!IsCameraOpen()) {
        emit showFrameInfo(QString());
        return;
    }
    qint64 recordSeconds = -1;
    if (m_recording) {
        recordSeconds = m_recordClock.secsTo(m_ui->Now().time());
        // A recording that runs past midnight.
        if (recordSeconds < 0)
            recordSeconds += kSecondsPerDay;
    }
    const qint64 elapsed = m_elapsedTimer.isValid() ? m_elapsedTimer.elapsed() : 0;
    const QString pattern = m_lang.value(QStringLiteral("ids_kestview_video_framerate"));
    // The platform draws a UVC camera's frames; only the camera counts them.
    const quint64 frames = m_uvcCamera ? m_uvcCamera->framesReceived() : m_frameCounter;
    emit showFrameInfo(FrameInfoText(pattern, frames, elapsed, recordSeconds));
}
