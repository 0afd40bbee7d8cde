/*
 * Tests RYLibLoader, which loads the darirido and vevovadu libraries and fills a record of entry
 * slots. initLoader runs its rows in one of two ways. Folder rows call InitLoader in this process
 * and check the result, which slots stay empty, and that each filled slot holds the address its
 * own library resolves for that name. The other rows copy a probe program and read its standard
 * output, which gives the loaded flag followed by the positions of the empty slots. The sdkCall
 * tests check that a null slot returns the given fallback without a call, and that a filled slot
 * forwards its arguments. Slot positions follow the order of LX_LOADER_ENTRY_NAMES, and positions
 * below LX_LOADER_KESTNAM_SLOTS are resolved from vevovadu.
 */
#include "loaderslots.h"
#include "rylibloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Where the row's libraries are put, and who runs the loader.
enum class Where {
    Folder,       // the given folder, loader run in this process
    BesideProbe,  // beside the probe program, which loads from its own folder
    SearchPath,   // only on the probe's library search path
};

// Expanded from LX_LOADER_ENTRY_NAMES, so kEntryNames[pos] is the name of slot pos; positionOf and
// checkInProcess both depend on this order.
const char* const kEntryNames[] = {
#define LX_NAME(name) #name,
    LX_LOADER_ENTRY_NAMES(LX_NAME)
#undef LX_NAME
};

// Searches the names one by one and returns -1 for a name not in the list; initLoader rejects any
// row whose empty list holds -1.
int positionOf(const char* name)
{
    for (int pos = 0; pos < LX_LOADER_SLOTS; ++pos) {
        if (qstrcmp(kEntryNames[pos], name) == 0)
            return pos;
    }
    return -1;
}

// Half-open range: positions(0, 3) gives {0, 1, 2}, and from >= to gives an empty list.
QList<int> positions(int from, int to)
{
    QList<int> list;
    for (int pos = from; pos < to; ++pos)
        list << pos;
    return list;
}

// For example, variant "full" and library "darirido" give LX_LOADER_FIXTURES/full/libdarirido.so.
QString fixturePath(const QString& variant, const char* library)
{
    return QStringLiteral(LX_LOADER_FIXTURES "/%1/lib%2.so").arg(variant, QLatin1String(library));
}

// Copies the row's variant of one library ("" for none) into the folder.
bool placeLibrary(const QString& variant, const char* library, const QString& folder)
{
    // An empty variant succeeds without copying, which leaves that library absent from the folder;
    // a failed copy makes the row fail.
    return variant.isEmpty()
        || QFile::copy(fixturePath(variant, library),
                       folder + QStringLiteral("/lib%1.so").arg(QLatin1String(library)));
}

// ok is true only for a normal exit with code 0; fields holds standard output split on spaces.
struct ProbeRun {
    bool ok = false;
    QStringList fields;
};

ProbeRun runProbe(const QString& program, const QStringList& args, const QString& searchPath)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The inherited LD_LIBRARY_PATH is dropped so that only the row's own search path, if any, can
    // lead the dynamic linker to the copies.
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    if (!searchPath.isEmpty())
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), searchPath);
    probe.setProcessEnvironment(env);
    // The probe's stderr goes to the test log, so only stdout is parsed.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(program, args);
    ProbeRun run;
    // Allows two minutes; a timeout, a crash or a nonzero exit all leave ok false.
    run.ok = probe.waitForFinished(120000) && probe.exitStatus() == QProcess::NormalExit
        && probe.exitCode() == 0;
    run.fields = QString::fromLatin1(probe.readAllStandardOutput())
                     .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Trims the newline from the last field, so an output of "1\n" compares equal to "1".
    if (!run.fields.isEmpty())
        run.fields.last() = run.fields.last().trimmed();
    return run;
}

// Returns 7, which differs from the -1 fallback, so the test can tell that a real call happened.
int sumInto(int* out, int a, int b)
{
    *out = a + b;
    return 7;
}

// Written only by remember, so a changed value proves that sdkCall called the void function.
int remembered = 0;

void remember(int value)
{
    remembered = value;
}

}  // namespace

// Registered so that Where can be used as a QTest data column.
Q_DECLARE_METATYPE(Where)

class TestRYLibLoader : public QObject {
    Q_OBJECT

private slots:
    void initLoader_data();
    void initLoader();
    void sdkCallOnEmptyRecord();
    void sdkCallOnFilledSlot();

private:
    void checkInProcess(const QString& folder, bool loaded, const QList<int>& empty);
};

void TestRYLibLoader::initLoader_data()
{
    QTest::addColumn<QString>("darirido");  // fixture variant, "" for none
    QTest::addColumn<QString>("vevovadu");
    QTest::addColumn<Where>("where");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QList<int>>("empty");

    const QString full = QStringLiteral("full");
    const QString missing = QStringLiteral("missing");
    // all covers every slot; kestnam covers slots 0 up to LX_LOADER_KESTNAM_SLOTS, the ones
    // checkInProcess resolves from vevovadu.
    const QList<int> all = positions(0, LX_LOADER_SLOTS);
    const QList<int> kestnam = positions(0, LX_LOADER_KESTNAM_SLOTS);

    // With darirido absent, vevovadu is never tried, so the "vevovadu only" row also leaves every
    // slot empty.
    QTest::newRow("neither") << QString() << QString() << Where::Folder << false << all;
    QTest::newRow("darirido only") << full << QString() << Where::Folder << false << kestnam;
    QTest::newRow("vevovadu only") << QString() << full << Where::Folder << false << all;
    QTest::newRow("both") << full << full << Where::Folder << true << QList<int>();
    // A "missing" variant lacks one exported name; loading still succeeds and only that name's
    // slot stays empty.
    QTest::newRow("darirido lacks a name")
        << missing << full << Where::Folder << true
        << QList<int>{positionOf(LX_LEFT_OUT_ZIZOZUD)};
    QTest::newRow("vevovadu lacks a name")
        << full << missing << Where::Folder << true
        << QList<int>{positionOf(LX_LEFT_OUT_KESTNAM)};
    QTest::newRow("both beside the executable")
        << full << full << Where::BesideProbe << true << QList<int>();
    // The libraries are reachable only through LD_LIBRARY_PATH, and the loader is expected to
    // report nothing loaded.
    QTest::newRow("both on the search path only")
        << full << full << Where::SearchPath << false << all;
}

void TestRYLibLoader::initLoader()
{
    QFETCH(QString, darirido);
    QFETCH(QString, vevovadu);
    QFETCH(Where, where);
    QFETCH(bool, loaded);
    QFETCH(QList<int>, empty);
    // Guards against a name that positionOf could not find.
    QVERIFY(!empty.contains(-1));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (where == Where::Folder) {
        QVERIFY(placeLibrary(darirido, "darirido", dir.path()));
        QVERIFY(placeLibrary(vevovadu, "vevovadu", dir.path()));
        checkInProcess(dir.path(), loaded, empty);
        return;
    }

    // The probe is copied into the temporary folder, so libraries placed in that folder sit beside
    // it.
    const QString probe = dir.filePath(QFileInfo(QStringLiteral(LX_LOADER_PROBE)).fileName());
    QVERIFY(QFile::copy(QStringLiteral(LX_LOADER_PROBE), probe));
    QString searchPath;
    QString libFolder = dir.path();
    if (where == Where::SearchPath) {
        // In a lib subfolder that serves as both the search path and the library folder, nothing
        // sits beside the probe.
        searchPath = libFolder = dir.filePath(QStringLiteral("lib"));
        QVERIFY(QDir().mkpath(libFolder));
    }
    QVERIFY(placeLibrary(darirido, "darirido", libFolder));
    QVERIFY(placeLibrary(vevovadu, "vevovadu", libFolder));
    if (where == Where::SearchPath) {
        // The copy must really be reachable by name, or the row proves nothing.
        const ProbeRun byName = runProbe(probe, {QStringLiteral("--by-name")}, searchPath);
        QVERIFY(byName.ok);
        QCOMPARE(byName.fields, QStringList{QStringLiteral("1")});
    }

    // An output of "0 0 1 2" means not loaded, with slots 0, 1 and 2 empty.
    const ProbeRun run = runProbe(probe, {}, searchPath);
    QVERIFY(run.ok);
    QVERIFY(!run.fields.isEmpty());
    QCOMPARE(run.fields.first(), QString::number(int(loaded)));
    QList<int> reported;
    for (int i = 1; i < run.fields.size(); ++i)
        reported << run.fields.at(i).toInt();
    QCOMPARE(reported, empty);
}

void TestRYLibLoader::checkInProcess(const QString& folder, bool loaded, const QList<int>& empty)
{
    // Value-initialised, so every slot and both library pointers start null; the guard deletes the
    // library objects even when a QCOMPARE returns early.
    RYLibLoader loader{};
    const auto release = qScopeGuard([&loader] {
        delete loader.dariridoLib;
        delete loader.vevovaduLib;
    });
    QCOMPARE(loader.InitLoader(folder), loaded);
    QCOMPARE(emptyLoaderSlots(loader), empty);

    // "vevovadu" is only tried once "darirido" has loaded.
    QVERIFY(loader.dariridoLib);
    // The vevovadu library object exists exactly when darirido actually loaded.
    QCOMPARE(loader.vevovaduLib != nullptr, loader.dariridoLib->isLoaded());

    // Each filled slot holds its own name's address from its own library
    // (both test libraries export every name).
    QLibrary darirido(folder + QStringLiteral("/darirido"));
    QLibrary vevovadu(folder + QStringLiteral("/vevovadu"));
    const auto entries = loaderSlots(loader);
    for (int pos = 0; pos < LX_LOADER_SLOTS; ++pos) {
        if (!entries[pos])
            continue;
        QLibrary& owner = pos < LX_LOADER_KESTNAM_SLOTS ? vevovadu : darirido;
        // resolve loads the library on demand; the filled slot must equal the address of that same
        // name in its owning library.
        QCOMPARE(entries[pos], reinterpret_cast<void*>(owner.resolve(kEntryNames[pos])));
    }
}

void TestRYLibLoader::sdkCallOnEmptyRecord()
{
    // A value-initialised record stands for a loader that found nothing, with every slot empty.
    RYLibLoader loader{};
    QCOMPARE(emptyLoaderSlots(loader).size(), int(LX_LOADER_SLOTS));
    QVERIFY(!loader.dariridoLib && !loader.vevovaduLib);

    // The calls the program makes whatever the loader found.
    QCOMPARE(sdkCall(loader.Kestnam_Init, -1, nullptr, nullptr), -1);
    QCOMPARE(sdkCall(loader.Kestnam_PriFlag, -1, 0u, 1u), -1);
    sdkCall(loader.Kestnam_Fini);
    UsbCameraRecord records[ZIZOZUD_MAX_CAMERAS];
    QCOMPARE(sdkCall(loader.Zizozud_Enum, 0, records), 0u);
    QVERIFY(sdkCall(loader.Zizozud_Open, nullptr, records[0].id) == nullptr);
}

void TestRYLibLoader::sdkCallOnFilledSlot()
{
    int sum = 0;
    // A filled slot is called with the remaining arguments and its own result is returned, so sum
    // becomes 2 + 3.
    QCOMPARE(sdkCall(&sumInto, -1, &sum, 2, 3), 7);
    QCOMPARE(sum, 5);

    int (*emptyEntry)(int*, int, int) = nullptr;
    sum = 0;
    // The fallback comes back and sum stays 0, which proves the null pointer was not called.
    QCOMPARE(sdkCall(emptyEntry, -1, &sum, 2, 3), -1);
    QCOMPARE(sum, 0);

    remembered = 0;
    sdkCall(&remember, 9);
    QCOMPARE(remembered, 9);
    void (*emptyVoid)(int) = nullptr;
    // A null void slot is skipped, so remembered keeps the 9 from the previous call.
    sdkCall(emptyVoid, 4);
    QCOMPARE(remembered, 9);
}

// Provides main with a QCoreApplication only, because these tests build no widgets.
QTEST_GUILESS_MAIN(TestRYLibLoader)
#include "tst_rylibloader.moc"
