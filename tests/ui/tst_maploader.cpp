/*
 * Tests the loader that turns a language XML file into a map from text id to text, and checks the
 * language files shipped beside the executable. Path and locale tables are checked row by row
 * against the suffix each language or locale should pick. The reading tests write each XML sample
 * to a numbered file in one temporary folder and compare what LoadXML returns with the expected
 * map. Malformed, missing and non-regular files must give an empty map and the stated warnings.
 * The shipped files are checked against the known id list, the ids quoted in the sources, and
 * English, for printf conversions that match.
 */
#include <QtTest>

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "fifoguard.h"
#include "maploader.h"

using TextMap = QMap<QString, QString>;

namespace {

// Every text id the program shows, with the printf conversions each text
// must carry (filled in this order by the code that shows it).
struct KnownText {
    // Text id as it appears in the id attribute of a language file.
    const char* id;
    // Conversions joined by one space, as Conversions() returns them joined; "" means the text may
    // hold no '%' at all except "%%".
    const char* conversions;
};

// Both the English file and every translation must hold exactly these ids, and every text in this
// list must be non-empty and free of '&'.
const KnownText kKnownTexts[] = {
    // status bar and view tabs
    {"ids_video", ""},
    {"ids_kestview_nodevice", ""},
    {"ids_kestview_video_framerate", "%s %s"},
    // panel titles
    {"ids_kestview_camerapane_cameralist", ""},
    {"ids_kestview_camerapane_resolution", ""},
    {"ids_kestview_camerapane_exposureandgain", ""},
    {"white", ""},
    {"ids_kestview_camerapane_coloradjust", ""},
    {"ids_kestview_camerapane_power", ""},
    {"ids_kestview_camerapane_framerate", ""},
    {"ids_kestview_camerapane_color", ""},
    {"ids_kestview_camerapane_flip", ""},
    {"ids_kestview_camerapane_sampling", ""},
    {"ids_kestview_camerapane_bitdepth", ""},
    {"ids_kestview_camerapane_histogram", ""},
    {"ids_kestview_camerapane_dfc", ""},
    {"ids_kestview_preferences_misc", ""},
    // buttons shared by several panels
    {"ids_defaults", ""},
    {"ids_auto", ""},
    {"ids_stop", ""},
    {"ids_capture", ""},
    // histogram channels and colour gains
    {"ids_kestview_camerapane_red", ""},
    {"ids_kestview_camerapane_green", ""},
    {"ids_kestview_camerapane_blue", ""},
    {"ids_kestview_camerapane_rgb", ""},
    {"ids_kestview_camerapane_gray", ""},
    // capture panel
    {"snap", ""},
    {"record", ""},
    {"live", ""},
    {"snap2", ""},
    // exposure panels and the exposure rectangle
    {"autoexposure", ""},
    {"target", ""},
    {"exposuretime", ""},
    {"gain", ""},
    {"ll", ""},
    // white-balance panels
    {"temperature", ""},
    {"tint", ""},
    {"comment_awb", ""},
    {"auto", ""},
    {"gl", ""},
    {"m", ""},
    {"roi", ""},
    // colour adjustment
    {"hue", ""},
    {"saturation", ""},
    {"brightness", ""},
    {"constrast", ""},
    {"gamma", ""},
    // colour mode, flip, mains frequency, sampling
    {"color", ""},
    {"gray", ""},
    {"neg", ""},
    {"horiz", ""},
    {"vert", ""},
    {"ac50", ""},
    {"ac60", ""},
    {"dc", ""},
    {"bin", ""},
    {"skip", ""},
    // dark field
    {"en", ""},
    {"ids_kestview_preferences_capture", ""},
    {"qu", ""},
    {"tip", ""},
    // frame speed, sharpness and denoise, bit depth
    {"low", ""},
    {"high", ""},
    {"comment_speed", ""},
    {"sharpness", ""},
    {"de", ""},
    {"ids_bits", "%d"},
    // About box
    {"ids_kestview_about_about", "%s"},
    {"ids_kestview_about_version", "%s %s"},
    {"copyright", ""},
    {"ids_ok", ""},
    // message boxes
    {"ids_error", ""},
    {"ids_dscap_internal_surpriseremoval", ""},
    {"ids_dscap_internal_previewfail", ""},
    {"ids_error_uvc_access", "%s"},
    {"ids_error_uvc_busy", ""},
    {"ids_error_snap_failed", ""},
    {"ids_error_startrecord_failed", ""},
    {"ids_error_record_failed", ""},
    {"ids_error_recordwrite_failed", ""},
    {"ids_error_saveimage_failed", ""},
    {"ids_error_openimage_failed", "%s"},
    {"ids_error_image_too_large", "%s %s %s %s"},
    {"ids_prefix_invalid", ""},
    {"ids_recordname_invalid", ""},
    {"comment_save", ""},
    {"ids_yes", ""},
    {"ids_no", ""},
    {"ids_error_openmanual_failed", "%s"},
    {"ids_replace_file", "%s"},
    // preferences dialog
    {"ids_cancel", ""},
    {"ids_kestview_preferences_quicksave", ""},
    {"ids_kestview_misc_lang", ""},
    {"directory", ""},
    {"quicksave_file", ""},
    {"format", ""},
    {"prefix", ""},
    {"type", ""},
    {"sample", ""},
    {"ids_kestview_nameformat_nnnn", ""},
    {"ids_kestview_misc_langdefault", ""},
    {"recordname", ""},
    {"dir", ""},
    {"recordbrowse", ""},
    {"recordtip", ""},
    {"recordtipcontent", ""},
};

// Every '%' sequence of a text, so that also a stray '%' shows up.
QStringList Conversions(const QString& text)
{
    // Anchored at each '%': optional flags, width or '*', precision, length modifier, then one
    // conversion letter, so "%-5.2lf" is one token.
    static const QRegularExpression conversion(QStringLiteral(
        "%[-+ #0]*(?:\\d+|\\*)?(?:\\.(?:\\d+|\\*))?(?:hh|h|ll|l|L|q|j|z|t)?[diouxXeEfFgGaAcspn]"));
    QStringList found;
    // Each pass moves i past at least one character, so the loop ends even on a trailing '%'.
    for (int i = text.indexOf(QLatin1Char('%')); i >= 0; i = text.indexOf(QLatin1Char('%'), i)) {
        // "%%" prints a literal percent and is no conversion, so it is skipped whole.
        if (text.midRef(i, 2) == QLatin1String("%%")) {
            i += 2;
            continue;
        }
        const QRegularExpressionMatch match = conversion.match(
            text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
        // A '%' the pattern rejects is reported with the character after it: "100% off" yields "%
        // ", which never equals an expected list, and a '%' at the very end yields "%".
        const QString token = match.hasMatch() ? match.captured() : text.mid(i, 2);
        found << token;
        i += token.size();
    }
    return found;
}

// Set of all ids in kKnownTexts, used for set differences against the ids a file holds.
QSet<QString> KnownIds()
{
    QSet<QString> ids;
    for (const KnownText& text : kKnownTexts)
        ids.insert(QString::fromLatin1(text.id));
    return ids;
}

// Builds the same path FilePath gives, so ResPath("en.xml") names the file the English row of
// pathTable expects.
QString ResPath(const char* file)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/res/") + QLatin1String(file);
}

// `depth` elements nested one in another around `inner`.
QByteArray Nested(int depth, const QByteArray& inner, bool closed = true)
{
    // Each level adds "<x>" and "</x>", seven bytes, so depth * 8 is always enough; Nested(2,
    // "<a/>") gives "<x><x><a/></x></x>".
    QByteArray xml;
    xml.reserve(depth * 8 + inner.size());
    for (int i = 0; i < depth; ++i)
        xml += "<x>";
    xml += inner;
    // With closed false the closing tags are left off, giving a file that never ends its open
    // elements.
    for (int i = 0; closed && i < depth; ++i)
        xml += "</x>";
    return xml;
}

// Takes the list by value, so the sort touches only the copy; sorted ids make failure messages the
// same from run to run.
QString Listed(QStringList ids)
{
    ids.sort();
    return ids.join(QStringLiteral(", "));
}

} // namespace

// Each private slot is one test; the _data slots feed rows to the slot of the same name.
class tst_MapLoader : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every other slot, so WriteFixture and the fifo test always have a usable folder.
    void initTestCase();

    void pathTable_data();
    void pathTable();
    void localeTable_data();
    void localeTable();
    void defaultFollowsSystemLocale();

    void reading_data();
    void reading();
    void malformedFile_data();
    void malformedFile();
    void missingFile();
    void notRegularFilesAreNotRead();
    void languageOutsideTheListLoadsNothing_data();
    void languageOutsideTheListLoadsNothing();
    void constructorLoadsLanguageFile();

    void englishHasEveryKnownId();
    void englishHasEveryIdInSources();
    void languageFiles_data();
    void languageFiles();

private:
    // Writes content to a new file in fixtures and returns its path; aborts the whole run if the
    // file cannot be written in full.
    QString WriteFixture(const QByteArray& content);

    // Removed with its files when the test object is destroyed.
    QTemporaryDir fixtures;
    // Makes each fixture name unique within the run, so no test reads a file written for another
    // row.
    int fixtureCount = 0;
};

void tst_MapLoader::initTestCase()
{
    QVERIFY(fixtures.isValid());
}

QString tst_MapLoader::WriteFixture(const QByteArray& content)
{
    // Pre-increment, so the first fixture is fixture1.xml.
    const QString path = fixtures.filePath(QStringLiteral("fixture%1.xml").arg(++fixtureCount));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

void tst_MapLoader::pathTable_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("suffix");

    // Numbers 1 to 11 map to one file each; 12, -1 and 1000 give an empty suffix, so FilePath is
    // then the bare executable folder.
    QTest::newRow("English") << 1 << "/res/en.xml";
    QTest::newRow("French") << 2 << "/res/fr.xml";
    QTest::newRow("German") << 3 << "/res/de.xml";
    QTest::newRow("Indonesian") << 4 << "/res/id.xml";
    QTest::newRow("Japanese") << 5 << "/res/ja.xml";
    QTest::newRow("Polish") << 6 << "/res/pl.xml";
    QTest::newRow("Russian") << 7 << "/res/ru.xml";
    QTest::newRow("Simplified Chinese") << 8 << "/res/hans.xml";
    QTest::newRow("Traditional Chinese") << 9 << "/res/hant.xml";
    QTest::newRow("Turkish") << 10 << "/res/tr.xml";
    QTest::newRow("Spanish") << 11 << "/res/es.xml";
    QTest::newRow("12") << 12 << "";
    QTest::newRow("-1") << -1 << "";
    QTest::newRow("large") << 1000 << "";
}

void tst_MapLoader::pathTable()
{
    QFETCH(int, lang);
    QFETCH(QString, suffix);

    QCOMPARE(MapLoader::FileSuffix(RYLANG(lang)), suffix);
    // FilePath must be the executable folder followed by exactly the suffix FileSuffix gives.
    QCOMPARE(MapLoader::FilePath(RYLANG(lang)), QCoreApplication::applicationDirPath() + suffix);
}

void tst_MapLoader::localeTable_data()
{
    // Numbers as the toolkit's enumerations give them.
    QTest::addColumn<int>("language");
    // Country 0 stands for no country given, as in the "any country" row.
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("suffix");

    // For the Chinese rows the country alone picks hant or hans; countries not in the hant rows,
    // including none, fall to hans.
    QTest::newRow("Chinese, Hong Kong") << 25 << 97 << "/res/hant.xml";
    QTest::newRow("Chinese, Macau") << 25 << 126 << "/res/hant.xml";
    QTest::newRow("Chinese, Taiwan") << 25 << 208 << "/res/hant.xml";
    QTest::newRow("Chinese, China") << 25 << 44 << "/res/hans.xml";
    QTest::newRow("Chinese, Singapore") << 25 << 190 << "/res/hans.xml";
    QTest::newRow("Chinese, any country") << 25 << 0 << "/res/hans.xml";
    QTest::newRow("English, United States") << 31 << 225 << "/res/en.xml";
    QTest::newRow("English, Taiwan") << 31 << 208 << "/res/en.xml";
    QTest::newRow("French") << 37 << 74 << "/res/fr.xml";
    QTest::newRow("German") << 42 << 82 << "/res/de.xml";
    QTest::newRow("Indonesian") << 52 << 101 << "/res/id.xml";
    QTest::newRow("Japanese") << 59 << 108 << "/res/ja.xml";
    QTest::newRow("Polish") << 90 << 172 << "/res/pl.xml";
    QTest::newRow("Russian") << 96 << 178 << "/res/ru.xml";
    QTest::newRow("Spanish, Mexico") << 111 << 139 << "/res/es.xml";
    QTest::newRow("Turkish") << 125 << 217 << "/res/tr.xml";
    // Languages with no file of their own fall back to English, as do the C locale and the
    // English, Taiwan row.
    QTest::newRow("Italian") << 58 << 106 << "/res/en.xml";
    QTest::newRow("Portuguese, Brazil") << 91 << 30 << "/res/en.xml";
    QTest::newRow("C locale") << 1 << 0 << "/res/en.xml";
}

void tst_MapLoader::localeTable()
{
    QFETCH(int, language);
    QFETCH(int, country);
    QFETCH(QString, suffix);

    QCOMPARE(MapLoader::LocaleSuffix(QLocale::Language(language), QLocale::Country(country)), suffix);
}

void tst_MapLoader::defaultFollowsSystemLocale()
{
    const QLocale system = QLocale::system();
    // Compared through LocaleSuffix, so the test holds whatever locale the machine running it has.
    QCOMPARE(MapLoader::FileSuffix(LANG_DEFAULT),
             MapLoader::LocaleSuffix(system.language(), system.country()));
}

void tst_MapLoader::reading_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<TextMap>("expected");

    // Id "a" sits in all three sections and the dialog value wins; "b" sits in menu and string and
    // the menu value wins, whatever order the sections come in.
    QTest::newRow("sections anywhere, dialog over menu over string")
        << QByteArray("<?xml version=\"1.0\"?>\n"
                      "<root>\n"
                      "  <outer><dialog><str id=\"a\" val=\"dialog\"/><str id=\"d\" val=\"D\"/></dialog></outer>\n"
                      "  <menu><str id=\"a\" val=\"menu\"/><str id=\"b\" val=\"menu\"/><str id=\"m\" val=\"M\"/></menu>\n"
                      "  <x><y><string><str id=\"a\" val=\"string\"/><str id=\"b\" val=\"string\"/>"
                      "<str id=\"c\" val=\"string\"/></string></y></x>\n"
                      "</root>\n")
        << TextMap{{"a", "dialog"}, {"b", "menu"}, {"c", "string"}, {"d", "D"}, {"m", "M"}};

    // Within a section entries are read in document order and a repeated id keeps the last value:
    // "x" is set inside the second dlg group, then replaced by the entry after it.
    QTest::newRow("later entry of one section wins")
        << QByteArray("<root>"
                      "<string><str id=\"a\" val=\"1\"/><str id=\"a\" val=\"2\"/></string>"
                      "<dialog><dlg><str id=\"g\" val=\"first group\"/></dlg>"
                      "<dlg><str id=\"g\" val=\"second group\"/><str id=\"x\" val=\"in group\"/></dlg>"
                      "<str id=\"x\" val=\"after group\"/></dialog>"
                      "</root>")
        << TextMap{{"a", "2"}, {"g", "second group"}, {"x", "after group"}};

    // A second string or menu element is ignored, and an empty first dialog element still uses up
    // the dialog section, so "d" is never read.
    QTest::newRow("only the first element of each section counts")
        << QByteArray("<root>"
                      "<string><str id=\"a\" val=\"first\"/></string>"
                      "<string><str id=\"a\" val=\"second\"/><str id=\"b\" val=\"second\"/></string>"
                      "<menu><str id=\"m\" val=\"first\"/></menu>"
                      "<menu><str id=\"m2\" val=\"second\"/></menu>"
                      "<dialog/>"
                      "<dialog><str id=\"d\" val=\"second\"/></dialog>"
                      "</root>")
        << TextMap{{"a", "first"}, {"m", "first"}};

    // Only str children of a dlg that is a direct child of dialog are read; attributes on dlg, a
    // dlg inside a dlg, and other wrapper elements are all skipped.
    QTest::newRow("dlg groups only under dialog, one level deep")
        << QByteArray("<root>"
                      "<string><dlg><str id=\"s\" val=\"x\"/></dlg><str id=\"s1\" val=\"string\"/></string>"
                      "<menu><dlg><str id=\"mm\" val=\"x\"/></dlg></menu>"
                      "<dialog>"
                      "<dlg name=\"about\" other=\"ignored\"><str id=\"g1\" val=\"group\"/>"
                      "<dlg><str id=\"g2\" val=\"x\"/></dlg><other><str id=\"g3\" val=\"x\"/></other></dlg>"
                      "<group><str id=\"g4\" val=\"x\"/></group>"
                      "<str id=\"d1\" val=\"dialog\"/>"
                      "</dialog></root>")
        << TextMap{{"s1", "string"}, {"g1", "group"}, {"d1", "dialog"}};

    QTest::newRow("str inside str is not read")
        << QByteArray("<root><string><str id=\"a\" val=\"1\"><str id=\"inner\" val=\"x\"/></str></string>"
                      "<dialog><dlg><str id=\"b\" val=\"2\"><str id=\"inner2\" val=\"x\"/></str></dlg></dialog>"
                      "</root>")
        << TextMap{{"a", "1"}, {"b", "2"}};

    // Matching is case-sensitive and a namespace prefix makes a name different, so only the plain
    // lower-case str under a plain string is read.
    QTest::newRow("tag names compared exactly")
        << QByteArray("<root xmlns:x=\"urn:x\">"
                      "<string><Str id=\"a\" val=\"x\"/><STR id=\"b\" val=\"x\"/><x:str id=\"c\" val=\"x\"/>"
                      "<str id=\"ok\" val=\"1\"/></string>"
                      "<String><str id=\"d\" val=\"x\"/></String>"
                      "<MENU><str id=\"e\" val=\"x\"/></MENU>"
                      "<x:menu><str id=\"f\" val=\"x\"/></x:menu>"
                      "<dialog><DLG><str id=\"g\" val=\"x\"/></DLG><x:dlg><str id=\"h\" val=\"x\"/></x:dlg>"
                      "<Dlg><str id=\"i\" val=\"x\"/></Dlg></dialog>"
                      "</root>")
        << TextMap{{"ok", "1"}};

    // A str with no id is stored under the empty key, and one with no val maps to an empty text;
    // extra attributes are ignored.
    QTest::newRow("missing attributes read as empty")
        << QByteArray("<root><string><str val=\"no id\"/><str id=\"noval\"/>"
                      "<str id=\"extra\" val=\"v\" lang=\"de\"/></string></root>")
        << TextMap{{"", "no id"}, {"noval", ""}, {"extra", "v"}};

    // The CDATA section holds markup only as text, so no "cdata" entry may come from it.
    QTest::newRow("text, comments and other nodes between entries")
        << QByteArray("<root><string>some text<!-- a comment --><str id=\"a\" val=\"1\"/>"
                      "<![CDATA[<str id=\"cdata\" val=\"x\"/>]]><?pi data?>\n<str id=\"b\" val=\"2\"/>"
                      "</string></root>")
        << TextMap{{"a", "1"}, {"b", "2"}};

    // Named and numeric character references must reach the map already decoded.
    QTest::newRow("entities in texts")
        << QByteArray("<root><string><str id=\"a\" val=\"x &amp; y &lt;z&gt; &quot;q&quot; &#x4E2D;\"/>"
                      "</string></root>")
        << TextMap{{"a", QString::fromUtf8("x & y <z> \"q\" \xE4\xB8\xAD")}};

    QTest::newRow("no sections")
        << QByteArray("<root><str id=\"a\" val=\"x\"/><dlg><str id=\"b\" val=\"x\"/></dlg></root>")
        << TextMap{};

    // The root element itself may serve as a section.
    QTest::newRow("root element is a section")
        << QByteArray("<dialog><str id=\"a\" val=\"1\"/></dialog>")
        << TextMap{{"a", "1"}};

    // Depth costs no stack: 50,000 levels neither crash nor hide entries.
    QTest::newRow("deep nesting inside a section")
        << QByteArray("<root><string><str id=\"a\" val=\"1\"/>"
                      + Nested(50000, "<str id=\"deep\" val=\"x\"/>")
                      + "<str id=\"b\" val=\"2\"/></string></root>")
        << TextMap{{"a", "1"}, {"b", "2"}};

    // A section is found at any depth, here 50,000 levels below the root.
    QTest::newRow("sections found deep down")
        << QByteArray("<root>" + Nested(50000, "<menu><str id=\"m\" val=\"M\"/></menu>")
                      + "<dialog><dlg><str id=\"d\" val=\"D\"/></dlg></dialog></root>")
        << TextMap{{"m", "M"}, {"d", "D"}};

    // A declared encoding is honoured: the Latin-1 byte must become the same character the UTF-8
    // text gives.
    QTest::newRow("declared Latin-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                      "<root><string><str id=\"a\" val=\"caf\xE9\"/></string></root>")
        << TextMap{{"a", QString::fromUtf8("caf\xC3\xA9")}};

    QTest::newRow("undeclared encoding is UTF-8")
        << QByteArray("<root><string><str id=\"a\" val=\"\xE6\x97\xA5\xE6\x9C\xAC caf\xC3\xA9\"/></string></root>")
        << TextMap{{"a", QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC caf\xC3\xA9")}};
}

void tst_MapLoader::reading()
{
    QFETCH(QByteArray, xml);
    QFETCH(TextMap, expected);

    // Every row gets its own fixture file, read through the static loader with no language chosen.
    QCOMPARE(MapLoader::LoadXML(WriteFixture(xml)), expected);
}

void tst_MapLoader::malformedFile_data()
{
    QTest::addColumn<QByteArray>("xml");

    // Each row, including a file with good entries before the error, must yield an empty map,
    // never the entries read so far.
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("unclosed element") << QByteArray("<root><string><str id=\"a\" val=\"1\"/></string>");
    QTest::newRow("broken after good entries")
        << QByteArray("<root><string><str id=\"a\" val=\"1\"/></string></root><broken");
    QTest::newRow("mismatched tags") << QByteArray("<root><string></menu></root>");
    QTest::newRow("two root elements")
        << QByteArray("<string><str id=\"a\" val=\"1\"/></string><menu/>");
    QTest::newRow("unquoted attribute") << QByteArray("<root><string><str id=a val=1/></string></root>");
    // The length is given so the leading zero byte does not cut the sample short.
    QTest::newRow("not xml") << QByteArray("\x00\x01\x02 binary", 10);
    QTest::newRow("50,000 levels never closed")
        << QByteArray("<root><string><str id=\"a\" val=\"1\"/></string>" + Nested(50000, "", false));
}

void tst_MapLoader::malformedFile()
{
    QFETCH(QByteArray, xml);

    const QString path = WriteFixture(xml);
    // QTest fails the slot if an ignored message never arrives, so the loader must warn with this
    // prefix and then with one more non-empty warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^set content fail! ")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".+")));
    QVERIFY(MapLoader::LoadXML(path).isEmpty());
}

void tst_MapLoader::missingFile()
{
    // The folder exists but this file is never written, so opening it fails.
    const QString path = fixtures.filePath(QStringLiteral("absent.xml"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^can't open file ") + QRegularExpression::escape(path)));
    QVERIFY(MapLoader::LoadXML(path).isEmpty());
}

void tst_MapLoader::notRegularFilesAreNotRead()
{
    FifoGuard fifo(fixtures.filePath(QStringLiteral("fifo.xml")));
    QVERIFY(fifo.isValid());
    // Seeded with a sentinel so an empty result proves LoadXML ran and returned nothing.
    TextMap texts{{"untouched", "x"}};
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^can't open file .*fifo.xml$")));
    // The load runs inside the guard, which must report that the read never waited on the fifo.
    QVERIFY(fifo.neverWaitedOnBy([&] { texts = MapLoader::LoadXML(fifo.path()); }));
    QVERIFY(texts.isEmpty());

    // A device file exists but is no regular file, and must be refused with this exact message.
    QTest::ignoreMessage(QtWarningMsg, "can't open file /dev/null");
    QVERIFY(MapLoader::LoadXML(QStringLiteral("/dev/null")).isEmpty());
}

void tst_MapLoader::languageOutsideTheListLoadsNothing_data()
{
    QTest::addColumn<int>("lang");

    // Both numbers lie outside the list pathTable maps to files.
    QTest::newRow("12") << 12;
    QTest::newRow("-1") << -1;
}

void tst_MapLoader::languageOutsideTheListLoadsNothing()
{
    QFETCH(int, lang);

    // The path is the executable's folder, which is no file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^can't open file ")));
    // The constructor must load nothing and still give an empty map.
    QVERIFY(MapLoader(RYLANG(lang)).GetMap().isEmpty());
}

void tst_MapLoader::constructorLoadsLanguageFile()
{
    // GetMap must return exactly what LoadXML reads from the matching file, here for English and
    // German.
    const TextMap english = MapLoader(LANG_ENGLISH).GetMap();
    QVERIFY(!english.isEmpty());
    QCOMPARE(english, MapLoader::LoadXML(ResPath("en.xml")));
    QCOMPARE(MapLoader(LANG_GERMAN).GetMap(), MapLoader::LoadXML(ResPath("de.xml")));
    // Compared through FilePath so it holds for whatever file the system locale picks.
    QCOMPARE(MapLoader(LANG_DEFAULT).GetMap(), MapLoader::LoadXML(MapLoader::FilePath(LANG_DEFAULT)));
    // Looking up an id absent from the map gives an empty string.
    QVERIFY(english.value(QStringLiteral("no_such_text_id")).isEmpty());
}

void tst_MapLoader::englishHasEveryKnownId()
{
    const TextMap english = MapLoader::LoadXML(ResPath("en.xml"));
    const QSet<QString> known = KnownIds();
    const QSet<QString> present(english.keyBegin(), english.keyEnd());

    // Checked both ways: a known id missing from English fails, and so does an English id nobody
    // listed in kKnownTexts.
    QVERIFY2((known - present).isEmpty(), qPrintable(Listed((known - present).values())));
    QVERIFY2((present - known).isEmpty(),
             qPrintable(QStringLiteral("not in the known list: ") + Listed((present - known).values())));
}

void tst_MapLoader::englishHasEveryIdInSources()
{
    const TextMap english = MapLoader::LoadXML(ResPath("en.xml"));
    // Matches only a quoted literal that is an ids_ id and nothing else, so "ids_x %d" or ids
    // without the prefix are not picked up here.
    const QRegularExpression literal(QStringLiteral("\"(ids_[A-Za-z0-9_]*)\""));
    QStringList missing;
    int scanned = 0;

    for (const char* folder : {"camera", "ui", "app"}) {
        // LX_SOURCE_DIR is pasted in as a string literal, so the folder must exist when the test
        // runs.
        const QString root = QStringLiteral(LX_SOURCE_DIR "/") + QLatin1String(folder);
        QVERIFY2(QDir(root).exists(), qPrintable(root));
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            ++scanned;
            const QString source = QString::fromUtf8(file.readAll());
            for (auto m = literal.globalMatch(source); m.hasNext();) {
                const QString id = m.next().captured(1);
                // Each missing id is tagged with the name of the file that quotes it, to point at
                // where it is used.
                if (!english.contains(id))
                    missing << id + QStringLiteral(" (") + QFileInfo(file).fileName() + QLatin1Char(')');
            }
        }
    }
    // Guards against a pass with nothing scanned, which would otherwise succeed with no ids
    // checked.
    QVERIFY(scanned > 0);
    // One id quoted twice in one file would be listed twice without this.
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(Listed(missing)));
}

void tst_MapLoader::languageFiles_data()
{
    QTest::addColumn<int>("lang");

    // Every language number from English to Spanish becomes one row, named by its file suffix such
    // as "/res/fr.xml".
    for (int lang = LANG_ENGLISH; lang <= LANG_SPANISH; ++lang)
        QTest::newRow(qPrintable(MapLoader::FileSuffix(RYLANG(lang)))) << lang;
}

void tst_MapLoader::languageFiles()
{
    QFETCH(int, lang);

    // English is the reference: every translation must hold exactly its ids and the same
    // conversions in the same order.
    const TextMap english = MapLoader::LoadXML(ResPath("en.xml"));
    const TextMap texts = MapLoader(RYLANG(lang)).GetMap();
    QVERIFY(!texts.isEmpty());

    const QSet<QString> ids(texts.keyBegin(), texts.keyEnd());
    const QSet<QString> englishIds(english.keyBegin(), english.keyEnd());
    // A translation missing an English id fails, and so does one with ids English lacks.
    QVERIFY2((englishIds - ids).isEmpty(),
             qPrintable(QStringLiteral("missing: ") + Listed((englishIds - ids).values())));
    QVERIFY2((ids - englishIds).isEmpty(),
             qPrintable(QStringLiteral("not in en.xml: ") + Listed((ids - englishIds).values())));

    for (const KnownText& known : kKnownTexts) {
        const QString id = QString::fromLatin1(known.id);
        const QString text = texts.value(id);
        const QString where = id + QStringLiteral(": ") + text;
        // An empty text would show nothing; the message shows the id with its text.
        QVERIFY2(!text.isEmpty(), qPrintable(where));
        // Widgets take '&' as a mnemonic marker.
        QVERIFY2(!text.contains(QLatin1Char('&')), qPrintable(where));
        // Order counts: "%s %d" and "%d %s" differ, since the code that shows the text fills the
        // conversions in the listed order.
        QCOMPARE(Conversions(text).join(QLatin1Char(' ')), QString::fromLatin1(known.conversions));
        // Repeats the check against English itself, so a translated text whose conversions differ
        // fails even if the known list were out of step.
        QCOMPARE(Conversions(text), Conversions(english.value(id)));
    }
}

// A core application with no GUI gives applicationDirPath, on which every file path here rests.
QTEST_GUILESS_MAIN(tst_MapLoader)
#include "tst_maploader.moc"
