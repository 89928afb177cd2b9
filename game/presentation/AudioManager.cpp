/*
 * Plays music and sounds by name: a name's position in a fixed list picks the audio source at the
 * same position in the scene's list. Changing the music fades the old track out while the new one
 * fades in, and a sound may overlap itself if the caller allows it. The first copy claims
 * `instance`, which the static Click goes through. Unknown names and absent sources are logged,
 * and nothing is played for them.
 */
#include "game/presentation/AudioManager.h"

#include <array>
#include <string_view>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FirstCopyWins.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace {
// Position is the link to the sources: "robbery" is entry 2 and plays musicSources[2], so a change
// of order here needs the same change in the scene.
constexpr std::array<std::string_view, 3> kTracks = {"menu", "forge", "robbery"};
// Paired with sfxSources in the same way: "Coin" is entry 4.
constexpr std::array<std::string_view, 7> kSounds = {"Anvil", "Victory", "SwordGrind", "Newspaper",
                                                     "Coin",  "Stone",   "Click"};

template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, const std::string& name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

void AudioManager::OnCreate() {
    // A later copy from another scene goes: the first player keeps its sources and its music.
    if (!ClaimFirstCopy(instance, *this, LaterCopyGoes::WholeObject)) return;
    // A short list is only warned about here; the names that do have a source still play, and
    // SourceAt reports the others when they are asked for.
    if (musicSources.size() < kTracks.size())
        Log::Warning("AudioManager on '" + gameObject().name + "': musicSources holds " +
                     std::to_string(musicSources.size()) + " sources, " + std::to_string(kTracks.size()) +
                     " are needed");
    if (sfxSources.size() < kSounds.size())
        Log::Warning("AudioManager on '" + gameObject().name + "': sfxSources holds " +
                     std::to_string(sfxSources.size()) + " sources, " + std::to_string(kSounds.size()) + " are needed");
}

AudioSource* AudioManager::SourceAt(const std::vector<Ref<AudioSource>>& list, int index, const char* listName,
                                    const std::string& name) {
    if (index < static_cast<int>(list.size()))
        if (AudioSource* s = list[static_cast<size_t>(index)].get()) return s;
    Log::Error("AudioManager: " + std::string(listName) + " has no source for '" + name + "'");
    return nullptr;
}

void AudioManager::ChangeMusic(const std::string& trackName, bool restart) {
    // A matching name counts only once musicRequested_ is set, so the first request goes through
    // whatever currMusicPlaying holds by then.
    if (!restart && musicRequested_ && trackName == currMusicPlaying) {
        Log::Info("Already Playing");
        return;
    }
    StopAllMusic();  // fading out: the new track fades in over it
    currMusicPlaying = trackName;
    musicRequested_ = true;
    Log::Info("Now Playing " + trackName);
    // The old music is already fading out at this point, so an unknown name ends in silence.
    const int index = IndexOf(kTracks, trackName);
    if (index < 0) {
        Log::Error("Error: Invalid track name " + trackName);
        return;
    }
    if (AudioSource* s = SourceAt(musicSources, index, "musicSources", trackName)) s->PlayFadingIn(kCrossfadeSeconds);
}

void AudioManager::StopAllMusic() {
    for (auto& s : musicSources)
        if (s) s->StopFadingOut(kCrossfadeSeconds);
}

AudioSource* AudioManager::GetSound(const std::string& soundName) {
    const int index = IndexOf(kSounds, soundName);
    if (index < 0) {
        Log::Error("Error: Invalid SFX name " + soundName);
        return nullptr;
    }
    return SourceAt(sfxSources, index, "sfxSources", soundName);
}

void AudioManager::PlaySFX(const std::string& soundName, bool allowOverlap) {
    AudioSource* s = GetSound(soundName);
    if (!s) return;
    if (!s->isPlaying()) {
        Log::Info("Now Playing sound " + soundName);
        s->Play();
    } else if (allowOverlap) {
        Log::Info("Now Playing sound " + soundName + " (OneShot)");
        // Play would start the source's clip over from the beginning; a one-shot adds a second run
        // on top of the one still sounding.
        s->PlayOneShot(s->clip);
    }
    // Playing and no overlap wanted: the running sound goes on as it is.
}

void AudioManager::StopSFX(const std::string& soundName) {
    if (AudioSource* s = GetSound(soundName)) s->Stop();
}

void AudioManager::StopAllSFX() {
    for (auto& s : sfxSources)
        if (s) s->Stop();
}

void AudioManager::Click() {
    if (instance) instance->PlaySFX("Click", true);
}

void AudioManager::ToggleVolume(const char* parameter) {
    AudioMixer* m = mixer.get();
    if (!m) {
        Log::Warning(std::string("AudioManager: no mixer to set \"") + parameter + "\" on");
        return;
    }
    float value = 0;
    if (!m->GetFloat(parameter, value)) {
        Log::Warning(std::string("AudioManager: the mixer has no parameter \"") + parameter + "\"");
        return;
    }
    // The test is for exactly -40: any other level goes to -40, and -40 goes to 0. The earlier
    // level is not remembered, so -10 becomes -40 and then 0.
    m->SetFloat(parameter, value == -40.0f ? 0.0f : -40.0f);
}

void AudioManager::SetBGVolume() { ToggleVolume("BGM"); }
void AudioManager::SetSFXVolume() { ToggleVolume("SFX"); }

void AudioManager::Bind(ClassBinder<AudioManager> b) {
    b.ClassWide("instance", &AudioManager::instance);
    b.Field("mixer", &AudioManager::mixer);
    b.Field("musicSources", &AudioManager::musicSources);
    b.Field("sfxSources", &AudioManager::sfxSources);
    b.State("currMusicPlaying", &AudioManager::currMusicPlaying);
    // The bound names ChangeMusic, PlaySFX and Click lead to ChangeMusicTo, PlaySound and
    // ClickSound, not to the C++ methods that share those names.
    b.Method("ChangeMusic", &AudioManager::ChangeMusicTo);
    b.Method("PlaySFX", &AudioManager::PlaySound);
    b.Method("StopSFX", &AudioManager::StopSFX);
    b.Method("StopAllSFX", &AudioManager::StopAllSFX);
    b.Method("Click", &AudioManager::ClickSound);
    b.Method("SetBGVolume", &AudioManager::SetBGVolume);
    b.Method("SetSFXVolume", &AudioManager::SetSFXVolume);
}
