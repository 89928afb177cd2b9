#pragma once
// A tiny deterministic generator (xorshift32) for noise and jitter: the same recipe always
// sounds the same, and it never touches the game's shared random sequence.
#include <cstdint>

struct XorShift {
    uint32_t state;
    double Next() {  // -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};
