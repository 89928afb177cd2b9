#pragma once
// Renders a parsed recipe into samples (mono, -1..1). Deterministic: the same recipe gives the
// same samples on every machine.
#include <vector>

#include "engine/audio/AudioRecipe.h"

class Synthesizer {
public:
    static std::vector<float> Render(const AudioRecipe& recipe);
};
