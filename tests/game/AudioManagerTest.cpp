// The audio player from its prefab, headless: the null back end records what plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ClassRegistry.h"
#include "game/presentation/AudioManager.h"

namespace {
// Drives the audio player from its prefab and checks it against three records: the log lines, the
// audio system's list of played clips and the voices of each source. Most tests begin with a
// Player, which loads the prefab into a headless game, takes the AudioManager singleton and
// reaches its sources by index. The two name tables give those indices their meaning, so a step
// table can compare a name with a source. Tests advance the game by hand, which is why they can
// expect playback positions to within 1e-6.
const std::string kPrefab = std::string(SMITHY_ASSET_DIR) + "/scenes/prefabs/AudioPlayer.json";
// The order matches musicSources, so the index of a name here is the index to pass to Music(); the
// first test pins this down.
const char* kTracks[] = {"menu", "forge", "robbery"};
// Same order as sfxSources. Tests also use the bare numbers, such as 5 for Stone and 6 for Click,
// so moving a name means changing those too.
const char* kSounds[] = {"Anvil", "Victory", "SwordGrind", "Newspaper", "Coin", "Stone", "Click"};

// The game must be declared before anything that uses it, because the constructor body loads the
// prefab into it. The raw pointer `am` refers to a component owned within that game and is only
// good while this Player lives.
struct Player {
    Game game = Game::Headless({});
    AudioManager* am = nullptr;
    // Index of the first log entry that Since() has not yet handed out.
    size_t mark = 0;

    Player() {
        EXPECT_EQ(game.Load(kPrefab), "");
        am = AudioManager::instance.get();
        EXPECT_NE(am, nullptr);
        // Drops whatever loading logged, so the first Since() in a test returns only the lines
        // that test caused.
        Since();
    }
    AudioSystem& audio() { return game.engine().System<AudioSystem>(); }
    AudioSource& Music(int i) { return *am->musicSources.at(static_cast<size_t>(i)); }
    AudioSource& Sfx(int i) { return *am->sfxSources.at(static_cast<size_t>(i)); }
    float Param(const char* name) {
        // A value no test expects, so a failed lookup also fails the comparison that follows
        // instead of passing as 0 dB.
        float v = 999;
        EXPECT_TRUE(am->mixer->GetFloat(name, v));
        return v;
    }
    // The log lines since the last call, as "level: text".
    std::vector<std::string> Since() {
        std::vector<std::string> out;
        const auto& e = Log::Entries();
        for (size_t i = mark; i < e.size(); ++i)
            out.push_back(std::string(Log::LevelName(e[i].level)) + ": " + e[i].text);
        mark = e.size();
        return out;
    }
    // Returns one number that answers two questions: which track plays, and whether it is alone.
    // With sources 0 and 2 both playing, count reaches 2 and the result is 99 rather than 2, so a
    // track left running under another cannot go unnoticed.
    int PlayingMusic() {
        int playing = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (Music(i).isPlaying()) playing = i, ++count;
        return count > 1 ? 99 : playing;
    }
};
using Lines = std::vector<std::string>;

TEST(AudioManager, ThePrefabWiresThreeMusicSourcesAndSevenEffectSourcesInTableOrder) {
    Player p;
    ASSERT_EQ(p.am->musicSources.size(), 3u);
    ASSERT_EQ(p.am->sfxSources.size(), 7u);
    for (int i = 0; i < 3; ++i) {
        // An assertion that ends the test, because the next line dereferences the clip.
        ASSERT_TRUE(p.Music(i).clip);
        EXPECT_EQ(p.Music(i).clip->name(), std::string("music/") + kTracks[i]);
        EXPECT_TRUE(p.Music(i).loop);
        EXPECT_EQ(p.Music(i).outputAudioMixerGroup, "BGM");
    }
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(p.Sfx(i).clip);
        EXPECT_EQ(p.Sfx(i).clip->name(), kSounds[i]);
        EXPECT_EQ(p.Sfx(i).outputAudioMixerGroup, "SFX");
    }
    EXPECT_TRUE(p.game.Find("AudioPlayer")->persistent());
    EXPECT_TRUE(p.audio().played().empty());  // nothing plays until asked
    EXPECT_EQ(p.PlayingMusic(), -1);
    EXPECT_EQ(p.Param("BGM"), 0.0f);
    EXPECT_EQ(p.Param("SFX"), 0.0f);
}

// Every row runs on the state the row before it left behind, so the rows cannot be reordered or
// run alone.
TEST(AudioManager, ChangeMusicSwitchesTracksWithItsExactLogLines) {
    struct Step {
        const char* track;
        bool restart;
        Lines log;
        int playing;      // index in musicSources, -1 for none
        int newStarts;    // starts recorded by this step
        double position;  // of the playing track after the step, one second later
    };
    // Row two expects 2.0 because menu, already one second in, is left alone and plays a second
    // more. Row four expects 1.0 because the restart sends forge back to the beginning before that
    // second passes. An invalid name stops the current track, hence -1 with no new start.
    const Step steps[] = {
        {"menu", false, {"info: Now Playing menu"}, 0, 1, 1.0},
        {"menu", false, {"info: Already Playing"}, 0, 0, 2.0},  // goes on undisturbed
        {"forge", false, {"info: Now Playing forge"}, 1, 1, 1.0},
        {"forge", true, {"info: Now Playing forge"}, 1, 1, 1.0},  // from the beginning again
        {"robbery", false, {"info: Now Playing robbery"}, 2, 1, 1.0},
        {"Menu", false, {"info: Now Playing Menu", "error: Error: Invalid track name Menu"}, -1, 0, 0},
        {"Menu", false, {"info: Already Playing"}, -1, 0, 0},  // the invalid name is remembered
        {"Menu", true, {"info: Now Playing Menu", "error: Error: Invalid track name Menu"}, -1, 0, 0},
        {"menu", false, {"info: Now Playing menu"}, 0, 1, 1.0},
        {"", false, {"info: Now Playing ", "error: Error: Invalid track name "}, -1, 0, 0},
        {"forge ", false, {"info: Now Playing forge ", "error: Error: Invalid track name forge "}, -1, 0, 0},
        {"forge", false, {"info: Now Playing forge"}, 1, 1, 1.0},
    };
    Player p;
    for (const Step& s : steps) {
        const size_t before = p.audio().played().size();
        p.am->ChangeMusic(s.track, s.restart);
        // Read before time advances, so it holds the lines of this call alone. Anything logged
        // during the second that follows would turn up in the next row and fail it.
        EXPECT_EQ(p.Since(), s.log) << "'" << s.track << "'";
        p.game.Advance(1.0);
        EXPECT_EQ(p.PlayingMusic(), s.playing) << "'" << s.track << "'";
        EXPECT_EQ(static_cast<int>(p.audio().played().size() - before), s.newStarts) << "'" << s.track << "'";
        // Rows expecting -1 have no playing source to index.
        if (s.playing >= 0) {
            EXPECT_NEAR(p.Music(s.playing).time(), s.position, 1e-6) << "'" << s.track << "'";
            EXPECT_EQ(p.audio().played().back().clip, std::string("music/") + kTracks[s.playing]);
        }
    }
    EXPECT_EQ(p.game.State()["persistent"]["AudioManager"]["currMusicPlaying"], "forge");
}

// Covers the three outcomes of PlaySFX: a silent source starts plainly, a busy one gets a layered
// voice if overlap is allowed, and a busy one without overlap is left alone with nothing logged.
TEST(AudioManager, PlaySFXLayersOnlyWhenOverlapIsAllowed) {
    struct Step {
        const char* sound;
        bool overlap;
        Lines log;
        int voices;    // voices of the sound's source afterwards
        bool oneShot;  // the new start, if any, is layered
        int newStarts;
    };
    // The rows build on each other, with 0.1 seconds between them so that earlier sounds are still
    // ringing. Anvil goes from one voice to two, and the third request leaves it at two.
    const Step steps[] = {
        {"Anvil", true, {"info: Now Playing sound Anvil"}, 1, false, 1},
        {"Anvil", true, {"info: Now Playing sound Anvil (OneShot)"}, 2, true, 1},
        {"Anvil", false, {}, 2, false, 0},  // playing, no overlap: left as it is
        {"Newspaper", false, {"info: Now Playing sound Newspaper"}, 1, false, 1},
        {"Newspaper", false, {}, 1, false, 0},
        {"Newspaper", true, {"info: Now Playing sound Newspaper (OneShot)"}, 2, true, 1},
        {"Coin", false, {"info: Now Playing sound Coin"}, 1, false, 1},
    };
    Player p;
    for (const Step& s : steps) {
        const size_t before = p.audio().played().size();
        p.am->PlaySFX(s.sound, s.overlap);
        EXPECT_EQ(p.Since(), s.log) << s.sound << " " << s.overlap;
        // Searching for a std::string makes the comparison go by text; two plain char pointers
        // would be compared by address. A name missing from kSounds would give index 7, which
        // Sfx() rejects by throwing from at().
        const int index = static_cast<int>(std::find(std::begin(kSounds), std::end(kSounds), std::string(s.sound)) -
                                           std::begin(kSounds));
        EXPECT_EQ(static_cast<int>(p.Sfx(index).voices().size()), s.voices) << s.sound;
        // Ends the test on a mismatch, since the checks below read the last played entry as the
        // one this step started.
        ASSERT_EQ(static_cast<int>(p.audio().played().size() - before), s.newStarts) << s.sound;
        if (s.newStarts) {
            EXPECT_EQ(p.audio().played().back().clip, s.sound);
            EXPECT_EQ(p.audio().played().back().oneShot, s.oneShot);
            EXPECT_EQ(p.audio().played().back().object, std::string("SFX ") + s.sound);
        }
        p.game.Advance(0.1);
    }
    // Once the anvil has rung out, a request without overlap plays it afresh.
    p.game.Advance(3.0);
    // Both layered voices have to be finished for this to hold, not just the first.
    EXPECT_FALSE(p.Sfx(0).isPlaying());
    p.am->PlaySFX("Anvil", false);
    // The line lacks "(OneShot)", which shows a plain start rather than a layer.
    EXPECT_EQ(p.Since(), Lines{"info: Now Playing sound Anvil"});
    EXPECT_TRUE(p.Sfx(0).isPlaying());
}

// Names must match exactly: a different case, a trailing space, an empty name and a music track's
// name are each refused. PlaySFX and StopSFX log the same error, so each name yields three equal
// lines.
TEST(AudioManager, InvalidSoundNamesLogAnErrorAndPlayOrStopNothing) {
    const char* names[] = {"anvil", "ANVIL", "Anvil ", "click", "Swordgrind", "", "menu", "Gong"};
    Player p;
    p.am->ChangeMusic("menu", false);
    p.am->PlaySFX("Stone", true);
    // Clears the two start lines, so the first name in the loop sees only its own errors.
    p.Since();
    const size_t before = p.audio().played().size();
    for (const char* name : names) {
        p.am->PlaySFX(name, true);
        p.am->PlaySFX(name, false);
        p.am->StopSFX(name);
        const std::string error = std::string("error: Error: Invalid SFX name ") + name;
        EXPECT_EQ(p.Since(), (Lines{error, error, error})) << "'" << name << "'";
    }
    EXPECT_EQ(p.audio().played().size(), before);
    EXPECT_TRUE(p.Sfx(5).isPlaying());  // nothing was stopped
    EXPECT_EQ(p.PlayingMusic(), 0);
}

// Stops one effect, then all of them, checking after each that the others or the music carry on.
// Index 5 is Stone, 2 is SwordGrind and 0 is Anvil.
TEST(AudioManager, StoppingEffectsLeavesTheMusicAlone) {
    Player p;
    p.am->ChangeMusic("forge", false);
    for (const char* s : {"Stone", "SwordGrind", "Anvil"}) p.am->PlaySFX(s, true);
    p.game.Advance(0.2);
    p.am->StopSFX("Stone");
    EXPECT_FALSE(p.Sfx(5).isPlaying());
    EXPECT_TRUE(p.Sfx(2).isPlaying());
    EXPECT_TRUE(p.Sfx(0).isPlaying());
    p.am->StopAllSFX();
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(p.Sfx(i).isPlaying()) << kSounds[i];
    EXPECT_EQ(p.PlayingMusic(), 1);
    // The grindstone's rumble loops for as long as grinding lasts.
    p.am->PlaySFX("Stone", true);
    p.game.Advance(15.0);
    EXPECT_TRUE(p.Sfx(5).isPlaying());
}

// The toggle has two ends, 0 dB and -40 dB, and any level other than exactly -40 goes to -40
// first.
TEST(AudioManager, VolumeTogglesSwitchBetweenFullAndQuiet) {
    struct Case {
        float start;
        float first, second;
    };
    // From -12.5 the first toggle gives -40 and the second 0, so the earlier level is not
    // restored. The -40.001 row tells an exact comparison from one that treats everything at or
    // below -40 as quiet: the latter would go to 0.
    const Case cases[] = {{0.0f, -40.0f, 0.0f},
                          {-40.0f, 0.0f, -40.0f},
                          {-12.5f, -40.0f, 0.0f},
                          {6.0f, -40.0f, 0.0f},
                          {-40.001f, -40.0f, 0.0f}};
    for (const char* param : {"BGM", "SFX"}) {
        const char* other = std::string(param) == "BGM" ? "SFX" : "BGM";
        for (const Case& c : cases) {
            // A new player for each case puts both volumes back at 0 dB, which the checks on the
            // other parameter rely on.
            Player p;
            p.am->ChangeMusic("menu", false);
            p.am->PlaySFX("Stone", true);
            ASSERT_TRUE(p.am->mixer->SetFloat(param, c.start));
            p.Since();
            auto toggle = [&] { std::string(param) == "BGM" ? p.am->SetBGVolume() : p.am->SetSFXVolume(); };
            toggle();
            EXPECT_EQ(p.Param(param), c.first) << param << " from " << c.start;
            EXPECT_EQ(p.Param(other), 0.0f);
            toggle();
            EXPECT_EQ(p.Param(param), c.second) << param << " from " << c.start;
            EXPECT_EQ(p.Param(other), 0.0f);
            EXPECT_TRUE(p.Since().empty());  // the toggles log nothing
        }
    }
    // The quiet setting reaches what is playing: -40 dB is a hundredth.
    Player p;
    p.am->ChangeMusic("robbery", false);
    p.am->PlaySFX("Stone", true);
    const float music = p.audio().CurrentGain(p.Music(2).voices().at(0));
    const float stone = p.audio().CurrentGain(p.Sfx(5).voices().at(0));
    p.am->SetBGVolume();
    // Decibels turn into an amplitude factor as 10^(dB/20), so -40 gives 10^-2, or 0.01.
    EXPECT_NEAR(p.audio().CurrentGain(p.Music(2).voices().at(0)), music * 0.01f, 1e-6f);
    // Stone is routed to the SFX group, so turning down BGM must not touch it.
    EXPECT_NEAR(p.audio().CurrentGain(p.Sfx(5).voices().at(0)), stone, 1e-6f);
    p.am->SetBGVolume();
    EXPECT_NEAR(p.audio().CurrentGain(p.Music(2).voices().at(0)), music, 1e-6f);
}

// Click is called on the class and finds the player through the singleton, so with no instance it
// has to do nothing and log nothing. The inner braces end the empty game before the Player creates
// its own.
TEST(AudioManager, ClickIsClassWideAndQuietWithoutAPlayer) {
    {
        Game empty = Game::Headless({});
        EXPECT_FALSE(AudioManager::instance);
        AudioManager::Click();
        // Requires that no entries from earlier tests remain and that creating an empty game logs
        // nothing.
        EXPECT_TRUE(Log::Entries().empty());
    }
    Player p;
    AudioManager::Click();
    AudioManager::Click();
    // No time passes between the two calls, so the second click finds the source busy and is
    // layered, which shows that Click allows overlap.
    EXPECT_EQ(p.Since(), (Lines{"info: Now Playing sound Click", "info: Now Playing sound Click (OneShot)"}));
    EXPECT_EQ(p.Sfx(6).voices().size(), 2u);
}

// Loading the prefab twice must leave the first player in charge, with its track, position and
// volume as they were.
TEST(AudioManager, ALaterCopyRemovesItsWholeObjectAndTheFirstKeepsItsState) {
    Player p;
    p.am->ChangeMusic("forge", false);
    p.am->SetBGVolume();
    p.game.Advance(2.0);
    AudioManager* first = p.am;
    ASSERT_EQ(p.game.Load(kPrefab), "");  // a scene holding a second player
    p.game.Frame();
    EXPECT_EQ(AudioManager::instance.get(), first);
    // Counting the effect objects as well as the components shows that the copy's children went
    // too, not only its AudioManager.
    int players = 0, anvils = 0;
    p.game.engine().ForEachObject([&](SceneObject& o) {
        players += o.GetComponent<AudioManager>() ? 1 : 0;
        anvils += o.name == "SFX Anvil" ? 1 : 0;
    });
    EXPECT_EQ(players, 1);
    EXPECT_EQ(anvils, 1);
    EXPECT_EQ(p.PlayingMusic(), 1);
    // The two seconds advanced earlier plus the single frame of 1/60 second run after the second
    // load.
    EXPECT_NEAR(p.Music(1).time(), 2.0 + 1.0 / 60, 1e-6);  // never interrupted
    // A freshly loaded player has BGM at 0, so -40 here means the second load did not reset the
    // volume.
    EXPECT_EQ(p.Param("BGM"), -40.0f);
    EXPECT_EQ(p.game.State()["persistent"]["AudioManager"]["currMusicPlaying"], "forge");
    EXPECT_EQ(p.audio().mixer(), first->mixer.get());
    p.am->ChangeMusic("forge", false);
    // Only the last line is compared, because the second load may have logged lines of its own.
    EXPECT_EQ(p.Since().back(), "info: Already Playing");
}

// Calls the operations through the class registry, by name and with a text argument, instead of
// through the C++ type.
TEST(AudioManager, ScenesAndControlsReachItsOperationsByName) {
    Player p;
    const ClassInfo* info = ClassRegistry::Instance().Find("AudioManager");
    ASSERT_NE(info, nullptr);
    // The registered methods take an untyped object pointer, and the class's own cast produces the
    // one they expect.
    void* obj = info->cast(p.am);
    info->FindMethod("ChangeMusic")->invoke(obj, "robbery");
    info->FindMethod("PlaySFX")->invoke(obj, "Coin");
    // Operations without an argument are invoked with a null one. This call adds no line to the
    // log, so three lines are expected from four calls.
    info->FindMethod("SetSFXVolume")->invoke(obj, nullptr);
    info->FindMethod("Click")->invoke(obj, nullptr);
    EXPECT_EQ(p.Since(),
              (Lines{"info: Now Playing robbery", "info: Now Playing sound Coin", "info: Now Playing sound Click"}));
    EXPECT_EQ(p.PlayingMusic(), 2);
    EXPECT_EQ(p.Param("SFX"), -40.0f);
    for (const char* m : {"StopSFX", "StopAllSFX", "SetBGVolume"}) EXPECT_NE(info->FindMethod(m), nullptr) << m;
}

// With one music source where three are needed, no effect sources and no mixer, each operation
// must report the gap and carry on.
TEST(AudioManager, TooFewSourcesAreReportedNotACrash) {
    Game game = Game::Headless({});
    SceneObject& o = game.engine().CreateObject("Half a player");
    SceneObject& speaker = game.engine().CreateObject("Speaker");
    AudioSource& source = speaker.AddComponent<AudioSource>();
    source.clip = AudioClip::FromSamples(std::vector<float>(8000, 0.1f), 8000, "Hum");
    // Fields are set before creation, as a scene would.
    auto made = ClassRegistry::Instance().Find("AudioManager")->create();
    // Ownership moves to the object below, but the component itself stays where it is, so this
    // reference remains usable after AddComponent.
    auto& am = static_cast<AudioManager&>(*made);
    am.musicSources = {&source};
    o.AddComponent(std::move(made), ClassRegistry::Instance().Find("AudioManager"));
    EXPECT_TRUE(Log::Contains("AudioManager on 'Half a player': musicSources holds 1 sources, 3 are needed",
                              LogLevel::Warning));
    // menu is index 0 and has a source; robbery is index 2 and has none. The old track is still
    // stopped on the change, so the failed switch ends in silence.
    am.ChangeMusic("menu", false);
    EXPECT_TRUE(source.isPlaying());
    am.ChangeMusic("robbery", false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(Log::Contains("AudioManager: musicSources has no source for 'robbery'", LogLevel::Error));
    am.PlaySFX("Anvil", true);
    am.SetBGVolume();  // no mixer
    EXPECT_TRUE(Log::Contains("AudioManager: sfxSources has no source for 'Anvil'", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("AudioManager: no mixer to set \"BGM\" on", LogLevel::Warning));
}

}  // namespace
