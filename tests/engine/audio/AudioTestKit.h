/*
 * Builds sound and scene pieces for a test in code: Tone makes a clip, and an AudioTestKit owns
 * one engine to which Source and Mixer add objects. Both return references to components created
 * through that engine, so use them only while the kit lives.
 */
#pragma once
// Small helpers for the audio tests: a headless game (null back end, virtual time) and objects
// with sources and a mixer built in code.
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/harness/EngineHarness.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "GainEdges.h"

inline std::shared_ptr<const AudioClip> Tone(double seconds, std::string name = "Tone", int rate = 8000) {
    // A constant level, not a wave. The count is cut to a whole number: 0.5 s at 8000 gives 4000
    // samples.
    std::vector<float> samples(static_cast<size_t>(seconds * rate), 0.25f);
    return AudioClip::FromSamples(samples, rate, std::move(name));
}

struct AudioTestKit {
    EngineHarness game = EngineHarness::Headless({});

    AudioSystem& audio() { return game.engine().System<AudioSystem>(); }
    // Casting to a reference throws std::bad_cast if another back end is running.
    NullAudioBackend& null() { return dynamic_cast<NullAudioBackend&>(audio().backend()); }

    AudioSource& Source(const std::string& name, std::shared_ptr<const AudioClip> clip, std::string group = "",
                        bool loop = false, float volume = 1) {
        SceneObject& o = game.engine().CreateObject(name);
        AudioSource& s = o.AddComponent<AudioSource>();
        // Set after AddComponent, so code run while the component is being added sees the
        // defaults.
        s.clip = std::move(clip);
        s.outputAudioMixerGroup = std::move(group);
        s.loop = loop;
        s.volume = volume;
        return s;
    }

    AudioMixer& Mixer() {
        SceneObject& o = game.engine().CreateObject("Mixer");
        AudioMixer& m = o.AddComponent<AudioMixer>();
        m.groups = {"BGM", "SFX"};
        // Volume is paired with Master, which is not among the groups listed above.
        m.exposedParameters = {{"BGM", "BGM"}, {"SFX", "SFX"}, {"Volume", "Master"}};
        return m;
    }
};
