#pragma once
// Renders a parsed recipe into samples (mono, -1..1, as the 16-bit clip holds them).
// Deterministic: the same recipe gives the same samples on every machine.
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
    // The same in parts: how many samples the voice lasts in a clip of `clipSamples`, its
    // samples from its start (`voice` holds that many), and their adding in at its start.
    // Voices alike in all but their start sound the same, so one rendering serves them all.
    static long long VoiceLength(const AudioRecipe& recipe, const AudioVoiceEvent& e, size_t clipSamples);
    static void RenderVoice(const AudioRecipe& recipe, const AudioVoiceEvent& e, std::vector<float>& voice);
    static void AddVoice(const AudioRecipe& recipe, const AudioVoiceEvent& e, const std::vector<float>& voice,
                         std::vector<float>& out);
    static void FadeOutEnd(const AudioRecipe& recipe, std::vector<float>& out);
    // The same for the clip's samples [from, from + count) of `clipSamples`, held in `window`.
    static void FadeOutEnd(const AudioRecipe& recipe, float* window, size_t from, size_t count, size_t clipSamples);
    // `loudness` is what `out` measures now (Loudness), in LUFS.
    static void Level(const AudioRecipe& recipe, std::vector<float>& out, double loudness);
    // Level's peak holder: a gain that dips under `ceiling` around each peak, round the seam
    // of a loop.
    static void LimitPeaks(std::vector<float>& x, float ceiling, int sampleRate, bool loop);
};
