/*
 * Binds a handle's device and serial to its stream, and ends its frames on close or, once, when
 * the device is lost.
 */
#include "simcamera.h"

SimCamera::SimCamera(int device, int serial, const SimCameraConfig& config, int sensorWidth, int sensorHeight,
                     int width, int height)
    : m_device(device), m_serial(serial), m_stream(config, sensorWidth, sensorHeight, width, height)
{
}

SimCamera::~SimCamera() = default;

std::string SimCamera::handleText() const
{
    return "#" + std::to_string(m_serial);
}

void SimCamera::endFrames(bool lastEvent)
{
    // Read before stop, which ends streaming; only a streaming camera fires the extra event.
    const bool streaming = m_stream.streaming();
    m_stream.stop();
    if (lastEvent && streaming)
        reportFrame();
}

void SimCamera::deviceLost()
{
    // markLost is true only the first time, so a repeated loss does nothing.
    if (!markLost())
        return;
    if (m_stream.streaming()) {
        m_stream.post([this] { reportLoss(); });
        m_stream.halt();
    }
}
