/*
 * Turns the quick-save settings into file names. RYRULES and RYTYPE values index the fixed tables
 * kRules and kTypes, and every lookup checks bounds, so a value outside a list gives an empty part
 * or a fallback. QuickSaveName joins QuickSaveStem (sanitised prefix, "-", then date-time or
 * counter) with QuickSaveExtension. ClaimFreeFilePath tries NumberedFilePath with 1, 2, 3 and so
 * on until ClaimFileName reports anything but a taken name.
 */
#include "quicksavename.h"

#include "filewrite.h"

namespace {

struct RuleRow {
    // The text shown in the dialog, with the fields in lower case for the user.
    const char* entry;
    // A QDateTime format in which MM is the month and mm the minute.
    const char* pattern;
};

// Indexed by RYRULES, so the row order must match the enum. The last row is the counter and has no
// pattern.
const RuleRow kRules[kQuickSaveRuleCount] = {
    {"yymmddHHMMSS", "yyMMddHHmmss"},
    {"yyyymmddHHMMSS", "yyyyMMddHHmmss"},
    {"yy-mm-dd-HH-MM-SS", "yy-MM-dd-HH-mm-ss"},
    {"yyyy-mm-dd-HH-MM-SS", "yyyy-MM-dd-HH-mm-ss"},
    {nullptr, nullptr},  // RULE_NNNN: the counter, its entry a language text
};

const char* const kTypes[kQuickSaveTypeCount] = {"bmp", "jpg", "png", "tif"};

const RuleRow* FindRule(RYRULES rule)
{
    // Any int outside 0 to 4 gives nullptr, so callers never index past the table.
    const int index = static_cast<int>(rule);
    if (index < 0 || index >= kQuickSaveRuleCount)
        return nullptr;
    return &kRules[index];
}

const char* FindType(RYTYPE type)
{
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kQuickSaveTypeCount)
        return nullptr;
    return kTypes[index];
}

QString NamePart(RYRULES rule, int counter, const QDateTime& when)
{
    // The counter is zero-padded to four digits: 7 gives "0007", and 12345 stays "12345".
    if (rule == RULE_NNNN)
        return QString::asprintf("%04d", counter);
    const RuleRow* row = FindRule(rule);
    // A rule outside the list contributes an empty part.
    if (!row)
        return QString();
    return when.toString(QLatin1String(row->pattern));
}

}  // namespace

RYRULES QuickSaveRuleFrom(int value)
{
    // Out of range falls back to the counter rule: 9 gives RULE_NNNN.
    return FindRule(static_cast<RYRULES>(value)) ? static_cast<RYRULES>(value) : RULE_NNNN;
}

RYTYPE QuickSaveTypeFrom(int value)
{
    return FindType(static_cast<RYTYPE>(value)) ? static_cast<RYTYPE>(value) : TYPE_PNG;
}

QString QuickSaveRuleEntry(RYRULES rule)
{
    const RuleRow* row = FindRule(rule);
    // Counter row and out-of-range rules both give an empty string, since neither has a fixed
    // entry.
    return row && row->entry ? QLatin1String(row->entry) : QString();
}

QString QuickSaveTypeEntry(RYTYPE type)
{
    const char* entry = FindType(type);
    return entry ? QLatin1String(entry) : QString();
}

QString QuickSaveName(RYRULES rule, RYTYPE type, const QString& prefix, int counter,
                      const QDateTime& when)
{
    return QuickSaveStem(rule, prefix, counter, when) + QuickSaveExtension(type);
}

QString QuickSaveStem(RYRULES rule, const QString& prefix, int counter, const QDateTime& when)
{
    const QString part = NamePart(rule, counter, when);
    if (prefix.isEmpty())
        return part;
    // The sanitised prefix, not the raw one, goes into the name: "a/b" with counter 1 gives
    // "a_b-0001".
    return SafeFileNameText(prefix) + QLatin1Char('-') + part;
}

QString QuickSaveExtension(RYTYPE type)
{
    const char* extension = FindType(type);
    return extension ? QLatin1Char('.') + QLatin1String(extension) : QString();
}

QString NumberedFilePath(const QString& folder, const QString& stem, const QString& extension, int number)
{
    const QString base = folder + QLatin1Char('/') + stem;
    // Numbers 1 and below give no suffix: folder "/p", stem "a", ".png" and number 1 give
    // "/p/a.png", and number 3 gives "/p/a-3.png".
    return number <= 1 ? base + extension : base + QLatin1Char('-') + QString::number(number) + extension;
}

QString ClaimFreeFilePath(const QString& folder, const QString& stem, const QString& extension)
{
    // Number 1 is tried first. Numbering stops at the first path whose claim does not report
    // NameTaken, including claims that failed for other reasons.
    for (int number = 1;; ++number) {
        const QString path = NumberedFilePath(folder, stem, extension, number);
        if (ClaimFileName(path) != FileWrite::NameTaken)
            return path;
    }
}

QString SafeFileNameText(const QString& text)
{
    QString safe = text;
    // Characters are replaced first, so "a/../b" becomes "a_.._b" and then "a____b".
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    // Replacement runs left to right without overlap, so "..." becomes "__.".
    safe.replace(QLatin1String(".."), QLatin1String("__"));
    // Checked after the other replacements, so only a text that is exactly "." is caught.
    if (safe == QLatin1String("."))
        safe = QStringLiteral("_");
    return safe;
}

bool IsSafeFileNameText(const QString& text)
{
    // Runs the full sanitising and compares the result, so both functions always agree on what is
    // allowed.
    return SafeFileNameText(text) == text;
}
