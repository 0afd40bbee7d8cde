/*
 * Checks the quick-save naming helpers: building a file name from a naming rule, a file type, a
 * prefix, a counter and a time; turning arbitrary text into text fit for a file name; claiming a
 * free path in a folder by creating an empty file; and the combo box entries for rules and types.
 * Each check is a pair of slots: the _data slot lists rows, and the test slot reads them with
 * QFETCH and compares them against the helpers. Rules and types travel as plain ints cast to
 * RYRULES and RYTYPE, so rows can also probe values outside the lists.
 */
#include "filewrite.h"
#include "quicksavename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Month, day, minute and second each need a leading zero: rule 0 gives "240305140709" and rule 3
// gives "2024-03-05-14-07-09".
const QDateTime kMarch5 = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
// Hour 23 shows the 24-hour clock, and year 2009 shows that the two-digit year keeps its zero, as
// in "09".
const QDateTime kNewYearsEve = QDateTime(QDate(2009, 12, 31), QTime(23, 5, 0));

}  // namespace

class TestQuickSaveName : public QObject
{
    Q_OBJECT

private slots:
    void name_data();
    void name();
    void prefixStaysInFolder_data();
    void prefixStaysInFolder();
    void safeText_data();
    void safeText();
    void claimFreeFilePath_data();
    void claimFreeFilePath();
    void claimInAMissingFolderCreatesNothing();
    void entries();
};

void TestQuickSaveName::name_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");

    // Rules 0 to 3 are time formats and rule 4 is a four-digit counter; types 0 to 3 are bmp, jpg,
    // png and tif; a non-empty prefix is joined with "-".
    QTest::newRow("yymmdd bmp") << 0 << 0 << "" << 1 << kMarch5 << "240305140709.bmp";
    QTest::newRow("yyyymmdd jpg prefix") << 1 << 1 << "cell" << 1 << kMarch5
                                         << "cell-20240305140709.jpg";
    QTest::newRow("yy-mm-dd jpg prefix") << 2 << 1 << "cell" << 1 << kMarch5
                                         << "cell-24-03-05-14-07-09.jpg";
    QTest::newRow("yyyy-mm-dd tif") << 3 << 3 << "" << 1 << kMarch5 << "2024-03-05-14-07-09.tif";
    QTest::newRow("24-hour clock") << 1 << 2 << "" << 1 << kNewYearsEve << "20091231230500.png";
    QTest::newRow("counter first") << 4 << 2 << "" << 1 << kMarch5 << "0001.png";
    QTest::newRow("counter prefix") << 4 << 0 << "abc" << 42 << kMarch5 << "abc-0042.bmp";
    // Counters above four digits are written in full, not cut.
    QTest::newRow("counter past four digits") << 4 << 2 << "" << 10000 << kMarch5 << "10000.png";
    // The counter rule never reads the time, so an invalid QDateTime still gives "0007".
    QTest::newRow("counter ignores clock") << 4 << 1 << "" << 7 << QDateTime() << "0007.jpg";
    QTest::newRow("prefix kept as typed") << 4 << 2 << " a b " << 1 << kMarch5 << " a b -0001.png";
    // A rule outside the list gives an empty name part but keeps the prefix's "-". A type outside
    // the list drops the extension and its dot. With both outside and no prefix, the name is
    // empty.
    QTest::newRow("rule above list") << 5 << 2 << "p" << 1 << kMarch5 << "p-.png";
    QTest::newRow("rule below list") << -1 << 1 << "" << 1 << kMarch5 << ".jpg";
    QTest::newRow("type above list") << 4 << 4 << "" << 1 << kMarch5 << "0001";
    QTest::newRow("type below list") << 0 << -3 << "x" << 1 << kMarch5 << "x-240305140709";
    QTest::newRow("both outside") << 99 << 99 << "" << 1 << kMarch5 << "";
}

void TestQuickSaveName::name()
{
    QFETCH(int, rule);
    QFETCH(int, type);
    QFETCH(QString, prefix);
    QFETCH(int, counter);
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);

    QCOMPARE(QuickSaveName(static_cast<RYRULES>(rule), static_cast<RYTYPE>(type), prefix, counter,
                           when),
             expected);
}

void TestQuickSaveName::prefixStaysInFolder_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("type");

    // Rule and type vary, including 99 and 99 where only the prefix is left, so the prefix alone
    // must not lead out of the folder.
    QTest::newRow("parent") << "../x" << 4 << 2;
    QTest::newRow("parent no name part") << ".." << 99 << 99;
    QTest::newRow("absolute") << "/etc/passwd" << 99 << 99;
    QTest::newRow("deep parent") << "../../../tmp/evil" << 0 << 1;
    QTest::newRow("trailing slash") << "sub/" << 3 << 3;
    QTest::newRow("dot") << "." << 99 << 99;
    // The explicit length keeps the NUL inside the string; without it the string would end at "a".
    QTest::newRow("nul") << QString::fromLatin1("a\0/b", 4) << 4 << 0;
}

void TestQuickSaveName::prefixStaysInFolder()
{
    QFETCH(QString, prefix);
    QFETCH(int, rule);
    QFETCH(int, type);

    const QString name = QuickSaveName(static_cast<RYRULES>(rule), static_cast<RYTYPE>(type), prefix,
                                       1, kMarch5);
    QVERIFY(!name.contains(QLatin1Char('/')));
    QVERIFY(!name.contains(QChar(0)));
    const QString folder = QStringLiteral("/data/shots");
    // cleanPath resolves "." and ".." parts. A name of ".." would turn "/data/shots/.." into
    // "/data", and "." or an empty name would give "/data/shots" itself, whose parent is "/data".
    // Comparing the parent with the folder therefore catches all three.
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    QCOMPARE(QFileInfo(path).path(), folder);
}

void TestQuickSaveName::safeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");

    // "/" and control characters up to 0x1f become "_". Dots are replaced in pairs from the left,
    // so "..." gives "__.", and a lone dot gives "_". Spaces and non-Latin letters stay.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("plain") << "cell_01" << "cell_01";
    QTest::newRow("single dots") << "a.b.c" << "a.b.c";
    QTest::newRow("slash") << "a/b" << "a_b";
    QTest::newRow("lone slash") << "/" << "_";
    QTest::newRow("lone dot") << "." << "_";
    QTest::newRow("two dots") << ".." << "__";
    QTest::newRow("three dots") << "..." << "__.";
    QTest::newRow("dots inside") << "a..b" << "a__b";
    QTest::newRow("dot slash") << "./" << "._";
    QTest::newRow("parent path") << "../up" << "___up";
    QTest::newRow("nul") << QString::fromLatin1("x\0y", 3) << "x_y";
    QTest::newRow("line breaks") << "a\nb\r\n" << "a_b__";
    QTest::newRow("tab") << "\ta" << "_a";
    QTest::newRow("last control character") << "\x1f" << "_";
    QTest::newRow("space kept") << " " << " ";
    QTest::newRow("non-latin") << QString::fromUtf8("Bild-日本") << QString::fromUtf8("Bild-日本");
}

void TestQuickSaveName::safeText()
{
    QFETCH(QString, text);
    QFETCH(QString, safe);

    // Together with the next two lines this checks that the mapping is exact, that
    // IsSafeFileNameText holds just for texts the mapping leaves unchanged, and that every mapped
    // text is itself accepted.
    QCOMPARE(SafeFileNameText(text), safe);
    QCOMPARE(IsSafeFileNameText(text), text == safe);
    QVERIFY(IsSafeFileNameText(SafeFileNameText(text)));
}

void TestQuickSaveName::claimFreeFilePath_data()
{
    // A name ending in "/" is a folder, one ending in "@" a link that leads nowhere.
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");

    // The result is the first free name of shot, shot-2, shot-3 and so on. A taken numbered name
    // does not skip the plain one, and a folder or a broken link of that name counts as taken.
    QTest::newRow("free") << QStringList() << ".png" << "shot.png";
    QTest::newRow("taken") << QStringList("shot.png") << ".png" << "shot-2.png";
    QTest::newRow("two taken") << QStringList({"shot.png", "shot-2.png"}) << ".png" << "shot-3.png";
    QTest::newRow("only a numbered one taken") << QStringList("shot-2.png") << ".png" << "shot.png";
    QTest::newRow("other extension") << QStringList("shot.jpg") << ".png" << "shot.png";
    QTest::newRow("a folder of that name") << QStringList("shot.png/") << ".png" << "shot-2.png";
    QTest::newRow("a link leading nowhere") << QStringList("shot.png@") << ".png" << "shot-2.png";
    QTest::newRow("no extension") << QStringList("shot") << "" << "shot-2";
}

void TestQuickSaveName::claimFreeFilePath()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, extension);
    QFETCH(QString, expected);

    QTemporaryDir folder;
    for (const QString& name : existing) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(folder.path()).mkdir(name));
        } else if (name.endsWith(QLatin1Char('@'))) {
            // chopped(1) strips the "@" marker. The link points at "nowhere" in the same folder,
            // which is never created.
            QVERIFY(QFile::link(folder.filePath("nowhere"), folder.filePath(name.chopped(1))));
        } else {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
    }
    // The claimed path is returned in full, inside the given folder.
    QCOMPARE(ClaimFreeFilePath(folder.path(), QStringLiteral("shot"), extension), folder.filePath(expected));
    // The claim is an empty file that a second claim cannot take.
    QVERIFY(QFileInfo(folder.filePath(expected)).isFile());
    QCOMPARE(QFileInfo(folder.filePath(expected)).size(), 0);
    // A second claim on the same path is refused with FileWrite::NameTaken.
    QCOMPARE(ClaimFileName(folder.filePath(expected)), FileWrite::NameTaken);
    // Claiming did not follow the broken link and create its target.
    QVERIFY(!QFile::exists(folder.filePath("nowhere")));
    for (const QString& name : existing) {
        QFile file(folder.filePath(name));
        // Folders and links are skipped; every plain file written above must still hold "kept", so
        // the claim overwrote none of them.
        if (!name.endsWith('/') && !name.endsWith('@') && file.open(QIODevice::ReadOnly))
            QCOMPARE(file.readAll(), QByteArray("kept"));
    }
}

void TestQuickSaveName::claimInAMissingFolderCreatesNothing()
{
    QTemporaryDir root;
    const QString folder = root.filePath("missing");
    // With the folder missing, the plain name is still returned as a path, and the folder is not
    // created.
    QCOMPARE(ClaimFreeFilePath(folder, QStringLiteral("shot"), ".mp4"), folder + "/shot.mp4");
    QVERIFY(!QFileInfo::exists(folder));
}

void TestQuickSaveName::entries()
{
    // The counter rule, index 4, has an empty entry. Entries are read with at(), so the counts
    // must not exceed these lists.
    const QStringList rules = {"yymmddHHMMSS", "yyyymmddHHMMSS", "yy-mm-dd-HH-MM-SS",
                               "yyyy-mm-dd-HH-MM-SS", ""};
    for (int rule = 0; rule < kQuickSaveRuleCount; ++rule)
        QCOMPARE(QuickSaveRuleEntry(static_cast<RYRULES>(rule)), rules.at(rule));
    // -1 and the count itself, one past the last, both give an empty entry; the same holds for
    // types below.
    QVERIFY(QuickSaveRuleEntry(static_cast<RYRULES>(-1)).isEmpty());
    QVERIFY(QuickSaveRuleEntry(static_cast<RYRULES>(kQuickSaveRuleCount)).isEmpty());

    const QStringList types = {"bmp", "jpg", "png", "tif"};
    for (int type = 0; type < kQuickSaveTypeCount; ++type)
        QCOMPARE(QuickSaveTypeEntry(static_cast<RYTYPE>(type)), types.at(type));
    QVERIFY(QuickSaveTypeEntry(static_cast<RYTYPE>(-1)).isEmpty());
    QVERIFY(QuickSaveTypeEntry(static_cast<RYTYPE>(kQuickSaveTypeCount)).isEmpty());
}

QTEST_GUILESS_MAIN(TestQuickSaveName)
#include "tst_quicksavename.moc"
