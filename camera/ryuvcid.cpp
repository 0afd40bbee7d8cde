/*
 * Builds and reads camera ids: location packs a bus and its port chain into 32 bits, make joins
 * that as eight hex digits with the vendor and product, and the model lookups compare only the
 * id's tail against a fixed table of per-model picture defaults.
 */
#include "ryuvcid.h"

#include <QStringList>

namespace RYUvcId {

namespace {

const ModelDefaults kModels[] = {
    {"0c456366", 0, 64, 0, 32, 100},
    {"1b176689", 0, 80, 0, 80, 142},
    {"0ac83420", 0, 6, 0, 20, 150},
    {"0ac83450", 0, 32, 0, 16, 100},
    {"0ac83370", 0, 64, 0, 32, 100},
    {"0ac83610", 0, 48, 0, 21, 75},
    {"1e4e0568", 50, 55, 30, 50, 55},
};

constexpr int kMaxPortLevels = 6;

} // namespace

QString hexText(unsigned number)
{
    QString text = QString::number(number, 16);
    // Example: 0xabc gives "abc", padded to "0abc"; "ab" and "abcde" are left as they are.
    if (text.size() == 3)
        text.prepend(QLatin1Char('0'));
    return text;
}

std::optional<quint32> location(int bus, const QString& portPath)
{
    if (bus < 1 || bus > 0xff)
        return std::nullopt;
    quint32 value = quint32(bus) << 24;
    // A root hub's port chain is "0".
    if (portPath.isEmpty() || portPath == QLatin1String("0"))
        return value;
    const QStringList ports = portPath.split(QLatin1Char('.'));
    if (ports.size() > kMaxPortLevels)
        return std::nullopt;
    int shift = 20;
    for (const QString& port : ports) {
        bool ok = false;
        const int number = port.toInt(&ok);
        if (!ok || number < 1 || number > 0xf)
            return std::nullopt;
        // Example: bus 2 with ports "1.3" gives 0x02000000 | 1 << 20 | 3 << 16 = 0x02130000.
        value |= quint32(number) << shift;
        shift -= 4;
    }
    return value;
}

QString make(quint32 location, unsigned vendor, unsigned product)
{
    return QStringLiteral("0x%1").arg(location, 8, 16, QLatin1Char('0')) + hexText(vendor)
        + hexText(product);
}

bool hasModel(const QString& id, const char* tail)
{
    return id.endsWith(QLatin1String(tail), Qt::CaseSensitive);
}

bool isSpecialDevice(const QString& id)
{
    return hasModel(id, kSpecialDevice);
}

const ModelDefaults* modelDefaults(const QString& id)
{
    for (const ModelDefaults& model : kModels) {
        // The first row whose tail matches wins, in table order.
        if (hasModel(id, model.tail))
            return &model;
    }
    return nullptr;
}

} // namespace RYUvcId
