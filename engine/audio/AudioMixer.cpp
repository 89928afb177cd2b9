/*
 * Keeps a volume in decibels for each named group and turns it into the linear gain that voices
 * are multiplied by. Parameter names lead to groups through exposedParameters, and the decibels
 * are stored per group in volumes_, which GroupGain reads. A change through SetFloat or ClearFloat
 * takes a new version first and only then has the audio system refresh its gains. Creation adds
 * the mixer to that system, destruction removes it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SameText.h"

void AudioMixer::OnCreate() {
    for (const auto& [param, group] : exposedParameters)
        if (!HasGroup(group))
            Log::Warning("AudioMixer on '" + gameObject().name + "': parameter '" + param + "' drives '" + group +
                         "', which is not one of its groups");
    Engine::Current().System<AudioSystem>().AddMixer(*this);
}

void AudioMixer::OnDestroy() {
    if (Engine* e = Engine::TryCurrent())
        if (auto* s = e->FindSystem<AudioSystem>()) s->RemoveMixer(*this);
}

bool AudioMixer::HasGroup(const std::string& group) const {
    return group == "Master" || std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
    auto it = exposedParameters.find(name);
    if (it == exposedParameters.end() || !std::isfinite(decibels)) return false;
    // Stored under the group, not the parameter: two parameters that drive one group share this
    // value.
    volumes_[it->second] = decibels;
    version_ = NextVersion();
    if (Engine* e = Engine::TryCurrent())
        if (auto* s = e->FindSystem<AudioSystem>()) s->RefreshGains();
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& decibels) const {
    auto it = exposedParameters.find(name);
    if (it == exposedParameters.end()) return false;
    auto v = volumes_.find(it->second);
    decibels = v == volumes_.end() ? 0.0f : v->second;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    auto it = exposedParameters.find(name);
    if (it == exposedParameters.end()) return false;
    volumes_.erase(it->second);
    version_ = NextVersion();
    if (Engine* e = Engine::TryCurrent())
        if (auto* s = e->FindSystem<AudioSystem>()) s->RefreshGains();
    return true;
}

uint64_t AudioMixer::NextVersion() {
    // One counter for all mixers, which is what keeps two of them from showing the same version.
    static uint64_t last = 0;
    return ++last;
}

void AudioMixer::GroupsChanged() const {
    versionedGroups_ = groups;
    version_ = NextVersion();
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (!std::isfinite(decibels) || decibels <= kSilentDecibels) return 0.0f;
    // Boosts stop at +20 dB, a gain of 10; -20 dB gives 0.1.
    return std::pow(10.0f, std::min(decibels, 20.0f) / 20.0f);
}

float AudioMixer::GroupGain(const std::string& group) const {
    auto volumeOf = [&](const std::string& g) {
        auto it = volumes_.find(g);
        return it == volumes_.end() ? 0.0f : it->second;
    };
    float gain = DecibelsToGain(volumeOf("Master"));
    // Multiplying gains adds decibels: Master at -20 and SFX at -20 give 0.01. Master is left out
    // here so that it isn't applied twice.
    if (group != "Master" && HasGroup(group)) gain *= DecibelsToGain(volumeOf(group));
    return gain;
}

void AudioMixer::Bind(ClassBinder<AudioMixer> b) {
    b.Field("groups", &AudioMixer::groups);
    b.Field("exposedParameters", &AudioMixer::exposedParameters);
    b.State("volumes", &AudioMixer::volumes_);
}
