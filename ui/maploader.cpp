/*
 * Builds the id-to-text map for a language. FileSuffix picks a resource file by language index or,
 * for the default, from the system locale through LocaleSuffix. LoadXML opens that file and
 * ReadSections collects the str entries of the first string, menu and dialog sections, which are
 * then merged into one map. A file that cannot be opened or parsed gives an empty map and a
 * warning. The constructor builds the map once and GetMap returns it by value.
 */
#include "maploader.h"

#include "regularfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QPair>
#include <QVector>
#include <QXmlStreamReader>

namespace {

// Indexed by the language's numeric value in FileSuffix; the order must follow that enumeration.
const char* const kLanguageSuffixes[] = {
    nullptr,            // LANG_DEFAULT: chosen from the system locale
    "/res/en.xml",
    "/res/fr.xml",
    "/res/de.xml",
    "/res/id.xml",
    "/res/ja.xml",
    "/res/pl.xml",
    "/res/ru.xml",
    "/res/hans.xml",
    "/res/hant.xml",
    "/res/tr.xml",
    "/res/es.xml",
};
// Lets FileSuffix reject values past the end of the table.
constexpr unsigned kLanguageCount = sizeof(kLanguageSuffixes) / sizeof(kLanguageSuffixes[0]);

struct LocaleEntry {
    QLocale::Language language;
    const char* suffix;
};

// Chinese is missing on purpose, because LocaleSuffix chooses its script by country; any language
// not listed falls back to English.
const LocaleEntry kLocaleSuffixes[] = {
    {QLocale::English, "/res/en.xml"},
    {QLocale::French, "/res/fr.xml"},
    {QLocale::German, "/res/de.xml"},
    {QLocale::Indonesian, "/res/id.xml"},
    {QLocale::Japanese, "/res/ja.xml"},
    {QLocale::Polish, "/res/pl.xml"},
    {QLocale::Russian, "/res/ru.xml"},
    {QLocale::Spanish, "/res/es.xml"},
    {QLocale::Turkish, "/res/tr.xml"},
};

// What an open element is to the reading rules; only direct children of a
// section, or of a dlg group directly under the dialog section, are entries.
enum class Role : quint8 { Other, String, Menu, Dialog, DialogGroup };

// Entries of the three sections, each in document order.
struct Sections {
    // Entries keep document order, so when an id repeats within one section, its later value wins
    // in the merge.
    QVector<QPair<QString, QString>> string;
    QVector<QPair<QString, QString>> menu;
    QVector<QPair<QString, QString>> dialog;
    bool seenString = false;
    bool seenMenu = false;
    bool seenDialog = false;
};

// Entries of a dlg group land in the dialog list together with direct dialog children; a parent of
// Role::Other gives null, and a str there is dropped.
QVector<QPair<QString, QString>>* EntriesUnder(Sections& sections, Role parent)
{
    switch (parent) {
    case Role::String:
        return &sections.string;
    case Role::Menu:
        return &sections.menu;
    case Role::Dialog:
    case Role::DialogGroup:
        return &sections.dialog;
    case Role::Other:
        break;
    }
    return nullptr;
}

// Only the first element of each section name counts, wherever it stands.
Role RoleOf(Sections& sections, const QStringRef& tag, Role parent)
{
    if (tag == QLatin1String("string") && !sections.seenString) {
        sections.seenString = true;
        return Role::String;
    }
    if (tag == QLatin1String("menu") && !sections.seenMenu) {
        sections.seenMenu = true;
        return Role::Menu;
    }
    if (tag == QLatin1String("dialog") && !sections.seenDialog) {
        sections.seenDialog = true;
        return Role::Dialog;
    }
    // A dlg counts only directly under the first dialog section; one nested in another dlg is
    // Role::Other, and its str children are ignored.
    if (tag == QLatin1String("dlg") && parent == Role::Dialog)
        return Role::DialogGroup;
    return Role::Other;
}

// A stream reader with an explicit stack of open elements, so that no depth
// of nesting can exhaust the call stack.
bool ReadSections(QXmlStreamReader& reader, Sections& sections)
{
    QVector<Role> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // An element at the root has no section as parent.
            const Role parent = open.isEmpty() ? Role::Other : open.last();
            const QStringRef tag = reader.qualifiedName();
            // A str pushes Role::Other, so a str nested inside another str is never an entry. A
            // missing id or val attribute is stored as an empty string.
            if (tag == QLatin1String("str")) {
                if (auto* entries = EntriesUnder(sections, parent)) {
                    const QXmlStreamAttributes attributes = reader.attributes();
                    entries->append({attributes.value(QLatin1String("id")).toString(),
                                     attributes.value(QLatin1String("val")).toString()});
                }
                open.append(Role::Other);
            } else {
                open.append(RoleOf(sections, tag, parent));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Each end element pairs with the role pushed at its start, so popping here keeps the
            // stack in step with the nesting.
            open.removeLast();
            break;
        default:
            break;
        }
    }
    // After a parse error the partly filled sections are thrown away by LoadXML.
    return !reader.hasError();
}

} // namespace

MapLoader::MapLoader(RYLANG lang)
{
    InitMap(lang);
}

void MapLoader::InitMap(RYLANG lang)
{
    map = LoadXML(FilePath(lang));
}

QMap<QString, QString> MapLoader::GetMap() const
{
    return map;
}

QMap<QString, QString> MapLoader::LoadXML(const QString& path)
{
    QMap<QString, QString> result;
    QFile file;
    // A file that cannot be opened gives an empty map rather than a failure to the caller.
    if (!OpenRegularFile(file, path)) {
        qWarning().noquote() << "can't open file" << path;
        return result;
    }

    QXmlStreamReader reader(&file);
    // Tag names are compared as written, prefixes included.
    reader.setNamespaceProcessing(false);
    Sections sections;
    if (!ReadSections(reader, sections)) {
        qWarning().noquote() << "set content fail!" << path << reader.errorString()
                             << QStringLiteral("(line %1, column %2)")
                                    .arg(reader.lineNumber())
                                    .arg(reader.columnNumber());
        qWarning().noquote() << file.errorString();
        file.close();
        return result;
    }
    file.close();

    // Later entries replace earlier ones: string, then menu, then dialog.
    for (const auto* entries : {&sections.string, &sections.menu, &sections.dialog}) {
        // For example, if id "ok" is "OK" in string and "Okay" in dialog, the map holds "Okay".
        for (const auto& entry : *entries)
            result.insert(entry.first, entry.second);
    }
    return result;
}

QString MapLoader::FilePath(RYLANG lang)
{
    return QCoreApplication::applicationDirPath() + FileSuffix(lang);
}

QString MapLoader::FileSuffix(RYLANG lang)
{
    const unsigned index = static_cast<unsigned>(lang);
    // The default language is resolved from the system locale on each call.
    if (index == LANG_DEFAULT) {
        const QLocale system = QLocale::system();
        return LocaleSuffix(system.language(), system.country());
    }
    // An out-of-range value gives an empty suffix, so FilePath returns the bare application
    // folder.
    if (index >= kLanguageCount)
        return QString();
    return QLatin1String(kLanguageSuffixes[index]);
}

QString MapLoader::LocaleSuffix(QLocale::Language language, QLocale::Country country)
{
    if (language == QLocale::Chinese) {
        // For example, Chinese in Taiwan gives the traditional file, and Chinese in China or any
        // other country gives the simplified one.
        const bool traditional = country == QLocale::HongKong || country == QLocale::Macau
                                 || country == QLocale::Taiwan;
        return QLatin1String(traditional ? "/res/hant.xml" : "/res/hans.xml");
    }
    for (const LocaleEntry& entry : kLocaleSuffixes) {
        if (entry.language == language)
            return QLatin1String(entry.suffix);
    }
    // For example, Italian, which neither table lists, falls back to English.
    return QStringLiteral("/res/en.xml");
}
