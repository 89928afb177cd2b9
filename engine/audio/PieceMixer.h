#pragma once
// Mixes a recipe's voices into a clip one window of samples at a time, so that a long music loop
// is never held whole in floats while it is made. Each sample is summed in the same order as when
// every voice is added into the whole clip (voice after voice, each from its first sample), so a
// window holds exactly the samples of that stretch of the whole mix.
//
// Voices that sound alike (`groups`, as SynthesisJob finds them) are rendered once and kept while
// later windows need them, within a budget; past it, the one needed again last is let go and
// rendered again when it is. Long voices are rendered as they go, a few blocks ahead.
#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioRecipe.h"

class VoiceRender;

class PieceMixer {
public:
    static constexpr size_t kWindow = 1 << 15;  // samples a window
    // Samples of alike voices kept rendered for later windows (a megabyte, six seconds at 44.1 kHz).
    static constexpr size_t kKeptSamples = 1 << 18;

    PieceMixer(const AudioRecipe& recipe, const std::vector<std::vector<size_t>>& groups, size_t clipSamples);
    ~PieceMixer();

    size_t windowCount() const { return windows_.size(); }
    // The samples of window `w` (kWindow of them, fewer at the end), mixed. Windows come in
    // order, from 0; Restart() begins again at 0.
    void Mix(size_t w, std::vector<float>& out);
    void Restart();
    // Floats held now besides the caller's window: rendered voices kept and long voices' blocks.
    size_t floatsHeld() const;

private:
    struct Stream;  // one stretch of a long voice, rendered as it goes
    struct Item {   // a voice sounding in a window: its group and which start of the group
        size_t group, member;
    };
    void Keep(size_t group);
    void LetGoAfter(size_t w);
    size_t NextUse(size_t group, size_t after) const;

    const AudioRecipe& recipe_;
    const std::vector<std::vector<size_t>>& groups_;
    long long n_;
    std::vector<long long> length_;          // each group's voice, in samples
    std::vector<std::vector<Item>> windows_;  // what sounds in each window, in the order it is added
    std::vector<std::vector<size_t>> uses_;  // the windows each group of short voices sounds in
    std::vector<std::vector<float>> kept_;   // rendered short voices, by group (empty: not now)
    size_t keptSamples_ = 0;
    std::map<std::pair<size_t, int>, std::unique_ptr<Stream>> streams_;  // by (event, stretch)
};
