// Dark-field correction of one frame against a plain memcpy of the same
// frame. The correction runs in place on one buffer again and again; its
// branch-free subtraction does the same work whatever the bytes hold.
#include "rydfc.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

long Stride(long width)
{
    return (3 * width + 3) / 4 * 4;
}

std::vector<unsigned char> NoiseFrame(long width, long height, unsigned seed)
{
    std::vector<unsigned char> frame(static_cast<size_t>(Stride(width) * height));
    for (unsigned char& byte : frame) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    return frame;
}

void Ignore(void*, int, int, void*)
{
}

// A dark field with a realistic sprinkle of hot pixels.
void MakeDarkField(RyDfc& engine, long width, long height)
{
    std::vector<unsigned char> dark(static_cast<size_t>(Stride(width) * height), 4);
    for (long i = 0; i < 200; ++i) {
        const long x = 1 + (i * 7919) % (width - 2);
        const long y = 1 + (i * 104729) % (height - 2);
        std::memset(dark.data() + y * Stride(width) + 3 * x, 200, 3);
    }
    engine.initDfc(width, height, 1, Ignore, nullptr);
    engine.dfcRender(dark.data(), width, height);
    engine.enableDfc(true);
}

// The timed loop of one frame-sized job, reported as frame bytes per second.
template <typename Job>
void TimeFrames(benchmark::State& state, size_t frameBytes, unsigned char* out, Job job)
{
    for (auto _ : state) {
        job();
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frameBytes));
}

void BM_FrameMemcpy(benchmark::State& state)
{
    const long width = state.range(0);
    const long height = state.range(1);
    const std::vector<unsigned char> source = NoiseFrame(width, height, 1);
    std::vector<unsigned char> target(source.size());
    TimeFrames(state, source.size(), target.data(),
               [&] { std::memcpy(target.data(), source.data(), source.size()); });
}

void BM_DfcCorrection(benchmark::State& state)
{
    const long width = state.range(0);
    const long height = state.range(1);
    RyDfc engine;
    MakeDarkField(engine, width, height);
    std::vector<unsigned char> frame = NoiseFrame(width, height, 2);
    TimeFrames(state, frame.size(), frame.data(),
               [&] { engine.dfc(frame.data(), width, height); });
}

// Both in turn in one loop, each evicting the other's buffers from the cache
// as the frame road does; the counter is the ratio of their times.
void BM_DfcVersusMemcpy(benchmark::State& state)
{
    const long width = state.range(0);
    const long height = state.range(1);
    RyDfc engine;
    MakeDarkField(engine, width, height);
    const std::vector<unsigned char> source = NoiseFrame(width, height, 3);
    std::vector<unsigned char> copy(source.size());
    std::vector<unsigned char> frame = source;
    double copySeconds = 0;
    double dfcSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        auto middle = std::chrono::steady_clock::now();
        engine.dfc(frame.data(), width, height);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
        auto end = std::chrono::steady_clock::now();
        copySeconds += std::chrono::duration<double>(middle - start).count();
        dfcSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    const double ratio = copySeconds > 0 ? dfcSeconds / copySeconds : 0.0;
    state.counters["dfc_per_memcpy"] = ratio;
}

}  // namespace

BENCHMARK(BM_FrameMemcpy)->Args({1920, 1080})->Args({4096, 3000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DfcCorrection)->Args({1920, 1080})->Args({4096, 3000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DfcVersusMemcpy)
    ->Args({1920, 1080})
    ->Args({4096, 3000})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
