/*
 * Drives the main window through MainWindowHarness over simulated Zizozud and Kestnam cameras,
 * plus a fake UVC camera in one test, to check stills, quick saves, opening image files and saving
 * them. Each test configures the harness with kScenario, creates the window and opens a camera
 * from the list, then steps frames by hand, so each still or quick save can be matched to a
 * sequence number read back from row 0. The harness script stands in for the user: file dialog
 * answers, chosen filters and message box replies are queued before an action, and the boxes and
 * dialog filters it records are checked afterwards. Quick-save settings are written to the
 * application store before the window is created, and FileSizeLimit blocks stand in for a full
 * disk. The PNG and BMP builders make small files that claim large picture sizes.
 */
#include "fifoguard.h"
#include "filesizelimit.h"
#include "imagefile.h"
#include "imagesavefile.h"
#include "maintabwidget.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maploader.h"
#include "patience.h"
#include "quicksavename.h"
#include "ryuvcid.h"
#include "videoview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Two Zizozud cameras and one Kestnam camera of 320 x 240; the tests address them in list order as
// Zed = (Z, 0), Tiny = (Z, 1) and Kes = (K, 0).
const QString kScenario = QStringLiteral(
    R"({"zizozud": [{"name": "Zed", "model": "Z-Multi"}, {"name": "Tiny", "model": "Z-Tiny"}],
        "kestnam": [{"name": "Kes", "width": 320, "height": 240}]})");

const SimSdkControl::Library Z = SimSdkControl::Zizozud;
const SimSdkControl::Library K = SimSdkControl::Kestnam;

// The store holding the AutoSave settings the window uses; tests write to it before the window is
// created.
QSettings applicationStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
                     QStringLiteral("LumvarnX"));
}

QString text(const char* id)
{
    return MapLoader(LANG_DEFAULT).GetMap().value(QLatin1String(id));
}

// The marker and sequence number the stand-in writes into row 0.
bool hasStillMarker(const QImage& image)
{
    return image.pixelColor(0, 0) == QColor(0, 255, 255);
}

int sequenceOf(const QImage& image)
{
    // Row 0 is read from an RGB888 copy, so its bytes are packed three per pixel whatever format
    // the image came in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    return int(SimSdkControl::sequenceOf(rgb.constScanLine(0)));
}

QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888);
}

// Mean difference of the channels of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    // Adds up the absolute byte differences over every channel and divides by the number of
    // channel bytes, so the result lies between 0 and 255; only a's height and width are walked,
    // so b must be at least as large.
    const QImage x = rgb(a), y = rgb(b);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width() * 3; ++col)
            sum += qAbs(int(x.constScanLine(row)[col]) - int(y.constScanLine(row)[col]));
    }
    return sum / (x.width() * x.height() * 3);
}

// Big-endian 32-bit value, as PNG and zlib write them.
QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The little-endian counterpart, used for the BMP header fields.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Bitwise CRC-32 with the reflected polynomial that PNG uses. 0u - (crc & 1u) is all ones when the
// low bit is set and zero otherwise, so the polynomial is XORed in only then; the value starts at
// all ones and is complemented at the end.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Length of the data alone, then type and data, then the CRC over type and data only.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type) + data;
    return be32(quint32(data.size())) + body + be32(crc32(body));
}

// A zlib stream of `count` zero bytes in one fixed-Huffman deflate block: a
// literal, then back-references of 258 bytes at distance 1, 13 bits each.
QByteArray zlibZeros(qint64 count)
{
    // Two zlib header bytes, then one deflate block packed least significant bit first.
    QByteArray out("\x78\x01", 2);
    quint64 bits = 0;
    int used = 0;
    // Appends the low length bits of value at bit position used and flushes whole bytes; used
    // stays below 8 between calls, so the 64-bit buffer cannot overflow.
    const auto put = [&](quint32 value, int length) {
        bits |= quint64(value) << used;
        used += length;
        while (used >= 8) {
            out.append(char(bits & 0xFF));
            bits >>= 8;
            used -= 8;
        }
    };
    // Huffman codes go most significant bit first.
    const auto code = [&](quint32 value, int length) {
        quint32 reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((value >> i) & 1u) << (length - 1 - i);
        put(reversed, length);
    };
    put(1, 1);  // last block
    put(1, 2);  // fixed codes
    qint64 left = count;
    // The first zero is a literal so that back-references at distance 1 have a byte to copy. For a
    // count of 517 this gives the literal, two 258-byte references and no trailing literals: 3 + 8
    // + 26 + 7 = 44 bits, padded to 6 bytes.
    if (left > 0) {
        code(0x30, 8);  // literal 0
        --left;
    }
    for (; left >= 258; left -= 258) {
        code(0xC5, 8);  // length 258
        code(0, 5);     // distance 1
    }
    // Any remainder below 258 zeros is written as literals.
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7);  // end of block
    // Fills the last partial byte with zero bits before the checksum.
    if (used > 0)
        put(0, 8 - used);
    // Adler-32 of zeros: the byte sum stays 1, the running sum is the count.
    return out + be32(quint32((count % 65521) << 16 | 1));
}

// A valid one-bit grey PNG of zeros: a small file that decodes into a
// picture of the given size.
QByteArray pngBomb(quint32 width, quint32 height)
{
    // Thirteen bytes: the width, the height and five fixed bytes for the one-bit grey format.
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x01\x00\x00\x00\x00", 5);
    // Width 40 gives 1 + 47 / 8 = 6 bytes a row, so 40 x 25 needs 150 zeros; 16001 x 16001 needs
    // 2002 bytes a row, about 32 MB of zeros that compress to roughly 200 KB.
    const qint64 rowBytes = 1 + (qint64(width) + 7) / 8;  // filter byte and pixels
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
           + pngChunk("IDAT", zlibZeros(rowBytes * height)) + pngChunk("IEND", QByteArray());
}

// Only the headers of a 24-bit BMP, which claim the size; no pixels follow.
QByteArray bmpHeaderOnly(quint32 width, quint32 height)
{
    // The 40-byte info header with the claimed width and height; the other fields are fixed.
    QByteArray info = le32(40) + le32(width) + le32(height);
    info += QByteArray("\x01\x00\x18\x00", 4) + le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0)
            + le32(0);
    // The file size and the pixel offset are both 54, the two headers together, so the file ends
    // where the pixels would start.
    return QByteArray("BM", 2) + le32(54) + le32(0) + le32(54) + info;
}

// The language text with its "%s" conversions filled in order.
QString filled(const QString& pattern, const QStringList& args)
{
    // Only the pattern is split, so a "%s" inside an argument stays as typed, and missing
    // arguments become empty: "a %s b %s" with {"x"} gives "a x b ".
    QStringList parts = pattern.split(QStringLiteral("%s"));
    QString result = parts.takeFirst();
    for (int i = 0; i < parts.size(); ++i)
        result += args.value(i) + parts.at(i);
    return result;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

}  // namespace

class TestMainWindowStills : public QObject
{
    Q_OBJECT

private:
    // A window with the stored quick-save settings, showing `camera` live.
    bool openCamera(MainWindowHarness& h, const QString& camera, SimSdkControl::Library lib,
                    int index)
    {
        // Waits up to kPatienceMs for the camera to be listed; returns true only if it then
        // streams and one frame can be stepped, so a frame is on screen when this returns.
        if (!h.configure(kScenario))
            return false;
        h.createWindow();
        if (!QTest::qWaitFor([&] { return h.cameraLineTexts().contains(camera); }, kPatienceMs))
            return false;
        h.clickCamera(camera);
        return h.sdk().isStreaming(lib, index) && h.stepFrames(lib, index, 1);
    }

    // A window without a camera whose open dialog answers `path`.
    bool startWithFileToOpen(MainWindowHarness& h, const QString& path)
    {
        if (!h.configure(kScenario))
            return false;
        h.createWindow();
        // The queued name answers the next open dialog; the caller then triggers tool action 0
        // itself.
        h.script().openFileNames.enqueue(path);
        return true;
    }

    // Takes a still of the open Zizozud camera and waits for its tab.
    bool snapZizozud(MainWindowHarness& h)
    {
        // Frames are stepped inside the wait because the still arrives with a frame after the
        // click; the wait ends once there is exactly one more tab.
        const int tabs = h.tabs()->count();
        h.snapButton()->click();
        return QTest::qWaitFor(
            [&] {
                h.stepFrames(Z, 0, 1);
                return h.tabs()->count() == tabs + 1;
            },
            kPatienceMs);
    }

private slots:
    void zizozudStillsBecomeNumberedImageTabs()
    {
        MainWindowHarness h;
        // Each still is 2048 x 1536, carries the marker and its own number 1 to 3, and opens
        // unsaved as a picture tab rather than a video.
        QVERIFY(openCamera(h, "Zed", Z, 0));
        for (int i = 0; i < 3; ++i)
            QVERIFY(snapZizozud(h));
        // Still tabs are titled by their still number; the live tab at index 0 is left out of the
        // comparison.
        QCOMPARE(h.tabTitles().mid(1), QStringList({"1", "2", "3"}));
        // The live tab stays in front.
        QCOMPARE(h.tabs()->currentIndex(), 0);
        for (int i = 1; i <= 3; ++i) {
            const QImage still = h.shownImage(i);
            QCOMPARE(still.size(), QSize(2048, 1536));
            QVERIFY(hasStillMarker(still));
            QCOMPARE(sequenceOf(still), i);
            QVERIFY(!h.view(i)->IsSaved());
            QVERIFY(!h.view(i)->IsVideo());
        }
    }

    void stillsAreNumberedAcrossCameras()
    {
        MainWindowHarness h;
        QVERIFY(openCamera(h, "Zed", Z, 0));
        QVERIFY(snapZizozud(h));
        // Closing both tabs closes the Zizozud camera. The Kestnam still that follows is numbered
        // 2, so the count carries on across cameras.
        QVERIFY(h.closeTab(1));
        QVERIFY(h.closeTab(0));
        QVERIFY(!h.sdk().isOpen(Z, 0));
        QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains("Kes"), kPatienceMs);
        h.clickCamera("Kes");
        QVERIFY(h.sdk().isStreaming(K, 0));
        h.snapButton()->click();
        QVERIFY(h.stepFrames(K, 0, 1));
        QCOMPARE(h.tabTitles().value(1), QStringLiteral("2"));
    }

    void kestnamGrabUsesTheNextFrameAfterTheSwap()
    {
        MainWindowHarness h;
        QVERIFY(openCamera(h, "Kes", K, 0));
        // openCamera showed frame 1 and two more steps show frames 2 and 3. After the click no tab
        // appears until the next frame, number 4, which becomes the still.
        QVERIFY(h.stepFrames(K, 0, 2));
        h.snapButton()->click();
        QCOMPARE(h.tabs()->count(), 1);
        QVERIFY(h.stepFrames(K, 0, 1));
        QCOMPARE(h.tabTitles().mid(1), QStringList("1"));
        const QImage still = h.shownImage(1);
        QCOMPARE(sequenceOf(still), 4);
        // The still is the frame as shown, that is after the byte swap.
        QCOMPARE(rgb(still), rgb(h.shownImage(0)));
        // A grab is one-shot.
        QVERIFY(h.stepFrames(K, 0, 2));
        QCOMPARE(h.tabs()->count(), 2);
    }

    void quickSaveNames_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("name");

        // Each row pairs stored settings with the single file name expected at 2024-03-05
        // 14:07:09: five name rules, four types by index, and an empty or "cell" prefix joined by
        // a hyphen. That makes 40 rows, plus the four edge rows below.
        const struct {
            int rule;
            const char* part;
        } rules[] = {{0, "240305140709"},
                     {1, "20240305140709"},
                     {2, "24-03-05-14-07-09"},
                     {3, "2024-03-05-14-07-09"},
                     {4, "0001"}};
        const char* const types[] = {".bmp", ".jpg", ".png", ".tif"};
        for (const auto& r : rules) {
            for (int type = 0; type < 4; ++type) {
                for (const QString& prefix : {QString(), QStringLiteral("cell")}) {
                    const QString name = (prefix.isEmpty() ? QString() : prefix + "-")
                                         + QLatin1String(r.part) + QLatin1String(types[type]);
                    QTest::addRow("%d-%d-%s", r.rule, type, qPrintable(prefix))
                        << r.rule << type << prefix << name;
                }
            }
        }
        // A stored prefix cannot leave the folder.
        QTest::newRow("prefix with a path") << 4 << 2 << QStringLiteral("../up") << QStringLiteral("___up-0001.png");
        // A stored rule or type outside its list is taken as the default.
        QTest::newRow("rule outside the list") << 9 << 2 << QStringLiteral("cell") << QStringLiteral("cell-0001.png");
        QTest::newRow("type outside the list") << 4 << 7 << QString() << QStringLiteral("0001.png");
        // -1 as a rule and 4 as a type are both outside their lists, so the default counter name
        // and .png apply.
        QTest::newRow("both outside the list") << -1 << 4 << QString() << QStringLiteral("0001.png");
    }

    void quickSaveNames()
    {
        QFETCH(int, rule);
        QFETCH(int, type);
        QFETCH(QString, prefix);
        QFETCH(QString, name);

        QTemporaryDir folder;
        MainWindowHarness h;
        {
            // The QSettings object is scoped so that it is destroyed, writing its values out,
            // before the window is created.
            QSettings store = applicationStore();
            store.setValue("AutoSavePath", folder.path());
            store.setValue("AutoSaveRules", rule);
            store.setValue("AutoSaveType", type);
            store.setValue("AutoSavePrefix", prefix);
        }
        // A fixed clock makes every date-time name predictable.
        h.script().now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        QVERIFY(openCamera(h, "Tiny", Z, 1));

        QVERIFY(h.toolAction(2)->isEnabled());
        // The request is served by the next frame; that frame is the only file written and must
        // carry the expected name.
        h.toolAction(2)->trigger();
        QVERIFY(h.stepFrames(Z, 1, 1));
        const QImage shown = h.shownImage(0);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList(name));
        const QImage written(folder.filePath(name));
        // Tiny's frames are 5 x 4. JPEG (type 1) is lossy, so it is checked by a mean difference
        // below 40; the other types must match the shown frame byte for byte.
        QCOMPARE(written.size(), QSize(5, 4));
        if (type == 1)
            QVERIFY(meanDifference(written, shown) < 40);
        else
            QCOMPARE(rgb(written), rgb(shown));
        // Only the frame after the request is written.
        QVERIFY(h.stepFrames(Z, 1, 1));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    }

    void quickSavesOfTwoRunsKeepEveryFile()
    {
        QTemporaryDir folder;
        MainWindowHarness h;
        applicationStore().setValue("AutoSavePath", folder.path());
        QVERIFY(openCamera(h, "Tiny", Z, 1));
        for (int i = 0; i < 2; ++i) {
            QVERIFY(h.toolAction(2)->isEnabled());
            h.toolAction(2)->trigger();
            QVERIFY(h.stepFrames(Z, 1, 1));
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"0001.png", "0002.png"}));
        // A gap left by the user is filled; counting then goes on past the taken numbers.
        QVERIFY(QFile::rename(folder.filePath("0002.png"), folder.filePath("0003.png")));

        // The second run starts from a new window over the same folder, so any numbering it uses
        // must come from the files already there.
        h.window()->close();
        h.destroyWindow();
        h.createWindow();
        QVERIFY(QTest::qWaitFor([&] { return h.cameraLineTexts().contains("Tiny"); }, kPatienceMs));
        h.clickCamera("Tiny");
        QVERIFY(h.stepFrames(Z, 1, 3));
        for (int i = 0; i < 2; ++i) {
            QVERIFY(h.toolAction(2)->isEnabled());
            h.toolAction(2)->trigger();
            QVERIFY(h.stepFrames(Z, 1, 1));
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 QStringList({"0001.png", "0002.png", "0003.png", "0004.png"}));
        // The expected numbers show the reopened stream counting from 1 again: three steps show
        // frames 1 to 3, and the saves take frames 4 and 5. Frame 4 fills the gap at 0002, frame 5
        // goes to 0004 past the taken 0003, and 0001 and 0003 keep frames 2 and 3 of the first
        // run.
        QCOMPARE(sequenceOf(QImage(folder.filePath("0001.png"))), 2);
        QCOMPARE(sequenceOf(QImage(folder.filePath("0003.png"))), 3);
        QCOMPARE(sequenceOf(QImage(folder.filePath("0002.png"))), 4);
        QCOMPARE(sequenceOf(QImage(folder.filePath("0004.png"))), 5);
    }

    void dateTimeSavesInOneSecondKeepEveryFile()
    {
        QTemporaryDir folder;
        MainWindowHarness h;
        {
            QSettings store = applicationStore();
            store.setValue("AutoSavePath", folder.path());
            store.setValue("AutoSaveRules", 2);
            store.setValue("AutoSavePrefix", "cell");
        }
        h.script().now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        QVERIFY(openCamera(h, "Tiny", Z, 1));
        for (int i = 0; i < 3; ++i) {
            h.toolAction(2)->trigger();
            QVERIFY(h.stepFrames(Z, 1, 1));
        }
        // Rule 2 with the prefix cell gives the same base name to all three saves within one
        // second; the second and third get -2 and -3. entryList sorts by name and '-' comes before
        // '.', so the suffixed names are listed first.
        const QString name = QStringLiteral("cell-24-03-05-14-07-09");
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 QStringList({name + "-2.png", name + "-3.png", name + ".png"}));
        QCOMPARE(sequenceOf(QImage(folder.filePath(name + ".png"))), 2);
        QCOMPARE(sequenceOf(QImage(folder.filePath(name + "-2.png"))), 3);
        QCOMPARE(sequenceOf(QImage(folder.filePath(name + "-3.png"))), 4);
    }

    void pendingRequestDiesWithItsCamera_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("still");  // false: a quick save
        QTest::addColumn<QString>("next");
        // Each row leaves a still or quick save pending on the first camera and then unplugs it;
        // the next camera may be the same one, another camera of the same library, or a camera of
        // the other library.
        QTest::newRow("quick save, zizozud, then zizozud") << "Tiny" << false << "Zed";
        QTest::newRow("quick save, kestnam, then zizozud") << "Kes" << false << "Tiny";
        QTest::newRow("still, kestnam, then kestnam") << "Kes" << true << "Kes";
    }

    void pendingRequestDiesWithItsCamera()
    {
        QFETCH(QString, first);
        QFETCH(bool, still);
        QFETCH(QString, next);
        // Map a camera name to its library and index in kScenario.
        const auto libOf = [](const QString& camera) { return camera == QLatin1String("Kes") ? K : Z; };
        const auto indexOf = [](const QString& camera) { return camera == QLatin1String("Tiny") ? 1 : 0; };
        QTemporaryDir folder;
        MainWindowHarness h;
        applicationStore().setValue("AutoSavePath", folder.path());
        QVERIFY(openCamera(h, first, libOf(first), indexOf(first)));
        // No frame is stepped after the request, so it is still pending when the camera goes away.
        if (still)
            h.snapButton()->click();
        else
            h.toolAction(2)->trigger();

        // Unplugging must close the camera; after it is plugged back in, the next camera is
        // listed, opened and stepped three frames.
        QVERIFY(h.sdk().plug(libOf(first), indexOf(first), false));
        QTRY_VERIFY_WITH_TIMEOUT(!h.sdk().isOpen(libOf(first), indexOf(first)), kPatienceMs);
        QVERIFY(h.sdk().plug(libOf(first), indexOf(first), true));
        QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains(next), kPatienceMs);
        h.clickCamera(next);
        QVERIFY(h.sdk().isStreaming(libOf(next), indexOf(next)));
        QVERIFY(h.stepFrames(libOf(next), indexOf(next), 3));

        // No quick-save file and no still tab: every tab left is video, so the old request was not
        // served by the new camera.
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
        for (int i = 0; i < h.tabs()->count(); ++i)
            QVERIFY(h.view(i)->IsVideo());
    }

    void quickSaveMakesAMissingFolder()
    {
        QTemporaryDir root;
        // Two folder levels are missing; the quick save creates both and leaves the status bar
        // empty.
        const QString folder = root.filePath("new/deeper");
        MainWindowHarness h;
        applicationStore().setValue("AutoSavePath", folder);
        QVERIFY(openCamera(h, "Tiny", Z, 1));
        QVERIFY(h.toolAction(2)->isEnabled());
        h.toolAction(2)->trigger();
        QVERIFY(h.stepFrames(Z, 1, 1));
        QVERIFY(QFile::exists(folder + "/0001.png"));
        QCOMPARE(h.statusMessage(), QString());
    }

    void failedQuickSaveIsReported()
    {
        QTemporaryDir root;
        // A plain file called file makes the folder file/sub impossible to create, so the save
        // must fail. The failure goes to the status bar with the full path and opens no message
        // box.
        QFile blocker(root.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = root.filePath("file/sub/0001.png");
        MainWindowHarness h;
        applicationStore().setValue("AutoSavePath", root.filePath("file/sub"));
        QVERIFY(openCamera(h, "Tiny", Z, 1));
        QVERIFY(h.toolAction(2)->isEnabled());
        h.toolAction(2)->trigger();
        QVERIFY(h.stepFrames(Z, 1, 1));
        QCOMPARE(h.statusMessage(), text("ids_error_saveimage_failed") + ' ' + path);
        QVERIFY(!QFile::exists(path));
        QVERIFY(h.script().boxes.isEmpty());
    }

    // A full disk cuts every image file short; each way of saving then
    // reports the failure and leaves no file, or the old one, under the name.
    void fullDiskLeavesNoCutFile_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QByteArray>("before");  // a file already under the name, or none
        QTest::newRow("quick save") << "quick save" << QByteArray();
        QTest::newRow("save as") << "save as" << QByteArray();
        QTest::newRow("save as over a file") << "save as" << QByteArray("an older picture");
        QTest::newRow("offered at closing") << "closing" << QByteArray();
    }

    void fullDiskLeavesNoCutFile()
    {
        QFETCH(QString, way);
        QFETCH(QByteArray, before);
        QTemporaryDir folder;
        // Quick save writes 0001.png by default; the other ways use photo.bmp, which is the dialog
        // answer "photo" with the default .bmp added.
        const QString path = folder.filePath(way == QLatin1String("quick save") ? "0001.png" : "photo.bmp");
        if (!before.isEmpty())
            QVERIFY(writeFile(path, before));
        MainWindowHarness h;
        applicationStore().setValue("AutoSavePath", folder.path());
        QVERIFY(openCamera(h, "Zed", Z, 0));
        // Save as and closing both need a still tab at index 1.
        if (way != QLatin1String("quick save"))
            QVERIFY(snapZizozud(h));
        h.script().saveFileNames.enqueue(folder.filePath("photo"));
        {
            // Far below a frame of 2048 x 1536 in any format.
            FileSizeLimit full(16 * 1024);
            QVERIFY(full.isValid());
            if (way == QLatin1String("quick save")) {
                h.toolAction(2)->trigger();
                QVERIFY(h.stepFrames(Z, 0, 1));
            } else if (way == QLatin1String("save as")) {
                // Yes to replacing the older file.
                h.script().questionReplies.enqueue(QMessageBox::Yes);
                h.tabs()->setCurrentIndex(1);
                h.toolAction(1)->trigger();
            } else {
                // Yes to the offer to save the still before its tab closes.
                h.script().questionReplies.enqueue(QMessageBox::Yes);
                QVERIFY(h.closeTab(1));
            }
        }

        // Quick save reports in the status bar with the path; the other ways raise one critical
        // box without it.
        if (way == QLatin1String("quick save")) {
            QCOMPARE(h.statusMessage(), text("ids_error_saveimage_failed") + ' ' + path);
            QVERIFY(h.script().boxes.isEmpty());
        } else {
            QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_error_saveimage_failed")));
        }
        if (way == QLatin1String("save as")) {
            QCOMPARE(h.tabTitles().at(1), QStringLiteral("1"));
            QVERIFY(!h.view(1)->IsSaved());
        }
        // Neither a cut file nor a temporary one is left.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 before.isEmpty() ? QStringList() : QStringList("photo.bmp"));
        // A file that was there before must keep its bytes unchanged.
        if (!before.isEmpty()) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), before);
        }
    }

    void openImageFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("lossy");
        QTest::newRow("bmp") << "picture.bmp" << false;
        QTest::newRow("png") << "picture.png" << false;
        QTest::newRow("jpg") << "picture.jpg" << true;
        QTest::newRow("jpeg") << "picture.jpeg" << true;
        QTest::newRow("tif") << "picture.tif" << false;
        QTest::newRow("tiff") << "picture.tiff" << false;
    }

    void openImageFiles()
    {
        QFETCH(QString, file);
        QFETCH(bool, lossy);
        QTemporaryDir folder;
        QImage picture(37, 21, QImage::Format_RGB888);
        // Every pixel has its own colour within range: red goes up to 36 x 6 = 216 and green up to
        // 20 x 12 = 240, so a shift or mirror would show.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor(x * 6, y * 12, 128));
        }
        const QString path = folder.filePath(file);
        QVERIFY(picture.save(path));

        MainWindowHarness h;
        QVERIFY(h.configure(kScenario));
        h.createWindow();
        h.script().openFileNames.enqueue(path);
        h.toolAction(0)->trigger();
        // The open dialog gets one filter listing every readable suffix.
        QCOMPARE(h.script().fileDialogFilters, QStringList("*.bmp *.png *.jpg *.jpeg *.tif *.tiff"));
        // The dialog lists only what its filter matches.
        QVERIFY(QDir::match(h.script().fileDialogFilters.first(), file));
        QCOMPARE(h.tabTitles(), QStringList(file));
        QCOMPARE(h.tabs()->currentIndex(), 0);
        // An opened file counts as saved and its size becomes the frame-info text; lossy formats
        // are compared by a mean difference below 10.
        QVERIFY(h.currentView()->IsSaved());
        QCOMPARE(h.frameInfoText(), QStringLiteral("37 x 21"));
        QCOMPARE(h.shownImage(0).size(), picture.size());
        if (lossy)
            QVERIFY(meanDifference(h.shownImage(0), picture) < 10);
        else
            QCOMPARE(rgb(h.shownImage(0)), picture);
        // Save as is enabled for the picture; quick save is not, because no camera is open.
        QVERIFY(h.toolAction(1)->isEnabled());
        QVERIFY(!h.toolAction(2)->isEnabled());

        // An opened file is saved already: closing it asks nothing.
        QVERIFY(h.closeTab(0));
        QVERIFY(h.script().boxes.isEmpty());
    }

    void refusedFileIsReported_data()
    {
        // A null array means no file is written at all; an empty but non-null one writes a file of
        // zero bytes.
        QTest::addColumn<QByteArray>("content");  // null: no file at all
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");

        // The too-large message takes the file name, the width, the height and a fixed 256.
        const auto tooLarge = [](int width, int height) {
            return filled(text("ids_error_image_too_large"),
                          {"huge.png", QString::number(width), QString::number(height), "256"});
        };
        QTest::newRow("png just above the limit")
            << pngBomb(16001, 16001) << "huge.png" << tooLarge(16001, 16001);
        // Files that only claim a size: a build that decodes before it checks
        // gives up at the missing pixels instead of filling gigabytes.
        QTest::newRow("png header of 60000 x 60000")
            << pngBomb(60000, 60000).left(4096) << "huge.png" << tooLarge(60000, 60000);
        QTest::newRow("bmp header of 16384 x 16384")
            << bmpHeaderOnly(16384, 16384) << "huge.png" << tooLarge(16384, 16384);

        // A name containing "%s" must appear unchanged in the message, because filled splits only
        // the language text.
        const QString broken = QStringLiteral("broken 50%s.png");
        const QString unreadable = filled(text("ids_error_openimage_failed"), {broken});
        QTest::newRow("not a picture") << QByteArray("not a picture") << broken << unreadable;
        QTest::newRow("empty file") << QByteArray("", 0) << broken << unreadable;
        // The first 60 bytes of a valid 64 x 64 PNG.
        QTest::newRow("cut short") << pngBomb(64, 64).left(60) << broken << unreadable;
        QTest::newRow("missing") << QByteArray() << broken << unreadable;
    }

    void refusedFileIsReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        if (!content.isNull())
            QVERIFY(writeFile(path, content));
        MainWindowHarness h;
        QVERIFY(startWithFileToOpen(h, path));
        h.toolAction(0)->trigger();

        // No tab that looks like a picture, but a message naming the file.
        QCOMPARE(h.tabs()->count(), 0);
        QCOMPARE(h.frameInfoText(), QString());
        // Exactly one box, with the error title and the expected text.
        QCOMPARE(h.script().boxes.size(), 1);
        QCOMPARE(h.script().boxes.at(0).title, text("ids_error"));
        QCOMPARE(h.script().boxes.at(0).text, message);
    }

    void pictureLimitCountsPixels()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("small.png");
        QVERIFY(writeFile(path, pngBomb(40, 25)));
        // 40 x 25 is exactly 1000 pixels: a limit of 1000 reads the file, while 999 refuses it but
        // still reports the size from the header, with a null image.
        const ImageFile within = ReadImageFile(path, 1000);
        QCOMPARE(within.status, ImageFile::Read);
        QCOMPARE(within.image.size(), QSize(40, 25));
        const ImageFile above = ReadImageFile(path, 999);
        QCOMPARE(above.status, ImageFile::TooLarge);
        QCOMPARE(above.size, QSize(40, 25));
        QVERIFY(above.image.isNull());
    }

    void fifoIsNotWaitedOn()
    {
        QTemporaryDir folder;
        // A FIFO with a PNG name; opening one for reading blocks until a writer appears, so the
        // open action is run inside neverWaitedOnBy.
        FifoGuard fifo(folder.filePath("pipe.png"));
        QVERIFY(fifo.isValid());
        MainWindowHarness h;
        QVERIFY(startWithFileToOpen(h, fifo.path()));
        QVERIFY(fifo.neverWaitedOnBy([&] { h.toolAction(0)->trigger(); }));
        QCOMPARE(h.tabs()->count(), 0);
        QCOMPARE(h.script().criticalTexts(),
                 QStringList(filled(text("ids_error_openimage_failed"), {"pipe.png"})));
    }

    void openingIsCancelled()
    {
        MainWindowHarness h;
        QVERIFY(h.configure(kScenario));
        h.createWindow();
        // No name is queued, so the open dialog returns none, as on cancel, and no tab opens.
        h.toolAction(0)->trigger();
        QCOMPARE(h.tabs()->count(), 0);
    }

    void saveImageSuffixRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        // Suffixes are compared with their case: photo.JPG with *.jpg gets .jpg added. A different
        // suffix gets the chosen filter's suffix appended, and with no filter chosen the first
        // one, .bmp, is used.
        QTest::newRow("suffix added") << "photo" << "*.jpg" << "photo.jpg";
        QTest::newRow("suffix present") << "photo.png" << "*.png" << "photo.png";
        QTest::newRow("case differs") << "photo.JPG" << "*.jpg" << "photo.JPG.jpg";
        QTest::newRow("other suffix") << "photo.tif" << "*.bmp" << "photo.tif.bmp";
        QTest::newRow("filter kept") << "photo" << "" << "photo.bmp";
        QTest::newRow("tiff") << "photo" << "*.tif" << "photo.tif";
        QTest::newRow("jpeg") << "photo" << "*.jpeg" << "photo.jpeg";
    }

    void saveImageSuffixRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QTemporaryDir folder;
        MainWindowHarness h;
        QVERIFY(openCamera(h, "Tiny", Z, 1));
        QVERIFY(snapZizozud(h));
        h.tabs()->setCurrentIndex(1);
        QVERIFY(h.toolAction(1)->isEnabled());

        h.script().saveFileNames.enqueue(folder.filePath(typed));
        if (!filter.isEmpty())
            h.script().selectedFilters.enqueue(filter);
        h.toolAction(1)->trigger();
        // Save as offers five filters; *.tiff is not among them.
        QCOMPARE(h.script().fileDialogFilters.last(), QStringLiteral("*.bmp;;*.png;;*.jpg;;*.jpeg;;*.tif"));
        const QString path = folder.filePath(written);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList(written));
        // After saving, the tab takes the full path as its title and counts as saved.
        QCOMPARE(h.tabTitles().at(1), path);
        QVERIFY(h.view(1)->IsSaved());
        QCOMPARE(QImage(path).size(), h.shownImage(1).size());
        // Saved now: closing asks nothing.
        QVERIFY(h.closeTab(1));
        QVERIFY(h.script().boxes.isEmpty());
    }

    void failedSaveIsShownAndTheTabStaysUnsaved()
    {
        QTemporaryDir folder;
        MainWindowHarness h;
        QVERIFY(openCamera(h, "Tiny", Z, 1));
        QVERIFY(snapZizozud(h));
        h.tabs()->setCurrentIndex(1);
        // Save as into a folder that does not exist fails; it does not create the folder.
        h.script().saveFileNames.enqueue(folder.filePath("missing/photo"));
        h.toolAction(1)->trigger();
        QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_error_saveimage_failed")));
        QCOMPARE(h.script().boxes.first().title, text("ids_error"));
        // The tab keeps its still title and stays unsaved.
        QCOMPARE(h.tabTitles().at(1), QStringLiteral("1"));
        QVERIFY(!h.view(1)->IsSaved());
        // So closing it still offers to save.
        QVERIFY(h.closeTab(1));
        QCOMPARE(h.script().boxes.last().kind, QStringLiteral("question"));
    }

    void unsavedStillOffer_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<QStringList>("names");  // answers of the file dialog, in order
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("written");  // empty: nothing
        QTest::addColumn<bool>("kept");        // the still's tab stays open

        const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
        // No discards the still; Cancel, or Yes followed by a cancelled dialog, keeps it.
        QTest::newRow("no") << no << QStringList() << 0 << QString() << false;
        QTest::newRow("cancel") << cancel << QStringList() << 0 << QString() << true;
        QTest::newRow("yes, cancelled") << yes << QStringList() << 0 << QString() << true;
        QTest::newRow("yes, saved") << yes << QStringList("still") << 0 << "still.bmp" << false;
        // missing/still fails because its folder does not exist; the dialog is offered again, and
        // once the queue is empty the next dialog is cancelled.
        QTest::newRow("yes, failed, offered again")
            << yes << QStringList({"missing/still", "still"}) << 1 << "still.bmp" << false;
        QTest::newRow("yes, failed, given up") << yes << QStringList("missing/still") << 1 << QString() << true;
    }

    void unsavedStillOffer()
    {
        QFETCH(int, reply);
        QFETCH(QStringList, names);
        QFETCH(int, failures);
        QFETCH(QString, written);
        QFETCH(bool, kept);
        const bool yes = reply == QMessageBox::Yes;
        QTemporaryDir folder;
        MainWindowHarness h;
        QVERIFY(openCamera(h, "Tiny", Z, 1));
        QVERIFY(snapZizozud(h));
        const QImage still = h.shownImage(1);

        h.script().questionReplies.enqueue(QMessageBox::StandardButton(reply));
        for (const QString& name : names)
            h.script().saveFileNames.enqueue(folder.filePath(name));
        // Only the dialogs opened while closing are counted.
        const int dialogsBefore = h.script().fileDialogFilters.size();
        QVERIFY(h.closeTab(1));

        QCOMPARE(h.script().boxes.first().kind, QStringLiteral("question"));
        QCOMPARE(h.script().boxes.first().title, QString());
        QCOMPARE(h.script().boxes.first().text, text("comment_save"));
        QCOMPARE(h.script().boxes.first().buttons, QStringList({text("ids_yes"), text("ids_no"), text("ids_cancel")}));
        QCOMPARE(h.script().criticalTexts().size(), failures);
        const QStringList offered = h.script().fileDialogFilters.mid(dialogsBefore);
        // Yes opens one dialog per queued name, plus one final cancelled dialog if nothing was
        // written: "yes, failed, given up" has one name and no file, so 2 dialogs, and "yes,
        // cancelled" has none, so 1.
        QCOMPARE(offered.size(), yes ? names.size() + (written.isEmpty() ? 1 : 0) : 0);
        for (const QString& filters : offered) {
            // Only formats that can be written are offered.
            QVERIFY(filters.endsWith(";;"));
            const QStringList entries = filters.split(";;", Qt::SkipEmptyParts);
            QVERIFY(entries.contains("*.png"));
            QVERIFY(entries.contains("*.bmp"));
            // mid(2) drops the "*." prefix, so "*.png" becomes png, the form QImageWriter lists.
            for (const QString& entry : entries)
                QVERIFY2(QImageWriter::supportedImageFormats().contains(entry.mid(2).toLatin1()),
                         qPrintable(entry));
        }
        if (written.isEmpty()) {
            QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
        } else {
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList(written));
            QCOMPARE(rgb(QImage(folder.filePath(written))), rgb(still));
        }
        // A still the user did not give up stays, unsaved, and asks again.
        QCOMPARE(h.tabTitles().mid(1), kept ? QStringList("1") : QStringList());
        if (kept) {
            QVERIFY(!h.view(1)->IsSaved());
            QCOMPARE(h.shownImage(1), still);
        }
        // The video tab is still current: the camera stays as it was.
        QCOMPARE(h.tabs()->currentIndex(), 0);
        QVERIFY(h.sdk().isStreaming(Z, 1));
    }

    // A typed name without its extension passes the file dialog's own
    // question; the window asks before the name with the extension replaces
    // a file, and a no asks for another name.
    void replacingNeedsAYes_data()
    {
        QTest::addColumn<bool>("closing");  // else save as
        QTest::addColumn<bool>("yes");
        QTest::newRow("save as, yes") << false << true;
        QTest::newRow("save as, no") << false << false;
        QTest::newRow("closing, yes") << true << true;
        QTest::newRow("closing, no") << true << false;
    }

    void replacingNeedsAYes()
    {
        QFETCH(bool, closing);
        QFETCH(bool, yes);
        QTemporaryDir folder;
        const QByteArray older("the user's older picture");
        // An older file under the name the dialog answer gets once .bmp is added.
        QVERIFY(writeFile(folder.filePath("still-one.bmp"), older));
        MainWindowHarness h;
        QVERIFY(openCamera(h, "Tiny", Z, 1));
        QVERIFY(snapZizozud(h));
        const QImage still = h.shownImage(1);

        // Two answers: still-one leads to the replace question, and after a no the dialog is asked
        // again and still-two is used.
        h.script().saveFileNames << folder.filePath("still-one") << folder.filePath("still-two");
        // Closing first asks whether to save, answered yes, before the replace question comes.
        if (closing)
            h.script().questionReplies.enqueue(QMessageBox::Yes);
        h.script().questionReplies.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
        if (closing) {
            QVERIFY(h.closeTab(1));
        } else {
            h.tabs()->setCurrentIndex(1);
            h.toolAction(1)->trigger();
        }

        // The last box is the replace question, with only yes and no; neither answer is followed
        // by an error.
        QVERIFY(!h.script().boxes.isEmpty());
        const UiScript::Box asked = h.script().boxes.last();
        QCOMPARE(asked.kind, QStringLiteral("question"));
        QCOMPARE(asked.text, filled(text("ids_replace_file"), {"still-one.bmp"}));
        QCOMPARE(asked.buttons, QStringList({text("ids_yes"), text("ids_no")}));
        QVERIFY(h.script().criticalTexts().isEmpty());
        const QString saved = yes ? QStringLiteral("still-one.bmp") : QStringLiteral("still-two.bmp");
        QCOMPARE(rgb(QImage(folder.filePath(saved))), rgb(still));
        if (!yes) {
            QFile kept(folder.filePath("still-one.bmp"));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), older);
        }
        // Yes replaces the old file, leaving one file; no keeps the old file and adds
        // still-two.bmp.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), yes ? 1 : 2);
        // Only save as gives the tab a new title; after closing, the tab is gone.
        if (!closing)
            QCOMPARE(h.tabTitles().at(1), folder.filePath(saved));
    }

    // Quitting asks about every unsaved still with its tab in front, before
    // any tab closes; a Cancel anywhere keeps every tab and the window.
    void quitAsksWithTheStillInFront_data()
    {
        QTest::addColumn<QVector<int>>("replies");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel") << QVector<int>{QMessageBox::Cancel} << false;
        QTest::newRow("no, then cancel") << QVector<int>{QMessageBox::No, QMessageBox::Cancel} << false;
        QTest::newRow("yes, dialog cancelled") << QVector<int>{QMessageBox::Yes} << false;
        QTest::newRow("no to both") << QVector<int>{QMessageBox::No, QMessageBox::No} << true;
    }

    void quitAsksWithTheStillInFront()
    {
        QFETCH(QVector<int>, replies);
        QFETCH(bool, closed);
        MainWindowHarness h;
        QVERIFY(openCamera(h, "Tiny", Z, 1));
        QVERIFY(snapZizozud(h));
        QVERIFY(snapZizozud(h));
        QCOMPARE(h.tabs()->currentIndex(), 0);
        for (const int reply : replies)
            h.script().questionReplies.enqueue(QMessageBox::StandardButton(reply));
        QVector<int> inFront;
        QVector<int> open;
        // Runs at each question and records which tab is current and how many tabs are open.
        h.script().whileAsking = [&] {
            inFront << h.tabs()->currentIndex();
            open << h.tabs()->count();
        };

        // QWidget::close returns whether the window accepted being closed.
        QCOMPARE(h.window()->close(), closed);
        // Questions come for tab 1 and then tab 2, each brought to front; the first reply that
        // stops quitting cuts the list short, so {Cancel} gives {1}. All three tabs are still open
        // at every question.
        QCOMPARE(inFront, QVector<int>({1, 2}).mid(0, replies.size()));
        QCOMPARE(open, QVector<int>(replies.size(), 3));
        // Only after no to both questions do all tabs close and the camera with them; otherwise
        // both stills stay unsaved, the window stays visible and the camera keeps streaming.
        if (closed) {
            QCOMPARE(h.tabs()->count(), 0);
            QVERIFY(!h.sdk().isOpen(Z, 1));
        } else {
            QCOMPARE(h.tabTitles().mid(1), QStringList({"1", "2"}));
            QVERIFY(!h.view(1)->IsSaved() && !h.view(2)->IsSaved());
            QVERIFY(h.window()->isVisible());
            QVERIFY(h.sdk().isStreaming(Z, 1));
        }
    }

    // A file that the disk is one byte too small for, in every format: the
    // failure is reported and nothing cut is left under the name.
    void fileJustTooLargeIsReported_data()
    {
        QTest::addColumn<bool>("quick");  // else save as over an older file
        QTest::addColumn<int>("type");
        // Two rows for each quick-save type, named by its suffix.
        for (int type = 0; type < kQuickSaveTypeCount; ++type) {
            const QByteArray suffix = QuickSaveTypeEntry(RYTYPE(type)).toLatin1();
            QTest::addRow("quick save, %s", suffix.constData()) << true << type;
            QTest::addRow("save as, %s", suffix.constData()) << false << type;
        }
    }

    void fileJustTooLargeIsReported()
    {
        QFETCH(bool, quick);
        QFETCH(int, type);
        const QString suffix = QuickSaveTypeEntry(RYTYPE(type));
        QTemporaryDir folder;
        // old.<suffix>: an existing file that the save as replaces.
        const QString older = folder.filePath("old." + suffix);
        MainWindowHarness h;
        QImage picture;
        if (quick) {
            {
                QSettings store = applicationStore();
                store.setValue("AutoSavePath", folder.path());
                store.setValue("AutoSaveType", type);
            }
            // The still a UVC camera gives is known before it is taken.
            h.uvc().devices = {{RYUvcId::make(0x01200000, 0x0c45, 0x6366), QStringLiteral("LUMVARN Cam")}};
            QVERIFY(h.configure(kScenario));
            h.createWindow();
            // Clicking is retried until the camera is listed.
            QVERIFY(QTest::qWaitFor([&] { return h.clickCamera("LUMVARN Cam"); }, kPatienceMs));
            QVERIFY(h.uvc().camera);
            picture = FakeUvcCamera::stillImage(h.uvc().resolutions.first(), 1).convertToFormat(QImage::Format_RGB888);
        } else {
            QImage small(8, 8, QImage::Format_RGB888);
            small.fill(Qt::red);
            QVERIFY(small.save(older));
            QVERIFY(openCamera(h, "Zed", Z, 0));
            QVERIFY(snapZizozud(h));
            picture = h.shownImage(1);
        }
        // EncodeImage gives the whole file's bytes; the limit below is one byte smaller, so the
        // file would come out exactly one byte short.
        const QByteArray whole = EncodeImage(picture, suffix);
        QVERIFY(whole.size() > 1);
        // The old file's bytes, kept to show that the failed save left them untouched.
        QByteArray olderBytes;
        if (!quick) {
            QFile file(older);
            QVERIFY(file.open(QIODevice::ReadOnly));
            olderBytes = file.readAll();
        }
        {
            FileSizeLimit full(rlim_t(whole.size() - 1));
            QVERIFY(full.isValid());
            if (quick) {
                h.toolAction(2)->trigger();
                QTRY_VERIFY_WITH_TIMEOUT(!h.statusMessage().isEmpty(), kPatienceMs);
            } else {
                // The answer "old" with this type's filter gives old.<suffix>, over the older
                // file; yes is queued for replacing it.
                h.script().saveFileNames.enqueue(folder.filePath("old"));
                h.script().selectedFilters.enqueue("*." + suffix);
                h.script().questionReplies.enqueue(QMessageBox::Yes);
                h.tabs()->setCurrentIndex(1);
                h.toolAction(1)->trigger();
            }
        }

        if (quick) {
            // Quick save leaves no file at all, not even a hidden temporary one.
            QCOMPARE(h.statusMessage(), text("ids_error_saveimage_failed") + ' ' + folder.filePath("0001." + suffix));
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            QCOMPARE(h.script().criticalTexts(), QStringList(text("ids_error_saveimage_failed")));
            QCOMPARE(h.tabTitles().at(1), QStringLiteral("1"));
            QVERIFY(!h.view(1)->IsSaved());
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList("old." + suffix));
            QFile file(older);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), olderBytes);
        }
    }

    void closingTheLastTabResetsTheWindow()
    {
        MainWindowHarness h;
        QVERIFY(openCamera(h, "Tiny", Z, 1));
        // Closing the only tab closes the camera and disables save as, quick save and snap.
        QVERIFY(h.closeTab(0));
        QVERIFY(!h.sdk().isOpen(Z, 1));
        QCOMPARE(h.tabs()->count(), 0);
        QVERIFY(!h.toolAction(1)->isEnabled());
        QVERIFY(!h.toolAction(2)->isEnabled());
        QVERIFY(!h.snapButton()->isEnabled());
        // The list answers clicks again.
        QTRY_VERIFY_WITH_TIMEOUT(h.cameraLineTexts().contains("Tiny"), kPatienceMs);
        h.clickCamera("Tiny");
        QVERIFY(h.sdk().isStreaming(Z, 1));
    }
};

QTEST_MAIN(TestMainWindowStills)
#include "tst_mainwindowstills.moc"
