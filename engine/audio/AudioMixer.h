#pragma once
// The mixer: named groups that sources play into ("outputAudioMixerGroup"), each with a volume
// in decibels, and exposed parameters that set a group's volume by name.
//
// A mixer is a component placed in a scene (with the object that plays the game's sound, so it
// persists with it) and referred to by object id like any component. Sources use the first
// mixer that came to life and is still there (AudioSystem::mixer()); code reaches it through
// a field of its own, or through Engine::Current().System<AudioSystem>().mixer().
//
//   {"type": "AudioMixer", "fields": {"groups": ["BGM", "SFX"],
//                                      "exposedParameters": {"BGM": "BGM", "SFX": "SFX"}}}
//
// "Master" always exists; every other group plays into it. A parameter's value is its group's
// volume in dB: 0 is full, -80 and below is silence.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/SameText.h"

class AudioMixer : public Component {
public:
    std::vector<std::string> groups;
    std::map<std::string, std::string> exposedParameters;  // parameter -> group

    void OnCreate() override;
    void OnDestroy() override;

    // False, and nothing changes, when no parameter has the name.
    bool SetFloat(const std::string& name, float decibels);
    // False, and `decibels` is left alone, when no parameter has the name.
    bool GetFloat(const std::string& name, float& decibels) const;
    bool ClearFloat(const std::string& name);  // back to the group's 0 dB

    bool HasGroup(const std::string& group) const;
    // The linear gain of a group with Master applied; an unknown group gets Master's alone.
    float GroupGain(const std::string& group) const;

    // Changes whenever a group's gain may have changed, and is never the same for two mixers:
    // a voice whose source is unchanged keeps its gain while this stays the same.
    // In the header: asked every frame while a voice plays, and usually the same.
    uint64_t GainsVersion() const {
        if (!SameTexts(groups, versionedGroups_)) GroupsChanged();
        return version_;
    }

    static float DecibelsToGain(float decibels);
    static constexpr float kSilentDecibels = -80.0f;

    static void Bind(ClassBinder<AudioMixer> b);

private:
    std::map<std::string, float> volumes_;  // group -> dB, for groups not at 0
    // `groups` is public and may be written at any time, so the version also follows it.
    mutable std::vector<std::string> versionedGroups_;
    mutable uint64_t version_ = NextVersion();
    static uint64_t NextVersion();
    void GroupsChanged() const;  // takes the new groups and a new version
};
