// The yardstick of every benchmark here: a plain copy of the same bytes.
#pragma once

#include <cstddef>

// Seconds one memcpy of `bytes` takes, averaged over a few rounds.
double MemcpySeconds(size_t bytes);
