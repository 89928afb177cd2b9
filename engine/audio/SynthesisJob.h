#pragma once
// Makes one clip's samples a piece at a time, so that a thread that must not stall (the
// browser's only thread) can spread the work of a long music loop over many frames. The
// result is the same as Synthesizer::Render's, sample for sample.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioRecipe.h"

class Loudness;
class VoiceRender;

class SynthesisJob {
public:
    explicit SynthesisJob(const AudioRecipe& recipe);
    ~SynthesisJob();

    // Works until `deadline` (at least one step); true once the samples are made.
    bool RunUntil(std::chrono::steady_clock::time_point deadline);
    bool done() const { return phase_ == Phase::Done; }
    // The finished 16-bit samples (empty before done()).
    std::vector<int16_t> TakeSamples() { return std::move(pcm_); }

    static int16_t ToPcm(float v);  // -1..1 to 16 bits, clamped

private:
    bool Step();
    enum class Phase { Voices, Measure, Level, Convert, Done };
    const AudioRecipe& recipe_;
    Phase phase_ = Phase::Voices;
    size_t next_ = 0;  // the next group of voices, or sample, of the phase
    // Voices that sound alike but for their start, rendered once and added in at each start.
    std::vector<std::vector<size_t>> groups_;
    std::vector<float> voice_;            // a short voice whole, or a piece of a long one
    std::unique_ptr<VoiceRender> piece_;  // the long voice being added
    size_t member_ = 0;                   // which start of its group
    long long pieceAt_ = 0, pieceDone_ = 0;
    std::vector<float> out_;
    std::unique_ptr<Loudness> meter_;
    std::vector<int16_t> pcm_;
};
