// Our writer gives nlohmann's dump() byte for byte: every indent, every way of meeting text that
// is no UTF-8, every number.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/JsonFile.h"
#include "tests/engine/core/JsonTestSupport.h"
#include "engine/core/JsonWriter.h"

namespace {
using json = nlohmann::json;
using Handler = json::error_handler_t;

// For text that is no UTF-8, strict makes dump() throw, replace writes U+FFFD in its place, and
// ignore leaves the bad bytes out.
const Handler kHandlers[] = {Handler::strict, Handler::replace, Handler::ignore};

// Ours against dump() for one value, one indent, one handler: the same text, or both refuse.
void ExpectSameText(const json& value, int indent, Handler badText, const std::string& label) {
    std::string theirs;
    bool refused = false;
    // Only strict can refuse, by throwing type_error; WriteJsonText answers the same case by
    // returning false. The two texts are compared only if both wrote, as a refused one has nothing
    // to match.
    try {
        theirs = value.dump(indent, ' ', false, badText);
    } catch (const json::type_error&) {
        refused = true;
    }
    std::string ours;
    const bool wrote = WriteJsonText(value, indent, badText, ours);
    EXPECT_EQ(wrote, !refused) << label << " indent " << indent << " handler " << static_cast<int>(badText);
    if (wrote && !refused) {
        EXPECT_EQ(ours, theirs) << label << " indent " << indent << " handler " << static_cast<int>(badText);
    }
}

void ExpectSameEverywhere(const json& value, const std::string& label) {
    // -1 gives one compact line and 0 breaks lines without indenting. Each value goes through 5
    // indents times 3 handlers, 15 comparisons.
    for (int indent : {-1, 0, 1, 2, 4})
        for (Handler h : kHandlers) ExpectSameText(value, indent, h, label);
}

std::string ExpectedNumber(double d) { return json(d).dump(); }

std::string OurNumber(double d) {
    std::string s;
    AppendJsonNumber(d, s);
    return s;
}

TEST(JsonWriter, WritesEveryReadableFileOfTheJsonSuiteAsDumpDoes) {
    const auto files = JsonFilesUnder(std::filesystem::path(SMITHY_SOURCE_DIR) / "tests/fixtures/json-suite");
    ASSERT_GE(files.size(), 300u);
    int written = 0;
    for (const auto& f : files) {
        std::string text;
        ASSERT_EQ(ReadTextFile(f, text), "");
        json value;
        // A file the reader refuses has no value to write, so it is skipped; the count at the end
        // shows that enough files were left.
        if (!ParseJson(text, f.filename().string(), value).empty()) continue;
        ExpectSameEverywhere(value, f.filename().string());
        ++written;
    }
    EXPECT_GT(written, 50);
}

TEST(JsonWriter, WritesEveryFileTheGameShipsAsDumpDoes) {
    const auto files = JsonFilesUnder(std::filesystem::path(SMITHY_SOURCE_DIR) / "assets");
    ASSERT_GE(files.size(), 20u);
    for (const auto& f : files) {
        json value;
        ASSERT_EQ(ReadJsonFile(f, value), "");
        ExpectSameEverywhere(value, f.string());
    }
}

TEST(JsonWriter, TextsThatAreNoUtf8AreReplacedOrDroppedAsDumpDoes) {
    // "a\xFF" "b" is split because a hex escape takes every hex digit that follows, and b is one.
    // "\xE2\x82\xE2\x82\xAC" has a cut sequence followed by a whole one: the bad part must not
    // swallow the lead byte of the good one.
    const char* texts[] = {
        "", "plain", "quote \" backslash \\ slash /", "\b\f\n\r\t", "\x01\x1F\x7F",
        "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3", "\xC3(", "\xC3\xC3\xA9", "\x80", "\xBF\x80",
        "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xE0\xA0", "\xE0\xA0(", "\xED\xA0\x80", "\xED\x9F\xBF",
        "\xF0\x8F\xBF\xBF", "\xF0\x90\x80", "\xF4\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xF5\x80\x80\x80", "\xFE\xFF",
        "a\xFF" "b", "\xE2\x82", "\xE2\x82\xE2\x82\xAC", "\xF0\x9F\x98", "x\xF0\x9F\x98y", "\xEF\xBB\xBF",
    };
    for (const char* t : texts) {
        ExpectSameEverywhere(json(t), std::string("text ") + t);
        // The same text is tried as a key, so member names meet the handlers too.
        ExpectSameEverywhere(json{{t, t}}, std::string("key ") + t);
    }
    // The length is given because a plain pointer would end at the zero byte.
    ExpectSameEverywhere(json(std::string("nul\0byte", 8)), "a zero byte");
    for (int c = 0; c < 256; ++c) {
        ExpectSameEverywhere(json(std::string(1, static_cast<char>(c))), "byte " + std::to_string(c));
        // After 0xE2 only 0x80 to 0xBF continue the character, so 64 of these 256 texts are UTF-8
        // and the others break at the second byte.
        ExpectSameEverywhere(json(std::string("\xE2") + static_cast<char>(c) + "\xAC"), "second byte " + std::to_string(c));
    }
}

TEST(JsonWriter, ShapesAndWholeNumbersMatchDump) {
    // The smallest int64_t has no positive counterpart in its type, so a writer that merely
    // negated it would overflow. Binary and discarded values cannot come from parsing JSON text,
    // but dump() has a form for them.
    const json values[] = {
        json(nullptr), json(true), json(false), json(0), json(-1), json(1u), json(std::numeric_limits<int64_t>::min()),
        json(std::numeric_limits<int64_t>::max()), json(std::numeric_limits<uint64_t>::max()), json::array(),
        json::object(), json::array({json::array(), json::object()}), json{{"a", json::array({1, 2, json::object()})}},
        json{{"b", {{"c", {{"d", json::array({json::array({json::array()})})}}}}}, {"a", nullptr}},
        json::array({1, -2.5, "x", true, nullptr, json{{"k", "v"}}}), json::binary({1, 2, 255}),
        json::binary({}, 7), json{{"blob", json::binary({9}, 3)}}, json(json::value_t::discarded),
    };
    for (const auto& v : values) ExpectSameEverywhere(v, v.is_binary() ? "binary" : v.dump());
}

TEST(JsonWriter, DoublesAtTheEdgesOfEachFormMatchDump) {
    // Values on both sides of a change of form: 1e-4 is written 0.0001 but 1e-5 as 1e-05, and
    // 999999999999999.0 stays plain with its .0 while 1e15 becomes 1e+15. NaN and the infinities
    // come out as null.
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0, 0.5, 1.5, 100.0, 123.456, 1e-4, 1e-5, 9.9999e-5,
        0.00012345, 1e15, 1e16, 1e17, 123456789012345.0, 1234567890123456.0, 12345678901234567.0, 999999999999999.0,
        9999999999999998.0, 1e21, 1e22, 1e23, 1e100, 1e-100, 1e300, 1e-300, 1.7976931348623157e308, DBL_MAX,
        DBL_MIN, DBL_TRUE_MIN, 2.2250738585072009e-308, 4.9406564584124654e-324, 9007199254740992.0,
        9007199254740993.0, 5e-324, 1.2e-322, 0.1 + 0.2, 3.14159265358979, 2.718281828459045, 1e-7, 123e-20,
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 4.35, 0.001, 1234.5, 65536.0, 1.0e9, 4294967296.0, 1e-323,
    };
    for (double d : values) {
        EXPECT_EQ(OurNumber(d), ExpectedNumber(d)) << d;
        // Negating 0.0 gives -0.0, which is written with its sign.
        EXPECT_EQ(OurNumber(-d), ExpectedNumber(-d)) << -d;
    }
}

TEST(JsonWriter, RandomDoublesAreWrittenAsDumpWritesThem) {
    Sequence next{0xD1B54A32D192ED03ull};
    for (int i = 0; i < 200000; ++i) {
        double d = 0;
        const unsigned long long bits = next();
        // Raw bits reach NaN, infinities and subnormals as well as plain numbers; the message
        // gives the bits because a printed double is rounded.
        std::memcpy(&d, &bits, sizeof d);
        ASSERT_EQ(OurNumber(d), ExpectedNumber(d)) << "bits " << bits;
    }
    // Numbers like the game's own: short decimals, whole numbers, halves and thirds.
    for (int i = 0; i < 100000; ++i) {
        const double whole = static_cast<double>(static_cast<long long>(next() % 2000001) - 1000000);
        const double d = whole / static_cast<double>(1 + next() % 1000) * std::pow(10.0, static_cast<int>(next() % 41) - 20);
        ASSERT_EQ(OurNumber(d), ExpectedNumber(d)) << d;
    }
    // Every power of two.
    for (int e = -1074; e <= 1023; ++e) EXPECT_EQ(OurNumber(std::ldexp(1.0, e)), ExpectedNumber(std::ldexp(1.0, e))) << e;
}

// A value of random shape with texts that may be no UTF-8.
json Generated(Sequence& next, int depth) {
    // Past depth 4 only the six scalar kinds can be drawn, which ends the recursion.
    switch (next.Below(depth > 4 ? 6 : 8)) {
        case 0: return nullptr;
        case 1: return next.Below(2) == 0;
        case 2: return static_cast<long long>(next()) >> next.Below(64);
        case 3: return next() >> next.Below(64);
        case 4: {
            double d = 0;
            const unsigned long long bits = next();
            std::memcpy(&d, &bits, sizeof d);
            // Unlike finite-only data, NaN and infinity are kept: both writers have to turn them
            // into null.
            return d;
        }
        case 5: {
            static const char* const kPieces[] = {"a", " ", "\"", "\\", "\n", "\x01", "\xC3\xA9", "\xE2\x82\xAC",
                                                  "\xF0\x9F\x98\x80", "\x7F", "\xC3", "\xFF", "\xE2\x82", "\xED\xA0"};
            std::string s;
            // No piece starts with a continuation byte, so a cut one such as "\xE2\x82" stays cut
            // whatever follows it, and strict must refuse the text. The 14 must match the length
            // of kPieces.
            for (size_t n = next.Below(6); n > 0; --n) s += kPieces[next.Below(14)];
            return s;
        }
        case 6: {
            json items = json::array();
            for (size_t n = next.Below(5); n > 0; --n) items.push_back(Generated(next, depth + 1));
            return items;
        }
        default: {
            json members = json::object();
            for (size_t n = next.Below(5); n > 0; --n) {
                const json key = Generated(next, 5);
                // Since C++17 the right side of an assignment is evaluated first, so the member's
                // value is generated before a number is drawn to name a key that is no string.
                members[key.is_string() ? key.get<std::string>() : std::to_string(next.Below(100))] =
                    Generated(next, depth + 1);
            }
            return members;
        }
    }
}

TEST(JsonWriter, GeneratedDocumentsMatchDump) {
    Sequence next{0xD1B54A32D192ED03ull};
    for (int i = 0; i < 1500; ++i) ExpectSameEverywhere(Generated(next, 0), "document " + std::to_string(i));
}

}  // namespace
