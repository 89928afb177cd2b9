// The music is made to be heard for an hour: each loop runs 48 to 64 bars in an A and a B
// section, the tune varied on its second pass, with a fill before each return to A (and
// before the loop comes round to its top).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/core/JsonFile.h"

namespace {
namespace fs = std::filesystem;
const fs::path kMusic = fs::path(SMITHY_SOURCE_DIR) / "assets" / "audio" / "music";

std::set<std::string> Parts(const std::string& entry) {
    std::set<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t plus = entry.find('+', from);
        out.insert(entry.substr(from, plus == std::string::npos ? std::string::npos : plus - from));
        if (plus == std::string::npos) return out;
        from = plus + 1;
    }
}

TEST(MusicForm, EachLoopHasSectionsVariationsAndFills) {
    struct Loop {
        const char* name;
        int beatsPerBar;
    };
    for (const Loop& l : {Loop{"menu", 3}, Loop{"forge", 4}, Loop{"robbery", 4}}) {
        nlohmann::json doc;
        ASSERT_EQ(ReadJsonFile(kMusic / (std::string(l.name) + ".json"), doc), "");
        std::string error;
        auto clip = AudioClip::LoadRecipeFile(kMusic / (std::string(l.name) + ".json"), l.name, error);
        ASSERT_TRUE(clip) << error;
        // The length in whole samples, so a bar count within a sample of the form.
        const double bars = clip->length() * doc["tempo"].get<double>() / 60.0 / l.beatsPerBar;
        EXPECT_GE(bars, 48 - 1e-3) << l.name;
        EXPECT_LE(bars, 64 + 1e-3) << l.name;

        ASSERT_TRUE(doc["form"].is_array()) << l.name;
        std::vector<std::set<std::string>> form;
        for (const auto& e : doc["form"]) form.push_back(Parts(e.get<std::string>()));
        auto is = [&](size_t i, const char* part) { return form[i].count(part) > 0; };
        std::vector<size_t> passesA, passesB;
        for (size_t i = 0; i < form.size(); ++i) {
            EXPECT_NE(is(i, "A"), is(i, "B")) << l.name << " form[" << i << "] is in the A or the B section";
            (is(i, "A") ? passesA : passesB).push_back(i);
        }
        ASSERT_GE(passesA.size(), 2u) << l.name;
        ASSERT_GE(passesB.size(), 2u) << l.name;
        // The second pass of each section carries another tune than the first.
        auto tune = [&](size_t i) {
            std::set<std::string> t = form[i];
            t.erase("A"), t.erase("B"), t.erase("fill");
            return t;
        };
        EXPECT_NE(tune(passesA[0]), tune(passesA[1])) << l.name;
        EXPECT_NE(tune(passesB[0]), tune(passesB[1])) << l.name;
        // A fill leads into every return to A from B, and round the loop to its top.
        for (size_t i = 0; i < form.size(); ++i) {
            const size_t next = (i + 1) % form.size();
            if (is(next, "A") && (is(i, "B") || next == 0)) {
                EXPECT_TRUE(is(i, "fill")) << l.name << " form[" << i << "]";
            }
        }
    }
}

}  // namespace
