/*
 * Builds the simulated SDK scenario for one test camera of a given kind and opens it in the main
 * window harness. Kind "Z" gives the Zizozud camera "Zed"; any other kind gives the Kestnam camera
 * "Kes", whose kind is the second character of the string.
 */
#include "camerakinds.h"

#include "mainwindowharness.h"
#include "patience.h"

#include <QTest>

namespace {

bool IsZizozud(const QString& kind)
{
    return kind == QLatin1String("Z");
}

}  // namespace

QString KindScenario(const QString& kind, const QString& extra)
{
    const QString more = extra.isEmpty() ? QString() : QStringLiteral(", ") + extra;
    if (IsZizozud(kind))
        return QStringLiteral(R"({"zizozud": [{"name": "Zed", "id": "zed-1", "model": "Z-Multi"%1}]})").arg(more);
    return QStringLiteral(R"({"kestnam": [{"name": "Kes", "kind": "%1", "width": 96, "height": 72%2}]})")
        .arg(kind.mid(1, 1), more);
}

QString KindCameraName(const QString& kind)
{
    return IsZizozud(kind) ? QStringLiteral("Zed") : QStringLiteral("Kes");
}

SimSdkControl::Library KindLibrary(const QString& kind)
{
    return IsZizozud(kind) ? SimSdkControl::Zizozud : SimSdkControl::Kestnam;
}

bool OpenKind(MainWindowHarness& h, const QString& kind, const QString& extra)
{
    if (!h.configure(KindScenario(kind, extra)))
        return false;
    h.createWindow();
    const QString line = KindCameraName(kind);
    // The camera's line may appear only after the window has enumerated cameras, so it is waited
    // for up to kPatienceMs before the click.
    if (!QTest::qWaitFor([&] { return h.cameraLineTexts().contains(line); }, kPatienceMs))
        return false;
    h.clickCamera(line);
    return h.sdk().isStreaming(KindLibrary(kind), 0);
}
