#include "quicksavename.h"

namespace {

struct RuleRow {
    const char* entry;
    const char* pattern;
};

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
    if (rule == RULE_NNNN)
        return QString::asprintf("%04d", counter);
    const RuleRow* row = FindRule(rule);
    if (!row)
        return QString();
    return when.toString(QLatin1String(row->pattern));
}

}  // namespace

QString QuickSaveRuleEntry(RYRULES rule)
{
    const RuleRow* row = FindRule(rule);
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
    QString name = NamePart(rule, counter, when);
    if (const char* extension = FindType(type))
        name += QLatin1Char('.') + QLatin1String(extension);
    if (prefix.isEmpty())
        return name;
    return SafeFileNameText(prefix) + QLatin1Char('-') + name;
}

QString SafeFileNameText(const QString& text)
{
    QString safe = text;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QChar(u'\0'), QLatin1Char('_'));
    safe.replace(QLatin1String(".."), QLatin1String("__"));
    if (safe == QLatin1String("."))
        safe = QStringLiteral("_");
    return safe;
}

bool IsSafeFileNameText(const QString& text)
{
    return SafeFileNameText(text) == text;
}
