#pragma once

#include <QElapsedTimer>
#include <QTimer>

// The longest time the GUI thread did not come round to a short timer: how
// long a user saw the window frozen. Counts from start() to stop(), the time
// since the last tick included.
class StallMeter
{
public:
    explicit StallMeter(int intervalMs = 5);

    void start();
    void stop();
    // Beyond the interval, so that a window that never froze reads 0.
    double longestStallMs() const;

private:
    void tick();

    const int m_intervalMs;
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGapNs = 0;
};
