// Names of quick-saved files, shared by the quick save itself and the sample
// that the preferences dialog shows, so that the two always agree.
#pragma once

#include <QDateTime>
#include <QString>

// Naming rule of quick saves. The fixed underlying type keeps a number
// outside the list a valid value; it names the file by the prefix and the
// extension only.
enum RYRULES : int {
    RULE_YYMMDDHHMMSS = 0,
    RULE_YYYYMMDDHHMMSS = 1,
    RULE_YY_MM_DD_HH_MM_SS = 2,
    RULE_YYYY_MM_DD_HH_MM_SS = 3,
    RULE_NNNN = 4
};
constexpr int kQuickSaveRuleCount = 5;

// File type of quick saves; a number outside the list adds no extension.
enum RYTYPE : int {
    TYPE_BMP = 0,
    TYPE_JPG = 1,
    TYPE_PNG = 2,
    TYPE_TIF = 3
};
constexpr int kQuickSaveTypeCount = 4;

// A stored number as a rule or type; outside its list the setting's default
// (the counter, PNG).
RYRULES QuickSaveRuleFrom(int value);
RYTYPE QuickSaveTypeFrom(int value);

// The entry the dialog shows for a date-time rule: the order of the fields
// written for the user, never used as a pattern. Empty for rule 4 (its entry
// is a language text) and for a value outside the list.
QString QuickSaveRuleEntry(RYRULES rule);

// "bmp", "jpg", "png", "tif"; empty outside the list.
QString QuickSaveTypeEntry(RYTYPE type);

// The file name (no folder) of a quick save made at `when`: the stem, then
// the type's extension.
QString QuickSaveName(RYRULES rule, RYTYPE type, const QString& prefix, int counter,
                      const QDateTime& when);
// Prefix and "-" when there is a prefix, then the date and time by the rule
// or the counter as at least four digits. The prefix passes through
// SafeFileNameText, so the name never leaves the quick-save folder.
QString QuickSaveStem(RYRULES rule, const QString& prefix, int counter, const QDateTime& when);
// ".bmp", ".jpg", ".png", ".tif"; empty outside the list.
QString QuickSaveExtension(RYTYPE type);

// folder/stem+extension for number 1, folder/stem-number+extension above it.
QString NumberedFilePath(const QString& folder, const QString& stem, const QString& extension, int number);

// Claims the first numbered path that nothing holds (ClaimFileName), so that
// no file is replaced and no other program can take the name before the
// file is written. Gives the path claimed, or the one whose claim failed for
// another reason (a missing or read-only folder), which writers then fail on.
QString ClaimFreeFilePath(const QString& folder, const QString& stem, const QString& extension);

// `text` with every "/" and control character (U+0000 to U+001F) made "_",
// every ".." made "__" and a lone "." made "_": safe as a part of a file name
// inside a chosen folder.
QString SafeFileNameText(const QString& text);

// True when SafeFileNameText would leave `text` as it is.
bool IsSafeFileNameText(const QString& text);
