/*
 * Tests WriteWholeFile against each thing that can already hold the target name: nothing, a
 * regular file, a symbolic link to a file, and a link to nowhere. Each row writes "newer" to
 * picture.png in a fresh temporary folder, then checks the returned status, checks that the folder
 * lists the same entries as before plus the new file when the name was free, and checks where the
 * content landed.
 */
#include "filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // True only when the whole content was written.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // An unreadable file reads as empty, which no row expects, so a failed read fails the
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestFileWrite : public QObject
{
    Q_OBJECT

private slots:
    // What holds the name decides; nothing but the new file is ever left.
    void writeWholeFile_data()
    {
        QTest::addColumn<QString>("held");  // "", "file", "link to a file" or "link to nowhere"
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("result");

        // Results are compared as ints to match the int column.
        const int written = int(FileWrite::Written), taken = int(FileWrite::NameTaken);
        QTest::newRow("free") << "" << false << written;
        QTest::newRow("file kept") << "file" << false << taken;
        // A dangling link counts as a taken name too, even though no file stands behind it.
        QTest::newRow("link to nowhere kept") << "link to nowhere" << false << taken;
        QTest::newRow("file replaced") << "file" << true << written;
        QTest::newRow("link's target replaced") << "link to a file" << true << written;
    }

    void writeWholeFile()
    {
        QFETCH(QString, held);
        QFETCH(bool, replace);
        QFETCH(int, result);
        QTemporaryDir folder;
        const QString path = folder.filePath("picture.png");
        const QString target = folder.filePath("target.png");
        if (held == QLatin1String("file")) {
            QVERIFY(writeFile(path, "older"));
            // An owner-only mode is set so that the final check can tell whether a replacement
            // keeps the original permissions.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        } else if (held.startsWith(QLatin1String("link"))) {
            if (held == QLatin1String("link to a file"))
                QVERIFY(writeFile(target, "older"));
            // path becomes the link and target what it points at. For "link to nowhere" the target
            // is never created, so the link dangles.
            QVERIFY(QFile::link(target, path));
        }
        // Hidden and system entries are listed as well; QDir::System is what makes broken links
        // appear, so a leftover temporary file or link would show up in the comparison.
        const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);

        QCOMPARE(int(WriteWholeFile("newer", path, replace)), result);
        const bool wrote = result == int(FileWrite::Written);
        QStringList after = before;
        if (held.isEmpty())
            after << "picture.png";
        // Equal listings mean the write left no extra entry behind and removed none; the file's
        // name stays the only addition.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), after);
        if (held == QLatin1String("link to a file")) {
            // Replacing through a link writes into the target and keeps the link itself as a link.
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(contentOf(target), QByteArray("newer"));
        } else if (held != QLatin1String("link to nowhere")) {
            QCOMPARE(contentOf(path), QByteArray(wrote ? "newer" : "older"));
        }
        if (held == QLatin1String("file"))
            QCOMPARE(QFileInfo(path).permissions() & ~QFile::Permissions(0x0F00), QFile::ReadOwner | QFile::WriteOwner);
    }
};

QTEST_GUILESS_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
