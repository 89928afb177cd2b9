#pragma once
// The game's one audio player: a persistent singleton with a music source per track and an
// effect source per sound, and the mixer they play through. Other components ask it by name
// for music and effects; buttons toggle the music and effects volume. A change of music
// crossfades; stopped effects fade out over a few milliseconds (see AudioSystem::Stop).
//
// Track names: "menu", "forge", "robbery" (musicSources 0, 1, 2). Sound names: "Anvil",
// "Victory", "SwordGrind", "Newspaper", "Coin", "Stone", "Click" (sfxSources 0 to 6). Names
// match exactly, letter case included. The player lives in scenes/prefabs/AudioPlayer.json.
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class AudioMixer;
class AudioSource;

class AudioManager : public Component {
public:
    enum class MusicTrack { Menu = 0, Forge = 1, Robbery = 2 };
    enum class SFXTrack { Anvil = 0, Victory = 1, SwordGrind = 2, Newspaper = 3, Coin = 4, Stone = 5, Click = 6 };

    static inline Ref<AudioManager> instance;  // the live player, or empty
    // A change of music fades the old track out while the new one fades in.
    static constexpr double kCrossfadeSeconds = 0.7;

    Ref<AudioMixer> mixer;                       // exposes "BGM" and "SFX" in dB
    std::vector<Ref<AudioSource>> musicSources;  // in MusicTrack order
    std::vector<Ref<AudioSource>> sfxSources;    // in SFXTrack order

    void OnCreate() override;

    void ChangeMusic(const std::string& trackName, bool restart);
    void PlaySFX(const std::string& soundName, bool allowOverlap);
    void StopSFX(const std::string& soundName);
    void StopAllSFX();
    // Plays "Click" on the live player, if there is one.
    static void Click();
    void SetBGVolume();
    void SetSFXVolume();

    static void Bind(ClassBinder<AudioManager> b);

private:
    // What controls and animation events call: a bound operation takes at most one argument,
    // so the two-argument ones are bound with the callers' usual second argument.
    void ChangeMusicTo(const std::string& trackName) { ChangeMusic(trackName, false); }
    void PlaySound(const std::string& soundName) { PlaySFX(soundName, true); }
    void ClickSound() { Click(); }
    void StopAllMusic();
    AudioSource* GetSound(const std::string& soundName);
    AudioSource* SourceAt(const std::vector<Ref<AudioSource>>& list, int index, const char* listName,
                          const std::string& name);
    void ToggleVolume(const char* parameter);

    std::string currMusicPlaying;  // the last track asked for, valid or not
    bool musicRequested_ = false;  // false until the first ChangeMusic: "none" differs from ""
};
