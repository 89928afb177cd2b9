#pragma once
// The three prices a customer works out for an item at the moment it is handed over: at or
// below goodPrice it is delighted, up to idealPrice it is content, up to maxPrice it grumbles,
// above maxPrice it walks away. Worked out from the item's sale cost, its grade and the shop's
// reputation.
#include <cstdint>

class PriceThresholds {
public:
    int32_t goodPrice = 0;
    int32_t idealPrice = 0;
    int32_t maxPrice = 0;
    double rawPrice = 0;  // the unrounded fair price, written to the developer log

    // cost x (score / 1000, whole grades only), divided by reputation / 100: a reputation of
    // 100 leaves the price as it is, a lower one raises it, a higher one lowers it.
    static PriceThresholds Of(int32_t cost, int32_t scoreVal, double reputation);

    // Nearest whole number, halves to the even neighbour (2.5 -> 2, 7.5 -> 8).
    static double RoundHalfEven(double v);
    // A rounded price as a 32-bit threshold: +infinity gives the lowest value (every offer is
    // then too expensive), not-a-number gives 0, anything else outside the range the nearest end.
    static int32_t ToThreshold(double rounded);
};
