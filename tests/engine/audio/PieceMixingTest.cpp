// A clip mixed a window at a time (the way long music loops are made) gives exactly the samples
// of the same clip mixed whole, and holds far fewer floats while it is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/audio/AudioRecipe.h"
#include "engine/audio/PieceMixer.h"
#include "engine/audio/SynthesisJob.h"
#include "engine/core/JsonFile.h"

namespace {
namespace fs = std::filesystem;
const fs::path kAudio = fs::path(SMITHY_SOURCE_DIR) / "assets" / "audio";

struct Made {
    std::vector<int16_t> samples;
    size_t mostFloats = 0;  // the most floats the job held at any step
    bool inPieces = false;  // still mixing in pieces when done
};

Made Make(const AudioRecipe& r, SynthesisJob::Mixing mixing) {
    SynthesisJob job(r, mixing);
    Made m;
    // The least work each time (one step), as the browser's frames slice it.
    while (!job.RunUntil(std::chrono::steady_clock::now())) m.mostFloats = std::max(m.mostFloats, job.floatsHeld());
    m.inPieces = job.inPieces();
    m.samples = job.TakeSamples();
    return m;
}

AudioRecipe Parsed(const nlohmann::json& doc) {
    AudioRecipe r;
    EXPECT_EQ(AudioRecipe::Parse(doc, r), "") << doc.dump();
    return r;
}

AudioRecipe FromFile(const std::string& name) {
    nlohmann::json doc;
    EXPECT_EQ(ReadJsonFile(kAudio / (name + ".json"), doc), "");
    return Parsed(doc);
}

void ExpectSame(const Made& pieces, const Made& whole, const std::string& what) {
    ASSERT_EQ(pieces.samples.size(), whole.samples.size()) << what;
    for (size_t i = 0; i < whole.samples.size(); ++i)
        ASSERT_EQ(pieces.samples[i], whole.samples[i]) << what << ", sample " << i;
}

TEST(PieceMixing, TheGamesMusicLoopsAreTheSameMixedInPiecesAsWhole) {
    for (const char* name : {"music/forge", "music/menu", "music/robbery"}) {
        const AudioRecipe r = FromFile(name);
        ASSERT_GT(r.sampleCount(), SynthesisJob::kWholeSamples) << name;
        const Made whole = Make(r, SynthesisJob::Mixing::Whole), pieces = Make(r, SynthesisJob::Mixing::Auto);
        EXPECT_TRUE(pieces.inPieces) << name << ": a long loop is mixed in pieces by itself";
        ExpectSame(pieces, whole, name);
        // Mixed whole, the job holds a float for each sample; in pieces, a small part of that.
        EXPECT_GE(whole.mostFloats, r.sampleCount()) << name;
        EXPECT_LT(pieces.mostFloats, r.sampleCount() / 8) << name;
    }
}

TEST(PieceMixing, EveryEffectIsTheSameMixedInPiecesAsWhole) {
    for (const char* name : {"Anvil", "Click", "Coin", "Newspaper", "Stone", "SwordGrind", "Victory"}) {
        const AudioRecipe r = FromFile(name);
        EXPECT_LE(r.sampleCount(), SynthesisJob::kWholeSamples) << name << ": short clips are mixed whole";
        ExpectSame(Make(r, SynthesisJob::Mixing::Pieces), Make(r, SynthesisJob::Mixing::Whole), name);
    }
}

TEST(PieceMixing, SamplesHandedOverInPartsAreTheSamplesMadeWhole) {
    // A loop mixed in pieces, an effect mixed whole, and one whose peaks need the whole mix.
    const AudioRecipe forge = FromFile("music/forge");
    const AudioRecipe anvil = FromFile("Anvil");
    const AudioRecipe strike = Parsed(nlohmann::json::parse(R"({"duration": 3.5, "loudness": "strike", "layers": [
        {"wave": "noise", "attack": 0.001, "decay": 0.01, "sustain": 0, "start": 1, "length": 0.005},
        {"wave": "sine", "freq": 220, "gain": 0.01, "length": 3.4}]})"));
    for (const AudioRecipe* r : {&forge, &anvil, &strike}) {
        const std::vector<int16_t> whole = Make(*r, SynthesisJob::Mixing::Whole).samples;
        const size_t part = 2 * SynthesisJob::kPartStep;
        for (const auto mixing : {SynthesisJob::Mixing::Auto, SynthesisJob::Mixing::Pieces}) {
            SynthesisJob job(*r, mixing);
            std::vector<int16_t> joined;
            std::vector<size_t> sizes;
            job.DeliverInParts(part, [&](const std::vector<int16_t>& p) {
                joined.insert(joined.end(), p.begin(), p.end());
                sizes.push_back(p.size());
            });
            job.RunUntil(std::chrono::steady_clock::time_point::max());
            EXPECT_TRUE(job.TakeSamples().empty());  // all of them handed over, none kept
            ASSERT_EQ(joined, whole) << r->sampleCount() << " samples";
            ASSERT_EQ(sizes.size(), (whole.size() + part - 1) / part);
            for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], part);
        }
    }
}

TEST(PieceMixing, VoicesRoundTheSeamAndAcrossWindowsSumAsWhole) {
    // A long saw (rendered as it goes) and alike short voices (rendered once, kept while needed).
    const std::string saw =
        R"("wave": "saw", "freq": 110, "vibrato": {"rate": 5, "depth": 20}, "sustain": 1,
           "filter": {"type": "lowpass", "freq": 900, "freqEnd": 300})";
    struct Case {
        const char* what;
        std::string doc;
        bool levelledInPieces;  // false: its peaks need holding down, so it is mixed whole after all
    };
    const Case cases[] = {
        {"long voices over the seam of a loop, one longer than the loop",
         R"({"duration": 2.5, "loop": true, "layers": [{)" + saw + R"(, "start": 0.3, "length": 4.2},
             {)" + saw + R"(, "freq": 165, "start": 1.9, "length": 1.7, "repeat": {"count": 2, "interval": 0.25}}]})",
         true},
        {"short alike voices in many windows, some over the seam",
         R"({"duration": 3, "loop": true, "seed": 3, "loudness": "music", "layers": [
             {"wave": "noise", "filter": {"type": "bandpass", "freq": 2000}, "decay": 0.2, "sustain": 0.5,
              "start": 0.1, "length": 0.3, "repeat": {"count": 12, "interval": 0.25}},
             {)" + saw + R"(, "start": 2.8, "length": 0.5, "repeat": {"count": 3, "interval": 0.05}}]})",
         true},
        {"a one-shot fading out at its end",
         R"({"duration": 2.2, "layers": [{)" + saw + R"(, "start": 0.2, "length": 3}, {)" + saw + R"(, "freq": 330}]})",
         true},
        {"silence", R"({"duration": 2, "layers": [{)" + saw + R"(, "gain": 0}]})", true},
        {"a strike whose peaks are held down",
         R"({"duration": 2, "loudness": "strike", "layers": [
             {"wave": "noise", "attack": 0.001, "decay": 0.01, "sustain": 0, "start": 1, "length": 0.005},
             {)" + saw + R"(, "gain": 0.01, "length": 1.9}]})",
         false},
    };
    for (const Case& c : cases) {
        const AudioRecipe r = Parsed(nlohmann::json::parse(c.doc));
        ASSERT_GT(r.sampleCount(), 2 * PieceMixer::kWindow) << c.what;
        const Made pieces = Make(r, SynthesisJob::Mixing::Pieces);
        EXPECT_EQ(pieces.inPieces, c.levelledInPieces) << c.what;
        ExpectSame(pieces, Make(r, SynthesisJob::Mixing::Whole), c.what);
    }
}

}  // namespace
