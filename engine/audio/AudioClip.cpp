#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Synthesizer.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/JsonFile.h"

std::shared_ptr<AudioClip> AudioClip::LoadRecipeFile(const std::filesystem::path& file, const std::string& name, std::string& error) {
    nlohmann::json doc;
    error = ReadJsonFile(file, doc);
    if (!error.empty()) return nullptr;
    AudioRecipe recipe;
    if (auto why = AudioRecipe::Parse(doc, recipe); !why.empty()) {
        error = file.string() + ": " + why;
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
    return clip;
}

namespace {
int16_t ToPcm(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::vector<float>& samples, int sampleRate, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->sampleRate_ = std::clamp(sampleRate, AudioRecipe::kMinSampleRate, AudioRecipe::kMaxSampleRate);
    clip->sampleCount_ = samples.size();
    std::call_once(clip->once_, [&] {
        clip->samples_.reserve(samples.size());
        for (float v : samples) clip->samples_.push_back(ToPcm(v));
        clip->ready_ = true;
    });
    return clip;
}

const std::vector<int16_t>& AudioClip::Samples() const {
    std::call_once(once_, [this] {
        const std::vector<float> rendered = Synthesizer::Render(recipe_);
        std::vector<int16_t> pcm;
        pcm.reserve(rendered.size());
        for (float v : rendered) pcm.push_back(ToPcm(v));
        samples_ = std::move(pcm);
        std::lock_guard<std::mutex> lock(readyMutex_);
        ready_ = true;
    });
    return samples_;
}

bool AudioClip::synthesized() const {
    std::lock_guard<std::mutex> lock(readyMutex_);
    return ready_;
}

void RegisterAudioContent() {
    auto& lib = ContentLibrary::Instance();
    if (lib.HasKind(AudioClip::kContentKind)) return;
    lib.RegisterKind(AudioClip::kContentKind, "audio", {".json"},
                     [](const std::filesystem::path& file, const std::string& name, std::string& error) -> std::shared_ptr<const void> {
                         return AudioClip::LoadRecipeFile(file, name, error);
                     });
}
