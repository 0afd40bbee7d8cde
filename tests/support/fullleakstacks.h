#pragma once

#if defined(__SANITIZE_ADDRESS__)
// GLib and Qt are built without frame pointers; only full stacks let the leak
// suppressions tell their allocations from ours. Included once by each test
// that drives them.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif
