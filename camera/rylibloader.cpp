#include "rylibloader.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QString>

namespace {

// A path with a folder makes the dynamic loader look there only, never on
// its search path; the loader adds the platform's prefix and suffix.
QLibrary* loadFrom(const QString& folder, const char* name)
{
    auto* lib = new QLibrary(folder + QLatin1Char('/') + QLatin1String(name));
    if (!lib->load())
        qWarning("Camera SDK library \"%s\" not loaded: %s", name, qUtf8Printable(lib->errorString()));
    return lib;
}

}  // namespace

bool RYLibLoader::InitLoader()
{
    return InitLoader(QCoreApplication::applicationDirPath());
}

bool RYLibLoader::InitLoader(const QString& folder)
{
#define RY_RESOLVE_DARIRIDO(name, type) name = reinterpret_cast<type>(dariridoLib->resolve(#name));
#define RY_RESOLVE_VEVOVADU(name, type) name = reinterpret_cast<type>(vevovaduLib->resolve(#name));
    dariridoLib = loadFrom(folder, "darirido");
    if (!dariridoLib->isLoaded())
        return false;
    RY_DARIRIDO_ENTRIES(RY_RESOLVE_DARIRIDO)

    vevovaduLib = loadFrom(folder, "vevovadu");
    if (!vevovaduLib->isLoaded())
        return false;
    RY_VEVOVADU_ENTRIES(RY_RESOLVE_VEVOVADU)
#undef RY_RESOLVE_DARIRIDO
#undef RY_RESOLVE_VEVOVADU
    return true;
}
