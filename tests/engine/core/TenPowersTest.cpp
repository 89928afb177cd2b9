#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/TenPowers.h"

// The writer of doubles must scale by exactly the powers nlohmann's writer keeps in its table, or
// a number's digits could differ from dump()'s: every binary exponent nlohmann asks its table
// about (a double's, from the least subnormal to the largest) finds the same significand here.
TEST(TenPowersTest, EachPowerIsTheOneNlohmannsWriterKeeps) {
    namespace dtoa = nlohmann::detail::dtoa_impl;
    const std::uint64_t* made = TenPowerSignificands();
    bool seen[79] = {};
    for (int e = -1137; e <= 960; ++e) {
        const dtoa::cached_power c = dtoa::get_cached_power_for_binary_exponent(e);
        ASSERT_EQ((c.k + 300) % 8, 0) << "binary exponent " << e;
        const int index = (c.k + 300) / 8;
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 79);
        seen[index] = true;
        EXPECT_EQ(made[index], c.f) << "10^" << c.k;
    }
    for (int i = 0; i < 79; ++i) EXPECT_TRUE(seen[i]) << "10^" << -300 + 8 * i << " never asked for";
}
