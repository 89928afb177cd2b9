// Every clip is brought to its class's loudness under a -1 dBFS ceiling: effects within 3 LU of
// each other, music 6 to 8 LU under them. Measured here by a meter of the test's own, built
// from the loudness standard's description (K-weighting, 400 ms blocks overlapping by 75%,
// an absolute gate at -70 LUFS and a relative one 10 LU under), not the engine's.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/core/JsonFile.h"

namespace {
namespace fs = std::filesystem;
const fs::path kAudio = fs::path(SMITHY_SOURCE_DIR) / "assets" / "audio";
constexpr double kPi = 3.14159265358979323846;

// A biquad from the audio cookbook's formulas.
struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double Run(double x) {  // transposed direct form II
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    static Biquad HighShelf(double rate, double f0, double gainDb, double q) {
        const double a = std::pow(10, gainDb / 40), w = 2 * kPi * f0 / rate, alpha = std::sin(w) / (2 * q),
                     c = std::cos(w);
        const double a0 = (a + 1) - (a - 1) * c + 2 * std::sqrt(a) * alpha;
        return {a * ((a + 1) + (a - 1) * c + 2 * std::sqrt(a) * alpha) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
                a * ((a + 1) + (a - 1) * c - 2 * std::sqrt(a) * alpha) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
                ((a + 1) - (a - 1) * c - 2 * std::sqrt(a) * alpha) / a0};
    }
    static Biquad HighPass(double rate, double f0, double q) {
        const double w = 2 * kPi * f0 / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
    }
};

// Integrated loudness in LUFS. A clip shorter than one block is one block of its own length.
// K-weighting as cookbook filters: a 4 dB shelf from 1.5 kHz and a high pass at 38 Hz, which
// come within a few hundredths of a dB of the standard's curve.
double Lufs(const std::vector<float>& x, int rate) {
    Biquad shelf = Biquad::HighShelf(rate, 1500, 4, 1 / std::sqrt(2.0));
    Biquad highPass = Biquad::HighPass(rate, 38, 0.5);
    std::vector<double> sum(x.size() + 1, 0.0);  // running sum of the weighted squares
    for (size_t i = 0; i < x.size(); ++i) {
        const double y = highPass.Run(shelf.Run(x[i]));
        sum[i + 1] = sum[i] + y * y;
    }
    const size_t block = static_cast<size_t>(0.4 * rate), hop = block / 4;
    std::vector<double> z;
    if (x.size() < block) z.push_back(sum.back() / static_cast<double>(x.size()));
    for (size_t at = 0; at + block <= x.size(); at += hop)
        z.push_back((sum[at + block] - sum[at]) / static_cast<double>(block));
    auto loudness = [](double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double v : z)
            if (v > 0 && loudness(v) > gate) sum += v, ++n;
        return n ? sum / n : 0.0;
    };
    const double ungated = gatedMean(-70);
    if (ungated <= 0) return -70;
    return loudness(gatedMean(loudness(ungated) - 10));
}

std::vector<float> Tone(double hz, double amplitude, double seconds, int rate) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * static_cast<double>(i) / rate));
    return s;
}

TEST(Loudness, TheTestsMeterReadsTheStandardsReferenceTone) {
    // A full-scale 997 Hz sine reads -3.01 LUFS, at either rate.
    for (int rate : {44100, 48000}) {
        EXPECT_NEAR(Lufs(Tone(997, 1.0, 3, rate), rate), -3.01, 0.05) << rate;
        EXPECT_NEAR(Lufs(Tone(997, 0.1, 3, rate), rate), -23.01, 0.05) << rate;
    }
    // Silence after a sound does not count, nor does a much quieter stretch: only the blocks
    // across the edge weigh in, partly (ungated, half the time silent would read 3 LU lower).
    std::vector<float> withGap = Tone(997, 0.1, 3, 44100), quiet = Tone(997, 0.001, 3, 44100);
    withGap.resize(withGap.size() * 2, 0.0f);
    EXPECT_NEAR(Lufs(withGap, 44100), -23.01, 0.6);
    std::vector<float> both = Tone(997, 0.1, 3, 44100);
    both.insert(both.end(), quiet.begin(), quiet.end());
    EXPECT_NEAR(Lufs(both, 44100), -23.01, 0.6);
    // Low rumble weighs less than the ear's middle, high hiss a little more.
    EXPECT_LT(Lufs(Tone(40, 0.1, 3, 44100), 44100), -23.01 - 1.5);
    EXPECT_GT(Lufs(Tone(5000, 0.1, 3, 44100), 44100), -23.01 + 2.5);
}

TEST(Loudness, EveryClipSitsAtItsClassLoudnessUnderTheCeiling) {
    struct Clip {
        const char* name;
        const char* loudness;  // the class its recipe states
    };
    const Clip clips[] = {{"Anvil", "strike"},       {"Click", "strike"},     {"Coin", "effect"},
                          {"Newspaper", "effect"},   {"Stone", "ambience"},   {"SwordGrind", "effect"},
                          {"Victory", "effect"},     {"music/menu", "music"}, {"music/forge", "music"},
                          {"music/robbery", "music"}};
    std::map<std::string, double> effects, music;
    for (const Clip& c : clips) {
        const fs::path file = kAudio / (std::string(c.name) + ".json");
        nlohmann::json doc;
        ASSERT_EQ(ReadJsonFile(file, doc), "");
        EXPECT_EQ(doc.value("loudness", ""), c.loudness) << c.name;
        std::string error;
        auto clip = AudioClip::LoadRecipeFile(file, c.name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleRate(), 44100) << c.name;
        const auto& pcm = clip->Samples();  // made once, measured below
        std::vector<float> x(pcm.size());
        float peak = 0;
        for (size_t i = 0; i < pcm.size(); ++i) {
            x[i] = static_cast<float>(pcm[i]) / 32768.0f;
            peak = std::max(peak, std::fabs(x[i]));
        }
        EXPECT_LE(20 * std::log10(peak), -1.0 + 0.01) << c.name;
        const double lufs = Lufs(x, clip->sampleRate());
        (std::string(c.loudness) == "music" ? music : effects)[c.name] = lufs;
    }
    double lo = 0, hi = -100, sum = 0;
    for (const auto& [name, lufs] : effects) lo = std::min(lo, lufs), hi = std::max(hi, lufs), sum += lufs;
    const double mean = sum / static_cast<double>(effects.size());
    std::string table;
    for (const auto& m : {effects, music})
        for (const auto& [name, lufs] : m) table += name + " " + std::to_string(lufs) + " LUFS\n";
    EXPECT_LE(hi - lo, 3.0) << table;
    EXPECT_GT(lo, -20.0) << table;  // and loud enough to hear over the music
    for (const auto& [name, lufs] : music) {
        EXPECT_GE(mean - lufs, 6.0) << name << "\n" << table;
        EXPECT_LE(mean - lufs, 8.0) << name << "\n" << table;
    }
}

TEST(Loudness, MusicAndEffectsPlayAtTheSameSourceVolumeSoTheBalanceHoldsInTheGame) {
    nlohmann::json doc;
    ASSERT_EQ(ReadJsonFile(fs::path(SMITHY_SOURCE_DIR) / "assets" / "scenes" / "prefabs" / "AudioPlayer.json", doc),
              "");
    int sources = 0;
    for (const auto& o : doc["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "AudioSource") {
                ++sources;
                EXPECT_EQ(c["fields"].value("volume", 1.0), 1.0) << o.value("name", "");
            }
    EXPECT_EQ(sources, 10);
}

}  // namespace
