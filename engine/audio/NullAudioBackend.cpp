#include "engine/audio/NullAudioBackend.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

NullAudioBackend::NullAudioBackend(std::function<double()> clock) : clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return Time::unscaledTime(); };
}

AudioBackend::Voice NullAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) {
    if (!clip || clip->sampleCount() == 0) return 0;
    const Voice v = next_++;
    if (next_ == 0) next_ = 1;
    voices_[v] = Playing{clock_(), clip->length(), loop, gain};
    return v;
}

void NullAudioBackend::Stop(Voice voice) { voices_.erase(voice); }

void NullAudioBackend::SetGain(Voice voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

bool NullAudioBackend::IsPlaying(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    return it->second.loop || clock_() - it->second.start < it->second.length;
}

double NullAudioBackend::Position(Voice voice) const {
    if (!IsPlaying(voice)) return 0;
    const Playing& p = voices_.at(voice);
    const double elapsed = clock_() - p.start;
    return p.loop ? std::fmod(elapsed, p.length) : elapsed;
}

float NullAudioBackend::Gain(Voice voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.gain;
}
