// Carries the histograms that a camera delivers on a thread of its own to
// the thread of a receiver. The camera's arrays are copied before Post
// returns; only the newest set waits for the receiver, so a receiver that
// falls behind skips stale sets instead of letting them pile up.
#pragma once

#include <QObject>

#include <functional>
#include <mutex>

class HistogramFeed
{
public:
    // Four arrays of 256 bins: red, green, blue, grey.
    using Sink = std::function<void(const float (*hist)[256])>;

    // The sink runs on the receiver's thread, for the newest set.
    HistogramFeed(QObject* receiver, Sink sink);
    HistogramFeed(const HistogramFeed&) = delete;
    HistogramFeed& operator=(const HistogramFeed&) = delete;

    // Any thread; the arrays in the camera's order, grey first, red last.
    void Post(const float* grey, const float* blue, const float* green, const float* red);

private:
    enum { kArrays = 4, kBins = 256 };

    void Deliver();

    QObject* const m_receiver;
    const Sink m_sink;
    std::mutex m_mutex;
    float m_newest[kArrays][kBins] = {};
    bool m_queued = false;
};
