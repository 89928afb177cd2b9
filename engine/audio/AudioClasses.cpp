/*
 * Enters the sound components in the class registry under the names given here, then registers the
 * clip content kind.
 */
#include "engine/audio/AudioClasses.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ClassRegistry.h"

void RegisterAudioClasses() {
    auto& registry = ClassRegistry::Instance();
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioMixer>("AudioMixer");
    RegisterAudioContent();
}
