#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

AudioSystem::AudioSystem() : backend_(AudioBackend::Open(AudioBackend::preferred())) {}

AudioSystem::~AudioSystem() {
    for (const Live& l : live_) backend_->Stop(l.voice);
}

void AudioSystem::AddMixer(AudioMixer& mixer) {
    if (std::none_of(mixers_.begin(), mixers_.end(), [&](const Ref<AudioMixer>& m) { return m.get() == &mixer; }))
        mixers_.emplace_back(&mixer);
    RefreshGains();
}

void AudioSystem::RemoveMixer(AudioMixer& mixer) {
    std::erase_if(mixers_, [&](const Ref<AudioMixer>& m) { return !m || m.get() == &mixer; });
    RefreshGains();
}

AudioMixer* AudioSystem::mixer() const {
    for (const auto& m : mixers_)
        if (m && !m->destroyRequestedOrGone()) return m.get();
    return nullptr;
}

float AudioSystem::GainFor(const AudioSource& source, float volumeScale) const {
    float gain = std::clamp(source.volume, 0.0f, 1.0f) * std::max(0.0f, volumeScale);
    if (const AudioMixer* m = mixer()) gain *= m->GroupGain(source.outputAudioMixerGroup);
    return std::isfinite(gain) ? gain : 0.0f;
}

AudioBackend::Voice AudioSystem::Start(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, bool loop,
                                       float volumeScale, bool oneShot) {
    if (!clip) return 0;
    const float gain = GainFor(source, volumeScale);
    const AudioBackend::Voice voice = backend_->Start(clip, loop, gain);
    if (!voice) return 0;
    live_.push_back({voice, &source, volumeScale, gain});
    if (played_.size() >= kRecordLimit) played_.erase(played_.begin(), played_.begin() + kRecordLimit / 2);
    played_.push_back({Time::unscaledTime(), clip->name(), source.gameObject().name, source.outputAudioMixerGroup, gain, loop, oneShot});
    return voice;
}

void AudioSystem::Stop(AudioBackend::Voice voice) {
    if (!voice) return;
    backend_->Stop(voice);
    std::erase_if(live_, [&](const Live& l) { return l.voice == voice; });
}

float AudioSystem::CurrentGain(AudioBackend::Voice voice) const {
    for (const Live& l : live_)
        if (l.voice == voice) return backend_->IsPlaying(voice) ? l.gain : 0.0f;
    return 0.0f;
}

void AudioSystem::RefreshGains() {
    for (Live& l : live_) {
        const AudioSource* s = l.source.get();
        if (!s) continue;
        const float gain = GainFor(*s, l.volumeScale);
        if (gain != l.gain) {
            l.gain = gain;
            backend_->SetGain(l.voice, gain);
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
    // Voices whose source is gone, or that ended, give their back-end resources back.
    for (auto it = live_.begin(); it != live_.end();) {
        if (!it->source || !backend_->IsPlaying(it->voice)) {
            if (it->source) it->source->VoiceEnded(it->voice);
            backend_->Stop(it->voice);
            it = live_.erase(it);
        } else {
            ++it;
        }
    }
    RefreshGains();
}
