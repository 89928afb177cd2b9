// The quick reader builds exactly what nlohmann's reader builds (types, number bits, member
// order), or leaves the text to it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/JsonFile.h"
#include "engine/core/JsonQuickRead.h"

namespace {
using json = nlohmann::json;

// Equal as stored: nlohmann's == calls 1, 1u and 1.0 the same, a reader must not.
bool SameExactly(const json& a, const json& b, std::string& where) {
    // nlohmann keeps signed, unsigned and floating numbers as separate types, so this catches a 1
    // stored as 1.0 before any values are compared.
    if (a.type() != b.type()) {
        where = "type: " + a.dump() + " / " + b.dump();
        return false;
    }
    switch (a.type()) {
        case json::value_t::object: {
            // Equal sizes are needed before the loop, which tests only ia against its end and
            // would otherwise run ib past its own. The comma sets the message, then returns false.
            if (a.size() != b.size()) return where = "members: " + a.dump() + " / " + b.dump(), false;
            auto ia = a.begin();
            auto ib = b.begin();
            // Walking both in step is enough, because this json type keeps its members sorted by
            // key.
            for (; ia != a.end(); ++ia, ++ib) {
                if (ia.key() != ib.key()) return where = "key " + ia.key() + " / " + ib.key(), false;
                if (!SameExactly(ia.value(), ib.value(), where)) return false;
            }
            return true;
        }
        case json::value_t::array: {
            if (a.size() != b.size()) return where = "items: " + a.dump() + " / " + b.dump(), false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!SameExactly(a[i], b[i], where)) return false;
            return true;
        }
        case json::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            // Comparing bytes tells 0.0 from -0.0, which == calls equal.
            if (std::memcmp(&x, &y, sizeof x) != 0) return where = "bits: " + a.dump() + " / " + b.dump(), false;
            return true;
        }
        // The types are known to match by now, so == is exact for texts, whole numbers, booleans
        // and null.
        default:
            if (a != b) return where = a.dump() + " / " + b.dump(), false;
            return true;
    }
}

// What nlohmann's own reader makes of a text (discarded when it is no JSON).
json Full(const std::string& text) { return json::parse(text, nullptr, /*allow_exceptions=*/false); }

// Two outcomes pass: the quick reader declines and leaves its output alone, or it takes the text
// and matches the full reader. Declining good JSON is no failure here, so tests that need a text
// taken must check that themselves.
void ExpectAgrees(const std::string& text, const std::string& label) {
    // A value no case would produce by accident, so a half-written result shows up after a
    // refusal.
    json quick = json("untouched");
    const bool took = QuickParseJson(text, quick);
    const json full = Full(text);
    if (!took) {
        EXPECT_EQ(quick, json("untouched")) << label << ": a text left to the full reader changes nothing";
        return;
    }
    // ASSERT returns from this helper only; the calling test goes on to its next text.
    ASSERT_FALSE(full.is_discarded()) << label << ": the quick reader took a text that is no JSON: " << text;
    std::string where;
    EXPECT_TRUE(SameExactly(quick, full, where)) << label << ": " << where;
}

// The iterator throws if root is missing. The extension must be exactly ".json", and the order is
// whatever the file system gives.
std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    return files;
}

TEST(JsonQuickRead, AgreesWithTheFullReaderOnEveryFileOfTheJsonSuite) {
    const auto files = JsonFilesUnder(std::filesystem::path(SMITHY_SOURCE_DIR) / "tests/fixtures/json-suite");
    // Without a minimum, an empty folder would let the loop run zero times and the test pass.
    ASSERT_GE(files.size(), 300u);
    int taken = 0;
    for (const auto& f : files) {
        std::string text;
        ASSERT_EQ(ReadTextFile(f, text), "");
        ExpectAgrees(text, f.filename().string());
        json out;
        taken += QuickParseJson(text, out) ? 1 : 0;
    }
    // A reader that declined everything would satisfy ExpectAgrees on each file, so a minimum
    // number must really be taken.
    EXPECT_GT(taken, 50) << "the suite's plain valid files are the quick reader's to take";
}

TEST(JsonQuickRead, TakesEveryFileTheGameShipsAndReadsItAsTheFullReaderDoes) {
    const auto files = JsonFilesUnder(std::filesystem::path(SMITHY_SOURCE_DIR) / "assets");
    ASSERT_GE(files.size(), 20u);
    for (const auto& f : files) {
        std::string text;
        ASSERT_EQ(ReadTextFile(f, text), "");
        json quick;
        // Stricter than ExpectAgrees, which would also accept a refusal.
        EXPECT_TRUE(QuickParseJson(text, quick)) << f << " is plain JSON and should not need the full reader";
        ExpectAgrees(text, f.string());
    }
}

TEST(JsonQuickRead, NumbersStringsAndShapesMatchTheFullReader) {
    // Some entries are not JSON, such as 01, 1. and +1, and pass only if they are declined.
    // 18446744073709551615 is the largest unsigned 64-bit number; one more has to become a double.
    // 1.8e308 is too large and is refused by the full reader, while 1e-400 shrinks to zero. The
    // entries are C strings, so a zero character can appear only as an escape.
    const char* cases[] = {
        // numbers: whole, negative zero, signs, exponents, the edges of 64 bits and of doubles
        "0", "-0", "7", "-7", "0.0", "-0.0", "1.5", "-1.5", "1e5", "1E+5", "1e-5", "-2.5E-3", "0.1", "0.30000000000000004",
        "123456789012345678", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
        "-9223372036854775809", "18446744073709551615", "18446744073709551616", "12345678901234567890123",
        "9007199254740993", "9007199254740993.0", "9007199254740992.5", "1.7976931348623157e308", "1.8e308",
        "5e-324", "2.2250738585072014e-308", "1e-400", "-1e-400", "4.9406564584124654e-324", "1e22", "1e23",
        "123.456e-10", "0.000000000000000000000000001", "100000000000000000000000.5", "1.000000000000000000001",
        "19.141", "-41.000", "0e10", "-0e-10", "00", "01", "1.", ".5", "+1", "-", "1e", "1e+", "0x10", "1.5x",
        // texts: escapes, UTF-8 the full reader takes and bytes it refuses
        R"("")", R"("plain")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u00e9")", R"("\ud83d\ude00")", R"("\x")",
        "\"caf\xC3\xA9\"", "\"\xE2\x82\xAC\"", "\"\xF0\x9F\x98\x80\"", "\"\xC3\"", "\"\xC0\xAF\"", "\"\xE0\x80\xAF\"",
        "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\x7F\"", "\"tab\there\"", "\"open",
        // shapes: nesting, duplicate keys (the last one stays), spaces, what may follow a value
        "[]", "{}", "[[[]]]", R"({"a":1,"a":2})", R"({"b":[1,{"c":null}],"a":true})", " \t\r\n[1 , 2 ]\n ",
        "[1,]", "[,1]", R"({"a":1,})", R"({"a" 1})", R"({a:1})", "[1]x", "[1] [2]", "tru", "nul", "falsey",
        "\xEF\xBB\xBF[1]", "", "   ", "[1,2", R"({"k":"v")", "[true,false,null]", "[\"\\u0000\"]",
    };
    for (const char* c : cases) ExpectAgrees(c, std::string("case ") + c);
}

TEST(JsonQuickRead, DecimalsOfEveryLengthAndScaleRoundAsStrtodDoes) {
    // Digits from a fixed sequence, 1 to 20 of them, with the point anywhere and exponents
    // across the range the exact shortcut covers and beyond it.
    unsigned long long state = 0x9E3779B97F4A7C15ull;
    // A xorshift generator: from a start that is not zero it never reaches zero, and the fixed
    // start gives the same texts in each run.
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 4000; ++i) {
        // Twenty digits can pass the largest 64-bit number, so some texts hold more digits than an
        // integer can carry.
        const int length = 1 + static_cast<int>(next() % 20);
        std::string digits;
        // Leading zeros are then removed, since JSON forbids them: 0042 becomes 42, and 0000 keeps
        // a single 0.
        for (int k = 0; k < length; ++k) digits += static_cast<char>('0' + next() % 10);
        while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
        std::string text = next() % 2 ? "-" : "";
        // A point at either end would give .5 or 5., which are not JSON, so both ends mean no
        // point. For 123, point 1 gives 1.23.
        const size_t point = next() % (digits.size() + 1);
        if (point == 0 || point == digits.size()) text += digits;
        else text += digits.substr(0, point) + "." + digits.substr(point);
        // Exponents run from -35 to 34.
        if (next() % 2) text += "e" + std::to_string(static_cast<int>(next() % 70) - 35);
        ExpectAgrees(text, text);
        json quick;
        // A second check, directly against strtod and to the last bit. Whole numbers stored as
        // integers are skipped, as are texts the quick reader declined.
        if (QuickParseJson(text, quick) && quick.is_number_float()) {
            const double want = std::strtod(text.c_str(), nullptr);
            const double got = quick.get<double>();
            EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << text;
        }
    }
}

// The messages are nlohmann's own words after the given name and a colon, so a change of wording
// in that library shows up here.
TEST(JsonQuickRead, ParseJsonKeepsItsMessagesForTextsLeftToTheFullReader) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[1,]", "x.json: parse error at line 1, column 4: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
        {"1.8e308", "x.json: number overflow parsing '1.8e308'"},
        {"\"\\x\"", "x.json: parse error at line 1, column 3: syntax error while parsing value - invalid string: forbidden character after backslash; last read: '\"\\x'"},
    };
    for (const auto& c : cases) {
        // Filled first, to prove that a failed parse leaves the caller's value as it was.
        json out = json("kept");
        EXPECT_EQ(ParseJson(c.text, "x.json", out), c.message) << c.text;
        EXPECT_EQ(out, json("kept")) << c.text;
    }
    json out;
    EXPECT_EQ(ParseJson("{\"a\":[1,2.5,\"\\u00e9\"]}", "x.json", out), "");
    EXPECT_EQ(out.dump(), "{\"a\":[1,2.5,\"\xC3\xA9\"]}");
}

}  // namespace
