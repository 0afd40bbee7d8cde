/*
 * Checks the images compiled into the resources. Each name must load at its base side and at
 * double side, with device pixel ratios 1 and 2. Corners must be transparent, and every image
 * except empty needs a visible pixel. A path without a slash after the colon must resolve, and
 * each paired state image must differ from its partner.
 */
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QtTest>

// The compiled-in images, each at the size its widget shows it; the @2x file
// beside each is what Qt loads instead on a high-density screen.
class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void loadsAtBaseAndDoubleSize_data();
    void loadsAtBaseAndDoubleSize();
    void hasTransparentGround_data();
    void hasTransparentGround();
    void emptyIsFullyTransparent();
    void settingsPathWithoutSlashResolves();
    void stateImagesDiffer_data();
    void stateImagesDiffer();
};

namespace {

QString basePath(const QString& name)
{
    return QStringLiteral(":/images/%1.png").arg(name);
}

QString doublePath(const QString& name)
{
    return QStringLiteral(":/images/%1@2x.png").arg(name);
}

void addNames()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("side");

    // Names are grouped by the side length, in pixels, that their base image must have.
    const struct {
        int side;
        QStringList names;
    } groups[] = {
        {32, {"open", "save", "qsave", "set", "help", "about"}},
        {16, {"camera", "res", "exposure", "wb", "color", "light", "speed", "mode", "flip",
              "sample", "bitdepth", "histogram", "dfc", "misc", "collapse", "expansion",
              "empty"}},
        {45, {"capture", "record_start", "record_stop"}},
        {64, {"logo"}},
    };
    for (const auto& group : groups) {
        for (const QString& name : group.names)
            QTest::newRow(qPrintable(name)) << name << group.side;
    }
}

bool hasVisiblePixel(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any nonzero alpha counts as visible, however faint.
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

} // namespace

void TestImages::loadsAtBaseAndDoubleSize_data()
{
    addNames();
}

void TestImages::loadsAtBaseAndDoubleSize()
{
    QFETCH(QString, name);
    QFETCH(int, side);

    const QPixmap base(basePath(name));
    QVERIFY2(!base.isNull(), qPrintable(basePath(name)));
    QCOMPARE(base.size(), QSize(side, side));
    // An image read without an @2x name must load at ratio 1, so widgets show it at its own size.
    QCOMPARE(base.devicePixelRatio(), 1.0);

    const QPixmap twice(doublePath(name));
    QVERIFY2(!twice.isNull(), qPrintable(doublePath(name)));
    QCOMPARE(twice.size(), QSize(2 * side, 2 * side));
    // Read from an @2x name it covers the same logical area as the base image.
    QCOMPARE(twice.devicePixelRatio(), 2.0);
}

void TestImages::hasTransparentGround_data()
{
    addNames();
}

void TestImages::hasTransparentGround()
{
    QFETCH(QString, name);

    for (const QString& path : {basePath(name), doublePath(name)}) {
        const QImage image(path);
        QVERIFY2(image.hasAlphaChannel(), qPrintable(path));
        // The width also gives the bottom row, because loadsAtBaseAndDoubleSize requires every
        // image to be square.
        const int last = image.width() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            QVERIFY2(qAlpha(image.pixel(corner)) == 0, qPrintable(path));
        // The empty image is exempt here; emptyIsFullyTransparent checks that it has no visible
        // pixel at all.
        if (name != QLatin1String("empty"))
            QVERIFY2(hasVisiblePixel(image), qPrintable(path));
    }
}

void TestImages::emptyIsFullyTransparent()
{
    for (const QString& path : {basePath("empty"), doublePath("empty")})
        QVERIFY2(!hasVisiblePixel(QImage(path)), qPrintable(path));
}

void TestImages::settingsPathWithoutSlashResolves()
{
    // No slash follows the colon, and it must still load the same file as ":/images/set.png".
    const QImage written(QStringLiteral(":images/set.png"));
    QVERIFY(!written.isNull());
    QCOMPARE(written, QImage(basePath("set")));
}

void TestImages::stateImagesDiffer_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("record") << "record_start" << "record_stop";
    QTest::newRow("panel") << "collapse" << "expansion";
    QTest::newRow("save") << "save" << "qsave";
}

void TestImages::stateImagesDiffer()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    // QImage comparison looks at pixel contents, so two identical files under different names
    // would fail.
    QVERIFY(QImage(basePath(first)) != QImage(basePath(second)));
    QVERIFY(QImage(doublePath(first)) != QImage(doublePath(second)));
}

QTEST_MAIN(TestImages)
#include "tst_images.moc"
