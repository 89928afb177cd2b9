#include "engine/audio/SynthesisJob.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/audio/Loudness.h"
#include "engine/audio/PieceMixer.h"
#include "engine/audio/Synthesizer.h"
#include "engine/audio/VoiceRender.h"

namespace {
// Samples measured or converted in one step: a millisecond or two of work.
constexpr size_t kChunk = 1 << 16;
static_assert(SynthesisJob::kPartStep % kChunk == 0 && SynthesisJob::kPartStep % PieceMixer::kWindow == 0);
// Voices longer than this are made a piece of this many samples at a time (whole blocks).
constexpr long long kPiece = 1 << 16;
static_assert(kPiece % VoiceRender::kBlock == 0);
}  // namespace

int16_t SynthesisJob::ToPcm(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

SynthesisJob::SynthesisJob(const AudioRecipe& recipe, Mixing mixing) : recipe_(recipe), samples_(recipe.sampleCount()) {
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
                      Synthesizer::VoiceLength(recipe, e, samples_),
                      seeded ? e.seed : 0u};
        auto [it, added] = index.try_emplace(key, groups_.size());
        if (added) groups_.emplace_back();
        groups_[it->second].push_back(i);
    }
    if (mixing == Mixing::Pieces || (mixing == Mixing::Auto && samples_ > kWholeSamples)) {
        pieces_ = std::make_unique<PieceMixer>(recipe, groups_, samples_);
        meter_ = std::make_unique<Loudness>(recipe.sampleRate);
        phase_ = Phase::PieceMeasure;
        inPieces_ = true;
    } else {
        MixWhole();
    }
}

void SynthesisJob::DeliverInParts(size_t part, Sink sink) {
    part_ = std::max(kPartStep, part / kPartStep * kPartStep);
    sink_ = std::move(sink);
}

void SynthesisJob::Deliver(bool last) {
    if (!sink_ || pcm_.empty() || (!last && pcm_.size() < part_)) return;
    sink_(pcm_);
    pcm_.clear();
}

void SynthesisJob::MixWhole() {
    pieces_.reset();
    inPieces_ = false;
    out_.assign(samples_, 0.0f);
    phase_ = Phase::Voices, next_ = 0;
}

size_t SynthesisJob::floatsHeld() const {
    return out_.capacity() + voice_.capacity() + window_.capacity() + (pieces_ ? pieces_->floatsHeld() : 0);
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
            pcm_.reserve(sink_ ? part_ : out_.size());
            phase_ = Phase::Convert, next_ = 0;
            return true;
        case Phase::Convert: {
            const size_t end = std::min(out_.size(), next_ + kChunk);
            for (; next_ < end; ++next_) pcm_.push_back(ToPcm(out_[next_]));
            Deliver(next_ >= out_.size());
            if (next_ >= out_.size()) {
                phase_ = Phase::Done;
                std::vector<float>().swap(out_);
            }
            return true;
        }
        case Phase::PieceMeasure:
            // The first pass: the mix's loudness and its highest peak, a window at a time.
            if (next_ < pieces_->windowCount()) {
                pieces_->Mix(next_, window_);
                Synthesizer::FadeOutEnd(recipe_, window_.data(), next_ * PieceMixer::kWindow, window_.size(), samples_);
                meter_->Add(window_.data(), window_.size());
                for (float v : window_) peak_ = std::max(peak_, std::fabs(v));
                ++next_;
                return true;
            }
            {
                // What Level would do to the whole mix: scale it to the target, unless its peaks
                // would then pass the ceiling (scaling keeps the order of magnitudes, so the
                // scaled peak is the peak scaled).
                const double loudness = meter_->Integrated();
                scaled_ = samples_ > 0 && loudness > Loudness::kSilent;
                if (scaled_) {
                    scale_ = static_cast<float>(std::pow(10.0, (AudioRecipe::TargetLufs(recipe_.loudness) - loudness) / 20.0));
                    if (peak_ * scale_ > static_cast<float>(recipe_.level)) {
                        std::vector<float>().swap(window_);
                        MixWhole();
                        return true;
                    }
                }
            }
            pieces_->Restart();
            pcm_.reserve(sink_ ? part_ : samples_);
            phase_ = Phase::PieceConvert, next_ = 0;
            return true;
        case Phase::PieceConvert:
            // The second pass: the same windows again, levelled and converted.
            if (next_ < pieces_->windowCount()) {
                pieces_->Mix(next_, window_);
                Synthesizer::FadeOutEnd(recipe_, window_.data(), next_ * PieceMixer::kWindow, window_.size(), samples_);
                if (scaled_)
                    for (float& v : window_) v *= scale_;
                for (float v : window_) pcm_.push_back(ToPcm(v));
                Deliver(next_ + 1 >= pieces_->windowCount());
                ++next_;
                return true;
            }
            pieces_.reset();
            std::vector<float>().swap(window_);
            phase_ = Phase::Done;
            return true;
        case Phase::Done: return false;
    }
    return false;
}
