#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SynthesisJob.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/JsonFile.h"

std::shared_ptr<AudioClip> AudioClip::LoadRecipeFile(const std::string& file, const std::string& name,
                                                     std::string& error) {
    nlohmann::json doc;
    error = ReadJsonFile(file, doc);
    if (!error.empty()) return nullptr;
    AudioRecipe recipe;
    if (auto why = AudioRecipe::Parse(doc, recipe); !why.empty()) {
        error = file + ": " + why;
        return nullptr;
    }
    return FromRecipe(std::move(recipe), name);
}

std::shared_ptr<AudioClip> AudioClip::FromRecipe(AudioRecipe recipe, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->sampleRate_ = recipe.sampleRate;
    clip->sampleCount_ = recipe.sampleCount();
    clip->loopable_ = recipe.loop;
    clip->recipe_ = std::move(recipe);
    clip->fromRecipe_ = true;
    return clip;
}

AudioClip::AudioClip() = default;
AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::vector<float>& samples, int sampleRate, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->sampleRate_ = std::clamp(sampleRate, AudioRecipe::kMinSampleRate, AudioRecipe::kMaxSampleRate);
    clip->sampleCount_ = samples.size();
    clip->samples_.reserve(samples.size());
    for (float v : samples) clip->samples_.push_back(SynthesisJob::ToPcm(v));
    clip->ready_ = true;
    clip->made_ = true;
    return clip;
}

const std::vector<int16_t>& AudioClip::Samples() const {
    if (ready_.load(std::memory_order_acquire)) return samples_;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready_) {
        if (!job_) job_ = std::make_unique<SynthesisJob>(recipe_);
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
    if (!job_) job_ = std::make_unique<SynthesisJob>(recipe_);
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
    std::vector<int16_t>().swap(samples_);
}

bool AudioClip::MakeInParts(size_t part, const std::function<void(const std::vector<int16_t>&)>& take) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fromRecipe_) return false;
    SynthesisJob job(recipe_);
    job.DeliverInParts(part, take);
    job.RunUntil(std::chrono::steady_clock::time_point::max());
    made_.store(true, std::memory_order_release);
    return true;
}

void RegisterAudioContent() {
    auto& lib = ContentLibrary::Instance();
    if (lib.HasKind(AudioClip::kContentKind)) return;
    lib.RegisterKind(
        AudioClip::kContentKind, "audio", {".json"},
        [](const std::string& file, const std::string& name,
           std::string& error) -> std::shared_ptr<const void> { return AudioClip::LoadRecipeFile(file, name, error); });
}
