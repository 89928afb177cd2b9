#pragma once
// Plays nothing, but keeps each voice's start time on the engine's unscaled clock (virtual time
// in headless runs), so a voice is playing for exactly its clip's length and a looping one
// until stopped. Never synthesizes.
#include <functional>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

class NullAudioBackend : public AudioBackend {
public:
    // `clock` gives seconds; by default the engine's unscaled time.
    explicit NullAudioBackend(std::function<double()> clock = {});
    const char* name() const override { return "null"; }
    Voice Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) override;
    void Stop(Voice voice) override;
    void SetGain(Voice voice, float gain) override;
    bool IsPlaying(Voice voice) const override;
    double Position(Voice voice) const override;
    float Gain(Voice voice) const;  // for tests; 0 for a voice that is gone

private:
    struct Playing {
        double start = 0, length = 0;
        bool loop = false;
        float gain = 1;
    };
    std::function<double()> clock_;
    std::unordered_map<Voice, Playing> voices_;
    Voice next_ = 1;
};
