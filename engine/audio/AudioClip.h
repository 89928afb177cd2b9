#pragma once
// A sound, written "clip:NAME" in scenes: assets/audio/NAME.json, a recipe for our synthesizer
// (see AudioRecipe.h). Loading reads and checks the recipe only; the samples are made on first
// use (or ahead, on a worker, by a back end that needs them), so start-up does not wait for sound.
// The null back end needs only the length, which the recipe gives without synthesizing.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioRecipe.h"

class SynthesisJob;

class AudioClip {
public:
    static constexpr const char* kContentKind = "clip";

    // When a recipe's voices are read: with the file (its whole recipe checked there), or at the
    // clip's first synthesis (only its length and level at load). A page reads them on first use:
    // its recipes were all read whole when it was built, and its first scene names every sound.
    enum class Voices { AtLoad, OnFirstUse };
    // From a recipe file; null and a message naming the file and field when it is damaged (read
    // on first use, damaged voices are logged as an error then, and the clip is silent).
    static std::shared_ptr<AudioClip> LoadRecipeFile(const std::string& file, const std::string& name,
                                                     std::string& error, Voices voices = Voices::AtLoad);
    static std::shared_ptr<AudioClip> FromRecipe(AudioRecipe recipe, std::string name);
    // Samples made in code (tests, tools): mono, -1..1.
    static std::shared_ptr<AudioClip> FromSamples(const std::vector<float>& samples, int sampleRate, std::string name);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    size_t sampleCount() const { return sampleCount_; }
    double length() const { return sampleRate_ > 0 ? static_cast<double>(sampleCount_) / sampleRate_ : 0.0; }
    // Whether the recipe was made to loop without a click.
    bool loopable() const { return loopable_; }

    LoudnessClass loudnessClass() const { return loudness_; }

    // 16-bit mono samples, synthesized on the first call. Safe to call from several threads.
    const std::vector<int16_t>& Samples() const;
    // Whether the samples have been made (they may have been let go since: ReleaseSamples).
    bool synthesized() const { return made_.load(std::memory_order_acquire); }
    // Goes on synthesizing until `deadline` and returns whether the samples are made: for a
    // thread that must not stall. Returns false at once while another thread is at it.
    bool SynthesizeUntil(std::chrono::steady_clock::time_point deadline) const;
    // Lets the samples go once a back end holds its own copy (a long loop is megabytes); a
    // later Samples() makes them again, the same to the sample. The caller must hold no
    // reference from Samples() across this.
    void ReleaseSamples() const;
    // Makes the samples and hands them over `part` at a time as they are made (the last part
    // may be shorter), holding none of them: for a back end that copies them into buffers of
    // its own. Counts as made (synthesized()). False, with nothing handed over, for samples
    // given in code (Samples() holds them). Safe to call from several threads.
    bool MakeInParts(size_t part, const std::function<void(const std::vector<int16_t>&)>& take) const;
    // Whether the samples are held now (made and not let go).
    bool holdsSamples() const { return ready_.load(std::memory_order_acquire); }

    AudioClip();
    ~AudioClip();

private:
    std::string name_;
    int sampleRate_ = 44100;
    size_t sampleCount_ = 0;
    bool loopable_ = false;
    LoudnessClass loudness_ = LoudnessClass::Effect;
    // The recipe, whole once `voicesRead_`; until then its head, with the file's document kept
    // for the rest. Both under mutex_.
    const AudioRecipe& Recipe() const;
    mutable AudioRecipe recipe_;
    mutable bool voicesRead_ = true;
    mutable std::shared_ptr<const nlohmann::json> unread_;
    std::string file_;
    bool fromRecipe_ = false;
    mutable std::mutex mutex_;  // over job_ and the making of samples_
    mutable std::unique_ptr<SynthesisJob> job_;
    mutable std::vector<int16_t> samples_;
    mutable std::atomic<bool> ready_{false};  // samples_ holds them
    mutable std::atomic<bool> made_{false};
};

// Registers the "clip" content kind (assets/audio/*.json).
void RegisterAudioContent();
