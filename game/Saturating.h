#pragma once
// Whole-number arithmetic for the game's counters (money, sale costs, scores, gem counts):
// results stop at the 32-bit limits instead of wrapping round.
#include <cstdint>
#include <limits>

class Saturating {
public:
    static constexpr int32_t Clamp(int64_t v) {
        constexpr int64_t lo = std::numeric_limits<int32_t>::min();
        constexpr int64_t hi = std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
    }
    static constexpr int32_t Add(int32_t a, int32_t b) { return Clamp(static_cast<int64_t>(a) + b); }
};
