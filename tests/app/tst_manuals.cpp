// The manuals the build renders beside the executable.
#include "patience.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

// Each slot ending in _data supplies the rows that the slot of the same stem reads with QFETCH.
class TestManuals : public QObject
{
    Q_OBJECT

private slots:
    void isAPdfWithPicturesAndPages_data();
    void isAPdfWithPicturesAndPages();
    void speaksItsLanguage_data();
    void speaksItsLanguage();
    void windowPictureShowsTheLivePicture_data();
    void windowPictureShowsTheLivePicture();
    void headingsStandWithTheirText_data();
    void headingsStandWithTheirText();
};

namespace {

// Manuals are looked for in a help folder beside the test executable. A missing or unreadable file
// yields an empty array, which then fails the %PDF- check with the file name in the message.
QByteArray readManual(const QString& name)
{
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/help/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page count of the page tree's root: the largest /Count of a /Pages node.
int pageCount(const QByteArray& pdf)
{
    // Starts at 0, so a file without a page tree gives 0 and fails the more-than-five check.
    int count = 0;
    // Each hit is a page tree node. Since a node's /Count covers only the pages below it, the root
    // holds the largest one, and taking the maximum finds it without following object references.
    for (int node = pdf.indexOf("/Type /Pages"); node >= 0; node = pdf.indexOf("/Type /Pages", node + 1)) {
        const int end = pdf.indexOf(">>", node);
        const int key = pdf.indexOf("/Count", node);
        // A /Count found beyond the node's first ">>" belongs to a later object, so that node is
        // skipped; when no ">>" follows, the /Count is taken.
        if (key < 0 || (end >= 0 && key > end))
            continue;
        // Skips the six characters of "/Count" and reads twelve more: for "/Count 12\n/Kids [" the
        // slice " 12\n/Kids [" trims to "12\n/Kids [", its first line is "12", and the result is
        // 12; text that is not a number gives 0.
        count = std::max(count, pdf.mid(key + 6, 12).trimmed().split('\n').value(0).trimmed().toInt());
    }
    return count;
}

QString pdfText(const QString& name)
{
    // With "-" as output, pdftotext writes UTF-8 text to standard output. A timeout, a nonzero
    // exit or a missing tool all give an empty string, which the caller reports as no text read.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                   QCoreApplication::applicationDirPath() + QStringLiteral("/help/") + name,
                   QStringLiteral("-")});
    if (!process.waitForFinished(kPatienceMs) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One text line or picture of a page, as pdftohtml finds it.
struct PageItem {
    // Vertical position as pdftohtml reports it; each page is sorted on it after reading.
    int top = 0;
    int fontSize = 0;  // 0 for a picture
    // Empty for a picture.
    QString text;
    // Full path of the extracted picture file; empty for a text line.
    QString picture;
};

// The pages of a manual from their top, each text line with the size of its
// font, each picture extracted into the folder.
QVector<QVector<PageItem>> readPages(const QString& name, const QString& folder)
{
    QProcess process;
    // With -xml, pdftohtml writes page.xml and the page pictures into the given folder under the
    // "page" stem, which is why the XML is opened from there.
    process.start(QStringLiteral("pdftohtml"),
                  {QStringLiteral("-xml"), QStringLiteral("-q"),
                   QCoreApplication::applicationDirPath() + QStringLiteral("/help/") + name,
                   folder + QStringLiteral("/page")});
    if (!process.waitForFinished(kPatienceMs) || process.exitCode() != 0)
        return {};
    QFile file(folder + QStringLiteral("/page.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVector<QVector<PageItem>> pages;
    // fontspec elements declare an id and a size that later text elements refer to by id; a font
    // id not declared before its text gives size 0.
    QMap<QString, int> fontSizes;
    QXmlStreamReader xml(&file);
    // Reads the XML in one pass, looking only at start elements. Each page element opens a new
    // list that the following image and text elements go into, so items before the first page are
    // dropped.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringRef element = xml.name();
        if (element == QLatin1String("page")) {
            pages.append(QVector<PageItem>());
        } else if (element == QLatin1String("fontspec")) {
            fontSizes.insert(attributes.value("id").toString(), attributes.value("size").toInt());
        } else if (!pages.isEmpty() && element == QLatin1String("image")) {
            const QString source = attributes.value("src").toString();
            // A relative src is joined to the output folder, so QImage can open it regardless of
            // the working directory.
            pages.last().append({attributes.value("top").toInt(), 0, QString(),
                                 QFileInfo(source).isAbsolute() ? source : folder + QLatin1Char('/') + source});
        } else if (!pages.isEmpty() && element == QLatin1String("text")) {
            const int top = attributes.value("top").toInt();
            const int size = fontSizes.value(attributes.value("font").toString());
            // IncludeChildElements flattens child markup such as bold or italic runs into the
            // line's text; the default mode would raise an error on such children.
            pages.last().append({top, size, xml.readElementText(QXmlStreamReader::IncludeChildElements), QString()});
        }
    }
    for (QVector<PageItem>& page : pages)
        std::stable_sort(page.begin(), page.end(), [](const PageItem& a, const PageItem& b) { return a.top < b.top; });
    return pages;
}

// Shared by the three _data slots that run once per manual; the column name must match
// QFETCH(QString, name) in each test.
void addManualRows()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << "en.pdf";
    QTest::newRow("German") << "ger.pdf";
}

}  // namespace

void TestManuals::isAPdfWithPicturesAndPages_data()
{
    addManualRows();
}

void TestManuals::isAPdfWithPicturesAndPages()
{
    QFETCH(QString, name);
    const QByteArray pdf = readManual(name);
    QVERIFY2(pdf.startsWith("%PDF-"), qPrintable(name + " is not a PDF"));
    // Trimming lets the file end with a newline after the %%EOF marker.
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    // The failure message shows the page count that was found.
    QVERIFY2(pageCount(pdf) > 5, qPrintable(QString::number(pageCount(pdf))));
    // The window, the panel column, the preferences and the About box.
    QVERIFY(pdf.count("/Subtype /Image") >= 4);
}

void TestManuals::speaksItsLanguage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("foreign");

    // Also the UVC cameras: their video device, their movies, and the Open dialog's types.
    const QStringList english{"LumvarnX",    "Exposure", "White balance", "Dark field", "Quick save",
                              "Recording",   "Preferences", "Histogram", "stand-in", "xdg-open",
                              "UVC cameras", "/dev/video", ".mov", ".tiff", "Version " LX_VERSION " for Linux"};
    const QStringList german{"LumvarnX", "Belichtung", "Weißabgleich", "Dunkelbild", "Schnellspeichern",
                             "Aufnahme", "Einstellungen", "Histogramm", "Stellvertreter", "xdg-open",
                             "UVC-Kameras", "/dev/video", ".mov", ".tiff", "Version " LX_VERSION " für Linux"};
    // Each manual must also lack two terms of the other language, so a manual built from the wrong
    // text fails.
    QTest::newRow("English") << "en.pdf" << english << QStringList{"Belichtung", "Weißabgleich"};
    QTest::newRow("German") << "ger.pdf" << german << QStringList{"White balance", "Preferences"};
}

void TestManuals::speaksItsLanguage()
{
    QFETCH(QString, name);
    QFETCH(QStringList, words);
    QFETCH(QStringList, foreign);
    const QString text = pdfText(name);
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) read no text");
    // Expected words match in any case, so "white balance" in running text satisfies "White
    // balance". The foreign words below must be absent only in their exact case.
    for (const QString& word : words)
        QVERIFY2(text.contains(word, Qt::CaseInsensitive), qPrintable(name + " lacks " + word));
    for (const QString& word : foreign)
        QVERIFY2(!text.contains(word), qPrintable(name + " has " + word));
}

void TestManuals::windowPictureShowsTheLivePicture_data()
{
    addManualRows();
}

// The first picture is the window with the stand-ins' first camera open.
void TestManuals::windowPictureShowsTheLivePicture()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    // The temporary folder lives until the test ends, so the extracted picture stays on disk while
    // it is loaded.
    const QVector<QVector<PageItem>> pages = readPages(name, folder.path());
    QVERIFY2(!pages.isEmpty(), "pdftohtml (poppler-utils) read no page");
    // The first picture of the first page in top order.
    const auto picture = std::find_if(pages.first().begin(), pages.first().end(),
                                      [](const PageItem& item) { return !item.picture.isEmpty(); });
    QVERIFY(picture != pages.first().end());
    const QImage window(picture->picture);
    QVERIFY(!window.isNull());

    // Right of the panel column the view shows the test chart, not the
    // white of a view that has no frame yet.
    const QRect middle(window.width() / 2, window.height() * 35 / 100, window.width() * 3 / 10,
                       window.height() * 35 / 100);
    // The rectangle starts at half the width and 35% of the height, and spans 30% of the width and
    // 35% of the height. For a 1000 x 600 picture it covers x 500..799 and y 210..419, which is
    // 63000 pixels, because right() and bottom() are inclusive.
    int white = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor pixel = window.pixelColor(x, y);
            // A pixel counts as white when all three channels are at least 235.
            if (std::min({pixel.red(), pixel.green(), pixel.blue()}) >= 235)
                ++white;
        }
    }
    // Fails when half or more of the area is white, which is 31500 pixels in the 1000 x 600
    // example.
    QVERIFY2(white < middle.width() * middle.height() / 2,
             qPrintable(QStringLiteral("%1 of %2 pixels white").arg(white).arg(middle.width() * middle.height())));
}

void TestManuals::headingsStandWithTheirText_data()
{
    addManualRows();
}

void TestManuals::headingsStandWithTheirText()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    const QVector<QVector<PageItem>> pages = readPages(name, folder.path());
    // Also guards the page loop below: fewer than six pages fail here, including none at all when
    // pdftohtml is missing.
    QVERIFY2(pages.size() > 5, "pdftohtml (poppler-utils) read no page");

    // Headings are the lines in a font larger than the text's.
    QMap<int, int> linesPerSize;
    // Counts text lines per font size; pictures have size 0 and are left out.
    for (const QVector<PageItem>& page : pages) {
        for (const PageItem& item : page) {
            if (item.fontSize > 0)
                ++linesPerSize[item.fontSize];
        }
    }
    // The body text size is the size with the most lines. QMap iterates keys in ascending order
    // and max_element keeps the first maximum, so on a tie the smaller size wins; for {10: 400,
    // 12: 30, 16: 12} it is 10.
    const int textSize = std::max_element(linesPerSize.constKeyValueBegin(), linesPerSize.constKeyValueEnd(),
                                          [](auto a, auto b) { return a.second < b.second; })
                             ->first;

    QStringList alone;
    for (int i = 0; i < pages.size(); ++i) {
        // A copy, so the page number can be dropped without changing pages.
        QVector<PageItem> page = pages.at(i);
        // A last line equal to the page's one-based number, such as "7" on the seventh page, is
        // taken as the page number and removed before the check.
        if (!page.isEmpty() && page.last().text.trimmed() == QString::number(i + 1))
            page.removeLast();
        // A page whose last remaining item is set larger than body text ends in a heading whose
        // text begins on the next page. A picture has size 0, so a picture as last item never
        // counts.
        if (!page.isEmpty() && page.last().fontSize > textSize)
            alone << QStringLiteral("page %1: %2").arg(i + 1).arg(page.last().text);
    }
    // All offending headings appear in one failure message, separated by semicolons.
    QVERIFY2(alone.isEmpty(), qPrintable(alone.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(TestManuals)
#include "tst_manuals.moc"
