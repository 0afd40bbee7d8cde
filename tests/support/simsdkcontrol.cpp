/*
 * Drives the test controls of two camera libraries by loading the same files from the executable's
 * folder and calling their exported functions. The constructor loads both through an Api each,
 * which resolves the prefixed entries into function pointers; a library that fails leaves its slot
 * empty and adds its error text to m_error. The wrappers check that slot first and turn the
 * C-style return code into a bool: 0 means success for commands, 1 means true for queries. Call
 * logs come back as text and are parsed into entry, argument text and result, and static helpers
 * read sequence marks from raw frames and decoded images.
 */
#include "simsdkcontrol.h"

#include <QCoreApplication>

#include <cstring>

// One loaded library with its resolved entry points. Each pointer takes its type from the SimZ_
// declaration, so the SimK_ library's entries are called through those same types; setEcho alone
// takes the SimK_ one.
struct SimSdkControl::Api {
    QLibrary library;
    decltype(&SimZ_Configure) configure = nullptr;
    decltype(&SimZ_SetStepMode) setStepMode = nullptr;
    decltype(&SimZ_Step) step = nullptr;
    decltype(&SimZ_FramesDelivered) framesDelivered = nullptr;
    decltype(&SimZ_IsOpen) isOpen = nullptr;
    decltype(&SimZ_IsStreaming) isStreaming = nullptr;
    decltype(&SimZ_Plug) plug = nullptr;
    decltype(&SimZ_FailNext) failNext = nullptr;
    decltype(&SimZ_SetFault) setFault = nullptr;
    decltype(&SimZ_SetLensCap) setLensCap = nullptr;
    decltype(&SimZ_CallLog) callLog = nullptr;
    decltype(&SimZ_ClearCallLog) clearCallLog = nullptr;
    decltype(&SimK_SetEcho) setEcho = nullptr;
    decltype(&SimZ_SetKeepFrameOnResize) setKeepFrameOnResize = nullptr;

    // Looks up prefix plus name, e.g. "SimK_" + "Step" gives "SimK_Step", stores the result even
    // when it is null, and reports whether it was found.
    template <typename F>
    bool resolve(F* slot, const char* prefix, const char* name)
    {
        *slot = reinterpret_cast<F>(library.resolve((QByteArray(prefix) + name).constData()));
        return *slot != nullptr;
    }

    // The file is given by its bare name, so QLibrary tries the platform's library suffixes when
    // loading it from the executable's folder.
    bool load(const QString& file, const char* prefix)
    {
        library.setFileName(QCoreApplication::applicationDirPath() + "/" + file);
        if (!library.load())
            return false;
        // The && chain stops at the first missing entry and leaves later pointers null; a false
        // result makes the constructor discard the whole Api, so no half-resolved library is kept.
        bool ok = resolve(&configure, prefix, "Configure") && resolve(&setStepMode, prefix, "SetStepMode") &&
                  resolve(&step, prefix, "Step") && resolve(&framesDelivered, prefix, "FramesDelivered") &&
                  resolve(&isOpen, prefix, "IsOpen") && resolve(&isStreaming, prefix, "IsStreaming") &&
                  resolve(&plug, prefix, "Plug") && resolve(&failNext, prefix, "FailNext") &&
                  resolve(&setFault, prefix, "SetFault") && resolve(&setLensCap, prefix, "SetLensCap") &&
                  resolve(&callLog, prefix, "CallLog") && resolve(&clearCallLog, prefix, "ClearCallLog");
        // One entry depends on the prefix: SetEcho is required from the SimK_ library,
        // SetKeepFrameOnResize from the other.
        if (std::strcmp(prefix, "SimK_") == 0)
            ok = ok && resolve(&setEcho, prefix, "SetEcho");
        else
            ok = ok && resolve(&setKeepFrameOnResize, prefix, "SetKeepFrameOnResize");
        return ok;
    }
};

// Index i of files and prefixes becomes m_api[i], so index 0 (Zizozud in the enum) is darirido
// with SimZ_ and index 1 (Kestnam) is vevovadu with SimK_; the enum values index m_api directly.
SimSdkControl::SimSdkControl()
{
    const char* files[2] = {"darirido", "vevovadu"};
    const char* prefixes[2] = {"SimZ_", "SimK_"};
    for (int i = 0; i < 2; ++i) {
        auto api = std::make_unique<Api>();
        if (api->load(files[i], prefixes[i]))
            m_api[i] = std::move(api);
        else
            m_error += QString("%1: %2; ").arg(files[i], api->library.errorString());
    }
}

// Defined here, where Api is a complete type, so the unique_ptr members can destroy it.
SimSdkControl::~SimSdkControl() = default;

bool SimSdkControl::isValid() const
{
    // True only when both libraries loaded; the per-library calls below need only their own slot.
    return m_api[0] && m_api[1];
}

// Any entry not starting with "Kestnam_" is sent to the Zizozud library, including misspelt names.
SimSdkControl::Library SimSdkControl::libraryOf(const QString& entry)
{
    return entry.startsWith("Kestnam_") ? Kestnam : Zizozud;
}

bool SimSdkControl::configure(const QString& json)
{
    const QByteArray text = json.toUtf8();
    // Both libraries get the same UTF-8 text. Short-circuiting means a failure in the first leaves
    // the second unconfigured, while a failure in the second leaves the first already changed.
    return isValid() && m_api[0]->configure(text.constData()) == 0 && m_api[1]->configure(text.constData()) == 0;
}

bool SimSdkControl::setStepMode(bool on)
{
    return isValid() && m_api[0]->setStepMode(on) == 0 && m_api[1]->setStepMode(on) == 0;
}

bool SimSdkControl::step(Library lib, int camera, int frames, int timeoutMs)
{
    // lib indexes m_api directly; an unloaded library gives false without calling anything.
    return m_api[lib] && m_api[lib]->step(camera, frames, timeoutMs) == 0;
}

// frames of zero or less returns true without stepping. Each frame is its own one-frame step with
// the default patience, and the first failed step returns false, leaving earlier frames delivered.
bool SimSdkControl::stepAndDeliver(Library lib, int camera, int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (!step(lib, camera, 1))
            return false;
        // Posted events first, then a full event pass, so queued deliveries from the frame
        // callback reach their receivers before the next frame is rendered.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return true;
}

qint64 SimSdkControl::framesDelivered(Library lib, int camera) const
{
    // -1 marks an unloaded library, distinct from any count the library reports.
    return m_api[lib] ? m_api[lib]->framesDelivered(camera) : -1;
}

bool SimSdkControl::isOpen(Library lib, int camera) const
{
    // Queries are true only when the entry returns exactly 1.
    return m_api[lib] && m_api[lib]->isOpen(camera) == 1;
}

bool SimSdkControl::isStreaming(Library lib, int camera) const
{
    return m_api[lib] && m_api[lib]->isStreaming(camera) == 1;
}

bool SimSdkControl::plug(Library lib, int camera, bool plugged)
{
    return m_api[lib] && m_api[lib]->plug(camera, plugged ? 1 : 0) == 0;
}

bool SimSdkControl::failNext(const QString& entry, int count)
{
    const Library lib = libraryOf(entry);
    // The library is chosen from the entry's own name, which is passed as Latin-1 text.
    return m_api[lib] && m_api[lib]->failNext(entry.toLatin1().constData(), count) == 0;
}

bool SimSdkControl::setFault(Library lib, int camera, const QString& fault, int value)
{
    return m_api[lib] && m_api[lib]->setFault(camera, fault.toLatin1().constData(), value) == 0;
}

bool SimSdkControl::setLensCap(Library lib, int camera, bool on)
{
    return m_api[lib] && m_api[lib]->setLensCap(camera, on ? 1 : 0) == 0;
}

bool SimSdkControl::setEventInStart(Library lib, int camera, uint event)
{
    // Sent through the generic fault setter under a fixed fault name; the event number is passed
    // as an int.
    return setFault(lib, camera, QStringLiteral("eventInStart"), int(event));
}

bool SimSdkControl::setEventInClose(Library lib, int camera, bool on)
{
    return setFault(lib, camera, QStringLiteral("eventInClose"), on ? 1 : 0);
}

bool SimSdkControl::setEcho(int camera, bool on)
{
    // Always goes to the Kestnam library, the only one whose Api resolves setEcho.
    return m_api[Kestnam] && m_api[Kestnam]->setEcho(camera, on ? 1 : 0) == 0;
}

bool SimSdkControl::setKeepFrameOnResize(int camera, bool on)
{
    // Always goes to the Zizozud library, the only one whose Api resolves setKeepFrameOnResize.
    return m_api[Zizozud] && m_api[Zizozud]->setKeepFrameOnResize(camera, on ? 1 : 0) == 0;
}

QVector<SimSdkControl::Call> SimSdkControl::callLog(Library lib) const
{
    QVector<Call> out;
    if (!m_api[lib])
        return out;
    // The first call, with no buffer, gives the length; the buffer is one byte longer and
    // zero-filled, so the text read back ends in a terminating zero.
    QByteArray text(m_api[lib]->callLog(nullptr, 0) + 1, '\0');
    m_api[lib]->callLog(text.data(), text.size());
    // Each non-empty line of the form name(args) = result is split: "f(3, 1) = 0" gives entry "f",
    // args "3, 1", result 0. lastIndexOf takes the final ") = ", so arguments may contain
    // parentheses.
    for (const QString& line : QString::fromUtf8(text.constData()).split('\n', Qt::SkipEmptyParts)) {
        const int open = line.indexOf('('), close = line.lastIndexOf(") = ");
        // A line without "(" or without ") = " after it is skipped rather than reported.
        if (open < 0 || close < open)
            continue;
        out.push_back({line.left(open), line.mid(open + 1, close - open - 1), line.mid(close + 4).toLongLong()});
    }
    return out;
}

QStringList SimSdkControl::calls(const QString& entry) const
{
    QStringList out;
    // Keeps the log's order and only exact matches of the entry name, taken from the library that
    // the name selects.
    for (const Call& c : callLog(libraryOf(entry)))
        if (c.entry == entry)
            out << c.args;
    return out;
}

QStringList SimSdkControl::callArgs(const QString& entry) const
{
    QStringList out;
    for (const QString& args : calls(entry))
        out << args.section(QLatin1String(", "), 1);
    return out;
}

void SimSdkControl::clearCallLog()
{
    // Clears the log of each loaded library; an unloaded one is skipped.
    for (const auto& api : m_api)
        if (api)
            api->clearCallLog();
}

quint32 SimSdkControl::sequenceOf(const uchar* frame)
{
    // Bytes 3, 6, 9 and 12 are the first bytes of pixels 1 to 4 in a 24-bit row, taken lowest
    // first. Bytes 0x01, 0x00, 0x00, 0x00 there give 1. The frame must hold at least 13 bytes.
    return quint32(frame[3]) | quint32(frame[6]) << 8 | quint32(frame[9]) << 16 | quint32(frame[12]) << 24;
}

bool SimSdkControl::hasMarker(const uchar* frame, bool rgbOrder, bool still)
{
    // The marker in RGB is (255, 0, 255) for video frames and (0, 255, 255) for stills. With
    // rgbOrder false the first and third bytes are compared the other way round, so a still's
    // pixel 0 must read 255, 255, 0.
    const uchar rgb[3] = {uchar(still ? 0 : 255), uchar(still ? 255 : 0), 255};
    return frame[0] == rgb[rgbOrder ? 0 : 2] && frame[1] == rgb[1] && frame[2] == rgb[rgbOrder ? 2 : 0];
}

int SimSdkControl::sequenceFromBlocks(const QImage& image)
{
    // The side of a block is the least of width/18, height/6 and 32. For 640x480 that is min(35,
    // 80, 32) = 32, so samples are taken at y = 480 - 16 - 1 = 463 and x = block*32 + 16.
    const int side = qMin(qMin(image.width() / 18, image.height() / 6), 32);
    // Blocks under two pixels wide give no readable centre, so the frame counts as unmarked.
    if (side < 2)
        return -1;
    const int y = image.height() - side / 2 - 1;
    auto grey = [&](int block) { return qGray(image.pixel(block * side + side / 2, y)); };
    // Block 0 is the black reference and block 17 the white one; blocks 1 to 16 between them carry
    // bits 0 to 15.
    const int black = grey(0), white = grey(17);
    // Under 100 grey levels between the references is taken as no blocks being present, which
    // returns -1.
    if (white - black < 100)
        return -1;
    // The midpoint splits dark from light bits. With 16 bits the result lies in 0 to 65535, so -1
    // stays distinct.
    const int threshold = (black + white) / 2;
    int value = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (grey(bit + 1) > threshold)
            value |= 1 << bit;
    return value;
}
