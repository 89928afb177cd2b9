/*
 * Sounds clips for a scene object by keeping voice handles, while AudioSystem does the actual
 * playing. One handle stands for the restartable playback and a list holds the layered one-shots;
 * stopping the source drops them all, and AudioSystem reports back when a voice ends by itself.
 * Starting a sound makes the audio system if there is none yet, whereas stopping and the queries
 * only look for an existing one.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

// The voice handles are left out: if they were shared, stopping the copy would silence the
// original.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      volume(other.volume),
      outputAudioMixerGroup(other.outputAudioMixerGroup),
      playOnAwake(other.playOnAwake) {}

void AudioSource::OnCreate() {
    if (clip) Engine::Current().System<AudioSystem>().backend().Prepare(clip);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() { PlayFadingIn(0); }

void AudioSource::PlayFadingIn(double seconds) {
    AudioSystem& audio = Engine::Current().System<AudioSystem>();
    // The old voice goes before the check, so a refused Play() still ends the previous playback.
    // One-shots sound on.
    audio.Stop(main_);
    main_ = 0;
    if (!CanPlay(clip, "nothing to play (no clip)")) return;
    main_ = audio.Start(*this, clip, loop, 1.0f, /*oneShot=*/false, seconds);
}

bool AudioSource::CanPlay(const std::shared_ptr<const AudioClip>& what, const char* noClip) const {
    if (!what) {
        Log::Warning("AudioSource on '" + gameObject().name + "': " + noClip);
        return false;
    }
    // Nothing would stop it again: disabling is what stops a source.
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + gameObject().name + "': cannot play while it is switched off");
        return false;
    }
    return true;
}

void AudioSource::Stop() { StopFadingOut(AudioSystem::kEdgeSeconds); }

void AudioSource::StopFadingOut(double seconds) {
    // Without an engine or audio system there is no voice to stop, so none is made just for this.
    Engine* e = Engine::TryCurrent();
    if (!e) return;
    AudioSystem* audio = e->FindSystem<AudioSystem>();
    if (!audio) return;
    audio->Stop(main_, seconds);
    for (auto v : shots_) audio->Stop(v, seconds);
    // Forgotten at once though the voices are still fading, so isPlaying() is false straight after
    // a stop.
    main_ = 0;
    shots_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& shot, float volumeScale) {
    if (!CanPlay(shot, "PlayOneShot with no clip")) return;
    AudioSystem& audio = Engine::Current().System<AudioSystem>();
    std::erase_if(shots_, [&](AudioBackend::Voice v) { return !audio.IsPlaying(v); });
    // A start that fails returns 0, which is not kept.
    if (auto v = audio.Start(*this, shot, /*loop=*/false, volumeScale, /*oneShot=*/true)) shots_.push_back(v);
}

bool AudioSource::isPlaying() const {
    Engine* e = Engine::TryCurrent();
    AudioSystem* audio = e ? e->FindSystem<AudioSystem>() : nullptr;
    if (!audio) return false;
    if (audio->IsPlaying(main_)) return true;
    return std::any_of(shots_.begin(), shots_.end(), [&](AudioBackend::Voice v) { return audio->IsPlaying(v); });
}

double AudioSource::time() const {
    Engine* e = Engine::TryCurrent();
    AudioSystem* audio = e ? e->FindSystem<AudioSystem>() : nullptr;
    return audio ? audio->Position(main_) : 0.0;
}

std::vector<AudioBackend::Voice> AudioSource::voices() const {
    std::vector<AudioBackend::Voice> out;
    Engine* e = Engine::TryCurrent();
    AudioSystem* audio = e ? e->FindSystem<AudioSystem>() : nullptr;
    if (!audio) return out;
    if (audio->IsPlaying(main_)) out.push_back(main_);
    for (auto v : shots_)
        if (audio->IsPlaying(v)) out.push_back(v);
    return out;
}

// Only drops the handle. RunStep calls this while walking its list of live voices, so starting or
// stopping a voice from here would change that list under its iterator.
void AudioSource::VoiceEnded(AudioBackend::Voice voice) {
    if (voice == main_) main_ = 0;
    std::erase(shots_, voice);
}

void AudioSource::Bind(ClassBinder<AudioSource> b) {
    b.Field("clip", &AudioSource::clip);
    b.Field("loop", &AudioSource::loop);
    b.Field("volume", &AudioSource::volume);
    b.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    b.Field("playOnAwake", &AudioSource::playOnAwake);
}
