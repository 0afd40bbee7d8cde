/*
 * Measures the longest gap between ticks of a precise timer, so a blocked event loop shows as a
 * gap beyond the interval.
 */
#include "stallmeter.h"

#include <algorithm>

StallMeter::StallMeter(int intervalMs)
    : m_intervalMs(intervalMs)
{
    m_timer.setInterval(intervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
}

void StallMeter::start()
{
    m_longestGapNs = 0;
    m_sinceTick.start();
    m_timer.start();
}

void StallMeter::stop()
{
    if (!m_timer.isActive())
        return;
    // A last tick counts the time since the previous one, so a stall still running at stop is
    // measured.
    tick();
    m_timer.stop();
}

double StallMeter::longestStallMs() const
{
    // For example, a worst gap of 25 ms with a 5 ms interval reads 20.
    return std::max(0.0, double(m_longestGapNs) / 1e6 - m_intervalMs);
}

void StallMeter::tick()
{
    m_longestGapNs = std::max(m_longestGapNs, m_sinceTick.nsecsElapsed());
    m_sinceTick.restart();
}
