// Fills a printf-style pattern that comes from outside the program (a
// language text) without ever handing it to printf: only the conversions the
// caller names are replaced, so any text is safe to fill.
#pragma once

#include <QString>
#include <QStringList>

class BoundedFormat
{
public:
    // Replaces, from left to right, each occurrence of one of `conversions`
    // (such as "%s" or "%d") by the next of `args`. "%%" stands for one
    // percent sign; every other character is copied, as are conversions left
    // over when the arguments run out. The result is cut to at most
    // `maxBytes` bytes of UTF-8, never inside a character.
    static QString Fill(const QString& pattern, const QStringList& conversions,
                        const QStringList& args, int maxBytes);

    // The longest start of text that takes at most maxBytes bytes in UTF-8.
    static QString Truncated(const QString& text, int maxBytes);
};
