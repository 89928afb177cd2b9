#pragma once
#include <cstdint>

// The one shared random generator. Tests and --seed make runs repeatable.
class Random {
public:
    static void Seed(uint64_t seed);
    // A whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A number in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A number in [0, 1].
    static float value();
};
