// The 18 Kestnam entry points, the Zizozud video writer among them. Each one
// is logged; a failure armed for its name makes it fail before it does anything.
#include "camerasdk.h"
#include "kestnamlibrary.h"
#include "simargs.h"
#include "simexport.h"
#include "kestnamvideoset.h"
#include "videofilewriter.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>

namespace {

KestnamLibrary& lib()
{
    return KestnamLibrary::instance();
}

// Log text for a handle, built from the handle and from whatever camera it resolves to, which may
// be none.
std::string handle(const void* h)
{
    return SimLibrary::handleText(lib().camera(h), h);
}

// Shared wrapper for handle-based entries. The camera lookup happens inside the logged body, and
// an unknown handle yields -1 without running body.
int onCamera(const char* entry, const void* h, const std::string& args, const std::function<int(KestnamCamera&)>& body)
{
    // With args "x" the log reads the handle text, then ", x"; empty args add no trailing comma.
    const std::string all = args.empty() ? handle(h) : handle(h) + ", " + args;
    return lib().logged(entry, all, [&] {
        KestnamCamera* c = lib().camera(h);
        return c ? body(*c) : -1;
    });
}

// The log only shows whether a video handle is null, never its address.
std::string videoText(const KestnamVideoT* v)
{
    return v ? "video" : "null";
}

}  // namespace

extern "C" {

SIM_EXPORT int Kestnam_Enum(KestnamRecord* record)
{
    // Returns the number of plugged devices, whether or not record is null.
    return lib().logged("Kestnam_Enum", SimArgs::text(record), [&] { return lib().enumerate(record); });
}

SIM_EXPORT int Kestnam_Init(KestNamEnumCallback cb, void* ctx)
{
    // The callback is cast to void* only so it can be printed.
    return lib().logged("Kestnam_Init", SimArgs::text(reinterpret_cast<void*>(cb), ctx), [&] { return lib().init(cb, ctx); });
}

SIM_EXPORT void Kestnam_Fini(void)
{
    // Runs fini first and then records a result of 0, without going through logged().
    lib().fini();
    lib().log().record("Kestnam_Fini", "", 0);
}

SIM_EXPORT void Kestnam_Close(KestnamHandle h)
{
    // The argument text is built before close, while lib().camera(h) can still find the camera.
    const std::string args = handle(h);
    lib().close(lib().camera(h));
    lib().log().record("Kestnam_Close", args, 0);
}

SIM_EXPORT KestnamHandle Kestnam_Open(const KestnamRecord* record)
{
    KestnamHandle opened = nullptr;
    lib().logged("Kestnam_Open", SimArgs::text(record ? record->id : nullptr), [&] {
        // The handle is the camera's SimCamera base pointer cast to the opaque type. The log shows
        // 1 or 0, while the caller gets the handle itself.
        opened = reinterpret_cast<KestnamHandle>(static_cast<SimCamera*>(lib().open(record)));
        return opened ? 1 : 0;
    });
    return opened;
}

SIM_EXPORT int Kestnam_StartPullModeWithCallback(KestnamHandle h, KestNamCallback cb, void* ctx)
{
    return onCamera("Kestnam_StartPullModeWithCallback", h, SimArgs::text(reinterpret_cast<void*>(cb), ctx),
                    [&](KestnamCamera& c) {
                        // startFails refuses without starting. The step mode is read from the
                        // library at this moment, so a later SimK_SetStepMode does not change a
                        // running stream.
                        return c.config().faults.startFails ? -1 : c.start(cb, ctx, lib().stepMode());
                    });
}

SIM_EXPORT int Kestnam_Stop(KestnamHandle h)
{
    return onCamera("Kestnam_Stop", h, "", [](KestnamCamera& c) { return c.stop(); });
}

SIM_EXPORT int Kestnam_get_FourCC(KestnamHandle h, uint32_t* fourcc)
{
    return onCamera("Kestnam_get_FourCC", h, SimArgs::text(fourcc), [&](KestnamCamera& c) {
        // A lost camera, a null pointer or the configured fourccFails all give -1 and leave
        // *fourcc unchanged.
        if (!c.alive() || !fourcc || c.config().fourccFails)
            return -1;
        *fourcc = c.config().fourcc;
        return 0;
    });
}

SIM_EXPORT int Kestnam_get_Para(KestnamHandle h, unsigned id, int* value)
{
    // Range checks and exposure stepping happen in the camera.
    return onCamera("Kestnam_get_Para", h, SimArgs::text(id, value), [&](KestnamCamera& c) { return c.get(id, value); });
}

SIM_EXPORT int Kestnam_put_Para(KestnamHandle h, unsigned id, int value)
{
    return onCamera("Kestnam_put_Para", h, SimArgs::text(id, value), [&](KestnamCamera& c) { return c.put(id, value); });
}

SIM_EXPORT KestnamVideo Kestnam_OpenVideo(int width, int height, int frameRate, int bitRate, const char* path)
{
    KestnamVideo video = nullptr;
    lib().logged("Kestnam_OpenVideo", SimArgs::text(width, height, frameRate, bitRate, path), [&] {
        // The program switches its Zizozud camera to R,G,B frames (option 5)
        // when it opens it, so that is what arrives here. As the maker's
        // writer does, it places frame n at n / frameRate, whenever it comes.
        auto writer = path ? VideoFileWriter::open(path, width, height, frameRate, bitRate,
                                                   VideoFileWriter::PixelOrder::RGB)
                           : nullptr;
        // A null path never reaches open and gives a null video. Otherwise the set owns the
        // writer, and its returned pointer is the handle for later writes and the close.
        video = writer ? KestnamVideoSet::instance().add(std::move(writer)) : nullptr;
        return video ? 1 : 0;
    });
    return video;
}

SIM_EXPORT int Kestnam_WriteVideo(KestnamVideo video, const unsigned char* frame)
{
    return lib().logged("Kestnam_WriteVideo", videoText(video) + ", " + SimArgs::text(frame), [&] {
        // Every write is delayed by the library's videoWriteMs, even for a null or unknown video.
        std::this_thread::sleep_for(std::chrono::milliseconds(lib().videoWriteMs()));
        return KestnamVideoSet::instance().write(video, frame) ? 0 : -1;
    });
}

SIM_EXPORT int Kestnam_CloseVideo(KestnamVideo video)
{
    return lib().logged("Kestnam_CloseVideo", videoText(video), [&] {
        // take removes the entry and hands over ownership, so the writer is destroyed when this
        // body returns, after finish. A null result gives -1 without calling finish.
        std::unique_ptr<KestnamVideoT> v = KestnamVideoSet::instance().take(video);
        return v && v->writer->finish() ? 0 : -1;
    });
}

SIM_EXPORT int Kestnam_get_Inst(KestnamCaps* caps, KestnamHandle h)
{
    return onCamera("Kestnam_get_Inst", h, SimArgs::text(caps), [&](KestnamCamera& c) {
        // A lost camera or a null caps pointer gives -1 and leaves caps unchanged.
        if (!c.alive() || !caps)
            return -1;
        *caps = c.caps();
        return 0;
    });
}

SIM_EXPORT int Kestnam_get_Size(KestnamHandle h, int* width, int* height)
{
    return onCamera("Kestnam_get_Size", h, SimArgs::text(width, height), [&](KestnamCamera& c) {
        // Reports the configured output size, not the sensor size.
        if (!c.alive() || !width || !height)
            return -1;
        *width = c.config().width;
        *height = c.config().height;
        return 0;
    });
}

SIM_EXPORT int Kestnam_Record(KestnamHandle h, const char* path)
{
    // A null path finishes a running recording instead of starting one.
    return onCamera("Kestnam_Record", h, SimArgs::text(path), [&](KestnamCamera& c) { return c.record(path); });
}

SIM_EXPORT int Kestnam_PullImage(KestnamHandle h, void* buffer, int bits, unsigned* width, unsigned* height)
{
    return onCamera("Kestnam_PullImage", h, SimArgs::text(buffer, bits, width, height), [&](KestnamCamera& c) {
        // pullFails gives -1 without touching the buffer.
        return c.config().faults.pullFails ? -1 : c.pull(buffer, bits, width, height);
    });
}

SIM_EXPORT int Kestnam_PriFlag(unsigned flag, unsigned mask)
{
    // Only bits set in mask change.
    return lib().logged("Kestnam_PriFlag", SimArgs::text(flag, mask), [&] { return lib().setPriFlag(flag, mask); });
}

}  // extern "C"

// Every entry has exactly the type the program resolves it as.
static_assert(std::is_same_v<decltype(&Kestnam_Enum), Kestnam_Enum_t>);
// A signature that drifts from the SDK's pointer type breaks the build here rather than the
// program at run time.
static_assert(std::is_same_v<decltype(&Kestnam_Init), Kestnam_Init_t>);
static_assert(std::is_same_v<decltype(&Kestnam_Fini), Kestnam_Fini_t>);
static_assert(std::is_same_v<decltype(&Kestnam_Close), Kestnam_Close_t>);
static_assert(std::is_same_v<decltype(&Kestnam_CloseVideo), Kestnam_CloseVideo_t>);
static_assert(std::is_same_v<decltype(&Kestnam_Open), Kestnam_Open_t>);
static_assert(std::is_same_v<decltype(&Kestnam_StartPullModeWithCallback), Kestnam_StartPullModeWithCallback_t>);
static_assert(std::is_same_v<decltype(&Kestnam_Stop), Kestnam_Stop_t>);
static_assert(std::is_same_v<decltype(&Kestnam_get_FourCC), Kestnam_get_FourCC_t>);
static_assert(std::is_same_v<decltype(&Kestnam_get_Para), Kestnam_get_Para_t>);
static_assert(std::is_same_v<decltype(&Kestnam_put_Para), Kestnam_put_Para_t>);
static_assert(std::is_same_v<decltype(&Kestnam_OpenVideo), Kestnam_OpenVideo_t>);
static_assert(std::is_same_v<decltype(&Kestnam_WriteVideo), Kestnam_WriteVideo_t>);
static_assert(std::is_same_v<decltype(&Kestnam_get_Inst), Kestnam_get_Inst_t>);
static_assert(std::is_same_v<decltype(&Kestnam_get_Size), Kestnam_get_Size_t>);
static_assert(std::is_same_v<decltype(&Kestnam_Record), Kestnam_Record_t>);
static_assert(std::is_same_v<decltype(&Kestnam_PullImage), Kestnam_PullImage_t>);
static_assert(std::is_same_v<decltype(&Kestnam_PriFlag), Kestnam_PriFlag_t>);
