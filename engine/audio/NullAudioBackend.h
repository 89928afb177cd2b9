#pragma once
// Plays nothing, but keeps each voice's start time on the engine's unscaled clock (virtual time
// in headless runs), so a voice is playing for exactly its clip's length and a looping one
// until stopped. Never synthesizes.
//
// On the desktop it also keeps each voice's gain over time (the ramps it was given, as points
// joined by straight lines), after the voice has ended too, so tests can see how sounds start
// and stop. The browser, where it is only what plays when there is no Web Audio, keeps none.
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct GainPoint {
    double time = 0;  // seconds on the back end's clock
    float gain = 0;
};

// One voice from its start to its end.
struct VoiceHistory {
    double start = 0, length = 0;  // seconds; the clip's length
    bool loop = false;
    std::vector<GainPoint> gain;
};

class NullAudioBackend : public AudioBackend {
public:
    // `clock` gives seconds; by default the engine's unscaled time.
    explicit NullAudioBackend(std::function<double()> clock = {});
    const char* name() const override { return "null"; }
    Voice Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) override;
    void Stop(Voice voice) override;
    void SetGain(Voice voice, float gain) override;
    void Ramp(Voice voice, float gain, double seconds) override;
    bool IsPlaying(Voice voice) const override;
    double Position(Voice voice) const override;
#ifndef __EMSCRIPTEN__
    static constexpr bool kKeepsHistory = true;
    // The gain the voice was last set to (where its ramp is heading), for tests; 0 for a
    // voice that is gone.
    float Gain(Voice voice) const;

    // The gain of a voice from its start to its end (the last few hundred voices); null for
    // one never started.
    const VoiceHistory* History(Voice voice) const;
    // The voices started so far, oldest first (as far back as the history goes).
    std::vector<Voice> VoicesStarted() const;
#else
    static constexpr bool kKeepsHistory = false;
#endif

private:
    struct Playing {
        double start = 0, length = 0;
        bool loop = false;
    };
    float GainAt(const std::vector<GainPoint>& history, double time) const;
    void Move(Voice voice, float gain, double seconds);
    std::function<double()> clock_;
#ifdef __EMSCRIPTEN__
    // Only a page without Web Audio plays here: the tree code the program has anyway, not a
    // hash table of its own (nothing walks the voices, so their order is nobody's business).
    std::map<Voice, Playing> voices_;
#else
    std::unordered_map<Voice, Playing> voices_;
#endif
    std::map<Voice, VoiceHistory> history_;
    Voice next_ = 1;
    static constexpr size_t kHistoryLimit = 512;
};
