// The widget that carries a UVC camera's live picture over the view's host
// widget: the picture does not travel the frame road.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <mutex>

class RYPreviewCarrier;

// The newest frame, written by the streaming thread and painted by the
// carrier on the GUI thread.
class RYFrameSlot
{
public:
    void store(const QImage& frame);

private:
    friend class RYPreviewCarrier;

    std::mutex mutex;
    QImage image;
    RYPreviewCarrier* carrier = nullptr;
    bool updatePosted = false;
};

class RYPreviewCarrier : public QWidget
{
    Q_OBJECT

public:
    RYPreviewCarrier(QWidget* host, std::shared_ptr<RYFrameSlot> slot);
    ~RYPreviewCarrier() override;

protected:
    // The host's resizes and showings: the picture fills it however it was
    // opened, also in a page that was hidden then.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<RYFrameSlot> slot;
};
