/*
 * Gives the same arguments to the engine's formatter and to the C library, and compares the texts.
 * Single numbers go through FormatDouble, first with fixed texts and edge values, then with random
 * ones. Whole format strings go through FormatText by way of two variadic helpers of the same
 * shape, which join the returned length and the written text into one string, so that a wrong
 * length fails as surely as a wrong character.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdarg>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/FormatDouble.h"

// The browser build prints numbers with FormatDouble; the desktop prints them with this machine's
// C library, so every number must come out byte for byte as snprintf writes it.
namespace {
// For 'g' the format built is "%.*g", with the precision passed as an argument. The longest text
// asked for is 5e-324 with 1074 places, 1076 characters, so the buffer holds it whole.
std::string Library(double v, char conversion, int precision) {
    char format[8] = {'%', '.', '*', conversion, 0};
    char text[2048];
    std::snprintf(text, sizeof text, format, precision, v);
    return text;
}

// A failure also prints the number in hexadecimal. Thirteen hex digits carry all 52 stored
// fraction bits, so the exact value can be rebuilt from the message.
void Agrees(double v, char conversion, int precision) {
    EXPECT_EQ(FormatDouble(v, conversion, precision), Library(v, conversion, precision))
        << "%." << precision << conversion << " of " << Library(v, 'a', 13);
}

// For 'g' the precision counts significant digits, with 0 taken as 1; for 'e' and 'f' it counts
// places after the point. Seventeen digits are enough to tell any two doubles apart, and 20 goes
// past that.
void AgreesEverywhere(double v) {
    for (int p : {0, 1, 2, 3, 5, 6, 9, 15, 16, 17, 20}) {
        Agrees(v, 'g', p);
        Agrees(v, 'e', p);
    }
    for (int p : {0, 1, 2, 3, 6, 9}) Agrees(v, 'f', p);
}

// memcpy takes over the bits unchanged; reading them through a cast pointer would break the
// aliasing rules.
double FromBits(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}
}  // namespace

TEST(FormatDouble, WritesTheCasesTheGameMeetsAsTheCLibraryDoes) {
    // Written out: the texts the game itself prints (prices, a time scale, to_string's "%f").
    EXPECT_EQ(FormatDouble(12.5, 'g', 6), "12.5");
    // A negative precision counts as none given, which means six.
    EXPECT_EQ(FormatDouble(0.25, 'g', -1), "0.25");
    EXPECT_EQ(FormatDouble(1.0, 'g', 6), "1");
    // 'g' turns to an exponent when the decimal exponent reaches the precision or falls below -4.
    // 1e6 has exponent 6 at precision 6, so it turns; 0.0001 has -4 and stays plain; 0.00001 has
    // -5 and turns.
    EXPECT_EQ(FormatDouble(1e6, 'g', 6), "1e+06");
    EXPECT_EQ(FormatDouble(123456.5, 'g', 6), "123456");  // halfway: to even
    EXPECT_EQ(FormatDouble(0.0001, 'g', 6), "0.0001");
    EXPECT_EQ(FormatDouble(0.00001, 'g', 6), "1e-05");
    // 2.5 and 3.5 are stored exactly, so both are true ties and go to the even neighbour, 2 and 4.
    EXPECT_EQ(FormatDouble(2.5, 'f', 0), "2");
    EXPECT_EQ(FormatDouble(3.5, 'f', 0), "4");
    EXPECT_EQ(FormatDouble(0.1, 'f', 6), "0.100000");
    EXPECT_EQ(FormatDouble(-0.0, 'g', 6), "-0");
    // Rounding at the sixth place carries through all the nines and adds a digit in front.
    EXPECT_EQ(FormatDouble(9.9999996, 'f', 6), "10.000000");
    EXPECT_EQ(FormatDouble(0.1, 'g', 17), "0.10000000000000001");
    EXPECT_EQ(FormatDouble(-std::numeric_limits<double>::infinity(), 'f', 6), "-inf");
    EXPECT_EQ(FormatDouble(std::numeric_limits<double>::quiet_NaN(), 'g', 6), "nan");
    // Chosen for carries through nines, ties, powers of ten, both sides of the smallest normal
    // number, and the two ends of the range. Some literals are themselves rounded when stored:
    // 9007199254740993.0 becomes 9007199254740992. NaN is left to the written-out case above.
    const double table[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.05, 0.005, 0.0005, 0.00005, 1.5, 2.5, 0.125, 0.375, 1e-5,
                            9.5, 99.5, 999.5, 0.95, 0.095, 0.0095, 9.999999, 99999.95, 999999.5, 9999999.5,
                            1e15, 1e16, 1e17, 1e21, 1e22, 1e23, 123456789012345678.0, 0.1, 0.2, 0.3, 1.0 / 3,
                            2.0 / 3, M_PI, M_E, 1e-300, 1e300, 4.35, 2.675, 1.005, 1.015, 0.045, 5e-324,
                            2.2250738585072014e-308, 2.2250738585072009e-308, DBL_MAX, DBL_MIN, DBL_EPSILON,
                            9007199254740993.0, 4503599627370496.5, 0.49999999999999994, 1e-7, 5e-7, 4.9999995e-7,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double v : table) AgreesEverywhere(v);
    for (int p = 0; p <= 40; ++p) {  // every precision for a few
        // Up to 800 places, past the 751 significant digits this number has, so the zeros after
        // the last digit are checked too.
        Agrees(5e-324, 'e', p * 20);
        Agrees(1.0 / 3, 'f', p);
        Agrees(0.5, 'f', p);
        Agrees(DBL_MAX, 'g', p);
    }
    Agrees(5e-324, 'f', 1074);  // every digit of the smallest number
    Agrees(DBL_MAX, 'f', 3);
}

TEST(FormatDouble, WritesRandomNumbersAsTheCLibraryDoes) {
    // The seed is fixed, so the bit patterns repeat from run to run. The standard does not fix how
    // uniform_int_distribution draws, so the precisions may differ between libraries.
    std::mt19937_64 random(20261225);
    std::uniform_int_distribution<int> precision(0, 17);
    for (int i = 0; i < 20000; ++i) {
        // Any bit pattern (every exponent), and numbers of the size the game prints.
        const double anything = FromBits(random());
        // The shift keeps 53 bits, which a double holds exactly, and ldexp scales them to at least
        // 0 and below 1. i % 13 - 6 then runs from -6 to 6, so the result stays below a million.
        const double everyday = std::ldexp(static_cast<double>(random() >> 11), -53) * std::pow(10.0, i % 13 - 6);
        for (double v : {anything, everyday}) {
            if (std::isnan(v)) continue;  // the sign of a NaN is the machine's, not the number's
            const int p = precision(random);
            Agrees(v, 'g', p);
            Agrees(v, 'e', p);
            // 'f' spells out the whole part, up to 309 digits for the largest doubles; DBL_MAX is
            // checked that way in the test above.
            if (std::fabs(v) < 1e30) Agrees(v, 'f', p);
        }
        // Short decimals, the halfway cases' home: d.ddd5 and the like.
        const double halfway = static_cast<double>(random() % 200000) / 8.0 + 0.5;
        // Multiples of an eighth are stored exactly, so the ties are real: 0.625 at two places
        // lies midway between 0.62 and 0.63, and the even 0.62 wins.
        Agrees(halfway, 'f', static_cast<int>(random() % 4));
        Agrees(halfway, 'g', static_cast<int>(1 + random() % 6));
    }
}

namespace {
// The whole text and the length returned, from a buffer of `size` bytes.
std::string Ours(size_t size, const char* format, ...) {
    // size may be smaller than this buffer but must not be larger. With size 0 nothing is written
    // and text stays uninitialised, so strlen must not run. Size 6 with "%f" of 1234.5678 gives
    // "11:1234.", the full length and the five characters that fit.
    char text[512];
    va_list args;
    va_start(args, format);
    const int length = FormatText(text, size, format, args);
    va_end(args);
    return std::to_string(length) + ":" + std::string(text, size ? std::strlen(text) : 0);
}
// Overloads the number helper of the same name; the format text as second argument picks this one.
std::string Library(size_t size, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, size, format, args);
    va_end(args);
    return std::to_string(length) + ":" + std::string(text, size ? std::strlen(text) : 0);
}
}  // namespace

// The browser's snprintf: each conversion the program, libc++ and the JSON library write.
TEST(FormatDouble, FormatTextWritesWhatSnprintfWrites) {
// A macro, because a C variadic function cannot pass its "..." on to another. The arguments are
// evaluated twice, so they must have no side effects.
#define SAME(...) EXPECT_EQ(Ours(__VA_ARGS__), Library(__VA_ARGS__))
    // No room at all, room for the ending zero only, a cut in the middle, and room for everything.
    for (size_t size : {size_t{0}, size_t{1}, size_t{6}, size_t{512}}) {
        SCOPED_TRACE(size);
        SAME(size, "%g", 0.1);
        SAME(size, "%.*g", 3, 2.0 / 3);
        SAME(size, "%.*g", -1, 2.0 / 3);
        SAME(size, "%f", 1234.5678);
        SAME(size, "%f", -1e20);
        SAME(size, "%.3f|%e|%E|%G|%F", 0.0005, 123456.0, 1e-10, 1e-10, -std::numeric_limits<double>::infinity());
        SAME(size, "%10.3f|%-10.2e|%+g|% g|%+g", 3.14159, 2.5, 1.0, 1.0, -1.0);
        // Here '-' overrides '0', an infinity is padded with spaces and not zeros, and a star
        // width of -7 means width 7 set to the left.
        SAME(size, "%010.4f|%08.3f|%-08.3f|%08f|%*.*f|%-*g|", 3.5, -2.25, 1.5, std::numeric_limits<double>::infinity(), 9,
             2, 1.0 / 3, -7, 0.5);
        SAME(size, "dev: time scale %g", 0.25);
        SAME(size, "%d-%02d-%02dT%02d:%02d:%02dZ", 2026, 12, 25, 7, 5, 9);
        SAME(size, "\\u%04x <U+%.4X> #%02X%02X%02X%02X", 0x1f, 0x7, 255, 0, 16, 1);
        // "%hhd" narrows its argument to a signed char, so 300 is written as 44.
        SAME(size, "%zu %lld %ld %hhd %c %% %5s|%-5s|%.*s|%*d|%-*d|%u|%o|%x", size_t{42}, -12345678901234LL, -7L, 300,
             'q', "ab", "cd", 2, "xyz", 4, 7, 4, 7, 4000000000u, 8u, 255u);
        SAME(size, "%s and %.2f%% of %s", "a long enough text to pass the small buffer of sixty-four characters by far", 12.345,
             "it");
        SAME(size, "plain text, no conversion");
    }
#undef SAME
    // A long double is refused, not misread.
    EXPECT_EQ(Ours(64, "%Lf", 1.5L), "-1:");
}

// The browser's snprintf writes integers, characters and texts itself too: every flag, width and
// precision on every integer letter and length, against this machine's C library.
TEST(FormatDouble, FormatTextWritesIntegersAsSnprintfDoes) {
    const char* flagSets[] = {"", "-", "+", " ", "#", "0", "-0", "+0", " 0", "#0", "-#", "+ ", "-+#0 "};
    const char* widths[] = {"", "1", "5", "12", "*"};
    const char* precisions[] = {"", ".", ".0", ".1", ".3", ".12", ".*"};
    // The values sit at and just past the ends of the narrower types. The last is written as a
    // subtraction because its digits alone do not fit a long long literal.
    const long long values[] = {0, 1, -1, 7, 42, -42, 255, 65535, 65536, -129, 300, 2147483647, -2147483647 - 1,
                                4294967295LL, 123456789012345LL, -9223372036854775807LL - 1};
    // 13 flag sets, 5 widths, 7 precisions, 7 lengths and 6 letters make 19110 formats, each tried
    // on 16 values.
    for (const char* flags : flagSets)
        for (const char* width : widths)
            for (const char* precision : precisions)
                for (const char* size : {"hh", "h", "", "l", "ll", "z", "j"})
                    for (char letter : {'d', 'i', 'o', 'u', 'x', 'X'}) {
                        // The brackets make padding at either end visible in a failure. One result
                        // is "[%-05.3lld]".
                        const std::string format = std::string("[%") + flags + width + precision + size + letter + "]";
                        for (long long v : values) {
                            // A variadic argument must be passed with the size its length letter
                            // reads: "ll" and "j" take the long long, "l" and "z" a long. The rest
                            // take an int, which "hh" and "h" narrow themselves.
                            const bool wide = !std::strcmp(size, "ll") || !std::strcmp(size, "j");
                            const bool lng = !std::strcmp(size, "l") || !std::strcmp(size, "z");
                            // 3 gives width 3 with precision -3, which counts as none; -4 gives
                            // width 4 set to the left with precision 4.
                            for (int star : {3, -4}) {
                                const int w = star, p = -star;
                                const char* f = format.c_str();
                                const bool ww = std::strchr(width, '*'), pp = std::strchr(precision, '*');
#define BOTH(...) EXPECT_EQ(Ours(64, f, __VA_ARGS__), Library(64, f, __VA_ARGS__)) << f << " of " << v
                                if (wide) {
                                    // Stars take their arguments before the value, width first.
                                    // One too many or too few would shift everything read after
                                    // it.
                                    if (ww && pp) BOTH(w, p, v); else if (ww) BOTH(w, v); else if (pp) BOTH(p, v); else BOTH(v);
                                } else if (lng) {
                                    const long x = static_cast<long>(v);
                                    if (ww && pp) BOTH(w, p, x); else if (ww) BOTH(w, x); else if (pp) BOTH(p, x); else BOTH(x);
                                } else {
                                    // Larger values lose their upper bits, so 4294967295 arrives
                                    // as -1.
                                    const int x = static_cast<int>(v);
                                    if (ww && pp) BOTH(w, p, x); else if (ww) BOTH(w, x); else if (pp) BOTH(p, x); else BOTH(x);
                                }
#undef BOTH
                                // With no star in the format the second pass would repeat the same
                                // call.
                                if (!ww && !pp) break;
                            }
                        }
                    }
    EXPECT_EQ(Ours(64, "[%c|%-3c|%3c]", 'a', 'b', 'c'), Library(64, "[%c|%-3c|%3c]", 'a', 'b', 'c'));
    // Precision limits the characters taken, then width pads: "%5.1s" of "qrs" is four spaces and
    // a q. Width never cuts, so "%-5s" writes all of "abcdefg".
    const char* texts = "[%s|%5s|%-5s|%.2s|%5.1s|%-6.3s|%.0s|%s]";
    EXPECT_EQ(Ours(64, texts, "text", "ab", "abcdefg", "xyz", "qrs", "lmnop", "gone", ""),
              Library(64, texts, "text", "ab", "abcdefg", "xyz", "qrs", "lmnop", "gone", ""));
    // Cut short by the buffer mid-number and mid-text, and the full length still returned.
    for (size_t size : {0, 1, 3, 6})
        EXPECT_EQ(Ours(size, "%08d|%-6x|%s", -123, 0xabcu, "abcdef"), Library(size, "%08d|%-6x|%s", -123, 0xabcu, "abcdef"));
}
