#include "engine/audio/SynthesisJob.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/audio/Loudness.h"
#include "engine/audio/Synthesizer.h"

namespace {
// Samples measured or converted in one step: a millisecond or two of work.
constexpr size_t kChunk = 1 << 16;
// Voices longer than this are made a piece of this many samples at a time (whole blocks).
constexpr long long kPiece = 1 << 16;
static_assert(kPiece % VoiceRender::kBlock == 0);
}  // namespace

int16_t SynthesisJob::ToPcm(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

SynthesisJob::SynthesisJob(const AudioRecipe& recipe) : recipe_(recipe), out_(recipe.sampleCount(), 0.0f) {
    // A drum hit, a repeated chord, the same note in each pass of a tune: alike in everything
    // that shapes their samples. Noise and flutter follow each voice's own seed.
    using Key = std::tuple<size_t, double, double, double, double, long long, uint32_t>;
    std::map<Key, size_t> index;
    for (size_t i = 0; i < recipe.events.size(); ++i) {
        const AudioVoiceEvent& e = recipe.events[i];
        const AudioVoiceSpec& s = recipe.specs[e.spec];
        const bool seeded = s.wave == AudioVoiceSpec::Wave::Noise || s.flutter.rate > 0;
        const Key key{e.spec,
                      e.gate,
                      e.freq,
                      e.freqEnd,
                      e.gain,
                      Synthesizer::VoiceLength(recipe, e, out_.size()),
                      seeded ? e.seed : 0u};
        auto [it, added] = index.try_emplace(key, groups_.size());
        if (added) groups_.emplace_back();
        groups_[it->second].push_back(i);
    }
}

SynthesisJob::~SynthesisJob() = default;

bool SynthesisJob::RunUntil(std::chrono::steady_clock::time_point deadline) {
    do {
        if (!Step()) return true;
    } while (std::chrono::steady_clock::now() < deadline);
    return done();
}

// One voice, or one chunk of samples; false when there is nothing left to do.
bool SynthesisJob::Step() {
    switch (phase_) {
        case Phase::Voices:
            if (next_ < groups_.size()) {
                const std::vector<size_t>& group = groups_[next_];
                const AudioVoiceEvent& first = recipe_.events[group.front()];
                const long long length = Synthesizer::VoiceLength(recipe_, first, out_.size());
                if (length <= kPiece) {
                    voice_.assign(static_cast<size_t>(length), 0.0f);
                    Synthesizer::RenderVoice(recipe_, first, voice_);
                    for (size_t i : group) Synthesizer::AddVoice(recipe_, recipe_.events[i], voice_, out_);
                    ++next_;
                    return true;
                }
                // A long voice (a drone under a whole loop) is not held whole: a piece a step,
                // rendered again for each start of its group, so every sample is summed in the
                // same order as when the voice is added whole, start after start.
                if (!piece_) {
                    piece_ = std::make_unique<VoiceRender>(recipe_, first, length);
                    pieceAt_ = std::llround(recipe_.events[group[member_]].start * recipe_.sampleRate);
                    pieceDone_ = 0;
                    voice_.resize(static_cast<size_t>(kPiece));
                }
                const long long count = std::min(kPiece, length - pieceDone_);
                piece_->Next(voice_.data(), count);
                const long long n = static_cast<long long>(out_.size());
                for (long long k = 0; k < count; ++k) {
                    while (pieceAt_ >= n) pieceAt_ -= n;
                    out_[static_cast<size_t>(pieceAt_++)] += voice_[static_cast<size_t>(k)];
                }
                pieceDone_ += count;
                if (pieceDone_ >= length) {
                    piece_.reset();
                    if (++member_ == group.size()) member_ = 0, ++next_;
                }
                return true;
            }
            std::vector<float>().swap(voice_);
            Synthesizer::FadeOutEnd(recipe_, out_);
            meter_ = std::make_unique<Loudness>(recipe_.sampleRate);
            phase_ = Phase::Measure, next_ = 0;
            return true;
        case Phase::Measure: {
            const size_t n = std::min(kChunk, out_.size() - next_);
            meter_->Add(out_.data() + next_, n);
            next_ += n;
            if (next_ >= out_.size()) phase_ = Phase::Level;
            return true;
        }
        case Phase::Level:
            Synthesizer::Level(recipe_, out_, meter_->Integrated());
            pcm_.reserve(out_.size());
            phase_ = Phase::Convert, next_ = 0;
            return true;
        case Phase::Convert: {
            const size_t end = std::min(out_.size(), next_ + kChunk);
            for (; next_ < end; ++next_) pcm_.push_back(ToPcm(out_[next_]));
            if (next_ >= out_.size()) {
                phase_ = Phase::Done;
                std::vector<float>().swap(out_);
            }
            return true;
        }
        case Phase::Done: return false;
    }
    return false;
}
