// Whole numbers in the save file beyond 32 bits: each stops at the end of the range on its own
// side, however large (the reader once wrapped the largest unsigned numbers round to below 0).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/flow/SaveSystem.h"

namespace {
constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

struct RangeCase {
    const char* number;
    int32_t currency;   // floored at 0
    int32_t itemScore;  // may be below 0
};

TEST(SaveNumberRange, WholeNumbersStopAtTheEndOfTheRangeOnTheirOwnSide) {
    const RangeCase cases[] = {
        {"18446744073709551615", kHighest, kHighest},  // the largest unsigned 64-bit number
        {"9223372036854775808", kHighest, kHighest},   // one past the largest signed one
        {"9223372036854775807", kHighest, kHighest},
        {"4294967296", kHighest, kHighest},
        {"2147483647", kHighest, kHighest},
        {"77", 77, 77},
        {"0", 0, 0},
        {"-1", 0, -1},
        {"-2147483649", 0, kLowest},
        {"-9223372036854775808", 0, kLowest},
        {"1e30", kHighest, kHighest},
        {"-1e30", 0, kLowest},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(R"({"currency":)") + c.number + R"(,"itemScore":)" + c.number + "}";
        SaveData d;
        ASSERT_EQ(SaveSystem::FromJson(text, "manager.json", d), "") << text;
        EXPECT_EQ(d.currency, c.currency) << text;
        ASSERT_TRUE(d.itemScore.has_value()) << text;
        EXPECT_EQ(*d.itemScore, c.itemScore) << text;
    }
}

}  // namespace
