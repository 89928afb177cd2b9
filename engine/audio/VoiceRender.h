#pragma once
// One voice of a recipe made into samples: an envelope over oscillators or noise, with its
// filter and modulation, a block of samples at a time. Synthesizer places voices in a clip.
#include <memory>

#include "engine/audio/AudioRecipe.h"

// One voice's samples a piece at a time, from its start: the same samples as RenderVoice's,
// for a long voice that should not be held whole.
class VoiceRender {
public:
    static constexpr long long kBlock = 16;  // pieces are whole blocks but for the last
    VoiceRender(const AudioRecipe& recipe, const AudioVoiceEvent& e, long long length);
    ~VoiceRender();
    // The next `count` samples into `out` (fewer at the voice's end).
    void Next(float* out, long long count);

private:
    struct State;
    std::unique_ptr<State> state_;
};
