#include "game/shop/PriceThresholds.h"

#include <algorithm>
#include <cmath>
#include <limits>

double PriceThresholds::RoundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    const double down = std::floor(v);
    const double rest = v - down;
    if (rest < 0.5) return down;
    if (rest > 0.5) return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

int32_t PriceThresholds::ToThreshold(double rounded) {
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    if (std::isnan(rounded)) return 0;
    if (std::isinf(rounded)) return lo;  // both infinities: nothing the keypad can type is cheap enough
    if (rounded <= static_cast<double>(lo)) return lo;
    if (rounded >= static_cast<double>(hi)) return hi;
    return static_cast<int32_t>(rounded);
}

PriceThresholds PriceThresholds::Of(int32_t cost, int32_t scoreVal, double reputation) {
    const int64_t grade = scoreVal / 1000;  // whole grades; the remainder is dropped
    // The product stops at the 32-bit limits rather than wrapping to a price of the other sign.
    int64_t base = static_cast<int64_t>(cost) * grade;
    base = std::max<int64_t>(std::numeric_limits<int32_t>::min(),
                             std::min<int64_t>(std::numeric_limits<int32_t>::max(), base));

    PriceThresholds t;
    t.rawPrice = static_cast<double>(base) / (reputation / 100.0);
    t.idealPrice = ToThreshold(RoundHalfEven(t.rawPrice));
    t.maxPrice = ToThreshold(RoundHalfEven(t.rawPrice * 1.25));
    t.goodPrice = ToThreshold(RoundHalfEven(t.rawPrice * 0.8));
    return t;
}
