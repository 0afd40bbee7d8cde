#include "histogramfeed.h"

#include <QtTest>

#include <thread>
#include <vector>

namespace {

// One set as the camera hands it over: grey, blue, green, red, each bin
// holding its array's tag plus the set's number.
struct CameraSet {
    float arrays[4][256];

    explicit CameraSet(int number)
    {
        for (int array = 0; array < 4; ++array)
            for (float& bin : arrays[array])
                bin = float(1000 * (array + 1) + number);
    }
    void post(HistogramFeed& feed) const { feed.Post(arrays[0], arrays[1], arrays[2], arrays[3]); }
};

// What reached the receiver: the first bin of red, green, blue, grey.
struct Received {
    std::vector<std::vector<float>> sets;

    HistogramFeed::Sink sink()
    {
        return [this](const float (*hist)[256]) { sets.push_back({hist[0][0], hist[1][0], hist[2][0], hist[3][255]}); };
    }
};

std::vector<float> DisplayOrder(int number)
{
    // Red is the camera's fourth array, grey its first.
    return {float(4000 + number), float(3000 + number), float(2000 + number), float(1000 + number)};
}

}  // namespace

class TestHistogramFeed : public QObject
{
    Q_OBJECT

private slots:
    void deliversACopyInDisplayOrder()
    {
        QObject receiver;
        Received received;
        HistogramFeed feed(&receiver, received.sink());
        auto set = std::make_unique<CameraSet>(7);
        set->post(feed);
        // The camera's arrays are gone once the callback returns.
        set.reset();
        QVERIFY(received.sets.empty());
        QCoreApplication::processEvents();
        QCOMPARE(received.sets, std::vector<std::vector<float>>{DisplayOrder(7)});
    }

    void aReceiverBehindGetsOnlyTheNewestSet()
    {
        QObject receiver;
        Received received;
        HistogramFeed feed(&receiver, received.sink());
        std::thread camera([&feed] {
            for (int number = 1; number <= 500; ++number)
                CameraSet(number).post(feed);
        });
        camera.join();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(received.sets, std::vector<std::vector<float>>{DisplayOrder(500)});

        // Once delivered, the next set is queued again.
        CameraSet(501).post(feed);
        QCoreApplication::processEvents();
        QCOMPARE(received.sets.size(), size_t(2));
        QCOMPARE(received.sets.back(), DisplayOrder(501));
    }
};

QTEST_MAIN(TestHistogramFeed)
#include "tst_histogramfeed.moc"
