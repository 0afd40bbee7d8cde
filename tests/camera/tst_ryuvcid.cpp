/*
 * Checks RYUvcId's helpers with table-driven tests: packing a bus number and a dotted port path
 * into a 32-bit location, printing an id string from a location and two further numbers, and
 * looking up a per-model row or the special device from an id. None of the tests need a
 * QApplication or an event loop.
 */
#include "ryuvcid.h"

#include <QtTest>

class TestRYUvcId : public QObject
{
    Q_OBJECT

private slots:
    void location_data();
    void location();
    void idForm();
    void modelRules_data();
    void modelRules();
};

// Expected values put the bus in the top byte and each port level in the next nibble down,
// zero-filled. For example bus 1 with path "4.2" gives 0x01, then 4, then 2, then four zero
// nibbles: 0x01420000. A path of "0" alone is accepted as the root hub. Six levels fill every
// nibble. A seventh level, a port of 16, a port 0 below a hub, bus 0, bus 256 or a non-digit give
// no location.
void TestRYUvcId::location_data()
{
    QTest::addColumn<int>("bus");
    QTest::addColumn<QString>("ports");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<quint32>("expected");

    QTest::newRow("root hub") << 1 << "0" << true << quint32(0x01000000);
    QTest::newRow("one level") << 3 << "1" << true << quint32(0x03100000);
    QTest::newRow("two levels") << 1 << "4.2" << true << quint32(0x01420000);
    QTest::newRow("six levels, top bus") << 255 << "1.2.3.4.5.15" << true << quint32(0xff12345f);
    QTest::newRow("seven levels") << 1 << "1.2.3.4.5.6.7" << false << quint32(0);
    QTest::newRow("port above a nibble") << 1 << "16" << false << quint32(0);
    QTest::newRow("port 0 below a hub") << 1 << "4.0" << false << quint32(0);
    QTest::newRow("bus 0") << 0 << "1" << false << quint32(0);
    QTest::newRow("bus above a byte") << 256 << "1" << false << quint32(0);
    QTest::newRow("not a number") << 1 << "4.x" << false << quint32(0);
}

void TestRYUvcId::location()
{
    QFETCH(int, bus);
    QFETCH(QString, ports);
    QFETCH(bool, fits);
    QFETCH(quint32, expected);

    const std::optional<quint32> found = RYUvcId::location(bus, ports);
    // The expected column is compared only when a location was found, so rejected rows never read
    // their 0.
    QCOMPARE(found.has_value(), fits);
    if (fits)
        QCOMPARE(*found, expected);
}

void TestRYUvcId::idForm()
{
    // Eight location digits even for the low bus numbers of this platform.
    QCOMPARE(RYUvcId::make(0x01420000, 0x5ac, 0x3450), QStringLiteral("0x0142000005ac3450"));
    QCOMPARE(RYUvcId::make(0x14100000, 0x45, 0x100), QStringLiteral("0x14100000450100"));
}

void TestRYUvcId::modelRules_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("special");
    // Empty for none.
    QTest::addColumn<QString>("model");
    QTest::addColumn<long>("saturation");

    // A model is chosen by the digits at the end of the id, not by digits found anywhere in it.
    // The third row holds the first model's digits at the start of its location, yet it gets the
    // last model's row. Matching is exact and case-sensitive, so an uppercase C finds nothing. The
    // special device has no model row. Its digits count only at the end of an id.
    QTest::newRow("first model") << "0x014200000c456366" << false << "0c456366" << 64L;
    QTest::newRow("last model") << "0x014200001e4e0568" << false << "1e4e0568" << 55L;
    // "Contains" would take the first row for these digits of the location.
    QTest::newRow("model digits in the location")
        << "0x0c4563661e4e0568" << false << "1e4e0568" << 55L;
    QTest::newRow("two models' digits, the first at the end")
        << "0x0ac834200c456366" << false << "0c456366" << 64L;
    QTest::newRow("special device") << "0x0142000050010547" << true << "" << 0L;
    QTest::newRow("special digits in the location")
        << "0x500105470ac83450" << false << "0ac83450" << 32L;
    QTest::newRow("case-sensitive") << "0x014200000C456366" << false << "" << 0L;
    QTest::newRow("other model") << "0x01420000046d0825" << false << "" << 0L;
    QTest::newRow("empty id") << "" << false << "" << 0L;
}

void TestRYUvcId::modelRules()
{
    QFETCH(QString, id);
    QFETCH(bool, special);
    QFETCH(QString, model);
    QFETCH(long, saturation);

    QCOMPARE(RYUvcId::isSpecialDevice(id), special);
    const RYUvcId::ModelDefaults* row = RYUvcId::modelDefaults(id);
    QCOMPARE(row ? QString::fromLatin1(row->tail) : QString(), model);
    if (row)
        QCOMPARE(row->saturation, saturation);
}

QTEST_APPLESS_MAIN(TestRYUvcId)
#include "tst_ryuvcid.moc"
