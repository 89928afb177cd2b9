#pragma once
// Makes one clip's samples a piece at a time, so that a thread that must not stall (the
// browser's only thread) can spread the work of a long music loop over many frames. The
// result is the same as Synthesizer::Render's, sample for sample.
//
// A long clip (a music loop) is mixed a window at a time, twice: once to measure its loudness
// and peak, once more to level and convert it; so only its 16-bit result is ever held whole,
// not a float for each of its samples besides. Should its peaks need holding down, which looks
// at the whole clip, it is mixed whole after all.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioRecipe.h"

class Loudness;
class PieceMixer;
class VoiceRender;

class SynthesisJob {
public:
    enum class Mixing { Auto, Whole, Pieces };
    // Auto mixes clips longer than kWholeSamples in pieces.
    static constexpr size_t kWholeSamples = 1 << 19;
    explicit SynthesisJob(const AudioRecipe& recipe, Mixing mixing = Mixing::Auto);
    ~SynthesisJob();

    // Works until `deadline` (at least one step); true once the samples are made.
    bool RunUntil(std::chrono::steady_clock::time_point deadline);
    bool done() const { return phase_ == Phase::Done; }
    // The finished 16-bit samples (empty before done()).
    std::vector<int16_t> TakeSamples() { return std::move(pcm_); }
    // Hands the 16-bit samples over as they are made, `part` at a time (the last may be
    // shorter; `part` a multiple of kPartStep), rather than holding them all; TakeSamples then
    // gives nothing. Call before the first step.
    using Sink = std::function<void(const std::vector<int16_t>&)>;
    void DeliverInParts(size_t part, Sink sink);
    static constexpr size_t kPartStep = 1 << 16;

    static int16_t ToPcm(float v);  // -1..1 to 16 bits, clamped

    // Floats held now for the clip being made (its mix, voices, pieces): what a long loop costs
    // in memory while it is made, besides its 16-bit result.
    size_t floatsHeld() const;
    // Whether the clip is made in pieces (false once its peaks turned out to need the whole).
    bool inPieces() const { return inPieces_; }

private:
    bool Step();
    enum class Phase { Voices, Measure, Level, Convert, PieceMeasure, PieceConvert, Done };
    void MixWhole();  // from the start, every voice into one float for each sample
    void Deliver(bool last);  // a part to the sink, once there is one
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
    size_t samples_ = 0;
    std::unique_ptr<PieceMixer> pieces_;
    std::vector<float> window_;  // the window being mixed
    float peak_ = 0;             // of the unlevelled mix
    bool scaled_ = false;        // whether the level changes the mix
    float scale_ = 1;
    bool inPieces_ = false;
    size_t part_ = 0;
    Sink sink_;
};
