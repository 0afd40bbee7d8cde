#ifndef MAPLOADER_H
#define MAPLOADER_H

#include <QLocale>
#include <QMap>
#include <QString>

// User-interface language. The fixed underlying type keeps any stored number
// (also one outside the list) a valid value, so it can be passed through and
// simply loads nothing.
enum RYLANG : int {
    LANG_DEFAULT = 0,
    LANG_ENGLISH = 1,
    LANG_FRENCH = 2,
    LANG_GERMAN = 3,
    LANG_INDONESIAN = 4,
    LANG_JAPANESE = 5,
    LANG_POLISH = 6,
    LANG_RUSSIAN = 7,
    LANG_SCHINESE = 8,
    LANG_TCHINESE = 9,
    LANG_TURKISH = 10,
    LANG_SPANISH = 11
};

// Language table of one UI language: text id to text, read once from the
// language's XML file in "res" beside the executable.
class MapLoader
{
public:
    explicit MapLoader(RYLANG lang);

    void InitMap(RYLANG lang);
    QMap<QString, QString> GetMap() const;

    // An unreadable or malformed file gives an empty table.
    static QMap<QString, QString> LoadXML(const QString& path);

    static QString FilePath(RYLANG lang);
    // Empty for a value outside the enumeration.
    static QString FileSuffix(RYLANG lang);
    static QString LocaleSuffix(QLocale::Language language, QLocale::Country country);

private:
    QMap<QString, QString> map;
};

#endif
