/*
 * Fills a pattern in one pass from left to right. Fill copies plain characters, turns "%%" into
 * one percent sign and asks ConversionAt which of the caller's conversions starts at each other
 * percent sign, taking the arguments in order. The filled text then goes through Truncated, which
 * counts the UTF-8 bytes of each character so that the cut never splits one.
 */
#include "boundedformat.h"

namespace {

// The conversion that starts at position, or -1.
int ConversionAt(const QString& pattern, int position, const QStringList& conversions)
{
    // The first match in list order wins, so when one conversion is a prefix of another (say "%l"
    // and "%ld"), the longer one must come first; otherwise "%ld" consumes only "%l" and the "d"
    // is copied.
    for (int i = 0; i < conversions.size(); ++i) {
        const QString& conversion = conversions.at(i);
        // Empty entries are skipped because they would match at every position while Fill advances
        // by their length of zero.
        if (!conversion.isEmpty() && pattern.midRef(position, conversion.size()) == conversion)
            return i;
    }
    return -1;
}

}  // namespace

QString BoundedFormat::Fill(const QString& pattern, const QStringList& conversions,
                            const QStringList& args, int maxBytes)
{
    QString result;
    int next = 0;
    for (int i = 0; i < pattern.size();) {
        if (pattern.at(i) != QLatin1Char('%')) {
            result += pattern.at(i++);
            continue;
        }
        if (pattern.midRef(i, 2) == QLatin1String("%%")) {
            result += QLatin1Char('%');
            i += 2;
            continue;
        }
        const int conversion = ConversionAt(pattern, i, conversions);
        if (conversion >= 0 && next < args.size()) {
            result += args.at(next++);
            i += conversions.at(conversion).size();
        } else {
            result += pattern.at(i++);
        }
    }
    return Truncated(result, maxBytes);
}

QString BoundedFormat::Truncated(const QString& text, int maxBytes)
{
    int bytes = 0;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        int units = 1;
        int size;
        // A valid surrogate pair is one code point above U+FFFF, which takes four UTF-8 bytes. For
        // example, with maxBytes 5, "a" plus a pair costs 1 + 4 = 5 and both fit, but a following
        // "é" (2 bytes) stops the loop at i = 3.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            units = 2;
            size = 4;
        } else if (c.unicode() < 0x80) {
            size = 1;
        } else if (c.unicode() < 0x800) {
            size = 2;
        } else {
            size = 3;  // also a lone surrogate, which UTF-8 writes as U+FFFD
        }
        // Stopping before the character that would overflow keeps the cut on a character boundary;
        // maxBytes of zero or less gives an empty string.
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += units;
    }
    return text.left(i);
}
