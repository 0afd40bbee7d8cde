/*
 * Tests the Linux camera watcher RYHotplug and the enumerator RYSCMOSCAMERALINUX built on it.
 * Fakes gives the watcher a fake USB device list and a fake event source. Calling report() on the
 * event source makes the watcher walk the list again, and each walked device yields one devicePlug
 * emission that lists the cameras found so far; the enumerator's listing and UVCCamPlug signals
 * follow those emissions. Other slots cover the time since a camera arrived, the factory's search
 * for a video node, teardown right after start, a real kernel uevent monitor and this machine's
 * own devices.
 */
#include "linux/ryhotplug.h"
#include "linux/ryscmoscameralinux.h"
#include "linux/ryudevhotplugsource.h"
#include "patience.h"
#include "ryscmos.h"

#include <QSignalSpy>
#include <QtTest>

#include <QElapsedTimer>
#include <QTimer>

#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

// Registers the vector types so that QTest data columns and QSignalSpy can carry them in a
// QVariant.
Q_DECLARE_METATYPE(QVector<RYUsbDevice>)
Q_DECLARE_METATYPE(QVector<RYVideoNode>)

namespace {

// A device whose ids were read, named bus-ports; for example, bus 1 and ports 2.3 give 1-2.3.
RYUsbDevice usb(unsigned vendor, unsigned product, const QString& name, int bus = 1,
    const QString& ports = QStringLiteral("4"))
{
    RYUsbDevice device;
    device.sysName = QStringLiteral("%1-%2").arg(bus).arg(ports);
    device.idsRead = true;
    device.vendor = vendor;
    device.product = product;
    device.name = name;
    device.bus = bus;
    device.portPath = ports;
    return device;
}

RYUsbDevice unreadable()
{
    RYUsbDevice device = usb(0, 0, QStringLiteral("broken"));
    // The ids are zero and marked unread, so the walk is expected to skip this device.
    device.idsRead = false;
    return device;
}

const RYUsbDevice kKeyboard
    = usb(0x046d, 0xc31c, QStringLiteral("Keyboard"), 1, QStringLiteral("1"));
const RYUsbDevice kHub = usb(0x05e3, 0x0610, QStringLiteral("Hub"), 1, QStringLiteral("2"));
const RYUsbDevice kCamera = usb(0x0ac8, 0x3450, QStringLiteral("Cam"), 1, QStringLiteral("2.3"));
// The id that the rows expect for kCamera on bus 1, ports 2.3.
const QString kCameraId = QStringLiteral("0x012300000ac83450");

// A watcher on fakes, with handles to them.
struct Fakes {
    // Raw handles into the sources after their ownership moves into the watcher. They are valid
    // only while that watcher lives, and each call to watcher() replaces them.
    RYFakeUsbDeviceSource* devices = nullptr;
    RYFakeHotplugSource* events = nullptr;

    std::unique_ptr<RYHotplug> watcher(const QVector<RYUsbDevice>& attached)
    {
        auto deviceSource = std::make_unique<RYFakeUsbDeviceSource>();
        auto eventSource = std::make_unique<RYFakeHotplugSource>();
        devices = deviceSource.get();
        events = eventSource.get();
        // Devices present before the watcher is built; tests later change this list and call
        // report() to simulate a change.
        devices->devices = attached;
        return std::make_unique<RYHotplug>(
            nullptr, std::move(deviceSource), std::move(eventSource));
    }
};

// Each emission of devicePlug as "id=name" entries.
QList<QStringList> emissions(const QSignalSpy& spy)
{
    // One entry per emission. The first argument holds ids and the second names, paired by index;
    // value(i) gives an empty name if names is shorter.
    QList<QStringList> all;
    for (const QList<QVariant>& arguments : spy) {
        const auto ids = arguments.at(0).value<QVector<QString>>();
        const auto names = arguments.at(1).value<QVector<QString>>();
        QStringList entries;
        for (int i = 0; i < ids.size(); ++i)
            entries << ids[i] + QLatin1Char('=') + names.value(i);
        all << entries;
    }
    return all;
}

QStringList listed(RYSCMOSCAMERA& enumerator)
{
    // Uses the same id=name form as emissions, so listings compare against the same literals.
    QStringList entries;
    for (const RYSCMOSDeviceName& camera : enumerator.enumSCMOSDevice())
        entries << camera.id + QLatin1Char('=') + camera.name;
    return entries;
}

// Writes "add" to a device's uevent file; the kernel then sends an add
// uevent for it (udev, where it runs, only re-applies its rules).
bool triggerAdd(const char* ueventPath)
{
    QFile file(QString::fromLatin1(ueventPath));
    // Succeeds only when the file opens for writing and all 3 bytes are written.
    return file.open(QIODevice::WriteOnly) && file.write("add") == 3;
}

// Whether a kernel uevent naming the path reaches this process: not in a
// user namespace of its own, nor where sysfs cannot be written.
bool kernelUeventArrives(const char* ueventPath, const QByteArray& devpath)
{
    // A netlink socket in group 1, the kernel's own uevent group, sees uevents before udev handles
    // them.
    RYFd socket(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT));
    sockaddr_nl address = {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1;
    if (!socket.isValid()
        || ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || !triggerAdd(ueventPath))
        return false;
    QElapsedTimer clock;
    clock.start();
    // Waits up to 3 s in 200 ms polls, and skips messages about other devices.
    while (clock.elapsed() < 3000) {
        pollfd wait = {socket.get(), POLLIN, 0};
        if (::poll(&wait, 1, 200) <= 0)
            continue;
        char buffer[8192];
        const ssize_t got = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (got > 0
            && QByteArray(buffer, int(got)).replace('\0', '\n').contains("DEVPATH=" + devpath))
            return true;
    }
    return false;
}

} // namespace

// Slots run in declaration order, and each builds its own watcher or enumerator.
class TestRYHotplug : public QObject
{
    Q_OBJECT

private slots:
    void walk_data();
    void walk();
    void unreadableDevicesEmitNothing();
    void enumeratorListsAtOnce();
    void enumeratorFollowsHotplug();
    void attachedTimeStartsAtEachArrival();
    void videoNode_data();
    void videoNode();
    void deletingRightAfterStart();
    void kernelMonitorReportsArrival();
    void machineDevices();
};

void TestRYHotplug::walk_data()
{
    // devices is the list that one walk sees; expected holds, for each devicePlug emission, the
    // id=name entries it carried.
    QTest::addColumn<QVector<RYUsbDevice>>("devices");
    QTest::addColumn<QList<QStringList>>("expected");

    QTest::newRow("vendor of three digits gets a zero") << QVector<RYUsbDevice>{
        usb(0x5ac, 0x3450, "Cam")} << QList<QStringList>{{"0x0140000005ac3450=Cam"}};
    QTest::newRow("vendor of two digits stays short") << QVector<RYUsbDevice>{
        usb(0x45, 0x3450, "Cam")} << QList<QStringList>{{"0x01400000453450=Cam"}};
    QTest::newRow("product of three digits gets a zero") << QVector<RYUsbDevice>{
        usb(0x1e4e, 0x100, "Cam")} << QList<QStringList>{{"0x014000001e4e0100=Cam"}};
    QTest::newRow("brand product listed as LUMVARN")
        << QVector<RYUsbDevice>{usb(0x5001, 0x0547, "Vendor Camera 2")}
        << QList<QStringList>{{"0x0140000050010547=LUMVARN"}};
    QTest::newRow("another vendor with a supported product") << QVector<RYUsbDevice>{
        usb(0x1234, 0x9230, "Other")} << QList<QStringList>{{"0x0140000012349230=Other"}};
    QTest::newRow("unsupported product still emits")
        << QVector<RYUsbDevice>{usb(0x0ac8, 0x3451, "Not ours")} << QList<QStringList>{{}};
    // One emission per walked device, each listing the cameras seen up to that device, so a camera
    // first in the list appears in all three.
    QTest::newRow("keyboard, hub, camera") << QVector<RYUsbDevice>{kKeyboard, kHub, kCamera}
                                           << QList<QStringList>{{}, {}, {kCameraId + "=Cam"}};
    QTest::newRow("camera, keyboard, hub")
        << QVector<RYUsbDevice>{kCamera, kKeyboard, kHub}
        << QList<QStringList>{{kCameraId + "=Cam"}, {kCameraId + "=Cam"}, {kCameraId + "=Cam"}};
    QTest::newRow("two cameras in walk order")
        << QVector<RYUsbDevice>{kCamera, usb(0x0c45, 0x6366, "Two", 2, "1")}
        << QList<QStringList>{{kCameraId + "=Cam"}, {kCameraId + "=Cam", "0x021000000c456366=Two"}};
    // A cut location could name another camera.
    QTest::newRow("camera on a port no location holds") << QVector<RYUsbDevice>{
        usb(0x0ac8, 0x3450, "Cam", 1, "16"), kKeyboard} << QList<QStringList>{{}, {}};
    // The unreadable device produces no emission at all, unlike the unsupported product in the row
    // above.
    QTest::newRow("unreadable ids skipped")
        << QVector<RYUsbDevice>{unreadable(), kCamera} << QList<QStringList>{{kCameraId + "=Cam"}};
}

void TestRYHotplug::walk()
{
    QFETCH(QVector<RYUsbDevice>, devices);
    QFETCH(QList<QStringList>, expected);

    Fakes fakes;
    const auto watcher = fakes.watcher(devices);
    QSignalSpy plugs(watcher.get(), &RYHotplug::devicePlug);
    // The walk runs synchronously here, so the spy is read at once without waiting.
    watcher->enumerateCam();
    QCOMPARE(emissions(plugs), expected);
}

void TestRYHotplug::unreadableDevicesEmitNothing()
{
    Fakes fakes;
    // The enumerator takes the watcher, and the Fakes handles still reach its sources.
    RYSCMOSCAMERALINUX enumerator(fakes.watcher({kCamera}));
    QSignalSpy changes(&enumerator, &RYSCMOSCAMERA::UVCCamPlug);

    fakes.devices->devices = {unreadable(), unreadable()};
    // A walk of unreadable devices alone emits nothing, so the earlier listing stays.
    fakes.events->report();
    QCOMPARE(changes.count(), 0);
    QCOMPARE(listed(enumerator), QStringList{kCameraId + "=Cam"});
}

void TestRYHotplug::enumeratorListsAtOnce()
{
    Fakes fakes;
    RYSCMOSCAMERALINUX enumerator(fakes.watcher({kKeyboard, kCamera}));
    // Listed right after construction, with no report needed.
    QCOMPARE(listed(enumerator), QStringList{kCameraId + "=Cam"});
    QString id = kCameraId;
    QCOMPARE(enumerator.createSCMOSCamera(nullptr, nullptr, id), nullptr);
}

void TestRYHotplug::enumeratorFollowsHotplug()
{
    Fakes fakes;
    RYSCMOSCAMERALINUX enumerator(fakes.watcher({kKeyboard}));
    QSignalSpy changes(&enumerator, &RYSCMOSCAMERA::UVCCamPlug);
    QVERIFY(listed(enumerator).isEmpty());

    fakes.devices->devices = {kKeyboard, kCamera};
    fakes.events->report();
    // Two devices walked give two UVCCamPlug signals, one for each emission.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(listed(enumerator), QStringList{kCameraId + "=Cam"});

    fakes.devices->devices = {kKeyboard};
    fakes.events->report();
    // Removing the camera walks one device and adds a third signal; the listing then empties.
    QCOMPARE(changes.count(), 3);
    QVERIFY(listed(enumerator).isEmpty());
}

void TestRYHotplug::attachedTimeStartsAtEachArrival()
{
    Fakes fakes;
    const auto watcher = fakes.watcher({kKeyboard, kCamera});
    // Stays -1 until a walk has seen the camera.
    QCOMPARE(watcher->attachedForMs(kCameraId), qint64(-1));
    watcher->enumerateCam();
    QVERIFY(watcher->attachedForMs(kCameraId) >= 0);
    // Waits until at least 300 ms have passed, within kPatienceMs.
    QTRY_VERIFY_WITH_TIMEOUT(watcher->attachedForMs(kCameraId) >= 300, kPatienceMs);
    // A walk for another device keeps the camera's time, though its first
    // emission does not list it.
    fakes.devices->devices = {kHub, kKeyboard, kCamera};
    fakes.events->report();
    QVERIFY(watcher->attachedForMs(kCameraId) >= 300);

    fakes.devices->devices = {kHub, kKeyboard};
    fakes.events->report();
    // A walk without the camera resets its time to -1.
    QCOMPARE(watcher->attachedForMs(kCameraId), qint64(-1));
    // Counted from its return, however long the machine takes to see it.
    QElapsedTimer sinceReturn;
    sinceReturn.start();
    fakes.devices->devices = {kHub, kKeyboard, kCamera};
    fakes.events->report();
    const qint64 attachedMs = watcher->attachedForMs(kCameraId);
    // The new arrival counts from zero, so its time cannot exceed what has elapsed since the list
    // changed.
    QVERIFY(attachedMs >= 0 && attachedMs <= sinceReturn.elapsed());
}

void TestRYHotplug::videoNode_data()
{
    // answers go to successive lookups, and the last one repeats. attachedMs is how long the
    // camera has been attached at the start, or -1 when it is not attached. lookups is the
    // expected count, or -1 for looking until the settle time.
    QTest::addColumn<QVector<RYVideoNode>>("answers");
    QTest::addColumn<int>("attachedMs");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("deniedNode");
    QTest::addColumn<int>("lookups");

    const RYVideoNode none;
    const RYVideoNode denied {"/dev/video4", EACCES};
    const RYVideoNode gone {"/dev/video4", ENODEV};
    // Opens as a node, but holds no camera's controls.
    const RYVideoNode free {"/nonexistent/video4", 0};
    // One second past the settle time, so the factory has no reason to wait.
    const int settled = RYSCMOSCAMERALINUX::kNodeSettleMs + 1000;

    QTest::newRow("no node: the camera is gone") << QVector<RYVideoNode> {none} << settled << false << QString() << 1;
    QTest::newRow("node without rights names it") << QVector<RYVideoNode> {denied} << settled << true
                                                   << QString("/dev/video4") << 1;
    QTest::newRow("node that fails otherwise") << QVector<RYVideoNode> {gone} << settled << false << QString() << 1;
    // While the camera is just attached, absent and denied answers are looked up again; the free
    // node ends the search but yields no camera, after 4 lookups.
    QTest::newRow("just attached: the node comes a little later")
        << QVector<RYVideoNode> {none, none, denied, free} << 0 << false << QString() << 4;
    // Still denied after the settle time, so the camera is created unopened and names the node.
    QTest::newRow("just attached: the rights never come")
        << QVector<RYVideoNode> {none, denied} << 0 << true << QString("/dev/video4") << -1;
    QTest::newRow("not attached: not looked for again") << QVector<RYVideoNode> {none} << -1 << false << QString() << 1;
}

void TestRYHotplug::videoNode()
{
    QFETCH(QVector<RYVideoNode>, answers);
    QFETCH(int, attachedMs);
    QFETCH(bool, created);
    QFETCH(QString, deniedNode);
    QFETCH(int, lookups);

    int looked = 0;
    const auto lookup = [&](const QString& id) {
        if (id != kCameraId)
            return RYVideoNode();
        // Lookups for other ids find nothing; past the end of answers, the last one repeats.
        return answers.value(looked++, answers.last());
    };
    // Stands for the window, which goes on painting while the node is looked for.
    int ticks = 0;
    QTimer painter;
    QObject::connect(&painter, &QTimer::timeout, [&ticks] { ++ticks; });
    painter.start(100);
    QElapsedTimer clock;
    clock.start();
    // The attached time grows with the clock from attachedMs, so a camera starting at 0 reaches
    // the settle time during the test.
    const auto attachedFor = [&](const QString&) { return attachedMs < 0 ? -1 : attachedMs + clock.elapsed(); };
    // The factory returns a callable, which is invoked here with a null parent and the camera's
    // id.
    std::unique_ptr<RYSCMOS> camera(RYSCMOSCAMERALINUX::V4l2Factory(lookup, attachedFor)(nullptr, kCameraId));

    QCOMPARE(bool(camera), created);
    if (camera) {
        QVERIFY(!camera->opened);
        QCOMPARE(camera->deniedNode, deniedNode);
    }
    if (lookups > 0) {
        QCOMPARE(looked, lookups);
    } else {
        // Looked for until the camera has been attached for the settling time.
        QVERIFY(looked > 3);
        QVERIFY(clock.elapsed() >= RYSCMOSCAMERALINUX::kNodeSettleMs - 100);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }
}

void TestRYHotplug::deletingRightAfterStart()
{
    // The watcher's thread may still run when the enumerator goes.
    for (int i = 0; i < 50; ++i) {
        // Repeated 50 times so that a teardown racing the watcher's start has chances to happen.
        Fakes fakes;
        auto enumerator = std::make_unique<RYSCMOSCAMERALINUX>(fakes.watcher({kCamera}));
        enumerator.reset();
    }
}

void TestRYHotplug::kernelMonitorReportsArrival()
{
    // A harmless device: its add uevent only re-applies /dev/null's rules.
    const char* const uevent = "/sys/devices/virtual/mem/null/uevent";
    RYUdevHotplugSource source(nullptr, "mem", QByteArray());
    if (!source.isListening())
        QSKIP("No udev monitor can be set up here.");
    QSignalSpy reports(&source, &RYHotplugSource::deviceArrivedOrLeft);
    // A direct netlink check comes first: if the kernel's uevent never arrives, the monitor could
    // not report it either.
    if (!kernelUeventArrives(uevent, "/devices/virtual/mem/null"))
        QSKIP("Kernel uevents do not reach this process (no sysfs write or own user namespace).");
    // One report from the source is enough, and it may come after the check above.
    QTRY_VERIFY_WITH_TIMEOUT(reports.count() >= 1, kPatienceMs);
}

void TestRYHotplug::machineDevices()
{
    // Whatever this machine has (often no USB bus at all): every listed
    // camera has an id of the full form.
    RYSCMOSCAMERALINUX enumerator;
    for (const RYSCMOSDeviceName& camera : enumerator.enumSCMOSDevice())
        QVERIFY2(camera.id.startsWith("0x") && camera.id.size() >= 14, qPrintable(camera.id));
}

QTEST_GUILESS_MAIN(TestRYHotplug)
#include "tst_ryhotplug.moc"
