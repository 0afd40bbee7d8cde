/*
 * The streaming thread copies each frame into the shared slot and queues at most one repaint of
 * the carrier registered there. The carrier registers itself when built and unregisters when
 * destroyed, both under the slot's mutex. It paints the newest frame scaled to fit and centred on
 * black, and clears the pending flag so the next stored frame posts a fresh repaint. An event
 * filter on the host keeps the carrier the host's size.
 */
#include "rypreviewcarrier.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

void RYFrameSlot::store(const QImage& frame)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Sized once per resolution; every frame after that is copied in place.
    if (image.size() != frame.size() || image.format() != frame.format())
        image = QImage(frame.size(), frame.format());
    // Rows are copied up to the shorter stride, so a source line padded wider than the destination
    // never overruns it.
    const int rowBytes = std::min(image.bytesPerLine(), frame.bytesPerLine());
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(image.scanLine(y), frame.constScanLine(y), size_t(rowBytes));
    // One pending repaint is enough: it paints the newest frame.
    if (carrier && !updatePosted) {
        updatePosted = true;
        // Queued because store runs on the streaming thread while the widget lives on the GUI
        // thread.
        QMetaObject::invokeMethod(carrier, "update", Qt::QueuedConnection);
    }
}

RYPreviewCarrier::RYPreviewCarrier(QWidget* host, std::shared_ptr<RYFrameSlot> frames)
    : QWidget(host)
    , slot(std::move(frames))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, host->width(), host->height());
    host->installEventFilter(this);
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->carrier = this;
}

RYPreviewCarrier::~RYPreviewCarrier()
{
    // Cleared under the lock: once this returns, store can no longer queue a repaint to this
    // widget.
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->carrier = nullptr;
}

bool RYPreviewCarrier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        resize(parentWidget()->size());
    return QWidget::eventFilter(watched, event);
}

void RYPreviewCarrier::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    std::lock_guard<std::mutex> lock(slot->mutex);
    // Cleared under the lock, so a frame stored while this paints posts one more repaint.
    slot->updatePosted = false;
    if (slot->image.isNull())
        return;
    // Example: a 1280x720 frame in an 800x600 carrier gives 800x450, centred with 75 black rows
    // above and below.
    QRect target(QPoint(), slot->image.size().scaled(size(), Qt::KeepAspectRatio));
    target.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, slot->image);
}
