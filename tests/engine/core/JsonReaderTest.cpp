// Our reader builds exactly what nlohmann's reader builds (types, number bits, member order) and
// words every fault exactly as nlohmann's reader words it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/JsonFile.h"
#include "tests/engine/core/JsonTestSupport.h"
#include "engine/core/JsonReader.h"

namespace {
using json = nlohmann::json;

// Equal as stored: nlohmann's == calls 1, 1u and 1.0 the same, a reader must not.
bool SameExactly(const json& a, const json& b, std::string& where) {
    // Whole numbers are stored as signed or unsigned and others as double, so 7 and 7.0 are equal
    // under == yet differ in type. Checking this first lets the cases below read both sides the
    // same way.
    if (a.type() != b.type()) {
        where = "type: " + a.dump() + " / " + b.dump();
        return false;
    }
    switch (a.type()) {
        case json::value_t::object: {
            // The comma operator stores the text in `where` and then returns false. `where` is
            // written only on a mismatch, so the first difference found is the one reported.
            if (a.size() != b.size()) return where = "members: " + a.dump() + " / " + b.dump(), false;
            auto ia = a.begin();
            auto ib = b.begin();
            // Equal sizes, checked above, keep `ib` from running past its end while only `ia` is
            // tested.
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
            // Comparing bytes tells 0.0 from -0.0, which == calls equal, and lets a NaN match the
            // same NaN. A last bit rounded the other way fails as well.
            if (std::memcmp(&x, &y, sizeof x) != 0) return where = "bits: " + a.dump() + " / " + b.dump(), false;
            return true;
        }
        default:
            // A strict dump throws on text that is no UTF-8, so the replace handler keeps the
            // failure report itself from throwing.
            if (a != b) return where = a.dump(-1, ' ', false, json::error_handler_t::replace) + " / " +
                                       b.dump(-1, ' ', false, json::error_handler_t::replace),
                        false;
            return true;
    }
}

// What nlohmann's own reader makes of a text: the value, or its message after the
// "[json.exception...] " prefix.
bool Library(const std::string& text, json& out, std::string& message) {
    // A syntax error and a number overflow throw different types, both derived from
    // json::exception, so one handler takes either. In "[json.exception.out_of_range.406] number
    // overflow parsing '1e999'" the first "] " ends the prefix, and what follows it is kept.
    try {
        out = json::parse(text);
        return true;
    } catch (const json::exception& e) {
        message = e.what();
        message = message.substr(message.find("] ") + 2);
        return false;
    }
}

// A text in a failure message: bytes outside printable ASCII as \xNN.
std::string Shown(const std::string& text) {
    std::string out;
    // The loop variable is unsigned so that bytes from 0x80 up print as two digits, not as a
    // sign-extended int.
    for (unsigned char c : text.substr(0, 300)) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        }
    }
    return text.size() > 300 ? out + "..." : out;
}

// Both readers agree on `text`: the same value, or the same message (and ours leaves `out`
// alone). Returns whether the text was JSON.
bool ExpectAgrees(const std::string& text, const std::string& label) {
    json ours = json("untouched"), theirs;
    std::string ourMessage, theirMessage;
    const bool read = ReadJson(text, ours, &ourMessage);
    const bool libraryRead = Library(text, theirs, theirMessage);
    EXPECT_EQ(read, libraryRead) << label << ": " << Shown(text) << "\n ours: " << ourMessage
                                 << "\n nlohmann: " << theirMessage;
    if (read != libraryRead) return false;
    // Our reader signals too much nesting by failing with an empty message. The verdicts already
    // match here, so the library refused the text too, as with a long run of unclosed '['. A deep
    // text that is valid JSON fails the comparison above instead.
    if (!read && ourMessage.empty()) {
        // Too deep for us: ParseJson says so before either reader's words.
        json out;
        EXPECT_EQ(ParseJson(text, "x", out), "x: nested deeper than " + std::to_string(kJsonMaxDepth) + " levels")
            << label;
        return false;
    }
    if (!read) {
        EXPECT_EQ(ourMessage, theirMessage) << label << ": " << Shown(text);
        EXPECT_EQ(ours, json("untouched")) << label << ": a text that is no JSON changes nothing";
        return false;
    }
    std::string where;
    // SameExactly runs before the message is built, so `where` is filled by the time it is
    // streamed. The check is not fatal: true is returned even after a mismatch, as the result only
    // tells whether the text was JSON.
    EXPECT_TRUE(SameExactly(ours, theirs, where)) << label << ": " << Shown(text) << ": " << where;
    return true;
}

TEST(JsonReader, AgreesWithNlohmannOnEveryFileOfTheJsonSuite) {
    const auto files = JsonFilesUnder(std::filesystem::path(SMITHY_SOURCE_DIR) / "tests/fixtures/json-suite");
    ASSERT_GE(files.size(), 300u);
    int read = 0, refused = 0;
    for (const auto& f : files) {
        std::string text;
        ASSERT_EQ(ReadTextFile(f, text), "");
        (ExpectAgrees(text, f.filename().string()) ? read : refused)++;
    }
    // The floors show that the suite exercised both outcomes; agreement alone would also hold if
    // every file were refused.
    EXPECT_GT(read, 50);
    EXPECT_GT(refused, 50);
}

TEST(JsonReader, ReadsEveryFileTheGameShipsAsNlohmannDoes) {
    const auto files = JsonFilesUnder(std::filesystem::path(SMITHY_SOURCE_DIR) / "assets");
    ASSERT_GE(files.size(), 20u);
    for (const auto& f : files) {
        std::string text;
        ASSERT_EQ(ReadTextFile(f, text), "");
        // Agreement is not enough here: a broken asset that both readers refuse in the same words
        // must still fail.
        EXPECT_TRUE(ExpectAgrees(text, f.string())) << f << " is JSON";
    }
}

TEST(JsonReader, NumbersStringsAndShapesMatchNlohmann) {
    // Literals such as "\xC3" put raw bytes in the text, while R"(...)" leaves the backslash for
    // the readers to decode. Entries with a zero byte give their length, since building from a
    // plain pointer would stop at the zero: "[1]\0garbage" is 3 + 1 + 7 = 11 bytes. Among the
    // numbers, 18446744073709551615 is the largest unsigned 64-bit value and stays whole, while
    // 18446744073709551616 becomes a double.
    const std::vector<std::string> cases = {
        // numbers: whole, negative zero, signs, exponents, the edges of 64 bits and of doubles
        "0", "-0", "7", "-7", "0.0", "-0.0", "1.5", "-1.5", "1e5", "1E+5", "1e-5", "-2.5E-3", "0.1", "0.30000000000000004",
        "123456789012345678", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
        "-9223372036854775809", "18446744073709551615", "18446744073709551616", "12345678901234567890123",
        "99999999999999999999", "-99999999999999999999", "10000000000000000000", "-10000000000000000000",
        "9007199254740993", "9007199254740993.0", "9007199254740992.5", "1.7976931348623157e308", "1.8e308",
        "-1.8e308", "[1e999]", "{\"a\":-1e999}", "1e99999999999", "0e99999999999", "1e-99999999999",
        "5e-324", "2.2250738585072014e-308", "1e-400", "-1e-400", "4.9406564584124654e-324", "1e22", "1e23",
        "123.456e-10", "0.000000000000000000000000001", "100000000000000000000000.5", "1.000000000000000000001",
        "19.141", "-41.000", "0e10", "-0e-10", "00", "01", "-01", "1.", ".5", "+1", "-", "--1", "-a", "1e", "1e+",
        "1e-", "1ex", "1.e5", "1.5e+x", "0x10", "1.5x", "1.5.5", "2.", "-0.", "[1.]", "[-]", "1\n.5", "1 2",
        // texts: escapes, UTF-8 nlohmann takes and bytes it refuses
        R"("")", R"("plain")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u00e9")", R"("\u00E9\u0041")", R"("\ud83d\ude00")",
        R"("\uD83D\uDE00")", R"("\x")", R"("\u")", R"("\u12")", R"("\u12g4")", R"("\ud800")", R"("\ud800x")",
        R"("\ud800\x")", R"("\ud800\u0041")", R"("\ud800\udbff")", R"("\udc00")", R"("\ud800\ud")", R"("\u0000")",
        R"("\uffff")", R"("\u0800")", R"("\u07ff")", "\"\\", "\"\\u", "\"\\ud800", "\"\\ud800\\", "\"\\ud800\\u",
        "\"caf\xC3\xA9\"", "\"\xE2\x82\xAC\"", "\"\xF0\x9F\x98\x80\"", "\"\xC3\"", "\"\xC3", "\"\xC0\xAF\"",
        "\"\xE0\x80\xAF\"", "\"\xE0\xA0\"", "\"\xED\xA0\x80\"", "\"\xED\x9F\xBF\"", "\"\xF4\x90\x80\x80\"",
        "\"\xF4\x8F\xBF\xBF\"", "\"\xF0\x8F\xBF\xBF\"", "\"\xF5\x80\x80\x80\"", "\"\xFF\"", "\"\x80\"", "\"\x7F\"",
        "\"\xF1\x80\x80", "\"tab\there\"", "\"open", "\"a\nb\"", "[\"\x01\"]", "\"\x1F\"",
        // shapes: nesting, duplicate keys (the last one stays), spaces, what may follow a value
        "[]", "{}", "[[[]]]", R"({"a":1,"a":2})", R"({"a":{"b":1},"a":[2]})", R"({"b":[1,{"c":null}],"a":true})",
        " \t\r\n[1 , 2 ]\n ", "[1,]", "[,1]", R"({"a":1,})", R"({"a" 1})", R"({a:1})", R"({"a":})", R"({"a")",
        R"({"a":1 "b":2})", R"({"a":1]})", R"([1}])", "[1 2]", "{,}", "{]", "[}", ":", ",", "]", "}", "[1]x",
        "[1] [2]", "[1]]", "tru", "nul", "fals", "falsey", "truex", "nulll", "t", "True", "NULL", "[tru]",
        "[1, tru]", "{\"k\": nul}", "\xEF\xBB\xBF[1]", "\xEF\xBB\xBF", "\xEF\xBB", "\xEF", "\xEF[1]", "\xEF\xBB[1]",
        "\xEF\xBB\xBF\xEF\xBB\xBF[1]", "\xBB\xBF[1]", " \xEF\xBB\xBF[1]", "", "   ", "\n\n  \n", "[1,2",
        R"({"k":"v")", "[true,false,null]", "[\"\\u0000\"]", "/* no */ 1", "// no\n1", "[1]\n// x", "@", "\x01",
        "[\x01]", "[1,\n\n  @]", "\n\n{\"a\" x}", "{\"a\"\n:\n\"b\"\n,\n\"c\" \n 1}", "\r\n[\r\n1,\r\n]",
        // a zero byte outside a string ends the text for nlohmann, as its own end does
        std::string("[1]\0garbage", 11), std::string("\0", 1), std::string("[1,\0]", 5), std::string("[\0", 2),
        std::string("{\"a\"\0", 5), std::string("tr\0e", 4), std::string("\"a\0b\"", 5), std::string("1\0", 2),
        std::string("-\0", 2), std::string("1.\0", 3), std::string(" \0 x", 4),
    };
    for (const auto& c : cases) ExpectAgrees(c, "case " + Shown(c));
}

TEST(JsonReader, EveryControlByteInAStringIsNamedAsNlohmannNamesIt) {
    for (int c = 0; c < 0x20; ++c) {
        const std::string text = std::string("{\"k\": \"a") + static_cast<char>(c) + "b\"}";
        ExpectAgrees(text, "byte " + std::to_string(c));
        // Outside a string the same byte plays another part: 9, 10 and 13 are whitespace, so the
        // text holds no value, and the zero byte counts as the end of the text.
        ExpectAgrees(std::string(1, static_cast<char>(c)), "alone " + std::to_string(c));
    }
    // The closing quote follows at once, so a lead byte such as 0xC3 lacks its continuation, 0x80
    // to 0xBF have no lead, and 0xFF can never appear in UTF-8.
    for (int c = 0x80; c < 0x100; ++c) ExpectAgrees(std::string("[\"") + static_cast<char>(c) + "\"]", "lead byte");
}

// A JSON document of random shape: nested lists and objects, texts with escapes and UTF-8,
// numbers of every kind.
json Generated(Sequence& next, int depth) {
    // Kinds 6 and 7 are the containers. From depth 5 on only kinds 0 to 5 can be drawn, which ends
    // the recursion.
    const size_t kind = next.Below(depth > 4 ? 6 : 8);
    switch (kind) {
        case 0: return nullptr;
        case 1: return next.Below(2) == 0;
        // Shifting by 0 to 63 bits spreads the sizes: a shift of 0 keeps a full 64-bit number, one
        // of 63 leaves 0 or -1. Without it nearly every number would have 18 or 19 digits.
        case 2: return static_cast<long long>(next()) >> next.Below(64);
        case 3: return next() >> next.Below(64);
        case 4: {
            double d = 0;
            const unsigned long long bits = next();
            std::memcpy(&d, &bits, sizeof d);
            // dump() writes NaN and infinity as null, which would lose the number, so a finite one
            // takes its place.
            if (!std::isfinite(d)) d = static_cast<double>(next() % 100000) / 7.0;
            return next.Below(3) == 0 ? static_cast<double>(static_cast<long long>(next() % 2000) - 1000) / 8.0 : d;
        }
        case 5: {
            static const char* const kPieces[] = {"a", "Z", " ", "\"", "\\", "/", "\n", "\t", "\x01", "\x1F", "\xC3\xA9",
                                                  "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x7F", "0", "key"};
            std::string s;
            // Each piece is complete UTF-8, so any run of them can be dumped strictly. The 16 must
            // match the length of kPieces.
            for (size_t n = next.Below(8); n > 0; --n) s += kPieces[next.Below(16)];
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
                // Depth 5 rules out containers, so the key is a scalar; one that is no string is
                // named by its JSON text, such as "null". A repeated key replaces the earlier
                // member, so an object may hold fewer than n.
                const json key = Generated(next, 5);
                members[key.is_string() ? key.get<std::string>() : key.dump()] = Generated(next, depth + 1);
            }
            return members;
        }
    }
}

TEST(JsonReader, GeneratedDocumentsTheirTruncationsAndDamagedCopiesMatchNlohmann) {
    // The seed must not be zero: xorshift maps a zero state to zero, and every draw would be the
    // same.
    Sequence next{0x9E3779B97F4A7C15ull};
    static const char kBytes[] = {'"', '\\', ',', ':', '[', ']', '{', '}', '0', '9', '-', '.', 'e', 'E', '+', 'u',
                                  't', 'n', 'f', ' ', '\n', '\x01', '\0', 'x', '\xC3', '\xA9', '\xEF', '\xFF'};
    for (int doc = 0; doc < 600; ++doc) {
        const json value = Generated(next, 0);
        // Gives -1 to 2: -1 writes one compact line, 0 breaks lines without indenting, and 1 and 2
        // indent by that many spaces.
        const int indent = static_cast<int>(next.Below(4)) - 1;
        const std::string text = value.dump(indent);
        ASSERT_TRUE(ExpectAgrees(text, "document")) << text;
        // Every prefix of the shorter documents, a sample of the longer ones'.
        const size_t step = text.size() < 300 ? 1 : text.size() / 100;
        // For 1000 bytes the step is 10, giving 100 prefixes. The empty prefix is included; the
        // whole text is not, as it was checked above.
        for (size_t n = 0; n < text.size(); n += step) ExpectAgrees(text.substr(0, n), "prefix");
        for (int k = 0; k < 40 && !text.empty(); ++k) {
            std::string damaged = text;
            const size_t at = next.Below(damaged.size());
            // The position is inside the text, so an insertion lands before an existing byte. The
            // result may still be JSON, as when one digit replaces another; only a disagreement
            // fails.
            switch (next.Below(3)) {
                case 0: damaged[at] = kBytes[next.Below(sizeof kBytes)]; break;
                case 1: damaged.erase(at, 1); break;
                default: damaged.insert(at, 1, kBytes[next.Below(sizeof kBytes)]); break;
            }
            ExpectAgrees(damaged, "damaged");
        }
    }
}

TEST(JsonReader, DecimalsOfEveryLengthAndScaleRoundAsStrtodDoes) {
    // Digits from a fixed sequence, 1 to 20 of them, with the point anywhere and exponents
    // across the range the exact shortcut covers and beyond it.
    Sequence next{0x9E3779B97F4A7C15ull};
    for (int i = 0; i < 4000; ++i) {
        const int length = 1 + static_cast<int>(next() % 20);
        std::string digits;
        for (int k = 0; k < length; ++k) digits += static_cast<char>('0' + next() % 10);
        while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
        std::string text = next() % 2 ? "-" : "";
        // A point at either end is left out, since JSON allows neither ".5" nor "5.". With digits
        // "12345", 2 gives "12.345", while 0 and 5 give "12345".
        const size_t point = next() % (digits.size() + 1);
        if (point == 0 || point == digits.size()) text += digits;
        else text += digits.substr(0, point) + "." + digits.substr(point);
        if (next() % 2) text += "e" + std::to_string(static_cast<int>(next() % 70) - 35);
        ExpectAgrees(text, text);
        json ours;
        // Without a point or an exponent a number that fits 64 bits is whole, and there is no
        // rounding to check. For doubles strtod is a second witness beside nlohmann, compared bit
        // for bit.
        if (ReadJson(text, ours) && ours.is_number_float()) {
            const double want = std::strtod(text.c_str(), nullptr);
            const double got = ours.get<double>();
            EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << text;
        }
    }
}

TEST(JsonReader, RefusesNestingDeeperThanItsLimitWithoutAMessage) {
    json out = json("kept");
    std::string message = "none";
    // The brackets balance, so depth is the only reason to refuse this text.
    const std::string deep = std::string(kJsonMaxDepth + 1, '[') + std::string(kJsonMaxDepth + 1, ']');
    EXPECT_FALSE(ReadJson(deep, out, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(out, json("kept"));
    const std::string limit = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
    EXPECT_TRUE(ExpectAgrees(limit, "at the limit"));
    // The limit is spelled out here, so a change to kJsonMaxDepth must be made in this line as
    // well.
    EXPECT_EQ(ParseJson(deep, "x.json", out), "x.json: nested deeper than 512 levels");
}

TEST(JsonReader, ParseJsonKeepsItsMessages) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[1,]", "x.json: parse error at line 1, column 4: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
        {"1.8e308", "x.json: number overflow parsing '1.8e308'"},
        {"\"\\x\"", "x.json: parse error at line 1, column 3: syntax error while parsing value - invalid string: forbidden character after backslash; last read: '\"\\x'"},
        {"{\n  \"a\": tru\n}", "x.json: parse error at line 3, column 0: syntax error while parsing value - invalid literal; last read: '\"a\": tru<U+000A>'"},
        {"", "x.json: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
    };
    for (const auto& c : cases) {
        json out = json("kept");
        EXPECT_EQ(ParseJson(c.text, "x.json", out), c.message) << c.text;
        EXPECT_EQ(out, json("kept")) << c.text;
        std::string ours;
        // ParseJson puts the file's name and a colon in front; ReadJson gives the bare words, so
        // the prefix is added before comparing.
        EXPECT_FALSE(ReadJson(c.text, out, &ours));
        EXPECT_EQ("x.json: " + ours, c.message) << "our reader words it as the library does";
    }
    json out;
    EXPECT_EQ(ParseJson("{\"a\":[1,2.5,\"\\u00e9\"]}", "x.json", out), "");
    // The escape is decoded to the two bytes C3 A9, and dump() writes them as they are because it
    // does not escape non-ASCII text by default.
    EXPECT_EQ(out.dump(), "{\"a\":[1,2.5,\"\xC3\xA9\"]}");
}

}  // namespace
