/*
 * Holds ReadDouble and ReadFloat against strtod and strtof, text by text, comparing both the
 * value's bits and the place where reading stopped. One helper makes the comparison; a fixed list
 * feeds it edge cases, and a seeded generator feeds it decimal and hexadecimal texts over a range
 * wider than a double's. A last test looks at errno instead, which the comparisons leave out.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/ReadDouble.h"

// The browser build reads every number with ReadDouble; this machine's C library reads them
// correctly rounded too, so each text must give the same bits and stop at the same place.
namespace {
// Comparing bits tells -0 from 0, which == does not, and shows an error in the last place.
std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
std::uint32_t Bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Same value (NaNs alike whatever their sign: the two libraries differ there) and same end.
void Agrees(const std::string& text) {
    SCOPED_TRACE(text);
    char* libEnd = nullptr;
    const double lib = std::strtod(text.c_str(), &libEnd);
    const char* ourEnd = nullptr;
    const double ours = ReadDouble(text.c_str(), &ourEnd);
    // The ends are compared as distances from the start, so a text without a number, where strtod
    // stops at 0, is covered as well.
    EXPECT_EQ(ourEnd - text.c_str(), libEnd - text.c_str());
    if (std::isnan(lib)) EXPECT_TRUE(std::isnan(ours));
    else EXPECT_EQ(Bits(ours), Bits(lib)) << ours << " against " << lib;
    // The float is checked on its own because rounding to double first can change it: a text just
    // above the middle between two floats may become exactly the middle as a double, and then go
    // to the even neighbour below.
    const float libF = std::strtof(text.c_str(), &libEnd);
    const float oursF = ReadFloat(text.c_str(), &ourEnd);
    EXPECT_EQ(ourEnd - text.c_str(), libEnd - text.c_str());
    if (std::isnan(libF)) EXPECT_TRUE(std::isnan(oursF));
    else EXPECT_EQ(Bits(oursF), Bits(libF)) << oursF << " against " << libF;
}

TEST(ReadDouble, ReadsEveryFormAsTheCLibraryDoes) {
    // Some of these sit on or next to a tie. 9007199254740993 is 2^53 + 1, halfway between two
    // doubles, and goes to the even 9007199254740992; a further digit far behind the point tips it
    // up to 9007199254740994. Likewise 0x1p-1075 is half the smallest double and gives 0, while
    // the slightly larger 0x1.0000000000001p-1075 gives 0x1p-1074. Others stop early: "1e+" is
    // read as 1, "0x" as 0 and "infin" as "inf".
    const char* cases[] = {
        // plain numbers, as the game's files write them
        "0", "1", "-1", "0.5", "1920", "0.25", "12.75", "-0.125", "3.14159", "1e3", "2.5E-3", "+7", "1.", ".5",
        "-0", "-0.0", "0.000", "00012", "1e+2", "1e-2", "123456789012345678901234567890",
        // where the text stops
        "12abc", "1e", "1e+", "1e-x", "1.5.5", "--1", "+-1", "", " ", ".", "-", "+.", ".e5", "e5", "  42  ",
        "\t\n\v\f\r 8", "1,5", "0x", "0x.", "0xg", "0x1", "0X1P4", "0x1.8p1", "0x.8", "0x1p", "0x1p+",
        "0x10.0p-2", "0xffffffffffffffffffff", "0x1.fffffffffffff8p0", "0x1.fffffffffffff7ffffffp0",
        "0x1p-1074", "0x1p-1075", "0x1.0000000000001p-1075", "0x1p1023", "0x1p1024", "0x0p99", "-0x3",
        // words
        "inf", "INF", "-Infinity", "infinity", "infin", "infinityx", "in", "i", "nan", "NaN", "-nan", "nan(",
        "nan()", "nan(123abc_)", "nan(1 2)", "na", "n", "nanx",
        // rounding at the edges
        "9007199254740992", "9007199254740993", "9007199254740994", "9007199254740995",
        "9007199254740993.0000000000000000001", "2.2250738585072011e-308", "2.2250738585072012e-308",
        "2.2250738585072014e-308", "4.9406564584124654e-324", "4.9e-324", "2e-324", "3e-324",
        "2.4703282292062327e-324", "2.4703282292062328e-324",
        "2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799"
        "618989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184"
        "435931802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332"
        "927834338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226"
        "237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680"
        "461914467291840300530057530849048765391711386591646239524912623653881879636239373280423891018672348"
        "497668235089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028"
        "513185451396213837722826145437693412532098591327667236328125e-324",
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e308", "1e309",
        "-1e400", "1e-400", "1e-5000000000", "1e5000000000", "0e999999", "0.1", "0.2", "0.3",
        "0.1000000000000000055511151231257827", "0.1000000000000000055511151231257828",
        "0.5000000000000000277555756156289135105907917022705078125",
        "0.50000000000000002775557561562891351059079170227050781250000000001", "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124", "3.4028235e38", "3.4028236e38", "1.17549435e-38",
        "1.4e-45", "7e-46", "7.1e-46", "16777217", "16777216.000000000000001", "340282356779733661637539395458142568448",
    };
    for (const char* c : cases) Agrees(c);
    // More digits than any rounding needs, and a "more follows" far behind them.
    Agrees("1." + std::string(900, '0') + "1");
    // The 900 zeros and the exponent cancel out, which leaves the exact tie 9007199254740993 if
    // every dropped digit is counted in the scale.
    Agrees("9007199254740993" + std::string(900, '0') + "e-900");
    Agrees("9007199254740993" + std::string(900, '0') + "1e-900");
    // The first digit that is not zero stands at 10^-331, below half the smallest double, so the
    // correctly rounded value is zero in spite of the many digits.
    Agrees("0." + std::string(330, '0') + "247032822920623272088284396434110686182529901307162382212792841250337753635104");
}

TEST(ReadDouble, ReadsRandomNumbersAsTheCLibraryDoes) {
    std::mt19937_64 random(20261225);
    char text[128];
    for (int i = 0; i < 20000; ++i) {
        // Doubles printed to a precision near their own (where rounding is hardest), and a
        // little beyond, over the whole range.
        std::uint64_t bits = random();
        double v;
        // Random bits spread the values over all exponents, where a random number from an interval
        // would hardly reach the tiny ones.
        std::memcpy(&v, &bits, sizeof v);
        // Infinities and NaNs are left out; the whole pass is skipped, with its other two texts.
        if (!std::isfinite(v)) continue;
        // Gives 14 to 25 digits after the point, so 15 to 26 in all, around the 17 that are enough
        // to tell any double from its neighbours.
        const int digits = 14 + static_cast<int>(random() % 12);
        std::snprintf(text, sizeof text, "%.*e", digits, v);
        Agrees(text);
        // Random digit strings with a point and an exponent.
        const int n = 1 + static_cast<int>(random() % 30);
        // The point can fall anywhere from before the first digit (0) to after the last (n). The
        // loop ends before k reaches n, so that last place is handled after it.
        const int point = static_cast<int>(random() % static_cast<unsigned>(n + 1));
        int at = 0;
        for (int k = 0; k < n; ++k) {
            if (k == point) text[at++] = '.';
            text[at++] = static_cast<char>('0' + random() % 10);
        }
        if (point == n) text[at++] = '.';
        // Exponents run from -350 to 349, so some of the texts overflow and some underflow.
        std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "e%d", static_cast<int>(random() % 700) - 350);
        Agrees(text);
        // Hexadecimal with a binary exponent.
        std::snprintf(text, sizeof text, "0x%llx.%llxp%d", static_cast<unsigned long long>(random() >> (random() % 64)),
                      static_cast<unsigned long long>(random() >> 40), static_cast<int>(random() % 2300) - 1150);
        // The first shift varies the whole part from 1 to 16 hex digits, the second leaves at most
        // 6 after the point, and the exponent runs from -1150 to 1149, past both ends of the
        // range.
        Agrees(text);
    }
}

TEST(ReadDouble, SaysWhenTheValueIsOutOfRange) {
    struct Case {
        const char* text;
        bool range;
    };
    // Both directions count as out of range: too large, and too small to be anything but zero. A
    // written zero does not. 0x1p1024 is the first power of two beyond the largest double.
    const Case cases[] = {{"1e400", true}, {"-1e400", true}, {"1e-400", true}, {"1.5", false}, {"0", false},
                          {"1e308", false}, {"0x1p1024", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, since a successful read does not reset errno and an earlier
        // ERANGE would be taken for this one's.
        errno = 0;
        ReadDouble(c.text, nullptr);
        EXPECT_EQ(errno == ERANGE, c.range);
    }
}
}  // namespace
