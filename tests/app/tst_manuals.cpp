// The manuals the build renders beside the executable.
#include <QFile>
#include <QProcess>
#include <QtTest>

class TestManuals : public QObject
{
    Q_OBJECT

private slots:
    void isAPdfWithPicturesAndPages_data();
    void isAPdfWithPicturesAndPages();
    void speaksItsLanguage_data();
    void speaksItsLanguage();
};

namespace {

QByteArray readManual(const QString& name)
{
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/help/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page count of the page tree's root: the largest /Count of a /Pages node.
int pageCount(const QByteArray& pdf)
{
    int count = 0;
    for (int node = pdf.indexOf("/Type /Pages"); node >= 0; node = pdf.indexOf("/Type /Pages", node + 1)) {
        const int end = pdf.indexOf(">>", node);
        const int key = pdf.indexOf("/Count", node);
        if (key < 0 || (end >= 0 && key > end))
            continue;
        count = std::max(count, pdf.mid(key + 6, 12).trimmed().split('\n').value(0).trimmed().toInt());
    }
    return count;
}

QString pdfText(const QString& name)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                   QCoreApplication::applicationDirPath() + QStringLiteral("/help/") + name,
                   QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

void TestManuals::isAPdfWithPicturesAndPages_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << "en.pdf";
    QTest::newRow("German") << "ger.pdf";
}

void TestManuals::isAPdfWithPicturesAndPages()
{
    QFETCH(QString, name);
    const QByteArray pdf = readManual(name);
    QVERIFY2(pdf.startsWith("%PDF-"), qPrintable(name + " is not a PDF"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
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
    for (const QString& word : words)
        QVERIFY2(text.contains(word, Qt::CaseInsensitive), qPrintable(name + " lacks " + word));
    for (const QString& word : foreign)
        QVERIFY2(!text.contains(word), qPrintable(name + " has " + word));
}

QTEST_GUILESS_MAIN(TestManuals)
#include "tst_manuals.moc"
