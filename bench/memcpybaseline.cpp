/*
 * Times a plain memcpy of a buffer, the reference figure the benchmarks are compared against.
 */
#include "memcpybaseline.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

double MemcpySeconds(size_t bytes)
{
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    const int rounds = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        std::memcpy(to.data(), from.data(), bytes);
        // Without these, the compiler could drop or merge the repeated copies and the measured
        // time would shrink.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}
