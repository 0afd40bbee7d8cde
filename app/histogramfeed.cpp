/*
 * Copies camera histograms under a mutex and hands only the newest set to the receiver's thread,
 * with at most one delivery queued at a time.
 */
#include "histogramfeed.h"

#include <cstring>

HistogramFeed::HistogramFeed(QObject* receiver, Sink sink)
    : m_receiver(receiver), m_sink(std::move(sink))
{
}

void HistogramFeed::Post(const float* grey, const float* blue, const float* green, const float* red)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const float* from[kArrays] = {red, green, blue, grey};
        for (int array = 0; array < kArrays; ++array)
            std::memcpy(m_newest[array], from[array], sizeof m_newest[array]);
        // A delivery already queued will read these arrays when it runs.
        if (m_queued)
            return;
        m_queued = true;
    }
    // Queued outside the lock; Deliver copies under the lock and calls the sink after releasing
    // it, so Post never waits on the sink.
    QMetaObject::invokeMethod(m_receiver, [this] { Deliver(); }, Qt::QueuedConnection);
}

void HistogramFeed::Deliver()
{
    float set[kArrays][kBins];
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::memcpy(set, m_newest, sizeof set);
        m_queued = false;
    }
    m_sink(set);
}
