// The font metrics read straight from their text: the same numbers as the JSON reader's, and
// every text of another shape left to the JSON reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "engine/core/JsonFile.h"
#include "engine/ui/FontMetricsText.h"

namespace {
// Compares the direct metrics reader with the JSON reader down to the last bit, which an ordinary
// comparison would miss: 0.0 equals -0.0 but differs in its sign bit. WithNumber puts a number's
// text into a complete metrics file, and ExpectSameAsTheJsonReader runs both readers on it. The
// tests cover plain numbers, free spacing and key order, and then shapes the direct reader must
// turn down.
uint64_t Bits(double d) {
    uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// A metrics text with `number` as the first glyph's advance and as the ascent.
std::string WithNumber(const std::string& number) {
    // The number goes in as raw text, so broken forms such as "1." or "-" can be tried as well. It
    // closes a glyph of ten values.
    return "{\"size\": 64, \"ascent\": " + number +
           ", \"descent\": -12.5, \"atlas\": \"F.png\", \"width\": 1024, \"height\": 512,\n \"glyphs\": [\n  [32, 4, 4, 4, 4, "
           "0.000, 0.000, 0.000, 0.000, " +
           number + "]\n]}";
}

// Both readers take the text, and every number is the same double.
void ExpectSameAsTheJsonReader(const std::string& text) {
    FontMetricsText m;
    ASSERT_TRUE(FontMetricsText::Read(text, m)) << text;
    nlohmann::json doc;
    ASSERT_EQ(ParseJson(text, "metrics", doc), "") << text;
    // Integers in the document are converted to double first, so 64 and 64.0 count as the same
    // value.
    const auto same = [&](double straight, const nlohmann::json& j) {
        EXPECT_EQ(Bits(straight), Bits(j.get<double>())) << text << ": " << straight << " / " << j.get<double>();
    };
    same(m.size, doc["size"]);
    same(m.ascent, doc["ascent"]);
    same(m.descent, doc["descent"]);
    EXPECT_EQ(m.hasLineGap, doc.contains("lineGap"));
    // The line gap is optional. Indexing the document for a missing key would add a null there,
    // and turning that into a number throws.
    if (m.hasLineGap) same(m.lineGap, doc["lineGap"]);
    same(m.width, doc["width"]);
    same(m.height, doc["height"]);
    EXPECT_EQ(m.atlas, doc["atlas"].get<std::string>());
    // The glyph counts must agree before the loop indexes both lists side by side.
    ASSERT_EQ(m.glyphs.size(), doc["glyphs"].size());
    for (size_t i = 0; i < m.glyphs.size(); ++i)
        for (size_t k = 0; k < 10; ++k) same(m.glyphs[i][k], doc["glyphs"][i][k]);
}

// Fifteen digits fit a double exactly, and so do the powers of ten up to the 22nd, so one division
// is enough for a correctly rounded result. Zero needs care: the JSON reader takes "-0" as an
// integer and gives plain zero, but "-0.0" keeps its sign.
TEST(FontMetricsText, PlainNumbersAreTheJsonReadersDoubles) {
    for (const char* n : {"0", "-0", "0.0", "-0.0", "-0.000", "17.477", "-41.000", "51.033558", "0.1", "0.3",
                          "123456789012345", "-123456789012345", "0.000000000000000000001",
                          "999999.999999999", "0.5", "1000000", "-1000000.5", "7", "0.0000000000000000000000"})
        ExpectSameAsTheJsonReader(WithNumber(n));
    // Generated: 1 to 15 digits, the point anywhere (or none), either sign, leading zeros after it.
    std::mt19937_64 random(16);
    for (int i = 0; i < 3000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 15);
        std::string whole, fraction;
        // The point can fall before the first digit or after the last one, so a number may have no
        // whole part or no fraction yet.
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) (d < point ? whole : fraction) += static_cast<char>('0' + random() % 10);
        // JSON allows no leading zeros: "007" becomes "7", and an empty or all-zero whole part
        // becomes "0".
        const size_t nonZero = whole.find_first_not_of('0');
        whole = nonZero == std::string::npos ? std::string("0") : whole.substr(nonZero);
        fraction = std::string(random() % 4, '0') + fraction;
        if (fraction.size() > 22) fraction.resize(22);
        std::string n = (random() % 2 ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
        // Counts leading zeros as digits too, so it is stricter than needed: "0" with fifteen
        // digits after the point makes sixteen and is skipped.
        if (whole.size() + fraction.size() > 15) continue;  // past the plain shape
        ExpectSameAsTheJsonReader(WithNumber(n));
    }
}

TEST(FontMetricsText, SpacingAndKeyOrderAreFree) {
    // Keys come in reverse order with tabs, line ends and blanks between the tokens. This text
    // also has a line gap, which the generated ones lack.
    ExpectSameAsTheJsonReader(
        "\r\n\t{ \"glyphs\" :[ [ 65 ,1,2,3,4,5,6,7,8,9 ] , [66,1,2,3,4,5,6,7,8,9]] ,\"height\":512,\"width\":1024,"
        "\"atlas\":\"A b.png\",\"lineGap\":2.5,\"descent\":-1,\"ascent\":1,\"size\":8 } \n");
    // An empty atlas name and an empty glyph list still count as the plain shape.
    ExpectSameAsTheJsonReader(
        "{\"size\": 8, \"ascent\": 1, \"descent\": -1, \"atlas\": \"\", \"width\": 1, \"height\": 1, \"glyphs\": []}");
}

TEST(FontMetricsText, EveryOtherShapeIsLeftToTheJsonReader) {
    const std::string good = WithNumber("1.5");
    // The unchanged text must be accepted first; otherwise the refusals below could come from the
    // template instead of the change made to it.
    ASSERT_TRUE([&] {
        FontMetricsText m;
        return FontMetricsText::Read(good, m);
    }());
    // Changes the first match only. A pattern that is no longer in the template is reported, since
    // the text would otherwise stay good and the case would test nothing.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    // Some of these are valid JSON, such as an exponent or sixteen digits, and others are broken
    // for any reader. The direct reader does not tell them apart: it returns false, and the JSON
    // reader decides.
    const std::pair<const char*, std::string> kShapes[] = {
        {"an exponent", WithNumber("1e2")},
        {"a capital exponent", WithNumber("1.5E-3")},
        {"sixteen digits", WithNumber("1234567890123456")},
        {"sixteen digits after a point", WithNumber("1.000000000000001")},
        {"23 digits after the point", WithNumber("0.00000000000000000000001")},
        {"a leading zero", WithNumber("01")},
        {"a point without digits", WithNumber("1.")},
        {"a point first", WithNumber(".5")},
        {"a plus sign", WithNumber("+1")},
        {"a lone minus", WithNumber("-")},
        {"a number as text", WithNumber("\"1\"")},
        {"true for a number", WithNumber("true")},
        {"a glyph of nine numbers", replace("[32, 4, 4, 4, 4, ", "[32, 4, 4, 4, ")},
        {"a glyph of eleven numbers", replace("[32, 4, 4, 4, 4, ", "[32, 4, 4, 4, 4, 4, ")},
        {"glyphs not a list", replace("\"glyphs\": [", "\"glyphs\": {\"a\": [") + "}"},
        {"a trailing comma", replace("]\n]}", "],\n]}")},
        {"a key of its own", replace("{", "{\"comment\": \"x\", ")},
        {"a repeated key", replace("{", "{\"size\": 1, ")},
        {"no size", replace("\"size\": 64, ", "")},
        {"no glyphs", replace(",\n \"glyphs\": [\n  [32, 4, 4, 4, 4, 0.000, 0.000, 0.000, 0.000, 1.5]\n]", "")},
        {"an escape in the atlas", replace("\"F.png\"", "\"F\\u002epng\"")},
        {"a byte above ASCII in the atlas", replace("\"F.png\"", "\"F\xC3\xA4.png\"")},
        {"a byte-order mark", "\xEF\xBB\xBF" + good},
        {"something after the object", good + " x"},
        {"a second object", good + good},
        {"a NUL after the object", good + std::string(1, '\0')},
        {"cut short", good.substr(0, good.size() - 1)},
        {"empty", ""},
        {"an empty object", "{}"},
        {"a list", "[" + good + "]"},
    };
    for (const auto& [what, text] : kShapes) {
        // A new object for each shape, so values left by one attempt cannot affect the next.
        FontMetricsText m;
        EXPECT_FALSE(FontMetricsText::Read(text, m)) << what;
    }
}
}  // namespace
