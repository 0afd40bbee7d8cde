/*
 * Table-driven tests of BoundedFormat::Fill, which puts arguments into the named conversions of a
 * pattern and limits the result's UTF-8 size. fill covers the order of substitution, copying of
 * unnamed conversions, percent escapes, running out of arguments and the byte cut.
 * neverCutsInsideACharacter feeds texts with multi-byte characters and checks that the cut lands
 * on a character boundary within the limit.
 */
#include "boundedformat.h"

#include <QtTest>

class TestBoundedFormat : public QObject
{
    Q_OBJECT

private slots:
    void fill_data();
    void fill();
    void neverCutsInsideACharacter_data();
    void neverCutsInsideACharacter();
};

void TestBoundedFormat::fill_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("conversions");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("result");

    // In most rows "%s" is the only conversion that takes arguments.
    const QStringList s{"%s"};
    QTest::newRow("two strings in order") << "%s fps, %s frames" << s << QStringList{"25.0", "100"} << 256
                                          << "25.0 fps, 100 frames";
    // %d, %n, %x and %p are not named, so they are copied unchanged and the one argument goes to
    // %s.
    QTest::newRow("other conversions are copied") << "%d %n %x %s %p" << s << QStringList{"a"} << 256
                                                  << "%d %n %x a %p";
    // A conversion left without an argument stays in the text as written.
    QTest::newRow("a third conversion has no argument") << "%s/%s/%s" << s << QStringList{"1", "2"} << 256
                                                        << "1/2/%s";
    // Inserted arguments are not scanned again, so their own percent signs survive.
    QTest::newRow("arguments are not patterns") << "[%s]" << s << QStringList{"%s%n"} << 256 << "[%s%n]";
    QTest::newRow("double percent is one percent") << "100%% %s" << s << QStringList{"x"} << 256 << "100% x";
    // "%%" is consumed as one literal percent, so the following s is plain text and the argument
    // goes unused.
    QTest::newRow("double percent before s is no conversion") << "%%s" << s << QStringList{"x"} << 256
                                                              << "%s";
    QTest::newRow("lone percent at the end") << "50%" << s << QStringList{"x"} << 256 << "50%";
    QTest::newRow("empty pattern") << "" << s << QStringList{"x"} << 256 << "";
    // With two named conversions the arguments are taken in turn: %d gets "3" and %u gets "9".
    QTest::newRow("several named conversions") << "%d of %u" << QStringList{"%d", "%u"}
                                               << QStringList{"3", "9"} << 256 << "3 of 9";
    // "123456 fps" is 10 bytes; the limit of 8 keeps "123456 f".
    QTest::newRow("cut at the limit") << "%s fps" << s << QStringList{"123456"} << 8 << "123456 f";
    QTest::newRow("zero limit") << "%s" << s << QStringList{"1"} << 0 << "";
}

void TestBoundedFormat::fill()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, conversions);
    QFETCH(QStringList, args);
    QFETCH(int, maxBytes);
    QFETCH(QString, result);
    QCOMPARE(BoundedFormat::Fill(pattern, conversions, args, maxBytes), result);
}

void TestBoundedFormat::neverCutsInsideACharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("result");

    const QString e = QString::fromUtf8("\xc3\xa9");              // 2 bytes
    const QString yen = QString::fromUtf8("\xe5\x86\x86");        // 3 bytes
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80");  // 4 bytes, a surrogate pair
    // One byte plus a two-byte character is 3 bytes and fits exactly; a limit of 2 would split the
    // character, so only "a" is kept.
    QTest::newRow("two-byte character fits") << "a" + e << 3 << "a" + e;
    QTest::newRow("two-byte character does not fit") << "a" + e << 2 << "a";
    // Two three-byte characters make 6 bytes; a limit of 5 keeps only the first.
    QTest::newRow("three-byte character") << yen + yen << 5 << yen;
    // The four-byte character is two UTF-16 units in a QString; the cut must keep or drop the pair
    // together.
    QTest::newRow("four-byte character whole") << smile + "b" << 4 << smile;
    QTest::newRow("four-byte character not split") << "a" + smile << 4 << "a";
}

void TestBoundedFormat::neverCutsInsideACharacter()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, result);
    // The text serves as the pattern with no arguments; it holds no %s, so Fill only applies the
    // byte limit.
    const QString cut = BoundedFormat::Fill(text, {"%s"}, {}, maxBytes);
    QCOMPARE(cut, result);
    QVERIFY(cut.toUtf8().size() <= maxBytes);
    // A split character would not survive the UTF-8 round trip, so equality shows that the cut
    // fell between characters.
    QCOMPARE(QString::fromUtf8(cut.toUtf8()), cut);
}

QTEST_GUILESS_MAIN(TestBoundedFormat)
#include "tst_boundedformat.moc"
