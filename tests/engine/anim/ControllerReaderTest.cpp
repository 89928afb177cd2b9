// The animator controller reader: the JSON test suite, mangled controllers, and clear errors
// naming the file and the place for the mistakes an author makes.
#include <gtest/gtest.h>

#include <random>

#include "engine/anim/AnimatorController.h"
#include "engine/core/JsonFile.h"

namespace {

// Runs both stages a controller text goes through, parsing and then reading, and returns the first
// error, or an empty string on success. A parse error returns at once, so the reader is not given
// a failed parse. Both stages get the same name, so a test can look for it in the message
// whichever stage refused.
std::string ReadText(const std::string& text, const std::string& name) {
    nlohmann::json j;
    if (auto e = ParseJson(text, name, j); !e.empty()) return e;
    AnimatorController c;
    return AnimatorController::Read(j, name, c);
}

TEST(ControllerReader, JsonSuite) {
    std::filesystem::path suite = std::filesystem::path(SMITHY_SOURCE_DIR) / "tests" / "fixtures" / "json-suite";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        AnimatorController c;
        // ReadFile is tested here instead of ReadText so that opening and naming a real file are
        // covered too: the message must hold the path as given.
        const std::string err = AnimatorController::ReadFile(entry.path(), c);
        EXPECT_FALSE(err.empty()) << entry.path();  // none of them is a controller
        EXPECT_NE(err.find(entry.path().string()), std::string::npos) << err;
    }
    // Without this floor, an empty suite folder would pass, as the loop body would never run.
    EXPECT_GE(files, 300);
}

TEST(ControllerReader, NamesTheFileAndThePlace) {
    struct Case {
        const char* text;
        // Matched as a substring, so wording around it may change, but this part may not.
        const char* says;
    };
    // Indices in messages count from zero: the second "A" is state 1, and in keys [[1, 0], [0, 1]]
    // it is key 1 that goes back in time. The unknown 'to' case sets 'exitTime' so that the rule
    // needing conditions or 'exitTime' can't be what refuses it.
    const Case cases[] = {
        {R"({"states": []})", "field 'states'"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "no state named 'B'"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "state 1: a second state named 'A'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": true}]})",
         "transition 0, field 'to'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "p"}]}]})",
         "no parameter named 'p'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "needs conditions or 'exitTime'"},
        {R"({"parameters": [{"name": "t", "type": "trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "t", "value": false}]}]})",
         "a trigger condition takes no value"},
        {R"({"parameters": [{"name": "x", "type": "float"}], "states": [{"name": "A"}]})", "parameter 0, field 'type'"},
        {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "color", "keys": [[0, 1]]}]}}]})",
         "state 0 ('A'), clip, curve 0, field 'property'"},
        {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "position.x", "keys": [[1, 0], [0, 1]]}]}}]})",
         "curve 0, key 1: keys must be in time order"},
        {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "position.x", "keys": [[0, "a"]]}]}}]})",
         "a transform property takes numbers"},
        {R"({"states": [{"name": "A", "clip": {"events": [{"time": 1, "call": "NoDot"}]}}]})", "event 0, field 'call'"},
        {R"({"states": [{"name": "A", "clip": {"length": 0.5, "events": [{"time": 1, "call": "A.B"}]}}]})",
         "shorter than its last key or event"},
        {R"({"states": [{"name": "A", "clip": {"curves": [{"component": "Image", "keys": [[0, 1]]}]}}]})",
         "needs a 'field'"},
        {R"({"states": [{"name": "A"}], "extra": 1})", "unknown field 'extra'"},
    };
    for (const Case& c : cases) {
        const std::string err = ReadText(c.text, "assets/animations/Test.json");
        EXPECT_NE(err.find("assets/animations/Test.json"), std::string::npos) << c.text << "\n" << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.text << "\n" << err;
    }
}

TEST(ControllerReader, MangledControllersEndCleanly) {
    std::string seed;
    ASSERT_EQ(ReadTextFile(std::filesystem::path(SMITHY_SOURCE_DIR) / "assets" / "animations" / "Fade.json", seed), "");
    // The unchanged seed must read without error, or the refusals below would prove nothing about
    // the mangling.
    ASSERT_EQ(ReadText(seed, "Fade.json"), "");
    // With a fixed seed and plain modulo in place of a library distribution, a failing round comes
    // back the same on every run.
    std::mt19937 rng(7);
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string s = seed;
        for (int k = 0; k < 3; ++k) {
            // The modulo needs text that is not empty. Two earlier edits can erase up to 7
            // characters each, so the seed must be longer than 14.
            const size_t at = rng() % s.size();
            // The literal holds 13 characters, so the modulo must change with it. The other branch
            // erases 0 to 7 characters, fewer near the end of the text.
            if (rng() % 2) s[at] = "{}[]\",:01.-ax"[rng() % 13];
            else s.erase(at, rng() % 8);
        }
        std::string name = "m";  // built in steps: GCC 12 at -O3 misreads literal + string here
        name += std::to_string(i);
        name += ".json";
        const std::string err = ReadText(s, name);
        // Some edits leave a valid controller, so an empty error is accepted here; only refusals
        // must name their file.
        if (!err.empty()) {
            ++refused;
            EXPECT_NE(err.find(name), std::string::npos) << err;
        }
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
