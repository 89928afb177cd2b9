#pragma once
// Registers the audio components (AudioSource, AudioMixer) and the "clip" content kind.
void RegisterAudioClasses();
