// Audio recipes: refused with the field named, or accepted; a short accepted recipe is also
// rendered, every sample it makes is a finite number within -1..1, and making it a piece at a
// time gives the same samples.
#include <chrono>
#include <cmath>

#include "bench/fuzzing/FuzzSupport.h"
#include "engine/audio/AudioRecipe.h"
#include "engine/audio/SynthesisJob.h"
#include "engine/audio/Synthesizer.h"
#include "engine/core/JsonFile.h"

namespace {
// Longer recipes are bounded by the parser's work limit but would take longer than the fuzzer's
// hang limit to render under the sanitizers.
constexpr size_t kMaxRenderedSamples = 24000;
constexpr size_t kMaxRenderedEvents = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    if (!ParseJson(text, "FuzzInput.json", doc).empty()) return 0;
    AudioRecipe recipe;
    if (!AudioRecipe::Parse(doc, recipe).empty()) return 0;
    if (recipe.sampleCount() > kMaxRenderedSamples || recipe.events.size() > kMaxRenderedEvents) return 0;
    const auto samples = Synthesizer::Render(recipe);
    if (samples.size() != recipe.sampleCount()) fuzz::Fail("the rendered length differs from the recipe's", data, size);
    for (float s : samples)
        if (!std::isfinite(s) || std::fabs(s) > 1.0001f)
            fuzz::Fail("a sample outside -1..1: " + std::to_string(s), data, size);
    SynthesisJob job(recipe);
    // A deadline already past still makes one step a call: the smallest pieces there are.
    for (int steps = 0; !job.RunUntil(std::chrono::steady_clock::now()); ++steps)
        if (steps > 1'000'000) fuzz::Fail("the piecewise synthesis does not end", data, size);
    const auto pcm = job.TakeSamples();
    if (pcm.size() != samples.size()) fuzz::Fail("the piecewise synthesis made a different length", data, size);
    for (size_t i = 0; i < pcm.size(); ++i)
        if (pcm[i] != SynthesisJob::ToPcm(samples[i]))
            fuzz::Fail("the piecewise synthesis differs at sample " + std::to_string(i), data, size);
    return 0;
}
