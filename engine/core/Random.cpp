#include "engine/core/Random.h"

#include <random>

namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 gen(0x5eed5eedULL);
    return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Work in 64 bits so INT_MIN..INT_MAX does not overflow.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(d(Gen())));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return minInclusive + (maxInclusive - minInclusive) * value();
}

float Random::value() {
    // 24 random bits over 2^24 - 1 gives every value in [0, 1], both ends included.
    return static_cast<float>(Gen()() >> 40) / static_cast<float>((1u << 24) - 1);
}
