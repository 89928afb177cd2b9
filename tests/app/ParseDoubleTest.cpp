/*
 * Pins down which texts ParseDouble takes as a whole number or fraction. Digits may be missing on
 * one side of the point, but a plus sign, spaces, hexadecimal forms and leftover characters are
 * refused.
 */
#include "app/ParseDouble.h"

#include <gtest/gtest.h>

#include <cmath>

// The same forms on every compiler: the web build's library reads them with strtod.
TEST(ParseDouble, AcceptsWhatFromCharsAccepts) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5},  {"-2", true, -2},   {"0", true, 0},     {"1e3", true, 1000},
        {".25", true, 0.25}, {"10.", true, 10},  {"", false, 0},     {"+1", false, 0},
        {" 1", false, 0},    {"1 ", false, 0},   {"0x10", false, 0}, {"-0x1p3", false, 0},
        {"abc", false, 0},   {"1.5x", false, 0}, {"-", false, 0},    {"--1", false, 0},
    };
    for (const auto& c : cases) {
        // No case expects -99, so a success that wrote nothing would fail the comparison below.
        double v = -99;
        EXPECT_EQ(ParseDouble(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    double v = 0;
    EXPECT_TRUE(ParseDouble("inf", v));
    EXPECT_TRUE(std::isinf(v));
}
