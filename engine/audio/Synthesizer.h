#pragma once
// Renders a parsed recipe into samples (mono, -1..1). Deterministic: the same recipe gives the
// same samples on every machine.
//
// A clip is made in three steps: every voice, the fade at a one-shot's end, then the level
// (the class's loudness target under the peak ceiling). SynthesisJob runs the same steps a
// piece at a time.
#include <vector>

#include "engine/audio/AudioRecipe.h"

class Synthesizer {
public:
    static std::vector<float> Render(const AudioRecipe& recipe);

    // Adds one voice to `out` (the clip's length; a loop's voice wraps round its end).
    static void RenderEvent(const AudioRecipe& recipe, const AudioVoiceEvent& e, std::vector<float>& out);
    static void FadeOutEnd(const AudioRecipe& recipe, std::vector<float>& out);
    // `loudness` is what `out` measures now (Loudness), in LUFS.
    static void Level(const AudioRecipe& recipe, std::vector<float>& out, double loudness);
};
