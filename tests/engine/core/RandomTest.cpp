/*
 * Checks the shared random source: integer ranges leave out their upper bound, an empty or
 * reversed range gives back its first argument, and seeding again repeats the same values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/core/Random.h"

namespace {
TEST(SharedRandom, RangeExcludesTheUpperBoundAndCoversTheRest) {
    Random::Seed(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(2, 6);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(Random::Range(5, 5), 5);  // empty range
    EXPECT_EQ(Random::Range(7, 1), 7);
    // The width of this range does not fit in an int, so a plain subtraction of the bounds would
    // overflow.
    const int wide = Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

TEST(SharedRandom, ValuesStayInTheUnitRangeAndASeedRepeatsARun) {
    Random::Seed(11);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        first.push_back(v);
    }
    Random::Seed(11);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::value(), first[static_cast<size_t>(i)]);
}
}  // namespace
