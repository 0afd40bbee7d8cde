#pragma once

#include "camerasdk.h"
#include "scenario.h"

// The parameter groups a Kestnam camera reports through Kestnam_get_Inst:
// a built-in set per device kind ('I' has red, green and blue gains, '!'
// low-light compensation), overridden by the scenario's "caps".
class KestnamProfile
{
public:
    static KestnamCaps build(const SimKestnamConfig& config);
};
