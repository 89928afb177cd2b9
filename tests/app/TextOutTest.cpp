/*
 * Sends the same values through TextOut and through a standard ostream and compares the texts, so
 * the stream itself supplies the expected result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "app/TextOut.h"

namespace {
// The run's lines read the same as they did through an ostream.
TEST(TextOut, WritesNumbersAsAnOstreamDoes) {
    StringTextOut text;
    std::ostringstream stream;
    const auto both = [&](auto v) {
        text << v << " ";
        stream << v << " ";
    };
    both(0);
    both(-17);
    both(static_cast<long long>(1767225600123456789LL));
    both(static_cast<size_t>(4000000000u));
    // The lowest 32-bit value, written as a difference because 2147483648 does not fit an int.
    both(static_cast<int32_t>(-2147483647 - 1));
    both(static_cast<uint16_t>(65535));
    both(0.0);
    both(16.6667);
    both(1.0 / 3.0);
    both(123456789.0);
    both(1e-7);
    both(-2.5f);
    both(0.1f);
    both(1e300);
    both('x');
    both("words");
    both(std::string("a string"));
    EXPECT_EQ(text.str(), stream.str());
}

TEST(TextOut, FormatsWithTheDigitsAskedFor) {
    const double values[] = {0.0, 1.0, 87.123456, 0.5, 1234.5678, 2.0 / 3.0};
    for (double v : values) {
        std::ostringstream stream;
        // Precision counts significant digits here, not decimals: 87.123456 becomes 87.1 and
        // 1234.5678 becomes 1.23e+03.
        stream.precision(3);
        stream << v;
        EXPECT_EQ(TextOut::FormatNumber(v, 3), stream.str()) << v;
    }
}
}  // namespace
