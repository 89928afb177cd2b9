#pragma once
// The engine's sound: the back end, the live mixers, every voice that sources started, and a
// record of what started playing (for tests, and for anyone asking what is audible).
// Made on first use by Engine::System<AudioSystem>(); the back end is AudioBackend::preferred().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

class AudioClip;
class AudioMixer;
class AudioSource;

// One start of a clip, as it was asked for.
struct AudioPlayRecord {
    double time = 0;     // engine unscaled seconds
    std::string clip;    // "Anvil", or "" for a clip made in code without a name
    std::string object;  // the source's object
    std::string group;   // its mixer group
    float gain = 0;      // linear, with the source volume and mixer applied
    bool loop = false;
    bool oneShot = false;  // PlayOneShot, layered on the source
};

class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    const char* backendName() const { return backend_->name(); }

    // --- Mixers ----------------------------------------------------------------------------
    void AddMixer(AudioMixer& mixer);
    void RemoveMixer(AudioMixer& mixer);
    AudioMixer* mixer() const;  // the first live one, or null

    // --- Voices, for AudioSource --------------------------------------------------------------
    // A loop fades in over at least kEdgeSeconds: its first sample is rarely zero.
    AudioBackend::Voice Start(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, bool loop,
                              float volumeScale, bool oneShot, double fadeInSeconds = 0);
    // The voice fades out over `fadeSeconds` (never less than kEdgeSeconds, so no stop clicks)
    // and then ends; to its source it has ended at once.
    void Stop(AudioBackend::Voice voice, double fadeSeconds = kEdgeSeconds);
    static constexpr double kEdgeSeconds = 0.015;
    bool IsPlaying(AudioBackend::Voice voice) const { return voice && backend_->IsPlaying(voice); }
    double Position(AudioBackend::Voice voice) const { return voice ? backend_->Position(voice) : 0.0; }
    float CurrentGain(AudioBackend::Voice voice) const;  // linear; 0 for a voice that is gone
    // Gains follow the mixer and the sources' volumes; called when either changes and each frame.
    void RefreshGains();

    // --- What played ---------------------------------------------------------------------------
    const std::vector<AudioPlayRecord>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    // Starts since `index` of clip `clip` (all clips when empty).
    int CountPlayed(const std::string& clip, size_t index = 0) const;

    static constexpr FrameStep kStep = FrameStep::Audio;
    void RunStep() override;

private:
    float GainFor(const AudioSource& source, float volumeScale, const AudioMixer* mixer) const;
    struct Live {
        AudioBackend::Voice voice = 0;
        Ref<AudioSource> source;
        float volumeScale = 1;
        float gain = 0;
        // What `gain` was worked out from; while all of it holds, so does the gain.
        uint32_t sourceVolumeBits = 0;
        std::string group;
        const AudioMixer* mixer = nullptr;
        uint64_t mixerVersion = 0;
        void Remember(const AudioSource& s, const AudioMixer* m);
        bool Unchanged(const AudioSource& s, const AudioMixer* m, uint64_t version) const;
    };
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioMixer>> mixers_;
    std::vector<Live> live_;
    struct Fading {
        AudioBackend::Voice voice = 0;
        double end = 0;  // unscaled seconds
    };
    std::vector<Fading> fading_;
    std::vector<AudioPlayRecord> played_;
    static constexpr size_t kRecordLimit = 4096;
};
