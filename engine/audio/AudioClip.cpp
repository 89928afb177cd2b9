/*
 * Makes clips from recipe files, recipes or ready samples, and synthesizes a recipe's samples when
 * they are first wanted. Samples finishes the work in one go, SynthesizeUntil does it in slices,
 * and both share one job under the clip's mutex. MakeInParts runs a job of its own and stores
 * nothing. An atomic flag, set after the samples are in place, lets later readers skip the lock.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SynthesisJob.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

std::shared_ptr<AudioClip> AudioClip::LoadRecipeFile(const std::string& file, const std::string& name,
                                                     std::string& error, Voices voices) {
    auto doc = std::make_shared<nlohmann::json>();
    error = ReadJsonFile(file, *doc);
    if (!error.empty()) return nullptr;
    AudioRecipe recipe;
    const bool whole = voices == Voices::AtLoad;
    if (auto why = whole ? AudioRecipe::Parse(*doc, recipe) : AudioRecipe::ParseHead(*doc, recipe); !why.empty()) {
        error = file + ": " + why;
        return nullptr;
    }
    // Length, rate and loudness are copied from the recipe here, so they are right even when only
    // its head was parsed.
    auto clip = FromRecipe(std::move(recipe), name);
    if (!whole) {
        clip->voicesRead_ = false;
        clip->unread_ = std::move(doc);
        clip->file_ = file;
    }
    return clip;
}

// Call with mutex_ held: it may replace recipe_ and takes no lock itself.
const AudioRecipe& AudioClip::Recipe() const {
    if (voicesRead_) return recipe_;
    // Set before parsing, so a damaged recipe is parsed and logged once, not at each use.
    voicesRead_ = true;
    AudioRecipe whole;
    if (auto why = AudioRecipe::Parse(*unread_, whole); !why.empty()) {
        Log::Error(file_ + ": " + why + "; the sound is left silent");
        recipe_.specs.clear();
        recipe_.events.clear();
    } else {
        recipe_ = std::move(whole);
    }
    unread_.reset();
    return recipe_;
}

std::shared_ptr<AudioClip> AudioClip::FromRecipe(AudioRecipe recipe, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->sampleRate_ = recipe.sampleRate;
    clip->sampleCount_ = recipe.sampleCount();
    clip->loopable_ = recipe.loop;
    clip->loudness_ = recipe.loudness;
    clip->recipe_ = std::move(recipe);
    clip->fromRecipe_ = true;
    return clip;
}

AudioClip::AudioClip() = default;
AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::vector<float>& samples, int sampleRate, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    // length() divides by the clamped rate, so a rate outside the range changes the clip's
    // duration.
    clip->sampleRate_ = std::clamp(sampleRate, AudioRecipe::kMinSampleRate, AudioRecipe::kMaxSampleRate);
    clip->sampleCount_ = samples.size();
    clip->samples_.reserve(samples.size());
    for (float v : samples) clip->samples_.push_back(SynthesisJob::ToPcm(v));
    clip->ready_ = true;
    clip->made_ = true;
    return clip;
}

// The acquire load pairs with the release store below: a thread that sees ready_ set also sees
// samples_ complete. The second test, under the lock, catches another thread having finished
// meanwhile.
const std::vector<int16_t>& AudioClip::Samples() const {
    if (ready_.load(std::memory_order_acquire)) return samples_;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready_) {
        if (!job_) job_ = std::make_unique<SynthesisJob>(Recipe());
        // No deadline, so this runs to the end, going on from wherever SynthesizeUntil left a
        // shared job.
        job_->RunUntil(std::chrono::steady_clock::time_point::max());
        samples_ = job_->TakeSamples();
        job_.reset();
        ready_.store(true, std::memory_order_release);
        made_.store(true, std::memory_order_release);
    }
    return samples_;
}

bool AudioClip::SynthesizeUntil(std::chrono::steady_clock::time_point deadline) const {
    if (ready_.load(std::memory_order_acquire)) return true;
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    if (ready_) return true;
    if (!job_) job_ = std::make_unique<SynthesisJob>(Recipe());
    // On a missed deadline job_ is kept, and the next call continues from there.
    if (!job_->RunUntil(deadline)) return false;
    samples_ = job_->TakeSamples();
    job_.reset();
    ready_.store(true, std::memory_order_release);
    made_.store(true, std::memory_order_release);
    return true;
}

void AudioClip::ReleaseSamples() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready_ || !fromRecipe_) return;  // samples made in code cannot be made again
    ready_.store(false, std::memory_order_release);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<int16_t>().swap(samples_);
}

// The lock is held while `take` runs, so `take` must not call back into this clip's locking
// methods, such as Samples(). ready_ stays as it was, since samples_ is not filled.
bool AudioClip::MakeInParts(size_t part, const std::function<void(const std::vector<int16_t>&)>& take) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fromRecipe_) return false;
    SynthesisJob job(Recipe());
    job.DeliverInParts(part, take);
    job.RunUntil(std::chrono::steady_clock::time_point::max());
    made_.store(true, std::memory_order_release);
    return true;
}

void RegisterAudioContent() {
    auto& lib = ContentLibrary::Instance();
    // Makes a repeated call harmless.
    if (lib.HasKind(AudioClip::kContentKind)) return;
    lib.RegisterKind(
        AudioClip::kContentKind, "audio", {".json"},
        [](const std::string& file, const std::string& name, std::string& error) -> std::shared_ptr<const void> {
#ifdef __EMSCRIPTEN__
            return AudioClip::LoadRecipeFile(file, name, error, AudioClip::Voices::OnFirstUse);
#else
            return AudioClip::LoadRecipeFile(file, name, error);
#endif
        });
}
