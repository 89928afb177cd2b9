// Every reader of this layer meets the JSON test suite and mangled copies of good files with a
// clean result or an error naming the file: never a crash or a hang.
#include <gtest/gtest.h>

#include <random>

#include "ServicesTestSupport.h"
#include "engine/services/LocalLocalization.h"
#include "engine/services/LocalPreferences.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/StringTable.h"

namespace {

using Reader = std::function<std::string(const std::string& text, const std::string& name)>;

// Puts four parsers with different signatures behind one call, so the three tests below can feed
// the same text to each of them and judge only the returned error. An empty string means the text
// was accepted; otherwise it is the message, which must contain the name passed in. Each call
// parses into a new local object that is then dropped, so nothing carries over from one input to
// the next.
std::vector<std::pair<const char*, Reader>> Readers() {
    return {
        {"preferences",
         [](const std::string& t, const std::string& n) {
             std::map<std::string, LocalPreferences::Value> v;
             return LocalPreferences::Parse(t, n, v);
         }},
        {"string table", [](const std::string& t, const std::string& n) { return StringTable().Parse(t, n); }},
        {"languages",
         [](const std::string& t, const std::string& n) {
             std::vector<Language> v;
             return LocalLocalization::ParseLanguages(t, n, v);
         }},
        {"settings",
         [](const std::string& t, const std::string& n) {
             json j;
             // Settings are read in two steps. A syntax error ends the call here, so Read gets a
             // document only after it has parsed.
             if (auto e = ParseJson(t, n, j); !e.empty()) return e;
             ServiceSettings s;
             return ServiceSettings::Read(j, n, s);
         }},
    };
}

// Which suite files a reader accepts is left open, since each wants its own shape of document.
// Only the form of a refusal is checked.
TEST(ReaderRobustness, JsonSuite) {
    // The suite ships with the repository's fixtures.
    std::filesystem::path suite = std::filesystem::path(SMITHY_SOURCE_DIR) / "tests" / "fixtures" / "json-suite";
    ASSERT_TRUE(std::filesystem::is_directory(suite));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::string text;
        ASSERT_EQ(ReadTextFile(entry.path(), text), "");
        // The whole path is the name, so a message holding just the file name fails the check.
        const std::string name = entry.path().string();
        for (const auto& [what, read] : Readers()) {
            const std::string err = read(text, name);
            if (!err.empty()) {
                EXPECT_NE(err.find(name), std::string::npos) << what << ": " << err;
            }
        }
    }
    // Without a minimum, an emptied fixture folder would let the loop pass having checked nothing.
    EXPECT_GE(files, 300);
}

// Byte flips, cuts, doubled pieces and stray characters in good files.
std::string Mangle(std::string s, std::mt19937& rng) {
    // The loop stops once a cut or an erase has emptied the text: size() - 1 would wrap round on
    // an empty string and give a position far outside it.
    const int edits = std::uniform_int_distribution<int>(1, 6)(rng);
    // The NUL in the middle is a candidate too, because the pick below uses sizeof less the
    // terminator rather than the string's length.
    const char stray[] = "{}[]\",:\\0-.eE\x00\xff\xc3";
    for (int i = 0; i < edits && !s.empty(); ++i) {
        const size_t at = std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng);
        switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
            case 0: s[at] = static_cast<char>(rng()); break;
            case 1: s.resize(at); break;
            // Doubles up to 40 bytes in place: at position 90 of 100, the last 10 are repeated.
            case 2: s.insert(at, s.substr(at, std::min<size_t>(s.size() - at, 40))); break;
            case 3: s.insert(at, 1, stray[rng() % (sizeof stray - 1)]); break;
            default: s.erase(at, std::min<size_t>(s.size() - at, 5)); break;
        }
    }
    return s;
}

TEST(ReaderRobustness, MangledGoodFiles) {
    const std::vector<std::string> seeds = {
        R"({"level": 3, "volume": 0.5, "name": "Hilde", "big": -2147483648})",
        R"({"menu.start": "Spiel starten", "advert.close": "Schließen", "x": "\u00e9\n"})",
        R"({"languages": [{"code": "de", "name": "Deutsch"}, {"code": "en", "name": "English"}]})",
        R"({"analytics": {"environment": "production", "failInitialization": false},
            "advertising": {"gameId": "g", "testMode": true, "seconds": 5, "prefab": "prefabs/HouseAdvert"}})",
    };
    // A fixed seed repeats the same mangled texts on each run, so a failing index can be
    // reproduced.
    std::mt19937 rng(20261223);
    int clean = 0, refused = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string text = Mangle(seeds[static_cast<size_t>(i) % seeds.size()], rng);
        const std::string name = "mangled-" + std::to_string(i) + ".json";
        for (const auto& [what, read] : Readers()) {
            const std::string err = read(text, name);
            if (err.empty()) ++clean;
            else {
                ++refused;
                EXPECT_NE(err.find(name), std::string::npos) << what << ": " << err;
            }
        }
    }
    // Both counts must move, or the edits were too weak or too harsh to reach both outcomes.
    EXPECT_GT(clean, 0);
    EXPECT_GT(refused, 0);
}

TEST(ReaderRobustness, DeepAndHugeInputsEndCleanly) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string wide = "{" + [] {
        std::string s;
        for (int i = 0; i < 20000; ++i)
            s += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\": " + std::to_string(i);
        return s;
    }() + "}";
    for (const auto& [what, read] : Readers()) {
        const std::string err = read(deep, "deep.json");
        // Here a refusal is required: searching an empty error finds nothing and fails. The wide
        // object below may be accepted or refused.
        EXPECT_NE(err.find("deep.json"), std::string::npos) << what;
        const std::string w = read(wide, "wide.json");
        if (!w.empty()) {
            EXPECT_NE(w.find("wide.json"), std::string::npos) << what;
        }
    }
}

}  // namespace
