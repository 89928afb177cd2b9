#pragma once
// Plays a clip on a scene object, into a mixer group.
//
//   {"type": "AudioSource", "fields": {"clip": "clip:Anvil", "loop": false, "volume": 1,
//                                       "outputAudioMixerGroup": "SFX", "playOnAwake": false}}
//
// Play() starts the clip from its beginning (restarting it if it plays); PlayOneShot() layers
// another playback on top without touching the running one; Stop() ends them all. Disabling
// the source stops it, as does destroying it. Sound follows unscaled time: pausing the game
// does not pause it.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class AudioClip;

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1;                   // 0..1
    std::string outputAudioMixerGroup;  // "" plays straight into the mixer's Master
    bool playOnAwake = true;            // plays each time the source comes on

    AudioSource() = default;
    AudioSource(const AudioSource& other);  // a copy starts silent

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    // Starts from silence, reaching the volume after `seconds` (crossfades of music).
    void PlayFadingIn(double seconds);
    // Stop() fades out over a few milliseconds, so nothing clicks; this over `seconds`.
    void Stop();
    void StopFadingOut(double seconds);
    void PlayOneShot(const std::shared_ptr<const AudioClip>& shot, float volumeScale = 1);
    bool isPlaying() const;
    // Seconds into the clip that Play() started; 0 when it is not playing.
    double time() const;
    // The voices sounding now, the Play() one first (for tests and tools).
    std::vector<AudioBackend::Voice> voices() const;

    // Called by AudioSystem when a voice of this source ends by itself.
    void VoiceEnded(AudioBackend::Voice voice);

    static void Bind(ClassBinder<AudioSource> b);

private:
    // Whether `what` can start now: a clip is given and the source is switched on. Warns with
    // `noClip` (or that the source is off) when not.
    bool CanPlay(const std::shared_ptr<const AudioClip>& what, const char* noClip) const;

    AudioBackend::Voice main_ = 0;
    std::vector<AudioBackend::Voice> shots_;
};
