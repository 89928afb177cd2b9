// The game's own recipes: each one loads, synthesizes and sounds the way it is meant to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/core/JsonFile.h"

namespace {
namespace fs = std::filesystem;
const fs::path kAudio = fs::path(SMITHY_SOURCE_DIR) / "assets" / "audio";

std::shared_ptr<AudioClip> Load(const std::string& name) {
    std::string error;
    auto clip = AudioClip::LoadRecipeFile(kAudio / (name + ".json"), name, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

double Rms(const std::vector<int16_t>& s, double from, double to, int rate) {
    const size_t a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

TEST(GameSounds, EveryEffectAndLoopSynthesizesToAudibleUnclippedSound) {
    const char* names[] = {"Anvil", "Victory", "SwordGrind", "Newspaper",   "Coin",
                           "Stone", "Click",   "music/menu", "music/forge", "music/robbery"};
    for (const char* name : names) {
        auto clip = Load(name);
        ASSERT_TRUE(clip) << name;
        const auto& s = clip->Samples();
        ASSERT_EQ(s.size(), clip->sampleCount()) << name;
        const int peak = std::abs(static_cast<int>(
            *std::max_element(s.begin(), s.end(), [](int16_t x, int16_t y) { return std::abs(x) < std::abs(y); })));
        // Music is brought to its loudness well under the effects, so its peaks sit lower
        // (LoudnessTest holds every clip to its loudness).
        EXPECT_GT(peak, std::string(name).starts_with("music/") ? 8000 : 15000) << name;
        EXPECT_LT(peak, 32767) << name;
        EXPECT_GT(Rms(s, 0, clip->length(), clip->sampleRate()), 1000) << name;
    }
}

TEST(GameSounds, MusicLoopsLastTwentySecondsAndLoopWithoutAClick) {
    for (const char* name : {"music/menu", "music/forge", "music/robbery", "Stone"}) {
        auto clip = Load(name);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->loopable()) << name;
        if (std::string(name).starts_with("music/")) {
            EXPECT_GE(clip->length(), 20.0) << name;
        }
        const auto& s = clip->Samples();
        // The jump from the last sample to the first is no bigger than the clip's own steps.
        std::vector<int> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
        const int p999 = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(s.front() - s.back()), p999) << name;
        // And the loop does not fade out and in around the seam.
        const double whole = Rms(s, 0, clip->length(), clip->sampleRate());
        EXPECT_GT(Rms(s, 0, 0.25, clip->sampleRate()), whole * 0.3) << name;
        EXPECT_GT(Rms(s, clip->length() - 0.25, clip->length(), clip->sampleRate()), whole * 0.3) << name;
    }
}

TEST(GameSounds, TheAnvilRingsAndTheClickIsShort) {
    auto anvil = Load("Anvil");
    ASSERT_TRUE(anvil);
    const auto& s = anvil->Samples();
    const double strike = Rms(s, 0, 0.1, anvil->sampleRate());
    const double ring = Rms(s, 0.5, 0.8, anvil->sampleRate());
    EXPECT_GT(ring, strike * 0.05);  // still sounding half a second later
    EXPECT_LT(ring, strike);         // but dying away
    auto click = Load("Click");
    ASSERT_TRUE(click);
    EXPECT_LE(click->length(), 0.1);
}

TEST(GameSounds, TheThreeLoopsDifferInTempoAndMood) {
    // Tempo from the recipes (calm shop, driving forge, tense raid): beats a minute differ.
    struct Loop {
        const char* name;
        double minTempo, maxTempo;
    };
    for (const Loop& l :
         {Loop{"music/menu", 60, 100}, Loop{"music/forge", 120, 140}, Loop{"music/robbery", 141, 170}}) {
        nlohmann::json doc;
        ASSERT_EQ(ReadJsonFile(kAudio / (std::string(l.name) + ".json"), doc), "");
        ASSERT_TRUE(doc["tempo"].is_number());
        EXPECT_GE(doc["tempo"].get<double>(), l.minTempo) << l.name;
        EXPECT_LE(doc["tempo"].get<double>(), l.maxTempo) << l.name;
    }
}

TEST(GameSounds, NoRecordedAudioShipsAndTheRecipesStaySmall) {
    std::uintmax_t bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(kAudio)) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(e.path().extension(), ".json") << e.path();
        bytes += e.file_size();
    }
    EXPECT_LT(bytes, 50u * 1024u);
}

}  // namespace
