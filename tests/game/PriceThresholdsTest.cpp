/*
 * Pins down how a cost, a score and a reputation become three whole-number prices. The table runs
 * the full calculation through Of, and the later tests take its stages one by one: the raw price,
 * the rounding of halves and the conversion to 32 bits. Zero reputation, negative input and
 * products past the range are covered as well as ordinary prices.
 */
#include "game/shop/PriceThresholds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

struct Row {
    int32_t cost, score;
    double reputation;
    int32_t good, ideal, max;
    const char* why;
};

TEST(PriceThresholds, TableOfCostGradeAndReputation) {
    const Row rows[] = {
        {10, 2500, 50, 32, 40, 50, "raw 40 at half the reputation"},
        {6, 1500, 100, 5, 6, 8, "7.5 goes to the even 8, 4.8 to 5"},
        {5, 1000, 200, 2, 2, 3, "2.5 goes to the even 2; 3.125 to 3"},
        {10, 999, 50, 0, 0, 0, "below 1000 points the grade factor is 0"},
        {10, 2500, 0, kLowest, kLowest, kLowest, "division by a reputation of 0: +infinity"},
        {10, 500, 0, 0, 0, 0, "0 / 0 is not a number"},
        {10, 2500, -50, -32, -40, -50, "a negative reputation gives negative prices"},
        {10, 2500, 10, 160, 200, 250, "the lowest reputation of the band"},
        {10, 2500, 100, 16, 20, 25, "the highest reputation of the band"},
        {13, 1999, 100, 10, 13, 16, "16.25 rounds down, 10.4 too"},
        {1, 2000, 80, 2, 2, 3, "raw 2.5: ideal 2, max 3.125 -> 3, good 2"},
        {3, 1000, 40, 6, 8, 9, "raw 7.5 -> 8; 9.375 -> 9; 6"},
        {kHighest, 3000, 100, 1717986918, kHighest, kHighest, "the product stops at the 32-bit limit"},
        {kHighest, 3000, 1e-3, kHighest, kHighest, kHighest, "a finite price past the range takes its end"},
        {10, -2500, 100, -16, -20, -25, "a negative score gives a negative grade factor"},
    };
    for (const Row& r : rows) {
        const PriceThresholds t = PriceThresholds::Of(r.cost, r.score, r.reputation);
        EXPECT_EQ(t.goodPrice, r.good) << r.why;
        EXPECT_EQ(t.idealPrice, r.ideal) << r.why;
        EXPECT_EQ(t.maxPrice, r.max) << r.why;
    }
}

TEST(PriceThresholds, RawPriceIsBaseOverReputationHundredths) {
    EXPECT_DOUBLE_EQ(PriceThresholds::Of(10, 2500, 50).rawPrice, 40.0);
    EXPECT_DOUBLE_EQ(PriceThresholds::Of(5, 1000, 200).rawPrice, 2.5);
    // The raw price keeps what the division yields: 20 / 0 is infinite and 0 / 0 is not a number.
    // The latter needs isnan, as it equals nothing, not even itself.
    EXPECT_TRUE(std::isinf(PriceThresholds::Of(10, 2500, 0).rawPrice));
    EXPECT_TRUE(std::isnan(PriceThresholds::Of(0, 2500, 0).rawPrice));
}

TEST(PriceThresholds, RoundingTakesHalvesToTheEvenNeighbour) {
    const struct {
        double in, out;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4}, {-0.5, -0.0}, {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {7.5, 8}, {4.8, 5},     {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(PriceThresholds::RoundHalfEven(c.in), c.out) << c.in;
}

TEST(PriceThresholds, ConversionToThirtyTwoBits) {
    // Infinity goes to the lowest value while the finite 1e12 stops at the highest, so a clamp
    // alone would give the wrong end for infinity.
    EXPECT_EQ(PriceThresholds::ToThreshold(std::numeric_limits<double>::infinity()), kLowest);
    EXPECT_EQ(PriceThresholds::ToThreshold(std::nan("")), 0);
    EXPECT_EQ(PriceThresholds::ToThreshold(1e12), kHighest);
    EXPECT_EQ(PriceThresholds::ToThreshold(-1e12), kLowest);
    EXPECT_EQ(PriceThresholds::ToThreshold(2147483647.0), kHighest);
    EXPECT_EQ(PriceThresholds::ToThreshold(-2147483648.0), kLowest);
    EXPECT_EQ(PriceThresholds::ToThreshold(-7), -7);
}

}  // namespace
