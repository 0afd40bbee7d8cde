// Frame generation of the stand-in cameras against a plain copy of the same
// number of bytes: the ratio says how far rendering is from the cheapest
// possible frame source.
#include "common/scenegenerator.h"
#include "memcpybaseline.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Arguments: width, height, 1 to run the colour matrix (hue and saturation
// moved), 1 to change the exposure with every frame (as a user dragging a
// slider does), which renders the whole scene anew instead of reusing it.
void BM_SimFrame(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    const SceneGenerator generator(w, h, w, h, false);
    ImageParams params;
    if (state.range(2)) {
        params.hue = 30;
        params.saturation = 160;
    }
    const bool changing = state.range(3) != 0;
    std::vector<uint8_t> frame(SceneGenerator::frameBytes(w, h));
    uint32_t sequence = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (changing)
            params.exposureMicros = 10000 + sequence % 2;
        generator.render(params, ++sequence, false, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    const double perFrame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["fps"] = 1.0 / perFrame;
    state.counters["x_memcpy"] = perFrame / MemcpySeconds(frame.size());
}

void BM_Memcpy(benchmark::State& state)
{
    const size_t bytes = SceneGenerator::frameBytes(int(state.range(0)), int(state.range(1)));
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace

BENCHMARK(BM_SimFrame)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{4096, 3000}})
            for (int matrix : {0, 1})
                for (int changing : {0, 1})
                    b->Args({w, h, matrix, changing});
    })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Memcpy)->Args({1920, 1080})->Args({4096, 3000})->Unit(benchmark::kMillisecond)->UseRealTime();
