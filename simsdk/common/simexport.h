#pragma once

// Marks the entry points and test controls: everything else stays hidden.
#define SIM_EXPORT __attribute__((visibility("default")))
