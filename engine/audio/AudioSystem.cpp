/*
 * Starts, follows and ends the voices that sources ask for, on top of one back end. A started
 * voice is live: it is tied to its source, and its gain follows the source's volume and the mixer.
 * Stopping it moves it to a fading list, where it belongs to no source and only waits for its ramp
 * to finish. RunStep, once a frame, releases finished voices, tells sources about those that
 * ended, and then brings the gains up to date.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SameText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

AudioSystem::AudioSystem() : backend_(AudioBackend::Open(AudioBackend::preferred())) {}

// Cuts voices off without a ramp, since no later RunStep would finish a fade. A voice is in one
// list or the other, so each is stopped once.
AudioSystem::~AudioSystem() {
    for (const Live& l : live_) backend_->Stop(l.voice);
    for (const Fading& f : fading_) backend_->Stop(f.voice);
}

void AudioSystem::AddMixer(AudioMixer& mixer) {
    if (std::none_of(mixers_.begin(), mixers_.end(), [&](const Ref<AudioMixer>& m) { return m.get() == &mixer; }))
        mixers_.emplace_back(&mixer);
    RefreshGains();
    backend_->Refresh();
}

void AudioSystem::RemoveMixer(AudioMixer& mixer) {
    // Handles whose mixer is already gone are swept out along with the one asked for.
    std::erase_if(mixers_, [&](const Ref<AudioMixer>& m) { return !m || m.get() == &mixer; });
    RefreshGains();
    backend_->Refresh();
}

AudioMixer* AudioSystem::mixer() const {
    // Each handle asked once (asked every frame).
    for (const auto& m : mixers_)
        if (AudioMixer* live = m.get(); live && !live->destroyRequestedOrGone()) return live;
    return nullptr;
}

float AudioSystem::GainFor(const AudioSource& source, float volumeScale, const AudioMixer* m) const {
    // Only the volume is capped at 1; the scale may boost. Volume 0.5 with scale 3 gives 1.5
    // before the group's gain. A NaN volume passes through the clamp and ends as silence below.
    float gain = std::clamp(source.volume, 0.0f, 1.0f) * std::max(0.0f, volumeScale);
    if (m) gain *= m->GroupGain(source.outputAudioMixerGroup);
    return std::isfinite(gain) ? gain : 0.0f;
}

namespace {
// The volume's bits, so a NaN compares equal to itself and -0 apart from 0. (memcpy rather than
// std::bit_cast: the browser compiler's library has no bit_cast.)
uint32_t BitsOf(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
}  // namespace

void AudioSystem::Live::Remember(const AudioSource& s, const AudioMixer* m) {
    sourceVolumeBits = BitsOf(s.volume);
    group = s.outputAudioMixerGroup;
    mixer = m;
    mixerVersion = m ? m->GainsVersion() : 0;
}

// volumeScale is not compared because it stays fixed for the voice's whole life.
bool AudioSystem::Live::Unchanged(const AudioSource& s, const AudioMixer* m, uint64_t version) const {
    return m == mixer && version == mixerVersion && BitsOf(s.volume) == sourceVolumeBits &&
           SameText(s.outputAudioMixerGroup, group);
}

AudioBackend::Voice AudioSystem::Start(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, bool loop,
                                       float volumeScale, bool oneShot, double fadeInSeconds) {
    if (!clip) return 0;
    const AudioMixer* m = mixer();
    const float gain = GainFor(source, volumeScale, m);
    if (loop) fadeInSeconds = std::max(fadeInSeconds, kEdgeSeconds);
    const AudioBackend::Voice voice = backend_->Start(clip, loop, fadeInSeconds > 0 ? 0.0f : gain);
    if (!voice) return 0;
    if (fadeInSeconds > 0) backend_->Ramp(voice, gain, fadeInSeconds);
    // Keeps the gain being headed for, not the momentary one, so an unchanged source gives
    // RefreshGains no reason to cut a long fade-in short.
    live_.push_back({voice, &source, volumeScale, gain});
    live_.back().Remember(source, m);
    // Drops the oldest 2048 records in one go, so the costly shift comes once in many starts
    // rather than at each one past the limit.
    if (played_.size() >= kRecordLimit) played_.erase(played_.begin(), played_.begin() + kRecordLimit / 2);
    played_.push_back({Time::unscaledTime(), clip->name(), source.gameObject().name, source.outputAudioMixerGroup, gain,
                       loop, oneShot});
    return voice;
}

void AudioSystem::Stop(AudioBackend::Voice voice, double fadeSeconds) {
    if (!voice) return;
    const bool live = std::any_of(live_.begin(), live_.end(), [&](const Live& l) { return l.voice == voice; });
    std::erase_if(live_, [&](const Live& l) { return l.voice == voice; });
    // A second stop must not restart the ramp or push back the end of a fade under way.
    if (!live) return;  // already fading, or not ours
    if (!backend_->IsPlaying(voice)) {
        backend_->Stop(voice);
        return;
    }
    fadeSeconds = std::max(fadeSeconds, kEdgeSeconds);
    backend_->Ramp(voice, 0.0f, fadeSeconds);
    // RunStep does the real stop: with a 0.015 s fade begun at 10 s, the first step at or after
    // 10.015 s.
    fading_.push_back({voice, Time::unscaledTime() + fadeSeconds});
}

float AudioSystem::CurrentGain(AudioBackend::Voice voice) const {
    for (const Live& l : live_)
        if (l.voice == voice) return backend_->IsPlaying(voice) ? l.gain : 0.0f;
    return 0.0f;
}

void AudioSystem::RefreshGains() {
    // With no voice there is nothing to follow; the mixer's version catches up on its next
    // question (it compares its groups with the ones it last saw), so nothing is missed.
    if (live_.empty()) return;
    const AudioMixer* m = mixer();
    const uint64_t version = m ? m->GainsVersion() : 0;
    for (Live& l : live_) {
        const AudioSource* s = l.source.get();
        if (!s || l.Unchanged(*s, m, version)) continue;
        const float gain = GainFor(*s, l.volumeScale, m);
        // Remembered even if the gain comes out the same, so it is not worked out again next
        // frame. Raising the volume from 1 to 2, for example, clamps to the same gain and sends no
        // ramp.
        l.Remember(*s, m);
        if (gain != l.gain) {
            l.gain = gain;
            backend_->Ramp(l.voice, gain, kEdgeSeconds);
        }
    }
}

int AudioSystem::CountPlayed(const std::string& clip, size_t index) const {
    int n = 0;
    for (size_t i = index; i < played_.size(); ++i)
        if (clip.empty() || played_[i].clip == clip) ++n;
    return n;
}

void AudioSystem::RunStep() {
    const double now = Time::unscaledTime();
    std::erase_if(fading_, [&](const Fading& f) {
        // A voice that ends before its fade is over is released early.
        if (now < f.end && backend_->IsPlaying(f.voice)) return false;
        backend_->Stop(f.voice);
        return true;
    });
    // Voices whose source is gone, or that ended, give their back-end resources back.
    for (auto it = live_.begin(); it != live_.end();) {
        if (!it->source || !backend_->IsPlaying(it->voice)) {
            // Copied out because the erase below destroys the entry, and the voice is still needed
            // after it.
            const AudioBackend::Voice voice = it->voice;
            const bool ended = !backend_->IsPlaying(voice);
            if (it->source) it->source->VoiceEnded(voice);
            it = live_.erase(it);
            if (ended) {
                backend_->Stop(voice);
            } else {  // its source is gone: it fades out like any stopped sound
                backend_->Ramp(voice, 0.0f, kEdgeSeconds);
                fading_.push_back({voice, now + kEdgeSeconds});
            }
        } else {
            ++it;
        }
    }
    // Comes after the sweep, so no gain is worked out for voices that have just been dropped.
    RefreshGains();
    backend_->Update();
}
