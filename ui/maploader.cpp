#include "maploader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>

namespace {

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
constexpr unsigned kLanguageCount = sizeof(kLanguageSuffixes) / sizeof(kLanguageSuffixes[0]);

struct LocaleEntry {
    QLocale::Language language;
    const char* suffix;
};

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

void InsertEntry(QMap<QString, QString>& map, const QDomElement& str)
{
    map.insert(str.attribute(QStringLiteral("id")), str.attribute(QStringLiteral("val")));
}

// Only direct children count; anything nested deeper is not a text entry.
void ReadEntries(QMap<QString, QString>& map, const QDomElement& section, bool withGroups)
{
    for (QDomNode node = section.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement child = node.toElement();
        if (child.isNull())
            continue;
        if (child.tagName() == QLatin1String("str")) {
            InsertEntry(map, child);
        } else if (withGroups && child.tagName() == QLatin1String("dlg")) {
            for (QDomElement str = child.firstChildElement(); !str.isNull();
                 str = str.nextSiblingElement()) {
                if (str.tagName() == QLatin1String("str"))
                    InsertEntry(map, str);
            }
        }
    }
}

QDomElement FirstElement(const QDomDocument& doc, const QString& tag)
{
    return doc.elementsByTagName(tag).item(0).toElement();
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "can't open file" << path;
        return result;
    }

    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(&file, false, &message, &line, &column)) {
        qWarning().noquote() << "set content fail!" << path << message
                             << QStringLiteral("(line %1, column %2)").arg(line).arg(column);
        qWarning().noquote() << file.errorString();
        file.close();
        return result;
    }
    file.close();

    // Later entries replace earlier ones: string, then menu, then dialog.
    ReadEntries(result, FirstElement(doc, QStringLiteral("string")), false);
    ReadEntries(result, FirstElement(doc, QStringLiteral("menu")), false);
    ReadEntries(result, FirstElement(doc, QStringLiteral("dialog")), true);
    return result;
}

QString MapLoader::FilePath(RYLANG lang)
{
    return QCoreApplication::applicationDirPath() + FileSuffix(lang);
}

QString MapLoader::FileSuffix(RYLANG lang)
{
    const unsigned index = static_cast<unsigned>(lang);
    if (index == LANG_DEFAULT) {
        const QLocale system = QLocale::system();
        return LocaleSuffix(system.language(), system.country());
    }
    if (index >= kLanguageCount)
        return QString();
    return QLatin1String(kLanguageSuffixes[index]);
}

QString MapLoader::LocaleSuffix(QLocale::Language language, QLocale::Country country)
{
    if (language == QLocale::Chinese) {
        const bool traditional = country == QLocale::HongKong || country == QLocale::Macau
                                 || country == QLocale::Taiwan;
        return QLatin1String(traditional ? "/res/hant.xml" : "/res/hans.xml");
    }
    for (const LocaleEntry& entry : kLocaleSuffixes) {
        if (entry.language == language)
            return QLatin1String(entry.suffix);
    }
    return QStringLiteral("/res/en.xml");
}
