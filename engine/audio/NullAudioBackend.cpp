/*
 * Keeps the books of voices without making a sound: Start records when a voice began, and whether
 * and where it is playing is worked out from the clock when asked, so nothing has to be updated
 * each frame. A voice that reaches its end stays in voices_ until Stop removes it. Where history
 * is kept, gain changes go through Move, which writes points that GainAt reads back by
 * interpolation.
 */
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
    // Voice 0 means that nothing started, so the counter skips it when it wraps.
    if (next_ == 0) next_ = 1;
    const double now = clock_();
    voices_[v] = Playing{now, clip->length(), loop};
    if constexpr (kKeepsHistory) {
        history_[v] = VoiceHistory{now, clip->length(), loop, {GainPoint{now, gain}}};
        while (history_.size() > kHistoryLimit) history_.erase(history_.begin());
    }
    return v;
}

void NullAudioBackend::Stop(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // A voice that ended by itself fell silent at its end, not now.
    const double end = it->second.loop ? clock_() : std::min(clock_(), it->second.start + it->second.length);
    voices_.erase(it);
    if constexpr (!kKeepsHistory) return;
    auto h = history_.find(voice);
    if (h == history_.end()) return;
    auto& g = h->second.gain;
    // Read before the later points go, since they set the slope: a ramp from 1 at 0 s to 0 at 2 s,
    // stopped at 1 s, gives 0.5 here and then drops to 0.
    const float now = GainAt(g, end);
    std::erase_if(g, [&](const GainPoint& p) { return p.time > end; });
    g.push_back({end, now});
    g.push_back({end, 0.0f});
}

void NullAudioBackend::SetGain(Voice voice, float gain) { Move(voice, gain, 0); }

void NullAudioBackend::Ramp(Voice voice, float gain, double seconds) { Move(voice, gain, seconds); }

void NullAudioBackend::Move(Voice voice, float gain, double seconds) {
    // The check also keeps operator[] below from making a history for an unknown voice.
    if (!kKeepsHistory || !voices_.count(voice)) return;
    auto& h = history_[voice].gain;
    const double now = clock_();
    const float from = GainAt(h, now);
    // A new ramp takes over from wherever the last one had got to.
    std::erase_if(h, [&](const GainPoint& p) { return p.time > now; });
    h.push_back({now, from});
    // With 0 seconds, as from SetGain, both points share one time, which makes a step.
    h.push_back({now + std::max(0.0, seconds), gain});
}

float NullAudioBackend::GainAt(const std::vector<GainPoint>& h, double time) const {
    if (h.empty()) return 0.0f;
    if (time <= h.front().time) return h.front().gain;
    for (size_t i = 1; i < h.size(); ++i) {
        if (time < h[i].time) {
            const GainPoint& a = h[i - 1];
            const GainPoint& b = h[i];
            const double f = b.time > a.time ? (time - a.time) / (b.time - a.time) : 1.0;
            return static_cast<float>(a.gain + (b.gain - a.gain) * f);
        }
    }
    return h.back().gain;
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
    // A 2 s loop that has run for 5 s is at 1 s.
    return p.loop ? std::fmod(elapsed, p.length) : elapsed;
}

#ifndef __EMSCRIPTEN__
float NullAudioBackend::Gain(Voice voice) const {
    if (!voices_.count(voice)) return 0.0f;
    auto h = history_.find(voice);
    return h == history_.end() || h->second.gain.empty() ? 0.0f : h->second.gain.back().gain;
}

// The pointer goes into the map and lasts until Start drops that voice as the oldest.
const VoiceHistory* NullAudioBackend::History(Voice voice) const {
    auto h = history_.find(voice);
    return h == history_.end() ? nullptr : &h->second;
}

std::vector<AudioBackend::Voice> NullAudioBackend::VoicesStarted() const {
    std::vector<Voice> out;
    for (const auto& [v, h] : history_) out.push_back(v);
    return out;
}
#endif
